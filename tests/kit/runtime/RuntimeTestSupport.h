#pragma once
// Small helpers shared by the runtime's tests.
#include <cstdint>

#include "kit/runtime/VyError.h"

// The result code of the VyError that f throws, or -1 when it throws none.
template <class F> int32_t vyTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
