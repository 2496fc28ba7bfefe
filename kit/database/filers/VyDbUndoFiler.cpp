#include "kit/database/filers/VyDbUndoFiler.h"

#include <cstring>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {
constexpr uint32_t kUndoStreamPageSize = 8192;
// A 16-bit text count of this value is followed by the real count in 32 bits.
constexpr uint16_t kUndoLongTextEscape = 0xFFFF;

[[noreturn]] void undoThrowDamaged() { throw VyError(eInvalidInput, "Damaged undo record"); }

template <class T> void undoPut(uint8_t* out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <class T> T undoGet(const uint8_t* in) {
  uint64_t v = 0;
  for (size_t i = sizeof(T); i-- > 0;)
    v = v << 8 | in[i];
  return static_cast<T>(v);
}
} // namespace

VY_RX_DEFINE_MEMBERS(VyDbUndoFiler, VyDbDwgFiler, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbUndoFilerImpl, VyDbUndoFiler, vyrxPseudoConstructor<VyDbUndoFilerImpl>)

// ---------------------------------------------------------------------------------------------
// VyDbUndoFiler

VyDbUndoFiler::~VyDbUndoFiler() {
  if (m_pController)
    m_pController->releaseReference();
}

void VyDbUndoFiler::setUndoController(VyDbUndoController* controller) {
  if (controller)
    controller->addReference();
  if (m_pController)
    m_pController->releaseReference();
  m_pController = controller;
}

void VyDbUndoFiler::setMark(uint32_t mark) {
  m_nMark = mark;
  if (mark == 0) {
    m_bHasData = false;
    m_nChunkKind = 0;
  }
}

uint32_t VyDbUndoFiler::markCount() const {
  uint32_t count = m_nChunkKind == 3 ? 1 : 0;
  if (!m_pController)
    return count;
  bool inGroup = false;
  const uint32_t n = m_pController->chunkCount();
  for (uint32_t i = 0; i < n; ++i) {
    switch (m_pController->chunkKind(i)) {
    case 1:
      inGroup = false;
      break;
    case 2:
      inGroup = true;
      break;
    case 3:
      if (!inGroup)
        ++count;
      break;
    default:
      break;
    }
  }
  return count;
}

bool VyDbUndoFiler::hasMarks() const { return m_nChunkKind == 3 || markCount() > 0; }

// ---------------------------------------------------------------------------------------------
// VyDbUndoFilerImpl: field encoding (raw little-endian values)

VyDbUndoFilerImpl::~VyDbUndoFilerImpl() {
  if (m_pStream)
    m_pStream->releaseReference();
  if (m_pMeter)
    m_pMeter->releaseReference();
}

int32_t VyDbUndoFilerImpl::dwgVersion(int32_t* maintenanceOut) const {
  if (maintenanceOut)
    *maintenanceOut = kVyDbFilerDefaultMaintenance;
  return kVyDbFilerDefaultVersion;
}

VyStreamBuf* VyDbUndoFilerImpl::requireStream() const {
  if (!m_pStream)
    throw VyError(eNotInitializedYet);
  return m_pStream;
}

void VyDbUndoFilerImpl::readRaw(void* dest, uint32_t count) {
  requireStream()->readBytes(dest, count);
}

void VyDbUndoFilerImpl::writeRaw(const void* source, uint32_t count) {
  requireStream()->writeBytes(source, count);
}

uint64_t VyDbUndoFilerImpl::remainingBytes() const {
  VyStreamBuf* s = requireStream();
  const uint64_t pos = s->tell();
  const uint64_t len = s->length();
  return pos < len ? len - pos : 0;
}

void VyDbUndoFilerImpl::seek(int64_t offset, int32_t origin) {
  requireStream()->seek(offset, static_cast<VySeekOrigin>(origin));
}

int64_t VyDbUndoFilerImpl::tell() const { return static_cast<int64_t>(requireStream()->tell()); }

bool VyDbUndoFilerImpl::readBool() { return readUInt8() != 0; }

VyString VyDbUndoFilerImpl::readString() {
  uint32_t count = static_cast<uint16_t>(readInt16());
  if (count == kUndoLongTextEscape)
    count = static_cast<uint32_t>(readInt32());
  // The count is checked against the data before anything is allocated for it.
  if (uint64_t(count) * 2 > remainingBytes())
    throw VyError(eUnexpectedEndOfFile);
  if (count == 0)
    return VyString();
  std::vector<uint8_t> raw(size_t(count) * 2);
  readRaw(raw.data(), count * 2);
  std::vector<char16_t> units(count);
  uint32_t n = 0;
  // The text ends at the first zero unit.
  for (; n < count; ++n) {
    const char16_t u = static_cast<char16_t>(raw[2 * n] | raw[2 * n + 1] << 8);
    if (u == 0)
      break;
    units[n] = u;
  }
  return VyString(units.data(), static_cast<int32_t>(n));
}

void VyDbUndoFilerImpl::readBytes(void* dest, uint32_t count) {
  if (count > remainingBytes())
    throw VyError(eUnexpectedEndOfFile);
  readRaw(dest, count);
}

int8_t VyDbUndoFilerImpl::readInt8() { return static_cast<int8_t>(readUInt8()); }

uint8_t VyDbUndoFilerImpl::readUInt8() {
  uint8_t b;
  readRaw(&b, 1);
  return b;
}

int16_t VyDbUndoFilerImpl::readInt16() {
  uint8_t b[2];
  readRaw(b, 2);
  return undoGet<int16_t>(b);
}

int32_t VyDbUndoFilerImpl::readInt32() {
  uint8_t b[4];
  readRaw(b, 4);
  return undoGet<int32_t>(b);
}

int64_t VyDbUndoFilerImpl::readInt64() {
  uint8_t b[8];
  readRaw(b, 8);
  return undoGet<int64_t>(b);
}

double VyDbUndoFilerImpl::readDouble() {
  const uint64_t bits = static_cast<uint64_t>(readInt64());
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

VyDbHandle VyDbUndoFilerImpl::readDbHandle() {
  return VyDbHandle(static_cast<uint64_t>(readInt64()));
}

VyDbObjectId VyDbUndoFilerImpl::readId() {
  return VyDbObjectId(static_cast<VyDbStub*>(readRawPointer()));
}

VyDbObjectId VyDbUndoFilerImpl::readSoftOwnershipId() { return readId(); }
VyDbObjectId VyDbUndoFilerImpl::readHardOwnershipId() { return readId(); }
VyDbObjectId VyDbUndoFilerImpl::readHardPointerId() { return readId(); }
VyDbObjectId VyDbUndoFilerImpl::readSoftPointerId() { return readId(); }

VyGePoint2d VyDbUndoFilerImpl::readPoint2d() {
  const double x = readDouble();
  return VyGePoint2d(x, readDouble());
}

VyGePoint3d VyDbUndoFilerImpl::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  return VyGePoint3d(x, y, readDouble());
}

VyGeVector2d VyDbUndoFilerImpl::readVector2d() {
  const double x = readDouble();
  return VyGeVector2d(x, readDouble());
}

VyGeVector3d VyDbUndoFilerImpl::readVector3d() {
  const double x = readDouble();
  const double y = readDouble();
  return VyGeVector3d(x, y, readDouble());
}

VyGeScale3d VyDbUndoFilerImpl::readScale3d() {
  const double x = readDouble();
  const double y = readDouble();
  return VyGeScale3d(x, y, readDouble());
}

void VyDbUndoFilerImpl::writeBool(bool value) { writeUInt8(value ? 1 : 0); }

void VyDbUndoFilerImpl::writeString(const VyString& value) {
  const uint32_t count = static_cast<uint32_t>(value.length());
  if (count >= kUndoLongTextEscape) {
    writeInt16(static_cast<int16_t>(kUndoLongTextEscape));
    writeInt32(static_cast<int32_t>(count));
  } else {
    writeInt16(static_cast<int16_t>(count));
  }
  const char16_t* p = value.c_str();
  uint8_t buf[512];
  uint32_t done = 0;
  while (done < count) {
    const uint32_t n = count - done < 256 ? count - done : 256;
    for (uint32_t i = 0; i < n; ++i) {
      buf[2 * i] = static_cast<uint8_t>(p[done + i]);
      buf[2 * i + 1] = static_cast<uint8_t>(p[done + i] >> 8);
    }
    writeRaw(buf, n * 2);
    done += n;
  }
}

void VyDbUndoFilerImpl::writeBytes(const void* source, uint32_t count) { writeRaw(source, count); }

void VyDbUndoFilerImpl::writeInt8(int8_t value) { writeUInt8(static_cast<uint8_t>(value)); }

void VyDbUndoFilerImpl::writeUInt8(uint8_t value) { writeRaw(&value, 1); }

void VyDbUndoFilerImpl::writeInt16(int16_t value) {
  uint8_t b[2];
  undoPut(b, static_cast<uint16_t>(value));
  writeRaw(b, 2);
}

void VyDbUndoFilerImpl::writeInt32(int32_t value) {
  uint8_t b[4];
  undoPut(b, static_cast<uint32_t>(value));
  writeRaw(b, 4);
}

void VyDbUndoFilerImpl::writeInt64(int64_t value) {
  uint8_t b[8];
  undoPut(b, static_cast<uint64_t>(value));
  writeRaw(b, 8);
}

void VyDbUndoFilerImpl::writeDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  writeInt64(static_cast<int64_t>(bits));
}

void VyDbUndoFilerImpl::writeDbHandle(VyDbHandle value) {
  writeInt64(static_cast<int64_t>(value.value()));
}

void VyDbUndoFilerImpl::writeId(const VyDbObjectId& id) { writeRawPointer(id.stub()); }

void VyDbUndoFilerImpl::writeSoftOwnershipId(const VyDbObjectId& id) { writeId(id); }
void VyDbUndoFilerImpl::writeHardOwnershipId(const VyDbObjectId& id) { writeId(id); }
void VyDbUndoFilerImpl::writeSoftPointerId(const VyDbObjectId& id) { writeId(id); }
void VyDbUndoFilerImpl::writeHardPointerId(const VyDbObjectId& id) { writeId(id); }

void VyDbUndoFilerImpl::writePoint2d(const VyGePoint2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyDbUndoFilerImpl::writePoint3d(const VyGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyDbUndoFilerImpl::writeVector2d(const VyGeVector2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void VyDbUndoFilerImpl::writeVector3d(const VyGeVector3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void VyDbUndoFilerImpl::writeScale3d(const VyGeScale3d& value) {
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}

void VyDbUndoFilerImpl::writeRawPointer(const void* pointer) {
  writeInt64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer)));
}

void* VyDbUndoFilerImpl::readRawPointer() {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(readInt64()));
}

void VyDbUndoFilerImpl::writeClassTag(const VyRxClass* classTag) { writeRawPointer(classTag); }

const VyRxClass* VyDbUndoFilerImpl::readClassTag() {
  return static_cast<const VyRxClass*>(readRawPointer());
}

// ---------------------------------------------------------------------------------------------
// Records, blocks and replay

void VyDbUndoFilerImpl::attachDatabase(VyDbDatabase* database) {
  // The host supplies no undo stream: the records go to a paged memory stream.
  VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew(kUndoStreamPageSize);
  VyStreamBuf* s = stream.detach();
  if (m_pStream)
    m_pStream->releaseReference();
  m_pStream = s;
  m_pDatabase = database;
  writeInt32(-1);
  m_nTrailerSize = static_cast<uint32_t>(m_pStream->tell());
  m_pStream->rewind();
}

void VyDbUndoFilerImpl::setProgressMeter(VyDbUndoProgressMeter* meter) {
  if (meter)
    meter->addReference();
  if (m_pMeter)
    m_pMeter->releaseReference();
  m_pMeter = meter;
}

bool VyDbUndoFilerImpl::hasUndoData() const {
  return m_bHasData || (m_pController && m_pController->hasChunks());
}

void VyDbUndoFilerImpl::writeObjectRecord(const VyDbObject* object, bool fullState) {
  if (!object)
    throw VyError(eInvalidInput);
  const int64_t start = tell();
  // Back links are 32-bit positions.
  if (start > INT32_MAX)
    throw VyError(eOutOfMemory);
  writeInt32(static_cast<int32_t>(m_nLastRecord));
  m_nLastRecord = start;
  writeSoftPointerId(VyDbObjectImpl::getImpl(object)->m_id);
  writeBool(fullState);
  if (fullState)
    object->writeDwgFields(this);
}

void VyDbUndoFilerImpl::beginBlock(uint32_t mark) {
  VyStreamBuf* s = requireStream();
  if (mark == 0) {
    if (m_bHasData && m_pController) {
      writeInt32(static_cast<int32_t>(m_nLastRecord));
      const uint64_t length = s->tell();
      s->rewind();
      m_pController->pushChunk(s, length, m_nChunkKind);
      m_nChunkKind = 0;
    }
    s->rewind();
    s->truncate();
    m_nLastRecord = -1;
  }
  if (!m_pDatabase)
    throw VyError(eNotInitializedYet);
  writeObjectRecord(m_pDatabase, false);
  writeClassTag(VyDbDatabase::desc());
  writeInt16(0);
  writeInt32(static_cast<int32_t>(mark));
  m_nMark = mark;
  m_bHasData = true;
}

bool VyDbUndoFilerImpl::restoreChunk() {
  VyStreamBuf* s = requireStream();
  // Each pass takes one chunk from the controller, so the loop ends with its chunks.
  for (;;) {
    const bool fromController = m_pController && m_pController->hasChunks();
    if (fromController) {
      s->rewind();
      m_nChunkKind = m_pController->popChunk(s);
      s->truncate();
      if (s->length() == 0)
        return false;
    }
    const uint64_t length = s->length();
    if (length < m_nTrailerSize)
      return false;
    const int64_t trailerPos = static_cast<int64_t>(length - m_nTrailerSize);
    s->seek(trailerPos, kVySeekFromStart);
    const int64_t last = readInt32();
    // The trailer must name a record inside the chunk.
    if (last < -1 || last >= trailerPos)
      undoThrowDamaged();
    if (last < 0) {
      // A chunk without records (or the stream's initial -1): nothing to replay here.
      s->rewind();
      s->truncate();
      if (fromController && m_pController->hasChunks())
        continue;
      return false;
    }
    m_nLastRecord = last;
    s->seek(trailerPos, kVySeekFromStart);
    m_bHasData = true;
    return true;
  }
}

// The database's own partial records: opcode 0 carries a mark.
void VyDbUndoFilerImpl::replayDatabaseRecord(int64_t recordEnd) {
  if (tell() >= recordEnd)
    return;
  const VyRxClass* tag = readClassTag();
  if (tag != VyDbDatabase::desc() || tell() >= recordEnd)
    return;
  const int16_t opcode = readInt16();
  if (opcode == 0)
    setMark(static_cast<uint32_t>(readInt32()));
}

int64_t VyDbUndoFilerImpl::replayOneRecord(int64_t recordEnd) {
  const int64_t start = m_nLastRecord;
  seek(start, kVyDbSeekFromStart);
  const int64_t link = readInt32();
  // A back link points strictly backwards, which also bounds the walk.
  if (link < -1 || link >= start)
    undoThrowDamaged();
  m_nLastRecord = link;
  const VyDbObjectId id = readSoftPointerId();
  if (m_pDatabase && id.stub() && id.stub() == VyDbObjectImpl::getImpl(m_pDatabase)->m_id.stub()) {
    if (!readBool())
      replayDatabaseRecord(recordEnd);
    return start;
  }
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, kVyDbForWrite, true) != eOk || !object)
    return start; // an object that no longer opens is skipped
  VyDbObjectImpl* impl = object->impl();
  impl->m_flags |= VyDbObjectImpl::kUndoing;
  try {
    if (readBool()) {
      object->readDwgFields(this);
    } else if (tell() < recordEnd) {
      const VyRxClass* tag = readClassTag();
      // A record no class of the object understands is passed over, as one whose object is gone.
      object->applyPartialUndo(this, tag);
    }
    object->downgradeToRead();
  } catch (...) {
    impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing);
    throw;
  }
  impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing);
  return start;
}

void VyDbUndoFilerImpl::undoToMark(uint32_t mark) {
  VyStreamBuf* s = requireStream();
  m_nMark = 0xFFFFFFFFu;
  int64_t recordEnd = tell();
  if (m_pMeter) {
    m_pMeter->setLimit(m_nProgressLimit);
    m_pMeter->start(VyString(u"Undoing conversion"));
  }
  int64_t lastStart = 0;
  bool outOfData = false;
  try {
    do {
      if (m_nLastRecord < 0) {
        if (!restoreChunk()) {
          m_bHasData = false;
          outOfData = true;
          break;
        }
        recordEnd = tell();
      }
      lastStart = replayOneRecord(recordEnd);
      if (m_pMeter)
        m_pMeter->meterProgress();
      recordEnd = lastStart;
    } while (m_nMark > mark);
  } catch (...) {
    if (m_pMeter)
      m_pMeter->stop();
    throw;
  }
  if (lastStart == 0 || outOfData) {
    s->rewind();
    s->truncate();
  } else {
    s->seek(lastStart, kVySeekFromStart);
  }
  if (m_pMeter)
    m_pMeter->stop();
}

VySmartPtr<VyDbDwgFiler> vyDbCreateUndoFiler(VyDbDatabase* database) {
  VySmartPtr<VyDbUndoFilerImpl> filer(new VyRxObjectImpl<VyDbUndoFilerImpl>(), kVyRxObjAttach);
  filer->attachDatabase(database);
  return VySmartPtr<VyDbDwgFiler>(static_cast<VyDbDwgFiler*>(filer.detach()), kVyRxObjAttach);
}
