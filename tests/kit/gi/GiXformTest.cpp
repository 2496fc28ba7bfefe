#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiTranslationXformImpl.h"
#include "kit/gi/VyGiXformImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/gi/GiNodeTestSupport.h"
#include "tests/kit/gi/GiRecordingSink.h"

namespace {

constexpr double kXfPi = 3.14159265358979323846;

VyGeMatrix3d xfRows(std::initializer_list<double> values) {
  VyGeMatrix3d m;
  int i = 0;
  for (double v : values) {
    m[i / 4][i % 4] = v;
    ++i;
  }
  return m;
}

VyGeMatrix3d xfScale(double x, double y, double z) {
  return VyGeMatrix3d::makeScaling(VyGeScale3d(x, y, z));
}

VyGeMatrix3d xfTranslation(double x, double y, double z) {
  return VyGeMatrix3d::makeTranslation(VyGeVector3d(x, y, z));
}

// A perspective whose divisor is 1 + z: points at z = 1 come out halved.
VyGeMatrix3d xfPerspective() {
  return xfRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1});
}

int xfCodeOf(void (*f)()) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

// A node fed by an entry point and feeding a recording sink.
template <class Node> class XfNodeTest : public ::testing::Test {
protected:
  GiNodeClasses classes;
  VyStaticRxObject<Node> node;
  VyGiConveyorEntryPoint entry;
  GiRecordingSink sink;

  void SetUp() override {
    node.input().attachSource(entry);
    node.output().setDestination(sink);
  }
  // What the vectorizer draws into.
  VyGiConveyorGeometry& in() { return entry.destination(); }
  const GiSinkCall& only() {
    EXPECT_EQ(sink.calls.size(), 1u);
    static const GiSinkCall none;
    return sink.calls.empty() ? none : sink.calls.front();
  }
};

class GiXformTest : public XfNodeTest<VyGiXformImpl> {};
class XfTranslationTest : public XfNodeTest<VyGiTranslationXformImpl> {};

TEST_F(GiXformTest, ClassifiesMatrices) {
  const double c = std::cos(kXfPi / 6), s = std::sin(kXfPi / 6);
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    VyGiXformImpl::Kind kind;
    bool mirror;
    bool projective;
    double scale;
    bool diagonal;
  } cases[] = {
      {"identity", VyGeMatrix3d(), VyGiXformImpl::kIdentity, false, false, 1.0, false},
      {"translation", xfTranslation(1, 2, 3), VyGiXformImpl::kTranslation, false, false, 1.0,
       false},
      {"translation below the tolerance", xfTranslation(1e-26, 0, -1e-26),
       VyGiXformImpl::kIdentity, false, false, 1.0, false},
      {"rotation", xfRows({c, -s, 0, 5, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       VyGiXformImpl::kSimilarity, false, false, 1.0, false},
      {"uniform scale", xfScale(2, 2, 2), VyGiXformImpl::kSimilarity, false, false, 2.0, true},
      {"mirror", xfScale(-1, 1, 1), VyGiXformImpl::kSimilarity, true, false, 1.0, true},
      {"scaled rotation", xfRows({0, -3, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}),
       VyGiXformImpl::kSimilarity, false, false, 3.0, false},
      {"non-uniform scale", xfScale(2, 1, 1), VyGiXformImpl::kOrthogonal, false, false, 1.0,
       false},
      {"shear", xfRows({1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), VyGiXformImpl::kSkew,
       false, false, 1.0, false},
      // Only the third axis leans, towards the first.
      {"third axis leaning", xfRows({1, 0, 0.6, 0, 0, 1, 0, 0, 0, 0, 0.8, 0, 0, 0, 0, 1}),
       VyGiXformImpl::kSkew, false, false, 1.0, false},
      {"projection onto a plane", xfScale(1, 1, 0), VyGiXformImpl::kDegenerate, false, false,
       1.0, false},
      {"two parallel axes", xfRows({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       VyGiXformImpl::kDegenerate, false, false, 1.0, false},
      {"perspective", xfPerspective(), VyGiXformImpl::kSimilarity, false, true, 1.0, true},
      {"scaled perspective", xfPerspective() * xfScale(1, 2, 1), VyGiXformImpl::kOrthogonal,
       false, true, 1.0, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    node.setTransform(t.matrix);
    EXPECT_EQ(node.kind(), t.kind);
    EXPECT_EQ(node.isMirror(), t.mirror);
    EXPECT_EQ(node.isProjective(), t.projective);
    EXPECT_DOUBLE_EQ(node.scale(), t.scale);
    EXPECT_EQ(node.isDiagonal(), t.diagonal);
    EXPECT_TRUE(node.transform() == t.matrix);
  }
}

// Where the node's source points after each matrix, and whether it was re-pointed.
TEST_F(GiXformTest, RelinksOnlyWhenTheEntryGeometryChanges) {
  GiCountingOutput source;
  VyStaticRxObject<VyGiXformImpl> other;
  other.input().attachSource(source);
  other.output().setDestination(sink);
  enum Target { kSink, kNode, kCompanion };
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    Target target;
    bool repointed;
  } steps[] = {
      {"identity stays out", VyGeMatrix3d(), kSink, false},
      {"rotation puts it in", VyGeMatrix3d::makeRotation(0.5, VyGeVector3d::kZAxis), kNode, true},
      {"another rotation", VyGeMatrix3d::makeRotation(1.0, VyGeVector3d::kXAxis), kNode, false},
      {"scale", xfScale(1, 2, 3), kNode, false},
      {"translation", xfTranslation(1, 0, 0), kCompanion, true},
      {"another translation", xfTranslation(0, 4, 0), kCompanion, false},
      {"identity takes it out", VyGeMatrix3d(), kSink, true},
      {"translation from identity", xfTranslation(0, 0, 2), kCompanion, true},
      {"back to a general matrix", xfScale(2, 2, 2), kNode, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const int before = source.pointings;
    other.setTransform(step.matrix);
    EXPECT_EQ(source.pointings - before, step.repointed ? 1 : 0);
    VyGiConveyorGeometry* target = &source.destination();
    switch (step.target) {
    case kSink:
      EXPECT_EQ(target, &sink);
      break;
    case kNode:
      EXPECT_EQ(target, static_cast<VyGiConveyorGeometry*>(&other));
      break;
    case kCompanion:
      EXPECT_NE(target, &sink);
      EXPECT_NE(target, static_cast<VyGiConveyorGeometry*>(&other));
      break;
    }
  }
}

TEST_F(GiXformTest, PureTranslationGoesThroughTheCompanion) {
  node.setTransform(xfTranslation(10, 20, 30));
  const VyGePoint3d pts[2] = {{0, 0, 0}, {1, 1, 1}};
  const VyGeVector3d normal(0, 0, 2);
  in().polylineProc(2, pts, &normal, nullptr, 7);
  in().circleProc(VyGePoint3d(1, 0, 0), 2.0, VyGeVector3d::kZAxis, nullptr);
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"polyline", "circle"}));
  EXPECT_TRUE(giNear(sink.calls[0].points[0], VyGePoint3d(10, 20, 30)));
  EXPECT_TRUE(giNear(sink.calls[0].points[1], VyGePoint3d(11, 21, 31)));
  // Vectors are not moved, nor normalised.
  EXPECT_TRUE(giNear(sink.calls[0].normal, normal));
  EXPECT_EQ(sink.calls[0].marker, 7);
  EXPECT_TRUE(giNear(sink.calls[1].center, VyGePoint3d(11, 20, 30)));
  EXPECT_EQ(sink.calls[1].radius, 2.0);

  // A new destination of the general node is where the companion delivers.
  GiRecordingSink second;
  node.output().setDestination(second);
  in().xlineProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  ASSERT_EQ(second.ops(), (std::vector<std::string>{"xline"}));
  EXPECT_TRUE(giNear(second.calls[0].points[1], VyGePoint3d(11, 20, 30)));

  // The same after a destination stored without relinking.
  node.setDestinationDirect(sink);
  sink.clear();
  in().rayProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  EXPECT_EQ(sink.ops(), (std::vector<std::string>{"ray"}));
  // A later translation is re-read by the companion.
  node.setTransform(xfTranslation(-1, 0, 0));
  sink.clear();
  in().rayProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  EXPECT_TRUE(giNear(only().points[0], VyGePoint3d(-1, 0, 0)));
}

TEST_F(GiXformTest, CirclesStayCirclesOnlyUnderSimilarities) {
  const VyGePoint3d centre(1, 1, 0);
  node.setTransform(xfScale(2, 2, 2));
  in().circleProc(centre, 1.0, VyGeVector3d::kZAxis, nullptr);
  {
    const GiSinkCall& c = only();
    EXPECT_EQ(c.op, "circle2");
    EXPECT_DOUBLE_EQ(c.radius, 2.0);
    EXPECT_TRUE(giNear(c.center, VyGePoint3d(2, 2, 0)));
    EXPECT_TRUE(giNear(c.normal, VyGeVector3d::kZAxis));
    EXPECT_NEAR(c.startVector.length(), 1.0, 1e-12);
    EXPECT_NEAR(c.startVector.dotProduct(VyGeVector3d::kZAxis), 0.0, 1e-12);
  }
  sink.clear();
  node.setTransform(xfScale(2, 1, 1));
  in().circleProc(centre, 1.0, VyGeVector3d::kZAxis, nullptr);
  const GiSinkCall& e = only();
  ASSERT_EQ(e.op, "ellipArc");
  EXPECT_EQ(e.arcType, kVyGiArcChord);
  ASSERT_TRUE(e.hasEndPoints);
  EXPECT_TRUE(giNear(e.points[0], e.ellipse.startPoint()));
  EXPECT_TRUE(giNear(e.points[1], e.ellipse.startPoint()));
  EXPECT_TRUE(giNear(e.ellipse.center(), VyGePoint3d(2, 1, 0)));
  EXPECT_NEAR(std::max(e.ellipse.majorRadius(), e.ellipse.minorRadius()), 2.0, 1e-9);
  EXPECT_NEAR(std::min(e.ellipse.majorRadius(), e.ellipse.minorRadius()), 1.0, 1e-9);
}

// Degenerate circles and arcs under a non-uniform scale.
TEST_F(GiXformTest, DegenerateCurvesBecomePolylines) {
  node.setTransform(xfScale(2, 1, 1));
  const VyGePoint3d a(0, 0, 0), b(1, 0, 0), c(2, 0, 0);
  const struct {
    const char* name;
    void (*draw)(VyGiConveyorGeometry&, const VyGePoint3d&, const VyGePoint3d&,
                 const VyGePoint3d&);
    const char* op;
    size_t points;
  } cases[] = {
      {"circle of radius 0",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d&, const VyGePoint3d&) {
         g.circleProc(p, 0.0, VyGeVector3d::kZAxis, nullptr);
       },
       "polyline", 1},
      {"circle2 of radius 0",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d&, const VyGePoint3d&) {
         g.circleProc2(p, 0.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, nullptr);
       },
       "polyline", 1},
      {"circle through collinear points",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d& q,
          const VyGePoint3d& r) { g.circleProc(p, q, r, nullptr); },
       "polyline", 3},
      {"circle through one point thrice",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d&, const VyGePoint3d&) {
         g.circleProc(p, p, p, nullptr);
       },
       "polyline", 1},
      {"open arc through collinear points",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d& q,
          const VyGePoint3d& r) { g.circularArcProc(p, q, r, kVyGiArcSimple, nullptr); },
       "polyline", 3},
      {"sector through collinear points",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d& q,
          const VyGePoint3d& r) { g.circularArcProc(p, q, r, kVyGiArcSector, nullptr); },
       "polygon", 3},
      {"chord through coincident points",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d&, const VyGePoint3d&) {
         g.circularArcProc(p, p, p, kVyGiArcChord, nullptr);
       },
       "polygon", 3},
      {"centre arc of radius 0",
       [](VyGiConveyorGeometry& g, const VyGePoint3d& p, const VyGePoint3d&, const VyGePoint3d&) {
         g.circularArcProc(p, 0.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, 1.0,
                           kVyGiArcSimple, nullptr);
       },
       "polyline", 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    sink.clear();
    t.draw(in(), a, b, c);
    const GiSinkCall& call = only();
    EXPECT_EQ(call.op, t.op);
    ASSERT_EQ(call.points.size(), t.points);
    EXPECT_TRUE(giNear(call.points[0], VyGePoint3d(0, 0, 0)));
    if (t.points == 3 && call.points[2].x != 0.0)
      EXPECT_TRUE(giNear(call.points[2], VyGePoint3d(4, 0, 0)));
  }
}

TEST_F(GiXformTest, ArcsUnderNonUniformScaleBecomeEllipticArcs) {
  node.setTransform(xfScale(2, 1, 1));
  // A quarter arc from (1, 0) through (cos 45, sin 45) to (0, 1).
  const double h = std::sqrt(0.5);
  in().circularArcProc(VyGePoint3d(1, 0, 0), VyGePoint3d(h, h, 0), VyGePoint3d(0, 1, 0),
                       kVyGiArcSector, nullptr);
  in().circularArcProc(VyGePoint3d(0, 0, 0), 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis,
                       kXfPi / 2, kVyGiArcSimple, nullptr);
  in().circleProc(VyGePoint3d(1, 0, 0), VyGePoint3d(0, 1, 0), VyGePoint3d(-1, 0, 0), nullptr);
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"ellipArc", "ellipArc", "ellipArc"}));
  const GiSinkCall& three = sink.calls[0];
  EXPECT_EQ(three.arcType, kVyGiArcSector);
  ASSERT_TRUE(three.hasEndPoints);
  EXPECT_TRUE(giNear(three.points[0], VyGePoint3d(2, 0, 0)));
  EXPECT_TRUE(giNear(three.points[1], VyGePoint3d(0, 1, 0)));
  EXPECT_TRUE(giNear(three.ellipse.startPoint(), VyGePoint3d(2, 0, 0)));
  EXPECT_TRUE(giNear(three.ellipse.endPoint(), VyGePoint3d(0, 1, 0)));
  const GiSinkCall& centre = sink.calls[1];
  EXPECT_FALSE(centre.hasEndPoints);
  EXPECT_EQ(centre.arcType, kVyGiArcSimple);
  EXPECT_TRUE(giNear(centre.ellipse.startPoint(), VyGePoint3d(2, 0, 0)));
  EXPECT_TRUE(giNear(centre.ellipse.endPoint(), VyGePoint3d(0, 1, 0)));
  const GiSinkCall& circle = sink.calls[2];
  EXPECT_FALSE(circle.hasEndPoints);
  EXPECT_EQ(circle.arcType, kVyGiArcChord);
  EXPECT_TRUE(giNear(circle.ellipse.center(), VyGePoint3d(0, 0, 0)));
}

TEST_F(GiXformTest, EllipticArcsLeaveWithTheirPrincipalAxes) {
  const VyGeMatrix3d shear = xfRows({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  const VyGeVector3d tilted = VyGeVector3d(1, 2, 3).normalized();
  const VyGeCircArc3d modelArc(VyGePoint3d(1, 1, 1), tilted, tilted.perpendicularVector(), 2.0,
                               0.5, 4.0);
  node.setTransform(shear * xfScale(1, 3, 1));
  in().circularArcProc(modelArc.center(), 2.0, tilted, tilted.perpendicularVector(), 3.5,
                       kVyGiArcSimple, nullptr);
  in().circleProc(modelArc.center(), 2.0, tilted, nullptr);
  in().ellipArcProc(VyGeEllipArc3d(modelArc), nullptr, kVyGiArcSimple, nullptr);
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"ellipArc", "ellipArc", "ellipArc"}));
  for (const GiSinkCall& c : sink.calls) {
    EXPECT_NEAR(c.ellipse.majorAxis().dotProduct(c.ellipse.minorAxis()), 0.0, 1e-9);
    EXPECT_GE(c.ellipse.majorRadius(), c.ellipse.minorRadius());
  }
  const VyGeMatrix3d m = shear * xfScale(1, 3, 1);
  const VyGePoint3d start = modelArc.center() + tilted.perpendicularVector() * 2.0;
  EXPECT_TRUE(giNear(sink.calls[0].ellipse.startPoint(), m * start));
  EXPECT_TRUE(giNear(sink.calls[2].ellipse.startPoint(), m * modelArc.startPoint()));
  EXPECT_TRUE(giNear(sink.calls[2].ellipse.endPoint(), m * modelArc.endPoint()));
}

// Under a mirror the centre form keeps the sense of the sweep: it still ends at the image of the
// model end point.
TEST_F(GiXformTest, CentreArcUnderSimilarityEndsAtTheImageOfItsEnd) {
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
  } cases[] = {
      {"mirror", xfScale(-1, 1, 1)},
      {"scaled rotation", VyGeMatrix3d::makeRotation(0.7, VyGeVector3d::kZAxis) * xfScale(3, 3, 3)},
      {"mirror in a tilted plane",
       VyGeMatrix3d::makeRotation(0.4, VyGeVector3d(1, 1, 0).normalized()) * xfScale(1, 1, -1)},
  };
  const VyGePoint3d centre(1, 2, 0);
  const double sweep = 2.0;
  const VyGePoint3d modelEnd = centre + VyGeVector3d(std::cos(sweep), std::sin(sweep), 0);
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    sink.clear();
    node.setTransform(t.matrix);
    in().circularArcProc(centre, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, sweep,
                         kVyGiArcSimple, nullptr);
    const GiSinkCall& c = only();
    ASSERT_EQ(c.op, "arc");
    EXPECT_DOUBLE_EQ(c.sweep, sweep);
    const VyGeVector3d n = c.normal.normalized();
    const VyGeVector3d x = c.startVector.normalized();
    const VyGePoint3d end =
        c.center + (x * std::cos(sweep) + n.crossProduct(x) * std::sin(sweep)) * c.radius;
    EXPECT_TRUE(giNear(end, t.matrix * modelEnd));
    EXPECT_TRUE(giNear(c.center + c.startVector.normalized() * c.radius,
                       t.matrix * (centre + VyGeVector3d::kXAxis)));
  }
}

TEST_F(GiXformTest, MirrorReversesShellLoopsAndTheirEdgeData) {
  // A square with a triangular hole, then a triangle.
  const int32_t faces[] = {4, 0, 1, 2, 3, -3, 4, 5, 6, 3, 7, 8, 9};
  const int32_t markers[] = {10, 11, 12, 13, 20, 21, 22, 30, 31, 32};
  const uint8_t visibility[] = {1, 0, 1, 1, 2, 1, 0, 1, 1, 0};
  VyGiEdgeData edges;
  edges.selectionMarkers = markers;
  edges.visibility = visibility;
  VyGePoint3d vertices[10];
  for (int i = 0; i < 10; ++i)
    vertices[i] = VyGePoint3d(i, i * i, 0);
  const VyGeVector3d faceNormals[2] = {VyGeVector3d::kZAxis, VyGeVector3d(0, 0, 2)};
  VyGiFaceData faceData;
  faceData.normals = faceNormals;

  node.setTransform(xfScale(-1, 1, 1));
  in().shellProc(10, vertices, 13, faces, &edges, &faceData, nullptr);
  const GiSinkCall& c = only();
  ASSERT_EQ(c.op, "shell");
  EXPECT_EQ(c.faceList, (std::vector<int32_t>{4, 0, 3, 2, 1, -3, 4, 6, 5, 3, 7, 9, 8}));
  ASSERT_NE(c.edgeData, nullptr);
  // Each edge keeps its attributes: the edge 0-1 (marker 10) is now the loop's last edge 1-0.
  EXPECT_EQ(std::vector<int32_t>(c.edgeData->selectionMarkers, c.edgeData->selectionMarkers + 10),
            (std::vector<int32_t>{13, 12, 11, 10, 22, 21, 20, 32, 31, 30}));
  EXPECT_EQ(std::vector<uint8_t>(c.edgeData->visibility, c.edgeData->visibility + 10),
            (std::vector<uint8_t>{1, 1, 0, 1, 0, 1, 2, 0, 1, 1}));
  EXPECT_EQ(c.edgeData->colors, nullptr);
  ASSERT_NE(c.faceData, nullptr);
  EXPECT_TRUE(giNear(c.faceData->normals[1], VyGeVector3d::kZAxis));
  EXPECT_TRUE(giNear(c.points[3], VyGePoint3d(-3, 9, 0)));
  // The caller's arrays are untouched.
  EXPECT_EQ(faces[2], 1);
  EXPECT_EQ(markers[0], 10);

  // TrueType outlines turn the same way.
  sink.clear();
  const uint8_t kinds[10] = {};
  in().ttfPolyDrawProc(10, vertices, 13, faces, kinds, nullptr);
  EXPECT_EQ(only().faceList, (std::vector<int32_t>{4, 0, 3, 2, 1, -3, 4, 6, 5, 3, 7, 9, 8}));

  // Without a mirror the lists pass as given.
  sink.clear();
  node.setTransform(xfScale(2, 2, 2));
  in().shellProc(10, vertices, 13, faces, &edges, nullptr, nullptr);
  EXPECT_EQ(only().faceList, std::vector<int32_t>(faces, faces + 13));
  EXPECT_EQ(only().edgeData, &edges);
}

TEST_F(GiXformTest, MirrorOfAShortFaceListLeavesTheBrokenRecordAlone) {
  // The last record claims five indices but only two follow.
  const int32_t faces[] = {3, 0, 1, 2, 5, 0, 1};
  const int32_t markers[] = {1, 2, 3};
  VyGiEdgeData edges;
  edges.selectionMarkers = markers;
  const VyGePoint3d vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  node.setTransform(xfScale(1, -1, 1));
  in().shellProc(3, vertices, 7, faces, &edges, nullptr, nullptr);
  EXPECT_EQ(only().faceList, (std::vector<int32_t>{3, 0, 2, 1, 5, 0, 1}));
  EXPECT_EQ(std::vector<int32_t>(only().edgeData->selectionMarkers,
                                 only().edgeData->selectionMarkers + 3),
            (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(GiXformTest, FlatOutputFlattensPolylinesUnderAffineMatrices) {
  const VyGePoint3d pts[2] = {{1, 2, 3}, {4, 5, 6}};
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    bool flat;
  } cases[] = {
      {"diagonal", xfScale(2, 2, 2) * xfTranslation(0, 0, 1), true},
      {"rotation", VyGeMatrix3d::makeRotation(0.3, VyGeVector3d::kXAxis), true},
      {"skew", xfRows({1, 0.5, 0, 0, 0, 1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1}), true},
      {"perspective keeps z", xfPerspective(), false},
  };
  node.setFlatOutput(true);
  EXPECT_TRUE(node.flatOutput());
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    sink.clear();
    node.setTransform(t.matrix);
    in().polylineProc(2, pts, nullptr, nullptr, -1);
    in().polygonProc(2, pts, nullptr, nullptr);
    in().rayProc(pts[0], pts[1]);
    ASSERT_EQ(sink.calls.size(), 3u);
    for (int i = 0; i < 2; ++i) {
      const VyGePoint3d full = t.matrix * pts[i];
      const VyGePoint3d expected(full.x, full.y, t.flat ? 0.0 : full.z);
      EXPECT_TRUE(giNear(sink.calls[0].points[i], expected));
      EXPECT_TRUE(giNear(sink.calls[1].points[i], expected));
      // Other primitives keep their depth.
      EXPECT_TRUE(giNear(sink.calls[2].points[i], full));
    }
  }
}

TEST_F(GiXformTest, PerspectiveSamplesCurvesIntoPolylines) {
  node.setTransform(xfPerspective());
  // In the plane z = 1 the divisor is 2: the images lie on the halved curves.
  const VyGePoint3d centre(2, 0, 1);
  in().circleProc(centre, 1.0, VyGeVector3d::kZAxis, nullptr);
  in().circleProc(VyGePoint3d(3, 0, 1), VyGePoint3d(2, 1, 1), VyGePoint3d(1, 0, 1), nullptr);
  in().circularArcProc(centre, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, kXfPi / 2,
                       kVyGiArcSimple, nullptr);
  in().ellipArcProc(VyGeEllipArc3d(VyGeCircArc3d(centre, VyGeVector3d::kZAxis, 1.0)), nullptr,
                    kVyGiArcSimple, nullptr);
  ASSERT_EQ(sink.ops(),
            (std::vector<std::string>{"polyline", "polyline", "polyline", "polyline"}));
  const VyGePoint3d imageCentre(1, 0, 0.5);
  for (const GiSinkCall& c : sink.calls) {
    ASSERT_GE(c.points.size(), 8u);
    EXPECT_EQ(c.marker, -1);
    for (const VyGePoint3d& p : c.points)
      EXPECT_NEAR((p - imageCentre).length(), 0.5, 1e-9);
  }
  // The quarter arc runs from the image of its start to the image of its end.
  EXPECT_TRUE(giNear(sink.calls[2].points.front(), VyGePoint3d(1.5, 0, 0.5)));
  EXPECT_TRUE(giNear(sink.calls[2].points.back(), VyGePoint3d(1, 0.5, 0.5)));
  // Full circles close.
  EXPECT_TRUE(giNear(sink.calls[0].points.front(), sink.calls[0].points.back()));
}

TEST_F(GiXformTest, PerspectiveChordsAndSectorsCloseTheirOutline) {
  node.setTransform(xfPerspective());
  const VyGePoint3d centre(0, 0, 0);
  in().circularArcProc(centre, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, kXfPi / 2,
                       kVyGiArcSector, nullptr);
  in().circularArcProc(centre, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, kXfPi / 2,
                       kVyGiArcChord, nullptr);
  ASSERT_EQ(sink.calls.size(), 2u);
  const std::vector<VyGePoint3d>& sector = sink.calls[0].points;
  EXPECT_TRUE(giNear(sector[sector.size() - 2], centre));
  EXPECT_TRUE(giNear(sector.back(), VyGePoint3d(1, 0, 0)));
  const std::vector<VyGePoint3d>& chord = sink.calls[1].points;
  EXPECT_TRUE(giNear(chord[chord.size() - 2], VyGePoint3d(0, 1, 0)));
  EXPECT_TRUE(giNear(chord.back(), VyGePoint3d(1, 0, 0)));
}

TEST_F(GiXformTest, NormalsAreNormalisedOrDroppedAndExtrusionsScaled) {
  node.setTransform(xfScale(3, 3, 0.5));
  const VyGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  const VyGeVector3d normal(0, 0, 4);
  const VyGeVector3d extrusion(0, 0, 4);
  in().polylineProc(2, pts, &normal, &extrusion, 3);
  const VyGeVector3d inPlane(1, 0, 0);
  node.setTransform(xfScale(0, 1, 1) * xfScale(1, 2, 1));
  in().polygonProc(2, pts, &inPlane, &inPlane);
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_TRUE(giNear(sink.calls[0].normal, VyGeVector3d::kZAxis));
  EXPECT_TRUE(giNear(sink.calls[0].extrusion, VyGeVector3d(0, 0, 2)));
  EXPECT_EQ(sink.calls[0].marker, 3);
  EXPECT_FALSE(sink.calls[1].hasNormal);
  EXPECT_FALSE(sink.calls[1].hasExtrusion);
}

TEST_F(GiXformTest, LightweightPolylinesAndEdgesCarryTheCombinedMatrix) {
  const VyGeMatrix3d m = VyGeMatrix3d::makeRotation(0.5, VyGeVector3d::kZAxis);
  const VyGeMatrix3d given = xfTranslation(1, 0, 0);
  node.setTransform(m);
  const VyGiPolyline* polyline = reinterpret_cast<const VyGiPolyline*>(&given);
  in().plineProc(*polyline, nullptr, 2, 5);
  in().plineProc(*polyline, &given, 0, 0);
  VyArray<VyGeCurve2d*> edges;
  in().edgeProc(edges, &given);
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"pline", "pline", "edge"}));
  EXPECT_TRUE(sink.calls[0].matrix == m);
  EXPECT_EQ(sink.calls[0].fromIndex, 2u);
  EXPECT_EQ(sink.calls[0].bound, 5u);
  EXPECT_TRUE(sink.calls[1].matrix == m * given);
  EXPECT_TRUE(sink.calls[2].matrix == m * given);
}

TEST_F(GiXformTest, ExtentsAreTransformedOnlyWhenAsked) {
  node.setTransform(VyGeMatrix3d::makeRotation(kXfPi / 4, VyGeVector3d::kZAxis));
  const VyGePoint3d box[2] = {{-1, -1, 0}, {1, 1, 2}};
  in().extentsProc(box, true);
  in().extentsProc(box, false);
  ASSERT_EQ(sink.calls.size(), 2u);
  const double r = std::sqrt(2.0);
  EXPECT_TRUE(sink.calls[0].transform);
  EXPECT_TRUE(giNear(sink.calls[0].points[0], VyGePoint3d(-r, -r, 0)));
  EXPECT_TRUE(giNear(sink.calls[0].points[1], VyGePoint3d(r, r, 2)));
  EXPECT_FALSE(sink.calls[1].transform);
  EXPECT_TRUE(giNear(sink.calls[1].points[1], VyGePoint3d(1, 1, 2)));
}

// A sink that answers bounds tests and keeps what it was asked.
class XfBoundsSink : public GiRecordingSink {
public:
  VyGePoint3d point;
  VyGeBoundBlock3d block;
  bool hadBlock = false;
  uint32_t flagsSeen = 0;
  int32_t boundsTestMode() const override { return 3; }
  bool boundsTestProc(int32_t, const VyGePoint3d& p, const VyGeBoundBlock3d* b) override {
    point = p;
    hadBlock = b != nullptr;
    if (b)
      block = *b;
    return true;
  }
  void boundaryInfoProc(const VyGeBoundBlock3d& b, uint32_t& flags) override {
    block = b;
    flagsSeen = flags;
  }
};

TEST_F(GiXformTest, BoundsTestsAskTheDestinationWithTransformedArguments) {
  XfBoundsSink bounds;
  node.output().setDestination(bounds);
  node.setTransform(xfScale(2, 3, 4) * xfTranslation(1, 1, 1));
  EXPECT_EQ(in().boundsTestMode(), 3);
  const VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  EXPECT_TRUE(in().boundsTestProc(0, VyGePoint3d(1, 0, 0), &block));
  EXPECT_TRUE(giNear(bounds.point, VyGePoint3d(4, 3, 4)));
  ASSERT_TRUE(bounds.hadBlock);
  EXPECT_TRUE(bounds.block.isBox());
  EXPECT_TRUE(giNear(bounds.block.minPoint(), VyGePoint3d(2, 3, 4)));
  EXPECT_TRUE(giNear(bounds.block.maxPoint(), VyGePoint3d(4, 6, 8)));
  EXPECT_TRUE(in().boundsTestProc(0, VyGePoint3d(0, 0, 0), nullptr));
  EXPECT_FALSE(bounds.hadBlock);

  // A rotation leaves a parallelepiped.
  node.setTransform(VyGeMatrix3d::makeRotation(0.5, VyGeVector3d::kZAxis));
  in().boundsTestProc(0, VyGePoint3d(0, 0, 0), &block);
  EXPECT_FALSE(bounds.block.isBox());
}

TEST_F(GiXformTest, BoundaryInfoReportsWhatTheMatrixDoes) {
  XfBoundsSink bounds;
  node.output().setDestination(bounds);
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    uint32_t flags;
  } cases[] = {
      {"similarity", xfScale(2, 2, 2), kVyGiBoundaryTransformed},
      {"orthogonal", xfScale(2, 1, 1), kVyGiBoundaryTransformed | kVyGiBoundaryNotSimilar},
      {"degenerate", xfScale(1, 1, 0),
       kVyGiBoundaryTransformed | kVyGiBoundaryNotSimilar | kVyGiBoundaryFlattened},
      {"perspective", xfPerspective(), kVyGiBoundaryTransformed | kVyGiBoundaryFlattened},
      {"translation", xfTranslation(1, 0, 0), kVyGiBoundaryTransformed},
  };
  const VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    node.setTransform(t.matrix);
    uint32_t flags = 0x100;
    in().boundaryInfoProc(block, flags);
    EXPECT_EQ(flags, t.flags | 0x100);
    EXPECT_EQ(bounds.flagsSeen, t.flags | 0x100);
  }
  EXPECT_TRUE(giNear(bounds.block.maxPoint(), VyGePoint3d(2, 1, 1)));
}

TEST_F(GiXformTest, TextShapesImagesAndPointsMoveWithTheMatrix) {
  node.setTransform(xfScale(2, 2, 2) * VyGeMatrix3d::makeRotation(kXfPi / 2, VyGeVector3d::kZAxis));
  const VyGePoint3d p(1, 0, 0);
  const VyGeVector3d u(1, 0, 0), v(0, 1, 0);
  in().textProc(p, u, v, u"ab", 2, true, nullptr, nullptr);
  in().shapeProc(p, u, v, 12, nullptr, nullptr);
  in().rasterImageProc(p, u, v, nullptr, nullptr, 0, false, 50, 50, 0);
  in().rowOfDotsProc(3, p, u);
  const VyGePoint3d pts[2] = {{1, 0, 0}, {0, 1, 0}};
  const int32_t markers[2] = {5, 6};
  in().polypointProc(2, pts, nullptr, nullptr, nullptr, nullptr, markers, 4);
  ASSERT_EQ(sink.ops(),
            (std::vector<std::string>{"text", "shape", "image", "rowOfDots", "polypoint"}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sink.calls[i].op);
    EXPECT_TRUE(giNear(sink.calls[i].points[0], VyGePoint3d(0, 2, 0)));
    EXPECT_TRUE(giNear(sink.calls[i].direction, VyGeVector3d(0, 2, 0)));
    EXPECT_TRUE(giNear(sink.calls[i].upVector, VyGeVector3d(-2, 0, 0)));
  }
  EXPECT_EQ(sink.calls[0].text, u"ab");
  EXPECT_TRUE(sink.calls[0].raw);
  EXPECT_EQ(sink.calls[1].count, 12);
  EXPECT_EQ(sink.calls[3].count, 3);
  EXPECT_TRUE(giNear(sink.calls[3].direction, VyGeVector3d(0, 2, 0)));
  EXPECT_TRUE(giNear(sink.calls[4].points[1], VyGePoint3d(-2, 0, 0)));
  EXPECT_EQ(sink.calls[4].marker, 5);
  EXPECT_EQ(sink.calls[4].count, 4);
}

TEST_F(GiXformTest, ShellAndMeshNormalsAreTransformedIntoCopies) {
  node.setTransform(xfScale(1, 1, 2) * VyGeMatrix3d::makeRotation(kXfPi / 2, VyGeVector3d::kXAxis));
  const VyGePoint3d grid[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const VyGeVector3d vertexNormals[4] = {VyGeVector3d::kZAxis, VyGeVector3d::kZAxis,
                                         VyGeVector3d::kZAxis, VyGeVector3d::kZAxis};
  const VyGeVector3d faceNormal[1] = {VyGeVector3d::kZAxis};
  VyGiFaceData faces;
  faces.normals = faceNormal;
  VyGiVertexData verts;
  verts.normals = vertexNormals;
  verts.orientationFlag = 2;
  VyGiEdgeData edges;
  in().meshProc(2, 2, grid, &edges, &faces, &verts);
  const GiSinkCall& c = only();
  EXPECT_EQ(c.edgeData, &edges);
  ASSERT_NE(c.faceData, &faces);
  ASSERT_NE(c.vertexData, &verts);
  EXPECT_TRUE(giNear(c.faceData->normals[0], VyGeVector3d(0, -1, 0)));
  EXPECT_TRUE(giNear(c.vertexData->normals[3], VyGeVector3d(0, -1, 0)));
  EXPECT_EQ(c.vertexData->orientationFlag, 2);
  EXPECT_TRUE(giNear(c.points[3], VyGePoint3d(1, 0, 2)));
  EXPECT_TRUE(giNear(vertexNormals[3], VyGeVector3d::kZAxis));
}

TEST_F(XfTranslationTest, ActiveOnlyWithANonZeroVector) {
  EXPECT_FALSE(node.isActive());
  EXPECT_EQ(&entry.destination(), &sink);
  const struct {
    const char* name;
    VyGeVector3d vector;
    bool active;
  } steps[] = {
      {"a shift", VyGeVector3d(1, 2, 3), true},
      {"below the tolerance", VyGeVector3d(1e-11, 0, 0), false},
      {"another shift", VyGeVector3d(0, 0, -1), true},
  };
  for (const auto& t : steps) {
    SCOPED_TRACE(t.name);
    node.setTranslation(t.vector);
    EXPECT_EQ(node.isActive(), t.active);
    EXPECT_EQ(&entry.destination(),
              t.active ? static_cast<VyGiConveyorGeometry*>(&node) : &sink);
    EXPECT_TRUE(node.transform() == VyGeMatrix3d::makeTranslation(t.vector));
  }
  node.setTransform(xfScale(5, 5, 5) * xfTranslation(1, 0, 0));
  EXPECT_TRUE(giNear(node.translation(), VyGeVector3d(5, 0, 0)));
}

TEST_F(XfTranslationTest, MovesPositionsButNotVectors) {
  node.setTranslation(VyGeVector3d(1, 2, 3));
  VyGiConveyorGeometry& g = entry.destination();
  const VyGeVector3d n(0, 0, 5);
  g.circleProc2(VyGePoint3d(0, 0, 0), 2.0, n, VyGeVector3d::kXAxis, &n);
  g.circularArcProc(VyGePoint3d(1, 0, 0), VyGePoint3d(0, 1, 0), VyGePoint3d(-1, 0, 0),
                    kVyGiArcChord, nullptr);
  const VyGePoint3d ends[2] = {{1, 0, 0}, {1, 0, 0}};
  g.ellipArcProc(VyGeEllipArc3d(), ends, kVyGiArcChord, nullptr);
  g.textProc2(VyGePoint3d(0, 0, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, u"x", 1, false,
              nullptr, nullptr, nullptr);
  const VyGePoint3d box[2] = {{0, 0, 0}, {1, 1, 1}};
  g.extentsProc(box, true);
  g.extentsProc(box, false);
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"circle2", "arc3", "ellipArc", "text2",
                                                  "extents", "extents"}));
  EXPECT_TRUE(giNear(sink.calls[0].center, VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[0].normal, n));
  EXPECT_TRUE(giNear(sink.calls[0].extrusion, n));
  EXPECT_EQ(sink.calls[0].radius, 2.0);
  EXPECT_TRUE(giNear(sink.calls[1].points[2], VyGePoint3d(0, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[2].ellipse.center(), VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[2].points[1], VyGePoint3d(2, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[3].points[0], VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[3].direction, VyGeVector3d::kXAxis));
  EXPECT_TRUE(giNear(sink.calls[4].points[1], VyGePoint3d(2, 3, 4)));
  EXPECT_TRUE(giNear(sink.calls[5].points[1], VyGePoint3d(1, 1, 1)));
}

TEST_F(XfTranslationTest, FollowingActsForTheGeneralNodesPorts) {
  VyStaticRxObject<VyGiXformImpl> general;
  general.setTransform(xfTranslation(0, 0, 1));
  node.followXform(&general);
  EXPECT_TRUE(node.isActive());
  EXPECT_TRUE(giNear(node.translation(), VyGeVector3d(0, 0, 1)));

  GiCountingOutput source;
  GiRecordingSink other;
  node.input().attachSource(source);
  node.output().setDestination(other);
  EXPECT_EQ(&general.destination(), &other);
  EXPECT_EQ(&node.destination(), &other);
  node.input().detachSource(source);
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(source.destination()));
  general.input().attachSource(source);
  source.destination().rayProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  ASSERT_EQ(other.ops(), (std::vector<std::string>{"ray"}));
  EXPECT_TRUE(giNear(other.calls[0].points[1], VyGePoint3d(1, 0, 1)));

  node.followXform(nullptr);
  EXPECT_FALSE(node.isActive());
  EXPECT_EQ(node.followed(), nullptr);
}

TEST(GiXformClasses, RegistrationAndCreation) {
  EXPECT_EQ(xfCodeOf([] { vyGiCreateXform(); }), eNotInitializedYet);
  GiNodeClasses classes;
  VySmartPtr<VyGiXform> xform = vyGiCreateXform();
  ASSERT_FALSE(xform.isNull());
  EXPECT_TRUE(xform->isKindOf(VyGiConveyorNode::desc()));
  EXPECT_TRUE(xform->transform() == VyGeMatrix3d());
  EXPECT_FALSE(xform->flatOutput());
  EXPECT_EQ(VyGiXformOptimizer::desc()->myParent(), VyGiConveyorNode::desc());
  EXPECT_EQ(VyGiTranslationXform::desc()->myParent(), VyGiXformOptimizer::desc());
  EXPECT_EQ(VyGiXform::desc()->name(), VyString(u"VyGiXform"));
  EXPECT_EQ(xfCodeOf([] { VyGiXformOptimizer::desc()->create(); }), eNotApplicable);
  VySmartPtr<VyGiTranslationXform> translation = VyGiTranslationXform::createObject();
  ASSERT_FALSE(translation.isNull());
  EXPECT_TRUE(translation->translation().isZeroLength());
  EXPECT_EQ(xfCodeOf([] { VyGiXform::rxInit(); }), eExtendedError);

  // A pure translation needs the translation class.
  VyGiTranslationXform::rxUninit();
  VyGiXform* raw = xform.get();
  try {
    raw->setTransform(xfTranslation(1, 0, 0));
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  VyGiTranslationXform::rxInit();
  EXPECT_EQ(xfCodeOf([] { VyGiTranslationXform::rxUninit(); VyGiTranslationXform::rxUninit(); }),
            eNotInitializedYet);
  VyGiTranslationXform::rxInit();
}

} // namespace

namespace {

VyGeNurbCurve3d xfArcCurve() {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  VyGePoint3dArray control;
  control.append(VyGePoint3d(1, 0, 1));
  control.append(VyGePoint3d(1, 1, 1));
  control.append(VyGePoint3d(0, 1, 1));
  VyGeDoubleArray weights;
  weights.append(1.0);
  weights.append(std::sqrt(0.5));
  weights.append(1.0);
  return VyGeNurbCurve3d(2, VyGeKnotVector(6, knots), control, weights);
}

TEST_F(GiXformTest, NurbsCurvesAreCopiedUnderTheMatrix) {
  const VyGeNurbCurve3d curve = xfArcCurve();
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    VyGePoint3d middle;
    double middleWeight;
  } cases[] = {
      {"scale", xfScale(2, 3, 1), {2, 3, 1}, std::sqrt(0.5)},
      {"skew", xfRows({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), {2, 1, 1},
       std::sqrt(0.5)},
      // The divisor 1 + z is 2 at every control point: points halve, weights double.
      {"perspective", xfPerspective(), {0.5, 0.5, 0.5}, 2 * std::sqrt(0.5)},
      {"translation", xfTranslation(0, 0, 5), {1, 1, 6}, std::sqrt(0.5)},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    sink.clear();
    node.setTransform(t.matrix);
    in().nurbsProc(curve);
    ASSERT_EQ(only().op, "nurbs");
    const auto& out = *static_cast<const VyGeNurbCurve3d*>(only().object);
    EXPECT_NE(&out, &curve);
    ASSERT_EQ(out.numControlPoints(), 3);
    EXPECT_EQ(out.degree(), 2);
    EXPECT_EQ(out.numKnots(), 6);
    EXPECT_TRUE(giNear(out.controlPointAt(1), t.middle));
    EXPECT_NEAR(out.weightAt(1), t.middleWeight, 1e-12);
  }
  // The caller's curve is unchanged.
  EXPECT_TRUE(giNear(curve.controlPointAt(1), VyGePoint3d(1, 1, 1)));
}

} // namespace
