// The dimension-variable block: defaults, the derived DIMFIT and DIMUNIT, the conversions to and
// from extended-data buffers, arrowhead names, and the audit that checks and repairs every
// variable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/services/VyDbSymbolUtil.h"

namespace {

std::string dimVarUtf8(const VyString& s) { return s.toUtf8(); }

VySmartPtr<VyResBuf> dimVarBuffer(int32_t code) { return VyResBuf::createWithType(code); }

VySmartPtr<VyResBuf> dimVarInt16(int16_t v) {
  VySmartPtr<VyResBuf> rb = dimVarBuffer(1070);
  rb->setInt16(v);
  return rb;
}

VySmartPtr<VyResBuf> dimVarText(const char16_t* text) {
  VySmartPtr<VyResBuf> rb = dimVarBuffer(1000);
  rb->setString(VyString(text));
  return rb;
}

// Every variable of a against b (texts, ids and colours by value).
bool dimVarSameValues(const VyDbDimVarData& a, const VyDbDimVarData& b, std::string& differing) {
#define DIMVAR_TEST_COMPARE(Name, acc, code, Kind, imp, met, check, lo, hi)                        \
  if (!(a.acc() == b.acc()))                                                                       \
    differing += #Name " ";
  VY_DIMVAR_LIST(DIMVAR_TEST_COMPARE)
#undef DIMVAR_TEST_COMPARE
  return differing.empty();
}

TEST(DbDimVarDataDefaults, NewBlockHoldsTheImperialDefaultsOfEveryVariable) {
  EXPECT_EQ(kVyDbDimVarCount, 78);
  VyDbDimVarData fresh;
  VyDbDimVarData reset;
  reset.setDefaults(true);
  reset.setDefaults(false);
  std::string differing;
  EXPECT_TRUE(dimVarSameValues(fresh, reset, differing)) << differing;
  EXPECT_EQ(fresh.leadingByte(), 0);
  EXPECT_TRUE(fresh.dimtih());
  EXPECT_TRUE(fresh.dimtoh());
  EXPECT_EQ(fresh.dimtolj(), 1);
  EXPECT_DOUBLE_EQ(fresh.dimaltf(), 25.4);
  EXPECT_EQ(fresh.dimdsep(), u'.');
  EXPECT_EQ(fresh.dimlwd(), -2);
  EXPECT_TRUE(fresh.dimclrd().isByBlock());
  EXPECT_TRUE(fresh.dimblk().isNull());
  EXPECT_TRUE(fresh.dimapost().isEmpty());
}

TEST(DbDimVarDataDefaults, MetricDefaultsAndTheLeadingByteStays) {
  VyDbDimVarData d;
  d.setLeadingByte(7);
  d.setDefaults(true);
  // The literal of the table, not 1/25.4.
  EXPECT_EQ(d.dimaltf(), 0.03937007874016);
  EXPECT_NE(d.dimaltf(), 1.0 / 25.4);
  EXPECT_EQ(d.dimdsep(), 44);
  EXPECT_EQ(d.dimtzin(), 8);
  EXPECT_EQ(d.dimzin(), 8);
  EXPECT_EQ(d.dimtad(), 1);
  EXPECT_TRUE(d.dimtofl());
  EXPECT_FALSE(d.dimtih());
  EXPECT_EQ(d.dimtolj(), 0);
  EXPECT_DOUBLE_EQ(d.dimasz(), 2.5);
  EXPECT_EQ(d.leadingByte(), 7);
  VyDbDimVarData copy;
  copy = d;
  std::string differing;
  EXPECT_TRUE(dimVarSameValues(copy, d, differing)) << differing;
  EXPECT_EQ(copy.leadingByte(), 7);
}

struct DbDimVarFitCase {
  int16_t value;
  int16_t atfit;
  int16_t tmove;
  int16_t readBack;
};

TEST(DbDimVarDataObsolete, DimfitSplitsAndDerives) {
  const DbDimVarFitCase cases[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 2}, {3, 3, 0, 3},
                                   {4, 3, 1, 4}, {5, 3, 2, 5}, {9, 3, 0, 3}, {-1, 3, 0, 3}};
  for (const DbDimVarFitCase& c : cases) {
    VyDbDimVarData d;
    d.setDimfit(c.value);
    EXPECT_EQ(d.dimatfit(), c.atfit) << c.value;
    EXPECT_EQ(d.dimtmove(), c.tmove) << c.value;
    EXPECT_EQ(d.dimfit(), c.readBack) << c.value;
  }
  VyDbDimVarData d;
  d.setDimatfit(5);
  EXPECT_EQ(d.dimfit(), 3);
  d.setDimatfit(1);
  d.setDimtmove(3);
  EXPECT_EQ(d.dimfit(), 3);
  // Negative values are outside the older variable's range too.
  d.setDimtmove(0);
  d.setDimatfit(-1);
  EXPECT_EQ(d.dimfit(), 3);
  d.setDimatfit(1);
  d.setDimtmove(-1);
  EXPECT_EQ(d.dimfit(), 3);
}

TEST(DbDimVarDataObsolete, DimunitSplitsAndDerives) {
  const DbDimVarFitCase cases[] = {{1, 1, 0, 1}, {2, 2, 0, 2}, {3, 3, 0, 3}, {4, 4, 0, 4},
                                   {5, 5, 0, 5}, {6, 4, 2, 6}, {7, 5, 2, 7}, {8, 6, 0, 8},
                                   {0, 2, 2, 2}, {9, 2, 2, 2}};
  for (const DbDimVarFitCase& c : cases) {
    VyDbDimVarData d;
    d.setDimunit(c.value);
    EXPECT_EQ(d.dimlunit(), c.atfit) << c.value;
    EXPECT_EQ(d.dimfrac(), c.tmove) << c.value;
    EXPECT_EQ(d.dimunit(), c.readBack) << c.value;
  }
  VyDbDimVarData d;
  d.setDimlunit(7);
  EXPECT_EQ(d.dimunit(), 2);
  d.setDimlunit(1);
  d.setDimfrac(3);
  EXPECT_EQ(d.dimunit(), 2);
  d.setDimlunit(4);
  d.setDimfrac(-1);
  EXPECT_EQ(d.dimunit(), 2);
}

TEST(DbDimVarDataXData, EachKindGivesItsBufferType) {
  VyDbDimVarData d;
  d.setDimadec(5);
  d.setDimalt(1);
  d.setDimzin(12);
  d.setDimlwe(211);
  d.setDimgap(0.25);
  d.setDimpost(VyString(u"<> mm"));
  struct Case {
    int32_t code;
    int32_t type;
  } cases[] = {{179, 1070}, {170, 1070}, {78, 1070},  {372, 1070},
               {147, 1040}, {3, 1000},   {342, 1005}, {176, 1070}};
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> rb = d.getAsXData(c.code);
    ASSERT_TRUE(rb) << c.code;
    EXPECT_EQ(rb->restype(), c.type) << c.code;
  }
  EXPECT_EQ(d.getAsXData(179)->getInt16(), 5);
  EXPECT_EQ(d.getAsXData(170)->getInt16(), 1);
  EXPECT_EQ(d.getAsXData(78)->getInt16(), 12);
  EXPECT_EQ(d.getAsXData(372)->getInt16(), 211);
  EXPECT_DOUBLE_EQ(d.getAsXData(147)->getDouble(), 0.25);
  EXPECT_EQ(dimVarUtf8(d.getAsXData(3)->getString()), "<> mm");
  EXPECT_TRUE(d.getAsXData(342)->getHandle().isNull());
  EXPECT_EQ(d.getAsXData(176)->getInt16(), 0); // by block
  // DIMFIT and DIMUNIT have no field; neither has an unknown code.
  EXPECT_FALSE(d.getAsXData(287));
  EXPECT_FALSE(d.getAsXData(270));
  EXPECT_FALSE(d.getAsXData(5));
}

TEST(DbDimVarDataXData, TrueColourGivesItsNearestIndex) {
  VyDbDimVarData d;
  VyCmColor red;
  red.setRGB(255, 0, 0);
  d.setDimclre(red);
  VySmartPtr<VyResBuf> rb = d.getAsXData(177);
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->restype(), 1070);
  EXPECT_EQ(rb->getInt16(), 1);
}

TEST(DbDimVarDataFromResBuf, ValuesOfEveryKind) {
  VyDbDimVarData d;
  d.setFromResBuf(371, dimVarInt16(-3).get(), nullptr);
  EXPECT_EQ(d.dimlwd(), -3);
  d.setFromResBuf(179, dimVarInt16(6).get(), nullptr);
  EXPECT_EQ(d.dimadec(), 6);
  d.setFromResBuf(173, dimVarInt16(5).get(), nullptr);
  EXPECT_TRUE(d.dimsah());
  VySmartPtr<VyResBuf> real = dimVarBuffer(1040);
  real->setDouble(3.5);
  d.setFromResBuf(140, real.get(), nullptr);
  EXPECT_DOUBLE_EQ(d.dimtxt(), 3.5);
  d.setFromResBuf(296, dimVarText(u"cm").get(), nullptr);
  EXPECT_EQ(dimVarUtf8(d.dimaltmzs()), "cm");
  // Colours: an index, an index out of range (by block), a colour buffer.
  d.setFromResBuf(178, dimVarInt16(3).get(), nullptr);
  EXPECT_EQ(d.dimclrt().colorIndex(), 3);
  d.setFromResBuf(178, dimVarInt16(300).get(), nullptr);
  EXPECT_TRUE(d.dimclrt().isByBlock());
  d.setFromResBuf(178, dimVarInt16(-5).get(), nullptr);
  EXPECT_TRUE(d.dimclrt().isByBlock());
  VySmartPtr<VyResBuf> colour = dimVarBuffer(VyResBuf::kRtColor);
  VyCmColor blue;
  blue.setRGB(0, 0, 200);
  colour->setColor(blue);
  d.setFromResBuf(70, colour.get(), nullptr);
  EXPECT_TRUE(d.dimtfillclr() == blue);
}

TEST(DbDimVarDataFromResBuf, RefusedBuffersLeaveTheFieldUnchanged) {
  VyDbDimVarData d;
  d.setDimadec(4);
  d.setDimclrd(VyCmColor(VyCmEntityColor::kByLayer));
  EXPECT_EQ(dbObjTestErrorCode([&] { d.setFromResBuf(179, nullptr, nullptr); }), eInvalidResBuf);
  EXPECT_EQ(dbObjTestErrorCode([&] { d.setFromResBuf(179, dimVarText(u"4").get(), nullptr); }),
            eInvalidResBuf);
  EXPECT_EQ(dbObjTestErrorCode([&] { d.setFromResBuf(176, dimVarText(u"red").get(), nullptr); }),
            eInvalidResBuf);
  VySmartPtr<VyResBuf> handle = dimVarBuffer(1005);
  handle->setHandle(VyDbHandle(0x20));
  EXPECT_EQ(dbObjTestErrorCode([&] { d.setFromResBuf(340, handle.get(), nullptr); }), eNoDatabase);
  EXPECT_EQ(d.dimadec(), 4);
  EXPECT_TRUE(d.dimclrd().isByLayer());
  // A code that names no variable changes nothing.
  VyDbDimVarData before = d;
  d.setFromResBuf(287, dimVarInt16(1).get(), nullptr);
  std::string differing;
  EXPECT_TRUE(dimVarSameValues(before, d, differing)) << differing;
}

class DbDimVarDataDbTest : public DbSvcFixture {};

TEST_F(DbDimVarDataDbTest, ArrowheadNamesSetTheBlockIds) {
  const VyDbObjectId dot = addBlock(u"_Dot");
  const VyDbObjectId open = addBlock(u"Open30");
  VyDbDimVarData d;
  d.setFromResBuf(5, dimVarText(u"_Dot").get(), m_db.get());
  EXPECT_EQ(d.dimblk(), dot);
  d.setFromResBuf(6, dimVarText(u"Dot").get(), m_db.get());
  EXPECT_EQ(d.dimblk1(), dot);
  d.setFromResBuf(7, dimVarText(u"Open30").get(), m_db.get());
  EXPECT_EQ(d.dimblk2(), open);
  d.setFromResBuf(5, dimVarText(u".").get(), m_db.get());
  EXPECT_TRUE(d.dimblk().isNull());
  d.setFromResBuf(6, dimVarText(u"").get(), m_db.get());
  EXPECT_TRUE(d.dimblk1().isNull());
  // Predefined arrowheads that are not in the drawing come from the entities module.
  EXPECT_EQ(
      dbObjTestErrorCode([&] { d.setFromResBuf(7, dimVarText(u"_Oblique").get(), m_db.get()); }),
      eNotImplementedYet);
  EXPECT_EQ(d.dimblk2(), open);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDimArrowIdFromResBuf(dimVarText(u"_Dot").get(), nullptr); }),
            eNoDatabase);
}

TEST_F(DbDimVarDataDbTest, IdsFromHandles) {
  const VyDbObjectId style = addStyle(u"Notes");
  VySmartPtr<VyResBuf> rb = dimVarBuffer(1005);
  rb->setHandle(style.handle());
  VyDbDimVarData d;
  d.setFromResBuf(340, rb.get(), m_db.get());
  EXPECT_EQ(d.dimtxsty(), style);
  EXPECT_EQ(d.getAsXData(340)->getHandle(), style.handle());
}

// One invalid value of each double range used to end the audit; every variable after it must
// still be checked and repaired.
TEST_F(DbDimVarDataDbTest, AuditGoesOnPastBadRangesAndRepairsWithTheMetricDefaults) {
  VyDbDimVarData d;
  d.setDimaltf(0.0);
  d.setDimaltrnd(-1.0);
  d.setDimasz(-2.0);
  d.setDimdle(std::numeric_limits<double>::quiet_NaN());
  d.setDimjogang(3.0);
  d.setDimtzin(20);
  d.setDimarcsym(7);
  VyDbAuditInfo audit(true);
  d.audit(&audit, m_db.get(), nullptr, true);
  EXPECT_EQ(audit.numErrors(), 7);
  EXPECT_EQ(audit.numFixes(), 7);
  EXPECT_EQ(d.dimaltf(), 0.03937007874016);
  EXPECT_EQ(d.dimaltrnd(), 0.0);
  EXPECT_EQ(d.dimasz(), 2.5);
  EXPECT_EQ(d.dimdle(), 0.0);
  EXPECT_DOUBLE_EQ(d.dimjogang(), 0.7853981633974483);
  EXPECT_EQ(d.dimtzin(), 8);
  EXPECT_EQ(d.dimarcsym(), 0);
  ASSERT_EQ(audit.messages().length(), 7u);
  const VyDbAuditInfo::Message& tzin = audit.messages()[4];
  EXPECT_EQ(dimVarUtf8(tzin.name), "Database header");
  EXPECT_EQ(dimVarUtf8(tzin.value), "System Variable \"Dimtzin\"");
  EXPECT_EQ(dimVarUtf8(tzin.validation), "Not 0..15");
  EXPECT_EQ(dimVarUtf8(tzin.defaultValue), "Set to 8");
  EXPECT_EQ(dimVarUtf8(audit.messages()[2].value), "System Variable \"Dimasz\"");
  EXPECT_EQ(dimVarUtf8(audit.messages()[5].validation), "Not 0.0872665..1.5708");
  EXPECT_EQ(dimVarUtf8(audit.messages()[2].defaultValue), "Set to 2.5");
  // A second audit finds nothing.
  VyDbAuditInfo again(true);
  d.audit(&again, m_db.get(), nullptr, true);
  EXPECT_EQ(again.numErrors(), 0);
}

TEST_F(DbDimVarDataDbTest, AuditWithoutFixingReportsUnderTheRecordAndChangesNothing) {
  const VyDbObjectId style = addStyle(u"Standard");
  VySmartPtr<VyDbObject> record = style.openOrThrow(kVyDbForRead);
  VyDbDimVarData d;
  d.setDimtzin(20);
  d.setDimjogang(0.01);
  VyDbAuditInfo audit(false);
  d.audit(&audit, m_db.get(), record.get(), false);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(audit.numFixes(), 0);
  EXPECT_EQ(d.dimtzin(), 20);
  EXPECT_EQ(d.dimjogang(), 0.01);
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(dimVarUtf8(audit.messages()[0].name), dimVarUtf8(vyDbObjectDescription(record.get())));
  EXPECT_EQ(dimVarUtf8(audit.messages()[0].value), "Dimtzin");
  EXPECT_EQ(dimVarUtf8(audit.messages()[0].defaultValue), "Set to 0");
}

struct DbDimVarAuditCase {
  const char* name;
  void (*spoil)(VyDbDimVarData&);
  const char* validation;
  const char* remedy;
  bool (*repaired)(const VyDbDimVarData&);
};

TEST_F(DbDimVarDataDbTest, AuditChecksOfEachKind) {
  const DbDimVarAuditCase cases[] = {
      {"unsigned range", [](VyDbDimVarData& d) { d.setDimaltd(-1); }, "Not 0..8", "Set to 2",
       [](const VyDbDimVarData& d) { return d.dimaltd() == 2; }},
      {"unsigned justification", [](VyDbDimVarData& d) { d.setDimjust(-1); }, "Not 0..4",
       "Set to 0", [](const VyDbDimVarData& d) { return d.dimjust() == 0; }},
      {"signed range", [](VyDbDimVarData& d) { d.setDimaltu(0); }, "Not 1..8", "Set to 2",
       [](const VyDbDimVarData& d) { return d.dimaltu() == 2; }},
      {"flag byte", [](VyDbDimVarData& d) { d.setDimfxlon(2); }, "Invalid", "Set to False",
       [](const VyDbDimVarData& d) { return !d.dimfxlon(); }},
      {"not negative", [](VyDbDimVarData& d) { d.setDimdli(-0.5); }, "Not >=0", "Set to 0.38",
       [](const VyDbDimVarData& d) { return d.dimdli() == 0.38; }},
      {"NaN scale", [](VyDbDimVarData& d) { d.setDimscale(std::nan("")); }, "Not >=0", "Set to 1",
       [](const VyDbDimVarData& d) { return d.dimscale() == 1.0; }},
      {"positive", [](VyDbDimVarData& d) { d.setDimtfac(0.0); }, "Not >0", "Set to 1",
       [](const VyDbDimVarData& d) { return d.dimtfac() == 1.0; }},
      {"lineweight", [](VyDbDimVarData& d) { d.setDimlwd(7); }, "Invalid", "Set to -2",
       [](const VyDbDimVarData& d) { return d.dimlwd() == -2; }},
      {"colour", [](VyDbDimVarData& d) { d.setDimclrd(VyCmColor(VyCmEntityColor::kByDgnIndex)); },
       "", "", [](const VyDbDimVarData& d) { return d.dimclrd().isByBlock(); }},
  };
  for (const DbDimVarAuditCase& c : cases) {
    VyDbDimVarData d;
    c.spoil(d);
    VyDbAuditInfo audit(true);
    d.audit(&audit, m_db.get(), nullptr, false);
    EXPECT_EQ(audit.numErrors(), 1) << c.name;
    ASSERT_EQ(audit.messages().length(), 1u) << c.name;
    EXPECT_EQ(dimVarUtf8(audit.messages()[0].validation), c.validation) << c.name;
    EXPECT_EQ(dimVarUtf8(audit.messages()[0].defaultValue), c.remedy) << c.name;
    EXPECT_TRUE(c.repaired(d)) << c.name;
  }
}

TEST_F(DbDimVarDataDbTest, AuditAcceptsValuesAtTheEdges) {
  VyDbDimVarData d;
  d.setDimjogang(1.5707963267948966 + 5e-11);
  d.setDimlwd(-3);
  d.setDimlwe(211);
  d.setDimtzin(15);
  d.setDimaltf(2.2250738585072014e-308);
  VyDbAuditInfo audit(true);
  d.audit(&audit, m_db.get(), nullptr, false);
  EXPECT_EQ(audit.numErrors(), 0);
}

TEST_F(DbDimVarDataDbTest, AuditOfRecordIds) {
  const VyDbObjectId standard = addStyle(u"Standard");
  const VyDbObjectId shapes = addStyle(u"Shapes", true);
  const VyDbObjectId stray = strayStyle(u"Stray");
  const VyDbObjectId block = addBlock(u"_Dot");
  const VyDbObjectId byLayer = addLinetype(u"ByLayer");
  const VyDbObjectId dashed = addLinetype(u"Dashed");

  VyDbDimVarData good;
  good.setDimblk(block);
  good.setDimtxsty(standard);
  good.setDimltype(dashed);
  VyDbAuditInfo clean(true);
  good.audit(&clean, m_db.get(), nullptr, false);
  EXPECT_EQ(clean.numErrors(), 0);

  VyDbDimVarData d;
  d.setDimblk1(standard); // not a block
  d.setDimtxsty(shapes);
  d.setDimltex1(block); // not a linetype
  VyDbAuditInfo audit(true);
  d.audit(&audit, m_db.get(), nullptr, false);
  ASSERT_EQ(audit.messages().length(), 3u);
  EXPECT_EQ(dimVarUtf8(audit.messages()[0].validation), "Invalid");
  EXPECT_EQ(dimVarUtf8(audit.messages()[0].defaultValue), "Set to Null");
  EXPECT_EQ(dimVarUtf8(audit.messages()[1].validation), "Is Shape file");
  EXPECT_EQ(dimVarUtf8(audit.messages()[1].defaultValue), "Standard");
  EXPECT_EQ(dimVarUtf8(audit.messages()[2].defaultValue), "ByLayer");
  EXPECT_TRUE(d.dimblk1().isNull());
  EXPECT_EQ(d.dimtxsty(), standard);
  EXPECT_EQ(d.dimltex1(), byLayer);

  VyDbDimVarData notListed;
  notListed.setDimtxsty(stray);
  VyDbAuditInfo strayAudit(true);
  notListed.audit(&strayAudit, m_db.get(), nullptr, false);
  ASSERT_EQ(strayAudit.messages().length(), 1u);
  EXPECT_EQ(dimVarUtf8(strayAudit.messages()[0].validation), "Is not in Table");
  EXPECT_EQ(notListed.dimtxsty(), standard);
}

} // namespace
