#pragma once
// The abstract parent of the OLE frame entities ("AcDbFrame"). It adds nothing to the entity;
// the text module registers its class record so that the frame entities have their parent.
#include "kit/database/objects/VyDbEntity.h"

class VyDbFrame : public VyDbEntity {
public:
  // Registered as "AcDbFrame" under the entity class: no pseudo-constructor, DWG version 0, no
  // DXF or application name. Registering twice throws 313, unregistering when not registered
  // 255.
  VY_RX_DECLARE_MEMBERS(VyDbFrame);

  ~VyDbFrame() override;

protected:
  VyDbFrame();
  explicit VyDbFrame(VyDbEntityImpl* impl);
};
