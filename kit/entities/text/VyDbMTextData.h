#pragma once
// The data records of a multiline text: the frame, paragraph settings and contents with the
// results of the last layout (VyDbMTextData), and the column settings (VyDbMTextColumnData). Both
// copy member by member; strings and arrays share their buffers until written.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

class VyDbAuditInfo;
class VyDbFiler;
class VyDbObject;

struct VyDbMTextData {
  double width = 0.0;         // reference (wrap) width; 0 wraps nothing
  double definedHeight = 0.0; // height of the text box; 0 when not set
  double textHeight = 0.0;
  double lineSpacingFactor = 1.0; // 0.25 .. 4.0
  double actualHeight = 0.0;
  double actualWidth = 0.0;
  double ascent = 0.0;
  double descent = 0.0;
  double contentsChecksum = 0.0;
  VyGePoint3d location; // world
  VyGePoint3d extentsMin;
  VyGePoint3d extentsMax;
  VyGeVector3d direction = VyGeVector3d(1.0, 0.0, 0.0); // world, unit
  VyGeVector3d normal = VyGeVector3d(0.0, 0.0, 1.0);    // unit
  VyString contents;
  // Layout bookkeeping, meaningful only on layout copies.
  VyString narrowBookkeeping;
  const void* drawGeometry = nullptr;
  bool tileModeOn = false;
  bool orientToLayout = false;
  int32_t lastColumnIndex = 1;
  int16_t lineSpacingStyle = 1; // 1 at least, 2 exactly
  uint8_t attachment = 1;       // 1..9
  uint8_t flowDirection = 1;    // 1, 3, 5
  bool contentsFromField = false;
  bool vertical = false;
  bool breakLongWords = false;
  bool columnMode = false;

  // Stores a direction read from a file: kept when of unit length (squared length within 1e-20
  // of 1, or length within 1e-10); shorter than 1e-20 becomes (1,0,0), else normalized. Each
  // repair is reported (found and fixed) through the filer's audit information, else as a host
  // warning. Answers whether the vector had to change.
  bool setDirectionChecked(const VyGeVector3d& direction, const VyDbFiler* filer,
                           const VyDbObject* object);
};

struct VyDbMTextColumnData {
  double gutter = 0.0;
  double columnWidth = 0.0;
  double layoutValue = 0.0;
  VyArray<double> columnHeights;
  VyArray<double> layoutHeights;
  VyArray<double> layoutOffsets;
  VyArray<VyDbObjectId> columnTextIds;
  VyArray<VyString> columnContents;
  int32_t columnCount = 0;
  int32_t columnType = 0; // 0 none, 1 static, 2 dynamic
  bool autoHeight = false;
  bool flowReversed = false;
};
