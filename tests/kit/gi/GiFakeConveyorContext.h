#pragma once
// A conveyor context for tests of nodes and sinks: its traits live in a traits store whose record
// is also the effective traits; the drawing context, the flag word, the view and the abort
// answer are settable; onTraitsModified calls are counted.
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiViewport.h"
#include "kit/runtime/VyGsView.h"

class GiFakeViewport : public VyStaticRxObject<VyGiViewport> {
public:
  void getModelToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToModelTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getWorldToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToWorldTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getDeviceToWorldLengthTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  bool isPerspective() const override { return false; }
  void viewDir(VyGeVector3d& d) const override { d = VyGeVector3d::kZAxis; }
  void upVector(VyGeVector3d& u) const override { u = VyGeVector3d::kYAxis; }
  void cameraLocation(VyGePoint3d& p) const override { p = VyGePoint3d(0, 0, 1); }
  void cameraTarget(VyGePoint3d& p) const override { p = VyGePoint3d::kOrigin; }
  void getViewportDcCorners(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(1, 1);
  }
  void viewRectangle(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(1, 1);
  }
  bool pixelsPerUnit(const VyGePoint3d&, VyGePoint2d& pixels) const override {
    pixels = VyGePoint2d(1, 1);
    return true;
  }
  VyDbStub* viewportObjectId() const override { return nullptr; }
  uint32_t viewportId() const override { return 0; }
};

// A view that answers a render mode.
class GiFakeGsView : public VyStaticRxObject<VyGsView> {
public:
  RenderMode renderMode = k2DOptimized;
  RenderMode mode() const override { return renderMode; }
};

// Answers the fixed value of each kind.
class GiFixedDeviation : public VyGiDeviation {
public:
  double value = 0.0;
  explicit GiFixedDeviation(double v = 0.0) : value(v) {}
  double deviation(int32_t, const VyGePoint3d&) const override { return value; }
};

class GiFakeConveyorContext : public VyGiConveyorContext {
public:
  VyStaticRxObject<VyGiSubEntityTraitsStore> traits;
  VyGiContext* context = vyGiDummyContext();
  GiFakeViewport viewport;
  VyGsView* view = nullptr;
  GiFixedDeviation deviationObject;
  uint32_t flags = 0;
  bool abort = false;
  bool visible = true;
  int traitsModifiedCount = 0;

  VyGiContext& giContext() const override { return *context; }
  VyGiSubEntityTraits& subEntityTraits() const override {
    return const_cast<VyStaticRxObject<VyGiSubEntityTraitsStore>&>(traits);
  }
  const VyGiSubEntityTraitsData& effectiveTraits() const override { return traits.data(); }
  const VyGiSubEntityTraitsData& setEffectiveTraits(const VyGiSubEntityTraitsData& data,
                                                    const VyGeVector3d*) override {
    traits.setTrueColor(data.color);
    traits.setFillType(data.fillType);
    traits.setLayer(data.layer);
    traits.setLineType(data.lineType);
    traits.setLineWeight(data.lineWeight);
    traits.setDrawFlags(data.drawFlags);
    traits.setSecondaryTrueColor(data.secondaryColor);
    return traits.data();
  }
  bool effectivelyVisible() const override { return visible; }
  const VyGiDrawableDesc* currentDrawableDesc() const override { return nullptr; }
  const VyGiDrawable* currentDrawable() const override { return nullptr; }
  const VyGiViewport& giViewport() const override { return viewport; }
  VyGsView* gsView() const override { return view; }
  void onTraitsModified() override { ++traitsModifiedCount; }
  void onTextBasis(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&) override {}
  bool regenAbort() const override { return abort; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  const VyGiDeviation& giDeviation() const override { return deviationObject; }
  const VyGiDeviation& modelDeviation() const override { return deviationObject; }
  const VyGiDeviation& eyeDeviation() const override { return deviationObject; }
  void getModelToWorldTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getWorldToModelTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  VyRxObject* sectionGeometry() const override { return nullptr; }
  uint32_t drawContextFlags() const override { return flags; }
  double viewportScale() const override { return 1.0; }
};
