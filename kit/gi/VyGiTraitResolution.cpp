// How the traits a drawable sets become the traits its primitives are drawn with: the reset before
// each drawable, the visibility of a drawable, the by-block state of block contents, the lazy
// re-resolution from the change bits, and the layer and material lookups with their caches.
#include "kit/gi/VyGiBaseVectorizer.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiFill.h"

namespace {

constexpr VyCmEntityColor kForegroundColor = VyCmEntityColor::fromRawWord(0xC5000000u);
constexpr uint32_t kOpaque = 0x020000FF;

// Visibility bits of the traits record.
constexpr uint16_t kLayerOffBit = 0x1;
constexpr uint16_t kLayerHiddenBit = 0x2;

// Colour given by the block reference: by block, or index 0.
bool isByBlockColor(const VyCmEntityColor& c) {
  return c.colorMethod() == VyCmEntityColor::kByBlock ||
         (c.colorMethod() == VyCmEntityColor::kByACI && (c.color() & 0xFFFF) == 0);
}

// Colour given by the layer: by layer, or index 256.
bool isByLayerColor(const VyCmEntityColor& c) {
  return c.colorMethod() == VyCmEntityColor::kByLayer ||
         (c.colorMethod() == VyCmEntityColor::kByACI && (c.color() & 0xFFFF) == 256);
}

uint32_t transparencyMethod(uint32_t transparency) { return transparency >> 24; }

} // namespace

// ---- By-block state -----------------------------------------------------------------------------

VyGiByBlockSaveState::VyGiByBlockSaveState(VyGiBaseVectorizer& vectorizer)
    : m_vectorizer(vectorizer), m_byBlockTraits(vectorizer.m_entityTraitsData),
      m_savedSetTraits(vectorizer.m_entityTraitsData),
      m_savedEffectiveTraits(vectorizer.m_effectiveTraitsData),
      m_mapper(*vectorizer.m_pActiveMapper),
      m_lineStyleModifiers(*vectorizer.m_pActiveLineStyleModifiers),
      m_savedFill(vectorizer.m_fillHolder), m_pSavedByBlock(vectorizer.m_pByBlock),
      m_pSavedMapper(vectorizer.m_pActiveMapper),
      m_pSavedLineStyleModifiers(vectorizer.m_pActiveLineStyleModifiers),
      m_savedChanges(vectorizer.m_entityTraitsDataChanged) {
  vectorizer.m_pByBlock = &m_byBlockTraits;
  vectorizer.m_pActiveMapper = &m_mapper;
  vectorizer.m_pActiveLineStyleModifiers = &m_lineStyleModifiers;
}

VyGiByBlockSaveState::~VyGiByBlockSaveState() {
  m_vectorizer.m_pByBlock = m_pSavedByBlock;
  m_vectorizer.m_pActiveMapper = m_pSavedMapper;
  m_vectorizer.m_pActiveLineStyleModifiers = m_pSavedLineStyleModifiers;
  m_vectorizer.m_fillHolder = m_savedFill;
  m_vectorizer.m_entityTraitsData = m_savedSetTraits;
  m_vectorizer.m_effectiveTraitsData = m_savedEffectiveTraits;
  // The saved effective traits are only as fresh as they were at opening.
  m_vectorizer.m_entityTraitsDataChanged |= m_savedChanges;
}

VySmartPtr<VyGiByBlockSaveState> VyGiBaseVectorizer::makeByBlockSaveState() {
  VySmartPtr<VyGiByBlockSaveState> state(new VyRxObjectImpl<VyGiByBlockSaveState>(*this),
                                         kVyRxObjAttach);
  affectTraits(state->previousByBlock(), state->byBlockTraits());
  return state;
}

// ---- Per drawable -------------------------------------------------------------------------------

uint32_t VyGiBaseVectorizer::setAttributes(const VyGiDrawable* drawable) {
  VyGiSubEntityTraitsData& t = m_entityTraitsData;
  if (m_bResetTraits) {
    m_bResetTraits = false;
    t = VyGiSubEntityTraitsData();
    setAllTraitsChanged();
  } else {
    // Reset what does not carry over from one drawable to the next.
    if (t.selectionBits != 0) {
      t.selectionBits = 0;
      m_entityTraitsDataChanged |=
          kVyGiSelectionGeomChanged | kVyGiSectionableChanged | kVyGiSelectionFlagsChanged;
    }
    if (t.drawFlags & 0xEFD0FF5Au) {
      t.drawFlags &= 0x102F00A5u;
      m_entityTraitsDataChanged |= kVyGiDrawFlagsChanged;
    }
    if (t.extraFlags > 31) {
      t.extraFlags &= 31;
      m_entityTraitsDataChanged |= kVyGiExtraFlagsChanged;
    }
    if (t.fillType != kFillNever) {
      t.fillType = kFillNever;
      m_entityTraitsDataChanged |= kVyGiFillTypeChanged;
    }
    if (t.lineStyleModifiers) {
      t.lineStyleModifiers = nullptr;
      m_entityTraitsDataChanged |= kVyGiLineStyleModifiersChanged;
    }
    if (t.plotStyleNameId) {
      t.plotStyleNameId = nullptr;
      m_entityTraitsDataChanged |= kVyGiPlotStyleChanged;
    }
  }
  return drawable->setAttributes(static_cast<VyGiSubEntityTraits*>(this));
}

bool VyGiBaseVectorizer::checkDrawableVisible(uint32_t drawableFlags) const {
  const VyGiSubEntityTraitsData& t = effectiveTraits();
  if ((drawableFlags & kVyGiDrawableHidden) && !(m_flags & kVyGiVectorizeHiddenDrawables))
    return false;
  if ((t.visibilityFlags & kLayerHiddenBit) && !(m_flags & kVyGiVectorizeLayersFrozen))
    return false;
  if (m_flags & kVyGiVectorizeLayersOff)
    return true;
  uint32_t exempt = kVyGiDrawableNoLayerOffTest;
  if (!((m_flags & kVyGiVectorizeStrictBlocks) &&
        (drawableFlags & kVyGiDrawableBlockLike) == kVyGiDrawableBlockLike))
    exempt |= kVyGiDrawableByBlockContents;
  if (drawableFlags & exempt)
    return true;
  return !(t.visibilityFlags & kLayerOffBit);
}

void VyGiBaseVectorizer::setTraitsChanged(uint32_t bits, bool on) {
  if (on)
    m_entityTraitsDataChanged |= bits;
  else
    m_entityTraitsDataChanged &= ~bits;
}

// ---- Resolution ---------------------------------------------------------------------------------

const VyGiSubEntityTraitsData& VyGiBaseVectorizer::effectiveTraits() const {
  const uint32_t c = m_entityTraitsDataChanged;
  if (!(c & kVyGiAllChanged))
    return m_effectiveTraitsData;
  const VyGiSubEntityTraitsData& s = m_entityTraitsData;
  VyGiSubEntityTraitsData& e = m_effectiveTraitsData;
  if (c & kVyGiHeavyChanges) {
    e = s;
    const_cast<VyGiBaseVectorizer*>(this)->affectTraits(m_pByBlock, e);
  } else {
    if (c & kVyGiDrawFlagsChanged)
      e.drawFlags = s.drawFlags;
    if (c & kVyGiExtraFlagsChanged)
      e.extraFlags = s.extraFlags;
    if (c & kVyGiSelectionGeomChanged)
      e.selectionBits = uint16_t((e.selectionBits & ~0x100u) | (s.selectionBits & 0x100u));
    if (c & kVyGiShadowFlagsChanged)
      e.shadowFlags = s.shadowFlags;
    if (c & kVyGiSectionableChanged)
      e.selectionBits = uint16_t((e.selectionBits & ~0x200u) | (s.selectionBits & 0x200u));
    if (c & kVyGiSelectionFlagsChanged)
      e.selectionBits = uint16_t((e.selectionBits & ~0xFFu) | (s.selectionBits & 0xFFu));
  }
  m_entityTraitsDataChanged = 0;
  return m_effectiveTraitsData;
}

void VyGiBaseVectorizer::resolveLayerFlags(VyGiSubEntityTraitsData& t) {
  if (t.layer != m_pCachedLayer) {
    m_pCachedLayer = t.layer;
    m_pLayerDrawableId = lookupLayerTraits(t.layer);
  }
  const uint32_t f = m_layerTraitsTaker.data().flags;
  const bool hidden =
      (f & kVyGiLayerFrozen) || (!(f & kVyGiLayerPlottable) && m_pContext->isPlotGeneration());
  t.visibilityFlags =
      uint16_t((hidden ? kLayerHiddenBit : 0) | ((f & kVyGiLayerOff) ? kLayerOffBit : 0));
}

void VyGiBaseVectorizer::affectTraits(const VyGiSubEntityTraitsData* byBlock,
                                      VyGiSubEntityTraitsData& t) {
  resolveLayerFlags(t);
  uint32_t matFlags = materialFlags(t.material);

  bool colorForced = false, lineweightForced = false;
  if (byBlock) {
    const uint32_t e = byBlock->extraFlags;
    colorForced = (e & 0x1) != 0;
    lineweightForced = (e & 0x2) != 0;
    const bool inherit = (e & 0x10) != 0;
    const bool keepOwn = (e & 0x20) != 0;
    if ((inherit || !keepOwn) && ((m_layerTraitsTaker.data().flags & kVyGiLayerZero) || inherit)) {
      t.layer = byBlock->layer;
      resolveLayerFlags(t);
    }
  }
  if (isByBlockColor(t.color) || colorForced)
    t.color = byBlock ? byBlock->color : kForegroundColor;
  if ((t.drawFlags & 0x8000) && (isByBlockColor(t.secondaryColor) || colorForced))
    t.secondaryColor = byBlock ? byBlock->secondaryColor : kForegroundColor;
  if (t.lineWeight == -2 || lineweightForced)
    t.lineWeight = byBlock ? byBlock->lineWeight : -3;
  if (t.plotStyleNameType == 1) {
    t.plotStyleNameType = byBlock ? byBlock->plotStyleNameType : 2;
    t.plotStyleNameId = byBlock ? byBlock->plotStyleNameId : nullptr;
  }
  if ((matFlags & kVyGiMaterialByBlock) && byBlock) {
    t.material = byBlock->material;
    matFlags = materialFlags(t.material);
  }
  if (!t.mapper && byBlock && byBlock->mapper)
    t.mapper = byBlock->mapper;
  if (transparencyMethod(t.transparency) == 1)
    t.transparency = byBlock ? byBlock->transparency : kOpaque;

  // By layer.
  const VyGiLayerTraitsData& layer = m_layerTraitsTaker.data();
  const bool forced = (m_flags & kVyGiVectorizeLayerOverride) != 0;
  if (isByLayerColor(t.color) || forced)
    t.color = layer.color;
  if ((t.drawFlags & 0x8000) && (isByLayerColor(t.secondaryColor) || forced))
    t.secondaryColor = layer.color;
  if (t.lineWeight == -1 || forced)
    t.lineWeight = layer.lineWeight == -1 ? -3 : layer.lineWeight;
  if (t.lineWeight == -3)
    t.lineWeight = int32_t(m_pContext->hostOptions());
  if (t.plotStyleNameType == 0 || forced) {
    t.plotStyleNameType = layer.plotStyleNameType;
    t.plotStyleNameId = layer.plotStyleNameId;
  }
  if (!(t.visibilityFlags & kLayerHiddenBit) && !layerVisible(m_pLayerDrawableId))
    t.visibilityFlags |= kLayerHiddenBit;
  if (matFlags & kVyGiMaterialByLayer)
    t.material = layer.material;
  if (transparencyMethod(t.transparency) == 0 || forced)
    t.transparency = layer.transparency;
}

uint32_t VyGiBaseVectorizer::materialFlags(VyDbStub* m) {
  if (m == m_pLastMaterial)
    return m_materialFlags;
  uint32_t flags = 0;
  if (m) {
    const VyGiContext& ctx = *m_pContext;
    if (m_pByLayerMaterial && m_pByBlockMaterial &&
        ctx.databaseOfId(m_pByLayerMaterial) == ctx.databaseOfId(m) &&
        ctx.databaseOfId(m_pByBlockMaterial) == ctx.databaseOfId(m)) {
      flags = m == m_pByBlockMaterial   ? uint32_t(kVyGiMaterialByBlock)
              : m == m_pByLayerMaterial ? uint32_t(kVyGiMaterialByLayer)
                                        : 0u;
    } else if (m == m_pByBlockMaterial) {
      flags = kVyGiMaterialByBlock;
    } else if (m == m_pByLayerMaterial) {
      flags = kVyGiMaterialByLayer;
    } else if (VySmartPtr<VyGiDrawable> material = ctx.openDrawable(m)) {
      flags = material->setAttributes(nullptr);
      if ((flags & kVyGiMaterialByLayer) && !m_pByLayerMaterial)
        m_pByLayerMaterial = m;
      if ((flags & kVyGiMaterialByBlock) && !m_pByBlockMaterial)
        m_pByBlockMaterial = m;
    }
  }
  m_pLastMaterial = m;
  m_materialFlags = flags;
  return flags;
}

VyDbStub* VyGiBaseVectorizer::lookupLayerTraits(VyDbStub* layerId) {
  auto it = m_layerCache.find(layerId);
  if (it != m_layerCache.end()) {
    m_layerTraitsTaker.data() = it->second.data;
    return it->second.layerObjectId;
  }
  m_layerTraitsTaker.resetLayerTraits();
  VySmartPtr<VyGiDrawable> layer = m_pContext->openDrawable(layerId);
  if (!layer)
    return nullptr;
  m_layerTraitsTaker.setVectorizer(this);
  m_layerTraitsTaker.data().flags =
      layer->setAttributes(static_cast<VyGiLayerTraits*>(&m_layerTraitsTaker.layerTraits()));
  if (!layer->worldDraw(&m_layerTraitsTaker.worldDraw()))
    layer->viewportDraw(&m_layerTraitsTaker.viewportDraw());
  VyDbStub* id = layer->persistentId();
  m_layerCache[layerId] = LayerCacheEntry{m_layerTraitsTaker.data(), id};
  return id;
}

// ---- Materials ----------------------------------------------------------------------------------

const VyGiMaterialTraitsData& VyGiBaseVectorizer::currentMaterialTraits() {
  VyDbStub* m = effectiveTraits().material;
  if (m == m_pMaterialOfTraits)
    return m_materialTraitsCache.data();
  m_pMaterialOfTraits = m;
  if (!m) {
    m_materialTraitsCache.resetData();
    return m_materialTraitsCache.data();
  }
  if (m_materialTraitsCache.find(m))
    return m_materialTraitsCache.data();
  uint32_t flags = 0;
  m_materialTraitsCache.resetData();
  if (VySmartPtr<VyGiDrawable> material = m_pContext->openDrawable(m))
    flags = material->setAttributes(static_cast<VyGiMaterialTraits*>(&m_materialTraitsCache));
  m_materialTraitsCache.setLastFlags(flags);
  m_materialTraitsCache.store(m, false);
  return m_materialTraitsCache.data();
}

void VyGiBaseVectorizer::setCurrentMaterialTraits(VyDbStub* materialId,
                                                  const VyGiMaterialTraitsData& data, bool force) {
  if (materialId != m_pMaterialOfTraits || force) {
    m_pMaterialOfTraits = materialId;
    m_materialTraitsCache.data() = data;
  }
}

// ---- Conveyor context ---------------------------------------------------------------------------

const VyGiSubEntityTraitsData&
VyGiBaseVectorizer::setEffectiveTraits(const VyGiSubEntityTraitsData& traits,
                                       const VyGeVector3d* fillNormal) {
  VyGiSubEntityTraits& s = subEntityTraits();
  s.setTrueColor(traits.color);
  s.setFillType(traits.fillType);
  s.setLayer(traits.layer);
  s.setLineType(traits.lineType);
  s.setLineTypeScale(traits.lineTypeScale);
  s.setLineWeight(traits.lineWeight);
  s.setPlotStyleName(traits.plotStyleNameType, traits.plotStyleNameId);
  s.setMaterial(traits.material);
  s.setThickness(traits.thickness);
  s.setMapper(traits.mapper);
  s.setVisualStyle(traits.visualStyle);
  s.setTransparency(traits.transparency);
  s.setDrawFlags(traits.drawFlags);
  s.setSelectionGeom((traits.selectionBits & 0x100) != 0);
  s.setShadowFlags(uint8_t(traits.shadowFlags));
  s.setSectionable((traits.selectionBits & 0x200) != 0);
  s.setSelectionFlags(uint8_t(traits.selectionBits & 0xFF));
  s.setFillPlane(fillNormal);
  s.setSecondaryTrueColor(traits.secondaryColor);
  s.setLineStyleModifiers(traits.lineStyleModifiers);
  s.setFill(traits.fill);
  return effectiveTraits();
}

bool VyGiBaseVectorizer::effectivelyVisible() const {
  const uint16_t v = effectiveTraits().visibilityFlags;
  if ((v & kLayerOffBit) && !(m_flags & kVyGiVectorizeLayersOff))
    return false;
  if ((v & kLayerHiddenBit) && !(m_flags & kVyGiVectorizeLayersFrozen))
    return false;
  return true;
}
