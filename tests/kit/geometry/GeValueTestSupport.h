#pragma once
// Helpers of the geometry value-type tests: a recording error callback and the code of a thrown
// VyError.
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"

// While alive, the context's error callback records each code and returns, so that the fallback
// results of the operations can be observed.
class GeValueErrorRecorder {
public:
  GeValueErrorRecorder() : m_saved(VyGeContext::errorCallback) {
    codes().clear();
    VyGeContext::errorCallback = &GeValueErrorRecorder::record;
  }
  ~GeValueErrorRecorder() { VyGeContext::errorCallback = m_saved; }
  GeValueErrorRecorder(const GeValueErrorRecorder&) = delete;
  GeValueErrorRecorder& operator=(const GeValueErrorRecorder&) = delete;

  static std::vector<int>& codes() {
    static std::vector<int> list;
    return list;
  }

private:
  static void record(VyResult code) { codes().push_back(code); }
  VyGeContext::ErrorCallback m_saved;
};

// The code of the VyError that f throws, or -1 when it throws none.
template <class F> int geValueThrownCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
