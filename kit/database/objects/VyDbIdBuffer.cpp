// The id buffer object, its iterator and its stored forms.
#include "kit/database/objects/VyDbIdBuffer.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbIdBufferImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> idBufferPseudoConstructor() {
  return VySmartPtr<VyRxObject>(new VyDbIdBuffer(), kVyRxObjAttach);
}

// The iterator keeps its place as a chunk position and the ordinal of its id; when the list has
// changed since the position was taken (a removal may have freed its chunk) the position is found
// again from the ordinal.
class IdBufferIteratorBody : public VyDbIdBufferIterator {
public:
  explicit IdBufferIteratorBody(VyDbIdBuffer* buffer) : m_buffer(buffer) { start(); }

  void start() override {
    m_ordinal = 0;
    m_pos = list().begin();
    m_generation = list().generation();
  }
  bool done() const override { return position().isEnd(); }
  void next() override {
    VyDbIdLinkedArray::Position& pos = position();
    if (pos.isEnd())
      return;
    VyDbIdLinkedArray::advance(pos);
    ++m_ordinal;
  }
  VyDbObjectId id() const override {
    const VyDbIdLinkedArray::Position& pos = position();
    if (pos.isEnd())
      throw VyError(eInvalidIndex);
    return pos.id();
  }
  bool seek(const VyDbObjectId& id) override {
    start();
    for (; !m_pos.isEnd(); VyDbIdLinkedArray::advance(m_pos), ++m_ordinal)
      if (m_pos.id().stub() == id.stub() || m_pos.id().isSameObject(id))
        return false;
    return true;
  }
  void removeCurrent() override {
    m_buffer->checkWritable(true, true);
    VyDbIdLinkedArray& ids = m_buffer->bufferImpl()->m_ids;
    VyDbIdLinkedArray::Position pos = position();
    if (pos.isEnd())
      throw VyError(eInvalidIndex);
    m_pos = ids.removeAtPosition(pos);
    m_generation = ids.generation();
  }

private:
  const VyDbIdLinkedArray& list() const { return m_buffer->bufferImpl()->m_ids; }
  VyDbIdLinkedArray::Position& position() const {
    const VyDbIdLinkedArray& ids = list();
    if (m_generation != ids.generation()) {
      m_pos = ids.positionAt(m_ordinal);
      m_generation = ids.generation();
    }
    return m_pos;
  }

  VySmartPtr<VyDbIdBuffer> m_buffer;
  mutable VyDbIdLinkedArray::Position m_pos;
  mutable uint64_t m_generation = 0;
  uint64_t m_ordinal = 0;
};
} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbIdBuffer, VyDbObject, u"AcDbIdBuffer", idBufferPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0x8000, u"IDBUFFER",
                           u"ObjectDBX Classes", 384)

// ---- Object -------------------------------------------------------------------------------------

VyDbIdBuffer::VyDbIdBuffer() : VyDbObject(new VyDbIdBufferImpl()) {}

VyDbIdBuffer::~VyDbIdBuffer() = default;

VyDbIdBufferImpl* VyDbIdBuffer::bufferImpl() const {
  return static_cast<VyDbIdBufferImpl*>(impl());
}

VySmartPtr<VyDbIdBufferIterator> VyDbIdBuffer::newIterator() const {
  checkReadable();
  return VyRxObjectImpl<IdBufferIteratorBody, VyDbIdBufferIterator>::createObject(
      const_cast<VyDbIdBuffer*>(this));
}

void VyDbIdBuffer::appendId(const VyDbObjectId& id) {
  checkWritable(true, true);
  bufferImpl()->m_ids.append(id);
}

bool VyDbIdBuffer::removeId(const VyDbObjectId& id) {
  checkWritable(true, true);
  return bufferImpl()->m_ids.remove(id);
}

void VyDbIdBuffer::removeAllIds() {
  checkWritable(true, true);
  bufferImpl()->m_ids.clear();
}

uint64_t VyDbIdBuffer::numIds() const {
  checkReadable();
  return bufferImpl()->m_ids.length();
}

const VyDbIdLinkedArray& VyDbIdBuffer::ids() const {
  checkReadable();
  return bufferImpl()->m_ids;
}

uint8_t VyDbIdBuffer::leadingByte() const {
  checkReadable();
  return bufferImpl()->m_leadingByte;
}

void VyDbIdBuffer::setLeadingByte(uint8_t value) {
  checkWritable(true, true);
  bufferImpl()->m_leadingByte = value;
}

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbIdBuffer::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbIdBufferImpl* impl = bufferImpl();
  const VyDbIdLinkedArray& ids = impl->m_ids;
  filer->writeUInt8(impl->m_leadingByte);
  const bool file = filer->filerType() == kVyDbFileFiler;
  // A file gets the live ids only. They are counted first, so the count precedes them in a
  // single stream as well as in streams that keep references apart.
  uint64_t count = 0;
  for (VyDbIdLinkedArray::Position p = ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (!file || !p.id().isErased())
      ++count;
  if (count > uint64_t(INT32_MAX))
    throw VyError(eInvalidInput);
  filer->writeInt32(int32_t(count));
  for (VyDbIdLinkedArray::Position p = ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (!file || !p.id().isErased())
      filer->writeSoftPointerId(p.id());
}

VyResult VyDbIdBuffer::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable(true, true);
  VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbIdBufferImpl* impl = bufferImpl();
  const uint8_t leading = filer->readUInt8();
  const int32_t count = filer->readInt32();
  if (count < 0)
    throw VyError(eObjectImproperlyRead);
  const bool file = filer->filerType() == kVyDbFileFiler;
  // Nothing is reserved from the count: each id comes from the data, whose end stops a count
  // that claims more. The list is replaced only when every id was read.
  VyDbIdLinkedArray read(impl->m_ids.chunkCapacity());
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = filer->readSoftPointerId();
    if (file && id.isNull())
      continue;
    read.append(id);
  }
  impl->m_ids.swap(read);
  impl->m_leadingByte = leading;
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbIdBuffer::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbIdBuffer"));
  const VyDbIdLinkedArray& ids = bufferImpl()->m_ids;
  for (VyDbIdLinkedArray::Position p = ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    filer->writeObjectId(330, p.id());
}

VyResult VyDbIdBuffer::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable(true, true);
  VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbIdBuffer"))
    return eOk;
  const bool file = filer->filerType() == kVyDbFileFiler;
  VyDbIdLinkedArray& ids = bufferImpl()->m_ids;
  // Every pass consumes one group; the end of the object or its extended data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    if (code != 330)
      continue;
    const VyDbObjectId id = filer->readObjectId();
    if (file && id.isNull())
      continue;
    ids.append(id);
  }
  return eOk;
}
