#pragma once
// Conversions between doubles and decimal text that never consult a locale: the decimal point is
// always '.', and both directions are correctly rounded (ties to even).
#include <cstdint>

class VyString;
class VyAnsiString;

// The digits produced by vyDtoa. Results below 80 digits stay in the inline buffer (not
// necessarily at its first character); a mode that may produce more takes a heap block, freed
// by the destructor or by the next conversion.
struct VyDtoaBuffer {
  char inlineDigits[80];
  char* heapDigits = nullptr;
  char* start = inlineDigits; // the first digit of the last conversion

  VyDtoaBuffer() noexcept { inlineDigits[0] = '\0'; }
  ~VyDtoaBuffer() { freeHeap(); }
  VyDtoaBuffer(const VyDtoaBuffer&) = delete;
  VyDtoaBuffer& operator=(const VyDtoaBuffer&) = delete;

  const char* digits() const { return start; }
  void freeHeap() {
    if (heapDigits)
      freeHeapBlock();
  }

private:
  void freeHeapBlock();
};

// Decimal digits of a double: the value is 0.d1d2d3... x 10^decpt, with neither leading nor
// trailing zeros in the digits. `sign` is 1 when the value's sign bit is set. Zero gives "0" and
// decpt 1; an infinity gives "Infinity" and a NaN "NaN", both with decpt 9999.
// Modes: 0 and 1 the shortest digits that read back as the same double; 2 max(1, ndigits)
// significant digits; 3 digits through ndigits places after the point (ndigits may be negative;
// a value that rounds to nothing gives no digits and decpt = -ndigits); 4 and 5 as 2 and 3 but
// the shortest round-trip digits when they fit; 6 to 9 as 2 to 5 computed exactly, without the
// quick paths; any other mode counts as 0. Returns the digits (in `buffer`); `end`, when given,
// receives the position of their terminator.
char* vyDtoa(VyDtoaBuffer& buffer, double value, int32_t mode, int32_t ndigits, int32_t* decpt,
             int32_t* sign, char** end = nullptr);

// Reads a decimal number: leading white space (units 9 to 13 and 32), one optional sign, digits
// with an optional '.', an optional exponent ('e' or 'E', optional sign, at least one digit).
// An exponent of more than 8 digits or above 19999 counts as 19999. No infinity or NaN texts, no
// hexadecimal form. Text without a number gives 0 with `end` at the start of the text; too large
// gives an infinity, too small a zero, each with its sign. The result is the nearest double
// (ties to even) whatever rounding mode the caller has set.
double vyStrtod(const char* text, const char** end = nullptr);
double vyStrtod(const char16_t* text, const char16_t** end = nullptr);

double vyStringToDouble(const VyString& text);
double vyStringToDouble(const VyAnsiString& text);

// Throws VyError 255 "Not initialized yet" unless the table of powers of five used by the exact
// conversions is in place.
void vyCheckPow5Table();
