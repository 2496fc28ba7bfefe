#pragma once
// The viewport a viewport draw is made for, and the interface of objects that draw themselves
// through a device context. The graphics system implements the viewport; drawables ask it where
// they are seen from and how large a device unit is.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyGeMatrix3d;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;
class VyDbStub;

class VyGiViewport : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewport);

  virtual void getModelToEyeTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void getEyeToModelTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void getWorldToEyeTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void getEyeToWorldTransform(VyGeMatrix3d& matrix) const = 0;
  // The transform that maps device lengths to world lengths.
  virtual void getDeviceToWorldLengthTransform(VyGeMatrix3d& matrix) const = 0;
  virtual bool isPerspective() const = 0;
  // The direction from the target to the camera.
  virtual void viewDir(VyGeVector3d& direction) const = 0;
  virtual void upVector(VyGeVector3d& up) const = 0;
  virtual void cameraLocation(VyGePoint3d& eye) const = 0;
  virtual void cameraTarget(VyGePoint3d& target) const = 0;
  // The lower-left and upper-right corners of the viewport in device coordinates.
  virtual void getViewportDcCorners(VyGePoint2d& lowerLeft, VyGePoint2d& upperRight) const = 0;
  // The lower-left and upper-right corners of the visible field in eye coordinates.
  virtual void viewRectangle(VyGePoint2d& lowerLeft, VyGePoint2d& upperRight) const = 0;
  // Pixels per drawing unit at the point, in x and y; false when they cannot be told.
  virtual bool pixelsPerUnit(const VyGePoint3d& point, VyGePoint2d& pixels) const = 0;
  // The persistent id of the viewport object, or null.
  virtual VyDbStub* viewportObjectId() const = 0;
  virtual uint32_t viewportId() const = 0;
};

// What a conveyor node asks for the allowed chord deviation of a curve kind at a point: 0 circles
// and arcs, 1 other curves, 2 boundaries, 3 isolines, 4 facets.
class VyGiDeviation {
public:
  virtual ~VyGiDeviation() = default;
  virtual double deviation(int32_t deviationKind, const VyGePoint3d& pointOnCurve) const = 0;
};

class VyGiSelfGdiDrawable : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSelfGdiDrawable);
};
