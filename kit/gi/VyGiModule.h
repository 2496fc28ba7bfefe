#pragma once
// The vectorization module "WX_Gi.dll". Its start acquires the spatial index module, registers the
// class records of the whole vectorization pipeline in a fixed order, installs its reactor on the
// kit's threads counter, builds the metafile pool allocators and takes the raster processor when
// the program has one; its stop takes all of it back in the reverse order. The database core
// starts it. Small routines of the pipeline live beside it.
#include <cstdint>

#include "kit/geometry/core/VyGeArrays.h"
#include "kit/runtime/VyRxModule.h"

class MtAllocatorSet;
class ThreadsCounterReactor;

extern const char16_t* const kVyGiModuleName;           // "WX_Gi.dll"
extern const char16_t* const kVySpatialIndexModuleName; // "WX_SpatialIndex.dll"

class VyGiModuleObject : public VyRxModule {
public:
  // A class that is already registered stops the start with 313 "Extended error"; whatever this
  // start had done is taken back first.
  void initModule() override;
  // A class of the list that is not registered stops the stop there with 255 "Not initialized
  // yet".
  void uninitModule() override;
  // The "RasterProcessor" module taken at the start, or null when the program has none.
  VyRxModule* rasterProcessor() const { return m_pRasterProcessor.get(); }

private:
  VyRxModulePtr m_pRasterProcessor;
};

// Entry functions: a new module object (counter 0) under the name.
VyRxModule* vyGiModuleCreate(const VyString& moduleName);
VyRxModule* vySiModuleCreate(const VyString& moduleName);

// Acquires the module: loaded by name on first use (its start runs then), then one reference
// added. Release drops one reference and has the linker unload the module at 0; 255 "Not
// initialized yet" when the module is not held.
void vyGiModuleEntry();
void vyGiModuleRelease();
void vySiModuleEntry();
void vySiModuleRelease();
// The same acquisitions under the names the database core uses.
inline void vyGiModuleAcquire() { vyGiModuleEntry(); }
inline void vySiModuleAcquire() { vySiModuleEntry(); }
// The running modules, or null.
VyRxModule* vyGiModule();
VyRxModule* vySiModule();

// The acquisition behind the pairs above, for a module held through a slot that its own start
// sets: loaded by name with its entry function when the slot is empty, then one reference added.
void vyGiAcquireModule(VyRxModule*& slot, const char16_t* name, VyRxModuleEntryFunc entry);
// One reference dropped; at 0 the linker unloads the module by its name. 255 "Not initialized
// yet" when the slot is empty.
void vyGiReleaseModule(VyRxModule*& slot);

// The registered names of the module's classes, in registration order.
uint32_t vyGiModuleClassCount();
const char16_t* vyGiModuleClassName(uint32_t index);

// The module's reactor on the threads counter (a static object, no counting): announced worker
// threads (attribute bit 2) get their own sub-allocators in every pool allocator of the kit.
ThreadsCounterReactor* vyGiThreadCounterReactor();
// The two pool allocators of the metafile records (a plain and an enhanced one) while the module
// runs; null otherwise.
MtAllocatorSet* vyGiMetafileAllocators();

// True when the points (a last point equal to the first does not count) are more than two and
// the closed polygon through them does not cross itself. 28 "Invalid index" for no points.
bool vyGiIsValidClipBoundary(const VyGePoint2dArray& points);
