#pragma once
// The classes the database root module registers: the class records of its start, in order, and
// the stand-ins for the services it publishes whose own subsystems are not part of the kit yet
// (the TrueType engine and the abstract view of graphics views). Every operation of a stand-in
// throws 3 "Not implemented yet"; none pretends to a result.
#include <cstddef>

#include "kit/gi/VyAbstractViewPE.h"
#include "kit/runtime/VyRxObject.h"

struct VyDbClassRowTable;

// The TrueType engine published under "TT_FONT_ENGINE". It has no operations yet.
class VyTrueTypeEngine : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyTrueTypeEngine);
};

class VyTrueTypeEngineWin : public VyTrueTypeEngine {
public:
  VY_RX_DECLARE_MEMBERS(VyTrueTypeEngineWin);
};

// The abstract view of a graphics-system view, attached to the "VyGsView" class record.
// Graphics-system views do not exist yet: only the answers that hold for every such view are
// given (no view offset, the world as UCS, no named UCS); the rest throws 3.
class VyAbstractViewPeForGsView : public VyAbstractViewPE {
public:
  VY_RX_DECLARE_MEMBERS(VyAbstractViewPeForGsView);
  VyGeVector2d viewOffset(const VyRxObject* view) const override;
  VyDbStub* ucsName(const VyRxObject* view) const override;
  void ucs(const VyRxObject* view, VyGePoint3d& origin, VyGeVector3d& xAxis,
           VyGeVector3d& yAxis) const override;
};

// The one instance of each static object (their reference counting does nothing).
VyTrueTypeEngineWin* vyDbTrueTypeEngine();
VyAbstractViewPeForGsView* vyDbAbstractViewPeForGsView();

// The root module's class rows in registration order. The start registers them in slices; the
// first row of each slice after the first is named here.
const VyDbClassRowTable& vyDbRootModuleClassTable();
extern const char16_t* const kVyDbRootRowsContexts;     // first row after the font classes
extern const char16_t* const kVyDbRootRowsAbstractView; // first row of the abstract views
extern const char16_t* const kVyDbRootRowsLast;         // first row of the last slice
