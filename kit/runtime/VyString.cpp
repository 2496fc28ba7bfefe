#include "kit/runtime/VyString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/PlText.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyStringImpl.h"
#include "kit/runtime/VyTextConv.h"

namespace {

char16_t g_vyStrEmptyText[1] = {0};

// Largest unit count whose buffer size (n + 1 units) still fits the 32-bit allocation size.
constexpr int32_t kVyStrMaxUnits = 0x7FFFFFF0 / 2;

// Serialises the lazy build of a wide form in a block that other threads may share.
std::mutex& vyStrWideBuildMutex() {
  static std::mutex m;
  return m;
}

constexpr int32_t kVyStrLocked = -1;
constexpr int32_t kVyStrExternal = -2;

inline int32_t vyStrCount(const VyStringData* d) {
  return __atomic_load_n(&d->refCount, __ATOMIC_RELAXED);
}

inline bool vyStrIsEmptyBlock(const VyStringData* d) { return d == &g_vyStringEmptyData; }

inline char16_t* vyStrWideOf(const VyStringData* d) {
  return __atomic_load_n(&d->unicodeBuffer, __ATOMIC_ACQUIRE);
}

// Blocks and the text they are made with share one heap block: the text follows the header.
// Every block made here has at least one unit of such room, so a text allocated on its own (the
// wide form built later for a narrow-only block) can never sit at the inline address.
inline char16_t* vyStrInlineText(VyStringData* d) { return reinterpret_cast<char16_t*>(d + 1); }

VyStringData* vyStrAllocBlock(int32_t inlineUnits) {
  static_assert(sizeof(VyStringData) % alignof(char16_t) == 0);
  const uint32_t bytes = uint32_t(sizeof(VyStringData)) + uint32_t(inlineUnits + 1) * 2u;
  void* p = vyAllocMemory(bytes);
  if (!p)
    throw VyError(eOutOfMemory);
  return ::new (p) VyStringData{1, 0, 0, nullptr, VyAnsiString()};
}

// A new block {count 1, length = allocated = n} with a terminated buffer of n + 1 units.
VyStringData* vyStrNewBlock(int32_t n) {
  if (n < 0)
    throw VyError(eInvalidInput);
  if (n > kVyStrMaxUnits)
    throw VyError(eOutOfMemory);
  VyStringData* d = vyStrAllocBlock(n);
  char16_t* buf = vyStrInlineText(d);
  buf[n] = 0;
  d->length = n;
  d->allocated = n;
  d->unicodeBuffer = buf;
  return d;
}

// A new block holding a copy of n units (plus terminator), with room for `capacity` units.
VyStringData* vyStrNewBlockWith(const char16_t* text, int32_t n, int32_t capacity) {
  VyStringData* d = vyStrNewBlock(std::max(n, capacity));
  if (n)
    std::memcpy(d->unicodeBuffer, text, static_cast<size_t>(n) * 2);
  d->length = n;
  d->unicodeBuffer[n] = 0;
  return d;
}

inline int32_t vyStrCheckedSum(int64_t a, int64_t b) {
  int64_t s = a + b;
  if (s < 0 || s > INT32_MAX)
    throw VyError(eInvalidInput);
  return static_cast<int32_t>(s);
}

// Capacity for an append that outgrows its block: exact for small strings, geometric beyond, so
// that a loop of appends stays linear.
inline int32_t vyStrGrowCapacity(int32_t oldLength, int32_t needed) {
  if (oldLength < 32)
    return needed;
  int64_t g = static_cast<int64_t>(oldLength) + oldLength / 2;
  if (g > kVyStrMaxUnits)
    g = kVyStrMaxUnits;
  return std::max<int32_t>(needed, static_cast<int32_t>(g));
}

inline bool vyStrInSet(char16_t c, const char16_t* set) {
  for (const char16_t* p = set; *p; ++p)
    if (*p == c)
      return true;
  return false;
}

inline bool vyStrAliases(const VyStringData* d, const char16_t* text) {
  const char16_t* b = vyStrWideOf(d);
  return b && text >= b && text <= b + d->allocated;
}

} // namespace

char16_t g_vyStringEmptyExternalText[1] = {0};
constinit VyStringData g_vyStringEmptyData{-1, 0, 0, g_vyStrEmptyText, VyAnsiString()};

// ---------------------------------------------------------------------------------------------
// Block management

void VyString::freeData(VyStringData* d) {
  char16_t* buf = d->unicodeBuffer;
  if (buf != vyStrInlineText(d))
    vyFreeMemory(buf); // a wide form built after the block
  d->~VyStringData();  // releases the cached narrow form
  vyFreeMemory(d);
}

void VyString::releaseSpecial(VyStringData* d) {
  // Locked blocks have a single owner; external blocks are never ours to free.
  if (vyStrCount(d) == kVyStrLocked)
    freeData(d);
}

void VyString::release() {
  VyStringData* d = m_pData;
  m_pData = &g_vyStringEmptyData;
  if (vyStrIsEmptyBlock(d))
    return;
  if (vyStrCount(d) > 0) {
    if (__atomic_sub_fetch(&d->refCount, 1, __ATOMIC_ACQ_REL) == 0)
      freeData(d);
  } else {
    releaseSpecial(d);
  }
}

void VyString::dropExternal() {
  if (!vyStrIsEmptyBlock(m_pData) && vyStrCount(m_pData) == kVyStrExternal)
    m_pData = &g_vyStringEmptyData;
}

void VyString::initCopyOfSpecial(const VyString& source) {
  m_pData = &g_vyStringEmptyData;
  const VyStringData* d = source.m_pData;
  if (vyStrIsEmptyBlock(d))
    return;
  // Locked and external blocks are never shared: copy the text.
  const char16_t* text = source.c_str();
  int32_t n = d->length;
  if (n > 0)
    m_pData = vyStrNewBlockWith(text, n, n);
}

VyString::VyString(VyString&& source) noexcept : m_pData(source.m_pData) {
  if (!vyStrIsEmptyBlock(m_pData) && vyStrCount(m_pData) == kVyStrExternal) {
    // The external text belongs to the source's owner; this string must not point into it.
    m_pData = &g_vyStringEmptyData;
    initCopyOfSpecial(source);
    return;
  }
  source.m_pData = &g_vyStringEmptyData;
}

const char16_t* VyString::syncWideFromAnsi() const {
  VyStringData* d = m_pData;
  std::lock_guard<std::mutex> lock(vyStrWideBuildMutex());
  if (char16_t* p = vyStrWideOf(d))
    return p;
  const VyAnsiString& a = d->ansiString;
  std::u16string wide;
  vyMultiByteToWide(a.codePage(), a.c_str(), a.length(), wide);
  int32_t n = static_cast<int32_t>(wide.size());
  if (n > kVyStrMaxUnits)
    throw VyError(eOutOfMemory);
  auto* buf = static_cast<char16_t*>(vyAllocMemory(static_cast<uint32_t>(n + 1) * 2u));
  if (!buf)
    throw VyError(eOutOfMemory);
  if (n)
    std::memcpy(buf, wide.data(), static_cast<size_t>(n) * 2);
  buf[n] = 0;
  d->length = n;
  d->allocated = n;
  __atomic_store_n(&d->unicodeBuffer, buf, __ATOMIC_RELEASE);
  return buf;
}

// Gives the string a private, writable block holding its text with room for at least `capacity`
// units; drops the cached narrow form. Returns the buffer (the shared empty text when the result
// is empty and no room was asked for).
char16_t* VyString::makeWritable(int32_t capacity) {
  c_str();
  VyStringData* d = m_pData;
  int32_t count = vyStrIsEmptyBlock(d) ? 0 : vyStrCount(d);
  bool fresh = count == 0 || count == kVyStrExternal || count >= 2 || d->allocated < capacity;
  if (!fresh) {
    d->ansiString = VyAnsiString();
    return d->unicodeBuffer;
  }
  int32_t n = d->length;
  if (std::max(n, capacity) == 0)
    return d->unicodeBuffer;
  VyStringData* nd = vyStrNewBlockWith(d->unicodeBuffer, n, capacity);
  release();
  m_pData = nd;
  return nd->unicodeBuffer;
}

void VyString::keepRange(int32_t start, int32_t end) {
  int32_t n = length();
  if (start == 0 && end == n)
    return;
  char16_t* w = makeWritable(0);
  if (start)
    std::memmove(w, w + start, static_cast<size_t>(end - start) * 2);
  w[end - start] = 0;
  m_pData->length = end - start;
}

void VyString::unshare() { makeWritable(0); }

void VyString::allocBuffer(int32_t n) {
  dropExternal();
  VyStringData* d = m_pData;
  if (!vyStrIsEmptyBlock(d) && vyStrCount(d) <= 1 && vyStrWideOf(d) && d->allocated >= n &&
      n >= 0) {
    d->ansiString = VyAnsiString();
    return;
  }
  if (n < 0)
    throw VyError(eInvalidInput);
  VyStringData* nd = n ? vyStrNewBlock(n) : &g_vyStringEmptyData;
  release();
  m_pData = nd;
}

// ---------------------------------------------------------------------------------------------
// Construction and assignment

VyString::VyString(const char16_t* text) : m_pData(&g_vyStringEmptyData) {
  int32_t n = vystr::wideLen(text);
  if (n)
    m_pData = vyStrNewBlockWith(text, n, n);
}

VyString::VyString(const char16_t* text, int32_t n) : m_pData(&g_vyStringEmptyData) {
  if (n < 0 || (n > 0 && !text))
    throw VyError(eInvalidInput);
  if (n)
    m_pData = vyStrNewBlockWith(text, n, n);
}

VyString::VyString(int32_t n, char16_t ch) : m_pData(&g_vyStringEmptyData) {
  if (n <= 0)
    return;
  VyStringData* d = vyStrNewBlock(n);
  std::fill_n(d->unicodeBuffer, n, ch);
  m_pData = d;
}

static VyStringData* vyStrNarrowBlock(VyAnsiString&& narrow) {
  VyStringData* d = vyStrAllocBlock(0);
  d->ansiString = std::move(narrow);
  return d;
}

VyString::VyString(const char* text, VyCodePageId codePage) : m_pData(&g_vyStringEmptyData) {
  if (text && *text)
    m_pData =
        vyStrNarrowBlock(VyAnsiString(text, static_cast<int32_t>(std::strlen(text)), codePage));
}

VyString::VyString(const char* text, int32_t n, VyCodePageId codePage)
    : m_pData(&g_vyStringEmptyData) {
  if (n < 0 || (n > 0 && !text))
    throw VyError(eInvalidInput);
  if (n)
    m_pData = vyStrNarrowBlock(VyAnsiString(text, n, codePage));
}

VyString::VyString(const VyAnsiString& text) : m_pData(&g_vyStringEmptyData) {
  if (text.length())
    m_pData = vyStrNarrowBlock(VyAnsiString(text));
}

VyString VyString::fromUtf8(const char* text) {
  return fromUtf8(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

VyString VyString::fromUtf8(const char* text, int32_t n) {
  if (n < 0 || (n > 0 && !text))
    throw VyError(eInvalidInput);
  VyString s;
  if (n == 0)
    return s;
  // Converted at once: a cached UTF-8 form would be handed out by ansiChars().
  std::u16string wide;
  vyMultiByteToWide(kVyCodePageUtf8, text, n, wide);
  s.assign(static_cast<int32_t>(wide.size()), wide.data());
  return s;
}

std::string VyString::toUtf8() const {
  std::string out;
  const VyAnsiString& cached = m_pData->ansiString;
  const char* c = __atomic_load_n(&cached.m_pchData, __ATOMIC_ACQUIRE);
  const VyAnsiStringData* h = reinterpret_cast<const VyAnsiStringData*>(c) - 1;
  if (c != g_vyAnsiStringEmpty.text && h->codePage == kVyCodePageUtf8)
    return std::string(c, static_cast<size_t>(h->length));
  const char16_t* w = c_str();
  if (m_pData->length)
    vyWideToMultiByte(kVyCodePageUtf8, w, m_pData->length, out);
  return out;
}

VyString& VyString::operator=(const VyString& source) {
  VyStringData* s = source.m_pData;
  if (s == m_pData)
    return *this;
  int32_t sc = vyStrIsEmptyBlock(s) ? 0 : vyStrCount(s);
  if (sc == kVyStrExternal) {
    const char16_t* t = source.c_str();
    dropExternal();
    assign(s->length, t);
    return *this;
  }
  dropExternal();
  VyStringData* d = m_pData;
  bool destOk = vyStrIsEmptyBlock(d) || vyStrCount(d) >= 0;
  if (destOk && sc > 0) {
    __atomic_fetch_add(&s->refCount, 1, __ATOMIC_RELAXED);
    release();
    m_pData = s;
    return *this;
  }
  if (vyStrWideOf(s)) {
    assign(s->length, s->unicodeBuffer);
  } else if (!s->ansiString.isEmpty()) {
    VyStringData* nd = vyStrNarrowBlock(VyAnsiString(s->ansiString));
    release();
    m_pData = nd;
  } else {
    release();
  }
  return *this;
}

VyString& VyString::operator=(VyString&& source) noexcept {
  if (source.m_pData == m_pData)
    return *this;
  if (!vyStrIsEmptyBlock(source.m_pData) && vyStrCount(source.m_pData) == kVyStrExternal) {
    VyString copy;
    copy.initCopyOfSpecial(source);
    std::swap(m_pData, copy.m_pData);
    return *this;
  }
  VyStringData* d = source.m_pData;
  source.m_pData = &g_vyStringEmptyData;
  release();
  m_pData = d;
  return *this;
}

VyString& VyString::operator=(const char16_t* text) {
  assign(vystr::wideLen(text), text);
  return *this;
}

VyString& VyString::operator=(char16_t ch) {
  dropExternal();
  assign(1, &ch);
  return *this;
}

VyString& VyString::operator=(const char* text) { return *this = VyString(text, kVyCodePageAnsi); }

VyString& VyString::operator=(const VyAnsiString& text) { return *this = VyString(text); }

void VyString::assign(int32_t n, const char16_t* text) {
  if (n < 0 || (n > 0 && !text))
    throw VyError(eInvalidInput);
  if (n > 0 && vyStrAliases(m_pData, text)) {
    VyString copy(text, n);
    *this = std::move(copy);
    return;
  }
  // An external block is not re-pointed at the caller's text (which need not outlive it): the
  // string takes a private copy instead.
  dropExternal();
  if (n == 0) {
    release();
    return;
  }
  allocBuffer(n);
  std::memcpy(m_pData->unicodeBuffer, text, static_cast<size_t>(n) * 2);
  m_pData->length = n;
  m_pData->unicodeBuffer[n] = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

const char* VyString::ansiChars() const {
  VyStringData* d = m_pData;
  char* cached = __atomic_load_n(&d->ansiString.m_pchData, __ATOMIC_ACQUIRE);
  if (cached != g_vyAnsiStringEmpty.text)
    return cached;
  if (length() == 0)
    return g_vyAnsiStringEmpty.text;
  VyAnsiString built(*this, kVyCodePageAnsi);
  if (built.isEmptyBlock())
    return g_vyAnsiStringEmpty.text;
  char* expected = g_vyAnsiStringEmpty.text;
  if (__atomic_compare_exchange_n(&d->ansiString.m_pchData, &expected, built.m_pchData, false,
                                  __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    char* mine = built.m_pchData;
    built.m_pchData = g_vyAnsiStringEmpty.text; // the block now owns that reference
    return mine;
  }
  return expected; // another reader cached its form first
}

int32_t VyString::ansiLength() const {
  const char* a = ansiChars();
  if (a == g_vyAnsiStringEmpty.text)
    return 0;
  return (reinterpret_cast<const VyAnsiStringData*>(a) - 1)->length;
}

int VyString::compare(const char16_t* text) const {
  const char16_t* a = c_str();
  const char16_t* b = text ? text : g_vyStrEmptyText;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int>(*a) - static_cast<int>(*b);
}

int VyString::compare(const VyString& other) const {
  if (other.m_pData == m_pData)
    return 0;
  const char16_t* a = c_str();
  const char16_t* b = other.c_str();
  int32_t na = m_pData->length, nb = other.m_pData->length;
  int32_t n = std::min(na, nb);
  for (int32_t i = 0; i < n; ++i)
    if (a[i] != b[i])
      return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

bool VyString::equals(const VyString& other) const {
  if (other.m_pData == m_pData)
    return true;
  const char16_t* a = c_str();
  const char16_t* b = other.c_str();
  int32_t n = m_pData->length;
  return n == other.m_pData->length && std::memcmp(a, b, static_cast<size_t>(n) * 2) == 0;
}

int VyString::compare(const char* text) const {
  const auto* a = reinterpret_cast<const unsigned char*>(ansiChars());
  const auto* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int VyString::iCompare(const char16_t* text) const {
  return plCompareNoCase(c_str(), text ? text : g_vyStrEmptyText);
}

int32_t VyString::find(char16_t ch) const { return find(ch, 0); }

int32_t VyString::find(char16_t ch, int32_t start) const {
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  if (start < 0)
    start = 0;
  for (int32_t i = start; i < n; ++i)
    if (b[i] == ch)
      return i;
  return -1;
}

int32_t VyString::find(const char16_t* sub) const { return find(sub, 0); }

int32_t VyString::find(const char16_t* sub, int32_t start) const {
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  if (start < 0)
    start = 0;
  if (start > n)
    return -1;
  int32_t m = vystr::wideLen(sub);
  if (m == 0)
    return start;
  for (int32_t i = start; i + m <= n; ++i)
    if (b[i] == sub[0] && std::memcmp(b + i, sub, static_cast<size_t>(m) * 2) == 0)
      return i;
  return -1;
}

int32_t VyString::reverseFind(char16_t ch) const {
  const char16_t* b = c_str();
  for (int32_t i = m_pData->length - 1; i >= 0; --i)
    if (b[i] == ch)
      return i;
  return -1;
}

int32_t VyString::findOneOf(const char16_t* set) const {
  const char16_t* b = c_str();
  if (!set || !*set)
    return -1;
  int32_t n = m_pData->length;
  for (int32_t i = 0; i < n; ++i)
    if (vyStrInSet(b[i], set))
      return i;
  return -1;
}

VyString VyString::mid(int32_t start, int32_t count) const {
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  if (start < 0)
    start = 0;
  if (count < 0)
    count = 0;
  if (start > n)
    return VyString();
  if (count > n - start)
    count = n - start;
  if (start == 0 && count == n)
    return *this;
  return VyString(b + start, count);
}

VyString VyString::mid(int32_t start) const { return mid(start, length() - start); }

VyString VyString::left(int32_t n) const {
  const char16_t* b = c_str();
  if (n < 0)
    n = 0;
  if (n < m_pData->length)
    return VyString(b, n);
  return *this;
}

VyString VyString::right(int32_t n) const {
  const char16_t* b = c_str();
  int32_t len = m_pData->length;
  if (n < 0)
    n = 0;
  if (n < len)
    return VyString(b + len - n, n);
  return *this;
}

VyString VyString::spanExcluding(const char16_t* set) const {
  const char16_t* b = c_str();
  int32_t n = m_pData->length, i = 0;
  if (set)
    while (i < n && !vyStrInSet(b[i], set))
      ++i;
  else
    i = n;
  return left(i);
}

VyString VyString::spanIncluding(const char16_t* set) const {
  const char16_t* b = c_str();
  int32_t n = m_pData->length, i = 0;
  if (set)
    while (i < n && vyStrInSet(b[i], set))
      ++i;
  return left(i);
}

// ---------------------------------------------------------------------------------------------
// Changing

void VyString::setAt(int32_t index, char16_t ch) {
  if (index < 0 || index >= length())
    throw VyError(eInvalidIndex);
  char16_t* b = makeWritable(0);
  b[index] = ch;
}

int32_t VyString::insert(int32_t index, char16_t ch) { return insertUnits(index, &ch, 1); }

int32_t VyString::insert(int32_t index, const char16_t* text) {
  return insertUnits(index, text, vystr::wideLen(text));
}

int32_t VyString::insertUnits(int32_t index, const char16_t* text, int32_t m) {
  int32_t n = length();
  if (m == 0)
    return n;
  if (vyStrAliases(m_pData, text)) {
    VyString copy(text, m);
    return insertUnits(index, copy.c_str(), m);
  }
  index = std::clamp(index, 0, n);
  int32_t newLen = vyStrCheckedSum(n, m);
  char16_t* b = makeWritable(newLen);
  std::memmove(b + index + m, b + index, static_cast<size_t>(n - index + 1) * 2);
  std::memcpy(b + index, text, static_cast<size_t>(m) * 2);
  m_pData->length = newLen;
  return newLen;
}

int32_t VyString::deleteChars(int32_t index, int32_t count) {
  int32_t n = length();
  if (index < 0)
    index = 0;
  if (count <= 0 || index >= n)
    return n;
  count = std::min(count, n - index);
  char16_t* b = makeWritable(0);
  std::memmove(b + index, b + index + count, static_cast<size_t>(n - index - count + 1) * 2);
  m_pData->length = n - count;
  return n - count;
}

int32_t VyString::replace(char16_t oldChar, char16_t newChar) {
  if (oldChar == newChar)
    return 0;
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  int32_t i = 0;
  while (i < n && b[i] != oldChar)
    ++i;
  if (i == n)
    return 0;
  char16_t* w = makeWritable(0);
  int32_t count = 0;
  for (; i < n; ++i)
    if (w[i] == oldChar) {
      w[i] = newChar;
      ++count;
    }
  return count;
}

int32_t VyString::replace(const char16_t* oldText, const char16_t* newText) {
  int32_t pl = vystr::wideLen(oldText);
  if (pl == 0)
    return 0;
  int32_t rl = vystr::wideLen(newText);
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  // The pattern holds no zero unit, so no match spans an embedded zero: a plain scan over the
  // whole length visits the same matches as a segment-by-segment one.
  int32_t count = 0;
  for (int32_t i = 0; i + pl <= n;) {
    if (b[i] == oldText[0] && std::memcmp(b + i, oldText, static_cast<size_t>(pl) * 2) == 0) {
      ++count;
      i += pl;
    } else {
      ++i;
    }
  }
  if (count == 0)
    return 0;
  int64_t newLen64 = static_cast<int64_t>(n) + static_cast<int64_t>(count) * (rl - pl);
  if (newLen64 > INT32_MAX)
    throw VyError(eInvalidInput);
  int32_t newLen = static_cast<int32_t>(newLen64);
  // Work from a copy of the source text: the patterns may point into it, and growing in place
  // would overwrite text not yet scanned.
  std::u16string src(b, static_cast<size_t>(n));
  std::u16string pat(oldText, static_cast<size_t>(pl));
  std::u16string rep(newText ? newText : u"", static_cast<size_t>(rl));
  char16_t* w = makeWritable(newLen);
  int32_t o = 0;
  for (int32_t i = 0; i < n;) {
    if (i + pl <= n && src[i] == pat[0] &&
        std::memcmp(src.data() + i, pat.data(), static_cast<size_t>(pl) * 2) == 0) {
      if (rl)
        std::memcpy(w + o, rep.data(), static_cast<size_t>(rl) * 2);
      o += rl;
      i += pl;
    } else {
      w[o++] = src[i++];
    }
  }
  w[newLen] = 0;
  m_pData->length = newLen;
  return count;
}

int32_t VyString::remove(char16_t ch) {
  const char16_t* b = c_str();
  int32_t n = m_pData->length;
  int32_t i = 0;
  while (i < n && b[i] != ch)
    ++i;
  if (i == n)
    return 0;
  char16_t* w = makeWritable(0);
  int32_t o = i;
  for (; i < n; ++i)
    if (w[i] != ch)
      w[o++] = w[i];
  w[o] = 0;
  m_pData->length = o;
  return n - o;
}

VyString& VyString::makeUpper() {
  if (length()) {
    char16_t* w = makeWritable(0);
    plToUpper(w, m_pData->length);
  }
  return *this;
}

VyString& VyString::makeLower() {
  if (length()) {
    char16_t* w = makeWritable(0);
    plToLower(w, m_pData->length);
  }
  return *this;
}

namespace {
template <class Pred> int32_t vyStrTrimEnd(const char16_t* b, int32_t n, Pred pred) {
  while (n > 0 && pred(b[n - 1]))
    --n;
  return n;
}

template <class Pred> int32_t vyStrTrimStart(const char16_t* b, int32_t n, Pred pred) {
  int32_t i = 0;
  while (i < n && pred(b[i]))
    ++i;
  return i;
}

inline bool vyStrIsSpace(char16_t c) { return plIsSpace(c); }
} // namespace

VyString& VyString::trimRight() {
  int32_t n = length();
  keepRange(0, vyStrTrimEnd(c_str(), n, vyStrIsSpace));
  return *this;
}

VyString& VyString::trimLeft() {
  int32_t n = length();
  keepRange(vyStrTrimStart(c_str(), n, vyStrIsSpace), n);
  return *this;
}

VyString& VyString::trimRight(char16_t ch) {
  int32_t n = length();
  keepRange(0, vyStrTrimEnd(c_str(), n, [ch](char16_t c) { return c == ch; }));
  return *this;
}

VyString& VyString::trimLeft(char16_t ch) {
  int32_t n = length();
  keepRange(vyStrTrimStart(c_str(), n, [ch](char16_t c) { return c == ch; }), n);
  return *this;
}

VyString& VyString::trimRight(const char16_t* set) {
  if (set && *set) {
    int32_t n = length();
    keepRange(0, vyStrTrimEnd(c_str(), n, [set](char16_t c) { return vyStrInSet(c, set); }));
  }
  return *this;
}

VyString& VyString::trimLeft(const char16_t* set) {
  if (set && *set) {
    int32_t n = length();
    keepRange(vyStrTrimStart(c_str(), n, [set](char16_t c) { return vyStrInSet(c, set); }), n);
  }
  return *this;
}

VyString& VyString::operator+=(const VyString& text) {
  if (vyStrIsEmptyBlock(m_pData) && !vyStrIsEmptyBlock(text.m_pData))
    return *this = text;
  appendChars(text.length(), text.c_str());
  return *this;
}

VyString& VyString::operator+=(const char16_t* text) {
  appendChars(vystr::wideLen(text), text);
  return *this;
}

VyString& VyString::operator+=(char16_t ch) {
  if (ch)
    appendChars(1, &ch);
  return *this;
}

VyString& VyString::operator+=(const char* text) {
  if (text && *text) {
    VyString wide(text, kVyCodePageAnsi);
    appendChars(wide.length(), wide.c_str());
  }
  return *this;
}

void VyString::appendChars(int32_t n, const char16_t* text) {
  if (n == 0)
    return;
  if (n < 0 || !text)
    throw VyError(eInvalidInput);
  const char16_t* b = c_str();
  VyStringData* d = m_pData;
  int32_t len = d->length;
  int32_t newLen = vyStrCheckedSum(len, n);
  int32_t count = vyStrIsEmptyBlock(d) ? 0 : vyStrCount(d);
  if ((count == 1 || count == kVyStrLocked) && d->allocated >= newLen) {
    // The source may be this very text: it lies before `len`, so copying behind it is safe.
    std::memcpy(d->unicodeBuffer + len, text, static_cast<size_t>(n) * 2);
    d->unicodeBuffer[newLen] = 0;
    d->length = newLen;
    d->ansiString = VyAnsiString();
    return;
  }
  VyStringData* nd = vyStrNewBlockWith(b, len, vyStrGrowCapacity(len, newLen));
  std::memcpy(nd->unicodeBuffer + len, text, static_cast<size_t>(n) * 2);
  nd->unicodeBuffer[newLen] = 0;
  nd->length = newLen;
  release();
  m_pData = nd;
}

void VyString::clear() {
  VyStringData* d = m_pData;
  if (vyStrIsEmptyBlock(d))
    return;
  char16_t* w = vyStrWideOf(d);
  if (w && d->length == 0 && d->ansiString.isEmpty())
    return;
  if (vyStrCount(d) == kVyStrExternal) {
    d->unicodeBuffer = g_vyStringEmptyExternalText;
    d->length = 0;
    d->ansiString = VyAnsiString();
    return;
  }
  release();
}

namespace {
// One block of exactly the summed length.
VyString vyStrConcat(const char16_t* a, int32_t na, const char16_t* b, int32_t nb) {
  VyString r;
  char16_t* w = r.getBufferSetLength(vyStrCheckedSum(na, nb));
  if (na)
    std::memcpy(w, a, static_cast<size_t>(na) * 2);
  if (nb)
    std::memcpy(w + na, b, static_cast<size_t>(nb) * 2);
  return r;
}
} // namespace

VyString operator+(const VyString& a, const VyString& b) {
  int32_t na = a.length(), nb = b.length();
  if (nb == 0)
    return a;
  if (na == 0)
    return b;
  return vyStrConcat(a.c_str(), na, b.c_str(), nb);
}

VyString operator+(const VyString& a, const char16_t* b) {
  int32_t nb = vystr::wideLen(b);
  if (nb == 0)
    return a;
  return vyStrConcat(a.c_str(), a.length(), b, nb);
}

VyString operator+(const char16_t* a, const VyString& b) {
  int32_t na = vystr::wideLen(a);
  if (na == 0)
    return b;
  return vyStrConcat(a, na, b.c_str(), b.length());
}

VyString operator+(const VyString& a, char16_t b) {
  return vyStrConcat(a.c_str(), a.length(), &b, 1);
}
VyString operator+(char16_t a, const VyString& b) {
  return vyStrConcat(&a, 1, b.c_str(), b.length());
}
// ---------------------------------------------------------------------------------------------
// Direct buffer access

char16_t* VyString::getBuffer(int32_t minLength) {
  VyStringData* d = m_pData;
  bool external = !vyStrIsEmptyBlock(d) && vyStrCount(d) == kVyStrExternal;
  const char16_t* text = c_str();
  int32_t count = vyStrIsEmptyBlock(d) ? 0 : vyStrCount(d);
  if (!external && (count == 1 || count == kVyStrLocked) && d->allocated >= minLength) {
    d->ansiString = VyAnsiString();
    return d->unicodeBuffer;
  }
  if (!external && vyStrIsEmptyBlock(d) && minLength <= 0) {
    if (minLength < 0)
      throw VyError(eInvalidInput);
    return d->unicodeBuffer;
  }
  if (minLength < 0)
    throw VyError(eInvalidInput);
  int32_t n = d->length;
  int32_t size = std::max(minLength, n);
  if (size == 0) {
    if (external)
      m_pData = &g_vyStringEmptyData;
    return m_pData->unicodeBuffer;
  }
  VyStringData* nd = vyStrNewBlockWith(text, n, size);
  if (external)
    m_pData = &g_vyStringEmptyData;
  release();
  m_pData = nd;
  return nd->unicodeBuffer;
}

char16_t* VyString::getBufferSetLength(int32_t newLength) {
  if (newLength < 0)
    throw VyError(eInvalidInput);
  char16_t* b = getBuffer(newLength);
  if (!vyStrIsEmptyBlock(m_pData)) {
    m_pData->length = newLength;
    b[newLength] = 0;
  }
  return b;
}

void VyString::releaseBuffer(int32_t newLength) {
  VyStringData* d = m_pData;
  if (vyStrIsEmptyBlock(d)) {
    if (newLength > 0)
      throw VyError(eInvalidInput);
    return;
  }
  const char16_t* b = c_str();
  if (newLength == -1) {
    newLength = 0;
    while (newLength < d->allocated && b[newLength])
      ++newLength;
  }
  if (newLength < 0 || newLength > d->allocated)
    throw VyError(eInvalidInput);
  // The length must cover the written text before a shared block is copied.
  if (vyStrCount(d) >= 2 || vyStrCount(d) == kVyStrExternal)
    d = nullptr;
  if (d) {
    d->ansiString = VyAnsiString();
    d->length = newLength;
    d->unicodeBuffer[newLength] = 0;
    return;
  }
  VyStringData* nd = vyStrNewBlockWith(b, newLength, newLength);
  if (vyStrCount(m_pData) == kVyStrExternal)
    m_pData = &g_vyStringEmptyData;
  release();
  m_pData = nd;
}

char16_t* VyString::lockBuffer() {
  char16_t* b = getBuffer(0);
  if (!vyStrIsEmptyBlock(m_pData))
    m_pData->refCount = kVyStrLocked;
  return b;
}

void VyString::unlockBuffer() {
  if (!vyStrIsEmptyBlock(m_pData) && vyStrCount(m_pData) == kVyStrLocked)
    m_pData->refCount = 1;
}

// ---------------------------------------------------------------------------------------------
// Formatting

VyString& VyString::format(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  try {
    formatV(fmt, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

VyString& VyString::formatV(const char16_t* fmt, va_list args) {
  if (!fmt)
    throw VyError(eInvalidInput);
  va_list a1;
  va_copy(a1, args);
  int64_t estimate = vystr::formatLength(a1, fmt);
  va_end(a1);
  if (estimate > kVyStrMaxUnits)
    estimate = kVyStrMaxUnits;
  // Always into a new block: an argument may be this string's own text.
  VyString out;
  int32_t cap = static_cast<int32_t>(estimate);
  bool converted = false;
  for (int pass = 0; pass < 2; ++pass) {
    out.m_pData = cap ? vyStrNewBlock(cap) : &g_vyStringEmptyData;
    out.m_pData->length = 0;
    va_list a2;
    va_copy(a2, args);
    int64_t needed = vystr::formatInto(cap ? out.m_pData->unicodeBuffer : nullptr, cap, fmt, a2,
                                       kVyCodePageAnsi, converted);
    va_end(a2);
    if (needed <= cap) {
      if (cap) {
        char16_t* w = out.m_pData->unicodeBuffer;
        w[needed] = 0;
        out.m_pData->length = vystr::wideLen(w);
      }
      break;
    }
    if (needed > kVyStrMaxUnits)
      throw VyError(eOutOfMemory);
    out.release();
    cap = static_cast<int32_t>(needed);
  }
  *this = std::move(out);
  return *this;
}

int32_t vyFormatLength(va_list args, const char16_t* fmt) {
  va_list a;
  va_copy(a, args);
  int64_t n = fmt ? vystr::formatLength(a, fmt) : 0;
  va_end(a);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------------------------
// VyStaticString

VyStaticString::~VyStaticString() {
  if (m_pData == &m_data)
    m_pData = &g_vyStringEmptyData;
}

// ---------------------------------------------------------------------------------------------
// The printf-style engine shared by the wide and narrow strings

namespace vystr {
namespace {

enum VyFmtSize {
  kVyFmtSizeNone,
  kVyFmtSizeChar,
  kVyFmtSizeShort,
  kVyFmtSizeLong,
  kVyFmtSize64,
  kVyFmtSize32,
  kVyFmtSizeSizeT,
  kVyFmtSizeIntMax,
  kVyFmtSizePtrDiff,
  kVyFmtSizeLongDouble,
  kVyFmtSizeWide,
};

struct VyFmtSpec {
  bool left = false, plus = false, space = false, zero = false;
  int alt = 0; // number of '#' flags
  bool widthStar = false;
  int64_t width = 0;
  int64_t precision = -1; // -1: none given
  VyFmtSize size = kVyFmtSizeNone;
  int type = 0; // the conversion letter, 0 at the end of the format
};

inline bool vyFmtIsTypeLetter(int c) {
  switch (c) {
  case 'd':
  case 'i':
  case 'o':
  case 'u':
  case 'x':
  case 'X':
  case 'c':
  case 'C':
  case 's':
  case 'S':
  case 'p':
  case 'n':
  case 'e':
  case 'E':
  case 'f':
  case 'F':
  case 'g':
  case 'G':
  case 'a':
  case 'A':
    return true;
  default:
    return false;
  }
}

template <class Ch> int64_t vyFmtReadNumber(const Ch*& p) {
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 100000000000LL)
      v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

// Parses one conversion after its '%'; '*' width and precision are taken from the arguments.
template <class Ch> const Ch* vyFmtParse(const Ch* p, va_list* ap, VyFmtSpec& s) {
  for (;; ++p) {
    switch (*p) {
    case '-':
      s.left = true;
      continue;
    case '+':
      s.plus = true;
      continue;
    case '0':
      s.zero = true;
      continue;
    case ' ':
      s.space = true;
      continue;
    case '#':
      ++s.alt;
      continue;
    case '*': {
      int w = va_arg(*ap, int);
      s.widthStar = true;
      if (w < 0) {
        s.left = true;
        s.width = -static_cast<int64_t>(w);
      } else {
        s.width = w;
      }
      continue;
    }
    default:
      break;
    }
    break;
  }
  if (s.width == 0)
    s.width = vyFmtReadNumber(p);
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int pr = va_arg(*ap, int);
      s.precision = pr < 0 ? -1 : pr;
    } else {
      s.precision = vyFmtReadNumber(p);
    }
  }
  for (;;) {
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      s.size = kVyFmtSize64;
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      s.size = kVyFmtSize32;
      p += 3;
    } else if (p[0] == 'I') {
      s.size = kVyFmtSizeSizeT;
      ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
      s.size = kVyFmtSize64;
      p += 2;
    } else if (p[0] == 'h' && p[1] == 'h') {
      s.size = kVyFmtSizeChar;
      p += 2;
    } else if (p[0] == 'l') {
      s.size = kVyFmtSizeLong;
      ++p;
    } else if (p[0] == 'h') {
      s.size = kVyFmtSizeShort;
      ++p;
    } else if (p[0] == 'q') {
      s.size = kVyFmtSize64;
      ++p;
    } else if (p[0] == 'j') {
      s.size = kVyFmtSizeIntMax;
      ++p;
    } else if (p[0] == 'z') {
      s.size = kVyFmtSizeSizeT;
      ++p;
    } else if (p[0] == 't') {
      s.size = kVyFmtSizePtrDiff;
      ++p;
    } else if (p[0] == 'w') {
      s.size = kVyFmtSizeWide;
      ++p;
    } else if (p[0] == 'L') {
      s.size = kVyFmtSizeLongDouble;
      ++p;
    } else if (p[0] == 'N' || (p[0] == 'F' && vyFmtIsTypeLetter(p[1]))) {
      ++p; // old pointer-size prefixes, without effect
    } else {
      break;
    }
  }
  s.type = static_cast<int>(*p);
  if (*p)
    ++p;
  return p;
}

enum VyFmtArgKind {
  kVyFmtArgNone,
  kVyFmtArgInt,
  kVyFmtArgUnsigned,
  kVyFmtArgDouble,
  kVyFmtArgChar,
  kVyFmtArgString,
  kVyFmtArgPointer,
  kVyFmtArgCount
};

inline bool vyFmtIs64(VyFmtSize z) { return z == kVyFmtSize64; }

inline VyFmtArgKind vyFmtKind(const VyFmtSpec& s) {
  switch (s.type) {
  case 'c':
  case 'C':
    return vyFmtIs64(s.size) ? kVyFmtArgNone : kVyFmtArgChar;
  case 's':
  case 'S':
    return vyFmtIs64(s.size) ? kVyFmtArgNone : kVyFmtArgString;
  case 'd':
  case 'i':
    return kVyFmtArgInt;
  case 'o':
  case 'u':
  case 'x':
  case 'X':
    return kVyFmtArgUnsigned;
  case 'e':
  case 'E':
  case 'f':
  case 'F':
  case 'g':
  case 'G':
  case 'a':
  case 'A':
    return kVyFmtArgDouble;
  case 'p':
    return kVyFmtArgPointer;
  case 'n':
    return kVyFmtArgCount;
  default:
    return kVyFmtArgNone;
  }
}

// True when a string or character conversion takes wide text in a format of character type Ch.
template <class Ch> bool vyFmtWideArg(const VyFmtSpec& s) {
  if (s.size == kVyFmtSizeShort)
    return false;
  if (s.size == kVyFmtSizeLong || s.size == kVyFmtSizeWide)
    return true;
  bool upper = s.type == 'S' || s.type == 'C';
  return sizeof(Ch) == 2 ? !upper : upper;
}

inline int64_t vyFmtSignedArg(va_list* ap, VyFmtSize z) {
  switch (z) {
  case kVyFmtSizeChar:
    return static_cast<signed char>(va_arg(*ap, int));
  case kVyFmtSizeShort:
    return static_cast<short>(va_arg(*ap, int));
  case kVyFmtSizeLong:
    return va_arg(*ap, long);
  case kVyFmtSize64:
    return va_arg(*ap, long long);
  case kVyFmtSizeSizeT:
    return static_cast<int64_t>(va_arg(*ap, size_t));
  case kVyFmtSizeIntMax:
    return va_arg(*ap, intmax_t);
  case kVyFmtSizePtrDiff:
    return va_arg(*ap, ptrdiff_t);
  default:
    return va_arg(*ap, int);
  }
}

inline uint64_t vyFmtUnsignedArg(va_list* ap, VyFmtSize z) {
  switch (z) {
  case kVyFmtSizeChar:
    return static_cast<unsigned char>(va_arg(*ap, unsigned));
  case kVyFmtSizeShort:
    return static_cast<unsigned short>(va_arg(*ap, unsigned));
  case kVyFmtSizeLong:
    return va_arg(*ap, unsigned long);
  case kVyFmtSize64:
    return va_arg(*ap, unsigned long long);
  case kVyFmtSizeSizeT:
    return va_arg(*ap, size_t);
  case kVyFmtSizeIntMax:
    return static_cast<uint64_t>(va_arg(*ap, uintmax_t));
  case kVyFmtSizePtrDiff:
    return static_cast<uint64_t>(va_arg(*ap, ptrdiff_t));
  default:
    return va_arg(*ap, unsigned);
  }
}

inline double vyFmtDoubleArg(va_list* ap, VyFmtSize z) {
  if (z == kVyFmtSizeLongDouble)
    return static_cast<double>(va_arg(*ap, long double));
  return va_arg(*ap, double);
}

template <class Ch> int64_t vyFmtBoundedLen(const Ch* s, int64_t limit) {
  int64_t n = 0;
  while ((limit < 0 || n < limit) && s[n])
    ++n;
  return n;
}

// ---- the estimate ----

template <class Ch> int64_t vyFmtEstimate(va_list args, const Ch* fmt) {
  constexpr int64_t unit = sizeof(Ch) == 2 ? 2 : 1;
  va_list ap;
  va_copy(ap, args);
  int64_t total = 0;
  const Ch* p = fmt;
  while (*p) {
    if (*p != '%') {
      total += unit;
      ++p;
      continue;
    }
    if (p[1] == '%') {
      total += unit;
      p += 2;
      continue;
    }
    VyFmtSpec s;
    p = vyFmtParse(p + 1, &ap, s);
    int64_t w = s.width, pr = s.precision < 0 ? 0 : s.precision;
    int64_t item = -1;
    total += 2 * s.alt;
    switch (vyFmtKind(s)) {
    case kVyFmtArgChar:
      va_arg(ap, int);
      item = 2;
      break;
    case kVyFmtArgString:
      if (vyFmtWideArg<Ch>(s)) {
        const char16_t* t = va_arg(ap, const char16_t*);
        item = t ? vyFmtBoundedLen(t, pr ? pr : -1) : 6;
      } else {
        const char* t = va_arg(ap, const char*);
        item = t ? vyFmtBoundedLen(t, pr ? pr : -1) : 6;
      }
      break;
    case kVyFmtArgInt:
    case kVyFmtArgUnsigned:
      if (vyFmtIs64(s.size))
        va_arg(ap, long long);
      else if (s.size == kVyFmtSizeLong || s.size == kVyFmtSizeSizeT ||
               s.size == kVyFmtSizeIntMax || s.size == kVyFmtSizePtrDiff)
        va_arg(ap, long);
      else
        va_arg(ap, int);
      total += std::max<int64_t>(w + pr, 32);
      break;
    case kVyFmtArgDouble:
      vyFmtDoubleArg(&ap, s.size);
      if (s.type == 'f' || s.type == 'F')
        total += std::max<int64_t>(pr + 319, 128);
      else
        total += std::max<int64_t>(w + pr, 128);
      break;
    case kVyFmtArgPointer:
      va_arg(ap, void*);
      total += std::max<int64_t>(w + pr, 32);
      break;
    case kVyFmtArgCount:
      va_arg(ap, void*);
      break;
    case kVyFmtArgNone:
      break;
    }
    if (item >= 0) {
      if (item < 1)
        item = 1;
      if (pr && item > pr)
        item = pr;
      total += std::max(item, w);
    }
  }
  va_end(ap);
  return total;
}

// ---- the formatter ----

template <class Ch> struct VyFmtSink {
  Ch* buf;
  int64_t cap;
  int64_t pos = 0;

  void put(Ch c) {
    if (pos < cap)
      buf[pos] = c;
    ++pos;
  }
  void fill(Ch c, int64_t n) {
    if (n <= 0)
      return;
    int64_t k = std::min(n, std::max<int64_t>(cap - pos, 0));
    for (int64_t i = 0; i < k; ++i)
      buf[pos + i] = c;
    pos += n;
  }
  template <class Src> void putAll(const Src* s, int64_t n) {
    int64_t k = std::min(n, std::max<int64_t>(cap - pos, 0));
    for (int64_t i = 0; i < k; ++i)
      buf[pos + i] = static_cast<Ch>(s[i]);
    pos += n;
  }
};

// Emits prefix, zeros and body padded to the width.
template <class Ch>
void vyFmtPadded(VyFmtSink<Ch>& out, const VyFmtSpec& s, const char* prefix, int64_t nPrefix,
                 int64_t zeros, const char* body, int64_t nBody, bool zeroPadOk) {
  int64_t len = nPrefix + zeros + nBody;
  int64_t pad = s.width > len ? s.width - len : 0;
  if (s.left) {
    out.putAll(prefix, nPrefix);
    out.fill('0', zeros);
    out.putAll(body, nBody);
    out.fill(' ', pad);
  } else if (s.zero && zeroPadOk) {
    out.putAll(prefix, nPrefix);
    out.fill('0', zeros + pad);
    out.putAll(body, nBody);
  } else {
    out.fill(' ', pad);
    out.putAll(prefix, nPrefix);
    out.fill('0', zeros);
    out.putAll(body, nBody);
  }
}

template <class Ch> void vyFmtInteger(VyFmtSink<Ch>& out, const VyFmtSpec& s, va_list* ap) {
  bool isSigned = s.type == 'd' || s.type == 'i';
  bool neg = false;
  uint64_t mag;
  if (isSigned) {
    int64_t v = vyFmtSignedArg(ap, s.size);
    neg = v < 0;
    mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else {
    mag = vyFmtUnsignedArg(ap, s.size);
  }
  int base = (s.type == 'o') ? 8 : (s.type == 'x' || s.type == 'X') ? 16 : 10;
  char digits[72];
  int64_t nd = 0;
  if (!(s.precision == 0 && mag == 0)) {
    auto r = std::to_chars(digits, digits + sizeof digits, mag, base);
    nd = r.ptr - digits;
    if (s.type == 'X')
      for (int64_t i = 0; i < nd; ++i)
        if (digits[i] >= 'a' && digits[i] <= 'f')
          digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
  }
  char prefix[4];
  int64_t np = 0;
  if (neg)
    prefix[np++] = '-';
  else if (isSigned && s.plus)
    prefix[np++] = '+';
  else if (isSigned && s.space)
    prefix[np++] = ' ';
  int64_t zeros = s.precision > nd ? s.precision - nd : 0;
  if (s.alt && s.type == 'o' && zeros == 0 && (nd == 0 || digits[0] != '0'))
    zeros = 1;
  if (s.alt && base == 16 && mag != 0) {
    prefix[np++] = '0';
    prefix[np++] = static_cast<char>(s.type);
  }
  vyFmtPadded(out, s, prefix, np, zeros, digits, nd, s.precision < 0);
}

constexpr int kVyFmtMaxFloatPrecision = 1100;

// Inserts a '.' after the mantissa when it has none ('#' flag).
inline void vyFmtForcePoint(std::string& t) {
  size_t e = t.find_first_of("ep");
  size_t m = e == std::string::npos ? t.size() : e;
  if (t.find('.') >= m)
    t.insert(m, 1, '.');
}

inline void vyFmtAppendZeros(std::string& t, int64_t n) {
  if (n <= 0)
    return;
  size_t e = t.find_first_of("ep");
  t.insert(e == std::string::npos ? t.size() : e, static_cast<size_t>(n), '0');
}

inline std::string vyFmtToChars(double a, std::chars_format f, int prec) {
  char buf[kVyFmtMaxFloatPrecision + 400];
  auto r = prec < 0 ? std::to_chars(buf, buf + sizeof buf, a, f)
                    : std::to_chars(buf, buf + sizeof buf, a, f, prec);
  return std::string(buf, r.ptr);
}

template <class Ch> void vyFmtFloat(VyFmtSink<Ch>& out, const VyFmtSpec& s, va_list* ap) {
  double v = vyFmtDoubleArg(ap, s.size);
  int lt = s.type | 0x20; // lower-case letter
  bool upper = s.type != lt;
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string body;
  char prefix[4];
  int64_t np = 0;
  if (neg)
    prefix[np++] = '-';
  else if (s.plus)
    prefix[np++] = '+';
  else if (s.space)
    prefix[np++] = ' ';
  bool finite = std::isfinite(a);
  if (!finite) {
    body = std::isnan(a) ? "nan" : "inf";
  } else {
    int64_t prec = s.precision;
    int64_t extra = 0;
    if (prec > kVyFmtMaxFloatPrecision) {
      extra = prec - kVyFmtMaxFloatPrecision;
      prec = kVyFmtMaxFloatPrecision;
    }
    int p = static_cast<int>(prec);
    if (lt == 'f') {
      body = vyFmtToChars(a, std::chars_format::fixed, p < 0 ? 6 : p);
    } else if (lt == 'e') {
      body = vyFmtToChars(a, std::chars_format::scientific, p < 0 ? 6 : p);
    } else if (lt == 'a') {
      body = vyFmtToChars(a, std::chars_format::hex, p);
      prefix[np++] = '0';
      prefix[np++] = 'x';
    } else { // g
      int P = p < 0 ? 6 : (p == 0 ? 1 : p);
      if (!s.alt) {
        body = vyFmtToChars(a, std::chars_format::general, P);
        extra = 0;
      } else {
        std::string sci = vyFmtToChars(a, std::chars_format::scientific, P - 1);
        int x = std::atoi(sci.c_str() + sci.find('e') + 1);
        if (P > x && x >= -4)
          body = vyFmtToChars(a, std::chars_format::fixed, P - 1 - x);
        else
          body = std::move(sci);
      }
    }
    if (s.alt)
      vyFmtForcePoint(body);
    vyFmtAppendZeros(body, extra);
  }
  if (upper) {
    for (char& c : body)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (int64_t i = 0; i < np; ++i)
      if (prefix[i] == 'x')
        prefix[i] = 'X';
  }
  vyFmtPadded(out, s, prefix, np, 0, body.data(), static_cast<int64_t>(body.size()), finite);
}

template <class Ch>
void vyFmtPadText(VyFmtSink<Ch>& out, const VyFmtSpec& s, const Ch* text, int64_t n) {
  int64_t pad = s.width > n ? s.width - n : 0;
  if (!s.left)
    out.fill(' ', pad);
  out.putAll(text, n);
  if (s.left)
    out.fill(' ', pad);
}

// Converts text of the other character width into Ch.
inline void vyFmtConvert(const char* t, int64_t n, VyCodePageId cp, std::u16string& o) {
  vyMultiByteToWide(cp, t, static_cast<int32_t>(n), o);
}
inline void vyFmtConvert(const char16_t* t, int64_t n, VyCodePageId cp, std::string& o) {
  vyWideToMultiByte(cp, t, static_cast<int32_t>(n), o);
}

template <class Ch, class Src>
void vyFmtText(VyFmtSink<Ch>& out, const VyFmtSpec& s, const Src* t, VyCodePageId cp,
               bool& converted) {
  static const Src kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (!t)
    t = kNull;
  int64_t n = vyFmtBoundedLen(t, s.precision);
  if constexpr (sizeof(Src) == sizeof(Ch)) {
    vyFmtPadText(out, s, reinterpret_cast<const Ch*>(t), n);
  } else {
    std::basic_string<Ch> o;
    if (n > INT32_MAX)
      n = INT32_MAX;
    vyFmtConvert(t, n, cp, o);
    converted = true;
    int64_t m = static_cast<int64_t>(o.size());
    if (s.precision >= 0 && m > s.precision)
      m = s.precision;
    vyFmtPadText(out, s, o.data(), m);
  }
}

template <class Ch>
void vyFmtChar(VyFmtSink<Ch>& out, const VyFmtSpec& s, va_list* ap, VyCodePageId cp,
               bool& converted) {
  int v = va_arg(*ap, int);
  bool wideArg = vyFmtWideArg<Ch>(s);
  if (wideArg == (sizeof(Ch) == 2)) {
    Ch c = static_cast<Ch>(v);
    vyFmtPadText(out, s, &c, 1);
    return;
  }
  std::basic_string<Ch> o;
  if constexpr (sizeof(Ch) == 1) {
    char16_t c = static_cast<char16_t>(v);
    if (c)
      vyFmtConvert(&c, 1, cp, o);
  } else {
    char c = static_cast<char>(v);
    if (c)
      vyFmtConvert(&c, 1, cp, o);
  }
  if (o.empty())
    o.push_back(Ch(0));
  converted = true;
  vyFmtPadText(out, s, o.data(), static_cast<int64_t>(o.size()));
}

template <class Ch> void vyFmtPointer(VyFmtSink<Ch>& out, const VyFmtSpec& s, va_list* ap) {
  auto v = reinterpret_cast<uintptr_t>(va_arg(*ap, void*));
  char digits[2 * sizeof(uintptr_t)];
  for (int i = static_cast<int>(sizeof digits) - 1; i >= 0; --i, v >>= 4)
    digits[i] = "0123456789ABCDEF"[v & 15];
  vyFmtPadded(out, s, "", 0, 0, digits, static_cast<int64_t>(sizeof digits), false);
}

template <class Ch>
int64_t vyFmtRun(Ch* buf, int64_t cap, const Ch* fmt, va_list args, VyCodePageId cp,
                 bool& converted) {
  VyFmtSink<Ch> out{buf, cap};
  va_list ap;
  va_copy(ap, args);
  const Ch* p = fmt;
  while (*p) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    if (p[1] == '%') {
      out.put('%');
      p += 2;
      continue;
    }
    const Ch* start = p;
    VyFmtSpec s;
    p = vyFmtParse(p + 1, &ap, s);
    switch (vyFmtKind(s)) {
    case kVyFmtArgChar:
      vyFmtChar(out, s, &ap, cp, converted);
      break;
    case kVyFmtArgString:
      if (vyFmtWideArg<Ch>(s))
        vyFmtText(out, s, va_arg(ap, const char16_t*), cp, converted);
      else
        vyFmtText(out, s, va_arg(ap, const char*), cp, converted);
      break;
    case kVyFmtArgInt:
    case kVyFmtArgUnsigned:
      vyFmtInteger(out, s, &ap);
      break;
    case kVyFmtArgDouble:
      vyFmtFloat(out, s, &ap);
      break;
    case kVyFmtArgPointer:
      vyFmtPointer(out, s, &ap);
      break;
    case kVyFmtArgCount:
      // Writing the count through a pointer from the argument list is refused.
      va_arg(ap, void*);
      break;
    case kVyFmtArgNone:
      // An unknown conversion is kept as text and consumes no argument.
      out.putAll(start, p - start);
      break;
    }
  }
  va_end(ap);
  return out.pos;
}

} // namespace

int64_t formatInto(char16_t* buf, int64_t cap, const char16_t* fmt, va_list args,
                   VyCodePageId otherCodePage, bool& converted) {
  return vyFmtRun(buf, cap, fmt, args, otherCodePage, converted);
}

int64_t formatInto(char* buf, int64_t cap, const char* fmt, va_list args,
                   VyCodePageId otherCodePage, bool& converted) {
  return vyFmtRun(buf, cap, fmt, args, otherCodePage, converted);
}

int64_t formatLength(va_list args, const char16_t* fmt) { return vyFmtEstimate(args, fmt); }
int64_t formatLength(va_list args, const char* fmt) { return vyFmtEstimate(args, fmt); }

} // namespace vystr
