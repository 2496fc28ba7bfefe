#pragma once
// The abstract view: one vocabulary in which any object that describes a view (a graphics-system
// view, a view or viewport record, a viewport entity) is read and written: camera, clipping,
// render settings, UCS and viewport rectangle, with the operations every implementer shares
// (copying a view from another, the eye-to-world and world-to-eye matrices, zooming to extents).
//
// Every operation takes the view object first. An implementer overrides what its views have; an
// operation it does not override throws 3 "Not implemented yet". Implementers throw
// VyError_NotThatKindOfClass for a view of another class.
#include <cstdint>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyRxObject.h"

class VyDbStub;
class VyGeBoundBlock3d;

class VyAbstractViewPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyAbstractViewPE);

  // Viewport corners in normalized device coordinates.
  virtual VyGePoint2d viewportLowerLeft(const VyRxObject* view) const;
  virtual VyGePoint2d viewportUpperRight(const VyRxObject* view) const;
  virtual void setViewport(VyRxObject* view, const VyGePoint2d& lowerLeft,
                           const VyGePoint2d& upperRight) const;
  virtual bool isViewportSettable(const VyRxObject* view) const;

  virtual VyGePoint3d target(const VyRxObject* view) const;
  // From the target towards the camera.
  virtual VyGeVector3d direction(const VyRxObject* view) const;
  virtual VyGeVector3d upVector(const VyRxObject* view) const;
  virtual double fieldWidth(const VyRxObject* view) const;
  virtual double fieldHeight(const VyRxObject* view) const;
  virtual bool isPerspective(const VyRxObject* view) const;
  virtual VyGeVector2d viewOffset(const VyRxObject* view) const;
  virtual bool usesViewOffset(const VyRxObject* view) const;
  // Radians.
  virtual double viewTwist(const VyRxObject* view) const;

  // Copies the camera, lens, viewport, clipping, render settings (unless the view keeps its own)
  // and the view parameter of the source through the source's own abstract view, which it must
  // have (VyError_NotThatKindOfClass otherwise).
  virtual void setViewFrom(VyRxObject* view, const VyRxObject* source) const;
  virtual void setView(VyRxObject* view, const VyGePoint3d& target, const VyGeVector3d& direction,
                       const VyGeVector3d& upVector, double fieldWidth, double fieldHeight,
                       bool perspective, const VyGeVector2d& viewOffset) const;
  virtual void setLensLength(VyRxObject* view, double length) const;
  virtual double lensLength(const VyRxObject* view) const;

  virtual bool frontClipOn(const VyRxObject* view) const;
  virtual void setFrontClipOn(VyRxObject* view, bool on) const;
  virtual bool backClipOn(const VyRxObject* view) const;
  virtual void setBackClipOn(VyRxObject* view, bool on) const;
  virtual bool clipOption(const VyRxObject* view) const;
  virtual void setClipOption(VyRxObject* view, bool on) const;
  virtual double frontClipDistance(const VyRxObject* view) const;
  virtual void setFrontClipDistance(VyRxObject* view, double distance) const;
  virtual double backClipDistance(const VyRxObject* view) const;
  virtual void setBackClipDistance(VyRxObject* view, double distance) const;

  virtual void setRenderMode(VyRxObject* view, uint32_t mode) const;
  virtual uint32_t renderMode(const VyRxObject* view) const;
  virtual void setVisualStyle(VyRxObject* view, VyDbStub* id) const;
  virtual VyDbStub* visualStyle(const VyRxObject* view) const;
  virtual void setBackground(VyRxObject* view, VyDbStub* id) const;
  virtual VyDbStub* background(const VyRxObject* view) const;
  virtual bool defaultLightingOn(const VyRxObject* view) const;
  virtual void setDefaultLightingOn(VyRxObject* view, bool on) const;
  virtual uint32_t defaultLightingType(const VyRxObject* view) const;
  virtual void setDefaultLightingType(VyRxObject* view, uint32_t type) const;

  virtual VyDbStub* ucsName(const VyRxObject* view) const;
  virtual void ucs(const VyRxObject* view, VyGePoint3d& origin, VyGeVector3d& xAxis,
                   VyGeVector3d& yAxis) const;
  virtual double viewParameter(const VyRxObject* view) const;
  virtual void setViewParameter(VyRxObject* view, double value) const;
  // The extents of what the view shows, in its eye coordinates; false when there are none.
  virtual bool viewExtents(const VyRxObject* view, VyGeBoundBlock3d& extents) const;
  virtual bool viewExtentsOrFlag(const VyRxObject* view, VyGeBoundBlock3d& extents, bool useFlag,
                                 bool flagValue, int32_t reserved) const;
  // Fits the view to the extents (eye coordinates; null: the view's own), the field scaled by
  // the zoom factor in a parallel view. False when the view has no extents to fit.
  virtual bool zoomExtents(VyRxObject* view, const VyGeBoundBlock3d* extents,
                           double zoomFactor) const;
  virtual VyGeMatrix3d worldToEye(const VyRxObject* view) const;
  // Origin at the target, z along the direction, y along the up vector, x = up x direction.
  virtual VyGeMatrix3d eyeToWorld(const VyRxObject* view) const;
  // True when copying a view onto this one leaves its render settings alone (false).
  virtual bool keepsRenderSettings(const VyRxObject* view, const VyRxObject* source) const;
  // The id in this view's database that matches an id of another view's database.
  virtual VyDbStub* convertId(const VyRxObject* view, VyDbStub* id) const;
};
