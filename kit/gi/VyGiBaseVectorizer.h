#pragma once
// The object a drawable talks to. It implements every drawing interface on one object: the world
// and viewport draw contexts, the world and viewport geometry, the sub-entity traits, the conveyor
// context and the deviation. Traits the drawable sets are resolved against the enclosing block
// reference, the layer and the material before each primitive leaves; primitives pass visibility
// and abort tests, get their extrusion from the thickness, and enter the conveyor at the model,
// eye or device connector. Whoever drives the vectorizer attaches its own chain to output().
#include <cstdint>
#include <map>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiDummyDraw.h"
#include "kit/gi/VyGiLayerTraitsTaker.h"
#include "kit/gi/VyGiLineStyleModifiers.h"
#include "kit/gi/VyGiMaterialTraitsCache.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiSubEntityTraitsData.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VySmartPtr.h"

class VyGiFill;
class VyGiXform;
class VyGiModelToViewProc;
class VyGiBaseVectorizer;

// Vectorizer flags.
enum VyGiVectorizerFlags : uint32_t {
  // doDraw never asks a drawable for its viewport draw.
  kVyGiVectorizeWorldOnly = 0x1,
  // Draw drawables with flag 0x10, and the outline of every pushed clip boundary.
  kVyGiVectorizeHiddenDrawables = 0x2,
  kVyGiVectorizeLayersOff = 0x4,
  kVyGiVectorizeLayersFrozen = 0x8,
  // Set while the contents of a block-like drawable (flags 0x85) are drawn.
  kVyGiVectorizeInBlock = 0x10,
  // Block-like drawables escape the layer-off test only through their bit 0x2.
  kVyGiVectorizeStrictBlocks = 0x20,
  // Every nested drawable takes the next selection marker.
  kVyGiVectorizeAttributesSegment = 0x40,
  // Colour, lineweight, plot style and transparency come from the layer whatever the entity says.
  kVyGiVectorizeLayerOverride = 0x80
};

// Drawable flags the vectorizer tests.
enum VyGiDrawableFlagBits : uint32_t {
  kVyGiDrawableNoLayerOffTest = 0x2,
  // Also: nested drawables inherit by-block traits, and traits reset after the drawable.
  kVyGiDrawableByBlockContents = 0x4,
  kVyGiDrawableHidden = 0x10,
  kVyGiDrawableBlockLike = 0x85,
  kVyGiDrawableReportToParent = 0x100,
  kVyGiDrawableXrefOverride = 0x2000
};

// One drawable being drawn, with its place in the chain of nested drawables.
class VyGiDrawableDesc : public VyGiPathNode {
public:
  VyGiDrawableDesc* pParent = nullptr;
  VyDbStub* persistId = nullptr;
  const VyGiDrawable* pTransientDrawable = nullptr;
  uint32_t nDrawableFlags = 0;
  uint32_t nReserved = 0;
  int32_t nSelectionMarker = 0;

  const VyGiPathNode* parent() const override { return pParent; }
  VyDbStub* persistentDrawableId() const override { return persistId; }
  const VyGiDrawable* transientDrawable() const override { return pTransientDrawable; }
  int32_t selectionMarker() const override { return nSelectionMarker; }
};

// The descriptor draw() builds on the stack: it becomes the vectorizer's current descriptor and
// puts the previous one back when it ends.
class VyGiLocalDrawableDesc : public VyGiDrawableDesc {
public:
  VyGiLocalDrawableDesc(VyGiDrawableDesc*& current, const VyGiDrawable* drawable);
  ~VyGiLocalDrawableDesc() override;
  VyGiLocalDrawableDesc(const VyGiLocalDrawableDesc&) = delete;
  VyGiLocalDrawableDesc& operator=(const VyGiLocalDrawableDesc&) = delete;

  // The model-to-world transform in force when the drawable started, or null.
  const VyGeMatrix3d* modelToWorld() const { return m_pModelToWorld; }
  void setModelToWorld(const VyGeMatrix3d& matrix) {
    m_modelToWorld = matrix;
    m_pModelToWorld = &m_modelToWorld;
  }

private:
  VyGiDrawableDesc*& m_rCurrent;
  VyGeMatrix3d m_modelToWorld;
  const VyGeMatrix3d* m_pModelToWorld = nullptr;
};

// The world draw, world geometry and sub-entity traits of a vectorizer: the set traits and the
// drawing context. Every traits setter stores into the set traits and reports what changed
// through traitsChanged().
class VyGiWorldDrawImpl : public VyGiDummyCommonDraw<VyGiWorldDraw_>,
                          public VyGiWorldGeometry,
                          public VyGiSubEntityTraits {
public:
  VyGiWorldDrawImpl();
  ~VyGiWorldDrawImpl() override;
  VyGiWorldDrawImpl(const VyGiWorldDrawImpl&) = delete;
  VyGiWorldDrawImpl& operator=(const VyGiWorldDrawImpl&) = delete;

  // Lives as long as its owner: references are not counted.
  void addReference() override {}
  void releaseReference() override {}

  // The drawing context; null selects the static default context.
  virtual void setContext(VyGiContext* context);
  VyGiContext* context() const override { return m_pContext; }
  VyGiWorldGeometry& geometry() const override { return const_cast<VyGiWorldDrawImpl&>(*this); }
  VyGiGeometry& rawGeometry() const override { return const_cast<VyGiWorldDrawImpl&>(*this); }
  VyGiSubEntityTraits& subEntityTraits() const override {
    return const_cast<VyGiWorldDrawImpl&>(*this);
  }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }

  const VyGiSubEntityTraitsData& setTraits() const { return m_entityTraitsData; }

  // Traits.
  void setColor(uint16_t colorIndex) override;
  void setTrueColor(const VyCmEntityColor& color) override;
  void setLayer(VyDbStub* layerId) override;
  void setLineType(VyDbStub* linetypeId) override;
  void setSelectionMarker(int32_t) override {}
  void setFillType(FillType fillType) override;
  void setFillPlane(const VyGeVector3d* = nullptr) override {}
  void setLineWeight(int32_t lineweight) override;
  void setLineTypeScale(double scale) override;
  void setThickness(double thickness) override;
  void setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) override;
  void setMaterial(VyDbStub* materialId) override;
  void setMapper(const VyGiMapper* mapper) override;
  void setVisualStyle(VyDbStub* visualStyleId) override;
  void setTransparency(uint32_t transparency) override;
  void setDrawFlags(uint32_t flags) override;
  void setExtraFlags(uint32_t flags) override;
  void setSelectionGeom(bool selectionGeom) override;
  void setShadowFlags(uint8_t flags) override;
  void setSectionable(bool sectionable) override;
  void setSelectionFlags(uint8_t flags) override;

  uint16_t color() const override;
  VyCmEntityColor trueColor() const override { return m_entityTraitsData.color; }
  VyDbStub* layer() const override { return m_entityTraitsData.layer; }
  VyDbStub* lineType() const override { return m_entityTraitsData.lineType; }
  FillType fillType() const override { return m_entityTraitsData.fillType; }
  bool fillPlane(VyGeVector3d&) override { return false; }
  int32_t lineWeight() const override { return m_entityTraitsData.lineWeight; }
  double lineTypeScale() const override { return m_entityTraitsData.lineTypeScale; }
  double thickness() const override { return m_entityTraitsData.thickness; }
  int32_t plotStyleNameType() const override { return m_entityTraitsData.plotStyleNameType; }
  VyDbStub* plotStyleNameId() const override { return m_entityTraitsData.plotStyleNameId; }
  VyDbStub* material() const override { return m_entityTraitsData.material; }
  const VyGiMapper* mapper() const override { return m_entityTraitsData.mapper; }
  VyDbStub* visualStyle() const override { return m_entityTraitsData.visualStyle; }
  uint32_t transparency() const override { return m_entityTraitsData.transparency; }
  uint32_t drawFlags() const override { return m_entityTraitsData.drawFlags; }
  uint32_t extraFlags() const override { return m_entityTraitsData.extraFlags; }
  bool selectionGeom() const override { return (m_entityTraitsData.selectionBits & 0x100) != 0; }
  uint8_t shadowFlags() const override { return uint8_t(m_entityTraitsData.shadowFlags); }
  bool sectionable() const override { return (m_entityTraitsData.selectionBits & 0x200) != 0; }
  uint8_t selectionFlags() const override {
    return uint8_t(m_entityTraitsData.selectionBits & 0xFF);
  }
  void setSecondaryTrueColor(const VyCmEntityColor& color) override;
  VyCmEntityColor secondaryTrueColor() const override { return m_entityTraitsData.secondaryColor; }
  void setLineStyleModifiers(const VyGiLineStyleModifiers* modifiers) override;
  const VyGiLineStyleModifiers* lineStyleModifiers() const override {
    return m_entityTraitsData.lineStyleModifiers;
  }
  void setFill(const VyGiFill* fill) override;
  const VyGiFill* fill() const override { return m_entityTraitsData.fill; }
  uint32_t traitsCapabilities() const override { return 3; }

protected:
  // Called with the change bits of every setter whose value differed.
  virtual void traitsChanged(uint32_t bits) {}
  // Points the active mapper and line-style modifiers storages back at the own ones and drops
  // the fill.
  void resetTraitStorages();

  VyGiSubEntityTraitsData m_entityTraitsData;
  VyGiContext* m_pContext;
  VyGiMapper m_mapperStorage;
  VyGiMapper* m_pActiveMapper = &m_mapperStorage;
  VyGiLineStyleModifiers m_lineStyleModifiersStorage;
  VyGiLineStyleModifiers* m_pActiveLineStyleModifiers = &m_lineStyleModifiersStorage;
  VySmartPtr<VyGiFill> m_fillHolder;

  friend class VyGiByBlockSaveState;
};

// The state under which the contents of a block reference are drawn: the traits of the block
// reference become the by-block traits, and everything the contents change is put back when the
// state closes. Made on the stack by draw(), or counted by makeByBlockSaveState().
class VyGiByBlockSaveState : public VyRxObject {
public:
  explicit VyGiByBlockSaveState(VyGiBaseVectorizer& vectorizer);
  ~VyGiByBlockSaveState() override;
  VyGiByBlockSaveState(const VyGiByBlockSaveState&) = delete;
  VyGiByBlockSaveState& operator=(const VyGiByBlockSaveState&) = delete;

  VyGiSubEntityTraitsData& byBlockTraits() { return m_byBlockTraits; }
  // The by-block traits in force when the state opened, or null.
  const VyGiSubEntityTraitsData* previousByBlock() const { return m_pSavedByBlock; }

  // A stack state is not counted.
  void addReference() override {}
  void releaseReference() override {}

private:
  VyGiBaseVectorizer& m_vectorizer;
  VyGiSubEntityTraitsData m_byBlockTraits;
  VyGiSubEntityTraitsData m_savedSetTraits;
  VyGiSubEntityTraitsData m_savedEffectiveTraits;
  VyGiMapper m_mapper;
  VyGiLineStyleModifiers m_lineStyleModifiers;
  VySmartPtr<VyGiFill> m_savedFill;
  VyGiSubEntityTraitsData* m_pSavedByBlock;
  VyGiMapper* m_pSavedMapper;
  VyGiLineStyleModifiers* m_pSavedLineStyleModifiers;
  uint32_t m_savedChanges;
};

class VyGiBaseVectorizer : public VyGiWorldDrawImpl,
                           public VyGiViewportDrawBridge<VyGiViewportDraw_>,
                           public VyGiViewportGeometry,
                           public VyGiConveyorContext,
                           public VyGiDeviation {
public:
  // The model-to-view processor and the device transform are created through their classes:
  // both must be registered (255 "Not initialized yet" otherwise).
  VyGiBaseVectorizer();
  ~VyGiBaseVectorizer() override;

  void addReference() override {}
  void releaseReference() override {}
  // Traits, world draw, viewport draw, world geometry, viewport geometry, in that order; the
  // graphics-system view class answers gsView().
  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override;

  // ---- Own operations -------------------------------------------------------------------------
  void setContext(VyGiContext* context) override;
  // Loads the layer's traits into the layer traits taker; the layer's id, null when it cannot be
  // opened.
  virtual VyDbStub* lookupLayerTraits(VyDbStub* layerId);
  virtual const VyGiLayerTraitsData* layerTraitsData() const { return &m_layerTraitsTaker.data(); }
  virtual bool layerVisible(VyDbStub* layerId) const { return true; }
  virtual void setTraitsChanged(uint32_t bits, bool on);
  virtual void setAllTraitsChanged() { m_entityTraitsDataChanged = kVyGiAllChanged; }
  virtual void affectTraits(const VyGiSubEntityTraitsData* byBlock,
                            VyGiSubEntityTraitsData& traits);
  virtual double viewQueryValue() const { return 0.0; }
  // Stores the marker without notification; answers the previous marker.
  virtual int32_t setMarkerValue(int32_t marker);
  virtual VyGiConveyorOutput& output() { return m_outputConnector; }
  virtual void beginViewVectorization();
  virtual void endViewVectorization();
  virtual uint32_t setAttributes(const VyGiDrawable* drawable);
  virtual bool doDraw(uint32_t drawableFlags, const VyGiDrawable* drawable);

  int32_t currentSelectionMarker() const { return m_nSelectionMarker; }
  uint32_t vectorizerFlags() const { return m_flags; }
  // A change of the layer override re-resolves the traits: what was resolved under the other
  // setting is stale even when no trait was set since.
  void setVectorizerFlags(uint32_t flags) {
    if ((flags ^ m_flags) & kVyGiVectorizeLayerOverride)
      setAllTraitsChanged();
    m_flags = flags;
  }
  void setDrawContextFlags(uint32_t bits, bool on) {
    m_drawContextFlags = on ? (m_drawContextFlags | bits) : (m_drawContextFlags & ~bits);
  }
  // Sets the device transform and the processor's eye-to-output transform alike.
  void setEyeToOutputTransform(const VyGeMatrix3d& matrix);
  const VyGeMatrix3d& eyeToOutputTransform() const;
  VyGiModelToViewProc& mvProcessor() const { return *m_pMvProc; }
  uint32_t changedTraits() const { return m_entityTraitsDataChanged; }
  const VyGiSubEntityTraitsData* byBlockTraits() const { return m_pByBlock; }

  // Visibility of a drawable with these flags under the effective traits.
  bool checkDrawableVisible(uint32_t drawableFlags) const;
  // Opens a by-block state whose by-block traits are the current set traits, resolved.
  VySmartPtr<VyGiByBlockSaveState> makeByBlockSaveState();
  const VyGiMaterialTraitsData& currentMaterialTraits();
  void setCurrentMaterialTraits(VyDbStub* materialId, const VyGiMaterialTraitsData& data,
                                bool force);
  // The material flags of the material id (0x20000 by block, 0x40000 by layer).
  uint32_t materialFlags(VyDbStub* materialId);
  const VyGiMaterialTraitsCache& materialTraitsCache() const { return m_materialTraitsCache; }

  // ---- Draw contexts ---------------------------------------------------------------------------
  int32_t regenType() const override { return 2; }
  bool regenAbort() const override;
  bool isDragging() const override { return false; }
  double deviation(int32_t kind, const VyGePoint3d& point) const override { return 0.0; }
  uint32_t numberOfIsolines() const override;
  VyGiContext* context() const override { return m_pContext; }
  const VyGiPathNode* currentGiPath() const override;
  bool displayOptionBit() const override;
  VyGiSubEntityTraits& subEntityTraits() const override {
    return const_cast<VyGiBaseVectorizer&>(*this);
  }
  VyGiGeometry& rawGeometry() const override {
    return static_cast<VyGiWorldGeometry&>(const_cast<VyGiBaseVectorizer&>(*this));
  }
  VyGiViewport& viewport() const override;
  VyGiViewportGeometry& viewportGeometry() const override {
    return const_cast<VyGiBaseVectorizer&>(*this);
  }
  uint32_t sequenceNumber() const override { return 0; }
  bool isValidId(uint32_t) const override { return false; }
  VyDbStub* viewportObjectId() const override { return nullptr; }

  // ---- Traits ----------------------------------------------------------------------------------
  void setSelectionMarker(int32_t marker) override;

  // ---- Geometry --------------------------------------------------------------------------------
  void getModelToWorldTransform(VyGeMatrix3d& matrix) const override;
  void getWorldToModelTransform(VyGeMatrix3d& matrix) const override;
  void pushModelTransform(const VyGeMatrix3d& matrix) override;
  void pushModelTransform(const VyGeVector3d& normal) override;
  void popModelTransform() override;
  void circle(const VyGePoint3d& first, const VyGePoint3d& second,
              const VyGePoint3d& third) override;
  void circle(const VyGePoint3d& center, double radius, const VyGeVector3d& normal) override;
  void circularArc(const VyGePoint3d& start, const VyGePoint3d& point, const VyGePoint3d& end,
                   VyGiArcType arcType) override;
  void circularArc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& startVector, double sweepAngle,
                   VyGiArcType arcType) override;
  void polyline(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                int32_t baseSubEntMarker) override;
  void polygon(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) override;
  void polygon(int32_t count, const VyGePoint3d* points) override;
  void pline(const VyGiPolyline& polyline, uint32_t fromIndex, uint32_t numSegments) override;
  void mesh(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
            const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
            const VyGiVertexData* vertexData) override;
  void shell(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
             const int32_t* faceList, const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
             const VyGiVertexData* vertexData) override;
  void text(const VyGePoint3d& position, const VyGeVector3d& normal, const VyGeVector3d& direction,
            const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle& style) override;
  void text(const VyGePoint3d& position, const VyGeVector3d& normal, const VyGeVector3d& direction,
            double height, double widthFactor, double obliquingAngle,
            const VyString& chars) override;
  void xline(const VyGePoint3d& first, const VyGePoint3d& second) override;
  void ray(const VyGePoint3d& base, const VyGePoint3d& through) override;
  void nurbs(const VyGeNurbCurve3d& curve) override;
  void ellipArc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides,
                VyGiArcType arcType) override;
  void draw(const VyGiDrawable* drawable) override;
  void pushClipBoundary(VyGiClipBoundary* boundary,
                        VyGiAbstractClipBoundary* abstractBoundary) override;
  void pushClipBoundary(VyGiClipBoundary* boundary) override;
  void popClipBoundary() override;
  void worldLine(const VyGePoint3d points[2]) override;
  void image(const VyGiImageBGRA32& image, const VyGePoint3d& origin, const VyGeVector3d& uVector,
             const VyGeVector3d& vVector, VyGiTransparencyMode mode) override;
  void edge(const VyArray<VyGeCurve2d*>& edges) override;
  using VyGiWorldGeometry::polypoint;
  void polypoint(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                 const uint32_t* transparencies, const VyGeVector3d* normals,
                 const int32_t* subEntMarkers, int32_t pointSize) override;
  void rowOfDots(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) override;
  void setExtents(const VyGePoint3d*) override {}
  void startAttributesSegment() override;
  void polylineEye(int32_t count, const VyGePoint3d* points) override;
  void polygonEye(int32_t count, const VyGePoint3d* points) override;
  void polylineDc(int32_t count, const VyGePoint3d* points) override;
  void polygonDc(int32_t count, const VyGePoint3d* points) override;
  void rasterImageDc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                     const VyGiRasterImage* image, const VyGePoint2d* boundary,
                     uint32_t boundaryCount, bool transparency, double brightness, double contrast,
                     double fade) override;
  void metafileDc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                  const VyGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void ownerDrawDc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                   const VyGiSelfGdiDrawable*, bool, bool) override {}

  // ---- Conveyor context ------------------------------------------------------------------------
  VyGiContext& giContext() const override { return *m_pContext; }
  const VyGiSubEntityTraitsData& effectiveTraits() const override;
  const VyGiSubEntityTraitsData&
  setEffectiveTraits(const VyGiSubEntityTraitsData& traits,
                     const VyGeVector3d* fillNormal = nullptr) override;
  bool effectivelyVisible() const override;
  const VyGiDrawableDesc* currentDrawableDesc() const override { return m_pDrawableDesc; }
  const VyGiDrawable* currentDrawable() const override;
  const VyGiViewport& giViewport() const override { return viewport(); }
  VyGsView* gsView() const override { return nullptr; }
  void onTraitsModified() override {}
  void onTextBasis(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&) override {}
  const VyGiDeviation& giDeviation() const override { return *this; }
  const VyGiDeviation& modelDeviation() const override;
  const VyGiDeviation& eyeDeviation() const override;
  VyRxObject* sectionGeometry() const override { return nullptr; }
  uint32_t drawContextFlags() const override { return m_drawContextFlags; }
  double viewportScale() const override { return 1.0; }

protected:
  void traitsChanged(uint32_t bits) override { m_entityTraitsDataChanged |= bits; }
  // The destination of the current (model) connector, of the eye connector, of the entry point.
  VyGiConveyorGeometry& modelDestination() const { return m_pCurrentConnector->destination(); }
  VyGiConveyorGeometry& eyeDestination() const { return m_eyeConnector.destination(); }
  VyGiConveyorGeometry& deviceDestination() const { return m_entryPoint.destination(); }
  // The visibility and abort tests every primitive passes; true when it may go on, after
  // onTraitsModified.
  bool primitiveAllowed();
  // The extrusion along a normal from the effective thickness, or null.
  const VyGeVector3d* extrusion(const VyGeVector3d& normal);
  const VyGeVector3d* extrusion(const VyGePoint3d& first, const VyGePoint3d& second,
                                const VyGePoint3d& third);
  void drawClipBoundaryOutline(const VyGiClipBoundary& boundary,
                               const VyGiAbstractClipBoundary* info);
  // Detaches the processor from the three connectors, or attaches it again.
  void connectProcessor(bool on);
  // Resolves the layer flags of the traits' layer into their visibility bits.
  void resolveLayerFlags(VyGiSubEntityTraitsData& traits);

  mutable VyGiSubEntityTraitsData m_effectiveTraitsData;
  VyDbStub* m_pCachedLayer = nullptr;
  VyGiLayerTraitsTaker m_layerTraitsTaker;
  struct LayerCacheEntry {
    VyGiLayerTraitsData data;
    VyDbStub* layerObjectId = nullptr;
  };
  std::map<VyDbStub*, LayerCacheEntry> m_layerCache;
  // Material resolution: the material looked at last, the ids known to mean by layer and by
  // block, and the flags of the last material.
  VyDbStub* m_pLastMaterial = nullptr;
  VyDbStub* m_pByLayerMaterial = nullptr;
  VyDbStub* m_pByBlockMaterial = nullptr;
  uint32_t m_materialFlags = 0;
  VyGiMaterialTraitsCache m_materialTraitsCache;
  VyDbStub* m_pMaterialOfTraits = nullptr;
  VyDbStub* m_pLayerDrawableId = nullptr;
  int32_t m_nSelectionMarker = 0;
  int32_t m_nPrevSelectionMarker = 0;
  VyGiConveyorEntryPoint m_entryPoint;
  VyGiTextStyle m_textStyle;
  VyGeVector3d m_extrusion;
  VySmartPtr<VyGiXform> m_pDeviceXform;
  bool m_bResetTraits = true;
  VySmartPtr<VyRxObject> m_pDerived;
  mutable uint32_t m_entityTraitsDataChanged = kVyGiAllChanged;
  VyGiConveyorConnector m_eyeConnector;
  VyGiConveyorConnector m_modelConnector;
  VyGiConveyorConnector* m_pCurrentConnector = &m_modelConnector;
  VySmartPtr<VyGiModelToViewProc> m_pMvProc;
  VyGiConveyorConnector m_outputConnector;
  VyGiDrawableDesc* m_pDrawableDesc = nullptr;
  uint32_t m_drawableFlags = 0;
  uint32_t m_flags = kVyGiVectorizeWorldOnly;
  uint32_t m_drawContextFlags = 0;
  VyGiSubEntityTraitsData* m_pByBlock = nullptr;

  friend class VyGiByBlockSaveState;
};
