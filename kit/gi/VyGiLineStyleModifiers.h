#pragma once
// The line-style modifiers record that traits carry: a flag word and two scales. The vectorizer
// copies it by value into storage of its own.
#include <cstdint>

struct VyGiLineStyleModifiers {
  uint32_t flags = 0;
  double widthScale = 1.0;
  double patternScale = 1.0;

  bool operator==(const VyGiLineStyleModifiers&) const = default;
};
