#include "kit/gi/VyAuditInfo.h"

#include <atomic>

#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"

class VyAuditInfoImpl {
public:
  explicit VyAuditInfoImpl(VyAuditInfo* owner) : m_owner(owner) {}

  bool m_hasErrors = false;
  bool m_fixErrors = false;
  int32_t m_entities = 0;
  int32_t m_errorsFound = 0;
  int32_t m_errorsFixed = 0;
  int32_t m_errorCountOffset = 0;
  VyAuditInfo* m_owner;
  int32_t m_printDest = 3;
  VyAuditInfo::MsgInfo m_lastInfo;
};

namespace {
std::atomic<VyAuditInfoDestroyedHook> g_destroyedHook{nullptr};
}

VyAuditInfoDestroyedHook vySetAuditInfoDestroyedHook(VyAuditInfoDestroyedHook hook) {
  return g_destroyedHook.exchange(hook);
}

VyAuditInfo::VyAuditInfo() : m_pImpl(std::make_unique<VyAuditInfoImpl>(this)) {}

VyAuditInfo::~VyAuditInfo() {
  if (VyAuditInfoDestroyedHook hook = g_destroyedHook.load())
    hook(this);
}

void VyAuditInfo::printError(const VyRxObject* object, const VyString& value,
                             const VyString& validation, const VyString& defaultValue) {
  const VyRxClass* c = object ? object->runtimeClass() : nullptr;
  printError(c ? c->name() : VyString(u"Null"), value, validation, defaultValue);
}

void VyAuditInfo::printError(const VyString&, const VyString&, const VyString&, const VyString&) {}

void VyAuditInfo::printInfo(const VyString&) {}

const VyAuditInfo::MsgInfo& VyAuditInfo::lastInfo() const { return m_pImpl->m_lastInfo; }

void VyAuditInfo::setLastInfo(const MsgInfo& info) { m_pImpl->m_lastInfo = info; }

bool VyAuditInfo::fixErrors() const { return m_pImpl->m_fixErrors; }
void VyAuditInfo::setFixErrors(bool on) { m_pImpl->m_fixErrors = on; }
int32_t VyAuditInfo::errorCount() const {
  return m_pImpl->m_errorsFound - m_pImpl->m_errorCountOffset;
}
int32_t VyAuditInfo::numErrors() const { return m_pImpl->m_errorsFound; }
int32_t VyAuditInfo::numFixes() const { return m_pImpl->m_errorsFixed; }
void VyAuditInfo::countErrorsFound(int32_t n) { m_pImpl->m_errorsFound += n; }
void VyAuditInfo::countErrorsFixed(int32_t n) { m_pImpl->m_errorsFixed += n; }
void VyAuditInfo::setErrorCountOffset(int32_t offset) { m_pImpl->m_errorCountOffset = offset; }
bool VyAuditInfo::hasErrors() const { return m_pImpl->m_hasErrors; }
void VyAuditInfo::markErrors() { m_pImpl->m_hasErrors = true; }
int32_t VyAuditInfo::numEntities() const { return m_pImpl->m_entities; }
void VyAuditInfo::incrementEntities() { ++m_pImpl->m_entities; }
int32_t VyAuditInfo::printDest() const { return m_pImpl->m_printDest; }
void VyAuditInfo::setPrintDest(int32_t destination) { m_pImpl->m_printDest = destination; }
