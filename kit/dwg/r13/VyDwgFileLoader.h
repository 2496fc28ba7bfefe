#pragma once
// The loader of DWG files of releases 13 to 2000 ("AC1012", "AC1014", "AC1015"), and the base of
// the loaders of later releases: the file header with its section locators, the handle map, the
// classes, the header variables with the writer marker after them, the template and auxiliary
// records, and the object records. Opening reads the structure only; every object is read on its
// first access through the placeholder its stub holds, or by the full load.
//
// The whole file is read into one buffer when the loader is bound; object records are read in
// place from it.
#include <cstdint>
#include <map>
#include <vector>

#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/dwg/r13/VyDwgSummaryInfo.h"
#include "kit/dwg/r13/VyDwgWriterMarker.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbHostAppServices;
class VyDbObject;
class VyDbStub;
class VyDbObjectLoader;
class VyDwgFileSplitStream;
class VyError;
class VyRxClass;

// Fuzzing builds pass over the checksums of the file header, header variables and object
// records, so that changed data reaches the readers behind them; every other build checks them.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr bool kVyDwgCheckChecksums = false;
#else
inline constexpr bool kVyDwgCheckChecksums = true;
#endif

// How deep object reads may nest: reading an object may load another on demand, and that one
// another. Real drawings stay a few levels deep; records that lead back to each other without end
// would otherwise take the stack.
inline constexpr int32_t kVyDwgMaxObjectNesting = 64;

// The 16-byte sentinels of the layout.
extern const uint8_t kVyDwgSentinelFileHeaderEnd[16];
extern const uint8_t kVyDwgSentinelHeaderStart[16];
extern const uint8_t kVyDwgSentinelHeaderEnd[16];
extern const uint8_t kVyDwgSentinelClassesStart[16];
extern const uint8_t kVyDwgSentinelClassesEnd[16];

// The constant the file-header CRC is XOR-ed with for a locator count (0 for counts without one).
uint16_t vyDwgFileHeaderCrcMask(uint32_t locatorCount);

// The size before an object record: 15-bit words, least significant first, bit 15 set while
// another follows; at most maxWords words. The number of bytes used, 0 when the value does not
// end within the available bytes or the word limit.
uint32_t vyDwgDecodeModularShort(const uint8_t* data, uint64_t available, uint32_t maxWords,
                                 uint64_t& value);

class VyDwgFileLoader : public VyDwgInController {
  VY_RX_DECLARE_MEMBERS(VyDwgFileLoader);

public:
  VyDwgFileLoader();
  ~VyDwgFileLoader() override;

  // ---- The read entry's operations ----
  // Reads the file into memory, binds the database and reads the file structure.
  void attachDatabase(VyDbDatabase* database, void* progressMeter) override;
  // Reads every object still held by a placeholder, in handle-map order; then reports the
  // records of classes this build cannot make, one warning per class.
  void loadDrawing() override;
  bool supportsPartialLoad() const override { return true; }
  void loadAllObjects() override { loadDrawing(); }
  void loadingWillEnd() override;

  // A new database (the host's, without default content) with the header variables of the file
  // only: no classes, no objects. The loader is bound to the stream already.
  VySmartPtr<VyDbDatabase> readHeaderOnly(VyDbHostAppServices* host);
  // Binds the database and reads the file header and the header variables into it; nothing else.
  // The loader does not stay the database's object loader.
  virtual void readHeaderOnly(VyDbDatabase* database);

  // ---- Steps of the open, replaced by the loaders of later releases ----
  virtual void readFileStructure();
  virtual void readFileHeader();
  virtual void readHandleMap();
  virtual void readClasses();
  virtual void readHeaderVariables();
  virtual void readTemplate();
  // The free-space record at the offset (later releases); keeps the objects address.
  virtual void readFreeSpace(uint64_t offset);
  // The auxiliary header at the offset (size bytes): the save count and the stored value.
  virtual void readAuxHeader(uint64_t offset, uint64_t size);
  // The summary information at the stream's position (later releases), kept by the loader.
  void readSummaryInfoRecord();
  const VyDwgSummaryInfo& summaryInfo() const { return m_summaryInfo; }
  // The update date without loading: this layout answers Julian day 0, 0 ms.
  virtual void fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const;

  // ---- Objects ----
  // The object at the file address; null when the address lies outside the object area (or, in
  // recovery, when the record is damaged). The placeholders call this.
  virtual VySmartPtr<VyDbObject> readObjectAt(uint64_t address);
  // readObjectAt for the stub whose handle-map entry gives the address: a record that names
  // another handle is damage (169), so that one stub's read never binds another stub's object.
  VySmartPtr<VyDbObject> readObjectFor(VyDbStub* stub, uint64_t address);
  // The object of the record the stream holds: type, own handle, class, fields.
  virtual VySmartPtr<VyDbObject> readObjectRecord(VyDwgFileSplitStream& stream);
  // Extended data, graphics, then the object's own fields; their result.
  virtual VyResult readObjectFields(VyDwgFileSplitStream& stream, VyDbObject* object);
  // The class of an object type number (fixed types, proxies, the file's classes).
  VyRxClass* classForType(int32_t type) const;
  // Object reads under way (0 between reads).
  int32_t nestingDepth() const { return m_nestingDepth; }

  // ---- What the open found ----
  int32_t maintenanceRelease() const { return m_maintenance; }
  int32_t codePage() const { return m_codePage; }
  uint64_t objectsLimit() const { return m_objectsLimit; }
  void setObjectsLimit(uint64_t limit) { m_objectsLimit = limit; }
  uint64_t objectsAddress() const { return m_objectsAddress; }
  // The handle map entries read (handle value, file address), in map order.
  size_t numMapEntries() const { return m_entries.size(); }
  const VyDwgWriterMarker& writerMarker() const { return m_marker; }
  uint32_t saveCount() const { return m_saveCount; }
  uint32_t storedValue() const { return m_storedValue; }
  // Records left out, by class name, with their counts.
  const std::map<VyString, uint32_t>& unavailableClasses() const { return m_unavailable; }
  uint32_t numObjectsRead() const { return m_objectsRead; }
  // Left-out entities whose chain links were kept through a stand-in.
  uint32_t numStandInsBridged() const { return m_standInsBridged; }
  // Records whose data was not fully read, by class name.
  const std::map<VyString, uint32_t>& improperlyRead() const { return m_improperlyRead; }

  // The file bytes the loader reads from (the whole file).
  const uint8_t* fileData() const { return m_file.data(); }
  uint64_t fileSize() const { return m_file.size(); }

protected:
  // The parts of readObjectAt that every release shares.
  // An address at or past the objects limit: reported to the audit information when there is
  // one; no object.
  VySmartPtr<VyDbObject> objectAddressOutside(uint64_t address);
  // After the size and CRC of the record at the address are checked: its recordSize bytes at
  // start read in place through the stream, references in its handle part.
  VySmartPtr<VyDbObject> readCheckedRecord(VyDwgFileSplitStream& stream, uint64_t address,
                                           uint64_t start, uint64_t recordSize);
  // readObjectRecord on the attached stream, counted as one nesting level; a read that would
  // go deeper than kVyDwgMaxObjectNesting is damage (169).
  VySmartPtr<VyDbObject> readNestedRecord(VyDwgFileSplitStream& stream);
  // For a handler of a record read that failed: without audit information the error goes on;
  // with it the record is reported as damaged and fixed, and gives no object.
  VySmartPtr<VyDbObject> recordReadFailed(const VyError& error);

  // Reads the stream bound to the loader into the file buffer.
  void readWholeFile();
  // Throws 169 ".dwg file needs recovery" with the text.
  [[noreturn]] void needsRecovery(const char* what, uint64_t value = 0) const;
  // Registers a handle-map entry: the stub of the handle gets a placeholder for the address.
  void registerMapEntry(uint64_t handle, uint64_t address);
  // Size field, further size field, data of a located section (header variables, classes):
  // the data's offset and size, checked against the file.
  void sectionData(uint64_t address, uint64_t& dataOffset, uint64_t& dataSize,
                   uint64_t& crcOffset) const;
  // The header variables section located and its CRC checked (169 when missing or cut short,
  // 81 on a mismatch): its data and CRC offsets; the stored CRC, which also keys the writer
  // marker that follows.
  uint16_t checkedHeaderVariables(uint64_t& offset, uint64_t& dataSize, uint64_t& crcOffset) const;

  // The forms of releases 2007 and later, shared by their loaders: texts in UTF-16 (16-bit count
  // with the closing zero; 32-bit byte count), and the classes and header variables read through
  // the split stream with its string part.
  // A required section is missing or empty: 169 without audit information; in recovery one
  // reported error and 170 "Recovery failed".
  [[noreturn]] void requiredSectionMissing(const char16_t* name);
  // Appends a decoded section to the file buffer (paged files); its offset there. The buffer
  // stays within the 31 bits that object addresses can reach.
  uint64_t appendToBuffer(const std::vector<uint8_t>& bytes);
  VyString readUtf16String16();
  VyString readUtf16String32();
  void readSplitClasses();
  void readSplitHeaderVariables();

  std::vector<uint8_t> m_file;
  int32_t m_maintenance = 0;
  int32_t m_codePage = 0;
  uint64_t m_objectsLimit = 0;
  uint64_t m_objectsAddress = 0;
  uint32_t m_saveCount = 0;
  uint32_t m_storedValue = 0;
  uint32_t m_objectsRead = 0;
  VyDwgWriterMarker m_marker;
  VyDwgSummaryInfo m_summaryInfo;

  struct MapEntry {
    VyDbStub* stub;
    uint64_t address;
  };
  std::vector<MapEntry> m_entries;
  std::map<VyString, uint32_t> m_unavailable;
  // Records left out; those that turn out to be links of an entity chain are read again as
  // stand-ins, so that the entities after them stay in their block.
  struct SkippedRecord {
    VyDbStub* stub;
    uint64_t address;
  };
  std::vector<SkippedRecord> m_skipped;
  std::vector<VyDbObjectId> m_standIns;
  uint64_t m_currentAddress = 0;
  uint32_t m_standInsBridged = 0;
  // Resolves the entity lists that still wait for their chains and takes the stand-ins out.
  void bridgeSkippedEntities();
  std::map<VyString, uint32_t> m_improperlyRead;
  // The placeholders' way back to this loader while the database holds it.
  VySmartPtr<VyDbObjectLoader> m_pObjectLoader;
  // The stub the next record read is for (readObjectFor); taken by readObjectRecord.
  VyDbStub* m_expectedStub = nullptr;
  // How deep object reads are nested (reading an object may load another on demand).
  int32_t m_nestingDepth = 0;
};

// Create and delete the class record "VyDwgFileLoader" (313 when created twice, 255 when absent).
void vyDwgFileLoaderRxInit();
void vyDwgFileLoaderRxUninit();
