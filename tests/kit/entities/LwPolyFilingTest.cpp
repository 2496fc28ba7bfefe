// The lightweight polyline's stored forms: DWG fields (plain and packed vertices, identifiers by
// release, repairs, damaged counts and truncations) and DXF groups (width rule, defaults, bag
// filer, identifiers by release, release-12 form).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/entities/LwPolyTestSupport.h"

namespace {

class LwPolyFilingTest : public LwPolyTestRuntime {
protected:
  // A polyline that uses every field.
  static VySmartPtr<VyDbPolyline> full() {
    VySmartPtr<VyDbPolyline> p = lwMake(
        {{0, 0, 0.5, 1, 2, 11}, {10, 0, 0, 0.5, 0.5}, {10, 5, -1.0}, {0, 5, 0, -1, -1, 4}}, true);
    p->setPlinegen(true);
    p->setElevation(2.5);
    p->setThickness(-1.25);
    p->setNormal(VyGeVector3d(0, 0.6, 0.8));
    return p;
  }
  static void expectSame(const VyDbPolyline* a, const VyDbPolyline* b, bool ids = true) {
    ASSERT_EQ(a->vertexCount(), b->vertexCount());
    for (uint32_t i = 0; i < a->vertexCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(a->pointAt2d(i), b->pointAt2d(i));
      EXPECT_DOUBLE_EQ(a->bulgeAt(i), b->bulgeAt(i));
      double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
      a->widthsAt(i, s1, e1);
      b->widthsAt(i, s2, e2);
      EXPECT_DOUBLE_EQ(s1, s2);
      EXPECT_DOUBLE_EQ(e1, e2);
      EXPECT_EQ(b->vertexIdentifierAt(i), ids ? a->vertexIdentifierAt(i) : 0);
    }
    EXPECT_EQ(a->isClosed(), b->isClosed());
    EXPECT_EQ(a->isPlinegen(), b->isPlinegen());
    EXPECT_DOUBLE_EQ(a->elevation(), b->elevation());
    EXPECT_DOUBLE_EQ(a->thickness(), b->thickness());
    EXPECT_DOUBLE_EQ(a->constantWidth(), b->constantWidth());
    EXPECT_TRUE(curveTestNear(a->normal(), b->normal(), 1e-15));
  }
  static VySmartPtr<VyDbPolyline> dwgRoundTrip(const VyDbPolyline* p, VyDbFilerKind kind,
                                               int32_t version) {
    CurveTestStream s(kind, version);
    p->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<VyDbPolyline> back = VyDbPolyline::createNew();
    EXPECT_EQ(back->readDwgFields(&s), eOk);
    return back;
  }
  static const DbDxfRecItem* nth(const DbDxfRecorder& f, int32_t code, int k) {
    for (const DbDxfRecItem& i : f.items)
      if (i.code == code && k-- == 0)
        return &i;
    return nullptr;
  }
  static int countOf(const DbDxfRecorder& f, int32_t code) {
    int n = 0;
    for (const DbDxfRecItem& i : f.items)
      n += i.code == code;
    return n;
  }
  static VySmartPtr<VyDbPolyline> dxfRead(DbDxfRecorder& f) {
    f.readIndex = 0;
    VySmartPtr<VyDbPolyline> back = VyDbPolyline::createNew();
    EXPECT_EQ(back->readDxfFields(&f), eOk);
    return back;
  }
};

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(LwPolyFilingTest, DwgRoundTripKeepsEveryFieldForEachFilerForm) {
  struct Case {
    const char* name;
    VyDbFilerKind kind;
    int32_t version;
    bool ids;
  };
  const Case cases[] = {{"file 2018 packed", kVyDbFileFiler, 33, true},
                        {"copy 2018 packed", kVyDbCopyFiler, 33, true},
                        {"file 2000 plain", kVyDbFileFiler, 21, false},
                        {"file 2010 without identifiers", kVyDbFileFiler, 27, false},
                        {"undo", kVyDbUndoFiler, 33, true}};
  VySmartPtr<VyDbPolyline> p = full();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbPolyline> back = dwgRoundTrip(p.get(), c.kind, c.version);
    expectSame(p.get(), back.get(), c.ids);
  }
}

TEST_F(LwPolyFilingTest, PackedVerticesTakeTwoBitsForRepeatedCoordinates) {
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  for (int i = 0; i < 50; ++i)
    p->addVertexAt(p->vertexCount(), VyGePoint2d(1.5, 2.5));
  CurveTestStream packed(kVyDbFileFiler, 33), plain(kVyDbFileFiler, 21);
  lwImpl(p.get())->writeDwg(&packed, true);
  lwImpl(p.get())->writeDwg(&plain, true);
  // Each repeated coordinate is one 2-bit "same as before" code.
  EXPECT_LT(packed.bitPosition() + 49 * 100, plain.bitPosition());
  CurveTestStream unpacked(kVyDbFileFiler, 33);
  lwImpl(p.get())->writeDwg(&unpacked, false);
  EXPECT_EQ(unpacked.bitPosition(), plain.bitPosition());
}

TEST_F(LwPolyFilingTest, ConstantWidthAndDefaultsRoundTripThroughTheFlags) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 1}});
  p->setConstantWidth(1.5);
  VySmartPtr<VyDbPolyline> back = dwgRoundTrip(p.get(), kVyDbFileFiler, 33);
  EXPECT_DOUBLE_EQ(back->constantWidth(), 1.5);
  EXPECT_FALSE(back->hasWidth());
  // A bare polyline writes only the flag word and the vertex count before its vertices.
  VySmartPtr<VyDbPolyline> bare = lwMake({{0, 0}, {1, 1}});
  CurveTestStream s(kVyDbCopyFiler, 33);
  lwImpl(bare.get())->writeDwg(&s, true);
  s.rewind();
  EXPECT_EQ(s.readInt16(), 0);
  EXPECT_EQ(s.readInt32(), 2);
}

TEST_F(LwPolyFilingTest, DwgNormalIsRepairedOnRead) {
  struct Case {
    VyGeVector3d written, read;
  };
  const Case cases[] = {
      {{0, 0, -3}, {0, 0, -1}}, {{0, 3, 4}, {0, 0.6, 0.8}}, {{1e-9, 0, 1e-9}, {0, 0, 1}}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 1}});
    lwImpl(p.get())->setNormalUnchecked(c.written);
    VySmartPtr<VyDbPolyline> back = dwgRoundTrip(p.get(), kVyDbCopyFiler, 33);
    EXPECT_TRUE(curveTestNear(back->normal(), c.read, 1e-12))
        << back->normal().x << " " << back->normal().y << " " << back->normal().z;
  }
}

TEST_F(LwPolyFilingTest, FileReadsCompleteTwoVerticesAndDropHugeBulges) {
  VySmartPtr<VyDbPolyline> p = lwMake({{7, 8}});
  lwImpl(p.get())->m_bulges = {1e17};
  VySmartPtr<VyDbPolyline> file = dwgRoundTrip(p.get(), kVyDbFileFiler, 33);
  ASSERT_EQ(file->vertexCount(), 2u);
  EXPECT_EQ(file->pointAt2d(1), VyGePoint2d(7, 8));
  EXPECT_DOUBLE_EQ(file->bulgeAt(0), 0.0);
  // Other filers keep what they read.
  VySmartPtr<VyDbPolyline> copy = dwgRoundTrip(p.get(), kVyDbCopyFiler, 33);
  EXPECT_EQ(copy->vertexCount(), 1u);
}

TEST_F(LwPolyFilingTest, ReferenceFilersSkipThePolylineFields) {
  VySmartPtr<VyDbPolyline> p = full();
  CurveTestStream ids(kVyDbIdFiler, 33), file(kVyDbFileFiler, 33);
  p->writeDwgFields(&ids);
  p->writeDwgFields(&file);
  EXPECT_LT(ids.bitPosition(), file.bitPosition());
}

TEST_F(LwPolyFilingTest, DamagedCountsAreRefusedBeforeAnythingIsSized) {
  struct Case {
    const char* name;
    int16_t flags;
    int32_t vertices, extra;
  };
  const Case cases[] = {{"vertex count beyond the data", 0, 0x7FFFFFF0, 0},
                        {"negative vertex count", 0, -5, 0},
                        {"bulge count beyond the data", 0x10, 2, 0x40000000},
                        {"width count beyond the data", 0x20, 2, 0x7FFFFFFF},
                        {"negative bulge count", 0x10, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveTestStream s(kVyDbFileFiler, 33);
    s.writeInt16(c.flags);
    s.writeInt32(c.vertices);
    if (c.flags)
      s.writeInt32(c.extra);
    for (int i = 0; i < 4; ++i)
      s.writeRawDouble(1.0);
    s.rewind();
    VySmartPtr<VyDbPolyline> p = lwMake({{1, 1}, {2, 2}});
    EXPECT_EQ(dbObjTestErrorCode([&] { lwImpl(p.get())->readDwg(p.get(), &s, true); }),
              eObjectImproperlyRead);
    // Nothing was stored from the damaged record.
    EXPECT_EQ(p->vertexCount(), 2u);
  }
}

TEST_F(LwPolyFilingTest, ValuesThatAreNoNumbersNeverReachThePolyline) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    VyGePoint2d vertex, width;
    double elevation;
  };
  const Case cases[] = {{"vertex", {nan, 0}, {1, 1}, 0},
                        {"width", {0, 0}, {1, HUGE_VAL}, 0},
                        {"elevation", {0, 0}, {1, 1}, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 1}});
    VyDbPolylineImpl* d = lwImpl(p.get());
    d->m_vertices[1] = c.vertex;
    d->m_widths = {c.width};
    d->m_elevation = c.elevation;
    CurveTestStream s(kVyDbCopyFiler, 33);
    d->writeDwg(&s, true);
    s.rewind();
    VySmartPtr<VyDbPolyline> back = lwMake({{5, 5}});
    const int32_t code =
        dbObjTestErrorCode([&] { lwImpl(back.get())->readDwg(back.get(), &s, true); });
    // Either the record is refused as damaged or what it stored is made of numbers.
    EXPECT_TRUE(code == -1 || code == 83) << code;
    const VyDbPolylineImpl* b = lwImpl(back.get());
    EXPECT_TRUE(std::isfinite(b->m_elevation));
    for (const VyGePoint2d& v : b->m_vertices)
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    for (const VyGePoint2d& w : b->m_widths)
      EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  }
}

TEST_F(LwPolyFilingTest, EveryTruncationOfTheRecordThrows) {
  VySmartPtr<VyDbPolyline> p = full();
  CurveTestStream s(kVyDbFileFiler, 33);
  lwImpl(p.get())->writeDwg(&s, true);
  const uint64_t bits = s.bitPosition();
  const VyArray<uint8_t> bytes = s.closeWrite();
  for (uint32_t n = 0; n < (bits + 7) / 8 - 1; ++n) {
    VyArray<uint8_t> cut = bytes;
    cut.resize(n);
    CurveTestStream in(kVyDbFileFiler, 33);
    in.openReadBytes(cut);
    VySmartPtr<VyDbPolyline> back = VyDbPolyline::createNew();
    EXPECT_EQ(dbObjTestErrorCode([&] { lwImpl(back.get())->readDwg(back.get(), &in, true); }),
              eObjectImproperlyRead)
        << n;
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

TEST_F(LwPolyFilingTest, DxfRoundTripKeepsEveryField) {
  VySmartPtr<VyDbPolyline> p = full();
  DbDxfRecorder f;
  p->writeDxfFields(&f);
  const DbDxfRecItem* marker = nullptr;
  for (const DbDxfRecItem& i : f.items)
    if (i.code == 100 && i.text.compare(u"AcDbPolyline") == 0)
      marker = &i;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(f.find(90)->integer, 4);
  EXPECT_EQ(f.find(70)->integer, 129);
  VySmartPtr<VyDbPolyline> back = dxfRead(f);
  expectSame(p.get(), back.get());
}

TEST_F(LwPolyFilingTest, ZeroBulgesAreNotWrittenAndReadBackAsStraight) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0.4}, {1, 0}, {1, 1}, {0, 1}});
  DbDxfRecorder f;
  p->writeDxfFields(&f);
  EXPECT_EQ(countOf(f, 42), 1);
  VySmartPtr<VyDbPolyline> back = dxfRead(f);
  EXPECT_EQ(lwImpl(back.get())->m_bulges.length(), 1u);
  EXPECT_EQ(back->segmentKind(1), VyDbPolyline::kLine);
  // With defaults asked for, every vertex has its bulge group.
  DbDxfRecorder all;
  all.defaults = true;
  p->writeDxfFields(&all);
  EXPECT_EQ(countOf(all, 42), 4);
  EXPECT_NE(all.find(38), nullptr);
  EXPECT_NE(all.find(210), nullptr);
}

TEST_F(LwPolyFilingTest, WidthRuleChoosesGroup43OrPerVertexWidths) {
  struct Case {
    const char* name;
    double constantWidth;
    std::vector<VyGePoint2d> widths;
    bool has43;
    double value43;
    std::vector<VyGePoint2d> perVertex; // empty: no 40/41 groups
  };
  const Case cases[] = {
      {"constant width only", 1.5, {}, true, 1.5, {}},
      {"one short uniform entry", 0, {{2, 2}}, false, 0, {{2, 2}, {0, 0}, {0, 0}}},
      {"full uniform list", 0, {{2, 2}, {2, 2}, {2, 2}}, true, 2, {}},
      {"tapering", 0, {{1, 2}}, false, 0, {{1, 2}, {0, 0}, {0, 0}}},
      {"zero entry under a constant width", 3, {{0, 0}}, false, 0, {{0, 0}, {3, 3}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0}, {2, 0}});
    p->setConstantWidth(c.constantWidth);
    for (uint32_t i = 0; i < c.widths.size(); ++i)
      lwImpl(p.get())->setWidthsAt(i, c.widths[i].x, c.widths[i].y);
    DbDxfRecorder f;
    p->writeDxfFields(&f);
    ASSERT_EQ(f.find(43) != nullptr, c.has43);
    if (c.has43) {
      EXPECT_DOUBLE_EQ(f.find(43)->real, c.value43);
    }
    ASSERT_EQ(countOf(f, 40), int(c.perVertex.size()));
    ASSERT_EQ(countOf(f, 41), int(c.perVertex.size()));
    for (uint32_t i = 0; i < c.perVertex.size(); ++i) {
      EXPECT_DOUBLE_EQ(nth(f, 40, int(i))->real, c.perVertex[i].x);
      EXPECT_DOUBLE_EQ(nth(f, 41, int(i))->real, c.perVertex[i].y);
    }
    // Whatever the form, every vertex reads back with its widths.
    VySmartPtr<VyDbPolyline> back = dxfRead(f);
    for (uint32_t i = 0; i < 3; ++i) {
      double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
      p->widthsAt(i, s1, e1);
      back->widthsAt(i, s2, e2);
      EXPECT_DOUBLE_EQ(s1, s2) << i;
      EXPECT_DOUBLE_EQ(e1, e2) << i;
    }
  }
}

TEST_F(LwPolyFilingTest, DxfWidthsNeedBothGroupsAndADifferentValue) {
  DbDxfRecorder f;
  f.add(100).text = VyString(u"AcDbEntity");
  f.add(100).text = VyString(u"AcDbPolyline");
  f.add(43).real = 1.0;
  f.add(10).point = VyGePoint3d(0, 0, 0);
  f.add(40).real = 3.0; // no 41
  f.add(10).point = VyGePoint3d(1, 0, 0);
  f.add(40).real = 1.0;
  f.add(41).real = 1.0; // equal to the constant width
  f.add(10).point = VyGePoint3d(2, 0, 0);
  f.add(41).real = 4.0;
  f.add(40).real = 2.0;
  f.add(42).real = 1e16; // too large: ignored
  VySmartPtr<VyDbPolyline> back = dxfRead(f);
  ASSERT_EQ(back->vertexCount(), 3u);
  VyDbPolylineImpl* d = lwImpl(back.get());
  ASSERT_EQ(d->m_widths.length(), 3u);
  EXPECT_EQ(d->m_widths[0], VyGePoint2d(1, 1));
  EXPECT_EQ(d->m_widths[2], VyGePoint2d(2, 4));
  EXPECT_TRUE(d->m_bulges.isEmpty());
}

TEST_F(LwPolyFilingTest, WithoutTheSubclassMarkerOnlyTheEntityPartIsRead) {
  DbDxfRecorder f;
  f.add(100).text = VyString(u"AcDbEntity");
  f.add(90).integer = 2;
  f.add(10).point = VyGePoint3d(1, 2, 0);
  VySmartPtr<VyDbPolyline> back = dxfRead(f);
  EXPECT_EQ(back->vertexCount(), 0u);
}

TEST_F(LwPolyFilingTest, IdentifiersInDxfDependOnTheRelease) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0, -1, -1, 5}, {1, 0}, {2, 0, 0, -1, -1, 6}});
  DbDxfRecorder v28(28), v27(27), bag(33, kVyDbBagFiler);
  p->writeDxfFields(&v28);
  p->writeDxfFields(&v27);
  p->writeDxfFields(&bag);
  EXPECT_EQ(countOf(v28, 91), 2);
  EXPECT_EQ(countOf(v27, 91), 0);
  EXPECT_EQ(countOf(bag, 91), 3);
  VySmartPtr<VyDbPolyline> back = dxfRead(v28);
  EXPECT_EQ(back->vertexIdentifierAt(0), 5);
  EXPECT_EQ(back->vertexIdentifierAt(1), 0);
  EXPECT_EQ(back->vertexIdentifierAt(2), 6);
}

TEST_F(LwPolyFilingTest, BagFilerWritesEveryFieldAndReadsItBack) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0, 0.5}, {2, 0}});
  p->setConstantWidth(0.5);
  DbDxfRecorder bag(33, kVyDbBagFiler);
  p->writeDxfFields(&bag);
  for (int32_t code : {38, 39, 43, 210})
    EXPECT_NE(bag.find(code), nullptr) << code;
  EXPECT_EQ(countOf(bag, 40), 3);
  EXPECT_EQ(countOf(bag, 42), 3);
  VySmartPtr<VyDbPolyline> back = dxfRead(bag);
  expectSame(p.get(), back.get());
  EXPECT_FALSE(back->hasWidth());
}

TEST_F(LwPolyFilingTest, DxfNormalIsCheckedAndAHugeCountAllocatesNothing) {
  DbDxfRecorder f;
  f.add(100).text = VyString(u"AcDbEntity");
  f.add(100).text = VyString(u"AcDbPolyline");
  f.add(90).integer = 0x7FFFFFFF;
  f.add(10).point = VyGePoint3d(0, 0, 0);
  f.add(210).point = VyGePoint3d(0, 0, 0);
  VySmartPtr<VyDbPolyline> back = dxfRead(f);
  EXPECT_EQ(back->normal(), VyGeVector3d(0, 0, 1));
  // The file read completes the single vertex.
  EXPECT_EQ(back->vertexCount(), 2u);
  EXPECT_LT(lwImpl(back.get())->m_vertices.physicalLength(), 10000u);
}

TEST_F(LwPolyFilingTest, Release12FormReadsThePolylineGroupsDirectly) {
  DbDxfRecorder f(11);
  f.add(8).text = VyString(u"0");
  f.add(70).integer = 1;
  f.add(38).real = 4.0;
  f.add(10).point = VyGePoint3d(1, 1, 0);
  f.add(42).real = 0.25;
  f.add(10).point = VyGePoint3d(2, 1, 0);
  f.add(1001).text = VyString(u"APP");
  VySmartPtr<VyDbPolyline> back = VyDbPolyline::createNew();
  ASSERT_EQ(back->readDxfFieldsR12(&f), eOk);
  EXPECT_TRUE(back->isClosed());
  EXPECT_DOUBLE_EQ(back->elevation(), 4.0);
  ASSERT_EQ(back->vertexCount(), 2u);
  EXPECT_DOUBLE_EQ(back->bulgeAt(0), 0.25);
  // The extended data is left for the caller.
  EXPECT_EQ(f.items[f.readIndex].code, 1001);
}

} // namespace
