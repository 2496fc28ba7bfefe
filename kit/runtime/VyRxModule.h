#pragma once
// Modules: named units whose initialization registers their classes and services. Every module
// is linked into the program; a name becomes a module through the static module table that the
// application hands over before the runtime starts.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyRxModule : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxModule);

  // The library the module came from; null for every module linked into the program.
  virtual void* libraryHandle() const = 0;
  // Destroys the module object.
  virtual void deleteModule() = 0;
  // Registers the module's classes and services; may throw VyError.
  virtual void initModule() = 0;
  // Removes what initModule registered; may throw VyError.
  virtual void uninitModule() = 0;
  // The name under which the module was created.
  virtual VyString moduleName() const = 0;
};

using VyRxModulePtr = VySmartPtr<VyRxModule>;

// Entry function of the static module table: a new, unregistered module (count 0) carrying the
// requested name, or null.
using VyRxModuleEntryFunc = VyRxModule* (*)(const VyString& moduleName);

// One row of the static module table; the table ends with a row whose name is null.
struct VyRxStaticModuleEntry {
  const char16_t* name;
  VyRxModuleEntryFunc entry;
};

// Stores the application's table (the pointer, not a copy); null removes it. Called once,
// before the runtime starts.
void vyrxSetStaticModuleTable(const VyRxStaticModuleEntry* table);
const VyRxStaticModuleEntry* vyrxStaticModuleTable();

// The table lookup: an entry matches when its name equals the request, or its name followed by
// ".nx" does (ordinal, case-sensitive). The first match's entry function is called with the
// request. Null when no table is set or nothing matches.
VyRxModule* vyrxFindStaticModule(const VyString& request);

// Module object of a statically linked module: the name it was created under and a count that
// starts at 0. Releasing the last reference does not delete it; the linker deletes it through
// deleteModule when it unloads it. T derives from VyRxModule and implements initModule and
// uninitModule.
template <class T> class VyRxStaticModule : public T {
  std::atomic<int32_t> m_nRefCounter{0};
  VyString m_moduleName;

public:
  explicit VyRxStaticModule(const VyString& moduleName) : m_moduleName(moduleName) {}
  VY_HEAP_OPERATORS()

  void addReference() override { m_nRefCounter.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override { m_nRefCounter.fetch_sub(1, std::memory_order_acq_rel); }
  uint32_t referenceCount() const override {
    return static_cast<uint32_t>(m_nRefCounter.load(std::memory_order_acquire));
  }
  void* libraryHandle() const override { return nullptr; }
  void deleteModule() override { delete this; }
  VyString moduleName() const override { return m_moduleName; }

  // Usable directly as the entry function of a table row.
  static VyRxModule* createModule(const VyString& moduleName) {
    return new VyRxStaticModule<T>(moduleName);
  }
};
