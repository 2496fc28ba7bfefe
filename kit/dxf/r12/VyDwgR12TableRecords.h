#pragma once
// The table-record side of the release-12 DWG loader: the file state that the record readers
// share (per-table record lists, block offsets, viewport entity headers), the entry header, name
// settlement and one reader per table.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbDwgFiler;
class VyDbAuditInfo;
class VyDbSymbolTable;
class VyDbSymbolTableRecord;
class VyDbLinetypeTableRecord;

// Table indexes of release-12 files.
enum VyDwgR12Table : int32_t {
  kR12BaseRecord = 0,
  kR12Blocks = 1,
  kR12Linetypes = 2,
  kR12Layers = 3,
  kR12TextStyles = 4,
  kR12Views = 5,
  kR12Ucs = 6,
  kR12ViewportConfigs = 7,
  kR12RegApps = 8,
  kR12DimStyles = 9,
  kR12VxHeaders = 10,
  kR12TableCount = 11
};

// The records of one table in entry order: names, ids and in-use marks.
class DwgR12TableList {
public:
  VyArray<VyString> m_names;
  VyArray<VyDbObjectId> m_ids;
  VyArray<uint8_t> m_used;
  // -1 for the null id; else the index of the first id of the same object, or -1.
  int32_t indexOfId(const VyDbObjectId& id) const;
  uint32_t length() const { return m_ids.length(); }
};

// The file state that the release-12 loader and writer share.
class DwgR12FileInfo {
public:
  struct TableInfo {
    uint16_t entrySize = 0;
    uint16_t entryCount = 0;
    int32_t fileOffset = 0;
    DwgR12TableList records;
  };
  struct VxEntry {
    VyDbObjectId id;
    int32_t offset = 0;
  };

  DwgR12FileInfo() = default;
  virtual ~DwgR12FileInfo();

  // Appends (name, id, unused) to the table's record list; a table index outside 0..10 throws
  // 28 "Invalid index".
  void addTableRecord(int32_t table, const VyDbObjectId& id, const VyString& name);
  // The id of the table's entry: false with a null id for an index outside the list (negative
  // included); otherwise marks the entry used and answers whether the id is not null.
  bool tableRecordId(int32_t table, int32_t entry, VyDbObjectId& id);
  const DwgR12TableList& recordList(int32_t table) const;
  TableInfo& tableInfo(int32_t table);

  TableInfo m_tables[kR12TableCount];
  VyArray<uint32_t> m_blockOffsets;
  VyArray<VxEntry> m_vxEntries;
  // The start of the extra entity section (the header's, or the block section's end).
  int32_t m_extraEntityStart = 0;
  VyDbDatabase* m_pDatabase = nullptr;
  // The drawing version number of the file: 0 .. 16 ("AC1009" is 16).
  int32_t m_version = vyDwgNumber(VyDwgRelease::kR12);
  // Set in recover runs; null in a plain read.
  VyDbAuditInfo* m_pAudit = nullptr;
};

// The loader's table-record readers. The tables are read in the order 1, 2, 3, 7, 6, 8, 5, 4, 9, 10
// so that the readers find the block, linetype and text style records they refer to.
class VyDwgR12FileLoader : public DwgR12FileInfo {
public:
  using RecordReader = void (VyDwgR12FileLoader::*)(VyDbDwgFiler* filer,
                                                    VyDbSymbolTableRecord* record);
  // One reader per table index; entry 0 is the header reader.
  static const RecordReader recordReaders[kR12TableCount];
  // The class name of the record a table index creates ("AcDbLayerTableRecord" ...); null outside
  // 0..10.
  static const char16_t* recordClassName(int32_t table);

  VyDwgR12FileLoader() = default;
  ~VyDwgR12FileLoader() override;

  // n bytes; the text ends at the first zero byte; decoded in the drawing code page (DWGCODEPAGE).
  VyString readFixedText(VyDbDwgFiler* filer, uint32_t n) const;
  // The per-record step: creates the record of table t, reads its header, settles its name, adds
  // it to the table (open for write), runs the table's reader and appends it to the record list.
  // Errors pass through (the record then stays out of the list).
  VyDbObjectId readTableRecord(int32_t table, VyDbDwgFiler* filer, VyDbSymbolTable* symbolTable,
                               int32_t entry);
  // Table t, entry i: the id of the record list, or, while the list is empty, of the database
  // table's record at that position. An index past a non-empty list: 28 "Invalid index".
  VyDbObjectId recordId(int32_t table, int32_t entry);

  void readRecordHeader(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void settleRecordName(VyDbSymbolTable* table, VyDbSymbolTableRecord* record, int32_t tableIndex,
                        int32_t entry);
  void resolveDuplicateName(VyDbSymbolTable* table, VyDbSymbolTableRecord* record, int32_t entry);

  void readBlockRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readLinetypeRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readLayerRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readTextStyleRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readViewRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readUcsRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readViewportRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readRegAppRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readDimStyleRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  void readVxRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record);
  // The header reader through entry 0 of the reader table.
  void readBaseRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
    readRecordHeader(filer, record);
  }
};

// The dash setter of linetype records (also used by the release-12 DXF linetype reader): clears
// the explicit-pattern-length flag and makes dash k a plain dash of length L. k not below the
// number of dashes: 28 "Invalid index".
void vyDbLinetypeSetPlainDash(VyDbLinetypeTableRecord* linetype, int32_t k, double length);
