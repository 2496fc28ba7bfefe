#pragma once
// A key made of a path of 32-bit ids and a 32-bit number, ordered so that it can key a sorted
// map: paths compare element by element, a path that is a prefix of another comes first, and the
// number decides between equal paths.
#include <cstdint>

#include "kit/runtime/VyArray.h"

struct VyGiIdPathKey {
  VyArray<uint32_t> ids;
  uint32_t number = 0;
};

bool operator<(const VyGiIdPathKey& a, const VyGiIdPathKey& b);
