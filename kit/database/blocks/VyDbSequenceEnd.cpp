// The sequence-end entity.
#include "kit/database/blocks/VyDbSequenceEnd.h"

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/database/objects/VyDbRxMembers.h"

namespace {
VySmartPtr<VyRxObject> seqEndPseudoConstructor() {
  // The object's own reference count closes it when the last reference goes.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbSequenceEnd()), kVyRxObjAttach);
}
} // namespace

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbSequenceEnd, VyDbEntity, kFixedType, seqEndPseudoConstructor,
                                u"AcDbSequenceEnd", u"SEQEND", 19, 0, 0, 0)

VyDbSequenceEnd::VyDbSequenceEnd() = default;
VyDbSequenceEnd::~VyDbSequenceEnd() = default;
