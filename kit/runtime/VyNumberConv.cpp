#include "kit/runtime/VyNumberConv.h"

#include <bit>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyString.h"

// Digits come from std::to_chars, which is exact and never looks at a locale; the modes it cannot
// express directly (negative or long fixed precisions, very long significant-digit counts, and
// the exact modes 6 to 9) run the classic exact digit generation on big integers. Reading takes
// short numbers by exact floating-point arithmetic and hands the rest to std::from_chars, which
// is exact as well.

namespace {

// ---------------------------------------------------------------------------------------------
// Powers of five: 5^4, 5^8, ..., 5^256, each the square of the one before. Built at compile time,
// so the table is in place before any code of the program runs.

struct VyPow5Entry {
  int32_t wordCount;
  uint32_t words[19];
};

struct VyPow5Table {
  VyPow5Entry entries[7];
};

constexpr VyPow5Table vyNumberBuildPow5Table() {
  VyPow5Table table{};
  table.entries[0].wordCount = 1;
  table.entries[0].words[0] = 625;
  for (int i = 1; i < 7; ++i) {
    const VyPow5Entry& a = table.entries[i - 1];
    uint32_t product[38] = {};
    for (int x = 0; x < a.wordCount; ++x) {
      uint64_t carry = 0;
      for (int y = 0; y < a.wordCount; ++y) {
        uint64_t cur = uint64_t(a.words[x]) * a.words[y] + product[x + y] + carry;
        product[x + y] = uint32_t(cur);
        carry = cur >> 32;
      }
      product[x + a.wordCount] = uint32_t(carry);
    }
    int n = 2 * a.wordCount;
    while (n > 1 && product[n - 1] == 0)
      --n;
    VyPow5Entry& r = table.entries[i];
    r.wordCount = n;
    for (int w = 0; w < n; ++w)
      r.words[w] = product[w];
  }
  return table;
}

constexpr VyPow5Table g_vyPow5Table = vyNumberBuildPow5Table();
static_assert(g_vyPow5Table.entries[6].wordCount == 19, "5^256 takes 19 words");

// ---------------------------------------------------------------------------------------------
// Unsigned big integers with a sign word, kept in the caller's frame: 80 inline words hold every
// intermediate value of a double's conversion; larger values move to a heap block.

constexpr int32_t kVyBigIntInlineWords = 80;

struct VyBigInt {
  int32_t sign = 0;
  int32_t wordCount = 1;
  int32_t capacity = kVyBigIntInlineWords;
  uint32_t inlineWords[kVyBigIntInlineWords];
  uint32_t* words = inlineWords;

  VyBigInt() { inlineWords[0] = 0; }
  VyBigInt(const VyBigInt& other) { copyFrom(other); }
  VyBigInt& operator=(const VyBigInt& other) {
    if (this != &other)
      copyFrom(other);
    return *this;
  }
  ~VyBigInt() {
    if (words != inlineWords)
      vyFreeMemory(words);
  }

  void copyFrom(const VyBigInt& other) {
    reserve(other.wordCount);
    sign = other.sign;
    wordCount = other.wordCount;
    std::memcpy(words, other.words, sizeof(uint32_t) * size_t(wordCount));
  }

  // Room for n words; the capacity grows by at least 80 words at a time.
  void reserve(int32_t n) {
    if (n <= capacity)
      return;
    int32_t newCapacity = n > capacity + kVyBigIntInlineWords ? n : capacity + kVyBigIntInlineWords;
    uint32_t bytes = uint32_t(newCapacity) * sizeof(uint32_t);
    uint32_t* block;
    if (words == inlineWords) {
      block = static_cast<uint32_t*>(vyAllocMemory(bytes));
      if (block)
        std::memcpy(block, inlineWords, sizeof(uint32_t) * size_t(wordCount));
    } else {
      block = static_cast<uint32_t*>(
          vyReallocMemory(words, bytes, uint32_t(capacity) * sizeof(uint32_t)));
    }
    if (!block)
      throw std::bad_alloc();
    words = block;
    capacity = newCapacity;
  }

  bool isZero() const { return wordCount == 1 && words[0] == 0; }

  void trim() {
    while (wordCount > 1 && words[wordCount - 1] == 0)
      --wordCount;
  }

  void setU64(uint64_t value) {
    sign = 0;
    words[0] = uint32_t(value);
    words[1] = uint32_t(value >> 32);
    wordCount = 2;
    trim();
  }

  void mulAdd(uint32_t m, uint32_t a) {
    uint64_t carry = a;
    for (int32_t i = 0; i < wordCount; ++i) {
      uint64_t cur = uint64_t(words[i]) * m + carry;
      words[i] = uint32_t(cur);
      carry = cur >> 32;
    }
    if (carry) {
      reserve(wordCount + 1);
      words[wordCount++] = uint32_t(carry);
    }
  }

  void mulWords(const uint32_t* other, int32_t otherCount) {
    VyBigInt product;
    int32_t n = wordCount + otherCount;
    product.reserve(n);
    std::memset(product.words, 0, sizeof(uint32_t) * size_t(n));
    for (int32_t x = 0; x < wordCount; ++x) {
      uint64_t carry = 0;
      for (int32_t y = 0; y < otherCount; ++y) {
        uint64_t cur = uint64_t(words[x]) * other[y] + product.words[x + y] + carry;
        product.words[x + y] = uint32_t(cur);
        carry = cur >> 32;
      }
      product.words[x + otherCount] = uint32_t(carry);
    }
    product.wordCount = n;
    product.trim();
    product.sign = sign;
    copyFrom(product);
  }

  void mulPow5(int32_t n) {
    static constexpr uint32_t kLow[4] = {1, 5, 25, 125};
    if (n & 3)
      mulAdd(kLow[n & 3], 0);
    n >>= 2;
    for (int i = 0; n; ++i, n >>= 1) {
      if (!(n & 1))
        continue;
      if (i < 7) {
        mulWords(g_vyPow5Table.entries[i].words, g_vyPow5Table.entries[i].wordCount);
      } else {
        // Beyond the table: 5^(4 * 2^i) as repeated 5^256.
        for (int r = 0; r < (1 << (i - 6)); ++r)
          mulWords(g_vyPow5Table.entries[6].words, g_vyPow5Table.entries[6].wordCount);
      }
    }
  }

  void shiftLeft(int32_t bits) {
    if (isZero() || bits <= 0)
      return;
    int32_t wordShift = bits >> 5;
    int32_t bitShift = bits & 31;
    reserve(wordCount + wordShift + 1);
    words[wordCount + wordShift] = 0;
    for (int32_t i = wordCount - 1; i >= 0; --i) {
      uint32_t w = words[i];
      if (bitShift) {
        words[i + wordShift + 1] |= w >> (32 - bitShift);
        words[i + wordShift] = w << bitShift;
      } else {
        words[i + wordShift] = w;
      }
    }
    for (int32_t i = 0; i < wordShift; ++i)
      words[i] = 0;
    wordCount += wordShift + 1;
    trim();
  }

  void mulPow10(int32_t n) {
    mulPow5(n);
    shiftLeft(n);
  }

  // this -= other, for this >= other.
  void subtract(const VyBigInt& other) {
    int64_t borrow = 0;
    for (int32_t i = 0; i < wordCount; ++i) {
      int64_t cur = int64_t(words[i]) - (i < other.wordCount ? other.words[i] : 0) - borrow;
      borrow = cur < 0;
      words[i] = uint32_t(cur);
    }
    trim();
  }

  void add(const VyBigInt& other) {
    int32_t n = wordCount > other.wordCount ? wordCount : other.wordCount;
    reserve(n + 1);
    for (int32_t i = wordCount; i <= n; ++i)
      words[i] = 0;
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
      uint64_t cur = uint64_t(words[i]) + (i < other.wordCount ? other.words[i] : 0) + carry;
      words[i] = uint32_t(cur);
      carry = cur >> 32;
    }
    words[n] = uint32_t(carry);
    wordCount = n + 1;
    trim();
  }
};

int vyBigIntCompare(const VyBigInt& a, const VyBigInt& b) {
  if (a.wordCount != b.wordCount)
    return a.wordCount < b.wordCount ? -1 : 1;
  for (int32_t i = a.wordCount - 1; i >= 0; --i) {
    if (a.words[i] != b.words[i])
      return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

// The quotient digit of r / s (below 10) and r reduced to the remainder.
int vyBigIntQuotientDigit(VyBigInt& r, const VyBigInt& s) {
  int digit = 0;
  while (vyBigIntCompare(r, s) >= 0) {
    r.subtract(s);
    ++digit;
  }
  return digit;
}

// ---------------------------------------------------------------------------------------------
// Digit buffers

// Where the digits go: the inline buffer, or a heap block when up to maxDigits may come.
char* vyNumberDigitTarget(VyDtoaBuffer& buffer, int64_t maxDigits) {
  if (maxDigits < int64_t(sizeof buffer.inlineDigits)) {
    buffer.start = buffer.inlineDigits;
    return buffer.inlineDigits;
  }
  uint32_t size = ((uint32_t(maxDigits) + 1) & ~7u) + 8;
  char* block = static_cast<char*>(vyAllocMemory(size));
  if (!block) {
    buffer.inlineDigits[0] = '\0';
    throw std::bad_alloc();
  }
  buffer.heapDigits = block;
  buffer.start = block;
  return block;
}

// ---------------------------------------------------------------------------------------------
// Exact digit generation (positive finite non-zero values). `mode` is 0, 2, 3, 4 or 5.

char* vyNumberExactDigits(VyDtoaBuffer& buffer, double v, int mode, int32_t ndigits,
                          int32_t* decpt) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  int biased = int(bits >> 52) & 0x7ff;
  uint64_t f = biased ? fraction | (uint64_t(1) << 52) : fraction;
  int e = biased ? biased - 1075 : -1074;
  bool even = (f & 1) == 0;
  // Just above a power of two the gap below is half the gap above.
  bool unequalGaps = fraction == 0 && biased > 1;

  // v = r / s; mm and mp are the half-gaps to the neighbouring doubles, over s as well.
  VyBigInt r, s, mp, mm;
  if (e >= 0) {
    r.setU64(f);
    mp.setU64(1);
    mm.setU64(1);
    mm.shiftLeft(e);
    if (!unequalGaps) {
      r.shiftLeft(e + 1);
      s.setU64(2);
      mp.shiftLeft(e);
    } else {
      r.shiftLeft(e + 2);
      s.setU64(4);
      mp.shiftLeft(e + 1);
    }
  } else {
    s.setU64(1);
    if (!unequalGaps) {
      r.setU64(f << 1);
      s.shiftLeft(1 - e);
      mp.setU64(1);
    } else {
      r.setU64(f << 2);
      s.shiftLeft(2 - e);
      mp.setU64(2);
    }
    mm.setU64(1);
  }

  // k = floor(log10(v)): estimated, then made exact so that 1 <= r / s < 10.
  int32_t k = int32_t(std::floor(std::log10(v)));
  if (k >= 0) {
    s.mulPow10(k);
  } else {
    r.mulPow10(-k);
    mp.mulPow10(-k);
    mm.mulPow10(-k);
  }
  while (vyBigIntCompare(r, s) < 0) {
    --k;
    r.mulAdd(10, 0);
    mp.mulAdd(10, 0);
    mm.mulAdd(10, 0);
  }
  for (;;) {
    VyBigInt s10(s);
    s10.mulAdd(10, 0);
    if (vyBigIntCompare(r, s10) < 0)
      break;
    ++k;
    s = s10;
  }

  bool leftright = mode == 0 || mode == 4 || mode == 5;
  int64_t ilim;
  if (mode == 0)
    ilim = -1;
  else if (mode == 2 || mode == 4)
    ilim = ndigits < 1 ? 1 : ndigits;
  else
    ilim = int64_t(ndigits) + k + 1;

  if ((mode == 3 || mode == 5) && ilim <= 0) {
    // Nothing is left at the requested place, or a single unit of it.
    char* out = buffer.inlineDigits;
    buffer.start = out;
    if (ilim == 0) {
      VyBigInt s5(s);
      s5.mulAdd(5, 0);
      if (vyBigIntCompare(r, s5) > 0) {
        out[0] = '1';
        out[1] = '\0';
        *decpt = k + 2;
        return out + 1;
      }
    }
    out[0] = '\0';
    *decpt = -ndigits;
    return out;
  }

  char* const first = vyNumberDigitTarget(buffer, mode == 0 ? 0 : ilim);
  char* p = first;
  int digit = 0;
  for (int64_t i = 1;; ++i) {
    digit = vyBigIntQuotientDigit(r, s);
    if (leftright) {
      // Can we stop here? Low: the digits so far read back as v; high: one more unit does.
      int j = vyBigIntCompare(r, mm);
      VyBigInt sum(r);
      sum.add(mp);
      int j1 = vyBigIntCompare(sum, s);
      if (j1 == 0 && even) {
        if (digit == 9)
          goto roundNineUp;
        if (j > 0)
          ++digit;
        *p++ = char('0' + digit);
        goto finish;
      }
      if (j < 0 || (j == 0 && even)) {
        if (!r.isZero() && j1 > 0) {
          // Both candidates read back: take the nearer one, ties to the even digit.
          VyBigInt twice(r);
          twice.shiftLeft(1);
          int c = vyBigIntCompare(twice, s);
          if (c > 0 || (c == 0 && (digit & 1))) {
            if (digit == 9)
              goto roundNineUp;
            ++digit;
          }
        }
        *p++ = char('0' + digit);
        goto finish;
      }
      if (j1 > 0) {
        if (digit == 9)
          goto roundNineUp;
        *p++ = char('0' + digit + 1);
        goto finish;
      }
    }
    *p++ = char('0' + digit);
    if (r.isZero())
      goto finish;
    if (i == ilim)
      break;
    r.mulAdd(10, 0);
    if (leftright) {
      mp.mulAdd(10, 0);
      mm.mulAdd(10, 0);
    }
  }
  {
    // The last place: round to nearest, ties to even.
    r.shiftLeft(1);
    int c = vyBigIntCompare(r, s);
    if (c > 0 || (c == 0 && (digit & 1)))
      goto roundOff;
    goto finish;
  }
roundNineUp:
  *p++ = '9';
roundOff:
  while (p > first && p[-1] == '9')
    --p;
  if (p == first) {
    *p++ = '1';
    ++k;
  } else {
    ++p[-1];
  }
finish:
  while (p > first + 1 && p[-1] == '0')
    --p;
  *p = '\0';
  *decpt = k + 1;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Quick paths on std::to_chars (positive finite non-zero values). to_chars writes straight into
// the inline buffer, and the digits are then closed up in place.

// Takes the digits of to_chars' scientific form "d[.ddd]e+xx" at `text` in place: the first
// digit moves over the point, so no run of fresh bytes is copied.
char* vyNumberTakeScientific(VyDtoaBuffer& buffer, char* text, char* last, int32_t* decpt) {
  char* e = last[-4] == 'e' ? last - 4 : last - 5;
  int32_t exponent = 0;
  for (const char* q = e + 2; q < last; ++q)
    exponent = exponent * 10 + (*q - '0');
  *decpt = (e[1] == '-' ? -exponent : exponent) + 1;
  buffer.start = text;
  if (text[1] == '.') {
    text[1] = text[0];
    buffer.start = text + 1;
    while (e[-1] == '0') // stops at the leading digit, which is never 0
      --e;
  }
  *e = '\0';
  return e;
}

char* vyNumberShortest(VyDtoaBuffer& buffer, double v, int32_t* decpt) {
  char* text = buffer.inlineDigits;
  std::to_chars_result r =
      std::to_chars(text, text + sizeof buffer.inlineDigits, v, std::chars_format::scientific);
  return vyNumberTakeScientific(buffer, text, r.ptr, decpt);
}

// Mode 2: max(1, ndigits) significant digits.
char* vyNumberSignificant(VyDtoaBuffer& buffer, double v, int32_t ndigits, int32_t* decpt) {
  int32_t n = ndigits < 1 ? 1 : ndigits;
  if (n > 40)
    return vyNumberExactDigits(buffer, v, 2, n, decpt);
  char* text = buffer.inlineDigits;
  std::to_chars_result r = std::to_chars(text, text + sizeof buffer.inlineDigits, v,
                                         std::chars_format::scientific, n - 1);
  return vyNumberTakeScientific(buffer, text, r.ptr, decpt);
}

// Mode 3: digits through ndigits places after the point.
char* vyNumberFixed(VyDtoaBuffer& buffer, double v, int32_t ndigits, int32_t* decpt) {
  if (ndigits < 0 || ndigits > 40 || !(v < 1e21))
    return vyNumberExactDigits(buffer, v, 3, ndigits, decpt);
  char* text = buffer.inlineDigits;
  std::to_chars_result r =
      std::to_chars(text, text + sizeof buffer.inlineDigits, v, std::chars_format::fixed, ndigits);
  char* end = r.ptr;
  char* point = ndigits > 0 ? end - ndigits - 1 : end;
  if (text[0] != '0') {
    // Integer digits come without leading zeros; they move one place right, over the point.
    *decpt = int32_t(point - text);
    buffer.start = text;
    if (point < end) {
      for (char* q = point; q > text; --q)
        *q = q[-1];
      buffer.start = text + 1;
    }
  } else {
    // "0.000ddd": the digits start at the first non-zero place.
    char* first = point + 1;
    while (first < end && *first == '0')
      ++first;
    if (first >= end) {
      text[0] = '\0';
      buffer.start = text;
      *decpt = -ndigits;
      return text;
    }
    *decpt = -int32_t(first - point - 1);
    buffer.start = first;
  }
  while (end[-1] == '0') // stops at the leading digit, which is never 0
    --end;
  *end = '\0';
  return end;
}

constexpr double kVyNumberTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// No double has more than 767 significant digits or 1074 places after the point, so larger
// requests give the same digits; capping them bounds the digit buffer.
constexpr int32_t kVyNumberMaxSignificant = 800;
constexpr int32_t kVyNumberMaxPlaces = 1100;

// ---------------------------------------------------------------------------------------------
// Reading

inline bool vyNumberIsSpace(uint32_t c) { return c == 32 || (c >= 9 && c <= 13); }
inline bool vyNumberIsDigit(uint32_t c) { return c - '0' < 10u; }

// Significant digits kept when text is rewritten for from_chars; more never changes the rounding
// of a double as long as a dropped non-zero digit leaves a trace.
constexpr int32_t kVyNumberKeptDigits = 800;

// Rewrites the number as "<significant digits>e<exponent>" and reads that. `exponent` is the
// (already limited) exponent of the text.
template <class Ch>
double vyNumberReadCanonical(const Ch* intBegin, const Ch* intEnd, const Ch* fracBegin,
                             const Ch* fracEnd, int32_t exponent, bool negative) {
  char text[kVyNumberKeptDigits + 32];
  int32_t n = 0;
  bool sticky = false;
  auto push = [&](Ch c) {
    if (n < kVyNumberKeptDigits)
      text[n++] = char(c);
    else if (c != '0')
      sticky = true;
  };
  int64_t magnitude; // the value is 0.<digits> x 10^magnitude
  const Ch* p = intBegin;
  while (p < intEnd && *p == '0')
    ++p;
  if (p < intEnd) {
    magnitude = intEnd - p;
    for (; p < intEnd; ++p)
      push(*p);
    for (p = fracBegin; p < fracEnd; ++p)
      push(*p);
  } else {
    p = fracBegin;
    while (p < fracEnd && *p == '0')
      ++p;
    if (p == fracEnd)
      return negative ? -0.0 : 0.0;
    magnitude = -(p - fracBegin);
    for (; p < fracEnd; ++p)
      push(*p);
  }
  if (sticky)
    text[n++] = '1';
  magnitude += exponent;
  text[n] = 'e';
  std::to_chars_result tail = std::to_chars(text + n + 1, text + sizeof text, magnitude - n);
  double value = 0.0;
  std::from_chars_result r = std::from_chars(text, tail.ptr, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    value = magnitude > 0 ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define VY_NUMBER_EXTENDED 1

// 64-bit extended arithmetic for up to 19 digits: an integer below 2^63 times a power of ten up
// to 10^27 (all exact in extended precision) rounds once to 64 bits. Converting that to a double
// rounds correctly unless it lies at (or next to) a halfway point between two doubles; those
// few go to the exact reading.
constexpr long double kVyNumberExtendedTens[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                   1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                   1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                                   1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The extended unit must round to nearest with its full 64-bit precision (as the processor
// starts); 1 + 3/4 of its last place tells both.
volatile const long double g_vyNumberExtendedOne = 1.0L;
volatile const long double g_vyNumberExtendedThreeQuarterUlp = 0x1.8p-64L;

bool vyNumberExtendedQuick(uint64_t mantissa, int32_t scale, double& out) {
  if (mantissa >> 63)
    return false;
  long double one = g_vyNumberExtendedOne;
  long double q = g_vyNumberExtendedThreeQuarterUlp;
  if (one + q == one || -one - q == -one)
    return false;
  long double x = static_cast<long double>(int64_t(mantissa));
  x = scale >= 0 ? x * kVyNumberExtendedTens[scale] : x / kVyNumberExtendedTens[-scale];
  uint64_t significand;
  std::memcpy(&significand, &x, sizeof significand);
  uint32_t belowDouble = uint32_t(significand & 0x7ff);
  if (belowDouble >= 0x3ff && belowDouble <= 0x401)
    return false;
  out = double(x);
  return true;
}
#else
#define VY_NUMBER_EXTENDED 0
#endif

template <class Ch> double vyNumberRead(const Ch* text, const Ch** end) {
  const Ch* s = text;
  while (vyNumberIsSpace(*s))
    ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') {
    negative = *s == '-';
    ++s;
  }
  const Ch* numberStart = s;
  // The digits (leading zeros included) go into one integer for the quick paths; past 19 digits
  // the sum wraps harmlessly, as it is used only for 19 digits or fewer.
  uint64_t mantissa = 0;
  const Ch* intBegin = s;
  for (; vyNumberIsDigit(*s); ++s)
    mantissa = mantissa * 10 + uint32_t(*s - '0');
  const Ch* intEnd = s;
  const Ch* fracBegin = s;
  const Ch* fracEnd = s;
  if (*s == '.') {
    fracBegin = ++s;
    for (; vyNumberIsDigit(*s); ++s)
      mantissa = mantissa * 10 + uint32_t(*s - '0');
    fracEnd = s;
  }
  if (intBegin == intEnd && fracBegin == fracEnd) {
    if (end)
      *end = text;
    return 0.0;
  }
  int32_t exponent = 0;
  bool exponentLimited = false;
  if (*s == 'e' || *s == 'E') {
    const Ch* p = s + 1;
    bool negativeExponent = false;
    if (*p == '-' || *p == '+') {
      negativeExponent = *p == '-';
      ++p;
    }
    if (vyNumberIsDigit(*p)) {
      while (*p == '0')
        ++p;
      const Ch* firstDigit = p;
      int32_t value = 0;
      while (vyNumberIsDigit(*p)) {
        if (p - firstDigit < 8)
          value = value * 10 + int32_t(*p - '0');
        ++p;
      }
      if (p - firstDigit > 8 || value > 19999) {
        value = 19999;
        exponentLimited = true;
      }
      exponent = negativeExponent ? -value : value;
      s = p;
    }
  }
  if (end)
    *end = s;

  int64_t fracDigits = fracEnd - fracBegin;
  if ((intEnd - intBegin) + fracDigits <= 19 && !exponentLimited) {
    int32_t scale = exponent - int32_t(fracDigits);
    // An integer up to 2^53 times an exact power of ten: one operation on exact operands
    // rounds correctly.
    if (mantissa <= (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
      double m = double(int64_t(mantissa));
      double value = scale >= 0 ? m * kVyNumberTens[scale] : m / kVyNumberTens[-scale];
      return negative ? -value : value;
    }
#if VY_NUMBER_EXTENDED
    double value;
    if (scale >= -27 && scale <= 27 && vyNumberExtendedQuick(mantissa, scale, value))
      return negative ? -value : value;
#endif
  }

  if constexpr (sizeof(Ch) == 1) {
    if (!exponentLimited) {
      double value = 0.0;
      std::from_chars_result r = std::from_chars(numberStart, s, value, std::chars_format::general);
      if (r.ec == std::errc() && r.ptr == s)
        return negative ? -value : value;
      // Out of range (or anything unexpected): the rewritten form settles it.
    }
  }
  return vyNumberReadCanonical(intBegin, intEnd, fracBegin, fracEnd, exponent, negative);
}

// The quick paths round with the floating-point unit, so reading is done in round-to-nearest
// whatever mode the caller runs in. Testing the mode by arithmetic is cheaper than reading the
// control register: 1 + 3/4 ulp stays above 1 only when rounding to nearest or upward, and
// -1 - 3/4 ulp below -1 only to nearest or downward.
volatile const double g_vyNumberOne = 1.0;
volatile const double g_vyNumberThreeQuarterUlp = 0x1.8p-53;

inline bool vyNumberRoundsToNearest() {
  double above = g_vyNumberOne + g_vyNumberThreeQuarterUlp;
  double below = -g_vyNumberOne - g_vyNumberThreeQuarterUlp;
  return above != 1.0 && below != -1.0;
}

template <class Ch>
__attribute__((noinline)) double vyNumberReadOutOfLine(const Ch* text, const Ch** end) {
  return vyNumberRead(text, end);
}

template <class Ch>
__attribute__((noinline)) double vyNumberReadToNearest(const Ch* text, const Ch** end) {
  int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double value = vyNumberReadOutOfLine(text, end);
  std::fesetround(previous);
  return value;
}

} // namespace

// -----------------------------------------------------------------------------------------------

void VyDtoaBuffer::freeHeapBlock() {
  vyFreeMemory(heapDigits);
  heapDigits = nullptr;
}

char* vyDtoa(VyDtoaBuffer& buffer, double value, int32_t mode, int32_t ndigits, int32_t* decpt,
             int32_t* sign, char** end) {
  buffer.freeHeap();
  buffer.inlineDigits[0] = '\0';
  buffer.start = buffer.inlineDigits;
  int32_t localDecpt = 0;
  int32_t localSign = 0;
  if (!decpt)
    decpt = &localDecpt;
  if (!sign)
    sign = &localSign;

  uint64_t bits = std::bit_cast<uint64_t>(value);
  *sign = int32_t(bits >> 63);
  char* last;
  if (((bits >> 52) & 0x7ff) == 0x7ff) {
    const char* text = (bits & ((uint64_t(1) << 52) - 1)) ? "NaN" : "Infinity";
    size_t n = std::strlen(text);
    std::memcpy(buffer.inlineDigits, text, n + 1);
    last = buffer.inlineDigits + n;
    *decpt = 9999;
  } else if ((bits << 1) == 0) {
    buffer.inlineDigits[0] = '0';
    buffer.inlineDigits[1] = '\0';
    last = buffer.inlineDigits + 1;
    *decpt = 1;
  } else {
    double v = std::fabs(value);
    if (mode < 0 || mode > 9)
      mode = 0;
    if (mode == 2 || mode == 4 || mode == 6 || mode == 8) {
      if (ndigits > kVyNumberMaxSignificant)
        ndigits = kVyNumberMaxSignificant;
    } else if (mode != 0 && mode != 1) {
      if (ndigits > kVyNumberMaxPlaces)
        ndigits = kVyNumberMaxPlaces;
      if (ndigits < -INT32_MAX)
        ndigits = -INT32_MAX;
    }
    switch (mode) {
    case 0:
    case 1:
      last = vyNumberShortest(buffer, v, decpt);
      break;
    case 2:
      last = vyNumberSignificant(buffer, v, ndigits, decpt);
      break;
    case 3:
      last = vyNumberFixed(buffer, v, ndigits, decpt);
      break;
    case 4: {
      // Up to 15 digits of a normal double, the correctly rounded digits are the shortest ones
      // whenever those fit.
      int32_t ilim = ndigits < 1 ? 1 : ndigits;
      if (ilim <= 15 && v >= 0x1p-1022) {
        last = vyNumberSignificant(buffer, v, ndigits, decpt);
      } else {
        last = vyNumberShortest(buffer, v, decpt);
        if (last - buffer.start > ilim)
          last = vyNumberSignificant(buffer, v, ndigits, decpt);
      }
      break;
    }
    case 5:
      // Below 10^(15 - ndigits) at most 15 digits are asked for (see mode 4).
      if (ndigits >= -7 && ndigits <= 15 && v < kVyNumberTens[15 - ndigits]) {
        last = vyNumberFixed(buffer, v, ndigits, decpt);
      } else {
        last = vyNumberShortest(buffer, v, decpt);
        if (*decpt - (last - buffer.start) < -int64_t(ndigits))
          last = vyNumberFixed(buffer, v, ndigits, decpt);
      }
      break;
    default:
      last = vyNumberExactDigits(buffer, v, mode - 4, ndigits, decpt);
      break;
    }
  }
  if (end)
    *end = last;
  return buffer.start;
}

double vyStrtod(const char* text, const char** end) {
  if (!vyNumberRoundsToNearest()) [[unlikely]]
    return vyNumberReadToNearest(text, end);
  return vyNumberRead(text, end);
}

double vyStrtod(const char16_t* text, const char16_t** end) {
  if (!vyNumberRoundsToNearest()) [[unlikely]]
    return vyNumberReadToNearest(text, end);
  return vyNumberRead(text, end);
}

double vyStringToDouble(const VyString& text) { return vyStrtod(text.c_str()); }

double vyStringToDouble(const VyAnsiString& text) { return vyStrtod(text.c_str()); }

void vyCheckPow5Table() {
  const VyPow5Entry& first = g_vyPow5Table.entries[0];
  if (first.wordCount != 1 || first.words[0] != 625)
    throw VyError(eNotInitializedYet);
}
