#pragma once
// The geometry context: the error callback through which every geometric failure is reported,
// the orthogonal-vector callback, and the not-implemented report of the base implementations.
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyResult.h"

class VyGeVector3d;
class VyString;

// Process-wide hooks, statically initialised; nothing in the kit replaces them, a host may.
// The default tolerance is the thread-local gTol (VyGeTol.h).
struct VyGeContext {
  using ErrorCallback = void (*)(VyResult code);
  using OrthoVectorCallback = VyGeVector3d& (*)(const VyGeVector3d& vector, VyGeVector3d& result);

  // Called with a VyResult code (3, 5, 147, 148) on every geometric failure. The default throws;
  // a callback that returns lets the operation continue with its fallback result.
  static ErrorCallback errorCallback;
  // Writes a unit vector perpendicular to the first argument into the second and returns it.
  static OrthoVectorCallback orthoVectorCallback;
};

// The default error callback: throws VyError(code).
[[noreturn]] void vyGeThrowError(VyResult code);
// The default orthogonal-vector callback.
VyGeVector3d& vyGeOrthoVector(const VyGeVector3d& vector, VyGeVector3d& result);

// Reports a geometric failure through the context's error callback.
inline void vyGeReportError(VyResult code) { VyGeContext::errorCallback(code); }

// The error of an operation that an entity class does not provide (code 3). Its description is
// "Not implemented yet method <qualified name> for Ge type <kind name>". Caught as VyError by
// every handler that does not name it.
class VyError_GeNotImplemted : public VyError {
public:
  // text holds one "%s" that the description fills with the message of code 3.
  explicit VyError_GeNotImplemted(const VyString& text);
};

// The not-implemented report of a base operation: qualifiedName is "Class::operation" (narrow
// literal), kind the entity's type(). Reports code 3 through the error callback; when the callback
// throws a VyError of code 3 (the default does), throws VyError_GeNotImplemted in its place.
// Returns normally only when the callback returns: the caller then returns its neutral result
// (null, false or the entity itself). Other errors propagate unchanged.
void vyGeReportNotImplemented(const char* qualifiedName, VyGeEntityKind kind);
