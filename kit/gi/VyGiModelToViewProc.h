#pragma once
// The stretch of the conveyor that turns what drawables emit into output coordinates: the model
// input (under the current modelling transform) and the eye input, the view's transforms, the
// stack of modelling transforms that block references push, the stack of clip boundaries, and
// the deviations for points given in model or eye coordinates. It wires and configures inner
// nodes (transforms, clipper) and does no geometry work of its own.
#include <cstdint>

#include "kit/gi/VyGiConveyorNode.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyGiViewport.h"

class VyGeMatrix3d;
class VyGePoint3d;
class VyGeVector3d;
class VyString;
struct VyGiClipBoundary;
class VyGiAbstractClipBoundary;
class VyGiXform;

class VyGiModelToViewProc : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiModelToViewProc);

  // Clipping spaces.
  enum ClipSpace : int32_t { kEyeSpace = 0, kWorldSpace = 1, kOutputSpace = 2 };

  virtual void setDrawContext(VyGiConveyorContext* context) = 0;
  virtual VyGiConveyorInput& modelInput() = 0;
  virtual VyGiConveyorInput& eyeInput() = 0;
  virtual VyGiConveyorOutput& output() = 0;
  virtual void setEyeToOutputTransform(const VyGeMatrix3d& matrix) = 0;
  virtual const VyGeMatrix3d& eyeToOutputTransform() const = 0;
  virtual void setEyeCoordinateSystem(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                                      const VyGeVector3d& yAxis, const VyGeVector3d& zAxis) = 0;
  virtual void setWorldToEyeTransform(const VyGeMatrix3d& matrix) = 0;
  virtual const VyGeMatrix3d& worldToEyeTransform() const = 0;
  virtual const VyGeMatrix3d& eyeToWorldTransform() const = 0;
  virtual const VyGeMatrix3d& modelToEyeTransform() const = 0;
  virtual const VyGeMatrix3d& eyeToModelTransform() const = 0;
  virtual void pushModelTransform(const VyGeMatrix3d& matrix) = 0;
  // 28 "Invalid index" on an empty stack.
  virtual void popModelTransform() = 0;
  virtual bool isModelTransformStackEmpty() const = 0;
  virtual const VyGeMatrix3d& modelToWorldTransform() const = 0;
  virtual const VyGeMatrix3d& worldToModelTransform() const = 0;
  virtual VyGiXform& modelTransformNode() = 0;
  virtual VyGiXform& eyeTransformNode() = 0;
  virtual void pushClipBoundary(VyGiClipBoundary* boundary,
                                VyGiAbstractClipBoundary* clipInfo) = 0;
  virtual void pushClipBoundary(VyGiClipBoundary* boundary) = 0;
  // 4 "Not applicable" on an empty stack.
  virtual void popClipBoundary() = 0;
  virtual bool hasClipBoundary() const = 0;
  // True when the innermost boundary leaves nothing visible.
  virtual bool isClipBoundarySuppressed() const = 0;
  // One value per deviation kind.
  virtual void setDeviation(const VyArray<double>& deviations) = 0;
  virtual void setDeviation(const VyGiDeviation* deviation) = 0;
  virtual const VyGiDeviation& currentDeviation() const = 0;
  virtual const VyGiDeviation& modelDeviation() const = 0;
  virtual const VyGiDeviation& eyeDeviation() const = 0;
  virtual void setClipSpace(ClipSpace space) = 0;
  virtual ClipSpace clipSpace() const = 0;
  virtual void setClipperOption(bool option) = 0;
  virtual bool clipperOption() const = 0;
  virtual void startClipTrace(const VyString& path) = 0;
  virtual void stopClipTrace() = 0;
  virtual bool isClipTraceActive() const = 0;
  virtual void enableSectionOutput(bool enable) = 0;
  virtual bool isSectionOutputEnabled() const = 0;
};

// A new processor through its class (255 "Not initialized yet" when the class is not
// registered).
VySmartPtr<VyGiModelToViewProc> vyGiCreateModelToViewProc();
