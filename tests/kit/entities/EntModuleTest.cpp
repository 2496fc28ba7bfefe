// The entity module "WX_DbEntities": start and stop through the dynamic linker, the roll-back of a
// failed start, a stop that meets classes never registered, and the services.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/database/core/VyDbCoreModule.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/database/services/VyDbTextIterator.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"

namespace {

class EntModuleTest : public ::testing::Test {
protected:
  void SetUp() override { vyDbCoreInitialize(&m_services); }
  void TearDown() override {
    unload();
    while (vyDbCoreModule()) {
      try {
        vyDbCoreUninitialize();
      } catch (...) {
        break;
      }
    }
  }

  VyRxModulePtr load() {
    return vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
  }
  static void unload() {
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbEntitiesModuleName));
  }
  static bool hasClass(const char16_t* name) {
    VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
    return classes && classes->hasKey(VyString(name));
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

const char16_t* const kEntModuleTestClasses[] = {u"AcDbCurve",
                                                 u"AcDbVertex",
                                                 u"AcDbText",
                                                 u"AcDbAttribute",
                                                 u"AcDbAttributeDefinition",
                                                 u"AcDbArc",
                                                 u"AcDbCircle",
                                                 u"AcDbLine",
                                                 u"AcDbMText",
                                                 u"AcDbPolyline",
                                                 u"AcDb2dPolyline",
                                                 u"AcDb2dVertex",
                                                 u"VyDbCurvePE",
                                                 u"AcDbMTextObjectContextData",
                                                 u"AcDbField",
                                                 u"AcDbFieldList",
                                                 u"AcDbFrame"};

} // namespace

TEST_F(EntModuleTest, StartRegistersAndStopRemovesTheClassesTwice) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      VyRxModulePtr module = load();
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(module->moduleName(), VyString(kVyDbEntitiesModuleName));
      EXPECT_NE(vyDbEntitiesModule(), nullptr);
      for (const char16_t* name : kEntModuleTestClasses)
        EXPECT_TRUE(hasClass(name)) << VyString(name).toUtf8();
      const int32_t fixedTypes[] = {1, 2, 3, 10, 15, 17, 18, 19, 44, 77, 85};
      for (int32_t type : fixedTypes)
        EXPECT_NE(vyDbClassForFixedType(type), nullptr) << type;
      EXPECT_EQ(vyDbClassForFixedType(2), VyDbAttribute::desc());
      EXPECT_EQ(VyDbAttribute::desc()->myParent(), VyDbText::desc());
      // The database walks texts through the font layer while the module runs.
      VySmartPtr<VyDbTextIterator> walker;
      vyDbCreateTextIterator(walker, u"ab", -1, false, 30, nullptr);
      ASSERT_TRUE(walker);
      EXPECT_EQ(walker->nextCharacter(), u'a');
      EXPECT_EQ(walker->nextCharacter(), u'b');
      EXPECT_EQ(walker->nextCharacter(), 0);
    }
    unload();
    VySmartPtr<VyDbTextIterator> none;
    EXPECT_EQ(
        dbObjTestErrorCode([&] { vyDbCreateTextIterator(none, u"ab", -1, false, 30, nullptr); }),
        eNotImplementedYet);
    EXPECT_EQ(vyDbEntitiesModule(), nullptr);
    EXPECT_EQ(vyDbEntitiesModuleRegisteredCount(), 0);
    for (const char16_t* name : kEntModuleTestClasses)
      EXPECT_FALSE(hasClass(name)) << VyString(name).toUtf8();
    EXPECT_EQ(vyDbClassForFixedType(3), nullptr);
    EXPECT_EQ(VyDbAttributeDefinition::desc(), nullptr);
  }
}

TEST_F(EntModuleTest, FailedStartTakesBackWhatItDidAndStopSkipsAbsentClasses) {
  // A class already registered makes the start fail at its row.
  VyDbText::rxInit();
  VyDbAttributeDefinition::rxInit();
  VyRxModule* module = vyDbEntitiesModuleCreate(VyString(kVyDbEntitiesModuleName));
  const int32_t code = dbObjTestErrorCode([&] { module->initModule(); });
  EXPECT_NE(code, -1);
  // What the start registered before the failing row is gone again; the other owner's classes
  // stay.
  EXPECT_EQ(vyDbEntitiesModuleRegisteredCount(), 0);
  EXPECT_FALSE(hasClass(u"AcDbCurve"));
  EXPECT_FALSE(hasClass(u"AcDbAttribute"));
  EXPECT_EQ(vyDbEntitiesModule(), nullptr);
  EXPECT_TRUE(hasClass(u"AcDbAttributeDefinition"));
  // A stop after the failed start finds nothing of its own to remove and does not fail.
  EXPECT_NO_THROW(module->uninitModule());
  EXPECT_TRUE(hasClass(u"AcDbAttributeDefinition"));
  module->deleteModule();
  VyDbAttributeDefinition::rxUninit();
  VyDbText::rxUninit();

  // The module starts cleanly afterwards.
  VyRxModulePtr loaded = load();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(hasClass(u"AcDbAttributeDefinition"));
}

TEST_F(EntModuleTest, StopSkipsAClassRemovedBehindItsBack) {
  {
    VyRxModulePtr module = load();
    ASSERT_NE(module, nullptr);
  }
  VyDbAttribute::rxUninit();
  unload();
  EXPECT_FALSE(hasClass(u"AcDbAttributeDefinition"));
  EXPECT_EQ(vyDbEntitiesModuleRegisteredCount(), 0);
}

TEST_F(EntModuleTest, CreateLineAndGeCurveServices) {
  VyRxModulePtr holder = load();
  VyDbEntitiesModule* module = vyDbEntitiesModule();
  ASSERT_NE(module, nullptr);

  VySmartPtr<VyDbLine> line;
  ASSERT_EQ(module->createLine(line, VyGePoint3d(1, 2, 3), VyGePoint3d(4, 5, 6)), eOk);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->runtimeClass(), vyDbClassForFixedType(19));
  EXPECT_TRUE(line->start().isEqualTo(VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(line->end().isEqualTo(VyGePoint3d(4, 5, 6)));

  VyGeCurve3d* curve = nullptr;
  EXPECT_EQ(module->createGeCurve(curve, line.get()), eOk);
  ASSERT_NE(curve, nullptr);
  delete curve;
  curve = nullptr;
  EXPECT_EQ(module->createGeCurve(curve, nullptr), eInvalidInput);
}

TEST_F(EntModuleTest, ServicesOfLaterSubsystemsAnswerNotImplemented) {
  VyRxModulePtr holder = load();
  VyDbEntitiesModule* module = vyDbEntitiesModule();
  ASSERT_NE(module, nullptr);
  VyRxObjectPtrArray out;
  EXPECT_EQ(module->explodeByDrawing(nullptr, out), eNotImplementedYet);
  EXPECT_EQ(module->explodeToGeometry(nullptr, out), eNotImplementedYet);
  int32_t found = -1, evaluated = -1;
  EXPECT_EQ(module->evaluateFields(nullptr, 0, found, evaluated), eNotImplementedYet);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(dbObjTestErrorCode([&] { module->ensureTableStyle(nullptr); }), eNotImplementedYet);
  // The database reaches the audit service through the module object.
  auto* audit = dynamic_cast<VyDbEntitiesAuditService*>(holder.get());
  ASSERT_NE(audit, nullptr);
  VyDbAuditInfo* info = audit->newAuditInfo();
  ASSERT_NE(info, nullptr);
  delete info;
}
