// The DXF HEADER section: the variable table, the pre-scan, the reader and the writer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/dxf/VyDbDxfHeader.h"
#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/dxf/DxfFilerTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

namespace {

// The database classes and the file filers; the header needs nothing else.
class DxfHeaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    dxfLoaderInitClass<VyDbCommonDxfFilerImpl>();
    dxfLoaderInitClass<VyDbAsciiDxfFilerImpl>();
    m_db = newDb();
  }
  void TearDown() override {
    m_db = nullptr;
    dxfLoaderUninitClass<VyDbAsciiDxfFilerImpl>();
    dxfLoaderUninitClass<VyDbCommonDxfFilerImpl>();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;

  VySmartPtr<VyDbDatabase> newDb() {
    VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
    db->setHostServices(&m_host);
    return db;
  }
  // The recorded section's items from the first variable on (after 0 SECTION, 2 HEADER).
  static DbDxfRecorder written(VyDbDatabase* db, int32_t version) {
    DbDxfRecorder rec(version);
    vyDbDxfWriteHeaderSection(&rec, db, version);
    return rec;
  }
  static bool hasVar(const DbDxfRecorder& rec, const char16_t* name) {
    return dxfHeaderItemAfter(rec, name) != nullptr;
  }
  // The value item that follows the variable's name.
  static const DbDxfRecItem* dxfHeaderItemAfter(const DbDxfRecorder& rec, const char16_t* name) {
    for (size_t i = 0; i + 1 < rec.items.size(); ++i)
      if (rec.items[i].code == 9 && rec.items[i].text.compare(name) == 0)
        return &rec.items[i + 1];
    return nullptr;
  }
  // Reads the recorder's items (a bare variable list) into the database.
  std::vector<std::string> readInto(VyDbDatabase* db, DbDxfRecorder& rec, int32_t version,
                                    VyDbAuditInfo* audit = nullptr,
                                    VyDbDxfPendingHeader* pendingOut = nullptr) {
    VyDbDxfHeaderReader reader(&rec, db, version, audit);
    reader.read();
    if (pendingOut)
      *pendingOut = reader.pending();
    std::vector<std::string> out;
    for (uint32_t i = 0; i < reader.warnings().length(); ++i)
      out.push_back(reader.warnings()[i].toUtf8());
    return out;
  }
};

void dxfHeaderVarName(DbDxfRecorder& rec, const char16_t* name) {
  rec.add(9).text = VyString(name);
}
void dxfHeaderInt(DbDxfRecorder& rec, const char16_t* name, int32_t code, int64_t value) {
  dxfHeaderVarName(rec, name);
  rec.add(code).integer = value;
}
void dxfHeaderReal(DbDxfRecorder& rec, const char16_t* name, double value) {
  dxfHeaderVarName(rec, name);
  rec.add(40).real = value;
}
void dxfHeaderText(DbDxfRecorder& rec, const char16_t* name, int32_t code, const char16_t* text) {
  dxfHeaderVarName(rec, name);
  rec.add(code).text = VyString(text);
}

// ---- The table ----

TEST_F(DxfHeaderTest, TableHasEveryNameOnceInUpperCaseWithItsDollar) {
  uint32_t count = 0;
  const VyDbDxfHeaderVar* rows = vyDbDxfHeaderVars(&count);
  EXPECT_EQ(count, 294u);
  std::set<std::u16string> names;
  uint32_t readOnly = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string n(rows[i].name);
    ASSERT_GE(n.size(), 2u);
    EXPECT_EQ(n[0], u'$');
    for (char16_t c : n)
      EXPECT_FALSE(c >= u'a' && c <= u'z');
    EXPECT_TRUE(names.insert(n).second);
    EXPECT_EQ(vyDbDxfFindHeaderVar(VyString(rows[i].name)), &rows[i]);
    if (rows[i].isReadOnly())
      ++readOnly;
  }
  EXPECT_EQ(readOnly, 19u);
  EXPECT_EQ(vyDbDxfFindHeaderVar(VyString(u"$NOSUCHVAR")), nullptr);
  EXPECT_EQ(vyDbDxfFindHeaderVar(VyString(u"$ltscale")), nullptr); // exact: the reader upper-cases
}

TEST_F(DxfHeaderTest, CodePageNamesMapBothWays) {
  EXPECT_EQ(vyDbDxfCodePageFromName(VyString(u"ANSI_1252")), 30);
  EXPECT_EQ(vyDbDxfCodePageFromName(VyString(u"ansi_1252")), 30);
  EXPECT_EQ(vyDbDxfCodePageFromName(VyString(u"nonsense")), 0);
  EXPECT_EQ(std::u16string(vyDbDxfCodePageName(45)), u"cnt");
  EXPECT_THROW(vyDbDxfCodePageName(46), VyError);
  EXPECT_THROW(vyDbDxfCodePageName(-1), VyError);
}

// ---- Writing: the release gates ----

TEST_F(DxfHeaderTest, ReleaseGatesDecideWhatIsWritten) {
  struct Case {
    int32_t version;
    const char16_t* present;
    const char16_t* absent;
  };
  const Case cases[] = {
      {16, u"$DIMBLK1", u"$CELTSCALE"},        {16, u"$HANDSEED", u"$ACADMAINTVER"},
      {21, u"$DIMFIT", u"$DIMATFIT"},          {21, u"$DIMUNIT", u"$DIMLUNIT"},
      {21, u"$BLIPMODE", u"$DIMTMOVE"},        {23, u"$DIMATFIT", u"$DIMFIT"},
      {23, u"$DIMLUNIT", u"$DIMUNIT"},         {19, u"$SAVEIMAGES", u"$PROXYGRAPHICS"},
      {33, u"$PROXYGRAPHICS", u"$SAVEIMAGES"}, {33, u"$REQUIREDVERSIONS", u"$DRAGMODE"},
      {11, u"$SPLFRAME", u"$HANDSEED"},        {33, u"$DIMTXTDIRECTION", u"$HANDLING"},
  };
  for (const Case& c : cases) {
    DbDxfRecorder rec = written(m_db.get(), c.version);
    EXPECT_TRUE(hasVar(rec, c.present)) << c.version;
    EXPECT_FALSE(hasVar(rec, c.absent)) << c.version;
  }
}

// Each range ends exactly at its named releases: written at both ends, not one step outside.
TEST_F(DxfHeaderTest, ReleaseRangesEndAtTheirReleases) {
  struct Case {
    const char16_t* name;
    VyDwgRelease first;
    VyDwgRelease last; // kVyDxfHdrLatest: every later release too
  };
  const Case cases[] = {
      {u"$DIMASO", VyDwgRelease::kR2_6, kVyDxfHdrLatest},
      {u"$SPLFRAME", VyDwgRelease::kR9, kVyDxfHdrLatest},
      {u"$CELTSCALE", VyDwgRelease::kAC1010, kVyDxfHdrLatest},
      {u"$ACADMAINTVER", VyDwgRelease::kR14Beta, kVyDxfHdrLatest},
      {u"$TDUCREATE", VyDwgRelease::k2000Beta, kVyDxfHdrLatest},
      {u"$SORTENTS", VyDwgRelease::k2004Beta, kVyDxfHdrLatest},
      {u"$CAMERADISPLAY", VyDwgRelease::k2007Beta, kVyDxfHdrLatest},
      {u"$DIMTXTDIRECTION", VyDwgRelease::k2010Beta, kVyDxfHdrLatest},
      {u"$REQUIREDVERSIONS", VyDwgRelease::k2013Beta, kVyDxfHdrLatest},
      {u"$DRAGMODE", VyDwgRelease::kR1, VyDwgRelease::kR14},
      {u"$HANDLING", VyDwgRelease::kAC1005, VyDwgRelease::kR14},
      {u"$DIMFIT", VyDwgRelease::kAC1010, VyDwgRelease::kR14},
      {u"$SAVEIMAGES", VyDwgRelease::kAC1010, VyDwgRelease::kR13},
  };
  for (const Case& c : cases) {
    const VyString name(c.name);
    const VyDbDxfHeaderVar* row = vyDbDxfFindHeaderVar(name);
    ASSERT_NE(row, nullptr) << name.toUtf8();
    EXPECT_EQ(row->firstVersion, c.first) << name.toUtf8();
    EXPECT_EQ(row->lastVersion, c.last) << name.toUtf8();
    const int32_t first = vyDwgNumber(c.first);
    EXPECT_TRUE(hasVar(written(m_db.get(), first), c.name)) << name.toUtf8();
    if (first > 0)
      EXPECT_FALSE(hasVar(written(m_db.get(), first - 1), c.name)) << name.toUtf8();
    const int32_t last =
        c.last == kVyDxfHdrLatest ? vyDwgNumber(VyDwgRelease::k2018) : vyDwgNumber(c.last);
    EXPECT_TRUE(hasVar(written(m_db.get(), last), c.name)) << name.toUtf8();
    if (c.last != kVyDxfHdrLatest)
      EXPECT_FALSE(hasVar(written(m_db.get(), last + 1), c.name)) << name.toUtf8();
  }
  // A name that is only read is written for no release.
  const VyDbDxfHeaderVar* viewSize = vyDbDxfFindHeaderVar(VyString(u"$VIEWSIZE"));
  ASSERT_NE(viewSize, nullptr);
  EXPECT_TRUE(viewSize->isReadOnly());
  for (VyDwgRelease r : {VyDwgRelease::kR12, VyDwgRelease::k2018})
    EXPECT_FALSE(hasVar(written(m_db.get(), vyDwgNumber(r)), u"$VIEWSIZE"));
}

TEST_F(DxfHeaderTest, SectionIsFramedAndStartsWithTheVersion) {
  DbDxfRecorder rec = written(m_db.get(), 16);
  ASSERT_GE(rec.items.size(), 5u);
  EXPECT_EQ(rec.items[0].code, 0);
  EXPECT_EQ(rec.items[0].text.toUtf8(), "SECTION");
  EXPECT_EQ(rec.items[1].code, 2);
  EXPECT_EQ(rec.items[1].text.toUtf8(), "HEADER");
  EXPECT_EQ(rec.items[2].text.toUtf8(), "$ACADVER");
  EXPECT_EQ(rec.items[3].text.toUtf8(), "AC1009");
  EXPECT_EQ(rec.items.back().code, 0);
  EXPECT_EQ(rec.items.back().text.toUtf8(), "ENDSEC");
}

TEST_F(DxfHeaderTest, MaintenanceVersionCodeFollowsTheRelease) {
  const DbDxfRecorder r31 = written(m_db.get(), 31);
  const DbDxfRecorder r33 = written(m_db.get(), 33);
  const DbDxfRecItem* at31 = dxfHeaderItemAfter(r31, u"$ACADMAINTVER");
  const DbDxfRecItem* at33 = dxfHeaderItemAfter(r33, u"$ACADMAINTVER");
  ASSERT_TRUE(at31 && at33);
  EXPECT_EQ(at31->code, 70);
  EXPECT_EQ(at33->code, 90);
}

TEST_F(DxfHeaderTest, UserVariablesSitInOrderBeforeWorldview) {
  DbDxfRecorder rec = written(m_db.get(), 33);
  std::vector<std::string> names;
  for (const DbDxfRecItem& i : rec.items)
    if (i.code == 9)
      names.push_back(i.text.toUtf8());
  auto at = std::find(names.begin(), names.end(), "$PUCSORGBACK");
  ASSERT_NE(at, names.end());
  const char* expected[] = {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5",   "$USERR1",
                            "$USERR2", "$USERR3", "$USERR4", "$USERR5", "$WORLDVIEW"};
  for (const char* e : expected) {
    ++at;
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*at, e);
  }
}

TEST_F(DxfHeaderTest, FallbackNamesForMissingStylesAndByLayerSpelling) {
  DbDxfRecorder rec = written(m_db.get(), 21);
  EXPECT_EQ(dxfHeaderItemAfter(rec, u"$TEXTSTYLE")->text.toUtf8(), "Standard");
  EXPECT_EQ(dxfHeaderItemAfter(rec, u"$CLAYER")->text.toUtf8(), "0");
  EXPECT_EQ(dxfHeaderItemAfter(rec, u"$CELTYPE")->text.toUtf8(), "BYLAYER");
  EXPECT_EQ(dxfHeaderItemAfter(rec, u"$DIMSTYLE")->text.toUtf8(), "Standard");
  const DbDxfRecorder r33 = written(m_db.get(), 33);
  EXPECT_EQ(dxfHeaderItemAfter(r33, u"$CELTYPE")->text.toUtf8(), "ByLayer");
  m_db->setMEASUREMENT(VyDb::kMetric);
  const DbDxfRecorder metric = written(m_db.get(), 21);
  EXPECT_EQ(dxfHeaderItemAfter(metric, u"$DIMSTYLE")->text.toUtf8(), "ISO-25");
}

TEST_F(DxfHeaderTest, NullIdsAreNotWritten) {
  DbDxfRecorder rec = written(m_db.get(), 33);
  for (const char16_t* n :
       {u"$CEPSNID", u"$CMATERIAL", u"$INTERFEREOBJVS", u"$INTERFEREVPVS", u"$DRAGVS"})
    EXPECT_FALSE(hasVar(rec, n));
}

TEST_F(DxfHeaderTest, XclipframeChangesKindAtRelease29) {
  VyDbDatabaseLoading(m_db.get()).setRawXCLIPFRAME(2);
  const DbDxfRecorder w27 = written(m_db.get(), 27);
  const DbDxfRecorder w31 = written(m_db.get(), 31);
  const DbDxfRecItem* at27 = dxfHeaderItemAfter(w27, u"$XCLIPFRAME");
  const DbDxfRecItem* at31 = dxfHeaderItemAfter(w31, u"$XCLIPFRAME");
  ASSERT_TRUE(at27 && at31);
  EXPECT_EQ(at27->code, 290);
  EXPECT_EQ(at27->integer, 0);
  EXPECT_EQ(at31->code, 280);
  EXPECT_EQ(at31->integer, 2);

  DbDxfRecorder r27;
  dxfHeaderInt(r27, u"$XCLIPFRAME", 290, 1);
  readInto(m_db.get(), r27, 27);
  EXPECT_EQ(VyDbDatabaseLoading(m_db.get()).rawXCLIPFRAME(), 1);
  DbDxfRecorder r31;
  dxfHeaderInt(r31, u"$XCLIPFRAME", 280, 2);
  VyDbDatabaseLoading(m_db.get()).setRawXCLIPFRAME(0);
  readInto(m_db.get(), r31, 31);
  EXPECT_EQ(VyDbDatabaseLoading(m_db.get()).rawXCLIPFRAME(), 2);
}

// ---- Round trips ----

void dxfHeaderSetSample(VyDbDatabase* db) {
  db->setLTSCALE(2.5);
  db->setORTHOMODE(true);
  db->setDIMASZ(0.75);
  db->setANGBASE(0.5);
  db->setUSERI3(42);
  db->setUSERR5(-1.25);
  db->setLUNITS(4);
  db->setINSBASE(VyGePoint3d(1.0, 2.0, 3.0));
  db->setMENUNAME(VyString(u"mymenu"));
  VyDbDatabaseLoading(db).setRawLIMMAX(VyGePoint2d(100.0, 50.0));
  VyDbDatabaseLoading(db).setRawTEXTSIZE(0.35);
}

void dxfHeaderExpectSample(VyDbDatabase* db, bool r2018) {
  EXPECT_DOUBLE_EQ(db->getLTSCALE(), 2.5);
  EXPECT_TRUE(db->getORTHOMODE());
  EXPECT_DOUBLE_EQ(db->getDIMASZ(), 0.75);
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 0.5);
  EXPECT_EQ(db->getUSERI3(), 42);
  EXPECT_DOUBLE_EQ(db->getUSERR5(), -1.25);
  EXPECT_EQ(db->getLUNITS(), 4);
  EXPECT_EQ(db->getINSBASE(), VyGePoint3d(1.0, 2.0, 3.0));
  EXPECT_EQ(db->getMENUNAME().toUtf8(), "mymenu");
  EXPECT_EQ(db->getLIMMAX(), VyGePoint2d(100.0, 50.0));
  EXPECT_DOUBLE_EQ(db->getTEXTSIZE(), 0.35);
  (void)r2018;
}

TEST_F(DxfHeaderTest, RoundTripThroughRecordedGroupsForR12AndR2018) {
  for (int32_t version : {16, 33}) {
    dxfHeaderSetSample(m_db.get());
    if (vyDwgIs(version, VyDwgRelease::k2018)) {
      m_db->setCELTSCALE(3.0);
      m_db->setLATITUDE(12.5);
      m_db->setLWDISPLAY(true);
      m_db->setINSUNITS(VyDb::UnitsValue(4));
    }
    DbDxfRecorder rec = written(m_db.get(), version);
    rec.readIndex = 2; // after 0 SECTION, 2 HEADER
    VySmartPtr<VyDbDatabase> other = newDb();
    const std::vector<std::string> warnings = readInto(other.get(), rec, version);
    EXPECT_TRUE(warnings.empty()) << version << ": " << (warnings.empty() ? "" : warnings[0]);
    dxfHeaderExpectSample(other.get(), vyDwgIs(version, VyDwgRelease::k2018));
    if (vyDwgIs(version, VyDwgRelease::k2018)) {
      EXPECT_DOUBLE_EQ(other->getCELTSCALE(), 3.0);
      EXPECT_DOUBLE_EQ(other->getLATITUDE(), 12.5);
      EXPECT_TRUE(other->getLWDISPLAY());
      EXPECT_EQ(int(other->getINSUNITS()), 4);
    } else {
      EXPECT_DOUBLE_EQ(other->getCELTSCALE(), 1.0); // not in an R12 header
    }
    // The reader stopped at 0 ENDSEC and left it for the caller.
    EXPECT_EQ(rec.nextItem(), 0);
    EXPECT_EQ(rec.current().text.toUtf8(), "ENDSEC");
  }
}

TEST_F(DxfHeaderTest, RoundTripThroughAnAsciiFile) {
  for (int32_t version : {16, 33}) {
    m_db = newDb();
    dxfHeaderSetSample(m_db.get());
    VyCmColor blue;
    blue.setColorIndex(5);
    m_db->setCECOLOR(blue);
    DxfFilerTestStream stream;
    {
      VySmartPtr<VyDbAsciiDxfFilerImpl> out = VyDbAsciiDxfFilerImpl::create(&stream);
      out->setOwnVersion(version);
      out->setOwnDatabase(m_db.get());
      vyDbDxfWriteHeaderSection(out.get(), m_db.get(), version);
    }
    const std::string text = stream.text();
    const size_t angbase = text.find("$ANGBASE");
    ASSERT_NE(angbase, std::string::npos);
    const size_t degrees = text.find("28.6478", angbase); // degrees in the file
    EXPECT_LT(degrees, text.find("$ANGDIR", angbase));
    stream.pos = 0;
    VySmartPtr<VyDbDatabase> other = newDb();
    VySmartPtr<VyDbAsciiDxfFilerImpl> in = VyDbAsciiDxfFilerImpl::create(&stream);
    in->setOwnVersion(version);
    in->setOwnDatabase(other.get());
    VyDbDxfHeaderScan scan;
    vyDbDxfScanHeaderSection(in.get(), scan);
    EXPECT_EQ(scan.version, version);
    ASSERT_GT(scan.position, 0);
    in->seek(scan.position, 0);
    VyDbDxfHeaderReader reader(in.get(), other.get(), scan.version);
    reader.read();
    EXPECT_EQ(reader.warnings().length(), 0u) << version;
    dxfHeaderExpectSample(other.get(), vyDwgIs(version, VyDwgRelease::k2018));
    EXPECT_EQ(other->getCECOLOR().colorIndex(), 5);
  }
}

TEST_F(DxfHeaderTest, OldInsertionBaseIsTwoDimensionalAndReadsBackWithZeroZ) {
  m_db->setINSBASE(VyGePoint3d(4.0, 5.0, 6.0));
  DbDxfRecorder rec = written(m_db.get(), 11);
  const DbDxfRecItem* item = dxfHeaderItemAfter(rec, u"$INSBASE");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->point, VyGePoint3d(4.0, 5.0, 0.0));
  rec.readIndex = 2;
  VySmartPtr<VyDbDatabase> other = newDb();
  readInto(other.get(), rec, 11);
  EXPECT_EQ(other->getINSBASE(), VyGePoint3d(4.0, 5.0, 0.0));
}

TEST_F(DxfHeaderTest, SkippedVariableWithoutValueKeepsTheNextOne) {
  DbDxfRecorder rec;
  dxfHeaderVarName(rec, u"$ACADVER");
  dxfHeaderReal(rec, u"$LTSCALE", 8.0);
  readInto(m_db.get(), rec, 33);
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), 8.0);
}

// ---- The pre-scan ----

TEST_F(DxfHeaderTest, ScanFindsVersionSeedAndSectionStart) {
  struct Case {
    DxfLoaderItems items;
    int32_t version;
    uint64_t seed;
    bool hasHeader;
  };
  const Case cases[] = {
      {{{0, "SECTION"},
        {2, "HEADER"},
        {9, "$ACADVER"},
        {1, "AC1015"},
        {9, "$HANDSEED"},
        {5, "2A"},
        {0, "ENDSEC"}},
       23,
       0x2a,
       true},
      {{{0, "SECTION"}, {2, "HEADER"}, {9, "$acadver  "}, {1, "AC1009"}, {0, "ENDSEC"}},
       16,
       0,
       true},
      {{{0, "SECTION"}, {2, "HEADER"}, {9, "$LTSCALE"}, {40, "1.0"}, {0, "ENDSEC"}}, 16, 0, true},
      {{{0, "SECTION"}, {2, "TABLES"}, {0, "ENDSEC"}}, 16, 0, false},
      {{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC9999"}, {0, "ENDSEC"}},
       32766,
       0,
       true},
  };
  for (const Case& c : cases) {
    DxfFilerTestStream stream(dxfLoaderText(c.items) + "0\nEOF\n");
    VySmartPtr<VyDbAsciiDxfFilerImpl> in = VyDbAsciiDxfFilerImpl::create(&stream);
    VyDbDxfHeaderScan scan;
    vyDbDxfScanHeaderSection(in.get(), scan);
    EXPECT_EQ(scan.version, c.version);
    EXPECT_EQ(scan.handseed.value(), c.seed);
    EXPECT_EQ(scan.position > 0, c.hasHeader);
  }
}

// ---- Reading: per-variable rules and failures ----

TEST_F(DxfHeaderTest, ReadAdjustmentsOfIntegers) {
  DbDxfRecorder rec;
  dxfHeaderInt(rec, u"$ORTHOMODE", 70, 5);      // any non-zero is 1
  dxfHeaderInt(rec, u"$DIMTOL", 70, 256);       // low 8 bits are zero
  dxfHeaderInt(rec, u"$DIMALT", 70, 0x101);     // low 8 bits not zero
  dxfHeaderInt(rec, u"$SPLINESEGS", 70, 0x10C); // low 8 bits kept
  readInto(m_db.get(), rec, 33);
  EXPECT_TRUE(m_db->getORTHOMODE());
  EXPECT_FALSE(m_db->getDIMTOL());
  EXPECT_TRUE(m_db->getDIMALT());
  EXPECT_EQ(m_db->getSPLINESEGS(), 12);
}

TEST_F(DxfHeaderTest, NamesMatchWithoutCaseAndTrailingBlanks) {
  DbDxfRecorder rec;
  dxfHeaderReal(rec, u"$ltScale   ", 4.0);
  readInto(m_db.get(), rec, 33);
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), 4.0);
}

TEST_F(DxfHeaderTest, UnknownNamesAreSkippedWithTheirItemsAndReported) {
  DbDxfRecorder rec;
  dxfHeaderVarName(rec, u"$NOSUCH");
  rec.add(10).point = VyGePoint3d(1, 2, 3);
  rec.add(70).integer = 9;
  rec.add(1).text = u"x";
  dxfHeaderVarName(rec, u"$"); // too short to be a name
  rec.add(40).real = 7.0;
  dxfHeaderReal(rec, u"$LTSCALE", 3.0);
  const std::vector<std::string> w = readInto(m_db.get(), rec, 33);
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), 3.0);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0], "Database header: Unknown System Variable $NOSUCH - Invalid");
  EXPECT_EQ(w[1], "Database header: Unknown System Variable $ - Invalid");
}

TEST_F(DxfHeaderTest, RefusedValuesLeaveTheVariableAndTheReadGoesOn) {
  struct Case {
    const char16_t* name;
    int32_t code;
    int64_t value;
  };
  // Each refused variable is followed by one that must still be read.
  const Case cases[] = {
      {u"$MEASUREMENT", 70, 5},
      {u"$CECOLOR", 62, 300},
      {u"$CECOLOR", 62, -2},
      {u"$INTERFERECOLOR", 62, 400},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbDatabase> db = newDb();
    const int32_t measurement = db->getMEASUREMENT();
    const int16_t cecolor = db->getCECOLOR().colorIndex();
    const int16_t interfere = db->getINTERFERECOLOR().colorIndex();
    DbDxfRecorder rec;
    dxfHeaderInt(rec, c.name, c.code, c.value);
    dxfHeaderReal(rec, u"$LTSCALE", 6.0);
    const std::vector<std::string> w = readInto(db.get(), rec, 33);
    ASSERT_EQ(w.size(), 1u) << VyString(c.name).toUtf8();
    EXPECT_NE(w[0].find("System Variable \""), std::string::npos);
    EXPECT_EQ(db->getMEASUREMENT(), measurement);
    EXPECT_EQ(db->getCECOLOR().colorIndex(), cecolor);
    EXPECT_EQ(db->getINTERFERECOLOR().colorIndex(), interfere);
    EXPECT_DOUBLE_EQ(db->getLTSCALE(), 6.0);
  }
}

TEST_F(DxfHeaderTest, ValuesOfTheWrongKindAreRefusedPerVariable) {
  DbDxfRecorder rec;
  dxfHeaderText(rec, u"$LTSCALE", 1, u"wide"); // text where a real belongs
  dxfHeaderVarName(rec, u"$ORTHOMODE");        // no value at all
  dxfHeaderReal(rec, u"$DIMASZ", 0.5);
  dxfHeaderVarName(rec, u"$FILLETRAD");
  rec.add(40).real = std::numeric_limits<double>::quiet_NaN();
  dxfHeaderInt(rec, u"$USERI1", 70, 7);
  const double ltscale = m_db->getLTSCALE();
  const double fillet = m_db->getFILLETRAD();
  const std::vector<std::string> w = readInto(m_db.get(), rec, 33);
  EXPECT_EQ(w.size(), 3u);
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), ltscale);
  EXPECT_DOUBLE_EQ(m_db->getFILLETRAD(), fillet);
  EXPECT_DOUBLE_EQ(m_db->getDIMASZ(), 0.5);
  EXPECT_EQ(m_db->getUSERI1(), 7);
}

TEST_F(DxfHeaderTest, ReportsGoToTheAuditWhenRecovering) {
  DbDxfRecorder rec;
  dxfHeaderInt(rec, u"$NOSUCH", 70, 1);
  dxfHeaderInt(rec, u"$MEASUREMENT", 70, 9);
  VyDbAuditInfo audit(true);
  readInto(m_db.get(), rec, 33, &audit);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(audit.numFixes(), 2);
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(audit.messages()[0].name.toUtf8(), "Database header");
  EXPECT_EQ(audit.messages()[0].value.toUtf8(), "Unknown System Variable $NOSUCH");
  EXPECT_EQ(audit.messages()[1].value.toUtf8(), "System Variable \"MEASUREMENT\"");
  EXPECT_EQ(audit.messages()[1].validation.toUtf8(), "Not 0..1");
  EXPECT_EQ(audit.messages()[1].defaultValue.toUtf8(), "Ignored");
}

TEST_F(DxfHeaderTest, AGroupOtherThanNineEndsTheRead) {
  DbDxfRecorder rec;
  rec.add(70).integer = 1;
  try {
    readInto(m_db.get(), rec, 33);
    FAIL() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(int(e.code()), eInvalidGroupCode);
  }
}

TEST_F(DxfHeaderTest, VersionSeedCodePageAndHostHeldVariables) {
  DbDxfRecorder rec;
  dxfHeaderText(rec, u"$ACADVER", 1, u"AC1032");
  dxfHeaderText(rec, u"$DWGCODEPAGE", 3, u"ANSI_1251");
  dxfHeaderInt(rec, u"$ACADMAINTVER", 90, 105);
  dxfHeaderInt(rec, u"$HANDSEED", 5, 0x500);
  dxfHeaderInt(rec, u"$DRAGMODE", 70, 0);
  dxfHeaderReal(rec, u"$LTSCALE", 9.0);
  readInto(m_db.get(), rec, 33);
  EXPECT_EQ(m_db->getDWGCODEPAGE(), 29);
  int32_t maint = 0;
  m_db->originalFileVersion(&maint);
  EXPECT_EQ(maint, 105);
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), 9.0);
}

TEST_F(DxfHeaderTest, PendingNamesAndPaperSpaceUcsAreApplied) {
  DbDxfRecorder rec;
  dxfHeaderText(rec, u"$CLAYER", 8, u"Walls");
  dxfHeaderText(rec, u"$PUCSNAME", 2, u"Front");
  dxfHeaderVarName(rec, u"$PUCSORGTOP");
  rec.add(10).point = VyGePoint3d(1, 2, 3);
  dxfHeaderVarName(rec, u"$VIEWCTR");
  rec.add(10).point = VyGePoint3d(5, 6, 0);
  dxfHeaderReal(rec, u"$VIEWSIZE", 12.0);
  VyDbDxfPendingHeader pending;
  readInto(m_db.get(), rec, 33, nullptr, &pending);
  EXPECT_EQ(pending.clayer.toUtf8(), "Walls");
  EXPECT_EQ(pending.pucsname.toUtf8(), "Front");
  EXPECT_TRUE(pending.hasPucsOrg[0]);
  EXPECT_FALSE(pending.hasPucsOrg[1]);
  EXPECT_EQ(pending.viewCenter, VyGePoint2d(5, 6));
  EXPECT_DOUBLE_EQ(pending.viewHeight, 12.0);
  vyDbDxfResolveHeaderReferences(m_db.get(), pending);
  EXPECT_EQ(m_db->getPUCSORGTOP(), VyGePoint3d(1, 2, 3));
}

} // namespace

namespace {

// Header reads through the whole loader, into a database with its tables.
class DxfHeaderLoadTest : public DxfLoaderTestRuntime {};

// An R12 header: the database gets its default content (layer "0" and the rest) first.
DxfLoaderItems dxfHeaderLoadText(const DxfLoaderItems& vars) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}};
  dxfLoaderAppend(items, vars);
  dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
  return items;
}

TEST_F(DxfHeaderLoadTest, HeaderVariablesAndNamesReachTheDatabase) {
  load(dxfLoaderText(dxfHeaderLoadText({{9, "$LTSCALE"},
                                        {40, "2.5"},
                                        {9, "$clayer  "},
                                        {8, "NoSuchLayer"},
                                        {9, "$BOGUS"},
                                        {70, "1"},
                                        {40, "2.0"},
                                        {9, "$USERI2"},
                                        {70, "12"}})));
  EXPECT_DOUBLE_EQ(m_db->getLTSCALE(), 2.5);
  EXPECT_EQ(m_db->getUSERI2(), 12);
  // A layer the file does not define gives the table's first layer.
  ASSERT_FALSE(m_db->getCLAYER().isNull());
  VySmartPtr<VyDbObject> layer = m_db->getCLAYER().openOrThrow(kVyDbForRead);
  EXPECT_EQ(VyDbSymbolTableRecord::cast(layer.get())->getName().toUtf8(), "0");
}

TEST_F(DxfHeaderLoadTest, AGroupOtherThanNineInTheHeaderEndsTheLoad) {
  EXPECT_EQ(loadError(dxfLoaderText(dxfHeaderLoadText({{70, "1"}}))), 67);
}

} // namespace

namespace {

// The active viewport record of the database, or null.
VySmartPtr<VyDbViewportTableRecord> dxfHeaderActiveViewport(VyDbDatabase* db) {
  VySmartPtr<VyDbObject> obj = db->viewportTableId().openOrThrow(kVyDbForRead);
  const VyDbObjectId activeId = VyDbViewportTable::cast(obj.get())->activeRecordId();
  if (activeId.isNull())
    return VySmartPtr<VyDbViewportTableRecord>();
  VySmartPtr<VyDbObject> rec = activeId.openOrThrow(kVyDbForRead);
  return VySmartPtr<VyDbViewportTableRecord>(VyDbViewportTableRecord::cast(rec.get()));
}

TEST_F(DxfHeaderLoadTest, ViewSettingsMakeTheActiveViewportOnlyWhenThereIsNone) {
  m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  m_db->setHostServices(&m_host);
  m_db->initialize(0);
  VyDbDxfPendingHeader pending;
  pending.viewCenter = VyGePoint2d(5.0, 6.0);
  pending.viewHeight = 12.0;
  pending.gridMode = 1;
  // An existing active record keeps its view.
  const double before = dxfHeaderActiveViewport(m_db.get())->height();
  vyDbDxfResolveHeaderReferences(m_db.get(), pending);
  EXPECT_DOUBLE_EQ(dxfHeaderActiveViewport(m_db.get())->height(), before);

  {
    VySmartPtr<VyDbViewportTableRecord> active = dxfHeaderActiveViewport(m_db.get());
    VySmartPtr<VyDbObject> w = active->objectId().openOrThrow(kVyDbForWrite);
    active = nullptr;
    w->erase();
  }
  ASSERT_FALSE(dxfHeaderActiveViewport(m_db.get()));
  pending.viewHeight = -1.0;
  try {
    vyDbDxfResolveHeaderReferences(m_db.get(), pending);
    ADD_FAILURE() << "negative height accepted";
  } catch (const VyError& e) {
    EXPECT_EQ(int(e.code()), eInvalidInput);
  }
  pending.viewHeight = 12.0;
  vyDbDxfResolveHeaderReferences(m_db.get(), pending);
  VySmartPtr<VyDbViewportTableRecord> vp = dxfHeaderActiveViewport(m_db.get());
  ASSERT_TRUE(vp);
  EXPECT_EQ(vp->getName().toUtf8(), "*Active");
  EXPECT_EQ(vp->centerPoint(), VyGePoint2d(5.0, 6.0));
  EXPECT_DOUBLE_EQ(vp->height(), 12.0);
  EXPECT_TRUE(vp->gridEnabled());
}

} // namespace

namespace {

TEST_F(DxfHeaderLoadTest, MultilineStyleTravelsByItsDictionaryEntryName) {
  m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  m_db->setHostServices(&m_host);
  m_db->initialize(0);
  const VyDbObjectId current = m_db->getCMLSTYLE();
  ASSERT_FALSE(current.isNull());
  DbDxfRecorder rec(33);
  vyDbDxfWriteHeaderSection(&rec, m_db.get(), 33);
  std::string written;
  for (size_t i = 0; i + 1 < rec.items.size(); ++i)
    if (rec.items[i].code == 9 && rec.items[i].text.compare(u"$CMLSTYLE") == 0)
      written = rec.items[i + 1].text.toUtf8();
  EXPECT_EQ(written, "Standard");

  // An empty or unknown name leaves the current style; a known one is set.
  VyDbDxfPendingHeader pending;
  for (const char16_t* name : {u"", u"NoSuchStyle", u"Standard"}) {
    pending.cmlstyle = VyString(name);
    vyDbDxfResolveHeaderReferences(m_db.get(), pending);
    EXPECT_EQ(m_db->getCMLSTYLE(), current);
  }
  EXPECT_EQ(m_db->getCMLSTYLE(), current);
}

} // namespace
