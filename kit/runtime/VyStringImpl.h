#pragma once
// Internals shared by the wide and narrow string sources: the printf-style engine (our own, so
// that no C locale and no 32-bit wchar_t is involved) and the output-size estimates.
#include <cstdarg>
#include <cstdint>

#include "kit/runtime/VyAnsiString.h"

namespace vystr {

// Formats into buf, writing at most cap units (no terminator). Returns the full length of the
// output, which may exceed cap; the caller then retries with a larger buffer. Narrow text in a
// wide format and wide text in a narrow format are converted with `otherCodePage`;
// `converted` is set when that happened.
int64_t formatInto(char16_t* buf, int64_t cap, const char16_t* fmt, va_list args,
                   VyCodePageId otherCodePage, bool& converted);
int64_t formatInto(char* buf, int64_t cap, const char* fmt, va_list args,
                   VyCodePageId otherCodePage, bool& converted);

// The size estimates (wide: every plain unit counts 2; narrow: 1).
int64_t formatLength(va_list args, const char16_t* fmt);
int64_t formatLength(va_list args, const char* fmt);

// Zero-terminated length; a null text is empty.
inline int32_t wideLen(const char16_t* s) {
  if (!s)
    return 0;
  const char16_t* p = s;
  while (*p)
    ++p;
  return static_cast<int32_t>(p - s);
}

} // namespace vystr
