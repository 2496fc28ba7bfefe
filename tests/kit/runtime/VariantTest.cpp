#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/runtime/VyVariant.h"

namespace {

constexpr int kVarTestBadType = 68;

int varTestCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError_InvalidVariantType& e) {
    return e.resultCode();
  } catch (const VyError& e) {
    return -e.resultCode(); // some other error kind
  }
  return 0;
}

// Exposes the payload bytes, to show what a switch of kind does to them.
class VarTestPeek : public VyVariant {
public:
  uint64_t bytes() const {
    uint64_t v;
    std::memcpy(&v, m_data, 8);
    return v;
  }
  void poke(uint64_t v) { std::memcpy(m_data, &v, 8); }
};

// A derived kind with a code of its own (10), stored as 32-bit plain data.
class VarTestExtended : public VyVariant {
public:
  void setTen(int32_t v) { *switchTo<int32_t>(kNextType) = v; }
  int32_t ten() const {
    requireType(kNextType);
    return *payload<int32_t>();
  }

protected:
  void setVarType(int32_t newType, int32_t& type, void* data) override {
    if (newType == kNextType) {
      if (type != kNextType) {
        VyVariant::setVarType(kVoid, type, data);
        std::memset(data, 0, 8);
      }
      type = newType;
      return;
    }
    if (type == kNextType)
      type = kVoid;
    VyVariant::setVarType(newType, type, data);
  }
};

VySmartPtr<VyRxObject> varTestObject() { return VyRxObjectImpl<VyRxObject>::createObject(); }

// The getters by name, each run against a variant.
const std::vector<std::pair<std::string, std::function<void(const VyVariant&)>>>& varTestGetters() {
  static const std::vector<std::pair<std::string, std::function<void(const VyVariant&)>>> g = {
      {"string", [](const VyVariant& v) { v.getString(); }},
      {"ansi", [](const VyVariant& v) { v.getAnsiString(); }},
      {"bool", [](const VyVariant& v) { v.getBool(); }},
      {"int8", [](const VyVariant& v) { v.getInt8(); }},
      {"int16", [](const VyVariant& v) { v.getInt16(); }},
      {"int32", [](const VyVariant& v) { v.getInt32(); }},
      {"int64", [](const VyVariant& v) { v.getInt64(); }},
      {"double", [](const VyVariant& v) { v.getDouble(); }},
      {"object", [](const VyVariant& v) { v.getRxObjectPtr(); }},
      {"int32 ptr", [](const VyVariant& v) { v.getInt32Ptr(); }},
      {"string array", [](const VyVariant& v) { v.getStringArray(); }},
      {"double array ptr", [](const VyVariant& v) { v.getDoubleArrayPtr(); }},
  };
  return g;
}

} // namespace

TEST(Variant, NewVariantIsEmptyAndEveryGetterRefuses) {
  VyVariant v;
  EXPECT_EQ(v.varType(), 0);
  EXPECT_TRUE(v.isEmpty());
  for (const auto& [name, get] : varTestGetters())
    EXPECT_EQ(varTestCode([&] { get(v); }), kVarTestBadType) << name;
}

// Each setter: the code it gives and which getters accept the result.
TEST(Variant, TypeCodesAndAcceptedGetters) {
  static int32_t i32 = 0;
  static VyDoubleArray dArr;
  struct Case {
    const char* setter;
    std::function<void(VyVariant&)> set;
    int32_t code;
    std::vector<std::string> accepted;
  };
  const Case cases[] = {
      {"string", [](VyVariant& v) { v.setString(u"a"); }, 1, {"string"}},
      {"bool",
       [](VyVariant& v) { v.setBool(true); },
       2,
       {"bool", "int8", "int16", "int32", "int64"}},
      {"int8", [](VyVariant& v) { v.setInt8(1); }, 3, {"int8", "int16", "int32", "int64"}},
      {"int16", [](VyVariant& v) { v.setInt16(1); }, 4, {"int16", "int32", "int64"}},
      {"int32", [](VyVariant& v) { v.setInt32(1); }, 5, {"int32", "int64"}},
      {"int64", [](VyVariant& v) { v.setInt64(1); }, 6, {"int64"}},
      {"double", [](VyVariant& v) { v.setDouble(1); }, 7, {"double"}},
      {"ansi", [](VyVariant& v) { v.setAnsiString("a"); }, 8, {"ansi"}},
      {"object", [](VyVariant& v) { v.setRxObjectPtr(varTestObject()); }, 9, {"object"}},
      {"int32 ptr", [](VyVariant& v) { v.setInt32Ptr(&i32); }, 69, {"int32 ptr"}},
      {"string array",
       [](VyVariant& v) { v.setStringArray(VyStringArray()); },
       129,
       {"string array"}},
      {"double array ptr",
       [](VyVariant& v) { v.setDoubleArrayPtr(&dArr); },
       199,
       {"double array ptr"}},
  };
  for (const Case& c : cases) {
    VyVariant v;
    c.set(v);
    EXPECT_EQ(v.varType(), c.code) << c.setter;
    for (const auto& [name, get] : varTestGetters()) {
      bool accepted = std::find(c.accepted.begin(), c.accepted.end(), name) != c.accepted.end();
      EXPECT_EQ(varTestCode([&] { get(v); }), accepted ? 0 : kVarTestBadType)
          << c.setter << " read as " << name;
    }
  }
}

TEST(Variant, EveryKindHasItsFourCodes) {
  VyString s;
  bool b = false;
  int8_t i8 = 0;
  int16_t i16 = 0;
  int64_t i64 = 0;
  double d = 0;
  VyAnsiString a;
  VySmartPtr<VyRxObject> o;
  VyStringArray sa;
  VyBoolArray ba;
  VyInt8Array i8a;
  VyInt16Array i16a;
  VyInt32Array i32a;
  VyInt64Array i64a;
  VyAnsiStringArray aa;
  VyRxObjectPtrArray oa;
  VyVariant v;
  const std::vector<std::pair<int32_t, std::function<void()>>> cases = {
      {65, [&] { v.setStringPtr(&s); }},
      {66, [&] { v.setBoolPtr(&b); }},
      {67, [&] { v.setInt8Ptr(&i8); }},
      {68, [&] { v.setInt16Ptr(&i16); }},
      {70, [&] { v.setInt64Ptr(&i64); }},
      {71, [&] { v.setDoublePtr(&d); }},
      {72, [&] { v.setAnsiStringPtr(&a); }},
      {73, [&] { v.setRxObjectPtrPtr(&o); }},
      {129, [&] { v.setStringArray(sa); }},
      {130, [&] { v.setBoolArray(ba); }},
      {131, [&] { v.setInt8Array(i8a); }},
      {132, [&] { v.setInt16Array(i16a); }},
      {133, [&] { v.setInt32Array(i32a); }},
      {134, [&] { v.setInt64Array(i64a); }},
      {135, [&] { v.setDoubleArray(VyDoubleArray()); }},
      {136, [&] { v.setAnsiStringArray(aa); }},
      {137, [&] { v.setRxObjectPtrArray(oa); }},
      {193, [&] { v.setStringArrayPtr(&sa); }},
      {194, [&] { v.setBoolArrayPtr(&ba); }},
      {195, [&] { v.setInt8ArrayPtr(&i8a); }},
      {196, [&] { v.setInt16ArrayPtr(&i16a); }},
      {197, [&] { v.setInt32ArrayPtr(&i32a); }},
      {198, [&] { v.setInt64ArrayPtr(&i64a); }},
      {200, [&] { v.setAnsiStringArrayPtr(&aa); }},
      {201, [&] { v.setRxObjectPtrArrayPtr(&oa); }},
  };
  for (const auto& [code, set] : cases) {
    set();
    EXPECT_EQ(v.varType(), code);
    // A copy keeps the code and the same referenced value.
    VyVariant copy(v);
    EXPECT_EQ(copy.varType(), code);
  }
  v.setInt16Ptr(&i16);
  EXPECT_EQ(v.getInt16Ptr(), &i16);
  EXPECT_EQ(VyVariant(v).getInt16Ptr(), &i16);
}

TEST(Variant, NarrowSignedIntegersReadSignExtended) {
  VyVariant v;
  v.setInt8(-1);
  EXPECT_EQ(v.getInt8(), -1);
  EXPECT_EQ(v.getInt16(), -1);
  EXPECT_EQ(v.getInt32(), -1);
  EXPECT_EQ(v.getInt64(), -1);
  v.setInt16(-300);
  EXPECT_EQ(v.getInt32(), -300);
  EXPECT_EQ(v.getInt64(), -300);
  v.setInt32(INT32_MIN);
  EXPECT_EQ(v.getInt64(), INT32_MIN);
  EXPECT_THROW(v.getDouble(), VyError_InvalidVariantType);
  v.setBool(true);
  EXPECT_EQ(v.getInt32(), 1);
  EXPECT_EQ(v.getInt64(), 1);
  v.setInt8(-128);
  EXPECT_EQ(v.getInt64(), -128);
}

TEST(Variant, SwitchingKindStartsPayloadAtZeroButSameKindKeepsUpperBytes) {
  VarTestPeek v;
  v.setInt32(1);
  v.poke(0xAAAAAAAA00000001u);
  v.setInt32(2); // the same kind writes only its own width
  EXPECT_EQ(v.bytes(), 0xAAAAAAAA00000002u);
  EXPECT_EQ(v.getInt64(), 2); // read as its own kind, whatever lies above it
  v.setInt16(3);              // another width: a fresh payload
  EXPECT_EQ(v.bytes(), 3u);
  v.poke(0xFFFFFFFFFFFFFFFFu);
  v.setDouble(0.5);
  v.setBool(true);
  EXPECT_EQ(v.bytes(), 1u);
}

TEST(Variant, SwitchingFromTextReleasesTheString) {
  VyString text(u"held in a variant");
  VyVariant v;
  v.setString(text);
  EXPECT_EQ(text.data(), v.getString().data()); // shared block
  EXPECT_EQ(text.data()->refCount, 2);
  v.setInt32(3);
  EXPECT_EQ(text.data()->refCount, 1);
  EXPECT_EQ(v.getInt32(), 3);
  VarTestPeek p;
  p.setString(text);
  p.setInt32(0);
  EXPECT_EQ(p.bytes(), 0u);
}

TEST(Variant, ObjectsAreCounted) {
  VySmartPtr<VyRxObject> obj = varTestObject();
  {
    VyVariant v;
    v.setRxObjectPtr(obj);
    EXPECT_EQ(obj->referenceCount(), 2u);
    v.setRxObjectPtr(obj.get()); // the held object again
    EXPECT_EQ(obj->referenceCount(), 2u);
    VyVariant copy(v);
    EXPECT_EQ(obj->referenceCount(), 3u);
    EXPECT_EQ(copy.getRxObjectPtr().get(), obj.get());
    copy.setRxObjectPtr(nullptr);
    EXPECT_EQ(obj->referenceCount(), 2u);
    EXPECT_EQ(copy.varType(), VyVariant::kRxObjectPtr);
  }
  EXPECT_EQ(obj->referenceCount(), 1u);
}

TEST(Variant, ArraysAreSharedNotCopied) {
  VyDoubleArray values{1.0, 2.0, 3.0};
  VyVariant v;
  v.setDoubleArray(values);
  EXPECT_EQ(values.bufferRefCount(), 2);
  VyVariant copy(v);
  EXPECT_EQ(values.bufferRefCount(), 3);
  EXPECT_EQ(copy.getDoubleArray().getPtr(), values.getPtr());
  // Writing through the variant unshares only its own array.
  copy.asDoubleArray()[0] = 9.0;
  EXPECT_EQ(values.getAt(0), 1.0);
  EXPECT_EQ(copy.getDoubleArray()[0], 9.0);
  EXPECT_EQ(values.bufferRefCount(), 2);
  // The variant's release of a string array destroys its strings at the last reference.
  VyString s(u"element");
  {
    VyVariant sv;
    sv.setStringArray(VyStringArray{s, s});
    EXPECT_EQ(s.data()->refCount, 3);
  }
  EXPECT_EQ(s.data()->refCount, 1);
}

TEST(Variant, AssignmentCopiesEveryKindAndRefusesUnknownCodes) {
  VyVariant a;
  a.setAnsiString("narrow");
  VyVariant b;
  b.setDouble(2.5);
  b = a;
  EXPECT_EQ(b.varType(), VyVariant::kAnsiString);
  EXPECT_EQ(b.getAnsiString().data(), a.getAnsiString().data());
  b = VyVariant();
  EXPECT_TRUE(b.isEmpty());

  VarTestExtended ext;
  ext.setTen(42);
  EXPECT_EQ(ext.varType(), 10);
  EXPECT_EQ(ext.ten(), 42);
  VyVariant target;
  target.setInt16(-5);
  EXPECT_EQ(varTestCode([&] { target = ext; }), kVarTestBadType);
  EXPECT_EQ(target.getInt16(), -5); // unchanged
  EXPECT_EQ(ext.ten(), 42);
  // The derived kind passes every other code to the base.
  ext.setString(u"base kind");
  EXPECT_TRUE(ext.getString() == u"base kind");
  ext.setTen(1);
  EXPECT_EQ(ext.ten(), 1);
}

TEST(Variant, UnknownCodesHaveNoFactory) {
  for (int32_t code : {10, 11, 63, 64, 74, 128, 138, 192, 202, 0x100, -1})
    EXPECT_EQ(VyVariant::typeFactory(code), nullptr) << code;
  // Kinds of one width share a factory; by-reference codes all use the 64-bit one.
  EXPECT_EQ(VyVariant::typeFactory(69), VyVariant::typeFactory(6));
  EXPECT_EQ(VyVariant::typeFactory(201), VyVariant::typeFactory(6));
  EXPECT_NE(VyVariant::typeFactory(5), VyVariant::typeFactory(6));
  EXPECT_NE(VyVariant::typeFactory(129), VyVariant::typeFactory(136));
}

TEST(Variant, RxVariantIsAPlainRuntimeObject) {
  VyVariant value;
  value.setInt32(12);
  VyRxVariantPtr rv = VyRxVariant::createObject(value);
  EXPECT_EQ(rv->referenceCount(), 1u);
  EXPECT_EQ(rv->runtimeClass(), VyRxObject::desc());
  EXPECT_EQ(rv->getInt32(), 12);
  VySmartPtr<VyRxObject> asObject(rv.get());
  EXPECT_EQ(rv->referenceCount(), 2u);
}

namespace {

// A property published the way devices publish theirs: bits per pixel as a 32-bit integer.
class VarTestOwner : public VyRxObject {
public:
  int32_t bitsPerPixel = 24;
};

class VarTestBitsProp : public VyRxPropDesc {
public:
  VyString name() const override { return VyString(u"BitPerPixel"); }
  VyRxVariantPtr prop(const VyRxObject* owner) const override {
    VyRxVariantPtr v = VyRxVariant::createObject();
    v->setInt32(static_cast<const VarTestOwner*>(owner)->bitsPerPixel);
    return v;
  }
  void setProp(VyRxObject* owner, const VyRxVariant& value) const override {
    static_cast<VarTestOwner*>(owner)->bitsPerPixel = value.getInt32();
  }
};

} // namespace

TEST(Variant, PropertyDescriptorRejectsAValueOfAnotherKind) {
  VySmartPtr<VarTestOwner> owner = VyRxObjectImpl<VarTestOwner>::createObject();
  VySmartPtr<VyRxPropDesc> desc = VyRxObjectImpl<VarTestBitsProp, VyRxPropDesc>::createObject();
  EXPECT_EQ(desc->prop(owner.get())->getInt32(), 24);
  VyRxVariantPtr v = VyRxVariant::createObject();
  v->setInt16(8); // a narrower integer is accepted
  desc->setProp(owner.get(), *v);
  EXPECT_EQ(owner->bitsPerPixel, 8);
  v->setString(u"8");
  EXPECT_EQ(varTestCode([&] { desc->setProp(owner.get(), *v); }), kVarTestBadType);
  EXPECT_EQ(owner->bitsPerPixel, 8);
}
