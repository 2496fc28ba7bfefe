#pragma once
// The graphics cache node that a drawable carries. The drawable does not own its node; the node
// keeps a pointer back to the drawable, which the drawable clears when it goes away.
#include "kit/runtime/VyRxObject.h"

class VyGsModel;

class VyGsCache : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGsCache);

  // The graphics model that holds the node.
  virtual VyGsModel* model() const = 0;
  // Forgets the drawable: clears the node's pointer to it and keeps everything else.
  virtual void setDrawableNull() = 0;
};
