#include <gtest/gtest.h>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiConveyorEmbranchment.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiXformImpl.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiNodeTestSupport.h"
#include "tests/kit/gi/GiRecordingSink.h"

namespace {

using CvXform = VyStaticRxObject<VyGiXformImpl>;

VyGeMatrix3d cvScale(double s) { return VyGeMatrix3d::makeScaling(s); }

// Three transform nodes in a row between an entry point and a sink.
class GiConveyorChainTest : public ::testing::Test {
protected:
  GiNodeClasses classes;
  VyGiConveyorEntryPoint entry;
  CvXform first, middle, last;
  GiRecordingSink sink;

  void SetUp() override {
    first.input().attachSource(entry);
    middle.input().attachSource(first.output());
    last.input().attachSource(middle.output());
    last.output().setDestination(sink);
    first.setTransform(cvScale(2));
    last.setTransform(cvScale(3));
  }
  double drawnX() {
    sink.clear();
    const VyGePoint3d p(1, 0, 0);
    entry.destination().polylineProc(1, &p, nullptr, nullptr, -1);
    EXPECT_EQ(sink.calls.size(), 1u);
    return sink.calls.empty() ? 0.0 : sink.calls[0].points[0].x;
  }
};

TEST_F(GiConveyorChainTest, AnInactiveMiddleNodeIsWiredOut) {
  EXPECT_EQ(&first.output().destination(), static_cast<VyGiConveyorGeometry*>(&last));
  EXPECT_DOUBLE_EQ(drawnX(), 6.0);
  // Enabling it routes through it without re-attaching anything.
  middle.setTransform(cvScale(5));
  EXPECT_EQ(&first.output().destination(), static_cast<VyGiConveyorGeometry*>(&middle));
  EXPECT_DOUBLE_EQ(drawnX(), 30.0);
  middle.setTransform(VyGeMatrix3d());
  EXPECT_EQ(&first.output().destination(), static_cast<VyGiConveyorGeometry*>(&last));
  EXPECT_DOUBLE_EQ(drawnX(), 6.0);
  // The last one wired out too: the first feeds the sink.
  last.setTransform(VyGeMatrix3d());
  EXPECT_EQ(&first.output().destination(), &sink);
  EXPECT_DOUBLE_EQ(drawnX(), 2.0);
}

TEST(GiConveyorNode, SourcesFollowANewDestinationOnlyWhileInactive) {
  GiNodeClasses classes;
  const struct {
    const char* name;
    VyGeMatrix3d matrix;
    bool active;
  } cases[] = {
      {"inactive", VyGeMatrix3d(), false},
      {"active", cvScale(2), true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    CvXform node;
    node.setTransform(t.matrix);
    GiCountingOutput a, b;
    node.input().attachSource(a);
    node.input().attachSource(b);
    GiRecordingSink sink;
    node.output().setDestination(sink);
    VyGiConveyorGeometry* expected =
        t.active ? static_cast<VyGiConveyorGeometry*>(&node) : &sink;
    EXPECT_EQ(&a.destination(), expected);
    EXPECT_EQ(&b.destination(), expected);
    EXPECT_EQ(&node.output().destination(), &sink);
    // Stored without relinking: the sources stay where they were.
    GiRecordingSink other;
    const int before = a.pointings;
    node.setDestinationDirect(other);
    EXPECT_EQ(&node.destination(), &other);
    EXPECT_EQ(a.pointings, before);
    EXPECT_EQ(&a.destination(), expected);
  }
}

TEST(GiConveyorNode, DetachingFromANodeOrAConnector) {
  GiNodeClasses classes;
  GiRecordingSink sink;
  CvXform node;
  node.setTransform(cvScale(2));
  node.output().setDestination(sink);
  VyGiConveyorConnector connector;
  connector.setDestination(sink);

  GiCountingOutput fromNode, fromConnector, stranger;
  node.input().attachSource(fromNode);
  connector.attachSource(fromConnector);
  EXPECT_EQ(&fromNode.destination(), static_cast<VyGiConveyorGeometry*>(&node));
  EXPECT_EQ(&fromConnector.destination(), &sink);

  // A node leaves its former source feeding the empty geometry.
  node.input().detachSource(fromNode);
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(fromNode.destination()));
  // A connector only forgets it: it keeps feeding the connector's destination ...
  connector.detachSource(fromConnector);
  EXPECT_EQ(&fromConnector.destination(), &sink);
  // ... and is not re-pointed when the connector is.
  GiRecordingSink other;
  connector.setDestination(other);
  EXPECT_EQ(&fromConnector.destination(), &sink);
  // Detaching what was never attached changes nothing.
  stranger.setDestination(other);
  const int before = stranger.pointings;
  node.input().detachSource(stranger);
  connector.detachSource(stranger);
  EXPECT_EQ(stranger.pointings, before);
  EXPECT_EQ(&stranger.destination(), &other);
  // Later changes of the node no longer reach a detached source.
  node.setTransform(VyGeMatrix3d());
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(fromNode.destination()));
}

TEST(GiConveyorConnector, RetargetsEveryAttachedSourceAtOnce) {
  GiRecordingSink first, second;
  VyGiConveyorConnector connector;
  GiCountingOutput a, b;
  connector.attachSource(a);
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(a.destination()));
  connector.setDestination(first);
  connector.attachSource(b);
  EXPECT_EQ(&a.destination(), &first);
  EXPECT_EQ(&b.destination(), &first);
  connector.setDestination(second);
  EXPECT_EQ(&a.destination(), &second);
  EXPECT_EQ(&b.destination(), &second);
  EXPECT_EQ(&connector.destination(), &second);
}

TEST(GiConveyorEntryPoint, StartsAtTheEmptyGeometry) {
  VyGiConveyorEntryPoint entry;
  VyGiEmptyGeometry& empty = VyGiEmptyGeometry::instance();
  EXPECT_EQ(&entry.destination(), &empty);
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(VyGiConveyorConnector().destination()));
  GiRecordingSink sink;
  EXPECT_FALSE(VyGiEmptyGeometry::isEmpty(sink));
  entry.setDestination(sink);
  EXPECT_EQ(&entry.destination(), &sink);
  // The empty geometry answers the defaults of the bounds tests.
  EXPECT_EQ(empty.boundsTestMode(), 0);
  const VyGeBoundBlock3d block;
  EXPECT_FALSE(empty.boundsTestProc(1, VyGePoint3d(), &block));
}

// A sink that has only the centre form of circleProc and only textProc of its own.
class CvPlainSink : public GiRecordingSink {
public:
  void circleProc2(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& start, const VyGeVector3d* extrusion) override {
    VyGiConveyorGeometry::circleProc2(center, radius, normal, start, extrusion);
  }
  void textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                 const VyGeVector3d& up, const char16_t* chars, int32_t length, bool raw,
                 const VyGiTextStyle* style, const VyGeVector3d* extrusion,
                 const VyGeExtents3d* extents) override {
    VyGiConveyorGeometry::textProc2(position, direction, up, chars, length, raw, style,
                                    extrusion, extents);
  }
};

TEST(GiConveyorGeometry, SecondFormsFallBackToTheFirst) {
  CvPlainSink sink;
  VyGiConveyorGeometry& g = sink;
  const VyGeVector3d extrusion(0, 0, 2);
  g.circleProc2(VyGePoint3d(1, 2, 3), 4.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis,
                &extrusion);
  g.textProc2(VyGePoint3d(1, 0, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, u"abc", 3, true,
              nullptr, nullptr, nullptr);
  g.xlineProc2(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 2, 0));
  g.rayProc2(VyGePoint3d(1, 1, 1), VyGeVector3d(3, 0, 0));
  const VyGePoint3d tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const int32_t faces[] = {3, 0, 1, 2};
  const uint8_t kinds[3] = {1, 2, 3};
  VyGiFaceData faceData;
  g.ttfPolyDrawProc(3, tri, 4, faces, kinds, &faceData);
  ASSERT_EQ(sink.ops(),
            (std::vector<std::string>{"circle", "text", "xline", "ray", "shell"}));
  EXPECT_EQ(sink.calls[0].radius, 4.0);
  EXPECT_TRUE(giNear(sink.calls[0].center, VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(giNear(sink.calls[0].extrusion, extrusion));
  EXPECT_EQ(sink.calls[1].text, u"abc");
  EXPECT_TRUE(sink.calls[1].raw);
  EXPECT_TRUE(giNear(sink.calls[2].points[1], VyGePoint3d(1, 3, 1)));
  EXPECT_TRUE(giNear(sink.calls[3].points[1], VyGePoint3d(4, 1, 1)));
  EXPECT_EQ(sink.calls[4].faceList, (std::vector<int32_t>{3, 0, 1, 2}));
  EXPECT_EQ(sink.calls[4].edgeData, nullptr);
  EXPECT_EQ(sink.calls[4].faceData, &faceData);
  EXPECT_EQ(sink.calls[4].vertexData, nullptr);
}

} // namespace

namespace {

// The calls of two sinks in the order they arrived.
class CvLoggingSink : public GiRecordingSink {
public:
  CvLoggingSink(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t marker) override {
    m_log.push_back(m_name);
    GiRecordingSink::polylineProc(count, points, normal, extrusion, marker);
  }

private:
  std::vector<std::string>& m_log;
  const char* m_name;
};

// A drawing context that draws every text as a one-point polyline at its position and measures
// it with a fixed box.
class CvTextContext : public VyStaticRxObject<VyGiDummyContext<>> {
public:
  VyGePoint3d boxMin, boxMax, advance;
  mutable uint32_t flagsAsked = 0;
  void drawTextToGeometry(VyGiConveyorGeometry* sink, const VyGePoint3d& position,
                          const VyGeVector3d&, const VyGeVector3d&, const char16_t*, int32_t,
                          bool, const VyGiTextStyle*, const VyGeVector3d*) const override {
    sink->polylineProc(1, &position, nullptr, nullptr, -1);
  }
  void textExtents(const VyGiTextStyle&, const char16_t*, int32_t, uint32_t flags,
                   VyGePoint3d& minimum, VyGePoint3d& maximum,
                   VyGePoint3d* endPosition) const override {
    flagsAsked = flags;
    minimum = boxMin;
    maximum = boxMax;
    if (endPosition)
      *endPosition = advance;
  }
};

class GiEmbranchmentTest : public ::testing::Test {
protected:
  GiNodeClasses classes;
  VySmartPtr<VyGiConveyorEmbranchment> node = VyGiConveyorEmbranchment::createObject();
  VyGiConveyorEntryPoint entry;
  std::vector<std::string> log;
  CvLoggingSink main{log, "main"};
  CvLoggingSink second{log, "second"};
  GiFakeConveyorContext context;

  void SetUp() override {
    ASSERT_FALSE(node.isNull());
    node->input().attachSource(entry);
    node->setDrawContext(&context);
    node->setDeviation(&context.deviationObject);
  }
  VyGiConveyorGeometry& in() { return entry.destination(); }
  bool entersTheNode() {
    return dynamic_cast<VyGiConveyorEmbranchment*>(&in()) == node.get();
  }
};

TEST_F(GiEmbranchmentTest, WiresItselfOutUnlessBothOutputsAreConnected) {
  EXPECT_TRUE(VyGiEmptyGeometry::isEmpty(in()));
  node->output().setDestination(main);
  EXPECT_EQ(&in(), &main);
  node->secondOutput().setDestination(second);
  EXPECT_EQ(&node->secondOutput().destination(), &second);
  EXPECT_TRUE(entersTheNode());
  node->output().setDestination(VyGiEmptyGeometry::instance());
  EXPECT_EQ(&in(), &second);
  node->output().setDestination(main);
  EXPECT_TRUE(entersTheNode());
  node->secondOutput().setDestination(VyGiEmptyGeometry::instance());
  EXPECT_EQ(&in(), &main);
}

TEST_F(GiEmbranchmentTest, DuplicatesEveryPrimitiveMainFirst) {
  node->output().setDestination(main);
  node->secondOutput().setDestination(second);
  const VyGePoint3d pts[2] = {{0, 0, 0}, {1, 2, 3}};
  in().polylineProc(2, pts, nullptr, nullptr, 4);
  in().polylineProc(1, pts, nullptr, nullptr, -1);
  EXPECT_EQ(log, (std::vector<std::string>{"main", "second", "main", "second"}));

  const int32_t faces[] = {3, 0, 1, 0};
  const VyGePoint3d box[2] = {{0, 0, 0}, {1, 1, 1}};
  const VyGeBoundBlock3d block;
  uint32_t flags = 0;
  VyArray<VyGeCurve2d*> edges;
  in().polygonProc(2, pts, nullptr, nullptr);
  in().circleProc(pts[1], 2.0, VyGeVector3d::kZAxis, nullptr);
  in().circleProc2(pts[1], 2.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, nullptr);
  in().circularArcProc(pts[0], 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, 1.0,
                       kVyGiArcChord, nullptr);
  in().shellProc(2, pts, 4, faces, nullptr, nullptr, nullptr);
  in().textProc2(pts[0], VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, u"t", 1, false, nullptr,
                 nullptr, nullptr);
  in().extentsProc(box, true);
  in().boundaryInfoProc(block, flags);
  in().polypointProc(2, pts, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  in().rowOfDotsProc(2, pts[0], VyGeVector3d::kXAxis);
  in().edgeProc(edges, nullptr);
  in().xlineProc2(pts[0], VyGeVector3d::kXAxis);
  const std::vector<std::string> expected = {
      "polyline", "polyline", "polygon",   "circle",    "circle2", "arc",  "shell",
      "text2",    "extents",  "polypoint", "rowOfDots", "edge",    "xline2"};
  // GiRecordingSink keeps xlineProc2 as the two-point form.
  std::vector<std::string> wanted = expected;
  wanted.back() = "xline";
  EXPECT_EQ(main.ops(), wanted);
  EXPECT_EQ(second.ops(), wanted);
  EXPECT_TRUE(giNear(second.calls[3].center, pts[1]));
  // Bounds tests are not passed on.
  EXPECT_EQ(in().boundsTestMode(), 0);
  EXPECT_FALSE(in().boundsTestProc(0, pts[0], &block));
}

// The simplifier draws nothing for a curve without control points: a curve handed to it
// arrives nowhere, a curve passed on arrives at both outputs.
TEST_F(GiEmbranchmentTest, HandsNurbsCurvesToTheSimplifierOnlyWhenTheContextAsks) {
  node->output().setDestination(main);
  node->secondOutput().setDestination(second);
  const VyGeNurbCurve3d curve;
  in().nurbsProc(curve);
  EXPECT_EQ(main.ops(), (std::vector<std::string>{"nurbs"}));
  EXPECT_EQ(second.ops(), (std::vector<std::string>{"nurbs"}));
  EXPECT_EQ(second.calls[0].object, &curve);
  EXPECT_FALSE(node->hasContextFlags(kVyGiDrawContextTessellateNurbs));

  main.clear();
  second.clear();
  context.flags = kVyGiDrawContextTessellateNurbs;
  EXPECT_TRUE(node->hasContextFlags(kVyGiDrawContextTessellateNurbs | 0x1));
  in().nurbsProc(curve);
  EXPECT_TRUE(main.calls.empty());
  EXPECT_TRUE(second.calls.empty());
}

TEST_F(GiEmbranchmentTest, TextIsVectorizedOrBoxedByTheDrawingContext) {
  CvTextContext gi;
  context.context = &gi;
  node->output().setDestination(main);
  node->secondOutput().setDestination(second);
  const struct {
    const char* name;
    uint32_t flags;
    bool shx;
    bool raw;
    VyGePoint3d boxMin, boxMax, advance;
    const char* op;
    VyGePoint3d sentMin, sentMax;
  } cases[] = {
      {"vectorized", kVyGiDrawContextVectorizeText, false, false, {}, {}, {}, "polyline", {}, {}},
      {"outline font: the advance and the height",
       0, false, true, {0.5, -1, 0}, {5, 2, 0}, {4, 0, 0}, "text2", {0, -1, 0}, {4, 2, 0}},
      {"shape font: the advance and the height too",
       0, true, false, {0.5, -1, 0}, {5, 2, 0}, {4, 0, 0}, "text2", {0, -1, 0}, {4, 2, 0}},
      {"no advance: the box as measured",
       0, false, false, {0.5, -1, 0}, {5, 2, 0}, {0, 0, 0}, "text2", {0.5, -1, 0}, {5, 2, 0}},
      {"a box of one point", 0, false, false, {1, 1, 0}, {1, 1, 0}, {4, 0, 0}, "text", {}, {}},
      {"nothing measured", 0, false, false, {1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}, {}, "text",
       {}, {}},
  };
  VyGiTextStyle style;
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    main.clear();
    second.clear();
    context.flags = t.flags;
    style.setShxFont(t.shx);
    gi.boxMin = t.boxMin;
    gi.boxMax = t.boxMax;
    gi.advance = t.advance;
    in().textProc(VyGePoint3d(7, 0, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, u"ab", 2,
                  t.raw, &style, nullptr);
    ASSERT_EQ(main.ops(), std::vector<std::string>{t.op});
    ASSERT_EQ(second.ops(), std::vector<std::string>{t.op});
    const GiSinkCall& c = second.calls[0];
    EXPECT_TRUE(giNear(c.points[0], VyGePoint3d(7, 0, 0)));
    if (std::string(t.op) == "text2") {
      ASSERT_TRUE(c.hasExtents);
      EXPECT_TRUE(giNear(c.extents.minPoint(), t.sentMin));
      EXPECT_TRUE(giNear(c.extents.maxPoint(), t.sentMax));
      EXPECT_EQ(gi.flagsAsked, t.raw ? 4u : 0u);
    }
  }
}

TEST_F(GiEmbranchmentTest, WithoutAContextTextPassesAsItCame) {
  node->setDrawContext(nullptr);
  EXPECT_FALSE(node->hasContextFlags(0xFFFFFFFF));
  node->output().setDestination(main);
  node->secondOutput().setDestination(second);
  VyGiTextStyle style;
  in().textProc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, u"a", 1, false, &style,
                nullptr);
  EXPECT_EQ(main.ops(), (std::vector<std::string>{"text"}));
  EXPECT_EQ(second.ops(), (std::vector<std::string>{"text"}));
}

TEST(GiEmbranchmentClass, IsANodeCreatedThroughItsRecord) {
  GiNodeClasses classes;
  EXPECT_EQ(VyGiConveyorEmbranchment::desc()->myParent(), VyGiConveyorNode::desc());
  EXPECT_EQ(VyGiConveyorEmbranchment::desc()->name(), VyString(u"VyGiConveyorEmbranchment"));
  VySmartPtr<VyGiConveyorEmbranchment> node = VyGiConveyorEmbranchment::createObject();
  ASSERT_FALSE(node.isNull());
  EXPECT_EQ(node->referenceCount(), 1u);
  EXPECT_NE(static_cast<VyGiConveyorOutput*>(&node->output()), &node->secondOutput());
}

} // namespace
