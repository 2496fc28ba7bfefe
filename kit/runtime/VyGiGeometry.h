#pragma once
// The geometry sinks a drawable draws into. Their primitives belong to the vectorization core;
// the runtime keeps the interfaces' class records so that objects can be asked for them.
#include "VyRxObject.h"

class VyGiGeometry : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiGeometry);
};

class VyGiWorldGeometry : public VyGiGeometry {
public:
  VY_RX_DECLARE_MEMBERS(VyGiWorldGeometry);
};

class VyGiViewportGeometry : public VyGiGeometry {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewportGeometry);
};
