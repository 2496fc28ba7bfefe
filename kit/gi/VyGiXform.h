#pragma once
// Transform nodes: a general node that applies a 4 x 4 matrix to everything passing through it,
// and a translation node that a general node hands pure translations to. A node classifies its
// matrix once, when it is set: an identity takes the node out of the chain, a similarity keeps
// circles as circles, other matrices turn circles and arcs into elliptic arcs or polylines.
#include "kit/gi/VyGiConveyorNode.h"

class VyGeMatrix3d;
class VyGeVector3d;
class VyGiXformImpl;

class VyGiXform : public VyGiConveyorNode {
public:
  VY_RX_DECLARE_MEMBERS(VyGiXform);

  // Copies and classifies the matrix; relinks the sources when the entry geometry changes.
  virtual void setTransform(const VyGeMatrix3d& matrix) = 0;
  virtual VyGeMatrix3d transform() const = 0;
  // Points of polylines and polygons leave with z = 0.
  virtual void setFlatOutput(bool flat) = 0;
  virtual bool flatOutput() const = 0;
};

// The base of lighter transform nodes; no creator of its own.
class VyGiXformOptimizer : public VyGiConveyorNode {
public:
  VY_RX_DECLARE_MEMBERS(VyGiXformOptimizer);
};

class VyGiTranslationXform : public VyGiXformOptimizer {
public:
  VY_RX_DECLARE_MEMBERS(VyGiTranslationXform);

  // Stops following; takes the matrix's translation.
  virtual void setTransform(const VyGeMatrix3d& matrix) = 0;
  virtual VyGeMatrix3d transform() const = 0;
  // With a node: follow it (its translation, active); null: stop following, inactive.
  virtual void followXform(VyGiXformImpl* node) = 0;
  virtual VyGiConveyorGeometry& entryGeometry() = 0;
  // Stops following; active when the vector is not zero.
  virtual void setTranslation(const VyGeVector3d& translation) = 0;
  virtual VyGeVector3d translation() const = 0;
};

// A new general transform node with the identity (through its class: 255 "Not initialized yet"
// when the class is not registered).
VySmartPtr<VyGiXform> vyGiCreateXform();
