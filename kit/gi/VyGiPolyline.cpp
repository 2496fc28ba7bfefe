#include "kit/gi/VyGiPolyline.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiPolyline, VyRxObject, nullptr)
