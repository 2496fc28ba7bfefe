#include "kit/gi/VyGiFaceDataApplier.h"

#include <cstring>

#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxObject.h"

uint32_t VyGiLayerVisibilityCache::layerFlags(VyDbStub* layer) {
  const auto found = m_flags.find(layer);
  if (found != m_flags.end())
    return found->second;
  uint32_t flags = 0;
  if (VySmartPtr<VyGiDrawable> drawable = m_context.openDrawable(layer)) {
    // A layer reports its flags only to layer traits; what it writes into them is not needed.
    VyStaticRxObject<VyGiLayerTraits> scratch;
    flags = drawable->setAttributes(&scratch);
  }
  m_flags.emplace(layer, flags);
  return flags;
}

VyGiShellDataApplier::VyGiShellDataApplier(VyGiConveyorContext& context, int32_t count)
    : m_context(context), m_traits(context.subEntityTraits()), m_count(count),
      m_fallbackLayer(m_traits.layer()), m_layers(context.giContext()) {}

VyGiShellDataApplier::~VyGiShellDataApplier() {
  try {
    restore();
  } catch (...) {
    // A draw context that throws while being told of the restore must not end the program.
  }
}

void VyGiShellDataApplier::setForceNotify(bool on) {
  const uint32_t bits = kFaceForceNotify | kEdgeForceNotify;
  m_flags = on ? m_flags | bits : m_flags & ~bits;
}

void VyGiShellDataApplier::checkIndex(int32_t index) const {
  if (index < 0 || index >= m_count)
    throw VyError(eInvalidIndex);
}

bool VyGiShellDataApplier::firstOrDifferent(Kind kind, bool differs) {
  if ((m_applied & kind) && !differs)
    return false;
  m_applied |= kind;
  save(kind);
  m_changed = true;
  return true;
}

void VyGiShellDataApplier::save(Kind kind) {
  if (m_saved & kind)
    return;
  m_saved |= kind;
  switch (kind) {
  case kColor:
    m_savedColor = m_traits.trueColor();
    break;
  case kLayer:
    m_savedLayer = m_traits.layer();
    break;
  case kLinetype:
    m_savedLinetype = m_traits.lineType();
    break;
  case kMaterial:
    m_savedMaterial = m_traits.material();
    break;
  case kMapper:
    if (const VyGiMapper* mapper = m_traits.mapper()) {
      m_savedHasMapper = true;
      m_savedMapper = *mapper;
    }
    break;
  case kTransparency:
    m_savedTransparency = m_traits.transparency();
    break;
  case kMarker:
    // The traits cannot report their marker; the vectorizer sets one for every primitive.
    break;
  }
}

void VyGiShellDataApplier::restore() {
  const uint32_t saved = m_saved & ~uint32_t(kMarker);
  m_saved = 0;
  m_applied = 0;
  if (!saved)
    return;
  if (saved & kColor)
    m_traits.setTrueColor(m_savedColor);
  if (saved & kLayer)
    m_traits.setLayer(m_savedLayer);
  if (saved & kLinetype)
    m_traits.setLineType(m_savedLinetype);
  if (saved & kMaterial)
    m_traits.setMaterial(m_savedMaterial);
  if (saved & kMapper)
    m_traits.setMapper(m_savedHasMapper ? &m_savedMapper : nullptr);
  if (saved & kTransparency)
    m_traits.setTransparency(m_savedTransparency);
  m_context.onTraitsModified();
}

void VyGiShellDataApplier::applyMarker(int32_t marker) {
  if (firstOrDifferent(kMarker, marker != m_lastMarker)) {
    m_lastMarker = marker;
    m_traits.setSelectionMarker(marker);
  }
}

void VyGiShellDataApplier::applyColorIndex(uint16_t color) {
  VyCmEntityColor c;
  c.setColorIndex(int16_t(color));
  if (firstOrDifferent(kColor, !(c == m_lastColor))) {
    m_lastColor = c;
    m_traits.setColor(color);
  }
}

void VyGiShellDataApplier::applyTrueColor(const VyCmEntityColor& color) {
  if (firstOrDifferent(kColor, !(color == m_lastColor))) {
    m_lastColor = color;
    m_traits.setTrueColor(color);
  }
}

void VyGiShellDataApplier::applyLayer(VyDbStub* layer) {
  if (firstOrDifferent(kLayer, layer != m_lastLayer)) {
    m_lastLayer = layer;
    m_traits.setLayer(m_fallbackLayer && m_layers.isLayerZero(layer) ? m_fallbackLayer : layer);
  }
}

void VyGiShellDataApplier::applyLinetype(VyDbStub* linetype) {
  if (firstOrDifferent(kLinetype, linetype != m_lastLinetype)) {
    m_lastLinetype = linetype;
    m_traits.setLineType(linetype);
  }
}

void VyGiShellDataApplier::applyMaterial(VyDbStub* material) {
  if (firstOrDifferent(kMaterial, material != m_lastMaterial)) {
    m_lastMaterial = material;
    m_traits.setMaterial(material);
  }
}

void VyGiShellDataApplier::applyMapper(const VyGiMapper& mapper) {
  const bool differs = !m_lastMapper || std::memcmp(m_lastMapper, &mapper, sizeof(VyGiMapper)) != 0;
  if (firstOrDifferent(kMapper, differs)) {
    m_lastMapper = &mapper;
    m_traits.setMapper(&mapper);
  }
}

void VyGiShellDataApplier::applyTransparency(uint32_t transparency) {
  if (firstOrDifferent(kTransparency, transparency != m_lastTransparency)) {
    m_lastTransparency = transparency;
    m_traits.setTransparency(transparency);
  }
}

bool VyGiShellDataApplier::finishEntry(uint32_t forceBit) {
  const bool notify = m_changed || (m_flags & forceBit);
  m_changed = false;
  // The context resolves the new traits when told; only then can it say whether they put the
  // entry on a layer that is off or frozen.
  if (notify)
    m_context.onTraitsModified();
  return m_context.effectivelyVisible();
}

VyGiFaceDataApplier::VyGiFaceDataApplier(VyGiConveyorContext& context, const VyGiFaceData* data,
                                         int32_t faceCount)
    : VyGiShellDataApplier(context, faceCount), m_data(data) {
  if (!data)
    return;
  m_flags = (data->colors ? kFaceColors : 0) | (data->trueColors ? kFaceTrueColors : 0) |
            (data->layerIds ? kFaceLayers : 0) | (data->selectionMarkers ? kFaceMarkers : 0) |
            (data->materials ? kFaceMaterials : 0) | (data->mappers ? kFaceMappers : 0) |
            (data->transparencies ? kFaceTransparencies : 0) |
            (data->visibility ? kFaceVisibility : 0);
}

const VyGeVector3d* VyGiFaceDataApplier::normal(int32_t face) const {
  if (!m_data || !m_data->normals)
    return nullptr;
  checkIndex(face);
  return &m_data->normals[face];
}

bool VyGiFaceDataApplier::apply(int32_t face) {
  if (!(m_flags & ~uint32_t(kFaceForceNotify | kEdgeForceNotify)))
    return true;
  checkIndex(face);
  if (m_flags & kFaceMarkers)
    applyMarker(m_data->selectionMarkers[face]);
  if ((m_flags & kFaceVisibility) && m_data->visibility[face] == 0)
    return false;
  if (m_flags & kFaceColors)
    applyColorIndex(m_data->colors[face]);
  if (m_flags & kFaceTrueColors)
    applyTrueColor(m_data->trueColors[face]);
  if (m_flags & kFaceLayers)
    applyLayer(m_data->layerIds[face]);
  if (m_flags & kFaceMaterials)
    applyMaterial(m_data->materials[face]);
  if (m_flags & kFaceMappers)
    applyMapper(m_data->mappers[face]);
  if (m_flags & kFaceTransparencies)
    applyTransparency(m_data->transparencies[face]);
  return finishEntry(kFaceForceNotify);
}

VyGiEdgeDataApplier::VyGiEdgeDataApplier(VyGiConveyorContext& context, const VyGiEdgeData* data,
                                         int32_t edgeCount)
    : VyGiShellDataApplier(context, edgeCount), m_data(data) {
  if (!data)
    return;
  m_flags = (data->colors ? kEdgeColors : 0) | (data->trueColors ? kEdgeTrueColors : 0) |
            (data->layerIds ? kEdgeLayers : 0) | (data->linetypeIds ? kEdgeLinetypes : 0) |
            (data->selectionMarkers ? kEdgeMarkers : 0) | (data->visibility ? kEdgeVisibility : 0);
}

bool VyGiEdgeDataApplier::apply(int32_t edge) {
  if (!(m_flags & ~uint32_t(kFaceForceNotify | kEdgeForceNotify)))
    return true;
  checkIndex(edge);
  if (m_flags & kEdgeMarkers)
    applyMarker(m_data->selectionMarkers[edge]);
  if ((m_flags & kEdgeVisibility) && m_data->visibility[edge] == kVyGiEdgeInvisible)
    return false;
  if (m_flags & kEdgeColors)
    applyColorIndex(m_data->colors[edge]);
  if (m_flags & kEdgeTrueColors)
    applyTrueColor(m_data->trueColors[edge]);
  if (m_flags & kEdgeLayers)
    applyLayer(m_data->layerIds[edge]);
  if (m_flags & kEdgeLinetypes)
    applyLinetype(m_data->linetypeIds[edge]);
  return finishEntry(kEdgeForceNotify);
}
