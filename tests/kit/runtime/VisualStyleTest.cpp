// Visual styles over a plain table of 58 values: property kinds, the configuration of every style
// type, typed and flag setters, the sub-style views, and copying and comparing whole styles.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiVariant.h"
#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

using VsTestProps = VyGiVisualStyleProperties;
using VsTestOps = VyGiVisualStyleOperations;
using VsTestStyle = VyGiVisualStyle;

VsTestStyle::Property vsTestProp(int id) { return static_cast<VsTestStyle::Property>(id); }

// The storage: one variant and one operation per id, as the graphics system keeps them, with
// the runtime's sub-style views. Fresh values are undefined and fresh operations kInherit.
class VsTestStore : public VyGiVisualStyle {
public:
  VsTestStore() : m_face(this), m_edge(this), m_display(this) {
    for (int i = 0; i < VsTestProps::kPropertyCount; ++i) {
      m_values[i] = VyGiVariant::createObject();
      m_ops[i] = VsTestOps::kInherit;
    }
  }
  VsTestStore& operator=(const VsTestStore& source) {
    VyGiVisualStyle::operator=(source);
    return *this;
  }
  using VyGiVisualStyle::setTrait;

  void addReference() override {}
  void releaseReference() override {}

  VyGiFaceStyle& faceStyle() override { return m_face; }
  const VyGiFaceStyle& faceStyle() const override { return m_face; }
  VyGiEdgeStyle& edgeStyle() override { return m_edge; }
  const VyGiEdgeStyle& edgeStyle() const override { return m_edge; }
  VyGiDisplayStyle& displayStyle() override { return m_display; }
  const VyGiDisplayStyle& displayStyle() const override { return m_display; }

  bool setType(Type type) override {
    if (!applyType(type))
      return false;
    m_type = type;
    return true;
  }
  Type type() const override { return m_type; }

  bool setTrait(Property prop, const VyCmColorBase& color, Operation op) override {
    VyCmEntityColor c;
    c.setColor(color.color());
    return setTrait(prop, c, op);
  }
  bool setTrait(Property prop, const VyGiVariant* value, Operation op) override {
    if (static_cast<uint32_t>(prop) >= VsTestProps::kPropertyCount || !value ||
        value->type() != propertyType(prop))
      return false;
    *m_values[prop] = *value;
    m_ops[prop] = op;
    return true;
  }
  bool setOperation(Property prop, Operation op) override {
    if (static_cast<uint32_t>(prop) >= VsTestProps::kPropertyCount)
      return false;
    m_ops[prop] = op;
    return true;
  }
  VyGiVariantPtr trait(Property prop, Operation* op = nullptr) const override {
    if (static_cast<uint32_t>(prop) >= VsTestProps::kPropertyCount)
      return VyGiVariant::createObject();
    if (op)
      *op = m_ops[prop];
    return m_values[prop];
  }
  Operation operation(Property prop) const override {
    if (static_cast<uint32_t>(prop) >= VsTestProps::kPropertyCount)
      return VsTestOps::kInvalidOperation;
    return m_ops[prop];
  }

private:
  VyGiFaceStyleView m_face;
  VyGiEdgeStyleView m_edge;
  VyGiDisplayStyleView m_display;
  VyGiVariantPtr m_values[VsTestProps::kPropertyCount];
  Operation m_ops[VsTestProps::kPropertyCount];
  Type m_type = kCustom;
};

// A store that refuses one property, or throws while that property is set.
class VsTestPickyStore : public VsTestStore {
public:
  VsTestPickyStore(int prop, bool throwInstead) : m_prop(prop), m_throw(throwInstead) {}
  using VsTestStore::setTrait;
  bool setTrait(Property prop, const VyGiVariant* value, Operation op) override {
    if (prop == m_prop) {
      if (m_throw)
        throw VyError(eInvalidInput);
      return false;
    }
    return VsTestStore::setTrait(prop, value, op);
  }

private:
  int m_prop;
  bool m_throw;
};

// An expected value, written down from the property table independently of the code.
struct VsTestValue {
  char kind; // 'i', 'd', 'b', 'c'
  double number;
};
VsTestValue vsTestI(int v) { return {'i', double(v)}; }
VsTestValue vsTestD(double v) { return {'d', v}; }
VsTestValue vsTestB(bool v) { return {'b', v ? 1.0 : 0.0}; }
VsTestValue vsTestC(uint32_t word) { return {'c', double(word)}; }

constexpr uint32_t kVsTestIndex7 = 0xC3000007u;
constexpr uint32_t kVsTestNone = 0xC8000000u;

std::map<int, VsTestValue> vsTestBaseValues() {
  std::map<int, VsTestValue> m = {{0, vsTestI(2)},
                                  {1, vsTestI(2)},
                                  {2, vsTestI(0)},
                                  {3, vsTestI(0)},
                                  {4, vsTestD(0.6)},
                                  {5, vsTestD(30.0)},
                                  {6, vsTestC(0xC2FFFFFFu)},
                                  {7, vsTestI(1)},
                                  {8, vsTestI(4)},
                                  {9, vsTestC(kVsTestIndex7)},
                                  {10, vsTestC(kVsTestNone)},
                                  {11, vsTestI(1)},
                                  {12, vsTestI(1)},
                                  {13, vsTestD(1.0)},
                                  {14, vsTestI(8)},
                                  {15, vsTestC(kVsTestIndex7)},
                                  {16, vsTestD(1.0)},
                                  {17, vsTestI(1)},
                                  {18, vsTestI(6)},
                                  {19, vsTestI(2)},
                                  {20, vsTestC(kVsTestIndex7)},
                                  {21, vsTestI(5)},
                                  {22, vsTestI(0)},
                                  {23, vsTestI(0)},
                                  {24, vsTestB(false)},
                                  {25, vsTestI(1)},
                                  {26, vsTestD(0.0)},
                                  {27, vsTestI(0)},
                                  {28, vsTestB(false)},
                                  {29, vsTestB(true)},
                                  {30, vsTestB(true)},
                                  {37, vsTestI(50)},
                                  {38, vsTestD(0.0)},
                                  {39, vsTestD(1.0)},
                                  {40, vsTestI(0)},
                                  {41, vsTestC(0xC2000000u)},
                                  {42, vsTestI(50)},
                                  {43, vsTestI(3)},
                                  {44, vsTestC(0xC20000FFu)},
                                  {45, vsTestB(false)},
                                  {46, vsTestI(50)},
                                  {47, vsTestI(50)},
                                  {48, vsTestI(50)},
                                  {49, vsTestB(false)},
                                  {50, vsTestI(50)},
                                  {51, vsTestC(0xC0000000u)},
                                  {52, vsTestD(1.0)},
                                  {53, vsTestI(2)},
                                  {55, vsTestB(false)},
                                  {56, vsTestD(1.0)},
                                  {57, vsTestD(1.0)}};
  for (int id = 31; id <= 36; ++id)
    m[id] = vsTestB(false);
  return m;
}

// The values each type changes after the base configuration.
std::map<int, VsTestValue> vsTestChanges(int type) {
  const VsTestValue none = vsTestC(kVsTestNone);
  switch (type) {
  case VsTestStyle::kFlat:
    return {{1, vsTestI(1)}, {2, vsTestI(1)}, {3, vsTestI(2)},
            {7, vsTestI(0)}, {8, vsTestI(0)}, {25, vsTestI(13)}};
  case VsTestStyle::kFlatWithEdges:
    return {{1, vsTestI(1)},  {2, vsTestI(1)}, {3, vsTestI(2)},  {8, vsTestI(0)},
            {14, vsTestI(0)}, {15, none},      {25, vsTestI(13)}};
  case VsTestStyle::kGouraud:
    return {{2, vsTestI(1)}, {3, vsTestI(2)},  {7, vsTestI(0)},
            {8, vsTestI(0)}, {14, vsTestI(0)}, {25, vsTestI(13)}};
  case VsTestStyle::kGouraudWithEdges:
    return {{2, vsTestI(1)},  {3, vsTestI(2)}, {8, vsTestI(0)},
            {14, vsTestI(0)}, {15, none},      {25, vsTestI(13)}};
  case VsTestStyle::k2DWireframe:
    return {
        {0, vsTestI(0)}, {14, vsTestI(0)}, {15, none}, {28, vsTestB(true)}, {30, vsTestB(false)}};
  case VsTestStyle::k3DWireframe:
    return {{0, vsTestI(0)}, {14, vsTestI(0)}, {15, none}, {21, vsTestI(3)}};
  case VsTestStyle::kHidden:
    return {{0, vsTestI(1)},  {2, vsTestI(2)},  {7, vsTestI(2)},
            {8, vsTestI(2)},  {11, vsTestI(2)}, {13, vsTestD(40.0)},
            {14, vsTestI(0)}, {15, none},       {21, vsTestI(3)}};
  case VsTestStyle::kBasic:
    return {{0, vsTestI(1)}, {1, vsTestI(0)}, {2, vsTestI(1)}, {7, vsTestI(0)}};
  case VsTestStyle::kRealistic:
  case VsTestStyle::kByViewport:
  case VsTestStyle::kByLayer:
  case VsTestStyle::kByBlock:
    return {{1, vsTestI(3)}, {3, vsTestI(2)},  {7, vsTestI(0)},  {8, vsTestI(0)},
            {15, none},      {21, vsTestI(3)}, {25, vsTestI(13)}};
  case VsTestStyle::kConceptual:
    return {
        {0, vsTestI(3)}, {7, vsTestI(2)}, {8, vsTestI(2)}, {13, vsTestD(179.0)}, {21, vsTestI(3)}};
  case VsTestStyle::kDim:
    return {{26, vsTestD(-50.0)}};
  case VsTestStyle::kBrighten:
    return {{26, vsTestD(50.0)}};
  case VsTestStyle::kThicken:
    return {{14, vsTestI(12)}};
  case VsTestStyle::kLinePattern:
    return {{11, vsTestI(7)}, {12, vsTestI(7)}};
  case VsTestStyle::kColorChange:
    return {{2, vsTestI(3)}, {6, vsTestC(0xC2808080u)}, {15, vsTestC(0xC2808080u)}};
  case VsTestStyle::kJitterOff:
    return {{14, vsTestI(10)}};
  case VsTestStyle::kOverhangOff:
    return {{14, vsTestI(9)}};
  case VsTestStyle::kShadesOfGray:
    return {{2, vsTestI(3)},     {7, vsTestI(2)}, {8, vsTestI(2)}, {10, vsTestC(kVsTestIndex7)},
            {13, vsTestD(40.0)}, {21, vsTestI(3)}};
  case VsTestStyle::kSketchy:
    return {{0, vsTestI(1)},
            {2, vsTestI(2)},
            {7, vsTestI(2)},
            {8, vsTestI(2)},
            {10, vsTestC(kVsTestIndex7)},
            {13, vsTestD(40.0)},
            {14, vsTestI(11)},
            {21, vsTestI(6)}};
  case VsTestStyle::kXRay:
    return {{2, vsTestI(1)}, {3, vsTestI(1)},  {4, vsTestD(0.5)},
            {8, vsTestI(0)}, {21, vsTestI(3)}, {25, vsTestI(13)}};
  case VsTestStyle::kShadedWithEdges:
    return {{2, vsTestI(1)}, {3, vsTestI(2)},  {8, vsTestI(10)}, {11, vsTestI(2)},
            {15, none},      {21, vsTestI(3)}, {25, vsTestI(5)}};
  case VsTestStyle::kShaded:
    return {
        {2, vsTestI(1)},  {3, vsTestI(2)}, {7, vsTestI(0)}, {15, none}, {20, vsTestC(0xC2787878u)},
        {21, vsTestI(3)}, {25, vsTestI(5)}};
  default:
    return {};
  }
}

// The operations a type leaves, id 54 aside (never configured).
VsTestOps::Operation vsTestExpectedOp(int type, int id) {
  auto all = [&](std::initializer_list<std::pair<int, int>> setRanges,
                 VsTestOps::Operation inRange) {
    for (const auto& r : setRanges)
      if (id >= r.first && id <= r.second)
        return inRange;
    return VsTestOps::kInherit;
  };
  switch (type) {
  case VsTestStyle::kFaceOnly:
    return all({{0, 6}}, VsTestOps::kSet);
  case VsTestStyle::kEdgeOnly:
    return all({{7, 24}, {53, 53}}, VsTestOps::kSet);
  case VsTestStyle::kDisplayOnly:
    return all({{25, 27}}, VsTestOps::kSet);
  case VsTestStyle::kJitterOff:
  case VsTestStyle::kOverhangOff:
  case VsTestStyle::kEdgeColorOff:
    return all({{14, 14}}, VsTestOps::kDisable);
  case VsTestStyle::kEmptyStyle:
    return VsTestOps::kInherit;
  default:
    return (id == 51 || id == 52) ? VsTestOps::kInherit : VsTestOps::kSet;
  }
}

::testing::AssertionResult vsTestHolds(const VyGiVisualStyle& style, int id,
                                       const VsTestValue& want) {
  VyGiVariantPtr v = style.trait(vsTestProp(id));
  bool ok = false;
  switch (want.kind) {
  case 'i':
    ok = v->type() == VyGiVariant::kInteger && v->asInt() == int32_t(want.number);
    break;
  case 'd':
    ok = v->type() == VyGiVariant::kDouble && v->asDouble() == want.number;
    break;
  case 'b':
    ok = v->type() == VyGiVariant::kBoolean && v->asBoolean() == (want.number != 0.0);
    break;
  case 'c':
    ok = v->type() == VyGiVariant::kColor && v->asColor().color() == uint32_t(want.number);
    break;
  }
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "property " << id << " (kind " << v->type() << ")";
}

class VisualStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    own(VyGiVariant::desc, VyGiVariant::rxInit, VyGiVariant::rxUninit);
    own(VyGiFaceStyle::desc, VyGiFaceStyle::rxInit, VyGiFaceStyle::rxUninit);
    own(VyGiEdgeStyle::desc, VyGiEdgeStyle::rxInit, VyGiEdgeStyle::rxUninit);
    own(VyGiDisplayStyle::desc, VyGiDisplayStyle::rxInit, VyGiDisplayStyle::rxUninit);
    own(VyGiVisualStyle::desc, VyGiVisualStyle::rxInit, VyGiVisualStyle::rxUninit);
  }
  void TearDown() override {
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
      (*it)();
  }

private:
  void own(VyRxClass* (*desc)(), void (*init)(), void (*uninit)()) {
    if (!desc()) {
      init();
      m_owned.push_back(uninit);
    }
  }
  std::vector<void (*)()> m_owned;
};

TEST_F(VisualStyleTest, PropertyKindsAndTheirRange) {
  const std::pair<int, VyGiVariant::VariantType> cases[] = {
      {0, VyGiVariant::kInteger},  {4, VyGiVariant::kDouble},  {6, VyGiVariant::kColor},
      {16, VyGiVariant::kDouble},  {20, VyGiVariant::kColor},  {24, VyGiVariant::kBoolean},
      {27, VyGiVariant::kInteger}, {41, VyGiVariant::kColor},  {52, VyGiVariant::kDouble},
      {53, VyGiVariant::kInteger}, {54, VyGiVariant::kString}, {57, VyGiVariant::kDouble}};
  for (const auto& c : cases)
    EXPECT_EQ(VyGiVisualStyle::propertyType(vsTestProp(c.first)), c.second) << c.first;
  EXPECT_EQ(vyTestErrorCode([] { VyGiVisualStyle::propertyType(vsTestProp(58)); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([] { VyGiVisualStyle::propertyType(vsTestProp(-1)); }), eInvalidInput);
}

TEST_F(VisualStyleTest, RecordsExistWithoutPseudoConstructors) {
  ASSERT_TRUE(VyGiVisualStyle::desc());
  EXPECT_EQ(VyGiVisualStyle::desc()->name(), VyString(u"VyGiVisualStyle"));
  EXPECT_EQ(vyTestErrorCode([] { VyGiVisualStyle::createObject(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([] { VyGiFaceStyle::rxInit(); }), eExtendedError);
  VsTestStore style;
  EXPECT_TRUE(style.faceStyle().isKindOf(VyGiFaceStyle::desc()));
  EXPECT_TRUE(style.edgeStyle().isKindOf(VyGiEdgeStyle::desc()));
  EXPECT_TRUE(style.displayStyle().isKindOf(VyGiDisplayStyle::desc()));
  EXPECT_FALSE(style.displayStyle().isKindOf(VyGiFaceStyle::desc()));
}

// Every type but kCustom: every value and every operation, against the tables written above.
TEST_F(VisualStyleTest, EveryTypeConfiguresTheBaseAndItsChanges) {
  for (int type = 0; type <= VsTestStyle::kEmptyStyle; ++type) {
    if (type == VsTestStyle::kCustom)
      continue;
    SCOPED_TRACE(type);
    VsTestStore style;
    ASSERT_TRUE(style.setType(static_cast<VsTestStyle::Type>(type)));
    EXPECT_EQ(style.type(), type);
    std::map<int, VsTestValue> want = vsTestBaseValues();
    for (const auto& change : vsTestChanges(type))
      want[change.first] = change.second;
    for (const auto& w : want)
      EXPECT_TRUE(vsTestHolds(style, w.first, w.second));
    for (int id = 0; id < VsTestProps::kPropertyCount; ++id) {
      if (id == 54)
        continue;
      EXPECT_EQ(style.operation(vsTestProp(id)), vsTestExpectedOp(type, id)) << id;
    }
    EXPECT_EQ(style.trait(vsTestProp(54))->type(), VyGiVariant::kUndefined);
    EXPECT_EQ(style.edgeStyle().extraSetting(), 0u);
  }
}

TEST_F(VisualStyleTest, CustomAndUnknownTypesChangeNothing) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kConceptual));
  style.setTrait(VsTestProps::kEdgeWidth, 9, VsTestOps::kDisable);
  for (int type : {int(VsTestStyle::kCustom), 40, -3}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(style.setType(static_cast<VsTestStyle::Type>(type)));
    EXPECT_EQ(style.type(), type);
    EXPECT_EQ(style.trait(VsTestProps::kEdgeWidth)->asInt(), 9);
    EXPECT_EQ(style.operation(VsTestProps::kEdgeWidth), VsTestOps::kDisable);
    EXPECT_EQ(style.trait(VsTestProps::kFaceStyle)->asInt(), 3);
  }
}

TEST_F(VisualStyleTest, PropertyFiftyFourTakesOnlyStringsAndSurvivesConfiguration) {
  VsTestStore style;
  EXPECT_FALSE(style.setTrait(vsTestProp(54), 1));
  EXPECT_TRUE(style.setTrait(vsTestProp(54), u"path", VsTestOps::kSet));
  ASSERT_TRUE(style.setType(VsTestStyle::kShaded));
  EXPECT_EQ(style.trait(vsTestProp(54))->asString(), VyString(u"path"));
  EXPECT_EQ(style.operation(vsTestProp(54)), VsTestOps::kSet);
  ASSERT_TRUE(style.setType(VsTestStyle::kEmptyStyle));
  EXPECT_EQ(style.trait(vsTestProp(54))->asString(), VyString(u"path"));
}

// Typed setters never convert: a value of another kind is refused and the old value stays.
TEST_F(VisualStyleTest, TypedSettersRefuseOtherKinds) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kFlat));
  EXPECT_FALSE(style.setTrait(VsTestProps::kFaceOpacity, 1));
  EXPECT_FALSE(style.setTrait(VsTestProps::kFaceOpacity, true));
  EXPECT_FALSE(style.setTrait(VsTestProps::kFaceOpacity, VyCmEntityColor(1, 1, 1)));
  EXPECT_EQ(style.trait(VsTestProps::kFaceOpacity)->asDouble(), 0.6);
  EXPECT_TRUE(style.setTrait(VsTestProps::kFaceOpacity, 0.25));
  EXPECT_EQ(style.trait(VsTestProps::kFaceOpacity)->asDouble(), 0.25);

  EXPECT_FALSE(style.setTrait(vsTestProp(58), 0.25));
  EXPECT_FALSE(style.setTrait(vsTestProp(0), static_cast<const VyGiVariant*>(nullptr)));
  EXPECT_FALSE(style.setOperation(vsTestProp(58), VsTestOps::kSet));
  EXPECT_EQ(style.operation(vsTestProp(58)), VsTestOps::kInvalidOperation);
}

TEST_F(VisualStyleTest, RedGreenBlueAreClampedAndRounded) {
  VsTestStore style;
  ASSERT_TRUE(style.setTrait(VsTestProps::kMonoColor, 1.2, 0.5, -1.0, VsTestOps::kDisable));
  EXPECT_EQ(style.trait(VsTestProps::kMonoColor)->asColor().color(), 0xC2FF8000u);
  EXPECT_EQ(style.operation(VsTestProps::kMonoColor), VsTestOps::kDisable);
  ASSERT_TRUE(
      style.setTrait(VsTestProps::kMonoColor, 0.1, 1.0, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(style.trait(VsTestProps::kMonoColor)->asColor().color(), 0xC21AFF00u);
  EXPECT_FALSE(style.setTrait(VsTestProps::kFaceOpacity, 1.0, 1.0, 1.0));
}

TEST_F(VisualStyleTest, FlagsSwitchBitsAndKeepTheOperation) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kFacePattern));
  ASSERT_TRUE(style.setOperation(VsTestProps::kEdgeModifiers, VsTestOps::kDisable));
  EXPECT_TRUE(style.setTraitFlag(VsTestProps::kEdgeModifiers, 4, true));
  EXPECT_EQ(style.trait(VsTestProps::kEdgeModifiers)->asInt(), 12);
  EXPECT_EQ(style.operation(VsTestProps::kEdgeModifiers), VsTestOps::kDisable);
  EXPECT_TRUE(style.setTraitFlag(VsTestProps::kEdgeModifiers, 8, false));
  EXPECT_EQ(style.trait(VsTestProps::kEdgeModifiers)->asInt(), 4);
  EXPECT_TRUE(style.traitFlag(VsTestProps::kEdgeModifiers, 5));
  EXPECT_FALSE(style.traitFlag(VsTestProps::kEdgeModifiers, 8));

  // Only the flag properties take flags; integers that are no flags do not.
  EXPECT_FALSE(style.setTraitFlag(VsTestProps::kFaceOpacity, 1, true));
  EXPECT_FALSE(style.setTraitFlag(VsTestProps::kEdgeWidth, 1, true));
  EXPECT_EQ(style.trait(VsTestProps::kEdgeWidth)->asInt(), 1);
  EXPECT_TRUE(style.setTraitFlag(vsTestProp(27), 0x40, true));
  EXPECT_EQ(style.trait(vsTestProp(27))->asInt(), 0x40);
  EXPECT_EQ(vyTestErrorCode([&] { style.setTraitFlag(vsTestProp(60), 1, true); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { style.traitFlag(vsTestProp(60), 1); }), eInvalidInput);

  ASSERT_TRUE(style.setType(VsTestStyle::kRealistic));
  EXPECT_TRUE(style.traitFlag(VsTestProps::kFaceModifiers, 2));
  ASSERT_TRUE(style.setType(VsTestStyle::kDim));
  EXPECT_FALSE(style.traitFlag(VsTestProps::kFaceModifiers, 2));

  // A fresh style holds no integer yet: no flag to switch.
  VsTestStore fresh;
  EXPECT_FALSE(fresh.setTraitFlag(VsTestProps::kFaceModifiers, 1, true));
}

TEST_F(VisualStyleTest, ViewSettersSwitchOnlyTheirOwnModifierBits) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kFacePattern));
  VyGiFaceStyle& face = style.faceStyle();
  face.setOpacityLevel(0.3, true);
  EXPECT_EQ(face.faceModifiers(), 1u);
  face.setHighlightAmount(12.0, false);
  EXPECT_EQ(face.faceModifiers(), 1u);
  face.setHighlightAmount(12.0, true);
  EXPECT_EQ(face.faceModifiers(), 3u);
  EXPECT_TRUE(face.isFaceModifierFlagSet(VyGiFaceStyle::kHighlightFlag));
  face.setMonoColor(VyGiVisualStyleColor(VyCmEntityColor(1, 2, 3)), true);
  EXPECT_EQ(face.faceColorMode(), VyGiFaceStyle::kMono);
  EXPECT_EQ(face.monoColor().color(), 0xC2010203u);

  VyGiEdgeStyle& edge = style.edgeStyle();
  edge.setEdgeModifiers(0);
  const struct {
    std::function<void()> set;
    uint32_t bit;
  } edgeCases[] = {
      {[&] { edge.setEdgeOverhang(3, true); }, VyGiEdgeStyle::kOverhangFlag},
      {[&] { edge.setEdgeJitter(3, true); }, VyGiEdgeStyle::kJitterFlag},
      {[&] { edge.setEdgeWidth(3, true); }, VyGiEdgeStyle::kWidthFlag},
      {[&] { edge.setEdgeHaloGap(3, true); }, VyGiEdgeStyle::kHaloGapFlag},
      {[&] { edge.setEdgeProperty16(0.5, true); }, VyGiEdgeStyle::kProperty16Flag},
      {[&] { edge.setEdgeProperty53(3, true); }, VyGiEdgeStyle::kProperty53Flag},
  };
  uint32_t expected = 0;
  for (const auto& c : edgeCases) {
    c.set();
    expected |= c.bit;
    EXPECT_EQ(edge.edgeModifiers(), expected);
  }
  // The edge colour's bit is not the colour setter's to switch.
  edge.setEdgeColor(VyGiVisualStyleColor(VyCmEntityColor(9, 9, 9)), true);
  EXPECT_EQ(edge.edgeModifiers(), expected);
  EXPECT_EQ(edge.edgeColor().color(), 0xC2090909u);
  EXPECT_EQ(edge.edgeWidth(), 3);
  EXPECT_EQ(edge.edgeProperty16(), 0.5);

  edge.setSilhouetteWidth(-2);
  EXPECT_EQ(edge.silhouetteWidth(), -2);
  edge.setEdgeProperty23(65535);
  EXPECT_EQ(edge.edgeProperty23(), 65535);
  EXPECT_EQ(style.trait(vsTestProp(23))->asInt(), 65535);

  VyGiDisplayStyle& display = style.displayStyle();
  display.setDisplayFlag(4, true);
  EXPECT_EQ(display.displayFlags(), 5u);
  display.setDisplayFlag(1, false);
  EXPECT_TRUE(display.isDisplayFlagSet(4));
  EXPECT_FALSE(display.isDisplayFlagSet(1));
}

TEST_F(VisualStyleTest, WritableColourWritesThePropertyAndKeepsItsOperation) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kFlat));
  ASSERT_TRUE(style.setOperation(VsTestProps::kEdgeObscuredColor, VsTestOps::kDisable));
  VyCmColorBase& obscured = style.edgeStyle().obscuredColor();
  EXPECT_TRUE(obscured.colorMethod() == VyCmEntityColor::kNone);
  obscured.setColorIndex(3);
  EXPECT_EQ(style.trait(VsTestProps::kEdgeObscuredColor)->asColor().color(), 0xC3000003u);
  EXPECT_EQ(style.operation(VsTestProps::kEdgeObscuredColor), VsTestOps::kDisable);
  EXPECT_EQ(obscured.colorIndex(), 3);

  EXPECT_EQ(vyTestErrorCode([&] { style.faceStyle().monoColor().setColorIndex(300); }), eInvalidInput);
  EXPECT_EQ(style.trait(VsTestProps::kMonoColor)->asColor().color(), 0xC2FFFFFFu);

  // A property that holds no colour yet cannot be read as one.
  VsTestStore fresh;
  EXPECT_EQ(vyTestErrorCode([&] { fresh.faceStyle().monoColor().color(); }), eInvalidResBuf);
}

TEST_F(VisualStyleTest, JitterOffDisablesTheEdgeModifiersOnly) {
  VsTestStore style;
  ASSERT_TRUE(style.setType(VsTestStyle::kJitterOff));
  EXPECT_EQ(style.operation(VsTestProps::kEdgeModifiers), VsTestOps::kDisable);
  EXPECT_EQ(style.operation(VsTestProps::kFaceStyle), VsTestOps::kInherit);
  EXPECT_EQ(style.trait(VsTestProps::kEdgeModifiers)->asInt(), 10);
}

TEST_F(VisualStyleTest, AssignedStyleComparesEqual) {
  VsTestStore source;
  ASSERT_TRUE(source.setType(VsTestStyle::kSketchy));
  source.setTrait(vsTestProp(54), u"texture", VsTestOps::kSet);
  source.setTrait(vsTestProp(40), 77, VsTestOps::kDisable);
  source.setOperation(VsTestProps::kFaceOpacity, VsTestOps::kInherit);
  source.faceStyle().monoColor().setRGB(4, 5, 6);

  VsTestStore target;
  ASSERT_TRUE(target.setType(VsTestStyle::kFlat));
  EXPECT_FALSE(target == source);
  target = source;
  EXPECT_TRUE(target == source);
  EXPECT_EQ(target.type(), VsTestStyle::kSketchy);
  EXPECT_EQ(target.trait(vsTestProp(40))->asInt(), 77);
  // Values are copied, never shared.
  EXPECT_NE(target.trait(vsTestProp(40)).get(), source.trait(vsTestProp(40)).get());

  // One operation apart is unequal; so is another type with the same values.
  target.setOperation(vsTestProp(40), VsTestOps::kSet);
  EXPECT_FALSE(target == source);
  target = source;
  ASSERT_TRUE(target == source);
  target.setType(VsTestStyle::kCustom);
  EXPECT_FALSE(target == source);

  // Self-assignment keeps the custom values.
  source = source;
  EXPECT_EQ(source.trait(vsTestProp(40))->asInt(), 77);
}

TEST_F(VisualStyleTest, ValuesTheTargetRefusesAreSkipped) {
  VsTestStore source;
  ASSERT_TRUE(source.setType(VsTestStyle::kShaded));
  source.setTrait(VsTestProps::kEdgeWidth, 4);
  VsTestPickyStore target(VsTestProps::kEdgeWidth, false);
  target.VyGiVisualStyle::operator=(source);
  EXPECT_EQ(target.type(), VsTestStyle::kShaded);
  EXPECT_EQ(target.trait(VsTestProps::kLightingQuality)->asInt(), 2);
  EXPECT_EQ(target.trait(VsTestProps::kEdgeWidth)->type(), VyGiVariant::kUndefined);
  EXPECT_FALSE(target == source);
}

TEST_F(VisualStyleTest, SetTypeTurnsAConfigurationErrorIntoFalse) {
  VsTestPickyStore style(VsTestProps::kSilhWidth, true);
  ASSERT_TRUE(style.setType(VsTestStyle::kCustom));
  EXPECT_FALSE(style.setType(VsTestStyle::kRealistic));
  EXPECT_EQ(style.type(), VsTestStyle::kCustom);
  EXPECT_EQ(vyTestErrorCode([&] { style.configureForType(VsTestStyle::kRealistic); }), eInvalidInput);
}

TEST_F(VisualStyleTest, SubStylesCopyEveryValueFromAnotherStyle) {
  VsTestStore source;
  ASSERT_TRUE(source.setType(VsTestStyle::kSketchy));
  source.edgeStyle().setEdgeProperty53(17, true);
  source.edgeStyle().setExtraSetting(0x55);
  source.edgeStyle().setIntersectionLinetype(4);
  source.edgeStyle().setEdgeProperty24(true);
  source.faceStyle().setMonoColor(VyGiVisualStyleColor(VyCmEntityColor(7, 8, 9)), false);
  source.displayStyle().setDisplayProperty27(3);

  VsTestStore target;
  ASSERT_TRUE(target.setType(VsTestStyle::kFlat));
  target.setFaceStyle(source.faceStyle());
  target.setEdgeStyle(source.edgeStyle());
  target.setDisplayStyle(source.displayStyle());
  for (int id = 0; id <= 27; ++id)
    EXPECT_TRUE(*target.trait(vsTestProp(id)) == *source.trait(vsTestProp(id))) << id;
  EXPECT_TRUE(*target.trait(vsTestProp(53)) == *source.trait(vsTestProp(53)));
  EXPECT_EQ(target.edgeStyle().extraSetting(), 0x55u);
  // The rest stays the target's own.
  EXPECT_EQ(target.type(), VsTestStyle::kFlat);
}

} // namespace
