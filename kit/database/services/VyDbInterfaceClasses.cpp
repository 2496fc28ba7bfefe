#include "kit/database/services/VyDbInterfaceClasses.h"

#include <cmath>
#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbLayerStateManagerReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbGeoDataPE, VyRxObject, nullptr)

void vyRegisterLayerStateManagerReactorClass() { VyDbLayerStateManagerReactor::rxInit(); }
void vyUnregisterLayerStateManagerReactorClass() { VyDbLayerStateManagerReactor::rxUninit(); }
void vyRegisterGeoDataPEClass() { VyDbGeoDataPE::rxInit(); }
void vyUnregisterGeoDataPEClass() { VyDbGeoDataPE::rxUninit(); }

// ---- Flat filer ---------------------------------------------------------------------------------

namespace {

[[noreturn]] void flatFilerNoFlatForm(const char* what) {
  throw VyError(eNotImplementedYet, "the flat filer has no form for %s", what);
}

} // namespace

VyFlatFiler::VyFlatFiler(VyStreamBuf* stream) { setStream(stream); }

VyFlatFiler::~VyFlatFiler() {
  if (m_pStream)
    m_pStream->releaseReference();
}

void VyFlatFiler::setStream(VyStreamBuf* stream) {
  if (stream)
    stream->addReference();
  if (m_pStream)
    m_pStream->releaseReference();
  m_pStream = stream;
}

VyStreamBuf* VyFlatFiler::requireStream() const {
  if (!m_pStream)
    throw VyError(eInvalidInput, "the flat filer has no stream");
  return m_pStream;
}

VyDbFilerKind VyFlatFiler::filerType() const { return kVyDbCopyFiler; }

void VyFlatFiler::seek(int64_t offset, int32_t origin) {
  requireStream()->seek(offset, static_cast<VySeekOrigin>(origin));
}

int64_t VyFlatFiler::tell() const {
  return static_cast<int64_t>(requireStream()->tell() & 0xFFFFFFFFu);
}

void VyFlatFiler::readChecked(void* dest, uint32_t count, const char* what) {
  VyStreamBuf* stream = requireStream();
  const uint64_t position = stream->tell();
  const uint64_t length = stream->length();
  const uint64_t left = position < length ? length - position : 0;
  if (left < count)
    throw VyError(eUnexpectedEndOfFile,
                  "the flat filer needs %u bytes for %s at offset %llu; %llu left", count, what,
                  static_cast<unsigned long long>(position), static_cast<unsigned long long>(left));
  if (count)
    stream->readBytes(dest, count);
}

bool VyFlatFiler::readBool() {
  uint8_t b = 0;
  readChecked(&b, 1, "a bool");
  return b != 0;
}

int8_t VyFlatFiler::readInt8() {
  uint8_t b = 0;
  readChecked(&b, 1, "an 8-bit integer");
  return static_cast<int8_t>(b);
}

uint8_t VyFlatFiler::readUInt8() {
  uint8_t b = 0;
  readChecked(&b, 1, "an 8-bit integer");
  return b;
}

int16_t VyFlatFiler::readInt16() {
  uint8_t b[2];
  readChecked(b, 2, "a 16-bit integer");
  return static_cast<int16_t>(b[0] | (uint16_t(b[1]) << 8));
}

int32_t VyFlatFiler::readInt32() {
  uint8_t b[4];
  readChecked(b, 4, "a 32-bit integer");
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

int64_t VyFlatFiler::readInt64() {
  uint8_t b[8];
  readChecked(b, 8, "a 64-bit integer");
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | b[i];
  return static_cast<int64_t>(v);
}

double VyFlatFiler::readDouble() {
  uint8_t b[8];
  readChecked(b, 8, "a double");
  // The biased exponent: the low seven bits of the last byte, then the high four of the one
  // before. Zeros, subnormals, infinities and NaNs are not taken from a stream.
  const uint32_t exponent = (uint32_t(b[7] & 0x7F) << 4) | (b[6] >> 4);
  if (exponent == 0 || exponent == 0x7FF)
    return 0.0;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void VyFlatFiler::readBytes(void* dest, uint32_t count) { readChecked(dest, count, "raw bytes"); }

VyString VyFlatFiler::readString() { flatFilerNoFlatForm("texts"); }
VyDbHandle VyFlatFiler::readDbHandle() { flatFilerNoFlatForm("handles"); }
VyDbObjectId VyFlatFiler::readSoftOwnershipId() { flatFilerNoFlatForm("ids"); }
VyDbObjectId VyFlatFiler::readHardOwnershipId() { flatFilerNoFlatForm("ids"); }
VyDbObjectId VyFlatFiler::readHardPointerId() { flatFilerNoFlatForm("ids"); }
VyDbObjectId VyFlatFiler::readSoftPointerId() { flatFilerNoFlatForm("ids"); }

VyGePoint2d VyFlatFiler::readPoint2d() {
  const double x = readDouble();
  const double y = readDouble();
  return VyGePoint2d(x, y);
}

VyGePoint3d VyFlatFiler::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return VyGePoint3d(x, y, z);
}

VyGeVector2d VyFlatFiler::readVector2d() {
  const double x = readDouble();
  const double y = readDouble();
  return VyGeVector2d(x, y);
}

VyGeVector3d VyFlatFiler::readVector3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return VyGeVector3d(x, y, z);
}

VyGeScale3d VyFlatFiler::readScale3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return VyGeScale3d(x, y, z);
}

void VyFlatFiler::writeBytes(const void* source, uint32_t count) {
  if (count)
    requireStream()->writeBytes(source, count);
}

void VyFlatFiler::writeBool(bool value) { writeUInt8(value ? 1 : 0); }
void VyFlatFiler::writeInt8(int8_t value) { writeUInt8(static_cast<uint8_t>(value)); }
void VyFlatFiler::writeUInt8(uint8_t value) { writeBytes(&value, 1); }

void VyFlatFiler::writeInt16(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  writeBytes(b, 2);
}

void VyFlatFiler::writeInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  writeBytes(b, 4);
}

void VyFlatFiler::writeInt64(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i, v >>= 8)
    b[i] = uint8_t(v);
  writeBytes(b, 8);
}

void VyFlatFiler::writeDouble(double value) {
  int64_t bits;
  std::memcpy(&bits, &value, 8);
  writeInt64(bits);
}

void VyFlatFiler::writeString(const VyString&) { flatFilerNoFlatForm("texts"); }
void VyFlatFiler::writeDbHandle(VyDbHandle) { flatFilerNoFlatForm("handles"); }
void VyFlatFiler::writeSoftOwnershipId(const VyDbObjectId&) { flatFilerNoFlatForm("ids"); }
void VyFlatFiler::writeHardOwnershipId(const VyDbObjectId&) { flatFilerNoFlatForm("ids"); }
void VyFlatFiler::writeSoftPointerId(const VyDbObjectId&) { flatFilerNoFlatForm("ids"); }
void VyFlatFiler::writeHardPointerId(const VyDbObjectId&) { flatFilerNoFlatForm("ids"); }

void VyFlatFiler::writePoint2d(const VyGePoint2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyFlatFiler::writePoint3d(const VyGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyFlatFiler::writeVector2d(const VyGeVector2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyFlatFiler::writeVector3d(const VyGeVector3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyFlatFiler::writeScale3d(const VyGeScale3d& value) {
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}

// ---- Standard plot scales -----------------------------------------------------------------------

namespace {

constexpr VyDbStdScaleRecord stdScaleRecord(double paper, double drawing, int32_t type) {
  return VyDbStdScaleRecord{paper, drawing, type, paper / drawing};
}

constexpr VyDbStdScaleRecord kStdScaleTable[kVyDbStdScaleCount] = {
    stdScaleRecord(1, 1, 0),     stdScaleRecord(1, 1536, 1), stdScaleRecord(1, 768, 2),
    stdScaleRecord(1, 384, 3),   stdScaleRecord(1, 192, 4),  stdScaleRecord(1, 128, 5),
    stdScaleRecord(1, 96, 6),    stdScaleRecord(1, 64, 7),   stdScaleRecord(1, 48, 8),
    stdScaleRecord(1, 32, 9),    stdScaleRecord(1, 24, 10),  stdScaleRecord(1, 16, 11),
    stdScaleRecord(1, 12, 12),   stdScaleRecord(1, 4, 13),   stdScaleRecord(1, 2, 14),
    stdScaleRecord(1, 1, 15),    stdScaleRecord(1, 1, 16),   stdScaleRecord(1, 2, 17),
    stdScaleRecord(1, 4, 18),    stdScaleRecord(1, 5, 19),   stdScaleRecord(1, 8, 20),
    stdScaleRecord(1, 10, 21),   stdScaleRecord(1, 16, 22),  stdScaleRecord(1, 20, 23),
    stdScaleRecord(1, 30, 24),   stdScaleRecord(1, 40, 25),  stdScaleRecord(1, 50, 26),
    stdScaleRecord(1, 100, 27),  stdScaleRecord(2, 1, 28),   stdScaleRecord(4, 1, 29),
    stdScaleRecord(8, 1, 30),    stdScaleRecord(10, 1, 31),  stdScaleRecord(100, 1, 32),
    stdScaleRecord(1000, 1, 33), stdScaleRecord(1, 8, 34),
};

} // namespace

const VyDbStdScaleRecord* vyDbStdScaleTable() { return kStdScaleTable; }

const VyDbStdScaleRecord* vyDbStdScaleRecord(int32_t type) {
  return type >= 0 && type < kVyDbStdScaleCount ? &kStdScaleTable[type] : nullptr;
}

int32_t vyDbStdScaleTypeFromScale(double scale) {
  constexpr double kTolerance = 0.00001;
  for (int32_t type = kVyDbStdScaleCount - 1; type >= 0; --type) {
    const double d = scale - kStdScaleTable[type].scaleValue;
    if (d >= -kTolerance && d <= kTolerance)
      return type;
  }
  return -1;
}

// ---- Paper-space viewport status ----------------------------------------------------------------

void vyDbSetViewportStatusBit3(uint32_t& statusWord, bool on) {
  if (on)
    statusWord |= 8u;
  else
    statusWord &= ~8u;
}
