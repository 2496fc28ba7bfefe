#pragma once
// The error of a refused system-variable value: result code 5 "Invalid input", with a text that
// names the accepted bounds ("Requires %d or %d only.", "Requires an integer between %d and
// %d.", "Requires a real between %g and %g.") or, without bounds, the variable ("Cannot set %s
// to that value."). Also the error of a header variable name that a reader cannot place
// ("Unknown System Variable %ls").
#include <cstdint>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyResBuf;

// An unknown variable name; code 5, text "Unknown System Variable NAME".
class VyErrorContextUnknownSysvar : public VyErrorContext {
public:
  explicit VyErrorContextUnknownSysvar(const VyString& name);
  VyString description() const override;
  VyResult code() const override { return eInvalidInput; }
  const VyString& name() const { return m_name; }

private:
  VyString m_name;
};

// A value outside its limits; code 5. The text follows the kind of the lower limit: integer
// kinds "Requires %d or %d only." (upper = lower + 1) or "Requires an integer between %d and
// %d.", real kinds "Requires a real between %g and %g."; no lower limit or another kind: the
// text of code 5.
class VyInvalidSysvarValueErrCtx : public VyErrorContext {
public:
  VyInvalidSysvarValueErrCtx(const VyString& name, const VySmartPtr<VyResBuf>& lower,
                             const VySmartPtr<VyResBuf>& upper);
  ~VyInvalidSysvarValueErrCtx() override;
  VyString description() const override;
  VyResult code() const override { return eInvalidInput; }
  const VyString& name() const { return m_name; }
  // The limits (null when the error has none).
  const VyResBuf* lowerLimit() const { return m_lower.get(); }
  const VyResBuf* upperLimit() const { return m_upper.get(); }

private:
  VyString m_name;
  VySmartPtr<VyResBuf> m_lower;
  VySmartPtr<VyResBuf> m_upper;
};

// A value refused without limits: "Cannot set NAME to that value.".
class VyInvalidSysvarValueDefErrCtx : public VyInvalidSysvarValueErrCtx {
public:
  explicit VyInvalidSysvarValueDefErrCtx(const VyString& name);
  VyString description() const override;
};

class VyError_InvalidSysvarValue : public VyError {
public:
  // Bounds as result buffers (the lower may be null); the text is built from their kind. The
  // buffers are copied.
  VyError_InvalidSysvarValue(const VyString& name, const VyResBuf* lower, const VyResBuf* upper);
  // Integer bounds, kept as 32-bit buffers (5010): "Requires %d or %d only." when upper is lower
  // + 1, else "Requires an integer between %d and %d.".
  VyError_InvalidSysvarValue(const VyString& name, int32_t lower, int32_t upper);
  // Real bounds, kept as real buffers (5001): "Requires a real between %g and %g.".
  VyError_InvalidSysvarValue(const VyString& name, double lower, double upper);
  // No bounds: "Cannot set NAME to that value.".
  explicit VyError_InvalidSysvarValue(const VyString& name);

  // The variable's name as given (may be empty).
  VyString name() const;
};

// A header variable name that cannot be placed: "Unknown System Variable NAME", code 5.
class VyError_UnknownSysvar : public VyError {
public:
  explicit VyError_UnknownSysvar(const VyString& name);
};
