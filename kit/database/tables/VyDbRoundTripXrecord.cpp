// The round-trip entries of an object's extension dictionary: building, reading and removing
// them.
#include "kit/database/tables/VyDbRoundTripXrecord.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"

const char16_t* const kVyDbRoundTripKey = u"ACAD_XREC_ROUNDTRIP";

namespace {

// More items than any xrecord holds (its stream is bounded); a bound on chain walks.
constexpr uint32_t kRoundTripItemBound = 1u << 20;

VySmartPtr<VyDbDictionary> roundTripOpenDictionary(VyDbObject* object) {
  const VyDbObjectId dictId = object->getExtensionDictionaryId();
  if (dictId.isNull() || dictId.isErased())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForWrite);
  return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(obj.get()));
}

} // namespace

VySmartPtr<VyResBuf> vyDbRtText(int32_t code, const VyString& text) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  rb->setString(text);
  return rb;
}

VySmartPtr<VyResBuf> vyDbRtInt(int32_t code, int64_t value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  switch (rb->valueKind()) {
  case kindBool:
    rb->setBool(value != 0);
    break;
  case kindInt8:
    rb->setInt8(static_cast<int8_t>(value));
    break;
  case kindInt16:
    rb->setInt16(static_cast<int16_t>(value));
    break;
  case kindInt64:
    rb->setInt64(value);
    break;
  default:
    rb->setInt32(static_cast<int32_t>(value));
    break;
  }
  return rb;
}

VySmartPtr<VyResBuf> vyDbRtReal(int32_t code, double value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  rb->setDouble(value);
  return rb;
}

VySmartPtr<VyResBuf> vyDbRtId(int32_t code, const VyDbObjectId& id) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  rb->setObjectId(id);
  return rb;
}

int64_t vyDbRtIntOf(const VyResBuf* item) {
  if (!item)
    throw VyError(eInvalidResBuf);
  switch (item->valueKind()) {
  case kindBool:
    return item->getBool() ? 1 : 0;
  case kindInt8:
    return item->getInt8();
  case kindInt16:
    return item->getInt16();
  case kindInt32:
    return item->getInt32();
  case kindInt64:
    return item->getInt64();
  default:
    throw VyError(eInvalidResBuf);
  }
}

VyDbRoundTripItems vyDbRtItemsOf(const VyResBuf* chain) {
  VyDbRoundTripItems out;
  VySmartPtr<VyResBuf> p(const_cast<VyResBuf*>(chain));
  for (uint32_t n = 0; p && n < kRoundTripItemBound; ++n) {
    VySmartPtr<VyResBuf> next = p->next();
    out.append(p);
    p = next;
  }
  return out;
}

VySmartPtr<VyResBuf> vyDbRtChainOf(const VyDbRoundTripItems& items) {
  VySmartPtr<VyResBuf> head;
  VySmartPtr<VyResBuf> tail;
  for (uint32_t i = 0; i < items.length(); ++i) {
    // A fresh copy of each item, so the chain never loops through an item used twice.
    VySmartPtr<VyResBuf> copy = VyResBuf::createWithType(items[i]->restype());
    copy->copyFrom(items[i].get());
    copy->setNext(nullptr);
    if (tail)
      tail->setNext(copy.get());
    else
      head = copy;
    tail = copy;
  }
  return head;
}

int32_t vyDbRtFindKey(const VyDbRoundTripItems& items, const VyString& key, uint32_t from) {
  for (uint32_t i = from; i < items.length(); ++i) {
    const VyResBuf* rb = items[i].get();
    if (rb->restype() == 102 && rb->getString().compare(key) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

VySmartPtr<VyDbXrecord> vyDbRtOpenXrecord(VyDbObject* object, const VyString& key, bool create) {
  if (!create && roundTripOpenDictionary(object).isNull())
    return VySmartPtr<VyDbXrecord>();
  try {
    return vyOpenXrecordByKey(object, key, create);
  } catch (const VyError_NotThatKindOfClass&) {
    // An entry of another class counts as absent.
    return VySmartPtr<VyDbXrecord>();
  }
}

VyDbRoundTripItems vyDbRtReadXrecord(VyDbObject* object, const VyString& key) {
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(object, key, false);
  if (!x)
    return VyDbRoundTripItems();
  VyResult r = eOk;
  // Items that do not decode end the list where they begin.
  VySmartPtr<VyResBuf> chain = x->rbChain(object->database(), &r);
  return vyDbRtItemsOf(chain.get());
}

void vyDbRtWriteXrecord(VyDbObject* object, const VyString& key, const VyDbRoundTripItems& items) {
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(object, key, true);
  if (!x)
    throw VyError(eInvalidInput);
  VySmartPtr<VyResBuf> chain = vyDbRtChainOf(items);
  x->setFromRbChain(chain.get(), object->database());
}

void vyDbRtRemoveEntry(VyDbObject* object, const VyString& key) {
  VySmartPtr<VyDbDictionary> dict = roundTripOpenDictionary(object);
  if (!dict)
    return;
  VyDbObjectId removed;
  if (dict->remove(key, removed) == eOk && !removed.isNull()) {
    VySmartPtr<VyDbObject> gone = removed.tryOpenObject(kVyDbForWrite);
    if (gone)
      gone->setErased(true);
  }
  dict.release();
  vyDbRtDropEmptyDictionary(object);
}

void vyDbRtDropEmptyDictionary(VyDbObject* object) {
  const VyDbObjectId dictId = object->getExtensionDictionaryId();
  if (dictId.isNull() || dictId.isErased())
    return;
  vyDbReleaseExtensionDictionary(object);
}

void vyDbRtPutBackOrRemove(VyDbObject* object, VySmartPtr<VyDbXrecord>& xrecord,
                           const VyDbRoundTripItems& items, VyDbDatabase* database) {
  if (items.isEmpty()) {
    xrecord.release();
    vyDbRtRemoveEntry(object, VyString(kVyDbRoundTripKey));
  } else {
    VySmartPtr<VyResBuf> rest = vyDbRtChainOf(items);
    xrecord->setFromRbChain(rest.get(), database);
  }
}
