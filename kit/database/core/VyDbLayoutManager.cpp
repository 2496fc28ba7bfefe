#include "kit/database/core/VyDbLayoutManager.h"

#include <map>
#include <mutex>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbLayoutManagerReactor, VyRxObject, nullptr)

VyDbLayoutManagerReactor::~VyDbLayoutManagerReactor() = default;
void VyDbLayoutManagerReactor::layoutCreated(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutToBeRemoved(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutRemoved(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutRemovalAborted(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutToBeCopied(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutCopied(const VyString&, const VyDbObjectId&, const VyString&,
                                            const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutCopyAborted(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutToBeRenamed(const VyString&, const VyString&,
                                                 const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutRenamed(const VyString&, const VyString&,
                                             const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutRenameAborted(const VyString&, const VyString&,
                                                   const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutSwitched(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::plotStyleTableChanged(const VyString&, const VyDbObjectId&) {}
void VyDbLayoutManagerReactor::layoutToBeDeactivated(const VyString&, const VyDbObjectId&) {}

VY_RX_DEFINE_MEMBERS(VyDbLayoutManager, VyRxObject, nullptr)

VyDbLayoutManager::VyDbLayoutManager() = default;

VyDbLayoutManager::~VyDbLayoutManager() {
  for (uint32_t i = 0; i < m_reactors.length(); ++i)
    m_reactors[i]->releaseReference();
}

void VyDbLayoutManager::addReactor(VyDbLayoutManagerReactor* reactor) {
  if (!reactor || hasReactor(reactor))
    return;
  reactor->addReference();
  m_reactors.append(reactor);
}

void VyDbLayoutManager::removeReactor(VyDbLayoutManagerReactor* reactor) {
  for (uint32_t i = 0; i < m_reactors.length(); ++i) {
    if (m_reactors[i] == reactor) {
      m_reactors.removeAt(i);
      reactor->releaseReference();
      return;
    }
  }
}

bool VyDbLayoutManager::hasReactor(const VyDbLayoutManagerReactor* reactor) const {
  for (uint32_t i = 0; i < m_reactors.length(); ++i)
    if (m_reactors[i] == reactor)
      return true;
  return false;
}

VyArray<VyDbLayoutManagerReactor*> VyDbLayoutManager::reactors() const { return m_reactors; }

void vyDbRegisterLayoutManagerClasses(VyPseudoConstructor layoutManagerConstructor) {
  vyrxInitClass(VyDbLayoutManagerReactor::g_pDesc, u"VyDbLayoutManagerReactor", VyRxObject::desc());
  try {
    vyrxInitClass(VyDbLayoutManager::g_pDesc, u"VyDbLayoutManager", VyRxObject::desc(),
                  layoutManagerConstructor);
  } catch (...) {
    vyrxUninitClass(VyDbLayoutManagerReactor::g_pDesc);
    throw;
  }
}

namespace {
// The managers kept per host. A manager holds no pointer to its host, so a host that goes away
// without forgetting its manager leaves only a stale key behind.
struct LayoutManagerRegistryState {
  std::mutex lock;
  std::map<VyDbHostAppServices*, VySmartPtr<VyDbLayoutManager>> managers;
};
LayoutManagerRegistryState& layoutManagerRegistryState() {
  // Never destroyed: a host that is itself a static object forgets its manager when it goes
  // away, which may be after the end of this function's statics.
  static LayoutManagerRegistryState* s_pState = new LayoutManagerRegistryState();
  return *s_pState;
}
} // namespace

void vyDbUnregisterLayoutManagerClasses() {
  {
    // Managers made by the records that go away would outlive their code's registration.
    LayoutManagerRegistryState& state = layoutManagerRegistryState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.managers.clear();
  }
  bool managerMissing = VyDbLayoutManager::g_pDesc == nullptr;
  if (!managerMissing)
    vyrxUninitClass(VyDbLayoutManager::g_pDesc);
  vyrxUninitClass(VyDbLayoutManagerReactor::g_pDesc);
  if (managerMissing)
    vyrxThrowNotInitialized();
}

VySmartPtr<VyDbLayoutManager> vyDbLayoutManagerOf(VyDbHostAppServices* host) {
  if (!host)
    host = vyDbDefaultHostServices();
  LayoutManagerRegistryState& state = layoutManagerRegistryState();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.managers.find(host);
  if (it != state.managers.end())
    return it->second;
  VyRxClass* cls = VyDbLayoutManager::desc();
  if (!cls || !cls->constructor())
    vyrxThrowNotInitialized();
  VySmartPtr<VyDbLayoutManager> manager(cls->create());
  if (manager.isNull())
    vyrxThrowNotInitialized();
  state.managers[host] = manager;
  return manager;
}

VySmartPtr<VyDbLayoutManager> vyDbLayoutManagerFor(const VyDbDatabase* database) {
  return vyDbLayoutManagerOf(database ? database->getHostServices() : nullptr);
}

void vyDbForgetLayoutManager(VyDbHostAppServices* host) {
  LayoutManagerRegistryState& state = layoutManagerRegistryState();
  VySmartPtr<VyDbLayoutManager> keep;
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.managers.find(host);
  if (it != state.managers.end()) {
    keep = it->second;
    state.managers.erase(it);
  }
}
