#include "kit/gi/VyGiIdPathKey.h"

bool operator<(const VyGiIdPathKey& a, const VyGiIdPathKey& b) {
  const uint32_t na = a.ids.size();
  const uint32_t nb = b.ids.size();
  const uint32_t common = na < nb ? na : nb;
  for (uint32_t i = 0; i < common; ++i) {
    if (a.ids[i] != b.ids[i])
      return a.ids[i] < b.ids[i];
  }
  if (na != nb)
    return na < nb;
  return a.number < b.number;
}
