// The parser and the code-page conversions against a drawing: text styles of the drawing, the
// fallback to its first text style, and "\f" fonts loaded through the font services.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/runtime/VyAnsiString.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/entities/text/VyMTextCodes.h"
#include "kit/entities/text/VyMTextParser.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

class MTextCodesDbFont : public VyFont {
public:
  explicit MTextCodesDbFont(bool shx) : m_shx(shx) {}
  bool isShxFont() const override { return m_shx; }

private:
  bool m_shx;
};

// Font services that hand out one SHX font, one TrueType font and one big font.
class MTextCodesDbServices : public VyFontServices {
public:
  void loadStyleRecord(VyGiTextStyle& style, VyDbDatabase* database) override {
    ++loads;
    lastDatabase = database;
    const bool shx = style.typeface().isEmpty();
    style.setFont(shx ? shxFont.get() : trueTypeFont.get());
    style.setShxFont(shx);
    style.setBigFont(style.bigFontFileName().isEmpty() ? nullptr : bigFont.get());
    style.setLoaded(true);
  }
  VyString fontFilePath(VyGiTextStyle& style, VyDbDatabase*) override { return style.fileName(); }
  VySmartPtr<VyFont> defaultFont() override { return VySmartPtr<VyFont>(); }

  int loads = 0;
  VyDbDatabase* lastDatabase = nullptr;
  VySmartPtr<MTextCodesDbFont> shxFont;
  VySmartPtr<MTextCodesDbFont> trueTypeFont;
  VySmartPtr<MTextCodesDbFont> bigFont;
};

class MTextCodesDbTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbRegisterSymbolTableClasses();
    VyDbTextStyleTableRecord::rxInit();
    m_db = newDatabase();
    VySmartPtr<VyDbSymbolTable> t(new VyDbTextStyleTable(), kVyRxObjAttach);
    m_table = m_db->registerObject(t.get());
    m_db->setRootObjectId(VyDbDatabase::kTextStyleTable, m_table);
    borrow(VyFont::g_pDesc, u"VyFont", m_borrowedFont);
    borrow(VyFontServices::g_pDesc, u"VyFontServices", m_borrowedServices);
    m_services = VyRxObjectImpl<MTextCodesDbServices>::createObject();
    m_services->shxFont = VyRxObjectImpl<MTextCodesDbFont>::createObject(true);
    m_services->trueTypeFont = VyRxObjectImpl<MTextCodesDbFont>::createObject(false);
    m_services->bigFont = VyRxObjectImpl<MTextCodesDbFont>::createObject(true);
    vyrxSystemRegistry()->putAt(vyrxFontServicesName(), m_services.get());
  }
  void TearDown() override {
    vyrxSystemRegistry()->remove(vyrxFontServicesName());
    m_services = nullptr;
    if (m_borrowedFont)
      VyFont::g_pDesc = nullptr;
    if (m_borrowedServices)
      VyFontServices::g_pDesc = nullptr;
    m_db.release();
    VyDbTextStyleTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    DbObjTestRuntime::TearDown();
  }
  static void borrow(VyRxClass*& slot, const char16_t* name, bool& borrowed) {
    borrowed = false;
    if (slot)
      return;
    slot = VyRxClass::cast(vyrxClassDictionary()->getAt(VyString(name)).get());
    borrowed = slot != nullptr;
  }
  VyDbObjectId addStyle(const char16_t* name, const char16_t* file, const char16_t* bigFont) {
    VySmartPtr<VyDbTextStyleTableRecord> s(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    s->setName(VyString(name));
    s->setFileName(VyString(file));
    if (bigFont)
      s->setBigFontFileName(VyString(bigFont));
    VySmartPtr<VyDbObject> t = m_table.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(s.get());
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_table;
  VySmartPtr<MTextCodesDbServices> m_services;
  bool m_borrowedFont = false;
  bool m_borrowedServices = false;
};

TEST_F(MTextCodesDbTest, FontCodesLoadTheirFonts) {
  TextProps initial;
  initial.style.setFileName(u"txt.shx");
  initial.style.setBigFontFileName(u"bigfont.shx");
  initial.style.loadStyleRecord(m_db.get());
  VyFont* keptBigFont = initial.style.bigFont();
  ASSERT_NE(keptBigFont, nullptr);
  VyMTextFragmentList fragments;
  VyMTextBraceStack braces;
  VyMTextParagraphFormatArray formats;
  braces.push_back(initial);
  VyMTextIterator parser(m_db.get(), VyString(u"a{\\fArial|b1;b}c\\Fromans.shx;d"), 0,
                         initial.style.font(), keptBigFont);
  parser.parse(fragments, braces, formats, false);
  ASSERT_EQ(fragments.size(), 4u);
  auto it = fragments.begin();
  const TextProps& a = *it++;
  const TextProps& b = *it++;
  const TextProps& c = *it++;
  const TextProps& d = *it++;
  EXPECT_EQ(m_services->lastDatabase, m_db.get());
  EXPECT_EQ(b.style.font(), m_services->trueTypeFont.get());
  EXPECT_EQ(b.style.typeface().compare(u"Arial"), 0);
  // The group ends: the format before it, fonts included.
  EXPECT_TRUE(c.isSameFormat(a, true));
  // An SHX font without a big-font name keeps the big font in force.
  EXPECT_EQ(d.style.font(), m_services->shxFont.get());
  EXPECT_EQ(d.style.bigFontFileName().compare(u"bigfont.shx"), 0);
  EXPECT_EQ(d.style.bigFont(), keptBigFont);
  EXPECT_EQ(parser.font(), m_services->shxFont.get());
  EXPECT_EQ(parser.bigFont(), keptBigFont);
  // Writing the fragments back names the fonts that changed.
  EXPECT_EQ(b.formatChangeCodes(a).toUtf8(), "\\fArial|b1|i0|c0|p0;");
  EXPECT_EQ(d.fontCode().toUtf8(), "\\Fromans.shx;");
}

TEST_F(MTextCodesDbTest, FontLoadingErrorsReachTheCaller) {
  vyrxSystemRegistry()->remove(vyrxFontServicesName());
  VyMTextFragmentList fragments;
  VyMTextBraceStack braces(1);
  VyMTextParagraphFormatArray formats;
  VyMTextIterator parser(m_db.get(), VyString(u"\\Fromans.shx;a"), 0, nullptr, nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { parser.parse(fragments, braces, formats, false); }),
            eNotInitializedYet);
}

TEST_F(MTextCodesDbTest, ConversionsUseTheStyleOrTheFirstStyle) {
  const VyDbObjectId standard = addStyle(u"Standard", u"txt.shx", nullptr);
  const VyDbObjectId big = addStyle(u"Big", u"txt.shx", u"extfont.shx");
  const VyString contents(u"{\\H2x;ab}\\Pc");
  for (const VyDbObjectId& id : {standard, big, VyDbObjectId(), m_table}) {
    const VyAnsiString narrow = vyMTextToCodePage(contents, m_db.get(), id);
    EXPECT_EQ(std::string(narrow.c_str(), narrow.length()), "{\\H2x;ab}\\Pc");
    EXPECT_EQ(vyMTextToUnicode(id, contents, m_db.get()).compare(contents), 0);
  }
  EXPECT_TRUE(vyMTextToCodePage(VyString(), m_db.get(), standard).isEmpty());
  EXPECT_EQ(dbObjTestErrorCode([&] { vyMTextToCodePage(contents, nullptr, standard); }),
            eNoDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyMTextToUnicode(standard, contents, nullptr); }),
            eNoDatabase);
}

TEST_F(MTextCodesDbTest, ConversionsWithoutAnyStyle) {
  const VyString contents(u"abc");
  EXPECT_EQ(vyMTextToUnicode(VyDbObjectId(), contents, m_db.get()).compare(contents), 0);
  const VyAnsiString narrow = vyMTextToCodePage(contents, m_db.get(), VyDbObjectId());
  EXPECT_EQ(std::string(narrow.c_str(), narrow.length()), "abc");
}

} // namespace
