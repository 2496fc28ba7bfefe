#include "kit/runtime/VyRxDynamicLinker.h"

#include <map>
#include <mutex>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxSystemServices.h"

VY_RX_DEFINE_MEMBERS(VyRxDLinkerReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxDynamicLinker, VyRxObject, nullptr)

void VyRxDLinkerReactor::willLoadModule(const VyString&) {}
void VyRxDLinkerReactor::moduleLoaded(VyRxModule*) {}
void VyRxDLinkerReactor::moduleLoadAborted(const VyString&) {}
void VyRxDLinkerReactor::willUnloadModule(VyRxModule*) {}
void VyRxDLinkerReactor::moduleUnloaded(const VyString&) {}
void VyRxDLinkerReactor::moduleUnloadAborted(VyRxModule*) {}

namespace {

// Module initialization runs under the linker's lock, so one process-wide value suffices; it is
// saved and restored around nested initializations.
VyRxModule* g_dlinkModuleBeingInitialized = nullptr;

struct DLinkKeyLess {
  bool operator()(const VyString& a, const VyString& b) const { return a.iCompare(b) < 0; }
};

using DLinkModuleMap = std::map<VyString, VyRxModule*, DLinkKeyLess>;
using DLinkReactorList = std::vector<VySmartPtr<VyRxDLinkerReactor>>;

bool dlinkIsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool dlinkIsDriveLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "name" -> "name.nx" unless it already ends in ".nx" (any case); blanks at both ends dropped.
VyString dlinkModuleFileName(const VyString& appName) {
  VyString name = appName;
  name.trimLeft();
  name.trimRight();
  const int32_t dot = name.reverseFind(u'.');
  if (dot > 0 && name.mid(dot).iCompare(u".nx") == 0)
    return name;
  return name + u".nx";
}

bool dlinkContainsKey(const std::vector<VyString>& keys, const VyString& key) {
  for (const VyString& k : keys)
    if (k.iCompare(key) == 0)
      return true;
  return false;
}

void dlinkAppendDecimal(VyString& text, uint32_t value) {
  char16_t digits[10];
  int32_t n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0)
    text += digits[--n];
}

} // namespace

VyString vyrxSplitModuleName(const VyString& request, VyString& fileName, bool& hasDirectory) {
  const char16_t* p = request.c_str();
  const int32_t len = request.length();
  int32_t baseStart = 0;
  for (int32_t i = len; i > 0; --i) {
    if (dlinkIsSeparator(p[i - 1])) {
      baseStart = i;
      break;
    }
  }
  // A bare drive prefix ("C:name") names a directory as well.
  if (baseStart == 0 && len >= 2 && p[1] == u':' && dlinkIsDriveLetter(p[0]))
    baseStart = 2;
  hasDirectory = baseStart > 0;
  VyString key = request.mid(baseStart);
  if (key.find(u'.') < 0)
    key += u".nx";
  fileName = hasDirectory ? request.left(baseStart) + key : key;
  return key;
}

namespace {

class VyRxDynamicLinkerImpl : public VyRxDynamicLinker {
public:
  explicit VyRxDynamicLinkerImpl(VyRxSystemServices* services)
      : m_pRegistry(vyrxNewCaseInsensitiveDictionary()), m_pServices(services) {}
  ~VyRxDynamicLinkerImpl() override = default;

  void addReactor(VyRxDLinkerReactor* reactor) override;
  void removeReactor(VyRxDLinkerReactor* reactor) override;
  VyRxModulePtr loadModule(const VyString& moduleName, bool silent) override;
  bool unloadModule(const VyString& moduleName) override;
  bool unloadUnreferenced() override;
  VyRxModulePtr loadApp(const VyString& appName, bool silent) override;
  VySmartPtr<VyRxSystemServices> systemServices() const override { return m_pServices; }
  VySmartPtr<VyRxDictionary> systemRegistry() const override { return m_pRegistry; }
  VyRxModule* registerModule(VyRxModule* module, bool silent) override;
  uint32_t numModules() const override;
  VyRxModulePtr getModule(const VyString& moduleName) const override;
  VyRxModulePtr getModuleAt(uint32_t index, VyString& moduleName) const override;

  VyString listModules() const;

private:
  using Lock = std::lock_guard<std::recursive_mutex>;

  bool hasReactor(const VyRxDLinkerReactor* reactor) const;
  bool isInitializing(const VyString& key) const;
  // Calls fn for each reactor of the moment the notification starts that is still registered at
  // the moment of its call.
  template <class Fn> void notify(Fn fn);

  VyRxModule* findInServices(const VyString& request, bool silent) const;
  // A module that failed to register: handed back to the services that made it.
  void disposeModule(VyRxModule* module) const;
  // An unloaded module: through the services only when it came from a library.
  void destroyModule(VyRxModule* module) const;
  void warnUnloadFailed(const VyString& moduleName, const VyError& err) const;

  DLinkReactorList m_reactors;
  VySmartPtr<VyRxDictionary> m_pRegistry;
  VySmartPtr<VyRxSystemServices> m_pServices;
  DLinkModuleMap m_modules;
  // Keys whose initModule is running (nested loads run inside the outer one).
  std::vector<VyString> m_initializing;
  mutable std::recursive_mutex m_lock;
};

} // namespace

bool VyRxDynamicLinkerImpl::hasReactor(const VyRxDLinkerReactor* reactor) const {
  for (const auto& r : m_reactors)
    if (r.get() == reactor)
      return true;
  return false;
}

bool VyRxDynamicLinkerImpl::isInitializing(const VyString& key) const {
  for (const VyString& k : m_initializing)
    if (k.iCompare(key) == 0)
      return true;
  return false;
}

template <class Fn> void VyRxDynamicLinkerImpl::notify(Fn fn) {
  if (m_reactors.empty())
    return;
  const DLinkReactorList snapshot = m_reactors;
  for (const auto& r : snapshot)
    if (hasReactor(r.get()))
      fn(r.get());
}

void VyRxDynamicLinkerImpl::addReactor(VyRxDLinkerReactor* reactor) {
  if (!reactor)
    return;
  Lock lock(m_lock);
  if (!hasReactor(reactor))
    m_reactors.emplace_back(reactor);
}

void VyRxDynamicLinkerImpl::removeReactor(VyRxDLinkerReactor* reactor) {
  Lock lock(m_lock);
  for (auto it = m_reactors.begin(); it != m_reactors.end(); ++it) {
    if (it->get() == reactor) {
      m_reactors.erase(it);
      return;
    }
  }
}

VyRxModule* VyRxDynamicLinkerImpl::findInServices(const VyString& request, bool silent) const {
  if (m_pServices)
    return m_pServices->loadModuleLibrary(request, silent);
  VyRxModule* module = vyrxFindStaticModule(request);
  if (!module && !silent)
    throw VyError_FileNotFound(request);
  return module;
}

void VyRxDynamicLinkerImpl::disposeModule(VyRxModule* module) const {
  if (m_pServices)
    m_pServices->unloadModuleLibrary(module);
  else
    module->deleteModule();
}

void VyRxDynamicLinkerImpl::destroyModule(VyRxModule* module) const {
  if (module->libraryHandle() && m_pServices)
    m_pServices->unloadModuleLibrary(module);
  else
    module->deleteModule();
}

void VyRxDynamicLinkerImpl::warnUnloadFailed(const VyString& moduleName, const VyError& err) const {
  if (!m_pServices)
    return;
  const VyString description = err.describe();
  m_pServices->warningText(m_pServices->formatMessageArgs(eErrorUnloadingModule, moduleName.c_str(),
                                                          description.c_str()));
}

VyRxModulePtr VyRxDynamicLinkerImpl::loadModule(const VyString& moduleName, bool silent) {
  if (moduleName.isEmpty()) {
    if (silent)
      return VyRxModulePtr();
    throw VyError_FileNotFound(moduleName);
  }
  VyString fileName;
  bool hasDirectory = false;
  const VyString key = vyrxSplitModuleName(moduleName, fileName, hasDirectory);
  Lock lock(m_lock);
  auto it = m_modules.find(key);
  if (it != m_modules.end())
    return VyRxModulePtr(it->second); // null for a name that failed before
  // Modules are linked into the program: only the base name can select one, whatever
  // directory the request names.
  VyRxModule* module = findInServices(key, true);
  if (!module) {
    if (silent)
      return VyRxModulePtr();
    throw VyError_FileNotFound(moduleName);
  }
  VyRxModule* registered = registerModule(module, silent);
  it = m_modules.find(key);
  if (it == m_modules.end() && !isInitializing(key))
    m_modules.emplace(key, nullptr);
  return VyRxModulePtr(registered);
}

VyRxModule* VyRxDynamicLinkerImpl::registerModule(VyRxModule* module, bool silent) {
  if (!module)
    return nullptr;
  const VyString name = module->moduleName();
  VyString fileName;
  bool hasDirectory = false;
  const VyString key = vyrxSplitModuleName(name, fileName, hasDirectory);
  Lock lock(m_lock);
  auto it = m_modules.find(key);
  if (it != m_modules.end() && it->second) {
    // The name is taken: the given module is not needed and would otherwise be lost.
    if (it->second != module)
      disposeModule(module);
    return it->second;
  }
  // A module whose initialization asks for itself, directly or through others, would start
  // over and over.
  if (isInitializing(key)) {
    disposeModule(module);
    if (silent)
      return nullptr;
    throw VyError(VyString(u"Circular module dependency: ") + name);
  }

  VyRxModule* const saved = g_dlinkModuleBeingInitialized;
  g_dlinkModuleBeingInitialized = module;
  m_initializing.push_back(key);
  try {
    notify([&](VyRxDLinkerReactor* r) { r->willLoadModule(name); });
    module->initModule();
    m_modules[key] = module;
    notify([&](VyRxDLinkerReactor* r) { r->moduleLoaded(module); });
    g_dlinkModuleBeingInitialized = saved;
    m_initializing.pop_back();
  } catch (...) {
    g_dlinkModuleBeingInitialized = saved;
    m_initializing.pop_back();
    it = m_modules.find(key);
    if (it != m_modules.end() && it->second == module)
      m_modules.erase(it);
    bool isKitError = false;
    try {
      throw;
    } catch (const VyError&) {
      isKitError = true;
    } catch (...) {
    }
    notify([&](VyRxDLinkerReactor* r) { r->moduleLoadAborted(name); });
    disposeModule(module);
    if (isKitError && silent)
      return nullptr;
    throw;
  }
  return module;
}

bool VyRxDynamicLinkerImpl::unloadModule(const VyString& moduleName) {
  VyString fileName;
  bool hasDirectory = false;
  const VyString key = vyrxSplitModuleName(moduleName, fileName, hasDirectory);
  Lock lock(m_lock);
  auto it = m_modules.find(key);
  if (it == m_modules.end())
    return false;
  VyRxModule* module = it->second;
  if (!module) {
    m_modules.erase(it);
    return true;
  }
  if (module->referenceCount() != 0)
    return false;
  const VyString mapKey = it->first;
  m_modules.erase(it);

  // A module whose un-initialization fails stays loaded: the class records it could not remove
  // still point at it.
  bool uninitDone = false;
  try {
    notify([&](VyRxDLinkerReactor* r) { r->willUnloadModule(module); });
    const VyString name = module->moduleName();
    module->uninitModule();
    uninitDone = true;
    notify([&](VyRxDLinkerReactor* r) { r->moduleUnloaded(name); });
  } catch (const VyError& err) {
    if (!uninitDone)
      m_modules.emplace(mapKey, module);
    notify([&](VyRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
    warnUnloadFailed(module->moduleName(), err);
    if (!uninitDone)
      return false;
  } catch (...) {
    if (!uninitDone)
      m_modules.emplace(mapKey, module);
    notify([&](VyRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
    if (uninitDone)
      destroyModule(module);
    throw;
  }
  destroyModule(module);
  return true;
}

bool VyRxDynamicLinkerImpl::unloadUnreferenced() {
  Lock lock(m_lock);
  // No iterator is kept across unloadModule: a module that cannot let go is taken out of the map
  // and put back, so its old node is gone even when the call fails.
  std::vector<VyString> refused; // uninitModule failed: asked once per call, warned once
  auto it = m_modules.begin();
  while (it != m_modules.end()) {
    const VyString key = it->first;
    const bool held = it->second && it->second->referenceCount() != 0;
    if (!held && !dlinkContainsKey(refused, key)) {
      if (unloadModule(key)) {
        it = m_modules.begin(); // the map has changed: walk again from the first key
        continue;
      }
      refused.push_back(key);
    }
    it = m_modules.upper_bound(key);
  }
  return m_modules.empty();
}

VyRxModulePtr VyRxDynamicLinkerImpl::loadApp(const VyString& appName, bool silent) {
  return loadModule(
      m_pServices ? m_pServices->moduleFileName(appName) : dlinkModuleFileName(appName), silent);
}

uint32_t VyRxDynamicLinkerImpl::numModules() const {
  Lock lock(m_lock);
  return static_cast<uint32_t>(m_modules.size());
}

VyRxModulePtr VyRxDynamicLinkerImpl::getModule(const VyString& moduleName) const {
  VyString fileName;
  bool hasDirectory = false;
  const VyString key = vyrxSplitModuleName(moduleName, fileName, hasDirectory);
  Lock lock(m_lock);
  auto it = m_modules.find(key);
  return it == m_modules.end() ? VyRxModulePtr() : VyRxModulePtr(it->second);
}

VyRxModulePtr VyRxDynamicLinkerImpl::getModuleAt(uint32_t index, VyString& moduleName) const {
  Lock lock(m_lock);
  if (index >= m_modules.size()) {
    moduleName.clear();
    return VyRxModulePtr();
  }
  auto it = m_modules.begin();
  std::advance(it, index);
  moduleName = it->first;
  return VyRxModulePtr(it->second);
}

VyString VyRxDynamicLinkerImpl::listModules() const {
  Lock lock(m_lock);
  VyString text;
  for (const auto& [key, module] : m_modules) {
    text += key;
    if (module) {
      text += u':';
      dlinkAppendDecimal(text, module->referenceCount());
    }
    text += u'\n';
  }
  return text;
}

VyRxDynamicLinkerPtr vyrxNewDynamicLinker(VyRxSystemServices* services) {
  return VyRxDynamicLinkerPtr(VyRxObjectImpl<VyRxDynamicLinkerImpl>::createObject(services).get());
}

VyRxModule* vyrxModuleBeingInitialized() { return g_dlinkModuleBeingInitialized; }

VyRxModulePtr vyrxLoadModuleWithEntry(const VyString& moduleName, VyRxModuleEntryFunc entry) {
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  if (!linker)
    vyrxThrowNotInitialized();
  VyRxModulePtr found = linker->loadModule(moduleName, true);
  if (found || !entry)
    return found;
  for (const VyRxStaticModuleEntry* e = vyrxStaticModuleTable(); e && e->name; ++e) {
    if (e->entry == entry)
      return linker->loadModule(VyString(e->name), false);
  }
  return VyRxModulePtr(linker->registerModule(entry(moduleName), false));
}

VyString vyrxListModules(const VyRxDynamicLinker* linker) {
  const auto* impl = dynamic_cast<const VyRxDynamicLinkerImpl*>(linker);
  return impl ? impl->listModules() : VyString();
}

VyString vyrxLoadedModulesText() { return vyrxListModules(vyrxDynamicLinker()); }
