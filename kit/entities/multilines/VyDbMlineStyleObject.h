#pragma once
// The class registered at fixed type 73: the multiline style with its data record, its stored
// forms and its name rules.
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/styles/VyDbMlineStyle.h"

class VyDbMlineStyleObject : public VyDbMlineStyle {
public:
  VY_RX_DECLARE_MEMBERS(VyDbMlineStyleObject);
  static constexpr int32_t kFixedType = VyDbFixedType::kMlineStyle;

  // Empty name and description, fill by layer, both cap angles 90 degrees, no flags, no
  // elements.
  VyDbMlineStyleObject();
  ~VyDbMlineStyleObject() override;

  // 5 "Invalid input" (nothing changed) for a name of 32 characters or more or with a space.
  VyResult setName(const VyString& name) override;
  VyString name() const override;
  int32_t addElement(double offset, const VyCmColor& color,
                     const VyDbObjectId& linetypeId) override;

  // ---- Stored forms ----
  // DWG: name, description, flags (three bit pairs swapped), fill colour, angles, an 8-bit
  // element count and the elements; file filers before release 2018 hold each element's linetype
  // as its linetype table index.
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;

  // A clone placed into a dictionary by a deep clone (context 3) takes its entry's key as name.
  void attachCloneToOwner(VyDbIdPair& idPair, VyDbObject* ownerObject,
                          VyDbIdMapping& idMap) override;
};

// The DWG form of the flags from the memory form and back: bits 0x1/0x2, 0x20/0x40 and
// 0x200/0x400 trade places; bits outside the eight style bits are dropped.
uint16_t vyDbMlineStyleFlagsToDwg(uint16_t flags);
uint16_t vyDbMlineStyleFlagsFromDwg(uint16_t flags);
