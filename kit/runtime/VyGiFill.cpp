#include "kit/runtime/VyGiFill.h"

#include <cmath>
#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiFill, VyRxObject, vyrxPseudoConstructor<VyGiFill>)
VY_RX_DEFINE_MEMBERS(VyGiHatchPattern, VyGiFill, vyrxPseudoConstructor<VyGiHatchPattern>)

namespace {

constexpr double kFillTolerance = 1e-10;
constexpr uint8_t kFillVersion = 0;
constexpr uint8_t kFillHatchVersion = 1;
constexpr size_t kFillPartSize = 1 + 8;
// Version, flags, scale, line count.
constexpr size_t kFillHatchHeadSize = 1 + 4 + 8 + 4;
// Five doubles and the dash count.
constexpr size_t kFillLineHeadSize = 5 * 8 + 4;

bool fillNear(double a, double b) { return std::fabs(a - b) <= kFillTolerance; }

// Little-endian writer into space the caller has made.
struct FillByteWriter {
  uint8_t* p;
  void u8(uint8_t v) { *p++ = v; }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      *p++ = static_cast<uint8_t>(v >> (8 * i));
  }
  void f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i)
      *p++ = static_cast<uint8_t>(v >> (8 * i));
  }
};

// Little-endian reader that checks every read against the bytes it was given.
struct FillByteReader {
  const uint8_t* p;
  size_t left;

  void need(size_t n) const {
    if (!p || left < n)
      throw VyError(eInvalidInput, "Fill data is truncated");
  }
  uint8_t u8() {
    need(1);
    --left;
    return *p++;
  }
  uint32_t u32() {
    need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t(p[i]) << (8 * i);
    p += 4;
    left -= 4;
    return v;
  }
  double f64() {
    need(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= uint64_t(p[i]) << (8 * i);
    p += 8;
    left -= 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  // A count of records of at least minSize bytes each: more than the bytes left can hold is
  // refused before anything is allocated for them.
  uint32_t count(size_t minSize) {
    const uint32_t n = u32();
    if (n > left / minSize)
      throw VyError(eInvalidInput, "Fill data holds a count of %u beyond its size", n);
    return n;
  }
};

// Makes room for n more bytes at the end of the array and returns where they start.
uint8_t* fillGrow(VyUInt8Array& bytes, uint64_t n) {
  const uint32_t old = bytes.length();
  if (old + n > UINT32_MAX)
    throw VyError(eOutOfMemory);
  bytes.resize(static_cast<uint32_t>(old + n));
  return bytes.asArrayPtr() + old;
}

void fillWritePart(FillByteWriter& w, double deviation) {
  w.u8(kFillVersion);
  w.f64(deviation);
}

double fillReadPart(FillByteReader& r) {
  if (r.u8() != kFillVersion)
    throw VyError(eInvalidInput, "Fill data has an unknown version");
  return r.f64();
}

} // namespace

// ---- VyGiFill ----

void VyGiFill::copyFrom(const VyRxObject* source) {
  VyGiFillPtr fill = VyGiFillPtr::query(source);
  if (!fill)
    throw VyError(eNotApplicable);
  m_deviation = fill->m_deviation;
}

bool VyGiFill::operator==(const VyGiFill& other) const {
  return other.runtimeClass() == runtimeClass() && fillNear(m_deviation, other.m_deviation);
}

void VyGiFill::saveBytes(VyUInt8Array& bytes) const {
  FillByteWriter w{fillGrow(bytes, kFillPartSize)};
  fillWritePart(w, m_deviation);
}

size_t VyGiFill::loadBytes(const uint8_t* bytes, size_t size) {
  FillByteReader r{bytes, size};
  m_deviation = fillReadPart(r);
  return size - r.left;
}

// ---- VyGiHatchPattern ----

void VyGiHatchPattern::copyFrom(const VyRxObject* source) {
  VyGiHatchPatternPtr hatch = VyGiHatchPatternPtr::query(source);
  if (!hatch)
    throw VyError(eNotApplicable);
  m_flags = hatch->m_flags;
  m_scale = hatch->m_scale;
  m_lines = hatch->m_lines;
  VyGiFill::copyFrom(source);
}

bool VyGiHatchPattern::operator==(const VyGiFill& other) const {
  if (other.runtimeClass() != runtimeClass())
    return false;
  const VyGiHatchPattern& o = static_cast<const VyGiHatchPattern&>(other);
  if (!fillNear(deviation(), o.deviation()) || m_lines.length() != o.m_lines.length() ||
      m_flags != o.m_flags || !fillNear(m_scale, o.m_scale))
    return false;
  const uint32_t n = m_lines.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyHatchPatternLine& a = m_lines[i];
    const VyHatchPatternLine& b = o.m_lines[i];
    if (!fillNear(a.angle, b.angle) || !fillNear(a.baseX, b.baseX) || !fillNear(a.baseY, b.baseY) ||
        !fillNear(a.offsetX, b.offsetX) || !fillNear(a.offsetY, b.offsetY) ||
        a.dashes.length() != b.dashes.length())
      return false;
    const uint32_t k = a.dashes.length();
    for (uint32_t j = 0; j < k; ++j)
      if (!fillNear(a.dashes[j], b.dashes[j]))
        return false;
  }
  return true;
}

void VyGiHatchPattern::saveBytes(VyUInt8Array& bytes) const {
  uint64_t size = kFillHatchHeadSize + kFillPartSize;
  for (const VyHatchPatternLine& line : m_lines)
    size += kFillLineHeadSize + uint64_t(line.dashes.length()) * 8;
  FillByteWriter w{fillGrow(bytes, size)};
  w.u8(kFillHatchVersion);
  w.u32(m_flags);
  w.f64(m_scale);
  w.u32(m_lines.length());
  for (const VyHatchPatternLine& line : m_lines) {
    w.f64(line.angle);
    w.f64(line.baseX);
    w.f64(line.baseY);
    w.f64(line.offsetX);
    w.f64(line.offsetY);
    w.u32(line.dashes.length());
    for (double dash : line.dashes)
      w.f64(dash);
  }
  fillWritePart(w, deviation());
}

size_t VyGiHatchPattern::loadBytes(const uint8_t* bytes, size_t size) {
  FillByteReader r{bytes, size};
  if (r.u8() != kFillHatchVersion)
    throw VyError(eInvalidInput, "Hatch pattern data has an unknown version");
  m_flags = r.u32();
  m_scale = r.f64();
  // The lines are built aside and replace the pattern's only when all of them were read.
  VyHatchPatternLineArray lines;
  if (const uint32_t n = r.count(kFillLineHeadSize))
    lines.resize(n);
  for (VyHatchPatternLine& line : lines) {
    line.angle = r.f64();
    line.baseX = r.f64();
    line.baseY = r.f64();
    line.offsetX = r.f64();
    line.offsetY = r.f64();
    if (const uint32_t k = r.count(8))
      line.dashes.resize(k);
    for (double& dash : line.dashes)
      dash = r.f64();
  }
  m_lines = lines;
  setDeviation(fillReadPart(r));
  return size - r.left;
}
