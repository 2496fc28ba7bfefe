#pragma once
// A traits object that keeps its settings in a traits record: the base of every taker that only
// needs to remember what it was told (collectors, recorders, the vectorizers' own traits).
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyGiSubEntityTraitsData.h"

// Every setter stores into the record and sets its change bit. The mapper is copied into the
// object; the fill and line-style modifiers stay the caller's.
class VyGiSubEntityTraitsStore : public VyGiSubEntityTraits {
public:
  const VyGiSubEntityTraitsData& data() const { return m_data; }
  uint32_t changedFlags() const { return m_changed; }
  void clearChangedFlags() { m_changed = 0; }
  int32_t selectionMarker() const { return m_marker; }
  // Back to a fresh record, no fill plane, marker none, nothing changed.
  void reset();

  void setColor(uint16_t colorIndex) override;
  void setTrueColor(const VyCmEntityColor& color) override;
  void setLayer(VyDbStub* layerId) override;
  void setLineType(VyDbStub* linetypeId) override;
  void setSelectionMarker(int32_t marker) override;
  void setFillType(FillType fillType) override;
  void setFillPlane(const VyGeVector3d* normal = nullptr) override;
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
  VyCmEntityColor trueColor() const override { return m_data.color; }
  VyDbStub* layer() const override { return m_data.layer; }
  VyDbStub* lineType() const override { return m_data.lineType; }
  FillType fillType() const override { return m_data.fillType; }
  bool fillPlane(VyGeVector3d& normal) override;
  int32_t lineWeight() const override { return m_data.lineWeight; }
  double lineTypeScale() const override { return m_data.lineTypeScale; }
  double thickness() const override { return m_data.thickness; }
  int32_t plotStyleNameType() const override { return m_data.plotStyleNameType; }
  VyDbStub* plotStyleNameId() const override { return m_data.plotStyleNameId; }
  VyDbStub* material() const override { return m_data.material; }
  const VyGiMapper* mapper() const override { return m_data.mapper; }
  VyDbStub* visualStyle() const override { return m_data.visualStyle; }
  uint32_t transparency() const override { return m_data.transparency; }
  uint32_t drawFlags() const override { return m_data.drawFlags; }
  uint32_t extraFlags() const override { return m_data.extraFlags; }
  bool selectionGeom() const override { return (m_data.selectionBits & 0x100) != 0; }
  uint8_t shadowFlags() const override { return uint8_t(m_data.shadowFlags); }
  bool sectionable() const override { return (m_data.selectionBits & 0x200) != 0; }
  uint8_t selectionFlags() const override { return uint8_t(m_data.selectionBits & 0xFF); }

  void setSecondaryTrueColor(const VyCmEntityColor& color) override;
  VyCmEntityColor secondaryTrueColor() const override { return m_data.secondaryColor; }
  void setLineStyleModifiers(const VyGiLineStyleModifiers* modifiers) override;
  const VyGiLineStyleModifiers* lineStyleModifiers() const override {
    return m_data.lineStyleModifiers;
  }
  void setFill(const VyGiFill* fill) override;
  const VyGiFill* fill() const override { return m_data.fill; }
  uint32_t traitsCapabilities() const override { return 3; }

private:
  VyGiSubEntityTraitsData m_data;
  VyGiMapper m_mapper;
  VyGeVector3d m_fillPlane;
  bool m_hasFillPlane = false;
  int32_t m_marker = -1;
  uint32_t m_changed = 0;
};
