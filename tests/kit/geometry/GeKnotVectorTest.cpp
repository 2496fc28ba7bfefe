#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeKnotVector.h"

namespace {

template <class F> int knotTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

VyGeKnotVector knotTestMake(std::initializer_list<double> values, double tol = 1e-9) {
  std::vector<double> v(values);
  return VyGeKnotVector(static_cast<int>(v.size()), v.data(), tol);
}

std::vector<double> knotTestValues(const VyGeKnotVector& k) {
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

std::vector<double> knotTestValues(const VyGeDoubleArray& a) {
  return std::vector<double>(a.getPtr(), a.getPtr() + a.length());
}

} // namespace

TEST(GeKnotVector, DefaultIsEmptyWithDefaultToleranceAndEndsThrow) {
  VyGeKnotVector k;
  EXPECT_TRUE(k.isEmpty());
  EXPECT_EQ(k.length(), 0);
  EXPECT_DOUBLE_EQ(k.tolerance(), 1e-9);
  const VyGeDoubleArray empty;
  EXPECT_EQ(k.getPtr(), empty.getPtr()) << "an empty vector shares the one empty block";
  EXPECT_EQ(k.asArrayPtr(), nullptr);
  EXPECT_EQ(knotTestErrorCode([&] { (void)k.endParam(); }), eInvalidIndex);
  // The first knot of an empty vector is no value either: it raises the same error.
  EXPECT_EQ(knotTestErrorCode([&] { (void)k.startParam(); }), eInvalidIndex);
  EXPECT_EQ(knotTestErrorCode([&] { (void)k.multiplicityAt(0.0); }), eInvalidIndex);
  EXPECT_EQ(knotTestErrorCode([&] { k.setRange(0.0, 1.0); }), eInvalidIndex);
  EXPECT_FALSE(k.isOn(0.0));
}

TEST(GeKnotVector, ConstructorsAndSet) {
  VyGeKnotVector zeros(3, 10, 1e-6);
  EXPECT_EQ(knotTestValues(zeros), (std::vector<double>{0, 0, 0}));
  EXPECT_GE(zeros.physicalLength(), 10);
  EXPECT_DOUBLE_EQ(zeros.tolerance(), 1e-6);

  VyGeDoubleArray src;
  src.append(1.0);
  src.append(2.0);
  VyGeKnotVector shared(src);
  EXPECT_EQ(shared.getPtr(), src.getPtr()) << "built on an array, the vector shares its block";

  const double vals[] = {0.0, 1.0, 4.0};
  VyGeKnotVector k;
  k.set(3, vals, 1e-3);
  EXPECT_EQ(knotTestValues(k), (std::vector<double>{0, 1, 4}));
  EXPECT_DOUBLE_EQ(k.tolerance(), 1e-3);
  EXPECT_DOUBLE_EQ(k.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(k.endParam(), 4.0);
}

TEST(GeKnotVector, IndexingIsBoundsChecked) {
  VyGeKnotVector k = knotTestMake({0, 1, 2});
  const VyGeKnotVector& ck = k;
  EXPECT_DOUBLE_EQ(ck[2], 2.0);
  EXPECT_EQ(knotTestErrorCode([&] { (void)ck[3]; }), eInvalidIndex);
  EXPECT_EQ(knotTestErrorCode([&] { (void)ck[-1]; }), eInvalidIndex);
  EXPECT_EQ(knotTestErrorCode([&] { k[-1] = 5.0; }), eInvalidIndex);
}

TEST(GeKnotVector, MultiplicitiesAndDistinctKnots) {
  VyGeKnotVector k = knotTestMake({0, 0, 0, 1, 2, 2, 2});
  EXPECT_EQ(k.multiplicityAt(0), 3);
  EXPECT_EQ(k.multiplicityAt(3), 1);
  EXPECT_EQ(k.multiplicityAt(-1), 0);
  EXPECT_EQ(k.multiplicityAt(7), 0);
  EXPECT_EQ(k.multiplicityAt(2.0), 3);
  EXPECT_EQ(k.multiplicityAt(0.0), 3);
  EXPECT_EQ(k.multiplicityAt(2.5), 0);
  EXPECT_EQ(k.multiplicityAt(0.5), 0);
  EXPECT_EQ(k.multiplicityAt(1.0 + 5e-10), 1);

  VyGeDoubleArray distinct;
  VyArray<int> mult;
  k.getDistinctKnots(distinct, &mult);
  EXPECT_EQ(knotTestValues(distinct), (std::vector<double>{0, 1, 2}));
  ASSERT_EQ(mult.length(), 3u);
  EXPECT_EQ(mult[0], 3);
  EXPECT_EQ(mult[1], 1);
  EXPECT_EQ(mult[2], 3);

  // An empty vector leaves the outputs as they were.
  VyGeKnotVector().getDistinctKnots(distinct, &mult);
  EXPECT_EQ(distinct.length(), 3u);
  EXPECT_EQ(mult.length(), 3u);
}

TEST(GeKnotVector, RunsAreMeasuredFromTheirFirstKnot) {
  // Each knot is within the tolerance of its neighbour, but not of the run's first knot.
  VyGeKnotVector k = knotTestMake({0.0, 0.6, 1.2, 1.8}, 1.0);
  EXPECT_EQ(k.multiplicityAt(0), 2);
  EXPECT_EQ(k.multiplicityAt(1), 3);
  VyGeDoubleArray distinct;
  VyArray<int> mult;
  k.getDistinctKnots(distinct, &mult);
  EXPECT_EQ(knotTestValues(distinct), (std::vector<double>{0.0, 1.2}));
  EXPECT_EQ(mult[0] + mult[1], 4);
}

TEST(GeKnotVector, FirstKnotCountsForItsOwnValue) {
  // A single first knot is on the vector and has multiplicity 1; values below it are neither.
  VyGeKnotVector k = knotTestMake({0, 1});
  EXPECT_EQ(k.multiplicityAt(0.0), 1);
  EXPECT_EQ(k.multiplicityAt(1.0), 1);
  EXPECT_TRUE(k.isOn(0.0));
  EXPECT_TRUE(k.isOn(-5e-10));
  EXPECT_FALSE(k.isOn(-0.5));
}

TEST(GeKnotVector, IsOnTable) {
  VyGeKnotVector k = knotTestMake({0, 1, 2});
  struct Case {
    double x;
    bool on;
  } cases[] = {{1.0 + 5e-10, true}, {1.0 - 5e-10, true}, {1.5, false},       {2.5, false},
               {2.0, true},         {0.0, true},         {1.0 + 2e-9, false}};
  for (const Case& c : cases)
    EXPECT_EQ(k.isOn(c.x), c.on) << c.x;
  EXPECT_FALSE(k.isOn(std::numeric_limits<double>::quiet_NaN()));
}

TEST(GeKnotVector, ReverseAndSetRange) {
  VyGeKnotVector r = knotTestMake({0, 1, 3});
  r.reverse();
  EXPECT_EQ(knotTestValues(r), (std::vector<double>{-3, -1, 0}));

  VyGeKnotVector s = knotTestMake({0, 1, 2});
  s.setRange(10, 20);
  EXPECT_EQ(knotTestValues(s), (std::vector<double>{10, 15, 20}));
  s.setRange(5, 5);
  EXPECT_EQ(knotTestValues(s), (std::vector<double>{10, 15, 20}));
  s.setRange(std::numeric_limits<double>::quiet_NaN(), 1.0);
  EXPECT_EQ(knotTestValues(s), (std::vector<double>{10, 15, 20}));
}

TEST(GeKnotVector, SetRangeOnEqualEndKnotsChangesNothing) {
  VyGeKnotVector k = knotTestMake({2, 2, 2});
  k.setRange(0, 1);
  for (double v : knotTestValues(k))
    EXPECT_EQ(v, 2.0) << "no NaN from a zero span";
}

TEST(GeKnotVector, InsertAtRemoveAtAndInsert) {
  VyGeKnotVector k = knotTestMake({0, 1});
  k.insertAt(1, 0.5, 2);
  EXPECT_EQ(knotTestValues(k), (std::vector<double>{0, 0.5, 0.5, 1}));

  VyGeKnotVector a = knotTestMake({0, 1});
  a.insertAt(2, 3.0);
  EXPECT_EQ(knotTestValues(a), (std::vector<double>{0, 1, 3}));
  a.insertAt(0, 9.0, 0);
  EXPECT_EQ(a.length(), 3);

  VyGeKnotVector b = knotTestMake({0, 1});
  EXPECT_EQ(knotTestErrorCode([&] { b.insertAt(3, 2.0); }), eInvalidIndex);
  EXPECT_EQ(knotTestErrorCode([&] { b.insertAt(-1, 2.0); }), eInvalidIndex);
  EXPECT_EQ(knotTestValues(b), (std::vector<double>{0, 1}));

  b.removeAt(-1);
  b.removeAt(2);
  EXPECT_EQ(knotTestValues(b), (std::vector<double>{0, 1}));
  b.removeAt(0);
  EXPECT_EQ(knotTestValues(b), (std::vector<double>{1}));

  VyGeKnotVector c = knotTestMake({0, 1});
  c.insert(0.5);
  EXPECT_EQ(knotTestValues(c), (std::vector<double>{0, 0.5, 1}));
  VyGeKnotVector d = knotTestMake({0, 1, 2});
  d.insert(1.0);
  EXPECT_EQ(knotTestValues(d), (std::vector<double>{0, 1, 1, 2}));
  VyGeKnotVector e;
  e.insert(4.0);
  EXPECT_EQ(knotTestValues(e), (std::vector<double>{4}));
}

TEST(GeKnotVector, LengthsAndAppend) {
  VyGeKnotVector k;
  EXPECT_EQ(k.append(1.0), 1);
  EXPECT_EQ(k.append(2.0), 2);
  k.setLogicalLength(1);
  EXPECT_EQ(knotTestValues(k), (std::vector<double>{1}));
  k.setGrowLength(0);
  k.setGrowLength(16);
  EXPECT_EQ(k.growLength(), 16);
  k.setPhysicalLength(0);
  EXPECT_TRUE(k.isEmpty());
  EXPECT_EQ(knotTestErrorCode([&] { k.setLogicalLength(-1); }), eInvalidIndex);
}

TEST(GeKnotVector, EqualityIsExact) {
  VyGeKnotVector a = knotTestMake({0, 1}, 1.0);
  VyGeKnotVector b = knotTestMake({0, 1 + 1e-12}, 1.0);
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_TRUE(a.isEqualTo(knotTestMake({0, 1}, 1e-3)));
  EXPECT_FALSE(a.isEqualTo(knotTestMake({0, 1, 2})));
}

TEST(GeKnotVector, CopiesShareAndUnshareOnWrite) {
  VyGeKnotVector a = knotTestMake({0, 1, 2});
  VyGeKnotVector& self = a;
  a = self;
  EXPECT_EQ(knotTestValues(a), (std::vector<double>{0, 1, 2}));

  VyGeKnotVector b(0.5);
  b = a;
  EXPECT_EQ(b.getPtr(), a.getPtr());
  EXPECT_DOUBLE_EQ(b.tolerance(), 1e-9);
  b.asArrayPtr()[1] = 7.0;
  EXPECT_EQ(knotTestValues(a), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(knotTestValues(b), (std::vector<double>{0, 7, 2}));
  VyGeKnotVector c(a);
  c[0] = -1.0;
  EXPECT_DOUBLE_EQ(a[0], 0.0);
}

TEST(GeKnotVector, AssignDoubles) {
  VyGeDoubleArray arr;
  arr.append(5.0);
  VyGeDoubleArray other(arr);
  const double v[] = {1.0, 2.0, 3.0};
  vyGeAssignDoubles(arr, v, v + 3);
  EXPECT_EQ(knotTestValues(arr), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(knotTestValues(other), (std::vector<double>{5}));
  vyGeAssignDoubles(arr, v, v);
  EXPECT_TRUE(arr.isEmpty());
}
