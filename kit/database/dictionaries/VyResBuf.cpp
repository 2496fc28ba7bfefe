// Result buffers: value storage per type code, the typed accessors, copying, value equality and
// chains that are released without recursion.
#include "kit/database/dictionaries/VyResBuf.h"

#include <cmath>
#include <cstring>
#include <new>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

[[noreturn]] void resBufThrowInvalid() { vyThrowError(eInvalidResBuf); }

// The typed accessors each serve one kind (or storage) of value; any other one is an error.
void resBufExpect(bool rightKind) {
  if (!rightKind)
    resBufThrowInvalid();
}

bool resBufIsRealKind(VyDxfValueKind k) { return k == kindReal || k == kindAngle; }

// Puts the object in the slot, holding a reference to it and dropping the one to the object it
// replaces (after the slot has changed, so that a release that reaches back here sees the new one).
template <class T> void resBufHoldObject(T*& slot, T* object) {
  if (object == slot)
    return;
  if (object)
    object->addReference();
  T* old = slot;
  slot = object;
  if (old)
    old->releaseReference();
}

bool resBufIsTextKind(VyDxfValueKind k) {
  return k == kindName || k == kindText || k == kindLayerName || k == kindHandleText;
}

bool resBufIsReferenceKind(VyDxfValueKind k) { return k >= kindHandle && k <= kindHardOwner; }

bool resBufHoldsId(int32_t code) {
  return code == -1 || code == -2 || code == VyResBuf::kRtEntityName;
}

// The codes of the 5000 range that carry no value.
bool resBufHasNoValue(int32_t code) {
  switch (code) {
  case 5000:
  case 5014:
  case 5016:
  case 5017:
  case 5018:
  case 5019:
  case 5021:
    return true;
  default:
    return false;
  }
}

// How plain codes lay out their value bytes; a code change keeps the bytes only within one
// layout.
enum ResBufPlainLayout {
  kResBufPlainNone,
  kResBufPlainByte,
  kResBufPlainShort,
  kResBufPlainInt,
  kResBufPlainReal,
  kResBufPlainHandle,
  kResBufPlainLong
};

ResBufPlainLayout resBufPlainLayout(int32_t code) {
  switch (vyDxfValueKind(code)) {
  case kindBool:
    return kResBufPlainByte;
  case kindInt8:
  case kindInt16:
    return kResBufPlainShort;
  case kindInt32:
    return kResBufPlainInt;
  case kindReal:
  case kindAngle:
    return kResBufPlainReal;
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    return kResBufPlainHandle;
  case kindInt64:
    return kResBufPlainLong;
  default:
    return kResBufPlainNone;
  }
}

// Leading blanks and tabs skipped; any other character, or more than 64 bits, gives null.
VyDbHandle resBufParseHandle(const VyString& text) {
  const char16_t* p = text.c_str();
  while (*p == u' ' || *p == u'\t')
    ++p;
  VyDbHandle handle;
  handle.fromHexText(p); // a failed parse leaves it null
  return handle;
}

} // namespace

VyDxfValueKind vyDxfValueKind(int32_t code) {
  return static_cast<VyDxfValueKind>(vyDxfGroupCodeKind(code));
}

VyResBufValueStorage vyResBufStorageFor(int32_t code) {
  if (resBufHoldsId(code))
    return kResBufStoreId;
  if (code == VyResBuf::kRtSelectionSet || code == VyResBuf::kRtResBuf)
    return kResBufStoreObject;
  if (code == VyResBuf::kRtColor)
    return kResBufStoreColor;
  const VyDxfValueKind k = vyDxfValueKind(code);
  if (resBufIsTextKind(k))
    return kResBufStoreText;
  if (k == kindPoint)
    return kResBufStorePoint;
  if (k == kindBinary)
    return kResBufStoreBinary;
  return kResBufStorePlain;
}

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyResBuf, VyRxObject, vyrxPseudoConstructor<VyResBuf>)

// ---- Construction and storage -------------------------------------------------------------------

VyResBuf::VyResBuf() { std::memset(m_raw, 0, sizeof m_raw); }

VyResBuf::~VyResBuf() {
  destroyValue(vyResBufStorageFor(m_code));
  // The rest of the chain goes with constant stack depth: each buffer that only this walk holds
  // hands its next over before it is released, so its own destructor finds nothing to follow.
  VyResBuf* p = m_pNext;
  m_pNext = nullptr;
  while (p) {
    if (p->referenceCount() != 1) {
      p->releaseReference();
      break;
    }
    VyResBuf* following = p->m_pNext;
    p->m_pNext = nullptr;
    p->releaseReference();
    p = following;
  }
}

void VyResBuf::constructValue(VyResBufValueStorage storage) {
  switch (storage) {
  case kResBufStoreId:
    ::new (static_cast<void*>(&m_id)) VyDbObjectId();
    break;
  case kResBufStoreObject:
    m_pObject = nullptr;
    break;
  case kResBufStoreColor:
    m_pColor = new VyCmColor();
    break;
  case kResBufStoreText:
    ::new (static_cast<void*>(&m_text)) VyString();
    break;
  case kResBufStorePoint:
    m_pPoint = new VyGePoint3d(0.0, 0.0, 0.0);
    break;
  case kResBufStoreBinary:
    ::new (static_cast<void*>(&m_bytes)) VyArray<uint8_t>();
    break;
  case kResBufStorePlain:
    std::memset(m_raw, 0, sizeof m_raw);
    break;
  }
}

void VyResBuf::destroyValue(VyResBufValueStorage storage) {
  switch (storage) {
  case kResBufStoreId:
    m_id.~VyDbObjectId();
    break;
  case kResBufStoreObject:
    if (m_pObject)
      m_pObject->releaseReference();
    break;
  case kResBufStoreColor:
    delete m_pColor;
    break;
  case kResBufStoreText:
    m_text.~VyString();
    break;
  case kResBufStorePoint:
    delete m_pPoint;
    break;
  case kResBufStoreBinary:
    m_bytes.~VyArray<uint8_t>();
    break;
  case kResBufStorePlain:
    break;
  }
  std::memset(m_raw, 0, sizeof m_raw);
}

template <class T> T VyResBuf::plainGet() const {
  static_assert(sizeof(T) <= sizeof m_raw);
  T v;
  std::memcpy(&v, m_raw, sizeof v);
  return v;
}

template <class T> void VyResBuf::plainSet(T value) {
  static_assert(sizeof(T) <= sizeof m_raw);
  std::memset(m_raw, 0, sizeof m_raw);
  std::memcpy(m_raw, &value, sizeof value);
}

VySmartPtr<VyResBuf> VyResBuf::createWithType(int32_t code) {
  VySmartPtr<VyResBuf> rb = VyRxObjectImpl<VyResBuf>::createObject();
  rb->setRestype(code);
  return rb;
}

void VyResBuf::setRestype(int32_t code) {
  const VyResBufValueStorage oldStorage = vyResBufStorageFor(m_code);
  const VyResBufValueStorage newStorage = vyResBufStorageFor(code);
  if (oldStorage != newStorage) {
    // The new empty value is made first: a failed allocation leaves the buffer as it was.
    if (newStorage == kResBufStoreColor || newStorage == kResBufStorePoint) {
      void* fresh = newStorage == kResBufStoreColor ? static_cast<void*>(new VyCmColor())
                                                    : static_cast<void*>(new VyGePoint3d());
      destroyValue(oldStorage);
      if (newStorage == kResBufStoreColor)
        m_pColor = static_cast<VyCmColor*>(fresh);
      else
        m_pPoint = static_cast<VyGePoint3d*>(fresh);
    } else {
      destroyValue(oldStorage);
      constructValue(newStorage);
    }
  } else if (newStorage == kResBufStorePlain &&
             resBufPlainLayout(m_code) != resBufPlainLayout(code)) {
    std::memset(m_raw, 0, sizeof m_raw);
  }
  m_code = code;
}

// ---- Chain --------------------------------------------------------------------------------------

VySmartPtr<VyResBuf> VyResBuf::next() const { return VySmartPtr<VyResBuf>(m_pNext); }

VySmartPtr<VyResBuf> VyResBuf::setNext(VyResBuf* buffer) {
  if (buffer == this)
    vyThrowError(eInvalidInput);
  resBufHoldObject(m_pNext, buffer);
  return VySmartPtr<VyResBuf>(buffer);
}

VySmartPtr<VyResBuf> VyResBuf::lastInChain(const VyResBuf* chain) {
  if (!chain)
    vyThrowError(eNullObjectPointer);
  // The slow cursor moves every second step; meeting the fast one means a loop.
  const VyResBuf* fast = chain;
  const VyResBuf* slow = chain;
  bool moveSlow = false;
  while (fast->m_pNext) {
    fast = fast->m_pNext;
    if (moveSlow)
      slow = slow->m_pNext;
    moveSlow = !moveSlow;
    if (fast == slow)
      vyThrowError(eInvalidInput);
  }
  return VySmartPtr<VyResBuf>(const_cast<VyResBuf*>(fast));
}

VySmartPtr<VyResBuf> VyResBuf::lastInChain() const { return lastInChain(this); }

VySmartPtr<VyResBuf> VyResBuf::insertChain(VyResBuf* chain) {
  if (!chain)
    vyThrowError(eNullObjectPointer);
  VySmartPtr<VyResBuf> keepChain(chain);
  VySmartPtr<VyResBuf> last = lastInChain(chain);
  VySmartPtr<VyResBuf> formerNext(m_pNext);
  if (formerNext.get() == chain)
    return keepChain;
  last->setNext(formerNext.get());
  setNext(chain);
  return keepChain;
}

// ---- Runtime object -----------------------------------------------------------------------------

int32_t VyResBuf::compare(const VyRxObject*) const { return 2; }

bool VyResBuf::isEqualTo(const VyRxObject* other) const { return other == this; }

VySmartPtr<VyRxObject> VyResBuf::clone() const {
  VySmartPtr<VyResBuf> copy = VyRxObjectImpl<VyResBuf>::createObject();
  copy->copyFrom(this);
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(copy.get()));
}

void VyResBuf::copyFrom(const VyRxObject* source) {
  if (!source)
    return;
  const VyResBuf* src = dynamic_cast<const VyResBuf*>(source);
  if (!src)
    throw VyError_NotThatKindOfClass(source->runtimeClass(), desc());
  if (src == this)
    return;
  const int32_t code = src->m_code;
  setRestype(code);
  switch (code) {
  case kRtSelectionSet:
  case kRtResBuf:
    resBufHoldObject(m_pObject, src->m_pObject);
    return;
  case kRtColor:
    *m_pColor = *src->m_pColor;
    return;
  case -1:
  case -2:
  case kRtEntityName:
    m_id = src->m_id;
    return;
  default:
    if (resBufHasNoValue(code))
      return;
    break;
  }
  switch (vyDxfValueKind(code)) {
  case kindName:
  case kindText:
  case kindLayerName:
  case kindHandleText:
    m_text = src->m_text;
    return;
  case kindBool:
  case kindInt8:
  case kindInt16:
  case kindInt32:
  case kindInt64:
  case kindReal:
  case kindAngle:
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    std::memcpy(m_raw, src->m_raw, sizeof m_raw);
    return;
  case kindPoint:
    *m_pPoint = *src->m_pPoint;
    return;
  case kindBinary:
    m_bytes = src->m_bytes;
    return;
  default:
    vyThrowError(eInvalidGroupCode);
  }
}

bool VyResBuf::isSameValue(const VyResBuf* other) const {
  if (other == this)
    return true;
  if (!other || other->m_code != m_code)
    return false;
  switch (m_code) {
  case kRtSelectionSet:
  case kRtResBuf:
    return m_pObject == other->m_pObject;
  case kRtColor:
    return *m_pColor == *other->m_pColor;
  case -3:
    return true;
  case -1:
  case -2:
  case kRtEntityName:
    return m_id.isSameObject(other->m_id);
  default:
    if (resBufHasNoValue(m_code))
      return true;
    break;
  }
  switch (vyDxfValueKind(m_code)) {
  case kindName:
  case kindText:
  case kindLayerName:
  case kindHandleText:
    return m_text.compare(other->m_text) == 0;
  case kindBool:
  case kindInt8:
    return plainGet<uint8_t>() == other->plainGet<uint8_t>();
  case kindInt16:
    return plainGet<int16_t>() == other->plainGet<int16_t>();
  case kindInt32:
    return plainGet<int32_t>() == other->plainGet<int32_t>();
  case kindInt64:
    return plainGet<int64_t>() == other->plainGet<int64_t>();
  case kindReal:
  case kindAngle:
    return std::fabs(plainGet<double>() - other->plainGet<double>()) <= 1e-10;
  case kindPoint:
    return m_pPoint->isEqualTo(*other->m_pPoint);
  case kindBinary: {
    const uint32_t n = m_bytes.length();
    return n == other->m_bytes.length() &&
           (n == 0 || std::memcmp(m_bytes.getPtr(), other->m_bytes.getPtr(), n) == 0);
  }
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    return plainGet<uint64_t>() == other->plainGet<uint64_t>();
  default:
    vyThrowError(eInvalidGroupCode);
  }
}

// ---- Getters ------------------------------------------------------------------------------------

VyString VyResBuf::getString() const {
  resBufExpect(vyResBufStorageFor(m_code) == kResBufStoreText);
  return m_text;
}

bool VyResBuf::getBool() const {
  switch (valueKind()) {
  case kindBool:
    return plainGet<uint8_t>() != 0;
  case kindInt16:
    return plainGet<int16_t>() != 0;
  default:
    resBufThrowInvalid();
  }
}

int8_t VyResBuf::getInt8() const {
  const VyDxfValueKind k = valueKind();
  if (k != kindInt8 && k != kindInt16)
    resBufThrowInvalid();
  return static_cast<int8_t>(plainGet<int16_t>() & 0xFF);
}

int16_t VyResBuf::getInt16() const { return static_cast<int16_t>(getInt32() & 0xFFFF); }

int32_t VyResBuf::getInt32() const {
  switch (valueKind()) {
  case kindInt8:
  case kindInt16:
    return plainGet<int16_t>();
  case kindInt32:
    return plainGet<int32_t>();
  default:
    resBufThrowInvalid();
  }
}

int64_t VyResBuf::getInt64() const {
  if (valueKind() == kindInt64)
    return plainGet<int64_t>();
  return getInt32();
}

double VyResBuf::getDouble() const {
  resBufExpect(resBufIsRealKind(valueKind()));
  return plainGet<double>();
}

VyGePoint3d VyResBuf::getPoint3d() const {
  if (vyResBufStorageFor(m_code) != kResBufStorePoint)
    vyThrowError(eInvalidGroupCode);
  return *m_pPoint;
}

VyArray<uint8_t> VyResBuf::getBinaryChunk() const {
  if (vyResBufStorageFor(m_code) != kResBufStoreBinary)
    vyThrowError(eInvalidGroupCode);
  return m_bytes;
}

VyDbHandle VyResBuf::getHandle() const {
  if (resBufHoldsId(m_code))
    return m_id.handle();
  const VyDxfValueKind k = valueKind();
  if (k == kindText || k == kindLayerName || k == kindHandleText)
    return resBufParseHandle(m_text);
  if (resBufIsReferenceKind(k))
    return VyDbHandle(plainGet<uint64_t>());
  resBufThrowInvalid();
}

VyDbObjectId VyResBuf::getObjectId(VyDbDatabase* database) const {
  if (resBufHoldsId(m_code))
    return m_id;
  if (!database)
    vyThrowError(eNoDatabase);
  const VyDbHandle h = getHandle();
  if (h.isNull())
    return VyDbObjectId();
  return database->idForHandle(h, false);
}

const VyDbObjectId& VyResBuf::getEntityName() const {
  if (!resBufHoldsId(m_code))
    resBufThrowInvalid();
  return m_id;
}

const VyCmColor& VyResBuf::getColor() const {
  resBufExpect(m_code == kRtColor);
  return *m_pColor;
}

VySmartPtr<VyRxObject> VyResBuf::getSelectionSet() const {
  resBufExpect(m_code == kRtSelectionSet);
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(m_pObject));
}

VySmartPtr<VyResBuf> VyResBuf::getResBuf() const {
  resBufExpect(m_code == kRtResBuf);
  if (!m_pObject)
    return VySmartPtr<VyResBuf>();
  VyResBuf* rb = dynamic_cast<VyResBuf*>(m_pObject);
  if (!rb)
    throw VyError_NotThatKindOfClass(m_pObject->runtimeClass(), desc());
  return VySmartPtr<VyResBuf>(rb);
}

// ---- Setters ------------------------------------------------------------------------------------

void VyResBuf::setString(const VyString& text) {
  resBufExpect(vyResBufStorageFor(m_code) == kResBufStoreText);
  m_text = text;
}

void VyResBuf::setBool(bool value) {
  resBufExpect(valueKind() == kindBool);
  plainSet<uint8_t>(value ? 1 : 0);
}

void VyResBuf::setInt8(int8_t value) {
  resBufExpect(valueKind() == kindInt8);
  plainSet<int16_t>(value);
}

void VyResBuf::setInt16(int16_t value) {
  resBufExpect(valueKind() == kindInt16);
  plainSet<int16_t>(value);
}

void VyResBuf::setInt32(int32_t value) {
  resBufExpect(valueKind() == kindInt32);
  plainSet<int32_t>(value);
}

void VyResBuf::setInt64(int64_t value) {
  resBufExpect(valueKind() == kindInt64);
  plainSet<int64_t>(value);
}

void VyResBuf::setDouble(double value) {
  resBufExpect(resBufIsRealKind(valueKind()));
  plainSet<double>(value);
}

void VyResBuf::setPoint2d(const VyGePoint2d& point) {
  resBufExpect(vyResBufStorageFor(m_code) == kResBufStorePoint);
  m_pPoint->x = point.x;
  m_pPoint->y = point.y;
}

void VyResBuf::setPoint3d(const VyGePoint3d& point) {
  resBufExpect(vyResBufStorageFor(m_code) == kResBufStorePoint);
  *m_pPoint = point;
}

void VyResBuf::setHandle(const VyDbHandle& handle) {
  if (resBufHoldsId(m_code))
    resBufThrowInvalid();
  const VyDxfValueKind k = valueKind();
  if (k == kindLayerName || k == kindHandleText)
    m_text = handle.toString();
  else if (resBufIsReferenceKind(k))
    plainSet<uint64_t>(handle.value());
  else
    resBufThrowInvalid();
}

void VyResBuf::setObjectId(const VyDbObjectId& id) {
  if (resBufHoldsId(m_code)) {
    m_id = id;
    return;
  }
  setHandle(id.handle());
}

void VyResBuf::setColor(const VyCmColor& color) {
  resBufExpect(m_code == kRtColor);
  *m_pColor = color;
}

void VyResBuf::setSelectionSet(VyRxObject* selectionSet) {
  resBufExpect(m_code == kRtSelectionSet);
  resBufHoldObject(m_pObject, selectionSet);
}

void VyResBuf::setResBuf(VyResBuf* chain) {
  resBufExpect(m_code == kRtResBuf);
  resBufHoldObject<VyRxObject>(m_pObject, chain);
}

void VyResBuf::setBinaryChunk(const VyArray<uint8_t>& bytes) {
  resBufExpect(vyResBufStorageFor(m_code) == kResBufStoreBinary);
  m_bytes = bytes;
}
