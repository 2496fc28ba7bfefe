#include "kit/runtime/VyRxValue.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxValueType.h"

namespace {

// A heap instance follows an 8-byte prefix whose first 4 bytes hold the data size; 8 rather than
// 4 keeps the instance aligned for doubles and 64-bit integers.
constexpr uint32_t kValueHeapPrefix = 8;

uint32_t valueBlockSize(const unsigned char* block) {
  uint32_t size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

unsigned char* valueAllocBlock(uint32_t size) {
  if (size > UINT32_MAX - kValueHeapPrefix)
    throw VyError(eOutOfMemory);
  auto* block = static_cast<unsigned char*>(vyAllocMemory(size + kValueHeapPrefix));
  if (!block)
    throw VyError(eOutOfMemory);
  std::memcpy(block, &size, sizeof size);
  return block;
}

// On failure the old block is freed (its instance is already gone) and 9 is thrown.
unsigned char* valueReallocBlock(unsigned char* block, uint32_t size) {
  if (size > UINT32_MAX - kValueHeapPrefix) {
    vyFreeMemory(block);
    throw VyError(eOutOfMemory);
  }
  auto* grown = static_cast<unsigned char*>(
      vyReallocMemory(block, size + kValueHeapPrefix, valueBlockSize(block) + kValueHeapPrefix));
  if (!grown) {
    vyFreeMemory(block);
    throw VyError(eOutOfMemory);
  }
  std::memcpy(grown, &size, sizeof size);
  return grown;
}

std::atomic<VyRxValue*> g_valueEmpty{nullptr};
std::mutex g_valueEmptyLock;

} // namespace

// ---- VyRxValue
// ------------------------------------------------------------------------------------

bool VyRxValue::isOnHeap(const VyRxValueType& type) { return type.size() > kInlineSize; }

unsigned char* VyRxValue::heapBlock() const {
  unsigned char* block;
  std::memcpy(&block, m_storage, sizeof block);
  return block;
}

void VyRxValue::setHeapBlock(unsigned char* block) { std::memcpy(m_storage, &block, sizeof block); }

const void* VyRxValue::valuePtr() const {
  return isOnHeap(*m_pType) ? heapBlock() + kValueHeapPrefix : m_storage;
}

void* VyRxValue::valuePtr() {
  return isOnHeap(*m_pType) ? heapBlock() + kValueHeapPrefix : m_storage;
}

bool VyRxValue::isEmpty() const { return m_pType == &vyrxValueTypeVoid(); }

// Builds the instance in storage that holds none. wholeStorage: the source is another value's
// storage, whose 24 bytes are copied as they are for plain inline data.
void VyRxValue::initFrom(const VyRxValueType& type, const void* instance, bool wholeStorage) {
  const IVyRxNonBlittableType* nb = type.nonBlittable();
  uint32_t size = type.size();
  if (size <= kInlineSize) {
    if (!nb && wholeStorage) {
      std::memcpy(m_storage, instance, kInlineSize);
    } else {
      std::memset(m_storage, 0, kInlineSize);
      if (nb)
        nb->construct(m_storage, instance);
      else if (size)
        std::memcpy(m_storage, instance, size);
    }
    m_pType = &type;
    return;
  }
  unsigned char* block = valueAllocBlock(size);
  try {
    if (nb)
      nb->construct(block + kValueHeapPrefix, instance);
    else
      std::memcpy(block + kValueHeapPrefix, instance, size);
  } catch (...) {
    vyFreeMemory(block);
    throw;
  }
  std::memset(m_storage, 0, kInlineSize);
  setHeapBlock(block);
  m_pType = &type;
}

void VyRxValue::destroyInstance() {
  if (const IVyRxNonBlittableType* nb = m_pType->nonBlittable())
    nb->destruct(valuePtr());
  if (isOnHeap(*m_pType))
    vyFreeMemory(heapBlock());
}

void VyRxValue::makeVoid() {
  m_pType = &vyrxValueTypeVoid();
  std::memset(m_storage, 0, kInlineSize);
}

VyRxValue::VyRxValue() : m_pType(&vyrxValueTypeVoid()) { std::memset(m_storage, 0, kInlineSize); }

VyRxValue::VyRxValue(const VyRxValueType& type, const void* instance) : m_pType(nullptr) {
  initFrom(type, instance, false);
}

VyRxValue::VyRxValue(const char16_t* text)
    : VyRxValue(VyRxValueTypeDesc<const char16_t*>::value(), &text) {}

VyRxValue::VyRxValue(const VyRxValue& source) : m_pType(nullptr) {
  initFrom(*source.m_pType, source.valuePtr(), true);
}

VyRxValue::~VyRxValue() { destroyInstance(); }

VyRxValue& VyRxValue::operator=(const VyRxValue& source) {
  if (this == &source)
    return *this;
  const VyRxValueType& type = *source.m_pType;
  const IVyRxNonBlittableType* nb = type.nonBlittable();
  if (m_pType == &type) {
    if (!isOnHeap(type)) {
      if (nb)
        nb->assign(m_storage, source.m_storage);
      else
        std::memcpy(m_storage, source.m_storage, kInlineSize);
      return *this;
    }
    unsigned char* block = heapBlock();
    if (valueBlockSize(block) == type.size()) {
      if (nb)
        nb->assign(block + kValueHeapPrefix, source.valuePtr());
      else
        std::memcpy(block + kValueHeapPrefix, source.valuePtr(), type.size());
      return *this;
    }
  }

  // Another type (or a block of another size): drop the instance, keep a heap block for reuse.
  unsigned char* reuse = nullptr;
  if (const IVyRxNonBlittableType* oldNb = m_pType->nonBlittable())
    oldNb->destruct(valuePtr());
  if (isOnHeap(*m_pType))
    reuse = heapBlock();
  makeVoid();
  if (!isOnHeap(type)) {
    if (reuse)
      vyFreeMemory(reuse);
    initFrom(type, source.valuePtr(), true);
    return *this;
  }
  uint32_t size = type.size();
  unsigned char* block = reuse;
  if (block && valueBlockSize(block) != size)
    block = valueReallocBlock(block, size);
  if (!block)
    block = valueAllocBlock(size);
  try {
    if (nb)
      nb->construct(block + kValueHeapPrefix, source.valuePtr());
    else
      std::memcpy(block + kValueHeapPrefix, source.valuePtr(), size);
  } catch (...) {
    vyFreeMemory(block);
    throw;
  }
  setHeapBlock(block);
  m_pType = &type;
  return *this;
}

void VyRxValue::assign(const VyRxValueType& type, const void* instance) {
  // Through a temporary: the instance may live inside this value.
  VyRxValue copy(type, instance);
  *this = copy;
}

VyString VyRxValue::toString(int format) const { return m_pType->toString(valuePtr(), format); }

bool VyRxValue::operator==(const VyRxValue& other) const {
  if (m_pType != other.m_pType)
    return false;
  const void* a = valuePtr();
  const void* b = other.valuePtr();
  return a && b && m_pType->equalTo(a, b);
}

const VyRxEnumTag* VyRxValue::enumTag() const {
  const IVyRxEnumeration* e = m_pType->enumeration();
  if (!e)
    return nullptr;
  int32_t n = e->count();
  for (int32_t i = 0; i < n; ++i)
    if (e->valueAt(i) == *this)
      return &e->getAt(i);
  return nullptr;
}

const VyRxValue& VyRxValue::empty() {
  if (VyRxValue* v = g_valueEmpty.load(std::memory_order_acquire))
    return *v;
  std::lock_guard<std::mutex> guard(g_valueEmptyLock);
  VyRxValue* v = g_valueEmpty.load(std::memory_order_relaxed);
  if (!v) {
    void* place = vyAllocObjectOrThrow(sizeof(VyRxValue));
    v = ::new (place) VyRxValue();
    g_valueEmpty.store(v, std::memory_order_release);
  }
  return *v;
}

void VyRxValue::releaseEmpty() {
  std::lock_guard<std::mutex> guard(g_valueEmptyLock);
  if (VyRxValue* v = g_valueEmpty.exchange(nullptr, std::memory_order_acq_rel)) {
    v->~VyRxValue();
    vyFreeMemory(v);
  }
}

// ---- Boxed values
// ---------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyRxBoxedValue, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxBoxedValueOnStack, VyRxBoxedValue, nullptr)

VySmartPtr<VyRxBoxedValue> VyRxBoxedValue::box(const VyRxValue& value) {
  return VyRxObjectImpl<VyRxBoxedValueOnHeap, VyRxBoxedValue>::createObject(value);
}

const VyRxValue* VyRxBoxedValue::unbox(const VyRxObject* object) {
  VySmartPtr<VyRxBoxedValue> boxed = VySmartPtr<VyRxBoxedValue>::query(object);
  return boxed ? static_cast<const VyRxBoxedValue*>(boxed.get())->value() : nullptr;
}

VyRxValue* VyRxBoxedValue::unbox(VyRxObject* object) {
  VySmartPtr<VyRxBoxedValue> boxed = VySmartPtr<VyRxBoxedValue>::query(object);
  return boxed ? boxed->value() : nullptr;
}

VySmartPtr<VyRxObject> VyRxBoxedValue::clone() const {
  return VySmartPtr<VyRxObject>(box(*value()).detach(), kVyRxObjAttach);
}

void VyRxBoxedValue::copyFrom(const VyRxObject* source) {
  if (const VyRxValue* v = unbox(source))
    *value() = *v;
}

bool VyRxBoxedValue::isEqualTo(const VyRxObject* other) const {
  const VyRxValue* v = unbox(other);
  return v && *value() == *v;
}
