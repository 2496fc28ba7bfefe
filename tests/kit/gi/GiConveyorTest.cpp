#include <gtest/gtest.h>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiXformImpl.h"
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
