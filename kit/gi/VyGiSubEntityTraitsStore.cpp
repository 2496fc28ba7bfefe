#include "kit/gi/VyGiSubEntityTraitsStore.h"

void VyGiSubEntityTraitsStore::reset() {
  m_data = VyGiSubEntityTraitsData();
  m_hasFillPlane = false;
  m_marker = -1;
  m_changed = 0;
}

void VyGiSubEntityTraitsStore::setColor(uint16_t colorIndex) {
  VyCmEntityColor c;
  c.setColorIndex(int16_t(colorIndex));
  m_data.color = c;
  m_changed |= kVyGiColorChanged;
}

void VyGiSubEntityTraitsStore::setTrueColor(const VyCmEntityColor& color) {
  m_data.color = color;
  m_changed |= kVyGiColorChanged;
}

void VyGiSubEntityTraitsStore::setLayer(VyDbStub* layerId) {
  m_data.layer = layerId;
  m_changed |= kVyGiLayerChanged;
}

void VyGiSubEntityTraitsStore::setLineType(VyDbStub* linetypeId) {
  m_data.lineType = linetypeId;
  m_changed |= kVyGiLineTypeChanged;
}

void VyGiSubEntityTraitsStore::setSelectionMarker(int32_t marker) { m_marker = marker; }

void VyGiSubEntityTraitsStore::setFillType(FillType fillType) {
  m_data.fillType = fillType;
  m_changed |= kVyGiFillTypeChanged;
}

void VyGiSubEntityTraitsStore::setFillPlane(const VyGeVector3d* normal) {
  m_hasFillPlane = normal != nullptr;
  if (normal)
    m_fillPlane = *normal;
  m_changed |= kVyGiFillTypeChanged;
}

void VyGiSubEntityTraitsStore::setLineWeight(int32_t lineweight) {
  m_data.lineWeight = lineweight;
  m_changed |= kVyGiLineWeightChanged;
}

void VyGiSubEntityTraitsStore::setLineTypeScale(double scale) {
  m_data.lineTypeScale = scale;
  m_changed |= kVyGiLineTypeScaleChanged;
}

void VyGiSubEntityTraitsStore::setThickness(double thickness) {
  m_data.thickness = thickness;
  m_changed |= kVyGiThicknessChanged;
}

void VyGiSubEntityTraitsStore::setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) {
  m_data.plotStyleNameType = type;
  m_data.plotStyleNameId = plotStyleNameId;
  m_changed |= kVyGiPlotStyleChanged;
}

void VyGiSubEntityTraitsStore::setMaterial(VyDbStub* materialId) {
  m_data.material = materialId;
  m_changed |= kVyGiMaterialChanged;
}

void VyGiSubEntityTraitsStore::setMapper(const VyGiMapper* mapper) {
  if (mapper) {
    m_mapper = *mapper;
    m_data.mapper = &m_mapper;
  } else {
    m_data.mapper = nullptr;
  }
  m_changed |= kVyGiMapperChanged;
}

void VyGiSubEntityTraitsStore::setVisualStyle(VyDbStub* visualStyleId) {
  m_data.visualStyle = visualStyleId;
  m_changed |= kVyGiVisualStyleChanged;
}

void VyGiSubEntityTraitsStore::setTransparency(uint32_t transparency) {
  m_data.transparency = transparency;
  m_changed |= kVyGiTransparencyChanged;
}

void VyGiSubEntityTraitsStore::setDrawFlags(uint32_t flags) {
  m_data.drawFlags = flags;
  m_changed |= kVyGiDrawFlagsChanged;
}

void VyGiSubEntityTraitsStore::setExtraFlags(uint32_t flags) {
  m_data.extraFlags = flags;
  m_changed |= kVyGiExtraFlagsChanged;
}

void VyGiSubEntityTraitsStore::setSelectionGeom(bool selectionGeom) {
  m_data.selectionBits =
      uint16_t(selectionGeom ? (m_data.selectionBits | 0x100) : (m_data.selectionBits & ~0x100));
  m_changed |= kVyGiSelectionGeomChanged;
}

void VyGiSubEntityTraitsStore::setShadowFlags(uint8_t flags) {
  m_data.shadowFlags = flags;
  m_changed |= kVyGiShadowFlagsChanged;
}

void VyGiSubEntityTraitsStore::setSectionable(bool sectionable) {
  m_data.selectionBits =
      uint16_t(sectionable ? (m_data.selectionBits | 0x200) : (m_data.selectionBits & ~0x200));
  m_changed |= kVyGiSectionableChanged;
}

void VyGiSubEntityTraitsStore::setSelectionFlags(uint8_t flags) {
  m_data.selectionBits = uint16_t((m_data.selectionBits & 0xFF00) | flags);
  m_changed |= kVyGiSelectionFlagsChanged;
}

uint16_t VyGiSubEntityTraitsStore::color() const { return uint16_t(m_data.color.colorIndex()); }

bool VyGiSubEntityTraitsStore::fillPlane(VyGeVector3d& normal) {
  if (m_hasFillPlane)
    normal = m_fillPlane;
  return m_hasFillPlane;
}

void VyGiSubEntityTraitsStore::setSecondaryTrueColor(const VyCmEntityColor& color) {
  m_data.secondaryColor = color;
  m_changed |= kVyGiSecondaryColorChanged;
}

void VyGiSubEntityTraitsStore::setLineStyleModifiers(const VyGiLineStyleModifiers* modifiers) {
  m_data.lineStyleModifiers = modifiers;
  m_changed |= kVyGiLineStyleModifiersChanged;
}

void VyGiSubEntityTraitsStore::setFill(const VyGiFill* fill) {
  m_data.fill = fill;
  m_changed |= kVyGiFillChanged;
}
