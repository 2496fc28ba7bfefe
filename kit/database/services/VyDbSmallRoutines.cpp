// Small routines of the database core shared with other subsystems.
#include "kit/database/services/VyDbSmallRoutines.h"

namespace {
// Never set: see vyDbDiffUndoEnabled.
const bool g_bSmallRoutinesDiffUndo = false;
} // namespace

const VyString& vyDbByLayerNameText() {
  static const VyString text(u"ByLayer");
  return text;
}

const VyString& vyDbByBlockNameText() {
  static const VyString text(u"ByBlock");
  return text;
}

bool vyDbIsByLayerName(const VyString& name) {
  return name.length() == 7 && name.iCompare(vyDbByLayerNameText()) == 0;
}

bool vyDbIsByBlockName(const VyString& name) {
  return name.length() == 7 && name.iCompare(vyDbByBlockNameText()) == 0;
}

bool vyDbDiffUndoEnabled() { return g_bSmallRoutinesDiffUndo; }
