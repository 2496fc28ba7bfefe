#pragma once
// The geometry operation recorder as the replay hooks of the curve handles see it. A hooked
// operation asks isEnabled (operation name, qualifier) before it runs; only when the answer is
// true would it record its inputs and result. Recording is switched on by the recorder's
// settings; no settings exist in this kit, so every hook only forwards.
#include "kit/geometry/core/VyGeEntityKind.h"

class VyGeReplay {
public:
  // The process-wide recorder, created on first use (thread-safe).
  static VyGeReplay& instance();

  // True only when recording is switched on for the operation; always false here.
  bool isEnabled(const char* operationName, const char* qualifier = nullptr) const;

  VyGeReplay(const VyGeReplay&) = delete;
  VyGeReplay& operator=(const VyGeReplay&) = delete;

private:
  VyGeReplay() = default;
};

// The entity-kind qualifier passed with "projectpoint": "nurbscurve", "nurbssurface" or
// "analytic".
const char* vyGeReplayKindQualifier(VyGeEntityKind kind);

// The hook's question in one call.
inline bool vyGeReplayEnabled(const char* operationName, const char* qualifier = nullptr) {
  return VyGeReplay::instance().isEnabled(operationName, qualifier);
}
