// The legacy DIMFIT/DIMUNIT pair, copying dimension variables into the header, dimension style
// children, the direct accessors and the readers of colour and transparency values.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbLayerTestSupport.h"
#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/core/VyDbHeaderRaw.h"
#include "kit/geometry/core/VyGePoint2d.h"

namespace {

// Records the by-name header notifications.
class DbHeaderSupportRecorder : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  void headerVariableWillChange(const VyDbDatabase*, const VyString& name) override {
    m_willChange.push_back(name);
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    m_changed.push_back(name);
  }
  bool changed(const char16_t* name) const {
    for (const VyString& n : m_changed)
      if (n.compare(name) == 0)
        return true;
    return false;
  }
  std::vector<VyString> m_willChange;
  std::vector<VyString> m_changed;
};

class DbHeaderSupportTest : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    VyDbDatabaseReactor::rxInit();
  }
  void TearDown() override {
    if (m_db)
      while (!m_db->dbImpl()->m_reactors.isEmpty())
        m_db->removeReactor(m_db->dbImpl()->m_reactors[0]);
    VyDbDatabaseReactor::rxUninit();
    DbSvcFixture::TearDown();
  }
  VyDbDimVarData& dimVars() { return m_db->dbImpl()->m_dimVars; }
  VyDbObjectId addDimStyle(const char16_t* name) {
    return addRecord(m_dimStyles, new DbSvcDimStyleRecord(), name);
  }
  // The class record a DWG file names by the fixed type (registered or not).
  static const VyRxClass* dimClassOfType(int32_t fixedType) {
    return vyDbFixedTypeClassMap()->entryAt(fixedType);
  }
};

} // namespace

// ---- DIMFIT and DIMUNIT -------------------------------------------------------------------------

TEST_F(DbHeaderSupportTest, DimfitIsWorkedOutFromDimatfitAndDimtmove) {
  struct Row {
    int16_t atfit, tmove, dimfit;
  };
  const Row rows[] = {{2, 0, 2}, {0, 0, 0}, {3, 0, 3}, {2, 1, 4}, {0, 2, 5}, {7, 0, 3},
                      {2, 3, 3}, {-1, 0, 3}, {1, -1, 3}};
  for (const Row& r : rows) {
    dimVars().setDimatfit(r.atfit);
    dimVars().setDimtmove(r.tmove);
    EXPECT_EQ(r.dimfit, m_db->getDIMFIT()) << r.atfit << "/" << r.tmove;
  }
}

TEST_F(DbHeaderSupportTest, SetDimfitSplitsTheValueWithoutNotifying) {
  struct Row {
    int16_t dimfit, atfit, tmove;
  };
  const Row rows[] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {4, 3, 1}, {5, 3, 2}, {9, 3, 0}, {-1, 3, 0}};
  DbHeaderSupportRecorder recorder;
  m_db->addReactor(&recorder);
  for (const Row& r : rows) {
    dimVars().setDimatfit(1);
    dimVars().setDimtmove(1);
    m_db->setDIMFIT(r.dimfit);
    EXPECT_EQ(r.atfit, m_db->getDIMATFIT()) << r.dimfit;
    EXPECT_EQ(r.tmove, m_db->getDIMTMOVE()) << r.dimfit;
  }
  EXPECT_TRUE(recorder.m_willChange.empty());
  EXPECT_TRUE(recorder.m_changed.empty());
}

TEST_F(DbHeaderSupportTest, DimunitIsWorkedOutFromDimlunitAndDimfrac) {
  struct Row {
    int16_t lunit, frac, dimunit;
  };
  const Row rows[] = {{1, 2, 1}, {2, 0, 2}, {3, 1, 3}, {4, 0, 4}, {4, 2, 6}, {5, 1, 5},
                      {5, 2, 7}, {6, 0, 8}, {6, 1, 8}, {6, 2, 8}, {0, 0, 2}, {7, 0, 2},
                      {4, 3, 2}, {4, -1, 2}};
  for (const Row& r : rows) {
    dimVars().setDimlunit(r.lunit);
    dimVars().setDimfrac(r.frac);
    EXPECT_EQ(r.dimunit, m_db->getDIMUNIT()) << r.lunit << "/" << r.frac;
  }
}

TEST_F(DbHeaderSupportTest, SetDimunitSplitsTheValue) {
  struct Row {
    int16_t dimunit, lunit, frac;
  };
  const Row rows[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}, {6, 4, 2},
                      {7, 5, 2}, {8, 6, 0}, {0, 2, 2}, {9, 2, 2}, {-3, 2, 2}};
  for (const Row& r : rows) {
    m_db->setDIMUNIT(r.dimunit);
    EXPECT_EQ(r.lunit, m_db->getDIMLUNIT()) << r.dimunit;
    EXPECT_EQ(r.frac, m_db->getDIMFRAC()) << r.dimunit;
    // Every legacy value the setter knows reads back unchanged.
    if (r.dimunit >= 1 && r.dimunit <= 8)
      EXPECT_EQ(r.dimunit, m_db->getDIMUNIT());
  }
}

// ---- Copying a dimension style into the header ---------------------------------------------------

TEST_F(DbHeaderSupportTest, SetDimstyleDataCopiesEveryVariableThroughTheSetters) {
  VyDbDimVarData style;
  style.setDimscale(2.5);
  style.setDimtxt(0.3);
  style.setDimapost(VyString(u"mm"));
  VyCmColor red;
  red.setColorIndex(1);
  style.setDimclrd(red);
  style.setDimtolj(0);
  style.setDimlunit(4);
  DbHeaderSupportRecorder recorder;
  m_db->addReactor(&recorder);

  m_db->setDimstyleData(style);

  EXPECT_EQ(2.5, m_db->getDIMSCALE());
  EXPECT_EQ(0.3, m_db->getDIMTXT());
  EXPECT_EQ(0, m_db->getDIMAPOST().compare(u"mm"));
  EXPECT_EQ(red, m_db->getDIMCLRD());
  EXPECT_EQ(0, m_db->getDIMTOLJ());
  EXPECT_EQ(4, m_db->getDIMLUNIT());
  for (const char16_t* name : {u"DIMSCALE", u"DIMTXT", u"DIMAPOST", u"DIMCLRD", u"DIMTOLJ",
                               u"DIMLUNIT"})
    EXPECT_TRUE(recorder.changed(name)) << VyString(name).toUtf8();
  // Unchanged variables stay quiet.
  EXPECT_FALSE(recorder.changed(u"DIMADEC"));
  EXPECT_EQ(recorder.m_willChange.size(), recorder.m_changed.size());
  EXPECT_EQ(6u, recorder.m_changed.size());
}

TEST_F(DbHeaderSupportTest, SetDimstyleDataOfNoRecordFailsAndLeavesTheHeader) {
  dimVars().setDimscale(3.0);
  EXPECT_EQ(eNullObjectPointer, dbObjTestErrorCode([&] {
              m_db->setDimstyleData(static_cast<const VyDbDimStyleTableRecord*>(nullptr));
            }));
  EXPECT_EQ(3.0, m_db->getDIMSCALE());
}

// ---- Dimension style children ---------------------------------------------------------------------

TEST_F(DbHeaderSupportTest, ChildStyleIsChosenByTheDimensionKind) {
  const VyDbObjectId standard = addDimStyle(u"Standard");
  const VyDbObjectId radial = addDimStyle(u"Standard$4");
  const VyDbObjectId linear = addDimStyle(u"Standard$0");
  const VyDbObjectId ordinate = addDimStyle(u"Standard$6");
  addDimStyle(u"Other$3");
  struct Row {
    int32_t fixedType;
    VyDbObjectId expected;
  };
  const Row rows[] = {{25, radial},  {21, linear}, {22, linear},
                      {20, ordinate}, {26, VyDbObjectId()}, // no "Standard$3"
                      {23, VyDbObjectId()},                  // no "Standard$2"
                      {7, VyDbObjectId()}};                  // a block reference: no kind
  for (const Row& r : rows)
    EXPECT_EQ(r.expected, m_db->dimStyleChildId(dimClassOfType(r.fixedType), standard))
        << r.fixedType;
  EXPECT_TRUE(m_db->dimStyleChildId(nullptr, standard).isNull());
}

TEST_F(DbHeaderSupportTest, ChildOfAnIdThatIsNoRecordFails) {
  EXPECT_EQ(eNotThatKindOfClass,
            dbObjTestErrorCode([&] { m_db->dimStyleChildId(dimClassOfType(25), m_nod); }));
}

TEST_F(DbHeaderSupportTest, EffectiveDimVarsWithoutChildAreTheHeadersOwn) {
  const VyDbObjectId standard = addDimStyle(u"Standard");
  m_db->dbImpl()->m_hvDIMSTYLE = standard;
  dimVars().setDimscale(7.0);
  dimVars().setDimtad(3);
  VyDbDimVarData out;
  VyDbObjectId styleId;
  EXPECT_EQ(eOk, m_db->effectiveDimVars(dimClassOfType(25), out, styleId));
  EXPECT_EQ(standard, styleId);
  EXPECT_EQ(7.0, out.dimscale());
  EXPECT_EQ(3, out.dimtad());
}

TEST_F(DbHeaderSupportTest, EffectiveDimVarsWithoutCurrentStyle) {
  dimVars().setDimexe(0.5);
  VyDbDimVarData out;
  VyDbObjectId styleId = m_nod;
  EXPECT_EQ(eOk, m_db->effectiveDimVars(dimClassOfType(25), out, styleId));
  EXPECT_TRUE(styleId.isNull());
  EXPECT_EQ(0.5, out.dimexe());
}

TEST(DbHeaderSupportMergeTest, HeaderOverridesTheParentAndTheChildSuppliesTheRest) {
  VyDbDimVarData parent;
  VyDbDimVarData child;
  VyDbDimVarData current;
  child.setDimscale(4.0);
  child.setDimtxt(0.5);
  child.setDimpost(VyString(u"<>cm"));
  VyCmColor blue;
  blue.setColorIndex(5);
  child.setDimclrt(blue);
  // The header differs from the parent in DIMTXT only.
  current.setDimtxt(0.25);
  VyDbDimVarData out;
  vyDbMergeDimVars(current, parent, child, out);
  EXPECT_EQ(4.0, out.dimscale());
  EXPECT_EQ(0.25, out.dimtxt());
  EXPECT_EQ(0, out.dimpost().compare(u"<>cm"));
  EXPECT_EQ(blue, out.dimclrt());
  // Doubles compare exactly: a value a hair away from the parent's is the header's own.
  current.setDimscale(1.0 + 1e-15);
  vyDbMergeDimVars(current, parent, child, out);
  EXPECT_EQ(1.0 + 1e-15, out.dimscale());
}

// ---- Direct accessors ------------------------------------------------------------------------------

TEST(DbHeaderSupportHandleTest, HandleFromHexadecimalText) {
  struct Row {
    const char16_t* text;
    uint64_t value;
  };
  const Row rows[] = {{u"1F", 0x1F},
                      {u"  \t2a", 0x2A},
                      {u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
                      {u"", 0},
                      {u"   ", 0},
                      {u"12G", 0},
                      {u"0x10", 0},
                      {u"1 2", 0},
                      {u"-5", 0},
                      {u"10000000000000000", 0}}; // beyond 64 bits
  for (const Row& r : rows)
    EXPECT_EQ(VyDbHandle(r.value), vyDbHandleFromString(VyString(r.text)))
        << VyString(r.text).toUtf8();
}

TEST_F(DbHeaderSupportTest, TilemodeGuardHoldsModelSpaceAndRestores) {
  vyDbSetRawTilemode(m_db.get(), false);
  {
    VyDbTilemodeGuard guard(m_db.get());
    EXPECT_TRUE(m_db->getTILEMODE());
  }
  EXPECT_FALSE(m_db->getTILEMODE());
  // Also when the operation fails.
  try {
    VyDbTilemodeGuard guard(m_db.get());
    throw VyError(eInvalidInput);
  } catch (const VyError&) {
  }
  EXPECT_FALSE(vyDbRawTilemode(m_db.get()));
  VyDbTilemodeGuard nothing(nullptr);
}

TEST_F(DbHeaderSupportTest, RawSettersStoreWithoutNotification) {
  DbHeaderSupportRecorder recorder;
  m_db->addReactor(&recorder);
  vyDbSetLimmaxRaw(m_db.get(), VyGePoint2d(420.0, 297.0));
  vyDbSetUcsxdirRaw(m_db.get(), VyGeVector3d(0.0, 1.0, 0.0));
  vyDbSetProjectname(m_db.get(), VyString(u"Bridge"));
  vyDbSetDimtfillclr(dimVars(), VyCmColor(VyCmEntityColor::kByLayer));
  EXPECT_EQ(VyGePoint2d(420.0, 297.0), m_db->getLIMMAX());
  EXPECT_EQ(VyGeVector3d(0.0, 1.0, 0.0), m_db->getUCSXDIR());
  EXPECT_EQ(0, vyDbGetProjectname(m_db.get()).compare(u"Bridge"));
  EXPECT_TRUE(vyDbGetDimtfillclr(dimVars()).isByLayer());
  EXPECT_TRUE(recorder.m_changed.empty());
  EXPECT_EQ(eNullObjectPointer, dbObjTestErrorCode([] { vyDbGetMenuname(nullptr); }));
}

// ---- Readers of partial-undo values -------------------------------------------------------------

TEST(DbHeaderSupportFilerTest, TransparencyReadsItsWordFromTheFiler) {
  DbLayerTestDwgStream stream;
  stream.openWrite();
  stream.writeInt32(int32_t(0x02000080));
  stream.rewind();
  const VyCmTransparency t = VyCmTransparency::readFromFiler(&stream);
  EXPECT_EQ(VyCmTransparency::kByAlpha, t.method());
  EXPECT_EQ(0x80, t.alpha());
}

TEST(DbHeaderSupportFilerTest, ReadersRefuseMissingAndTruncatedData) {
  EXPECT_EQ(eNullObjectPointer,
            dbObjTestErrorCode([] { VyCmTransparency::readFromFiler(nullptr); }));
  EXPECT_EQ(eNullObjectPointer, dbObjTestErrorCode([] { VyCmColor::readFromFiler(nullptr); }));
  DbLayerTestDwgStream stream;
  stream.openWrite();
  stream.writeInt8(1);
  stream.rewind();
  EXPECT_NE(-1, dbObjTestErrorCode([&] { VyCmTransparency::readFromFiler(&stream); }));
}

TEST(DbHeaderSupportFilerTest, ColourReadsBackWhatItsOwnWriteWrote) {
  DbLayerTestDwgStream stream;
  stream.openWrite();
  VyCmColor written;
  written.setRGB(10, 20, 30);
  written.writeDwg(&stream);
  stream.rewind();
  EXPECT_EQ(written, VyCmColor::readFromFiler(&stream));
}
