#pragma once
// Takes over an object's open, close and erase. Each operation's default passes the call to the
// next applicable overrule of the chain, and to the object's own hook when none is left.
#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxOverrule.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbObject;
class VyDbIdMapping;

class VyDbObjectOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectOverrule);

  virtual VyResult open(VyDbObject* object, VyDbOpenMode mode);
  virtual VyResult close(VyDbObject* object);
  virtual VyResult erase(VyDbObject* object, bool erasing);
  // The clone (null when nothing was cloned) in place of the object's own clone operations.
  virtual VySmartPtr<VyDbObject> deepClone(const VyDbObject* object, VyDbObject* owner,
                                           VyDbIdMapping& idMap, bool isPrimary);
  virtual VySmartPtr<VyDbObject> wblockClone(const VyDbObject* object, VyDbObject* owner,
                                             VyDbIdMapping& idMap, bool isPrimary);
};
