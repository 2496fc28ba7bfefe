#include "kit/gi/VyGiClipBoundary.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiAbstractClipBoundary, VyRxObject, nullptr)
