#include "kit/dwg/datastorage/VyDbDataStorage.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

// The bytes of one "blob01" segment in front of its piece data: the header and the fields
// {total size, piece offset, piece index, piece count, piece size}.
constexpr uint32_t kDsBlobPieceDataStart = 48 + 32;

void dsCheckFilerRange(VyFlatFiler* filer, uint64_t position, uint64_t size, const char* what) {
  VyStreamBuf* stream = filer ? filer->stream() : nullptr;
  if (!stream)
    throw VyError(eNotApplicable, "No section stream is kept to read %s from", what);
  const uint64_t length = stream->length();
  if (position > length || size > length - position)
    throw VyError(eUnexpectedEndOfFile,
                  "The %s at %u (%u bytes) lies past the end of the section stream", what, position,
                  size);
}

} // namespace

namespace VyDs {

DataLocator::~DataLocator() = default;

DataInMemory::DataInMemory(VyStreamBuf* stream) : m_stream(stream) {}
DataInMemory::~DataInMemory() = default;

void DataInMemory::open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler*) const { out = m_stream; }

void DataInFileAsRecord::open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const {
  if (m_size < 0)
    throw VyError(eInvalidIndex, "A record of %d bytes", m_size);
  dsCheckFilerRange(filer, m_position, uint64_t(m_size), "record");
  VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew(kBlobPieceSize);
  filer->seek(static_cast<int64_t>(m_position), kVySeekFromStart);
  VyArray<uint8_t> bytes;
  bytes.resize(uint32_t(m_size));
  if (m_size)
    filer->readBytes(bytes.asArrayPtr(), uint32_t(m_size));
  if (m_size)
    stream->writeBytes(bytes.getPtr(), uint32_t(m_size));
  stream->seek(0, kVySeekFromStart);
  out = stream;
}

void DataInFileAsBlob::open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const {
  VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew(kBlobPieceSize);
  VyArray<uint8_t> bytes;
  for (const Piece& piece : m_pieces) {
    dsCheckFilerRange(filer, piece.position, kDsBlobPieceDataStart, "blob piece");
    filer->seek(static_cast<int64_t>(piece.position) + 48 + 24, kVySeekFromStart);
    const uint64_t size = static_cast<uint64_t>(filer->readInt64());
    // The piece's own size decides, bounded by the stream.
    dsCheckFilerRange(filer, piece.position + kDsBlobPieceDataStart, size, "blob piece");
    if (size > 0xFFFFFFFFu)
      throw VyError(eOutOfMemory, "A blob piece of %u bytes", size);
    bytes.resize(uint32_t(size));
    if (size) {
      filer->readBytes(bytes.asArrayPtr(), uint32_t(size));
      stream->writeBytes(bytes.getPtr(), uint32_t(size));
    }
  }
  stream->seek(0, kVySeekFromStart);
  out = stream;
}

DataLocatorRef::DataLocatorRef(DataLocator* locator) {
  if (locator)
    m_pHolder = new Holder{locator, 1};
}

DataLocatorRef::DataLocatorRef(const DataLocatorRef& other) : m_pHolder(other.m_pHolder) {
  if (m_pHolder)
    ++m_pHolder->uses;
}

DataLocatorRef& DataLocatorRef::operator=(const DataLocatorRef& other) {
  if (other.m_pHolder)
    ++other.m_pHolder->uses;
  release();
  m_pHolder = other.m_pHolder;
  return *this;
}

DataLocatorRef::~DataLocatorRef() { release(); }

void DataLocatorRef::release() {
  if (m_pHolder && --m_pHolder->uses == 0) {
    delete m_pHolder->locator;
    delete m_pHolder;
  }
  m_pHolder = nullptr;
}

} // namespace VyDs

VyDbDataStorage::VyDbDataStorage() : m_pRetainedFiler(new VyStaticRxObject<VyFlatFiler>()) {}

VyDbDataStorage::~VyDbDataStorage() { delete m_pRetainedFiler; }

VyFlatFiler* VyDbDataStorage::retainedFiler() const { return m_pRetainedFiler; }

VyDbDataStorage::Group& VyDbDataStorage::groupFor(int32_t group) {
  if (group != 0 && group != 1)
    throw VyError(eInvalidIndex, "Record group %d does not exist", group);
  return m_groups[group];
}

const VyDbDataStorage::Group& VyDbDataStorage::group(int32_t group) const {
  return const_cast<VyDbDataStorage*>(this)->groupFor(group);
}

void VyDbDataStorage::putBytes(int32_t group, uint64_t handle, const VyArray<uint8_t>& bytes) {
  groupFor(group);
  m_retainedBuffers.append(bytes);
  const VyArray<uint8_t>& kept = m_retainedBuffers.last();
  // The stream reads the kept bytes in place; nobody writes to them.
  VySmartPtr<VyFlatMemStream> stream =
      VyFlatMemStream::createNew(const_cast<uint8_t*>(kept.getPtr()), kept.length());
  putStream(group, handle, stream.get());
}

void VyDbDataStorage::putStream(int32_t group, uint64_t handle, VyStreamBuf* stream) {
  Group& g = groupFor(group);
  g.emplace(handle, VyDs::DataLocatorRef(new VyDs::DataInMemory(stream)));
}

void VyDbDataStorage::putFileRecord(int32_t group, uint64_t handle, uint64_t position,
                                    int32_t size) {
  Group& g = groupFor(group);
  g.emplace(handle, VyDs::DataLocatorRef(new VyDs::DataInFileAsRecord(position, size)));
}

void VyDbDataStorage::putFileBlob(int32_t group, uint64_t handle, VyDs::DataInFileAsBlob* locator) {
  VyDs::DataLocatorRef ref(locator);
  groupFor(group).emplace(handle, ref);
}

bool VyDbDataStorage::hasRecord(int32_t group, uint64_t handle) const {
  const Group& g = this->group(group);
  return g.find(handle) != g.end();
}

VySmartPtr<VyStreamBuf> VyDbDataStorage::takeRecord(int32_t group, uint64_t handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  Group& g = groupFor(group);
  auto range = g.equal_range(handle);
  VySmartPtr<VyStreamBuf> stream;
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->inMemory()) {
      it->second->open(stream, m_pRetainedFiler);
      g.erase(it);
      if (stream)
        stream->seek(0, kVySeekFromStart);
      return stream;
    }
  }
  if (range.first != range.second) {
    range.first->second->open(stream, m_pRetainedFiler);
    if (stream)
      stream->seek(0, kVySeekFromStart);
  }
  return stream;
}

void VyDbDataStorage::clearRecords() {
  m_groups[0].clear();
  m_groups[1].clear();
  m_retainedBuffers.clear();
}

VyDbDataStorage* vyDbDataStorage(VyDbDatabase* database) {
  if (!database)
    return nullptr;
  VyRxObject* storage = VyDbDatabaseLoading(database).dataStorage([] {
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbDataStorage>()),
                                  kVyRxObjAttach);
  });
  return static_cast<VyDbDataStorage*>(storage);
}
