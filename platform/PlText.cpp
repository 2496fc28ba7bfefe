// Text services on ICU. This is the only file that sees ICU headers.
#include "platform/PlText.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::atomic<bool> gPlTextServicesEnabled{true};
std::atomic<int32_t> gPlTextAnsiCodePage{1252};

// ICU converter names of the Windows code pages the kit uses.
struct PlTextIcuName {
  int32_t cp;
  const char* name;
};
constexpr PlTextIcuName kPlTextIcuNames[] = {
    {437, "ibm-437"},       {737, "ibm-737"},       {775, "ibm-775"},       {850, "ibm-850"},
    {852, "ibm-852"},       {855, "ibm-855"},       {857, "ibm-857"},       {860, "ibm-860"},
    {861, "ibm-861"},       {862, "ibm-862"},       {863, "ibm-863"},       {864, "ibm-864"},
    {865, "ibm-865"},       {866, "ibm-866"},       {869, "ibm-869"},       {874, "windows-874"},
    {932, "windows-932"},   {936, "windows-936"},   {949, "windows-949"},   {950, "windows-950"},
    {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"},
    {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"},
    {1258, "windows-1258"}, {10000, "macintosh"},   {20127, "US-ASCII"},    {20936, "gb2312"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},  {65001, "UTF-8"},
};

const char* plTextIcuName(int32_t cp) {
  for (const PlTextIcuName& n : kPlTextIcuNames)
    if (n.cp == cp)
      return n.name;
  return nullptr;
}

// The OEM code page that goes with an ANSI code page on a system of that language.
int32_t plTextOemFor(int32_t ansi) {
  switch (ansi) {
  case 1250:
    return 852;
  case 1251:
    return 866;
  case 1252:
    return 437;
  case 1253:
    return 737;
  case 1254:
    return 857;
  case 1255:
    return 862;
  case 1256:
    return 864;
  case 1257:
    return 775;
  default:
    return ansi;
  }
}

int32_t plTextResolve(int32_t cp) {
  if (cp == kPlCodePageAnsi || cp == kPlCodePageThreadAnsi)
    return gPlTextAnsiCodePage.load(std::memory_order_relaxed);
  if (cp == kPlCodePageOem)
    return plTextOemFor(gPlTextAnsiCodePage.load(std::memory_order_relaxed));
  if (cp == 2)
    return 10000; // the Macintosh code page
  return cp;
}

enum class PlTextKind : uint8_t { Invalid, SingleByte, MultiByte, Johab };

constexpr int32_t kPlTextJohab = 1361;

// What is known of one code page, built once and kept for the life of the process.
struct PlTextCodePage {
  int32_t cp = 0;
  PlTextKind kind = PlTextKind::Invalid;
  const char* icuName = nullptr;
  uint8_t leadBits[32] = {};
  // Single-byte pages: the character of each byte, and the sorted round-trip reverse map.
  char16_t toWide[256] = {};
  uint8_t toWideOk[32] = {};
  std::vector<std::pair<char16_t, uint8_t>> fromWide;

  bool isLead(uint8_t b) const { return (leadBits[b >> 3] >> (b & 7)) & 1; }
  void setLead(uint8_t b) { leadBits[b >> 3] |= uint8_t(1u << (b & 7)); }
};

UConverter* plTextOpenStrict(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(name, &err);
  if (U_FAILURE(err))
    return nullptr;
  err = U_ZERO_ERROR;
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFallback(cnv, false);
  return cnv;
}

// Converters are not thread-safe: each thread keeps its own few, closed when it ends.
struct PlTextConverterCache {
  static constexpr int kSize = 6;
  const char* names[kSize] = {};
  UConverter* cnvs[kSize] = {};
  int next = 0;
  ~PlTextConverterCache() {
    for (UConverter* c : cnvs)
      if (c)
        ucnv_close(c);
  }
  UConverter* get(const char* name) {
    for (int i = 0; i < kSize; ++i)
      if (names[i] == name)
        return cnvs[i];
    UConverter* cnv = plTextOpenStrict(name);
    if (!cnv)
      return nullptr;
    if (cnvs[next])
      ucnv_close(cnvs[next]);
    names[next] = name;
    cnvs[next] = cnv;
    next = (next + 1) % kSize;
    return cnv;
  }
};

UConverter* plTextConverter(const char* name) {
  thread_local PlTextConverterCache cache;
  return cache.get(name);
}

// Decodes bytes into exactly one unit.
bool plTextIcuDecode(UConverter* cnv, const char* bytes, int32_t n, bool strict, char16_t& ch) {
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(cnv, strict ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE,
                      nullptr, nullptr, nullptr, &err);
  err = U_ZERO_ERROR;
  UChar buf[4];
  int32_t len = ucnv_toUChars(cnv, buf, 4, bytes, n, &err);
  if (U_FAILURE(err) || len != 1)
    return false;
  ch = buf[0];
  return true;
}

int32_t plTextIcuEncode(UConverter* cnv, char16_t ch, char bytes[2]) {
  UErrorCode err = U_ZERO_ERROR;
  char buf[8];
  UChar src = ch;
  int32_t len = ucnv_fromUChars(cnv, buf, sizeof buf, &src, 1, &err);
  if (U_FAILURE(err) || len < 1 || len > 2)
    return 0;
  bytes[0] = buf[0];
  if (len == 2)
    bytes[1] = buf[1];
  return len;
}

void plTextBuild(PlTextCodePage& page) {
  if (page.cp == kPlTextJohab) {
    // ICU has no Johab; it is built from its Hangul bit fields and the KS X 1001 rows of 949.
    UConverter* ks = plTextOpenStrict("windows-949");
    if (!ks)
      return;
    ucnv_close(ks);
    page.kind = PlTextKind::Johab;
    page.icuName = "windows-949";
    for (int b = 0x84; b <= 0xD3; ++b)
      page.setLead(uint8_t(b));
    for (int b = 0xD8; b <= 0xDE; ++b)
      page.setLead(uint8_t(b));
    for (int b = 0xE0; b <= 0xF9; ++b)
      page.setLead(uint8_t(b));
    return;
  }
  const char* name = plTextIcuName(page.cp);
  if (!name)
    return;
  UConverter* cnv = plTextOpenStrict(name);
  if (!cnv)
    return;
  page.icuName = name;
  if (ucnv_getMaxCharSize(cnv) == 1) {
    page.kind = PlTextKind::SingleByte;
    for (int b = 0; b < 256; ++b) {
      char byte = char(b);
      char16_t ch = 0;
      if (!plTextIcuDecode(cnv, &byte, 1, true, ch))
        continue;
      page.toWide[b] = ch;
      page.toWideOk[b >> 3] |= uint8_t(1u << (b & 7));
      char back[2];
      if (plTextIcuEncode(cnv, ch, back) == 1 && uint8_t(back[0]) == b)
        page.fromWide.emplace_back(ch, uint8_t(b));
    }
    std::sort(page.fromWide.begin(), page.fromWide.end());
  } else {
    page.kind = PlTextKind::MultiByte;
    if (ucnv_getType(cnv) != UCNV_UTF8) {
      UBool starters[256];
      UErrorCode err = U_ZERO_ERROR;
      ucnv_getStarters(cnv, starters, &err);
      if (U_SUCCESS(err))
        for (int b = 0x80; b < 256; ++b)
          if (starters[b])
            page.setLead(uint8_t(b));
    }
  }
  ucnv_close(cnv);
}

// Code pages are looked up by number; each is built on first use and never freed.
const PlTextCodePage* plTextPage(int32_t cp) {
  if (!gPlTextServicesEnabled.load(std::memory_order_relaxed))
    return nullptr;
  cp = plTextResolve(cp);
  thread_local const PlTextCodePage* last = nullptr;
  const PlTextCodePage* page = last;
  if (!page || page->cp != cp) {
    static std::mutex lock;
    static std::vector<std::unique_ptr<PlTextCodePage>> pages;
    std::lock_guard<std::mutex> guard(lock);
    page = nullptr;
    for (const auto& p : pages)
      if (p->cp == cp)
        page = p.get();
    if (!page) {
      auto built = std::make_unique<PlTextCodePage>();
      built->cp = cp;
      plTextBuild(*built);
      page = built.get();
      pages.push_back(std::move(built));
    }
    last = page;
  }
  return page->kind == PlTextKind::Invalid ? nullptr : page;
}

// Johab: Hangul codes carry 5-bit initial, medial and final indices; symbols and hanja are the
// KS X 1001 rows 1-12 and 42-93 re-packed two rows to a lead byte.
constexpr char16_t kPlTextJohabInitialJamo[19] = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kPlTextJohabFinalJamo[28] = {
    0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
    0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145,
    0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Medial field value of each vowel index 0..20.
constexpr uint8_t kPlTextJohabMedialCode[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

int plTextJohabVowel(int medial) {
  for (int v = 0; v < 21; ++v)
    if (kPlTextJohabMedialCode[v] == medial)
      return v;
  return -1;
}

int plTextJohabFinalIndex(int fin) { // 0 = fill, -1 = invalid
  if (fin == 1)
    return 0;
  if (fin >= 2 && fin <= 17)
    return fin - 1;
  if (fin >= 19 && fin <= 29)
    return fin - 2;
  return -1;
}

int plTextJohabInitialOf(char16_t jamo) {
  for (int i = 0; i < 19; ++i)
    if (kPlTextJohabInitialJamo[i] == jamo)
      return i;
  return -1;
}

bool plTextJohabDecode(const PlTextCodePage& page, const char* bytes, int32_t n, char16_t& ch) {
  if (n == 1) {
    if (uint8_t(bytes[0]) >= 0x80)
      return false;
    ch = char16_t(uint8_t(bytes[0]));
    return true;
  }
  uint8_t lead = uint8_t(bytes[0]), trail = uint8_t(bytes[1]);
  if (lead >= 0x84 && lead <= 0xD3) {
    int code = (lead << 8) | trail;
    int ini = (code >> 10) & 0x1F, med = (code >> 5) & 0x1F, fin = code & 0x1F;
    int v = plTextJohabVowel(med);
    int t = plTextJohabFinalIndex(fin);
    if (ini < 1 || ini > 20 || (med != 2 && v < 0) || t < 0)
      return false;
    if (ini > 1 && v >= 0) {
      ch = char16_t(0xAC00 + ((ini - 2) * 21 + v) * 28 + t);
      return true;
    }
    if (ini > 1 && med == 2 && t == 0) {
      ch = kPlTextJohabInitialJamo[ini - 2];
      return true;
    }
    if (ini == 1 && v >= 0 && t == 0) {
      ch = char16_t(0x314F + v);
      return true;
    }
    if (ini == 1 && med == 2 && t == 0) {
      ch = 0x3164;
      return true;
    }
    if (ini == 1 && med == 2) {
      // A lone final stands for its jamo only when that jamo cannot be an initial.
      char16_t jamo = kPlTextJohabFinalJamo[t];
      if (plTextJohabInitialOf(jamo) >= 0)
        return false;
      ch = jamo;
      return true;
    }
    return false;
  }
  int rowBase;
  if (lead >= 0xD9 && lead <= 0xDE)
    rowBase = 1 + (lead - 0xD9) * 2;
  else if (lead >= 0xE0 && lead <= 0xF9)
    rowBase = 42 + (lead - 0xE0) * 2;
  else
    return false;
  int i;
  if (trail >= 0x31 && trail <= 0x7E)
    i = trail - 0x31;
  else if (trail >= 0x91 && trail <= 0xFE)
    i = trail - 0x43;
  else
    return false;
  int row = rowBase + i / 94, col = i % 94 + 1;
  if (row == 4 && col <= 51)
    return false; // the modern jamo are coded in the Hangul area
  UConverter* cnv = plTextConverter(page.icuName);
  if (!cnv)
    return false;
  char euc[2] = {char(0xA0 + row), char(0xA0 + col)};
  return plTextIcuDecode(cnv, euc, 2, true, ch);
}

int32_t plTextJohabEncode(const PlTextCodePage& page, char16_t ch, char bytes[2]) {
  int code = -1;
  if (ch < 0x80) {
    bytes[0] = char(ch);
    return 1;
  }
  if (ch >= 0xAC00 && ch <= 0xD7A3) {
    int s = ch - 0xAC00;
    int l = s / (21 * 28), v = (s / 28) % 21, t = s % 28;
    int fin = t == 0 ? 1 : (t <= 16 ? t + 1 : t + 2);
    code = 0x8000 | ((l + 2) << 10) | (kPlTextJohabMedialCode[v] << 5) | fin;
  } else if (ch >= 0x3131 && ch <= 0x314E) {
    int l = plTextJohabInitialOf(ch);
    if (l >= 0) {
      code = 0x8000 | ((l + 2) << 10) | (2 << 5) | 1;
    } else {
      for (int t = 1; t < 28; ++t)
        if (kPlTextJohabFinalJamo[t] == ch) {
          int fin = t <= 16 ? t + 1 : t + 2;
          code = 0x8000 | (1 << 10) | (2 << 5) | fin;
        }
    }
  } else if (ch >= 0x314F && ch <= 0x3163) {
    code = 0x8000 | (1 << 10) | (kPlTextJohabMedialCode[ch - 0x314F] << 5) | 1;
  } else if (ch == 0x3164) {
    code = 0x8441;
  } else {
    UConverter* cnv = plTextConverter(page.icuName);
    char euc[2];
    if (!cnv || plTextIcuEncode(cnv, ch, euc) != 2)
      return 0;
    int row = uint8_t(euc[0]) - 0xA0, col = uint8_t(euc[1]) - 0xA0;
    if (col < 1 || col > 94)
      return 0;
    int lead, pair;
    if (row >= 1 && row <= 12 && !(row == 4 && col <= 51)) {
      lead = 0xD9 + (row - 1) / 2;
      pair = (row - 1) & 1;
    } else if (row >= 42 && row <= 93) {
      lead = 0xE0 + (row - 42) / 2;
      pair = (row - 42) & 1;
    } else {
      return 0;
    }
    int i = pair * 94 + col - 1;
    code = (lead << 8) | (i < 78 ? 0x31 + i : 0x43 + i);
  }
  if (code < 0)
    return 0;
  bytes[0] = char(code >> 8);
  bytes[1] = char(code & 0xFF);
  return 2;
}

} // namespace

int plCompareNoCase(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[1] = {0};
  const char16_t* pa = a ? a : kEmpty;
  const char16_t* pb = b ? b : kEmpty;
  // Names and keys are nearly always ASCII: the common prefix of ASCII units is folded here, and
  // only the rest from the first other unit goes to the full case folding. Folding works code
  // point by code point, so the order of the rests is the order of the whole.
  for (;; ++pa, ++pb) {
    char16_t ca = *pa;
    char16_t cb = *pb;
    if ((ca | cb) >= 0x80)
      break;
    if (ca >= u'A' && ca <= u'Z')
      ca = char16_t(ca + 0x20);
    if (cb >= u'A' && cb <= u'Z')
      cb = char16_t(cb + 0x20);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
  UErrorCode err = U_ZERO_ERROR;
  int r = u_strCaseCompare(reinterpret_cast<const UChar*>(pa), -1,
                           reinterpret_cast<const UChar*>(pb), -1, U_FOLD_CASE_DEFAULT, &err);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
template <UChar32 (*Map)(UChar32)> void plTextMapCase(char16_t* s, int32_t n) {
  if (!s)
    return;
  for (int32_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(s[i + 1])) {
      UChar32 m = Map(U16_GET_SUPPLEMENTARY(c, s[i + 1]));
      if (m > 0xFFFF) {
        s[i] = U16_LEAD(m);
        s[i + 1] = U16_TRAIL(m);
      }
      ++i;
      continue;
    }
    UChar32 m = Map(c);
    if (m <= 0xFFFF)
      s[i] = char16_t(m);
  }
}
} // namespace

void plToUpper(char16_t* s, int32_t n) { plTextMapCase<u_toupper>(s, n); }
void plToLower(char16_t* s, int32_t n) { plTextMapCase<u_tolower>(s, n); }
bool plIsSpace(char16_t c) { return u_isspace(c); }

bool plSetAnsiCodePage(int32_t cp) {
  if (cp == kPlCodePageAnsi || cp == kPlCodePageOem || cp == kPlCodePageThreadAnsi || cp == 2)
    return false;
  if (!plIsValidCodePage(cp))
    return false;
  gPlTextAnsiCodePage.store(cp, std::memory_order_relaxed);
  return true;
}

int32_t plAnsiCodePage() { return gPlTextAnsiCodePage.load(std::memory_order_relaxed); }
int32_t plOemCodePage() { return plTextOemFor(plAnsiCodePage()); }

bool plIsValidCodePage(int32_t cp) { return plTextPage(cp) != nullptr; }

bool plIsLeadByte(int32_t cp, uint8_t b) {
  const PlTextCodePage* page = plTextPage(cp);
  return page && page->isLead(b);
}

bool plCodePageToWideChar(int32_t cp, const char* bytes, int32_t n, bool strict, char16_t& ch) {
  const PlTextCodePage* page = plTextPage(cp);
  if (!page || !bytes || n < 1 || n > 2)
    return false;
  switch (page->kind) {
  case PlTextKind::SingleByte: {
    if (n != 1)
      return false;
    uint8_t b = uint8_t(bytes[0]);
    if ((page->toWideOk[b >> 3] >> (b & 7)) & 1) {
      ch = page->toWide[b];
      return true;
    }
    if (strict)
      return false;
    ch = 0xFFFD;
    return true;
  }
  case PlTextKind::Johab:
    if (plTextJohabDecode(*page, bytes, n, ch))
      return true;
    if (strict)
      return false;
    ch = 0xFFFD;
    return true;
  case PlTextKind::MultiByte: {
    UConverter* cnv = plTextConverter(page->icuName);
    return cnv && plTextIcuDecode(cnv, bytes, n, strict, ch);
  }
  case PlTextKind::Invalid:
    break;
  }
  return false;
}

int32_t plWideCharToCodePage(int32_t cp, char16_t ch, char bytes[2]) {
  const PlTextCodePage* page = plTextPage(cp);
  if (!page)
    return 0;
  switch (page->kind) {
  case PlTextKind::SingleByte: {
    auto it = std::lower_bound(page->fromWide.begin(), page->fromWide.end(),
                               std::pair<char16_t, uint8_t>(ch, 0));
    if (it == page->fromWide.end() || it->first != ch)
      return 0;
    bytes[0] = char(it->second);
    return 1;
  }
  case PlTextKind::Johab:
    return plTextJohabEncode(*page, ch, bytes);
  case PlTextKind::MultiByte: {
    UConverter* cnv = plTextConverter(page->icuName);
    return cnv ? plTextIcuEncode(cnv, ch, bytes) : 0;
  }
  case PlTextKind::Invalid:
    break;
  }
  return 0;
}

void plSetCodePageServicesEnabled(bool enabled) {
  gPlTextServicesEnabled.store(enabled, std::memory_order_relaxed);
}
