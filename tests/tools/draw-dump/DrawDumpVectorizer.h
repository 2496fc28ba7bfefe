#pragma once
// A small world-draw vectorizer for the draw dump: it nests drawables, resolves their traits from
// the enclosing block reference and the layer, and hands every primitive in world coordinates to
// one conveyor sink, with itself as the sink's conveyor context. It draws what a world draw gives
// (no viewport draw, no clipping), which is what a dump of model space needs.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiNullWorldGeometry.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiSubEntityTraitsData.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyGiViewport.h"

class VyGiConveyorGeometry;

// Drawable flags the nesting reads.
enum DrawDumpDrawableFlags : uint32_t {
  kDrawDumpExemptFromLayerOff = 0x2,
  kDrawDumpContentsByBlock = 0x4,
  kDrawDumpHidden = 0x10,
  kDrawDumpLayerZero = 0x20000,
  kDrawDumpLayerFrozen = 0x40000,
  kDrawDumpLayerOff = 0x80000,
  kDrawDumpLayerPlottable = 0x100000
};

// What a layer hands over when it sets its attributes.
struct DrawDumpLayerTraits {
  uint32_t flags = kDrawDumpLayerPlottable;
  int32_t lineWeight = -3;
  int32_t plotStyleNameType = 3;
  VyCmEntityColor color = VyCmEntityColor::fromRawWord(0xC5000000u);
  VyDbStub* lineType = nullptr;
  VyDbStub* plotStyleNameId = nullptr;
  VyDbStub* material = nullptr;
  uint32_t transparency = 0x020000FF;
};

class DrawDumpVectorizer : public VyGiWorldDraw, public VyGiConveyorContext {
public:
  // The sink receives every primitive; the context opens layers and materials.
  DrawDumpVectorizer(VyGiContext* context, VyGiConveyorGeometry* output);
  ~DrawDumpVectorizer() override;
  DrawDumpVectorizer(const DrawDumpVectorizer&) = delete;
  DrawDumpVectorizer& operator=(const DrawDumpVectorizer&) = delete;

  // Draws one drawable from the outermost level.
  void draw(const VyGiDrawable* drawable);
  // Primitives handed to the sink so far.
  uint64_t primitiveCount() const { return m_primitives; }
  // True when some drawable asked for a geometry sink since the last clear.
  // Told of every drawable whose drawing is not built: it asked for no geometry at all, or
  // answered "Not implemented yet" (which does not stop the drawables around it).
  void setSkipNotice(std::function<void(const VyGiDrawable*)> notice) {
    m_skipNotice = std::move(notice);
  }

  // Runtime object (the vectorizer lives on the stack).
  void addReference() override {}
  void releaseReference() override {}
  uint32_t referenceCount() const override { return 1; }

  // Common draw and world draw.
  int32_t regenType() const override { return 2; }
  bool regenAbort() const override;
  VyGiSubEntityTraits& subEntityTraits() const override;
  VyGiGeometry& rawGeometry() const override;
  bool isDragging() const override { return false; }
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
  uint32_t numberOfIsolines() const override;
  VyGiContext* context() const override { return m_context; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  VyGiWorldGeometry& geometry() const override;

  // Conveyor context.
  VyGiContext& giContext() const override { return *m_context; }
  const VyGiSubEntityTraitsData& effectiveTraits() const override;
  const VyGiSubEntityTraitsData& setEffectiveTraits(const VyGiSubEntityTraitsData& traits,
                                                    const VyGeVector3d* fillNormal) override;
  bool effectivelyVisible() const override;
  const VyGiDrawableDesc* currentDrawableDesc() const override { return nullptr; }
  const VyGiDrawable* currentDrawable() const override;
  const VyGiViewport& giViewport() const override;
  VyGsView* gsView() const override { return nullptr; }
  void onTraitsModified() override {}
  void onTextBasis(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&) override {}
  const VyGiDeviation& giDeviation() const override;
  const VyGiDeviation& modelDeviation() const override;
  const VyGiDeviation& eyeDeviation() const override;
  void getModelToWorldTransform(VyGeMatrix3d& matrix) const override;
  void getWorldToModelTransform(VyGeMatrix3d& matrix) const override;
  VyRxObject* sectionGeometry() const override { return nullptr; }
  uint32_t drawContextFlags() const override { return 0xF; }
  double viewportScale() const override { return 1.0; }

  // Completes a traits record from the by-block traits (may be null) and the layer.
  void affectTraits(const VyGiSubEntityTraitsData* byBlock, VyGiSubEntityTraitsData& traits);
  // The traits of a layer as its setAttributes gives them (the defaults when it cannot be opened).
  const DrawDumpLayerTraits& layerTraits(VyDbStub* layerId);

private:
  class Geometry;
  friend class Geometry;
  struct Nesting {
    const Nesting* parent = nullptr;
    const VyGiDrawable* drawable = nullptr;
    uint32_t flags = 0;
  };

  uint32_t setAttributes(const VyGiDrawable* drawable);
  bool checkDrawableVisible(uint32_t flags);
  void drawNested(const VyGiDrawable* drawable);
  void doDraw(const VyGiDrawable* drawable);
  uint32_t materialFlags(VyDbStub* materialId);
  // Resolves the effective traits again when a drawable changed its set traits.
  void refreshEffectiveTraits() const;
  bool beginPrimitive();

  VyGiContext* m_context;
  VyGiConveyorGeometry* m_output;
  Geometry* m_geometry;
  mutable VyStaticRxObject<VyGiSubEntityTraitsStore> m_traits;
  mutable VyGiSubEntityTraitsData m_effective;
  const VyGiSubEntityTraitsData* m_byBlock = nullptr;
  const Nesting* m_current = nullptr;
  uint32_t m_lastFlags = 0;
  bool m_resetTraits = true;
  std::map<VyDbStub*, DrawDumpLayerTraits> m_layers;
  std::map<VyDbStub*, uint32_t> m_materials;
  std::vector<VyGeMatrix3d> m_transforms; // model-to-world products, innermost last
  uint64_t m_primitives = 0;
  bool m_geometryAsked = false;
  VyGiTextStyle m_textStyle;
  std::function<void(const VyGiDrawable*)> m_skipNotice;
};
