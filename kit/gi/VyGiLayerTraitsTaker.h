#pragma once
// What the vectorizer learns of a layer: the layer draws itself into a layer traits taker, which
// looks like a complete draw context to it but only records the layer's traits. Questions the
// layer asks about the drawing go to the vectorizer that owns the taker, or get neutral answers
// without one.
#include <cstdint>

#include "kit/gi/VyGiDummyDraw.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiDrawableTraits.h"

class VyGiBaseVectorizer;
class VyGiContext;

// The layer flags a layer's setAttributes answers.
enum VyGiLayerFlags : uint32_t {
  kVyGiLayerZero = 0x20000,
  kVyGiLayerFrozen = 0x40000,
  kVyGiLayerOff = 0x80000,
  kVyGiLayerPlottable = 0x100000,
  kVyGiLayerLocked = 0x200000
};

// The traits of one layer. A fresh record holds what a layer that sets nothing leaves.
struct VyGiLayerTraitsData {
  uint32_t flags = kVyGiLayerPlottable;
  int32_t lineWeight = -3;
  int32_t plotStyleNameType = 3;
  VyCmEntityColor color = VyCmEntityColor::fromRawWord(0xC5000000u);
  VyDbStub* lineType = nullptr;
  VyDbStub* plotStyleNameId = nullptr;
  VyDbStub* material = nullptr;
  uint32_t transparency = 0x020000FF;

  bool operator==(const VyGiLayerTraitsData&) const = default;
};

// The layer traits with their getters.
class VyGiLayerTraits_ : public VyGiLayerTraits {
public:
  virtual VyCmEntityColor color() const = 0;
  virtual int32_t lineWeight() const = 0;
  virtual VyDbStub* lineType() const = 0;
  virtual int32_t plotStyleNameType() const = 0;
  virtual VyDbStub* plotStyleNameId() const = 0;
  virtual VyDbStub* material() const = 0;
  virtual uint32_t transparency() const = 0;
  void setColor(const VyCmEntityColor& color) override = 0;
  void setLineWeight(int32_t lineweight) override = 0;
  void setLineType(VyDbStub* linetypeId) override = 0;
  void setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) override = 0;
  void setMaterial(VyDbStub* materialId) override = 0;
  void setTransparency(uint32_t transparency) override = 0;
  virtual void trueColor(VyCmEntityColor& color) const = 0;
};

// The layer traits kept in a VyGiLayerTraitsData.
class VyGiLayerTraitsRecord : public VyGiLayerTraits_ {
public:
  VyGiLayerTraitsData& data() { return m_data; }
  const VyGiLayerTraitsData& data() const { return m_data; }

  VyCmEntityColor color() const override { return m_data.color; }
  int32_t lineWeight() const override { return m_data.lineWeight; }
  VyDbStub* lineType() const override { return m_data.lineType; }
  int32_t plotStyleNameType() const override { return m_data.plotStyleNameType; }
  VyDbStub* plotStyleNameId() const override { return m_data.plotStyleNameId; }
  VyDbStub* material() const override { return m_data.material; }
  uint32_t transparency() const override { return m_data.transparency; }
  void setColor(const VyCmEntityColor& color) override { m_data.color = color; }
  void setLineWeight(int32_t lineweight) override { m_data.lineWeight = lineweight; }
  void setLineType(VyDbStub* linetypeId) override { m_data.lineType = linetypeId; }
  void setPlotStyleName(int32_t type, VyDbStub* id) override {
    m_data.plotStyleNameType = type;
    m_data.plotStyleNameId = id;
  }
  void setMaterial(VyDbStub* materialId) override { m_data.material = materialId; }
  void setTransparency(uint32_t transparency) override { m_data.transparency = transparency; }
  void trueColor(VyCmEntityColor& color) const override { color = m_data.color; }

protected:
  VyGiLayerTraitsData m_data;
};

class VyGiLayerTraitsTaker;

// The sub-entity traits face of the taker: the layer traits are written and answered, the other
// setters are ignored and the other getters answer the owner's traits (neutral values without an
// owner).
class VyGiLayerTraitsTakerSubEntityTraits : public VyGiSubEntityTraits {
public:
  explicit VyGiLayerTraitsTakerSubEntityTraits(VyGiLayerTraitsTaker& taker) : m_taker(taker) {}

  void setColor(uint16_t colorIndex) override;
  void setTrueColor(const VyCmEntityColor& color) override;
  void setLayer(VyDbStub*) override {}
  void setLineType(VyDbStub* linetypeId) override;
  void setSelectionMarker(int32_t) override {}
  void setFillType(FillType) override {}
  void setFillPlane(const VyGeVector3d* = nullptr) override {}
  void setLineWeight(int32_t lineweight) override;
  void setLineTypeScale(double) override {}
  void setThickness(double) override {}
  void setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) override;
  void setMaterial(VyDbStub* materialId) override;
  void setMapper(const VyGiMapper*) override {}
  void setVisualStyle(VyDbStub*) override {}
  void setTransparency(uint32_t transparency) override;
  void setDrawFlags(uint32_t) override {}
  void setExtraFlags(uint32_t) override {}
  void setSelectionGeom(bool) override {}
  void setShadowFlags(uint8_t) override {}
  void setSectionable(bool) override {}
  void setSelectionFlags(uint8_t) override {}

  uint16_t color() const override;
  VyCmEntityColor trueColor() const override;
  VyDbStub* layer() const override;
  VyDbStub* lineType() const override;
  FillType fillType() const override;
  bool fillPlane(VyGeVector3d&) override { return false; }
  int32_t lineWeight() const override;
  double lineTypeScale() const override;
  double thickness() const override;
  int32_t plotStyleNameType() const override;
  VyDbStub* plotStyleNameId() const override;
  VyDbStub* material() const override;
  const VyGiMapper* mapper() const override;
  VyDbStub* visualStyle() const override;
  uint32_t transparency() const override;
  uint32_t drawFlags() const override;
  uint32_t extraFlags() const override { return 0; }
  bool selectionGeom() const override;
  uint8_t shadowFlags() const override;
  bool sectionable() const override;
  uint8_t selectionFlags() const override;

  void setSecondaryTrueColor(const VyCmEntityColor&) override {}
  VyCmEntityColor secondaryTrueColor() const override;
  void setLineStyleModifiers(const VyGiLineStyleModifiers*) override {}
  const VyGiLineStyleModifiers* lineStyleModifiers() const override;
  void setFill(const VyGiFill*) override {}
  const VyGiFill* fill() const override;
  uint32_t traitsCapabilities() const override { return 3; }

  void addReference() override {}
  void releaseReference() override {}

private:
  VyGiLayerTraitsTaker& m_taker;
};

// Lives inside its owner and is not counted.
class VyGiLayerTraitsTaker
    : public VyGiLayerTraitsRecord,
      public VyGiDummyWorldDraw<VyGiDummyWorldGeometry<VyGiWorldDraw_>>,
      public VyGiDummyViewportDraw<VyGiWrapperViewportGeometry<VyGiViewportDraw_>, VyGiViewport> {
public:
  using WorldDrawBase = VyGiDummyWorldDraw<VyGiDummyWorldGeometry<VyGiWorldDraw_>>;
  using ViewportDrawBase =
      VyGiDummyViewportDraw<VyGiWrapperViewportGeometry<VyGiViewportDraw_>, VyGiViewport>;

  VyGiLayerTraitsTaker();

  // The vectorizer the taker asks about the drawing, or null.
  void setVectorizer(VyGiBaseVectorizer* owner) { m_pOwner = owner; }
  VyGiBaseVectorizer* vectorizer() const { return m_pOwner; }
  // The context answered without an owner.
  void setOwnContext(VyGiContext* context) { m_pContext = context; }

  // The interfaces a layer is handed.
  VyGiLayerTraits_& layerTraits() { return *this; }
  VyGiWorldDraw& worldDraw() { return *this; }
  VyGiViewportDraw& viewportDraw() { return *this; }
  VyGiSubEntityTraits& traits() { return m_traits; }

  // Back to what a layer that sets nothing leaves.
  void resetLayerTraits() { m_data = VyGiLayerTraitsData(); }

  // Draw queries: the owner's answers, neutral ones without an owner.
  int32_t regenType() const override;
  bool regenAbort() const override;
  bool isDragging() const override;
  double deviation(int32_t kind, const VyGePoint3d& point) const override;
  uint32_t numberOfIsolines() const override;
  VyGiContext* context() const override;
  VyGiSubEntityTraits& subEntityTraits() const override {
    return const_cast<VyGiLayerTraitsTakerSubEntityTraits&>(m_traits);
  }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  VyGiViewport& viewport() const override;
  uint32_t sequenceNumber() const override;
  bool isValidId(uint32_t viewportId) const override;
  VyDbStub* viewportObjectId() const override;
  void getModelToWorldTransform(VyGeMatrix3d& matrix) const override;
  void getWorldToModelTransform(VyGeMatrix3d& matrix) const override;

  void addReference() override {}
  void releaseReference() override {}

private:
  VyGiLayerTraitsTakerSubEntityTraits m_traits;
  VyGiBaseVectorizer* m_pOwner = nullptr;
  VyGiContext* m_pContext = nullptr;
};
