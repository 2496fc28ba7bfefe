#pragma once
// The data parts of the context-data records. Per-class context data of other subsystems derive
// their data parts from these.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbObjectContext;

class VyDbObjectContextDataImpl : public VyDbObjectImpl {
public:
  int16_t m_classVersion = 3;
  // Filed only by filers that are not file filers.
  bool m_bInMemory = true;
  bool m_bDefault = false;
};

class VyDbAnnotScaleObjectContextDataImpl : public VyDbObjectContextDataImpl {
public:
  // Cached, never filed.
  mutable VySmartPtr<VyDbObjectContext> m_context;
  VyDbObjectId m_scaleId;

  // Saving to a version below 22 drops annotation-scale context data; after loading an older
  // version the cached context is looked up again.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
};

class VyDbBlkRefObjectContextDataImpl : public VyDbAnnotScaleObjectContextDataImpl {
public:
  VyGePoint3d m_position;
  double m_rotation = 0.0;
  double m_xScale = 1.0;
  double m_yScale = 1.0;
  double m_zScale = 1.0;
};
