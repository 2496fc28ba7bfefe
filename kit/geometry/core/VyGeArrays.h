#pragma once
// The shared arrays of geometry values.
#include "kit/runtime/VyArray.h"

class VyGePoint2d;
class VyGePoint3d;
class VyGeVector2d;
class VyGeVector3d;

using VyGePoint3dArray = VyArray<VyGePoint3d>;
using VyGePoint2dArray = VyArray<VyGePoint2d>;
using VyGeVector3dArray = VyArray<VyGeVector3d>;
using VyGeVector2dArray = VyArray<VyGeVector2d>;
using VyGeDoubleArray = VyArray<double>;
using VyIntArray = VyArray<int>;
