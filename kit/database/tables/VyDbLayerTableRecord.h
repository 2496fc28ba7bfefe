#pragma once
// A layer: an entry of the layer table. Entities name a layer, and every entity property set to
// by layer (colour, linetype, lineweight, plot style, material, transparency) takes the layer's
// value when the entity is drawn; the off, frozen, locked and plottable states reach the
// vectorizer as drawing flags.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"

class VyDbLayerTableRecordImpl;
class VyDbAuditInfo;

class VyDbLayerTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbLayerTableRecord" (DXF name "LAYER") at DWG fixed type 51.
  VY_RX_DECLARE_MEMBERS(VyDbLayerTableRecord);

  // On, thawed, unlocked, plottable, in use, colour 7, default lineweight, no linetype, plot
  // style or material set; open for write, not resident.
  VyDbLayerTableRecord();
  ~VyDbLayerTableRecord() override;

  // Getters require the record open for read (61), setters open for write (62).
  bool isOff() const;
  void setIsOff(bool off);
  bool isFrozen() const;
  void setIsFrozen(bool frozen);
  // Frozen in viewports created from now on.
  bool viewportVisibilityDefault() const;
  void setViewportVisibilityDefault(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  // A layer named "Defpoints" (any letter case) never plots, whatever is stored.
  bool isPlottable() const;
  void setIsPlottable(bool plottable);
  bool isUsed() const;
  // Hidden layers have names that start with "*"; hiding renames through setName.
  bool isHidden() const;
  void setIsHidden(bool hidden);

  VyCmColor color() const;
  // Only index colours 1..255, true colours, the foreground and none; 5 "Invalid input" (before
  // the write check) otherwise.
  void setColor(const VyCmColor& color);
  int16_t colorIndex() const;
  // The colour index, negated when asked and the layer is off.
  int16_t signedColorIndex(bool negateWhenOff) const;

  // Unset, it reads as the database's continuous linetype, which is then kept.
  VyDbObjectId linetypeObjectId() const;
  void setLinetypeObjectId(const VyDbObjectId& id);
  // The name of the linetype record; empty when it cannot be opened.
  VyString linetypeName() const;

  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  int16_t lineWeight() const;
  // A lineweight that no file code holds is refused with 5 "Invalid input"; nothing changes.
  void setLineWeight(int16_t lineweight);

  // Unset, it reads as the default entry of the plot style name dictionary (kept when it belongs
  // to the record's database).
  VyDbObjectId plotStyleNameId() const;
  void setPlotStyleName(const VyDbObjectId& id);
  // Looks the name up in the plot style name dictionary: 26 "Key not found" (nothing changed)
  // when absent, 122 "No Database" outside a database.
  VyResult setPlotStyleName(const VyString& name);
  // With colour-dependent plot styles "Color_N" after the colour index ("ByBlock" for 0,
  // "ByLayer" otherwise); else the key of the plot style's entry, "Normal" without a dictionary.
  VyString plotStyleName() const;

  // Unset, it reads as the database's "Global" material, which is then kept.
  VyDbObjectId materialId() const;
  void setMaterialId(const VyDbObjectId& id);

  // The transparency word (method in the top byte, alpha in the low byte) kept in the extended
  // data of "AcCmTransparency"; 0 when there is none.
  uint32_t transparency() const;
  // 122 "No Database" outside a database (nothing changed); else eOk.
  VyResult setTransparency(uint32_t transparency);

  // Kept in the extended data of "AcAecLayerStandard" (second 1000 item).
  VyString description() const;
  void setDescription(const VyString& description);

  // The flag of the extension-dictionary xrecord "ADSK_XREC_LAYER_RECONCILED" (its first item,
  // group 290); false without it. Setting makes the dictionary and xrecord when needed.
  bool isReconciled() const;
  void setIsReconciled(bool reconciled);

  // The hard-pointer reference that the file forms carry; no layer operation reads it.
  VyDbObjectId extraReferenceId() const;
  void setExtraReferenceId(const VyDbObjectId& id);

  // Renaming: layer "0" keeps its name (5 "Invalid input"); names may start with "*".
  void setName(const VyString& name) override;

  // The file forms.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  // The record base's audits, then the colour, linetype, plot style and material checks.
  void audit(VyDbAuditInfo* audit) override;

  // Whether the layer has per-viewport overrides (cached until the overrides change).
  bool hasOverrides() const;

  VyDbLayerTableRecordImpl* layerImpl() const;

protected:
  // Layer "0" and the current layer are refused with 116 "Object can't be erased".
  VyResult subErase(bool erasing) override;
  // Drawing flags: 0x20000 layer "0", 0x40000 frozen, 0x80000 off, 0x100000 plottable,
  // 0x200000 locked, when the traits object takes layer traits.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  // Draws nothing; true unless the layer has per-viewport overrides.
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;
};

// The check of a layer colour index read from DXF: 1..255 pass; any other value is reported
// (audit error or host warning naming the layer) and becomes 7.
int16_t vyDbValidateLayerColorIndex(int16_t index, const VyDbFiler* filer,
                                    const VyDbLayerTableRecord* layer);
