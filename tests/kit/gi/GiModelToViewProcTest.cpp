#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiModelToViewProcImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "platform/PlSystem.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiNodeTestSupport.h"
#include "tests/kit/gi/GiRecordingSink.h"

namespace {

template <class F> int32_t errorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

::testing::AssertionResult matricesNear(const VyGeMatrix3d& actual, const VyGeMatrix3d& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(actual(r, c) - expected(r, c)) <= 1e-9))
        return ::testing::AssertionFailure()
               << "entry (" << r << ", " << c << "): " << actual(r, c) << " != " << expected(r, c);
  return ::testing::AssertionSuccess();
}

bool allFinite(const VyGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c)))
        return false;
  return true;
}

// A view: turned about z, moved and scaled; the output doubles and shifts. None of them is a
// pure translation or the identity, so every node carries a real matrix.
VyGeMatrix3d viewMatrix() {
  return VyGeMatrix3d::makeRotation(0.5, VyGeVector3d::kZAxis) *
         VyGeMatrix3d::makeTranslation(VyGeVector3d(-3, 4, 1)) * VyGeMatrix3d::makeScaling(0.5);
}
VyGeMatrix3d outputMatrix() {
  return VyGeMatrix3d::makeTranslation(VyGeVector3d(100, 50, 0)) *
         VyGeMatrix3d::makeScaling(VyGeScale3d(2, 3, 1));
}
VyGeMatrix3d blockMatrix() {
  return VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 0)) *
         VyGeMatrix3d::makeRotation(1.0, VyGeVector3d(1, 1, 1)) * VyGeMatrix3d::makeScaling(3.0);
}

// A rectangle boundary in the XY plane of its own space.
VyGiClipBoundary rectangle() {
  VyGiClipBoundary b;
  b.points = {VyGePoint2d(-5, -5), VyGePoint2d(5, -5), VyGePoint2d(5, 5), VyGePoint2d(-5, 5)};
  return b;
}
// A boundary that encloses no area: nothing it clips stays visible.
VyGiClipBoundary sliver() {
  VyGiClipBoundary b;
  b.points = {VyGePoint2d(0, 0), VyGePoint2d(1, 0)};
  return b;
}

// Answers a value that depends on the point and the kind, so a test can tell where it was asked.
class PointDeviation : public VyGiDeviation {
public:
  double deviation(int32_t kind, const VyGePoint3d& p) const override {
    return 1.0 + kind + 0.01 * p.x + 0.001 * p.y;
  }
};

class SectionOutput : public VyStaticRxObject<VyGiSectionGeometryOutput> {
public:
  int updates = 0;
  void update() override { ++updates; }
};
class CuttedOutput : public VyStaticRxObject<VyGiCuttedGeometryOutput> {};

// A section output whose clone is a new heap object, or (wrongKind) a cut output.
class CloningSectionOutput : public VyGiSectionGeometryOutput {
public:
  bool wrongKind = false;
  VySmartPtr<VyRxObject> clone() const override {
    if (wrongKind)
      return VySmartPtr<VyRxObject>(new VyRxObjectImpl<VyGiCuttedGeometryOutput>(), kVyRxObjAttach);
    return VySmartPtr<VyRxObject>(new VyRxObjectImpl<CloningSectionOutput>(), kVyRxObjAttach);
  }
};

class SectionClipInfo : public VyStaticRxObject<VyGiAbstractClipBoundary> {
public:
  VyGiSectionGeometryOutput* section = nullptr;
  VyGiCuttedGeometryOutput* cut = nullptr;
  BoundaryType type() const override { return kSectionOutputs; }
  VyGiSectionGeometryOutput* sectionOutput() const override { return section; }
  VyGiCuttedGeometryOutput* cuttedOutput() const override { return cut; }
};

class GiModelToViewProcTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(vyrxInitialize(&m_services));
    m_classes.emplace();
    m_classes->add(VyGiAbstractClipBoundary::desc(), VyGiAbstractClipBoundary::rxInit,
                   VyGiAbstractClipBoundary::rxUninit);
    m_classes->add(VyGiSectionGeometryOutput::desc(), VyGiSectionGeometryOutput::rxInit,
                   VyGiSectionGeometryOutput::rxUninit);
    m_classes->add(VyGiCuttedGeometryOutput::desc(), VyGiCuttedGeometryOutput::rxInit,
                   VyGiCuttedGeometryOutput::rxUninit);
    m_classes->add(VyGiModelToViewProc::desc(), VyGiModelToViewProc::rxInit,
                   VyGiModelToViewProc::rxUninit);
    m_holder = vyGiCreateModelToViewProc();
    proc = static_cast<VyGiModelToViewProcImpl*>(m_holder.get());
    proc->output().setDestination(sink);
    proc->modelInput().attachSource(modelEntry);
    proc->eyeInput().attachSource(eyeEntry);
  }
  void TearDown() override {
    m_holder = nullptr;
    m_classes.reset();
    vyrxUninitialize();
  }

  // One point through the model input (or the eye input); where it arrives.
  VyGePoint3d send(VyGiConveyorEntryPoint& entry, const VyGePoint3d& p) {
    sink.clear();
    entry.destination().polylineProc(1, &p, nullptr, nullptr, -1);
    EXPECT_EQ(sink.ops(), std::vector<std::string>{"polyline"});
    return sink.calls.empty() ? VyGePoint3d(NAN, NAN, NAN) : sink.calls[0].points[0];
  }
  void setView() {
    proc->setWorldToEyeTransform(viewMatrix());
    proc->setEyeToOutputTransform(outputMatrix());
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  std::optional<GiNodeClasses> m_classes;
  VySmartPtr<VyGiModelToViewProc> m_holder;
  VyGiModelToViewProcImpl* proc = nullptr;
  GiRecordingSink sink;
  VyGiConveyorEntryPoint modelEntry;
  VyGiConveyorEntryPoint eyeEntry;
};

TEST_F(GiModelToViewProcTest, ClassRegistrationCreatesAndRefusesTwice) {
  EXPECT_EQ(VyGiModelToViewProc::desc()->name(), VyString(u"VyGiModelToViewProc"));
  EXPECT_EQ(proc->referenceCount(), 1u);
  EXPECT_EQ(errorCode([] { VyGiModelToViewProc::rxInit(); }), eExtendedError);
  VyGiModelToViewProc::rxUninit();
  EXPECT_EQ(errorCode([] { vyGiCreateModelToViewProc(); }), eNotInitializedYet);
  EXPECT_EQ(errorCode([] { VyGiModelToViewProc::rxUninit(); }), eNotInitializedYet);
  VyGiModelToViewProc::rxInit();
}

TEST_F(GiModelToViewProcTest, FreshProcessorIsAnIdentityWithEmptyStacks) {
  EXPECT_EQ(proc->flags(), 11u);
  EXPECT_TRUE(proc->isModelTransformStackEmpty());
  EXPECT_FALSE(proc->hasClipBoundary());
  EXPECT_FALSE(proc->isClipBoundarySuppressed());
  EXPECT_EQ(proc->clipSpace(), VyGiModelToViewProc::kEyeSpace);
  EXPECT_TRUE(matricesNear(proc->modelToWorldTransform(), VyGeMatrix3d::kIdentity));
  EXPECT_TRUE(matricesNear(proc->eyeToModelTransform(), VyGeMatrix3d::kIdentity));
  EXPECT_EQ(&proc->currentDeviation(), static_cast<const VyGiDeviation*>(proc));
  EXPECT_EQ(&proc->modelTransformNode().output().destination(), &sink);
  EXPECT_EQ(&proc->eyeTransformNode().output().destination(), &sink);
  EXPECT_TRUE(giNear(send(modelEntry, VyGePoint3d(1, 2, 3)), VyGePoint3d(1, 2, 3)));
}

TEST_F(GiModelToViewProcTest, WithoutBoundariesModelGeometryGetsTheWholeTransform) {
  const VyGeMatrix3d shift = VyGeMatrix3d::makeTranslation(VyGeVector3d(7, -8, 9));
  const struct {
    const char* name;
    VyGeMatrix3d view, output, block;
  } cases[] = {
      {"general", viewMatrix(), outputMatrix(), blockMatrix()},
      {"translations only", shift, shift * shift, VyGeMatrix3d::kIdentity},
      {"identity view", VyGeMatrix3d::kIdentity, outputMatrix(), shift},
  };
  const VyGePoint3d p(1, -2, 0.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    proc->setWorldToEyeTransform(c.view);
    proc->setEyeToOutputTransform(c.output);
    proc->pushModelTransform(c.block);
    EXPECT_TRUE(giNear(send(modelEntry, p), c.output * c.view * c.block * p));
    EXPECT_TRUE(giNear(send(eyeEntry, p), c.output * p));
    EXPECT_TRUE(matricesNear(proc->modelToEyeTransform(), c.view * c.block));
    EXPECT_TRUE(matricesNear(proc->eyeToModelTransform(), (c.view * c.block).inverted()));
    // The clipper stays out of the chain.
    EXPECT_TRUE(proc->clipper().clipStages().empty());
    EXPECT_EQ(proc->clipper().deviation(), nullptr);
    proc->popModelTransform();
  }
}

TEST_F(GiModelToViewProcTest, PureTranslationsKeepTheirRouteThroughPushAndPop) {
  const VyGeMatrix3d shift = VyGeMatrix3d::makeTranslation(VyGeVector3d(7, -8, 9));
  proc->setWorldToEyeTransform(shift);
  proc->setClipSpace(VyGiModelToViewProc::kWorldSpace);
  const VyGePoint3d p(1, 2, 3);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    VyGiClipBoundary b = rectangle();
    proc->pushClipBoundary(&b);
    EXPECT_TRUE(matricesNear(proc->eyeTransformNode().transform(), shift.inverted()));
    EXPECT_TRUE(matricesNear(proc->outputTransformNode().transform(), shift));
    EXPECT_TRUE(giNear(send(modelEntry, p), shift * p));
    EXPECT_TRUE(giNear(send(eyeEntry, p), p));
    proc->popClipBoundary();
    EXPECT_TRUE(giNear(send(modelEntry, p), shift * p));
    EXPECT_TRUE(giNear(send(eyeEntry, p), p));
  }
}

TEST_F(GiModelToViewProcTest, EachClipSpaceSplitsTheTransformAndKeepsTheResult) {
  const VyGeMatrix3d m2e = viewMatrix() * blockMatrix();
  const VyGeMatrix3d e2w = viewMatrix().inverted();
  const struct {
    VyGiModelToViewProc::ClipSpace space;
    VyGeMatrix3d model, eye, output, clip;
  } cases[] = {
      {VyGiModelToViewProc::kEyeSpace, m2e, VyGeMatrix3d::kIdentity, outputMatrix(), viewMatrix()},
      {VyGiModelToViewProc::kWorldSpace, blockMatrix(), e2w, outputMatrix() * viewMatrix(),
       VyGeMatrix3d::kIdentity},
      {VyGiModelToViewProc::kOutputSpace, outputMatrix() * m2e, outputMatrix(),
       VyGeMatrix3d::kIdentity, outputMatrix() * viewMatrix()},
  };
  const VyGePoint3d p(2, 1, -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.space));
    setView();
    proc->setClipSpace(c.space);
    proc->pushModelTransform(blockMatrix());
    VyGiClipBoundary b = rectangle();
    proc->pushClipBoundary(&b);
    EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), c.model));
    EXPECT_TRUE(matricesNear(proc->eyeTransformNode().transform(), c.eye));
    EXPECT_TRUE(matricesNear(proc->outputTransformNode().transform(), c.output));
    ASSERT_EQ(proc->clipper().clipStages().size(), 1u);
    // The boundary's own space is the model space of the block it was pushed under.
    EXPECT_TRUE(matricesNear(proc->clipper().clipStages()[0].clipMatrix, c.clip * blockMatrix()));
    EXPECT_EQ(proc->clipper().deviation(), &proc->eyeDeviation());
    // Whatever the split, geometry still arrives in output coordinates.
    EXPECT_TRUE(giNear(send(modelEntry, p), outputMatrix() * m2e * p));
    EXPECT_TRUE(giNear(send(eyeEntry, p), outputMatrix() * p));

    proc->popClipBoundary();
    EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), outputMatrix() * m2e));
    EXPECT_TRUE(matricesNear(proc->eyeTransformNode().transform(), outputMatrix()));
    EXPECT_EQ(&proc->modelTransformNode().output().destination(), &sink);
    EXPECT_EQ(&proc->eyeTransformNode().output().destination(), &sink);
    EXPECT_TRUE(proc->clipper().clipStages().empty());
    EXPECT_TRUE(giNear(send(modelEntry, p), outputMatrix() * m2e * p));
    proc->popModelTransform();
  }
}

TEST_F(GiModelToViewProcTest, BoundaryUnderABlockHandsTheClipperTheBlockAndClipSpaceMatrices) {
  proc->setClipSpace(VyGiModelToViewProc::kWorldSpace);
  proc->pushModelTransform(blockMatrix());
  VyGiClipBoundary b = rectangle();
  b.inverseBlockTransform = VyGeMatrix3d::makeScaling(0.25);
  b.toClipSpace = VyGeMatrix3d::makeRotation(0.3, VyGeVector3d::kXAxis);
  proc->pushClipBoundary(&b);
  ASSERT_EQ(proc->clipper().clipStages().size(), 1u);
  EXPECT_TRUE(matricesNear(proc->clipper().clipStages()[0].clipMatrix,
                           blockMatrix() * b.inverseBlockTransform * b.toClipSpace.inverted()));
}

TEST_F(GiModelToViewProcTest, BoundariesInsideAnEmptyBoundaryAreOnlyCounted) {
  VyGiClipBoundary outer = rectangle(), empty = sliver(), inner = rectangle();
  proc->pushClipBoundary(&outer);
  EXPECT_FALSE(proc->isClipBoundarySuppressed());
  proc->pushClipBoundary(&empty);
  EXPECT_TRUE(proc->isClipBoundarySuppressed());
  EXPECT_EQ(proc->clipSuppressionCount(), 1);
  proc->pushClipBoundary(&inner);
  proc->pushClipBoundary(&inner);
  EXPECT_EQ(proc->clipSuppressionCount(), 3);
  EXPECT_EQ(proc->clipper().clipStages().size(), 2u);

  proc->popClipBoundary();
  EXPECT_EQ(proc->clipSuppressionCount(), 2);
  proc->popClipBoundary();
  EXPECT_EQ(proc->clipSuppressionCount(), 1);
  EXPECT_EQ(proc->clipper().clipStages().size(), 2u);
  proc->popClipBoundary();
  EXPECT_FALSE(proc->isClipBoundarySuppressed());
  EXPECT_TRUE(proc->hasClipBoundary());
  EXPECT_EQ(proc->clipper().clipStages().size(), 1u);
  EXPECT_EQ(send(modelEntry, VyGePoint3d(1, 1, 0)), VyGePoint3d(1, 1, 0));
  proc->popClipBoundary();
  EXPECT_FALSE(proc->hasClipBoundary());
  EXPECT_EQ(errorCode([&] { proc->popClipBoundary(); }), eNotApplicable);
}

TEST_F(GiModelToViewProcTest, TwoCornersAreARectangleNotAnEmptyBoundary) {
  // Viewports push their boundary as two opposite corners.
  VyGiClipBoundary corners;
  corners.points = {VyGePoint2d(-5, -5), VyGePoint2d(5, 5)};
  proc->pushClipBoundary(&corners);
  EXPECT_FALSE(proc->isClipBoundarySuppressed());
  proc->popClipBoundary();
}

TEST_F(GiModelToViewProcTest, FirstBoundarySuppressedFromTheStartLeavesTheWiringAlone) {
  VyGiClipBoundary b = sliver();
  b.points.clear();
  b.clipFront = b.clipBack = true;
  b.frontClipZ = -1.0;
  b.backClipZ = 1.0;
  proc->pushClipBoundary(&b);
  EXPECT_TRUE(proc->isClipBoundarySuppressed());
  EXPECT_EQ(&proc->modelTransformNode().output().destination(), &sink);
  EXPECT_EQ(proc->clipper().deviation(), nullptr);
  proc->popClipBoundary();
  EXPECT_FALSE(proc->hasClipBoundary());
  EXPECT_EQ(&proc->modelTransformNode().output().destination(), &sink);
}

TEST_F(GiModelToViewProcTest, PopsOnEmptyStacksThrowAndChangeNothing) {
  setView();
  const VyGeMatrix3d before = proc->modelTransformNode().transform();
  EXPECT_EQ(errorCode([&] { proc->popClipBoundary(); }), eNotApplicable);
  EXPECT_EQ(errorCode([&] { proc->popModelTransform(); }), eInvalidIndex);
  EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), before));
  EXPECT_TRUE(proc->isModelTransformStackEmpty());
  EXPECT_FALSE(proc->hasClipBoundary());
}

TEST_F(GiModelToViewProcTest, ModellingTransformsStack) {
  const VyGeMatrix3d m1 = blockMatrix();
  const VyGeMatrix3d m2 = VyGeMatrix3d::makeRotation(-0.7, VyGeVector3d::kYAxis) *
                          VyGeMatrix3d::makeScaling(VyGeScale3d(1, 2, 4));
  proc->pushModelTransform(m1);
  proc->pushModelTransform(m2);
  EXPECT_FALSE(proc->isModelTransformStackEmpty());
  EXPECT_TRUE(matricesNear(proc->modelToWorldTransform(), m1 * m2));
  EXPECT_TRUE(matricesNear(proc->worldToModelTransform(), (m1 * m2).inverted()));
  proc->popModelTransform();
  EXPECT_TRUE(matricesNear(proc->modelToWorldTransform(), m1));
  EXPECT_TRUE(matricesNear(proc->worldToModelTransform(), m1.inverted()));
  EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), m1));
  proc->popModelTransform();
  EXPECT_TRUE(proc->isModelTransformStackEmpty());
  EXPECT_TRUE(matricesNear(proc->worldToModelTransform(), VyGeMatrix3d::kIdentity));
}

TEST_F(GiModelToViewProcTest, IdentityWorldToEyeOverAnIdentityChangesNothing) {
  const VyGeMatrix3d marker = VyGeMatrix3d::makeScaling(7.0);
  proc->modelTransformNode().setTransform(marker);
  proc->setWorldToEyeTransform(VyGeMatrix3d::kIdentity);
  EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), marker));
  EXPECT_EQ(proc->flags(), 11u);
  // Leaving a real view for the identity does recompute.
  proc->setWorldToEyeTransform(viewMatrix());
  EXPECT_EQ(proc->flags() & VyGiModelToViewProcImpl::kWorldToEyeSet,
            uint32_t(VyGiModelToViewProcImpl::kWorldToEyeSet));
  proc->setWorldToEyeTransform(VyGeMatrix3d::kIdentity);
  EXPECT_TRUE(matricesNear(proc->modelTransformNode().transform(), VyGeMatrix3d::kIdentity));
  EXPECT_TRUE(matricesNear(proc->eyeToWorldTransform(), VyGeMatrix3d::kIdentity));
  EXPECT_TRUE(matricesNear(proc->eyeToModelTransform(), VyGeMatrix3d::kIdentity));
}

TEST_F(GiModelToViewProcTest, EyeCoordinateSystemGivesBothDirections) {
  const VyGePoint3d origin(5, 6, 7);
  const VyGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
  proc->setEyeCoordinateSystem(origin, x, y, z);
  VyGeMatrix3d eyeToWorld;
  eyeToWorld.setAxesAndOrigin(origin, x, y, z);
  EXPECT_TRUE(matricesNear(proc->eyeToWorldTransform(), eyeToWorld));
  EXPECT_TRUE(matricesNear(proc->worldToEyeTransform(), eyeToWorld.inverted()));
  EXPECT_TRUE(matricesNear(proc->eyeToModelTransform(), eyeToWorld));
  const VyGePoint3d p(1, 2, 3);
  EXPECT_TRUE(giNear(send(modelEntry, p), eyeToWorld.inverted() * p));
}

TEST_F(GiModelToViewProcTest, SingularMatricesKeepThePreviousInverse) {
  VyGeMatrix3d flat = VyGeMatrix3d::makeScaling(VyGeScale3d(1, 1, 0));
  proc->setWorldToEyeTransform(viewMatrix());
  const VyGeMatrix3d good = proc->eyeToWorldTransform();
  proc->setWorldToEyeTransform(flat);
  EXPECT_TRUE(matricesNear(proc->eyeToWorldTransform(), good));
  EXPECT_TRUE(allFinite(proc->eyeToModelTransform()));

  proc->pushModelTransform(VyGeMatrix3d::makeScaling(0.0));
  EXPECT_TRUE(allFinite(proc->worldToModelTransform()));
  EXPECT_TRUE(allFinite(proc->eyeToModelTransform()));
  VyGiClipBoundary b = rectangle();
  b.toClipSpace = flat;
  b.inverseBlockTransform = flat;
  proc->setClipSpace(VyGiModelToViewProc::kWorldSpace);
  proc->pushClipBoundary(&b);
  ASSERT_EQ(proc->clipper().clipStages().size(), 1u);
  EXPECT_TRUE(allFinite(proc->clipper().clipStages()[0].clipMatrix));
  EXPECT_TRUE(allFinite(proc->modelTransformNode().transform()));
  EXPECT_TRUE(allFinite(proc->eyeTransformNode().transform()));
  EXPECT_TRUE(allFinite(proc->outputTransformNode().transform()));
}

TEST_F(GiModelToViewProcTest, ArrayDeviationsAnswerPerKindAndShrinkUnderAScaledBlock) {
  proc->setDeviation(VyArray<double>{0.1, 0.2, 0.3, 0.4, 0.5});
  EXPECT_EQ(&proc->currentDeviation(), static_cast<const VyGiDeviation*>(proc));
  const VyGePoint3d p(3, 4, 5);
  for (int32_t kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(proc->currentDeviation().deviation(kind, p), 0.0);
    EXPECT_DOUBLE_EQ(proc->modelDeviation().deviation(kind, p), 0.1 * (kind + 1));
    EXPECT_DOUBLE_EQ(proc->eyeDeviation().deviation(kind, p), 0.1 * (kind + 1));
  }
  EXPECT_EQ(proc->deviationValues().size(), 5u);
  // A block drawn at twice the size needs half the deviation in its own units.
  proc->pushModelTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(2, 1, 0.5)));
  EXPECT_DOUBLE_EQ(proc->modelDeviation().deviation(1, p), 0.1);
  EXPECT_DOUBLE_EQ(proc->eyeDeviation().deviation(1, p), 0.2);
  for (int32_t kind : {5, -1, 100}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(errorCode([&] { proc->modelDeviation().deviation(kind, p); }), eInvalidIndex);
    EXPECT_EQ(errorCode([&] { proc->eyeDeviation().deviation(kind, p); }), eInvalidIndex);
  }
}

TEST_F(GiModelToViewProcTest, SourceDeviationIsAskedInWorldCoordinates) {
  PointDeviation world;
  proc->setDeviation(&world);
  EXPECT_EQ(&proc->currentDeviation(), &world);
  proc->setWorldToEyeTransform(viewMatrix());
  const VyGeMatrix3d block =
      VyGeMatrix3d::makeTranslation(VyGeVector3d(40, -20, 0)) * VyGeMatrix3d::makeScaling(2.0);
  const VyGePoint3d p(3, 4, 5);
  EXPECT_DOUBLE_EQ(proc->modelDeviation().deviation(1, p), world.deviation(1, p));
  proc->pushModelTransform(block);
  const struct {
    int32_t kind;
    double model, eye;
  } cases[] = {
      {0, world.deviation(0, block * p) / 2, world.deviation(0, viewMatrix().inverted() * p)},
      {4, world.deviation(4, block * p) / 2, world.deviation(4, viewMatrix().inverted() * p)},
      // The source decides about kinds it does not know.
      {7, world.deviation(7, block * p) / 2, world.deviation(7, viewMatrix().inverted() * p)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_DOUBLE_EQ(proc->modelDeviation().deviation(c.kind, p), c.model);
    EXPECT_DOUBLE_EQ(proc->eyeDeviation().deviation(c.kind, p), c.eye);
  }
  // Back to fixed values: the source is forgotten.
  proc->setDeviation(VyArray<double>{1, 1, 1, 1, 1});
  EXPECT_DOUBLE_EQ(proc->modelDeviation().deviation(0, p), 0.5);
  EXPECT_EQ(&proc->currentDeviation(), static_cast<const VyGiDeviation*>(proc));
}

TEST_F(GiModelToViewProcTest, DestinationFollowsTheEndOfTheChain) {
  GiRecordingSink other;
  VyGiClipBoundary b = rectangle();
  proc->pushClipBoundary(&b);
  proc->output().setDestination(other);
  EXPECT_EQ(&proc->output().destination(), &other);
  EXPECT_EQ(&proc->outputTransformNode().output().destination(), &other);
  const VyGePoint3d p(1, 2, 3);
  modelEntry.destination().polylineProc(1, &p, nullptr, nullptr, -1);
  EXPECT_TRUE(sink.calls.empty());
  ASSERT_EQ(other.calls.size(), 1u);
  proc->popClipBoundary();
  EXPECT_EQ(&proc->modelTransformNode().output().destination(), &other);
  EXPECT_EQ(&proc->eyeTransformNode().output().destination(), &other);
}

TEST_F(GiModelToViewProcTest, DrawContextReachesEveryInnerNode) {
  GiFakeConveyorContext context;
  proc->setDrawContext(&context);
  auto& model = static_cast<VyGiXformImpl&>(proc->modelTransformNode());
  auto& eye = static_cast<VyGiXformImpl&>(proc->eyeTransformNode());
  auto& output = static_cast<VyGiXformImpl&>(proc->outputTransformNode());
  EXPECT_EQ(model.drawContext(), &context);
  EXPECT_EQ(eye.drawContext(), &context);
  EXPECT_EQ(output.drawContext(), &context);
  EXPECT_EQ(proc->clipper().drawContext(), &context);
  EXPECT_EQ(proc->sectionConnector().drawContext(), &context);
  EXPECT_EQ(proc->cutConnector().drawContext(), &context);
  proc->setClipperOption(true);
  EXPECT_TRUE(proc->clipperOption());
  EXPECT_TRUE(proc->clipper().clipOption());
}

TEST_F(GiModelToViewProcTest, SectionOutputsFollowTheBoundariesThatBringThem) {
  SectionOutput section1, section2;
  CuttedOutput cut1;
  cut1.setFlags(0);
  SectionClipInfo info1, info2;
  info1.section = &section1;
  info1.cut = &cut1;
  info2.section = &section2;
  proc->enableSectionOutput(true);
  EXPECT_FALSE(proc->isSectionOutputEnabled());

  VyGiClipBoundary b1 = rectangle(), b2 = rectangle(), plain = rectangle();
  proc->pushClipBoundary(&b1, &info1);
  EXPECT_TRUE(proc->isSectionOutputEnabled());
  EXPECT_EQ(proc->sectionConnector().geometryOutput(), &section1);
  EXPECT_EQ(proc->cutConnector().geometryOutput(), &cut1);
  // The section output is enabled, the cut output is not.
  const uint32_t sectionBits =
      VyGiModelToViewProcImpl::kSectionConnected | VyGiModelToViewProcImpl::kSectionAttached;
  EXPECT_EQ(proc->flags() & 0xF0u, sectionBits | VyGiModelToViewProcImpl::kSectionOutputEnabled);
  EXPECT_GT(section1.updates, 0);

  proc->pushClipBoundary(&b2, &info2);
  EXPECT_EQ(proc->sectionConnector().geometryOutput(), &section2);
  EXPECT_EQ(proc->cutConnector().geometryOutput(), nullptr);
  EXPECT_EQ(proc->clipper().flushCount(), 1);
  // A boundary without outputs leaves the current ones in place when it goes.
  proc->pushClipBoundary(&plain);
  proc->popClipBoundary();
  EXPECT_EQ(proc->sectionConnector().geometryOutput(), &section2);

  proc->popClipBoundary();
  EXPECT_EQ(proc->sectionConnector().geometryOutput(), &section1);
  EXPECT_EQ(proc->cutConnector().geometryOutput(), &cut1);

  proc->enableSectionOutput(false);
  EXPECT_FALSE(proc->isSectionOutputEnabled());
  EXPECT_EQ(proc->flags() & 0xF0u, 0u);
  proc->enableSectionOutput(true);
  proc->popClipBoundary();
  EXPECT_EQ(proc->sectionConnector().geometryOutput(), nullptr);
  EXPECT_FALSE(proc->isSectionOutputEnabled());
  EXPECT_EQ(proc->flags() & 0xD0u, 0u);
}

TEST_F(GiModelToViewProcTest, SeveralDrawingThreadsKeepPrivateSectionOutputs) {
  VyStaticRxObject<CloningSectionOutput> section;
  SectionClipInfo info;
  info.section = &section;
  proc->enableSectionOutput(true);
  vyThreadsCounter().setThreadCount(2);
  VyGiClipBoundary b = rectangle();
  proc->pushClipBoundary(&b, &info);
  VyRxObject* held = proc->sectionConnector().geometryOutput();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, static_cast<VyRxObject*>(&section));
  EXPECT_NE(dynamic_cast<CloningSectionOutput*>(held), nullptr);
  proc->popClipBoundary();

  section.wrongKind = true;
  EXPECT_EQ(errorCode([&] { proc->pushClipBoundary(&b, &info); }), eNotThatKindOfClass);
  vyThreadsCounter().setThreadCount(1);
}

TEST_F(GiModelToViewProcTest, ClipTraceIsWrittenOnlyInTheTemporaryFolder) {
  namespace fs = std::filesystem;
  std::string oldTmp;
  const bool hadTmp = plGetEnv("TMPDIR", oldTmp);
  const fs::path folder = fs::temp_directory_path() / "plotmeld-mtv-trace-test";
  const fs::path elsewhere = folder / "elsewhere";
  fs::remove_all(folder);
  fs::create_directories(elsewhere / "tmp");
  ASSERT_TRUE(plSetEnv("TMPDIR", (elsewhere / "tmp").string().c_str()));

  const std::string asked = (elsewhere / "trace.bin").string();
  proc->startClipTrace(VyString::fromUtf8(asked.c_str()));
  EXPECT_TRUE(proc->isClipTraceActive());
  EXPECT_TRUE(proc->clipper().isTracing());
  EXPECT_TRUE(fs::exists(elsewhere / "tmp" / "trace.bin"));
  EXPECT_FALSE(fs::exists(elsewhere / "trace.bin"));
  // A second start while tracing does nothing.
  proc->startClipTrace(VyString(u"other.bin"));
  EXPECT_FALSE(fs::exists(elsewhere / "tmp" / "other.bin"));
  proc->stopClipTrace();
  EXPECT_FALSE(proc->isClipTraceActive());
  EXPECT_FALSE(proc->clipper().isTracing());

  for (const char16_t* bad : {u"", u"/", u"dir\\..", u"a/."}) {
    EXPECT_EQ(errorCode([&] { proc->startClipTrace(VyString(bad)); }), eInvalidInput);
    EXPECT_FALSE(proc->isClipTraceActive());
  }

  plSetEnv("TMPDIR", hadTmp ? oldTmp.c_str() : "");
  fs::remove_all(folder);
}

} // namespace
