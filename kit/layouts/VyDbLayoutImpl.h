#pragma once
// The fields of a layout beyond its plot settings.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

class VyDbLayout;

class VyDbLayoutImpl : public VyDbPlotSettingsImpl {
public:
  VyDbLayoutImpl();
  ~VyDbLayoutImpl() override;

  bool isModelType() const override;
  // Rebuilds the lists when their lengths differ: the stack keeps its order for the ids that are
  // still listed, the rest follow in block order.
  void synchronizeViewportLists();
  // The block-order list empty, the stack one null entry (the next reader rebuilds both).
  void resetViewportLists();

  // The layout object this record belongs to (set by the layout's constructor).
  VyDbLayout* m_pLayout = nullptr;

  VyGePoint3d m_ucsOrigin;
  VyGeVector3d m_ucsXAxis{1.0, 0.0, 0.0};
  VyGeVector3d m_ucsYAxis{0.0, 1.0, 0.0};
  int32_t m_orthographicUcsType = 0;
  double m_elevation = 0.0;
  VyDbObjectId m_baseUcsId;
  VyDbObjectId m_namedUcsId;
  VyGePoint2d m_limitsMin;
  VyGePoint2d m_limitsMax;
  VyGePoint3d m_insertionBase;
  VyGePoint3d m_extentsMin;
  VyGePoint3d m_extentsMax;
  int16_t m_layoutFlags = 1;
  int16_t m_layoutState = 0;
  int32_t m_tabOrder = 0;
  VyString m_layoutName;
  VyDbObjectId m_blockTableRecordId;
  VyArray<VyDbObjectId> m_viewportIds;
  VyArray<VyDbObjectId> m_viewportStack;
};
