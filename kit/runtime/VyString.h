#pragma once
// VyString: the kit's text type, a string of UTF-16 code units held as one pointer to a shared,
// reference-counted block (copy-on-write). A string built from narrow text may hold only that
// narrow form until its wide characters are first needed; the narrow form of a wide string is
// built once and cached in the block until the text changes.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "kit/runtime/VyAnsiString.h"

// The block every VyString points at.
struct VyStringData {
  // 1 or more: sharers; -1: locked (buffer handed out, never shared); -2: external text.
  // Changed only with atomic operations.
  int32_t refCount;
  int32_t length;    // code units in use, without the terminator
  int32_t allocated; // capacity of unicodeBuffer in units, without the terminator
  // Zero-terminated wide text; null while the block holds only its narrow form. Published with
  // release/acquire ordering because a shared narrow-only block builds it lazily.
  char16_t* unicodeBuffer;
  // The cached narrow form; the shared empty narrow string stands for "none".
  VyAnsiString ansiString;
};

// The shared empty block: count -1, never written, never freed.
extern VyStringData g_vyStringEmptyData;
// The text of static strings made from a null text, and of cleared ones.
extern char16_t g_vyStringEmptyExternalText[1];

class VyString {
public:
  constexpr VyString() noexcept : m_pData(&g_vyStringEmptyData) {}
  VyString(const VyString& source) {
    VyStringData* d = source.m_pData;
    if (__atomic_load_n(&d->refCount, __ATOMIC_RELAXED) > 0) {
      __atomic_fetch_add(&d->refCount, 1, __ATOMIC_RELAXED);
      m_pData = d;
    } else {
      initCopyOfSpecial(source);
    }
  }
  VyString(VyString&& source) noexcept;
  VyString(const char16_t* text);
  // The first n units (zero units included); n < 0 throws VyError 5.
  VyString(const char16_t* text, int32_t n);
  // n copies of one unit.
  VyString(int32_t n, char16_t ch);
  // Narrow text in the given code page (converted when the wide form is first needed).
  VyString(const char* text, VyCodePageId codePage);
  VyString(const char* text, int32_t n, VyCodePageId codePage);
  VyString(const VyAnsiString& text);
  ~VyString() {
    VyStringData* d = m_pData;
    if (d == &g_vyStringEmptyData)
      return;
    if (__atomic_load_n(&d->refCount, __ATOMIC_RELAXED) > 0) {
      if (__atomic_sub_fetch(&d->refCount, 1, __ATOMIC_ACQ_REL) == 0)
        freeData(d);
    } else {
      releaseSpecial(d);
    }
  }

  // UTF-8 in and out (code page 45).
  static VyString fromUtf8(const char* text);
  static VyString fromUtf8(const char* text, int32_t n);
  std::string toUtf8() const;

  VyString& operator=(const VyString& source);
  VyString& operator=(VyString&& source) noexcept;
  VyString& operator=(const char16_t* text);
  VyString& operator=(char16_t ch);
  // Narrow text in the current ANSI code page.
  VyString& operator=(const char* text);
  VyString& operator=(const VyAnsiString& text);
  // Replaces the text by n units.
  void assign(int32_t n, const char16_t* text);

  // Reading. Each builds the wide form from a narrow-only block first.
  const char16_t* c_str() const {
    char16_t* p = __atomic_load_n(&m_pData->unicodeBuffer, __ATOMIC_ACQUIRE);
    return p ? p : syncWideFromAnsi();
  }
  const char16_t* wideChars() const { return c_str(); }
  operator const char16_t*() const { return c_str(); }
  int32_t length() const {
    c_str();
    return m_pData->length;
  }
  int32_t getLength() const { return length(); }
  bool isEmpty() const {
    const VyStringData* d = m_pData;
    return __atomic_load_n(&d->unicodeBuffer, __ATOMIC_ACQUIRE) ? d->length == 0
                                                                : d->ansiString.isEmpty();
  }
  char16_t getAt(int32_t index) const { return c_str()[index]; }
  // The cached narrow form whatever its code page, else built in the current ANSI code page.
  const char* ansiChars() const;
  int32_t ansiLength() const;

  // Ordinal comparison on 16-bit units: below zero, zero or above zero. A null text is empty.
  int compare(const char16_t* text) const;
  int compare(const VyString& other) const;
  // The narrow form (current ANSI code page) against narrow text, as unsigned bytes: -1, 0, 1.
  int compare(const char* text) const;
  // Case-insensitive comparison (the platform's case folding).
  int iCompare(const char16_t* text) const;
  int iCompare(const VyString& other) const { return iCompare(other.c_str()); }
  // Same length and units (embedded zeros included).
  bool equals(const VyString& other) const;

  int32_t find(char16_t ch) const;
  int32_t find(char16_t ch, int32_t start) const;
  int32_t find(const char16_t* sub) const;
  int32_t find(const char16_t* sub, int32_t start) const;
  int32_t reverseFind(char16_t ch) const;
  int32_t findOneOf(const char16_t* set) const;
  VyString mid(int32_t start, int32_t count) const;
  VyString mid(int32_t start) const;
  VyString left(int32_t n) const;
  VyString right(int32_t n) const;
  VyString spanExcluding(const char16_t* set) const;
  VyString spanIncluding(const char16_t* set) const;

  // Changing.
  // Throws VyError 28 "Invalid index" for an index outside 0..length-1.
  void setAt(int32_t index, char16_t ch);
  int32_t insert(int32_t index, char16_t ch);
  int32_t insert(int32_t index, const char16_t* text);
  int32_t deleteChars(int32_t index, int32_t count = 1);
  int32_t replace(char16_t oldChar, char16_t newChar);
  int32_t replace(const char16_t* oldText, const char16_t* newText);
  int32_t remove(char16_t ch);
  VyString& makeUpper();
  VyString& makeLower();
  VyString& trimRight();
  VyString& trimLeft();
  VyString& trimRight(char16_t ch);
  VyString& trimLeft(char16_t ch);
  VyString& trimRight(const char16_t* set);
  VyString& trimLeft(const char16_t* set);

  VyString& operator+=(const VyString& text);
  VyString& operator+=(const char16_t* text);
  VyString& operator+=(char16_t ch);
  // Narrow text in the current ANSI code page.
  VyString& operator+=(const char* text);
  void appendChars(int32_t n, const char16_t* text);
  void clear();
  void empty() { clear(); }

  // printf-style formatting into the string. %s/%ls wide text (char16_t*), %S/%hs narrow text in
  // the current ANSI code page, %c a wide unit, %C a narrow byte; ll/I64 64-bit, l long, h short,
  // z size_t; %e %f %g %a without any locale. The output always fits the buffer.
  VyString& format(const char16_t* fmt, ...);
  VyString& formatV(const char16_t* fmt, va_list args);

  // Direct buffer access.
  char16_t* getBuffer(int32_t minLength);
  char16_t* getBufferSetLength(int32_t newLength);
  void releaseBuffer(int32_t newLength = -1);
  char16_t* lockBuffer();
  void unlockBuffer();

  // The block, for code that checks sharing.
  const VyStringData* data() const { return m_pData; }

protected:
  struct ExternalTag {};
  constexpr VyString(VyStringData* external, ExternalTag) noexcept : m_pData(external) {}

  VyStringData* m_pData;

private:
  friend class VyAnsiString;

  const char16_t* syncWideFromAnsi() const;
  void initCopyOfSpecial(const VyString& source);
  static void freeData(VyStringData* d);
  static void releaseSpecial(VyStringData* d);
  void release();
  void unshare();
  char16_t* makeWritable(int32_t capacity);
  void keepRange(int32_t start, int32_t end);
  int32_t insertUnits(int32_t index, const char16_t* text, int32_t n);
  void allocBuffer(int32_t n);
  void dropExternal();
};

// A string over caller-owned text that must outlive it: no copy is made. Used for named string
// constants (constant-initialised, so usable from other static initialisers); any change moves
// the string to a private copy first.
class VyStaticString : public VyString {
public:
  explicit constexpr VyStaticString(const char16_t* text) noexcept
      : VyString(&m_data, ExternalTag{}), m_data{-2, textLength(text), 0,
                                                 const_cast<char16_t*>(
                                                     text ? text : g_vyStringEmptyExternalText),
                                                 VyAnsiString()} {}
  VyStaticString(const VyStaticString&) = delete;
  ~VyStaticString();
  using VyString::operator=;
  VyStaticString& operator=(const VyStaticString& source) {
    VyString::operator=(source);
    return *this;
  }

private:
  static constexpr int32_t textLength(const char16_t* text) {
    int32_t n = 0;
    if (text)
      while (text[n])
        ++n;
    return n;
  }

  VyStringData m_data;
};

VyString operator+(const VyString& a, const VyString& b);
VyString operator+(const VyString& a, const char16_t* b);
VyString operator+(const char16_t* a, const VyString& b);
VyString operator+(const VyString& a, char16_t b);
VyString operator+(char16_t a, const VyString& b);

inline bool operator==(const VyString& a, const VyString& b) { return a.equals(b); }
inline bool operator==(const VyString& a, const char16_t* b) { return a.compare(b) == 0; }
inline bool operator==(const char16_t* a, const VyString& b) { return b.compare(a) == 0; }
inline bool operator!=(const VyString& a, const VyString& b) { return !a.equals(b); }
inline bool operator!=(const VyString& a, const char16_t* b) { return a.compare(b) != 0; }
inline bool operator!=(const char16_t* a, const VyString& b) { return b.compare(a) != 0; }
inline bool operator<(const VyString& a, const VyString& b) { return a.compare(b) < 0; }
inline bool operator<(const VyString& a, const char16_t* b) { return a.compare(b) < 0; }
inline bool operator<(const char16_t* a, const VyString& b) { return b.compare(a) > 0; }
inline bool operator>(const VyString& a, const VyString& b) { return a.compare(b) > 0; }
inline bool operator>(const VyString& a, const char16_t* b) { return a.compare(b) > 0; }
inline bool operator>(const char16_t* a, const VyString& b) { return b.compare(a) < 0; }
inline bool operator<=(const VyString& a, const VyString& b) { return a.compare(b) <= 0; }
inline bool operator<=(const VyString& a, const char16_t* b) { return a.compare(b) <= 0; }
inline bool operator<=(const char16_t* a, const VyString& b) { return b.compare(a) >= 0; }
inline bool operator>=(const VyString& a, const VyString& b) { return a.compare(b) >= 0; }
inline bool operator>=(const VyString& a, const char16_t* b) { return a.compare(b) >= 0; }
inline bool operator>=(const char16_t* a, const VyString& b) { return b.compare(a) <= 0; }

// Upper bound, in code units, of the output of a wide printf-style format (consumes a copy of
// the arguments).
int32_t vyFormatLength(va_list args, const char16_t* fmt);
