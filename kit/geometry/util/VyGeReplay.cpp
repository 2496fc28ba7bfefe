#include "kit/geometry/util/VyGeReplay.h"

VyGeReplay& VyGeReplay::instance() {
  // Created once, on first use; the language makes the first use thread-safe.
  static VyGeReplay s_recorder;
  return s_recorder;
}

bool VyGeReplay::isEnabled(const char*, const char*) const {
  // Recording is switched on only by the recorder's settings, and there are none.
  return false;
}

const char* vyGeReplayKindQualifier(VyGeEntityKind kind) {
  switch (kind) {
  case kNurbCurve2d:
  case kNurbCurve3d:
    return "nurbscurve";
  case kNurbSurface:
    return "nurbssurface";
  default:
    return "analytic";
  }
}
