#include "kit/database/filers/VyDwgStream.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr uint32_t kDwgStreamFirstWriteBytes = 4096;
constexpr double kDwgStreamCoordLimit = 1e100;
constexpr uint32_t kDwgStreamMaxTextBytes = 0xFFFF;
// Bit positions are signed 64-bit (seek, tell): a view holds no more bytes than they can count.
constexpr uint64_t kDwgStreamMaxViewBytes = uint64_t(INT64_MAX) / 8;
// The most bytes a byte array holds (its length is 32-bit).
constexpr uint64_t kDwgStreamMaxArrayBytes = UINT32_MAX;

[[noreturn]] void dwgStreamThrowShort(uint64_t need, uint64_t have) {
  throw VyError(eObjectImproperlyRead, "%llu bits needed, %llu left in the data",
                static_cast<unsigned long long>(need), static_cast<unsigned long long>(have));
}

// Doubles whose exponent is all zeros or all ones (zero, subnormals, infinities, NaNs) read as 0.
double dwgStreamDoubleFromBits(uint64_t bits) {
  const uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF)
    return 0.0;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

uint64_t dwgStreamBitsOf(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

double dwgStreamClamp(double v) {
  return v > kDwgStreamCoordLimit ? kDwgStreamCoordLimit
                                  : (v < -kDwgStreamCoordLimit ? -kDwgStreamCoordLimit : v);
}

int dwgStreamSignificantBytes(uint64_t v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 8;
  }
  return n;
}

// x and y both zero: the extrusion can only be +z or -z.
VyGeVector3d dwgStreamFixAxisExtrusion(VyGeVector3d v) {
  if (v.x == 0.0 && v.y == 0.0)
    v.z = v.z > 0.0 ? 1.0 : -1.0;
  return v;
}

} // namespace

VY_RX_DEFINE_MEMBERS(VyDwgStream, VyDbDwgFiler, nullptr)

VyDwgStream::VyDwgStream() = default;

VyDwgStream::~VyDwgStream() = default;

VyDbFilerKind VyDwgStream::filerType() const { return kVyDbCopyFiler; }

bool VyDwgStream::takeLegacyInt64Count() { return false; }

// ---- state ---------------------------------------------------------------------------------

void VyDwgStream::detach() {
  m_bytes = VyArray<uint8_t>();
  m_pData = nullptr;
  m_pWritable = nullptr;
  m_byteLength = 0;
  m_size = 0;
  m_pos = 0;
  m_writeMode = false;
}

void VyDwgStream::openRead(const VyBitBuffer& buffer) {
  detach();
  m_bytes = buffer.bytes;
  m_pData = m_bytes.getPtr();
  m_byteLength = m_bytes.length();
  // A bit count beyond the bytes present would let reads run past the array.
  m_size = buffer.bitCount < m_byteLength * 8 ? buffer.bitCount : m_byteLength * 8;
}

void VyDwgStream::openReadBytes(const VyArray<uint8_t>& bytes) {
  detach();
  m_bytes = bytes;
  m_pData = m_bytes.getPtr();
  m_byteLength = m_bytes.length();
  m_size = m_byteLength * 8;
}

void VyDwgStream::openReadView(const uint8_t* data, uint64_t byteCount, uint64_t bitCount) {
  if (byteCount > kDwgStreamMaxViewBytes)
    throw VyError(eInvalidInput,
                  "A DWG stream cannot read %llu bytes: its bit positions count at most %llu",
                  static_cast<unsigned long long>(byteCount),
                  static_cast<unsigned long long>(kDwgStreamMaxViewBytes));
  detach();
  m_pData = data;
  m_byteLength = data ? byteCount : 0;
  m_size = bitCount < m_byteLength * 8 ? bitCount : m_byteLength * 8;
}

void VyDwgStream::setEndBits(uint64_t bits) {
  if (bits <= m_byteLength * 8)
    m_size = bits;
  if (m_pos > m_size)
    m_pos = m_size;
}

void VyDwgStream::openWrite(VyArray<uint8_t> buffer) {
  detach();
  m_bytes = static_cast<VyArray<uint8_t>&&>(buffer);
  if (m_bytes.isEmpty()) {
    m_bytes.setGrowLength(-100);
    m_bytes.setPhysicalLength(kDwgStreamFirstWriteBytes);
  }
  m_writeMode = true;
  m_pWritable = m_bytes.asArrayPtr();
  m_pData = m_pWritable;
  m_byteLength = m_bytes.length();
  beginWrite(0);
}

VyArray<uint8_t> VyDwgStream::closeWrite() {
  if (!m_writeMode)
    return VyArray<uint8_t>();
  const uint64_t used = (m_size + 7) >> 3;
  if (m_size & 7)
    m_pWritable[m_size >> 3] &= static_cast<uint8_t>(0xFF00u >> (m_size & 7));
  m_bytes.resize(static_cast<uint32_t>(used));
  VyArray<uint8_t> out = static_cast<VyArray<uint8_t>&&>(m_bytes);
  detach();
  return out;
}

void VyDwgStream::growTo(uint64_t byteCount) {
  if (byteCount > UINT32_MAX)
    throw VyError(eOutOfMemory);
  const uint32_t old = m_bytes.length();
  const uint32_t want = static_cast<uint32_t>(byteCount);
  if (want > m_bytes.physicalLength())
    m_bytes.resize(want); // grows by the array's rule
  // Use the whole capacity so that small writes do not resize one byte at a time.
  const uint32_t n = m_bytes.physicalLength() > want ? m_bytes.physicalLength() : want;
  m_bytes.resize(n);
  m_pWritable = m_bytes.asArrayPtr();
  m_pData = m_pWritable;
  // New bytes start cleared so the written data never depends on stale memory.
  std::memset(m_pWritable + old, 0, n - old);
  m_byteLength = n;
}

void VyDwgStream::beginWrite(uint64_t bits) {
  if (!m_writeMode)
    throw VyError(eNotApplicable, "the stream is not open for writing");
  // One byte beyond the last byte written stays in the array.
  const uint64_t need = ((m_pos + bits + 7) >> 3) + 1;
  if (need > m_byteLength)
    growTo(need);
}

void VyDwgStream::needBits(uint64_t n) const {
  const uint64_t have = m_size - m_pos;
  if (n > have)
    dwgStreamThrowShort(n, have);
}

void VyDwgStream::seek(int64_t offset, int32_t origin) {
  int64_t base;
  switch (origin) {
  case kVyDbSeekFromStart:
    base = 0;
    break;
  case kVyDbSeekFromCurrent:
    base = static_cast<int64_t>(m_pos);
    break;
  case kVyDbSeekFromEnd:
    base = static_cast<int64_t>(m_size);
    break;
  default:
    throw VyError(eInvalidInput, "seek origin %d", origin);
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0 ||
      static_cast<uint64_t>(target) > m_size)
    throw VyError(eOutOfRange);
  m_pos = static_cast<uint64_t>(target);
  if (m_writeMode)
    beginWrite(0);
}

int64_t VyDwgStream::tell() const { return static_cast<int64_t>(m_pos); }

uint64_t VyDwgStream::bitPosition() const { return m_pos; }

void VyDwgStream::advanceBit() {
  needBits(1);
  ++m_pos;
}

// ---- raw bits and bytes ------------------------------------------------------------------

uint64_t VyDwgStream::loadTailWordAt(uint64_t p) const {
  uint64_t w = 0;
  for (uint64_t i = 0; i < 8; ++i)
    w = w << 8 | (p + i < m_byteLength ? m_pData[p + i] : 0u);
  return w;
}

uint8_t VyDwgStream::getRawByte() {
  const uint64_t p = m_pos >> 3;
  const unsigned s = m_pos & 7;
  m_pos += 8;
  if (s == 0)
    return m_pData[p];
  // The byte straddles two: its high bits end this byte, its low bits start the next.
  return static_cast<uint8_t>((m_pData[p] << s) | (m_pData[p + 1] >> (8 - s)));
}

void VyDwgStream::putRawByte(uint8_t value) {
  const uint64_t p = m_pos >> 3;
  const unsigned s = m_pos & 7;
  m_pos += 8;
  if (s == 0) {
    m_pWritable[p] = value;
    return;
  }
  m_pWritable[p] = static_cast<uint8_t>((m_pWritable[p] & (0xFF00u >> s)) | (value >> s));
  m_pWritable[p + 1] =
      static_cast<uint8_t>((m_pWritable[p + 1] & (0xFFu >> s)) | (value << (8 - s)));
}

void VyDwgStream::getRawBytes(uint8_t* dest, uint64_t count) {
  if ((m_pos & 7) == 0) {
    if (count)
      std::memcpy(dest, m_pData + (m_pos >> 3), count);
    m_pos += count * 8;
    return;
  }
  // Seven bytes per word while they last.
  uint64_t i = 0;
  for (; i + 7 <= count; i += 7) {
    const uint64_t w = getBits(56);
    for (unsigned k = 0; k < 7; ++k)
      dest[i + k] = static_cast<uint8_t>(w >> (48 - 8 * k));
  }
  for (; i < count; ++i)
    dest[i] = getRawByte();
}

void VyDwgStream::putRawBytes(const uint8_t* source, uint64_t count) {
  if ((m_pos & 7) == 0) {
    if (count)
      std::memcpy(m_pWritable + (m_pos >> 3), source, count);
    m_pos += count * 8;
    return;
  }
  for (uint64_t i = 0; i < count; ++i)
    putRawByte(source[i]);
}

uint8_t VyDwgStream::readTwoBits() {
  needBits(2);
  return static_cast<uint8_t>(getBits(2));
}

void VyDwgStream::writeTwoBits(uint8_t code) {
  beginWrite(2);
  putBit((code >> 1) & 1u);
  putBit(code & 1u);
  endWrite();
}

uint8_t VyDwgStream::readThreeBits() {
  needBits(3);
  return static_cast<uint8_t>(getBits(3));
}

void VyDwgStream::writeThreeBits(uint8_t code) {
  beginWrite(3);
  putBit((code >> 2) & 1u);
  putBit((code >> 1) & 1u);
  putBit(code & 1u);
  endWrite();
}

uint8_t VyDwgStream::readRawByte() {
  needBits(8);
  return getRawByte();
}

void VyDwgStream::writeRawByte(uint8_t value) {
  beginWrite(8);
  putRawByte(value);
  endWrite();
}

int16_t VyDwgStream::readRawInt16() {
  needBits(16);
  // Low byte first.
  return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(getBits(16))));
}

void VyDwgStream::writeRawInt16(int16_t value) {
  beginWrite(16);
  const uint16_t v = static_cast<uint16_t>(value);
  putRawByte(static_cast<uint8_t>(v));
  putRawByte(static_cast<uint8_t>(v >> 8));
  endWrite();
}

int32_t VyDwgStream::readRawInt32() {
  needBits(32);
  return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(getBits(32))));
}

void VyDwgStream::writeRawInt32(int32_t value) {
  beginWrite(32);
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  endWrite();
}

double VyDwgStream::readRawDouble() {
  needBits(64);
  const uint64_t lo = __builtin_bswap32(static_cast<uint32_t>(getBits(32)));
  const uint64_t hi = __builtin_bswap32(static_cast<uint32_t>(getBits(32)));
  return dwgStreamDoubleFromBits(lo | hi << 32);
}

void VyDwgStream::writeRawDouble(double value) {
  beginWrite(64);
  const uint64_t bits = dwgStreamBitsOf(value);
  for (int i = 0; i < 8; ++i)
    putRawByte(static_cast<uint8_t>(bits >> (8 * i)));
  endWrite();
}

void VyDwgStream::readBytes(void* dest, uint32_t count) {
  needBits(uint64_t(count) * 8);
  if (count && !dest)
    throw VyError(eInvalidInput);
  getRawBytes(static_cast<uint8_t*>(dest), count);
}

void VyDwgStream::writeBytes(const void* source, uint32_t count) {
  if (count && !source)
    throw VyError(eInvalidInput);
  beginWrite(uint64_t(count) * 8);
  putRawBytes(static_cast<const uint8_t*>(source), count);
  endWrite();
}

// ---- field encodings ------------------------------------------------------------------------

bool VyDwgStream::readBool() {
  needBits(1);
  return getBit() != 0;
}

void VyDwgStream::writeBool(bool value) {
  beginWrite(1);
  putBit(value ? 1u : 0u);
  endWrite();
}

int8_t VyDwgStream::readInt8() { return static_cast<int8_t>(readRawByte()); }

uint8_t VyDwgStream::readUInt8() { return readRawByte(); }

void VyDwgStream::writeInt8(int8_t value) { writeRawByte(static_cast<uint8_t>(value)); }

void VyDwgStream::writeUInt8(uint8_t value) { writeRawByte(value); }

// 00 raw 16 bits, 01 one byte, 10 zero, 11 256.
int16_t VyDwgStream::readInt16() {
  switch (readTwoBits()) {
  case 0:
    return readRawInt16();
  case 1:
    return static_cast<int16_t>(readRawByte());
  case 2:
    return 0;
  default:
    return 256;
  }
}

void VyDwgStream::writeInt16(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  beginWrite(18);
  if (v == 0) {
    putBit(1);
    putBit(0);
  } else if (v < 256) {
    putBit(0);
    putBit(1);
    putRawByte(static_cast<uint8_t>(v));
  } else if (v == 256) {
    putBit(1);
    putBit(1);
  } else {
    putBit(0);
    putBit(0);
    putRawByte(static_cast<uint8_t>(v));
    putRawByte(static_cast<uint8_t>(v >> 8));
  }
  endWrite();
}

// 00 raw 32 bits, 01 one byte, 10 zero; 11 is not a code.
int32_t VyDwgStream::readInt32() {
  switch (readTwoBits()) {
  case 0:
    return readRawInt32();
  case 1:
    return readRawByte();
  case 2:
    return 0;
  default:
    throw VyError(eObjectImproperlyRead, "invalid code of a 32-bit value");
  }
}

void VyDwgStream::writeInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  beginWrite(34);
  if (v == 0) {
    putBit(1);
    putBit(0);
  } else if (v < 256) {
    putBit(0);
    putBit(1);
    putRawByte(static_cast<uint8_t>(v));
  } else {
    putBit(0);
    putBit(0);
    for (int i = 0; i < 4; ++i)
      putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  }
  endWrite();
}

// A 3-bit byte count, then the bytes, low first; count 7 stands for eight bytes.
int64_t VyDwgStream::readInt64() {
  uint32_t count = readThreeBits();
  if (count == 7 && !takeLegacyInt64Count())
    count = 8;
  needBits(uint64_t(count) * 8);
  uint64_t v = 0;
  for (uint32_t i = 0; i < count; ++i)
    v |= uint64_t(getRawByte()) << (8 * i);
  return static_cast<int64_t>(v);
}

void VyDwgStream::writeInt64(int64_t value) {
  const uint64_t v = static_cast<uint64_t>(value);
  int n = dwgStreamSignificantBytes(v);
  const uint32_t code = n >= 7 ? 7u : static_cast<uint32_t>(n);
  if (n >= 7)
    n = 8;
  beginWrite(3 + uint64_t(n) * 8);
  putBit((code >> 2) & 1u);
  putBit((code >> 1) & 1u);
  putBit(code & 1u);
  for (int i = 0; i < n; ++i)
    putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  endWrite();
}

double VyDwgStream::readPlainDouble() {
  switch (readTwoBits()) {
  case 0:
    return readRawDouble();
  case 1:
    return 1.0;
  case 2:
    return 0.0;
  default:
    throw VyError(eObjectImproperlyRead, "invalid code of a double");
  }
}

void VyDwgStream::writePlainDouble(double value) {
  if (value == 0.0) { // -0.0 too
    writeTwoBits(2);
  } else if (value == 1.0) {
    writeTwoBits(1);
  } else {
    beginWrite(66);
    putBit(0);
    putBit(0);
    const uint64_t bits = dwgStreamBitsOf(value);
    for (int i = 0; i < 8; ++i)
      putRawByte(static_cast<uint8_t>(bits >> (8 * i)));
    endWrite();
  }
}

double VyDwgStream::readDouble() { return readPlainDouble(); }

void VyDwgStream::writeDouble(double value) { writePlainDouble(value); }

VyDbHandle VyDwgStream::readHandleReference(int32_t* codeOut) {
  const uint8_t head = readRawByte();
  const uint32_t n = head & 0x0F;
  if (n > 8)
    throw VyError(eObjectImproperlyRead, "handle reference of %u bytes", n);
  needBits(uint64_t(n) * 8);
  // Most significant byte first: up to seven bytes in one go.
  uint64_t v = 0;
  if (n == 8)
    v = getBits(8) << 56 | getBits(56);
  else if (n)
    v = getBits(8 * n);
  if (codeOut)
    *codeOut = head >> 4;
  return VyDbHandle(v);
}

void VyDwgStream::writeHandleReference(int32_t code, VyDbHandle handle) {
  const uint64_t v = handle.value();
  const int n = dwgStreamSignificantBytes(v);
  beginWrite(8 + uint64_t(n) * 8);
  putRawByte(static_cast<uint8_t>((uint32_t(code) & 0x0F) << 4 | uint32_t(n)));
  for (int i = n - 1; i >= 0; --i)
    putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  endWrite();
}

VyDbHandle VyDwgStream::readDbHandle() { return readHandleReference(nullptr); }

void VyDwgStream::writeDbHandle(VyDbHandle value) { writeHandleReference(0, value); }

// Ids are the business of the stream kinds that hold them: handles in file streams, stub
// addresses in the in-memory stream. Bytes taken for an id here would be a pointer made up of data.
[[noreturn]] static void dwgStreamNoIds() {
  throw VyError(eInvalidFiler, "This DWG stream holds no object ids");
}

VyDbObjectId VyDwgStream::readSoftOwnershipId() { dwgStreamNoIds(); }
VyDbObjectId VyDwgStream::readHardOwnershipId() { dwgStreamNoIds(); }
VyDbObjectId VyDwgStream::readHardPointerId() { dwgStreamNoIds(); }
VyDbObjectId VyDwgStream::readSoftPointerId() { dwgStreamNoIds(); }
void VyDwgStream::writeSoftOwnershipId(const VyDbObjectId&) { dwgStreamNoIds(); }
void VyDwgStream::writeHardOwnershipId(const VyDbObjectId&) { dwgStreamNoIds(); }
void VyDwgStream::writeSoftPointerId(const VyDbObjectId&) { dwgStreamNoIds(); }
void VyDwgStream::writeHardPointerId(const VyDbObjectId&) { dwgStreamNoIds(); }

// A 16-bit byte count and the bytes of the text in the stream's code page, no terminator.
VyString VyDwgStream::readString() {
  uint32_t n = static_cast<uint16_t>(readInt16());
  if (n == 0)
    return VyString();
  needBits(uint64_t(n) * 8);
  const char* bytes;
  char local[256];
  std::unique_ptr<char[]> heap;
  if ((m_pos & 7) == 0) {
    bytes = reinterpret_cast<const char*>(m_pData + (m_pos >> 3));
    m_pos += uint64_t(n) * 8;
  } else {
    char* buf = local;
    if (n > sizeof(local)) {
      heap.reset(new char[n]);
      buf = heap.get();
    }
    getRawBytes(reinterpret_cast<uint8_t*>(buf), n);
    bytes = buf;
  }
  if (bytes[n - 1] == 0)
    --n;
  if (n == 0)
    return VyString();
  return VyString(bytes, static_cast<int32_t>(n), m_codePage);
}

void VyDwgStream::writeString(const VyString& value) {
  // A narrow form already held in this code page is written as it is; otherwise the text is
  // converted (characters the code page lacks become "\U+XXXX").
  const VyAnsiString& held = value.data()->ansiString;
  const char* bytes;
  int64_t n;
  std::string converted;
  if (!held.isEmpty() && held.codePage() == m_codePage) {
    bytes = held.c_str();
    n = held.length();
  } else {
    vyWideToMultiByte(m_codePage, value.c_str(), value.length(), converted);
    bytes = converted.data();
    n = static_cast<int64_t>(converted.size());
  }
  if (n > kDwgStreamMaxTextBytes)
    throw VyError(eInvalidInput, "a text of %lld bytes does not fit a 16-bit count",
                  static_cast<long long>(n));
  writeInt16(static_cast<int16_t>(static_cast<uint16_t>(n)));
  writeBytes(bytes, static_cast<uint32_t>(n));
}

VyGePoint2d VyDwgStream::readPoint2d() {
  const double x = readRawDouble();
  const double y = readRawDouble();
  return VyGePoint2d(dwgStreamClamp(x), dwgStreamClamp(y));
}

VyGeVector2d VyDwgStream::readVector2d() {
  const double x = readRawDouble();
  const double y = readRawDouble();
  return VyGeVector2d(dwgStreamClamp(x), dwgStreamClamp(y));
}

void VyDwgStream::writePoint2d(const VyGePoint2d& value) {
  writeRawDouble(value.x);
  writeRawDouble(value.y);
}

void VyDwgStream::writeVector2d(const VyGeVector2d& value) {
  writeRawDouble(value.x);
  writeRawDouble(value.y);
}

VyGePoint3d VyDwgStream::readPoint3d() {
  const double x = readPlainDouble();
  const double y = readPlainDouble();
  const double z = readPlainDouble();
  return VyGePoint3d(dwgStreamClamp(x), dwgStreamClamp(y), dwgStreamClamp(z));
}

VyGeVector3d VyDwgStream::readVector3d() {
  const double x = readPlainDouble();
  const double y = readPlainDouble();
  const double z = readPlainDouble();
  return VyGeVector3d(dwgStreamClamp(x), dwgStreamClamp(y), dwgStreamClamp(z));
}

void VyDwgStream::writePoint3d(const VyGePoint3d& value) {
  writePlainDouble(value.x);
  writePlainDouble(value.y);
  writePlainDouble(value.z);
}

void VyDwgStream::writeVector3d(const VyGeVector3d& value) {
  writePlainDouble(value.x);
  writePlainDouble(value.y);
  writePlainDouble(value.z);
}

VyGeScale3d VyDwgStream::readScale3d() {
  VyGeScale3d s(1.0, 1.0, 1.0);
  s.sx = readPlainDouble();
  s.sy = readPlainDouble();
  s.sz = readPlainDouble();
  return s;
}

void VyDwgStream::writeScale3d(const VyGeScale3d& value) {
  writePlainDouble(value.sx);
  writePlainDouble(value.sy);
  writePlainDouble(value.sz);
}

// From version 22 on a leading bit 1 stands for a zero thickness.
double VyDwgStream::readThickness() {
  if (vyDwgAtMost(dwgVersion(), VyDwgRelease::kR14))
    return readPlainDouble();
  return readBool() ? 0.0 : readPlainDouble();
}

void VyDwgStream::writeThickness(double value) {
  if (vyDwgAtMost(dwgVersion(), VyDwgRelease::kR14)) {
    writePlainDouble(value);
  } else if (std::fabs(value) <= 1e-10) {
    writeBool(true);
  } else {
    writeBool(false);
    writePlainDouble(value);
  }
}

// From version 22 on a leading bit 1 stands for the extrusion (0, 0, 1).
VyGeVector3d VyDwgStream::readExtrusion() {
  if (vyDwgAfter(dwgVersion(), VyDwgRelease::kR14) && readBool())
    return VyGeVector3d(0.0, 0.0, 1.0);
  return dwgStreamFixAxisExtrusion(readVector3d());
}

void VyDwgStream::writeExtrusion(const VyGeVector3d& value) {
  if (vyDwgAfter(dwgVersion(), VyDwgRelease::kR14)) {
    const bool isZAxis = value.x == 0.0 && value.y == 0.0 && value.z == 1.0;
    writeBool(isZAxis);
    if (isZAxis)
      return;
  }
  writeVector3d(dwgStreamFixAxisExtrusion(value));
}

// ---- compact forms ---------------------------------------------------------------------------

// 00 the default; 01 four bytes replace the default's low 32 bits; 10 two bytes replace bits 32
// to 47, then four bytes the low 32 bits; 11 a raw double.
double VyDwgStream::readDoubleWithDefault(double defaultValue) {
  const uint8_t code = readTwoBits();
  if (code == 0)
    return defaultValue;
  if (code == 3)
    return readRawDouble();
  uint64_t bits = dwgStreamBitsOf(defaultValue);
  if (code == 2) {
    needBits(48);
    const uint64_t lo = getRawByte();
    const uint64_t mid = lo | uint64_t(getRawByte()) << 8;
    bits = (bits & 0xFFFF0000FFFFFFFFull) | mid << 32;
  } else {
    needBits(32);
  }
  uint64_t low = 0;
  for (int i = 0; i < 4; ++i)
    low |= uint64_t(getRawByte()) << (8 * i);
  bits = (bits & 0xFFFFFFFF00000000ull) | low;
  return dwgStreamDoubleFromBits(bits);
}

void VyDwgStream::writeDoubleWithDefault(double value, double defaultValue) {
  if (value == defaultValue) {
    writeTwoBits(0);
    return;
  }
  const uint64_t v = dwgStreamBitsOf(value);
  const uint64_t d = dwgStreamBitsOf(defaultValue);
  if ((v >> 32) == (d >> 32)) {
    beginWrite(34);
    putBit(0);
    putBit(1);
  } else if ((v >> 48) == (d >> 48)) {
    beginWrite(50);
    putBit(1);
    putBit(0);
    putRawByte(static_cast<uint8_t>(v >> 32));
    putRawByte(static_cast<uint8_t>(v >> 40));
  } else {
    writeTwoBits(3);
    writeRawDouble(value);
    return;
  }
  for (int i = 0; i < 4; ++i)
    putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  endWrite();
}

VyGePoint3d VyDwgStream::readPoint3dWithDefault(const VyGePoint3d& defaultValue) {
  const double x = readDoubleWithDefault(defaultValue.x);
  const double y = readDoubleWithDefault(defaultValue.y);
  const double z = readDoubleWithDefault(defaultValue.z);
  return VyGePoint3d(dwgStreamClamp(x), dwgStreamClamp(y), dwgStreamClamp(z));
}

void VyDwgStream::writePoint3dWithDefault(const VyGePoint3d& value,
                                          const VyGePoint3d& defaultValue) {
  writeDoubleWithDefault(value.x, defaultValue.x);
  writeDoubleWithDefault(value.y, defaultValue.y);
  writeDoubleWithDefault(value.z, defaultValue.z);
}

// A bit for "both z are zero", then start x raw, end x against it, start y raw, end y against
// it, and the z pair the same way unless the bit is set.
void VyDwgStream::readLinePoints(VyGePoint3d& start, VyGePoint3d& end) {
  const bool flat = readBool();
  const double sx = readRawDouble();
  const double ex = readDoubleWithDefault(sx);
  const double sy = readRawDouble();
  const double ey = readDoubleWithDefault(sy);
  double sz = 0.0, ez = 0.0;
  if (!flat) {
    sz = readRawDouble();
    ez = readDoubleWithDefault(sz);
  }
  start.set(dwgStreamClamp(sx), dwgStreamClamp(sy), dwgStreamClamp(sz));
  end.set(dwgStreamClamp(ex), dwgStreamClamp(ey), dwgStreamClamp(ez));
}

void VyDwgStream::writeLinePoints(const VyGePoint3d& start, const VyGePoint3d& end) {
  const bool flat = start.z == 0.0 && end.z == 0.0;
  writeBool(flat);
  writeRawDouble(start.x);
  writeDoubleWithDefault(end.x, start.x);
  writeRawDouble(start.y);
  writeDoubleWithDefault(end.y, start.y);
  if (!flat) {
    writeRawDouble(start.z);
    writeDoubleWithDefault(end.z, start.z);
  }
}

// ---- bit buffers -----------------------------------------------------------------------------

uint64_t VyDwgStream::readRemainingBits(VyBitBuffer& out) {
  const uint64_t count = m_size - m_pos;
  const uint64_t whole = count >> 3;
  const unsigned rest = static_cast<unsigned>(count & 7);
  if (whole + (rest ? 1 : 0) > kDwgStreamMaxArrayBytes)
    throw VyError(eOutOfMemory, "%llu bits remain in the DWG stream: more than a byte array holds",
                  static_cast<unsigned long long>(count));
  VyArray<uint8_t> bytes;
  bytes.resize(static_cast<uint32_t>(whole + (rest ? 1 : 0)));
  uint8_t* p = bytes.asArrayPtr();
  getRawBytes(p, whole);
  if (rest) {
    uint32_t last = 0;
    for (unsigned i = 0; i < rest; ++i)
      last |= getBit() << (7 - i);
    p[whole] = static_cast<uint8_t>(last);
  }
  out.bytes = static_cast<VyArray<uint8_t>&&>(bytes);
  out.bitCount = count;
  return count;
}

void VyDwgStream::writeBits(const VyBitBuffer& bits) {
  if (uint64_t(bits.bytes.length()) * 8 < bits.bitCount)
    throw VyError_InvalidIndex();
  const uint64_t whole = bits.bitCount >> 3;
  const unsigned rest = static_cast<unsigned>(bits.bitCount & 7);
  beginWrite(bits.bitCount);
  const uint8_t* p = bits.bytes.getPtr();
  putRawBytes(p, whole);
  for (unsigned i = 0; i < rest; ++i)
    putBit((p[whole] >> (7 - i)) & 1u);
  endWrite();
}
