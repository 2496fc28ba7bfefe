#include "kit/database/filers/VyDbCopyFiler.h"

#include <cstring>

#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"

namespace {

// Counts of 0xFFFF units and more carry a 32-bit count after this mark.
constexpr uint16_t kCopyFilerLongStringMark = 0xFFFF;

template <class T> T copyFilerLoad(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

// A value of N reals (a point, vector or scale), read at once so that short data leaves the
// position where it was.
template <class T, int N> T copyFilerReadReals(VyDbCopyFilerPages& pages) {
  uint8_t b[8 * N];
  pages.read(b, sizeof(b));
  if constexpr (N == 2)
    return T(copyFilerLoad<double>(b), copyFilerLoad<double>(b + 8));
  else
    return T(copyFilerLoad<double>(b), copyFilerLoad<double>(b + 8), copyFilerLoad<double>(b + 16));
}

// Walks count bytes of the pages from pos on, one piece per page: copy(at, n) gets each piece's
// place and size. The caller has made sure the pages hold them all.
template <class F>
void copyFilerWalkPages(uint8_t* const* pages, uint32_t pageSize, uint64_t& pos, uint64_t count,
                        F copy) {
  while (count) {
    const uint64_t page = pos / pageSize;
    const uint32_t offset = static_cast<uint32_t>(pos % pageSize);
    uint64_t n = pageSize - offset;
    if (n > count)
      n = count;
    copy(pages[page] + offset, static_cast<size_t>(n));
    pos += n;
    count -= n;
  }
}

} // namespace

// ---- Pages --------------------------------------------------------------------------------------

VyDbCopyFilerPages::VyDbCopyFilerPages(uint32_t pageSize)
    : m_pageSize(pageSize ? pageSize : kDefaultPageSize) {}

VyDbCopyFilerPages::~VyDbCopyFilerPages() {
  for (uint32_t i = 0; i < m_pages.length(); ++i)
    vyFreeMemory(m_pages[i]);
}

void VyDbCopyFilerPages::setPageSize(uint32_t size) {
  if (size == 0 || !m_pages.isEmpty())
    throw VyError(eInvalidInput);
  m_pageSize = size;
}

void VyDbCopyFilerPages::seek(int64_t offset, int32_t origin) {
  uint64_t base;
  switch (origin) {
  case 0:
    base = 0;
    break;
  case 1:
    base = m_pos;
    break;
  case 2:
    base = m_end;
    break;
  default:
    throw VyError(eInvalidInput);
  }
  uint64_t target;
  if (offset < 0) {
    const uint64_t back = uint64_t(0) - static_cast<uint64_t>(offset);
    if (back > base)
      throw VyError(eUnexpectedEndOfFile);
    target = base - back;
  } else {
    if (base > m_end || static_cast<uint64_t>(offset) > m_end - base)
      throw VyError(eUnexpectedEndOfFile);
    target = base + static_cast<uint64_t>(offset);
  }
  m_pos = target;
}

void VyDbCopyFilerPages::read(void* dest, uint64_t count) {
  if (count == 0)
    return;
  if (count > m_end - m_pos)
    throw VyError(eUnexpectedEndOfFile);
  uint8_t* out = static_cast<uint8_t*>(dest);
  // The end check above keeps every page index below the page count.
  copyFilerWalkPages(m_pages.getPtr(), m_pageSize, m_pos, count, [&](uint8_t* at, size_t n) {
    std::memcpy(out, at, n);
    out += n;
  });
}

void VyDbCopyFilerPages::write(const void* source, uint64_t count) {
  if (count == 0)
    return;
  const uint64_t newEnd = m_pos + count;
  if (newEnd < m_pos)
    throw VyError(eOutOfMemory);
  grow(newEnd);
  const uint8_t* in = static_cast<const uint8_t*>(source);
  copyFilerWalkPages(m_pages.getPtr(), m_pageSize, m_pos, count, [&](uint8_t* at, size_t n) {
    std::memcpy(at, in, n);
    in += n;
  });
  if (m_pos > m_end)
    m_end = m_pos;
}

void VyDbCopyFilerPages::grow(uint64_t capacity) {
  const uint64_t pagesNeeded = (capacity + m_pageSize - 1) / m_pageSize;
  if (pagesNeeded > 0x7FFFFFFFu)
    throw VyError(eOutOfMemory);
  while (m_pages.length() < pagesNeeded) {
    void* page = vyAllocMemory(m_pageSize);
    if (!page)
      throw VyError(eOutOfMemory);
    m_pages.append(static_cast<uint8_t*>(page));
  }
}

// ---- Filer --------------------------------------------------------------------------------------

VyDbDwgCopyFiler::VyDbDwgCopyFiler(uint32_t pageSize) : m_pages(pageSize) {}

VyDbDwgCopyFiler::~VyDbDwgCopyFiler() = default;

VyDbFilerKind VyDbDwgCopyFiler::filerType() const { return kVyDbCopyFiler; }

VyDbDatabase* VyDbDwgCopyFiler::database() const { return m_pDatabase; }

int32_t VyDbDwgCopyFiler::dwgVersion(int32_t* maintenanceOut) const {
  if (maintenanceOut)
    *maintenanceOut = kVyDbFilerDefaultMaintenance;
  return kVyDbFilerDefaultVersion;
}

void VyDbDwgCopyFiler::seek(int64_t offset, int32_t origin) { m_pages.seek(offset, origin); }

int64_t VyDbDwgCopyFiler::tell() const { return static_cast<int64_t>(m_pages.position()); }

bool VyDbDwgCopyFiler::tracksReferences() const { return true; }

void VyDbDwgCopyFiler::addReference(const VyDbObjectId&, VyDbReferenceKind) {}

bool VyDbDwgCopyFiler::isPersistentFiler() const { return filerType() == kVyDbUndoFiler; }

// Reads

bool VyDbDwgCopyFiler::readBool() { return readUInt8() != 0; }

VyString VyDbDwgCopyFiler::readString() {
  uint32_t count = static_cast<uint16_t>(readInt16());
  if (count == kCopyFilerLongStringMark)
    count = static_cast<uint32_t>(readInt32());
  if (count == 0)
    return VyString();
  // The count is checked against the data before anything is allocated for it.
  if (count > 0x7FFFFFFFu || uint64_t(count) * 2 > m_pages.remaining())
    throw VyError(eUnexpectedEndOfFile);
  VyString text;
  char16_t* buffer = text.getBufferSetLength(static_cast<int32_t>(count));
  m_pages.read(buffer, uint64_t(count) * 2);
  text.releaseBuffer(static_cast<int32_t>(count));
  return text;
}

void VyDbDwgCopyFiler::readBytes(void* dest, uint32_t count) { m_pages.read(dest, count); }

int8_t VyDbDwgCopyFiler::readInt8() {
  int8_t v = 0;
  m_pages.read(&v, 1);
  return v;
}

uint8_t VyDbDwgCopyFiler::readUInt8() {
  uint8_t v = 0;
  m_pages.read(&v, 1);
  return v;
}

int16_t VyDbDwgCopyFiler::readInt16() {
  uint8_t b[2];
  m_pages.read(b, 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t VyDbDwgCopyFiler::readInt32() {
  uint8_t b[4];
  m_pages.read(b, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

int64_t VyDbDwgCopyFiler::readInt64() {
  uint8_t b[8];
  m_pages.read(b, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | b[i];
  return static_cast<int64_t>(v);
}

int32_t VyDbDwgCopyFiler::readRawInt32() { return readInt32(); }

double VyDbDwgCopyFiler::readDouble() {
  const uint64_t bits = static_cast<uint64_t>(readInt64());
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

VyDbHandle VyDbDwgCopyFiler::readDbHandle() {
  return VyDbHandle(static_cast<uint64_t>(readInt64()));
}

VyDbObjectId VyDbDwgCopyFiler::readIdRaw() {
  const uint64_t bits = static_cast<uint64_t>(readInt64());
  return VyDbObjectId(reinterpret_cast<VyDbStub*>(static_cast<uintptr_t>(bits)));
}

VyDbObjectId VyDbDwgCopyFiler::readSoftOwnershipId() { return readIdRaw(); }
VyDbObjectId VyDbDwgCopyFiler::readHardOwnershipId() { return readIdRaw(); }
VyDbObjectId VyDbDwgCopyFiler::readHardPointerId() { return readIdRaw(); }
VyDbObjectId VyDbDwgCopyFiler::readSoftPointerId() { return readIdRaw(); }

VyGePoint2d VyDbDwgCopyFiler::readPoint2d() { return copyFilerReadReals<VyGePoint2d, 2>(m_pages); }

VyGeVector2d VyDbDwgCopyFiler::readVector2d() {
  return copyFilerReadReals<VyGeVector2d, 2>(m_pages);
}

VyGePoint3d VyDbDwgCopyFiler::readPoint3d() { return copyFilerReadReals<VyGePoint3d, 3>(m_pages); }

VyGeVector3d VyDbDwgCopyFiler::readVector3d() {
  return copyFilerReadReals<VyGeVector3d, 3>(m_pages);
}

VyGeScale3d VyDbDwgCopyFiler::readScale3d() { return copyFilerReadReals<VyGeScale3d, 3>(m_pages); }

double VyDbDwgCopyFiler::readThickness() { return readDouble(); }

VyGeVector3d VyDbDwgCopyFiler::readExtrusion() { return readVector3d(); }

// Writes

void VyDbDwgCopyFiler::writeBool(bool value) { writeUInt8(value ? 1 : 0); }

void VyDbDwgCopyFiler::writeString(const VyString& value) {
  const int32_t length = value.getLength();
  const uint32_t count = length > 0 ? static_cast<uint32_t>(length) : 0u;
  if (count >= kCopyFilerLongStringMark) {
    writeInt16(static_cast<int16_t>(kCopyFilerLongStringMark));
    writeInt32(static_cast<int32_t>(count));
  } else {
    writeInt16(static_cast<int16_t>(count));
  }
  if (count)
    m_pages.write(value.c_str(), uint64_t(count) * 2);
}

void VyDbDwgCopyFiler::writeBytes(const void* source, uint32_t count) {
  if (count && !source)
    throw VyError(eInvalidInput);
  m_pages.write(source, count);
}

void VyDbDwgCopyFiler::writeInt8(int8_t value) { m_pages.write(&value, 1); }

void VyDbDwgCopyFiler::writeUInt8(uint8_t value) { m_pages.write(&value, 1); }

void VyDbDwgCopyFiler::writeInt16(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  m_pages.write(b, 2);
}

void VyDbDwgCopyFiler::writeInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  m_pages.write(b, 4);
}

void VyDbDwgCopyFiler::writeInt64(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i, v >>= 8)
    b[i] = static_cast<uint8_t>(v);
  m_pages.write(b, 8);
}

void VyDbDwgCopyFiler::writeRawInt32(int32_t value) { writeInt32(value); }

void VyDbDwgCopyFiler::writeDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  writeInt64(static_cast<int64_t>(bits));
}

void VyDbDwgCopyFiler::writeDbHandle(VyDbHandle value) {
  writeInt64(static_cast<int64_t>(value.value()));
}

void VyDbDwgCopyFiler::writeIdRaw(const VyDbObjectId& id) {
  writeInt64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(id.stub())));
}

void VyDbDwgCopyFiler::writeSoftOwnershipId(const VyDbObjectId& id) { writeIdRaw(id); }
void VyDbDwgCopyFiler::writeHardOwnershipId(const VyDbObjectId& id) { writeIdRaw(id); }
void VyDbDwgCopyFiler::writeSoftPointerId(const VyDbObjectId& id) { writeIdRaw(id); }
void VyDbDwgCopyFiler::writeHardPointerId(const VyDbObjectId& id) { writeIdRaw(id); }

void VyDbDwgCopyFiler::writePoint2d(const VyGePoint2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyDbDwgCopyFiler::writeVector2d(const VyGeVector2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyDbDwgCopyFiler::writePoint3d(const VyGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyDbDwgCopyFiler::writeVector3d(const VyGeVector3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyDbDwgCopyFiler::writeScale3d(const VyGeScale3d& value) {
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}

void VyDbDwgCopyFiler::writeThickness(double value) { writeDouble(value); }

void VyDbDwgCopyFiler::writeExtrusion(const VyGeVector3d& value) { writeVector3d(value); }
