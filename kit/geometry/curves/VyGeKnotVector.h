#pragma once
// VyGeKnotVector: the knot sequence of a spline or NURBS curve or surface, an ordered array of
// parameter values plus the tolerance within which two knots are the same knot. A value: copies
// share one copy-on-write block, so passing and returning knot vectors by value is cheap.
#include "kit/geometry/core/VyGeArrays.h"

class VyGeKnotVector {
public:
  static constexpr double kDefaultTolerance = 1e-9;

  explicit VyGeKnotVector(double tolerance = kDefaultTolerance);
  // size knots, all 0.0; the block first gets growSize entries when growSize > size.
  VyGeKnotVector(int size, int growSize, double tolerance = kDefaultTolerance);
  // A block of its own holding the size values of source.
  VyGeKnotVector(int size, const double source[], double tolerance = kDefaultTolerance);
  // Shares the block of knots.
  VyGeKnotVector(const VyGeDoubleArray& knots, double tolerance = kDefaultTolerance);
  VyGeKnotVector(const VyGeKnotVector& other) = default;
  VyGeKnotVector& operator=(const VyGeKnotVector& other);
  ~VyGeKnotVector() = default;

  // Replaces the knots by the size values of source and stores the tolerance.
  VyGeKnotVector& set(int size, const double source[], double tolerance = kDefaultTolerance);

  // First and last knot; an empty vector throws VyError_InvalidIndex.
  double startParam() const;
  double endParam() const;
  // Knot i; VyError_InvalidIndex outside [0, length). The writable form unshares first.
  double operator[](int i) const;
  double& operator[](int i);

  int length() const { return static_cast<int>(m_knots.length()); }
  bool isEmpty() const { return m_knots.isEmpty(); }
  int physicalLength() const { return static_cast<int>(m_knots.physicalLength()); }
  int growLength() const { return m_knots.growLength(); }
  // Writable knots after unsharing; null when empty. The caller keeps the order.
  double* asArrayPtr() { return m_knots.asArrayPtr(); }
  // Read-only knots (never null; not to be read past length()).
  const double* getPtr() const { return m_knots.getPtr(); }
  const VyGeDoubleArray& getArray() const { return m_knots; }

  double tolerance() const { return m_tolerance; }
  VyGeKnotVector& setTolerance(double tolerance) {
    m_tolerance = tolerance;
    return *this;
  }

  // Same length and exactly equal knots; the tolerances are not compared.
  bool isEqualTo(const VyGeKnotVector& other) const;

  // Appends one knot and returns the new length.
  int append(double knot);
  // The first n knots stay; added entries are 0.0. A negative n throws VyError_InvalidIndex.
  VyGeKnotVector& setLogicalLength(int n);
  // 0 releases the block; another n different from the allocated entries reallocates. A
  // negative n throws VyError_InvalidIndex.
  VyGeKnotVector& setPhysicalLength(int n);
  // 0 is ignored.
  VyGeKnotVector& setGrowLength(int n);
  // multiplicity copies of knot before index (index == length appends); an index beyond the
  // length throws VyError 28.
  VyGeKnotVector& insertAt(int index, double knot, int multiplicity = 1);
  // An index outside [0, length) changes nothing.
  VyGeKnotVector& removeAt(int index);
  // Sorted insertion.
  VyGeKnotVector& insert(double param);
  // Reverses the order and negates every knot: an ascending vector stays ascending.
  VyGeKnotVector& reverse();
  // Maps the knots linearly onto [lower, upper]. Nothing changes unless upper > lower and the
  // end knots are distinct; an empty vector throws VyError_InvalidIndex.
  VyGeKnotVector& setRange(double lower, double upper);

  // The run of knots equal to knot index within the tolerance; 0 for an index out of range.
  int multiplicityAt(int index) const;
  // The knots equal to param within the tolerance; 0 outside [first, last]. Empty: throws
  // VyError_InvalidIndex.
  int multiplicityAt(double param) const;
  // param lies within the tolerance of a knot.
  bool isOn(double param) const;
  // The distinct values (first knot of each run within the tolerance) and, when given, the
  // length of each run. An empty vector leaves both outputs untouched.
  void getDistinctKnots(VyGeDoubleArray& knots, VyArray<int>* multiplicities = nullptr) const;

private:
  // Smallest i in [0, n] with x <= k[i] + offset (n when there is none).
  int searchKnot(double x, double offset) const;

  VyGeDoubleArray m_knots;
  double m_tolerance;
};

// Replaces the contents of array by the values of [first, last).
void vyGeAssignDoubles(VyGeDoubleArray& array, const double* first, const double* last);
