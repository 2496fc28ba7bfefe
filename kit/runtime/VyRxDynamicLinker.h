#pragma once
// The dynamic linker: the one process-wide registry of loaded modules. It turns names into
// modules through the system services, runs each module's initialization once, counts its
// users through the module's reference count and tells reactors about every step.
#include <cstdint>

#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyRxDictionary;
class VyRxSystemServices;

// Observer of the linker; every notification does nothing by default.
class VyRxDLinkerReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDLinkerReactor);

  virtual void willLoadModule(const VyString& moduleName);
  virtual void moduleLoaded(VyRxModule* module);
  virtual void moduleLoadAborted(const VyString& moduleName);
  virtual void willUnloadModule(VyRxModule* module);
  virtual void moduleUnloaded(const VyString& moduleName);
  virtual void moduleUnloadAborted(VyRxModule* module);
};

class VyRxDynamicLinker : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDynamicLinker);

  // Adds the reactor (one reference) unless it is already there.
  virtual void addReactor(VyRxDLinkerReactor* reactor) = 0;
  virtual void removeReactor(VyRxDLinkerReactor* reactor) = 0;
  // The module under the name (loaded and initialized on first request), or null. Not found and
  // not silent throws VyError_FileNotFound.
  virtual VyRxModulePtr loadModule(const VyString& moduleName, bool silent) = 0;
  // True when the entry was removed; false when absent, still referenced, or when its
  // un-initialization failed (the module then stays loaded).
  virtual bool unloadModule(const VyString& moduleName) = 0;
  // Unloads every module nobody references; true when no module is left.
  virtual bool unloadUnreferenced() = 0;
  virtual VyRxModulePtr loadApp(const VyString& appName, bool silent) = 0;
  virtual VySmartPtr<VyRxSystemServices> systemServices() const = 0;
  virtual VySmartPtr<VyRxDictionary> systemRegistry() const = 0;
  // Initializes and enters a module. When a module is already entered under its name, that
  // module is returned and the given one is disposed of. Null when silent and initialization
  // failed; otherwise the failure is thrown again.
  virtual VyRxModule* registerModule(VyRxModule* module, bool silent) = 0;
  // Map entries, the names of modules that failed to register included.
  virtual uint32_t numModules() const = 0;
  virtual VyRxModulePtr getModule(const VyString& moduleName) const = 0;
  // The module at a position in key order and its key; null and an empty key beyond the end.
  virtual VyRxModulePtr getModuleAt(uint32_t index, VyString& moduleName) const = 0;
};

using VyRxDynamicLinkerPtr = VySmartPtr<VyRxDynamicLinker>;

// A new linker with the given services and an empty case-insensitive system registry.
VyRxDynamicLinkerPtr vyrxNewDynamicLinker(VyRxSystemServices* services);
// The linker of the running runtime; null while the runtime is down. No reference is added.
VyRxDynamicLinker* vyrxDynamicLinker();
// The module whose initModule is running, or null.
VyRxModule* vyrxModuleBeingInitialized();

// Map key of a request: base name (after the last "\" or "/") with ".nx" added when it has no
// extension. fileName receives the directory followed by the key; hasDirectory whether the
// request named a directory.
VyString vyrxSplitModuleName(const VyString& request, VyString& fileName, bool& hasDirectory);

// Loads a module whose entry function the caller knows.
VyRxModulePtr vyrxLoadModuleWithEntry(const VyString& moduleName, VyRxModuleEntryFunc entry);

// One line per loaded module: "key", then ":count" when the entry holds a module, then "\n".
VyString vyrxListModules(const VyRxDynamicLinker* linker);
// The list of the running linker, or an empty string without one.
VyString vyrxLoadedModulesText();
