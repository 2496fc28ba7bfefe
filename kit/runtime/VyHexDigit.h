#pragma once
// The value of one hexadecimal digit, of either case, in any character type; -1 for anything
// else. Header-only and free of includes, so that every parser of handles, escapes and binary
// chunks can use it.
constexpr int vyHexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9')
    return int(c - U'0');
  if (c >= U'a' && c <= U'f')
    return int(c - U'a' + 10);
  if (c >= U'A' && c <= U'F')
    return int(c - U'A' + 10);
  return -1;
}
