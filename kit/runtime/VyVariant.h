#pragma once
// VyVariant: one value of a fixed set of kinds (text, narrow text, boolean, integers, double,
// counted object), each also by reference, as an array and as a pointer to an array. The type
// code selects a type factory that constructs and destroys the payload, so strings, arrays and
// objects held in a variant are owned correctly. Derived variants add codes of their own by
// overriding setVarType.
//
// VyRxVariant is the counted runtime-object form; counted variants carry property values
// between property descriptors (VyRxPropDesc) and their users.
#include <cstdint>
#include <new>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

// A getter or a copy met a variant of another kind: code 68 ("Invalid ResBuf").
class VyError_InvalidVariantType : public VyError {
public:
  VyError_InvalidVariantType();
};

class VyVariant {
public:
  // Type codes: a kind, optionally marked by reference (0x40), as an array (0x80) or both.
  enum Type : int32_t {
    kVoid = 0,
    kString = 1,
    kBool = 2,
    kInt8 = 3,
    kInt16 = 4,
    kInt32 = 5,
    kInt64 = 6,
    kDouble = 7,
    kAnsiString = 8,
    kRxObjectPtr = 9,
    kNextType = 10, // first code free for derived variants
    kByRef = 0x40,
    kArray = 0x80,
  };

  // Constructs and destroys the payload of a type code in place.
  class TypeFactory {
  public:
    virtual void construct(void* data) const = 0;
    virtual void destroy(void* data) const = 0;

  protected:
    ~TypeFactory() = default;
  };
  // The factory of a code of the table above; null for any other code.
  static const TypeFactory* typeFactory(int32_t type);

protected:
  // Switches the payload to a new code: when the factories of the old and the new code differ,
  // the old one destroys the payload and the new one constructs it. Derived variants give their
  // own codes their own factories and pass every other code here. An unknown code throws
  // VyError_InvalidVariantType and changes nothing.
  virtual void setVarType(int32_t newType, int32_t& type, void* data);

public:
  // A derived variant with codes of its own copies them in its own copy constructor: this one
  // knows only the codes of the table.
  VyVariant() = default;
  VyVariant(const VyVariant& source) { *this = source; }
  virtual ~VyVariant();
  // Strings and arrays end up shared, objects counted. A source code outside the table throws
  // VyError_InvalidVariantType and leaves both variants unchanged.
  VyVariant& operator=(const VyVariant& source);

  int32_t varType() const { return m_type; }
  bool isEmpty() const { return m_type == kVoid; }
  void clear() { setVarType(kVoid, m_type, m_data); }

  // Values. The integer getters widen any narrower integer kind (sign-extended) and a boolean.
  const VyString& getString() const;
  const VyAnsiString& getAnsiString() const;
  bool getBool() const;
  int8_t getInt8() const;
  int16_t getInt16() const;
  int32_t getInt32() const;
  int64_t getInt64() const;
  double getDouble() const;
  const VySmartPtr<VyRxObject>& getRxObjectPtr() const;

  VyVariant& setString(const VyString& value);
  VyVariant& setAnsiString(const VyAnsiString& value);
  VyVariant& setBool(bool value);
  VyVariant& setInt8(int8_t value);
  VyVariant& setInt16(int16_t value);
  VyVariant& setInt32(int32_t value);
  VyVariant& setInt64(int64_t value);
  VyVariant& setDouble(double value);
  // Holds the object with a reference; setting the held object again changes no count.
  VyVariant& setRxObjectPtr(const VyRxObject* value);
  VyVariant& setRxObjectPtr(const VySmartPtr<VyRxObject>& value) {
    return setRxObjectPtr(value.get());
  }

  // By reference (the caller owns the value), arrays (shared with the given array) and pointers
  // to arrays. Each getter accepts only its own code.
#define VY_VARIANT_FORMS(Name, T, ArrayT)                                                          \
  T* get##Name##Ptr() const;                                                                       \
  VyVariant& set##Name##Ptr(T* value);                                                             \
  const ArrayT& get##Name##Array() const;                                                          \
  ArrayT& as##Name##Array();                                                                       \
  VyVariant& set##Name##Array(const ArrayT& value);                                                \
  ArrayT* get##Name##ArrayPtr() const;                                                             \
  VyVariant& set##Name##ArrayPtr(ArrayT* value);
  VY_VARIANT_FORMS(String, VyString, VyStringArray)
  VY_VARIANT_FORMS(Bool, bool, VyBoolArray)
  VY_VARIANT_FORMS(Int8, int8_t, VyInt8Array)
  VY_VARIANT_FORMS(Int16, int16_t, VyInt16Array)
  VY_VARIANT_FORMS(Int32, int32_t, VyInt32Array)
  VY_VARIANT_FORMS(Int64, int64_t, VyInt64Array)
  VY_VARIANT_FORMS(Double, double, VyDoubleArray)
  VY_VARIANT_FORMS(AnsiString, VyAnsiString, VyAnsiStringArray)
  VY_VARIANT_FORMS(RxObjectPtr, VySmartPtr<VyRxObject>, VyRxObjectPtrArray)
#undef VY_VARIANT_FORMS

protected:
  // The payload seen as the object its code names.
  template <class T> T* payload() { return std::launder(reinterpret_cast<T*>(m_data)); }
  template <class T> const T* payload() const {
    return std::launder(reinterpret_cast<const T*>(m_data));
  }
  // The held boolean or integer of a kind up to the given one, sign-extended.
  int64_t integerUpTo(int32_t widest) const;
  // Checks the code, throwing VyError_InvalidVariantType on a mismatch.
  void requireType(int32_t type) const;
  // Switches to the code and returns the payload.
  template <class T> T* switchTo(int32_t type) {
    setVarType(type, m_type, m_data);
    return payload<T>();
  }

  int32_t m_type = kVoid;
  alignas(8) unsigned char m_data[8] = {};
};

// The counted runtime-object form of a variant. It has no class record of its own: it answers
// runtimeClass and queryProtocol as a plain VyRxObject. Created as VyRxObjectImpl<VyRxVariant>.
class VyRxVariant : public VyRxObject, public VyVariant {
public:
  VyRxVariant() = default;
  explicit VyRxVariant(const VyVariant& value) : VyVariant(value) {}
  VyRxVariant& operator=(const VyVariant& value) {
    VyVariant::operator=(value);
    return *this;
  }
  static VySmartPtr<VyRxVariant> createObject();
  static VySmartPtr<VyRxVariant> createObject(const VyVariant& value);
};

using VyRxVariantPtr = VySmartPtr<VyRxVariant>;

// A published property: its name, and reading and writing it on an owner object through a
// counted variant. Writing reads the variant with the getter of the property's kind, so a value
// of another kind is rejected with VyError_InvalidVariantType.
class VyRxPropDesc : public VyRxObject {
public:
  virtual VyString name() const = 0;
  virtual VyRxVariantPtr prop(const VyRxObject* owner) const = 0;
  virtual void setProp(VyRxObject* owner, const VyRxVariant& value) const = 0;
};
