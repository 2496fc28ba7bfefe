// The raw text readers and writers of the DWG file controller and its section locator table.
#include <gtest/gtest.h>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"

namespace {

class DwgControllerText : public DwgIoRuntimeTest {
protected:
  void use(const DwgIoBytes& bytes) {
    m_stream = dwgIoStream(bytes);
    m_ctl.setStream(m_stream.get());
  }
  VyStaticRxObject<VyDwgFileController> m_ctl;
  VySmartPtr<VyMemoryStream> m_stream;
};

struct DwgControllerReadCase {
  const char* name;
  bool wide32;
  DwgIoBytes bytes;
  const char16_t* text; // null: error expected
  int32_t error;
};

TEST_F(DwgControllerText, ReadersTable) {
  const DwgControllerReadCase cases[] = {
      {"16-bit count with terminator", false, {0x03, 0x00, 'A', 'B', 0x00}, u"AB", 0},
      {"16-bit count 0", false, {0x00, 0x00}, u"", 0},
      {"16-bit count 1 is only the terminator", false, {0x01, 0x00, 0x00}, u"", 0},
      {"16-bit negative count", false, {0x00, 0x80}, nullptr, 83},
      {"16-bit count past the data", false, {0x10, 0x00, 'A'}, nullptr, 83},
      {"16-bit text in the ANSI code page", false, {0x02, 0x00, 0xE9, 0x00}, u"\u00E9", 0},
      {"32-bit count without terminator", true, {0x02, 0x00, 0x00, 0x00, 'A', 'B'}, u"AB", 0},
      {"32-bit count 0", true, {0x00, 0x00, 0x00, 0x00}, u"", 0},
      {"32-bit negative count", true, {0xFF, 0xFF, 0xFF, 0xFF}, nullptr, 83},
      // A hostile count is refused before anything is sized by it.
      {"32-bit count past the data", true, {0xFF, 0xFF, 0xFF, 0x7F, 'A'}, nullptr, 83},
  };
  for (const DwgControllerReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    use(c.bytes);
    if (c.text) {
      VyString got = c.wide32 ? m_ctl.readString32() : m_ctl.readString16();
      EXPECT_EQ(got.toUtf8(), VyString(c.text).toUtf8());
      EXPECT_EQ(m_stream->tell(), c.bytes.size());
    } else {
      EXPECT_EQ(dwgIoErrorCode([&] { c.wide32 ? m_ctl.readString32() : m_ctl.readString16(); }),
                c.error);
    }
  }
}

TEST_F(DwgControllerText, WritersGiveTheRecordedForms) {
  use({});
  m_ctl.writeString16(VyString(u"AB"));
  EXPECT_EQ(dwgIoContent(m_stream.get()), (DwgIoBytes{0x03, 0x00, 'A', 'B', 0x00}));
  use({});
  m_ctl.writeString32(VyString(u"AB"));
  EXPECT_EQ(dwgIoContent(m_stream.get()), (DwgIoBytes{0x02, 0x00, 0x00, 0x00, 'A', 'B'}));
  use({});
  m_ctl.writeString16(VyString());
  m_ctl.writeString32(VyString());
  EXPECT_EQ(dwgIoContent(m_stream.get()), (DwgIoBytes{0x01, 0x00, 0x00, 0, 0, 0, 0}));
}

TEST_F(DwgControllerText, WrittenTextsReadBack) {
  const char16_t* texts[] = {u"", u"Layer 0", u"Gr\u00FC\u00DFe \u00E9t\u00E9", u"a|b\\c"};
  use({});
  for (const char16_t* t : texts) {
    m_ctl.writeString16(VyString(t));
    m_ctl.writeString32(VyString(t));
  }
  m_stream->rewind();
  for (const char16_t* t : texts) {
    EXPECT_EQ(m_ctl.readString16().toUtf8(), VyString(t).toUtf8());
    EXPECT_EQ(m_ctl.readString32().toUtf8(), VyString(t).toUtf8());
  }
  EXPECT_TRUE(m_stream->isEof());
}

TEST_F(DwgControllerText, TooLongForA16BitCountIsRefused) {
  use({});
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.writeString16(VyString(40000, u'x')); }), eInvalidInput);
  EXPECT_EQ(m_stream->length(), 0u);
}

TEST_F(DwgControllerText, NoStreamIsAnError) {
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readString16(); }), eInvalidInput);
}

TEST_F(DwgControllerText, BaseLoaderOperationsAreNotImplemented) {
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.attachDatabase(nullptr, nullptr); }), eNotImplementedYet);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.loadDrawing(); }), eNotImplementedYet);
  EXPECT_FALSE(m_ctl.supportsPartialLoad());
}

// ---- Section locators ----

DwgIoBytes dwgControllerLocator(uint8_t number, uint32_t address, uint32_t size) {
  DwgIoBytes b{number};
  dwgIoAppendUInt32(b, address);
  dwgIoAppendUInt32(b, size);
  return b;
}

TEST_F(DwgControllerText, LocatorsStartEmpty) {
  for (int i = 0; i < VyDwgFileSectionsInfo::kRecordCount; ++i) {
    EXPECT_FALSE(m_ctl.isPresent(i));
    EXPECT_EQ(m_ctl.locator(i).address, 0u);
  }
  EXPECT_EQ(m_ctl.numPresentLocators(), 0);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.locator(6); }), eInvalidIndex);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.setLocator(-1, 1, 1); }), eInvalidIndex);
}

TEST_F(DwgControllerText, LocatorsReadDropUnknownNumbersAndWriteBackInOrder) {
  DwgIoBytes bytes;
  for (const DwgIoBytes& rec :
       {dwgControllerLocator(2, 0x3000, 0x200), dwgControllerLocator(0, 0x100, 0x80),
        dwgControllerLocator(9, 0xDEAD, 0xBEEF), dwgControllerLocator(5, 0x60, 0x35)})
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  use(bytes);
  m_ctl.readLocators(m_stream.get(), 4);
  EXPECT_EQ(m_stream->tell(), bytes.size());
  EXPECT_EQ(m_ctl.numPresentLocators(), 3);
  EXPECT_EQ(m_ctl.locator(VyDwgFileSectionsInfo::kHandleMap).address, 0x3000u);
  EXPECT_EQ(m_ctl.locator(VyDwgFileSectionsInfo::kHandleMap).size, 0x200u);
  EXPECT_EQ(m_ctl.locator(VyDwgFileSectionsInfo::kAuxHeader).size, 0x35u);
  EXPECT_FALSE(m_ctl.isPresent(VyDwgFileSectionsInfo::kClasses));

  VySmartPtr<VyMemoryStream> out = dwgIoStream(DwgIoBytes{});
  m_ctl.writeLocators(out.get());
  DwgIoBytes expected;
  for (const DwgIoBytes& rec :
       {dwgControllerLocator(0, 0x100, 0x80), dwgControllerLocator(2, 0x3000, 0x200),
        dwgControllerLocator(5, 0x60, 0x35)})
    expected.insert(expected.end(), rec.begin(), rec.end());
  EXPECT_EQ(dwgIoContent(out.get()), expected);
}

TEST_F(DwgControllerText, LocatorCountBeyondTheBytesIsRefusedBeforeReading) {
  DwgIoBytes bytes = dwgControllerLocator(1, 10, 20);
  use(bytes);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readLocators(m_stream.get(), 2); }), eDwgFileNeedsRecovery);
  EXPECT_EQ(m_stream->tell(), 0u);
  EXPECT_FALSE(m_ctl.isPresent(1));
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readLocators(m_stream.get(), 0xFFFFFFFFu); }),
            eDwgFileNeedsRecovery);
}

TEST_F(DwgControllerText, LocatorBeyond32BitsIsNotWritten) {
  m_ctl.setLocator(3, 0x100000000ull, 4);
  VySmartPtr<VyMemoryStream> out = dwgIoStream(DwgIoBytes{});
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.writeLocators(out.get()); }), eInvalidInput);
}

} // namespace
