#pragma once
// What a conveyor node sees of the vectorizer that feeds it: the drawing context, the traits of
// the primitives now arriving, the drawable being drawn, the view, the deviations and the flag
// word that selects optional behaviours of the nodes.
#include <cstdint>

#include "kit/runtime/VyGiSubEntityTraitsData.h"

class VyGiContext;
class VyGiSubEntityTraits;
class VyGiDrawable;
class VyGiDrawableDesc;
class VyGiViewport;
class VyGiDeviation;
class VyGiPathNode;
class VyGeMatrix3d;
class VyGePoint3d;
class VyGeVector3d;
class VyRxObject;
class VyGsView;

// Bits of drawContextFlags.
enum VyGiDrawContextFlags : uint32_t {
  // Set by the base vectorizer at the start of every view.
  kVyGiDrawContextViewStart = 0xF,
  // Text is vectorized by the simplifier where a node offers the choice.
  kVyGiDrawContextVectorizeText = 0x10,
  // NURBS curves are tessellated by the simplifier where a node offers the choice.
  kVyGiDrawContextTessellateNurbs = 0x20,
  // The simplifier's polylines carry one selection marker per segment ...
  kVyGiDrawContextSegmentMarkers = 0x40,
  // ... and, with it, onTraitsModified follows each marker change.
  kVyGiDrawContextMarkerNotify = 0x80,
  // The vectorizer's polyline sets one selection marker per segment.
  kVyGiDrawContextPolylineMarkers = 0x100,
  // Arcs pass on as arcs instead of being sampled.
  kVyGiDrawContextArcsAsCurves = 0x200,
  // Metafile recording keeps lightweight polylines whole.
  kVyGiDrawContextKeepPolylines = 0x800
};

class VyGiConveyorContext {
public:
  virtual ~VyGiConveyorContext() = default;

  virtual VyGiContext& giContext() const = 0;
  // The traits interface through which traits are set.
  virtual VyGiSubEntityTraits& subEntityTraits() const = 0;
  // The resolved traits of the primitives now arriving.
  virtual const VyGiSubEntityTraitsData& effectiveTraits() const = 0;
  // Sets every trait of the record through subEntityTraits, then answers effectiveTraits.
  virtual const VyGiSubEntityTraitsData&
  setEffectiveTraits(const VyGiSubEntityTraitsData& traits,
                     const VyGeVector3d* fillNormal = nullptr) = 0;
  // False when the effective traits say the layer is off or frozen and such entities are not
  // drawn; by default, true exactly when neither visibility bit is set.
  virtual bool effectivelyVisible() const { return effectiveTraits().visibilityFlags == 0; }
  virtual const VyGiDrawableDesc* currentDrawableDesc() const = 0;
  virtual const VyGiDrawable* currentDrawable() const = 0;
  virtual const VyGiViewport& giViewport() const = 0;
  // The graphics-system view that owns the vectorization, or null.
  virtual VyGsView* gsView() const = 0;
  // Called before every primitive the vectorizer passes on.
  virtual void onTraitsModified() = 0;
  // Called before each text primitive is passed on.
  virtual void onTextBasis(const VyGePoint3d& position, const VyGeVector3d& u,
                           const VyGeVector3d& v) = 0;
  virtual bool regenAbort() const = 0;
  virtual const VyGiPathNode* currentGiPath() const = 0;
  virtual const VyGiDeviation& giDeviation() const = 0;
  // Deviations for points given in model and in eye coordinates.
  virtual const VyGiDeviation& modelDeviation() const = 0;
  virtual const VyGiDeviation& eyeDeviation() const = 0;
  virtual void getModelToWorldTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void getWorldToModelTransform(VyGeMatrix3d& matrix) const = 0;
  virtual VyRxObject* sectionGeometry() const = 0;
  virtual uint32_t drawContextFlags() const = 0;
  // 1.0 when there is no viewport.
  virtual double viewportScale() const = 0;
};
