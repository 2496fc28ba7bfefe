#include "kit/runtime/VyRxValueType.h"

#include <atomic>
#include <mutex>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"

// ---- Class record of a descriptor ---------------------------------------------------------------

namespace {
// Descriptors are built like any class record except for these values.
constexpr uint16_t kValueTypeDwgVersion = 32766;
} // namespace

VY_RX_DEFINE_MEMBERS(VyRxValueType, VyRxClass, nullptr)

void VyRxValueType::registerRecord(VyRxValueType* type, const char16_t* name,
                                   VyRxMembersBuilder membersBuilder, void* membersBuilderData) {
  vyrxFillClassRecord(type, VyString(name), VyRxValueType::desc(), nullptr, kValueTypeDwgVersion,
                      0, 0, VyString(), VyString(), nullptr, 0, membersBuilder,
                      membersBuilderData);
}

VySmartPtr<VyRxObject> VyRxValueType::create() const {
  VyRxValue value;
  defaultValue(value);
  return VySmartPtr<VyRxObject>(VyRxBoxedValue::box(value).detach(), kVyRxObjAttach);
}

void VyRxValueType::defaultValue(VyRxValue& value) const { value = VyRxValue::empty(); }

void VyRxValueType::throwNullInstance() { throw VyError(VyString(u"Value instance is null")); }

// ---- Text forms
// -----------------------------------------------------------------------------------

namespace {

template <class N> VyString valueTypeFormat(const char16_t* fmt, N n) {
  VyString text;
  text.format(fmt, n);
  return text;
}

} // namespace

VyString vyrxValueToString(signed char value, int) { return valueTypeFormat(u"%i", int(value)); }
VyString vyrxValueToString(unsigned char value, int) {
  return valueTypeFormat(u"%u", unsigned(value));
}
VyString vyrxValueToString(bool value, int) { return VyString(value ? u"true" : u"false"); }
VyString vyrxValueToString(short value, int) { return valueTypeFormat(u"%d", int(value)); }
VyString vyrxValueToString(unsigned short value, int) {
  return valueTypeFormat(u"%u", unsigned(value));
}
VyString vyrxValueToString(int value, int) { return valueTypeFormat(u"%d", value); }
VyString vyrxValueToString(long value, int) { return valueTypeFormat(u"%ld", value); }
VyString vyrxValueToString(unsigned long value, int) { return valueTypeFormat(u"%lu", value); }
VyString vyrxValueToString(double value, int) { return valueTypeFormat(u"%g", value); }
VyString vyrxValueToString(float value, int) { return valueTypeFormat(u"%g", double(value)); }
VyString vyrxValueToString(const char16_t* value, int) { return VyString(value); }
VyString vyrxValueToString(const VyString& value, int) { return value; }

bool vyrxValueEqual(const char16_t* const& a, const char16_t* const& b) {
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  size_t i = 0;
  for (; a[i] && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

// ---- Built-in descriptors ---------------------------------------------------------------------

namespace {

// A pointer to a wide string: its text, and "Empty value instance" for no instance.
class ValueTypeWideText : public VyRxValueTypePOD<const char16_t*> {
protected:
  VyString toStringHook(const void* instance, int format) const override {
    if (!instance)
      throw VyError(VyString(u"Empty value instance"));
    return vyrxValueToString(*static_cast<const char16_t* const*>(instance), format);
  }
};

// A database handle: eight bytes, written as hexadecimal digits. No instance gives no text.
struct ValueTypeHandleBits {
  uint64_t value;
};
VyString vyrxValueToString(const ValueTypeHandleBits& handle, int) {
  return valueTypeFormat(u"%llX", static_cast<unsigned long long>(handle.value));
}
class ValueTypeDbHandle : public VyRxValueTypePOD<ValueTypeHandleBits> {
protected:
  VyString toStringHook(const void* instance, int format) const override {
    if (!instance)
      return VyString();
    return VyRxValueTypePOD<ValueTypeHandleBits>::toStringHook(instance, format);
  }
};

// A transparency: one 32-bit word, written as its number.
struct ValueTypeTransparencyBits {
  uint32_t value;
};
VyString vyrxValueToString(const ValueTypeTransparencyBits& transparency, int) {
  return valueTypeFormat(u"%u", unsigned(transparency.value));
}

// The process-wide pointer of one descriptor with the lock that guards its creation.
struct ValueTypeSlot {
  std::atomic<VyRxValueType*> type{nullptr};
  std::mutex lock;
};

template <class Family>
const VyRxValueType& valueTypeGet(ValueTypeSlot& slot, const char16_t* name) {
  if (VyRxValueType* t = slot.type.load(std::memory_order_acquire))
    return *t;
  std::lock_guard<std::mutex> guard(slot.lock);
  VyRxValueType* t = slot.type.load(std::memory_order_relaxed);
  if (!t) {
    t = vyrxCreateValueType<Family>(name);
    slot.type.store(t, std::memory_order_release);
  }
  return *t;
}

ValueTypeSlot g_valueTypeVoid;
ValueTypeSlot g_valueTypeSChar;
ValueTypeSlot g_valueTypeUChar;
ValueTypeSlot g_valueTypeBool;
ValueTypeSlot g_valueTypeShort;
ValueTypeSlot g_valueTypeUShort;
ValueTypeSlot g_valueTypeInt;
ValueTypeSlot g_valueTypeLong;
ValueTypeSlot g_valueTypeULong;
ValueTypeSlot g_valueTypeDouble;
ValueTypeSlot g_valueTypeFloat;
ValueTypeSlot g_valueTypeWideText;
ValueTypeSlot g_valueTypeDbHandle;
ValueTypeSlot g_valueTypeCmTransparency;
ValueTypeSlot g_valueTypeString;

// In the order of removal at the stop.
ValueTypeSlot* const g_valueTypeSlots[] = {
    &g_valueTypeSChar,          &g_valueTypeUChar,  &g_valueTypeBool,     &g_valueTypeShort,
    &g_valueTypeUShort,         &g_valueTypeInt,    &g_valueTypeLong,     &g_valueTypeULong,
    &g_valueTypeDouble,         &g_valueTypeFloat,  &g_valueTypeWideText, &g_valueTypeDbHandle,
    &g_valueTypeCmTransparency, &g_valueTypeString, &g_valueTypeVoid,
};

// Names that the stop also clears from the class dictionary when a descriptor sits there.
const char16_t* const kValueTypeFurtherNames[] = {
    u"VyAnsiString",
    u"VyArray<bool>",
    u"VyArray<double>",
    u"VyArray<float>",
    u"VyArray<signed char>",
    u"VyArray<char>",
    u"VyArray<short>",
    u"VyArray<int>",
    u"VyArray<long>",
    u"VyArray<unsigned char>",
    u"VyArray<unsigned short>",
    u"VyArray<unsigned int>",
    u"VyArray<unsigned long>",
    u"VyArray<long long>",
    u"VyArray<unsigned long long>",
    u"VyArray<VyRxValue>",
    u"VyArray<VyAnsiString>",
    u"VyArray<VyString>",
    u"char",
    u"unsigned int",
    u"long long",
    u"unsigned long long",
    u"VyRxClass*",
    u"VyRxObjectPtr",
};

} // namespace

const VyRxValueType& vyrxValueTypeVoid() {
  return valueTypeGet<VyRxValueTypeVoid>(g_valueTypeVoid, u"void");
}
const VyRxValueType& vyrxValueTypeDbHandle() {
  return valueTypeGet<ValueTypeDbHandle>(g_valueTypeDbHandle, u"VyDbHandle");
}
const VyRxValueType& vyrxValueTypeCmTransparency() {
  return valueTypeGet<VyRxValueTypePOD<ValueTypeTransparencyBits>>(g_valueTypeCmTransparency,
                                                                   u"VyCmTransparency");
}

#define VY_RX_DEFINE_VALUE_TYPE_DESC(T, Family, Slot, Name)                                        \
  const VyRxValueType& VyRxValueTypeDesc<T>::value() { return valueTypeGet<Family>(Slot, Name); }
VY_RX_DEFINE_VALUE_TYPE_DESC(signed char, VyRxValueTypePOD<signed char>, g_valueTypeSChar,
                             u"signed char")
VY_RX_DEFINE_VALUE_TYPE_DESC(unsigned char, VyRxValueTypePOD<unsigned char>, g_valueTypeUChar,
                             u"unsigned char")
VY_RX_DEFINE_VALUE_TYPE_DESC(bool, VyRxValueTypePOD<bool>, g_valueTypeBool, u"bool")
VY_RX_DEFINE_VALUE_TYPE_DESC(short, VyRxValueTypePOD<short>, g_valueTypeShort, u"short")
VY_RX_DEFINE_VALUE_TYPE_DESC(unsigned short, VyRxValueTypePOD<unsigned short>, g_valueTypeUShort,
                             u"unsigned short")
VY_RX_DEFINE_VALUE_TYPE_DESC(int, VyRxValueTypePOD<int>, g_valueTypeInt, u"int")
VY_RX_DEFINE_VALUE_TYPE_DESC(long, VyRxValueTypePOD<long>, g_valueTypeLong, u"long")
VY_RX_DEFINE_VALUE_TYPE_DESC(unsigned long, VyRxValueTypePOD<unsigned long>, g_valueTypeULong,
                             u"unsigned long")
VY_RX_DEFINE_VALUE_TYPE_DESC(double, VyRxValueTypePOD<double>, g_valueTypeDouble, u"double")
VY_RX_DEFINE_VALUE_TYPE_DESC(float, VyRxValueTypePOD<float>, g_valueTypeFloat, u"float")
VY_RX_DEFINE_VALUE_TYPE_DESC(const char16_t*, ValueTypeWideText, g_valueTypeWideText,
                             u"const VyChar*")
VY_RX_DEFINE_VALUE_TYPE_DESC(VyString, VyRxNonBlittableType<VyString>, g_valueTypeString,
                             u"VyString")
#undef VY_RX_DEFINE_VALUE_TYPE_DESC

// ---- Start and stop
// -------------------------------------------------------------------------------

void vyrxInitValueTypes() {
  VyRxBoxedValue::rxInit();
  VyRxBoxedValueOnStack::rxInit();
  VyRxValueType::rxInit();
}

void vyrxUninitValueTypes() {
  VyRxValue::releaseEmpty();
  for (ValueTypeSlot* slot : g_valueTypeSlots) {
    std::lock_guard<std::mutex> guard(slot->lock);
    if (VyRxValueType* t = slot->type.exchange(nullptr, std::memory_order_acq_rel))
      VyRxValueType::deleteRecord(t);
  }
  if (VyRxDictionary* dict = vyrxCachedClassDictionary()) {
    for (const char16_t* name : kValueTypeFurtherNames) {
      VyString key(name);
      VySmartPtr<VyRxObject> stored = dict->getAt(key);
      if (stored && stored->isKindOf(VyRxValueType::desc()))
        dict->remove(key);
    }
  }
  VyRxBoxedValue::rxUninit();
  VyRxBoxedValueOnStack::rxUninit();
  VyRxValueType::rxUninit();
}
