// The file-level records of the paged loaders read from bytes: the texts of releases 2010 and
// later, the free-space record, the application-info records and the revision history.
#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"

namespace {

class R2010RecordsLoader : public VyDwgR24FileLoader {
public:
  void setBuffer(const DwgIoBytes& bytes) { m_file.assign(bytes.begin(), bytes.end()); }
};

class R2004RecordsLoader : public VyDwgR18FileLoader {};

// Each record read reads the record at 0 again, as records that load each other on demand
// without end would.
class R2010RecursingLoader : public VyDwgR24FileLoader {
public:
  int32_t entered = 0;
  void prepare(const DwgIoBytes& bytes, VyDbDatabase* db) {
    m_file.assign(bytes.begin(), bytes.end());
    startDbLoading(db, nullptr);
    setObjectsLimit(m_file.size());
  }
  VySmartPtr<VyDbObject> readObjectRecord(VyDwgFileSplitStream&) override {
    ++entered;
    return readObjectAt(0);
  }
};

DwgIoBytes r2010RecordsUtf16(const std::u16string& text) {
  DwgIoBytes b;
  for (char16_t c : text) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
  }
  return b;
}

void r2010RecordsAppend16(DwgIoBytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void r2010RecordsAppend32(DwgIoBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

// A file-level text of the later releases: character count with the closing zero.
void r2010RecordsAppendText(DwgIoBytes& b, const std::u16string& text) {
  r2010RecordsAppend16(b, uint16_t(text.size() + 1));
  const DwgIoBytes chars = r2010RecordsUtf16(text);
  b.insert(b.end(), chars.begin(), chars.end());
  r2010RecordsAppend16(b, 0);
}

class R2010LoaderRecordsTest : public PagedLoaderRuntime {
protected:
  VySmartPtr<R2010RecordsLoader> loaderOver(const DwgIoBytes& bytes) {
    VySmartPtr<R2010RecordsLoader> loader(new VyRxObjectImpl<R2010RecordsLoader>(), kVyRxObjAttach);
    m_stream = dwgIoStream(bytes);
    loader->setStream(m_stream.get());
    return loader;
  }
  VySmartPtr<VyMemoryStream> m_stream;
};

TEST_F(R2010LoaderRecordsTest, CountedTexts) {
  struct Case {
    const char* what;
    int32_t byteCount;
    std::u16string data;
    std::u16string expected;
    uint64_t consumed; // bytes after the count
  };
  const Case cases[] = {
      {"count 0", 0, u"ab", u"", 0},
      {"count 1", 1, u"ab", u"", 0},
      {"count 4", 4, u"ab", u"ab", 4},
      {"count 5: two characters from four bytes", 5, u"abc", u"ab", 4},
      {"non-ASCII", 4, u"\u00e9\u4e2d", u"\u00e9\u4e2d", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DwgIoBytes b;
    r2010RecordsAppend32(b, uint32_t(c.byteCount));
    const DwgIoBytes chars = r2010RecordsUtf16(c.data);
    b.insert(b.end(), chars.begin(), chars.end());
    VySmartPtr<R2010RecordsLoader> loader = loaderOver(b);
    EXPECT_EQ(loader->readString32(), VyString(c.expected.c_str()));
    EXPECT_EQ(m_stream->tell(), 4 + c.consumed);
  }
}

TEST_F(R2010LoaderRecordsTest, CountedTextPastTheEndFails) {
  DwgIoBytes b;
  r2010RecordsAppend32(b, 10);
  const DwgIoBytes chars = r2010RecordsUtf16(u"ab");
  b.insert(b.end(), chars.begin(), chars.end());
  VySmartPtr<R2010RecordsLoader> loader = loaderOver(b);
  try {
    loader->readString32();
    FAIL() << "a text longer than its data was read";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eUnexpectedEndOfFile);
  }
}

TEST_F(R2010LoaderRecordsTest, ShortTexts) {
  DwgIoBytes b;
  r2010RecordsAppendText(b, u"Layout1");
  r2010RecordsAppend16(b, 0); // the empty text
  r2010RecordsAppendText(b, u"x");
  VySmartPtr<R2010RecordsLoader> loader = loaderOver(b);
  EXPECT_EQ(loader->readString16(), VyString(u"Layout1"));
  EXPECT_EQ(loader->readString16(), VyString());
  EXPECT_EQ(loader->readString16(), VyString(u"x"));
  EXPECT_EQ(m_stream->tell(), b.size());

  // A count that runs past the end fails instead of reading on.
  DwgIoBytes cut;
  r2010RecordsAppend16(cut, 400);
  r2010RecordsAppend16(cut, u'a');
  VySmartPtr<R2010RecordsLoader> other = loaderOver(cut);
  EXPECT_THROW(other->readString16(), VyError);
}

TEST_F(R2010LoaderRecordsTest, FreeSpaceRecord) {
  // Free space (int64), a value passed over, a date, the pair count and its pairs.
  DwgIoBytes b = {0xAA, 0xAA, 0xAA}; // what lies before the record in the buffer
  r2010RecordsAppend32(b, 0x12345678);
  r2010RecordsAppend32(b, 0x1);
  r2010RecordsAppend32(b, 7);
  r2010RecordsAppend32(b, 0);
  r2010RecordsAppend32(b, 2459000);
  r2010RecordsAppend32(b, 1000);
  b.push_back(0);
  ASSERT_EQ(b.size(), 3u + 25u); // a record without pairs is 25 bytes long
  VySmartPtr<R2010RecordsLoader> loader = loaderOver(DwgIoBytes());
  loader->setBuffer(b);
  loader->readFreeSpace(3);
  EXPECT_EQ(loader->fileInfo()->m_freeSpace, 0x112345678LL);
  EXPECT_EQ(loader->fileInfo()->m_waste, 0x112345678LL);

  // Two pairs announced, one present: the record is cut short.
  b.back() = 2;
  b.insert(b.end(), 16, 0);
  loader->setBuffer(b);
  try {
    loader->readFreeSpace(3);
    FAIL() << "a cut-short record was read";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eUnexpectedEndOfFile);
  }
}

TEST_F(R2010LoaderRecordsTest, ApplicationInfoAndHistory) {
  VySmartPtr<R2010RecordsLoader> loader = loaderOver(DwgIoBytes());
  DwgIoBytes info;
  r2010RecordsAppend32(info, 2);
  r2010RecordsAppendText(info, u"AppInfoDataList");
  r2010RecordsAppend32(info, 3);
  for (const char16_t* text : {u"Plotmeld", u"1.0", u"Plotmeld 1.0"}) {
    info.insert(info.end(), 16, 0x11);
    r2010RecordsAppendText(info, text);
  }
  EXPECT_NO_THROW(loader->readAppInfo(info.data(), info.size()));
  EXPECT_THROW(loader->readAppInfo(info.data(), info.size() - 1), VyError);

  DwgIoBytes list(32, 0);
  r2010RecordsAppend32(list, 1);
  r2010RecordsAppendText(list, u"list");
  r2010RecordsAppend32(list, 2);
  for (const char16_t* text : {u"one", u"two"}) {
    list.insert(list.end(), 16, 0);
    r2010RecordsAppendText(list, text);
  }
  EXPECT_NO_THROW(loader->readAppInfoList(list.data(), list.size()));
  // A count far beyond the bytes is refused before anything is walked.
  DwgIoBytes huge(32, 0);
  r2010RecordsAppend32(huge, 1);
  r2010RecordsAppendText(huge, u"list");
  r2010RecordsAppend32(huge, 0x7FFFFFFF);
  EXPECT_THROW(loader->readAppInfoList(huge.data(), huge.size()), VyError);

  const DwgIoBytes history(16, 0);
  EXPECT_NO_THROW(loader->readRevHistory(history.data(), history.size()));
  EXPECT_THROW(loader->readRevHistory(history.data(), 15), VyError);
}

TEST_F(R2010LoaderRecordsTest, ReleaseTwoThousandFourApplicationInfo) {
  VySmartPtr<R2004RecordsLoader> loader(new VyRxObjectImpl<R2004RecordsLoader>(), kVyRxObjAttach);
  // Byte-counted narrow texts with their closing zero.
  DwgIoBytes info = {4, 0, 'a', 'b', 'c', 0};
  r2010RecordsAppend32(info, 9);
  for (int i = 0; i < 3; ++i)
    info.insert(info.end(), {2, 0, 'x', 0});
  EXPECT_NO_THROW(loader->readAppInfo(info.data(), info.size()));
  const DwgIoBytes negative = {0xFE, 0xFF, 'a'};
  try {
    loader->readAppInfo(negative.data(), negative.size());
    FAIL() << "a negative text size was read";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eObjectImproperlyRead);
  }
}

// Object reads of this layout count their nesting as the older ones do.
TEST_F(R2010LoaderRecordsTest, RecordsThatLoadEachOtherStopAtTheNestingLimit) {
  // Size 4, no handle bits, four zero bytes, then the CRC over all of them.
  DwgIoBytes record = {4, 0, 0, 0, 0, 0, 0};
  const uint16_t crc = vyDwgCrc16(0xC0C1, record.data(), record.size());
  r2010RecordsAppend16(record, crc);
  VySmartPtr<VyDbDatabase> db = bareDatabase();
  VySmartPtr<R2010RecursingLoader> loader(new VyRxObjectImpl<R2010RecursingLoader>(),
                                          kVyRxObjAttach);
  loader->prepare(record, db.get());
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { loader->readObjectAt(0); }, &message), eDwgFileNeedsRecovery);
  EXPECT_NE(message.find("without end"), std::string::npos) << message;
  EXPECT_EQ(loader->entered, kVyDwgMaxObjectNesting);
  EXPECT_EQ(loader->nestingDepth(), 0);
}

} // namespace
