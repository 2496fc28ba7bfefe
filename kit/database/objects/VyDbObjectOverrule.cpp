#include "kit/database/objects/VyDbObjectOverrule.h"

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbObjectOverrule, VyRxOverrule, nullptr)

namespace {
VyDbObjectOverrule* objOverruleNext(const VyDbObjectOverrule* current, const VyDbObject* object,
                                    VyRxOverruleCall& call) {
  return static_cast<VyDbObjectOverrule*>(call.next(current, object, VyRxOverrule::kObject));
}
} // namespace

VyResult VyDbObjectOverrule::open(VyDbObject* object, VyDbOpenMode mode) {
  VyRxOverruleCall call;
  if (VyDbObjectOverrule* next = objOverruleNext(this, object, call))
    return next->open(object, mode);
  return object->subOpen(mode);
}

VyResult VyDbObjectOverrule::close(VyDbObject* object) {
  VyRxOverruleCall call;
  if (VyDbObjectOverrule* next = objOverruleNext(this, object, call))
    return next->close(object);
  object->subClose();
  return eOk;
}

VyResult VyDbObjectOverrule::erase(VyDbObject* object, bool erasing) {
  VyRxOverruleCall call;
  if (VyDbObjectOverrule* next = objOverruleNext(this, object, call))
    return next->erase(object, erasing);
  return object->subErase(erasing);
}

VySmartPtr<VyDbObject> VyDbObjectOverrule::deepClone(const VyDbObject* object, VyDbObject* owner,
                                                     VyDbIdMapping& idMap, bool isPrimary) {
  VyRxOverruleCall call;
  if (VyDbObjectOverrule* next = objOverruleNext(this, object, call))
    return next->deepClone(object, owner, idMap, isPrimary);
  return object->subDeepClone(owner, idMap, isPrimary);
}

VySmartPtr<VyDbObject> VyDbObjectOverrule::wblockClone(const VyDbObject* object,
                                                       VyDbObject* owner, VyDbIdMapping& idMap,
                                                       bool isPrimary) {
  VyRxOverruleCall call;
  if (VyDbObjectOverrule* next = objOverruleNext(this, object, call))
    return next->wblockClone(object, owner, idMap, isPrimary);
  return object->subWblockClone(owner, idMap, isPrimary);
}

// ---- The object's public hooks ask the first applicable overrule --------------------------------

VyResult VyDbObject::runOpenHook(VyDbOpenMode mode) {
  if (!isDatabaseObjectItself()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kObject))
      return static_cast<VyDbObjectOverrule*>(o)->open(this, mode);
  }
  return subOpen(mode);
}

void VyDbObject::runCloseHook() {
  if (!isDatabaseObjectItself()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kObject)) {
      static_cast<VyDbObjectOverrule*>(o)->close(this);
      return;
    }
  }
  subClose();
}

VyResult VyDbObject::runEraseHook(bool erasing) {
  if (!isDatabaseObjectItself()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kObject))
      return static_cast<VyDbObjectOverrule*>(o)->erase(this, erasing);
  }
  return subErase(erasing);
}
