#include "kit/database/objects/VyDbXDataItems.h"

#include <cstring>
#include <string>

#include "kit/runtime/VyCodePage.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyTextConv.h"

namespace {

// Bytes never written by a caller yet (a reserved value before it is stored).
constexpr uint8_t kXDataFillByte = 0xCD;
// Texts carry a 16-bit count.
constexpr uint32_t kXDataMaxTextCount = 0xFFFF;
constexpr uint32_t kXDataMaxBinaryChunk = 255;

uint16_t xdataLoad16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint64_t xdataLoadLE(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = n; i-- > 0;)
    v = (v << 8) | p[i];
  return v;
}

void xdataStoreLE(uint8_t* p, uint64_t v, int n) {
  for (int i = 0; i < n; ++i, v >>= 8)
    p[i] = static_cast<uint8_t>(v);
}

// Zero, subnormals, infinities and NaNs (exponent bits all zeros or all ones) read as 0.0.
double xdataLoadDouble(const uint8_t* p) {
  const uint64_t bits = xdataLoadLE(p, 8);
  const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF)
    return 0.0;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void xdataStoreDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  xdataStoreLE(p, bits, 8);
}

// Handles are stored most significant byte first.
uint64_t xdataLoadHandle(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v = (v << 8) | p[i];
  return v;
}

void xdataStoreHandle(uint8_t* p, uint64_t v) {
  for (int i = 8; i-- > 0; v >>= 8)
    p[i] = static_cast<uint8_t>(v);
}

// Measures the item at p with avail bytes left (at least 1). eOk with the value size and kind;
// 67 for a code without value kind; 28 when the value (or its count) lies past avail.
VyResult xdataMeasureItem(const uint8_t* p, uint32_t avail, bool wideTexts, uint32_t& valueSize,
                          VyXDataValueKind& kind) {
  const int32_t code = 1000 + p[0];
  kind = vyXDataValueKind(code);
  valueSize = 0;
  switch (kind) {
  case kVyXDataKindNone:
    return eInvalidGroupCode;
  case kVyXDataKindName:
  case kVyXDataKindText:
    if (code == 1002) {
      valueSize = 1;
      break;
    }
    if (avail < 3)
      return eInvalidIndex;
    valueSize = wideTexts ? uint32_t(xdataLoad16(p + 1)) * 2 + 2 : uint32_t(xdataLoad16(p + 1)) + 3;
    break;
  case kVyXDataKindBool:
  case kVyXDataKindInt8:
    valueSize = 1;
    break;
  case kVyXDataKindInt16:
    valueSize = 2;
    break;
  case kVyXDataKindInt32:
    valueSize = 4;
    break;
  case kVyXDataKindPoint:
    valueSize = 24;
    break;
  case kVyXDataKindBinary:
    if (avail < 2)
      return eInvalidIndex;
    valueSize = uint32_t(p[1]) + 1;
    break;
  default: // doubles, angles, handles, layer references, ids, 64-bit integers
    valueSize = 8;
    break;
  }
  if (uint64_t(1) + valueSize > avail)
    return eInvalidIndex;
  return eOk;
}

[[noreturn]] void xdataThrowNoItem(uint32_t offset) {
  throw VyError(eInvalidIndex, "No extended data item at offset %u", offset);
}

[[noreturn]] void xdataThrowBadItem(VyResult rc, const uint8_t* p, uint32_t offset, uint32_t avail,
                                    uint32_t valueSize) {
  if (rc == eInvalidGroupCode)
    throw VyError(rc, "Extended data item at offset %u has group code %d, which holds no value",
                  offset, 1000 + p[0]);
  if (valueSize == 0)
    throw VyError(rc,
                  "Extended data item at offset %u (group code %d) is cut off: its count lies "
                  "past the end of the data",
                  offset, 1000 + p[0]);
  throw VyError(
      rc, "Extended data item at offset %u (group code %d) needs %u bytes, but only %u remain",
      offset, 1000 + p[0], valueSize + 1, avail);
}

// Makes room for count bytes (kXDataFillByte) at offset.
void xdataInsertBytes(VyUInt8Array& a, uint32_t offset, uint32_t count) {
  const uint32_t old = a.length();
  if (uint64_t(old) + count >= kVyXDataNoEndOffset)
    throw VyError(eOutOfMemory, "Extended data would exceed %u bytes", kVyXDataNoEndOffset - 1);
  a.resize(old + count);
  uint8_t* d = a.asArrayPtr();
  std::memmove(d + offset + count, d + offset, old - offset);
  std::memset(d + offset, kXDataFillByte, count);
}

void xdataRemoveBytes(VyUInt8Array& a, uint32_t offset, uint32_t count) {
  const uint32_t old = a.length();
  if (count == 0)
    return;
  uint8_t* d = a.asArrayPtr();
  std::memmove(d + offset, d + offset + count, old - offset - count);
  a.resize(old - count);
}

// The code page a stored narrow text is read in: its own, unless it names none (undefined,
// "ascii", the process ANSI code page, or an unknown id), then the drawing's.
VyCodePageId xdataTextCodePage(uint8_t stored, VyCodePageId drawing) {
  if (stored == kVyCodePageUndefined || stored == kVyCodePageAscii || stored == 43 ||
      stored >= kVyCodePageCount)
    return drawing;
  return stored;
}

VyString xdataControlString(const uint8_t* v) { return VyString(v[0] ? u"}" : u"{"); }

uint8_t xdataControlByte(const VyString& text) {
  return (!text.isEmpty() && text.c_str()[0] == u'}') ? 1 : 0;
}

void xdataCheckTextCode(int32_t code) {
  const VyXDataValueKind kind = vyXDataValueKind(code);
  if (kind != kVyXDataKindText && kind != kVyXDataKindName)
    throw VyError(eInvalidGroupCode, "Group code %d cannot hold a text", code);
}

// The item kinds are the DXF group-code kinds.
static_assert(int(kVyXDataKindText) == int(kVyDxfKindString) &&
                  int(kVyXDataKindInt16) == int(kVyDxfKindInt16) &&
                  int(kVyXDataKindPoint) == int(kVyDxfKindPoint) &&
                  int(kVyXDataKindBinary) == int(kVyDxfKindBinaryChunk) &&
                  int(kVyXDataKindLayer) == int(kVyDxfKindXDataHandle) &&
                  int(kVyXDataKindHandle) == int(kVyDxfKindHandle) &&
                  int(kVyXDataKindInt64) == int(kVyDxfKindInt64),
              "extended-data kinds follow the DXF group-code kinds");

} // namespace

VyXDataValueKind vyXDataValueKind(int32_t groupCode) {
  // Only codes that a type byte can hold are items.
  if (groupCode < 1000 || groupCode > 1255)
    return kVyXDataKindNone;
  return static_cast<VyXDataValueKind>(vyDxfGroupCodeKind(groupCode));
}

// ---------------------------------------------------------------------------------------------
// VyXDataIteratorImpl

VyXDataIteratorImpl::VyXDataIteratorImpl(const VyUInt8Array& buffer, uint32_t endOffset)
    : m_buffer(buffer), m_endOffset(endOffset), m_codePage(kVyCodePageAnsi1252) {}

VyXDataIteratorImpl::~VyXDataIteratorImpl() = default;

uint32_t VyXDataIteratorImpl::headerSize() const { return 1; }

bool VyXDataIteratorImpl::wideTexts() const { return false; }

uint32_t VyXDataIteratorImpl::limit() const {
  const uint32_t n = m_buffer.length();
  return n < m_endOffset ? n : m_endOffset;
}

bool VyXDataIteratorImpl::atEnd() const { return m_position >= limit(); }

uint32_t VyXDataIteratorImpl::valueSize() const {
  if (m_cachedSize)
    return m_cachedSize;
  const uint32_t lim = limit();
  if (m_position >= lim)
    xdataThrowNoItem(m_position);
  const uint8_t* p = m_buffer.getPtr() + m_position;
  uint32_t size;
  VyXDataValueKind kind;
  const VyResult rc = xdataMeasureItem(p, lim - m_position, wideTexts(), size, kind);
  if (rc != eOk)
    xdataThrowBadItem(rc, p, m_position, lim - m_position, size);
  m_cachedSize = size;
  m_cachedKind = kind;
  return size;
}

VyXDataValueKind VyXDataIteratorImpl::valueKind() const {
  if (m_cachedKind == kVyXDataKindNone || m_cachedSize == 0) {
    m_cachedSize = 0;
    valueSize();
  }
  return m_cachedKind;
}

int32_t VyXDataIteratorImpl::groupCode() const {
  if (m_position >= limit())
    xdataThrowNoItem(m_position);
  return 1000 + m_buffer.getPtr()[m_position];
}

void VyXDataIteratorImpl::setGroupCode(int32_t code) {
  if (code < 1000 || code > 1255)
    throw VyError(eInvalidGroupCode, "Group code %d is not an extended data code", code);
  if (m_position >= limit())
    xdataThrowNoItem(m_position);
  m_buffer.asArrayPtr()[m_position] = static_cast<uint8_t>(code - 1000);
  m_cachedKind = kVyXDataKindNone;
}

const uint8_t* VyXDataIteratorImpl::valueOfKind(VyXDataValueKind kind1, VyXDataValueKind kind2,
                                                const char* what) const {
  const VyXDataValueKind kind = valueKind();
  if (kind != kind1 && kind != kind2)
    throw VyError(eInvalidGroupCode, "Extended data item at offset %u (group code %d) is not %s",
                  m_position, groupCode(), what);
  return m_buffer.getPtr() + m_position + 1;
}

uint8_t* VyXDataIteratorImpl::reserve(uint32_t n) {
  const uint32_t lim = limit();
  const bool bounded = m_endOffset != kVyXDataNoEndOffset;
  if (m_position >= lim) {
    // A new item at the end of the items; past the end there is nowhere to put it.
    if (m_position > lim)
      xdataThrowNoItem(m_position);
    if (uint64_t(n) + 1 >= kVyXDataNoEndOffset)
      throw VyError(eOutOfMemory, "Extended data would exceed %u bytes", kVyXDataNoEndOffset - 1);
    xdataInsertBytes(m_buffer, m_position, n + 1);
    if (bounded)
      m_endOffset += n + 1;
  } else {
    const uint32_t s = valueSize();
    const uint32_t valueEnd = m_position + 1 + s;
    if (n > s) {
      xdataInsertBytes(m_buffer, valueEnd, n - s);
      if (bounded)
        m_endOffset += n - s;
    } else if (n < s) {
      xdataRemoveBytes(m_buffer, m_position + 1 + n, s - n);
      if (bounded)
        m_endOffset -= s - n;
    }
  }
  m_cachedSize = n;
  m_cachedKind = kVyXDataKindNone;
  return m_buffer.asArrayPtr() + m_position + 1;
}

VyString VyXDataIteratorImpl::getText() const {
  const uint8_t* v = valueOfKind(kVyXDataKindText, kVyXDataKindName, "a text");
  if (groupCode() == 1002)
    return xdataControlString(v);
  const uint16_t count = xdataLoad16(v);
  // The text ends at its first zero byte; the item still covers the whole count.
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(v + 3, 0, count));
  const uint32_t n = zero ? uint32_t(zero - (v + 3)) : count;
  if (n == 0)
    return VyString();
  std::u16string wide;
  vyMultiByteToWide(xdataTextCodePage(v[2], m_codePage), reinterpret_cast<const char*>(v + 3), n,
                    wide);
  return VyString(wide.data(), static_cast<int32_t>(wide.size()));
}

void VyXDataIteratorImpl::setText(int32_t code, const VyString& text) {
  xdataCheckTextCode(code);
  if (code == 1002) {
    const uint8_t b = xdataControlByte(text);
    uint8_t* v = reserve(1);
    setGroupCode(code);
    v[0] = b;
    return;
  }
  std::string narrow;
  vyWideToMultiByte(m_codePage, text.c_str(), text.length(), narrow);
  if (narrow.size() > kXDataMaxTextCount)
    throw VyError(eInvalidInput, "Extended data text of %u bytes is longer than %u bytes",
                  static_cast<uint32_t>(narrow.size()), kXDataMaxTextCount);
  const uint32_t n = static_cast<uint32_t>(narrow.size());
  uint8_t* v = reserve(n + 3);
  setGroupCode(code);
  xdataStoreLE(v, n, 2);
  v[2] = static_cast<uint8_t>(m_codePage);
  if (n)
    std::memcpy(v + 3, narrow.data(), n);
}

VyDbHandle VyXDataIteratorImpl::getHandle() const {
  return VyDbHandle(
      xdataLoadHandle(valueOfKind(kVyXDataKindHandle, kVyXDataKindLayer, "a handle")));
}

void VyXDataIteratorImpl::setHandle(int32_t code, VyDbHandle handle) {
  const VyXDataValueKind kind = vyXDataValueKind(code);
  if (kind != kVyXDataKindHandle && kind != kVyXDataKindLayer)
    throw VyError(eInvalidGroupCode, "Group code %d cannot hold a handle", code);
  uint8_t* v = reserve(8);
  setGroupCode(code);
  xdataStoreHandle(v, handle.value());
}

// ---------------------------------------------------------------------------------------------
// VyXDataR21IteratorImpl

bool VyXDataR21IteratorImpl::wideTexts() const { return true; }

VyString VyXDataR21IteratorImpl::getText() const {
  const uint8_t* v = valueOfKind(kVyXDataKindText, kVyXDataKindName, "a text");
  if (groupCode() == 1002)
    return xdataControlString(v);
  const uint16_t n = xdataLoad16(v);
  // The text ends at its first zero unit.
  std::u16string wide;
  wide.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const char16_t unit = static_cast<char16_t>(xdataLoad16(v + 2 + 2 * i));
    if (unit == 0)
      break;
    wide.push_back(unit);
  }
  return VyString(wide.data(), static_cast<int32_t>(wide.size()));
}

void VyXDataR21IteratorImpl::setText(int32_t code, const VyString& text) {
  xdataCheckTextCode(code);
  if (code == 1002) {
    const uint8_t b = xdataControlByte(text);
    uint8_t* v = reserve(1);
    setGroupCode(code);
    v[0] = b;
    return;
  }
  const int32_t len = text.length();
  if (uint32_t(len) > kXDataMaxTextCount)
    throw VyError(eInvalidInput, "Extended data text of %d characters is longer than %u characters",
                  len, kXDataMaxTextCount);
  // Copied first: the text may not outlive a change of the buffer, and reserve may change it.
  const std::u16string units(text.c_str(), size_t(len));
  uint8_t* v = reserve(uint32_t(len) * 2 + 2);
  setGroupCode(code);
  xdataStoreLE(v, uint32_t(len), 2);
  for (int32_t i = 0; i < len; ++i)
    xdataStoreLE(v + 2 + 2 * i, units[size_t(i)], 2);
}

// ---------------------------------------------------------------------------------------------
// VyXDataIterator

VY_RX_DEFINE_MEMBERS(VyXDataIterator, VyRxObject, nullptr)

VyXDataIterator::~VyXDataIterator() = default;

void VyXDataIterator::start() { setPosition(0); }

void VyXDataIterator::setPosition(uint32_t offset) {
  m_pImpl->m_position = offset;
  m_pImpl->clearCache();
}

uint32_t VyXDataIterator::position() const { return m_pImpl->m_position; }

bool VyXDataIterator::atEnd() const { return m_pImpl->atEnd(); }

void VyXDataIterator::next() {
  const uint32_t size = m_pImpl->valueSize();
  m_pImpl->m_position += m_pImpl->headerSize() + size;
  m_pImpl->clearCache();
}

int32_t VyXDataIterator::restype() const { return m_pImpl->groupCode(); }

uint32_t VyXDataIterator::valueSize() const { return m_pImpl->valueSize(); }

VyXDataValueKind VyXDataIterator::valueKind() const { return m_pImpl->valueKind(); }

VyString VyXDataIterator::getString() const { return m_pImpl->getText(); }

void VyXDataIterator::setString(int32_t code, const VyString& text) {
  m_pImpl->setText(code, text);
}

VyDbHandle VyXDataIterator::getHandle() const { return m_pImpl->getHandle(); }

void VyXDataIterator::setHandle(int32_t code, VyDbHandle handle) {
  m_pImpl->setHandle(code, handle);
}

int8_t VyXDataIterator::getInt8() const {
  return static_cast<int8_t>(
      *m_pImpl->valueOfKind(kVyXDataKindInt8, kVyXDataKindBool, "an 8-bit integer"));
}

int16_t VyXDataIterator::getInt16() const {
  return static_cast<int16_t>(
      xdataLoad16(m_pImpl->valueOfKind(kVyXDataKindInt16, kVyXDataKindInt16, "a 16-bit integer")));
}

int32_t VyXDataIterator::getInt32() const {
  return static_cast<int32_t>(xdataLoadLE(
      m_pImpl->valueOfKind(kVyXDataKindInt32, kVyXDataKindInt32, "a 32-bit integer"), 4));
}

int64_t VyXDataIterator::getInt64() const {
  return static_cast<int64_t>(xdataLoadLE(
      m_pImpl->valueOfKind(kVyXDataKindInt64, kVyXDataKindInt64, "a 64-bit integer"), 8));
}

double VyXDataIterator::getDouble() const {
  return xdataLoadDouble(m_pImpl->valueOfKind(kVyXDataKindDouble, kVyXDataKindAngle, "a double"));
}

VyGePoint3d VyXDataIterator::getPoint3d() const {
  const uint8_t* v = m_pImpl->valueOfKind(kVyXDataKindPoint, kVyXDataKindPoint, "a point");
  return VyGePoint3d(xdataLoadDouble(v), xdataLoadDouble(v + 8), xdataLoadDouble(v + 16));
}

VyUInt8Array VyXDataIterator::getBinaryChunk() const {
  const uint8_t* v = m_pImpl->valueOfKind(kVyXDataKindBinary, kVyXDataKindBinary, "a binary chunk");
  VyUInt8Array bytes;
  if (v[0]) {
    bytes.resize(v[0]);
    std::memcpy(bytes.asArrayPtr(), v + 1, v[0]);
  }
  return bytes;
}

uint8_t* VyXDataIterator::prepareValue(int32_t code, VyXDataValueKind kind1, VyXDataValueKind kind2,
                                       uint32_t size, const char* what) {
  const VyXDataValueKind kind = vyXDataValueKind(code);
  if (kind == kVyXDataKindNone || (kind != kind1 && kind != kind2))
    throw VyError(eInvalidGroupCode, "Group code %d cannot hold %s", code, what);
  uint8_t* v = m_pImpl->reserve(size);
  m_pImpl->setGroupCode(code);
  return v;
}

void VyXDataIterator::setInt8(int32_t code, int8_t value) {
  *prepareValue(code, kVyXDataKindInt8, kVyXDataKindBool, 1, "an 8-bit integer") =
      static_cast<uint8_t>(value);
}

void VyXDataIterator::setInt16(int32_t code, int16_t value) {
  xdataStoreLE(prepareValue(code, kVyXDataKindInt16, kVyXDataKindInt16, 2, "a 16-bit integer"),
               static_cast<uint16_t>(value), 2);
}

void VyXDataIterator::setInt32(int32_t code, int32_t value) {
  xdataStoreLE(prepareValue(code, kVyXDataKindInt32, kVyXDataKindInt32, 4, "a 32-bit integer"),
               static_cast<uint32_t>(value), 4);
}

void VyXDataIterator::setInt64(int32_t code, int64_t value) {
  xdataStoreLE(prepareValue(code, kVyXDataKindInt64, kVyXDataKindInt64, 8, "a 64-bit integer"),
               static_cast<uint64_t>(value), 8);
}

void VyXDataIterator::setDouble(int32_t code, double value) {
  xdataStoreDouble(prepareValue(code, kVyXDataKindDouble, kVyXDataKindAngle, 8, "a double"), value);
}

void VyXDataIterator::setPoint3d(int32_t code, const VyGePoint3d& point) {
  const VyGePoint3d p = point;
  uint8_t* v = prepareValue(code, kVyXDataKindPoint, kVyXDataKindPoint, 24, "a point");
  xdataStoreDouble(v, p.x);
  xdataStoreDouble(v + 8, p.y);
  xdataStoreDouble(v + 16, p.z);
}

void VyXDataIterator::setBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t count) {
  if (count > kXDataMaxBinaryChunk)
    throw VyError(eInvalidInput, "A binary chunk of %u bytes is longer than %u bytes", count,
                  kXDataMaxBinaryChunk);
  if (count && !bytes)
    throw VyError(eInvalidInput, "A binary chunk of %u bytes has no data", count);
  // Copied first: the bytes may lie in this iterator's own buffer, which reserving may move.
  uint8_t copy[kXDataMaxBinaryChunk];
  if (count)
    std::memcpy(copy, bytes, count);
  uint8_t* v =
      prepareValue(code, kVyXDataKindBinary, kVyXDataKindBinary, count + 1, "a binary chunk");
  v[0] = static_cast<uint8_t>(count);
  if (count)
    std::memcpy(v + 1, copy, count);
}

void VyXDataIterator::setBinaryChunk(int32_t code, const VyUInt8Array& bytes) {
  setBinaryChunk(code, bytes.getPtr(), bytes.length());
}

void VyXDataIterator::removeBytes(uint32_t start, uint32_t end) {
  VyXDataIteratorImpl& d = *m_pImpl;
  if (start > end || end > d.m_buffer.length())
    throw VyError(eInvalidIndex, "Cannot remove extended data bytes %u to %u of %u", start, end,
                  d.m_buffer.length());
  xdataRemoveBytes(d.m_buffer, start, end - start);
  if (d.m_endOffset != kVyXDataNoEndOffset) {
    if (end <= d.m_endOffset)
      d.m_endOffset -= end - start;
    else if (start < d.m_endOffset)
      d.m_endOffset = start;
  }
  d.m_position = start;
  d.clearCache();
}

const VyUInt8Array& VyXDataIterator::buffer() const { return m_pImpl->m_buffer; }

void VyXDataIterator::setBuffer(const VyUInt8Array& buffer, uint32_t endOffset) {
  m_pImpl->m_buffer = buffer;
  m_pImpl->m_endOffset = endOffset;
  setPosition(0);
}

uint32_t VyXDataIterator::endOffset() const { return m_pImpl->m_endOffset; }

void VyXDataIterator::setEndOffset(uint32_t endOffset) {
  m_pImpl->m_endOffset = endOffset;
  m_pImpl->clearCache();
}

VyCodePageId VyXDataIterator::codePage() const { return m_pImpl->m_codePage; }

void VyXDataIterator::setCodePage(VyCodePageId codePage) {
  // The id is stored in one byte beside each text.
  if (codePage < 0 || codePage > kVyCodePageAnsi)
    throw VyError(eInvalidInput, "Code page id %d is not a code page", codePage);
  m_pImpl->m_codePage = codePage;
}

bool VyXDataIterator::keepsLayerHandleText() const { return m_pImpl->m_layerHandleText; }

void VyXDataIterator::setKeepLayerHandleText(bool keep) { m_pImpl->m_layerHandleText = keep; }

void VyXDataIterator::setLayerResolver(const VyXDataLayerResolver* resolver) {
  m_pImpl->m_pLayerResolver = resolver;
}

VySmartPtr<VyXDataIterator>
VyXDataIterator::create(VyXDataLayout layout, const VyUInt8Array& buffer, uint32_t endOffset) {
  if (layout == VyXDataLayout::kR21)
    return VyRxObjectImpl<VyXDataIteratorWith<VyXDataR21IteratorImpl>,
                          VyXDataIterator>::createObject(buffer, endOffset);
  return VyRxObjectImpl<VyXDataIteratorWith<VyXDataIteratorImpl>, VyXDataIterator>::createObject(
      buffer, endOffset);
}

bool VyXDataIterator::writeDxfItem(VyDbDxfFiler* filer) {
  if (!filer)
    throw VyError(eInvalidInput, "No DXF filer to write extended data to");
  const VyXDataValueKind kind = valueKind();
  const int32_t code = restype();
  switch (kind) {
  case kVyXDataKindName:
  case kVyXDataKindText:
    filer->writeString(code, getString());
    break;
  case kVyXDataKindBool:
    filer->writeBool(code, getInt8() != 0);
    break;
  case kVyXDataKindInt8:
    filer->writeInt8(code, getInt8());
    break;
  case kVyXDataKindInt16:
    filer->writeInt16(code, getInt16());
    break;
  case kVyXDataKindInt32:
    filer->writeInt32(code, getInt32());
    break;
  case kVyXDataKindInt64:
    filer->writeInt64(code, getInt64());
    break;
  case kVyXDataKindDouble:
  case kVyXDataKindAngle:
    filer->writeDouble(code, getDouble(), -1);
    break;
  case kVyXDataKindPoint:
    filer->writePoint3d(code, getPoint3d(), -1);
    break;
  case kVyXDataKindBinary: {
    const VyUInt8Array bytes = getBinaryChunk();
    filer->writeBinaryChunk(code, bytes.getPtr(), bytes.length());
    break;
  }
  case kVyXDataKindHandle:
    filer->writeHandle(code, getHandle());
    break;
  case kVyXDataKindLayer: {
    const VyDbHandle handle = getHandle();
    const VyXDataLayerResolver* resolver = m_pImpl->m_pLayerResolver;
    if (m_pImpl->m_layerHandleText || !resolver) {
      filer->writeString(code, handle.ascii());
    } else {
      // A layer that no longer exists is written as an empty name.
      VyString name;
      if (!resolver->layerName(handle, name))
        name = VyString();
      filer->writeString(code, name);
    }
    break;
  }
  default:
    return false;
  }
  next();
  return true;
}

bool VyXDataIterator::readDxfItem(VyDbDxfFiler* filer, int32_t groupCode) {
  if (!filer)
    throw VyError(eInvalidInput, "No DXF filer to read extended data from");
  const VyXDataValueKind kind = vyXDataValueKind(groupCode);
  switch (kind) {
  case kVyXDataKindName:
  case kVyXDataKindText:
  case kVyXDataKindInt16:
  case kVyXDataKindInt32:
  case kVyXDataKindDouble:
  case kVyXDataKindAngle:
  case kVyXDataKindPoint:
  case kVyXDataKindBinary:
  case kVyXDataKindHandle:
  case kVyXDataKindLayer:
    break;
  default:
    return false;
  }
  // Items are appended behind the last one.
  setPosition(m_pImpl->limit());
  switch (kind) {
  case kVyXDataKindInt16:
    setInt16(groupCode, filer->readInt16());
    break;
  case kVyXDataKindInt32:
    setInt32(groupCode, filer->readInt32());
    break;
  case kVyXDataKindDouble:
  case kVyXDataKindAngle:
    setDouble(groupCode, filer->readDouble());
    break;
  case kVyXDataKindPoint:
    setPoint3d(groupCode, filer->readPoint3d());
    break;
  case kVyXDataKindBinary: {
    const VyArray<uint8_t> bytes = filer->readBinaryChunk();
    setBinaryChunk(groupCode, bytes.getPtr(), bytes.length());
    break;
  }
  case kVyXDataKindHandle:
    setHandle(groupCode, filer->readHandle());
    break;
  case kVyXDataKindLayer: {
    const VyString text = filer->readString();
    VyDbHandle handle;
    const VyXDataLayerResolver* resolver = m_pImpl->m_pLayerResolver;
    if (m_pImpl->m_layerHandleText || !resolver) {
      if (!handle.fromHexText(text.c_str(), text.length()))
        handle = VyDbHandle();
    } else if (!resolver->layerHandle(text, handle)) {
      handle = VyDbHandle();
    }
    setHandle(groupCode, handle);
    break;
  }
  default:
    setString(groupCode, filer->readString());
    break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Whole buffers

VyResult vyXDataCheckItems(const uint8_t* bytes, uint32_t size, VyXDataLayout layout,
                           uint32_t* badOffset) {
  const bool wide = layout == VyXDataLayout::kR21;
  uint32_t pos = 0;
  // Each item takes at least two bytes, so the walk ends within size / 2 steps.
  while (pos < size) {
    uint32_t valueSize;
    VyXDataValueKind kind;
    const VyResult rc = xdataMeasureItem(bytes + pos, size - pos, wide, valueSize, kind);
    if (rc != eOk) {
      if (badOffset)
        *badOffset = pos;
      return rc;
    }
    pos += 1 + valueSize;
  }
  return eOk;
}

void vyXDataValidateItems(const VyUInt8Array& buffer, VyXDataLayout layout) {
  const uint8_t* bytes = buffer.getPtr();
  const uint32_t size = buffer.length();
  uint32_t bad = 0;
  const VyResult rc = vyXDataCheckItems(bytes, size, layout, &bad);
  if (rc == eOk)
    return;
  uint32_t valueSize;
  VyXDataValueKind kind;
  xdataMeasureItem(bytes + bad, size - bad, layout == VyXDataLayout::kR21, valueSize, kind);
  xdataThrowBadItem(rc, bytes + bad, bad, size - bad, valueSize);
}

VyUInt8Array vyXDataConvertItems(const VyUInt8Array& buffer, VyXDataLayout from, VyXDataLayout to,
                                 VyCodePageId codePage) {
  vyXDataValidateItems(buffer, from);
  if (from == to)
    return buffer;
  VyXDataStackIterator narrowItems;
  VyXDataR21StackIterator wideItems;
  VyXDataIterator& src = from == VyXDataLayout::kR21 ? static_cast<VyXDataIterator&>(wideItems)
                                                     : static_cast<VyXDataIterator&>(narrowItems);
  VyXDataIterator& dst = to == VyXDataLayout::kR21 ? static_cast<VyXDataIterator&>(wideItems)
                                                   : static_cast<VyXDataIterator&>(narrowItems);
  src.setCodePage(codePage);
  dst.setCodePage(codePage);
  src.setBuffer(buffer);
  dst.setBuffer(VyUInt8Array());
  for (; !src.atEnd(); src.next()) {
    const int32_t code = src.restype();
    const VyXDataValueKind kind = src.valueKind();
    dst.setPosition(dst.buffer().length());
    if ((kind == kVyXDataKindText || kind == kVyXDataKindName) && code != 1002) {
      dst.setString(code, src.getString());
      continue;
    }
    const uint32_t size = src.valueSize();
    uint8_t* v = dst.impl()->reserve(size);
    dst.impl()->setGroupCode(code);
    std::memcpy(v, src.buffer().getPtr() + src.position() + 1, size);
  }
  return dst.buffer();
}
