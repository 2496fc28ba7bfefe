// The visual style data: defaults, numbered-property access, modifier bits, colours, type presets
// and the class records of the data classes.
#include <gtest/gtest.h>

#include <vector>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbVisualStyleData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

int dbVsDataErrorCode(void (*fn)(), int fallback = -1) {
  try {
    fn();
  } catch (const VyError& e) {
    return e.code();
  }
  return fallback;
}

class DbVisualStyleDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    own(VyGiVariant::desc, VyGiVariant::rxInit, VyGiVariant::rxUninit);
    own(VyGiFaceStyle::desc, VyGiFaceStyle::rxInit, VyGiFaceStyle::rxUninit);
    own(VyGiEdgeStyle::desc, VyGiEdgeStyle::rxInit, VyGiEdgeStyle::rxUninit);
    own(VyGiDisplayStyle::desc, VyGiDisplayStyle::rxInit, VyGiDisplayStyle::rxUninit);
    own(VyGiVisualStyle::desc, VyGiVisualStyle::rxInit, VyGiVisualStyle::rxUninit);
    own(VyGiFaceStyleImpl::desc, VyGiFaceStyleImpl::rxInit, VyGiFaceStyleImpl::rxUninit);
    own(VyGiEdgeStyleImpl::desc, VyGiEdgeStyleImpl::rxInit, VyGiEdgeStyleImpl::rxUninit);
    own(VyGiDisplayStyleImpl::desc, VyGiDisplayStyleImpl::rxInit, VyGiDisplayStyleImpl::rxUninit);
    own(VyGiVisualStyleImpl::desc, VyGiVisualStyleImpl::rxInit, VyGiVisualStyleImpl::rxUninit);
  }
  void TearDown() override {
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
      (*it)();
  }

  static VyGiVisualStyle::Property prop(int id) {
    return static_cast<VyGiVisualStyle::Property>(id);
  }

  VyStaticRxObject<VyGiVisualStyleImpl> m_style;

private:
  void own(VyRxClass* (*desc)(), void (*init)(), void (*uninit)()) {
    if (!desc()) {
      init();
      m_owned.push_back(uninit);
    }
  }
  std::vector<void (*)()> m_owned;
};

} // namespace

TEST_F(DbVisualStyleDataTest, NewStyleHoldsTheDefaultsOfEveryProperty) {
  // kind: i integer, d double, b boolean, c colour word, s string.
  struct Case {
    int id;
    char kind;
    double number;
  };
  const Case cases[] = {
      {0, 'i', 2},           {1, 'i', 2},           {2, 'i', 0},           {3, 'i', 0},
      {4, 'd', 0.6},         {5, 'd', 30.0},        {6, 'c', 0xC2FFFFFF},  {7, 'i', 1},
      {8, 'i', 4},           {9, 'c', 0xC3000007},  {10, 'c', 0xC8000000}, {11, 'i', 1},
      {12, 'i', 1},          {13, 'd', 1.0},        {14, 'i', 8},          {15, 'c', 0xC3000007},
      {16, 'd', 1.0},        {17, 'i', 1},          {18, 'i', 6},          {19, 'i', 2},
      {20, 'c', 0xC3000007}, {21, 'i', 5},          {22, 'i', 0},          {23, 'i', 0},
      {24, 'b', 0},          {25, 'i', 1},          {26, 'd', 0.0},        {27, 'i', 0},
      {28, 'b', 0},          {29, 'b', 1},          {30, 'b', 1},          {36, 'b', 0},
      {37, 'i', 50},         {38, 'd', 0.0},        {39, 'd', 1.0},        {40, 'i', 0},
      {41, 'c', 0xC2000000}, {43, 'i', 3},          {44, 'c', 0xC20000FF}, {45, 'b', 0},
      {50, 'i', 50},         {51, 'c', 0xC0000000}, {52, 'd', 1.0},        {53, 'i', 2},
      {55, 'b', 0},          {56, 'd', 1.0},        {57, 'd', 1.0}};
  EXPECT_EQ(m_style.type(), VyGiVisualStyle::kCustom);
  for (const Case& c : cases) {
    VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kInvalidOperation;
    VyGiVariantPtr v = m_style.trait(prop(c.id), &op);
    ASSERT_TRUE(v) << c.id;
    switch (c.kind) {
    case 'i':
      ASSERT_EQ(v->type(), VyGiVariant::kInteger) << c.id;
      EXPECT_EQ(v->asInt(), int32_t(c.number)) << c.id;
      break;
    case 'd':
      ASSERT_EQ(v->type(), VyGiVariant::kDouble) << c.id;
      EXPECT_EQ(v->asDouble(), c.number) << c.id;
      break;
    case 'b':
      ASSERT_EQ(v->type(), VyGiVariant::kBoolean) << c.id;
      EXPECT_EQ(v->asBoolean(), c.number != 0) << c.id;
      break;
    case 'c':
      ASSERT_EQ(v->type(), VyGiVariant::kColor) << c.id;
      EXPECT_EQ(v->asColor().color(), uint32_t(c.number)) << c.id;
      break;
    }
    EXPECT_EQ(op, (c.id == 51 || c.id == 52) ? 0 : 1) << c.id;
  }
  VyGiVariantPtr text = m_style.trait(prop(54));
  ASSERT_EQ(text->type(), VyGiVariant::kString);
  EXPECT_EQ(text->asString().compare(u"strokes_ogs.tif"), 0);
  EXPECT_EQ(m_style.edge().extraSetting(), 0u);
}

TEST_F(DbVisualStyleDataTest, EveryPropertyKindAgreesWithTheInterfaceTable) {
  for (int id = 0; id < 58; ++id) {
    VyGiVariantPtr v = m_style.trait(prop(id));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type(), VyGiVisualStyle::propertyType(prop(id))) << id;
  }
}

TEST_F(DbVisualStyleDataTest, IdsAboveTheTableAreRefusedOrAnswerEmpty) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(int32_t(1));
  for (int id : {58, 100, -1}) {
    EXPECT_FALSE(m_style.setTrait(prop(id), static_cast<const VyGiVariant*>(&v))) << id;
    EXPECT_FALSE(m_style.setOperation(prop(id), VyGiVisualStyleOperations::kSet)) << id;
    EXPECT_EQ(m_style.operationAt(prop(id)), -1) << id;
    VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kDisable;
    VyGiVariantPtr empty = m_style.trait(prop(id), &op);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type(), VyGiVariant::kUndefined);
    EXPECT_EQ(op, VyGiVisualStyleOperations::kDisable); // not written
    VyCmColor red;
    red.setRGB(255, 0, 0);
    EXPECT_FALSE(m_style.setColorTrait(prop(id), red));
  }
  EXPECT_FALSE(m_style.setTrait(prop(3), static_cast<const VyGiVariant*>(nullptr)));
}

TEST_F(DbVisualStyleDataTest, VariantOfAnotherKindChangesNeitherValueNorOperation) {
  struct Case {
    int id;
    char variantKind;
  };
  const Case cases[] = {{4, 'i'}, {0, 'd'}, {24, 'i'}, {6, 'i'}, {54, 'b'}, {28, 'i'}, {41, 's'}};
  for (const Case& c : cases) {
    VyGiVariantPtr before = m_style.trait(prop(c.id));
    VyStaticRxObject<VyGiVariant> v;
    switch (c.variantKind) {
    case 'i':
      v.set(int32_t(7));
      break;
    case 'd':
      v.set(7.0);
      break;
    case 'b':
      v.set(true);
      break;
    case 's':
      v.set(VyString(u"x"));
      break;
    }
    EXPECT_FALSE(m_style.setTrait(prop(c.id), static_cast<const VyGiVariant*>(&v),
                                  VyGiVisualStyleOperations::kDisable))
        << c.id;
    EXPECT_TRUE(*m_style.trait(prop(c.id)) == *before) << c.id;
    EXPECT_EQ(m_style.operationAt(prop(c.id)), 1) << c.id;
  }
}

TEST_F(DbVisualStyleDataTest, TraitSetterKeepsModifierBitsAndDirectSetterSwitchesThemOn) {
  EXPECT_TRUE(m_style.setTrait(prop(4), 0.25));
  EXPECT_EQ(m_style.face().faceModifiers(), 0u);
  EXPECT_EQ(m_style.face().opacityLevel(), 0.25);
  m_style.face().setOpacityLevel(0.25, true);
  EXPECT_EQ(m_style.face().faceModifiers(), 1u);
  m_style.face().setOpacityLevel(0.5, false);
  EXPECT_EQ(m_style.face().faceModifiers(), 1u); // never cleared by the setter
  m_style.face().setHighlightAmount(10.0, true);
  EXPECT_EQ(m_style.face().faceModifiers(), 3u);

  // Edge: each direct setter and its bit; setTrait leaves the word as it is.
  struct Case {
    int id;
    uint32_t bit;
  };
  const Case cases[] = {{16, 0x80}, {17, 0x4}, {18, 0x1}, {19, 0x2}, {22, 0x10}, {53, 0x100}};
  VyGiEdgeStyleImpl& edge = m_style.edge();
  for (const Case& c : cases) {
    edge.setEdgeModifiers(0);
    if (c.id == 16)
      EXPECT_TRUE(m_style.setTrait(prop(c.id), 0.5));
    else
      EXPECT_TRUE(m_style.setTrait(prop(c.id), int32_t(9)));
    EXPECT_EQ(edge.edgeModifiers(), 0u) << c.id;
    switch (c.id) {
    case 16:
      edge.setEdgeProperty16(0.5, true);
      break;
    case 17:
      edge.setEdgeWidth(3, true);
      break;
    case 18:
      edge.setEdgeOverhang(3, true);
      break;
    case 19:
      edge.setEdgeJitter(3, true);
      break;
    case 22:
      edge.setEdgeHaloGap(3, true);
      break;
    default:
      edge.setEdgeProperty53(3, true);
      break;
    }
    EXPECT_EQ(edge.edgeModifiers(), c.bit) << c.id;
  }
  edge.setEdgeModifiers(0);
  VyCmColor red;
  red.setRGB(255, 0, 0);
  edge.setEdgeColor(red, true);
  EXPECT_EQ(edge.edgeModifiers(), 0x8u);
  // With the bit on, the colour trait keeps it on.
  EXPECT_TRUE(m_style.setColorTrait(prop(15), red));
  EXPECT_EQ(edge.edgeModifiers(), 0x8u);
}

TEST_F(DbVisualStyleDataTest, FlagSettersSwitchOnlyTheFlagBits) {
  VyGiEdgeStyleImpl& edge = m_style.edge();
  edge.setEdgeKindFlags(0x5);
  edge.setEdgeKindFlag(0x6, true);
  EXPECT_EQ(edge.edgeKindFlags(), 0x7u);
  edge.setEdgeKindFlag(0x3, false);
  EXPECT_EQ(edge.edgeKindFlags(), 0x4u);
  EXPECT_TRUE(edge.isEdgeKindFlagSet(0x6));
  EXPECT_FALSE(edge.isEdgeKindFlagSet(0x3));
  m_style.display().setDisplayFlag(0x8, true);
  EXPECT_EQ(m_style.display().displayFlags(), 0x9u);
  EXPECT_TRUE(m_style.setTraitFlag(prop(3), 0x2, true));
  EXPECT_EQ(m_style.face().faceModifiers(), 0x2u);
}

TEST_F(DbVisualStyleDataTest, ColourVariantsAndWholeColours) {
  VyCmColor named;
  named.setRGB(10, 20, 30);
  ASSERT_TRUE(named.setNames(VyString(u"Ocean"), VyString(u"Book")));

  // Through a variant: the face colour mode stays, the names of a sub-style colour go.
  ASSERT_TRUE(m_style.setColorTrait(prop(6), named));
  EXPECT_EQ(m_style.face().monoColorValue().colorName().compare(u"Ocean"), 0);
  EXPECT_TRUE(m_style.setTrait(prop(6), VyCmEntityColor(1, 2, 3)));
  EXPECT_EQ(m_style.face().faceColorMode(), VyGiFaceStyle::kNoColorMode);
  EXPECT_TRUE(m_style.face().monoColorValue().colorName().isEmpty());
  EXPECT_EQ(m_style.face().monoColor().color(), 0xC2010203u);
  m_style.face().setMonoColor(named, true);
  EXPECT_EQ(m_style.face().faceColorMode(), VyGiFaceStyle::kMono);

  // A style-level colour keeps its names through a variant; setColorTrait replaces them.
  ASSERT_TRUE(m_style.setColorTrait(prop(44), named));
  EXPECT_TRUE(m_style.setTrait(prop(44), VyCmEntityColor(4, 5, 6)));
  const VyCmColor* c44 = m_style.colorValue(prop(44));
  EXPECT_EQ(c44->color(), 0xC2040506u);
  EXPECT_EQ(c44->colorName().compare(u"Ocean"), 0);
  VyCmColor plain;
  plain.setColorIndex(3);
  EXPECT_TRUE(m_style.setColorTrait(prop(44), plain));
  EXPECT_TRUE(m_style.colorValue(prop(44))->colorName().isEmpty());
  EXPECT_FALSE(m_style.setColorTrait(prop(4), plain)); // not a colour property

  // The sub-style colour getters hand out the stored member.
  EXPECT_EQ(&m_style.edge().edgeColor(), &m_style.edge().edgeColor());
  m_style.edge().intersectionColor().setColorIndex(5);
  EXPECT_EQ(m_style.trait(prop(9))->asColor().color(), 0xC3000005u);
}

TEST_F(DbVisualStyleDataTest, SixteenBitPropertiesKeepTheLowBits) {
  EXPECT_TRUE(m_style.setTrait(prop(21), int32_t(70000)));
  EXPECT_EQ(m_style.trait(prop(21))->asInt(), 4464);
  EXPECT_TRUE(m_style.setTrait(prop(21), int32_t(-2)));
  EXPECT_EQ(m_style.trait(prop(21))->asInt(), -2); // sign-extended
  EXPECT_TRUE(m_style.setTrait(prop(23), int32_t(-1)));
  EXPECT_EQ(m_style.trait(prop(23))->asInt(), 65535); // zero-extended
}

TEST_F(DbVisualStyleDataTest, OperationsAreStoredUnvalidated) {
  EXPECT_TRUE(m_style.setOperation(prop(57), static_cast<VyGiVisualStyle::Operation>(-77)));
  EXPECT_EQ(m_style.operationAt(prop(57)), -77);
  EXPECT_TRUE(m_style.setTrait(prop(38), 2.5, static_cast<VyGiVisualStyle::Operation>(9)));
  VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet;
  EXPECT_EQ(m_style.trait(prop(38), &op)->asDouble(), 2.5);
  EXPECT_EQ(op, 9);
}

TEST_F(DbVisualStyleDataTest, SetTypeRunsThePresetAndStoresTheType) {
  EXPECT_TRUE(m_style.setType(VyGiVisualStyle::k2DWireframe));
  EXPECT_EQ(m_style.type(), VyGiVisualStyle::k2DWireframe);
  EXPECT_TRUE(m_style.trait(prop(28))->asBoolean());
  EXPECT_FALSE(m_style.trait(prop(30))->asBoolean());
  EXPECT_TRUE(m_style.setType(VyGiVisualStyle::kDim));
  EXPECT_EQ(m_style.display().brightness(), -50.0);
  EXPECT_FALSE(m_style.trait(prop(28))->asBoolean());
  // kCustom changes no property.
  m_style.display().setBrightness(12.0);
  EXPECT_TRUE(m_style.setType(VyGiVisualStyle::kCustom));
  EXPECT_EQ(m_style.display().brightness(), 12.0);
  EXPECT_EQ(m_style.type(), VyGiVisualStyle::kCustom);
}

TEST_F(DbVisualStyleDataTest, AssignmentAndComparisonUseTheNumberedProperties) {
  VyStaticRxObject<VyGiVisualStyleImpl> other;
  EXPECT_TRUE(m_style == other);
  other.setType(VyGiVisualStyle::kRealistic);
  other.setTrait(prop(54), VyString(u"pencil.tif"), VyGiVisualStyleOperations::kInherit);
  EXPECT_FALSE(m_style == other);
  static_cast<VyGiVisualStyle&>(m_style) = other;
  EXPECT_TRUE(m_style == other);
  EXPECT_EQ(m_style.trait(prop(54))->asString().compare(u"pencil.tif"), 0);
}

TEST_F(DbVisualStyleDataTest, ClassRecordsAndSubStyleCreation) {
  EXPECT_EQ(VyGiVisualStyleImpl::desc()->name().compare(u"VyGiVisualStyleImpl"), 0);
  EXPECT_EQ(VyGiFaceStyleImpl::desc()->myParent(), VyGiFaceStyle::desc());
  VySmartPtr<VyGiFaceStyle> face = vyGiCreateFaceStyle();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->lightingModel(), 2);
  EXPECT_EQ(face->referenceCount(), 1u);
  VySmartPtr<VyGiEdgeStyle> edge = vyGiCreateEdgeStyle();
  EXPECT_EQ(edge->edgeOverhang(), 6);
  VySmartPtr<VyGiDisplayStyle> display = vyGiCreateDisplayStyle();
  EXPECT_EQ(display->displayFlags(), 1u);
  VySmartPtr<VyRxObject> vs = VyGiVisualStyleImpl::desc()->create();
  EXPECT_TRUE(VyGiVisualStyle::cast(vs.get()));

  EXPECT_EQ(dbVsDataErrorCode([] { VyGiFaceStyleImpl::rxInit(); }), eExtendedError);
  VyGiEdgeStyleImpl::rxUninit();
  EXPECT_EQ(dbVsDataErrorCode([] { vyGiCreateEdgeStyle(); }), eNotInitializedYet);
  EXPECT_EQ(dbVsDataErrorCode([] { VyGiEdgeStyleImpl::rxUninit(); }), eNotInitializedYet);
  VyGiEdgeStyleImpl::rxInit();
}
