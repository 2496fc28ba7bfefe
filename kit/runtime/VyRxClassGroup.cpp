#include "kit/runtime/VyRxClassGroup.h"

#include <exception>

void vyrxInitClassGroup(const VyRxClassGroupStep* steps, size_t count) {
  size_t done = 0;
  try {
    for (; done < count; ++done)
      steps[done].init();
  } catch (...) {
    while (done-- > 0) {
      try {
        steps[done].uninit();
      } catch (...) {
        // The init's own error is the one to report.
      }
    }
    throw;
  }
}

void vyrxUninitClassGroup(const VyRxClassGroupStep* steps, size_t count) {
  std::exception_ptr first;
  for (size_t i = 0; i < count; ++i) {
    try {
      steps[i].uninit();
    } catch (...) {
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}
