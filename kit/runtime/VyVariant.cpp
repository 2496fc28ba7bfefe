#include "kit/runtime/VyVariant.h"

namespace {

static_assert(sizeof(VyString) <= 8 && sizeof(VyAnsiString) <= 8 &&
                  sizeof(VySmartPtr<VyRxObject>) <= 8 && sizeof(VyStringArray) <= 8,
              "every payload fits the variant's 8 bytes");

// Empty: nothing to build or destroy.
class VariantVoidFactory final : public VyVariant::TypeFactory {
public:
  void construct(void*) const override {}
  void destroy(void*) const override {}
};

// Plain data: the 8 payload bytes start at zero. One instance per width, so that switching
// between kinds of different widths starts the value afresh.
template <class T> class VariantMemFactory final : public VyVariant::TypeFactory {
public:
  void construct(void* data) const override { std::memset(data, 0, 8); }
  void destroy(void*) const override {}
};

// Strings, smart pointers and arrays: default-constructed and destroyed in place.
template <class T> class VariantObjFactory final : public VyVariant::TypeFactory {
public:
  void construct(void* data) const override { ::new (data) T(); }
  void destroy(void* data) const override { std::launder(static_cast<T*>(data))->~T(); }
};

constinit const VariantVoidFactory g_variantVoidFactory;
constinit const VariantMemFactory<bool> g_variantBoolFactory;
constinit const VariantMemFactory<int8_t> g_variantInt8Factory;
constinit const VariantMemFactory<int16_t> g_variantInt16Factory;
constinit const VariantMemFactory<int32_t> g_variantInt32Factory;
constinit const VariantMemFactory<int64_t> g_variantInt64Factory;
constinit const VariantMemFactory<double> g_variantDoubleFactory;
constinit const VariantObjFactory<VyString> g_variantStringFactory;
constinit const VariantObjFactory<VyAnsiString> g_variantAnsiStringFactory;
constinit const VariantObjFactory<VySmartPtr<VyRxObject>> g_variantObjectFactory;
constinit const VariantObjFactory<VyStringArray> g_variantStringArrayFactory;
constinit const VariantObjFactory<VyBoolArray> g_variantBoolArrayFactory;
constinit const VariantObjFactory<VyInt8Array> g_variantInt8ArrayFactory;
constinit const VariantObjFactory<VyInt16Array> g_variantInt16ArrayFactory;
constinit const VariantObjFactory<VyInt32Array> g_variantInt32ArrayFactory;
constinit const VariantObjFactory<VyInt64Array> g_variantInt64ArrayFactory;
constinit const VariantObjFactory<VyDoubleArray> g_variantDoubleArrayFactory;
constinit const VariantObjFactory<VyAnsiStringArray> g_variantAnsiStringArrayFactory;
constinit const VariantObjFactory<VyRxObjectPtrArray> g_variantObjectArrayFactory;

} // namespace

VyError_InvalidVariantType::VyError_InvalidVariantType() : VyError(eInvalidResBuf) {}

const VyVariant::TypeFactory* VyVariant::typeFactory(int32_t type) {
  switch (type) {
  case kVoid:
    return &g_variantVoidFactory;
  case kString:
    return &g_variantStringFactory;
  case kAnsiString:
    return &g_variantAnsiStringFactory;
  case kRxObjectPtr:
    return &g_variantObjectFactory;
  case kBool:
    return &g_variantBoolFactory;
  case kInt8:
    return &g_variantInt8Factory;
  case kInt16:
    return &g_variantInt16Factory;
  case kInt32:
    return &g_variantInt32Factory;
  case kInt64:
    return &g_variantInt64Factory;
  case kDouble:
    return &g_variantDoubleFactory;
  case kArray | kString:
    return &g_variantStringArrayFactory;
  case kArray | kBool:
    return &g_variantBoolArrayFactory;
  case kArray | kInt8:
    return &g_variantInt8ArrayFactory;
  case kArray | kInt16:
    return &g_variantInt16ArrayFactory;
  case kArray | kInt32:
    return &g_variantInt32ArrayFactory;
  case kArray | kInt64:
    return &g_variantInt64ArrayFactory;
  case kArray | kDouble:
    return &g_variantDoubleArrayFactory;
  case kArray | kAnsiString:
    return &g_variantAnsiStringArrayFactory;
  case kArray | kRxObjectPtr:
    return &g_variantObjectArrayFactory;
  default:
    break;
  }
  // By reference and pointers to arrays hold only a pointer.
  int32_t kind = type & ~(kByRef | kArray);
  if ((type & kByRef) && (type & ~(kByRef | kArray | 0x3F)) == 0 && kind >= kString &&
      kind <= kRxObjectPtr)
    return &g_variantInt64Factory;
  return nullptr;
}

VyVariant::~VyVariant() {
  // Codes of derived variants are gone by now; only the table's own codes own a payload here.
  if (const TypeFactory* f = typeFactory(m_type))
    f->destroy(m_data);
  m_type = kVoid;
}

void VyVariant::setVarType(int32_t newType, int32_t& type, void* data) {
  const TypeFactory* newFactory = typeFactory(newType);
  if (!newFactory)
    throw VyError_InvalidVariantType();
  const TypeFactory* oldFactory = typeFactory(type);
  if (oldFactory != newFactory) {
    if (oldFactory)
      oldFactory->destroy(data);
    newFactory->construct(data);
  }
  type = newType;
}

void VyVariant::requireType(int32_t type) const {
  if (m_type != type)
    throw VyError_InvalidVariantType();
}

VyVariant& VyVariant::operator=(const VyVariant& source) {
  if (this == &source)
    return *this;
  switch (source.m_type) {
  case kVoid:
    setVarType(kVoid, m_type, m_data);
    break;
  case kString:
    setString(source.getString());
    break;
  case kAnsiString:
    setAnsiString(source.getAnsiString());
    break;
  case kRxObjectPtr:
    setRxObjectPtr(source.getRxObjectPtr());
    break;
  case kBool:
    setBool(source.getBool());
    break;
  case kInt8:
    setInt8(source.getInt8());
    break;
  case kInt16:
    setInt16(source.getInt16());
    break;
  case kInt32:
    setInt32(source.getInt32());
    break;
  case kInt64:
    setInt64(source.getInt64());
    break;
  case kDouble:
    setDouble(source.getDouble());
    break;
#define VY_VARIANT_COPY_FORMS(Name, Kind)                                                          \
  case kByRef | Kind:                                                                              \
    set##Name##Ptr(source.get##Name##Ptr());                                                       \
    break;                                                                                         \
  case kArray | Kind:                                                                              \
    set##Name##Array(source.get##Name##Array());                                                   \
    break;                                                                                         \
  case kByRef | kArray | Kind:                                                                     \
    set##Name##ArrayPtr(source.get##Name##ArrayPtr());                                             \
    break;
    VY_VARIANT_COPY_FORMS(String, kString)
    VY_VARIANT_COPY_FORMS(Bool, kBool)
    VY_VARIANT_COPY_FORMS(Int8, kInt8)
    VY_VARIANT_COPY_FORMS(Int16, kInt16)
    VY_VARIANT_COPY_FORMS(Int32, kInt32)
    VY_VARIANT_COPY_FORMS(Int64, kInt64)
    VY_VARIANT_COPY_FORMS(Double, kDouble)
    VY_VARIANT_COPY_FORMS(AnsiString, kAnsiString)
    VY_VARIANT_COPY_FORMS(RxObjectPtr, kRxObjectPtr)
#undef VY_VARIANT_COPY_FORMS
  default:
    throw VyError_InvalidVariantType();
  }
  return *this;
}

const VyString& VyVariant::getString() const {
  requireType(kString);
  return *payload<VyString>();
}

const VyAnsiString& VyVariant::getAnsiString() const {
  requireType(kAnsiString);
  return *payload<VyAnsiString>();
}

const VySmartPtr<VyRxObject>& VyVariant::getRxObjectPtr() const {
  requireType(kRxObjectPtr);
  return *payload<VySmartPtr<VyRxObject>>();
}

bool VyVariant::getBool() const {
  requireType(kBool);
  return *payload<bool>();
}

// Integer getters read the value as its own kind and widen it, so a narrower signed value keeps
// its sign (an 8-bit -1 reads as -1 through every wider getter).
int64_t VyVariant::integerUpTo(int32_t widest) const {
  if (m_type < kBool || m_type > widest)
    throw VyError_InvalidVariantType();
  switch (m_type) {
  case kBool:
    return *payload<bool>() ? 1 : 0;
  case kInt8:
    return *payload<int8_t>();
  case kInt16:
    return *payload<int16_t>();
  case kInt32:
    return *payload<int32_t>();
  default:
    return *payload<int64_t>();
  }
}

int8_t VyVariant::getInt8() const { return static_cast<int8_t>(integerUpTo(kInt8)); }
int16_t VyVariant::getInt16() const { return static_cast<int16_t>(integerUpTo(kInt16)); }
int32_t VyVariant::getInt32() const { return static_cast<int32_t>(integerUpTo(kInt32)); }
int64_t VyVariant::getInt64() const { return integerUpTo(kInt64); }

double VyVariant::getDouble() const {
  requireType(kDouble);
  return *payload<double>();
}

VyVariant& VyVariant::setString(const VyString& value) {
  *switchTo<VyString>(kString) = value;
  return *this;
}

VyVariant& VyVariant::setAnsiString(const VyAnsiString& value) {
  *switchTo<VyAnsiString>(kAnsiString) = value;
  return *this;
}

VyVariant& VyVariant::setRxObjectPtr(const VyRxObject* value) {
  // The smart pointer's assignment does nothing when the object is already held.
  *switchTo<VySmartPtr<VyRxObject>>(kRxObjectPtr) = const_cast<VyRxObject*>(value);
  return *this;
}

VyVariant& VyVariant::setBool(bool value) {
  *switchTo<bool>(kBool) = value;
  return *this;
}
VyVariant& VyVariant::setInt8(int8_t value) {
  *switchTo<int8_t>(kInt8) = value;
  return *this;
}
VyVariant& VyVariant::setInt16(int16_t value) {
  *switchTo<int16_t>(kInt16) = value;
  return *this;
}
VyVariant& VyVariant::setInt32(int32_t value) {
  *switchTo<int32_t>(kInt32) = value;
  return *this;
}
VyVariant& VyVariant::setInt64(int64_t value) {
  *switchTo<int64_t>(kInt64) = value;
  return *this;
}
VyVariant& VyVariant::setDouble(double value) {
  *switchTo<double>(kDouble) = value;
  return *this;
}

#define VY_VARIANT_DEFINE_FORMS(Name, T, ArrayT, Kind)                                             \
  T* VyVariant::get##Name##Ptr() const {                                                           \
    requireType(kByRef | Kind);                                                                    \
    return *payload<T*>();                                                                         \
  }                                                                                                \
  VyVariant& VyVariant::set##Name##Ptr(T* value) {                                                 \
    *switchTo<T*>(kByRef | Kind) = value;                                                          \
    return *this;                                                                                  \
  }                                                                                                \
  const ArrayT& VyVariant::get##Name##Array() const {                                              \
    requireType(kArray | Kind);                                                                    \
    return *payload<ArrayT>();                                                                     \
  }                                                                                                \
  ArrayT& VyVariant::as##Name##Array() {                                                           \
    requireType(kArray | Kind);                                                                    \
    return *payload<ArrayT>();                                                                     \
  }                                                                                                \
  VyVariant& VyVariant::set##Name##Array(const ArrayT& value) {                                    \
    *switchTo<ArrayT>(kArray | Kind) = value;                                                      \
    return *this;                                                                                  \
  }                                                                                                \
  ArrayT* VyVariant::get##Name##ArrayPtr() const {                                                 \
    requireType(kByRef | kArray | Kind);                                                           \
    return *payload<ArrayT*>();                                                                    \
  }                                                                                                \
  VyVariant& VyVariant::set##Name##ArrayPtr(ArrayT* value) {                                       \
    *switchTo<ArrayT*>(kByRef | kArray | Kind) = value;                                            \
    return *this;                                                                                  \
  }
VY_VARIANT_DEFINE_FORMS(String, VyString, VyStringArray, kString)
VY_VARIANT_DEFINE_FORMS(Bool, bool, VyBoolArray, kBool)
VY_VARIANT_DEFINE_FORMS(Int8, int8_t, VyInt8Array, kInt8)
VY_VARIANT_DEFINE_FORMS(Int16, int16_t, VyInt16Array, kInt16)
VY_VARIANT_DEFINE_FORMS(Int32, int32_t, VyInt32Array, kInt32)
VY_VARIANT_DEFINE_FORMS(Int64, int64_t, VyInt64Array, kInt64)
VY_VARIANT_DEFINE_FORMS(Double, double, VyDoubleArray, kDouble)
VY_VARIANT_DEFINE_FORMS(AnsiString, VyAnsiString, VyAnsiStringArray, kAnsiString)
VY_VARIANT_DEFINE_FORMS(RxObjectPtr, VySmartPtr<VyRxObject>, VyRxObjectPtrArray, kRxObjectPtr)
#undef VY_VARIANT_DEFINE_FORMS

VySmartPtr<VyRxVariant> VyRxVariant::createObject() {
  return VyRxObjectImpl<VyRxVariant>::createObject();
}

VySmartPtr<VyRxVariant> VyRxVariant::createObject(const VyVariant& value) {
  return VyRxObjectImpl<VyRxVariant>::createObject(value);
}
