#pragma once
// VyRxValue: one instance of plain data together with its value type (VyRxValueType). Data of up
// to 24 bytes lives inside the value; larger data lives in one heap block from the memory
// functions. VyRxBoxedValue wraps a value in a runtime object, so that it can travel where a
// VyRxObject is expected.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyRxValueType;
class VyRxEnumTag;

// The descriptor of a C++ type: VyRxValueTypeDesc<T>::value() returns it. The built-in types are
// bound below; a module that defines a value type binds its own type next to it.
template <class T> struct VyRxValueTypeDesc;

#define VY_RX_DECLARE_VALUE_TYPE_DESC(T)                                                           \
  template <> struct VyRxValueTypeDesc<T> { static const VyRxValueType& value(); };
VY_RX_DECLARE_VALUE_TYPE_DESC(signed char)
VY_RX_DECLARE_VALUE_TYPE_DESC(unsigned char)
VY_RX_DECLARE_VALUE_TYPE_DESC(bool)
VY_RX_DECLARE_VALUE_TYPE_DESC(short)
VY_RX_DECLARE_VALUE_TYPE_DESC(unsigned short)
VY_RX_DECLARE_VALUE_TYPE_DESC(int)
VY_RX_DECLARE_VALUE_TYPE_DESC(long)
VY_RX_DECLARE_VALUE_TYPE_DESC(unsigned long)
VY_RX_DECLARE_VALUE_TYPE_DESC(double)
VY_RX_DECLARE_VALUE_TYPE_DESC(float)
VY_RX_DECLARE_VALUE_TYPE_DESC(const char16_t*)
VY_RX_DECLARE_VALUE_TYPE_DESC(VyString)

template <class T>
concept VyRxHasValueType = requires {
  VyRxValueTypeDesc<T>::value();
};

class VyRxValue {
public:
  // Inline storage; larger instances live on the heap.
  static constexpr uint32_t kInlineSize = 24;

  // The empty value: type "void", storage zero.
  VyRxValue();
  // A copy of an instance of the type.
  VyRxValue(const VyRxValueType& type, const void* instance);
  // From any type bound to a descriptor (every built-in scalar, VyString, ...).
  template <class T>
  requires VyRxHasValueType<T> VyRxValue(const T& value)
      : VyRxValue(VyRxValueTypeDesc<T>::value(), &value) {}
  // A pointer to a wide string (the pointer is the value; the text is not copied).
  VyRxValue(const char16_t* text);
  VyRxValue(const VyRxValue& source);
  VyRxValue& operator=(const VyRxValue& source);
  ~VyRxValue();

  const VyRxValueType& type() const { return *m_pType; }
  // The instance: the storage, or the heap block's data.
  const void* valuePtr() const;
  void* valuePtr();
  bool isEmpty() const;
  // The instance as T when the value's type is T's descriptor, else null.
  template <class T> const T* valueAs() const {
    return m_pType == &VyRxValueTypeDesc<T>::value() ? static_cast<const T*>(valuePtr()) : nullptr;
  }
  template <class T> T* valueAs() {
    return m_pType == &VyRxValueTypeDesc<T>::value() ? static_cast<T*>(valuePtr()) : nullptr;
  }
  // Replaces the value by a copy of an instance of the type.
  void assign(const VyRxValueType& type, const void* instance);

  // The text of the value through its type.
  VyString toString(int format = 0) const;
  // Same type and the type finds the instances equal.
  bool operator==(const VyRxValue& other) const;
  bool operator!=(const VyRxValue& other) const { return !(*this == other); }
  // For a value of an enumeration type, the first tag whose value equals this one; else null.
  const VyRxEnumTag* enumTag() const;

  // The shared empty value, made on first use.
  static const VyRxValue& empty();
  // Frees the shared empty value (runtime stop); the next use makes it again.
  static void releaseEmpty();

  // True when the instance of the type lives on the heap.
  static bool isOnHeap(const VyRxValueType& type);

private:
  const VyRxValueType* m_pType;
  alignas(8) unsigned char m_storage[kInlineSize];

  unsigned char* heapBlock() const;
  void setHeapBlock(unsigned char* block);
  void initFrom(const VyRxValueType& type, const void* instance, bool wholeStorage);
  void destroyInstance();
  void makeVoid();
};

// A value wrapped in a runtime object.
class VyRxBoxedValue : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxBoxedValue);

  virtual const VyRxValue* value() const = 0;
  virtual VyRxValue* value() = 0;

  // A new heap box (count 1) holding a copy of the value.
  static VySmartPtr<VyRxBoxedValue> box(const VyRxValue& value);
  // The value of a boxed object; null for null or for any other object.
  static const VyRxValue* unbox(const VyRxObject* object);
  static VyRxValue* unbox(VyRxObject* object);

  // A new heap box holding a copy of the value.
  VySmartPtr<VyRxObject> clone() const override;
  // Takes the value of another boxed value; any other object is ignored.
  void copyFrom(const VyRxObject* source) override;
  // True when the other object is a boxed value with an equal value.
  bool isEqualTo(const VyRxObject* other) const override;
};

using VyRxBoxedValuePtr = VySmartPtr<VyRxBoxedValue>;

// A box over a value that someone else owns; counting does nothing.
class VyRxBoxedValueOnStack : public VyStaticRxObject<VyRxBoxedValue> {
public:
  VY_RX_DECLARE_MEMBERS(VyRxBoxedValueOnStack);

  explicit VyRxBoxedValueOnStack(VyRxValue& value) : m_pValue(&value) {}
  const VyRxValue* value() const override { return m_pValue; }
  VyRxValue* value() override { return m_pValue; }

private:
  VyRxValue* m_pValue;
};

// A box holding its own value; created as VyRxObjectImpl<VyRxBoxedValueOnHeap>. It answers as
// "VyRxBoxedValue".
class VyRxBoxedValueOnHeap : public VyRxBoxedValue {
public:
  VyRxBoxedValueOnHeap() = default;
  explicit VyRxBoxedValueOnHeap(const VyRxValue& value) : m_value(value) {}
  const VyRxValue* value() const override { return &m_value; }
  VyRxValue* value() override { return &m_value; }

private:
  VyRxValue m_value;
};
