#include "kit/geometry/curves/VyGeCompositeCurve2d.h"

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCompositeCurve2dImpl.h"
#include "kit/geometry/curves/VyGeCompositeCurveCore.inl"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGePoint2d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeCompositeCurve2dImpl)

namespace {
// Lengths and intervals of two 2D composites are compared with a fixed bound.
constexpr double kCompositeCurve2dEqualEps = 1e-10;
} // namespace

// ---------------------------------------------------------------------------------------------
// VyGeCompositeCurve2dImpl

VyGeCompositeCurve2dImpl::VyGeCompositeCurve2dImpl() {
  m_chain.m_components.append(
      VySharedPtr<VyGeCurve2d>(new VyGeLineSeg2d(VyGePoint2d(0.0, 0.0), VyGePoint2d(1.0, 0.0))));
  m_chain.recomputeRanges();
}

VyGeCompositeCurve2dImpl::VyGeCompositeCurve2dImpl(const VyGeCompositeCurve2dImpl& source)
    : VyGeCurve2dImpl(source) {
  m_chain.copyFrom(source.m_chain);
}

VyGeCompositeCurve2dImpl::VyGeCompositeCurve2dImpl(const VyGeCurve2dSharedArray& curves) {
  m_chain.m_components = curves;
  m_chain.recomputeRanges();
}

VyGeCompositeCurve2dImpl::~VyGeCompositeCurve2dImpl() = default;

bool VyGeCompositeCurve2dImpl::isClosedForParams() const {
  return isClosed(VyGeTolerance(1e-5, 1e-5));
}

bool VyGeCompositeCurve2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCompositeCrv2d || VyGeCurve2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCompositeCurve2dImpl::type() const { return kCompositeCrv2d; }

VyGeEntity2dImpl* VyGeCompositeCurve2dImpl::copy() const {
  return new VyGeCompositeCurve2dImpl(*this);
}

bool VyGeCompositeCurve2dImpl::isEqualTo(const VyGeEntity2dImpl& other,
                                         const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  return m_chain.isEqualTo(static_cast<const VyGeCompositeCurve2dImpl&>(other).m_chain, tol,
                           kCompositeCurve2dEqualEps);
}

VyGeEntity2dImpl& VyGeCompositeCurve2dImpl::transformBy(const VyGeMatrix2d& matrix) {
  for (uint32_t i = 0; i < m_chain.count(); ++i)
    if (VyGeCurve2d* c = m_chain.m_components[i].get())
      c->transformBy(matrix);
  m_chain.recomputeRanges();
  return *this;
}

void VyGeCompositeCurve2dImpl::getInterval(VyGeInterval& range) const {
  range = m_chain.m_interval;
}

VyGeCurve2dImpl& VyGeCompositeCurve2dImpl::reverseParam() {
  m_chain.reverse();
  return *this;
}

bool VyGeCompositeCurve2dImpl::setInterval(const VyGeInterval& range) {
  if (!range.isBounded())
    return false;
  m_chain.m_interval = range;
  return true;
}

double VyGeCompositeCurve2dImpl::paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return m_chain.paramOf(point, tol, false, isClosedForParams());
}

bool VyGeCompositeCurve2dImpl::isPeriodic(double&) const { return false; }

double VyGeCompositeCurve2dImpl::length(double fromParam, double toParam, double) const {
  return toParam - fromParam;
}

double VyGeCompositeCurve2dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                               double) const {
  return posParamDir ? datumParam + length : datumParam - length;
}

VyGeExtents2d VyGeCompositeCurve2dImpl::getGeomExtents(const VyGeInterval& range,
                                                       const VyGeMatrix2d* xform) const {
  return m_chain.geomExtents<VyGeExtents2d, VyGeMatrix2d>(range, xform, isClosedForParams());
}

bool VyGeCompositeCurve2dImpl::hasStartPoint(VyGePoint2d& start) const {
  return m_chain.startPoint(start);
}

bool VyGeCompositeCurve2dImpl::hasEndPoint(VyGePoint2d& end) const { return m_chain.endPoint(end); }

void VyGeCompositeCurve2dImpl::evaluate(double param, int numDeriv, VyGePoint2d* result) const {
  if (!result)
    return;
  int index = 0;
  const double local = m_chain.globalToLocalParam(param, index, isClosedForParams());
  m_chain.component(uint32_t(index)).evaluate(local, numDeriv, result);
}

void VyGeCompositeCurve2dImpl::appendSamplePoints(double fromParam, double toParam,
                                                  double approxEps, VyGePoint2dArray& points,
                                                  VyGeDoubleArray* params) const {
  m_chain.appendSamplePoints(fromParam, toParam, approxEps, points, params, isClosedForParams());
}

void VyGeCompositeCurve2dImpl::getComponentCurves(VyGeCurve2dSharedArray& curves) const {
  curves = m_chain.m_components;
}

VyGeCompositeCurve2dImpl&
VyGeCompositeCurve2dImpl::setComponentCurves(const VyGeCurve2dSharedArray& curves) {
  m_chain.m_components = curves;
  m_chain.recomputeRanges();
  return *this;
}

double VyGeCompositeCurve2dImpl::globalToLocalParam(double param, int& index) const {
  return m_chain.globalToLocalParam(param, index, isClosedForParams());
}

double VyGeCompositeCurve2dImpl::localToGlobalParam(double localParam, int index) const {
  return m_chain.localToGlobalParam(localParam, index);
}

// ---------------------------------------------------------------------------------------------
// VyGeCompositeCurve2d

VyGeCompositeCurve2d::VyGeCompositeCurve2d() : VyGeCurve2d(new VyGeCompositeCurve2dImpl()) {}

VyGeCompositeCurve2d::VyGeCompositeCurve2d(const VyGeCurve2dSharedArray& curves)
    : VyGeCurve2d(new VyGeCompositeCurve2dImpl(curves)) {}

VyGeCompositeCurve2dImpl* VyGeCompositeCurve2d::compositeImpl() const {
  return static_cast<VyGeCompositeCurve2dImpl*>(impl());
}

void VyGeCompositeCurve2d::getComponentCurves(VyGeCurve2dSharedArray& curves) const {
  compositeImpl()->getComponentCurves(curves);
}

VyGeCompositeCurve2d&
VyGeCompositeCurve2d::setComponentCurves(const VyGeCurve2dSharedArray& curves) {
  compositeImpl()->setComponentCurves(curves);
  return *this;
}

double VyGeCompositeCurve2d::globalToLocalParam(double param, int& index) const {
  return compositeImpl()->globalToLocalParam(param, index);
}

double VyGeCompositeCurve2d::localToGlobalParam(double localParam, int index) const {
  return compositeImpl()->localToGlobalParam(localParam, index);
}
