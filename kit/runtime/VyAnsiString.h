#pragma once
// VyAnsiString: the kit's reference-counted, copy-on-write 8-bit string. The object holds one
// pointer straight to the characters; a 16-byte header (count, length, capacity, code-page id)
// sits just before them in the same allocation. The code-page id tells how the bytes turn into
// wide text; 0 means that none is recorded.
#include <cstdarg>
#include <cstdint>

class VyString;

using VyCodePageId = int32_t;

// Header of a narrow string block; the characters follow it directly.
struct VyAnsiStringData {
  int32_t refCount;  // 1 or more: sharers; -1: locked (never shared)
  int32_t length;    // bytes in use, without the terminator
  int32_t allocated; // capacity in bytes, without the terminator
  int32_t codePage;  // VyCodePageId of the bytes, 0 when unknown

  char* chars() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(VyAnsiStringData) == 16, "the characters follow a 16-byte header");

// The shared empty block: a header and one zero byte, never written and never freed.
struct VyAnsiStringEmptyBlock {
  VyAnsiStringData header;
  char text[8];
};
extern VyAnsiStringEmptyBlock g_vyAnsiStringEmpty;

class VyAnsiString {
public:
  constexpr VyAnsiString() noexcept : m_pchData(g_vyAnsiStringEmpty.text) {}
  VyAnsiString(const VyAnsiString& source);
  VyAnsiString(VyAnsiString&& source) noexcept : m_pchData(source.m_pchData) {
    source.m_pchData = g_vyAnsiStringEmpty.text;
  }
  VyAnsiString(const char* text);
  // The first n bytes (zero bytes included).
  VyAnsiString(const char* text, int32_t n);
  // The first n bytes, carrying a code-page id.
  VyAnsiString(const char* text, int32_t n, VyCodePageId codePage);
  // n copies of one byte.
  VyAnsiString(int32_t n, char ch);
  // The wide text converted into the code page (the cached narrow form is shared when it fits).
  VyAnsiString(const VyString& wide, VyCodePageId codePage);
  // A zero-terminated text carrying a code-page id (an empty text carries none).
  static VyAnsiString withCodePage(const char* text, VyCodePageId codePage);

  ~VyAnsiString() {
    if (m_pchData != g_vyAnsiStringEmpty.text)
      release();
  }

  VyAnsiString& operator=(const VyAnsiString& source);
  VyAnsiString& operator=(VyAnsiString&& source) noexcept;
  VyAnsiString& operator=(const char* text);
  // The wide text's cached narrow form, or its conversion into the current ANSI code page.
  VyAnsiString& operator=(const VyString& wide);
  // Replaces the text by n bytes; the result's code-page id is 0 (the bytes' code page is unknown).
  void assign(int32_t n, const char* bytes);

  // Reading.
  const char* c_str() const { return m_pchData; }
  operator const char*() const { return m_pchData; }
  int32_t length() const { return header()->length; }
  int32_t getLength() const { return header()->length; }
  bool isEmpty() const { return header()->length == 0; }
  VyCodePageId codePage() const { return header()->codePage; }
  char getAt(int32_t index) const { return m_pchData[index]; }
  // Byte-wise comparison as unsigned bytes; -1, 0 or 1. A null text counts as empty.
  int compare(const char* text) const;
  // Same length and bytes (embedded zeros included).
  bool equals(const VyAnsiString& other) const;

  int32_t find(char ch) const;
  int32_t find(char ch, int32_t start) const;
  int32_t find(const char* sub) const;
  int32_t find(const char* sub, int32_t start) const;
  VyAnsiString mid(int32_t start, int32_t count) const;
  VyAnsiString mid(int32_t start) const;
  VyAnsiString left(int32_t n) const;
  VyAnsiString right(int32_t n) const;

  // Changing.
  // Throws VyError 28 "Invalid index" for an index outside 0..length-1.
  void setAt(int32_t index, char ch);
  void setCodePage(VyCodePageId codePage);
  int32_t deleteChars(int32_t index, int32_t count = 1);
  int32_t replace(char oldChar, char newChar);
  int32_t replace(const char* oldText, const char* newText);
  int32_t remove(char ch);
  // ASCII case mapping (the kit keeps the C library in its default locale).
  VyAnsiString& makeLower();
  VyAnsiString& makeUpper();
  VyAnsiString& trimRight(char ch);
  VyAnsiString& trimLeft(char ch);

  VyAnsiString& operator+=(const char* text);
  VyAnsiString& operator+=(const VyAnsiString& text);
  VyAnsiString& operator+=(char ch);
  void appendChars(int32_t n, const char* bytes);
  void clear();
  void empty() { clear(); }

  // printf-style formatting; %s/%hs narrow text, %S/%ls wide text (char16_t).
  void format(const char* fmt, ...);
  void formatV(const char* fmt, va_list args);

  // Direct buffer access.
  char* getBuffer(int32_t minLength);
  char* getBufferSetLength(int32_t newLength);
  void releaseBuffer(int32_t newLength = -1);
  char* lockBuffer();
  void unlockBuffer();

  friend VyAnsiString operator+(const VyAnsiString& a, const VyAnsiString& b);
  friend VyAnsiString operator+(const VyAnsiString& a, const char* b);
  friend VyAnsiString operator+(const char* a, const VyAnsiString& b);
  friend VyAnsiString operator+(char a, const VyAnsiString& b);
  friend VyAnsiString operator+(const VyAnsiString& a, char b);

  const VyAnsiStringData* data() const { return header(); }

private:
  friend class VyString;

  VyAnsiStringData* header() const { return reinterpret_cast<VyAnsiStringData*>(m_pchData) - 1; }
  bool isEmptyBlock() const { return m_pchData == g_vyAnsiStringEmpty.text; }
  void release();
  void allocate(int32_t n);
  void unshare();
  void concatCopy(int32_t n1, const char* s1, int32_t n2, const char* s2);
  void appendAnsi(const VyAnsiString& other);

  char* m_pchData;
};

inline bool operator==(const VyAnsiString& a, const VyAnsiString& b) { return a.equals(b); }
inline bool operator==(const VyAnsiString& a, const char* b) { return a.compare(b) == 0; }
inline bool operator==(const char* a, const VyAnsiString& b) { return b.compare(a) == 0; }
inline bool operator!=(const VyAnsiString& a, const VyAnsiString& b) { return !(a == b); }
inline bool operator!=(const VyAnsiString& a, const char* b) { return a.compare(b) != 0; }
inline bool operator!=(const char* a, const VyAnsiString& b) { return b != a; }
inline bool operator<(const VyAnsiString& a, const VyAnsiString& b) {
  return a.compare(b.c_str()) < 0;
}

// Upper bound of the output of a narrow printf-style format (consumes a copy of the arguments).
int32_t vyFormatLengthA(va_list args, const char* fmt);
