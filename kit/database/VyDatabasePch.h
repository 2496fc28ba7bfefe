#pragma once
// Precompiled header of the database library, reused by the libraries above it that are built
// with the same flags: the standard headers and the database's most included headers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"
