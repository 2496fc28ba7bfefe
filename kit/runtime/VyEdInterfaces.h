#pragma once
// Editor and selection interfaces that other parts of the kit implement: user input and input
// trackers, the Lisp engine, selection sets and selection methods; and the errors through which
// editor input reports an empty answer, a keyword or other input. At this level they are class
// records and runtime-type answers only.
#include <cstdint>

#include "kit/runtime/VyEdCommandStack.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

// ---- Input errors ---------------------------------------------------------------------------

// The answer was empty. A handler for VyEdCancel catches it too. Describes itself as
// "Exception: VyEdEmptyInput()" with code 313.
class VyEdEmptyInput : public VyEdCancel {
public:
  VyEdEmptyInput();
};

// The user chose one of the prompt's keywords.
class VyEdKeyword : public VyEdException {
public:
  VyEdKeyword(int32_t keywordIndex, const VyString& keyword);
  int32_t keywordIndex() const;
  const VyString& keyword() const;
};

// The user gave other input than a value of the asked kind.
class VyEdOtherInput : public VyEdException {
public:
  explicit VyEdOtherInput(const VyString& input);
  const VyString& string() const;
};

// ---- User input and trackers ----------------------------------------------------------------

class VyEdUserIO : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdUserIO);
};

class VyEdBaseUserIO : public VyEdUserIO {
public:
  VY_RX_DECLARE_MEMBERS(VyEdBaseUserIO);
};

class VyEdInputTracker : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdInputTracker);
};

class VyEdIntegerTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdIntegerTracker);
};

class VyEdRealTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdRealTracker);
};

class VyEdStringTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdStringTracker);
};

class VyEdPointTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdPointTracker);
};

class VyEdPointDefTracker : public VyEdPointTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdPointDefTracker);
};

class VyEdColorTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VyEdColorTracker);
};

class VySSetTracker : public VyEdInputTracker {
public:
  VY_RX_DECLARE_MEMBERS(VySSetTracker);
};

// ---- Lisp -----------------------------------------------------------------------------------

class VyEdLispEngineReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdLispEngineReactor);
};

class VyEdLispEngine : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdLispEngine);
};

class VyEdLispModule : public VyRxModule {
public:
  VY_RX_DECLARE_MEMBERS(VyEdLispModule);
};

// ---- Selection ------------------------------------------------------------------------------

class VySelectionSetIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VySelectionSetIterator);
};

class VySelectionSet : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VySelectionSet);
};

// How a member of a selection set was selected.
class VyDbSelectionMethod : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbSelectionMethod);
};

// Selection by what a viewport shows. The database's selection services implement it and add
// the viewport, the points and the mode of the selection.
class VyDbVisualSelection : public VyDbSelectionMethod {
public:
  VY_RX_DECLARE_MEMBERS(VyDbVisualSelection);

  enum Mode : int32_t {
    kPoint = 0,
    kBox = 1,
    kWindow = 2,
    kCrossing = 3,
    kFence = 4,
    kWPoly = 5,
    kCPoly = 6
  };
};

// ---- Registration ---------------------------------------------------------------------------
// Each pair works like the class-registration functions: init creates the records in the order
// listed (313 "Extended error", creating nothing, when one exists), uninit removes every one that
// exists (255 "Not initialized yet" when one was missing).

// "VyEdCommandContext", "VyEdCommand", "VyEdCommandStackReactor", "GroupHolder",
// "VyEdCommandStack", "VyEdUserIO", "VyEdBaseUserIO", "VyEdInputTracker", "VyEdIntegerTracker",
// "VyEdRealTracker", "VyEdStringTracker", "VyEdPointTracker", "VyEdPointDefTracker",
// "VyEdColorTracker", "VySSetTracker"; uninit in the reverse order.
void vyedInitCommandClasses();
void vyedUninitCommandClasses();

// "VyEdLispEngineReactor", "VyEdLispEngine", "VyEdLispModule"; uninit in the same order.
void vyedInitLispClasses();
void vyedUninitLispClasses();

// "VySelectionSetIterator", "VySelectionSet"; uninit in the reverse order.
void vyedInitSelectionSetClasses();
void vyedUninitSelectionSetClasses();

// "VyDbSelectionMethod", "VyDbVisualSelection" (the database core module's); uninit in the
// reverse order.
void vyedInitSelectionMethodClasses();
void vyedUninitSelectionMethodClasses();
