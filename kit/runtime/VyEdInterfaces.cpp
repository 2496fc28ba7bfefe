#include "kit/runtime/VyEdInterfaces.h"

#include <exception>

#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxClassGroup.h"

VY_RX_DEFINE_MEMBERS(VyEdUserIO, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdBaseUserIO, VyEdUserIO, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdInputTracker, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdIntegerTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdRealTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdStringTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdPointTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdPointDefTracker, VyEdPointTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdColorTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VySSetTracker, VyEdInputTracker, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdLispEngineReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdLispEngine, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdLispModule, VyRxModule, nullptr)
VY_RX_DEFINE_MEMBERS(VySelectionSetIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VySelectionSet, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbSelectionMethod, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbVisualSelection, VyDbSelectionMethod, nullptr)

// ---- Input errors ---------------------------------------------------------------------------

namespace {

class EmptyInput : public EdExceptionCtx {
public:
  VyString description() const override { return VyString(u"Exception: VyEdEmptyInput()"); }
};

class EdInterfacesKeywordCtx : public EdExceptionCtx {
public:
  EdInterfacesKeywordCtx(int32_t index, const VyString& keyword)
      : m_index(index), m_keyword(keyword) {}
  VyString description() const override {
    VyString text(u"Exception: VyEdKeyword(");
    text += m_keyword;
    text += u")";
    return text;
  }
  int32_t m_index;
  VyString m_keyword;
};

class EdInterfacesOtherInputCtx : public EdExceptionCtx {
public:
  explicit EdInterfacesOtherInputCtx(const VyString& input) : m_input(input) {}
  VyString description() const override {
    VyString text(u"Exception: VyEdOtherInput(");
    text += m_input;
    text += u")";
    return text;
  }
  VyString m_input;
};

} // namespace

VyEdEmptyInput::VyEdEmptyInput()
    : VyEdCancel(VyRxObjectImpl<EmptyInput, VyErrorContext>::createObject()) {}

VyEdKeyword::VyEdKeyword(int32_t keywordIndex, const VyString& keyword)
    : VyEdException(VyRxObjectImpl<EdInterfacesKeywordCtx, VyErrorContext>::createObject(
          keywordIndex, keyword)) {}

// The only constructor builds the keyword context, so the context is always one.
int32_t VyEdKeyword::keywordIndex() const {
  return static_cast<const EdInterfacesKeywordCtx*>(context().get())->m_index;
}

const VyString& VyEdKeyword::keyword() const {
  return static_cast<const EdInterfacesKeywordCtx*>(context().get())->m_keyword;
}

VyEdOtherInput::VyEdOtherInput(const VyString& input)
    : VyEdException(
          VyRxObjectImpl<EdInterfacesOtherInputCtx, VyErrorContext>::createObject(input)) {}

const VyString& VyEdOtherInput::string() const {
  return static_cast<const EdInterfacesOtherInputCtx*>(context().get())->m_input;
}

// ---- Registration ---------------------------------------------------------------------------

namespace {

#define ED_INTERFACES_STEP(ClassName)                                                              \
  { ClassName::rxInit, ClassName::rxUninit }

const VyRxClassGroupStep kEdInterfacesInputSteps[] = {
    ED_INTERFACES_STEP(VyEdUserIO),       ED_INTERFACES_STEP(VyEdBaseUserIO),
    ED_INTERFACES_STEP(VyEdInputTracker), ED_INTERFACES_STEP(VyEdIntegerTracker),
    ED_INTERFACES_STEP(VyEdRealTracker),  ED_INTERFACES_STEP(VyEdStringTracker),
    ED_INTERFACES_STEP(VyEdPointTracker), ED_INTERFACES_STEP(VyEdPointDefTracker),
    ED_INTERFACES_STEP(VyEdColorTracker), ED_INTERFACES_STEP(VySSetTracker),
};
const VyRxClassGroupStep kEdInterfacesInputStopSteps[] = {
    ED_INTERFACES_STEP(VySSetTracker),       ED_INTERFACES_STEP(VyEdColorTracker),
    ED_INTERFACES_STEP(VyEdPointDefTracker), ED_INTERFACES_STEP(VyEdPointTracker),
    ED_INTERFACES_STEP(VyEdStringTracker),   ED_INTERFACES_STEP(VyEdRealTracker),
    ED_INTERFACES_STEP(VyEdIntegerTracker),  ED_INTERFACES_STEP(VyEdInputTracker),
    ED_INTERFACES_STEP(VyEdBaseUserIO),      ED_INTERFACES_STEP(VyEdUserIO),
};
const VyRxClassGroupStep kEdInterfacesLispSteps[] = {
    ED_INTERFACES_STEP(VyEdLispEngineReactor),
    ED_INTERFACES_STEP(VyEdLispEngine),
    ED_INTERFACES_STEP(VyEdLispModule),
};
const VyRxClassGroupStep kEdInterfacesSelectionSetSteps[] = {
    ED_INTERFACES_STEP(VySelectionSetIterator),
    ED_INTERFACES_STEP(VySelectionSet),
};
const VyRxClassGroupStep kEdInterfacesSelectionSetStopSteps[] = {
    ED_INTERFACES_STEP(VySelectionSet),
    ED_INTERFACES_STEP(VySelectionSetIterator),
};
const VyRxClassGroupStep kEdInterfacesSelectionMethodSteps[] = {
    ED_INTERFACES_STEP(VyDbSelectionMethod),
    ED_INTERFACES_STEP(VyDbVisualSelection),
};
const VyRxClassGroupStep kEdInterfacesSelectionMethodStopSteps[] = {
    ED_INTERFACES_STEP(VyDbVisualSelection),
    ED_INTERFACES_STEP(VyDbSelectionMethod),
};

#undef ED_INTERFACES_STEP

template <size_t N> void edInterfacesInit(const VyRxClassGroupStep (&steps)[N]) {
  vyrxInitClassGroup(steps, N);
}
template <size_t N> void edInterfacesUninit(const VyRxClassGroupStep (&steps)[N]) {
  vyrxUninitClassGroup(steps, N);
}

} // namespace

void vyedInitCommandClasses() {
  vyedInitCommandStackClasses();
  try {
    edInterfacesInit(kEdInterfacesInputSteps);
  } catch (...) {
    try {
      vyedUninitCommandStackClasses();
    } catch (...) {
      // The init's own error is the one to report.
    }
    throw;
  }
}

void vyedUninitCommandClasses() {
  std::exception_ptr first;
  try {
    edInterfacesUninit(kEdInterfacesInputStopSteps);
  } catch (...) {
    first = std::current_exception();
  }
  try {
    vyedUninitCommandStackClasses();
  } catch (...) {
    if (!first)
      first = std::current_exception();
  }
  if (first)
    std::rethrow_exception(first);
}

void vyedInitLispClasses() { edInterfacesInit(kEdInterfacesLispSteps); }
void vyedUninitLispClasses() { edInterfacesUninit(kEdInterfacesLispSteps); }

void vyedInitSelectionSetClasses() { edInterfacesInit(kEdInterfacesSelectionSetSteps); }
void vyedUninitSelectionSetClasses() { edInterfacesUninit(kEdInterfacesSelectionSetStopSteps); }

void vyedInitSelectionMethodClasses() { edInterfacesInit(kEdInterfacesSelectionMethodSteps); }
void vyedUninitSelectionMethodClasses() {
  edInterfacesUninit(kEdInterfacesSelectionMethodStopSteps);
}
