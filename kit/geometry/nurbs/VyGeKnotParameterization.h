#pragma once
// How the fit points of a spline get their parameters.
#include <cstdint>

namespace VyGe {
enum VyGeKnotParameterization : int32_t {
  kChord = 0,
  kSqrtChord = 1,
  kUniform = 2,
  kCustomParameterization = 15,
  kNotDefinedKnotParam = 16,
};
} // namespace VyGe

// The value itself when it is one of the kinds, else kChord (the default): drawings may carry
// any number in this field.
VyGe::VyGeKnotParameterization vyGeKnotParameterizationFrom(int32_t value);
// "chord", "sqrtChord", "uniform", "customParameterization", "notDefinedKnotParam"; null for a
// value that is not a kind.
const char* vyGeKnotParameterizationName(VyGe::VyGeKnotParameterization kind);
