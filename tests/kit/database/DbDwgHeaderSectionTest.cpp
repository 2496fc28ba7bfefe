// The DWG header variables section: write -> read round trips per release, the derived release-14
// dimension fields, the flag word, the reference-only writers, and damaged input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyBitBuffer.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDwgMemoryStream.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/services/VyDbDwgHeaderSection.h"
#include "tests/kit/database/DbFilerTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"

namespace {

// A stream that reports a chosen release and filer kind, as the file, undo and clone filers do.
class DbDwgHeaderStream : public VyDwgMemoryStream {
public:
  DbDwgHeaderStream(int32_t version, VyDbFilerKind kind) : m_version(version), m_kind(kind) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbFilerKind filerType() const override { return m_kind; }

private:
  int32_t m_version;
  VyDbFilerKind m_kind;
};
using DbDwgHeaderTestStream = VyStaticRxObject<DbDwgHeaderStream>;

// Counts what a writer sends: value fields and object references.
class DbDwgHeaderCountingStream : public DbDwgHeaderStream {
public:
  using DbDwgHeaderStream::DbDwgHeaderStream;
  int values = 0;
  int refs = 0;
  void writeBool(bool v) override { ++values, DbDwgHeaderStream::writeBool(v); }
  void writeString(const VyString& v) override { ++values, DbDwgHeaderStream::writeString(v); }
  void writeInt8(int8_t v) override { ++values, DbDwgHeaderStream::writeInt8(v); }
  void writeUInt8(uint8_t v) override { ++values, DbDwgHeaderStream::writeUInt8(v); }
  void writeInt16(int16_t v) override { ++values, DbDwgHeaderStream::writeInt16(v); }
  void writeInt32(int32_t v) override { ++values, DbDwgHeaderStream::writeInt32(v); }
  void writeInt64(int64_t v) override { ++values, DbDwgHeaderStream::writeInt64(v); }
  void writeDouble(double v) override { ++values, DbDwgHeaderStream::writeDouble(v); }
  void writeDbHandle(VyDbHandle v) override { ++values, DbDwgHeaderStream::writeDbHandle(v); }
  void writePoint2d(const VyGePoint2d& v) override { ++values, DbDwgHeaderStream::writePoint2d(v); }
  void writePoint3d(const VyGePoint3d& v) override { ++values, DbDwgHeaderStream::writePoint3d(v); }
  void writeVector3d(const VyGeVector3d& v) override {
    ++values, DbDwgHeaderStream::writeVector3d(v);
  }
  void writeHardPointerId(const VyDbObjectId& id) override {
    ++refs, DbDwgHeaderStream::writeHardPointerId(id);
  }
  void writeHardOwnershipId(const VyDbObjectId& id) override {
    ++refs, DbDwgHeaderStream::writeHardOwnershipId(id);
  }
};
using DbDwgHeaderTestCountingStream = VyStaticRxObject<DbDwgHeaderCountingStream>;

class DbDwgHeaderTest : public DbObjTestRuntime {
protected:
  // The bytes of the section as the database writes it.
  static VyArray<uint8_t> writeSection(VyDbDatabase* db, int32_t version,
                                       VyDbFilerKind kind = kVyDbFileFiler,
                                       uint64_t* bitsOut = nullptr) {
    DbDwgHeaderTestStream s(version, kind);
    s.openWrite();
    db->writeHeader(&s);
    if (bitsOut)
      *bitsOut = s.sizeInBits();
    return s.closeWrite();
  }
  // Reads the section into the database; answers the bits left unread.
  static uint64_t readSection(VyDbDatabase* db, const VyArray<uint8_t>& bytes, uint64_t bits,
                              int32_t version, VyDbFilerKind kind = kVyDbFileFiler) {
    DbDwgHeaderTestStream s(version, kind);
    VyBitBuffer buf;
    buf.bytes = bytes;
    buf.bitCount = bits;
    s.openRead(buf);
    EXPECT_EQ(db->readHeaderFields(&s), eOk);
    return s.sizeInBits() - s.bitPosition();
  }
  // Write from one database, read into a fresh one; every written bit must be read.
  static VySmartPtr<VyDbDatabase> roundTrip(VyDbDatabase* from, int32_t version,
                                            VyDbFilerKind kind = kVyDbFileFiler) {
    uint64_t bits = 0;
    const VyArray<uint8_t> bytes = writeSection(from, version, kind, &bits);
    VySmartPtr<VyDbDatabase> to = newDatabase();
    EXPECT_EQ(readSection(to.get(), bytes, bits, version, kind), 0u) << "version " << version;
    return to;
  }
};

struct DbDwgHeaderRelease {
  int32_t version;
  const char* name;
};

const DbDwgHeaderRelease kDbDwgHeaderReleases[] = {
    {19, "R13"},   {21, "R14"},   {23, "R2000"}, {25, "R2004"},
    {27, "R2007"}, {29, "R2010"}, {31, "R2013"}, {33, "R2018"},
};

// A value of every kind the section holds, none of them the default.
void dbDwgHeaderSetOddValues(VyDbDatabase* db, const VyDbObjectId& ref) {
  VyDbDatabaseImpl* im = db->dbImpl();
  im->m_hvORTHOMODE = true;              // B
  im->m_hvREGENMODE = false;             // B
  im->m_hvLUNITS = 4;                    // BS
  im->m_hvTREEDEPTH = -12;               // BS, negative
  im->m_hvLTSCALE = 2.5;                 // BD
  im->m_hvFACETRES = 0.0;                // BD, compact form
  im->m_hvMENUNAME = VyString(u"acadx"); // T
  im->m_hvTDUCREATE = VyDbDate(2460000, 1234567);
  im->m_hvTDINDWG = VyDbDate(3, 86399999);
  im->m_hvCECOLOR.setColorIndex(3);              // CMC
  im->m_hvINSBASE = VyGePoint3d(1.0, -2.0, 3.5); // 3BD
  im->m_hvUCSXDIR = VyGeVector3d(0.0, 1.0, 0.0);
  im->m_hvLIMMAX = VyGePoint2d(420.0, 297.0); // 2RD
  im->m_hvCLAYER = ref;                       // Hhp
  im->m_hvUCSNAME = ref;
  im->m_dimVars.setDimscale(4.0);                                 // dimension BD
  im->m_dimVars.setDimtol(1);                                     // dimension B
  im->m_dimVars.setDimdec(6);                                     // dimension BS
  im->m_dimVars.setDimtad(1);                                     // RC before 2000, BS after
  im->m_dimVars.setDimclrd(VyCmColor(VyCmEntityColor::kByBlock)); // dimension CMC
  im->m_dimVars.setDimpost(VyString(u"<> mm"));
  im->m_dimVars.setDimlunit(4);
  im->m_dimVars.setDimfrac(2);
  im->m_hvCELWEIGHT = VyDb::LineWeight(211); // flag word
  im->m_hvENDCAPS = VyDb::EndCaps(1);
  im->m_hvJOINSTYLE = VyDb::JoinStyle(2);
  im->m_hvLWDISPLAY = true;
  im->m_hvXEDIT = false;
  im->m_hvINSUNITS = VyDb::UnitsValue(4);
  im->m_hvVERSIONGUID = VyString(u"{00000000-1111-2222-3333-444444444444}");
  im->m_hvSORTENTS = 5; // RC
  im->m_hvHIDETEXT = false;
  im->m_hvPROJECTNAME = VyString(u"P-7");
  im->m_hvLATITUDE = -33.9; // release 2007 block
  im->m_hvCAMERADISPLAY = true;
  im->m_hvSOLIDHIST = 1;
  im->m_hvTIMEZONE = 2000;
  im->m_hvLOFTNORMALS = VyDb::LoftNormalsType(3);
  im->m_dimVars.setDimfxl(0.75);
  im->m_dimVars.setDimmzs(VyString(u"cm")); // release 2010
  im->m_hvXCLIPFRAME = 2;
  im->m_hvREQUIREDVERSIONS = 0x123456789A; // BLL, release 2013
  im->m_hdrReservedText[1] = VyString(u"kept");
  db->setHandseed(VyDbHandle(0x4242));
}

} // namespace

TEST_F(DbDwgHeaderTest, EveryKindOfValueSurvivesTheRoundTripOfEachRelease) {
  for (const DbDwgHeaderRelease& r : kDbDwgHeaderReleases) {
    SCOPED_TRACE(r.name);
    VySmartPtr<VyDbDatabase> a = newDatabase();
    const VyDbObjectId ref = a->idForHandle(VyDbHandle(0x51), true);
    dbDwgHeaderSetOddValues(a.get(), ref);
    VySmartPtr<VyDbDatabase> b = roundTrip(a.get(), r.version);
    const VyDbDatabaseImpl* im = b->dbImpl();
    const int32_t v = r.version;
    EXPECT_TRUE(im->m_hvORTHOMODE);
    EXPECT_FALSE(im->m_hvREGENMODE);
    EXPECT_EQ(im->m_hvLUNITS, 4);
    EXPECT_EQ(im->m_hvTREEDEPTH, -12);
    EXPECT_EQ(im->m_hvLTSCALE, 2.5);
    EXPECT_EQ(im->m_hvFACETRES, 0.0);
    EXPECT_EQ(im->m_hvMENUNAME, VyString(u"acadx"));
    EXPECT_EQ(im->m_hvTDUCREATE.julianDay(), 2460000u);
    EXPECT_EQ(im->m_hvTDUCREATE.msecsPastMidnight(), 1234567u);
    EXPECT_EQ(im->m_hvTDINDWG.msecsPastMidnight(), 86399999u);
    EXPECT_EQ(im->m_hvCECOLOR.colorIndex(), 3);
    EXPECT_EQ(im->m_hvINSBASE, VyGePoint3d(1.0, -2.0, 3.5));
    EXPECT_EQ(im->m_hvUCSXDIR, VyGeVector3d(0.0, 1.0, 0.0));
    EXPECT_EQ(im->m_hvLIMMAX, VyGePoint2d(420.0, 297.0));
    EXPECT_TRUE(im->m_hvCLAYER == ref);
    EXPECT_TRUE(im->m_hvUCSNAME == ref);
    EXPECT_EQ(im->m_dimVars.dimscale(), 4.0);
    EXPECT_TRUE(im->m_dimVars.dimtol());
    EXPECT_EQ(im->m_dimVars.dimdec(), 6);
    EXPECT_EQ(im->m_dimVars.dimtad(), 1);
    EXPECT_EQ(im->m_dimVars.dimclrd().colorIndex(), 0);
    EXPECT_EQ(im->m_dimVars.dimpost(), VyString(u"<> mm"));
    // Through DIMUNIT before 2000: 4 with 2 is DIMUNIT 6, which splits back the same way.
    EXPECT_EQ(im->m_dimVars.dimlunit(), 4);
    EXPECT_EQ(im->m_dimVars.dimfrac(), 2);
    EXPECT_EQ(b->handseed().value(), 0x4242u);
    EXPECT_EQ(im->m_hdrReservedText[1], VyString(u"kept"));
    if (vyDwgAfter(v, VyDwgRelease::kR14)) {
      EXPECT_EQ(int32_t(im->m_hvCELWEIGHT), 211);
      EXPECT_EQ(int32_t(im->m_hvENDCAPS), 1);
      EXPECT_EQ(int32_t(im->m_hvJOINSTYLE), 2);
      EXPECT_TRUE(im->m_hvLWDISPLAY);
      EXPECT_FALSE(im->m_hvXEDIT);
      EXPECT_EQ(int32_t(im->m_hvINSUNITS), 4);
      EXPECT_EQ(im->m_hvVERSIONGUID, VyString(u"{00000000-1111-2222-3333-444444444444}"));
    } else {
      EXPECT_EQ(int32_t(im->m_hvCELWEIGHT), -1) << "no flag word before 2000";
    }
    if (vyDwgAfter(v, VyDwgRelease::k2000)) {
      EXPECT_EQ(im->m_hvSORTENTS, 5);
      EXPECT_FALSE(im->m_hvHIDETEXT);
      EXPECT_EQ(im->m_hvPROJECTNAME, VyString(u"P-7"));
    } else {
      EXPECT_EQ(im->m_hvSORTENTS, 127);
    }
    if (vyDwgAfter(v, VyDwgRelease::k2004)) {
      EXPECT_EQ(im->m_hvLATITUDE, -33.9);
      EXPECT_TRUE(im->m_hvCAMERADISPLAY);
      EXPECT_EQ(im->m_hvSOLIDHIST, 1);
      EXPECT_EQ(im->m_hvTIMEZONE, 2000);
      EXPECT_EQ(int32_t(im->m_hvLOFTNORMALS), 3);
      EXPECT_EQ(im->m_dimVars.dimfxl(), 0.75);
    } else {
      EXPECT_EQ(im->m_hvLATITUDE, 37.795);
    }
    if (vyDwgAfter(v, VyDwgRelease::k2007))
      EXPECT_EQ(im->m_dimVars.dimmzs(), VyString(u"cm"));
    else
      EXPECT_TRUE(im->m_dimVars.dimmzs().isEmpty());
    EXPECT_EQ(im->m_hvREQUIREDVERSIONS, vyDwgAfter(v, VyDwgRelease::k2010) ? 0x123456789A : 0);
  }
}

TEST_F(DbDwgHeaderTest, XclipFrameKeepsOnlyItsLowBitBefore2010) {
  struct Case {
    int32_t version;
    int16_t written;
    int16_t expected;
  } cases[] = {{27, 2, 0}, {27, 3, 1}, {29, 2, 2}, {25, 1, 1}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbDatabase> a = newDatabase();
    a->dbImpl()->m_hvXCLIPFRAME = c.written;
    EXPECT_EQ(roundTrip(a.get(), c.version)->dbImpl()->m_hvXCLIPFRAME, c.expected)
        << c.version << " " << c.written;
  }
}

// Release 14 keeps DIMFIT for DIMATFIT and DIMTMOVE together; several pairs share one DIMFIT, so
// a pair such as 2 / 1 comes back as 3 / 1. That loss is the format's own.
TEST_F(DbDwgHeaderTest, Release14DimfitAndDimunitSplitBackThroughTheirTables) {
  struct Case {
    int16_t atfit, tmove;
    int16_t atfitBack, tmoveBack;
  } cases[] = {{0, 0, 0, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {2, 1, 3, 1},
               {1, 2, 3, 2}, {7, 0, 3, 0}, {0, 9, 3, 0}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbDatabase> a = newDatabase();
    a->dbImpl()->m_dimVars.setDimatfit(c.atfit);
    a->dbImpl()->m_dimVars.setDimtmove(c.tmove);
    VySmartPtr<VyDbDatabase> b = roundTrip(a.get(), 21);
    EXPECT_EQ(b->dbImpl()->m_dimVars.dimatfit(), c.atfitBack) << c.atfit << "/" << c.tmove;
    EXPECT_EQ(b->dbImpl()->m_dimVars.dimtmove(), c.tmoveBack) << c.atfit << "/" << c.tmove;
    // From 2000 on both travel on their own.
    VySmartPtr<VyDbDatabase> c2 = roundTrip(a.get(), 23);
    EXPECT_EQ(c2->dbImpl()->m_dimVars.dimatfit(), c.atfit);
    EXPECT_EQ(c2->dbImpl()->m_dimVars.dimtmove(), c.tmove);
  }
}

TEST_F(DbDwgHeaderTest, LineweightCodesOfTheFlagWord) {
  struct Case {
    int32_t lineweight;
    uint32_t code;
    int32_t readBack;
  } cases[] = {{0, 0, 0},    {211, 23, 211}, {5, 1, 5},   {-1, 29, -1},
               {-2, 30, -2}, {-3, 31, -3},   {7, 31, -3}, {300, 31, -3}};
  for (const Case& c : cases) {
    EXPECT_EQ(vyDbDwgHeaderLineweightCode(c.lineweight), c.code) << c.lineweight;
    VySmartPtr<VyDbDatabase> a = newDatabase();
    a->dbImpl()->m_hvCELWEIGHT = VyDb::LineWeight(c.lineweight);
    EXPECT_EQ(int32_t(roundTrip(a.get(), 33)->dbImpl()->m_hvCELWEIGHT), c.readBack) << c.lineweight;
  }
}

TEST_F(DbDwgHeaderTest, PlotStyleReferenceTravelsOnlyForTypeThree) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  const VyDbObjectId style = a->idForHandle(VyDbHandle(0x77), true);
  a->dbImpl()->m_hvCEPSNID = style;
  uint64_t withoutRef = 0, withRef = 0;
  a->dbImpl()->m_hvCEPSNTYPE = 1;
  writeSection(a.get(), 33, kVyDbFileFiler, &withoutRef);
  EXPECT_TRUE(roundTrip(a.get(), 33)->dbImpl()->m_hvCEPSNID.isNull());
  a->dbImpl()->m_hvCEPSNTYPE = 3;
  writeSection(a.get(), 33, kVyDbFileFiler, &withRef);
  EXPECT_GT(withRef, withoutRef);
  EXPECT_TRUE(roundTrip(a.get(), 33)->dbImpl()->m_hvCEPSNID == style);
}

TEST_F(DbDwgHeaderTest, HandseedTravelsOnlyInFiles) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setHandseed(VyDbHandle(0x9000));
  EXPECT_EQ(roundTrip(a.get(), 33, kVyDbFileFiler)->handseed().value(), 0x9000u);
  EXPECT_NE(roundTrip(a.get(), 33, kVyDbCopyFiler)->handseed().value(), 0x9000u);
}

TEST_F(DbDwgHeaderTest, UndoDataCarriesTheCachedDictionaryIds) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  const VyDbObjectId layouts = a->idForHandle(VyDbHandle(0x1A), true);
  const VyDbObjectId groups = a->idForHandle(VyDbHandle(0x1B), true);
  a->dbImpl()->m_dictIds[VyDbDatabaseImpl::kLayoutDict] = layouts;
  a->dbImpl()->m_dictIds[VyDbDatabaseImpl::kGroupDict] = groups;
  VySmartPtr<VyDbDatabase> b = roundTrip(a.get(), 33, kVyDbUndoFiler);
  EXPECT_TRUE(b->dbImpl()->m_dictIds[VyDbDatabaseImpl::kLayoutDict] == layouts);
  EXPECT_TRUE(b->dbImpl()->m_dictIds[VyDbDatabaseImpl::kGroupDict] == groups);
  // A copy filer carries no such block.
  VySmartPtr<VyDbDatabase> c = roundTrip(a.get(), 33, kVyDbCopyFiler);
  EXPECT_TRUE(c->dbImpl()->m_dictIds[VyDbDatabaseImpl::kLayoutDict].isNull());
}

TEST_F(DbDwgHeaderTest, ReferenceCollectingWritersGetReferencesOnly) {
  struct Case {
    VyDbFilerKind kind;
    int32_t plotStyleType;
    int expectedRefs;
  } cases[] = {{kVyDbIdFiler, 0, 48}, {kVyDbPurgeFiler, 0, 48}, {kVyDbIdFiler, 3, 49}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbDatabase> a = newDatabase();
    a->dbImpl()->m_hvCEPSNTYPE = c.plotStyleType;
    DbDwgHeaderTestCountingStream s(33, c.kind);
    s.openWrite();
    a->writeHeader(&s);
    EXPECT_EQ(s.values, 0) << c.kind;
    EXPECT_EQ(s.refs, c.expectedRefs) << c.kind;
  }
}

TEST_F(DbDwgHeaderTest, WblockCloneAddsFourReferencesAfterTheSection) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  DbDwgHeaderTestCountingStream copy(33, kVyDbCopyFiler);
  copy.openWrite();
  a->writeHeader(&copy);
  DbDwgHeaderTestCountingStream wblock(33, kVyDbWblockCloneFiler);
  wblock.openWrite();
  a->writeHeader(&wblock);
  EXPECT_EQ(wblock.refs - copy.refs, 4);
  EXPECT_EQ(wblock.values, copy.values);
}

TEST_F(DbDwgHeaderTest, Release14HostRowsComeFromTheHostAndAreNotReadBack) {
  VyDbHostAppServices writerHost;
  VyDbHostAppServices readerHost;
  writerHost.setOSMODE(99);
  writerHost.setBLIPMODE(1);
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setHostServices(&writerHost);
  uint64_t bits = 0;
  const VyArray<uint8_t> bytes = writeSection(a.get(), 21, kVyDbFileFiler, &bits);
  VySmartPtr<VyDbDatabase> b = newDatabase();
  b->setHostServices(&readerHost);
  EXPECT_EQ(readSection(b.get(), bytes, bits, 21), 0u);
  EXPECT_EQ(readerHost.getOSMODE(), 37);
  EXPECT_EQ(readerHost.getBLIPMODE(), 0);
  // The host row is in the data: another host value changes the bits.
  writerHost.setOSMODE(1);
  const VyArray<uint8_t> changed = writeSection(a.get(), 21);
  ASSERT_EQ(changed.length(), bytes.length());
  bool differs = false;
  for (uint32_t i = 0; i < bytes.length(); ++i)
    differs = differs || changed[i] != bytes[i];
  EXPECT_TRUE(differs);
  a->setHostServices(nullptr);
  b->setHostServices(nullptr);
}

TEST_F(DbDwgHeaderTest, TruncatedSectionFailsWithObjectImproperlyRead) {
  for (const DbDwgHeaderRelease& r : kDbDwgHeaderReleases) {
    VySmartPtr<VyDbDatabase> a = newDatabase();
    uint64_t bits = 0;
    const VyArray<uint8_t> bytes = writeSection(a.get(), r.version, kVyDbFileFiler, &bits);
    for (uint64_t keep : {uint64_t(0), uint64_t(7), bits / 2, bits - 9}) {
      VySmartPtr<VyDbDatabase> b = newDatabase();
      DbDwgHeaderTestStream s(r.version, kVyDbFileFiler);
      VyBitBuffer buf;
      buf.bytes = bytes;
      buf.bitCount = keep;
      s.openRead(buf);
      EXPECT_EQ(dbFilerErrorCode([&] { b->readHeaderFields(&s); }), eObjectImproperlyRead)
          << r.name << " keeping " << keep << " of " << bits << " bits";
    }
  }
}

// This stream already reads NaN and infinity bit patterns as 0; other filers may hand them on.
// The injecting stream turns marker values into NaN (12345.5) and infinities (+-23456.5).
class DbDwgHeaderNanStream : public DbDwgHeaderStream {
public:
  DbDwgHeaderNanStream() : DbDwgHeaderStream(33, kVyDbFileFiler) {}
  static double inject(double v) {
    if (v == 12345.5)
      return std::numeric_limits<double>::quiet_NaN();
    if (v == 23456.5)
      return std::numeric_limits<double>::infinity();
    if (v == -23456.5)
      return -std::numeric_limits<double>::infinity();
    return v;
  }
  double readDouble() override { return inject(DbDwgHeaderStream::readDouble()); }
  VyGePoint2d readPoint2d() override {
    const VyGePoint2d p = DbDwgHeaderStream::readPoint2d();
    return VyGePoint2d(inject(p.x), inject(p.y));
  }
  VyGePoint3d readPoint3d() override {
    const VyGePoint3d p = DbDwgHeaderStream::readPoint3d();
    return VyGePoint3d(inject(p.x), inject(p.y), inject(p.z));
  }
  VyGeVector3d readVector3d() override {
    const VyGeVector3d p = DbDwgHeaderStream::readVector3d();
    return VyGeVector3d(inject(p.x), inject(p.y), inject(p.z));
  }
};

TEST_F(DbDwgHeaderTest, NanAndInfinitiesReadAsTheConstructedDefault) {
  const double nan = 12345.5, inf = 23456.5;
  VySmartPtr<VyDbDatabase> a = newDatabase();
  VyDbDatabaseImpl* im = a->dbImpl();
  im->m_hvLTSCALE = nan;
  im->m_hvTEXTSIZE = inf;
  im->m_hvANGBASE = -inf;
  im->m_hvINSBASE = VyGePoint3d(nan, 1.0, 2.0);
  im->m_hvLIMMAX = VyGePoint2d(5.0, nan);
  im->m_hvUCSYDIR = VyGeVector3d(nan, nan, nan);
  im->m_dimVars.setDimscale(nan);
  im->m_hvLATITUDE = nan;
  uint64_t bits = 0;
  const VyArray<uint8_t> bytes = writeSection(a.get(), 33, kVyDbFileFiler, &bits);
  VyStaticRxObject<DbDwgHeaderNanStream> s;
  VyBitBuffer buf;
  buf.bytes = bytes;
  buf.bitCount = bits;
  s.openRead(buf);
  VySmartPtr<VyDbDatabase> b = newDatabase();
  EXPECT_EQ(b->readHeaderFields(&s), eOk);
  const VyDbDatabaseImpl* back = b->dbImpl();
  EXPECT_EQ(back->m_hvLTSCALE, 1.0);
  EXPECT_EQ(back->m_hvTEXTSIZE, 0.2);
  EXPECT_EQ(back->m_hvANGBASE, 0.0);
  EXPECT_EQ(back->m_hvINSBASE, VyGePoint3d(0.0, 1.0, 2.0));
  EXPECT_EQ(back->m_hvLIMMAX, VyGePoint2d(5.0, 9.0));
  EXPECT_EQ(back->m_hvUCSYDIR, VyGeVector3d(0.0, 1.0, 0.0));
  EXPECT_EQ(back->m_dimVars.dimscale(), 1.0);
  EXPECT_EQ(back->m_hvLATITUDE, 37.795);
}

TEST_F(DbDwgHeaderTest, HugeCoordinatesAreClampedNotRefused) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->dbImpl()->m_hvINSBASE = VyGePoint3d(1e300, -1e300, 0.0);
  EXPECT_EQ(roundTrip(a.get(), 33)->dbImpl()->m_hvINSBASE, VyGePoint3d(1e100, -1e100, 0.0));
}
