#include "kit/geometry/curves/VyGeKnotVector.h"

#include <cmath>
#include <cstdint>

#include "kit/runtime/VyError.h"

VyGeKnotVector::VyGeKnotVector(double tolerance) : m_tolerance(tolerance) {}

VyGeKnotVector::VyGeKnotVector(int size, int growSize, double tolerance) : m_tolerance(tolerance) {
  const uint32_t n = size > 0 ? static_cast<uint32_t>(size) : 0u;
  if (growSize > size && m_knots.physicalLength() < static_cast<uint32_t>(growSize))
    m_knots.setPhysicalLength(static_cast<uint32_t>(growSize));
  if (n)
    m_knots.resize(n, 0.0);
}

VyGeKnotVector::VyGeKnotVector(int size, const double source[], double tolerance)
    : m_tolerance(tolerance) {
  if (size > 0 && source)
    vyGeAssignDoubles(m_knots, source, source + size);
}

VyGeKnotVector::VyGeKnotVector(const VyGeDoubleArray& knots, double tolerance)
    : m_knots(knots), m_tolerance(tolerance) {}

VyGeKnotVector& VyGeKnotVector::operator=(const VyGeKnotVector& other) {
  if (this != &other) {
    m_knots = other.m_knots; // takes the new reference before dropping the old one
    m_tolerance = other.m_tolerance;
  }
  return *this;
}

VyGeKnotVector& VyGeKnotVector::set(int size, const double source[], double tolerance) {
  if (size > 0 && source)
    vyGeAssignDoubles(m_knots, source, source + size);
  else
    m_knots.setPhysicalLength(0);
  m_tolerance = tolerance;
  return *this;
}

double VyGeKnotVector::startParam() const {
  if (m_knots.isEmpty())
    throw VyError_InvalidIndex();
  return m_knots.getPtr()[0];
}

double VyGeKnotVector::endParam() const {
  if (m_knots.isEmpty())
    throw VyError_InvalidIndex();
  return m_knots.getPtr()[m_knots.length() - 1];
}

double VyGeKnotVector::operator[](int i) const { return m_knots.at(static_cast<uint32_t>(i)); }

double& VyGeKnotVector::operator[](int i) { return m_knots.at(static_cast<uint32_t>(i)); }

bool VyGeKnotVector::isEqualTo(const VyGeKnotVector& other) const {
  const uint32_t n = m_knots.length();
  if (n != other.m_knots.length())
    return false;
  const double* a = m_knots.getPtr();
  const double* b = other.m_knots.getPtr();
  for (uint32_t i = 0; i < n; ++i)
    if (!(a[i] == b[i]))
      return false;
  return true;
}

int VyGeKnotVector::append(double knot) {
  m_knots.append(knot);
  return length();
}

VyGeKnotVector& VyGeKnotVector::setLogicalLength(int n) {
  if (n < 0)
    throw VyError_InvalidIndex();
  m_knots.resize(static_cast<uint32_t>(n), 0.0);
  return *this;
}

VyGeKnotVector& VyGeKnotVector::setPhysicalLength(int n) {
  if (n < 0)
    throw VyError_InvalidIndex();
  m_knots.setPhysicalLength(static_cast<uint32_t>(n));
  return *this;
}

VyGeKnotVector& VyGeKnotVector::setGrowLength(int n) {
  if (n != 0)
    m_knots.setGrowLength(n);
  return *this;
}

VyGeKnotVector& VyGeKnotVector::insertAt(int index, double knot, int multiplicity) {
  const uint32_t n = m_knots.length();
  if (static_cast<uint32_t>(index) > n)
    throw VyError(eInvalidIndex);
  if (multiplicity <= 0)
    return *this;
  // All copies in one move rather than one shift per copy; resize throws before any change.
  const uint32_t at = static_cast<uint32_t>(index);
  const uint32_t m = static_cast<uint32_t>(multiplicity);
  m_knots.resize(n + m); // 32-bit overflow or exhaustion throws 9 from the array
  double* k = m_knots.asArrayPtr();
  for (uint32_t i = n; i-- > at;)
    k[i + m] = k[i];
  for (uint32_t i = 0; i < m; ++i)
    k[at + i] = knot;
  return *this;
}

VyGeKnotVector& VyGeKnotVector::removeAt(int index) {
  if (index >= 0 && static_cast<uint32_t>(index) < m_knots.length())
    m_knots.removeAt(static_cast<uint32_t>(index));
  return *this;
}

int VyGeKnotVector::searchKnot(double x, double offset) const {
  const int n = length();
  const double* k = m_knots.getPtr();
  // The first knot takes part too, so values at or below it land at index 0.
  if (n == 0 || x <= k[0] + offset)
    return 0;
  int lo = 0, hi = n;
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    if (k[mid] + offset < x)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

VyGeKnotVector& VyGeKnotVector::insert(double param) {
  return insertAt(searchKnot(param, 0.0), param);
}

VyGeKnotVector& VyGeKnotVector::reverse() {
  const uint32_t n = m_knots.length();
  if (n == 0)
    return *this;
  double* k = m_knots.asArrayPtr();
  for (uint32_t i = 0; i < n / 2; ++i) {
    const double t = k[i];
    k[i] = k[n - 1 - i];
    k[n - 1 - i] = t;
  }
  for (uint32_t i = 0; i < n; ++i)
    k[i] = -k[i];
  return *this;
}

VyGeKnotVector& VyGeKnotVector::setRange(double lower, double upper) {
  if (!(upper > lower))
    return *this;
  const double last = endParam();
  const double first = m_knots.getPtr()[0];
  const double span = last - first;
  // Equal end knots cannot be stretched: leave them rather than fill the vector with NaN.
  if (!(span > 0.0))
    return *this;
  const double scale = (upper - lower) / span;
  const double shift = lower - first * scale;
  if (!std::isfinite(scale) || !std::isfinite(shift))
    return *this;
  double* k = m_knots.asArrayPtr();
  const uint32_t n = m_knots.length();
  for (uint32_t i = 0; i < n; ++i)
    k[i] = scale * k[i] + shift;
  return *this;
}

int VyGeKnotVector::multiplicityAt(int index) const {
  const int n = length();
  if (index < 0 || index >= n)
    return 0;
  const double* k = m_knots.getPtr();
  const double ref = k[index];
  int count = 1;
  for (int j = index - 1; j >= 0 && std::fabs(ref - k[j]) <= m_tolerance; --j)
    ++count;
  for (int j = index + 1; j < n && std::fabs(ref - k[j]) <= m_tolerance; ++j)
    ++count;
  return count;
}

int VyGeKnotVector::multiplicityAt(double param) const {
  if (m_knots.isEmpty())
    throw VyError_InvalidIndex();
  const int n = length();
  const double* k = m_knots.getPtr();
  if (param < k[0] || param > k[n - 1])
    return 0;
  const int i = searchKnot(param, m_tolerance);
  int count = 0;
  for (int j = i < n ? i : n - 1; j >= 0 && std::fabs(param - k[j]) <= m_tolerance; --j)
    ++count;
  for (int j = i + 1; j < n && std::fabs(param - k[j]) <= m_tolerance; ++j)
    ++count;
  return count;
}

bool VyGeKnotVector::isOn(double param) const {
  const int n = length();
  const double* k = m_knots.getPtr();
  const int i = searchKnot(param, 0.0);
  if (i > 0 && param - k[i - 1] < m_tolerance)
    return true;
  return i < n && k[i] - param < m_tolerance;
}

void VyGeKnotVector::getDistinctKnots(VyGeDoubleArray& knots, VyArray<int>* multiplicities) const {
  const uint32_t n = m_knots.length();
  if (n == 0)
    return;
  const double* k = m_knots.getPtr();
  // Gather first, so that an output that shares this vector's block reads the original knots.
  VyGeDoubleArray values;
  VyArray<int> runs;
  values.reserve(n);
  values.append(k[0]);
  double last = k[0];
  uint32_t runStart = 0;
  for (uint32_t j = 1; j < n; ++j) {
    if (std::fabs(k[j] - last) <= m_tolerance)
      continue;
    values.append(k[j]);
    last = k[j];
    if (multiplicities)
      runs.append(static_cast<int>(j - runStart));
    runStart = j;
  }
  knots = values;
  if (multiplicities) {
    runs.append(static_cast<int>(n - runStart));
    *multiplicities = runs;
  }
}

void vyGeAssignDoubles(VyGeDoubleArray& array, const double* first, const double* last) {
  const uint32_t n = first && last > first ? static_cast<uint32_t>(last - first) : 0u;
  VyGeDoubleArray fresh;
  if (n) {
    fresh.resize(n);
    double* d = fresh.asArrayPtr();
    for (uint32_t i = 0; i < n; ++i)
      d[i] = first[i];
  }
  array = fresh;
}
