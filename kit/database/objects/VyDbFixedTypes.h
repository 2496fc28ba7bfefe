#pragma once
// The DWG fixed object types: the small numbers by which a DWG file names the class of a built-in
// object, and the positions of those classes in the fixed-type class map. Classes outside this
// list are named through the file's class section.
#include <cstdint>

// The names read VyDbFixedType::kArc and convert to the int32_t numbers the map and the readers
// take; the numbers missing from the list (0, 9, 54, 55, 58, 59, 75) name no class.
namespace VyDbFixedType {
enum Value : int32_t {
  kText = 1,
  kAttribute = 2,
  kAttributeDefinition = 3,
  kBlockBegin = 4,
  kBlockEnd = 5,
  kSequenceEnd = 6,
  kBlockReference = 7,
  kMInsertBlock = 8,
  k2dVertex = 10,
  k3dPolylineVertex = 11,
  kPolygonMeshVertex = 12,
  kPolyFaceMeshVertex = 13,
  kFaceRecord = 14,
  k2dPolyline = 15,
  k3dPolyline = 16,
  kArc = 17,
  kCircle = 18,
  kLine = 19,
  kOrdinateDimension = 20,
  kRotatedDimension = 21,
  kAlignedDimension = 22,
  k3PointAngularDimension = 23,
  k2LineAngularDimension = 24,
  kRadialDimension = 25,
  kDiametricDimension = 26,
  kPoint = 27,
  kFace = 28,
  kPolyFaceMesh = 29,
  kPolygonMesh = 30,
  kSolid = 31,
  kTrace = 32,
  kShape = 33,
  kViewport = 34,
  kEllipse = 35,
  kSpline = 36,
  kRegion = 37,
  k3dSolid = 38,
  kBody = 39,
  kRay = 40,
  kXline = 41,
  kDictionary = 42,
  kOleFrame = 43,
  kMText = 44,
  kLeader = 45,
  kFcf = 46,
  kMline = 47,
  kBlockTable = 48,
  kBlockTableRecord = 49,
  kLayerTable = 50,
  kLayerTableRecord = 51,
  kTextStyleTable = 52,
  kTextStyleTableRecord = 53,
  kLinetypeTable = 56,
  kLinetypeTableRecord = 57,
  kViewTable = 60,
  kViewTableRecord = 61,
  kUCSTable = 62,
  kUCSTableRecord = 63,
  kViewportTable = 64,
  kViewportTableRecord = 65,
  kRegAppTable = 66,
  kRegAppTableRecord = 67,
  kDimStyleTable = 68,
  kDimStyleTableRecord = 69,
  kVXTable = 70,
  kVXTableRecord = 71,
  kGroup = 72,
  kMlineStyle = 73,
  kOle2Frame = 74,
  kLongTransaction = 76,
  kPolyline = 77,
  kHatch = 78,
  kXrecord = 79,
  kPlaceHolder = 80,
  kVbaProject = 81,
  kLayout = 82,
  // Built-in classes without a fixed type of their own, kept in the same map.
  kProxyObject = 83,
  kProxyEntity = 84,
  kVertex = 85,
  kDimension = 86,
};

// The number of fixed types proper (0 to 82) and of map entries (0 to 86).
constexpr int32_t kCount = kProxyObject;
constexpr int32_t kEntryCount = kDimension + 1;
// The numbers a DWG file writes for the two proxy classes in place of a fixed type.
constexpr int32_t kFileProxyEntity = 498;
constexpr int32_t kFileProxyObject = 499;
} // namespace VyDbFixedType
