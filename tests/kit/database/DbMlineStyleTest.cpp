// Creating multiline styles through the class registered at their fixed type, and the standard
// style of a new drawing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/styles/VyDbMlineStyle.h"

namespace {

struct MlineStyleTestElement {
  double offset;
  uint32_t color;
  VyDbObjectId linetypeId;
};

// A style that records what it is given; names with "<" are refused as a real style refuses them.
class MlineStyleTestStyle : public VyDbMlineStyle {
public:
  MlineStyleTestStyle() : VyDbMlineStyle(new VyDbObjectImpl()) {}
  VyResult setName(const VyString& name) override {
    if (name.find(u"<") >= 0)
      return eInvalidInput;
    m_name = name;
    return eOk;
  }
  int32_t addElement(double offset, const VyCmColor& color,
                     const VyDbObjectId& linetypeId) override {
    m_elements.push_back({offset, color.color(), linetypeId});
    return static_cast<int32_t>(m_elements.size()) - 1;
  }
  VyString m_name;
  std::vector<MlineStyleTestElement> m_elements;
};

VySmartPtr<VyRxObject> mlineStyleTestMakeStyle() {
  return VySmartPtr<VyRxObject>(new MlineStyleTestStyle(), kVyRxObjAttach);
}
VySmartPtr<VyRxObject> mlineStyleTestMakeOther() {
  return VySmartPtr<VyRxObject>(new DbObjTestObject(), kVyRxObjAttach);
}
VySmartPtr<VyRxObject> mlineStyleTestMakeNothing() { return VySmartPtr<VyRxObject>(); }

} // namespace

class DbMlineStyleTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    if (vyDbClassForFixedType(73))
      GTEST_SKIP() << "a multiline style class is registered already";
  }
  void TearDown() override {
    if (m_bRegistered)
      VyDbFixedTypeClassMap::unregisterClass(73);
    DbObjTestRuntime::TearDown();
  }
  void registerStyleClass(VyPseudoConstructor make) {
    VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), make, VyString(u"AcDbMlineStyle"),
                                         VyString(u"MLINESTYLE"), 19, 0, 0, 0x103);
    m_bRegistered = true;
  }
  bool m_bRegistered = false;
};

TEST_F(DbMlineStyleTest, CreationWithoutARegisteredClassSaysTheClassIsNotLoaded) {
  try {
    VyDbMlineStyle::createNew();
    FAIL() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_NE(e.description().find(u"VyDbMlineStyle is not loaded"), -1);
  }
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbMlineStyle::createStandard(VyDbObjectId()); }),
            eExtendedError);
}

TEST_F(DbMlineStyleTest, CreationGoesThroughTheClassAtFixedType73) {
  registerStyleClass(mlineStyleTestMakeStyle);
  VySmartPtr<VyDbMlineStyle> style = VyDbMlineStyle::createNew();
  ASSERT_TRUE(style);
  EXPECT_EQ(style->runtimeClass(), vyDbClassForFixedType(73));
  EXPECT_EQ(style->runtimeClass()->name(), VyString(u"AcDbMlineStyle"));
  EXPECT_EQ(VyDbMlineStyle::cast(style.get()), style.get());
  VySmartPtr<DbObjTestObject> other = DbObjTestObject::make();
  EXPECT_EQ(VyDbMlineStyle::cast(other.get()), nullptr);
}

TEST_F(DbMlineStyleTest, AClassThatMakesNoStyleIsTheWrongKindOfClass) {
  for (VyPseudoConstructor make : {mlineStyleTestMakeOther, mlineStyleTestMakeNothing}) {
    registerStyleClass(make);
    EXPECT_EQ(dbObjTestErrorCode([] { VyDbMlineStyle::createNew(); }), eNotThatKindOfClass);
    VyDbFixedTypeClassMap::unregisterClass(73);
    m_bRegistered = false;
  }
}

TEST_F(DbMlineStyleTest, StandardStyleHasTwoByLayerElementsAroundTheCentre) {
  registerStyleClass(mlineStyleTestMakeStyle);
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> linetype = DbObjTestObject::make();
  const VyDbObjectId linetypeId = db->registerObject(linetype.get());

  VySmartPtr<VyDbMlineStyle> style = VyDbMlineStyle::createStandard(linetypeId);
  auto* made = static_cast<MlineStyleTestStyle*>(style.get());
  EXPECT_EQ(made->m_name, VyString(u"Standard"));
  ASSERT_EQ(made->m_elements.size(), 2u);
  const double offsets[] = {0.5, -0.5};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(made->m_elements[i].offset, offsets[i]);
    EXPECT_EQ(made->m_elements[i].color >> 24, 0xC0u);
    EXPECT_EQ(made->m_elements[i].linetypeId, linetypeId);
  }
}
