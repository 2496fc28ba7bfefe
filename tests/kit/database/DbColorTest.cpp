#include <gtest/gtest.h>

#include <cstdint>

#include "tests/kit/database/DbLayerTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbHostAppServices.h"

namespace {

constexpr uint32_t kDbColorByLayer = 0xC0000000u;
constexpr uint32_t kDbColorByBlock = 0xC1000000u;
constexpr uint32_t kDbColorNone = 0xC8000000u;

std::string dbColorUtf8(const VyString& s) { return s.toUtf8(); }

VyCmColor dbColorOfWord(uint32_t word) {
  VyCmColor c;
  c.setColor(word);
  return c;
}

TEST(DbColorValue, DefaultIsByLayer) {
  const VyCmColor c;
  EXPECT_EQ(c.color(), kDbColorByLayer);
  EXPECT_TRUE(c.isByLayer());
  EXPECT_EQ(c.colorIndex(), 256);
  EXPECT_EQ(dbColorUtf8(c.colorNameForDisplay()), "BYLAYER");
  EXPECT_TRUE(c.colorName().isEmpty());
  EXPECT_TRUE(c.bookName().isEmpty());
}

TEST(DbColorValue, SetColorIndexMapsSpecialIndexes) {
  const struct {
    int16_t index;
    uint32_t word;
  } cases[] = {{0, kDbColorByBlock}, {256, kDbColorByLayer}, {257, kDbColorNone},
               {1, 0xC3000001u},     {255, 0xC30000FFu},     {7, 0xC3000007u}};
  for (const auto& c : cases) {
    VyCmColor color;
    color.setColorIndex(c.index);
    EXPECT_EQ(color.color(), c.word) << c.index;
  }
}

TEST(DbColorValue, SetColorIndexRefusesOutOfRangeAndKeepsValue) {
  for (int16_t bad : {int16_t(258), int16_t(-1), int16_t(-32768)}) {
    VyCmColor color;
    color.setRGB(1, 2, 3);
    EXPECT_EQ(dbObjTestErrorCode([&] { color.setColorIndex(bad); }), eInvalidInput) << bad;
    EXPECT_EQ(color.color(), 0xC2010203u);
  }
}

TEST(DbColorValue, SetColorMethod) {
  VyCmColor fg;
  fg.setColorMethod(VyCmEntityColor::kForeground);
  EXPECT_EQ(fg.color(), 0xC3000007u);
  EXPECT_TRUE(fg.isByACI());
  EXPECT_TRUE(fg.isForeground());
  EXPECT_EQ(dbColorUtf8(fg.colorNameForDisplay()), "white");

  VyCmColor truecolor;
  truecolor.setRGB(10, 20, 30);
  truecolor.setColorMethod(VyCmEntityColor::kByColor);
  EXPECT_EQ(truecolor.color(), 0xC2000000u); // black

  VyCmColor pen;
  pen.setColor(0xC4000005u);
  pen.setColorMethod(VyCmEntityColor::kByDgnIndex);
  EXPECT_EQ(pen.color(), 0xC7000005u); // the low 16 bits stay

  for (uint32_t bad : {0xC6u, 0xBFu, 0xC9u, 0x00u}) {
    VyCmColor c;
    EXPECT_EQ(dbObjTestErrorCode([&] { c.setColorMethod(uint8_t(bad)); }), eInvalidInput) << bad;
    EXPECT_EQ(c.color(), kDbColorByLayer);
  }
  EXPECT_EQ(VyCmColor(VyCmEntityColor::kNone).color(), kDbColorNone);
}

TEST(DbColorValue, ValidatingSetter) {
  const struct {
    uint32_t in;
    uint32_t out;
  } cases[] = {
      {0xC3000000u, kDbColorByBlock}, {0xC3000100u, kDbColorByLayer},
      {0xC3000101u, kDbColorNone},    {0xC3AB0005u, 0xC3000005u},
      {0xC2FFABCDu, 0xC2FFABCDu},     {0xC4AB1234u, 0xC4001234u},
      {0xC5123456u, 0xC3000007u},     {0xC700FFFEu, kDbColorByBlock},
      {0xC700FFFFu, kDbColorByLayer}, {0xC7000021u, 0xC7000021u},
      {0xC1123456u, kDbColorByBlock}, {0xC8000001u, kDbColorNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dbColorOfWord(c.in).color(), c.out) << std::hex << c.in;

  for (uint32_t bad : {0xC6000000u, 0xBF000000u, 0xC9000000u, 0xC3000102u, 0u}) {
    VyCmColor c;
    c.setNames(u"Keep", u"Book");
    EXPECT_EQ(dbObjTestErrorCode([&] { c.setColor(bad); }), eInvalidInput) << std::hex << bad;
    EXPECT_EQ(c.color(), kDbColorByLayer);
    EXPECT_EQ(dbColorUtf8(c.colorName()), "Keep");
  }
}

TEST(DbColorValue, ByLayerAndByBlockQueriesSeeIndexWords) {
  // Index words with 0 or 256 can only come from data stored without checks (copy filers).
  DbLayerTestDwgStream s(33, kVyDbCopyFiler);
  s.openWrite();
  s.writeInt16(0);
  s.writeInt32(int32_t(0xC3000100u));
  s.writeUInt8(0);
  s.writeInt16(0);
  s.writeInt32(int32_t(0xC3000000u));
  s.writeUInt8(0);
  s.rewind();
  VyCmColor a, b;
  a.readDwg(&s);
  b.readDwg(&s);
  EXPECT_EQ(a.color(), 0xC3000100u);
  EXPECT_TRUE(a.isByLayer());
  EXPECT_FALSE(a.isByBlock());
  EXPECT_EQ(b.color(), 0xC3000000u);
  EXPECT_TRUE(b.isByBlock());
  EXPECT_FALSE(b.isByDgnIndex());
}

TEST(DbColorValue, ComponentsAndNearestIndex) {
  VyCmColor c;
  c.setRGB(255, 0, 0);
  EXPECT_EQ(c.colorIndex(), 1);
  c.setGreen(128);
  c.setBlue(7);
  c.setRed(1);
  EXPECT_EQ(c.color(), 0xC2018007u);
  EXPECT_EQ(c.red(), 1);
  EXPECT_EQ(c.green(), 128);
  EXPECT_EQ(c.blue(), 7);

  VyCmColor aci;
  aci.setColorIndex(5); // blue in the colour-index table
  EXPECT_EQ(aci.red(), 0);
  EXPECT_EQ(aci.green(), 0);
  EXPECT_EQ(aci.blue(), 255);
  EXPECT_EQ(dbObjTestErrorCode([&] { aci.setRed(1); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { aci.setGreen(1); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { aci.setBlue(1); }), eNotApplicable);
  EXPECT_EQ(aci.color(), 0xC3000005u);

  const VyCmColor layer;
  EXPECT_EQ(layer.red() + layer.green() + layer.blue(), 0);
}

TEST(DbColorValue, ColorIndexPerMethod) {
  const struct {
    uint32_t word;
    int16_t index;
  } cases[] = {{kDbColorByLayer, 256}, {kDbColorByBlock, 0}, {0xC3000011u, 17},
               {0xC4000033u, 7},       {kDbColorNone, 257},  {0xC7000021u, 33}};
  for (const auto& c : cases)
    EXPECT_EQ(dbColorOfWord(c.word).colorIndex(), c.index) << std::hex << c.word;
}

TEST(DbColorValue, DisplayText) {
  const struct {
    uint32_t word;
    const char* text;
  } cases[] = {
      {kDbColorByLayer, "BYLAYER"}, {kDbColorByBlock, "BYBLOCK"}, {0xC20A141Eu, "10,20,30"},
      {0xC3000001u, "red"},         {0xC3000002u, "yellow"},      {0xC3000003u, "green"},
      {0xC3000004u, "cyan"},        {0xC3000005u, "blue"},        {0xC3000006u, "magenta"},
      {0xC3000007u, "white"},       {0xC3000008u, "8"},           {0xC30000FFu, "255"},
      {0xC4000063u, "7"},           {0xC7000021u, "33"},          {kDbColorNone, "None"}};
  for (const auto& c : cases)
    EXPECT_EQ(dbColorUtf8(dbColorOfWord(c.word).colorNameForDisplay()), c.text)
        << std::hex << c.word;

  VyCmColor named;
  named.setRGB(1, 2, 3);
  named.setNames(u"Ocean", u"Book");
  EXPECT_EQ(dbColorUtf8(named.colorNameForDisplay()), "Ocean");
}

TEST(DbColorValue, SetNamesKeepsBookOnlyWithColorName) {
  VyCmColor c;
  EXPECT_TRUE(c.setNames(u"Ocean", u"Book"));
  EXPECT_EQ(dbColorUtf8(c.bookName()), "Book");
  EXPECT_FALSE(c.setNames(VyString(), u"Book"));
  EXPECT_TRUE(c.colorName().isEmpty());
  EXPECT_TRUE(c.bookName().isEmpty());
  EXPECT_TRUE(c.setNames(VyString(), VyString()));
}

TEST(DbColorValue, ColorBookKeyRoundTrip) {
  const struct {
    const char16_t* name;
    const char16_t* book;
    const char* key;
  } cases[] = {
      {u"Ocean", u"", "UNNAMED$Ocean"}, {u"Ocean", u"PANTONE", "PANTONE$Ocean"}, {u"", u"", ""}};
  for (const auto& c : cases) {
    VyCmColor a;
    a.setRGB(1, 2, 3);
    a.setNames(c.name, c.book);
    EXPECT_EQ(dbColorUtf8(a.colorBookKey()), c.key);
    if (!*c.key)
      continue;
    VyCmColor b;
    EXPECT_TRUE(b.setNamesFromColorBookKey(a.colorBookKey()));
    EXPECT_EQ(dbColorUtf8(b.colorName()), dbColorUtf8(c.name));
    EXPECT_EQ(dbColorUtf8(b.bookName()), dbColorUtf8(c.book));
  }
}

TEST(DbColorValue, ColorBookKeySplitsAtFirstDollar) {
  VyCmColor c;
  c.setNames(u"Old", u"OldBook");
  EXPECT_FALSE(c.setNamesFromColorBookKey(u"NoDollarHere"));
  EXPECT_EQ(dbColorUtf8(c.colorName()), "Old");
  EXPECT_EQ(dbColorUtf8(c.bookName()), "OldBook");

  EXPECT_TRUE(c.setNamesFromColorBookKey(u"Book$Name$More"));
  EXPECT_EQ(dbColorUtf8(c.bookName()), "Book");
  EXPECT_EQ(dbColorUtf8(c.colorName()), "Name$More");
  // "UNNAMED" counts only as written.
  EXPECT_TRUE(c.setNamesFromColorBookKey(u"unnamed$X"));
  EXPECT_EQ(dbColorUtf8(c.bookName()), "unnamed");
  // A key with an empty colour name keeps no book.
  EXPECT_FALSE(c.setNamesFromColorBookKey(u"Book$"));
  EXPECT_TRUE(c.bookName().isEmpty());
}

TEST(DbColorValue, EqualityComparesWordAndNamesCaseSensitively) {
  VyCmColor a, b;
  a.setRGB(1, 2, 3);
  b.setRGB(1, 2, 3);
  EXPECT_TRUE(a == b);
  a.setNames(u"Ocean");
  b.setNames(u"OCEAN");
  EXPECT_TRUE(a != b);
  b.setNames(u"Ocean");
  EXPECT_TRUE(a == b);
  b.setRGB(1, 2, 4);
  EXPECT_FALSE(a == b);
}

TEST(DbColorValue, FromOtherColorObjects) {
  const VyGiVisualStyleColor plain(VyCmEntityColor(9, 8, 7));
  const VyCmColor fromPlain(static_cast<const VyCmColorBase&>(plain));
  EXPECT_EQ(fromPlain.color(), 0xC2090807u);

  VyCmColor named;
  named.setRGB(1, 2, 3);
  named.setNames(u"Ocean", u"Book");
  const VyCmColorBase& asBase = named;
  VyCmColor copy(asBase);
  EXPECT_TRUE(copy == named);

  VyCmColor target;
  target.assignFromBase(plain);
  EXPECT_EQ(target.color(), 0xC2090807u);
  // Plain assignment copies as is.
  target = named;
  EXPECT_TRUE(target == named);

  EXPECT_EQ(named.toEntityColor().color(), 0xC2010203u);
  EXPECT_EQ(VyCmColor().toEntityColor().color(), kDbColorByLayer);
}

TEST(DbColorValue, DwgWordFiledAsOneInteger) {
  DbLayerTestDwgStream s(33, kVyDbUndoFiler);
  s.openWrite();
  vyCmWriteDwgWord(&s, VyCmEntityColor(1, 2, 3));
  s.writeInt32(int32_t(0xC6000000u)); // no method
  s.rewind();
  EXPECT_EQ(vyCmReadDwgWord(&s).color(), 0xC2010203u);
  EXPECT_EQ(vyCmReadDwgWord(&s).color(), kDbColorByLayer);
}

// ---- File forms with reports ----

class DbColorFiling : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_db->getHostServices()->clearWarnings();
  }
  void TearDown() override {
    m_db->setAuditInfo(nullptr);
    m_db.release();
    DbObjTestRuntime::TearDown();
  }
  VyArray<VyString> warnings() const { return m_db->getHostServices()->warnings(); }

  VySmartPtr<VyDbDatabase> m_db;
};

TEST_F(DbColorFiling, DwgTrueColorByVersion) {
  VyCmColor c;
  c.setRGB(250, 5, 5);
  c.setNames(u"Signal", u"Book");
  const struct {
    int32_t version;
    uint32_t word;
    bool names;
  } cases[] = {{23, 0xC3000001u, false}, {24, 0xC2FA0505u, true}, {33, 0xC2FA0505u, true}};
  for (const auto& k : cases) {
    DbLayerTestDwgStream s(k.version, kVyDbFileFiler, m_db.get());
    s.openWrite();
    c.writeDwg(&s);
    const uint64_t written = s.rewind();
    VyCmColor back;
    back.readDwg(&s);
    EXPECT_EQ(back.color(), k.word) << k.version;
    EXPECT_EQ(dbColorUtf8(back.colorName()), k.names ? "Signal" : "") << k.version;
    EXPECT_EQ(dbColorUtf8(back.bookName()), k.names ? "Book" : "") << k.version;
    EXPECT_EQ(s.bitPosition(), written);
  }
  EXPECT_EQ(warnings().length(), 0u);
}

TEST_F(DbColorFiling, DwgWritesNamesOnlyForTrueColors) {
  VyCmColor c;
  c.setNames(u"Ignored"); // by layer with a name
  DbLayerTestDwgStream s(33, kVyDbFileFiler, m_db.get());
  s.openWrite();
  c.writeDwg(&s);
  const uint64_t written = s.rewind();
  EXPECT_EQ(s.readInt16(), 0);
  EXPECT_EQ(uint32_t(s.readInt32()), kDbColorByLayer);
  EXPECT_EQ(s.readUInt8(), 0);
  EXPECT_EQ(s.bitPosition(), written);
}

TEST_F(DbColorFiling, DwgPenColorHasIndexSevenInOlderVersions) {
  VyCmColor pen;
  pen.setColor(0xC4000042u);
  DbLayerTestDwgStream s(21, kVyDbFileFiler, m_db.get());
  s.openWrite();
  pen.writeDwg(&s);
  s.rewind();
  EXPECT_EQ(s.readInt16(), 7);
}

TEST_F(DbColorFiling, DwgBadIndexBecomesByLayerWithWarning) {
  DbLayerTestDwgStream s(21, kVyDbFileFiler, m_db.get());
  s.openWrite();
  s.writeInt16(300);
  s.writeInt16(-5);
  s.rewind();
  VyCmColor a, b;
  a.readDwg(&s);
  b.readDwg(&s);
  EXPECT_TRUE(a.isByLayer());
  EXPECT_TRUE(b.isByLayer());
  const VyArray<VyString> w = warnings();
  ASSERT_EQ(w.length(), 2u);
  EXPECT_EQ(dbColorUtf8(w[0]), "Color index 300");
  EXPECT_EQ(dbColorUtf8(w[1]), "Color index -5");
}

TEST_F(DbColorFiling, DwgBadIndexReportedToAuditWithObject) {
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  VySmartPtr<DbObjTestObject> owner = DbObjTestObject::make();
  DbLayerTestDwgStream s(21, kVyDbFileFiler, m_db.get());
  s.openWrite();
  s.writeInt16(999);
  s.rewind();
  VyCmColor c;
  c.readDwg(&s, owner.get());
  EXPECT_TRUE(c.isByLayer());
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  ASSERT_EQ(audit.messages().length(), 1u);
  const VyDbAuditInfo::Message& m = audit.messages()[0];
  EXPECT_EQ(dbColorUtf8(m.name), dbColorUtf8(vyDbObjectDescription(owner.get())));
  EXPECT_EQ(dbColorUtf8(m.value), "Color index 999");
  EXPECT_EQ(dbColorUtf8(m.validation), "Not 1..255, ByBlock, or ByLayer");
  EXPECT_EQ(dbColorUtf8(m.defaultValue), "Set to ByLayer");
  EXPECT_EQ(warnings().length(), 0u);
}

TEST_F(DbColorFiling, DwgWordWithoutMethodIsRepaired) {
  DbLayerTestDwgStream s(33, kVyDbFileFiler, m_db.get());
  s.openWrite();
  s.writeInt16(0);
  s.writeInt32(int32_t(0x7F123456));
  s.writeUInt8(1);
  s.writeString(u"Name");
  s.writeInt16(0);
  s.writeInt32(int32_t(0xC3000104u)); // an index word above 257
  s.writeUInt8(0);
  const uint64_t written = s.rewind();
  VyCmColor a, b;
  a.readDwg(&s);
  b.readDwg(&s);
  EXPECT_EQ(a.color(), kDbColorByLayer);
  EXPECT_EQ(dbColorUtf8(a.colorName()), "Name"); // the stream stays aligned
  EXPECT_TRUE(b.isByLayer());
  EXPECT_EQ(s.bitPosition(), written);
  const VyArray<VyString> w = warnings();
  ASSERT_EQ(w.length(), 2u);
  EXPECT_EQ(dbColorUtf8(w[0]), "Color method 127");
  EXPECT_EQ(dbColorUtf8(w[1]), "Color index 260");
}

TEST_F(DbColorFiling, DwgAciWordWithSpecialIndexTurnsIntoItsMethod) {
  DbLayerTestDwgStream s(33, kVyDbFileFiler, m_db.get());
  s.openWrite();
  for (uint32_t word : {0xC3000000u, 0xC3000100u, 0xC3000101u}) {
    s.writeInt16(0);
    s.writeInt32(int32_t(word));
    s.writeUInt8(0);
  }
  s.rewind();
  for (uint32_t expected : {kDbColorByBlock, kDbColorByLayer, kDbColorNone}) {
    VyCmColor c;
    c.readDwg(&s);
    EXPECT_EQ(c.color(), expected);
  }
  EXPECT_EQ(warnings().length(), 0u);
}

TEST_F(DbColorFiling, DwgTruncatedDataThrows) {
  DbLayerTestDwgStream s(33, kVyDbFileFiler, m_db.get());
  s.openWrite();
  s.writeInt16(0);
  s.rewind();
  VyCmColor c;
  EXPECT_NE(dbObjTestErrorCode([&] { c.readDwg(&s); }), -1);
}

TEST_F(DbColorFiling, DxfWriteByVersionAndMethod) {
  VyCmColor tc;
  tc.setRGB(255, 0, 0);
  tc.setNames(u"Signal");
  VyCmColor aci;
  aci.setColorIndex(3);
  const struct {
    const VyCmColor* color;
    int32_t version;
    int32_t base;
    std::vector<int32_t> codes;
  } cases[] = {{&tc, 33, 0, {62, 420, 430}},
               {&tc, 24, 0, {62, 420, 430}},
               {&tc, 23, 0, {62}},
               {&aci, 33, 0, {62}},
               {&tc, 33, 1, {63, 421, 431}}};
  for (const auto& c : cases) {
    DbLayerTestDxf f(c.version);
    c.color->writeDxf(&f, c.base);
    EXPECT_EQ(f.codes(), c.codes) << c.version;
  }
  DbLayerTestDxf f(33);
  tc.writeDxf(&f);
  EXPECT_EQ(f.items[0].integer, 1);
  EXPECT_EQ(f.items[1].integer, 0xFF0000);
  EXPECT_EQ(dbColorUtf8(f.items[2].text), "UNNAMED$Signal");
}

TEST_F(DbColorFiling, DxfReadTrueColorAndKey) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.i(62, 1).i(420, 0xFF0000).s(430, u"Book$Signal").i(0, 0);
  VyCmColor c;
  c.readDxf(&f);
  EXPECT_EQ(c.color(), 0xC2FF0000u);
  EXPECT_EQ(dbColorUtf8(c.colorName()), "Signal");
  EXPECT_EQ(dbColorUtf8(c.bookName()), "Book");
  EXPECT_EQ(f.nextItem(), 0);
}

TEST_F(DbColorFiling, DxfReadStopsAtOtherGroupsAndClearsNames) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.i(62, 5).i(6, 0).i(0, 0);
  VyCmColor c;
  c.setNames(u"Old", u"Book");
  c.readDxf(&f);
  EXPECT_EQ(c.color(), 0xC3000005u);
  EXPECT_TRUE(c.colorName().isEmpty());
  EXPECT_EQ(f.nextItem(), 6); // the foreign group was put back

  DbLayerTestDxf g(33, kVyDbFileFiler, m_db.get());
  g.i(62, 5).i(100, 0);
  VyCmColor d;
  d.setNames(u"Kept");
  d.readDxf(&g);
  EXPECT_EQ(dbColorUtf8(d.colorName()), "Kept"); // the data ended before a third group
  EXPECT_EQ(g.nextItem(), 100);
}

TEST_F(DbColorFiling, DxfTrueColorWithHighBitsKeepsAMethod) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.i(420, int64_t(0x7F00FF00)).i(0, 0);
  VyCmColor c;
  c.readDxf(&f);
  EXPECT_EQ(c.color(), 0xC200FF00u);
}

TEST_F(DbColorFiling, DxfBadIndexBecomesByLayer) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.i(62, 300).i(0, 0);
  VyCmColor c;
  c.setColorIndex(3);
  c.readDxf(&f);
  EXPECT_TRUE(c.isByLayer());
  ASSERT_EQ(warnings().length(), 1u);
  EXPECT_EQ(dbColorUtf8(warnings()[0]), "Color index 300");
}

} // namespace
