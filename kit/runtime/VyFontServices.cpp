#include "VyFontServices.h"

#include "VyRxClass.h"
#include "VyString.h"

VY_RX_DEFINE_MEMBERS(VyFont, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyFontServices, VyRxObject, nullptr)
