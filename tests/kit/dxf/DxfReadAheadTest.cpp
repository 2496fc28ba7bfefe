#include <gtest/gtest.h>

#include <string>

#include "tests/kit/dxf/DxfFilerTestSupport.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/runtime/VyString.h"

namespace {

class DxfReadAheadTest : public ::testing::Test {
protected:
  DxfFilerTestStream stream;
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(&stream);

  void load(const std::string& bytes) {
    stream.reset(bytes);
    filer->seek(0, kVySeekFromStart);
  }
};

// The reader copies the stream in windows (256 bytes after a seek, growing to 16 KiB): lines that
// end on, straddle or run past the edge of a window, with every kind of line end, read as they
// stand, and the stream is left just behind each item.
TEST_F(DxfReadAheadTest, LinesAcrossWindowEdges) {
  constexpr size_t kWindow = 16384;
  for (size_t len : {size_t(251), size_t(252), size_t(253), size_t(254), size_t(255), kWindow - 5,
                     kWindow - 4, kWindow + 1, 3 * kWindow + 7}) {
    for (const char* e : {"\r\n", "\n\r", "\n", "\r"}) {
      SCOPED_TRACE(testing::PrintToString(std::string(e)) + " " + std::to_string(len));
      const std::string value(len, 'v');
      const std::string first = "1" + std::string(e) + value + e;
      load(first + "  2" + e + "w" + e + "0" + e + "EOF");
      ASSERT_EQ(filer->nextItem(), 1);
      EXPECT_EQ(filer->currentValueText(), value);
      EXPECT_EQ(filer->tell(), int64_t(first.size()));
      ASSERT_EQ(filer->nextItem(), 2);
      EXPECT_EQ(filer->currentValueText(), "w");
      ASSERT_EQ(filer->nextItem(), 0);
      EXPECT_EQ(filer->currentValueText(), "EOF"); // the last line has no end
      EXPECT_EQ(filer->tell(), int64_t(stream.data.size()));
      EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eUnexpectedEndOfFile);
    }
  }
}

// Many short items in a row cross several windows without losing or repeating a byte.
TEST_F(DxfReadAheadTest, ManyItemsOverSeveralWindows) {
  std::string bytes;
  for (int i = 0; i < 6000; ++i)
    bytes += " 10\n" + std::to_string(i) + ".5\n";
  load(bytes);
  for (int i = 0; i < 6000; ++i) {
    ASSERT_EQ(filer->nextItem(), 10) << i;
    ASSERT_EQ(filer->readDouble(), i + 0.5) << i;
  }
  EXPECT_EQ(filer->tell(), int64_t(bytes.size()));
}

// The window is a copy: bytes that change under it must not be read stale.
TEST_F(DxfReadAheadTest, ChangedStreamIsReadAfresh) {
  // Written through the filer over bytes already read.
  load("  1\nold\n  8\nL\n");
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(filer->currentValueText(), "old");
  filer->seek(0, kVySeekFromStart);
  filer->writeString(1, VyString(u"new"));
  filer->seek(0, kVySeekFromStart);
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(filer->currentValueText(), "new");

  // Bytes added behind the end by someone else.
  load("  1\na\n");
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eUnexpectedEndOfFile);
  const std::string more = "  2\nb\n";
  stream.data.insert(stream.data.end(), more.begin(), more.end());
  ASSERT_EQ(filer->nextItem(), 2);
  EXPECT_EQ(filer->currentValueText(), "b");

  // A stream read directly between items (as the loader does) keeps its place.
  load("  1\na\n  2\nb\n");
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(stream.readByte(), ' ');
  stream.seek(-1, kVySeekFromCurrent);
  ASSERT_EQ(filer->nextItem(), 2);
}

// Plain values take a shortcut past the code-page conversion; anything with escapes, high bytes
// or zero bytes goes the full way. Both must give the same text as before.
TEST_F(DxfReadAheadTest, PlainAndEscapedValuesReadTheSame) {
  struct Case {
    const char* bytes;
    size_t length;
    bool plain;
    const char16_t* text;
  };
  const Case cases[] = {
      {"AcDbLine", 8, true, u"AcDbLine"},
      {"", 0, true, u""},
      {"  spaced  ", 10, true, u"  spaced  "},
      {"a^Jb", 4, false, u"a\nb"},
      {"^ ", 2, false, u"^"},
      {"C:\\dir", 6, false, u"C:\\dir"},
      {"\x7f~", 2, true, u"\x7f~"},
      {"a\0b", 3, false, nullptr},
      {"\xe9t\xe9", 3, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes, c.length)));
    EXPECT_EQ(vyDxfIsPlainAsciiValue(c.bytes, c.length), c.plain);
    load("  1\n" + std::string(c.bytes, c.length) + "\n");
    ASSERT_EQ(filer->nextItem(), 1);
    const VyString read = filer->readString();
    if (c.text)
      EXPECT_EQ(read, VyString(c.text));
    else
      EXPECT_GT(read.length(), 0);
  }
}

TEST_F(DxfReadAheadTest, SubclassMarkersMatchExactly) {
  struct Case {
    const char* value;
    const char16_t* name;
    bool match;
  };
  const Case cases[] = {
      {"AcDbLine", u"AcDbLine", true},   {"AcDbLine", u"AcDbLin", false},
      {"AcDbLin", u"AcDbLine", false},   {"acdbline", u"AcDbLine", false},
      {"AcDbLine ", u"AcDbLine", false}, {"", u"", true},
      {"A^JB", u"A\nB", true},           {"A^JB", u"A^JB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    load("100\n" + std::string(c.value) + "\n  0\nEOF\n");
    EXPECT_EQ(filer->atSubclassData(c.name), c.match);
    // A match takes the item; otherwise it stays pending.
    EXPECT_EQ(filer->nextItem(), c.match ? 0 : 100);
  }
}

} // namespace
