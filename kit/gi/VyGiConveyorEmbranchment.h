#pragma once
// A node with a second output that duplicates the stream: every primitive goes to the main
// output first, then to the second. With only one output connected the node is wired out and
// its sources feed that output directly.
#include <cstdint>

#include "kit/gi/VyGiConveyorNode.h"
#include "kit/runtime/VyArray.h"

class VyGiDeviation;

class VyGiConveyorEmbranchment : public VyGiConveyorNode {
public:
  VY_RX_DECLARE_MEMBERS(VyGiConveyorEmbranchment);

  virtual VyGiConveyorOutput& secondOutput() = 0;
  // True when a draw context is set and its flag word has any bit of the mask.
  virtual bool hasContextFlags(uint32_t mask) const = 0;
  // Deviations of the curves and text the node tessellates itself.
  virtual void setDeviation(const VyGiDeviation* deviation) = 0;
  // One fixed value per deviation kind.
  virtual void setDeviation(const VyArray<double>& deviations) = 0;
};

// The second output port: it keeps its destination and tells its owner when it changes.
class VyGiConveyorSecondOutputImpl : public VyGiConveyorOutput {
public:
  void setDestination(VyGiConveyorGeometry& destination) override {
    m_pSecondDestination = &destination;
    secondDestinationChanged();
  }
  VyGiConveyorGeometry& destination() const override { return *m_pSecondDestination; }

protected:
  virtual void secondDestinationChanged() = 0;

  VyGiConveyorGeometry* m_pSecondDestination = &VyGiEmptyGeometry::instance();
};
