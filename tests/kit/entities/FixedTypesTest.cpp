// The list of DWG fixed object types against the classes the modules register at those numbers:
// each number of the list holds the class the name says.
#include <gtest/gtest.h>

#include "kit/database/core/VyDbCoreModule.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "tests/kit/database/DbObjectTestSupport.h"

namespace {

class FixedTypesTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyDbCoreInitialize(&m_services);
    m_module = vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
  }
  void TearDown() override {
    m_module = nullptr;
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbEntitiesModuleName));
    while (vyDbCoreModule()) {
      try {
        vyDbCoreUninitialize();
      } catch (...) {
        break;
      }
    }
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyRxModulePtr m_module;
};

TEST_F(FixedTypesTest, EveryRegisteredNumberHoldsTheNamedClass) {
  namespace T = VyDbFixedType;
  // Rows marked up must be registered by the core and entity modules; the others are checked
  // when some module has registered them.
  const struct {
    int32_t type;
    const char16_t* name;
    bool up;
  } rows[] = {
      {T::kText, u"AcDbText", true},
      {T::kAttribute, u"AcDbAttribute", true},
      {T::kAttributeDefinition, u"AcDbAttributeDefinition", true},
      {T::kBlockBegin, u"AcDbBlockBegin", true},
      {T::kBlockEnd, u"AcDbBlockEnd", true},
      {T::kSequenceEnd, u"AcDbSequenceEnd", true},
      {T::kBlockReference, u"AcDbBlockReference", true},
      {T::kMInsertBlock, u"AcDbMInsertBlock", false},
      {T::k2dVertex, u"AcDb2dVertex", true},
      {T::k3dPolylineVertex, u"AcDb3dPolylineVertex", false},
      {T::kPolygonMeshVertex, u"AcDbPolygonMeshVertex", false},
      {T::kPolyFaceMeshVertex, u"AcDbPolyFaceMeshVertex", false},
      {T::kFaceRecord, u"AcDbFaceRecord", false},
      {T::k2dPolyline, u"AcDb2dPolyline", true},
      {T::k3dPolyline, u"AcDb3dPolyline", false},
      {T::kArc, u"AcDbArc", true},
      {T::kCircle, u"AcDbCircle", true},
      {T::kLine, u"AcDbLine", true},
      {T::kOrdinateDimension, u"AcDbOrdinateDimension", false},
      {T::kRotatedDimension, u"AcDbRotatedDimension", false},
      {T::kAlignedDimension, u"AcDbAlignedDimension", false},
      {T::k3PointAngularDimension, u"AcDb3PointAngularDimension", false},
      {T::k2LineAngularDimension, u"AcDb2LineAngularDimension", false},
      {T::kRadialDimension, u"AcDbRadialDimension", false},
      {T::kDiametricDimension, u"AcDbDiametricDimension", false},
      {T::kPoint, u"AcDbPoint", false},
      {T::kFace, u"AcDbFace", false},
      {T::kPolyFaceMesh, u"AcDbPolyFaceMesh", false},
      {T::kPolygonMesh, u"AcDbPolygonMesh", false},
      {T::kSolid, u"AcDbSolid", false},
      {T::kTrace, u"AcDbTrace", false},
      {T::kShape, u"AcDbShape", false},
      {T::kViewport, u"AcDbViewport", true},
      {T::kEllipse, u"AcDbEllipse", false},
      {T::kSpline, u"AcDbSpline", false},
      {T::kRegion, u"AcDbRegion", false},
      {T::k3dSolid, u"AcDb3dSolid", false},
      {T::kBody, u"AcDbBody", false},
      {T::kRay, u"AcDbRay", false},
      {T::kXline, u"AcDbXline", false},
      {T::kDictionary, u"AcDbDictionary", true},
      {T::kOleFrame, u"AcDbOleFrame", false},
      {T::kMText, u"AcDbMText", true},
      {T::kLeader, u"AcDbLeader", false},
      {T::kFcf, u"AcDbFcf", false},
      {T::kMline, u"AcDbMline", false},
      {T::kBlockTable, u"AcDbBlockTable", true},
      {T::kBlockTableRecord, u"AcDbBlockTableRecord", true},
      {T::kLayerTable, u"AcDbLayerTable", true},
      {T::kLayerTableRecord, u"AcDbLayerTableRecord", true},
      {T::kTextStyleTable, u"AcDbTextStyleTable", true},
      {T::kTextStyleTableRecord, u"AcDbTextStyleTableRecord", true},
      {T::kLinetypeTable, u"AcDbLinetypeTable", true},
      {T::kLinetypeTableRecord, u"AcDbLinetypeTableRecord", true},
      {T::kViewTable, u"AcDbViewTable", true},
      {T::kViewTableRecord, u"AcDbViewTableRecord", true},
      {T::kUCSTable, u"AcDbUCSTable", true},
      {T::kUCSTableRecord, u"AcDbUCSTableRecord", true},
      {T::kViewportTable, u"AcDbViewportTable", true},
      {T::kViewportTableRecord, u"AcDbViewportTableRecord", true},
      {T::kRegAppTable, u"AcDbRegAppTable", true},
      {T::kRegAppTableRecord, u"AcDbRegAppTableRecord", true},
      {T::kDimStyleTable, u"AcDbDimStyleTable", true},
      {T::kDimStyleTableRecord, u"AcDbDimStyleTableRecord", false},
      {T::kVXTable, u"AcDbVXTable", true},
      {T::kVXTableRecord, u"AcDbVXTableRecord", true},
      {T::kGroup, u"AcDbGroup", false},
      {T::kMlineStyle, u"AcDbMlineStyle", true},
      {T::kOle2Frame, u"AcDbOle2Frame", false},
      {T::kLongTransaction, u"AcDbLongTransaction", true},
      {T::kPolyline, u"AcDbPolyline", true},
      {T::kHatch, u"AcDbHatch", false},
      {T::kXrecord, u"AcDbXrecord", true},
      {T::kPlaceHolder, u"AcDbPlaceHolder", true},
      {T::kVbaProject, u"AcDbVbaProject", false},
      {T::kLayout, u"AcDbLayout", false},
      {T::kProxyObject, u"AcDbProxyObject", false},
      {T::kProxyEntity, u"AcDbProxyEntity", false},
      {T::kVertex, u"AcDbVertex", true},
      {T::kDimension, u"AcDbDimension", false},
  };
  ASSERT_NE(m_module, nullptr);
  for (const auto& row : rows) {
    const VyRxClass* cls = vyDbClassForFixedType(row.type);
    if (!cls) {
      EXPECT_FALSE(row.up) << VyString(row.name).toUtf8() << " is not registered";
      continue;
    }
    EXPECT_EQ(cls->name(), VyString(row.name)) << row.type;
  }
  // The numbers the list leaves out hold nothing.
  for (int32_t gap : {0, 9, 54, 55, 58, 59, 75})
    EXPECT_EQ(vyDbClassForFixedType(gap), nullptr) << gap;
  EXPECT_EQ(vyDbDwgTypeNumberOfClass(vyDbClassForFixedType(T::kArc)), T::kArc);
}

} // namespace
