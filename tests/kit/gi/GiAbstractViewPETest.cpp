// The operations every abstract view shares, held against a small view that keeps its settings
// in plain fields.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/gi/VyAbstractViewPE.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/gi/GiTestSupport.h"

namespace {

// A view as plain data.
class AvView : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(AvView);

  VyGePoint2d lowerLeft{0.0, 0.0}, upperRight{1.0, 1.0};
  bool viewportSettable = true;
  VyGePoint3d target{0.0, 0.0, 0.0};
  VyGeVector3d direction{0.0, 0.0, 1.0}, up{0.0, 1.0, 0.0};
  double width = 1.0, height = 1.0;
  bool perspective = false;
  VyGeVector2d offset{0.0, 0.0};
  bool usesOffset = false;
  double lens = 50.0;
  bool frontOn = false, backOn = false, clipOpt = false;
  double front = 0.0, back = 0.0;
  uint32_t renderMode = 0;
  VyDbStub* visualStyle = nullptr;
  VyDbStub* background = nullptr;
  bool lightingOn = false;
  uint32_t lightingType = 0;
  double parameter = 0.0;
  bool hasExtents = false;
  VyGeBoundBlock3d extents;
  bool keepsRender = false;
  // Every setView call, in order.
  int setViewCalls = 0;
};
VY_RX_DEFINE_MEMBERS(AvView, VyRxObject, nullptr)

// An object with no abstract view.
class AvPlain : public VyRxObject {};

AvView* av(const VyRxObject* o) { return static_cast<AvView*>(const_cast<VyRxObject*>(o)); }

VyDbStub* avId(uintptr_t n) { return reinterpret_cast<VyDbStub*>(n); }

class AvViewPE : public VyAbstractViewPE {
public:
  VyGePoint2d viewportLowerLeft(const VyRxObject* v) const override { return av(v)->lowerLeft; }
  VyGePoint2d viewportUpperRight(const VyRxObject* v) const override { return av(v)->upperRight; }
  void setViewport(VyRxObject* v, const VyGePoint2d& ll, const VyGePoint2d& ur) const override {
    av(v)->lowerLeft = ll;
    av(v)->upperRight = ur;
  }
  bool isViewportSettable(const VyRxObject* v) const override { return av(v)->viewportSettable; }
  VyGePoint3d target(const VyRxObject* v) const override { return av(v)->target; }
  VyGeVector3d direction(const VyRxObject* v) const override { return av(v)->direction; }
  VyGeVector3d upVector(const VyRxObject* v) const override { return av(v)->up; }
  double fieldWidth(const VyRxObject* v) const override { return av(v)->width; }
  double fieldHeight(const VyRxObject* v) const override { return av(v)->height; }
  bool isPerspective(const VyRxObject* v) const override { return av(v)->perspective; }
  VyGeVector2d viewOffset(const VyRxObject* v) const override { return av(v)->offset; }
  bool usesViewOffset(const VyRxObject* v) const override { return av(v)->usesOffset; }
  void setView(VyRxObject* v, const VyGePoint3d& t, const VyGeVector3d& d, const VyGeVector3d& u,
               double w, double h, bool p, const VyGeVector2d& o) const override {
    AvView* x = av(v);
    x->target = t;
    x->direction = d;
    x->up = u;
    x->width = w;
    x->height = h;
    x->perspective = p;
    x->offset = o;
    ++x->setViewCalls;
  }
  void setLensLength(VyRxObject* v, double l) const override { av(v)->lens = l; }
  double lensLength(const VyRxObject* v) const override { return av(v)->lens; }
  bool frontClipOn(const VyRxObject* v) const override { return av(v)->frontOn; }
  void setFrontClipOn(VyRxObject* v, bool on) const override { av(v)->frontOn = on; }
  bool backClipOn(const VyRxObject* v) const override { return av(v)->backOn; }
  void setBackClipOn(VyRxObject* v, bool on) const override { av(v)->backOn = on; }
  bool clipOption(const VyRxObject* v) const override { return av(v)->clipOpt; }
  void setClipOption(VyRxObject* v, bool on) const override { av(v)->clipOpt = on; }
  double frontClipDistance(const VyRxObject* v) const override { return av(v)->front; }
  void setFrontClipDistance(VyRxObject* v, double d) const override { av(v)->front = d; }
  double backClipDistance(const VyRxObject* v) const override { return av(v)->back; }
  void setBackClipDistance(VyRxObject* v, double d) const override { av(v)->back = d; }
  void setRenderMode(VyRxObject* v, uint32_t m) const override { av(v)->renderMode = m; }
  uint32_t renderMode(const VyRxObject* v) const override { return av(v)->renderMode; }
  void setVisualStyle(VyRxObject* v, VyDbStub* id) const override { av(v)->visualStyle = id; }
  VyDbStub* visualStyle(const VyRxObject* v) const override { return av(v)->visualStyle; }
  void setBackground(VyRxObject* v, VyDbStub* id) const override { av(v)->background = id; }
  VyDbStub* background(const VyRxObject* v) const override { return av(v)->background; }
  bool defaultLightingOn(const VyRxObject* v) const override { return av(v)->lightingOn; }
  void setDefaultLightingOn(VyRxObject* v, bool on) const override { av(v)->lightingOn = on; }
  uint32_t defaultLightingType(const VyRxObject* v) const override { return av(v)->lightingType; }
  void setDefaultLightingType(VyRxObject* v, uint32_t t) const override { av(v)->lightingType = t; }
  double viewParameter(const VyRxObject* v) const override { return av(v)->parameter; }
  void setViewParameter(VyRxObject* v, double p) const override { av(v)->parameter = p; }
  bool viewExtents(const VyRxObject* v, VyGeBoundBlock3d& e) const override {
    if (!av(v)->hasExtents)
      return false;
    e = av(v)->extents;
    return true;
  }
  bool keepsRenderSettings(const VyRxObject* v, const VyRxObject*) const override {
    return av(v)->keepsRender;
  }
  // Ids of the other database are those plus 0x1000 here.
  VyDbStub* convertId(const VyRxObject*, VyDbStub* id) const override {
    return id ? avId(reinterpret_cast<uintptr_t>(id) + 0x1000) : nullptr;
  }
};

class AbstractViewPETest : public GiRuntimeTest {
protected:
  void SetUp() override {
    GiRuntimeTest::SetUp();
    VyAbstractViewPE::rxInit();
    AvView::rxInit();
    AvView::desc()->addExtension(VyAbstractViewPE::desc(), &m_pe);
  }
  void TearDown() override {
    AvView::desc()->removeExtension(VyAbstractViewPE::desc());
    AvView::rxUninit();
    VyAbstractViewPE::rxUninit();
    GiRuntimeTest::TearDown();
  }

  VyStaticRxObject<AvViewPE> m_pe;
  VyStaticRxObject<AvView> m_view;
  VyStaticRxObject<AvView> m_source;
};

void expectPoint(const VyGePoint3d& got, const VyGePoint3d& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

void expectVector(const VyGeVector3d& got, const VyGeVector3d& want, const char* what) {
  expectPoint(VyGePoint3d(got.x, got.y, got.z), VyGePoint3d(want.x, want.y, want.z), what);
}

} // namespace

TEST_F(AbstractViewPETest, EyeToWorldPutsTheEyeOriginOnTheTargetAndXAlongUpCrossDirection) {
  m_view.target = VyGePoint3d(1, 2, 3);
  const struct {
    const char* name;
    VyGeVector3d direction, up, x;
  } cases[] = {
      {"plan", VyGeVector3d(0, 0, 1), VyGeVector3d(0, 1, 0), VyGeVector3d(1, 0, 0)},
      {"lengths do not matter", VyGeVector3d(0, 0, 5), VyGeVector3d(0, 3, 0),
       VyGeVector3d(1, 0, 0)},
      {"front", VyGeVector3d(0, -1, 0), VyGeVector3d(0, 0, 1), VyGeVector3d(1, 0, 0)},
      {"right side", VyGeVector3d(1, 0, 0), VyGeVector3d(0, 0, 1), VyGeVector3d(0, 1, 0)},
  };
  for (const auto& c : cases) {
    m_view.direction = c.direction;
    m_view.up = c.up;
    const VyGeMatrix3d toWorld = m_pe.eyeToWorld(&m_view);
    expectPoint(toWorld * VyGePoint3d(0, 0, 0), VyGePoint3d(1, 2, 3), c.name);
    expectVector(toWorld.xAxis(), c.x, c.name);
    expectVector(toWorld.yAxis(), c.up.normalized(), c.name);
    expectVector(toWorld.zAxis(), c.direction.normalized(), c.name);
    // worldToEye undoes it.
    const VyGePoint3d p(4, -5, 6);
    expectPoint(m_pe.worldToEye(&m_view) * (toWorld * p), p, c.name);
  }
}

TEST_F(AbstractViewPETest, ZoomExtentsOfAParallelViewFitsTheBoxAndScalesByTheZoomFactor) {
  m_view.target = VyGePoint3d(0, 0, 0);
  const VyGeBoundBlock3d box(VyGePoint3d(0, 0, 0), VyGePoint3d(10, 4, 0));
  const struct {
    double zoom, width, height;
  } cases[] = {{1.0, 10, 4}, {1.1, 11, 4.4}, {1.0 + 1e-12, 10, 4}, {0.5, 5, 2}};
  for (const auto& c : cases) {
    EXPECT_TRUE(m_pe.zoomExtents(&m_view, &box, c.zoom));
    EXPECT_NEAR(m_view.width, c.width, 1e-9) << c.zoom;
    EXPECT_NEAR(m_view.height, c.height, 1e-9) << c.zoom;
    expectPoint(m_view.target, VyGePoint3d(5, 2, 0), "target at the centre");
    EXPECT_FALSE(m_view.perspective);
    EXPECT_NEAR(m_view.offset.x, 5.0, 1e-9);
    EXPECT_NEAR(m_view.offset.y, 2.0, 1e-9);
    m_view.target = VyGePoint3d(0, 0, 0);
  }
}

TEST_F(AbstractViewPETest, ZoomExtentsProjectsTheCentreOntoThePlaneThroughTheOldTarget) {
  // Eye coordinates of a view whose target sits at z = 7 looking down z.
  m_view.target = VyGePoint3d(1, 1, 7);
  const VyGeBoundBlock3d box(VyGePoint3d(-2, -1, -3), VyGePoint3d(2, 1, 9));
  ASSERT_TRUE(m_pe.zoomExtents(&m_view, &box, 1.0));
  // The eye centre (0, 0, 3) is the world point (1, 1, 10), projected back onto z = 7.
  expectPoint(m_view.target, VyGePoint3d(1, 1, 7), "projected target");
  EXPECT_NEAR(m_view.width, 4.0, 1e-9);
  EXPECT_NEAR(m_view.height, 2.0, 1e-9);
}

TEST_F(AbstractViewPETest, ZoomExtentsClampsAnUnboundedBlock) {
  const VyGeBoundBlock3d huge(VyGePoint3d(-1e300, 0, 0), VyGePoint3d(1e300, 2, 0));
  ASSERT_TRUE(m_pe.zoomExtents(&m_view, &huge, 1.0));
  EXPECT_EQ(m_view.width, 2e101);
  EXPECT_NEAR(m_view.height, 2.0, 1e-9);
  EXPECT_NEAR(m_view.target.x, 0.0, 1e-9);
  EXPECT_TRUE(std::isfinite(m_view.target.x));
}

TEST_F(AbstractViewPETest, ZoomExtentsWithoutExtentsAsksTheViewAndStopsWhenItHasNone) {
  EXPECT_FALSE(m_pe.zoomExtents(&m_view, nullptr, 1.0));
  EXPECT_EQ(m_view.setViewCalls, 0);
  m_view.hasExtents = true;
  m_view.extents = VyGeBoundBlock3d(VyGePoint3d(-3, -1, 0), VyGePoint3d(3, 1, 0));
  EXPECT_TRUE(m_pe.zoomExtents(&m_view, nullptr, 2.0));
  EXPECT_EQ(m_view.setViewCalls, 1);
  EXPECT_NEAR(m_view.width, 12.0, 1e-9);
  EXPECT_NEAR(m_view.height, 4.0, 1e-9);
}

TEST_F(AbstractViewPETest, ZoomExtentsOfAPerspectiveViewKeepsTheAngleOfView) {
  m_view.perspective = true;
  m_view.width = 4.0;
  m_view.height = 3.0;
  m_view.lens = 42.0;
  // Focal 5: half slopes 0.4 and 0.3. A flat square of side 2 centred on the eye origin.
  const VyGeBoundBlock3d square(VyGePoint3d(-1, -1, 0), VyGePoint3d(1, 1, 0));
  ASSERT_TRUE(m_pe.zoomExtents(&m_view, &square, 1.0));
  EXPECT_TRUE(m_view.perspective);
  // The y fit is the tighter one: the camera stands 1 / 0.3 away, on the axis.
  const double distance = 1.0 / 0.3;
  expectPoint(m_view.target, VyGePoint3d(0, 0, 0), "target stays on the axis");
  EXPECT_NEAR(m_view.width, 0.8 * distance, 1e-9);
  EXPECT_NEAR(m_view.height, 0.6 * distance, 1e-9);
  EXPECT_NEAR(m_view.width / m_view.height, 4.0 / 3.0, 1e-12);
}

TEST_F(AbstractViewPETest, SetViewFromCopiesEverythingAndDropsAnEqualBackClip) {
  m_source.target = VyGePoint3d(1, 2, 3);
  m_source.direction = VyGeVector3d(0, 0, 2);
  m_source.up = VyGeVector3d(0, 1, 0);
  m_source.width = 8;
  m_source.height = 6;
  m_source.offset = VyGeVector2d(0.5, 0.25);
  m_source.lens = 35;
  m_source.lowerLeft = VyGePoint2d(0.1, 0.2);
  m_source.upperRight = VyGePoint2d(0.6, 0.7);
  m_source.frontOn = m_source.backOn = m_source.clipOpt = true;
  m_source.front = 5;
  m_source.back = 5;
  m_source.renderMode = 3;
  m_source.visualStyle = avId(0x10);
  m_source.background = avId(0x20);
  m_source.lightingOn = true;
  m_source.lightingType = 2;
  m_source.parameter = 0.75;
  m_pe.setViewFrom(&m_view, &m_source);

  expectPoint(m_view.target, VyGePoint3d(1, 2, 3), "target");
  expectVector(m_view.direction, VyGeVector3d(0, 0, 2), "direction as the source gives it");
  EXPECT_EQ(m_view.width, 8);
  EXPECT_EQ(m_view.height, 6);
  EXPECT_EQ(m_view.offset.x, 0.5);
  EXPECT_EQ(m_view.offset.y, 0.25);
  EXPECT_EQ(m_view.lens, 35);
  EXPECT_EQ(m_view.lowerLeft, VyGePoint2d(0.1, 0.2));
  EXPECT_EQ(m_view.upperRight, VyGePoint2d(0.6, 0.7));
  EXPECT_TRUE(m_view.frontOn && m_view.backOn && m_view.clipOpt);
  EXPECT_EQ(m_view.front, 5);
  EXPECT_EQ(m_view.back, 0);
  EXPECT_EQ(m_view.renderMode, 3u);
  EXPECT_EQ(m_view.visualStyle, avId(0x1010));
  EXPECT_EQ(m_view.background, avId(0x1020));
  EXPECT_TRUE(m_view.lightingOn);
  EXPECT_EQ(m_view.lightingType, 2u);
  EXPECT_EQ(m_view.parameter, 0.75);
}

TEST_F(AbstractViewPETest, SetViewFromClipDistances) {
  const struct {
    double front, back, wantBack;
  } cases[] = {{5, 5, 0}, {5, 5 + 1e-12, 0}, {5, 6, 6}, {0, 0, 0}, {-2, 3, 3}};
  for (const auto& c : cases) {
    m_source.front = c.front;
    m_source.back = c.back;
    m_pe.setViewFrom(&m_view, &m_source);
    EXPECT_EQ(m_view.front, c.front);
    EXPECT_EQ(m_view.back, c.wantBack) << c.front << " " << c.back;
  }
}

TEST_F(AbstractViewPETest, SetViewFromKeepsRenderSettingsAndViewportWhenAsked) {
  m_view.keepsRender = true;
  m_view.renderMode = 1;
  m_view.visualStyle = avId(0x30);
  m_source.renderMode = 4;
  m_source.visualStyle = avId(0x40);
  m_source.viewportSettable = false;
  m_source.lowerLeft = VyGePoint2d(0.3, 0.3);
  m_pe.setViewFrom(&m_view, &m_source);
  EXPECT_EQ(m_view.renderMode, 1u);
  EXPECT_EQ(m_view.visualStyle, avId(0x30));
  EXPECT_EQ(m_view.lowerLeft, VyGePoint2d(0, 0));
}

TEST_F(AbstractViewPETest, SetViewFromGivesAnOffsetViewTheSourcesCentre) {
  // The source centres on its target; this view shows its centre through an offset.
  m_source.target = VyGePoint3d(10, 20, 0);
  m_source.usesOffset = false;
  m_view.usesOffset = true;
  m_view.target = VyGePoint3d(0, 0, 0);
  m_view.offset = VyGeVector2d(1, 2);
  m_pe.setViewFrom(&m_view, &m_source);
  // D = t - (m - f x - l u) = (10, 20, 0) - (-1, -2, 0).
  EXPECT_NEAR(m_view.offset.x, 11.0, 1e-12);
  EXPECT_NEAR(m_view.offset.y, 22.0, 1e-12);

  // A view looking elsewhere keeps the source's offset.
  m_view.direction = VyGeVector3d(1, 0, 0);
  m_view.up = VyGeVector3d(0, 0, 1);
  m_source.offset = VyGeVector2d(0.5, 0.5);
  m_pe.setViewFrom(&m_view, &m_source);
  EXPECT_EQ(m_view.offset.x, 0.5);
  EXPECT_EQ(m_view.offset.y, 0.5);

  // An offset in which the source's target is lost is none.
  m_view.direction = VyGeVector3d(0, 0, 1);
  m_view.up = VyGeVector3d(0, 1, 0);
  m_view.target = VyGePoint3d(1e20, 0, 0);
  m_view.offset = VyGeVector2d(0, 0);
  m_source.target = VyGePoint3d(1, 0, 0);
  m_pe.setViewFrom(&m_view, &m_source);
  EXPECT_EQ(m_view.offset.x, 0.0);
  EXPECT_EQ(m_view.offset.y, 0.0);
}

TEST_F(AbstractViewPETest, ASourceWithoutAnAbstractViewIsRefused) {
  VyStaticRxObject<AvPlain> unrelated;
  EXPECT_EQ(giTestErrorCode([&] { m_pe.setViewFrom(&m_view, &unrelated); }), eNotThatKindOfClass);
}

TEST_F(AbstractViewPETest, OperationsAViewDoesNotHaveAreNotImplemented) {
  VyStaticRxObject<VyAbstractViewPE> bare;
  VyGeBoundBlock3d e;
  EXPECT_EQ(giTestErrorCode([&] { bare.target(&m_view); }), eNotImplementedYet);
  EXPECT_EQ(giTestErrorCode([&] { bare.ucsName(&m_view); }), eNotImplementedYet);
  EXPECT_EQ(giTestErrorCode([&] { bare.viewExtents(&m_view, e); }), eNotImplementedYet);
  EXPECT_FALSE(bare.keepsRenderSettings(&m_view, &m_source));
}

TEST_F(AbstractViewPETest, ClassRecordAndProtocolQuery) {
  VyRxClass* cls = VyAbstractViewPE::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name().toUtf8(), "VyAbstractViewPE");
  EXPECT_EQ(cls->myParent(), VyRxObject::desc());
  EXPECT_EQ(giTestErrorCode([&] { cls->create(); }), eNotApplicable);
  EXPECT_EQ(giTestErrorCode([] { VyAbstractViewPE::rxInit(); }), eExtendedError);
  EXPECT_EQ(m_pe.queryProtocol(cls), &m_pe);
  // The view answers its extension.
  VySmartPtr<VyAbstractViewPE> found = VySmartPtr<VyAbstractViewPE>::query(&m_view);
  EXPECT_EQ(found.get(), &m_pe);
}
