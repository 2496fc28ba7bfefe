#include "kit/database/filers/VyDwgMemoryStream.h"

#include <cstdint>

VyDbObjectId VyDwgMemoryStream::readIdWithKind(int32_t* kindOut) {
  needBits(2 + 64);
  uint32_t kind = getBit();
  kind = kind << 1 | getBit();
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= uint64_t(getRawByte()) << (8 * i);
  if (kindOut)
    *kindOut = static_cast<int32_t>(kind);
  return VyDbObjectId(reinterpret_cast<VyDbStub*>(static_cast<uintptr_t>(v)));
}

void VyDwgMemoryStream::writeIdOfKind(const VyDbObjectId& id, VyDbReferenceKind kind) {
  beginWrite(2 + 64);
  putBit((uint32_t(kind) >> 1) & 1u);
  putBit(uint32_t(kind) & 1u);
  const uint64_t v = reinterpret_cast<uintptr_t>(id.stub());
  for (int i = 0; i < 8; ++i)
    putRawByte(static_cast<uint8_t>(v >> (8 * i)));
  endWrite();
}

VyDbObjectId VyDwgMemoryStream::readSoftOwnershipId() { return readIdWithKind(); }
VyDbObjectId VyDwgMemoryStream::readHardOwnershipId() { return readIdWithKind(); }
VyDbObjectId VyDwgMemoryStream::readHardPointerId() { return readIdWithKind(); }
VyDbObjectId VyDwgMemoryStream::readSoftPointerId() { return readIdWithKind(); }

void VyDwgMemoryStream::writeSoftOwnershipId(const VyDbObjectId& id) {
  writeIdOfKind(id, kVyDbSoftOwnershipRef);
}
void VyDwgMemoryStream::writeHardOwnershipId(const VyDbObjectId& id) {
  writeIdOfKind(id, kVyDbHardOwnershipRef);
}
void VyDwgMemoryStream::writeSoftPointerId(const VyDbObjectId& id) {
  writeIdOfKind(id, kVyDbSoftPointerRef);
}
void VyDwgMemoryStream::writeHardPointerId(const VyDbObjectId& id) {
  writeIdOfKind(id, kVyDbHardPointerRef);
}
