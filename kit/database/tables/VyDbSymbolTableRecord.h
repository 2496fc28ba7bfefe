#pragma once
// The base of every named record of a symbol table (blocks, layers, linetypes, text styles, views,
// viewports, UCSs, registered applications, dimension styles, VX records). It holds the name, an
// 8-bit flag byte and the id of the external-reference block the record depends on, validates
// names, files these three values, and keeps the owning table's name index in step on renames.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTableRecordImpl;
class VyDbIdPair;
class VyDbIdMapping;

class VyDbSymbolTableRecord : public VyDbObject {
public:
  // Registered as "AcDbSymbolTableRecord" (DXF name "SYMBOL_TABLE_RECORD").
  VY_RX_DECLARE_MEMBERS(VyDbSymbolTableRecord);

  // A new record without name: open for write, not resident.
  VyDbSymbolTableRecord();
  ~VyDbSymbolTableRecord() override;

  // 61 unless open for read.
  virtual VyString getName() const;
  void getName(VyString& name) const { name = getName(); }
  // 62 unless open for write; 37 "Invalid Symbol Table name" for an invalid name, 106 "Empty
  // Record name" for an empty one on a resident record, VyError_DuplicateRecordName (104) when a
  // live record of the owner table has it. The record and the table keep the old name on error.
  virtual void setName(const VyString& name);

  // Flag bits 0x10 and 0x20; 61 unless open for read.
  bool isDependent() const;
  bool isResolved() const;
  // The external-reference block the record comes from; 61 unless open for read.
  VyDbObjectId xrefBlockId() const;
  // 62 unless open for write; a non-null id sets the dependent bit, a null one clears it.
  void setXrefBlockId(const VyDbObjectId& id);

  // The whole flag byte (read) and its setter (write), for derived records and loaders.
  uint8_t flags() const;
  void setFlags(uint8_t flags);

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  // The object's audit, then the external-reference dependency and the name (each record kind
  // applies its own name rule).
  void audit(VyDbAuditInfo* audit) override;

  // The clone step that adds a cloned record to its destination table under a name that does not
  // clash (by clone context and duplicate-record mode). True when the clone was added. An owner
  // that is not a symbol table gets the object base step.
  bool appendToOwner(VyDbIdPair& idPair, VyDbObject* owner, VyDbIdMapping& idMap);
  // The clone step as the object base calls it (runs appendToOwner).
  void attachCloneToOwner(VyDbIdPair& idPair, VyDbObject* owner, VyDbIdMapping& idMap) override;

  // The owning table's name index is marked unsorted (called after the record's id was swapped).
  void swapIdHook();

  VyDbSymbolTableRecordImpl* recordImpl() const;

protected:
  explicit VyDbSymbolTableRecord(VyDbSymbolTableRecordImpl* impl);
  // Erasing always succeeds; un-erasing fails with 104 while a live record has the name.
  VyResult subErase(bool erasing) override;
  // Exchanging ids marks the owning table's name index unsorted.
  void subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                     bool exchangeExtensionDictionary) override;
};

// Index of the first character that makes the name invalid, or -1 (an empty name is valid here).
int32_t vyDbFindInvalidSymbolNameChar(const VyString& name, bool allowAnonymous);
// The audit's generated name: the host's message 512 ("$WX_AUDIT_GENERATED"), "_" and the handle
// text of the id ("(0)" for a null id).
VyString vyDbGeneratedName(const VyDbObjectId& id);
