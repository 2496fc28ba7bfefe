#pragma once
// The pipeline's view of a lightweight polyline: the pline primitive reads vertices, segments,
// widths, elevation and thickness through it. It holds one reference to the polyline; each query
// forwards to the polyline after its read check. Built on the stack by the world draw; a clone is
// a heap copy holding its own reference.
#include "kit/gi/VyGiPolyline.h"

class VyDbPolyline;

class VyGiPolylineImplForDbPolyline : public VyGiPolyline {
public:
  explicit VyGiPolylineImplForDbPolyline(const VyDbPolyline* source);
  VyGiPolylineImplForDbPolyline(const VyGiPolylineImplForDbPolyline& other);
  VyGiPolylineImplForDbPolyline& operator=(const VyGiPolylineImplForDbPolyline&) = delete;
  ~VyGiPolylineImplForDbPolyline() override;

  VySmartPtr<VyRxObject> clone() const override;

  uint32_t numVerts() const override;
  bool isClosed() const override;
  void normal(VyGeVector3d& normal) const override;
  double thickness() const override;
  double getConstantWidth() const override;
  bool hasWidth() const override;
  bool hasPlinegen() const override;
  double elevation() const override;
  SegType segType(uint32_t index) const override;
  void getLineSegAt(uint32_t index, VyGeLineSeg2d& line) const override;
  void getLineSegAt(uint32_t index, VyGeLineSeg3d& line) const override;
  void getArcSegAt(uint32_t index, VyGeCircArc2d& arc) const override;
  void getArcSegAt(uint32_t index, VyGeCircArc3d& arc) const override;
  void getPointAt(uint32_t index, VyGePoint2d& point) const override;
  // 28 for an index not below the vertex count.
  void getBulgeAt(uint32_t index, double& bulge) const override;
  void getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const override;
  // The polyline, with a reference added for the caller.
  const VyRxObject* sourceObject() const override;

private:
  VyDbPolyline* m_pSource;
};
