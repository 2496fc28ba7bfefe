// The vectorization module: its start and stop, the classes it registers, its reactor on the
// threads counter, and the small routines beside it.
#include <gtest/gtest.h>

#include <vector>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiIdPathKey.h"
#include "kit/gi/VyGiModule.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/gi/VyGiTransientManager.h"
#include "kit/runtime/VyAllocator.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyString.h"
#include "tests/kit/gi/GiTestSupport.h"

namespace {

VyRxClass* giModRecord(const char16_t* name) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  return classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
}

// Names of the module's classes that have a record now.
std::vector<const char16_t*> giModRegisteredNames() {
  std::vector<const char16_t*> found;
  for (uint32_t i = 0; i < vyGiModuleClassCount(); ++i)
    if (giModRecord(vyGiModuleClassName(i)))
      found.push_back(vyGiModuleClassName(i));
  return found;
}

bool giModReactorInstalled() {
  // Adding answers false only when the reactor is there already; a fresh add is taken back.
  if (!vyThreadsCounterAddReactor(vyGiThreadCounterReactor()))
    return true;
  vyThreadsCounterRemoveReactor(vyGiThreadCounterReactor());
  return false;
}

class GiModuleTest : public GiRuntimeTest {
protected:
  void TearDown() override {
    while (vyGiModule() && vyGiModule()->referenceCount() > 0)
      vyGiModuleRelease();
    GiRuntimeTest::TearDown();
  }
};

} // namespace

TEST_F(GiModuleTest, TheClassListStartsAndEndsAsItShould) {
  ASSERT_EQ(vyGiModuleClassCount(), 59u);
  EXPECT_EQ(VyString(vyGiModuleClassName(0)).toUtf8(), "VyGiHlrResults");
  EXPECT_EQ(VyString(vyGiModuleClassName(1)).toUtf8(), "VyGiConveyorNode");
  EXPECT_EQ(VyString(vyGiModuleClassName(24)).toUtf8(), "VyGiPolyline");
  EXPECT_EQ(VyString(vyGiModuleClassName(58)).toUtf8(), "VyGiProgressiveMesh");
  EXPECT_EQ(vyGiModuleClassName(59), nullptr);
}

TEST_F(GiModuleTest, LoadingTwiceKeepsOneSetOfClassesAndTheLastReleaseRemovesThem) {
  EXPECT_TRUE(giModRegisteredNames().empty());
  vyGiModuleEntry();
  VyRxModule* module = vyGiModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->moduleName().toUtf8(), "WX_Gi.dll");
  EXPECT_EQ(module->referenceCount(), 1u);
  ASSERT_NE(vySiModule(), nullptr);
  EXPECT_EQ(vySiModule()->moduleName().toUtf8(), "WX_SpatialIndex.dll");
  EXPECT_EQ(giModRegisteredNames().size(), vyGiModuleClassCount());
  VyRxClass* node = VyGiConveyorNode::desc();
  ASSERT_NE(node, nullptr);

  // The second acquisition only counts.
  vyGiModuleAcquire();
  EXPECT_EQ(vyGiModule(), module);
  EXPECT_EQ(module->referenceCount(), 2u);
  EXPECT_EQ(VyGiConveyorNode::desc(), node);
  EXPECT_EQ(giModRegisteredNames().size(), vyGiModuleClassCount());

  vyGiModuleRelease();
  EXPECT_EQ(vyGiModule(), module);
  EXPECT_TRUE(giModReactorInstalled());
  EXPECT_NE(vyGiMetafileAllocators(), nullptr);

  vyGiModuleRelease();
  EXPECT_EQ(vyGiModule(), nullptr);
  EXPECT_EQ(vySiModule(), nullptr);
  EXPECT_TRUE(giModRegisteredNames().empty());
  EXPECT_EQ(VyGiConveyorNode::desc(), nullptr);
  EXPECT_EQ(VyGiPolyline::desc(), nullptr);
  EXPECT_FALSE(giModReactorInstalled());
  EXPECT_EQ(vyGiMetafileAllocators(), nullptr);
  EXPECT_EQ(giTestErrorCode([] { vyGiModuleRelease(); }), eNotInitializedYet);

  // A new start registers everything again.
  vyGiModuleEntry();
  EXPECT_EQ(giModRegisteredNames().size(), vyGiModuleClassCount());
  vyGiModuleRelease();
  EXPECT_TRUE(giModRegisteredNames().empty());
}

TEST_F(GiModuleTest, RecordsHaveTheirParentsAndOnlyBuiltClassesCreateObjects) {
  vyGiModuleEntry();
  const struct {
    const char16_t* name;
    const char16_t* parent;
  } cases[] = {
      {u"VyGiConveyorNode", u"VyRxObject"},
      {u"VyGiExtAccum", u"VyGiConveyorNode"},
      {u"VyGiOrthoClipperEx", u"VyGiOrthoClipper"},
      {u"VyGiTranslationXform", u"VyGiXformOptimizer"},
      {u"VyGiLinetypeRedir", u"VyGiDgLinetyper"},
      {u"VyGiPolyline", u"VyRxObject"},
      {u"VyGiTransientManagerPE", u"VyRxObject"},
      {u"VyGiModelToViewProc", u"VyRxObject"},
      {u"VyGiConveyorEmbranchment", u"VyGiConveyorNode"},
      {u"VyGiBrep", u"VyRxObject"},
  };
  for (const auto& c : cases) {
    VyRxClass* cls = giModRecord(c.name);
    ASSERT_NE(cls, nullptr) << VyString(c.name).toUtf8();
    ASSERT_NE(cls->myParent(), nullptr) << VyString(c.name).toUtf8();
    EXPECT_EQ(cls->myParent()->name().toUtf8(), VyString(c.parent).toUtf8());
    EXPECT_TRUE(cls->dxfName().isEmpty());
  }
  // Classes whose code is in the kit create objects; stand-ins do not.
  for (const char16_t* name :
       {u"VyGiXform", u"VyGiTranslationXform", u"VyGiConveyorEmbranchment", u"VyGiModelToViewProc"})
    EXPECT_TRUE(vyrxCreateObject(VyString(name))) << VyString(name).toUtf8();
  EXPECT_EQ(giTestErrorCode([] { giModRecord(u"VyGiSelector")->create(); }), eNotApplicable);
}

TEST_F(GiModuleTest, AClassRegisteredBeforeTheStartFailsItAndTheStartIsTakenBack) {
  VyRxClass* squatter = vyrxCreateClass(u"VyGiExtAccum", VyRxObject::desc(), nullptr, 0, 0, 0,
                                        VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(giTestErrorCode([] { vyGiModuleEntry(); }), eExtendedError);
  EXPECT_EQ(vyGiModule(), nullptr);
  EXPECT_EQ(vySiModule(), nullptr);
  EXPECT_EQ(VyGiConveyorNode::desc(), nullptr);
  EXPECT_EQ(giModRecord(u"VyGiHlrResults"), nullptr);
  EXPECT_EQ(giModRecord(u"VyGiExtAccum"), squatter);
  EXPECT_FALSE(giModReactorInstalled());
  vyrxDeleteClass(squatter);

  vyGiModuleEntry();
  EXPECT_EQ(giModRegisteredNames().size(), vyGiModuleClassCount());
}

TEST_F(GiModuleTest, StoppingAModuleWhoseClassesAreAbsentFailsWithNotInitialized) {
  VyRxModule* module = vyGiModuleCreate(VyString(u"WX_Gi.dll"));
  EXPECT_EQ(giTestErrorCode([&] { module->uninitModule(); }), eNotInitializedYet);
  EXPECT_FALSE(giModReactorInstalled());
  module->deleteModule();
}

TEST_F(GiModuleTest, TheReactorGivesAnnouncedThreadsTheirOwnMetafileSubAllocators) {
  vyGiModuleEntry();
  ASSERT_NE(vyGiMetafileAllocators(), nullptr);
  ASSERT_EQ(vyGiMetafileAllocators()->count(), 2u);
  auto* plain = dynamic_cast<MtAllocator*>(vyGiMetafileAllocators()->at(0));
  auto* enhanced = dynamic_cast<MtEnhAllocator*>(vyGiMetafileAllocators()->at(1));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(enhanced, nullptr);

  const uint32_t ids[] = {0x7A01};
  const uint32_t before = plain->subAllocatorCount();
  // Threads that are not pool workers leave the pools alone.
  vyThreadsStarted(1, ids, 4);
  EXPECT_EQ(plain->subAllocatorCount(), before);
  vyThreadsStopped(1, ids);
  vyThreadsStarted(1, ids, 2);
  EXPECT_GE(plain->subAllocatorOfThread(ids[0]), 0);
  EXPECT_GE(enhanced->subAllocatorOfThread(ids[0]), 0);
  vyThreadsStopped(1, ids);
  EXPECT_LT(plain->subAllocatorOfThread(ids[0]), 0);
  // A null id list is no announcement at all.
  vyGiThreadCounterReactor()->onThreadsStarted(1, nullptr, 2);
  EXPECT_LT(plain->subAllocatorOfThread(ids[0]), 0);
}

TEST(GiModuleRoutines, ClipBoundaryValidity) {
  using P = VyGePoint2d;
  const struct {
    const char* name;
    VyGePoint2dArray points;
    bool valid;
  } cases[] = {
      {"closed square, last point repeats the first",
       {P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)},
       true},
      {"open square", {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, true},
      {"three distinct points", {P(0, 0), P(1, 0), P(0, 1)}, true},
      {"three collinear points (no crossing test below four)", {P(0, 0), P(1, 0), P(2, 0)}, true},
      {"two points", {P(0, 0), P(1, 0)}, false},
      {"three points, the last the first", {P(0, 0), P(1, 0), P(0, 0)}, false},
      {"one point", {P(3, 3)}, false},
      {"figure eight", {P(0, 0), P(1, 1), P(1, 0), P(0, 1)}, false},
      {"figure eight closed", {P(0, 0), P(1, 1), P(1, 0), P(0, 1), P(0, 0)}, false},
      {"L shape", {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)}, true},
      {"bow tie of six", {P(0, 0), P(2, 0), P(2, 2), P(1, 2), P(1, -1), P(0, -1)}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyGiIsValidClipBoundary(c.points), c.valid) << c.name;
  EXPECT_EQ(giTestErrorCode([] { vyGiIsValidClipBoundary(VyGePoint2dArray()); }), eInvalidIndex);
}

TEST(GiModuleRoutines, IdPathKeysOrderByPathThenLengthThenNumber) {
  auto key = [](std::initializer_list<uint32_t> ids, uint32_t number) {
    VyGiIdPathKey k;
    k.ids = VyArray<uint32_t>(ids);
    k.number = number;
    return k;
  };
  const struct {
    const char* name;
    VyGiIdPathKey a, b;
    bool less, greater;
  } cases[] = {
      {"prefix first", key({1, 2}, 0), key({1, 2, 3}, 0), true, false},
      {"prefix first whatever the numbers", key({1, 2}, 9), key({1, 2, 3}, 0), true, false},
      {"element decides before length", key({1, 3}, 0), key({1, 2, 9}, 0), false, true},
      {"same path: numbers", key({1, 2}, 4), key({1, 2}, 5), true, false},
      {"equal keys", key({1, 2}, 4), key({1, 2}, 4), false, false},
      {"empty paths: numbers", key({}, 1), key({}, 2), true, false},
      {"empty path before any", key({}, 7), key({0}, 0), true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.name;
    EXPECT_EQ(c.b < c.a, c.greater) << c.name;
  }
}

namespace {

class GiModManager : public VyGiTransientManager {};
class GiModManagerPE : public VyGiTransientManagerPE {
public:
  VyGiTransientManager* transientManager(VyRxObject* object) const override {
    m_pAsked = object;
    return m_pManager;
  }
  VyGiTransientManager* m_pManager = nullptr;
  mutable VyRxObject* m_pAsked = nullptr;
};
class GiModView : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(GiModView);
};
VY_RX_DEFINE_MEMBERS(GiModView, VyRxObject, nullptr)

} // namespace

TEST_F(GiModuleTest, TransientManagerComesThroughTheObjectsExtension) {
  vyGiModuleEntry();
  GiModView::rxInit();
  VyStaticRxObject<GiModView> view;
  VyStaticRxObject<GiModManager> manager;
  VyStaticRxObject<GiModManagerPE> pe;
  pe.m_pManager = &manager;
  EXPECT_EQ(vyGiTransientManagerOf(nullptr), nullptr);
  EXPECT_EQ(vyGiTransientManagerOf(&view), nullptr);
  GiModView::desc()->addExtension(VyGiTransientManagerPE::desc(), &pe);
  EXPECT_EQ(vyGiTransientManagerOf(&view), &manager);
  EXPECT_EQ(pe.m_pAsked, &view);
  GiModView::desc()->removeExtension(VyGiTransientManagerPE::desc());
  GiModView::rxUninit();
}
