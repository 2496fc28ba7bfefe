#pragma once
// The block table: the symbol table of block definitions ("AcDbBlockTable", fixed type 48,
// records "AcDbBlockTableRecord", DXF table "BLOCK_RECORD"). Its class record and constructors
// are registered with the other symbol tables.
//
// The table keeps two distinguished records outside its name index: the model space block and the
// current paper space block. Every lookup, test and iteration looks at them first; iteration
// yields model space, then paper space (even when its id is null), then the listed records.
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTable.h"

class VyDbAuditInfo;
class VyDbBlockTableIterator;
class VyDbBlockTableRecord;

class VyDbBlockTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBlockTable);
  VyDbBlockTable();
  ~VyDbBlockTable() override;

  // ---- The distinguished records ----
  // The fields themselves (the database's model and paper space getters read them).
  VyDbObjectId& modelSpaceIdField();
  VyDbObjectId& paperSpaceIdField();
  const VyDbObjectId& modelSpaceIdField() const;
  const VyDbObjectId& paperSpaceIdField() const;

  // ---- Lookups (61 unless open for read) ----
  // The model space and paper space records match by their current names (ignoring case), then
  // the name index answers.
  VyDbObjectId getIdByName(const VyString& name, bool includeErased = false) const override;
  // "*Model_Space" and "*Paper_Space" (ignoring case) open the distinguished records; any other
  // name goes to the name index. Null when the record does not open; a non-record object throws
  // VyError_NotThatKindOfClass.
  VySmartPtr<VyDbSymbolTableRecord> openByName(const VyString& name, VyDbOpenMode mode,
                                               bool openErased = false) const override;
  bool containsId(const VyDbObjectId& id) const override;
  // Either special name (upper-cased and compared exactly) is always there.
  bool containsName(const VyString& name) const override;
  // A started block table iterator (as the base type; newIterator gives the block table's type).
  VySmartPtr<VyDbSymbolTableIterator> createIterator(bool atStart = true,
                                                     bool skipErased = true) const override;
  VySmartPtr<VyDbBlockTableIterator> newIterator(bool atStart = true, bool skipErased = true) const;
  // Adds a block record: 5 for null, VyError_NotThatKindOfClass for another class, 104 for a "*"
  // record already listed; "*Model_Space" and "*Paper_Space" take the distinguished fields when
  // they are empty; anonymous records get their number.
  VyDbObjectId add(VyDbSymbolTableRecord* record) override;
  using VyDbSymbolTable::add;

  // ---- Files ----
  // The record list, then the model space and the paper space ids (hard owners).
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  // The table head, then (file filers) model space, paper space and the listed records, then
  // "ENDTAB".
  void writeDxf(VyDbDxfFiler* filer) const override;
  // The "BLOCK_RECORD" table of a DXF file: the table's groups, then records up to "ENDTAB".
  VyResult readDxf(VyDbDxfFiler* filer);

  // ---- Checks and conversions ----
  void audit(VyDbAuditInfo* audit) override;
  // Before a release-12 DXF save the two distinguished records take the "$" names; then every
  // record's own step runs.
  void prepareForOlderSave(int32_t saveType, int32_t version);
  // Tells every listed record its list position (after a load); the name order is sorted again
  // on the next lookup. Requires the table open for write.
  void updateRecordPositions();

protected:
  explicit VyDbBlockTable(VyDbSymbolTableImpl* impl);

private:
  VyDbObjectId m_modelSpaceId;
  VyDbObjectId m_paperSpaceId;
};

// Walks model space, paper space, then the listed records; backwards the other way round.
class VyDbBlockTableIterator : public VyDbSymbolTableIterator {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBlockTableIterator);

  explicit VyDbBlockTableIterator(const VyDbBlockTable* table);
  ~VyDbBlockTableIterator() override;

  void start(bool atStart = true, bool skipErased = true);
  bool done() const;
  VyDbObjectId recordId() const;
  VyDbObjectId getRecordId() const { return recordId(); }
  VySmartPtr<VyDbSymbolTableRecord> openRecord(VyDbOpenMode mode = kVyDbForRead,
                                               bool openErased = false) const;
  VySmartPtr<VyDbSymbolTableRecord> getRecord(VyDbOpenMode mode = kVyDbForRead,
                                              bool openErased = false) const {
    return openRecord(mode, openErased);
  }
  void step(bool forward = true, bool skipErased = true);
  bool seekId(const VyDbObjectId& id);
  bool seekRecord(const VyDbSymbolTableRecord* record);
  bool seek(const VyDbObjectId& id) { return seekId(id); }

  // 0 at model space, 1 at paper space, 2 in the list, 3 before the first record.
  int32_t phase() const { return m_phase; }

private:
  VyDbObjectId m_modelSpaceId;
  VyDbObjectId m_paperSpaceId;
  int32_t m_phase = 0;
};

// Makes the listed record the current paper space block; the former one takes its list place
// (named its stem and the position). 61 unless the table is open, 2 "Invalid Drawing" when the
// list does not hold the id.
void vyDbSetPaperSpaceBlock(VyDbBlockTable* table, const VyDbObjectId& id);

// The special names of a DWG version: "$MODEL_SPACE" and "$PAPER_SPACE" up to 16, "*Model_Space"
// and "*Paper_Space" above.
const char16_t* vyDbModelSpaceName(int32_t version);
const char16_t* vyDbPaperSpaceName(int32_t version);
