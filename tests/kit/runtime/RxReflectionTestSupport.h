#pragma once
// Shared pieces of the reflection tests: the records that the runtime start would make, a member
// anyone can name, and a compound value type (a 3D point) whose members are properties.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyRxValueType.h"
#include "kit/runtime/VyString.h"

inline std::string rxReflTestUtf8(const VyString& s) { return s.toUtf8(); }

// The code of the VyError the call throws, or eOk.
inline VyResult rxReflTestCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.resultCode();
  }
  return eOk;
}

// The class dictionary, the value-type records and the reflection records, without starting the
// whole runtime.
class RxReflTestBase : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyRxClass::desc()) {
      VyRxClass::rxInit();
      m_ownClassRecord = true;
    }
    if (!vyrxCachedClassDictionary()) {
      m_dict = vyrxNewCaseInsensitiveDictionary();
      vyrxSetCachedClassDictionary(m_dict.get());
    }
    vyrxInitValueTypes();
    vyrxInitReflectionClasses();
  }
  void TearDown() override {
    vyrxUninitReflectionClasses();
    vyrxUninitValueTypes();
    if (m_dict) {
      vyrxSetCachedClassDictionary(nullptr);
      m_dict.release();
    }
    if (m_ownClassRecord)
      VyRxClass::rxUninit();
  }

  VySmartPtr<VyRxDictionary> m_dict;
  bool m_ownClassRecord = false;
};

// True once class records keep their reflected members and attributes.
inline bool rxReflTestClassRecordsKeepMembers() {
  VyRxClass* cls = VyRxClass::desc();
  return cls && cls->attributes() != nullptr;
}

#define RX_REFL_TEST_NEEDS_CLASS_MEMBERS()                                                         \
  do {                                                                                             \
    if (!rxReflTestClassRecordsKeepMembers())                                                      \
      GTEST_SKIP() << "class records do not keep reflected members yet";                           \
  } while (0)

// A member with no behaviour of its own.
class RxReflTestMember : public VyRxMember {
public:
  static VySmartPtr<RxReflTestMember> make(const char16_t* name, const VyRxObject* owner,
                                           const VyRxValueType* type = nullptr) {
    VySmartPtr<RxReflTestMember> m(new VyRxObjectImpl<RxReflTestMember>(), kVyRxObjAttach);
    m->initialize(VyString(name), type, owner);
    return m;
  }
  void setup(const char16_t* name, const VyRxValueType* type, const VyRxObject* owner) {
    initialize(VyString(name), type, owner);
  }
};

// ---- A compound value type ----------------------------------------------------------------------

struct RxReflTestPoint {
  double x = 0, y = 0, z = 0;
  bool operator==(const RxReflTestPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

inline VyString vyrxValueToString(const RxReflTestPoint& p, int) {
  VyString s;
  s.format(u"(%g,%g,%g)", p.x, p.y, p.z);
  return s;
}

using RxReflTestPointType = VyRxValueTypePOD<RxReflTestPoint>;

// One coordinate of a boxed point: 4 for an object that is not a boxed value, 302 for a boxed
// value of another type, as the modules' member properties answer.
class RxReflTestCoord : public VyRxProperty {
public:
  static VySmartPtr<RxReflTestCoord> make(const char16_t* name, int axis,
                                          const VyRxValueType* pointType) {
    VySmartPtr<RxReflTestCoord> p(new VyRxObjectImpl<RxReflTestCoord>(), kVyRxObjAttach);
    p->initialize(VyString(name), &VyRxValueTypeDesc<double>::value(), pointType);
    p->m_axis = axis;
    p->m_pPointType = pointType;
    return p;
  }

  VyResult readValue(const VyRxObject* object, VyRxValue& value) const override {
    const RxReflTestPoint* p = point(object);
    if (!p)
      return object && VyRxBoxedValue::unbox(object) ? eObjectHasWrongType : eNotApplicable;
    value = VyRxValue(m_axis == 0 ? p->x : m_axis == 1 ? p->y : p->z);
    return eOk;
  }
  VyResult writeValue(VyRxObject* object, const VyRxValue& value) const override {
    auto* p = const_cast<RxReflTestPoint*>(point(object));
    if (!p)
      return object && VyRxBoxedValue::unbox(object) ? eObjectHasWrongType : eNotApplicable;
    const double* d = value.valueAs<double>();
    if (!d)
      return eInvalidInput;
    (m_axis == 0 ? p->x : m_axis == 1 ? p->y : p->z) = *d;
    return eOk;
  }

private:
  const RxReflTestPoint* point(const VyRxObject* object) const {
    const VyRxValue* v = VyRxBoxedValue::unbox(object);
    if (!v || &v->type() != m_pPointType)
      return nullptr;
    return static_cast<const RxReflTestPoint*>(v->valuePtr());
  }

  int m_axis = 0;
  const VyRxValueType* m_pPointType = nullptr;
};

// Members "X", "Y" and "Z" of the point type, in this order. The user word counts the calls.
inline void rxReflTestPointMembers(VyRxMemberCollectionBuilder& builder, void* calls) {
  if (calls)
    ++*static_cast<int*>(calls);
  const auto* type = static_cast<const VyRxValueType*>(builder.owner());
  builder.add(RxReflTestCoord::make(u"X", 0, type).get());
  builder.add(RxReflTestCoord::make(u"Y", 1, type).get());
  builder.add(RxReflTestCoord::make(u"Z", 2, type).get());
}

// A registered point type with those members; removed with VyRxValueType::deleteRecord.
inline RxReflTestPointType* rxReflTestMakePointType(const char16_t* name, int* calls = nullptr) {
  auto* type = new VyRxObjectImpl<RxReflTestPointType>();
  VyRxValueType::registerRecord(type, name, rxReflTestPointMembers, calls);
  return type;
}

inline VyRxValue rxReflTestPointValue(const VyRxValueType& type, double x, double y, double z) {
  RxReflTestPoint p{x, y, z};
  return VyRxValue(type, &p);
}
