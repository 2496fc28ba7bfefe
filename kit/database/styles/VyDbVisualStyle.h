#pragma once
// A named visual style of a drawing: how faces are lit and coloured, how edges are drawn and how
// the display behaves. The objects live in the drawing's "ACAD_VISUALSTYLE" dictionary.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyString.h"

class VyCmColor;
class VyDbDatabase;
class VyGiVisualStyleImpl;

class VyDbVisualStyle : public VyDbObject {
public:
  // Registered as "AcDbVisualStyle" (DXF name "VISUALSTYLE").
  VY_RX_DECLARE_MEMBERS(VyDbVisualStyle);

  // Empty description, the style defaults with the type kCustom, not for internal use only.
  VyDbVisualStyle();
  ~VyDbVisualStyle() override;

  // Readers: 61 "Not opened for read" unless open; writers: 62 "Not opened for write".
  VyString description() const;
  void setDescription(const VyString& description);
  VyGiVisualStyle::Type type() const;
  // Configures every property for the type, then stores it; false (type kept) when the
  // configuration fails.
  bool setType(VyGiVisualStyle::Type type);
  const VyGiFaceStyle& faceStyle() const;
  void setFaceStyle(const VyGiFaceStyle& source);
  const VyGiEdgeStyle& edgeStyle() const;
  void setEdgeStyle(const VyGiEdgeStyle& source);
  const VyGiDisplayStyle& displayStyle() const;
  void setDisplayStyle(const VyGiDisplayStyle& source);
  bool isInternalUseOnly() const;
  void setInternalUseOnly(bool internalUseOnly);

  // One property through the style; a refusal (id above 57, value of another kind) throws
  // 5 "Invalid input".
  void setTrait(VyGiVisualStyle::Property prop, int32_t value,
                VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet);
  void setTrait(VyGiVisualStyle::Property prop, double value,
                VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet);
  // A null colour is refused with 5 as well.
  void setTrait(VyGiVisualStyle::Property prop, const VyCmColor* value,
                VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet);
  void setTraitFlag(VyGiVisualStyle::Property prop, uint32_t flag, bool on = true);
  VyGiVariantPtr trait(VyGiVisualStyle::Property prop,
                       VyGiVisualStyle::Operation* op = nullptr) const;
  // The style as the graphics system reads it (needs a read open).
  const VyGiVisualStyleImpl& visualStyle() const;

  // The key of this object in its owner dictionary; 187 "Invalid owner Object" when the owner is
  // missing, erased or not a dictionary holding it.
  VyString name() const;

  // Values kept only for the older file layouts.
  double olderLayoutValue() const;
  // 3 until DWG or DXF data of the newer layouts sets it.
  int16_t propertyLayoutLevel() const;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};

// Makes sure the drawing's visual style dictionary exists in the named-objects dictionary and
// holds the built-in styles: every built-in style whose name no entry's key matches (ASCII case
// folded; keys of 24 or more characters or with a character of code 128 or more match nothing)
// is created, with its type and internal-use flag, under its name.
void vyDbCreateDefaultVisualStyles(VyDbDatabase* database);

// The built-in styles, in creation order.
struct VyDbBuiltInVisualStyle {
  const char16_t* name;
  VyGiVisualStyle::Type type;
  bool internalUseOnly;
};
uint32_t vyDbBuiltInVisualStyleCount();
const VyDbBuiltInVisualStyle& vyDbBuiltInVisualStyle(uint32_t index);
