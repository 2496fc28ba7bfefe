// Registration of the layouts library's classes.
#include "VyDbLayoutsModule.h"

#include <mutex>

#include "VyDbLayout.h"
#include "VyDbLayoutManagerImpl.h"
#include "VyDbPlotSettings.h"
#include "VyError.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"

namespace {

struct LayoutsModuleState {
  std::mutex lock;
  bool up = false;
  // Records without a pseudo-constructor that stood under our names while the database core's
  // placeholders were there; they are put back when our records go.
  VySmartPtr<VyRxObject> stashedPlotSettings;
  VySmartPtr<VyRxObject> stashedLayout;
};

LayoutsModuleState& layoutsModuleState() {
  static LayoutsModuleState state;
  return state;
}

// Takes a placeholder record (one without pseudo-constructor) out of the class dictionary so that
// the real record can take its name.
VySmartPtr<VyRxObject> layoutsModuleTakePlaceholder(const char16_t* name) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  if (!classes)
    return VySmartPtr<VyRxObject>();
  const VyString key(name);
  VySmartPtr<VyRxObject> entry = classes->getAt(key);
  VyRxClass* cls = VyRxClass::cast(entry.get());
  if (!cls || cls->constructor())
    return VySmartPtr<VyRxObject>();
  classes->remove(key);
  return entry;
}

void layoutsModuleRestorePlaceholder(const char16_t* name, VySmartPtr<VyRxObject>& stashed) {
  if (!stashed)
    return;
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  if (classes && !classes->has(VyString(name)) && stashed->referenceCount() > 1)
    classes->putAt(VyString(name), stashed.get());
  stashed.release();
}

} // namespace

void vyDbLayoutsRegisterClasses() {
  LayoutsModuleState& state = layoutsModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.up)
    throw VyError(eExtendedError);
  state.stashedPlotSettings = layoutsModuleTakePlaceholder(u"AcDbPlotSettings");
  state.stashedLayout = layoutsModuleTakePlaceholder(u"AcDbLayout");
  int step = 0;
  try {
    VyDbPlotSettings::rxInit();
    step = 1;
    VyDbLayout::rxInit();
    step = 2;
    vyDbRegisterLayoutManagerClasses(vyDbLayoutManagerPseudoConstructor);
    step = 3;
  } catch (...) {
    if (step >= 2)
      VyDbLayout::rxUninit();
    if (step >= 1)
      VyDbPlotSettings::rxUninit();
    layoutsModuleRestorePlaceholder(u"AcDbLayout", state.stashedLayout);
    layoutsModuleRestorePlaceholder(u"AcDbPlotSettings", state.stashedPlotSettings);
    throw;
  }
  state.up = true;
}

void vyDbLayoutsUnregisterClasses() {
  LayoutsModuleState& state = layoutsModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.up)
    vyrxThrowNotInitialized();
  state.up = false;
  vyDbUnregisterLayoutManagerClasses();
  VyDbLayout::rxUninit();
  VyDbPlotSettings::rxUninit();
  layoutsModuleRestorePlaceholder(u"AcDbLayout", state.stashedLayout);
  layoutsModuleRestorePlaceholder(u"AcDbPlotSettings", state.stashedPlotSettings);
}

bool vyDbLayoutsClassesRegistered() {
  LayoutsModuleState& state = layoutsModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.up;
}
