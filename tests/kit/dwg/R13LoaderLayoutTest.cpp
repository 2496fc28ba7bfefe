// The release 13 to 2000 layout: the file header and its CRC, the handle map, object sizes and
// records, and what damage in each gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/kit/dwg/R13LoaderTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

class R13LayoutTest : public R13LoaderRuntime {
protected:
  // A file of the header, then the handle map sections from mapAt on.
  // The locator gives the map's size when mapSize is set.
  DwgIoBytes fileWithMap(const std::vector<DwgIoBytes>& sections, uint32_t mapAt = 200,
                         bool mapSize = false) {
    size_t size = 0;
    for (const DwgIoBytes& s : sections)
      size += s.size() + 4;
    DwgIoBytes b = r13FileHeader("AC1015", {{2, mapAt, mapSize ? uint32_t(size) : 0}});
    b.resize(mapAt, 0);
    for (const DwgIoBytes& s : sections)
      r13AppendMapSection(b, s);
    b.resize(b.size() + 8, 0);
    return b;
  }
  // Runs the file header and the handle map over the bytes; the error code (-1 for none).
  int32_t readMap(const DwgIoBytes& bytes, std::string* message = nullptr) {
    m_r13db = bareDatabase();
    m_stream = dwgIoStream(bytes);
    m_loader = newLoader();
    m_loader->prepare(m_stream.get(), m_r13db.get());
    return dwgIoErrorCode(
        [&] {
          m_loader->readFileHeader();
          m_loader->readHandleMap();
        },
        message);
  }
  VyDbStub* stubOf(uint64_t handle) { return m_r13db->stubForHandle(VyDbHandle(handle)); }

  VySmartPtr<VyMemoryStream> m_stream;
  VySmartPtr<R13TestLoader> m_loader;
};

TEST_F(R13LayoutTest, FileHeaderCrcIsMaskedByTheLocatorCount) {
  struct Case {
    int count;
    bool plainCrc;
    int32_t expected;
  } cases[] = {{6, false, -1}, {6, true, 81},  {3, false, -1}, {3, true, 81},
               {4, false, -1}, {5, false, -1}, {2, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<R13Locator> locators;
    for (int i = 0; i < c.count; ++i)
      locators.push_back({uint8_t(i), uint32_t(1000 + i), uint32_t(10 * i)});
    DwgIoBytes b = r13FileHeader("AC1015", locators, c.plainCrc, 4);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(b);
    VySmartPtr<R13TestLoader> loader = newLoader();
    loader->prepare(s.get(), nullptr);
    EXPECT_EQ(dwgIoErrorCode([&] { loader->readFileHeader(); }), c.expected);
    if (c.expected == -1) {
      EXPECT_EQ(loader->fileVersion(), 23);
      EXPECT_EQ(loader->maintenanceRelease(), 4);
      EXPECT_EQ(loader->locator(1).address, 1001u);
      EXPECT_EQ(loader->locator(1).size, 10u);
    }
  }
}

TEST_F(R13LayoutTest, FileHeaderDamageNeedsRecovery) {
  DwgIoBytes huge = r13FileHeader("AC1014", {{0, 1, 1}});
  huge[21] = huge[22] = huge[23] = huge[24] = 0xFF; // 4 billion locators in a tiny file
  DwgIoBytes cut = r13FileHeader("AC1014", {{0, 1, 1}});
  cut.resize(20);
  DwgIoBytes unknownRecords = r13FileHeader("AC1012", {{9, 5, 5}, {0, 7, 8}});
  for (const DwgIoBytes* b : {&huge, &cut}) {
    VySmartPtr<VyMemoryStream> s = dwgIoStream(*b);
    VySmartPtr<R13TestLoader> loader = newLoader();
    loader->prepare(s.get(), nullptr);
    EXPECT_EQ(dwgIoErrorCode([&] { loader->readFileHeader(); }), eDwgFileNeedsRecovery);
  }
  // Locator numbers beyond 5 are skipped.
  VySmartPtr<VyMemoryStream> s = dwgIoStream(unknownRecords);
  VySmartPtr<R13TestLoader> loader = newLoader();
  loader->prepare(s.get(), nullptr);
  loader->readFileHeader();
  EXPECT_EQ(loader->fileVersion(), 19);
  EXPECT_EQ(loader->numPresentLocators(), 1);
  EXPECT_EQ(loader->locator(0).size, 8u);
}

TEST_F(R13LayoutTest, HandleMapGivesEveryHandleAPlaceholder) {
  DwgIoBytes entries;
  // Handle 1 at 100, handle 3 at 36 (a step back), handle 4 at 99.
  r13AppendModular(entries, 1);
  r13AppendModularSigned(entries, 100);
  r13AppendModular(entries, 2);
  r13AppendModularSigned(entries, -64);
  r13AppendModular(entries, 1);
  r13AppendModularSigned(entries, 63);
  EXPECT_EQ(DwgIoBytes(entries.begin() + 3, entries.begin() + 6), (DwgIoBytes{0x02, 0xC0, 0x40}));
  DwgIoBytes second;
  r13AppendModular(second, 0x20);
  r13AppendModularSigned(second, 150);
  ASSERT_EQ(readMap(fileWithMap({entries, second, {}})), -1);
  EXPECT_EQ(m_loader->numMapEntries(), 4u);
  EXPECT_EQ(m_loader->objectsLimit(), 200u);
  for (uint64_t h : {1u, 3u, 4u, 0x20u}) {
    VyDbStub* stub = stubOf(h);
    ASSERT_NE(stub, nullptr) << h;
    EXPECT_TRUE(stub->hasFlags(VyDbStub::kLoadPlaceholder));
  }
  EXPECT_EQ(stubOf(2), nullptr);
}

TEST_F(R13LayoutTest, EmptyFirstSectionListsNothing) {
  ASSERT_EQ(readMap(fileWithMap({{}})), -1);
  EXPECT_EQ(m_loader->numMapEntries(), 0u);
}

TEST_F(R13LayoutTest, SectionOfTheNominalSizeIsAccepted) {
  DwgIoBytes full;
  // 1016 entries of two bytes: 2032 entry bytes.
  for (int i = 0; i < 1016; ++i) {
    r13AppendModular(full, 1);
    r13AppendModularSigned(full, i == 0 ? 10 : 0);
  }
  ASSERT_EQ(full.size(), 2032u);
  const DwgIoBytes file = fileWithMap({full, {}});
  EXPECT_EQ(file[200], 0x07);
  EXPECT_EQ(file[201], 0xF2);
  ASSERT_EQ(readMap(file), -1);
  EXPECT_EQ(m_loader->numMapEntries(), 1016u);
}

TEST_F(R13LayoutTest, SectionsClosedPastTheNominalSizeAreAccepted) {
  // Writers close a section with the entry that crosses about 2030 bytes: 1013 entries of two
  // bytes, one of three and one of four make 2033 entry bytes (size word 2035).
  DwgIoBytes full;
  for (int i = 0; i < 1013; ++i) {
    r13AppendModular(full, 1);
    r13AppendModularSigned(full, i == 0 ? 10 : 0);
  }
  r13AppendModular(full, 1);
  r13AppendModularSigned(full, 100);
  r13AppendModular(full, 200);
  r13AppendModularSigned(full, 100);
  ASSERT_EQ(full.size(), 2033u);
  for (bool mapSize : {false, true}) {
    SCOPED_TRACE(mapSize);
    const DwgIoBytes file = fileWithMap({full, {}}, 200, mapSize);
    EXPECT_EQ(file[200], 0x07);
    EXPECT_EQ(file[201], 0xF3);
    std::string message;
    ASSERT_EQ(readMap(file, &message), -1) << message;
    EXPECT_EQ(m_loader->numMapEntries(), 1015u);
    EXPECT_NE(stubOf(1013 + 1 + 200), nullptr);
  }
}

TEST_F(R13LayoutTest, ASectionLargerThanTheMapsDataNeedsRecovery) {
  DwgIoBytes entries;
  r13AppendModular(entries, 1);
  r13AppendModularSigned(entries, 10);
  // The size word claims 40 more bytes than the map holds; the file goes on past the map.
  DwgIoBytes file = fileWithMap({entries, {}}, 200, true);
  file[201] = uint8_t(file[201] + 40);
  file.resize(file.size() + 100, 0);
  std::string message;
  EXPECT_EQ(readMap(file, &message), eDwgFileNeedsRecovery);
  EXPECT_NE(message.find("runs past the end of the map's data"), std::string::npos) << message;
}

TEST_F(R13LayoutTest, DamagedHandleMapsNeedRecovery) {
  DwgIoBytes tooLong(11, 0x80); // a handle step that never ends
  tooLong.push_back(0);
  DwgIoBytes before;
  r13AppendModular(before, 1);
  r13AppendModularSigned(before, -5); // before the start of the file
  DwgIoBytes oversized = fileWithMap({{}});
  oversized[200] = 0x08; // 2046 entry bytes
  oversized[201] = 0x00;
  DwgIoBytes pastEnd = fileWithMap({{}});
  pastEnd[200] = 0x07;
  pastEnd[201] = 0x00;
  DwgIoBytes cases[] = {fileWithMap({tooLong}), fileWithMap({before}), oversized, pastEnd,
                        r13FileHeader("AC1015", {{2, 99999, 0}})};
  for (const DwgIoBytes& b : cases) {
    std::string message;
    EXPECT_EQ(readMap(b, &message), 169);
    EXPECT_FALSE(message.empty());
  }
}

TEST_F(R13LayoutTest, AddressBeyondTheObjectsIsListedButReadsNothing) {
  DwgIoBytes beyond;
  r13AppendModular(beyond, 7);
  r13AppendModularSigned(beyond, 1000000);
  ASSERT_EQ(readMap(fileWithMap({beyond, {}})), -1);
  ASSERT_EQ(m_loader->numMapEntries(), 1u);
  EXPECT_EQ(m_loader->readObjectAt(1000000), nullptr);
  // The handle map's own address is outside the object area too.
  EXPECT_EQ(m_loader->readObjectAt(m_loader->objectsLimit()), nullptr);
}

TEST_F(R13LayoutTest, MapThatRepeatsItselfEndsWithTheFile) {
  DwgIoBytes same;
  r13AppendModular(same, 5);
  r13AppendModularSigned(same, 40);
  std::vector<DwgIoBytes> sections(50, same); // never an empty section
  DwgIoBytes file = fileWithMap(sections);
  EXPECT_EQ(readMap(file), 169);
  // Every section named handle 5 again: it keeps its first address.
  EXPECT_EQ(m_loader->numMapEntries(), 1u);
}

TEST_F(R13LayoutTest, ObjectSizeWords) {
  struct Case {
    DwgIoBytes bytes;
    uint32_t maxWords;
    uint32_t used;
    uint64_t value;
  } cases[] = {{{0x05, 0x00}, 2, 2, 5},
               {{0xFF, 0xFF, 0x01, 0x00}, 2, 4, 0xFFFF},
               {{0x00, 0x80, 0x00, 0x80, 0x01, 0x00}, 2, 0, 0},
               {{0x00, 0x80, 0x00, 0x80, 0x01, 0x00}, 5, 6, uint64_t(1) << 30},
               {{0x00, 0x80}, 2, 0, 0},
               {{0x05}, 2, 0, 0}};
  for (const Case& c : cases) {
    uint64_t value = 99;
    EXPECT_EQ(vyDwgDecodeModularShort(c.bytes.data(), c.bytes.size(), c.maxWords, value), c.used);
    if (c.used) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// An object record: size words, the bits of type, data size and handle, the CRC. The data size
// covers the whole record (no handle part).
DwgIoBytes r13Record(uint16_t type, uint64_t handle, bool breakCrc) {
  VyArray<uint8_t> bits;
  uint64_t dataBits = 0;
  for (int pass = 0; pass < 2; ++pass) {
    VyStaticRxObject<VyDwgStream> w;
    w.openWrite();
    w.writeInt16(int16_t(type));
    w.writeRawInt32(int32_t(dataBits));
    w.writeHandleReference(0, VyDbHandle(handle));
    dataBits = w.bitPosition();
    bits = w.closeWrite();
  }
  DwgIoBytes r;
  r.push_back(uint8_t(bits.length()));
  r.push_back(0);
  r.insert(r.end(), bits.getPtr(), bits.getPtr() + bits.length());
  uint16_t crc = vyDwgCrc16(0xC0C1, r.data(), r.size());
  if (breakCrc)
    crc ^= 0x0101;
  r.push_back(uint8_t(crc));
  r.push_back(uint8_t(crc >> 8));
  return r;
}

class R13ObjectRecordTest : public R13LayoutTest {
protected:
  // The header, the record at 100, a file ending at 300; objects below 250. The test's own loader
  // when given one.
  void prepareRecord(const DwgIoBytes& record,
                     VySmartPtr<R13TestLoader> loader = VySmartPtr<R13TestLoader>()) {
    DwgIoBytes b = r13FileHeader("AC1015", {});
    b.resize(100, 0);
    b.insert(b.end(), record.begin(), record.end());
    b.resize(300, 0);
    m_r13db = bareDatabase();
    m_stream = dwgIoStream(b);
    m_loader = loader ? loader : newLoader();
    m_loader->prepare(m_stream.get(), m_r13db.get());
    m_loader->readFileHeader();
    m_loader->setObjectsLimit(250);
  }
};

TEST_F(R13ObjectRecordTest, CrcMismatchNamesTheObject) {
  prepareRecord(r13Record(19, 0x2A7, true));
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readObjectAt(100); }, &message), eCrcDoesNotMatch);
  EXPECT_NE(message.find("2A7"), std::string::npos) << message;
}

TEST_F(R13ObjectRecordTest, RecoveryDropsTheDamagedObject) {
  prepareRecord(r13Record(19, 0x2A7, true));
  VyDbAuditInfo audit(true);
  m_loader->setAuditInfo(&audit);
  EXPECT_EQ(m_loader->readObjectAt(100), nullptr);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  m_loader->setAuditInfo(nullptr);
}

TEST_F(R13ObjectRecordTest, AddressOutsideTheObjectAreaReadsNothing) {
  prepareRecord(r13Record(19, 0x2A7, false));
  EXPECT_EQ(m_loader->readObjectAt(250), nullptr);
  EXPECT_EQ(m_loader->readObjectAt(299), nullptr);
}

TEST_F(R13ObjectRecordTest, SizeBeyondTheFileNeedsRecovery) {
  DwgIoBytes record = r13Record(19, 0x2A7, false);
  record[0] = 0xFF;
  record[1] = 0x7F; // 32767 bytes in a 300-byte file
  prepareRecord(record);
  EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readObjectAt(100); }), eDwgFileNeedsRecovery);
}

// Each record read reads the record again before its own fields, as records that load each other
// on demand would; `levels` reads deep, or without end (-1).
class R13RecursingLoader : public R13TestLoader {
public:
  int32_t levels = -1;
  int32_t entered = 0;
  int32_t deepest = 0;
  VySmartPtr<VyDbObject> readObjectRecord(VyDwgFileSplitStream& stream) override {
    ++entered;
    deepest = std::max(deepest, nestingDepth());
    if (levels < 0 || entered < levels)
      return readObjectAt(100);
    return VyDwgFileLoader::readObjectRecord(stream);
  }
};

TEST_F(R13ObjectRecordTest, NestedReadsStopAtTheNestingLimit) {
  auto recursing = [&](int32_t levels) {
    VySmartPtr<R13RecursingLoader> loader(new VyRxObjectImpl<R13RecursingLoader>(),
                                          kVyRxObjAttach);
    loader->levels = levels;
    prepareRecord(r13Record(19, 0x2A7, false), loader);
    return loader;
  };
  // Down to the limit, reads go on (the innermost finds no listed handle: no object).
  VySmartPtr<R13RecursingLoader> deep = recursing(kVyDwgMaxObjectNesting);
  EXPECT_EQ(dwgIoErrorCode([&] { EXPECT_EQ(deep->readObjectAt(100), nullptr); }), -1);
  EXPECT_EQ(deep->deepest, kVyDwgMaxObjectNesting);
  EXPECT_EQ(deep->nestingDepth(), 0);

  // One level more is damage: the read fails, and the count is back at 0 for the next read.
  VySmartPtr<R13RecursingLoader> endless = recursing(-1);
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { endless->readObjectAt(100); }, &message), eDwgFileNeedsRecovery);
  EXPECT_NE(message.find("without end"), std::string::npos) << message;
  EXPECT_EQ(endless->entered, kVyDwgMaxObjectNesting);
  EXPECT_EQ(endless->nestingDepth(), 0);

  // In recovery the innermost record is reported and given up; the reads around it go on.
  endless->entered = 0;
  VyDbAuditInfo audit(true);
  endless->setAuditInfo(&audit);
  EXPECT_EQ(endless->readObjectAt(100), nullptr);
  EXPECT_EQ(endless->entered, kVyDwgMaxObjectNesting);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  EXPECT_EQ(endless->nestingDepth(), 0);
  endless->setAuditInfo(nullptr);
}

TEST_F(R13ObjectRecordTest, RecordsWithoutIdOrWithImpossibleTypes) {
  // Handle 0x2A7 was never listed: no id, a warning, no object.
  prepareRecord(r13Record(19, 0x2A7, false));
  EXPECT_EQ(m_loader->readObjectAt(100), nullptr);
  // Type 0 and types between the fixed ones and the proxies are damage.
  struct Case {
    uint16_t type;
    int32_t code;
  } cases[] = {{0, 5}, {84, 169}, {497, 169}, {900, 169}};
  for (const Case& c : cases) {
    prepareRecord(r13Record(c.type, 0x2A7, false));
    m_r13db->idForHandle(VyDbHandle(0x2A7), true);
    EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readObjectAt(100); }), c.code) << c.type;
  }
}

TEST_F(R13ObjectRecordTest, TypesThatMakeNoObjectLoadAsNothingSilently) {
  for (uint16_t type : {54, 55}) {
    prepareRecord(r13Record(type, 0x2A7, false));
    m_r13db->idForHandle(VyDbHandle(0x2A7), true);
    EXPECT_EQ(m_loader->readObjectAt(100), nullptr) << type;
    EXPECT_TRUE(m_loader->unavailableClasses().empty()) << type;
  }
}

} // namespace

namespace {

class R13SmallRecordsTest : public R13LayoutTest {
protected:
  // The header with a template locator, then the record bytes at 100.
  void prepareTemplate(const DwgIoBytes& record) {
    DwgIoBytes b = r13FileHeader("AC1015", {{4, 100, uint32_t(record.size())}});
    b.resize(100, 0);
    b.insert(b.end(), record.begin(), record.end());
    b.resize(b.size() + 4, 0);
    m_r13db = bareDatabase();
    m_stream = dwgIoStream(b);
    m_loader = newLoader();
    m_loader->prepare(m_stream.get(), m_r13db.get());
    m_loader->readFileHeader();
  }
};

TEST_F(R13SmallRecordsTest, TemplateRecordSetsMetricMeasurement) {
  struct Case {
    DwgIoBytes record;
    int measurement;
  } cases[] = {{{0, 0, 1, 0}, 1}, // the last two bytes
               {{1, 0}, 1},       // size 2: read at its start
               {{0, 0, 0, 0}, 0}, // imperial stays
               {{7, 7, 7, 7, 7, 7, 1, 0}, 1}};
  for (const Case& c : cases) {
    prepareTemplate(c.record);
    m_loader->readTemplate();
    EXPECT_EQ(int(m_r13db->getMEASUREMENT()), c.measurement) << c.record.size();
  }
}

TEST_F(R13SmallRecordsTest, TemplateBeyondTheFileNeedsRecovery) {
  prepareTemplate({0, 0, 1, 0});
  m_loader->setLocator(4, 100, 100000);
  EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readTemplate(); }), eDwgFileNeedsRecovery);
}

TEST_F(R13SmallRecordsTest, AuxiliaryHeaderGivesSaveCountAndStoredValue) {
  DwgIoBytes aux = {0xFF, 0x77, 0x01, 23, 0, 0, 0}; // marker, version, maintenance
  dwgIoAppendUInt32(aux, 41);                       // save count
  aux.resize(aux.size() + 4 + 4 + 4 + 2 * 4 + 12 + 20 + 16 + 4, 0);
  dwgIoAppendUInt32(aux, 0xC0FFEE); // stored value
  aux.resize(aux.size() + 2 + 2 + 12 + 4 + 16, 0);
  prepareTemplate(aux);
  m_loader->readAuxHeader(100, aux.size());
  EXPECT_EQ(m_loader->saveCount(), 41u);
  EXPECT_EQ(m_loader->storedValue(), 0xC0FFEEu);
  // A record that claims more than the file holds, or one cut before its save count.
  EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readAuxHeader(100, 1u << 20); }), eDwgFileNeedsRecovery);
  EXPECT_EQ(dwgIoErrorCode([&] { m_loader->readAuxHeader(100, 8); }), eDwgFileNeedsRecovery);
}

} // namespace
