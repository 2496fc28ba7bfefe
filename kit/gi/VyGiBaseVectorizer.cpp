#include "kit/gi/VyGiBaseVectorizer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/gi/VyGiDefaultContext.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/gi/VyGiRasterImageBGRA32.h"
#include "kit/gi/VyGiXform.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiFill.h"
#include "kit/runtime/VyGsView.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kVectorizerTol = 1e-10;
// Obliquing angles within 85 degrees of upright shear the text; others are ignored.
constexpr double kMaxObliquing = 1.4835298641951802;
constexpr double kTwoPi = 6.283185307179586;

// The u and v vectors of a text's character cell.
void textBasis(const VyGeVector3d& normal, const VyGeVector3d& direction, double height,
               double widthFactor, double obliquing, bool backward, bool upsideDown,
               VyGeVector3d& u, VyGeVector3d& v) {
  if (std::fabs(height) <= kVectorizerTol) {
    height = 1.1e-10;
    widthFactor = 1.0;
  } else if (std::fabs(widthFactor) <= kVectorizerTol) {
    widthFactor = 1.0;
  }
  u = direction.normalized();
  v = normal.crossProduct(direction);
  if (std::fabs(v.length() - 1.0) > kVectorizerTol)
    v.normalize();
  v *= height;
  u *= height * widthFactor;
  if (backward)
    u = -u;
  if (upsideDown)
    v = -v;
  if (std::fabs(obliquing) > kVectorizerTol &&
      (obliquing <= kMaxObliquing || kTwoPi - obliquing <= kMaxObliquing))
    v += u * (std::tan(obliquing) / widthFactor);
}

} // namespace

// ---- Drawable descriptors -----------------------------------------------------------------------

VyGiLocalDrawableDesc::VyGiLocalDrawableDesc(VyGiDrawableDesc*& current,
                                             const VyGiDrawable* drawable)
    : m_rCurrent(current) {
  pParent = current;
  pTransientDrawable = drawable;
  persistId = drawable ? drawable->persistentId() : nullptr;
  current = this;
}

VyGiLocalDrawableDesc::~VyGiLocalDrawableDesc() { m_rCurrent = pParent; }

// ---- World draw ---------------------------------------------------------------------------------

VyGiWorldDrawImpl::VyGiWorldDrawImpl() : m_pContext(vyGiStaticDefaultContext()) {}

VyGiWorldDrawImpl::~VyGiWorldDrawImpl() = default;

void VyGiWorldDrawImpl::setContext(VyGiContext* context) {
  m_pContext = context ? context : vyGiStaticDefaultContext();
}

void VyGiWorldDrawImpl::resetTraitStorages() {
  m_pActiveMapper = &m_mapperStorage;
  m_pActiveLineStyleModifiers = &m_lineStyleModifiersStorage;
  m_fillHolder.release();
}

uint16_t VyGiWorldDrawImpl::color() const {
  return uint16_t(m_entityTraitsData.color.colorIndex());
}

void VyGiWorldDrawImpl::setColor(uint16_t colorIndex) {
  if (colorIndex > uint16_t(VyCmEntityColor::kACInone))
    return;
  VyCmEntityColor color;
  color.setColorIndex(int16_t(colorIndex));
  VyCmEntityColor& current = m_entityTraitsData.color;
  // A true colour always changes, even when it reads as the same index.
  if (color != current || current.colorMethod() == VyCmEntityColor::kByColor) {
    current = color;
    traitsChanged(kVyGiColorChanged);
  }
}

void VyGiWorldDrawImpl::setTrueColor(const VyCmEntityColor& color) {
  if (m_entityTraitsData.color != color) {
    m_entityTraitsData.color = color;
    traitsChanged(kVyGiColorChanged);
  }
}

void VyGiWorldDrawImpl::setLayer(VyDbStub* layerId) {
  if (m_entityTraitsData.layer != layerId) {
    m_entityTraitsData.layer = layerId;
    traitsChanged(kVyGiLayerChanged);
  }
}

void VyGiWorldDrawImpl::setLineType(VyDbStub* linetypeId) {
  if (m_entityTraitsData.lineType != linetypeId) {
    m_entityTraitsData.lineType = linetypeId;
    traitsChanged(kVyGiLineTypeChanged);
  }
}

void VyGiWorldDrawImpl::setFillType(FillType fillType) {
  if (m_entityTraitsData.fillType != fillType) {
    m_entityTraitsData.fillType = fillType;
    traitsChanged(kVyGiFillTypeChanged);
  }
}

void VyGiWorldDrawImpl::setLineWeight(int32_t lineweight) {
  if (m_entityTraitsData.lineWeight != lineweight) {
    m_entityTraitsData.lineWeight = lineweight;
    traitsChanged(kVyGiLineWeightChanged);
  }
}

void VyGiWorldDrawImpl::setLineTypeScale(double scale) {
  if (m_entityTraitsData.lineTypeScale != scale) {
    m_entityTraitsData.lineTypeScale = scale;
    traitsChanged(kVyGiLineTypeScaleChanged);
  }
}

void VyGiWorldDrawImpl::setThickness(double thickness) {
  if (m_entityTraitsData.thickness != thickness) {
    m_entityTraitsData.thickness = thickness;
    traitsChanged(kVyGiThicknessChanged);
  }
}

void VyGiWorldDrawImpl::setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) {
  if (m_entityTraitsData.plotStyleNameType != type ||
      m_entityTraitsData.plotStyleNameId != plotStyleNameId) {
    m_entityTraitsData.plotStyleNameType = type;
    m_entityTraitsData.plotStyleNameId = plotStyleNameId;
    traitsChanged(kVyGiPlotStyleChanged);
  }
}

void VyGiWorldDrawImpl::setMaterial(VyDbStub* materialId) {
  if (m_entityTraitsData.material != materialId) {
    m_entityTraitsData.material = materialId;
    traitsChanged(kVyGiMaterialChanged);
  }
}

void VyGiWorldDrawImpl::setMapper(const VyGiMapper* mapper) {
  if (!mapper) {
    if (m_entityTraitsData.mapper) {
      m_entityTraitsData.mapper = nullptr;
      traitsChanged(kVyGiMapperChanged);
    }
    return;
  }
  if (m_entityTraitsData.mapper == m_pActiveMapper && mapper != m_pActiveMapper &&
      std::memcmp(m_pActiveMapper, mapper, sizeof(VyGiMapper)) == 0)
    return;
  if (mapper != m_pActiveMapper)
    *m_pActiveMapper = *mapper;
  m_entityTraitsData.mapper = m_pActiveMapper;
  traitsChanged(kVyGiMapperChanged);
}

void VyGiWorldDrawImpl::setVisualStyle(VyDbStub* visualStyleId) {
  if (m_entityTraitsData.visualStyle != visualStyleId) {
    m_entityTraitsData.visualStyle = visualStyleId;
    traitsChanged(kVyGiVisualStyleChanged);
  }
}

void VyGiWorldDrawImpl::setTransparency(uint32_t transparency) {
  if (m_entityTraitsData.transparency != transparency) {
    m_entityTraitsData.transparency = transparency;
    traitsChanged(kVyGiTransparencyChanged);
  }
}

void VyGiWorldDrawImpl::setDrawFlags(uint32_t flags) {
  const uint32_t changed = m_entityTraitsData.drawFlags ^ flags;
  m_entityTraitsData.drawFlags = flags;
  // The clip-suppression bits change without re-resolving anything.
  if (changed & ~0x90000u)
    traitsChanged(kVyGiDrawFlagsChanged);
}

void VyGiWorldDrawImpl::setExtraFlags(uint32_t flags) { m_entityTraitsData.extraFlags = flags; }

void VyGiWorldDrawImpl::setSelectionGeom(bool selectionGeom) {
  if (selectionGeom != this->selectionGeom()) {
    m_entityTraitsData.selectionBits ^= 0x100;
    traitsChanged(kVyGiSelectionGeomChanged);
  }
}

void VyGiWorldDrawImpl::setShadowFlags(uint8_t flags) {
  if (m_entityTraitsData.shadowFlags != flags) {
    m_entityTraitsData.shadowFlags = flags;
    traitsChanged(kVyGiShadowFlagsChanged);
  }
}

void VyGiWorldDrawImpl::setSectionable(bool sectionable) {
  if (sectionable != this->sectionable()) {
    m_entityTraitsData.selectionBits ^= 0x200;
    traitsChanged(kVyGiSectionableChanged);
  }
}

void VyGiWorldDrawImpl::setSelectionFlags(uint8_t flags) {
  if (selectionFlags() != flags) {
    m_entityTraitsData.selectionBits =
        uint16_t((m_entityTraitsData.selectionBits & 0xFF00) | flags);
    traitsChanged(kVyGiSelectionFlagsChanged);
  }
}

void VyGiWorldDrawImpl::setSecondaryTrueColor(const VyCmEntityColor& color) {
  if (m_entityTraitsData.secondaryColor != color) {
    m_entityTraitsData.secondaryColor = color;
    traitsChanged(kVyGiSecondaryColorChanged);
  }
}

void VyGiWorldDrawImpl::setLineStyleModifiers(const VyGiLineStyleModifiers* modifiers) {
  if (!modifiers) {
    if (m_entityTraitsData.lineStyleModifiers) {
      m_entityTraitsData.lineStyleModifiers = nullptr;
      traitsChanged(kVyGiLineStyleModifiersChanged);
    }
    return;
  }
  if (m_entityTraitsData.lineStyleModifiers == m_pActiveLineStyleModifiers &&
      *m_pActiveLineStyleModifiers == *modifiers)
    return;
  if (modifiers != m_pActiveLineStyleModifiers)
    *m_pActiveLineStyleModifiers = *modifiers;
  m_entityTraitsData.lineStyleModifiers = m_pActiveLineStyleModifiers;
  traitsChanged(kVyGiLineStyleModifiersChanged);
}

void VyGiWorldDrawImpl::setFill(const VyGiFill* fill) {
  if (m_entityTraitsData.fill == fill)
    return;
  m_fillHolder = const_cast<VyGiFill*>(fill);
  m_entityTraitsData.fill = fill;
  traitsChanged(kVyGiFillChanged);
}

// ---- Base vectorizer ----------------------------------------------------------------------------

VyGiBaseVectorizer::VyGiBaseVectorizer() {
  m_pMvProc = vyGiCreateModelToViewProc();
  m_pDeviceXform = vyGiCreateXform();
  m_pMvProc->modelInput().attachSource(m_modelConnector);
  m_pMvProc->eyeInput().attachSource(m_eyeConnector);
  m_pDeviceXform->input().attachSource(m_entryPoint);
  m_outputConnector.attachSource(m_pMvProc->output());
  m_outputConnector.attachSource(m_pDeviceXform->output());
  m_layerTraitsTaker.setOwnContext(m_pContext);
}

VyGiBaseVectorizer::~VyGiBaseVectorizer() {
  m_layerCache.clear();
  m_materialTraitsCache.setMode(VyGiMaterialTraitsCache::kOff);
}

VyRxObject* VyGiBaseVectorizer::queryProtocol(const VyRxClass* protocolClass) const {
  auto* self = const_cast<VyGiBaseVectorizer*>(this);
  if (!protocolClass)
    return nullptr;
  if (VyGiSubEntityTraits::desc() && VyGiSubEntityTraits::desc()->derivesFrom(protocolClass))
    return static_cast<VyGiSubEntityTraits*>(self);
  if (VyGiWorldDraw::desc() && VyGiWorldDraw::desc()->derivesFrom(protocolClass))
    return static_cast<VyGiWorldDraw*>(self);
  if (VyGiViewportDraw::desc() && VyGiViewportDraw::desc()->derivesFrom(protocolClass))
    return static_cast<VyGiViewportDraw*>(self);
  if (VyGiWorldGeometry::desc() && VyGiWorldGeometry::desc()->derivesFrom(protocolClass))
    return static_cast<VyGiWorldGeometry*>(self);
  if (VyGiViewportGeometry::desc() && VyGiViewportGeometry::desc()->derivesFrom(protocolClass))
    return static_cast<VyGiViewportGeometry*>(self);
  if (VyGsView::desc() && protocolClass == VyGsView::desc()) {
    VyGsView* view = gsView();
    if (view)
      view->addReference();
    return view;
  }
  return VyGiWorldDrawImpl::VyGiSubEntityTraits::queryProtocol(protocolClass);
}

void VyGiBaseVectorizer::setContext(VyGiContext* context) {
  VyGiWorldDrawImpl::setContext(context);
  m_layerTraitsTaker.setOwnContext(m_pContext);
}

bool VyGiBaseVectorizer::regenAbort() const { return m_pContext->isReservedMode(); }

uint32_t VyGiBaseVectorizer::numberOfIsolines() const { return m_pContext->numberOfIsolines(); }

bool VyGiBaseVectorizer::displayOptionBit() const {
  return (m_pContext->displayOptionBits() & 2u) != 0;
}

const VyGiPathNode* VyGiBaseVectorizer::currentGiPath() const {
  if (!m_pDrawableDesc)
    return nullptr;
  m_pDrawableDesc->nSelectionMarker = m_nSelectionMarker;
  return m_pDrawableDesc;
}

VyGiViewport& VyGiBaseVectorizer::viewport() const {
  static VyStaticRxObject<VyGiDummyViewport<VyGiViewport>> s_viewport;
  return s_viewport;
}

const VyGiDrawable* VyGiBaseVectorizer::currentDrawable() const {
  return m_pDrawableDesc ? m_pDrawableDesc->pTransientDrawable : nullptr;
}

const VyGiDeviation& VyGiBaseVectorizer::modelDeviation() const {
  return m_pMvProc->modelDeviation();
}

const VyGiDeviation& VyGiBaseVectorizer::eyeDeviation() const { return m_pMvProc->eyeDeviation(); }

void VyGiBaseVectorizer::setEyeToOutputTransform(const VyGeMatrix3d& matrix) {
  m_pDeviceXform->setTransform(matrix);
  m_pMvProc->setEyeToOutputTransform(matrix);
}

const VyGeMatrix3d& VyGiBaseVectorizer::eyeToOutputTransform() const {
  return m_pMvProc->eyeToOutputTransform();
}

int32_t VyGiBaseVectorizer::setMarkerValue(int32_t marker) {
  m_nPrevSelectionMarker = m_nSelectionMarker;
  m_nSelectionMarker = marker;
  return m_nPrevSelectionMarker;
}

void VyGiBaseVectorizer::setSelectionMarker(int32_t marker) {
  if (m_flags & kVyGiVectorizeAttributesSegment)
    return;
  if (marker == m_nSelectionMarker) {
    m_nPrevSelectionMarker = marker;
    return;
  }
  setMarkerValue(marker);
}

void VyGiBaseVectorizer::startAttributesSegment() {
  m_flags |= kVyGiVectorizeAttributesSegment;
  if (m_nSelectionMarker == 0)
    m_nPrevSelectionMarker = 0;
}

void VyGiBaseVectorizer::beginViewVectorization() {
  m_pCachedLayer = nullptr;
  m_pLayerDrawableId = nullptr;
  m_layerTraitsTaker.resetLayerTraits();
  m_pMvProc->setDrawContext(this);
  m_pDrawableDesc = nullptr;
  m_pByBlock = nullptr;
  resetTraitStorages();
  m_drawContextFlags |= kVyGiDrawContextViewStart;
  m_pLastMaterial = m_pByLayerMaterial = m_pByBlockMaterial = nullptr;
  m_materialFlags = 0;
  m_materialTraitsCache.setMode(VyGiMaterialTraitsCache::kOn);
  m_pMaterialOfTraits = nullptr;
  m_materialTraitsCache.resetData();
  m_bResetTraits = false;
  m_entityTraitsData = VyGiSubEntityTraitsData();
  setAllTraitsChanged();
  m_effectiveTraitsData = m_entityTraitsData;
}

void VyGiBaseVectorizer::endViewVectorization() {
  m_materialTraitsCache.setMode(VyGiMaterialTraitsCache::kOff);
  m_layerCache.clear();
  m_pMvProc->setDrawContext(nullptr);
  m_pDrawableDesc = nullptr;
  m_pByBlock = nullptr;
  resetTraitStorages();
}

bool VyGiBaseVectorizer::doDraw(uint32_t, const VyGiDrawable* drawable) {
  const bool done = drawable->worldDraw(static_cast<VyGiWorldDraw*>(this));
  if (!done && !(m_flags & kVyGiVectorizeWorldOnly))
    drawable->viewportDraw(static_cast<VyGiViewportDraw*>(this));
  return done;
}

void VyGiBaseVectorizer::draw(const VyGiDrawable* drawable) {
  if (!drawable || regenAbort() || m_pMvProc->isClipBoundarySuppressed())
    return;
  VyGiLocalDrawableDesc desc(m_pDrawableDesc, drawable);
  VyGiDrawableDesc* parent = desc.pParent;
  if (parent) {
    parent->nSelectionMarker = m_nSelectionMarker;
    if (!m_pMvProc->isModelTransformStackEmpty())
      desc.setModelToWorld(m_pMvProc->modelToWorldTransform());
  }
  const uint32_t flagsAtEntry = m_flags;
  if (m_flags & kVyGiVectorizeAttributesSegment) {
    m_nPrevSelectionMarker = m_nSelectionMarker;
    ++m_nSelectionMarker;
  }
  const int32_t markerAtEntry = m_nSelectionMarker;
  const bool markerThroughTraits =
      parent && !(parent->nDrawableFlags & kVyGiDrawableNoLayerOffTest);

  uint32_t flags = 0;
  if (parent && (parent->nDrawableFlags & kVyGiDrawableByBlockContents)) {
    VyGiByBlockSaveState state(*this);
    affectTraits(state.previousByBlock(), state.byBlockTraits());
    flags = setAttributes(drawable);
    desc.nDrawableFlags = flags;
    m_drawableFlags = flags;
    if (checkDrawableVisible(flags)) {
      if ((parent->nDrawableFlags & kVyGiDrawableBlockLike) == kVyGiDrawableBlockLike) {
        const uint32_t inBlock = m_flags & kVyGiVectorizeInBlock;
        m_flags |= kVyGiVectorizeInBlock;
        doDraw(flags, drawable);
        m_flags = (m_flags & ~kVyGiVectorizeInBlock) | inBlock;
      } else {
        doDraw(flags, drawable);
      }
    }
    setAllTraitsChanged();
  } else {
    flags = setAttributes(drawable);
    desc.nDrawableFlags = flags;
    m_drawableFlags = flags;
    if (flags & kVyGiDrawableXrefOverride) {
      if (m_pContext->xrefPropertiesOverride())
        setVectorizerFlags(m_flags | kVyGiVectorizeLayerOverride);
      else
        setVectorizerFlags(m_flags & ~kVyGiVectorizeLayerOverride);
    }
    if (checkDrawableVisible(flags))
      doDraw(flags, drawable);
  }
  // The member holds whatever the last nested drawable left there.
  if (m_drawableFlags & kVyGiDrawableByBlockContents)
    m_bResetTraits = true;
  m_drawableFlags = flags;

  if ((flags & kVyGiDrawableXrefOverride) && (m_flags & kVyGiVectorizeLayerOverride)) {
    bool inherited = false;
    for (const VyGiDrawableDesc* p = parent; p; p = p->pParent)
      inherited = inherited || (p->nDrawableFlags & kVyGiDrawableXrefOverride);
    if (!inherited)
      setVectorizerFlags(m_flags & ~kVyGiVectorizeLayerOverride);
  }
  if ((flags & kVyGiDrawableReportToParent) && parent)
    parent->nDrawableFlags |= kVyGiDrawableReportToParent;

  if (m_nSelectionMarker != markerAtEntry) {
    if (markerThroughTraits)
      setSelectionMarker(markerAtEntry);
    else
      setMarkerValue(markerAtEntry);
  }
  m_flags = (m_flags & ~kVyGiVectorizeAttributesSegment) |
            (flagsAtEntry & kVyGiVectorizeAttributesSegment);
}

// ---- Primitives ---------------------------------------------------------------------------------

bool VyGiBaseVectorizer::primitiveAllowed() {
  effectiveTraits();
  if (!effectivelyVisible() || regenAbort())
    return false;
  onTraitsModified();
  return true;
}

const VyGeVector3d* VyGiBaseVectorizer::extrusion(const VyGeVector3d& normal) {
  const double thickness = effectiveTraits().thickness;
  if (std::fabs(thickness) <= kVectorizerTol)
    return nullptr;
  const double length = normal.length();
  if (length <= 0.0)
    return nullptr;
  m_extrusion = normal * (thickness / length);
  return &m_extrusion;
}

const VyGeVector3d* VyGiBaseVectorizer::extrusion(const VyGePoint3d& first,
                                                  const VyGePoint3d& second,
                                                  const VyGePoint3d& third) {
  const double thickness = effectiveTraits().thickness;
  if (std::fabs(thickness) <= kVectorizerTol)
    return nullptr;
  VyGeVector3d normal = (second - first).crossProduct(third - first);
  if (normal.length() <= 0.0)
    return nullptr;
  m_extrusion = normal.normalized() * thickness;
  return &m_extrusion;
}

void VyGiBaseVectorizer::getModelToWorldTransform(VyGeMatrix3d& matrix) const {
  matrix = m_pMvProc->modelToWorldTransform();
}

void VyGiBaseVectorizer::getWorldToModelTransform(VyGeMatrix3d& matrix) const {
  matrix = m_pMvProc->worldToModelTransform();
}

void VyGiBaseVectorizer::pushModelTransform(const VyGeMatrix3d& matrix) {
  m_pMvProc->pushModelTransform(matrix);
}

void VyGiBaseVectorizer::pushModelTransform(const VyGeVector3d& normal) {
  m_pMvProc->pushModelTransform(VyGeMatrix3d::planeToWorldFrame(normal));
}

void VyGiBaseVectorizer::popModelTransform() { m_pMvProc->popModelTransform(); }

void VyGiBaseVectorizer::circle(const VyGePoint3d& first, const VyGePoint3d& second,
                                const VyGePoint3d& third) {
  if (!primitiveAllowed())
    return;
  modelDestination().circleProc(first, second, third, extrusion(first, second, third));
}

void VyGiBaseVectorizer::circle(const VyGePoint3d& center, double radius,
                                const VyGeVector3d& normal) {
  if (!primitiveAllowed())
    return;
  modelDestination().circleProc(center, radius, normal, extrusion(normal));
}

void VyGiBaseVectorizer::circularArc(const VyGePoint3d& start, const VyGePoint3d& point,
                                     const VyGePoint3d& end, VyGiArcType arcType) {
  if (!primitiveAllowed())
    return;
  modelDestination().circularArcProc(start, point, end, arcType, extrusion(start, point, end));
}

void VyGiBaseVectorizer::circularArc(const VyGePoint3d& center, double radius,
                                     const VyGeVector3d& normal, const VyGeVector3d& startVector,
                                     double sweepAngle, VyGiArcType arcType) {
  if (!primitiveAllowed())
    return;
  modelDestination().circularArcProc(center, radius, normal, startVector, sweepAngle, arcType,
                                     extrusion(normal));
}

void VyGiBaseVectorizer::polyline(int32_t count, const VyGePoint3d* points,
                                  const VyGeVector3d* normal, int32_t baseSubEntMarker) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  const VyGeVector3d* ext = normal ? extrusion(*normal) : nullptr;
  if (baseSubEntMarker <= 0 || !(m_drawContextFlags & kVyGiDrawContextPolylineMarkers)) {
    modelDestination().polylineProc(count, points, normal, ext, baseSubEntMarker);
    return;
  }
  if (count < 2) {
    setSelectionMarker(baseSubEntMarker);
    modelDestination().polylineProc(count, points, normal, ext, kVyGiNoMarker);
    return;
  }
  for (int32_t i = 0; i + 1 < count; ++i) {
    setSelectionMarker(baseSubEntMarker + i);
    modelDestination().polylineProc(2, points + i, normal, ext, kVyGiNoMarker);
  }
}

void VyGiBaseVectorizer::polygon(int32_t count, const VyGePoint3d* points,
                                 const VyGeVector3d* normal) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  modelDestination().polygonProc(count, points, normal, nullptr);
}

void VyGiBaseVectorizer::polygon(int32_t count, const VyGePoint3d* points) {
  polygon(count, points, nullptr);
}

void VyGiBaseVectorizer::pline(const VyGiPolyline& polyline, uint32_t fromIndex,
                               uint32_t numSegments) {
  if (!primitiveAllowed())
    return;
  // The conveyor takes an exclusive bound where drawables give a count.
  const uint32_t bound = numSegments == 0 ? 0 : fromIndex + numSegments;
  modelDestination().plineProc(polyline, nullptr, fromIndex, bound);
}

void VyGiBaseVectorizer::mesh(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                              const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                              const VyGiVertexData* vertexData) {
  if (rows <= 0 || columns <= 0 || !primitiveAllowed())
    return;
  modelDestination().meshProc(rows, columns, vertices, edgeData, faceData, vertexData);
}

void VyGiBaseVectorizer::shell(int32_t vertexCount, const VyGePoint3d* vertices,
                               int32_t faceListSize, const int32_t* faceList,
                               const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                               const VyGiVertexData* vertexData) {
  if (!primitiveAllowed())
    return;
  modelDestination().shellProc(vertexCount, vertices, faceListSize, faceList, edgeData, faceData,
                               vertexData);
}

void VyGiBaseVectorizer::text(const VyGePoint3d& position, const VyGeVector3d& normal,
                              const VyGeVector3d& direction, const char16_t* chars, int32_t length,
                              bool raw, const VyGiTextStyle& style) {
  if (!primitiveAllowed())
    return;
  VyGeVector3d u, v;
  textBasis(normal, direction, style.textSize(), style.xScale(), style.obliquingAngle(),
            style.isBackward(), style.isUpsideDown(), u, v);
  m_textStyle = style;
  m_textStyle.setTextSize(1.0);
  m_textStyle.setXScale(1.0);
  m_textStyle.setObliquingAngle(0.0);
  m_textStyle.setBackward(false);
  m_textStyle.setUpsideDown(false);
  onTextBasis(position, u, v);
  modelDestination().textProc(position, u, v, chars, length, raw, &m_textStyle, extrusion(normal));
}

void VyGiBaseVectorizer::text(const VyGePoint3d& position, const VyGeVector3d& normal,
                              const VyGeVector3d& direction, double height, double widthFactor,
                              double obliquingAngle, const VyString& chars) {
  if (!primitiveAllowed())
    return;
  m_textStyle = VyGiTextStyle();
  m_pContext->defaultTextStyle(m_textStyle);
  VyGeVector3d u, v;
  textBasis(normal, direction, height, widthFactor, obliquingAngle, m_textStyle.isBackward(),
            m_textStyle.isUpsideDown(), u, v);
  m_textStyle.setTextSize(1.0);
  onTextBasis(position, u, v);
  modelDestination().textProc(position, u, v, chars.c_str(), chars.length(), true, &m_textStyle,
                              extrusion(normal));
}

void VyGiBaseVectorizer::xline(const VyGePoint3d& first, const VyGePoint3d& second) {
  if (!primitiveAllowed())
    return;
  modelDestination().xlineProc2(first, second - first);
}

void VyGiBaseVectorizer::ray(const VyGePoint3d& base, const VyGePoint3d& through) {
  if (!primitiveAllowed())
    return;
  modelDestination().rayProc2(base, through - base);
}

void VyGiBaseVectorizer::nurbs(const VyGeNurbCurve3d& curve) {
  if (!primitiveAllowed())
    return;
  modelDestination().nurbsProc(curve);
}

void VyGiBaseVectorizer::ellipArc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides,
                                  VyGiArcType arcType) {
  if (!primitiveAllowed())
    return;
  modelDestination().ellipArcProc(arc, endPointOverrides, arcType, nullptr);
}

void VyGiBaseVectorizer::worldLine(const VyGePoint3d points[2]) {
  if (!primitiveAllowed())
    return;
  const VyGeMatrix3d& toModel = m_pMvProc->worldToModelTransform();
  const VyGePoint3d line[2] = {toModel * points[0], toModel * points[1]};
  modelDestination().polylineProc(2, line, nullptr, nullptr, kVyGiNoMarker);
}

void VyGiBaseVectorizer::image(const VyGiImageBGRA32& image, const VyGePoint3d& origin,
                               const VyGeVector3d& uVector, const VyGeVector3d& vVector,
                               VyGiTransparencyMode mode) {
  if (!primitiveAllowed())
    return;
  const VyGiRasterImagePtr raster = VyGiRasterImageBGRA32::createObject(&image, mode);
  modelDestination().rasterImageProc(origin, uVector, vVector, raster.get(), nullptr, 0,
                                     mode != kVyGiTransparencyDefault, 50.0, 50.0, 0.0);
}

void VyGiBaseVectorizer::edge(const VyArray<VyGeCurve2d*>& edges) {
  if (edges.isEmpty() || !primitiveAllowed())
    return;
  modelDestination().edgeProc(edges, nullptr);
}

void VyGiBaseVectorizer::polypoint(int32_t count, const VyGePoint3d* points,
                                   const VyCmEntityColor* colors, const uint32_t* transparencies,
                                   const VyGeVector3d* normals, const int32_t* subEntMarkers,
                                   int32_t pointSize) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  std::vector<VyGeVector3d> extrusions;
  const double thickness = effectiveTraits().thickness;
  if (normals && std::fabs(thickness) > kVectorizerTol) {
    extrusions.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
      extrusions[size_t(i)] = normals[i].normalized() * thickness;
  }
  modelDestination().polypointProc(count, points, colors, transparencies, normals,
                                   extrusions.empty() ? nullptr : extrusions.data(), subEntMarkers,
                                   pointSize);
}

void VyGiBaseVectorizer::rowOfDots(int32_t count, const VyGePoint3d& start,
                                   const VyGeVector3d& step) {
  if (count <= 0 || !primitiveAllowed())
    return;
  modelDestination().rowOfDotsProc(count, start, step);
}

void VyGiBaseVectorizer::polylineEye(int32_t count, const VyGePoint3d* points) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  eyeDestination().polylineProc(count, points, nullptr, nullptr, kVyGiNoMarker);
}

void VyGiBaseVectorizer::polygonEye(int32_t count, const VyGePoint3d* points) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  eyeDestination().polygonProc(count, points, nullptr, nullptr);
}

void VyGiBaseVectorizer::polylineDc(int32_t count, const VyGePoint3d* points) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  deviceDestination().polylineProc(count, points, nullptr, nullptr, kVyGiNoMarker);
}

void VyGiBaseVectorizer::polygonDc(int32_t count, const VyGePoint3d* points) {
  if (count <= 0 || !points || !primitiveAllowed())
    return;
  deviceDestination().polygonProc(count, points, nullptr, nullptr);
}

void VyGiBaseVectorizer::rasterImageDc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                       const VyGeVector3d& v, const VyGiRasterImage* image,
                                       const VyGePoint2d* boundary, uint32_t boundaryCount,
                                       bool transparency, double brightness, double contrast,
                                       double fade) {
  if (!primitiveAllowed())
    return;
  m_modelConnector.destination().rasterImageProc(origin, u, v, image, boundary, boundaryCount,
                                                 transparency, brightness, contrast, fade);
}

void VyGiBaseVectorizer::metafileDc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                    const VyGeVector3d& v, const VyGiMetafile* metafile,
                                    bool dcAligned, bool allowClipping) {
  if (!primitiveAllowed())
    return;
  m_modelConnector.destination().metafileProc(origin, u, v, metafile, dcAligned, allowClipping);
}

// ---- Clip boundaries ----------------------------------------------------------------------------

void VyGiBaseVectorizer::connectProcessor(bool on) {
  if (on) {
    m_pMvProc->modelInput().attachSource(m_modelConnector);
    m_pMvProc->eyeInput().attachSource(m_eyeConnector);
    m_outputConnector.attachSource(m_pMvProc->output());
  } else {
    m_pMvProc->modelInput().detachSource(m_modelConnector);
    m_pMvProc->eyeInput().detachSource(m_eyeConnector);
    m_outputConnector.detachSource(m_pMvProc->output());
    // Whatever is drawn now goes nowhere.
    m_modelConnector.setDestination(VyGiEmptyGeometry::instance());
    m_eyeConnector.setDestination(VyGiEmptyGeometry::instance());
    m_pMvProc->output().setDestination(VyGiEmptyGeometry::instance());
  }
}

void VyGiBaseVectorizer::drawClipBoundaryOutline(const VyGiClipBoundary& boundary,
                                                 const VyGiAbstractClipBoundary* info) {
  if (!(boundary.drawBoundary || (m_flags & kVyGiVectorizeHiddenDrawables)) ||
      (drawFlags() & 0x40000))
    return;
  VyGeMatrix3d fromClipSpace;
  if (!boundary.toClipSpace.inverse(fromClipSpace, 1e-300))
    return;
  const VyGeMatrix3d toModel = boundary.inverseBlockTransform * fromClipSpace;
  auto drawLoop = [&](const std::vector<VyGePoint3d>& loop) {
    onTraitsModified();
    for (size_t i = 0; i + 1 < loop.size(); ++i)
      modelDestination().polylineProc(2, &loop[i], nullptr, nullptr, kVyGiNoMarker);
  };
  auto mapped = [&](const VyGePoint2d& p) { return toModel * VyGePoint3d(p.x, p.y, 0.0); };
  const int32_t kind = info ? int32_t(info->type()) : -1;
  if (kind == VyGiAbstractClipBoundary::kExtended || kind == VyGiAbstractClipBoundary::kComplex) {
    uint32_t at = 0;
    for (uint32_t c = 0; c < info->loopCounts.size(); ++c) {
      const uint32_t n = uint32_t(std::abs(info->loopCounts[c]));
      if (at + n > info->clipPoints.size())
        break;
      if (n == 0)
        continue;
      std::vector<VyGePoint3d> loop;
      for (uint32_t i = 0; i < n; ++i)
        loop.push_back(mapped(info->clipPoints[at + i]));
      loop.push_back(loop.front());
      drawLoop(loop);
      at += n;
    }
    return;
  }
  const VyArray<VyGePoint2d>& pts =
      kind == VyGiAbstractClipBoundary::kInverted ? info->clipPoints : boundary.points;
  std::vector<VyGePoint3d> loop;
  if (pts.size() == 2) {
    const VyGePoint2d a = pts[0], b = pts[1];
    for (const VyGePoint2d& p : {a, VyGePoint2d(a.x, b.y), b, VyGePoint2d(b.x, a.y), a})
      loop.push_back(mapped(p));
  } else if (pts.size() >= 3) {
    for (uint32_t i = 0; i < pts.size(); ++i)
      loop.push_back(mapped(pts[i]));
    loop.push_back(loop.front());
  } else {
    return;
  }
  drawLoop(loop);
}

void VyGiBaseVectorizer::pushClipBoundary(VyGiClipBoundary* boundary,
                                          VyGiAbstractClipBoundary* abstractBoundary) {
  if (boundary)
    drawClipBoundaryOutline(*boundary, abstractBoundary);
  const bool before = m_pMvProc->isClipBoundarySuppressed();
  m_pMvProc->pushClipBoundary(boundary, abstractBoundary);
  if (m_pMvProc->isClipBoundarySuppressed() != before) {
    connectProcessor(false);
    if (drawFlags() & 0x40000)
      setDrawFlags(drawFlags() | 0x80000);
  }
}

void VyGiBaseVectorizer::pushClipBoundary(VyGiClipBoundary* boundary) {
  pushClipBoundary(boundary, nullptr);
}

void VyGiBaseVectorizer::popClipBoundary() {
  const bool before = m_pMvProc->isClipBoundarySuppressed();
  m_pMvProc->popClipBoundary();
  if (m_pMvProc->isClipBoundarySuppressed() != before) {
    if (drawFlags() & 0x20000)
      setDrawFlags(drawFlags() & ~0xC0000u);
    connectProcessor(true);
  }
}
