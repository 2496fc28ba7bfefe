#include "kit/runtime/VyFontServices.h"

#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyFont, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyFontServices, VyRxObject, nullptr)
