#include "kit/gi/VyGiLayerTraitsTaker.h"

#include "kit/gi/VyGiBaseVectorizer.h"
#include "kit/runtime/VyGiContext.h"

// ---- Sub-entity traits face ---------------------------------------------------------------------

void VyGiLayerTraitsTakerSubEntityTraits::setColor(uint16_t colorIndex) {
  if (colorIndex > uint16_t(VyCmEntityColor::kACInone))
    return;
  VyCmEntityColor color;
  color.setColorIndex(int16_t(colorIndex));
  m_taker.setColor(color);
}

void VyGiLayerTraitsTakerSubEntityTraits::setTrueColor(const VyCmEntityColor& color) {
  m_taker.setColor(color);
}

void VyGiLayerTraitsTakerSubEntityTraits::setLineType(VyDbStub* id) { m_taker.setLineType(id); }

void VyGiLayerTraitsTakerSubEntityTraits::setLineWeight(int32_t lineweight) {
  m_taker.setLineWeight(lineweight);
}

void VyGiLayerTraitsTakerSubEntityTraits::setPlotStyleName(int32_t type, VyDbStub* id) {
  m_taker.setPlotStyleName(type, id);
}

void VyGiLayerTraitsTakerSubEntityTraits::setMaterial(VyDbStub* id) { m_taker.setMaterial(id); }

void VyGiLayerTraitsTakerSubEntityTraits::setTransparency(uint32_t transparency) {
  m_taker.setTransparency(transparency);
}

uint16_t VyGiLayerTraitsTakerSubEntityTraits::color() const {
  return uint16_t(m_taker.data().color.colorIndex());
}
VyCmEntityColor VyGiLayerTraitsTakerSubEntityTraits::trueColor() const {
  return m_taker.data().color;
}
VyDbStub* VyGiLayerTraitsTakerSubEntityTraits::lineType() const { return m_taker.data().lineType; }
int32_t VyGiLayerTraitsTakerSubEntityTraits::lineWeight() const {
  return m_taker.data().lineWeight;
}
int32_t VyGiLayerTraitsTakerSubEntityTraits::plotStyleNameType() const {
  return m_taker.data().plotStyleNameType;
}
VyDbStub* VyGiLayerTraitsTakerSubEntityTraits::plotStyleNameId() const {
  return m_taker.data().plotStyleNameId;
}
VyDbStub* VyGiLayerTraitsTakerSubEntityTraits::material() const { return m_taker.data().material; }
uint32_t VyGiLayerTraitsTakerSubEntityTraits::transparency() const {
  return m_taker.data().transparency;
}

// The remaining getters answer the owner's traits.
#define VY_GI_TAKER_OWNER_GETTER(Type, Name, Default)                                              \
  Type VyGiLayerTraitsTakerSubEntityTraits::Name() const {                                         \
    const VyGiBaseVectorizer* owner = m_taker.vectorizer();                                        \
    return owner ? owner->Name() : Default;                                                        \
  }

VY_GI_TAKER_OWNER_GETTER(VyDbStub*, layer, nullptr)
VY_GI_TAKER_OWNER_GETTER(VyGiSubEntityTraits::FillType, fillType, kFillNever)
VY_GI_TAKER_OWNER_GETTER(double, lineTypeScale, 0.0)
VY_GI_TAKER_OWNER_GETTER(double, thickness, 0.0)
VY_GI_TAKER_OWNER_GETTER(const VyGiMapper*, mapper, nullptr)
VY_GI_TAKER_OWNER_GETTER(VyDbStub*, visualStyle, nullptr)
VY_GI_TAKER_OWNER_GETTER(uint32_t, drawFlags, 0)
VY_GI_TAKER_OWNER_GETTER(bool, selectionGeom, false)
VY_GI_TAKER_OWNER_GETTER(uint8_t, shadowFlags, 0)
VY_GI_TAKER_OWNER_GETTER(bool, sectionable, false)
VY_GI_TAKER_OWNER_GETTER(uint8_t, selectionFlags, 0)
VY_GI_TAKER_OWNER_GETTER(VyCmEntityColor, secondaryTrueColor,
                         VyCmEntityColor::fromRawWord(0xC5000000u))
VY_GI_TAKER_OWNER_GETTER(const VyGiLineStyleModifiers*, lineStyleModifiers, nullptr)
VY_GI_TAKER_OWNER_GETTER(const VyGiFill*, fill, nullptr)

#undef VY_GI_TAKER_OWNER_GETTER

// ---- Taker --------------------------------------------------------------------------------------

VyGiLayerTraitsTaker::VyGiLayerTraitsTaker() : m_traits(*this) {
  setWrappedGeometry(&WorldDrawBase::geometry());
}

int32_t VyGiLayerTraitsTaker::regenType() const { return m_pOwner ? m_pOwner->regenType() : 2; }

bool VyGiLayerTraitsTaker::regenAbort() const { return m_pOwner && m_pOwner->regenAbort(); }

bool VyGiLayerTraitsTaker::isDragging() const { return m_pOwner && m_pOwner->isDragging(); }

double VyGiLayerTraitsTaker::deviation(int32_t kind, const VyGePoint3d& point) const {
  return m_pOwner ? m_pOwner->deviation(kind, point) : 0.0;
}

uint32_t VyGiLayerTraitsTaker::numberOfIsolines() const {
  return m_pOwner ? m_pOwner->numberOfIsolines() : 4;
}

VyGiContext* VyGiLayerTraitsTaker::context() const {
  return m_pOwner ? m_pOwner->context() : m_pContext;
}

VyGiViewport& VyGiLayerTraitsTaker::viewport() const {
  return m_pOwner ? m_pOwner->viewport() : ViewportDrawBase::viewport();
}

uint32_t VyGiLayerTraitsTaker::sequenceNumber() const {
  return m_pOwner ? m_pOwner->sequenceNumber() : 0;
}

bool VyGiLayerTraitsTaker::isValidId(uint32_t viewportId) const {
  return m_pOwner && m_pOwner->isValidId(viewportId);
}

VyDbStub* VyGiLayerTraitsTaker::viewportObjectId() const {
  return m_pOwner ? m_pOwner->viewportObjectId() : nullptr;
}

void VyGiLayerTraitsTaker::getModelToWorldTransform(VyGeMatrix3d& matrix) const {
  if (m_pOwner)
    m_pOwner->getModelToWorldTransform(matrix);
  else
    matrix.setToIdentity();
}

void VyGiLayerTraitsTaker::getWorldToModelTransform(VyGeMatrix3d& matrix) const {
  if (m_pOwner)
    m_pOwner->getWorldToModelTransform(matrix);
  else
    matrix.setToIdentity();
}
