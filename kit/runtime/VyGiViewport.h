#pragma once
// The viewport a viewport draw is made for, and the interface of objects that draw themselves
// through a device context. Their operations belong to the vectorization core and the graphics
// system; the runtime keeps their class records.
#include "VyRxObject.h"

class VyGiViewport : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewport);
};

class VyGiSelfGdiDrawable : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSelfGdiDrawable);
};
