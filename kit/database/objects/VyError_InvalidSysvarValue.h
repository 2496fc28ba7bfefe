#pragma once
// The error of a refused system-variable value: result code 5 "Invalid input", with a text that
// names the accepted bounds ("Requires %d or %d only.", "Requires an integer between %d and
// %d.", "Requires a real between %g and %g.") or, without bounds, the variable ("Cannot set %s
// to that value.").
#include <cstdint>

#include "VyError.h"
#include "VyString.h"

class VyResBuf;

class VyError_InvalidSysvarValue : public VyError {
public:
  // Bounds as result buffers (the lower may be null); the text is built from their kind.
  VyError_InvalidSysvarValue(const VyString& name, const VyResBuf* lower, const VyResBuf* upper);
  // Integer bounds (16-bit values: "Requires %d or %d only." when they are 0 and 1, else
  // "Requires an integer between %d and %d.").
  VyError_InvalidSysvarValue(const VyString& name, int32_t lower, int32_t upper);
  // Real bounds ("Requires a real between %g and %g.").
  VyError_InvalidSysvarValue(const VyString& name, double lower, double upper);
  // No bounds: "Cannot set NAME to that value.".
  explicit VyError_InvalidSysvarValue(const VyString& name);

  // The variable's name as given (may be empty).
  VyString name() const;
};
