#pragma once
// The value types of the header variables (VyDbHeaderVars.h): what their getters return and their
// setters take. The enumerations are open: a drawing may store any 32-bit value, and the setters
// decide which they accept.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbAnnotationScale;

namespace VyDb {
// MEASUREMENT: 0 imperial, 1 metric.
enum MeasurementValue : int32_t { kEnglish = 0, kMetric = 1 };
// A lineweight in hundredths of a millimetre, or one of the three special values.
enum LineWeight : int32_t {
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};
// ENDCAPS and JOINSTYLE of lineweighted lines.
enum EndCaps : int32_t { kEndCapNone = 0, kEndCapRound = 1, kEndCapAngle = 2, kEndCapSquare = 3 };
enum JoinStyle : int32_t { kJnStylNone = 0, kJnStylRound = 1, kJnStylAngle = 2, kJnStylFlat = 3 };
// INSUNITS: the drawing unit of inserted content, 0 (unitless) to 24.
enum UnitsValue : int32_t {
  kUnitsUndefined = 0,
  kUnitsInches = 1,
  kUnitsFeet = 2,
  kUnitsMiles = 3,
  kUnitsMillimeters = 4,
  kUnitsCentimeters = 5,
  kUnitsMeters = 6,
  kUnitsKilometers = 7,
  kUnitsMicroinches = 8,
  kUnitsMils = 9,
  kUnitsYards = 10,
  kUnitsAngstroms = 11,
  kUnitsNanometers = 12,
  kUnitsMicrons = 13,
  kUnitsDecimeters = 14,
  kUnitsDekameters = 15,
  kUnitsHectometers = 16,
  kUnitsGigameters = 17,
  kUnitsAstronomical = 18,
  kUnitsLightYears = 19,
  kUnitsParsecs = 20,
  kUnitsUSSurveyFeet = 21,
  kUnitsUSSurveyInch = 22,
  kUnitsUSSurveyYard = 23,
  kUnitsUSSurveyMile = 24,
  kUnitsMax = kUnitsUSSurveyMile
};
// LOFTNORMALS, 0 to 6.
enum LoftNormalsType : int32_t {
  kLoftRuled = 0,
  kLoftSmooth = 1,
  kLoftFirstNormal = 2,
  kLoftLastNormal = 3,
  kLoftEndsNormal = 4,
  kLoftAllNormal = 5,
  kLoftUseDraftAngles = 6
};
} // namespace VyDb
