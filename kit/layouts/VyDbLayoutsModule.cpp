// Registration of the layouts library's classes.
#include "kit/layouts/VyDbLayoutsModule.h"

#include <mutex>

#include "kit/layouts/VyDbLayout.h"
#include "kit/layouts/VyDbLayoutDataPEImpl.h"
#include "kit/layouts/VyDbLayoutManagerImpl.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/layouts/VyDbPlotSettingsValidator.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

struct LayoutsModuleState {
  std::mutex lock;
  bool up = false;
};

LayoutsModuleState& layoutsModuleState() {
  static LayoutsModuleState state;
  return state;
}

} // namespace

void vyDbLayoutsRegisterClasses() {
  LayoutsModuleState& state = layoutsModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.up)
    throw VyError(eExtendedError);
  int step = 0;
  try {
    VyDbPlotSettings::rxInit();
    step = 1;
    VyDbLayout::rxInit();
    step = 2;
    vyDbRegisterLayoutManagerClasses(vyDbLayoutManagerPseudoConstructor);
    step = 3;
    vyDbRegisterPlotSettingsValidatorClasses();
    step = 4;
    vyDbLayoutsAttachPEs();
  } catch (...) {
    if (step >= 4)
      vyDbUnregisterPlotSettingsValidatorClasses();
    if (step >= 3)
      vyDbUnregisterLayoutManagerClasses();
    if (step >= 2)
      VyDbLayout::rxUninit();
    if (step >= 1)
      VyDbPlotSettings::rxUninit();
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
  vyDbLayoutsDetachPEs();
  vyDbUnregisterPlotSettingsValidatorClasses();
  vyDbUnregisterLayoutManagerClasses();
  VyDbLayout::rxUninit();
  VyDbPlotSettings::rxUninit();
}

bool vyDbLayoutsClassesRegistered() {
  LayoutsModuleState& state = layoutsModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.up;
}
