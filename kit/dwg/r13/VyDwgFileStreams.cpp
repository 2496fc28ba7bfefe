// The object streams of DWG files: reference codes, the split of a record into its data, string
// and handle parts, the object-type encodings and the string-part size words.
#include "kit/dwg/r13/VyDwgFileStreams.h"

#include <memory>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr int32_t kDwgStreamsR2010 = 28;

uint64_t dwgStreamsHandleOf(const VyDbObjectId& id) {
  return id.isNull() ? 0 : id.handle().value();
}

// A live target of a written reference: null, unresolved and erased ids are written empty.
bool dwgStreamsWritable(const VyDbObjectId& id) {
  return !id.isNull() && id.stub() && !id.isErased();
}

} // namespace

// ---- Release 2007 texts ----------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDwgR21Stream, VyDwgStream, nullptr)

VyString VyDwgR21Stream::readString() {
  uint32_t n = static_cast<uint16_t>(readInt16());
  if (n == 0)
    return VyString();
  needBits(uint64_t(n) * 16);
  VyString text;
  char16_t* out = text.getBuffer(static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; ++i)
    out[i] = static_cast<char16_t>(static_cast<uint16_t>(readRawInt16()));
  if (out[n - 1] == 0)
    --n;
  text.releaseBuffer(static_cast<int32_t>(n));
  return text;
}

void VyDwgR21Stream::writeString(const VyString& value) {
  const int32_t length = value.getLength();
  if (length == 0) {
    writeInt16(0);
    return;
  }
  if (length >= 0x7FFF)
    throw VyError(eInvalidInput, "a text of %d units does not fit a DWG string", length);
  writeInt16(static_cast<int16_t>(length + 1));
  const char16_t* units = value.c_str();
  for (int32_t i = 0; i < length; ++i)
    writeRawInt16(static_cast<int16_t>(units[i]));
  writeRawInt16(0);
}

// ---- File stream -----------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDwgFileStream, VyDwgStream, nullptr)

VyDwgFileStream::VyDwgFileStream() = default;
VyDwgFileStream::~VyDwgFileStream() = default;

VyDbFilerKind VyDwgFileStream::filerType() const { return kVyDbFileFiler; }

VyDbDatabase* VyDwgFileStream::database() const {
  return m_pController ? m_pController->database() : nullptr;
}

int32_t VyDwgFileStream::dwgVersion(int32_t* maintenanceOut) const {
  if (!m_pController) {
    if (maintenanceOut)
      *maintenanceOut = kVyDbFilerDefaultMaintenance;
    return kVyDbFilerDefaultVersion;
  }
  return m_pController->fileVersion(maintenanceOut);
}

void VyDwgFileStream::setController(VyDbFilerController* controller) {
  m_pController = controller;
  if (VyDbDatabase* db = database())
    setCodePage(static_cast<VyCodePageId>(db->getDWGCODEPAGE()));
}

bool VyDwgFileStream::takeLegacyInt64Count() { return m_pController && m_pController->longCount(); }

void VyDwgFileStream::addReference(const VyDbObjectId& id, VyDbReferenceKind kind) {
  if (m_pController)
    m_pController->addReference(id, kind);
}

VyDbObjectId VyDwgFileStream::idForHandle(const VyDbHandle& handle) const {
  VyDbDatabase* db = database();
  if (handle.isNull() || !db)
    return VyDbObjectId();
  return db->idForHandle(handle, false);
}

VyDbObjectId VyDwgFileStream::readReference(VyDbReferenceKind* kindOut) {
  int32_t code = 0;
  const VyDbHandle handle = readHandleReference(&code);
  if (kindOut)
    *kindOut = static_cast<VyDbReferenceKind>(code & 3);
  return idForHandle(handle);
}

VyDbObjectId VyDwgFileStream::readSoftOwnershipId() {
  VyDbReferenceKind kind;
  const VyDbObjectId id = readReference(&kind);
  addReference(id, kind);
  return id;
}

VyDbObjectId VyDwgFileStream::readHardOwnershipId() { return readSoftOwnershipId(); }
VyDbObjectId VyDwgFileStream::readHardPointerId() { return readSoftOwnershipId(); }
VyDbObjectId VyDwgFileStream::readSoftPointerId() { return readReference(nullptr); }

void VyDwgFileStream::writeOwnerReference(const VyDbObjectId& id, int32_t code) {
  VyDwgStream* target = referenceTarget();
  if (!dwgStreamsWritable(id)) {
    target->writeHandleReference(code, VyDbHandle());
    return;
  }
  target->writeHandleReference(code, id.handle());
  addReference(id, kVyDbHardOwnershipRef);
}

void VyDwgFileStream::writePointerReference(const VyDbObjectId& id, int32_t code) {
  referenceTarget()->writeHandleReference(code, VyDbHandle(dwgStreamsHandleOf(id)));
}

void VyDwgFileStream::writeSoftOwnershipId(const VyDbObjectId& id) { writeOwnerReference(id, 2); }
void VyDwgFileStream::writeHardOwnershipId(const VyDbObjectId& id) { writeOwnerReference(id, 3); }
void VyDwgFileStream::writeSoftPointerId(const VyDbObjectId& id) { writePointerReference(id, 4); }
void VyDwgFileStream::writeHardPointerId(const VyDbObjectId& id) { writePointerReference(id, 5); }

void VyDwgFileStream::attachFileBuffer(VyDbFilerController* controller, const uint8_t* data,
                                       uint64_t byteCount, uint64_t bitCount) {
  openReadView(data, byteCount, bitCount);
  setController(controller);
}

void VyDwgFileStream::attachFileArray(VyDbFilerController* controller,
                                      const VyArray<uint8_t>& bytes) {
  openReadBytes(bytes);
  setController(controller);
}

void VyDwgFileStream::attachForFileWriting(VyDbFilerController* controller,
                                           VyArray<uint8_t> bytes) {
  openWrite(static_cast<VyArray<uint8_t>&&>(bytes));
  setController(controller);
}

int32_t VyDwgFileStream::readObjectType() { return static_cast<uint16_t>(readInt16()); }

void VyDwgFileStream::writeObjectType(int32_t type) {
  if (type < 0 || type > 0xFFFF)
    throw VyError(eInvalidInput, "object type %d", type);
  writeInt16(static_cast<int16_t>(static_cast<uint16_t>(type)));
}

VyArray<uint8_t> VyDwgFileStream::close() { return closeWrite(); }

// ---- Split stream ----------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDwgFileSplitStream, VyDwgFileStream, nullptr)

VyDwgFileSplitStream::VyDwgFileSplitStream() : m_pHandles(&m_handles) {}
VyDwgFileSplitStream::~VyDwgFileSplitStream() = default;

void VyDwgFileSplitStream::setSplitMode(bool split) {
  m_pHandles = split ? static_cast<VyDwgStream*>(&m_handles) : static_cast<VyDwgStream*>(this);
}

VyDbObjectId VyDwgFileSplitStream::readReference(VyDbReferenceKind* kindOut) {
  int32_t code = 0;
  const uint64_t value = m_pHandles->readHandleReference(&code).value();
  const uint64_t current = dwgStreamsHandleOf(m_currentId);
  uint64_t handle = 0;
  VyDbReferenceKind kind = kVyDbSoftPointerRef;
  switch (code) {
  case 2:
  case 3:
  case 4:
  case 5:
    handle = value;
    kind = static_cast<VyDbReferenceKind>(code & 3);
    break;
  case 6:
    handle = current + 1;
    break;
  case 8:
    handle = current - 1;
    break;
  case 10:
    handle = current + value;
    break;
  case 12:
    handle = current - value;
    break;
  default:
    throw VyError(eDwgFileNeedsRecovery, "handle reference code %d", code);
  }
  if (kindOut)
    *kindOut = kind;
  const VyDbObjectId id = idForHandle(VyDbHandle(handle));
  if ((code == 2 || code == 3) && !id.isNull() && id.stub()->ownerId().isNull())
    id.stub()->setOwnerId(m_currentId);
  return id;
}

VyDbObjectId VyDwgFileSplitStream::readSoftOwnershipId() {
  const VyDbObjectId id = readReference(nullptr);
  addReference(id, kVyDbHardOwnershipRef);
  return id;
}

VyDbObjectId VyDwgFileSplitStream::readHardOwnershipId() { return readSoftOwnershipId(); }

VyDbObjectId VyDwgFileSplitStream::readHardPointerId() {
  const VyDbObjectId id = readReference(nullptr);
  addReference(id, kVyDbHardPointerRef);
  return id;
}

void VyDwgFileSplitStream::attachFileBuffer(VyDbFilerController* controller, const uint8_t* data,
                                            uint64_t byteCount, uint64_t bitCount) {
  VyDwgFileStream::attachFileBuffer(controller, data, byteCount, bitCount);
  m_handles.attachFileBuffer(controller, data, byteCount, bitCount);
}

void VyDwgFileSplitStream::attachFileArray(VyDbFilerController* controller,
                                           const VyArray<uint8_t>& bytes) {
  VyDwgFileStream::attachFileArray(controller, bytes);
  m_handles.attachFileArray(controller, bytes);
}

void VyDwgFileSplitStream::attachForFileWriting(VyDbFilerController* controller,
                                                VyArray<uint8_t> bytes) {
  VyDwgFileStream::attachForFileWriting(controller, static_cast<VyArray<uint8_t>&&>(bytes));
  setSplitMode(false);
}

void VyDwgFileSplitStream::attachForSplitWriting(VyArray<uint8_t> data, VyArray<uint8_t> handles,
                                                 VyDbFilerController* controller) {
  VyDwgFileStream::attachForFileWriting(controller, static_cast<VyArray<uint8_t>&&>(data));
  m_handles.attachForFileWriting(controller, static_cast<VyArray<uint8_t>&&>(handles));
  setSplitMode(true);
}

void VyDwgFileSplitStream::locateSubStreams() {
  if (!splitMode())
    return;
  m_handleDataStart = static_cast<uint32_t>(readRawInt32());
  if (m_handleDataStart <= sizeInBits())
    setEndBits(m_handleDataStart);
  m_handles.seek(static_cast<int64_t>(m_handleDataStart), kVyDbSeekFromStart);
}

void VyDwgFileSplitStream::reserveSizeField() {
  m_sizeFieldPos = bitPosition();
  writeRawInt32(0);
}

void VyDwgFileSplitStream::appendHandlePart() {
  if (m_handles.isWriteMode() && m_handles.sizeInBits() > 0) {
    const VyArray<uint8_t> bytes = m_handles.closeWrite();
    writeBytes(bytes.getPtr(), bytes.length());
  } else if (m_handles.isWriteMode()) {
    m_handles.closeWrite();
  }
}

VyArray<uint8_t> VyDwgFileSplitStream::close() {
  if (isWriteMode() && splitMode()) {
    const uint64_t p = bitPosition();
    if (p > 0xFFFFFFFFu)
      throw VyError(eObjectTooLargeForDwgVersion, "an object of %llu bits",
                    static_cast<unsigned long long>(p));
    seek(static_cast<int64_t>(m_sizeFieldPos), kVyDbSeekFromStart);
    writeRawInt32(static_cast<int32_t>(static_cast<uint32_t>(p)));
    seek(static_cast<int64_t>(p), kVyDbSeekFromStart);
    appendHandlePart();
  }
  return closeWrite();
}

VyDwgStreamPositions VyDwgFileSplitStream::savePositions() const {
  VyDwgStreamPositions positions;
  positions.data = bitPosition();
  positions.handles = m_pHandles->bitPosition();
  return positions;
}

void VyDwgFileSplitStream::restorePositions(const VyDwgStreamPositions& positions) {
  seek(static_cast<int64_t>(positions.data), kVyDbSeekFromStart);
  if (m_pHandles != this)
    m_pHandles->seek(static_cast<int64_t>(positions.handles), kVyDbSeekFromStart);
}

bool vyDwgOffsetFitsHandle(uint64_t d, uint64_t b) {
  // Both lose a byte together until the offset fits one byte; the handle must keep one.
  while (d >= 256) {
    d >>= 8;
    b >>= 8;
    if (b == 0)
      return false;
  }
  return b != 0;
}

void VyDwgFileSplitStream::writeRelativeSoftPointer(const VyDbObjectId& base,
                                                    const VyDbObjectId& target) {
  VyDwgStream* out = m_pHandles;
  if (target.isNull()) {
    out->writeHandleReference(4, VyDbHandle());
    return;
  }
  const uint64_t b = dwgStreamsHandleOf(target);
  const uint64_t a = dwgStreamsHandleOf(base);
  int32_t code;
  uint64_t d;
  if (a >= b) {
    d = a - b;
    code = 12;
    if (d == 1) {
      out->writeHandleReference(8, VyDbHandle());
      return;
    }
  } else {
    d = b - a;
    code = 10;
    if (d == 1) {
      out->writeHandleReference(6, VyDbHandle());
      return;
    }
  }
  if (vyDwgOffsetFitsHandle(d, b))
    out->writeHandleReference(code, VyDbHandle(d));
  else
    out->writeHandleReference(4, VyDbHandle(b));
}

// ---- String part -----------------------------------------------------------------------------

void vyDwgReadStringDataSize(VyDwgStream* stream, int32_t version, uint64_t& end, uint64_t& size) {
  size = 0;
  if (end == 0)
    throw VyError(eObjectImproperlyRead, "no room for the string flag");
  end -= 1;
  stream->seek(static_cast<int64_t>(end), kVyDbSeekFromStart);
  if (!stream->readBool())
    return;
  const uint32_t limit = version >= kDwgStreamsR2010 ? 45 : 0;
  uint32_t shift = 0;
  // At most five words: the shift passes the limit by then.
  for (;;) {
    if (end < 16)
      throw VyError(eObjectImproperlyRead, "the string size runs before the record");
    end -= 16;
    stream->seek(static_cast<int64_t>(end), kVyDbSeekFromStart);
    const uint64_t w = static_cast<uint16_t>(stream->readRawInt16());
    if (shift > limit) {
      size += w << shift;
      return;
    }
    size += (w & 0x7FFF) << shift;
    shift += 15;
    if (!(w & 0x8000))
      return;
  }
}

void vyDwgWriteStringData(VyDwgStream* stream, int32_t version, const uint8_t* bits,
                          uint64_t bitCount) {
  if (bitCount == 0) {
    stream->writeBool(false);
    return;
  }
  const uint64_t maxBits =
      version >= kDwgStreamsR2010 ? 0x1FFFFFFFFFFFFFFFull : uint64_t(0x7FFFFFFF);
  if (bitCount > maxBits)
    throw VyError(eObjectTooLargeForDwgVersion, "a string part of %llu bits",
                  static_cast<unsigned long long>(bitCount));
  const uint64_t bytes = (bitCount + 7) / 8;
  if (bytes > 0xFFFFFFFFu)
    throw VyError(eObjectTooLargeForDwgVersion);
  stream->writeBytes(bits, static_cast<uint32_t>(bytes));
  if (bitCount % 8)
    stream->seek(-static_cast<int64_t>(8 - bitCount % 8), kVyDbSeekFromCurrent);
  // Most significant word first, so that a reader going backwards meets the lowest first.
  uint16_t words[5];
  int count = 0;
  if (version < kDwgStreamsR2010) {
    const uint16_t high = static_cast<uint16_t>((bitCount >> 15) & 0xFFFF);
    if (high)
      words[count++] = high;
    words[count] = static_cast<uint16_t>((bitCount & 0x7FFF) | (count ? 0x8000 : 0));
    ++count;
  } else {
    const uint16_t top = static_cast<uint16_t>((bitCount >> 45) & 0xFFFF);
    if (top)
      words[count++] = top;
    for (int shift = 30; shift >= 0; shift -= 15) {
      const uint16_t w = static_cast<uint16_t>((bitCount >> shift) & 0x7FFF);
      if (count == 0 && w == 0 && shift > 0)
        continue;
      words[count] = static_cast<uint16_t>(w | (count ? 0x8000 : 0));
      ++count;
    }
  }
  for (int i = 0; i < count; ++i)
    stream->writeRawInt16(static_cast<int16_t>(words[i]));
  stream->writeBool(true);
}

void vyDwgSplitStringData(VyBitBuffer& record, VyBitBuffer& strings, int32_t version) {
  VyStaticRxObject<VyDwgStream> reader;
  reader.openRead(record);
  uint64_t end = reader.sizeInBits();
  uint64_t size = 0;
  vyDwgReadStringDataSize(&reader, version, end, size);
  if (size > end)
    throw VyError(eObjectImproperlyRead, "the string part starts before the record");
  reader.seek(static_cast<int64_t>(end - size), kVyDbSeekFromStart);
  VyBitBuffer rest;
  reader.readRemainingBits(rest);
  strings.bytes = rest.bytes;
  strings.bitCount = size;
  strings.bytes.resize(static_cast<uint32_t>((size + 7) / 8));
  record.bitCount = end - size;
  record.bytes.resize(static_cast<uint32_t>((record.bitCount + 7) / 8));
}

void vyDwgJoinStringData(VyBitBuffer& data, const VyBitBuffer& strings, int32_t version) {
  if (strings.bytes.length() * uint64_t(8) < strings.bitCount)
    throw VyError(eInvalidIndex, "string bits beyond their bytes");
  VyStaticRxObject<VyDwgStream> writer;
  writer.openWrite(VyArray<uint8_t>());
  writer.writeBits(data);
  vyDwgWriteStringData(&writer, version, strings.bytes.getPtr(), strings.bitCount);
  data.bitCount = writer.sizeInBits();
  data.bytes = writer.closeWrite();
}

// ---- Release 2007 split stream ---------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDwgR21FileSplitStream, VyDwgFileSplitStream, nullptr)

VyDwgR21FileSplitStream::VyDwgR21FileSplitStream() = default;
VyDwgR21FileSplitStream::~VyDwgR21FileSplitStream() = default;

VyString VyDwgR21FileSplitStream::readString() { return m_strings.readString(); }

void VyDwgR21FileSplitStream::writeString(const VyString& value) { m_strings.writeString(value); }

void VyDwgR21FileSplitStream::attachFileBuffer(VyDbFilerController* controller, const uint8_t* data,
                                               uint64_t byteCount, uint64_t bitCount) {
  VyDwgFileSplitStream::attachFileBuffer(controller, data, byteCount, bitCount);
  m_strings.openReadView(data, byteCount, bitCount);
}

void VyDwgR21FileSplitStream::attachFileArray(VyDbFilerController* controller,
                                              const VyArray<uint8_t>& bytes) {
  VyDwgFileSplitStream::attachFileArray(controller, bytes);
  m_strings.openReadBytes(bytes);
}

void VyDwgR21FileSplitStream::attachForSplitWriting(VyArray<uint8_t> data, VyArray<uint8_t> handles,
                                                    VyArray<uint8_t> strings,
                                                    VyDbFilerController* controller) {
  VyDwgFileSplitStream::attachForSplitWriting(static_cast<VyArray<uint8_t>&&>(data),
                                              static_cast<VyArray<uint8_t>&&>(handles), controller);
  m_strings.openWrite(static_cast<VyArray<uint8_t>&&>(strings));
}

void VyDwgR21FileSplitStream::locateStringPart() {
  const uint64_t back = bitPosition();
  uint64_t end = m_handleDataStart;
  uint64_t size = 0;
  if (end > sizeInBits())
    throw VyError(eObjectImproperlyRead, "the handle part starts beyond the record");
  vyDwgReadStringDataSize(this, dwgVersion(), end, size);
  if (size > end)
    throw VyError(eObjectImproperlyRead, "the string part starts before the record");
  if (end <= m_strings.sizeInBits())
    m_strings.setEnd(end);
  m_strings.seek(static_cast<int64_t>(end - size), kVyDbSeekFromStart);
  setEndBits(end - size);
  seek(static_cast<int64_t>(back), kVyDbSeekFromStart);
  m_handles.seek(static_cast<int64_t>(m_handleDataStart), kVyDbSeekFromStart);
}

void VyDwgR21FileSplitStream::locateSubStreams() {
  m_handleDataStart = static_cast<uint32_t>(readRawInt32());
  locateStringPart();
}

void VyDwgR21FileSplitStream::writeCollectedStrings() {
  const uint64_t bits = m_strings.sizeInBits();
  const VyArray<uint8_t> bytes = m_strings.closeWrite();
  vyDwgWriteStringData(this, dwgVersion(), bytes.getPtr(), bits);
}

VyArray<uint8_t> VyDwgR21FileSplitStream::close() {
  if (isWriteMode() && m_strings.isWriteMode())
    writeCollectedStrings();
  return VyDwgFileSplitStream::close();
}

VyDwgStreamPositions VyDwgR21FileSplitStream::savePositions() const {
  VyDwgStreamPositions positions = VyDwgFileSplitStream::savePositions();
  positions.strings = m_strings.bitPosition();
  return positions;
}

void VyDwgR21FileSplitStream::restorePositions(const VyDwgStreamPositions& positions) {
  VyDwgFileSplitStream::restorePositions(positions);
  m_strings.seek(static_cast<int64_t>(positions.strings), kVyDbSeekFromStart);
}

// ---- Release 2010 split stream ---------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDwgR24FileSplitStream, VyDwgR21FileSplitStream, nullptr)

void VyDwgR24FileSplitStream::locateSubStreams() { locateStringPart(); }

VyArray<uint8_t> VyDwgR24FileSplitStream::close() {
  if (!isWriteMode())
    return closeWrite();
  if (m_strings.isWriteMode())
    writeCollectedStrings();
  m_handleDataStart = bitPosition();
  appendHandlePart();
  return closeWrite();
}

int32_t VyDwgR24FileSplitStream::readObjectType() {
  switch (readTwoBits()) {
  case 0:
    return readRawByte();
  case 1:
    return readRawByte() + 0x1F0;
  default:
    return static_cast<uint16_t>(readRawInt16());
  }
}

void VyDwgR24FileSplitStream::writeObjectType(int32_t type) {
  if (type < 0 || type > 0xFFFF)
    throw VyError(eInvalidInput, "object type %d", type);
  // A byte holds types below 0x100 only; the types between it and 0x1F0 take the 16-bit form
  // (a byte would cut them).
  if (type < 0x100) {
    writeTwoBits(0);
    writeRawByte(static_cast<uint8_t>(type));
  } else if (type >= 0x1F0 && type < 0x2F0) {
    writeTwoBits(1);
    writeRawByte(static_cast<uint8_t>(type - 0x1F0));
  } else {
    writeTwoBits(2);
    writeRawInt16(static_cast<int16_t>(static_cast<uint16_t>(type)));
  }
}

// ---- Class records ---------------------------------------------------------------------------

void vyDwgFileStreamsRxInit() {
  VyDwgR21Stream::rxInit();
  VyDwgFileStream::rxInit();
  VyDwgFileSplitStream::rxInit();
  VyDwgR21FileSplitStream::rxInit();
  VyDwgR24FileSplitStream::rxInit();
}

void vyDwgFileStreamsRxUninit() {
  VyDwgR24FileSplitStream::rxUninit();
  VyDwgR21FileSplitStream::rxUninit();
  VyDwgFileSplitStream::rxUninit();
  VyDwgFileStream::rxUninit();
  VyDwgR21Stream::rxUninit();
}
