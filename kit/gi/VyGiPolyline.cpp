#include "VyGiPolyline.h"

#include "VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiPolyline, VyRxObject, nullptr)
