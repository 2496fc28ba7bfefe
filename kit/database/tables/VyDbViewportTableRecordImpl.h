#pragma once
// The data part of a tiled viewport record.
#include <cstdint>

#include "kit/database/tables/VyDbAbstractViewTableRecordImpl.h"

class VyDbViewportTableRecord;
class VyGsView;

class VyDbViewportTableRecordImpl : public VyDbAbstractViewTableRecordImpl {
public:
  // Grid flag bits.
  enum : int16_t {
    kGridBeyondLimits = 0x1,
    kGridAdaptive = 0x2,
    kGridSubdivisionAllowed = 0x4,
    kGridFollow = 0x8
  };

  VyDbViewportTableRecordImpl();
  ~VyDbViewportTableRecordImpl() override;

  static VyDbViewportTableRecordImpl* getImpl(const VyDbViewportTableRecord* record);

  bool isNamedView() const override { return false; }
  // Stores the name without the table index (several records share "*Active") and marks the
  // owning table's name index unsorted.
  void setName(VyDbSymbolTableRecord* record, const VyString& name) override;
  // -1 (valid) for "*Active" in any letter case; else the base answer without anonymous names.
  int32_t findInvalidChar(const VyString& name) const override;

  // Corners outside (0,0)..(1,1) or not ascending become (0,0)..(1,1); reported in recovery.
  void checkCorners(const VyDbFiler* filer, const VyDbObject* record);
  // The aspect ratio width / height, 0 for a zero (or unusable) height.
  double aspectRatio() const;
  // Replaces values that are not finite by the defaults of a new record.
  void repairValues();

  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  VyGePoint2d m_lowerLeft;
  VyGePoint2d m_upperRight{1.0, 1.0};
  VyGePoint2d m_snapBase;
  VyGePoint2d m_snapSpacing{0.5, 0.5};
  VyGePoint2d m_gridSpacing{0.5, 0.5};
  double m_snapAngle = 0.0;
  int16_t m_value68 = 0;
  int16_t m_value69 = 0;
  int16_t m_circleZoom = 100;
  int16_t m_snapIsoPair = 0;
  // Set while a device shows the record; never filed to a file, never copied.
  VyGsView* m_pGsView = nullptr;
  bool m_bFastZoom = true;
  bool m_bIconOn = true;
  bool m_bIconAtOrigin = true;
  bool m_bGridOn = false;
  bool m_bSnapOn = false;
  bool m_bIsoSnap = false;
  bool m_bUcsPerViewport = false;
  int16_t m_gridFlags = kGridBeyondLimits | kGridAdaptive;
};
