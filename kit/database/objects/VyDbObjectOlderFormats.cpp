// Steps that every object's data part runs around saves and loads.
#include "VyDbObject.h"
#include "VyDbObjectImpl.h"
#include "VyDbStub.h"

void VyDbObjectImpl::prepareForOlderSave(VyDbObject*, int32_t, int32_t) {}

void VyDbObjectImpl::restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType,
                                                  int32_t version, VyDbAuditInfo*) {
  restoreAfterOlderLoad(object, saveType, version);
}

void VyDbObjectImpl::restoreAfterOlderLoad(VyDbObject*, int32_t, int32_t) {}

void VyDbObject::restoreAfterOlderLoadOnce(int32_t saveType, int32_t version,
                                           VyDbAuditInfo* audit) {
  VyDbStub* stub = m_pImpl->m_id.stub();
  if (stub) {
    if (stub->hasFlags(VyDbStub::kRestoredAfterOlderLoad))
      return;
    stub->setFlags(VyDbStub::kRestoredAfterOlderLoad);
  }
  m_pImpl->restoreAfterOlderLoadAudited(this, saveType, version, audit);
}
