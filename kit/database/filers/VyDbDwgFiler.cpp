#include "kit/database/filers/VyDbDwgFiler.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbDwgFiler, VyDbFiler, nullptr)

int32_t VyDbDwgFiler::readRawInt32() {
  uint8_t b[4];
  readBytes(b, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                              uint32_t(b[3]) << 24);
}

void VyDbDwgFiler::writeRawInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  writeBytes(b, 4);
}

double VyDbDwgFiler::readThickness() { return readDouble(); }

VyGeVector3d VyDbDwgFiler::readExtrusion() { return readVector3d(); }

void VyDbDwgFiler::writeThickness(double value) { writeDouble(value); }

void VyDbDwgFiler::writeExtrusion(const VyGeVector3d& value) { writeVector3d(value); }

bool VyDbDwgFiler::tracksReferences() const { return true; }

// Filers with a controller pass references on to it; the base has none, so nothing happens.
void VyDbDwgFiler::addReference(const VyDbObjectId&, VyDbReferenceKind) {}

bool VyDbDwgFiler::isPersistentFiler() const { return filerType() == kVyDbUndoFiler; }

void VyDbDwgFiler::writeAddress(const void* address) {
  const uint64_t v = reinterpret_cast<uintptr_t>(address);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(v >> (8 * i));
  writeBytes(b, 8);
}

void* VyDbDwgFiler::readAddress() {
  uint8_t b[8];
  readBytes(b, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = v << 8 | b[i];
  return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
