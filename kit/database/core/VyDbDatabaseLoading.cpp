#include "kit/database/core/VyDbDatabaseLoading.h"

#include <mutex>
#include <type_traits>
#include <utility>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyDbDatabaseImpl* loadingImpl(const VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  return database->dbImpl();
}

} // namespace

VyDbDatabaseLoading::VyDbDatabaseLoading(const VyDbDatabase* database)
    : m_pImpl(loadingImpl(database)) {}

#define VY_DB_LOADING_DEFINE_RAW(NAME, TYPE)                                                       \
  static_assert(std::is_same_v<decltype(VyDbDatabaseImpl::m_hv##NAME), VY_DB_HV_CTYPE_##TYPE>,     \
                "the type of " #NAME " differs from its field");                                   \
  VY_DB_HV_CTYPE_##TYPE VyDbDatabaseLoading::raw##NAME() const { return m_pImpl->m_hv##NAME; }     \
  void VyDbDatabaseLoading::setRaw##NAME(VY_DB_HV_PARAM_##TYPE value) const {                      \
    m_pImpl->m_hv##NAME = value;                                                                   \
  }
VY_DB_LOADING_RAW_VARS(VY_DB_LOADING_DEFINE_RAW)
#undef VY_DB_LOADING_DEFINE_RAW

VyDbDimVarData& VyDbDatabaseLoading::rawDimVars() const { return m_pImpl->m_dimVars; }

bool VyDbDatabaseLoading::isLoading() const { return m_pImpl->m_bLoading; }
void VyDbDatabaseLoading::setLoading(bool loading) const { m_pImpl->m_bLoading = loading; }

void VyDbDatabaseLoading::addRecomposeObject(VyDbStub* stub) const {
  m_pImpl->addRecomposeObject(stub);
}
void VyDbDatabaseLoading::clearRecomposeObjects() const { m_pImpl->clearRecomposeObjects(); }

bool VyDbDatabaseLoading::hasCurrentAnnotationScale() const {
  return m_pImpl->m_currentAnnoScale.get() != nullptr;
}

bool VyDbDatabaseLoading::ensureClassListEntry(const VyRxClass* cls) const {
  if (!cls)
    return false;
  const VyString name = cls->name();
  if (m_pImpl->m_classList.find(name) != m_pImpl->m_classList.end())
    return false;
  VyDbClassListEntry entry;
  entry.m_name = name;
  entry.m_dxfName = cls->dxfName();
  entry.m_appName = cls->appName();
  entry.m_dwgVersion = cls->classVersion(&entry.m_maintenanceVersion);
  entry.m_proxyFlags = cls->proxyFlags();
  entry.m_customFlags = cls->customFlags();
  m_pImpl->m_classList.emplace(name, std::move(entry));
  return true;
}

VyRxObject* VyDbDatabaseLoading::dataStorage(VySmartPtr<VyRxObject> (*make)()) const {
  std::lock_guard<std::mutex> guard(m_pImpl->m_lazyMemberMutex);
  if (!m_pImpl->m_dataStorage && make)
    m_pImpl->m_dataStorage = make();
  return m_pImpl->m_dataStorage.get();
}
