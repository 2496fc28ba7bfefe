#pragma once
// The draw contexts a drawable receives: what both share, the world draw (viewport-independent
// geometry) and the viewport draw (geometry for one viewport). The vectorizers implement them.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyGiContext;
class VyGiSubEntityTraits;
class VyGiGeometry;
class VyGiWorldGeometry;
class VyGiViewportGeometry;
class VyGiViewport;
class VyGiPathNode;
class VyGePoint3d;
class VyDbStub;

class VyGiCommonDraw : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiCommonDraw);

  virtual int32_t regenType() const = 0;
  // True when the drawable should stop drawing at once.
  virtual bool regenAbort() const = 0;
  virtual VyGiSubEntityTraits& subEntityTraits() const = 0;
  virtual VyGiGeometry& rawGeometry() const = 0;
  virtual bool isDragging() const = 0;
  // The largest allowed distance between a curve of the given kind and its chords near the point.
  virtual double deviation(int32_t deviationKind, const VyGePoint3d& pointOnCurve) const = 0;
  virtual uint32_t numberOfIsolines() const = 0;
  // The drawing context of the draw, or null.
  virtual VyGiContext* context() const = 0;
  // The path of the drawable being drawn, or null.
  virtual const VyGiPathNode* currentGiPath() const = 0;
  // Bit 1 (value 2) of the context's display option bits; false without a context.
  virtual bool displayOptionBit() const;
};

class VyGiWorldDraw : public VyGiCommonDraw {
public:
  VY_RX_DECLARE_MEMBERS(VyGiWorldDraw);

  virtual VyGiWorldGeometry& geometry() const = 0;
};

class VyGiViewportDraw : public VyGiCommonDraw {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewportDraw);

  virtual VyGiViewport& viewport() const = 0;
  virtual VyGiViewportGeometry& geometry() const = 0;
  virtual uint32_t sequenceNumber() const = 0;
  virtual bool isValidId(uint32_t viewportId) const = 0;
  // The object id stub of the viewport being drawn, or null.
  virtual VyDbStub* viewportObjectId() const = 0;
};

// The forms the vectorizers implement; they add no operation of their own.
class VyGiWorldDraw_ : public VyGiWorldDraw {};
class VyGiViewportDraw_ : public VyGiViewportDraw {};
