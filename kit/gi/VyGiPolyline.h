#pragma once
// The lightweight-polyline view of a polyline that the pipeline reads from a pline primitive:
// 2D vertices in a plane at an elevation, line and arc segments with optional widths. The
// polyline entities implement it; the simplifier reduces it to its outputs.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyGePoint2d;
class VyGeVector3d;
class VyGeLineSeg2d;
class VyGeLineSeg3d;
class VyGeCircArc2d;
class VyGeCircArc3d;

class VyGiPolyline : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiPolyline);

  // Kinds of the segment that starts at a vertex.
  enum SegType : int32_t { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

  virtual uint32_t numVerts() const = 0;
  virtual bool isClosed() const = 0;
  virtual void normal(VyGeVector3d& normal) const = 0;
  virtual double thickness() const = 0;
  virtual double getConstantWidth() const = 0;
  // True when some segment has its own start or end width.
  virtual bool hasWidth() const = 0;
  // Linetype generation runs over the whole polyline instead of each segment.
  virtual bool hasPlinegen() const = 0;
  virtual double elevation() const = 0;
  virtual SegType segType(uint32_t index) const = 0;
  virtual void getLineSegAt(uint32_t index, VyGeLineSeg2d& line) const = 0;
  virtual void getLineSegAt(uint32_t index, VyGeLineSeg3d& line) const = 0;
  virtual void getArcSegAt(uint32_t index, VyGeCircArc2d& arc) const = 0;
  virtual void getArcSegAt(uint32_t index, VyGeCircArc3d& arc) const = 0;
  virtual void getPointAt(uint32_t index, VyGePoint2d& point) const = 0;
  virtual void getBulgeAt(uint32_t index, double& bulge) const = 0;
  virtual void getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const = 0;
  // The object the polyline stands for (the entity), or null.
  virtual const VyRxObject* sourceObject() const = 0;
};
