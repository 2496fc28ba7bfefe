#pragma once
// Text forms of doubles in the manner of printf's %e, %E, %f, %g and %G, without any locale: the
// decimal point is always '.', an exponent is the letter, a sign and three digits (e+005), and an
// infinity or a NaN is written "Infinity" or "NaN" (after '-' when its sign bit is set).
//
// `altMode` matters to the general form only: 0 plain, 1 keep trailing zeros, 2 append ".0" to a
// value written without a fractional part. A negative precision counts as 6 (printf's default);
// the general form takes a precision of 0 as 1. 'F' is the fixed form too; any other letter
// gives the general form.
#include <cstdint>

class VyString;

// Writes the zero-terminated text into `buffer`, which the caller makes large enough; returns the
// number of characters written, without the terminator.
int32_t vyFormatDoubleNarrow(char* buffer, double value, char letter, int32_t precision,
                             int32_t altMode);

// Replaces the string's text by the text form and returns the string.
VyString& vyFormatDouble(VyString& text, double value, char letter, int32_t precision,
                         int32_t altMode);
