// The kit's default drawing context: its answers, the default text style, ids without a database,
// the operations it leaves to hosts and its class record.
#include <gtest/gtest.h>

#include "kit/gi/VyGiDefaultContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyString.h"
#include "tests/kit/gi/GiTestSupport.h"

namespace {

// What a host adds: a database (here none), drawables and the palette.
class GiCtxHost : public VyGiDefaultContext {
public:
  VyDbBaseDatabase* database() const override { return m_pDatabase; }
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub*) const override { return {}; }
  uint32_t paletteBackground() const override { return m_background; }
  void setPlotGeneration(bool) override {}
  void setPaletteBackground(uint32_t color) override { m_background = color; }

  VyDbBaseDatabase* m_pDatabase = nullptr;
  uint32_t m_background = 0;
};

// A database that has no base database extension.
class GiCtxBareDatabase : public VyRxObject {};

class GiDefaultContextTest : public GiRuntimeTest {
protected:
  void SetUp() override {
    GiRuntimeTest::SetUp();
    VyGiDefaultContext::rxInit();
  }
  void TearDown() override {
    if (VyGiDefaultContext::desc())
      VyGiDefaultContext::rxUninit();
    GiRuntimeTest::TearDown();
  }

  VyStaticRxObject<GiCtxHost> m_context;
};

} // namespace

TEST_F(GiDefaultContextTest, SettingsAnswerTheDatabaseIndependentDefaults) {
  const VyGiDefaultContext& c = m_context;
  auto* viewport = reinterpret_cast<VyDbStub*>(uintptr_t(0x40));
  const struct {
    const char* name;
    int64_t got;
    int64_t want;
  } cases[] = {
      {"hostOptions", c.hostOptions(), 0},
      {"circleZoomPercent", c.circleZoomPercent(viewport), 100},
      {"circleZoomPercent of no viewport", c.circleZoomPercent(nullptr), 100},
      {"isPlotGeneration", c.isPlotGeneration(), 0},
      {"hostTextOption", c.hostTextOption(), 1},
      {"numberOfIsolines", c.numberOfIsolines(), 4},
      {"fillMode", c.fillMode(), 1},
      {"quickTextMode", c.quickTextMode(), 0},
      {"textQuality", c.textQuality(), 50},
      {"imageQuality", c.imageQuality(), 1},
      {"fadingIntensity 0", c.fadingIntensity(0), 50},
      {"fadingIntensity 1", c.fadingIntensity(1), 50},
      {"fadingIntensity 2", c.fadingIntensity(2), 70},
      {"secondaryFading 0", c.secondaryFading(0), 0},
      {"secondaryFading 1", c.secondaryFading(1), 50},
      {"secondaryFading 2", c.secondaryFading(2), 0},
      {"fadingMode 0", c.fadingMode(0), 1},
      {"fadingMode 7", c.fadingMode(7), 2},
      {"hasDrawableData", c.hasDrawableData(viewport), 0},
      {"isModelDocumentationEntity", c.isModelDocumentationEntity(1, 2, 3), 0},
      {"textOutlineHint", c.textOutlineHint(), 0},
      {"isReservedMode", c.isReservedMode(), 0},
      {"plotStyleType", c.plotStyleType(), 0},
      {"displayOptionBits", c.displayOptionBits(), 0},
      {"hostDisplayOption", c.hostDisplayOption(), 0},
      {"xrefPropertiesOverride", c.xrefPropertiesOverride(), 0},
      {"isSpecialPlotMode", c.isSpecialPlotMode(), 0},
      {"textRenderHint", c.textRenderHint(), 0},
      {"verticalTextLayout", c.verticalTextLayout(), 0},
      {"useGsModel", c.useGsModel(), 0},
      {"colorPolicy", c.colorPolicy(), 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(k.got, k.want) << k.name;
  EXPECT_EQ(c.linetypeScale(), 1.0);
  EXPECT_FALSE(c.sectionGeometryManager());
  EXPECT_EQ(c.materialIdByName(nullptr, VyString(u"Global")), nullptr);
}

TEST_F(GiDefaultContextTest, DefaultTextStyleOverwritesEveryFieldItSets) {
  VyGiTextStyle style;
  style.set(VyString(u"romans.shx"), VyString(u"bigfont.shx"), 2.5, 0.8, 0.3, 2.0, true, true, true,
            true, true);
  style.setStrikethrough(true);
  m_context.defaultTextStyle(style);
  EXPECT_EQ(style.fileName().toUtf8(), "simplex.shx");
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_EQ(style.textSize(), 1.0);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  // Tracking 0 is below the least the style takes.
  EXPECT_EQ(style.tracking(), 0.75);
  EXPECT_FALSE(style.isBackward());
  EXPECT_FALSE(style.isUpsideDown());
  EXPECT_FALSE(style.isVertical());
  EXPECT_FALSE(style.isOverlined());
  EXPECT_FALSE(style.isUnderlined());
  EXPECT_TRUE(style.isShxFont());
  // Not one of the five: left as it was.
  EXPECT_TRUE(style.isStrikethrough());
}

TEST_F(GiDefaultContextTest, IdsWithoutADatabaseExtensionAnswerNothing) {
  auto* id = reinterpret_cast<VyDbStub*>(uintptr_t(0x80));
  const uint64_t handle = 0x1F;
  VyStaticRxObject<GiCtxBareDatabase> bare;
  for (VyDbBaseDatabase* db :
       {static_cast<VyDbBaseDatabase*>(nullptr), static_cast<VyDbBaseDatabase*>(&bare)}) {
    m_context.m_pDatabase = db;
    EXPECT_EQ(m_context.idForHandle(handle), nullptr);
    EXPECT_EQ(m_context.idForHandleInDatabase(nullptr, &handle), nullptr);
    EXPECT_EQ(m_context.idForHandleInDatabase(nullptr, nullptr), nullptr);
    EXPECT_EQ(m_context.handleOfId(id), 0u);
    EXPECT_EQ(m_context.databaseOfId(id), nullptr);
    EXPECT_EQ(m_context.ownerOfId(id), nullptr);
    EXPECT_EQ(m_context.handleOfId(nullptr), 0u);
    EXPECT_EQ(m_context.ownerOfId(nullptr), nullptr);
  }
}

TEST_F(GiDefaultContextTest, TheGraphicsCacheAndColourPolicySettersAreLeftToHosts) {
  EXPECT_EQ(giTestErrorCode([&] { m_context.setUseGsModel(true); }), eNotImplementedYet);
  EXPECT_EQ(giTestErrorCode([&] { m_context.setUseGsModel(false); }), eNotImplementedYet);
  EXPECT_EQ(giTestErrorCode([&] { m_context.setColorPolicy(1); }), eNotImplementedYet);
  EXPECT_FALSE(m_context.useGsModel());
  EXPECT_EQ(m_context.colorPolicy(), 0u);
}

TEST_F(GiDefaultContextTest, TheClassRecordSitsUnderTheContextAndHasNoConstructor) {
  VyRxClass* cls = VyGiDefaultContext::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name().toUtf8(), "VyGiDefaultContext");
  EXPECT_EQ(cls->myParent(), VyGiContext::desc());
  EXPECT_TRUE(cls->dxfName().isEmpty());
  EXPECT_TRUE(cls->appName().isEmpty());
  EXPECT_EQ(giTestErrorCode([&] { cls->create(); }), eNotApplicable);
  EXPECT_EQ(m_context.runtimeClass(), cls);
  EXPECT_TRUE(m_context.isKindOf(VyGiContext::desc()));
  EXPECT_EQ(VyGiDefaultContext::cast(&m_context), &m_context);
}

TEST_F(GiDefaultContextTest, RegisteringTwiceOrRemovingAnAbsentRecordFails) {
  EXPECT_EQ(giTestErrorCode([] { VyGiDefaultContext::rxInit(); }), eExtendedError);
  EXPECT_NE(VyGiDefaultContext::desc(), nullptr);
  VyGiDefaultContext::rxUninit();
  EXPECT_EQ(VyGiDefaultContext::desc(), nullptr);
  EXPECT_EQ(giTestErrorCode([] { VyGiDefaultContext::rxUninit(); }), eNotInitializedYet);
}

TEST_F(GiDefaultContextTest, ProtocolQueryAnswersItselfThenItsExtensionsThenTheContextsOnes) {
  // Its own class and the context class answer the object itself.
  for (VyRxClass* cls : {VyGiDefaultContext::desc(), VyGiContext::desc()}) {
    VyRxObject* self = m_context.queryProtocol(cls);
    EXPECT_EQ(self, &m_context);
  }
  EXPECT_EQ(m_context.queryProtocol(nullptr), nullptr);

  // A protocol attached to the default-context record is found; one attached to the context
  // record is found through the parent's query.
  VyRxClass* own = vyrxCreateClass(u"GiCtxOwnProtocol", VyRxObject::desc(), nullptr, 0, 0, 0,
                                   VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  VyRxClass* inherited =
      vyrxCreateClass(u"GiCtxInheritedProtocol", VyRxObject::desc(), nullptr, 0, 0, 0, VyString(),
                      VyString(), nullptr, 0, nullptr, nullptr);
  VyStaticRxObject<GiCtxBareDatabase> ownExt, inheritedExt;
  VyGiDefaultContext::desc()->addExtension(own, &ownExt);
  VyGiContext::desc()->addExtension(inherited, &inheritedExt);
  EXPECT_EQ(m_context.queryProtocol(own), &ownExt);
  EXPECT_EQ(m_context.queryProtocol(inherited), &inheritedExt);
  VyGiDefaultContext::desc()->removeExtension(own);
  VyGiContext::desc()->removeExtension(inherited);
  EXPECT_EQ(m_context.queryProtocol(own), nullptr);
  vyrxDeleteClass(own);
  vyrxDeleteClass(inherited);
}
