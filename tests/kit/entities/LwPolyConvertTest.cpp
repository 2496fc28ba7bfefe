// Conversions of the lightweight polyline: its segments as geometry-library curves and back, the
// 2D polyline in both directions, and the identifiers' round trip through older releases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/kit/entities/LwPolyTestSupport.h"
#include "tests/kit/entities/Poly2dTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePolyline3d.h"

namespace {

class LwPolyConvertTest : public Poly2dTestRuntime {
protected:
  void SetUp() override {
    Poly2dTestRuntime::SetUp();
    VyDbPolyline::rxInit();
  }
  void TearDown() override {
    VyDbPolyline::rxUninit();
    Poly2dTestRuntime::TearDown();
  }
  static VySmartPtr<VyDbPolyline> lw(std::initializer_list<VyGePoint2d> pts, bool closed = false) {
    VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
    for (const VyGePoint2d& q : pts)
      p->addVertexAt(p->vertexCount(), q);
    p->setClosed(closed);
    return p;
  }
  // The segments of a polyline, owned.
  static std::vector<std::unique_ptr<VyGeCurve3d>> segmentsOf(const VyDbPolyline* p) {
    VyArray<VyGeCurve3d*> raw;
    p->polylineImpl()->geSegments(raw);
    std::vector<std::unique_ptr<VyGeCurve3d>> out;
    for (VyGeCurve3d* c : raw)
      out.emplace_back(c);
    return out;
  }
};

TEST_F(LwPolyConvertTest, SegmentsWalkTheVerticesAndSkipRepeatedOnes) {
  auto square = segmentsOf(lw({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true).get());
  ASSERT_EQ(square.size(), 4u);
  for (const auto& s : square)
    EXPECT_EQ(s->type(), kLineSeg3d);
  EXPECT_EQ(static_cast<VyGeLineSeg3d*>(square[3].get())->endPoint(), VyGePoint3d(0, 0, 0));

  EXPECT_TRUE(segmentsOf(lw({{2, 2}, {2, 2}, {2, 2}}, true).get()).empty());
  EXPECT_EQ(segmentsOf(lw({{0, 0}, {0, 0}, {3, 0}, {3, 0}, {3, 4}}).get()).size(), 2u);

  // An arc and a line in a flipped plane at an elevation: world ends match the vertices.
  VySmartPtr<VyDbPolyline> p = lw({{0, 0}, {2, 0}, {2, 3}});
  p->setBulgeAt(0, -1.0);
  p->setElevation(4);
  p->setNormal(VyGeVector3d(0, 0, -1));
  auto mixed = segmentsOf(p.get());
  ASSERT_EQ(mixed.size(), 2u);
  ASSERT_EQ(mixed[0]->type(), kCircArc3d);
  const VyGeCircArc3d* arc = static_cast<VyGeCircArc3d*>(mixed[0].get());
  VyGePoint3d v0, v1, v2;
  p->pointAt(0, v0);
  p->pointAt(1, v1);
  p->pointAt(2, v2);
  EXPECT_TRUE(curveTestNear(arc->startPoint(), v0));
  EXPECT_TRUE(curveTestNear(arc->endPoint(), v1));
  EXPECT_NEAR(arc->radius(), 1.0, 1e-12);
  EXPECT_TRUE(curveTestNear(static_cast<VyGeLineSeg3d*>(mixed[1].get())->endPoint(), v2));
}

TEST_F(LwPolyConvertTest, SegmentsBuildThePolylineWhateverWayThePlaneFaces) {
  const VyGeLineSeg3d line(VyGePoint3d(0, 0, 5), VyGePoint3d(2, 0, 5));
  // Counter-clockwise about +Z from (2,0) through (3,-1) to (4,0).
  const VyGeCircArc3d arc(VyGePoint3d(3, 0, 5), VyGeVector3d(0, 0, 1), VyGeVector3d(-1, 0, 0), 1.0,
                          0.0, std::acos(-1.0));
  VyArray<const VyGeCurve3d*> segments;
  segments.append(&line);
  segments.append(&arc);
  for (double nz : {1.0, -1.0}) {
    SCOPED_TRACE(nz);
    VySmartPtr<VyDbPolyline> p = lw({{9, 9}, {8, 8}}, true);
    const VyGePlane plane(VyGePoint3d(0, 0, 5), VyGeVector3d(0, 0, nz));
    ASSERT_EQ(p->polylineImpl()->setFromGeSegments(segments, plane), eOk);
    EXPECT_FALSE(p->isClosed());
    EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0, 1)));
    EXPECT_NEAR(p->elevation(), 5.0, 1e-12);
    ASSERT_EQ(p->vertexCount(), 3u);
    EXPECT_TRUE(lwPolyNear(p->pointAt2d(0), VyGePoint2d(0, 0)));
    EXPECT_TRUE(lwPolyNear(p->pointAt2d(1), VyGePoint2d(2, 0)));
    EXPECT_TRUE(lwPolyNear(p->pointAt2d(2), VyGePoint2d(4, 0)));
    EXPECT_DOUBLE_EQ(p->bulgeAt(0), 0.0);
    EXPECT_NEAR(p->bulgeAt(1), 1.0, 1e-12);
    EXPECT_FALSE(p->hasWidth());
  }
  // A segment of another kind refuses the whole chain and changes nothing.
  const VyGeLine3d infinite(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  segments.append(&infinite);
  VySmartPtr<VyDbPolyline> p = lw({{9, 9}, {8, 8}}, true);
  EXPECT_EQ(p->polylineImpl()->setFromGeSegments(
                segments, VyGePlane(VyGePoint3d(0, 0, 5), VyGeVector3d(0, 0, 1))),
            eIllegalEntityType);
  EXPECT_EQ(p->vertexCount(), 2u);
  EXPECT_TRUE(p->isClosed());
}

TEST_F(LwPolyConvertTest, RefusedGeCurvesLeaveThePolylineAsItWas) {
  VySmartPtr<VyDbPolyline> p = lw({{1, 1}, {2, 2}, {3, 1}}, true);
  const VyGeCircArc3d circle(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), 2.0);
  EXPECT_EQ(p->setFromGeCurve(circle), eWrongObjectType);
  VyGePoint3dArray pts;
  pts.append(VyGePoint3d(0, 0, 0));
  pts.append(VyGePoint3d(1, 0, 0));
  pts.append(VyGePoint3d(1, 1, 0));
  const VyGePolyline3d poly3d(pts);
  EXPECT_EQ(p->setFromGeCurve(poly3d), eNotImplementedYet);
  EXPECT_EQ(p->vertexCount(), 3u);
  EXPECT_TRUE(p->isClosed());
}

TEST_F(LwPolyConvertTest, ConvertsToA2dPolylineVertexByVertex) {
  VySmartPtr<VyDbPolyline> p = lw({{0, 0}, {4, 0}, {4, 4}}, true);
  p->setBulgeAt(1, 0.5);
  p->setWidthsAt(0, 1, 2);
  p->setVertexIdentifierAt(2, 8);
  p->setPlinegen(true);
  p->setElevation(3);
  p->setThickness(0.5);
  p->setColorIndex(4);
  VySmartPtr<VyDb2dPolyline> target = VyDb2dPolyline::createNew();
  ASSERT_EQ(p->convertTo2dPolyline(target.get(), false), eOk);
  EXPECT_TRUE(target->isClosed());
  EXPECT_TRUE(target->isLinetypeGenerationOn());
  EXPECT_EQ(target->polyType(), VyDb::k2dSimplePoly);
  EXPECT_DOUBLE_EQ(target->elevation(), 3.0);
  EXPECT_DOUBLE_EQ(target->thickness(), 0.5);
  EXPECT_EQ(target->colorIndex(), 4);
  std::vector<VySmartPtr<VyDb2dVertex>> vertices;
  for (VySmartPtr<VyDbObjectIterator> it = target->vertexIterator(); !it->done(); it->step())
    vertices.push_back(VySmartPtr<VyDb2dVertex>(VyDb2dVertex::cast(it->entity().get())));
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[1]->position(), VyGePoint3d(4, 0, 0));
  EXPECT_DOUBLE_EQ(vertices[1]->bulge(), 0.5);
  EXPECT_DOUBLE_EQ(vertices[0]->startWidth(), 1.0);
  EXPECT_DOUBLE_EQ(vertices[0]->endWidth(), 2.0);
  EXPECT_DOUBLE_EQ(vertices[2]->startWidth(), 0.0);
  EXPECT_EQ(vertices[2]->vertexIdentifier(), 8);
  EXPECT_EQ(vertices[2]->colorIndex(), 4);
  // An identity can only be handed over from a database.
  VySmartPtr<VyDb2dPolyline> other = VyDb2dPolyline::createNew();
  EXPECT_EQ(p->convertTo2dPolyline(other.get(), true), eIllegalReplacement);
}

TEST_F(LwPolyConvertTest, CopiesA2dPolylineWithUniformOrIndividualWidths) {
  struct Case {
    const char* name;
    std::initializer_list<Poly2dV> vertices;
    double constantWidth;
    uint32_t widthEntries;
  };
  const Case cases[] = {
      {"uniform", {{0, 0, 0, 0.5, 0.5}, {1, 0, 0, 0.5, 0.5}, {2, 0, 0, 0.5, 0.5}}, 0.5, 0},
      {"one tapering", {{0, 0, 0, 0.5, 0.5}, {1, 0, 0, 0.5, 0.7}, {2, 0, 0, 0.5, 0.5}}, 0.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDb2dPolyline> source = poly2dMake(c.vertices);
    VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
    ASSERT_EQ(p->convertFrom2dPolyline(source.get(), false), eOk);
    EXPECT_EQ(p->vertexCount(), 3u);
    EXPECT_DOUBLE_EQ(p->constantWidth(), c.constantWidth);
    EXPECT_EQ(p->polylineImpl()->m_widths.length(), c.widthEntries);
    EXPECT_FALSE(p->hasBulges());
  }
  // Bulges and identifiers come along; a single vertex is completed to two.
  VySmartPtr<VyDb2dPolyline> bulged = poly2dMake({{0, 0, 0.3, 0, 0, 0, 5}, {1, 0}}, true);
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  ASSERT_EQ(p->convertFrom2dPolyline(bulged.get(), false), eOk);
  EXPECT_TRUE(p->isClosed());
  EXPECT_DOUBLE_EQ(p->bulgeAt(0), 0.3);
  EXPECT_EQ(p->vertexIdentifierAt(0), 5);
  VySmartPtr<VyDbPolyline> one = VyDbPolyline::createNew();
  ASSERT_EQ(one->convertFrom2dPolyline(poly2dMake({{6, 7}}).get(), false), eOk);
  ASSERT_EQ(one->vertexCount(), 2u);
  EXPECT_EQ(one->pointAt2d(1), VyGePoint2d(6, 7));
}

TEST_F(LwPolyConvertTest, ConvertFromRefusesOtherSources) {
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  VySmartPtr<VyDbLine> line = VyDbLine::createNew();
  EXPECT_EQ(p->convertFrom2dPolyline(line.get(), false), eIllegalEntityType);
  VySmartPtr<VyDb2dPolyline> spline = poly2dMake({{0, 0}, {1, 1}, {2, 0}});
  spline->setPolyType(VyDb::k2dCubicSplinePoly);
  EXPECT_EQ(p->convertFrom2dPolyline(spline.get(), false), eNotApplicable);
  EXPECT_EQ(p->vertexCount(), 0u);
  const VyDbObjectId id = m_db->registerObject(p.get());
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(p->convertFrom2dPolyline(poly2dMake({{0, 0}, {1, 1}}).get(), true), eAlreadyInDatabase);
}

class LwPolyRoundTripTest : public LwPolyConvertTest {
protected:
  void SetUp() override {
    LwPolyConvertTest::SetUp();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
  }
  void TearDown() override {
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    LwPolyConvertTest::TearDown();
  }
};

TEST_F(LwPolyRoundTripTest, IdentifiersTravelThroughAnXrecordInOlderReleases) {
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  for (int32_t i = 0; i < 126; ++i)
    p->addVertexAt(p->vertexCount(), VyGePoint2d(i, 0), 0.0, -1, -1, 1000 + i);
  m_db->registerObject(p.get());
  VyDbPolylineImpl* d = p->polylineImpl();
  d->prepareForOlderSave(p.get(), 0, 27);
  const VyDbRoundTripItems items = vyDbRtReadXrecord(p.get(), VyString(kVyDbRoundTripKey));
  ASSERT_EQ(items.length(), 6u);
  EXPECT_EQ(items[0]->getString().compare(u"VERTEXIDENTIFIER"), 0);
  for (uint32_t i = 1; i < 5; ++i)
    EXPECT_EQ(items[i]->getBinaryChunk().length(), 127u) << i;
  EXPECT_EQ(items[5]->getBinaryChunk().length(), 0u);
  EXPECT_EQ(items[1]->getBinaryChunk()[0], 127);

  // Newer releases keep the identifiers in the record itself.
  VySmartPtr<VyDbPolyline> newer = VyDbPolyline::createNew();
  newer->addVertexAt(0, VyGePoint2d(0, 0), 0.0, -1, -1, 3);
  m_db->registerObject(newer.get());
  newer->polylineImpl()->prepareForOlderSave(newer.get(), 0, 28);
  EXPECT_TRUE(newer->getExtensionDictionaryId().isNull());

  d->m_identifiers.clear();
  d->restoreAfterOlderLoad(p.get(), 0, 27);
  ASSERT_EQ(d->m_identifiers.length(), 126u);
  EXPECT_EQ(p->vertexIdentifierAt(0), 1000);
  EXPECT_EQ(p->vertexIdentifierAt(125), 1125);
  EXPECT_TRUE(vyDbRtOpenXrecord(p.get(), VyString(kVyDbRoundTripKey), false).isNull());
}

TEST_F(LwPolyRoundTripTest, AMalformedRoundTripRecordIsDroppedUnused) {
  VySmartPtr<VyDbPolyline> p = lw({{0, 0}, {1, 0}});
  m_db->registerObject(p.get());
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, VyString(u"VERTEXIDENTIFIER")));
  VySmartPtr<VyResBuf> chunk = VyResBuf::createWithType(310);
  VyArray<uint8_t> bytes = {9, 0, 0, 0, 1, 0, 0, 0}; // claims 9 words, holds 2
  chunk->setBinaryChunk(bytes);
  items.append(chunk);
  vyDbRtWriteXrecord(p.get(), VyString(kVyDbRoundTripKey), items);
  p->polylineImpl()->restoreAfterOlderLoad(p.get(), 0, 27);
  EXPECT_FALSE(p->hasVertexIdentifiers());
  EXPECT_TRUE(vyDbRtOpenXrecord(p.get(), VyString(kVyDbRoundTripKey), false).isNull());
}

TEST_F(LwPolyRoundTripTest, Release14SavesReplaceThePolylineByA2dPolyline) {
  VySmartPtr<VyDbPolyline> p = lw({{0, 0}, {3, 0}, {3, 3}}, true);
  p->setBulgeAt(1, 0.25);
  const VyDbObjectId id = m_db->registerObject(p.get());
  p->polylineImpl()->prepareForOlderSave(p.get(), 0, 19);
  EXPECT_TRUE(p->objectId().isNull());
  VySmartPtr<VyDb2dPolyline> replacement = poly2dOpen(id, kVyDbForRead);
  ASSERT_TRUE(replacement);
  EXPECT_TRUE(replacement->isClosed());
  EXPECT_EQ(replacement->numVertices(), 3u);
  // Later releases keep the polyline.
  VySmartPtr<VyDbPolyline> kept = lw({{0, 0}, {1, 0}});
  const VyDbObjectId keptId = m_db->registerObject(kept.get());
  kept->polylineImpl()->prepareForOlderSave(kept.get(), 0, 21);
  EXPECT_EQ(kept->objectId(), keptId);
}

} // namespace
