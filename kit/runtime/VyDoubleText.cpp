#include "kit/runtime/VyDoubleText.h"

#include <charconv>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyString.h"

namespace {

// 10^(15 - precision): below it the fixed form needs at most 15 significant digits.
constexpr double kVyDoubleTextFixedLimits[16] = {1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
                                                 1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1, 1e0};

enum class VyDoubleTextForm { kFixed, kExponent, kGeneral };

// The digits of one value in the layout's terms.
struct VyDoubleTextDigits {
  VyDtoaBuffer buffer;
  const char* digits = nullptr;
  int32_t count = 0;
  int32_t decpt = 0;
  int32_t sign = 0;
  VyDoubleTextForm form = VyDoubleTextForm::kGeneral;
  char exponentLetter = 'e';
  int32_t precision = 0;
  int32_t altMode = 0;
};

void vyDoubleTextPrepare(VyDoubleTextDigits& d, double value, char letter, int32_t precision,
                         int32_t altMode) {
  if (precision < 0)
    precision = 6;
  switch (letter) {
  case 'f':
  case 'F':
    d.form = VyDoubleTextForm::kFixed;
    break;
  case 'e':
  case 'E':
    d.form = VyDoubleTextForm::kExponent;
    d.exponentLetter = letter;
    break;
  default:
    d.form = VyDoubleTextForm::kGeneral;
    d.exponentLetter = letter == 'G' ? 'E' : 'e';
    if (precision == 0)
      precision = 1;
    break;
  }
  d.precision = precision;
  d.altMode = altMode;
  int32_t mode;
  int32_t ndigits;
  if (d.form == VyDoubleTextForm::kFixed) {
    mode = 5;
    ndigits = precision;
  } else {
    mode = 2;
    // vyDtoa caps long requests itself; this only keeps p + 1 from overflowing.
    ndigits =
        d.form == VyDoubleTextForm::kExponent && precision < INT32_MAX ? precision + 1 : precision;
  }
  char* end = nullptr;
  d.digits = vyDtoa(d.buffer, value, mode, ndigits, &d.decpt, &d.sign, &end);
  d.count = int32_t(end - d.digits);
}

template <class Ch> Ch* vyDoubleTextZeros(Ch* o, int64_t n) {
  for (; n > 0; --n)
    *o++ = Ch('0');
  return o;
}

// A byte loop on purpose: the digits were written byte by byte a moment ago, and the wide reads
// of memcpy would stall on them.
template <class Ch> Ch* vyDoubleTextCopy(Ch* o, const char* digits, int32_t n) {
  for (const char* end = digits + n; digits < end; ++digits)
    *o++ = Ch(*digits);
  return o;
}

// The exponent letter, a sign and at least three digits.
template <class Ch> Ch* vyDoubleTextExponent(Ch* o, char letter, int32_t exponent) {
  *o++ = Ch(letter);
  *o++ = Ch(exponent < 0 ? '-' : '+');
  uint32_t x = exponent < 0 ? uint32_t(-int64_t(exponent)) : uint32_t(exponent);
  char reversed[10];
  int n = 0;
  do {
    reversed[n++] = char('0' + x % 10);
    x /= 10;
  } while (x);
  while (n < 3)
    reversed[n++] = '0';
  while (n > 0)
    *o++ = Ch(reversed[--n]);
  return o;
}

template <class Ch> Ch* vyDoubleTextLayout(Ch* o, const VyDoubleTextDigits& d) {
  const char* dg = d.digits;
  const int32_t nd = d.count;
  const int32_t decpt = d.decpt;
  const int64_t p = d.precision;
  if (d.sign)
    *o++ = Ch('-');
  if (decpt == 9999)
    return vyDoubleTextCopy(o, dg, nd);

  switch (d.form) {
  case VyDoubleTextForm::kFixed: {
    int64_t places = p;
    int32_t next = 0;
    if (decpt <= 0) {
      *o++ = Ch('0');
      if (p > 0)
        *o++ = Ch('.');
      int64_t leading = -int64_t(decpt) < places ? -int64_t(decpt) : places;
      o = vyDoubleTextZeros(o, leading);
      places -= leading;
    } else {
      int32_t integerDigits = nd < decpt ? nd : decpt;
      o = vyDoubleTextCopy(o, dg, integerDigits);
      o = vyDoubleTextZeros(o, decpt - integerDigits);
      if (p > 0)
        *o++ = Ch('.');
      next = integerDigits;
    }
    int64_t fraction = nd - next < places ? nd - next : places;
    o = vyDoubleTextCopy(o, dg + next, int32_t(fraction));
    return vyDoubleTextZeros(o, places - fraction);
  }
  case VyDoubleTextForm::kExponent: {
    *o++ = Ch(dg[0]);
    if (p > 0)
      *o++ = Ch('.');
    int64_t further = nd - 1 < p ? nd - 1 : p;
    o = vyDoubleTextCopy(o, dg + 1, int32_t(further));
    o = vyDoubleTextZeros(o, p - further);
    return vyDoubleTextExponent(o, d.exponentLetter, decpt - 1);
  }
  case VyDoubleTextForm::kGeneral:
    break;
  }

  // General form: p significant places; the digits never exceed them.
  const int32_t m = d.altMode;
  if (decpt < -3 || decpt > p) {
    *o++ = Ch(dg[0]);
    if (nd == 1) {
      if (m == 1) {
        *o++ = Ch('.');
        o = vyDoubleTextZeros(o, p - 1);
      } else if (m == 2) {
        *o++ = Ch('.');
        *o++ = Ch('0');
      }
    } else {
      *o++ = Ch('.');
      o = vyDoubleTextCopy(o, dg + 1, nd - 1);
      if (m == 1)
        o = vyDoubleTextZeros(o, p - nd);
    }
    return vyDoubleTextExponent(o, d.exponentLetter, decpt - 1);
  }
  if (decpt <= 0) {
    *o++ = Ch('0');
    *o++ = Ch('.');
    o = vyDoubleTextZeros(o, -decpt);
    o = vyDoubleTextCopy(o, dg, nd);
    if (m == 1)
      o = vyDoubleTextZeros(o, p - nd);
    return o;
  }
  int32_t integerDigits = nd < decpt ? nd : decpt;
  o = vyDoubleTextCopy(o, dg, integerDigits);
  o = vyDoubleTextZeros(o, decpt - integerDigits);
  if (nd > decpt) {
    *o++ = Ch('.');
    o = vyDoubleTextCopy(o, dg + decpt, nd - decpt);
    if (m == 1)
      o = vyDoubleTextZeros(o, p - nd);
  } else if (m == 2) {
    *o++ = Ch('.');
    *o++ = Ch('0');
  } else if (m == 1) {
    *o++ = Ch('.');
    o = vyDoubleTextZeros(o, p - decpt);
  }
  return o;
}

// to_chars writes exponents with at least two digits and the letter 'e'; the kit writes three
// digits and the caller's letter.
char* vyDoubleTextFixExponent(char* first, char* last, char letter) {
  char* e = nullptr;
  if (last - first >= 4 && last[-4] == 'e')
    e = last - 4;
  else if (last - first >= 5 && last[-5] == 'e')
    e = last - 5;
  if (!e)
    return last;
  *e = letter;
  if (last - e == 4) {
    last[0] = last[-1];
    last[-1] = last[-2];
    last[-2] = '0';
    ++last;
  }
  return last;
}

} // namespace

int32_t vyFormatDoubleNarrow(char* buffer, double value, char letter, int32_t precision,
                             int32_t altMode) {
  // Where to_chars lays out the same correctly rounded digits exactly as these forms do, it
  // writes the text directly: printf's %f below 10^(15 - precision) (where the fixed form needs
  // at most 15 significant digits), %e, and %g without the alternate modes.
  if (std::isfinite(value) && precision <= 1000) {
    char* end = nullptr;
    if (precision < 0)
      precision = 6;
    switch (letter) {
    case 'f':
    case 'F':
      if (precision <= 15 && std::fabs(value) < kVyDoubleTextFixedLimits[precision])
        end = std::to_chars(buffer, buffer + 64, value, std::chars_format::fixed, precision).ptr;
      break;
    case 'e':
    case 'E':
      end = std::to_chars(buffer, buffer + precision + 16, value, std::chars_format::scientific,
                          precision)
                .ptr;
      end = vyDoubleTextFixExponent(buffer, end, letter);
      break;
    default:
      if (altMode != 1 && altMode != 2) {
        if (precision == 0)
          precision = 1;
        end = std::to_chars(buffer, buffer + precision + 16, value, std::chars_format::general,
                            precision)
                  .ptr;
        end = vyDoubleTextFixExponent(buffer, end, letter == 'G' ? 'E' : 'e');
      }
      break;
    }
    if (end) {
      *end = '\0';
      return int32_t(end - buffer);
    }
  }
  VyDoubleTextDigits d;
  vyDoubleTextPrepare(d, value, letter, precision, altMode);
  char* end = vyDoubleTextLayout(buffer, d);
  *end = '\0';
  return int32_t(end - buffer);
}

VyString& vyFormatDouble(VyString& text, double value, char letter, int32_t precision,
                         int32_t altMode) {
  VyDoubleTextDigits d;
  vyDoubleTextPrepare(d, value, letter, precision, altMode);
  const int64_t p = d.precision;
  const int64_t nd = d.count;
  int64_t size;
  if (d.decpt == 9999)
    size = nd + 1;
  else if (d.form == VyDoubleTextForm::kFixed)
    size = (d.decpt < 0 ? -int64_t(d.decpt) : d.decpt) + p + nd + 3;
  else if (d.form == VyDoubleTextForm::kExponent)
    size = p + nd + 8;
  else
    size = p + (d.decpt > 5 ? d.decpt : 5) + nd + 3;
  if (size > INT32_MAX - 1)
    throw VyError(eInvalidInput);
  char16_t* buffer = text.getBuffer(int32_t(size));
  char16_t* end = vyDoubleTextLayout(buffer, d);
  *end = u'\0';
  text.releaseBuffer(-1);
  return text;
}
