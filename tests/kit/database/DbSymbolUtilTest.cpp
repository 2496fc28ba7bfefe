// Symbol names: the character test with its position rules; the standard multiline style, text
// style and dimension style records; layers found or made by name.
#include <gtest/gtest.h>

#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/services/VyDbSymbolUtil.h"

namespace {

struct DbSymbolUtilNameCase {
  const char16_t* name;
  bool allowBar;
  int32_t firstInvalid;
};

TEST(DbSymbolUtilNames, FirstInvalidCharacter) {
  const DbSymbolUtilNameCase cases[] = {
      {u"", false, 0},
      {u"Layer-1", false, -1},
      {u"My Layer", false, -1},
      {u" Layer", false, 0},
      {u"Layer ", false, 5},
      {u" ", false, 0},
      {u"A B C", true, -1},
      {u"xref|Layer", true, -1},
      {u"xref|Layer", false, 4},
      {u"|", true, 0},
      {u"|a", true, 0},
      {u"a|", true, 1},
      {u"a<b", false, 1},
      {u"a>b", false, 1},
      {u"a/b", false, 1},
      {u"a\\b", false, 1},
      {u"a\"b", false, 1},
      {u"a:b", false, 1},
      {u"a;b", false, 1},
      {u"a?b", false, 1},
      {u"a*b", false, 1},
      {u"a=b", false, 1},
      {u"a,b", false, 1},
      {u"a`b", false, 1},
      {u"a\tb", false, 1},
      {u"Ebene\u00e4\u4e2d", false, -1},
      // Lone surrogates and the code units the table leaves out.
      {u"a\xd800", false, 1},
      {u"a\u2028b", false, -1},
      {u"a\u2061b", false, 1},
      {u"a\ufff9b", false, 1},
  };
  for (const DbSymbolUtilNameCase& c : cases) {
    EXPECT_EQ(vyDbFirstInvalidNameChar(c.name, c.allowBar), c.firstInvalid)
        << VyString(c.name).toUtf8() << " bars " << c.allowBar;
    EXPECT_EQ(vyDbValidateSymbolName(VyString(c.name), nullptr, c.allowBar),
              c.firstInvalid == -1 ? eOk : eInvalidInput)
        << VyString(c.name).toUtf8();
  }
}

TEST(DbSymbolUtilNames, OnlyTheFirst4096CharactersAreExamined) {
  VyString longName(kVyDbNameCheckLimit, u'a');
  longName += u"<";
  EXPECT_EQ(vyDbFirstInvalidNameChar(longName.c_str(), false), -1);
  VyString shortBad(kVyDbNameCheckLimit - 1, u'a');
  shortBad += u"<";
  EXPECT_EQ(vyDbFirstInvalidNameChar(shortBad.c_str(), false), kVyDbNameCheckLimit - 1);
  EXPECT_EQ(vyDbFirstInvalidNameChar(nullptr, false), 0);
}

TEST(DbSymbolUtilNames, TablesOfTheCaller) {
  const VyDbNameCharRange digits[] = {{u'0', u'9'}};
  const VyDbNamePositionRange dashInside[] = {{0x2, u'-', u'-'}};
  EXPECT_EQ(vyDbFirstInvalidNameChar(u"12-34", false, digits, 1, dashInside, 1), -1);
  EXPECT_EQ(vyDbFirstInvalidNameChar(u"-12", false, digits, 1, dashInside, 1), 0);
  EXPECT_EQ(vyDbFirstInvalidNameChar(u"12a", false, digits, 1, dashInside, 1), 2);
  uint32_t n = 0;
  vyDbNameCharTable(n);
  EXPECT_EQ(n, 55u);
}

class DbSymbolUtilTest : public DbSvcFixture {
protected:
  VyDbObjectId addDimStyle(const char16_t* name) {
    return addRecord(m_dimStyles, new DbSvcDimStyleRecord(), name);
  }
  VySmartPtr<VyDbDictionary> openNod(VyDbOpenMode mode) {
    return VySmartPtr<VyDbDictionary>(m_nod.openOrThrow(mode));
  }
};

TEST_F(DbSymbolUtilTest, StandardTextAndDimensionStyles) {
  EXPECT_TRUE(vyDbStandardTextStyleId(m_db.get()).isNull());
  addStyle(u"Notes");
  const VyDbObjectId standard = addStyle(u"Standard");
  EXPECT_EQ(vyDbStandardTextStyleId(m_db.get()), standard);

  const VyDbObjectId imperial = addDimStyle(u"Standard");
  EXPECT_TRUE(vyDbStandardDimStyleId(m_db.get(), 1).isNull());
  const VyDbObjectId metric = addDimStyle(u"ISO-25");
  EXPECT_EQ(vyDbStandardDimStyleId(m_db.get(), 0), imperial);
  EXPECT_EQ(vyDbStandardDimStyleId(m_db.get(), 1), metric);
  EXPECT_EQ(vyDbStandardDimStyleId(m_db.get()), imperial);
  EXPECT_TRUE(vyDbStandardTextStyleId(nullptr).isNull());
}

TEST_F(DbSymbolUtilTest, StandardMultilineStyle) {
  // No dictionary yet: it is made, and being empty the drawing is invalid.
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbStandardMLineStyleId(m_db.get()); }), eInvalidDrawing);
  VyDbObjectId styles = openNod(kVyDbForRead)->getAt(VyString(u"ACAD_MLINESTYLE"));
  ASSERT_FALSE(styles.isNull());
  {
    VySmartPtr<VyDbDictionary> dict(styles.openOrThrow(kVyDbForWrite));
    VySmartPtr<VyDbDictionary> other(new VyDbDictionary(), kVyRxObjAttach);
    dict->putEntry(VyString(u"Dashes"), other.get());
  }
  EXPECT_TRUE(vyDbStandardMLineStyleId(m_db.get()).isNull());
  VyDbObjectId standard;
  {
    VySmartPtr<VyDbDictionary> dict(styles.openOrThrow(kVyDbForWrite));
    VySmartPtr<VyDbDictionary> entry(new VyDbDictionary(), kVyRxObjAttach);
    standard = dict->putEntry(VyString(u"Standard"), entry.get());
  }
  EXPECT_EQ(vyDbStandardMLineStyleId(m_db.get()), standard);
}

TEST_F(DbSymbolUtilTest, MultilineStyleEntryOfAnotherClass) {
  {
    VySmartPtr<VyDbDictionary> nod = openNod(kVyDbForWrite);
    VySmartPtr<VyDbTextStyleTableRecord> notADictionary(new VyDbTextStyleTableRecord(),
                                                        kVyRxObjAttach);
    nod->putEntry(VyString(u"ACAD_MLINESTYLE"), notADictionary.get());
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbStandardMLineStyleId(m_db.get()); }), eNotThatKindOfClass);
}

TEST_F(DbSymbolUtilTest, LayersFoundOrMade) {
  const VyDbObjectId zero = addRecord(m_layers, new VyDbLayerTableRecord(), u"0");
  EXPECT_EQ(vyDbLayerIdCreate(m_db.get(), VyString(u"0")), zero);
  const VyDbObjectId walls = vyDbLayerIdCreate(m_db.get(), VyString(u"Walls"));
  ASSERT_FALSE(walls.isNull());
  EXPECT_EQ(vyDbLayerIdCreate(m_db.get(), VyString(u"WALLS")), walls);
  VySmartPtr<VyDbSymbolTable> table(m_layers.openOrThrow(kVyDbForRead));
  EXPECT_TRUE(table->containsId(walls));
  const uint32_t before = table->numItems();
  table = nullptr;
  // "." names no layer and makes none; a name the table refuses makes none either.
  EXPECT_TRUE(vyDbLayerIdCreate(m_db.get(), VyString(u".")).isNull());
  EXPECT_TRUE(vyDbLayerIdCreate(m_db.get(), VyString()).isNull());
  table = VySmartPtr<VyDbSymbolTable>(m_layers.openOrThrow(kVyDbForRead));
  EXPECT_EQ(table->numItems(), before);
}

} // namespace
