#include "kit/geometry/curves/VyGeCompositeCurve3d.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCompositeCurve3dImpl.h"
#include "kit/geometry/curves/VyGeCompositeCurveCore.inl"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeCompositeCurve3dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeCompositeCurve3dImpl

VyGeCompositeCurve3dImpl::VyGeCompositeCurve3dImpl() {
  m_chain.m_components.append(VySharedPtr<VyGeCurve3d>(
      new VyGeLineSeg3d(VyGePoint3d(0.0, 0.0, 0.0), VyGePoint3d(1.0, 0.0, 0.0))));
  m_chain.recomputeRanges();
}

VyGeCompositeCurve3dImpl::VyGeCompositeCurve3dImpl(const VyGeCompositeCurve3dImpl& source)
    : VyGeCurve3dImpl(source) {
  m_chain.copyFrom(source.m_chain);
}

VyGeCompositeCurve3dImpl::VyGeCompositeCurve3dImpl(const VyGeCurve3dSharedArray& curves) {
  m_chain.m_components = curves;
  m_chain.recomputeRanges();
}

VyGeCompositeCurve3dImpl::VyGeCompositeCurve3dImpl(const VyGeCurve3d* curves, int count) {
  // An empty chain first, so that a refused input still leaves the interval [0, 0].
  m_chain.recomputeRanges();
  setComponentCurves(curves, count);
}

VyGeCompositeCurve3dImpl::~VyGeCompositeCurve3dImpl() = default;

bool VyGeCompositeCurve3dImpl::isClosedForParams() const {
  return isClosed(VyGeTolerance(1e-5, 1e-5));
}

bool VyGeCompositeCurve3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCompositeCrv3d || VyGeCurve3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCompositeCurve3dImpl::type() const { return kCompositeCrv3d; }

VyGeEntity3dImpl* VyGeCompositeCurve3dImpl::copy() const {
  return new VyGeCompositeCurve3dImpl(*this);
}

bool VyGeCompositeCurve3dImpl::isEqualTo(const VyGeEntity3dImpl& other,
                                         const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  return m_chain.isEqualTo(static_cast<const VyGeCompositeCurve3dImpl&>(other).m_chain, tol,
                           tol.equalPoint());
}

VyGeEntity3dImpl& VyGeCompositeCurve3dImpl::transformBy(const VyGeMatrix3d& matrix) {
  for (uint32_t i = 0; i < m_chain.count(); ++i)
    if (VyGeCurve3d* c = m_chain.m_components[i].get())
      c->transformBy(matrix);
  m_chain.recomputeRanges();
  return *this;
}

void VyGeCompositeCurve3dImpl::getInterval(VyGeInterval& range) const {
  range = m_chain.m_interval;
}

VyGeCurve3dImpl& VyGeCompositeCurve3dImpl::reverseParam() {
  m_chain.reverse();
  return *this;
}

bool VyGeCompositeCurve3dImpl::setInterval(const VyGeInterval& range) {
  if (!range.isBounded())
    return false;
  m_chain.m_interval = range;
  return true;
}

VyGeCurve3dImpl& VyGeCompositeCurve3dImpl::setInterval() {
  // The tolerance stays as it was; only the bounds change.
  const double total = length(gTol.equalPoint());
  m_chain.m_interval.set(0.0, total);
  return *this;
}

VyGePoint3d VyGeCompositeCurve3dImpl::closestPointTo(const VyGePoint3d& point,
                                                     const VyGeTolerance& tol) const {
  VyGePoint3d best(0.0, 0.0, 0.0);
  double bestDistance = 0.0;
  for (uint32_t i = 0; i < m_chain.count(); ++i) {
    const VyGePoint3d candidate = m_chain.component(i).closestPointTo(point, tol);
    const double d = candidate.distanceTo(point);
    if (i == 0 || d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

VyGeExtents3d VyGeCompositeCurve3dImpl::getGeomExtents(const VyGeInterval& range,
                                                       const VyGeMatrix3d* xform) const {
  return m_chain.geomExtents<VyGeExtents3d, VyGeMatrix3d>(range, xform, isClosedForParams());
}

double VyGeCompositeCurve3dImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return m_chain.paramOf(point, tol, true, isClosedForParams());
}

bool VyGeCompositeCurve3dImpl::isPeriodic(double&) const { return false; }

double VyGeCompositeCurve3dImpl::length(double fromParam, double toParam, double) const {
  return toParam - fromParam;
}

double VyGeCompositeCurve3dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                               double) const {
  return posParamDir ? datumParam + length : datumParam - length;
}

void VyGeCompositeCurve3dImpl::getSplitCurves(double param, VyGeCurve3d*& piece1,
                                              VyGeCurve3d*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  const VyGeInterval& range = m_chain.m_interval;
  const double t = range.tolerance();
  if ((range.isBoundedBelow() && param < range.lowerBound() - t) ||
      (range.isBoundedAbove() && param > range.upperBound() + t))
    return;
  VyGeCompositeCurve3dImpl* first = new VyGeCompositeCurve3dImpl(*this);
  first->m_chain.m_interval = VyGeInterval(range.lowerBound(), param, 1e-12);
  piece1 = VyGeCurve3d::fromImpl(first);
  VyGeCompositeCurve3dImpl* second = new VyGeCompositeCurve3dImpl(*this);
  second->m_chain.m_interval = VyGeInterval(param, range.upperBound(), 1e-12);
  try {
    piece2 = VyGeCurve3d::fromImpl(second);
  } catch (...) {
    delete piece1;
    piece1 = nullptr;
    throw;
  }
}

bool VyGeCompositeCurve3dImpl::hasStartPoint(VyGePoint3d& start) const {
  return m_chain.startPoint(start);
}

bool VyGeCompositeCurve3dImpl::hasEndPoint(VyGePoint3d& end) const { return m_chain.endPoint(end); }

void VyGeCompositeCurve3dImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (!result)
    return;
  int index = 0;
  const double local = m_chain.globalToLocalParam(param, index, isClosedForParams());
  m_chain.component(uint32_t(index)).evaluate(local, numDeriv, result);
  if (numDeriv < 1)
    return;
  if (numDeriv > 1)
    throw VyError(eNotImplementedYet);
  // Unit first derivative: the derivative per unit of arc length.
  VyGeVector3d d = result[1].asVector();
  const double l = d.length();
  if (l > 1e-300) {
    d /= l;
    result[1] = VyGePoint3d(d.x, d.y, d.z);
  }
}

void VyGeCompositeCurve3dImpl::appendSamplePoints(double fromParam, double toParam,
                                                  double approxEps, VyGePoint3dArray& points,
                                                  VyGeDoubleArray* params) const {
  m_chain.appendSamplePoints(fromParam, toParam, approxEps, points, params, isClosedForParams());
  // A point equal to its predecessor (the joints) goes, with its parameter; one pass that
  // compares every point with the one before it as it was.
  const uint32_t n = points.length();
  if (n < 2)
    return;
  VyArray<uint8_t> drop;
  drop.resize(n, uint8_t(0));
  uint32_t dropped = 0;
  for (uint32_t k = 1; k < n; ++k)
    if (points[k].isEqualTo(points[k - 1], gTol)) {
      drop[k] = 1;
      ++dropped;
    }
  if (dropped == 0)
    return;
  VyGePoint3dArray kept;
  kept.reserve(n - dropped);
  for (uint32_t k = 0; k < n; ++k)
    if (!drop[k])
      kept.append(points[k]);
  points = kept;
  if (params) {
    // The parameter at the same position goes with its point.
    VyGeDoubleArray keptParams;
    keptParams.reserve(params->length());
    for (uint32_t k = 0; k < params->length(); ++k)
      if (k >= n || !drop[k])
        keptParams.append((*params)[k]);
    *params = keptParams;
  }
}

void VyGeCompositeCurve3dImpl::getComponentCurves(VyGeCurve3dSharedArray& curves) const {
  curves = m_chain.m_components;
}

VyGeCompositeCurve3dImpl& VyGeCompositeCurve3dImpl::setComponentCurves(const VyGeCurve3d* curves,
                                                                       int count) {
  if (count < 0 || (count > 0 && !curves)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  VyGeCurve3dSharedArray components;
  components.reserve(uint32_t(count));
  for (int i = 0; i < count; ++i)
    components.append(
        VySharedPtr<VyGeCurve3d>(static_cast<VyGeCurve3d*>(curves[i].VyGeEntity3d::copy())));
  m_chain.m_components = components;
  m_chain.recomputeRanges();
  return *this;
}

VyGeCompositeCurve3dImpl&
VyGeCompositeCurve3dImpl::setComponentCurves(const VyGeCurve3dSharedArray& curves) {
  m_chain.m_components = curves;
  m_chain.recomputeRanges();
  return *this;
}

double VyGeCompositeCurve3dImpl::globalToLocalParam(double param, int& index) const {
  return m_chain.globalToLocalParam(param, index, isClosedForParams());
}

double VyGeCompositeCurve3dImpl::localToGlobalParam(double localParam, int index) const {
  return m_chain.localToGlobalParam(localParam, index);
}

// ---------------------------------------------------------------------------------------------
// VyGeCompositeCurve3d

VyGeCompositeCurve3d::VyGeCompositeCurve3d() : VyGeCurve3d(new VyGeCompositeCurve3dImpl()) {}

VyGeCompositeCurve3d::VyGeCompositeCurve3d(const VyGeCurve3d* curves, int count)
    : VyGeCurve3d(new VyGeCompositeCurve3dImpl(curves, count)) {}

VyGeCompositeCurve3d::VyGeCompositeCurve3d(const VyGeCurve3dSharedArray& curves)
    : VyGeCurve3d(new VyGeCompositeCurve3dImpl(curves)) {}

VyGeCompositeCurve3dImpl* VyGeCompositeCurve3d::compositeImpl() const {
  return static_cast<VyGeCompositeCurve3dImpl*>(impl());
}

void VyGeCompositeCurve3d::getComponentCurves(VyGeCurve3dSharedArray& curves) const {
  compositeImpl()->getComponentCurves(curves);
}

VyGeCompositeCurve3d&
VyGeCompositeCurve3d::setComponentCurves(const VyGeCurve3dSharedArray& curves) {
  compositeImpl()->setComponentCurves(curves);
  return *this;
}

double VyGeCompositeCurve3d::globalToLocalParam(double param, int& index) const {
  return compositeImpl()->globalToLocalParam(param, index);
}

double VyGeCompositeCurve3d::localToGlobalParam(double localParam, int index) const {
  return compositeImpl()->localToGlobalParam(localParam, index);
}
