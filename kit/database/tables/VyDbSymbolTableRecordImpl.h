#pragma once
// The data part of every symbol table record. Derived records derive their data parts from it.
#include <cstdint>

#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTableRecord;
class VyDbSymbolTable;
class VyDbAuditInfo;
class VyDbIdPair;
class VyDbIdMapping;

class VyDbSymbolTableRecordImpl : public VyDbObjectImpl {
public:
  // Bits of the flag byte that the base knows; the others belong to the derived records.
  enum : uint8_t {
    kDependent = 0x10,
    kResolved = 0x20,
    // Read from the first boolean of the DWG fields up to the 2004 format; never written to DXF.
    kDwgLegacyBit = 0x40
  };

  VyDbSymbolTableRecordImpl() = default;
  ~VyDbSymbolTableRecordImpl() override;

  static VyDbSymbolTableRecordImpl* getImpl(const VyDbSymbolTableRecord* record);

  // Stores the id of the block named by the text before the first "|" (after the first
  // character) as the xref block id: null when the table has no live block of that name.
  virtual void setXrefBlockIdFromName(const VyDbSymbolTable* blockTable);
  virtual uint8_t getFlags() const { return m_flags; }
  virtual void setFlags(uint8_t flags) { m_flags = flags; }
  // Checks the record open for write, stores the id and sets (non-null) or clears the dependent
  // bit; the resolved bit stays.
  virtual void setXrefBlockId(const VyDbObjectId& id, VyDbSymbolTableRecord* record);
  // Renames a record that a bound external reference brought into its host.
  virtual void bindName(const VyDbIdPair& pair, VyDbIdMapping& idMap, VyDbIdMapping& resultMap);
  // tryAdd, then the clone, when dependent, is marked resolved.
  virtual bool addAsResolved(VyDbIdPair& pair, VyDbSymbolTable* table, VyDbIdMapping& idMap,
                             VyDbSymbolTableRecord* record);
  // Sets the clone's name (without the table index) from the context, the mode, the base name,
  // the number and the prefix; answers whether it named the record.
  virtual bool composeCloneName(int32_t context, int32_t mode, const VyString& baseName,
                                int32_t number, const VyString& prefix);
  // The audits of the external-reference dependency and of the name.
  virtual void auditXrefDependency(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit);
  virtual void auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit);
  // Index of the first character that makes the name invalid for this kind of record, or -1.
  virtual int32_t findInvalidChar(const VyString& name) const;
  virtual void getNameInto(VyString& out) const { out = m_name; }
  // Renames through the owner table's index (see VyDbSymbolTableRecord::setName).
  virtual void setName(VyDbSymbolTableRecord* record, const VyString& name);
  virtual void setNameRaw(const VyString& name) { m_name = name; }
  virtual VyString name() const {
    VyString n;
    getNameInto(n);
    return n;
  }

  // DXF output: whether group 70 follows the name (block records write their own) and whether an
  // empty name may be written (shape-file text styles, VX records).
  virtual bool writesDxfFlags() const { return true; }
  virtual bool allowsEmptyDxfName() const { return false; }
  // For block records of external references: the reference's path (empty for others).
  virtual VyString xrefBlockPath() const { return VyString(); }

  // A record flagged dependent whose name holds no "|" loses the dependent and resolved bits.
  void clearDependencyWithoutBar();

  // Erasing without undo: the owner's name index is marked unsorted; the record may go at once.
  bool canEraseForGood() const override;
  // The older-format name steps.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  uint8_t m_flags = 0;
  VyDbObjectId m_xrefBlockId;
  VyString m_name;
};

// Marks the name index of the table that owns the record id unsorted (nothing when the owner is
// no symbol table).
void vyDbMarkOwnerIndexUnsorted(const VyDbObjectId& recordId);
