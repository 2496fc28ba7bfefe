#include "kit/dxf/VyDbDxfFilerImpl.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyHexDigit.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyTextConv.h"

const uint8_t kVyDxfBinarySentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ',  'B',  'i',  'n',
                                          'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', 0x1A, 0};

namespace {

constexpr double kDxfFilerPi = 3.141592653589793;
constexpr uint32_t kDxfFilerCodeLineMax = 256;
constexpr uint32_t kDxfFilerChunkPiece = 127;
constexpr uint32_t kDxfFilerLinePiece = 1023;
// Bytes the ASCII reader copies from its stream at a time: a small window after a seek, growing
// to the full size while reading goes on.
constexpr uint32_t kDxfFilerAheadSize = 16384;
constexpr uint32_t kDxfFilerAheadFirst = 256;
constexpr int32_t kDxfFilerMaxDigits = 30;

bool dxfFilerIsBlank(char c) { return c == ' ' || c == '\t'; }

// Group 0 holds keywords only (section marks, record types), never text: blanks around one, as
// some writers leave them, are dropped so that "EOF " still ends the file.
void dxfFilerTrimKeyword(std::string& value) {
  size_t n = value.size();
  while (n > 0 && dxfFilerIsBlank(value[n - 1]))
    --n;
  size_t b = 0;
  while (b < n && dxfFilerIsBlank(value[b]))
    ++b;
  if (b != 0 || n != value.size())
    value = value.substr(b, n - b);
}

// The hexadecimal handle of a text: blanks and tabs around it are allowed, an empty text is
// handle 0; any other character or more than 16 digits is a broken handle.
uint64_t dxfFilerParseHandle(const char* p, size_t n) {
  size_t b = 0;
  while (b < n && dxfFilerIsBlank(p[b]))
    ++b;
  while (n > b && dxfFilerIsBlank(p[n - 1]))
    --n;
  if (n - b > 16)
    throw VyError(eBrokenHandle, "handle text too long");
  uint64_t v = 0;
  for (size_t i = b; i < n; ++i) {
    const int h = vyHexDigitValue(static_cast<unsigned char>(p[i]));
    if (h < 0)
      throw VyError(eBrokenHandle, "handle text is not hexadecimal");
    v = (v << 4) | uint64_t(h);
  }
  return v;
}

// Upper-case hexadecimal without leading zeros ("0" for zero).
size_t dxfFilerHexText(uint64_t v, char* out) {
  auto r = std::to_chars(out, out + 17, v, 16);
  for (char* p = out; p < r.ptr; ++p)
    if (*p >= 'a' && *p <= 'f')
      *p = char(*p - 'a' + 'A');
  return size_t(r.ptr - out);
}

// The C library's decimal integer reading: leading white space, an optional sign, digits; the
// rest is ignored, a text without digits is 0. The value wraps modulo 2^64 so that a value
// written as its signed reading comes back with the same bits.
int64_t dxfFilerParseInteger(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint64_t v = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t d = uint64_t(text[i] - '0');
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) {
      v = std::numeric_limits<uint64_t>::max();
      break;
    }
    v = v * 10 + d;
  }
  return static_cast<int64_t>(negative ? (~v + 1) : v);
}

// Right-aligned decimal in at least `width` columns.
void dxfFilerAppendPadded(std::string& out, int64_t v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  const int len = int(r.ptr - buf);
  for (int i = len; i < width; ++i)
    out.push_back(' ');
  out.append(buf, size_t(len));
}

void dxfFilerAppendPaddedU(std::string& out, uint64_t v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  const int len = int(r.ptr - buf);
  for (int i = len; i < width; ++i)
    out.push_back(' ');
  out.append(buf, size_t(len));
}

double dxfFilerThreshold(int32_t digits) {
  double t = 0.5;
  for (int32_t i = 0; i < digits; ++i)
    t *= 0.1;
  return t;
}

void dxfFilerTrimZeros(std::string& s) {
  const size_t dot = s.find('.');
  if (dot == std::string::npos) {
    s += ".0";
    return;
  }
  size_t end = s.size();
  while (end > dot + 2 && s[end - 1] == '0')
    --end;
  s.resize(end);
}

std::string dxfFilerFormatWithThreshold(double x, int32_t p, double threshold) {
  if (std::isnan(x))
    return "0.0"; // a NaN has no text another reader takes back
  if (std::fabs(x) < threshold)
    return "0.0";
  char buf[400];
  if (std::fabs(x) >= 1e16) {
    if (std::isinf(x))
      x = x > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    const int32_t n = vyFormatDoubleNarrow(buf, x, 'E', p == 16 ? 15 : p, 0);
    std::string s(buf, size_t(n));
    // Two exponent digits at least; a third only when it is significant.
    const size_t e = s.find('E');
    if (e != std::string::npos && e + 2 < s.size()) {
      size_t d = e + 2;
      while (s.size() - d > 2 && s[d] == '0')
        s.erase(d, 1);
    }
    return s;
  }
  if (std::fabs(x) >= 1.0) {
    const int32_t e = int32_t(std::floor(std::log10(std::fabs(x)))) + 1;
    if (e + p > 16)
      p = 16 - e < 0 ? 0 : 16 - e;
  }
  const int32_t n = vyFormatDoubleNarrow(buf, x, 'f', p, 0);
  std::string s(buf, size_t(n));
  dxfFilerTrimZeros(s);
  return s;
}

// Caret escapes of narrow text: control bytes and carets; a double-byte character is copied
// whole so that its trail byte is never taken for a caret.
void dxfFilerCaretEscape(const std::string& in, int32_t codePage, std::string& out) {
  const bool dbcs = vyIsDoubleByteCodePage(codePage);
  out.clear();
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    const uint8_t b = uint8_t(in[i]);
    if (dbcs && b >= 0x80 && i + 1 < in.size() && vyIsLeadByte(b, codePage)) {
      out.push_back(char(b));
      out.push_back(in[++i]);
    } else if (b < 32) {
      out.push_back('^');
      out.push_back(char(b + 64));
    } else if (b == '^') {
      out.push_back('^');
      out.push_back(' ');
    } else {
      out.push_back(char(b));
    }
  }
}

// Decoding of the caret escapes. Only "^ " and "^" followed by '@'+1 to '_' are escapes; any
// other pair stays as it is (a character below '@' would give no character at all, and "^@"
// would put a zero into the text).
template <class Ch> void dxfFilerCaretDecode(std::basic_string<Ch>& s) {
  size_t w = 0;
  for (size_t r = 0; r < s.size(); ++r) {
    const Ch c = s[r];
    if (c == Ch('^') && r + 1 < s.size()) {
      const Ch x = s[r + 1];
      if (x == Ch(' ')) {
        s[w++] = Ch('^');
        ++r;
        continue;
      }
      if (x > Ch('@') && x <= Ch('_')) {
        s[w++] = Ch(x - 64);
        ++r;
        continue;
      }
    }
    s[w++] = c;
  }
  s.resize(w);
}

bool dxfFilerIsOwnerKind(int32_t code) {
  const VyDxfCodeKind k = vyDxfGroupCodeKind(code);
  return k == kVyDxfKindSoftOwnershipId || k == kVyDxfKindHardOwnershipId;
}

} // namespace

bool vyDxfIsBinarySentinel(const uint8_t* bytes, uint64_t length) {
  if (!bytes || length < 18)
    return false;
  for (int i = 0; i < 18; ++i) {
    uint8_t a = bytes[i], b = kVyDxfBinarySentinel[i];
    if (a >= 'a' && a <= 'z')
      a = uint8_t(a - 32);
    if (b >= 'a' && b <= 'z')
      b = uint8_t(b - 32);
    if (a != b)
      return false;
  }
  return true;
}

int32_t vyDxfBinaryCodeWidth(uint8_t byte22, uint8_t byte23) {
  return (byte22 != 0 || byte23 != 0) ? 1 : 2;
}

namespace {
// The records this module made, so that the uninit removes only those.
bool g_dxfFilerMadeFiler = false;
bool g_dxfFilerMadeDxfFiler = false;
bool g_dxfFilerMadeOwn = false;
} // namespace

void vyDbDxfFilersRxInit() {
  if (!VyDbFiler::desc()) {
    VyDbFiler::rxInit();
    g_dxfFilerMadeFiler = true;
  }
  if (!VyDbDxfFiler::desc()) {
    VyDbDxfFiler::rxInit();
    g_dxfFilerMadeDxfFiler = true;
  }
  if (!VyDbCommonDxfFilerImpl::desc()) {
    VyDbCommonDxfFilerImpl::rxInit();
    VyDbAsciiDxfFilerImpl::rxInit();
    VyDbBinaryDxfFilerImpl::rxInit();
    g_dxfFilerMadeOwn = true;
  }
}

void vyDbDxfFilersRxUninit() {
  if (g_dxfFilerMadeOwn) {
    VyDbBinaryDxfFilerImpl::rxUninit();
    VyDbAsciiDxfFilerImpl::rxUninit();
    VyDbCommonDxfFilerImpl::rxUninit();
    g_dxfFilerMadeOwn = false;
  }
  if (g_dxfFilerMadeDxfFiler) {
    VyDbDxfFiler::rxUninit();
    g_dxfFilerMadeDxfFiler = false;
  }
  if (g_dxfFilerMadeFiler) {
    VyDbFiler::rxUninit();
    g_dxfFilerMadeFiler = false;
  }
}

// ================================================================================================
// Common part
// ================================================================================================

VY_RX_DEFINE_MEMBERS(VyDbCommonDxfFilerImpl, VyDbDxfFiler, nullptr)

VyDbCommonDxfFilerImpl::VyDbCommonDxfFilerImpl() = default;
VyDbCommonDxfFilerImpl::~VyDbCommonDxfFilerImpl() = default;

VyResult VyDbCommonDxfFilerImpl::filerStatus() const { return eOk; }
void VyDbCommonDxfFilerImpl::resetFilerStatus() {}
VyDbFilerKind VyDbCommonDxfFilerImpl::filerType() const { return kVyDbFileFiler; }

VyDbDatabase* VyDbCommonDxfFilerImpl::database() const {
  return m_pController ? m_pController->database() : m_pOwnDatabase;
}

int32_t VyDbCommonDxfFilerImpl::dwgVersion(int32_t* maintenanceOut) const {
  if (m_pController)
    return m_pController->fileVersion(maintenanceOut);
  if (maintenanceOut)
    *maintenanceOut = m_ownMaintenance;
  return m_ownVersion;
}

void VyDbCommonDxfFilerImpl::setController(VyDbFilerController* controller) {
  m_pController = controller;
}

VyDbFilerController* VyDbCommonDxfFilerImpl::controller() const { return m_pController; }

void VyDbCommonDxfFilerImpl::setStream(VyStreamBuf* stream) { m_pStream = stream; }

VyStreamBuf* VyDbCommonDxfFilerImpl::stream() const {
  if (m_pStream)
    return m_pStream.get();
  return m_pController ? m_pController->stream() : nullptr;
}

VyStreamBuf* VyDbCommonDxfFilerImpl::requireStream() const {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eNotInitializedYet, "DXF filer has no stream");
  return s;
}

void VyDbCommonDxfFilerImpl::setOwnVersion(int32_t version, int32_t maintenance) {
  m_ownVersion = version;
  m_ownMaintenance = maintenance;
}

void VyDbCommonDxfFilerImpl::seek(int64_t offset, int32_t origin) {
  requireStream()->seek(offset, static_cast<VySeekOrigin>(origin));
}

int64_t VyDbCommonDxfFilerImpl::tell() const { return int64_t(requireStream()->tell()); }

int64_t VyDbCommonDxfFilerImpl::itemCounter() const { return 0; }
void VyDbCommonDxfFilerImpl::setItemCounter(int64_t) {}

VyDbObjectId VyDbCommonDxfFilerImpl::idFromHandle(int32_t code, const VyDbHandle& handle) {
  if (handle.isNull())
    return VyDbObjectId();
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  VyDbObjectId id = db->idForHandle(handle, true);
  if (id.isNull() || !dxfFilerIsOwnerKind(code) || m_currentObject.isNull())
    return id;
  // An owner reference read before its object: the stub learns its owner now.
  VyDbStub* stub = id.stub();
  if (stub && stub->ownerId().isNull())
    stub->setOwnerId(m_currentObject);
  (void)id.tryOpenObject(kVyDbForRead);
  return id;
}

VyDbHandle VyDbCommonDxfFilerImpl::handleForWrite(int32_t code, const VyDbObjectId& id) {
  if (id.isNull() || id.isErased())
    return VyDbHandle();
  if (m_bQueueOwnedIds && m_pController && dxfFilerIsOwnerKind(code))
    m_pController->queueOwnedId(id);
  return id.handle();
}

// ================================================================================================
// ASCII filer
// ================================================================================================

VY_RX_DEFINE_MEMBERS(VyDbAsciiDxfFilerImpl, VyDbCommonDxfFilerImpl,
                     vyrxPseudoConstructor<VyDbAsciiDxfFilerImpl>)

VyDbAsciiDxfFilerImpl::VyDbAsciiDxfFilerImpl(VyStreamBuf* stream) {
  m_value.reserve(1024);
  m_line.reserve(1024);
  if (stream)
    setStream(stream);
}

VyDbAsciiDxfFilerImpl::~VyDbAsciiDxfFilerImpl() = default;

VySmartPtr<VyDbAsciiDxfFilerImpl> VyDbAsciiDxfFilerImpl::create(VyStreamBuf* stream) {
  return VySmartPtr<VyDbAsciiDxfFilerImpl>(new VyRxObjectImpl<VyDbAsciiDxfFilerImpl>(stream),
                                           kVyRxObjAttach);
}

void VyDbAsciiDxfFilerImpl::seek(int64_t offset, int32_t origin) {
  VyDbCommonDxfFilerImpl::seek(offset, origin);
  m_bPending = false;
  // The bytes may have been replaced meanwhile. Reading restarts with a small window, so that a
  // caller that seeks often does not pay for copies it never reads.
  m_pAheadStream = nullptr;
  m_aheadWant = kDxfFilerAheadFirst;
}

int32_t VyDbAsciiDxfFilerImpl::precision() const { return m_precision; }

void VyDbAsciiDxfFilerImpl::setPrecision(int32_t digits) {
  if (digits < 0 || digits > kDxfFilerMaxDigits)
    throw VyError(eInvalidInput, "precision %d out of range", digits);
  m_precision = digits;
  m_zeroThreshold = dxfFilerThreshold(digits);
}

int64_t VyDbAsciiDxfFilerImpl::itemCounter() const { return m_itemCounter; }
void VyDbAsciiDxfFilerImpl::setItemCounter(int64_t count) { m_itemCounter = count; }

// Makes the read-ahead window hold the bytes from `pos` on (pos < len). The window is a copy of
// the stream's bytes; it is trusted only for the same stream at the same length and dropped on
// every write through this filer.
void VyDbAsciiDxfFilerImpl::fillAhead(VyStreamBuf* s, uint64_t pos, uint64_t len) {
  if (!m_pAhead)
    m_pAhead.reset(new char[kDxfFilerAheadSize]);
  const uint64_t left = len - pos;
  const uint32_t n = left < m_aheadWant ? uint32_t(left) : m_aheadWant;
  m_aheadWant = m_aheadWant < kDxfFilerAheadSize / 4 ? m_aheadWant * 4 : kDxfFilerAheadSize;
  m_pAheadStream = nullptr;
  s->seek(int64_t(pos), kVySeekFromStart);
  s->readBytes(m_pAhead.get(), n);
  m_pAheadStream = s;
  m_aheadStreamLength = len;
  m_aheadStart = pos;
  m_aheadLength = n;
}

// Takes the line at `pos` (pos < len) from the read-ahead window into `out` and returns the
// position of the next line. CR LF and LF CR end a line as one; CR CR and LF LF leave an empty
// line; a last line without its end is taken as it stands.
uint64_t VyDbAsciiDxfFilerImpl::takeLine(VyStreamBuf* s, uint64_t pos, uint64_t len,
                                         std::string& out, bool codeLine) {
  out.clear();
  const size_t maxLength = codeLine ? kDxfFilerCodeLineMax : kVyDxfMaxValueLength;
  uint64_t next = len;
  while (pos < len) {
    if (s != m_pAheadStream || len != m_aheadStreamLength || pos < m_aheadStart ||
        pos >= m_aheadStart + m_aheadLength)
      fillAhead(s, pos, len);
    const char* piece = m_pAhead.get() + (pos - m_aheadStart);
    const uint32_t n = uint32_t(m_aheadStart + m_aheadLength - pos);
    uint32_t i = 0;
    while (i < n && piece[i] != '\r' && piece[i] != '\n')
      ++i;
    const size_t room = maxLength - out.size();
    if (i > room) {
      if (!codeLine)
        throw VyError(eBadDxfFile, "value line longer than the limit");
      // The rest of an overlong code line is read as the next line.
      out.append(piece, room);
      next = pos + room;
      break;
    }
    out.append(piece, i);
    if (i == n) {
      pos += n;
      continue;
    }
    const char end = piece[i];
    next = pos + i + 1;
    if (next < len) {
      char c;
      if (i + 1 < n) {
        c = piece[i + 1];
      } else {
        fillAhead(s, next, len);
        c = m_pAhead[0];
      }
      if ((c == '\r' || c == '\n') && c != end)
        ++next;
    }
    break;
  }
  ++m_itemCounter;
  return next;
}

// The stream is put back just behind the item, so that its position always names the next line
// (the loader seeks and tells between items, and may read the stream itself).
void VyDbAsciiDxfFilerImpl::readOneItem() {
  VyStreamBuf* s = requireStream();
  const uint64_t len = s->length();
  uint64_t pos = s->tell();
  for (;;) {
    if (pos >= len) {
      s->seek(int64_t(pos), kVySeekFromStart);
      throw VyError(eUnexpectedEndOfFile);
    }
    pos = takeLine(s, pos, len, m_line, true);
    size_t i = 0;
    while (i < m_line.size() && (m_line[i] == ' ' || (m_line[i] >= '\t' && m_line[i] <= '\r')))
      ++i;
    const size_t first = i;
    int32_t code = 0;
    while (i < m_line.size() && m_line[i] >= '0' && m_line[i] <= '9' && i - first < 6) {
      code = code * 10 + (m_line[i] - '0');
      ++i;
    }
    const size_t digits = i - first;
    if (digits == 0 || digits > 5 || code > std::numeric_limits<int16_t>::max()) {
      s->seek(int64_t(pos), kVySeekFromStart);
      throw VyError(eInvalidGroupCode, "invalid group code on line %d", int32_t(m_itemCounter));
    }
    if (pos >= len) {
      s->seek(int64_t(pos), kVySeekFromStart);
      throw VyError(eUnexpectedEndOfFile);
    }
    pos = takeLine(s, pos, len, m_value, false);
    m_code = int16_t(code);
    if (m_code == 0)
      dxfFilerTrimKeyword(m_value);
    if (m_code != 999)
      break;
  }
  s->seek(int64_t(pos), kVySeekFromStart);
  m_bPending = true;
}

bool VyDbAsciiDxfFilerImpl::peekItem() {
  if (m_bPending)
    return true;
  if (requireStream()->isEof())
    return false;
  readOneItem();
  return true;
}

int32_t VyDbAsciiDxfFilerImpl::nextItem() {
  if (!m_bPending)
    readOneItem();
  m_bPending = false;
  return m_code;
}

void VyDbAsciiDxfFilerImpl::pushBackItem() { m_bPending = true; }

bool VyDbAsciiDxfFilerImpl::atEndOfSubclassData() {
  if (!m_bPending)
    readOneItem();
  return m_code == 0 || m_code == 100 || m_code == 101 || m_code == 1001;
}

bool VyDbAsciiDxfFilerImpl::atEndOfObject() {
  if (!m_bPending)
    readOneItem();
  return m_code == 0;
}

bool VyDbAsciiDxfFilerImpl::atExtendedData() {
  if (!m_bPending)
    readOneItem();
  return m_code == 1001;
}

bool VyDbAsciiDxfFilerImpl::atSubclassData(const char16_t* name) {
  if (!m_bPending)
    readOneItem();
  if (m_code != 100 || !valueEquals(name ? name : u""))
    return false;
  m_bPending = false;
  return true;
}

bool VyDbAsciiDxfFilerImpl::atEmbeddedObjectStart() {
  if (!m_bPending)
    readOneItem();
  if (m_code != 101 || !valueEquals(kVyDxfEmbeddedObjectName))
    return false;
  m_bPending = false;
  return true;
}

int32_t VyDbAsciiDxfFilerImpl::codePageForText() const {
  if (vyDwgAfter(dwgVersion(), VyDwgRelease::k2004))
    return kVyCodePageUtf8;
  const VyDbDatabase* db = database();
  return db ? vyDbSymtabCodePage(db) : kVyCodePageUndefined;
}

// Plain text (ASCII without caret or backslash escapes) reads the same in every code page, so
// the common case skips the conversion and its temporary strings.
bool vyDxfIsPlainAsciiValue(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (uint8_t(c) >= 0x80 || c == '^' || c == '\\' || c == 0)
      return false;
  }
  return true;
}

bool VyDbAsciiDxfFilerImpl::valueEquals(const char16_t* text) const {
  const char16_t* t = text ? text : u"";
  if (!vyDxfIsPlainAsciiValue(m_value.data(), m_value.size()))
    return const_cast<VyDbAsciiDxfFilerImpl*>(this)->readString().compare(t) == 0;
  size_t i = 0;
  for (; i < m_value.size(); ++i)
    if (t[i] != char16_t(uint8_t(m_value[i])))
      return false;
  return t[i] == 0;
}

VyString VyDbAsciiDxfFilerImpl::readString() {
  const size_t n = m_value.size();
  if (vyDxfIsPlainAsciiValue(m_value.data(), n)) {
    VyString s;
    if (n == 0)
      return s;
    char16_t* w = s.getBufferSetLength(int32_t(n));
    for (size_t i = 0; i < n; ++i)
      w[i] = char16_t(uint8_t(m_value[i]));
    return s;
  }
  const int32_t cp = codePageForText();
  std::u16string wide;
  vyMultiByteToWide(cp, m_value.data(), int32_t(m_value.size()), wide);
  if (cp == kVyCodePageUtf8) {
    std::u16string decoded;
    if (vyDecodeUnicodeEscapes(wide.data(), int32_t(wide.size()), decoded))
      wide.swap(decoded);
  }
  dxfFilerCaretDecode(wide);
  return VyString(wide.data(), int32_t(wide.size()));
}

VyAnsiString VyDbAsciiDxfFilerImpl::readAnsiString() {
  bool high = false;
  for (char c : m_value)
    if (uint8_t(c) >= 128) {
      high = true;
      break;
    }
  if (vyDwgAfter(dwgVersion(), VyDwgRelease::k2004) && high) {
    std::u16string wide;
    vyUtf8ToWide(m_value.data(), int32_t(m_value.size()), wide);
    dxfFilerCaretDecode(wide);
    std::string narrow;
    vyWideToMultiByte(kVyCodePageAnsi, wide.data(), int32_t(wide.size()), narrow);
    return VyAnsiString(narrow.data(), int32_t(narrow.size()));
  }
  std::string narrow = m_value;
  dxfFilerCaretDecode(narrow);
  return VyAnsiString(narrow.data(), int32_t(narrow.size()));
}

int64_t VyDbAsciiDxfFilerImpl::parseInt64() const { return dxfFilerParseInteger(m_value); }

double VyDbAsciiDxfFilerImpl::parseDouble() const {
  const double v = vyStrtod(m_value.c_str());
  return std::isnan(v) ? 0.0 : v;
}

bool VyDbAsciiDxfFilerImpl::readBool() { return parseInt64() != 0; }
int8_t VyDbAsciiDxfFilerImpl::readInt8() { return static_cast<int8_t>(parseInt64()); }
int16_t VyDbAsciiDxfFilerImpl::readInt16() { return static_cast<int16_t>(parseInt64()); }
int32_t VyDbAsciiDxfFilerImpl::readInt32() { return static_cast<int32_t>(parseInt64()); }
int64_t VyDbAsciiDxfFilerImpl::readInt64() { return parseInt64(); }
uint8_t VyDbAsciiDxfFilerImpl::readUInt8() { return static_cast<uint8_t>(parseInt64()); }
uint16_t VyDbAsciiDxfFilerImpl::readUInt16() { return static_cast<uint16_t>(parseInt64()); }
uint32_t VyDbAsciiDxfFilerImpl::readUInt32() { return static_cast<uint32_t>(parseInt64()); }
uint64_t VyDbAsciiDxfFilerImpl::readUInt64() { return static_cast<uint64_t>(parseInt64()); }

VyDbHandle VyDbAsciiDxfFilerImpl::readHandle() {
  return VyDbHandle(dxfFilerParseHandle(m_value.data(), m_value.size()));
}

VyDbObjectId VyDbAsciiDxfFilerImpl::readObjectId() {
  const int32_t code = m_code;
  return idFromHandle(code, readHandle());
}

double VyDbAsciiDxfFilerImpl::readAngle() {
  double v = parseDouble();
  if (vyDwgAtMost(dwgVersion(), VyDwgRelease::kR12) && std::isfinite(v))
    v -= std::floor(v / 360.0) * 360.0;
  return v * kDxfFilerPi / 180.0;
}

double VyDbAsciiDxfFilerImpl::readDouble() {
  const double v = parseDouble();
  return vyDxfGroupCodeKind(m_code) == kVyDxfKindAngle ? v * kDxfFilerPi / 180.0 : v;
}

VyGePoint2d VyDbAsciiDxfFilerImpl::readPoint2d() {
  const int32_t code = m_code;
  VyGePoint2d p(parseDouble(), 0.0);
  if (!peekItem() || m_code != code + 10)
    return p;
  p.y = parseDouble();
  m_bPending = false;
  if (peekItem() && m_code == code + 20)
    m_bPending = false;
  return p;
}

VyGePoint3d VyDbAsciiDxfFilerImpl::readPoint3d() {
  const int32_t code = m_code;
  VyGePoint3d p(parseDouble(), 0.0, 0.0);
  if (!peekItem() || m_code != code + 10)
    return p;
  p.y = parseDouble();
  m_bPending = false;
  if (!peekItem() || m_code != code + 20)
    return p;
  p.z = parseDouble();
  m_bPending = false;
  // Release-12 extended-data points carry y and z a second time.
  if (vyDwgAtMost(dwgVersion(), VyDwgRelease::kR12) && code + 10 >= 1001 && peekItem() &&
      m_code == code + 10) {
    p.y = parseDouble();
    m_bPending = false;
    if (peekItem() && m_code == code + 20) {
      p.z = parseDouble();
      m_bPending = false;
    }
  }
  return p;
}

VyGeVector2d VyDbAsciiDxfFilerImpl::readVector2d() {
  const int32_t code = m_code;
  VyGeVector2d v(parseDouble(), 0.0);
  if (!peekItem() || m_code != code + 10)
    return v;
  v.y = parseDouble();
  m_bPending = false;
  if (peekItem() && m_code == code + 20)
    m_bPending = false;
  return v;
}

VyGeVector3d VyDbAsciiDxfFilerImpl::readVector3d() {
  const int32_t code = m_code;
  VyGeVector3d v(parseDouble(), 0.0, 0.0);
  if (!peekItem() || m_code != code + 10)
    return v;
  v.y = parseDouble();
  m_bPending = false;
  if (!peekItem() || m_code != code + 20)
    return v;
  v.z = parseDouble();
  m_bPending = false;
  return v;
}

VyGeScale3d VyDbAsciiDxfFilerImpl::readScale3d() {
  const int32_t code = m_code;
  VyGeScale3d s(parseDouble(), 1.0, 1.0);
  if (!peekItem() || m_code != code + 10)
    return s;
  s.sy = parseDouble();
  m_bPending = false;
  if (!peekItem() || m_code != code + 20)
    return s;
  s.sz = parseDouble();
  m_bPending = false;
  return s;
}

VyArray<uint8_t> VyDbAsciiDxfFilerImpl::readBinaryChunk() {
  size_t n = m_value.size();
  while (n > 0 && dxfFilerIsBlank(m_value[n - 1]))
    --n;
  VyArray<uint8_t> bytes;
  if (n == 0)
    return bytes;
  bytes.resize(uint32_t((n + 1) / 2));
  size_t i = 0, o = 0;
  auto hex = [&](char c) {
    const int h = vyHexDigitValue(static_cast<unsigned char>(c));
    if (h < 0)
      throw VyError(eBadDxfFile, "binary chunk is not hexadecimal");
    return h;
  };
  if (n % 2) {
    bytes[0] = uint8_t(hex(m_value[0]));
    i = 1;
    o = 1;
  }
  for (; i < n; i += 2, ++o)
    bytes[uint32_t(o)] = uint8_t((hex(m_value[i]) << 4) | hex(m_value[i + 1]));
  return bytes;
}

// ---- ASCII writing ------------------------------------------------------------------------------

void VyDbAsciiDxfFilerImpl::writeCodeLine(int32_t code) {
  m_line.clear();
  dxfFilerAppendPadded(m_line, code, 3);
  m_line += "\r\n";
}

void VyDbAsciiDxfFilerImpl::writeValueLine(const char* text, size_t length) {
  m_pAheadStream = nullptr; // the window may no longer match the stream
  m_line.append(text, length);
  m_line += "\r\n";
  requireStream()->writeBytes(m_line.data(), uint32_t(m_line.size()));
}

void VyDbAsciiDxfFilerImpl::writeText(int32_t code, const VyString& value) {
  const int32_t cp = codePageForText();
  std::string bytes;
  vyWideToMultiByte(cp, value.c_str(), value.length(), bytes);
  std::string escaped;
  dxfFilerCaretEscape(bytes, cp, escaped);
  writeCodeLine(code);
  writeValueLine(escaped.data(), escaped.size());
}

void VyDbAsciiDxfFilerImpl::writeName(int32_t code, const VyString& value) {
  writeText(code, value);
}

void VyDbAsciiDxfFilerImpl::writeString(int32_t code, const VyString& value) {
  if (code != 0 && code != 100) {
    writeText(code, value);
    return;
  }
  std::string bytes;
  vyWideToMultiByte(kVyCodePageAnsi, value.c_str(), value.length(), bytes);
  writeCodeLine(code);
  writeValueLine(bytes.data(), bytes.size());
}

void VyDbAsciiDxfFilerImpl::writeAnsiString(int32_t code, const char* text) {
  const int32_t cp =
      vyDwgAfter(dwgVersion(), VyDwgRelease::k2004) ? kVyCodePageUndefined : codePageForText();
  std::string escaped;
  dxfFilerCaretEscape(text ? std::string(text) : std::string(), cp, escaped);
  writeCodeLine(code);
  writeValueLine(escaped.data(), escaped.size());
}

void VyDbAsciiDxfFilerImpl::writeBool(int32_t code, bool value) { writeInt16(code, value ? 1 : 0); }

void VyDbAsciiDxfFilerImpl::writeInt8(int32_t code, int8_t value) {
  writeCodeLine(code);
  dxfFilerAppendPadded(m_line, value, 6);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeUInt8(int32_t code, uint8_t value) {
  writeCodeLine(code);
  dxfFilerAppendPaddedU(m_line, value, 6);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeInt16(int32_t code, int16_t value) {
  writeCodeLine(code);
  dxfFilerAppendPadded(m_line, value, 6);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeUInt16(int32_t code, uint16_t value) {
  writeCodeLine(code);
  dxfFilerAppendPaddedU(m_line, value, 6);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeInt32(int32_t code, int32_t value) {
  writeCodeLine(code);
  dxfFilerAppendPadded(m_line, value, 9);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeUInt32(int32_t code, uint32_t value) {
  writeInt32(code, static_cast<int32_t>(value));
}

void VyDbAsciiDxfFilerImpl::writeInt64(int32_t code, int64_t value) {
  writeCodeLine(code);
  dxfFilerAppendPadded(m_line, value, 18);
  writeValueLine("", 0);
}

void VyDbAsciiDxfFilerImpl::writeUInt64(int32_t code, uint64_t value) {
  writeInt64(code, static_cast<int64_t>(value));
}

void VyDbAsciiDxfFilerImpl::writeHandle(int32_t code, VyDbHandle value) {
  char buf[20];
  const size_t n = dxfFilerHexText(value.value(), buf);
  writeCodeLine(code);
  writeValueLine(buf, n);
}

void VyDbAsciiDxfFilerImpl::writeObjectId(int32_t code, const VyDbObjectId& value) {
  writeHandle(code, handleForWrite(code, value));
}

std::string VyDbAsciiDxfFilerImpl::formatDouble(double value, int32_t precision) {
  if (precision < 0 || precision > kDxfFilerMaxDigits)
    throw VyError(eInvalidInput, "precision %d out of range", precision);
  return dxfFilerFormatWithThreshold(value, precision, dxfFilerThreshold(precision));
}

std::string VyDbAsciiDxfFilerImpl::formatVectorCoordinate(double value) {
  if (value == 0.0 || std::isnan(value))
    return "0.0";
  if (std::isinf(value))
    value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  char buf[64];
  const int32_t n = vyFormatDoubleNarrow(buf, value, 'G', 16, 1);
  std::string s(buf, size_t(n));
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    size_t d = e + 1;
    if (d < s.size() && (s[d] == '+' || s[d] == '-'))
      ++d;
    while (s.size() - d > 1 && s[d] == '0')
      s.erase(d, 1);
    return s;
  }
  dxfFilerTrimZeros(s);
  return s;
}

void VyDbAsciiDxfFilerImpl::writeRealItem(int32_t code, double value, int32_t precision) {
  std::string text;
  if (precision == -1)
    text = dxfFilerFormatWithThreshold(value, m_precision, m_zeroThreshold);
  else
    text = formatDouble(value, precision);
  writeCodeLine(code);
  writeValueLine(text.data(), text.size());
}

void VyDbAsciiDxfFilerImpl::writeAngle(int32_t code, double value, int32_t precision) {
  writeRealItem(code, value * 180.0 / kDxfFilerPi, precision);
}

void VyDbAsciiDxfFilerImpl::writeDouble(int32_t code, double value, int32_t precision) {
  if (vyDxfGroupCodeKind(code) == kVyDxfKindAngle)
    value = value * 180.0 / kDxfFilerPi;
  writeRealItem(code, value, precision);
}

void VyDbAsciiDxfFilerImpl::writePoint2d(int32_t code, const VyGePoint2d& value,
                                         int32_t precision) {
  writeRealItem(code, value.x, precision);
  writeRealItem(code + 10, value.y, precision);
}

void VyDbAsciiDxfFilerImpl::writePoint3d(int32_t code, const VyGePoint3d& value,
                                         int32_t precision) {
  writeRealItem(code, value.x, precision);
  writeRealItem(code + 10, value.y, precision);
  writeRealItem(code + 20, value.z, precision);
  if (code >= 1011 && vyDwgAtMost(dwgVersion(), VyDwgRelease::kR12)) {
    writeRealItem(code + 10, value.y, precision);
    writeRealItem(code + 20, value.z, precision);
  }
}

void VyDbAsciiDxfFilerImpl::writeVector2d(int32_t code, const VyGeVector2d& value, int32_t) {
  const std::string x = formatVectorCoordinate(value.x), y = formatVectorCoordinate(value.y);
  writeCodeLine(code);
  writeValueLine(x.data(), x.size());
  writeCodeLine(code + 10);
  writeValueLine(y.data(), y.size());
}

void VyDbAsciiDxfFilerImpl::writeVector3d(int32_t code, const VyGeVector3d& value, int32_t) {
  const double c[3] = {value.x, value.y, value.z};
  for (int i = 0; i < 3; ++i) {
    const std::string t = formatVectorCoordinate(c[i]);
    writeCodeLine(code + 10 * i);
    writeValueLine(t.data(), t.size());
  }
}

void VyDbAsciiDxfFilerImpl::writeScale3d(int32_t code, const VyGeScale3d& value,
                                         int32_t precision) {
  writeRealItem(code, value.sx, precision);
  writeRealItem(code + 10, value.sy, precision);
  writeRealItem(code + 20, value.sz, precision);
}

void VyDbAsciiDxfFilerImpl::writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) {
  if (length && !bytes)
    throw VyError(eInvalidInput);
  static const char kHex[] = "0123456789ABCDEF";
  char text[2 * kDxfFilerChunkPiece];
  uint32_t done = 0;
  do {
    const uint32_t piece =
        length - done < kDxfFilerChunkPiece ? length - done : kDxfFilerChunkPiece;
    for (uint32_t i = 0; i < piece; ++i) {
      text[2 * i] = kHex[bytes[done + i] >> 4];
      text[2 * i + 1] = kHex[bytes[done + i] & 15];
    }
    writeCodeLine(code);
    writeValueLine(text, size_t(piece) * 2);
    done += piece;
  } while (done < length);
}

// ================================================================================================
// Binary filer
// ================================================================================================

VY_RX_DEFINE_MEMBERS(VyDbBinaryDxfFilerImpl, VyDbCommonDxfFilerImpl,
                     vyrxPseudoConstructor<VyDbBinaryDxfFilerImpl>)

VyDbBinaryDxfFilerImpl::VyDbBinaryDxfFilerImpl(VyStreamBuf* stream) {
  if (stream)
    setStream(stream);
}

VyDbBinaryDxfFilerImpl::~VyDbBinaryDxfFilerImpl() = default;

VySmartPtr<VyDbBinaryDxfFilerImpl> VyDbBinaryDxfFilerImpl::create(VyStreamBuf* stream) {
  return VySmartPtr<VyDbBinaryDxfFilerImpl>(new VyRxObjectImpl<VyDbBinaryDxfFilerImpl>(stream),
                                            kVyRxObjAttach);
}

void VyDbBinaryDxfFilerImpl::setCodeWidth(int32_t width) {
  if (width != 1 && width != 2)
    throw VyError(eInvalidInput, "code width %d", width);
  m_codeWidth = width;
}

void VyDbBinaryDxfFilerImpl::writeSentinel() { writeRaw(kVyDxfBinarySentinel, 22); }

namespace {
void dxfFilerReadExact(VyStreamBuf* s, void* out, uint64_t n) {
  const uint64_t pos = s->tell(), len = s->length();
  if (pos > len || len - pos < n)
    throw VyError(eUnexpectedEndOfFile);
  if (n)
    s->readBytes(out, uint32_t(n));
}
} // namespace

void VyDbBinaryDxfFilerImpl::readSentinel() {
  VyStreamBuf* s = requireStream();
  uint8_t head[22];
  const uint64_t pos = s->tell(), len = s->length();
  if (pos > len || len - pos < 22) {
    throw VyError(eUnknownDxfFileFormat, "no binary DXF sentinel");
  }
  s->readBytes(head, 22);
  if (!vyDxfIsBinarySentinel(head, 22))
    throw VyError(eUnknownDxfFileFormat, "no binary DXF sentinel");
  if (len - s->tell() >= 2) {
    uint8_t two[2];
    s->readBytes(two, 2);
    s->seek(-2, kVySeekFromCurrent);
    m_codeWidth = vyDxfBinaryCodeWidth(two[0], two[1]);
  }
}

int32_t VyDbBinaryDxfFilerImpl::precision() const { return -1; }
void VyDbBinaryDxfFilerImpl::setPrecision(int32_t) {}

int32_t VyDbBinaryDxfFilerImpl::readCode() {
  VyStreamBuf* s = requireStream();
  uint8_t b[2];
  if (m_codeWidth == 1) {
    dxfFilerReadExact(s, b, 1);
    if (b[0] != 255)
      return b[0];
  }
  dxfFilerReadExact(s, b, 2);
  return int16_t(uint16_t(b[0] | (b[1] << 8)));
}

void VyDbBinaryDxfFilerImpl::readValueOfCode(int32_t code) {
  VyStreamBuf* s = requireStream();
  int32_t kind = code == 1003 ? kVyDxfKindString : vyDxfGroupCodeKind(code);
  if (kind == kVyDxfKindPoint && vyDwgAtMost(dwgVersion(), VyDwgRelease::kR12))
    kind = kVyDxfKindDouble;
  m_kind = kind;
  auto readLE = [&](uint32_t n) {
    uint8_t b[8];
    dxfFilerReadExact(s, b, n);
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
      v |= uint64_t(b[i]) << (8 * i);
    return v;
  };
  auto readReal = [&]() {
    const uint64_t bits = readLE(8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  };
  // Text up to a 0 byte, read in pieces; the stream is put back just behind the 0 byte.
  auto readZeroText = [&]() {
    m_text.clear();
    const uint64_t len = s->length();
    uint64_t pos = s->tell();
    char piece[kDxfFilerLinePiece];
    uint32_t want = 64;
    for (;;) {
      if (pos >= len)
        throw VyError(eUnexpectedEndOfFile);
      const uint64_t left = len - pos;
      const uint32_t n = left < want ? uint32_t(left) : want;
      want = kDxfFilerLinePiece;
      s->readBytes(piece, n);
      const void* zero = std::memchr(piece, 0, n);
      const uint32_t i = zero ? uint32_t(static_cast<const char*>(zero) - piece) : n;
      if (m_text.size() + i > kVyDxfMaxValueLength)
        throw VyError(eBadDxfFile, "string longer than the limit");
      m_text.append(piece, i);
      if (zero) {
        if (i + 1 < n)
          s->seek(int64_t(pos + i + 1), kVySeekFromStart);
        break;
      }
      pos += n;
    }
  };
  switch (kind) {
  case kVyDxfKindName:
  case kVyDxfKindString:
  case kVyDxfKindXDataHandle:
    readZeroText();
    break;
  case kVyDxfKindBool:
    m_integer = readLE(1) != 0 ? 1 : 0;
    break;
  case kVyDxfKindInt8:
    m_integer = int8_t(uint8_t(readLE(2) & 0xFF));
    break;
  case kVyDxfKindInt16:
    m_integer = int16_t(uint16_t(readLE(2)));
    break;
  case kVyDxfKindInt32:
    m_integer = int32_t(uint32_t(readLE(4)));
    break;
  case kVyDxfKindInt64:
    m_integer = int64_t(readLE(8));
    break;
  case kVyDxfKindDouble:
    m_xyz[0] = readReal();
    break;
  case kVyDxfKindAngle:
    m_xyz[0] = readReal() * kDxfFilerPi / 180.0;
    break;
  case kVyDxfKindPoint: {
    m_xyz[0] = readReal();
    // y must follow with its own code; anything else would be read as eight bytes of a real.
    if (readCode() != code + 10)
      throw VyError(eInvalidDxf2dPoint, "point of group %d without its y", code);
    m_xyz[1] = readReal();
    m_xyz[2] = 0.0;
    if (!s->isEof()) {
      const uint64_t pos = s->tell();
      if (readCode() == code + 20)
        m_xyz[2] = readReal();
      else
        s->seek(int64_t(pos), kVySeekFromStart);
    }
    break;
  }
  case kVyDxfKindBinaryChunk: {
    const uint32_t n = uint32_t(readLE(1));
    m_bytes.resize(n);
    if (n)
      dxfFilerReadExact(s, m_bytes.asArrayPtr(), n);
    break;
  }
  case kVyDxfKindHandle:
  case kVyDxfKindObjectId:
  case kVyDxfKindSoftPointerId:
  case kVyDxfKindHardPointerId:
  case kVyDxfKindSoftOwnershipId:
  case kVyDxfKindHardOwnershipId:
    readZeroText();
    m_handle = dxfFilerParseHandle(m_text.data(), m_text.size());
    break;
  default:
    // Without a kind the value's length is unknown: going on would read the value as codes.
    throw VyError(eInvalidGroupCode, "group code %d has no value kind", code);
  }
}

int32_t VyDbBinaryDxfFilerImpl::nextItem() {
  VyStreamBuf* s = requireStream();
  m_itemStart = s->tell();
  const int32_t code = readCode();
  m_code = code;
  readValueOfCode(code);
  if (code == 0)
    dxfFilerTrimKeyword(m_text);
  return code;
}

void VyDbBinaryDxfFilerImpl::pushBackItem() {
  requireStream()->seek(int64_t(m_itemStart), kVySeekFromStart);
}

bool VyDbBinaryDxfFilerImpl::atEndOfSubclassData() {
  const int32_t c = nextItem();
  pushBackItem();
  return c == 0 || c == 100 || c == 101 || c == 1001;
}

bool VyDbBinaryDxfFilerImpl::atEndOfObject() {
  const int32_t c = nextItem();
  pushBackItem();
  return c == 0;
}

bool VyDbBinaryDxfFilerImpl::atExtendedData() {
  const int32_t c = nextItem();
  pushBackItem();
  return c == 1001;
}

bool VyDbBinaryDxfFilerImpl::atSubclassData(const char16_t* name) {
  if (nextItem() == 100 && readString().compare(name ? name : u"") == 0)
    return true;
  pushBackItem();
  return false;
}

bool VyDbBinaryDxfFilerImpl::atEmbeddedObjectStart() {
  if (nextItem() == 101 && readString().compare(kVyDxfEmbeddedObjectName) == 0)
    return true;
  pushBackItem();
  return false;
}

VyString VyDbBinaryDxfFilerImpl::readString() {
  switch (m_kind) {
  case kVyDxfKindName:
  case kVyDxfKindString:
  case kVyDxfKindXDataHandle:
  case kVyDxfKindHandle:
  case kVyDxfKindObjectId:
  case kVyDxfKindSoftPointerId:
  case kVyDxfKindHardPointerId:
  case kVyDxfKindSoftOwnershipId:
  case kVyDxfKindHardOwnershipId:
    break;
  default:
    throw VyError(eInvalidResBuf, "group %d is not text", m_code);
  }
  int32_t cp = kVyCodePageAnsi;
  if (vyDwgAfter(dwgVersion(), VyDwgRelease::k2004)) {
    cp = kVyCodePageUtf8;
  } else if (const VyDbDatabase* db = database()) {
    // The bytes are the drawing's: decode them in its code page rather than the process's.
    const int32_t dbcp = vyDbSymtabCodePage(db);
    if (dbcp != kVyCodePageUndefined)
      cp = dbcp;
  }
  std::u16string wide;
  vyMultiByteToWide(cp, m_text.data(), int32_t(m_text.size()), wide);
  return VyString(wide.data(), int32_t(wide.size()));
}

int64_t VyDbBinaryDxfFilerImpl::takeInteger() const {
  switch (m_kind) {
  case kVyDxfKindBool:
  case kVyDxfKindInt8:
  case kVyDxfKindInt16:
  case kVyDxfKindInt32:
  case kVyDxfKindInt64:
    return m_integer;
  default:
    throw VyError(eInvalidResBuf, "group %d is not an integer", m_code);
  }
}

double VyDbBinaryDxfFilerImpl::takeDouble() {
  switch (m_kind) {
  case kVyDxfKindDouble:
  case kVyDxfKindAngle:
  case kVyDxfKindPoint:
    return m_xyz[0];
  case kVyDxfKindBool:
  case kVyDxfKindInt8:
  case kVyDxfKindInt16:
  case kVyDxfKindInt32:
  case kVyDxfKindInt64:
    return double(m_integer);
  default:
    throw VyError(eInvalidResBuf, "group %d is not a number", m_code);
  }
}

bool VyDbBinaryDxfFilerImpl::readBool() { return takeInteger() != 0; }
int8_t VyDbBinaryDxfFilerImpl::readInt8() { return static_cast<int8_t>(takeInteger()); }
int16_t VyDbBinaryDxfFilerImpl::readInt16() { return static_cast<int16_t>(takeInteger()); }
int32_t VyDbBinaryDxfFilerImpl::readInt32() { return static_cast<int32_t>(takeInteger()); }
int64_t VyDbBinaryDxfFilerImpl::readInt64() { return takeInteger(); }
uint8_t VyDbBinaryDxfFilerImpl::readUInt8() { return static_cast<uint8_t>(takeInteger()); }
uint16_t VyDbBinaryDxfFilerImpl::readUInt16() { return static_cast<uint16_t>(takeInteger()); }
uint32_t VyDbBinaryDxfFilerImpl::readUInt32() { return static_cast<uint32_t>(takeInteger()); }
uint64_t VyDbBinaryDxfFilerImpl::readUInt64() { return static_cast<uint64_t>(takeInteger()); }

VyDbHandle VyDbBinaryDxfFilerImpl::readHandle() {
  switch (m_kind) {
  case kVyDxfKindHandle:
  case kVyDxfKindObjectId:
  case kVyDxfKindSoftPointerId:
  case kVyDxfKindHardPointerId:
  case kVyDxfKindSoftOwnershipId:
  case kVyDxfKindHardOwnershipId:
    return VyDbHandle(m_handle);
  case kVyDxfKindName:
  case kVyDxfKindString:
  case kVyDxfKindXDataHandle:
    return VyDbHandle(dxfFilerParseHandle(m_text.data(), m_text.size()));
  default:
    throw VyError(eInvalidResBuf, "group %d is not a handle", m_code);
  }
}

VyDbObjectId VyDbBinaryDxfFilerImpl::readObjectId() {
  const int32_t code = m_code;
  return idFromHandle(code, readHandle());
}

// Angles are radians once read; an angle read from a plain real is taken as degrees.
double VyDbBinaryDxfFilerImpl::readAngle() {
  const double v = takeDouble();
  return m_kind == kVyDxfKindAngle ? v : v * kDxfFilerPi / 180.0;
}

double VyDbBinaryDxfFilerImpl::readDouble() { return takeDouble(); }

VyGePoint2d VyDbBinaryDxfFilerImpl::readPoint2d() {
  if (m_kind == kVyDxfKindPoint)
    return VyGePoint2d(m_xyz[0], m_xyz[1]);
  const double x = takeDouble();
  nextItem();
  return VyGePoint2d(x, takeDouble());
}

VyGePoint3d VyDbBinaryDxfFilerImpl::readPoint3d() {
  if (m_kind == kVyDxfKindPoint)
    return VyGePoint3d(m_xyz[0], m_xyz[1], m_xyz[2]);
  const int32_t code = m_code;
  VyGePoint3d p(takeDouble(), 0.0, 0.0);
  if (requireStream()->isEof())
    return p;
  if (nextItem() != code + 10) {
    pushBackItem();
    return p;
  }
  p.y = takeDouble();
  if (requireStream()->isEof())
    return p;
  if (nextItem() != code + 20) {
    pushBackItem();
    return p;
  }
  p.z = takeDouble();
  return p;
}

VyGeVector2d VyDbBinaryDxfFilerImpl::readVector2d() {
  const VyGePoint2d p = readPoint2d();
  return VyGeVector2d(p.x, p.y);
}

VyGeVector3d VyDbBinaryDxfFilerImpl::readVector3d() {
  if (m_kind == kVyDxfKindPoint)
    return VyGeVector3d(m_xyz[0], m_xyz[1], m_xyz[2]);
  const double x = takeDouble();
  nextItem();
  const double y = takeDouble();
  nextItem();
  return VyGeVector3d(x, y, takeDouble());
}

VyGeScale3d VyDbBinaryDxfFilerImpl::readScale3d() {
  const VyGeVector3d v = readVector3d();
  return VyGeScale3d(v.x, v.y, v.z);
}

VyArray<uint8_t> VyDbBinaryDxfFilerImpl::readBinaryChunk() {
  if (m_kind != kVyDxfKindBinaryChunk)
    throw VyError(eInvalidResBuf, "group %d is not a binary chunk", m_code);
  return m_bytes;
}

// ---- Binary writing -----------------------------------------------------------------------------

void VyDbBinaryDxfFilerImpl::writeRaw(const void* bytes, uint32_t length) {
  requireStream()->writeBytes(bytes, length);
}

void VyDbBinaryDxfFilerImpl::writeCode(int32_t code) {
  if (code < std::numeric_limits<int16_t>::min() || code > std::numeric_limits<int16_t>::max())
    throw VyError(eInvalidGroupCode, "group code %d out of range", code);
  const uint16_t c = uint16_t(int16_t(code));
  if (vyDwgAtLeast(dwgVersion(), VyDwgRelease::kR13)) {
    const uint8_t b[2] = {uint8_t(c & 0xFF), uint8_t(c >> 8)};
    writeRaw(b, 2);
  } else if (code >= 0 && code < 255) {
    const uint8_t b = uint8_t(code);
    writeRaw(&b, 1);
  } else {
    // One-byte files escape every code that does not fit a byte, 255 to 999 included.
    const uint8_t b[3] = {255, uint8_t(c & 0xFF), uint8_t(c >> 8)};
    writeRaw(b, 3);
  }
}

void VyDbBinaryDxfFilerImpl::writeZeroTerminated(const std::string& bytes) {
  requireStream()->writeBytes(bytes.c_str(), uint32_t(bytes.size() + 1));
}

void VyDbBinaryDxfFilerImpl::writeString(int32_t code, const VyString& value) {
  std::string bytes;
  vyWideToMultiByte(vyDwgAfter(dwgVersion(), VyDwgRelease::k2004) ? kVyCodePageUtf8
                                                                  : kVyCodePageAnsi,
                    value.c_str(), value.length(), bytes);
  writeCode(code);
  writeZeroTerminated(bytes);
}

void VyDbBinaryDxfFilerImpl::writeName(int32_t code, const VyString& value) {
  writeString(code, value);
}

namespace {
template <class T> void dxfFilerPutLE(uint8_t* out, T v, int n) {
  const uint64_t u = uint64_t(v);
  for (int i = 0; i < n; ++i)
    out[i] = uint8_t(u >> (8 * i));
}
} // namespace

void VyDbBinaryDxfFilerImpl::writeBool(int32_t code, bool value) {
  writeCode(code);
  const uint8_t b = value ? 1 : 0;
  writeRaw(&b, 1);
}

void VyDbBinaryDxfFilerImpl::writeInt8(int32_t code, int8_t value) {
  writeInt16(code, int16_t(value));
}

void VyDbBinaryDxfFilerImpl::writeUInt8(int32_t code, uint8_t value) {
  writeInt16(code, int16_t(value));
}

void VyDbBinaryDxfFilerImpl::writeInt16(int32_t code, int16_t value) {
  writeCode(code);
  uint8_t b[2];
  dxfFilerPutLE(b, uint16_t(value), 2);
  writeRaw(b, 2);
}

void VyDbBinaryDxfFilerImpl::writeUInt16(int32_t code, uint16_t value) {
  writeInt16(code, int16_t(value));
}

void VyDbBinaryDxfFilerImpl::writeInt32(int32_t code, int32_t value) {
  writeCode(code);
  uint8_t b[4];
  dxfFilerPutLE(b, uint32_t(value), 4);
  writeRaw(b, 4);
}

void VyDbBinaryDxfFilerImpl::writeUInt32(int32_t code, uint32_t value) {
  writeInt32(code, int32_t(value));
}

void VyDbBinaryDxfFilerImpl::writeInt64(int32_t code, int64_t value) {
  writeCode(code);
  uint8_t b[8];
  dxfFilerPutLE(b, uint64_t(value), 8);
  writeRaw(b, 8);
}

void VyDbBinaryDxfFilerImpl::writeUInt64(int32_t code, uint64_t value) {
  writeInt64(code, int64_t(value));
}

void VyDbBinaryDxfFilerImpl::writeHandle(int32_t code, VyDbHandle value) {
  char buf[20];
  const size_t n = dxfFilerHexText(value.value(), buf);
  writeCode(code);
  writeZeroTerminated(std::string(buf, n));
}

void VyDbBinaryDxfFilerImpl::writeObjectId(int32_t code, const VyDbObjectId& value) {
  writeHandle(code, handleForWrite(code, value));
}

namespace {
void dxfFilerBinaryReal(VyDbBinaryDxfFilerImpl& filer, double value, uint8_t* out) {
  (void)filer;
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  dxfFilerPutLE(out, bits, 8);
}
} // namespace

void VyDbBinaryDxfFilerImpl::writeDouble(int32_t code, double value, int32_t) {
  if (vyDxfGroupCodeKind(code) == kVyDxfKindAngle)
    value = value * 180.0 / kDxfFilerPi;
  writeCode(code);
  uint8_t b[8];
  dxfFilerBinaryReal(*this, value, b);
  writeRaw(b, 8);
}

void VyDbBinaryDxfFilerImpl::writeAngle(int32_t code, double value, int32_t) {
  writeCode(code);
  uint8_t b[8];
  dxfFilerBinaryReal(*this, value * 180.0 / kDxfFilerPi, b);
  writeRaw(b, 8);
}

// Coordinates are eight bytes after their own code, whatever kind that code has on its own.
void VyDbBinaryDxfFilerImpl::writeCoordinate(int32_t code, double value) {
  writeCode(code);
  uint8_t b[8];
  dxfFilerBinaryReal(*this, value, b);
  writeRaw(b, 8);
}

void VyDbBinaryDxfFilerImpl::writePoint2d(int32_t code, const VyGePoint2d& value, int32_t) {
  writeCoordinate(code, value.x);
  writeCoordinate(code + 10, value.y);
}

void VyDbBinaryDxfFilerImpl::writePoint3d(int32_t code, const VyGePoint3d& value, int32_t) {
  writeCoordinate(code, value.x);
  writeCoordinate(code + 10, value.y);
  writeCoordinate(code + 20, value.z);
}

void VyDbBinaryDxfFilerImpl::writeVector2d(int32_t code, const VyGeVector2d& value, int32_t) {
  writeCoordinate(code, value.x);
  writeCoordinate(code + 10, value.y);
}

void VyDbBinaryDxfFilerImpl::writeVector3d(int32_t code, const VyGeVector3d& value, int32_t) {
  writeCoordinate(code, value.x);
  writeCoordinate(code + 10, value.y);
  writeCoordinate(code + 20, value.z);
}

void VyDbBinaryDxfFilerImpl::writeScale3d(int32_t code, const VyGeScale3d& value, int32_t) {
  writeCoordinate(code, value.sx);
  writeCoordinate(code + 10, value.sy);
  writeCoordinate(code + 20, value.sz);
}

void VyDbBinaryDxfFilerImpl::writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) {
  if (length && !bytes)
    throw VyError(eInvalidInput);
  for (uint32_t done = 0; done < length;) {
    const uint32_t piece =
        length - done < kDxfFilerChunkPiece ? length - done : kDxfFilerChunkPiece;
    writeCode(code);
    const uint8_t n = uint8_t(piece);
    writeRaw(&n, 1);
    writeRaw(bytes + done, piece);
    done += piece;
  }
}
