#pragma once
// One complete set of drawing attributes as a plain record, and the change bits that say which of
// them a drawable set.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiDrawableTraits.h"

class VyGiFill;

// Which traits changed, one bit each.
enum VyGiSubEntityTraitsChangedFlags : uint32_t {
  kVyGiColorChanged = 0x1,
  kVyGiLayerChanged = 0x2,
  kVyGiLineTypeChanged = 0x4,
  kVyGiFillTypeChanged = 0x8,
  kVyGiLineWeightChanged = 0x10,
  kVyGiLineTypeScaleChanged = 0x20,
  kVyGiThicknessChanged = 0x40,
  kVyGiPlotStyleChanged = 0x80,
  kVyGiMaterialChanged = 0x100,
  kVyGiMapperChanged = 0x200,
  kVyGiVisualStyleChanged = 0x400,
  kVyGiTransparencyChanged = 0x800,
  kVyGiDrawFlagsChanged = 0x1000,
  kVyGiSelectionGeomChanged = 0x2000,
  kVyGiShadowFlagsChanged = 0x4000,
  kVyGiSectionableChanged = 0x8000,
  kVyGiSelectionFlagsChanged = 0x10000,
  kVyGiSecondaryColorChanged = 0x20000,
  kVyGiLineStyleModifiersChanged = 0x40000,
  kVyGiFillChanged = 0x80000,
  kVyGiExtraFlagsChanged = 0x200000,
  // Bit 0x100000 is not used.
  kVyGiAllChanged = 0x2FFFFF,
  // A change here forces a full re-resolution of the effective traits.
  kVyGiHeavyChanges = 0xE0FFF
};

struct VyGiSubEntityTraitsData {
  // Bit 0 the layer is off; bit 1 it is frozen or not plotted. Set by trait resolution only.
  uint16_t visibilityFlags = 0;
  // Low byte selection flags; 0x100 selection geometry; 0x200 sectionable.
  uint16_t selectionBits = 0;
  VyCmEntityColor color = VyCmEntityColor::fromRawWord(0xC5000000u);
  VyDbStub* layer = nullptr;
  VyDbStub* lineType = nullptr;
  VyGiSubEntityTraits::FillType fillType = VyGiSubEntityTraits::kFillNever;
  int32_t lineWeight = 0;
  double lineTypeScale = 1.0;
  double thickness = 0.0;
  int32_t plotStyleNameType = 2;
  VyDbStub* plotStyleNameId = nullptr;
  VyDbStub* material = nullptr;
  const VyGiMapper* mapper = nullptr;
  VyDbStub* visualStyle = nullptr;
  uint32_t transparency = 0x020000FF;
  uint32_t drawFlags = 0;
  uint32_t extraFlags = 0;
  uint32_t shadowFlags = 0;
  VyCmEntityColor secondaryColor = VyCmEntityColor::fromRawWord(0xC5000000u);
  const VyGiLineStyleModifiers* lineStyleModifiers = nullptr;
  const VyGiFill* fill = nullptr;

  bool operator==(const VyGiSubEntityTraitsData&) const = default;
};
