// Texts of a style with a big font written for older files: the text goes out in the big font's
// code page (the drawing's for a style without one), what that code page lacks as "\U+XXXX",
// and the bytes read back as the text; newer files and in-memory filers keep the stored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/entities/AttribTestSupport.h"
#include "kit/runtime/VyTextConv.h"

namespace {

// A stream that also keeps every string handed to it, and the bytes of every string it reads.
class TextBigFontSpyStream : public DbEntTestStream {
public:
  using DbEntTestStream::DbEntTestStream;
  void writeString(const VyString& value) override {
    strings.push_back(value);
    DbEntTestStream::writeString(value);
  }
  VyString readString() override {
    VyString value = DbEntTestStream::readString();
    const VyAnsiString& held = value.data()->ansiString;
    read.emplace_back(held.c_str(), static_cast<size_t>(held.length()));
    return value;
  }
  std::vector<VyString> strings;
  std::vector<std::string> read;
};

// The bytes a filer writing text in the code page makes of a string.
std::string textBigFontEncoded(const VyString& text, VyCodePageId codePage) {
  std::string out;
  vyWideToMultiByte(codePage, text.c_str(), text.length(), out);
  return out;
}

class TextBigFontTest : public AttribTestBase {
protected:
  VyDbObjectId styleWithBigFont(const char16_t* name, const char16_t* bigFont) {
    const VyDbObjectId id = addStyle(name);
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    VyDbTextStyleTableRecord::cast(o.get())->setBigFontFileName(VyString(bigFont));
    return id;
  }
  static VySmartPtr<VyDbText> textIn(const VyDbObjectId& style, const char16_t* contents) {
    VySmartPtr<VyDbText> t = newText();
    t->setTextStyle(style);
    t->setTextString(VyString(contents));
    return t;
  }
  // Writes the text to a file stream of the version and code page and reads it back: the bytes
  // of the text in the file, and the text as read.
  static std::string dwgRoundTrip(const VyDbText* t, int32_t version, VyCodePageId codePage,
                                  VyString* readBack = nullptr) {
    TextBigFontSpyStream out(version, kVyDbFileFiler);
    out.setCodePage(codePage);
    out.openWrite();
    t->writeDwgFields(&out);
    const VyArray<uint8_t> bytes = out.closeWrite();
    TextBigFontSpyStream in(version, kVyDbFileFiler);
    in.setCodePage(codePage);
    in.openReadBytes(bytes);
    VySmartPtr<VyDbText> back = newText();
    EXPECT_EQ(back->readDwgFields(&in), eOk);
    if (readBack)
      *readBack = back->textImpl()->m_text;
    // The text is the only string of the record.
    EXPECT_EQ(in.read.size(), 1u);
    return in.read.empty() ? std::string() : in.read.front();
  }
  static bool handedUnchanged(const std::vector<VyString>& strings, const VyString& text) {
    for (const VyString& s : strings)
      if (s.equals(text))
        return true;
    return false;
  }
};

TEST_F(TextBigFontTest, OlderDwgFilesHoldTheTextInTheBigFontsCodePage) {
  const struct {
    const char16_t* bigFont;
    const char16_t* text;
    std::string bytes;
    VyCodePageId bigFontCodePage; // 0: the bytes are in the drawing's code page
  } cases[] = {
      {u"bigfont.shx", u"A\u3042\u00E9%%d", "A\x82\xA0\\U+00E9%%d", 38},
      {u"C:\\Fonts\\BIGFONT", u"\u30AB\u30CA", "\x83\x4A\x83\x69", 38},
      // Lead bytes that code page 1252 leaves undefined.
      {u"bigfont.shx", u"\u3001\u30FC", "\x81\x41\x81\x5B", 38},
      {u"gbcbig", u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4", 39},
      {u"whgtxt.shx", u"\uAC00x", "\xB0\xA1x", 40},
      {u"chineset.shx", u"\u4E2D", "\xA4\xA4", 41},
      // A big font of no known code page: the drawing's.
      {u"own.shx", u"A\u3042\u00E9", "A\\U+3042\xE9", 0},
      // No big font: the filer converts the stored text into the drawing's code page.
      {u"", u"A\u3042\u00E9", "A\\U+3042\xE9", 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    const VyDbObjectId style =
        styleWithBigFont((u"S" + std::u16string(1, u'a' + n++)).c_str(), c.bigFont);
    VySmartPtr<VyDbText> t = textIn(style, c.text);
    for (int32_t version : {19, 21, 23, 25, 26}) {
      const std::string bytes = dwgRoundTrip(t.get(), version, 30);
      EXPECT_EQ(bytes, c.bytes) << VyString(c.bigFont).toUtf8() << " v" << version;
      // Taken as bytes of the big font's code page, the file's text is the stored one again.
      const VyCodePageId page = c.bigFontCodePage ? c.bigFontCodePage : 30;
      EXPECT_EQ(vyDecodeUnicodeEscapes(VyString(bytes.c_str(), page)).toUtf8(),
                VyString(c.text).toUtf8())
          << VyString(c.bigFont).toUtf8() << " v" << version;
    }
  }
}

TEST_F(TextBigFontTest, DrawingInTheBigFontsCodePageGetsTheSameBytes) {
  VySmartPtr<VyDbText> t = textIn(styleWithBigFont(u"Kanji", u"bigfont"), u"A\u3042");
  VyString back;
  EXPECT_EQ(dwgRoundTrip(t.get(), 23, 38, &back), "A\x82\xA0");
  EXPECT_EQ(back.toUtf8(), VyString(u"A\u3042").toUtf8());
}

TEST_F(TextBigFontTest, NewerFilesAndInMemoryFilersKeepTheStoredText) {
  const VyString text(u"A\u3042\u00E9");
  VySmartPtr<VyDbText> t = textIn(styleWithBigFont(u"Kanji", u"bigfont.shx"), text.c_str());
  const struct {
    int32_t version;
    VyDbFilerKind kind;
    bool unchanged;
  } cases[] = {
      {27, kVyDbFileFiler, true}, {33, kVyDbFileFiler, true},  {23, kVyDbCopyFiler, true},
      {23, kVyDbUndoFiler, true}, {26, kVyDbFileFiler, false}, {23, kVyDbFileFiler, false},
  };
  for (const auto& c : cases) {
    TextBigFontSpyStream out(c.version, c.kind);
    out.openWrite();
    t->writeDwgFields(&out);
    out.closeWrite();
    EXPECT_EQ(handedUnchanged(out.strings, text), c.unchanged) << c.version << " " << c.kind;
  }
}

TEST_F(TextBigFontTest, OlderDxfFilesHoldTheTextInTheBigFontsCodePage) {
  const VyString text(u"A\u3042\u00E9\u3001%%u");
  VySmartPtr<VyDbText> t = textIn(styleWithBigFont(u"Kanji", u"bigfont.shx"), text.c_str());
  const struct {
    int32_t version;
    VyDbFilerKind kind;
    const char* bytes; // null: the stored text is handed over
  } cases[] = {
      {23, kVyDbFileFiler, "A\x82\xA0\\U+00E9\x81\x41%%u"},
      {25, kVyDbFileFiler, "A\x82\xA0\\U+00E9\x81\x41%%u"},
      {16, kVyDbFileFiler, "A\x82\xA0\\U+00E9\x81\x41%%u"},
      // The file holds UTF-8 from version 26 on.
      {26, kVyDbFileFiler, nullptr},
      {27, kVyDbFileFiler, nullptr},
      {23, kVyDbBagFiler, nullptr},
  };
  for (const auto& c : cases) {
    DbDxfRecorder rec(c.version, c.kind);
    t->writeDxfFields(&rec);
    const DbDxfRecItem* item = rec.find(1);
    ASSERT_NE(item, nullptr) << c.version;
    if (c.bytes)
      EXPECT_EQ(textBigFontEncoded(item->text, vyAnsiCodePage()), std::string(c.bytes))
          << c.version << " " << c.kind;
    else
      EXPECT_TRUE(item->text.equals(text)) << c.version << " " << c.kind;
  }
}

TEST_F(TextBigFontTest, ReleaseTwelveDxfWriterHandsTheStoredText) {
  const VyString text(u"A\u3042");
  VySmartPtr<VyDbText> t = textIn(styleWithBigFont(u"Kanji", u"bigfont.shx"), text.c_str());
  DbDxfRecorder rec(12, kVyDbFileFiler);
  t->writeDxfFieldsR12(&rec);
  ASSERT_NE(rec.find(1), nullptr);
  EXPECT_TRUE(rec.find(1)->text.equals(text));
}

TEST_F(TextBigFontTest, AttributesAreNarrowedLikeTexts) {
  const VyDbObjectId style = styleWithBigFont(u"Kanji", u"bigfont.shx");
  VySmartPtr<VyDbAttribute> a = newAttribute();
  a->setTextStyle(style);
  a->setTextString(VyString(u"\u3042"));
  a->setTag(VyString(u"TAG"));
  DbDxfRecorder rec(23, kVyDbFileFiler);
  a->writeDxfFields(&rec);
  ASSERT_NE(rec.find(1), nullptr);
  EXPECT_EQ(textBigFontEncoded(rec.find(1)->text, vyAnsiCodePage()), "\x82\xA0");
  EXPECT_EQ(rec.find(2)->text.toUtf8(), "TAG");

  TextBigFontSpyStream out(23, kVyDbFileFiler);
  out.openWrite();
  a->writeDwgFields(&out);
  out.closeWrite();
  ASSERT_FALSE(out.strings.empty());
  EXPECT_EQ(textBigFontEncoded(out.strings.front(), 30), "\x82\xA0");
}

} // namespace

namespace {

TEST_F(TextBigFontTest, OlderDxfMTextPiecesKeepTheirBytes) {
  const VyDbObjectId style = styleWithBigFont(u"Kanji", u"bigfont.shx");
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextStyle(style);
  m->setContents(VyString(u"\u3042\u00E9"));
  const struct {
    int32_t version;
    const char* bytes; // null: the stored contents are handed over
  } cases[] = {
      {23, "\x82\xA0\\U+00E9"},
      {25, "\x82\xA0\\U+00E9"},
      {27, nullptr},
  };
  for (const auto& c : cases) {
    DbDxfRecorder rec(c.version, kVyDbFileFiler);
    m->writeDxfFields(&rec);
    const DbDxfRecItem* item = rec.find(1);
    ASSERT_NE(item, nullptr) << c.version;
    if (c.bytes)
      EXPECT_EQ(textBigFontEncoded(item->text, vyAnsiCodePage()), std::string(c.bytes))
          << c.version;
    else
      EXPECT_EQ(item->text.toUtf8(), VyString(u"\u3042\u00E9").toUtf8()) << c.version;
  }
}

} // namespace
