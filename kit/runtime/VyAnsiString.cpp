#include "kit/runtime/VyAnsiString.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyStringImpl.h"
#include "kit/runtime/VyTextConv.h"

constinit VyAnsiStringEmptyBlock g_vyAnsiStringEmpty{{-1, 0, 0, 0}, {0}};

namespace {

constexpr int32_t kVyAnsiLocked = -1;
constexpr int32_t kVyAnsiMaxBytes = 0x7FFFFFF0 - 17;

inline int32_t vyAnsiCount(const VyAnsiStringData* h) {
  return __atomic_load_n(&h->refCount, __ATOMIC_RELAXED);
}

inline int32_t vyAnsiLen(const char* s) { return s ? static_cast<int32_t>(std::strlen(s)) : 0; }

inline int32_t vyAnsiCheckedSum(int64_t a, int64_t b) {
  int64_t s = a + b;
  if (s < 0 || s > kVyAnsiMaxBytes)
    throw VyError(eInvalidInput);
  return static_cast<int32_t>(s);
}

// A new block {count 1, length = allocated = n, id 0}; n > 0.
char* vyAnsiNewBlock(int32_t n) {
  if (n < 0)
    throw VyError(eInvalidInput);
  if (n > kVyAnsiMaxBytes)
    throw VyError(eOutOfMemory);
  auto* h = static_cast<VyAnsiStringData*>(vyAllocMemory(static_cast<uint32_t>(n) + 17u));
  if (!h)
    throw VyError(eOutOfMemory);
  h->refCount = 1;
  h->length = n;
  h->allocated = n;
  h->codePage = 0;
  h->chars()[n] = 0;
  return h->chars();
}

// A new block holding n bytes with room for `capacity`, carrying `codePage`.
char* vyAnsiNewBlockWith(const char* bytes, int32_t n, int32_t capacity, VyCodePageId codePage) {
  char* c = vyAnsiNewBlock(std::max(n, capacity));
  if (n)
    std::memcpy(c, bytes, static_cast<size_t>(n));
  c[n] = 0;
  VyAnsiStringData* h = reinterpret_cast<VyAnsiStringData*>(c) - 1;
  h->length = n;
  h->codePage = codePage;
  return c;
}

inline int32_t vyAnsiGrowCapacity(int32_t oldLength, int32_t needed) {
  if (oldLength < 32)
    return needed;
  int64_t g = static_cast<int64_t>(oldLength) + oldLength / 2;
  if (g > kVyAnsiMaxBytes)
    g = kVyAnsiMaxBytes;
  return std::max<int32_t>(needed, static_cast<int32_t>(g));
}

// The code page a combined text carries: the shared one, or the only one recorded.
inline VyCodePageId vyAnsiJoinId(VyCodePageId a, VyCodePageId b) { return a ? a : b; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Blocks

void VyAnsiString::release() {
  VyAnsiStringData* h = header();
  m_pchData = g_vyAnsiStringEmpty.text;
  if (reinterpret_cast<char*>(h + 1) == g_vyAnsiStringEmpty.text)
    return;
  int32_t c = vyAnsiCount(h);
  // A locked block has a single owner.
  if (c == kVyAnsiLocked || __atomic_sub_fetch(&h->refCount, 1, __ATOMIC_ACQ_REL) <= 0)
    vyFreeMemory(h);
}

void VyAnsiString::allocate(int32_t n) {
  char* c = n ? vyAnsiNewBlock(n) : g_vyAnsiStringEmpty.text;
  release();
  m_pchData = c;
}

void VyAnsiString::unshare() {
  if (isEmptyBlock())
    return;
  VyAnsiStringData* h = header();
  if (vyAnsiCount(h) < 2)
    return;
  char* c = vyAnsiNewBlockWith(m_pchData, h->length, h->length, h->codePage);
  release();
  m_pchData = c;
}

// ---------------------------------------------------------------------------------------------
// Construction and assignment

VyAnsiString::VyAnsiString(const VyAnsiString& source) : m_pchData(g_vyAnsiStringEmpty.text) {
  if (source.isEmptyBlock())
    return;
  VyAnsiStringData* h = source.header();
  if (vyAnsiCount(h) >= 0) {
    __atomic_fetch_add(&h->refCount, 1, __ATOMIC_RELAXED);
    m_pchData = source.m_pchData;
    return;
  }
  // Locked: its buffer may have been written past `length`; copy the zero-terminated text, with
  // the code page it is in.
  int32_t n = 0;
  while (n < h->allocated && source.m_pchData[n])
    ++n;
  if (n)
    m_pchData = vyAnsiNewBlockWith(source.m_pchData, n, n, h->codePage);
}

VyAnsiString::VyAnsiString(const char* text) : m_pchData(g_vyAnsiStringEmpty.text) {
  int32_t n = vyAnsiLen(text);
  if (n)
    m_pchData = vyAnsiNewBlockWith(text, n, n, 0);
}

VyAnsiString::VyAnsiString(const char* text, int32_t n) : VyAnsiString(text, n, 0) {}

VyAnsiString::VyAnsiString(const char* text, int32_t n, VyCodePageId codePage)
    : m_pchData(g_vyAnsiStringEmpty.text) {
  if (n < 0 || (n > 0 && !text))
    throw VyError(eInvalidInput);
  if (n)
    m_pchData = vyAnsiNewBlockWith(text, n, n, codePage);
}

VyAnsiString::VyAnsiString(int32_t n, char ch) : m_pchData(g_vyAnsiStringEmpty.text) {
  if (n <= 0)
    return;
  m_pchData = vyAnsiNewBlock(n);
  std::memset(m_pchData, static_cast<unsigned char>(ch), static_cast<size_t>(n));
}

VyAnsiString VyAnsiString::withCodePage(const char* text, VyCodePageId codePage) {
  return VyAnsiString(text, vyAnsiLen(text), codePage);
}

VyAnsiString::VyAnsiString(const VyString& wide, VyCodePageId codePage)
    : m_pchData(g_vyAnsiStringEmpty.text) {
  const VyStringData* d = wide.m_pData;
  char* cached = __atomic_load_n(&d->ansiString.m_pchData, __ATOMIC_ACQUIRE);
  if (cached != g_vyAnsiStringEmpty.text) {
    VyCodePageId cachedId = (reinterpret_cast<VyAnsiStringData*>(cached) - 1)->codePage;
    if (cachedId == codePage || cachedId == 0 || codePage == 0) {
      *this = d->ansiString;
      return;
    }
  }
  const char16_t* w = wide.c_str();
  int32_t n = d->length;
  if (n == 0)
    return;
  std::string bytes;
  vyWideToMultiByte(codePage, w, n, bytes);
  assign(static_cast<int32_t>(bytes.size()), bytes.data());
  if (!isEmptyBlock())
    header()->codePage = codePage;
}

VyAnsiString& VyAnsiString::operator=(const VyAnsiString& source) {
  if (source.m_pchData == m_pchData)
    return *this;
  bool destOk = isEmptyBlock() || vyAnsiCount(header()) >= 0;
  bool sourceShared = !source.isEmptyBlock() && vyAnsiCount(source.header()) >= 0;
  if (destOk && sourceShared) {
    __atomic_fetch_add(&source.header()->refCount, 1, __ATOMIC_RELAXED);
    release();
    m_pchData = source.m_pchData;
    return *this;
  }
  VyCodePageId id = source.codePage();
  assign(source.length(), source.m_pchData);
  // The bytes keep the code page they are in.
  if (!isEmptyBlock())
    header()->codePage = id;
  return *this;
}

VyAnsiString& VyAnsiString::operator=(VyAnsiString&& source) noexcept {
  if (source.m_pchData == m_pchData)
    return *this;
  char* c = source.m_pchData;
  source.m_pchData = g_vyAnsiStringEmpty.text;
  release();
  m_pchData = c;
  return *this;
}

VyAnsiString& VyAnsiString::operator=(const char* text) {
  assign(vyAnsiLen(text), text);
  return *this;
}

VyAnsiString& VyAnsiString::operator=(const VyString& wide) {
  const VyStringData* d = wide.m_pData;
  char* cached = __atomic_load_n(&d->ansiString.m_pchData, __ATOMIC_ACQUIRE);
  if (cached != g_vyAnsiStringEmpty.text)
    return *this = d->ansiString;
  const char16_t* w = wide.c_str();
  std::string bytes;
  if (d->length)
    vyWideToMultiByte(kVyCodePageAnsi, w, d->length, bytes);
  assign(static_cast<int32_t>(bytes.size()), bytes.data());
  if (!isEmptyBlock())
    header()->codePage = kVyCodePageAnsi;
  return *this;
}

void VyAnsiString::assign(int32_t n, const char* bytes) {
  if (n < 0 || (n > 0 && !bytes))
    throw VyError(eInvalidInput);
  if (n > 0 && bytes >= m_pchData && bytes <= m_pchData + header()->allocated) {
    VyAnsiString copy(bytes, n);
    *this = std::move(copy);
    return;
  }
  VyAnsiStringData* h = header();
  if (isEmptyBlock() || vyAnsiCount(h) > 1 || h->allocated < n) {
    allocate(n);
    if (n == 0)
      return;
    h = header();
  }
  if (n)
    std::memcpy(m_pchData, bytes, static_cast<size_t>(n));
  h->length = n;
  m_pchData[n] = 0;
  // New bytes of unknown code page: a reused block must not keep its old id.
  h->codePage = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

int VyAnsiString::compare(const char* text) const {
  const auto* a = reinterpret_cast<const unsigned char*>(m_pchData);
  const auto* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

bool VyAnsiString::equals(const VyAnsiString& other) const {
  if (other.m_pchData == m_pchData)
    return true;
  int32_t n = length();
  return n == other.length() &&
         std::memcmp(m_pchData, other.m_pchData, static_cast<size_t>(n)) == 0;
}

int32_t VyAnsiString::find(char ch) const { return find(ch, 0); }

int32_t VyAnsiString::find(char ch, int32_t start) const {
  int32_t n = length();
  if (start < 0)
    start = 0;
  if (start >= n)
    return -1;
  const void* p = std::memchr(m_pchData + start, static_cast<unsigned char>(ch),
                              static_cast<size_t>(n - start));
  return p ? static_cast<int32_t>(static_cast<const char*>(p) - m_pchData) : -1;
}

int32_t VyAnsiString::find(const char* sub) const { return find(sub, 0); }

int32_t VyAnsiString::find(const char* sub, int32_t start) const {
  int32_t n = length();
  if (start < 0)
    start = 0;
  if (start > n)
    return -1;
  int32_t m = vyAnsiLen(sub);
  if (m == 0)
    return start;
  for (int32_t i = start; i + m <= n; ++i)
    if (m_pchData[i] == sub[0] && std::memcmp(m_pchData + i, sub, static_cast<size_t>(m)) == 0)
      return i;
  return -1;
}

VyAnsiString VyAnsiString::mid(int32_t start, int32_t count) const {
  int32_t n = length();
  if (start < 0)
    start = 0;
  if (count < 0)
    count = 0;
  if (start > n)
    return VyAnsiString();
  if (count > n - start)
    count = n - start;
  if (start == 0 && count == n)
    return *this;
  return VyAnsiString(m_pchData + start, count, codePage());
}

VyAnsiString VyAnsiString::mid(int32_t start) const { return mid(start, length() - start); }

VyAnsiString VyAnsiString::left(int32_t n) const {
  if (n < 0)
    n = 0;
  if (n < length())
    return VyAnsiString(m_pchData, n, codePage());
  return *this;
}

VyAnsiString VyAnsiString::right(int32_t n) const {
  int32_t len = length();
  if (n < 0)
    n = 0;
  if (n < len)
    return VyAnsiString(m_pchData + len - n, n, codePage());
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Changing

void VyAnsiString::setAt(int32_t index, char ch) {
  if (index < 0 || index >= length())
    throw VyError(eInvalidIndex);
  unshare();
  m_pchData[index] = ch;
}

void VyAnsiString::setCodePage(VyCodePageId id) {
  if (isEmptyBlock()) {
    char* c = vyAnsiNewBlock(1);
    VyAnsiStringData* h = reinterpret_cast<VyAnsiStringData*>(c) - 1;
    h->length = 0;
    c[0] = c[1] = 0;
    m_pchData = c;
  } else if (codePage() == id) {
    return;
  } else {
    // The id belongs to this string's text: other sharers keep theirs.
    unshare();
  }
  header()->codePage = id;
}

int32_t VyAnsiString::deleteChars(int32_t index, int32_t count) {
  int32_t n = length();
  if (index < 0)
    index = 0;
  if (count <= 0 || index >= n)
    return n;
  count = std::min(count, n - index);
  unshare();
  std::memmove(m_pchData + index, m_pchData + index + count,
               static_cast<size_t>(n - index - count + 1));
  header()->length = n - count;
  return n - count;
}

int32_t VyAnsiString::replace(char oldChar, char newChar) {
  if (oldChar == newChar)
    return 0;
  int32_t n = length();
  int32_t i = find(oldChar);
  if (i < 0)
    return 0;
  unshare();
  int32_t count = 0;
  for (; i < n; ++i)
    if (m_pchData[i] == oldChar) {
      m_pchData[i] = newChar;
      ++count;
    }
  return count;
}

int32_t VyAnsiString::replace(const char* oldText, const char* newText) {
  int32_t pl = vyAnsiLen(oldText);
  if (pl == 0)
    return 0;
  int32_t rl = vyAnsiLen(newText);
  int32_t n = length();
  int32_t count = 0;
  for (int32_t i = 0; i + pl <= n;) {
    if (m_pchData[i] == oldText[0] &&
        std::memcmp(m_pchData + i, oldText, static_cast<size_t>(pl)) == 0) {
      ++count;
      i += pl;
    } else {
      ++i;
    }
  }
  if (count == 0)
    return 0;
  int64_t newLen64 = static_cast<int64_t>(n) + static_cast<int64_t>(count) * (rl - pl);
  if (newLen64 > kVyAnsiMaxBytes)
    throw VyError(eInvalidInput);
  int32_t newLen = static_cast<int32_t>(newLen64);
  // Built from copies: the patterns may point into this text.
  std::string src(m_pchData, static_cast<size_t>(n));
  std::string pat(oldText, static_cast<size_t>(pl));
  std::string rep(newText ? newText : "", static_cast<size_t>(rl));
  VyCodePageId id = codePage();
  unshare();
  if (header()->allocated < newLen) {
    char* c = vyAnsiNewBlockWith(m_pchData, n, newLen, id);
    release();
    m_pchData = c;
  }
  char* w = m_pchData;
  int32_t o = 0;
  for (int32_t i = 0; i < n;) {
    if (i + pl <= n && src[i] == pat[0] &&
        std::memcmp(src.data() + i, pat.data(), static_cast<size_t>(pl)) == 0) {
      if (rl)
        std::memcpy(w + o, rep.data(), static_cast<size_t>(rl));
      o += rl;
      i += pl;
    } else {
      w[o++] = src[i++];
    }
  }
  w[newLen] = 0;
  header()->length = newLen;
  return count;
}

int32_t VyAnsiString::remove(char ch) {
  int32_t n = length();
  int32_t i = find(ch);
  if (i < 0)
    return 0;
  unshare();
  int32_t o = i;
  for (; i < n; ++i)
    if (m_pchData[i] != ch)
      m_pchData[o++] = m_pchData[i];
  m_pchData[o] = 0;
  header()->length = o;
  return n - o;
}

VyAnsiString& VyAnsiString::makeLower() {
  int32_t n = length();
  for (int32_t i = 0; i < n; ++i)
    if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z') {
      unshare();
      for (; i < n; ++i)
        if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z')
          m_pchData[i] = static_cast<char>(m_pchData[i] + ('a' - 'A'));
    }
  return *this;
}

VyAnsiString& VyAnsiString::makeUpper() {
  int32_t n = length();
  for (int32_t i = 0; i < n; ++i)
    if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z') {
      unshare();
      for (; i < n; ++i)
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z')
          m_pchData[i] = static_cast<char>(m_pchData[i] - ('a' - 'A'));
    }
  return *this;
}

VyAnsiString& VyAnsiString::trimRight(char ch) {
  int32_t n = length(), end = n;
  while (end > 0 && m_pchData[end - 1] == ch)
    --end;
  if (end != n) {
    unshare();
    m_pchData[end] = 0;
    header()->length = end;
  }
  return *this;
}

VyAnsiString& VyAnsiString::trimLeft(char ch) {
  int32_t n = length(), start = 0;
  while (start < n && m_pchData[start] == ch)
    ++start;
  if (start) {
    unshare();
    std::memmove(m_pchData, m_pchData + start, static_cast<size_t>(n - start + 1));
    header()->length = n - start;
  }
  return *this;
}

VyAnsiString& VyAnsiString::operator+=(const char* text) {
  appendChars(vyAnsiLen(text), text);
  return *this;
}

VyAnsiString& VyAnsiString::operator+=(const VyAnsiString& text) {
  appendAnsi(text);
  return *this;
}

VyAnsiString& VyAnsiString::operator+=(char ch) {
  appendChars(1, &ch);
  return *this;
}

void VyAnsiString::appendAnsi(const VyAnsiString& other) {
  if (other.isEmpty())
    return;
  if (isEmptyBlock()) {
    *this = other;
    return;
  }
  VyCodePageId mine = codePage(), theirs = other.codePage();
  if (mine && theirs && mine != theirs) {
    // Bytes of another code page are converted into this string's one.
    VyAnsiString converted(VyString(other), mine);
    appendChars(converted.length(), converted.c_str());
    return;
  }
  appendChars(other.length(), other.c_str());
  if (!mine)
    header()->codePage = theirs;
}

void VyAnsiString::appendChars(int32_t n, const char* bytes) {
  if (n == 0)
    return;
  if (n < 0 || !bytes)
    throw VyError(eInvalidInput);
  VyAnsiStringData* h = header();
  int32_t len = h->length;
  int32_t newLen = vyAnsiCheckedSum(len, n);
  int32_t count = isEmptyBlock() ? 0 : vyAnsiCount(h);
  if ((count == 1 || count == kVyAnsiLocked) && h->allocated >= newLen) {
    // The source may be this very text: it lies before `len`.
    std::memcpy(m_pchData + len, bytes, static_cast<size_t>(n));
    m_pchData[newLen] = 0;
    h->length = newLen;
    return;
  }
  // The appended bytes are taken to be in this string's code page, which the result keeps.
  char* c = vyAnsiNewBlockWith(m_pchData, len, vyAnsiGrowCapacity(len, newLen), h->codePage);
  std::memcpy(c + len, bytes, static_cast<size_t>(n));
  c[newLen] = 0;
  (reinterpret_cast<VyAnsiStringData*>(c) - 1)->length = newLen;
  release();
  m_pchData = c;
}

void VyAnsiString::clear() {
  if (length() == 0)
    return;
  if (vyAnsiCount(header()) == kVyAnsiLocked) {
    header()->length = 0;
    m_pchData[0] = 0;
    return;
  }
  release();
}

// ---------------------------------------------------------------------------------------------
// Concatenation

void VyAnsiString::concatCopy(int32_t n1, const char* s1, int32_t n2, const char* s2) {
  int32_t n = vyAnsiCheckedSum(n1, n2);
  if (n == 0)
    return;
  char* c = vyAnsiNewBlock(n);
  if (n1)
    std::memcpy(c, s1, static_cast<size_t>(n1));
  if (n2)
    std::memcpy(c + n1, s2, static_cast<size_t>(n2));
  release();
  m_pchData = c;
}

VyAnsiString operator+(const VyAnsiString& a, const VyAnsiString& b) {
  VyCodePageId ia = a.codePage(), ib = b.codePage();
  if (ia && ib && ia != ib) {
    VyAnsiString r(a);
    r += b;
    return r;
  }
  VyAnsiString r;
  r.concatCopy(a.length(), a.c_str(), b.length(), b.c_str());
  if (!r.isEmptyBlock())
    r.header()->codePage = vyAnsiJoinId(ia, ib);
  return r;
}

VyAnsiString operator+(const VyAnsiString& a, const char* b) {
  VyAnsiString r;
  r.concatCopy(a.length(), a.c_str(), vyAnsiLen(b), b);
  if (!r.isEmptyBlock())
    r.header()->codePage = a.codePage();
  return r;
}

VyAnsiString operator+(const char* a, const VyAnsiString& b) {
  VyAnsiString r;
  r.concatCopy(vyAnsiLen(a), a, b.length(), b.c_str());
  if (!r.isEmptyBlock())
    r.header()->codePage = b.codePage();
  return r;
}

VyAnsiString operator+(char a, const VyAnsiString& b) {
  VyAnsiString r;
  r.concatCopy(1, &a, b.length(), b.c_str());
  r.header()->codePage = b.codePage();
  return r;
}

VyAnsiString operator+(const VyAnsiString& a, char b) {
  VyAnsiString r;
  r.concatCopy(a.length(), a.c_str(), 1, &b);
  r.header()->codePage = a.codePage();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Direct buffer access

char* VyAnsiString::getBuffer(int32_t minLength) {
  VyAnsiStringData* h = header();
  int32_t count = isEmptyBlock() ? 0 : vyAnsiCount(h);
  if ((count == 1 || count == kVyAnsiLocked) && h->allocated >= minLength)
    return m_pchData;
  if (minLength < 0)
    throw VyError(eInvalidInput);
  int32_t n = h->length;
  int32_t size = std::max(minLength, n);
  if (size == 0)
    return m_pchData;
  char* c = vyAnsiNewBlockWith(m_pchData, n, size, h->codePage);
  release();
  m_pchData = c;
  return c;
}

char* VyAnsiString::getBufferSetLength(int32_t newLength) {
  if (newLength < 0)
    throw VyError(eInvalidInput);
  char* c = getBuffer(newLength);
  if (!isEmptyBlock()) {
    header()->length = newLength;
    c[newLength] = 0;
    header()->codePage = 0;
  }
  return c;
}

void VyAnsiString::releaseBuffer(int32_t newLength) {
  if (isEmptyBlock()) {
    if (newLength > 0)
      throw VyError(eInvalidInput);
    return;
  }
  VyAnsiStringData* h = header();
  if (newLength == -1) {
    newLength = 0;
    while (newLength < h->allocated && m_pchData[newLength])
      ++newLength;
  }
  if (newLength < 0 || newLength > h->allocated)
    throw VyError(eInvalidInput);
  if (vyAnsiCount(h) >= 2) {
    char* c = vyAnsiNewBlockWith(m_pchData, newLength, newLength, h->codePage);
    release();
    m_pchData = c;
    return;
  }
  h->length = newLength;
  m_pchData[newLength] = 0;
}

char* VyAnsiString::lockBuffer() {
  char* c = getBuffer(0);
  if (!isEmptyBlock())
    header()->refCount = kVyAnsiLocked;
  return c;
}

void VyAnsiString::unlockBuffer() {
  if (!isEmptyBlock() && vyAnsiCount(header()) == kVyAnsiLocked)
    header()->refCount = 1;
}

// ---------------------------------------------------------------------------------------------
// Formatting

void VyAnsiString::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  try {
    formatV(fmt, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void VyAnsiString::formatV(const char* fmt, va_list args) {
  if (!fmt)
    throw VyError(eInvalidInput);
  va_list a1;
  va_copy(a1, args);
  int64_t estimate = vystr::formatLength(a1, fmt);
  va_end(a1);
  if (estimate > kVyAnsiMaxBytes)
    estimate = kVyAnsiMaxBytes;
  // Wide arguments are written in this string's code page (the ANSI one when it has none).
  VyCodePageId id = codePage();
  VyCodePageId target = id ? id : kVyCodePageAnsi;
  // Always into a new block: an argument may be this string's own text.
  VyAnsiString out;
  int32_t cap = static_cast<int32_t>(estimate);
  bool converted = false;
  for (int pass = 0; pass < 2; ++pass) {
    out.m_pchData = cap ? vyAnsiNewBlock(cap) : g_vyAnsiStringEmpty.text;
    va_list a2;
    va_copy(a2, args);
    int64_t needed =
        vystr::formatInto(cap ? out.m_pchData : nullptr, cap, fmt, a2, target, converted);
    va_end(a2);
    if (needed <= cap) {
      if (cap) {
        out.m_pchData[needed] = 0;
        out.header()->length = static_cast<int32_t>(std::strlen(out.m_pchData));
        out.header()->codePage = converted ? target : id;
      }
      break;
    }
    if (needed > kVyAnsiMaxBytes)
      throw VyError(eOutOfMemory);
    out.release();
    cap = static_cast<int32_t>(needed);
  }
  *this = std::move(out);
}

int32_t vyFormatLengthA(va_list args, const char* fmt) {
  va_list a;
  va_copy(a, args);
  int64_t n = fmt ? vystr::formatLength(a, fmt) : 0;
  va_end(a);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}
