#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyRxValueType.h"
#include "kit/runtime/VyString.h"

// Defined with this binary's memory functions: makes the next n allocations fail on this thread.
void vyTestFailNextAllocations(int n);

namespace {

std::string valTestUtf8(const VyString& s) { return s.toUtf8(); }

// Plain data too large to be held inline.
struct ValTestBig {
  double d[5];
  bool operator==(const ValTestBig& o) const {
    for (int i = 0; i < 5; ++i)
      if (d[i] != o.d[i])
        return false;
    return true;
  }
};
VyString vyrxValueToString(const ValTestBig& v, int) {
  VyString s;
  s.format(u"big %g", v.d[0]);
  return s;
}

// Larger still, to move a heap value between block sizes.
struct ValTestHuge {
  int64_t n[8];
};
VyString vyrxValueToString(const ValTestHuge& v, int) {
  VyString s;
  s.format(u"huge %lld", static_cast<long long>(v.n[0]));
  return s;
}

// Data with a constructor and destructor that is held on the heap.
struct ValTestBigText {
  VyString text;
  double pad[3] = {};
  bool operator==(const ValTestBigText& o) const { return text == o.text; }
};
VyString vyrxValueToString(const ValTestBigText& v, int) { return v.text; }

enum ValTestColor : int { kValTestRed = 1, kValTestBlue = 7 };

VyResult valTestCodeOf(const std::function<void()>& f, std::string* text = nullptr) {
  try {
    f();
  } catch (const VyError& e) {
    if (text)
      *text = e.describe().toUtf8();
    return e.resultCode();
  }
  return eOk;
}

bool valTestInside(const VyRxValue& v) {
  auto* p = static_cast<const unsigned char*>(v.valuePtr());
  auto* self = reinterpret_cast<const unsigned char*>(&v);
  return p >= self && p < self + sizeof(VyRxValue);
}

} // namespace

// A class dictionary and the records of values, as the runtime start provides them.
class ValueTypesTest : public ::testing::Test {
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
  }
  void TearDown() override {
    vyrxUninitValueTypes();
    if (m_dict) {
      vyrxSetCachedClassDictionary(nullptr);
      m_dict.release();
    }
    if (m_ownClassRecord)
      VyRxClass::rxUninit();
  }
  VyRxDictionary* dict() const { return vyrxCachedClassDictionary(); }

  VySmartPtr<VyRxDictionary> m_dict;
  bool m_ownClassRecord = false;
};

// Copy, compare and print for every built-in type.
TEST_F(ValueTypesTest, BuiltInTypes) {
  static const char16_t kText[] = u"text";
  struct Case {
    std::string name;
    VyRxValue value;
    VyRxValue other; // same type, another value
    uint32_t size;
    std::string text;
    std::string defaultText;
  };
  const Case cases[] = {
      {"signed char", VyRxValue((signed char)-5), VyRxValue((signed char)3), 1, "-5", "0"},
      {"unsigned char", VyRxValue((unsigned char)200), VyRxValue((unsigned char)3), 1, "200", "0"},
      {"bool", VyRxValue(true), VyRxValue(false), 1, "true", "false"},
      {"short", VyRxValue((short)-300), VyRxValue((short)3), 2, "-300", "0"},
      {"unsigned short", VyRxValue((unsigned short)65535), VyRxValue((unsigned short)3), 2, "65535",
       "0"},
      {"int", VyRxValue(7), VyRxValue(8), 4, "7", "0"},
      {"long", VyRxValue(-7L), VyRxValue(8L), sizeof(long), "-7", "0"},
      {"unsigned long", VyRxValue(4000000000UL), VyRxValue(8UL), sizeof(long), "4000000000", "0"},
      {"double", VyRxValue(0.5), VyRxValue(1.5), 8, "0.5", "0"},
      {"float", VyRxValue(0.25f), VyRxValue(1.5f), 4, "0.25", "0"},
      {"const VyChar*", VyRxValue(kText), VyRxValue(u"other"), sizeof(void*), "text", ""},
      {"VyString", VyRxValue(VyString(u"wide")), VyRxValue(VyString(u"other")), sizeof(VyString),
       "wide", ""},
  };
  for (const Case& c : cases) {
    const VyRxValueType& type = c.value.type();
    EXPECT_EQ(valTestUtf8(type.name()), c.name);
    EXPECT_EQ(type.size(), c.size) << c.name;
    EXPECT_EQ(valTestUtf8(c.value.toString()), c.text) << c.name;
    EXPECT_TRUE(valTestInside(c.value)) << c.name;

    VyRxValue copy(c.value);
    EXPECT_TRUE(copy == c.value) << c.name;
    EXPECT_FALSE(c.other == c.value) << c.name;
    VyRxValue assigned = c.other;
    assigned = c.value;
    EXPECT_TRUE(assigned == c.value) << c.name;
    EXPECT_EQ(valTestUtf8(assigned.toString()), c.text) << c.name;

    // The default value, also through the descriptor's create.
    VyRxValue def;
    type.defaultValue(def);
    EXPECT_EQ(&def.type(), &type) << c.name;
    EXPECT_EQ(valTestUtf8(def.toString()), c.defaultText) << c.name;
    VySmartPtr<VyRxObject> boxed = type.create();
    const VyRxValue* inBox = VyRxBoxedValue::unbox(boxed.get());
    ASSERT_NE(inBox, nullptr) << c.name;
    EXPECT_TRUE(*inBox == def) << c.name;

    // Every descriptor is a record in the class dictionary under its name.
    EXPECT_EQ(dict()->getAt(type.name()).get(), &type) << c.name;
    EXPECT_EQ(type.myParent(), VyRxValueType::desc()) << c.name;
    EXPECT_EQ(type.runtimeClass(), VyRxValueType::desc()) << c.name;
    EXPECT_EQ(type.classVersion(), 32766) << c.name;
    EXPECT_TRUE(type.isKindOf(VyRxClass::desc())) << c.name;
  }
}

TEST_F(ValueTypesTest, EqualityNeedsTheSameDescriptor) {
  EXPECT_FALSE(VyRxValue(7) == VyRxValue(7L));
  EXPECT_TRUE(VyRxValue(7) == VyRxValue(7));
  EXPECT_TRUE(VyRxValue(7) != VyRxValue(8));
  EXPECT_FALSE(VyRxValue(0.0) == VyRxValue(0.0f));
  EXPECT_TRUE(VyRxValue() == VyRxValue());
  EXPECT_FALSE(VyRxValue() == VyRxValue(0));
}

TEST_F(ValueTypesTest, WideTextPointersCompareTheirText) {
  char16_t a[] = u"same";
  char16_t b[] = u"same";
  const char16_t* pa = a;
  const char16_t* pb = b;
  const char16_t* none = nullptr;
  EXPECT_TRUE(VyRxValue(pa) == VyRxValue(pb));
  EXPECT_FALSE(VyRxValue(pa) == VyRxValue(u"sam"));
  EXPECT_FALSE(VyRxValue(none) == VyRxValue(pa));
  EXPECT_FALSE(VyRxValue(pa) == VyRxValue(none));
  EXPECT_TRUE(VyRxValue(none) == VyRxValue(none));
  EXPECT_EQ(valTestUtf8(VyRxValue(none).toString()), "");
  // The pointer is the value: the text is not copied.
  EXPECT_EQ(*VyRxValue(pa).valueAs<const char16_t*>(), pa);
}

TEST_F(ValueTypesTest, PrintingNoInstance) {
  struct Case {
    const VyRxValueType* type;
    VyResult code;
    std::string text;
  };
  const Case cases[] = {
      {&VyRxValueTypeDesc<int>::value(), eExtendedError, "Value instance is null"},
      {&VyRxValueTypeDesc<VyString>::value(), eExtendedError, "Value instance is null"},
      {&vyrxValueTypeCmTransparency(), eExtendedError, "Value instance is null"},
      {&VyRxValueTypeDesc<const char16_t*>::value(), eExtendedError, "Empty value instance"},
      {&vyrxValueTypeVoid(), eOk, ""},
      {&vyrxValueTypeDbHandle(), eOk, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    VyString printed;
    EXPECT_EQ(valTestCodeOf([&] { printed = c.type->toString(nullptr, 0); }, &text), c.code)
        << valTestUtf8(c.type->name());
    EXPECT_EQ(c.code == eOk ? valTestUtf8(printed) : text, c.text) << valTestUtf8(c.type->name());
  }
}

TEST_F(ValueTypesTest, HandleAndTransparencyPrintTheirValue) {
  uint64_t handle = 0x1F2Au;
  VyRxValue h(vyrxValueTypeDbHandle(), &handle);
  EXPECT_EQ(valTestUtf8(h.type().name()), "VyDbHandle");
  EXPECT_EQ(h.type().size(), 8u);
  EXPECT_EQ(valTestUtf8(h.toString()), "1F2A");
  uint64_t other = 0x1F2Bu;
  EXPECT_FALSE(h == VyRxValue(vyrxValueTypeDbHandle(), &other));
  EXPECT_TRUE(h == VyRxValue(h));

  uint32_t word = 0x020000FFu;
  VyRxValue t(vyrxValueTypeCmTransparency(), &word);
  EXPECT_EQ(valTestUtf8(t.type().name()), "VyCmTransparency");
  EXPECT_EQ(t.type().size(), 4u);
  EXPECT_EQ(valTestUtf8(t.toString()), "33554687");
  VyRxValue def;
  t.type().defaultValue(def);
  EXPECT_EQ(valTestUtf8(def.toString()), "0");
}

TEST_F(ValueTypesTest, EmptyValue) {
  VyRxValue v;
  EXPECT_TRUE(v.isEmpty());
  EXPECT_EQ(valTestUtf8(v.type().name()), "void");
  EXPECT_EQ(v.type().size(), 0u);
  EXPECT_EQ(valTestUtf8(v.toString()), "");
  EXPECT_EQ(&VyRxValue::empty(), &VyRxValue::empty());
  EXPECT_TRUE(VyRxValue::empty() == v);
  EXPECT_EQ(v.enumTag(), nullptr);
  // The base default of a value type is the empty value.
  VyRxValue seven(7);
  vyrxValueTypeVoid().defaultValue(seven);
  EXPECT_TRUE(seven.isEmpty());
}

TEST_F(ValueTypesTest, DescriptorsAreMadeOnceAndRemovedAtStop) {
  const VyRxValueType* d = &VyRxValueTypeDesc<double>::value();
  EXPECT_EQ(d, &VyRxValueTypeDesc<double>::value());
  EXPECT_EQ(dict()->getAt(VyString(u"double")).get(), d);
  EXPECT_EQ(dict()->getAt(VyString(u"DOUBLE")).get(), d); // the dictionary ignores case

  // A descriptor registered by someone else under one of the reserved names goes at the stop too.
  VyRxValueType* reserved = vyrxCreateValueType<VyRxValueTypePOD<ValTestBig>>(u"VyArray<int>");
  EXPECT_TRUE(dict()->has(VyString(u"VyArray<int>")));

  vyrxUninitValueTypes();
  EXPECT_FALSE(dict()->has(VyString(u"double")));
  EXPECT_FALSE(dict()->has(VyString(u"void")));
  EXPECT_FALSE(dict()->has(VyString(u"VyArray<int>")));
  EXPECT_EQ(VyRxValueType::desc(), nullptr);
  EXPECT_EQ(VyRxBoxedValue::desc(), nullptr);
  VyRxValueType::deleteRecord(reserved);

  vyrxInitValueTypes();
  EXPECT_TRUE(VyRxValue(1.0) == VyRxValue(1.0));
  EXPECT_TRUE(dict()->has(VyString(u"double")));
  EXPECT_EQ(valTestCodeOf([] { vyrxInitValueTypes(); }), eExtendedError);
}

TEST_F(ValueTypesTest, ThreadsAskingAtOnceGetOneDescriptor) {
  // Freshly stopped: no descriptor exists, so the threads race to make one of each.
  vyrxUninitValueTypes();
  vyrxInitValueTypes();
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  const VyRxValueType* floats[kThreads] = {};
  const VyRxValueType* strings[kThreads] = {};
  const VyRxValueType* handles[kThreads] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      floats[i] = &VyRxValueTypeDesc<float>::value();
      strings[i] = &VyRxValueTypeDesc<VyString>::value();
      handles[i] = &vyrxValueTypeDbHandle();
    });
  }
  for (std::thread& t : threads)
    t.join();
  for (int i = 1; i < kThreads; ++i) {
    EXPECT_EQ(floats[i], floats[0]);
    EXPECT_EQ(strings[i], strings[0]);
    EXPECT_EQ(handles[i], handles[0]);
  }
  EXPECT_EQ(dict()->getAt(VyString(u"float")).get(), floats[0]);
}

TEST_F(ValueTypesTest, InlineAndHeapStorage) {
  VyRxValueType* bigType = vyrxCreateValueType<VyRxValueTypePOD<ValTestBig>>(u"ValTestBig");
  VyRxValueType* hugeType = vyrxCreateValueType<VyRxValueTypePOD<ValTestHuge>>(u"ValTestHuge");
  {
    ValTestBig big{{1.5, 2, 3, 4, 5}};
    VyRxValue v(*bigType, &big);
    EXPECT_TRUE(VyRxValue::isOnHeap(*bigType));
    EXPECT_FALSE(valTestInside(v));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.valuePtr()) % alignof(double), 0u);
    EXPECT_EQ(valTestUtf8(v.toString()), "big 1.5");

    VyRxValue copy(v);
    EXPECT_NE(copy.valuePtr(), v.valuePtr());
    EXPECT_TRUE(copy == v);

    // Same type on the heap: the block is reused.
    ValTestBig other{{9, 0, 0, 0, 0}};
    VyRxValue w(*bigType, &other);
    const void* block = copy.valuePtr();
    copy = w;
    EXPECT_EQ(copy.valuePtr(), block);
    EXPECT_TRUE(copy == w);

    // To a type of another heap size and back.
    ValTestHuge huge{{42, 0, 0, 0, 0, 0, 0, 0}};
    VyRxValue h(*hugeType, &huge);
    copy = h;
    EXPECT_EQ(&copy.type(), hugeType);
    EXPECT_EQ(valTestUtf8(copy.toString()), "huge 42");
    copy = v;
    EXPECT_TRUE(copy == v);

    // Heap to inline and back: the block goes, then comes again.
    copy = VyRxValue(3);
    EXPECT_TRUE(valTestInside(copy));
    EXPECT_EQ(*copy.valueAs<int>(), 3);
    copy = v;
    EXPECT_FALSE(valTestInside(copy));
    EXPECT_TRUE(copy == v);

    // A heap block that cannot be had.
    vyTestFailNextAllocations(1);
    EXPECT_EQ(valTestCodeOf([&] { VyRxValue failed(*bigType, &big); }), eOutOfMemory);
    vyTestFailNextAllocations(0);
  }
  VyRxValueType::deleteRecord(bigType);
  VyRxValueType::deleteRecord(hugeType);
}

TEST_F(ValueTypesTest, NonBlittableDataOnTheHeapIsConstructedAndDestroyed) {
  VyRxValueType* type =
      vyrxCreateValueType<VyRxNonBlittableType<ValTestBigText>>(u"ValTestBigText");
  ASSERT_NE(type->nonBlittable(), nullptr);
  {
    VyString text(u"a shared text block");
    ValTestBigText data{text, {}};
    VyRxValue v(*type, &data);
    EXPECT_FALSE(valTestInside(v));
    EXPECT_EQ(text.data()->refCount, 3); // text, data, the value's copy
    VyRxValue copy(v);
    EXPECT_EQ(text.data()->refCount, 4);
    copy = VyRxValue(1.0); // destroys the instance and frees the block
    EXPECT_EQ(text.data()->refCount, 3);
    copy = v;
    EXPECT_EQ(valTestUtf8(copy.toString()), "a shared text block");
    copy = v; // same type on the heap: assignment
    EXPECT_EQ(text.data()->refCount, 4);
  }
  VyRxValueType::deleteRecord(type);
}

TEST_F(ValueTypesTest, StringValuesShareTheirText) {
  VyString text(u"held");
  VyRxValue s(text);
  EXPECT_EQ(text.data()->refCount, 2);
  EXPECT_EQ(s.valueAs<VyString>()->data(), text.data());
  VyRxValue n(7);
  n = s;
  EXPECT_EQ(valTestUtf8(n.type().name()), "VyString");
  EXPECT_EQ(n.valueAs<VyString>()->data(), text.data());
  EXPECT_EQ(text.data()->refCount, 3);
  n = VyRxValue(7);
  EXPECT_EQ(text.data()->refCount, 2);
  EXPECT_EQ(n.valueAs<VyString>(), nullptr);
  EXPECT_EQ(*n.valueAs<int>(), 7);
}

TEST_F(ValueTypesTest, BoxedValues) {
  VySmartPtr<VyRxBoxedValue> box = VyRxBoxedValue::box(VyRxValue(5));
  EXPECT_EQ(box->referenceCount(), 1u);
  EXPECT_EQ(box->runtimeClass(), VyRxBoxedValue::desc());
  EXPECT_EQ(*box->value()->valueAs<int>(), 5);

  VySmartPtr<VyRxObject> twin = box->clone();
  EXPECT_NE(twin.get(), box.get());
  EXPECT_TRUE(box->isEqualTo(twin.get()));
  EXPECT_EQ(VyRxBoxedValue::unbox(twin.get())->type().size(), 4u);

  VySmartPtr<VyRxBoxedValue> other = VyRxBoxedValue::box(VyRxValue(6));
  EXPECT_FALSE(box->isEqualTo(other.get()));
  box->copyFrom(other.get());
  EXPECT_TRUE(box->isEqualTo(other.get()));

  // Objects that are not boxed values: no value, not equal, nothing copied.
  VySmartPtr<VyRxObject> plain = VyRxObjectImpl<VyRxObject>::createObject();
  EXPECT_EQ(VyRxBoxedValue::unbox(plain.get()), nullptr);
  EXPECT_EQ(VyRxBoxedValue::unbox(static_cast<const VyRxObject*>(nullptr)), nullptr);
  EXPECT_FALSE(box->isEqualTo(plain.get()));
  EXPECT_FALSE(box->isEqualTo(nullptr));
  box->copyFrom(plain.get());
  EXPECT_EQ(*box->value()->valueAs<int>(), 6);

  // A box over a value owned elsewhere.
  VyRxValue owned(VyString(u"outside"));
  VyRxBoxedValueOnStack onStack(owned);
  EXPECT_EQ(onStack.referenceCount(), 1u);
  onStack.addReference();
  EXPECT_EQ(onStack.referenceCount(), 1u);
  EXPECT_EQ(onStack.runtimeClass(), VyRxBoxedValueOnStack::desc());
  EXPECT_TRUE(onStack.isKindOf(VyRxBoxedValue::desc()));
  EXPECT_EQ(VyRxBoxedValue::unbox(&onStack), &owned);
  VySmartPtr<VyRxObject> heapCopy = onStack.clone();
  EXPECT_EQ(heapCopy->runtimeClass(), VyRxBoxedValue::desc());
  EXPECT_TRUE(onStack.isEqualTo(heapCopy.get()));
  onStack.copyFrom(box.get());
  EXPECT_EQ(*owned.valueAs<int>(), 6);
}

TEST_F(ValueTypesTest, EnumerationTypes) {
  auto* colors = vyrxCreateValueType<VyRxEnumType<ValTestColor>>(u"ValTestColor");
  ASSERT_EQ(colors->enumeration(), static_cast<const IVyRxEnumeration*>(colors));
  EXPECT_EQ(colors->enumeration()->count(), 0);
  {
    ValTestColor blue = kValTestBlue;
    VyRxValue v(*colors, &blue);
    EXPECT_EQ(valTestUtf8(v.toString()), "7");
    EXPECT_EQ(v.enumTag(), nullptr); // no tags
    EXPECT_EQ(VyRxValue(7).enumTag(), nullptr);
    EXPECT_EQ(VyRxValueTypeDesc<int>::value().enumeration(), nullptr);
    VyRxValue def;
    colors->defaultValue(def);
    EXPECT_EQ(valTestUtf8(def.toString()), "0");
  }
  VyRxValueType::deleteRecord(colors);
}
