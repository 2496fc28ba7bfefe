#pragma once
// The implementation record of the spatial filter: the clip boundary record and the caches
// derived from it.
#include "kit/database/blocks/VyDbFilterImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/gi/VyGiClipBoundary.h"

class VyDbSpatialFilterImpl : public VyDbFilterImpl, public VyGiClipBoundary {
public:
  VyDbSpatialFilterImpl() = default;

  // Inverted clips travel through older formats as an ordinary clip with the outline as its
  // boundary and a round-trip record that restores them on load.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  // The cached box of the boundary (255 with fewer than two points).
  const VyGeExtents3d& computeClipExtents();
  // The cached outline of the inverted clip (computed when empty and there are two points).
  const VyArray<VyGePoint2d>& computeInvertedOutline();
  // A definition setter ran: the caches are stale.
  void definitionChanged() {
    m_clipExtentsValid = false;
    m_invertedOutline = VyArray<VyGePoint2d>();
  }

  VyGeExtents3d m_clipExtents;
  bool m_clipExtentsValid = false;
  bool m_volumeFromStored = false;
  VyGePoint3d m_volumeFrom{0.0, 0.0, 0.0};
  bool m_inverted = false;
  VyArray<VyGePoint2d> m_invertedOutline;
  bool m_enabled = true;
};
