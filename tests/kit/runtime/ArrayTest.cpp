#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

// Defined with this binary's memory functions: makes the next n allocations fail on this thread.
void vyTestFailNextAllocations(int n);

namespace {

// An element with a constructor and destructor that keeps a count of live instances.
struct ArrTestItem {
  static int s_live;
  int value = 0;
  ArrTestItem() { ++s_live; }
  ArrTestItem(int v) : value(v) { ++s_live; }
  ArrTestItem(const ArrTestItem& o) : value(o.value) { ++s_live; }
  ArrTestItem& operator=(const ArrTestItem& o) = default;
  ~ArrTestItem() { --s_live; }
  bool operator==(const ArrTestItem& o) const { return value == o.value; }
};
int ArrTestItem::s_live = 0;

using ArrTestInts = VyArray<int, VyMemoryAllocator<int>>;
using ArrTestItems = VyArray<ArrTestItem>;

template <class Arr> std::vector<int> arrTestValues(const Arr& a) {
  std::vector<int> v;
  for (uint32_t i = 0; i < a.length(); ++i) {
    if constexpr (std::is_same_v<Arr, ArrTestItems>)
      v.push_back(a.getAt(i).value);
    else
      v.push_back(a.getAt(i));
  }
  return v;
}

VyResult arrTestCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.resultCode();
  }
  return eOk;
}

} // namespace

// Checks that every element made is destroyed exactly once.
class ArrayItemsTest : public ::testing::Test {
protected:
  void SetUp() override { ArrTestItem::s_live = 0; }
  void TearDown() override {
    EXPECT_EQ(ArrTestItem::s_live, 0) << "elements leaked or destroyed twice";
  }
};

TEST(Array, DefaultArraysShareTheEmptyBufferAndAllocateNothing) {
  ArrTestInts a;
  VyArray<VyString> b;
  EXPECT_EQ(static_cast<const void*>(a.getPtr()), static_cast<const void*>(b.getPtr()));
  EXPECT_EQ(a.getPtr(), static_cast<const void*>(g_vyEmptyArrayBuffer.data()));
  EXPECT_EQ(a.physicalLength(), 0u);
  EXPECT_EQ(a.growLength(), -200);
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(a.asArrayPtr(), nullptr);
}

TEST(Array, EmptyBufferIsCountedButNeverFreed) {
  int32_t before = g_vyEmptyArrayBuffer.refCount();
  {
    ArrTestInts a;
    ArrTestInts b(a);
    EXPECT_EQ(g_vyEmptyArrayBuffer.refCount(), before + 2);
  }
  EXPECT_EQ(g_vyEmptyArrayBuffer.refCount(), before);

  // Even when a release brings its count to zero, the static buffer is left alone (a free of
  // it would be reported by the address sanitizer).
  auto* held = new ArrTestInts;
  g_vyEmptyArrayBuffer.m_nRefCounter = 1;
  delete held;
  EXPECT_EQ(g_vyEmptyArrayBuffer.m_nRefCounter, 0);
  g_vyEmptyArrayBuffer.m_nRefCounter = before;
  EXPECT_EQ(g_vyEmptyArrayBuffer.refCount(), before);
  ArrTestInts c;
  c.append(1);
  EXPECT_EQ(c.getAt(0), 1);
}

TEST(Array, GrowthRule) {
  struct Case {
    int32_t growBy;
    uint32_t start;   // physical length at construction; 0 with growBy -200 means default
    uint32_t appends; // number of appends
    std::vector<uint32_t> physical; // physical length after each append
  };
  const Case cases[] = {
      // Default arrays: max(N, 3 x length).
      {-200, 0, 10, {1, 3, 3, 9, 9, 9, 9, 9, 9, 27}},
      // A fixed step: the smallest multiple of the step that holds N.
      {8, 0, 9, {8, 8, 8, 8, 8, 8, 8, 8, 16}},
      {8, 8, 9, {8, 8, 8, 8, 8, 8, 8, 8, 16}},
      {3, 2, 4, {2, 2, 3, 6}},
      // A percentage of the length: +50%, at least N.
      {-50, 4, 7, {4, 4, 4, 4, 6, 6, 9}},
      // Zero: exactly what is needed.
      {0, 0, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ArrTestInts a;
    if (!(c.growBy == -200 && c.start == 0))
      a = ArrTestInts(c.start, c.growBy);
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < c.appends; ++i) {
      EXPECT_EQ(a.append(int(i)), i);
      got.push_back(a.physicalLength());
    }
    EXPECT_EQ(got, c.physical) << "grow-by " << c.growBy << " start " << c.start;
    EXPECT_EQ(a.length(), c.appends);
    for (uint32_t i = 0; i < c.appends; ++i)
      EXPECT_EQ(a[i], int(i));
  }
}

TEST_F(ArrayItemsTest, GrowthRuleAppliesToObjectArraysToo) {
  ArrTestItems a(8, 8);
  for (int i = 0; i < 9; ++i)
    a.append(ArrTestItem(i));
  EXPECT_EQ(a.physicalLength(), 16u);
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Array, AppendingOwnElementToFullArrayStoresOldValue) {
  ArrTestInts plain;
  plain.append(41);
  plain.append(42);
  plain.append(43);
  ASSERT_EQ(plain.length(), plain.physicalLength());
  plain.append(plain[0]);
  EXPECT_EQ(arrTestValues(plain), (std::vector<int>{41, 42, 43, 41}));

  VyArray<VyString> strings;
  strings.append(VyString(u"first"));
  ASSERT_EQ(strings.length(), strings.physicalLength());
  strings.append(strings.getAt(0));
  strings.append(strings.getAt(1));
  ASSERT_EQ(strings.length(), 3u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_TRUE(strings[i] == u"first");

  // Also when the buffer is shared: the value belongs to the buffer being left.
  VyArray<VyString> shared(strings);
  strings.append(strings.getAt(2));
  EXPECT_TRUE(strings[3] == u"first");
  EXPECT_EQ(shared.length(), 3u);
}

TEST_F(ArrayItemsTest, InsertingOwnElementStoresOldValue) {
  ArrTestItems a{1, 2, 3};
  ASSERT_EQ(a.length(), a.physicalLength());
  a.insertAt(0, a.getAt(2));
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{3, 1, 2, 3}));
  a.insertAt(2, a.getAt(0));
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{3, 1, 3, 2, 3}));
}

TEST_F(ArrayItemsTest, InsertAndRemoveKeepOrder) {
  ArrTestItems a;
  a.insertAt(0, 5);          // = length: append
  a.insertAt(0, 1);          // front
  a.insertAt(1, 3);          // middle
  a.insertAt(a.length(), 9); // end
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{1, 3, 5, 9}));
  a.removeAt(1);
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{1, 5, 9}));
  a.removeAt(2);
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{1, 5}));
  EXPECT_EQ(ArrTestItem::s_live, 2); // the element left at the end was destroyed
  ArrTestInts p{1, 2, 3, 4, 5, 6};
  p.removeSubArray(1, 3);
  EXPECT_EQ(arrTestValues(p), (std::vector<int>{1, 5, 6}));
  EXPECT_TRUE(p.remove(5));
  EXPECT_FALSE(p.remove(5));
  EXPECT_EQ(arrTestValues(p), (std::vector<int>{1, 6}));
}

TEST(Array, IndexErrors) {
  ArrTestInts a{10, 20};
  // Element access throws VyError_InvalidIndex; any negative index counts as too large.
  for (uint32_t bad : {2u, 3u, uint32_t(-1)}) {
    EXPECT_THROW(a.at(bad), VyError_InvalidIndex);
    EXPECT_THROW(static_cast<const ArrTestInts&>(a).at(bad), VyError_InvalidIndex);
    EXPECT_THROW(a.setAt(bad, 0), VyError_InvalidIndex);
  }
  EXPECT_THROW(ArrTestInts().last(), VyError_InvalidIndex);

  // Insert and remove throw a plain VyError with the same code, which a handler for the
  // index kind does not catch.
  auto plainIndexError = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const VyError_InvalidIndex&) {
      return std::string("derived kind");
    } catch (const VyError& e) {
      return e.resultCode() == eInvalidIndex ? std::string("plain 28") : std::string("other");
    }
    return std::string("none");
  };
  EXPECT_EQ(plainIndexError([&] { a.insertAt(3, 0); }), "plain 28");
  EXPECT_EQ(plainIndexError([&] { a.insertAt(uint32_t(-1), 0); }), "plain 28");
  EXPECT_EQ(plainIndexError([&] { a.removeAt(2); }), "plain 28");
  EXPECT_EQ(plainIndexError([&] { a.removeSubArray(1, 2); }), "plain 28");
  EXPECT_EQ(plainIndexError([&] { a.insertAt(2, 30); }), "none"); // = length appends
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{10, 20, 30}));
}

// Every writing operation on one of two arrays that share a buffer: the other keeps its
// contents, and afterwards each array is the only user of its buffer.
TEST_F(ArrayItemsTest, WritesDetachSharedBuffers) {
  struct Case {
    const char* name;
    std::function<void(ArrTestItems&)> write;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"at", [](ArrTestItems& a) { a.at(1).value = 7; }, {1, 7, 3}},
      {"operator[]", [](ArrTestItems& a) { a[0] = 9; }, {9, 2, 3}},
      {"setAt", [](ArrTestItems& a) { a.setAt(2, 8); }, {1, 2, 8}},
      {"setAt own element", [](ArrTestItems& a) { a.setAt(2, a.getAt(0)); }, {1, 2, 1}},
      {"append", [](ArrTestItems& a) { a.append(4); }, {1, 2, 3, 4}},
      {"append array", [](ArrTestItems& a) { a.append(a); }, {1, 2, 3, 1, 2, 3}},
      {"insertAt", [](ArrTestItems& a) { a.insertAt(0, 0); }, {0, 1, 2, 3}},
      {"removeAt", [](ArrTestItems& a) { a.removeAt(0); }, {2, 3}},
      {"removeSubArray", [](ArrTestItems& a) { a.removeSubArray(0, 1); }, {3}},
      {"resize up", [](ArrTestItems& a) { a.resize(4, ArrTestItem(6)); }, {1, 2, 3, 6}},
      {"resize down", [](ArrTestItems& a) { a.resize(1); }, {1}},
      {"resize same", [](ArrTestItems& a) { a.resize(3); }, {1, 2, 3}},
      {"clear", [](ArrTestItems& a) { a.clear(); }, {}},
      {"writable data", [](ArrTestItems& a) { a.asArrayPtr()[1].value = 5; }, {1, 5, 3}},
      {"writable begin", [](ArrTestItems& a) { a.begin()->value = 4; }, {4, 2, 3}},
      {"setGrowLength", [](ArrTestItems& a) { a.setGrowLength(4); }, {1, 2, 3}},
      {"reserve", [](ArrTestItems& a) { a.reserve(2); }, {1, 2, 3}},
      {"setPhysicalLength", [](ArrTestItems& a) { a.setPhysicalLength(2); }, {1, 2}},
  };
  for (const Case& c : cases) {
    ArrTestItems original{1, 2, 3};
    ArrTestItems copy(original);
    ASSERT_EQ(original.getPtr(), copy.getPtr()) << c.name;
    ASSERT_EQ(original.bufferRefCount(), 2) << c.name;
    c.write(copy);
    EXPECT_EQ(arrTestValues(copy), c.expected) << c.name;
    EXPECT_EQ(arrTestValues(original), (std::vector<int>{1, 2, 3})) << c.name;
    EXPECT_NE(original.getPtr(), copy.getPtr()) << c.name;
    EXPECT_EQ(original.bufferRefCount(), 1) << c.name;
    EXPECT_EQ(copy.bufferRefCount(), 1) << c.name;
  }
}

TEST_F(ArrayItemsTest, ReadsAndCopiesDoNotDetach) {
  ArrTestItems a{1, 2, 3};
  ArrTestItems b;
  b = a;
  const ArrTestItems& cb = b;
  EXPECT_EQ(cb.at(1).value, 2);
  EXPECT_EQ(cb[2].value, 3);
  int sum = 0;
  for (const ArrTestItem& it : cb)
    sum += it.value;
  EXPECT_EQ(sum, 6);
  EXPECT_TRUE(cb.contains(ArrTestItem(3)));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.getPtr(), b.getPtr());
  EXPECT_EQ(a.bufferRefCount(), 2);
  // Assigning away releases the old buffer.
  b = ArrTestItems();
  EXPECT_EQ(a.bufferRefCount(), 1);
  EXPECT_EQ(ArrTestItem::s_live, 3);
}

TEST_F(ArrayItemsTest, LastReleaseDestroysElements) {
  {
    ArrTestItems a{1, 2, 3, 4};
    ArrTestItems b(a);
    a.resize(2);
    EXPECT_EQ(ArrTestItem::s_live, 6);
  }
  EXPECT_EQ(ArrTestItem::s_live, 0);
}

TEST_F(ArrayItemsTest, ResizeConstructsAndDestroys) {
  ArrTestItems a;
  a.resize(3);
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{0, 0, 0}));
  a.resize(5, ArrTestItem(7));
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{0, 0, 0, 7, 7}));
  a.resize(6, a.getAt(4)); // the value may live in the array
  EXPECT_EQ(a.getAt(5).value, 7);
  a.resize(1);
  EXPECT_EQ(ArrTestItem::s_live, 1);
}

TEST(Array, SetPhysicalLength) {
  ArrTestInts a{1, 2, 3, 4};
  a.setPhysicalLength(10);
  EXPECT_EQ(a.physicalLength(), 10u); // exactly, no growth rule
  EXPECT_EQ(a.length(), 4u);
  a.setPhysicalLength(2);
  EXPECT_EQ(a.physicalLength(), 2u);
  EXPECT_EQ(arrTestValues(a), (std::vector<int>{1, 2}));
  a.setPhysicalLength(0);
  EXPECT_EQ(a.getPtr(), static_cast<const void*>(g_vyEmptyArrayBuffer.data()));
  EXPECT_EQ(a.length(), 0u);
  a.append(5);
  EXPECT_NE(a.getPtr(), static_cast<const void*>(g_vyEmptyArrayBuffer.data()));
  EXPECT_EQ(a.physicalLength(), 1u);
}

TEST(Array, ConstructionWithLengthAndGrowBy) {
  ArrTestInts a(5, 4);
  EXPECT_EQ(a.physicalLength(), 5u);
  EXPECT_EQ(a.length(), 0u);
  EXPECT_EQ(a.growLength(), 4);
  // A copy shares the buffer and so its growth rule: appending to it leaves the shared buffer
  // for one that holds length + 1 under that rule.
  ArrTestInts b(a);
  b.append(1);
  EXPECT_EQ(b.growLength(), 4);
  EXPECT_EQ(b.physicalLength(), 4u);
  EXPECT_EQ(a.physicalLength(), 5u);
  // Any other write to a shared buffer keeps its physical length, rounded by the rule: 5 -> 8.
  a.append(1);
  a.append(2);
  ArrTestInts c(a);
  c[0] = 7;
  EXPECT_EQ(c.physicalLength(), 8u);
  EXPECT_EQ(arrTestValues(c), (std::vector<int>{7, 2}));
}

TEST(Array, OverflowingSizesAreOutOfMemoryBeforeAnyAllocation) {
  // 16 + 0x20000000 x 8 does not fit in 32 bits.
  ArrTestInts small{1, 2};
  VyDoubleArray d{1.5, 2.5};
  const double* before = d.getPtr();
  EXPECT_EQ(arrTestCodeOf([&] { d.resize(0x20000000u); }), eOutOfMemory);
  EXPECT_EQ(arrTestCodeOf([&] { d.setPhysicalLength(0x1FFFFFFFu); }), eOutOfMemory);
  EXPECT_EQ(arrTestCodeOf([&] { d.reserve(0xFFFFFFFFu); }), eOutOfMemory);
  EXPECT_EQ(d.getPtr(), before);
  EXPECT_EQ(d.length(), 2u);
  EXPECT_EQ(d[1], 2.5);
  EXPECT_EQ(arrTestCodeOf([&] { ArrTestInts big(0x40000000u, 8); }), eOutOfMemory);

  // A step so large that rounding up overflows.
  VyDoubleArray stepped(0, 0x20000000);
  EXPECT_EQ(arrTestCodeOf([&] { stepped.append(1.0); }), eOutOfMemory);
  EXPECT_TRUE(stepped.isEmpty());

  // A percentage so large that the grown size overflows: the array keeps its contents.
  struct ArrTestMegabyte {
    char bytes[1 << 20];
  };
  VyArray<ArrTestMegabyte, VyMemoryAllocator<ArrTestMegabyte>> huge(1, -1000000);
  huge.resize(1);
  huge[0].bytes[0] = 'x';
  EXPECT_EQ(arrTestCodeOf([&] { huge.resize(2); }), eOutOfMemory);
  EXPECT_EQ(huge.length(), 1u);
  EXPECT_EQ(huge.physicalLength(), 1u);
  EXPECT_EQ(huge.getAt(0).bytes[0], 'x');
}

TEST(Array, FailedAllocationKeepsOldContents) {
  struct Case {
    const char* name;
    std::function<void(ArrTestInts&)> write;
  };
  const Case cases[] = {
      {"append to a full buffer (in place)", [](ArrTestInts& a) { a.append(4); }},
      {"insert into a full buffer", [](ArrTestInts& a) { a.insertAt(0, 0); }},
      {"resize beyond capacity", [](ArrTestInts& a) { a.resize(100); }},
      {"setPhysicalLength", [](ArrTestInts& a) { a.setPhysicalLength(50); }},
  };
  for (const Case& c : cases) {
    ArrTestInts a{1, 2, 3};
    ASSERT_EQ(a.length(), a.physicalLength());
    vyTestFailNextAllocations(1);
    EXPECT_EQ(arrTestCodeOf([&] { c.write(a); }), eOutOfMemory) << c.name;
    vyTestFailNextAllocations(0);
    EXPECT_EQ(arrTestValues(a), (std::vector<int>{1, 2, 3})) << c.name;
    EXPECT_EQ(a.physicalLength(), 3u) << c.name;
  }
  // Unsharing that cannot get a buffer leaves both arrays as they were.
  ArrTestInts a{1, 2, 3};
  ArrTestInts b(a);
  vyTestFailNextAllocations(1);
  EXPECT_EQ(arrTestCodeOf([&] { b[0] = 9; }), eOutOfMemory);
  vyTestFailNextAllocations(0);
  EXPECT_EQ(a.getPtr(), b.getPtr());
  EXPECT_EQ(arrTestValues(b), (std::vector<int>{1, 2, 3}));
}

TEST_F(ArrayItemsTest, FailedAllocationKeepsObjectElements) {
  ArrTestItems a{1, 2, 3};
  ArrTestItems b(a);
  vyTestFailNextAllocations(1);
  EXPECT_EQ(arrTestCodeOf([&] { b.append(4); }), eOutOfMemory);
  vyTestFailNextAllocations(0);
  EXPECT_EQ(arrTestValues(b), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ArrTestItem::s_live, 3);
}

TEST(Array, PlainBuffersGrowInPlaceWhenNotShared) {
  ArrTestInts a{1, 2, 3};
  for (int i = 0; i < 1000; ++i)
    a.append(i);
  EXPECT_EQ(a.length(), 1003u);
  EXPECT_EQ(a[1002], 999);
  // The copy of a shared buffer is never resized in place: the other array's data stays put.
  ArrTestInts b(a);
  const int* shared = b.getPtr();
  a.append(7);
  EXPECT_EQ(b.getPtr(), shared);
  EXPECT_EQ(b.length(), 1003u);
}

TEST(Array, MoveLeavesSourceEmpty) {
  ArrTestInts a{1, 2};
  const int* p = a.getPtr();
  ArrTestInts b(std::move(a));
  EXPECT_EQ(b.getPtr(), p);
  EXPECT_TRUE(a.isEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is defined
  a.append(3);
  EXPECT_EQ(a[0], 3);
}

// An array of a type that is only declared yet can be a member: nothing about the element is
// needed until the array is used.
struct ArrTestLater;
struct ArrTestHolder {
  VyArray<ArrTestLater> items;
  ~ArrTestHolder();
};
struct ArrTestLater {
  double x = 0;
};
ArrTestHolder::~ArrTestHolder() = default;

TEST(Array, ElementTypeMayBeIncompleteWhereTheArrayIsDeclared) {
  ArrTestHolder h;
  h.items.append(ArrTestLater{2.5});
  for (int i = 0; i < 20; ++i)
    h.items.append(ArrTestLater{double(i)});
  EXPECT_EQ(h.items.length(), 21u);
  EXPECT_EQ(h.items[0].x, 2.5);
  EXPECT_EQ(h.items[20].x, 19.0);
}
