// Recompose data of a database, and reading one result buffer from a DXF filer.
#include "kit/database/services/VyDbRecomposeData.h"

#include <algorithm>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"

const char16_t* const kVyDbRecomposeDataKey = u"ACDB_RECOMPOSE_DATA";

bool VyDbDatabaseImpl::isRecomposeObject(VyDbStub* stub) const {
  const VyDbStub* const* begin = m_recomposeStubs.asArrayPtr();
  const VyDbStub* const* end = begin + m_recomposeStubs.length();
  return std::binary_search(begin, end, stub);
}

void VyDbDatabaseImpl::addRecomposeObject(VyDbStub* stub) {
  if (!stub)
    return;
  // Kept ordered by address so that membership is a binary search and the save order fixed.
  const VyDbStub* const* begin = m_recomposeStubs.asArrayPtr();
  const VyDbStub* const* end = begin + m_recomposeStubs.length();
  const VyDbStub* const* at = std::lower_bound(begin, end, stub);
  if (at != end && *at == stub)
    return;
  m_recomposeStubs.insertAt(uint32_t(at - begin), stub);
}

namespace {

VySmartPtr<VyDbDictionary> recomposeOpenRoot(VyDbDatabase* database) {
  const VyDbObjectId rootId = database->namedObjectsDictionaryId();
  if (rootId.isNull())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> obj = rootId.tryOpenObject(kVyDbForWrite);
  return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(obj.get()));
}

VySmartPtr<VyDbXrecord> recomposeOpenEntry(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> obj = id.openOrThrow(mode);
  VyDbXrecord* xrec = VyDbXrecord::cast(obj.get());
  if (!xrec)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbXrecord::desc());
  return VySmartPtr<VyDbXrecord>(xrec);
}

void recomposeRemoveEntry(VyDbDictionary* root, const VyDbObjectId& id) {
  root->removeByKey(VyString(kVyDbRecomposeDataKey));
  if (VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite))
    obj->erase(true);
}

} // namespace

void vyDbLoadRecomposeData(VyDbDatabase* database) {
  VySmartPtr<VyDbDictionary> root = recomposeOpenRoot(database);
  if (!root)
    return;
  const VyDbObjectId id = root->getAt(VyString(kVyDbRecomposeDataKey));
  if (id.isNull())
    return;
  VyDbDatabaseImpl* impl = database->dbImpl();
  {
    VySmartPtr<VyDbXrecord> xrec = recomposeOpenEntry(id, kVyDbForRead);
    for (VySmartPtr<VyResBuf> rb = xrec->getDataChain(database); rb; rb = rb->next()) {
      if (rb->restype() != 330)
        continue;
      if (VyDbStub* stub = database->stubForHandle(rb->getHandle()))
        impl->addRecomposeObject(stub);
    }
  }
  recomposeRemoveEntry(root.get(), id);
}

void vyDbSaveRecomposeData(VyDbDatabase* database) {
  VySmartPtr<VyDbDictionary> root = recomposeOpenRoot(database);
  if (!root)
    return;
  const VyDbDatabaseImpl* impl = database->dbImpl();
  VyDbObjectId id = root->getAt(VyString(kVyDbRecomposeDataKey));
  if (impl->m_recomposeStubs.isEmpty()) {
    if (!id.isNull())
      recomposeRemoveEntry(root.get(), id);
    return;
  }
  VySmartPtr<VyDbXrecord> xrec;
  if (id.isNull()) {
    xrec = VySmartPtr<VyDbXrecord>(new VyDbXrecord(), kVyRxObjAttach);
    root->putEntry(VyString(kVyDbRecomposeDataKey), xrec.get());
  } else {
    xrec = recomposeOpenEntry(id, kVyDbForWrite);
  }
  VySmartPtr<VyResBuf> head = VyResBuf::createWithType(90);
  head->setInt32(1);
  VyResBuf* tail = head.get();
  for (uint32_t i = 0; i < impl->m_recomposeStubs.length(); ++i) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(330);
    rb->setObjectId(VyDbObjectId(impl->m_recomposeStubs[i]));
    tail->setNext(rb.get());
    tail = rb.get();
  }
  xrec->setDataChain(head.get(), database);
}

VySmartPtr<VyResBuf> vyDbReadResBufFromDxf(VyDbDxfFiler* filer) {
  const int32_t code = filer->nextItem();
  if (vyDxfGroupCodeKind(code) == kVyDxfKindNone) {
    if (code == 5011) {
      VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
      VyCmColor color;
      color.setColorIndex(filer->readInt16());
      rb->setColor(color);
      return rb;
    }
    if (code >= -6 && code <= 0)
      return VyResBuf::createWithType(code);
    throw VyError(eInvalidGroupCode, "group code %d has no value kind", code);
  }
  filer->pushBackItem();
  return filer->readResBuf();
}
