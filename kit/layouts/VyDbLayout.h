#pragma once
// One sheet of a drawing: the model layout (on the model-space block) or a paper layout (on a
// paper-space block). A layout is plot settings extended with its name and tab position, the block
// it presents, the limits, extents and insertion base that the header variables of the current
// sheet mirror, its UCS and its viewport lists. Layouts live in the database's layout dictionary
// under their names.
#include <cstdint>

#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/runtime/VyArray.h"

class VyDbAuditInfo;
class VyDbLayoutImpl;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;

class VyDbLayout : public VyDbPlotSettings {
public:
  // Registered as "AcDbLayout" (DXF name "LAYOUT") at fixed type 82.
  VY_RX_DECLARE_MEMBERS(VyDbLayout);
  static constexpr int32_t kFixedType = VyDbFixedType::kLayout;

  // Layout flag bits.
  static constexpr int16_t kPsLtScaleFlag = 0x1;
  static constexpr int16_t kLimCheckFlag = 0x2;
  // Layout state bits.
  static constexpr int16_t kTabSelectedState = 0x1;
  static constexpr int16_t kTileModeChangePending = 0x4;

  VyDbLayout();
  ~VyDbLayout() override;

  // ---- Readers (61 unless open) ----
  VyString getLayoutName() const;
  VyString layoutName() const { return getLayoutName(); }
  int32_t getTabOrder() const;
  int32_t tabOrder() const { return getTabOrder(); }
  bool getTabSelected() const;
  VyDbObjectId getBlockTableRecordId() const;
  VyDbObjectId blockTableRecordId() const { return getBlockTableRecordId(); }
  VyGePoint2d getLimitsMin() const;
  VyGePoint2d getLimitsMax() const;
  VyGePoint3d getExtentsMin() const;
  VyGePoint3d getExtentsMax() const;
  VyGePoint3d getInsertionBase() const;
  VyGePoint3d ucsOrigin() const;
  VyGeVector3d ucsXAxis() const;
  VyGeVector3d ucsYAxis() const;
  double elevation() const;
  int32_t orthographicUcsType() const;
  VyDbObjectId baseUcsId() const;
  VyDbObjectId namedUcsId() const;
  int16_t layoutFlags() const;
  int16_t layoutState() const;
  bool getPsLtScale() const;
  bool getLimCheck() const;
  // The model layout is the one on the database's model-space block; outside a database, the
  // plot settings' model-type flag answers.
  bool isModelLayout() const;
  // Viewport lists: the ids in block order (the first is the overall viewport) and in activation
  // order (the first is the last active one).
  VyArray<VyDbObjectId> viewportIds() const;
  VyArray<VyDbObjectId> viewportStack() const;
  // The non-erased entries of the block-order list.
  VyArray<VyDbObjectId> getViewportArray() const;
  // The first entry of the block-order list; null when empty.
  VyDbObjectId overallVportId() const;
  // Model layout: the "*Active" viewport record; else the first non-erased entry of the stack.
  VyDbObjectId activeViewportId() const;

  // ---- Writers (62 unless open for write) ----
  // Stores the id and marks the viewport lists for rebuilding.
  virtual void setBlockTableRecordId(const VyDbObjectId& blockId);
  // Puts the layout into the database's layout dictionary under a free name, ties it to the block
  // and the block to it. The tab order becomes the entry count minus 1.
  virtual void addToLayoutDictionary(VyDbDatabase* database, const VyDbObjectId& blockId);
  // 235 for the model layout, 236 for a resident layout's name with a forbidden character, 237
  // when the dictionary already has the new name. Nothing changes on error.
  virtual void setLayoutName(const VyString& name);
  // The low 16 bits, sign-extended.
  virtual void setTabOrder(int32_t order);
  virtual void setTabSelected(bool selected);
  // Resident model layout: LIMMIN/LIMMAX of the database; layout of the paper-space block:
  // PLIMMIN/PLIMMAX; otherwise the stored value.
  void setLimits(const VyGePoint2d& minimum, const VyGePoint2d& maximum);
  void setLimitsMin(const VyGePoint2d& value);
  void setLimitsMax(const VyGePoint2d& value);
  // Model layout: nothing; layout of the paper-space block: PSLTSCALE; otherwise flag 0x1.
  void setPsLtScale(bool on);
  // Stored directly (the header-variable mirror uses these).
  void setExtents(const VyGePoint3d& minimum, const VyGePoint3d& maximum);
  void setInsertionBase(const VyGePoint3d& base);
  void setLayoutFlags(int16_t flags);
  void setLayoutState(int16_t state);
  void setUcs(const VyGePoint3d& origin, const VyGeVector3d& xAxis, const VyGeVector3d& yAxis);
  void setElevation(double elevation);
  void setNamedUcsId(const VyDbObjectId& id);
  void setBaseUcsId(const VyDbObjectId& id, int32_t orthographicType);
  // Copies the sheet's settings into the database when the layout becomes current.
  void applyAsCurrent();

  VyDbLayoutImpl* layoutImpl() const;

  // The object audit, then the model-type flag against the layout's block: a mismatch is one
  // error, fixed by setting the flag to match.
  void audit(VyDbAuditInfo* audit) override;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

protected:
  // Sends the pending TILEMODE change notifications.
  void subClose() override;
};

// Whether a layout name has none of the 13 characters that layout names may not hold
// ("<>/\":;?*|,=`").
bool vyDbIsValidLayoutName(const VyString& name);
// Tab order first (the lower first); used to sort layouts.
bool vyDbCompareLayoutsByTabOrder(const VyDbLayout* first, const VyDbLayout* second);
