#pragma once
// Precompiled header of the geometry library: the standard headers and the core value types that
// most of its files use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/runtime/VyError.h"
