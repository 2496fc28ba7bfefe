#pragma once
// Value types: class records that describe plain data (numbers, strings, handles, colours,
// points, enumerations) with the size of an instance and the operations to copy, compare, print
// and default-construct it. Reflection describes property values through them.
//
// Families: VyRxValueTypePOD<T> (plain data copied byte for byte), VyRxNonBlittableType<T> (data
// with a constructor and destructor), VyRxValueTypeVoid (the empty value) and VyRxEnumType<E>
// (enumerations, built by the modules that own them).
#include <cstdint>
#include <cstring>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyString.h"

class VyRxEnumTag;

// Copying, assigning and destroying instances of a type with a constructor and destructor.
class IVyRxNonBlittableType {
public:
  virtual void construct(void* destination, const void* source) const = 0;
  virtual void assign(void* destination, const void* source) const = 0;
  virtual void destruct(void* instance) const = 0;

protected:
  ~IVyRxNonBlittableType() = default;
};

// The tags of an enumeration type, in enumerator order.
class IVyRxEnumeration {
public:
  virtual int32_t count() const = 0;
  virtual const VyRxEnumTag& getAt(int32_t index) const = 0;
  // The value the tag at the index stands for (typed as the enumeration).
  virtual const VyRxValue& valueAt(int32_t index) const = 0;

protected:
  ~IVyRxEnumeration() = default;
};

class VyRxValueType : public VyRxClass {
public:
  VY_RX_DECLARE_MEMBERS(VyRxValueType);

  // A new heap boxed value holding the type's default value.
  VySmartPtr<VyRxObject> create() const override;

  virtual const IVyRxNonBlittableType* nonBlittable() const { return nullptr; }
  virtual const IVyRxEnumeration* enumeration() const { return nullptr; }
  virtual const void* extraInterface1() const { return nullptr; }
  virtual const void* extraInterface2() const { return nullptr; }
  // Fills the value with the type's default; the base gives a copy of the empty value.
  virtual void defaultValue(VyRxValue& value) const;
  virtual bool operationA(const void* a, const void* b, const void* c) const {
    return operationAHook(a, b, c);
  }
  virtual bool operationB(const void* a, const void* b) const { return operationBHook(a, b); }
  virtual VyString operationC(const void* a) const { return operationCHook(a); }
  // The text of an instance; the format number is passed on to the type.
  virtual VyString toString(const void* instance, int format) const {
    return toStringHook(instance, format);
  }

  bool equalTo(const void* a, const void* b) const { return equalToHook(a, b); }
  // Bytes of an instance.
  uint32_t size() const { return m_nSize; }

  // Makes a descriptor a class record: fills it with the type's name (parent "VyRxValueType",
  // DWG version 32766, no module data) and enters it in the class dictionary when that exists.
  // The descriptor must be fully constructed and on the heap (VyRxObjectImpl).
  static void registerRecord(VyRxValueType* type, const char16_t* name,
                             VyRxMembersBuilder membersBuilder = nullptr,
                             void* membersBuilderData = nullptr);
  // Removes a descriptor's dictionary entry and releases its creation reference.
  static void deleteRecord(VyRxValueType* type) { vyrxDeleteClass(type); }

protected:
  explicit VyRxValueType(uint32_t size) : m_nSize(size) {}

  virtual VyString toStringHook(const void* instance, int format) const = 0;
  virtual bool equalToHook(const void* a, const void* b) const = 0;
  virtual bool operationAHook(const void*, const void*, const void*) const { return false; }
  virtual bool operationBHook(const void*, const void*) const { return false; }
  virtual VyString operationCHook(const void*) const { return VyString(); }

  // Raises "Value instance is null" (313) for printing a null instance.
  [[noreturn]] static void throwNullInstance();

private:
  uint32_t m_nSize;
};

// Creates a descriptor of the family on the heap ("bad allocation" when memory fails) and makes
// it a registered class record. The result owns the creation reference.
template <class Family, class... Args>
Family* vyrxCreateValueType(const char16_t* name, Args&&... args) {
  auto* type = new VyRxObjectImpl<Family>(static_cast<Args&&>(args)...);
  try {
    VyRxValueType::registerRecord(type, name);
  } catch (...) {
    type->releaseReference();
    throw;
  }
  return type;
}

// Text and equality of plain instances. A module's own plain type gets its text from an
// overload of vyrxValueToString next to the type; equality uses operator== when the type has one
// and the bytes otherwise.
VyString vyrxValueToString(signed char value, int format);
VyString vyrxValueToString(unsigned char value, int format);
VyString vyrxValueToString(bool value, int format);
VyString vyrxValueToString(short value, int format);
VyString vyrxValueToString(unsigned short value, int format);
VyString vyrxValueToString(int value, int format);
VyString vyrxValueToString(long value, int format);
VyString vyrxValueToString(unsigned long value, int format);
VyString vyrxValueToString(double value, int format);
VyString vyrxValueToString(float value, int format);
VyString vyrxValueToString(const char16_t* value, int format);
VyString vyrxValueToString(const VyString& value, int format);

// Enumerations print as their number.
template <class E>
requires __is_enum(E) VyString vyrxValueToString(E value, int format) {
  return vyrxValueToString(static_cast<long>(value), format);
}

// Same pointer, or both non-null and the wide strings equal.
bool vyrxValueEqual(const char16_t* const& a, const char16_t* const& b);
template <class T> bool vyrxValueEqual(const T& a, const T& b) {
  if constexpr (requires { a == b; })
    return a == b;
  else
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T> class VyRxValueTypePOD : public VyRxValueType {
public:
  VyRxValueTypePOD() : VyRxValueType(sizeof(T)) {}
  void defaultValue(VyRxValue& value) const override {
    T zero{};
    value.assign(*this, &zero);
  }

protected:
  VyString toStringHook(const void* instance, int format) const override {
    if (!instance)
      throwNullInstance();
    return vyrxValueToString(*static_cast<const T*>(instance), format);
  }
  bool equalToHook(const void* a, const void* b) const override {
    if (!a || !b)
      return a == b;
    return vyrxValueEqual(*static_cast<const T*>(a), *static_cast<const T*>(b));
  }
};

template <class T> class VyRxNonBlittableType : public VyRxValueType {
public:
  VyRxNonBlittableType() : VyRxValueType(sizeof(T)) {}
  const IVyRxNonBlittableType* nonBlittable() const override { return &m_nonBlittable; }
  void defaultValue(VyRxValue& value) const override {
    T empty{};
    value.assign(*this, &empty);
  }

protected:
  VyString toStringHook(const void* instance, int format) const override {
    if (!instance)
      throwNullInstance();
    return vyrxValueToString(*static_cast<const T*>(instance), format);
  }
  bool equalToHook(const void* a, const void* b) const override {
    if (!a || !b)
      return a == b;
    return vyrxValueEqual(*static_cast<const T*>(a), *static_cast<const T*>(b));
  }

private:
  class NonBlittable final : public IVyRxNonBlittableType {
  public:
    void construct(void* destination, const void* source) const override {
      ::new (destination) T(*static_cast<const T*>(source));
    }
    void assign(void* destination, const void* source) const override {
      *static_cast<T*>(destination) = *static_cast<const T*>(source);
    }
    void destruct(void* instance) const override { static_cast<T*>(instance)->~T(); }
  };
  NonBlittable m_nonBlittable;
};

// The type of the empty value.
class VyRxValueTypeVoid : public VyRxValueType {
public:
  VyRxValueTypeVoid() : VyRxValueType(0) {}

protected:
  VyString toStringHook(const void*, int) const override { return VyString(); }
  // The first two 32-bit words of the storage.
  bool equalToHook(const void* a, const void* b) const override {
    if (!a || !b)
      return a == b;
    return std::memcmp(a, b, 8) == 0;
  }
};

// An enumeration type: plain data whose tags name its values. The owning module appends one tag
// per enumerator, in enumerator order.
template <class E> class VyRxEnumType : public VyRxValueTypePOD<E>, public IVyRxEnumeration {
public:
  const IVyRxEnumeration* enumeration() const override { return this; }
  int32_t count() const override { return static_cast<int32_t>(m_tags.length()); }
  const VyRxEnumTag& getAt(int32_t index) const override {
    return *m_tags.at(static_cast<uint32_t>(index));
  }
  const VyRxValue& valueAt(int32_t index) const override {
    return m_values.at(static_cast<uint32_t>(index));
  }
  // Adds the tag of one enumerator (the type keeps a reference) and the value it names.
  template <class Tag> void append(const VySmartPtr<Tag>& tag, E value) {
    const VyRxEnumTag* t = tag.get();
    m_values.append(VyRxValue(*this, &value));
    m_tags.append(t);
    m_holds.append(VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(tag.get())));
  }

private:
  // The tags as they are read, and the references that keep them; the tag type is declared
  // with the members, so only its base is needed here.
  VyArray<const VyRxEnumTag*, VyMemoryAllocator<const VyRxEnumTag*>> m_tags;
  VyArray<VySmartPtr<VyRxObject>> m_holds;
  VyArray<VyRxValue> m_values;
};

// The built-in descriptors, each made on first use. "VyDbHandle" (8 bytes, a 64-bit handle) and
// "VyCmTransparency" (a 32-bit transparency word) belong to types defined by other subsystems,
// which bind them with VyRxValueTypeDesc.
const VyRxValueType& vyrxValueTypeVoid();
const VyRxValueType& vyrxValueTypeDbHandle();
const VyRxValueType& vyrxValueTypeCmTransparency();

// Registers the class records of values and value types: "VyRxBoxedValue",
// "VyRxBoxedValueOnStack" and "VyRxValueType" (runtime start).
void vyrxInitValueTypes();
// Removes the built-in descriptors, the shared empty value and the class records registered by
// vyrxInitValueTypes (runtime stop).
void vyrxUninitValueTypes();
