// The spatial filter: its definition and caches, the file forms, the inverted outline and the
// round trip of inverted clips through older formats.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/database/blocks/VyDbSpatialFilterImpl.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

class DbSpatialFilterTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyResBuf::rxInit();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
    VyDbFilter::rxInit();
    VyDbSpatialFilter::rxInit();
    m_db = newDatabase();
    m_db->setHostServices(&m_host);
  }
  void TearDown() override {
    m_db.release();
    VyDbSpatialFilter::rxUninit();
    VyDbFilter::rxUninit();
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    VyResBuf::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbSpatialFilter> newFilter() {
    return VySmartPtr<VyDbSpatialFilter>(new VyDbSpatialFilter(), kVyRxObjAttach);
  }
  static VyArray<VyGePoint2d> pts(std::initializer_list<VyGePoint2d> list) {
    VyArray<VyGePoint2d> a;
    for (const VyGePoint2d& p : list)
      a.append(p);
    return a;
  }
  // A clip record with a square boundary and a scaled, moved world-to-clip matrix.
  static VyGiClipBoundary sample() {
    VyGiClipBoundary b;
    b.normal = VyGeVector3d(0, 0, 1);
    b.origin = VyGePoint3d(1, 2, 3);
    b.points = pts({VyGePoint2d(0, 0), VyGePoint2d(4, 0), VyGePoint2d(4, 3), VyGePoint2d(0, 3)});
    b.toClipSpace = VyGeMatrix3d::makeScaling(2.0);
    b.toClipSpace(0, 3) = 5.0;
    b.inverseBlockTransform = VyGeMatrix3d::makeTranslation(VyGeVector3d(-1, -1, 0));
    b.frontClipZ = 7.0;
    b.clipFront = true;
    b.backClipZ = -2.0;
    b.clipBack = true;
    return b;
  }
  static VySmartPtr<VyDbSpatialFilter> roundTripDwg(const VyDbSpatialFilter* f,
                                                    VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_kind = kind;
    st.openWrite();
    f->writeDwgFields(&st);
    VyArray<uint8_t> bytes = st.closeWrite();
    VySmartPtr<VyDbSpatialFilter> back = newFilter();
    DbFilingTestStream in;
    in.m_kind = kind;
    in.openReadBytes(bytes);
    EXPECT_EQ(back->readDwgFields(&in), eOk);
    return back;
  }
  VyDbObjectId addFilter(const VyGiClipBoundary& b) {
    VySmartPtr<VyDbSpatialFilter> f = newFilter();
    f->setDefinition(b, true);
    return m_db->registerObject(f.get());
  }
  static VySmartPtr<VyDbSpatialFilter> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbSpatialFilter>(VyDbSpatialFilter::cast(o.get()));
  }

  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
};

// Whether two closed-polygon edges that share no end point cross.
bool dbSpfTestCross(const VyGePoint2d& a, const VyGePoint2d& b, const VyGePoint2d& c,
                    const VyGePoint2d& d) {
  auto orient = [](const VyGePoint2d& p, const VyGePoint2d& q, const VyGePoint2d& r) {
    const double v = (q - p).crossProduct(r - p);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

bool dbSpfTestHas(const VyArray<VyGePoint2d>& list, const VyGePoint2d& p) {
  for (uint32_t i = 0; i < list.length(); ++i)
    if (list[i].isEqualTo(p))
      return true;
  return false;
}

} // namespace

TEST_F(DbSpatialFilterTest, NewFilterHasTheDefaults) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(f->isInverted());
  VyGiClipBoundary b;
  bool enabled = false;
  f->getDefinition(b, enabled, false);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(b.points.isEmpty());
  EXPECT_FALSE(b.clipFront);
  EXPECT_EQ(b.frontClipZ, 1e300);
  EXPECT_EQ(b.backClipZ, 1e300);
  EXPECT_FALSE(b.drawBoundary);
  EXPECT_EQ(dbObjTestErrorCode([&] { f->clipExtents(); }), eNotInitializedYet);
  EXPECT_EQ(f->indexClass(), nullptr); // the spatial index class is not registered here
}

TEST_F(DbSpatialFilterTest, FrameIsDrawnAsTheClipFrameSettingSays) {
  struct Case {
    int16_t frame;
    bool forPlot, drawn;
  };
  const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, true},
                        {1, true, true},   {2, false, true}, {2, true, false}};
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(sample(), false);
  for (const Case& c : cases) {
    VyGiClipBoundary b;
    bool enabled = true;
    f->getDefinitionWithFrame(b, enabled, c.forPlot, c.frame);
    EXPECT_EQ(b.drawBoundary, c.drawn) << c.frame << " " << c.forPlot;
    EXPECT_FALSE(enabled);
    EXPECT_EQ(b.points.length(), 4u);
    EXPECT_EQ(b.toClipSpace(0, 3), 5.0);
  }
}

TEST_F(DbSpatialFilterTest, SingularMatricesAreHandedOutAsTheIdentity) {
  VyGiClipBoundary in = sample();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      in.toClipSpace(r, c) = 0.0;
  // Two parallel columns.
  in.inverseBlockTransform(0, 1) = 1.0;
  in.inverseBlockTransform(1, 1) = 0.0;
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(in, true);
  VyGiClipBoundary out;
  bool enabled = false;
  f->getDefinitionWithFrame(out, enabled, false, 0);
  EXPECT_TRUE(out.toClipSpace.isEqualTo(VyGeMatrix3d::kIdentity));
  EXPECT_TRUE(out.inverseBlockTransform.isEqualTo(VyGeMatrix3d::kIdentity));
  EXPECT_TRUE(f->getClipSpaceToWcsMatrix().isEqualTo(VyGeMatrix3d::kIdentity));
  // The stored matrix is kept as it was.
  EXPECT_EQ(f->getOriginalInverseBlockXform()(0, 1), 1.0);
  EXPECT_TRUE(vyDbIsSingularClipMatrix(in.toClipSpace));
  VyGeMatrix3d nan;
  nan(1, 1) = std::nan("");
  EXPECT_TRUE(vyDbIsSingularClipMatrix(nan));
  EXPECT_FALSE(vyDbIsSingularClipMatrix(sample().toClipSpace));
}

TEST_F(DbSpatialFilterTest, DefinitionFromMatrixDerivesThePlaneAndSwitchesPlanesOff) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  const VyGeMatrix3d toClip = VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, -4));
  f->setDefinitionFromMatrix(pts({VyGePoint2d(0, 0), VyGePoint2d(1, 1)}), toClip, 1e300, 3.0, true);
  VyArray<VyGePoint2d> p;
  VyGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = false;
  f->getDefinitionData(p, normal, elevation, front, back, enabled);
  EXPECT_EQ(elevation, 4.0);
  EXPECT_EQ(front, 1e300);
  EXPECT_EQ(back, 3.0);
  EXPECT_TRUE(normal.isEqualTo(VyGeVector3d(0, 0, 1)));
  VyGiClipBoundary b;
  f->getDefinitionWithFrame(b, enabled, false, 0);
  EXPECT_FALSE(b.clipFront);
  EXPECT_TRUE(b.clipBack);
  EXPECT_TRUE(b.origin.isEqualTo(VyGePoint3d(0, 0, 4)));
  const VyGeExtents3d box = f->clipExtents();
  EXPECT_TRUE(box.minPoint().isEqualTo(VyGePoint3d(0, 0, 3.0)));
  EXPECT_EQ(box.maxPoint().z, 1e300);
  // Bad input changes nothing.
  EXPECT_EQ(dbObjTestErrorCode([&] {
              f->setDefinitionFromNormal(p, VyGeVector3d(0, 0, 0), 0, 1e300, 1e300, true);
            }),
            eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] {
              f->setDefinitionFromMatrix(pts({VyGePoint2d(std::nan(""), 0)}), toClip, 1, 1, true);
            }),
            eInvalidInput);
  f->getPoints(p);
  EXPECT_EQ(p.length(), 2u);
}

TEST_F(DbSpatialFilterTest, DefinitionFromNormalUsesTheElevation) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinitionFromNormal(pts({VyGePoint2d(-1, -1), VyGePoint2d(1, 1)}), VyGeVector3d(0, 0, 2),
                             6.0, 1e300, 1e300, true);
  VyArray<VyGePoint2d> p;
  VyGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = false;
  f->getDefinitionData(p, normal, elevation, front, back, enabled);
  EXPECT_NEAR(elevation, 6.0, 1e-12);
  EXPECT_TRUE(normal.isEqualTo(VyGeVector3d(0, 0, 1)));
}

TEST_F(DbSpatialFilterTest, DwgFileFormDropsOffPlanesAndInvertedData) {
  VyGiClipBoundary b = sample();
  b.clipFront = false; // its distance is not filed
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(b, false);
  f->setInverted(true);
  VySmartPtr<VyDbSpatialFilter> back = roundTripDwg(f.get(), kVyDbFileFiler);
  VyGiClipBoundary out;
  bool enabled = true;
  back->getDefinitionWithFrame(out, enabled, false, 0);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(back->isInverted());
  EXPECT_EQ(out.frontClipZ, 1e300);
  EXPECT_EQ(out.backClipZ, -2.0);
  EXPECT_EQ(out.points.length(), 4u);
  EXPECT_TRUE(out.origin.isEqualTo(VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(out.toClipSpace.isEqualTo(b.toClipSpace));
  EXPECT_TRUE(out.inverseBlockTransform.isEqualTo(b.inverseBlockTransform));
}

TEST_F(DbSpatialFilterTest, DwgCopyFormCarriesTheInvertedOutline) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(sample(), true);
  f->setInverted(true);
  const VyArray<VyGePoint2d> outline = f->invertedOutline();
  ASSERT_GE(outline.length(), 3u);
  VySmartPtr<VyDbSpatialFilter> back = roundTripDwg(f.get(), kVyDbCopyFiler);
  EXPECT_TRUE(back->isInverted());
  EXPECT_EQ(back->invertedOutline(), outline);
  VyArray<VyGePoint2d> p;
  back->getPoints(p);
  EXPECT_EQ(p.length(), 4u);
}

TEST_F(DbSpatialFilterTest, DwgDataThatEndsEarlyOrCountsBackwardsIsRefused) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(sample(), true);
  DbFilingTestStream st;
  st.m_kind = kVyDbCopyFiler;
  st.openWrite();
  f->writeDwgFields(&st);
  VyArray<uint8_t> bytes = st.closeWrite();
  bytes.resize(bytes.length() / 2);
  DbFilingTestStream in;
  in.m_kind = kVyDbCopyFiler;
  in.openReadBytes(bytes);
  VySmartPtr<VyDbSpatialFilter> back = newFilter();
  EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&in); }), -1);

  DbFilingTestStream neg;
  neg.m_kind = kVyDbCopyFiler;
  neg.openWrite();
  f->VyDbObject::writeDwgFields(&neg);
  neg.writeInt16(-3);
  VyArray<uint8_t> negBytes = neg.closeWrite();
  DbFilingTestStream negIn;
  negIn.m_kind = kVyDbCopyFiler;
  negIn.openReadBytes(negBytes);
  EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&negIn); }), -1);
}

TEST_F(DbSpatialFilterTest, DxfRoundTripAndTheFortyGroups) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(sample(), true);
  DbDxfRecorder out;
  f->writeDxfFields(&out);
  EXPECT_EQ(out.find(290), nullptr); // a file filer writes no inverted data
  out.readIndex = 0;
  VySmartPtr<VyDbSpatialFilter> back = newFilter();
  ASSERT_EQ(back->readDxfFields(&out), eOk);
  VyGiClipBoundary b;
  bool enabled = false;
  back->getDefinitionWithFrame(b, enabled, false, 0);
  EXPECT_EQ(b.points.length(), 4u);
  EXPECT_EQ(b.frontClipZ, 7.0);
  EXPECT_EQ(b.backClipZ, -2.0);
  EXPECT_TRUE(b.toClipSpace.isEqualTo(sample().toClipSpace));
  EXPECT_TRUE(b.inverseBlockTransform.isEqualTo(sample().inverseBlockTransform));

  // Without front clipping, the first 40 after the 73 starts the matrices.
  DbDxfRecorder in;
  in.add(100).text = VyString(u"AcDbFilter");
  in.add(100).text = VyString(u"AcDbSpatialFilter");
  in.add(70).integer = 2;
  in.add(10).point = VyGePoint3d(0, 0, 0);
  in.add(10).point = VyGePoint3d(2, 2, 0);
  in.add(72).integer = 0;
  in.add(73).integer = 0;
  for (int i = 0; i < 24; ++i)
    in.add(40).real = ((i % 12) % 5 == 0) ? 1.0 : 0.0; // two identity matrices
  in.add(71).integer = 0;
  VySmartPtr<VyDbSpatialFilter> m = newFilter();
  ASSERT_EQ(m->readDxfFields(&in), eOk);
  m->getDefinitionWithFrame(b, enabled, false, 0);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(b.clipFront);
  EXPECT_EQ(b.frontClipZ, 1e300);
  EXPECT_TRUE(b.toClipSpace.isEqualTo(VyGeMatrix3d::kIdentity));
}

TEST_F(DbSpatialFilterTest, DxfPointsBeyondTheCountOrMatricesCutShortAreRefused) {
  DbDxfRecorder extra;
  extra.add(100).text = VyString(u"AcDbFilter");
  extra.add(100).text = VyString(u"AcDbSpatialFilter");
  extra.add(70).integer = 1;
  extra.add(10).point = VyGePoint3d(0, 0, 0);
  extra.add(10).point = VyGePoint3d(1, 1, 0);
  EXPECT_EQ(dbObjTestErrorCode([&] { newFilter()->readDxfFields(&extra); }), eInvalidIndex);

  DbDxfRecorder shortMatrix;
  shortMatrix.add(100).text = VyString(u"AcDbFilter");
  shortMatrix.add(100).text = VyString(u"AcDbSpatialFilter");
  shortMatrix.add(73).integer = 0;
  for (int i = 0; i < 5; ++i)
    shortMatrix.add(40).real = 1.0;
  EXPECT_NE(dbObjTestErrorCode([&] { newFilter()->readDxfFields(&shortMatrix); }), -1);

  DbDxfRecorder negative;
  negative.add(100).text = VyString(u"AcDbFilter");
  negative.add(100).text = VyString(u"AcDbSpatialFilter");
  negative.add(70).integer = -4;
  EXPECT_EQ(dbObjTestErrorCode([&] { newFilter()->readDxfFields(&negative); }), eInvalidInput);
}

TEST_F(DbSpatialFilterTest, KeyholeOutlineRunsAroundTheRectangleAndTheBoundary) {
  const VyArray<VyGePoint2d> rect = pts({VyGePoint2d(2, 3), VyGePoint2d(5, 6)});
  VyArray<VyGePoint2d> outline;
  ASSERT_TRUE(vyDbKeyholeOutline(rect, 0, 0, 10, 10, outline));
  ASSERT_EQ(outline.length(), 11u);
  const VyGePoint2d must[] = {VyGePoint2d(0, 0),  VyGePoint2d(0, 10), VyGePoint2d(10, 10),
                              VyGePoint2d(10, 0), VyGePoint2d(2, 3),  VyGePoint2d(2, 6),
                              VyGePoint2d(5, 6),  VyGePoint2d(5, 3)};
  for (const VyGePoint2d& p : must)
    EXPECT_TRUE(dbSpfTestHas(outline, p)) << p.x << "," << p.y;
  const uint32_t n = outline.length();
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1)
        continue; // neighbours through the closing edge
      EXPECT_FALSE(
          dbSpfTestCross(outline[i], outline[(i + 1) % n], outline[k], outline[(k + 1) % n]))
          << i << " " << k;
    }
  // No boundary: no outline.
  VyArray<VyGePoint2d> none;
  EXPECT_FALSE(vyDbKeyholeOutline(VyArray<VyGePoint2d>(), 0, 0, 1, 1, none));
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(DbSpatialFilterTest, InvertedOutlineIsCachedUntilTheDefinitionChanges) {
  VySmartPtr<VyDbSpatialFilter> f = newFilter();
  f->setDefinition(sample(), true);
  f->setInverted(true);
  const VyArray<VyGePoint2d> first = f->invertedOutline();
  EXPECT_GE(first.length(), 4u);
  VyGiClipBoundary b;
  bool enabled = false;
  f->getDefinitionWithFrame(b, enabled, false, 0);
  EXPECT_EQ(b.points, first);
  VyGiClipBoundary moved = sample();
  moved.points = pts({VyGePoint2d(0, 0), VyGePoint2d(1, 1)});
  f->setDefinition(moved, true);
  EXPECT_FALSE(f->isInverted());
  f->getDefinitionWithFrame(b, enabled, false, 0);
  EXPECT_EQ(b.points.length(), 2u);
  // Fewer than two points: the outline stays empty.
  VySmartPtr<VyDbSpatialFilter> one = newFilter();
  one->setDefinitionFromMatrix(pts({VyGePoint2d(0, 0)}), VyGeMatrix3d(), 1e300, 1e300, true);
  one->setInverted(true);
  EXPECT_TRUE(one->invertedOutline().isEmpty());
}

TEST_F(DbSpatialFilterTest, InvertedClipsRoundTripThroughOlderFormats) {
  const VyDbObjectId id = addFilter(sample());
  VyArray<VyGePoint2d> outline;
  {
    VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForWrite);
    f->setInverted(true);
    outline = f->invertedOutline();
  }
  {
    VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForRead);
    f->impl()->prepareForOlderSave(f.get(), 0, 27);
    VyArray<VyGePoint2d> p;
    f->getPoints(p);
    EXPECT_EQ(p, outline); // the file carries the outline as an ordinary clip
  }
  {
    // Loaded back: the file form has no inverted flag.
    VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForWrite);
    f->setInverted(false);
    f->impl()->restoreAfterOlderLoad(f.get(), 0, 27);
    EXPECT_TRUE(f->isInverted());
    VyArray<VyGePoint2d> p;
    f->getPoints(p);
    EXPECT_EQ(p, sample().points);
    EXPECT_EQ(f->invertedOutline(), outline);
  }
}

TEST_F(DbSpatialFilterTest, RoundTripRecordOfAnEditedClipIsDropped) {
  const VyDbObjectId id = addFilter(sample());
  {
    VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForWrite);
    f->setInverted(true);
    f->impl()->prepareForOlderSave(f.get(), 0, 27);
  }
  VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForWrite);
  // Another program changed the boundary in the file.
  const VyArray<VyGePoint2d> edited = pts({VyGePoint2d(0, 0), VyGePoint2d(9, 9)});
  f->setDefinitionFromMatrix(edited, VyGeMatrix3d(), 1e300, 1e300, true);
  f->setInverted(false); // as read from the file
  f->impl()->restoreAfterOlderLoad(f.get(), 0, 27);
  EXPECT_FALSE(f->isInverted());
  VyArray<VyGePoint2d> p;
  f->getPoints(p);
  EXPECT_EQ(p, edited);
  VyArray<VyString> keys;
  keys.append(VyString(u"ACAD_XREC_ROUNDTRIP"));
  EXPECT_FALSE(vyOpenXrecordByKeys(f.get(), keys, false)); // the record is gone
}

TEST_F(DbSpatialFilterTest, NoRoundTripRecordForR12OrWithoutTheSetting) {
  const VyDbObjectId id = addFilter(sample());
  VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForWrite);
  f->setInverted(true);
  f->impl()->prepareForOlderSave(f.get(), 0, 16);
  m_host.setSaveRoundTrip(false);
  f->impl()->prepareForOlderSave(f.get(), 0, 27);
  VyArray<VyGePoint2d> p;
  f->getPoints(p);
  EXPECT_EQ(p, sample().points);
  EXPECT_TRUE(f->getExtensionDictionaryId().isNull());
}

TEST_F(DbSpatialFilterTest, ResidentFilterFramesAsItsDatabaseSaysAndNeedsWriteAccess) {
  const VyDbObjectId id = addFilter(sample());
  VySmartPtr<VyDbSpatialFilter> f = open(id, kVyDbForRead);
  VyGiClipBoundary b;
  bool enabled = false;
  // XCLIPFRAME's default 2: a frame on screen, none in plots.
  f->getDefinition(b, enabled, false);
  EXPECT_TRUE(b.drawBoundary);
  f->getDefinition(b, enabled, true);
  EXPECT_FALSE(b.drawBoundary);
  m_db->setXCLIPFRAME(1);
  f->getDefinition(b, enabled, true);
  EXPECT_TRUE(b.drawBoundary);
  EXPECT_EQ(dbObjTestErrorCode([&] { f->setInverted(true); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { f->setDefinition(sample(), true); }), eNotOpenedForWrite);
}
