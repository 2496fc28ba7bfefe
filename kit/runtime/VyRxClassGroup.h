#pragma once
// Registration of a family of class records as one step: all of them or none.
#include <cstddef>

struct VyRxClassGroupStep {
  void (*init)();
  void (*uninit)();
};

// Runs the inits in order; when one throws, the records this call created are removed again
// (newest first) and the error goes on.
void vyrxInitClassGroup(const VyRxClassGroupStep* steps, size_t count);
// Runs every uninit in order, also past a failure, then throws the first error (255 "Not
// initialized yet" for a record that did not exist).
void vyrxUninitClassGroup(const VyRxClassGroupStep* steps, size_t count);
