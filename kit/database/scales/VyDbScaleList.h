#pragma once
// Connects the scale list of a drawing ("ACAD_SCALELIST", scale objects) with the database's two
// annotation-scale collections (contexts in memory). The database members that create and find
// the list (VyDbDatabase::createScaleList, scaleListId, currentAnnotationScale) live beside it.
#include <cstdint>

class VyDbObjectId;
class VyString;

// Builds both collections of the id's database from the scale list when the annotation-scale
// collection is empty; repairs entries that are not scale objects (an audit is required for that:
// 169 ".dwg file needs recovery" otherwise); creates the default list when the list is empty.
// An invalid id does nothing. A scale list that is not a dictionary throws 63.
void vyDbLoadAnnotationScaleCollections(const VyDbObjectId& scaleListId);

// The default scale list: 33 rows of key, name, paper units and drawing units (row 0 "1:1" is
// the unit scale). Index out of range: 28 "Invalid index".
constexpr uint32_t kVyDbDefaultScaleCount = 33;
struct VyDbDefaultScaleRow {
  const char16_t* key;
  const char16_t* name;
  double paperUnits;
  double drawingUnits;
};
const VyDbDefaultScaleRow& vyDbDefaultScaleRow(uint32_t index);
