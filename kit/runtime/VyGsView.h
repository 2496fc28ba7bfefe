#pragma once
// The graphics-system view as the layers below the graphics system see it: what a conveyor node
// asks of the view that owns the vectorization. The graphics system implements it.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyGsView : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGsView);

  // Mode 0 is the one in which quick text applies; 2 removes hidden lines; 3 and above fill
  // faces; 4 and 6 want mesh vertex normals.
  enum RenderMode : int32_t {
    k2DOptimized = 0,
    kWireframe = 1,
    kHiddenLine = 2,
    kFlatShaded = 3,
    kGouraudShaded = 4,
    kFlatShadedWithWireframe = 5,
    kGouraudShadedWithWireframe = 6
  };

  virtual RenderMode mode() const = 0;
};
