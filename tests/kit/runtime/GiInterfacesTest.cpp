// Class records of the drawing interfaces, the drawing context's neutral answers, the dummy
// context and the common draw's display option bit.
#include "tests/kit/runtime/DrawableTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyGiViewport.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyString.h"

namespace {

using GiInterfacesTest = DrawTestFixture;

struct GiInterfacesRecord {
  VyRxClass* (*desc)();
  const char16_t* name;
  const char16_t* parent;
};

#define GI_INTERFACES_ROW(C, Name, Parent)                                                         \
  { C::desc, Name, Parent }

const GiInterfacesRecord kGiInterfacesRecords[] = {
    GI_INTERFACES_ROW(VyGiContext, u"VyGiContext", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiCommonDraw, u"VyGiCommonDraw", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiWorldDraw, u"VyGiWorldDraw", u"VyGiCommonDraw"),
    GI_INTERFACES_ROW(VyGiViewportDraw, u"VyGiViewportDraw", u"VyGiCommonDraw"),
    GI_INTERFACES_ROW(VyGiGeometry, u"VyGiGeometry", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiViewportGeometry, u"VyGiViewportGeometry", u"VyGiGeometry"),
    GI_INTERFACES_ROW(VyGiWorldGeometry, u"VyGiWorldGeometry", u"VyGiGeometry"),
    GI_INTERFACES_ROW(VyGiDrawable, u"AcGiDrawable", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiDrawableTraits, u"VyGiDrawableTraits", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiSubEntityTraits, u"VyGiSubEntityTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiMaterialTraits, u"VyGiMaterialTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiLayerTraits, u"VyGiLayerTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiLinetypeTraits, u"VyGiLinetypeTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiTextStyleTraits, u"VyGiTextStyleTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiLightTraits, u"VyGiLightTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiViewportTraits, u"VyGiViewportTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiStandardLightTraits, u"VyGiStandardLightTraits", u"VyGiLightTraits"),
    GI_INTERFACES_ROW(VyGiPointLightTraits, u"VyGiPointLightTraits", u"VyGiStandardLightTraits"),
    GI_INTERFACES_ROW(VyGiSpotLightTraits, u"VyGiSpotLightTraits", u"VyGiStandardLightTraits"),
    GI_INTERFACES_ROW(VyGiDistantLightTraits, u"VyGiDistantLightTraits",
                      u"VyGiStandardLightTraits"),
    GI_INTERFACES_ROW(VyGiWebLightTraits, u"VyGiWebLightTraits", u"VyGiPointLightTraits"),
    GI_INTERFACES_ROW(VyGiRenderEnvironmentTraits, u"VyGiRenderEnvironmentTraits",
                      u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiRenderSettingsTraits, u"VyGiRenderSettingsTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiMentalRayRenderSettingsTraits, u"VyGiMentalRayRenderSettingsTraits",
                      u"VyGiRenderSettingsTraits"),
    GI_INTERFACES_ROW(VyGiRapidRTRenderSettingsTraits, u"VyGiRapidRTRenderSettingsTraits",
                      u"VyGiRenderSettingsTraits"),
    GI_INTERFACES_ROW(VyGiSolidBackgroundTraits, u"VyGiSolidBackgroundTraits",
                      u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiGradientBackgroundTraits, u"VyGiGradientBackgroundTraits",
                      u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiImageBackgroundTraits, u"VyGiImageBackgroundTraits",
                      u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiGroundPlaneBackgroundTraits, u"VyGiGroundPlaneBackgroundTraits",
                      u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiSkyBackgroundTraits, u"VyGiSkyBackgroundTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiIBLBackgroundTraits, u"VyGiIBLBackgroundTraits", u"VyGiDrawableTraits"),
    GI_INTERFACES_ROW(VyGiViewport, u"VyGiViewport", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGsCache, u"VyGsCache", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiSelfGdiDrawable, u"VyGiSelfGdiDrawable", u"VyRxObject"),
    GI_INTERFACES_ROW(VyRxOverrule, u"VyRxOverrule", u"VyRxObject"),
    GI_INTERFACES_ROW(VyGiDrawableOverrule, u"VyGiDrawableOverrule", u"VyRxOverrule"),
    GI_INTERFACES_ROW(VyGiLightTraitsVpDep, u"VyGiLightTraitsVpDep", u"VyGiDrawableTraits"),
};

#undef GI_INTERFACES_ROW

VyResult giInterfacesErrorOf(void (*f)()) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

TEST_F(GiInterfacesTest, RecordsHaveTheirNamesParentsAndNoConstructor) {
  VySmartPtr<VyRxDictionary> classes(vyrxCachedClassDictionary());
  for (const GiInterfacesRecord& r : kGiInterfacesRecords) {
    SCOPED_TRACE(VyString(r.name).toUtf8());
    VyRxClass* cls = r.desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->name() == r.name);
    ASSERT_NE(cls->myParent(), nullptr);
    EXPECT_TRUE(cls->myParent()->name() == r.parent);
    EXPECT_EQ(cls->classVersion(), 0);
    EXPECT_EQ(cls->proxyFlags(), 0u);
    EXPECT_EQ(cls->customFlags(), 0u);
    EXPECT_TRUE(cls->dxfName().isEmpty());
    EXPECT_TRUE(cls->appName().isEmpty());
    EXPECT_EQ(classes->getAt(r.name).get(), cls);
    try {
      cls->create();
      ADD_FAILURE() << "created";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eNotApplicable);
    }
  }
}

TEST_F(GiInterfacesTest, InitTwiceFailsUninitTwiceFails) {
  EXPECT_EQ(giInterfacesErrorOf(VyGiWebLightTraits::rxInit), eExtendedError);
  EXPECT_EQ(giInterfacesErrorOf(vyrxInitGiClasses), eExtendedError);
  for (const GiInterfacesRecord& r : kGiInterfacesRecords)
    EXPECT_NE(r.desc(), nullptr); // nothing was taken back

  vyrxUninitGiClasses();
  for (const GiInterfacesRecord& r : kGiInterfacesRecords)
    EXPECT_EQ(r.desc(), nullptr);
  EXPECT_EQ(giInterfacesErrorOf(vyrxUninitGiClasses), eNotInitializedYet);
  EXPECT_EQ(giInterfacesErrorOf(VyGiContext::rxUninit), eNotInitializedYet);

  // A record that exists already stops the group; what the group had made before is taken back.
  VyGiDrawable::rxInit();
  EXPECT_EQ(giInterfacesErrorOf(vyrxInitGiClasses), eExtendedError);
  EXPECT_EQ(VyGiContext::desc(), nullptr);
  EXPECT_EQ(VyGiWorldGeometry::desc(), nullptr);
  EXPECT_NE(VyGiDrawable::desc(), nullptr);
  VyGiDrawable::rxUninit();

  vyrxInitGiClasses(); // for the fixture
}

// Traits objects of the vectorizer implement the interfaces; here, a web light's traits.
class GiInterfacesWebLight : public VyGiWebLightTraits {};

TEST_F(GiInterfacesTest, QueriesFollowTheParentChain) {
  VySmartPtr<GiInterfacesWebLight> light = VyRxObjectImpl<GiInterfacesWebLight>::createObject();
  for (VyRxClass* wanted :
       {VyGiWebLightTraits::desc(), VyGiPointLightTraits::desc(), VyGiStandardLightTraits::desc(),
        VyGiLightTraits::desc(), VyGiDrawableTraits::desc()}) {
    SCOPED_TRACE(wanted->name().toUtf8());
    VyRxObject* answer = light->queryProtocol(wanted);
    EXPECT_EQ(answer, light.get());
    EXPECT_EQ(light->referenceCount(), 2u);
    if (answer)
      answer->releaseReference();
  }
  EXPECT_EQ(light->queryProtocol(VyGiSpotLightTraits::desc()), nullptr);
  EXPECT_EQ(light->queryProtocol(VyGiDrawable::desc()), nullptr);
  EXPECT_EQ(light->queryProtocol(nullptr), nullptr);
  EXPECT_EQ(light->runtimeClass(), VyGiWebLightTraits::desc());
  EXPECT_TRUE(VySmartPtr<VyGiLightTraits>::query(light.get()));
  EXPECT_FALSE(VySmartPtr<VyGiSpotLightTraits>::query(light.get()));
  EXPECT_EQ(light->referenceCount(), 1u);
}

// Everything a context can be asked, with the dummy's answer.
void giInterfacesExpectNeutral(const VyGiContext& c) {
  EXPECT_EQ(c.database(), nullptr);
  EXPECT_FALSE(c.openDrawable(nullptr));
  EXPECT_EQ(c.hostOptions(), 0u);
  EXPECT_EQ(c.linetypeScale(), 1.0);
  EXPECT_EQ(c.circleZoomPercent(nullptr), 100u);
  EXPECT_FALSE(c.isPlotGeneration());
  EXPECT_EQ(c.paletteBackground(), 0u);
  EXPECT_TRUE(c.hostTextOption());
  EXPECT_EQ(c.numberOfIsolines(), 4u);
  EXPECT_TRUE(c.fillMode());
  EXPECT_FALSE(c.quickTextMode());
  EXPECT_EQ(c.textQuality(), 50u);
  EXPECT_EQ(c.imageQuality(), 1u);
  const uint32_t fadingTypes[] = {0, 1, 2, 3, 0xFFFFFFFFu};
  const uint32_t intensity[] = {50, 50, 70, 50, 50};
  const uint32_t secondary[] = {0, 50, 0, 0, 0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(c.fadingIntensity(fadingTypes[i]), intensity[i]);
    EXPECT_EQ(c.secondaryFading(fadingTypes[i]), secondary[i]);
  }
  EXPECT_EQ(c.fadingMode(0), 1u);
  EXPECT_EQ(c.fadingMode(1), 2u);
  EXPECT_EQ(c.fadingMode(0x80000000u), 2u);
  EXPECT_EQ(c.hasDrawableData(nullptr), 0u);
  EXPECT_EQ(c.isModelDocumentationEntity(1, 2, 3), 0u);
  EXPECT_FALSE(c.textOutlineHint());
  EXPECT_FALSE(c.isReservedMode());
  EXPECT_EQ(c.plotStyleType(), 0u);
  EXPECT_EQ(c.idForHandle(0x1234), nullptr);
  EXPECT_EQ(c.handleOfId(nullptr), 0u);
  EXPECT_EQ(c.databaseOfId(nullptr), nullptr);
  EXPECT_EQ(c.ownerOfId(nullptr), nullptr);
  EXPECT_EQ(c.materialIdByName(nullptr, VyString(u"Global")), nullptr);
  const uint64_t handle = 0x1234;
  EXPECT_EQ(c.idForHandleInDatabase(nullptr, &handle), nullptr);
  EXPECT_EQ(c.idForHandleInDatabase(nullptr, nullptr), nullptr);
  EXPECT_EQ(c.displayOptionBits(), 0u);
  EXPECT_FALSE(c.sectionGeometryManager());
  EXPECT_EQ(c.hostDisplayOption(), 0u);
  EXPECT_FALSE(c.xrefPropertiesOverride());
  EXPECT_FALSE(c.isSpecialPlotMode());
}

TEST_F(GiInterfacesTest, DummyContextAnswersNeutralValues) {
  VyGiContext* dummy = vyGiDummyContext();
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy, vyGiDummyContext());
  giInterfacesExpectNeutral(*dummy);
  EXPECT_EQ(dummy->runtimeClass(), VyGiContext::desc());
  EXPECT_TRUE(dummy->isKindOf(VyGiContext::desc()));
  EXPECT_FALSE(dummy->isKindOf(VyGiCommonDraw::desc()));
}

// A host context that answers differently; the dummy built on it still answers neutrally, and
// the interface's own idForHandleInDatabase goes through the host's idForHandle.
class GiInterfacesHostContext : public VyGiContext {
public:
  uint32_t textQuality() const override { return 99; }
  uint32_t displayOptionBits() const override { return m_bits; }
  VyDbStub* idForHandle(uint64_t handle) const override {
    return reinterpret_cast<VyDbStub*>(static_cast<uintptr_t>(handle));
  }
  bool isPlotGeneration() const override { return true; }
  uint32_t m_bits = 0;
};

TEST_F(GiInterfacesTest, DummyOverAHostContextStaysNeutral) {
  VyStaticRxObject<GiInterfacesHostContext> host;
  EXPECT_EQ(host.textQuality(), 99u);
  const uint64_t handle = 0x40;
  EXPECT_EQ(host.idForHandleInDatabase(nullptr, &handle), reinterpret_cast<VyDbStub*>(0x40));

  VyStaticRxObject<VyGiDummyContext<GiInterfacesHostContext>> dummy;
  giInterfacesExpectNeutral(dummy);
}

// A common draw over a chosen context; its other operations are not asked here.
class GiInterfacesDraw : public VyGiWorldDraw {
public:
  explicit GiInterfacesDraw(VyGiContext* context) : m_context(context) {}
  VyGiContext* context() const override { return m_context; }

  int32_t regenType() const override { return 0; }
  bool regenAbort() const override { return false; }
  VyGiSubEntityTraits& subEntityTraits() const override { throw VyError(eNotApplicable); }
  VyGiGeometry& rawGeometry() const override { throw VyError(eNotApplicable); }
  bool isDragging() const override { return false; }
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
  uint32_t numberOfIsolines() const override { return 4; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  VyGiWorldGeometry& geometry() const override { throw VyError(eNotApplicable); }

private:
  VyGiContext* m_context;
};

TEST_F(GiInterfacesTest, DisplayOptionBitReadsBitOneOfTheContext) {
  EXPECT_FALSE(VyStaticRxObject<GiInterfacesDraw>(vyGiDummyContext()).displayOptionBit());
  EXPECT_FALSE(VyStaticRxObject<GiInterfacesDraw>(nullptr).displayOptionBit());

  VyStaticRxObject<GiInterfacesHostContext> host;
  VyStaticRxObject<GiInterfacesDraw> draw(&host);
  const struct {
    uint32_t bits;
    bool answer;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {0xFFFFFFFDu, false}};
  for (const auto& c : cases) {
    host.m_bits = c.bits;
    EXPECT_EQ(draw.displayOptionBit(), c.answer) << c.bits;
  }
  EXPECT_EQ(draw.runtimeClass(), VyGiWorldDraw::desc());
  EXPECT_TRUE(draw.isKindOf(VyGiCommonDraw::desc()));
}

} // namespace
