// The sequence-end entity.
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/runtime/VyRxClass.h"

namespace {
VySmartPtr<VyRxObject> seqEndPseudoConstructor() {
  // The object's own reference count closes it when the last reference goes.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbSequenceEnd()), kVyRxObjAttach);
}
} // namespace

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbSequenceEnd, VyDbEntity, kFixedType, seqEndPseudoConstructor,
                                u"AcDbSequenceEnd", u"SEQEND", vyDwgNumber(VyDwgRelease::kR13), 0,
                                0, 0)

VyDbSequenceEnd::VyDbSequenceEnd() = default;
VyDbSequenceEnd::~VyDbSequenceEnd() = default;
