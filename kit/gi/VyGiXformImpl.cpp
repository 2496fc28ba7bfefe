#include "kit/gi/VyGiXformImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiFaceList.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiXform, VyGiConveyorNode, vyrxPseudoConstructor<VyGiXformImpl>)
VY_RX_DEFINE_MEMBERS(VyGiXformOptimizer, VyGiConveyorNode, nullptr)

VySmartPtr<VyGiXform> vyGiCreateXform() { return VyGiXform::createObject(); }

namespace {

// Classification works on exact arithmetic: only matrices that really are identities or pure
// translations leave the general road.
constexpr double kClassifyTol = 1e-25;
// The default vector and point tolerance of the geometry library.
constexpr double kDefaultTol = 1e-10;
constexpr double kTwoPi = 6.283185307179586476925286766559;

double lengthOfPoints(const VyGePoint3d& a, const VyGePoint3d& b) { return (b - a).length(); }

// How three points given for a circle or an arc relate.
enum class ThreePoints { kCircle, kCollinear, kCoincident };

ThreePoints circleThrough(const VyGePoint3d& p1, const VyGePoint3d& p2, const VyGePoint3d& p3,
                          VyGeCircArc3d& arc) {
  VyGeStatus status = kGeOk;
  arc.set(p1, p2, p3, status);
  if (status == kGeOk)
    return ThreePoints::kCircle;
  const bool coincident = lengthOfPoints(p1, p2) <= kDefaultTol &&
                          lengthOfPoints(p1, p3) <= kDefaultTol &&
                          lengthOfPoints(p2, p3) <= kDefaultTol;
  return coincident ? ThreePoints::kCoincident : ThreePoints::kCollinear;
}

// A usable plane normal: the given one, or the Z axis when it vanishes.
VyGeVector3d planeNormal(const VyGeVector3d& normal) {
  return normal.isZeroLength() ? VyGeVector3d::kZAxis : normal.normalized();
}

// The start direction of an arc in the plane of the normal.
VyGeVector3d arcReference(const VyGeVector3d& unitNormal, const VyGeVector3d& start) {
  VyGeVector3d ref = start - unitNormal * start.dotProduct(unitNormal);
  return ref.isZeroLength() ? unitNormal.perpendicularVector() : ref;
}

// The arc of the centre form; a negative sweep turns the other way about the normal.
void setCenterArc(VyGeCircArc3d& arc, const VyGePoint3d& center, double radius,
                  const VyGeVector3d& normal, const VyGeVector3d& start, double sweep) {
  VyGeVector3d n = planeNormal(normal);
  if (sweep < 0.0) {
    n = -n;
    sweep = -sweep;
  }
  if (sweep > kTwoPi)
    sweep = kTwoPi;
  arc.set(center, n, arcReference(n, start), std::fabs(radius), 0.0, sweep);
}

} // namespace

void vyGiTransformNurbs(const VyGeNurbCurve3d& curve, const VyGeMatrix3d& matrix,
                        VyGeNurbCurve3d& result) {
  int degree = 0;
  bool rational = false, periodic = false;
  VyGeKnotVector knots;
  VyGePoint3dArray points;
  VyGeDoubleArray weights;
  curve.getNurbsData(degree, rational, periodic, knots, points, weights);
  const bool projective = matrix[3][0] != 0.0 || matrix[3][1] != 0.0 || matrix[3][2] != 0.0 ||
                          matrix[3][3] != 1.0;
  if (projective && !rational) {
    weights.resize(points.length());
    for (double& w : weights)
      w = 1.0;
  }
  for (uint32_t i = 0; i < points.length(); ++i) {
    const VyGePoint3d p = points[i];
    const double x = matrix[0][0] * p.x + matrix[0][1] * p.y + matrix[0][2] * p.z + matrix[0][3];
    const double y = matrix[1][0] * p.x + matrix[1][1] * p.y + matrix[1][2] * p.z + matrix[1][3];
    const double z = matrix[2][0] * p.x + matrix[2][1] * p.y + matrix[2][2] * p.z + matrix[2][3];
    if (!projective) {
      points[i] = VyGePoint3d(x, y, z);
      continue;
    }
    // In homogeneous form (w p, w) the curve maps exactly: the divisor joins the weight.
    const double w = matrix[3][0] * p.x + matrix[3][1] * p.y + matrix[3][2] * p.z + matrix[3][3];
    if (w == 0.0) {
      points[i] = VyGePoint3d(x, y, z);
      continue;
    }
    points[i] = VyGePoint3d(x / w, y / w, z / w);
    weights[i] *= w;
  }
  result.set(degree, knots, points, weights, periodic);
}

VyGiXformImpl::VyGiXformImpl() = default;
VyGiXformImpl::~VyGiXformImpl() = default;

void VyGiXformImpl::setTransform(const VyGeMatrix3d& matrix) {
  const bool wasIdentity = m_kind == kIdentity;
  const bool wasTranslation = m_kind == kTranslation;

  m_matrix = matrix;
  m_kind = kIdentity;
  m_bDiagonal = false;
  m_bMirror = false;
  m_bProjective = false;
  m_scale = 1.0;

  bool blockIsIdentity = true;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m_matrix[r][c] - (r == c ? 1.0 : 0.0)) > kClassifyTol)
        blockIsIdentity = false;
  const bool bottomIsAffine =
      std::fabs(m_matrix[3][0]) <= kClassifyTol && std::fabs(m_matrix[3][1]) <= kClassifyTol &&
      std::fabs(m_matrix[3][2]) <= kClassifyTol && std::fabs(m_matrix[3][3] - 1.0) <= kClassifyTol;

  if (blockIsIdentity && bottomIsAffine) {
    const bool noShift = std::fabs(m_matrix[0][3]) <= kClassifyTol &&
                         std::fabs(m_matrix[1][3]) <= kClassifyTol &&
                         std::fabs(m_matrix[2][3]) <= kClassifyTol;
    if (noShift) {
      m_kind = kIdentity;
    } else {
      if (!m_pCompanion || m_companionKind != kTranslation) {
        try {
          m_pCompanion = VyGiTranslationXform::createObject();
        } catch (...) {
          // Without a companion the node is left out of the chain, as an identity.
          if (!wasIdentity)
            relinkSources(entryGeometry());
          throw;
        }
        m_pCompanion->setDrawContext(m_pDrawContext);
        m_companionKind = kTranslation;
      }
      m_kind = kTranslation;
      m_pCompanion->followXform(this);
    }
  } else {
    m_bProjective = !bottomIsAffine;
    m_bMirror = m_matrix.determinant3x3() < 0.0;
    classifyLinear();
  }

  if (wasIdentity != (m_kind == kIdentity) || wasTranslation != (m_kind == kTranslation))
    relinkSources(entryGeometry());
}

void VyGiXformImpl::classifyLinear() {
  VyGeVector3d axes[3] = {m_matrix.xAxis(), m_matrix.yAxis(), m_matrix.zAxis()};
  double lengths[3] = {1.0, 1.0, 1.0};
  for (const VyGeVector3d& axis : axes) {
    if (axis.lengthSqrd() <= kClassifyTol * kClassifyTol) {
      m_kind = kDegenerate;
      return;
    }
  }
  bool allUnit = true;
  for (int i = 0; i < 3; ++i) {
    const double squared = axes[i].lengthSqrd();
    if (squared != 1.0) {
      lengths[i] = std::sqrt(squared);
      axes[i] /= lengths[i];
      allUnit = false;
    }
  }
  static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& pair : kPairs) {
    if (axes[pair[0]].crossProduct(axes[pair[1]]).length() <= kClassifyTol) {
      m_kind = kDegenerate;
      return;
    }
  }
  // Every pair is tested: a third axis leaning towards the first is a skew like any other.
  const double orthoTol = std::max(kClassifyTol, 1e-14);
  for (const auto& pair : kPairs) {
    if (std::fabs(axes[pair[0]].dotProduct(axes[pair[1]])) > orthoTol) {
      m_kind = kSkew;
      return;
    }
  }
  if (!allUnit && !(std::fabs(lengths[0] - lengths[1]) <= kDefaultTol &&
                    std::fabs(lengths[0] - lengths[2]) <= kDefaultTol)) {
    m_kind = kOrthogonal;
    return;
  }
  m_kind = kSimilarity;
  m_scale = allUnit ? 1.0 : std::max({lengths[0], lengths[1], lengths[2]});
  m_bDiagonal = std::fabs(m_matrix[0][1]) <= kDefaultTol &&
                std::fabs(m_matrix[0][2]) <= kDefaultTol &&
                std::fabs(m_matrix[1][2]) <= kDefaultTol;
}

VyGiConveyorGeometry& VyGiXformImpl::entryGeometry() {
  switch (m_kind) {
  case kIdentity:
    return *m_pDestination;
  case kTranslation:
    return m_pCompanion->entryGeometry();
  default:
    return *this;
  }
}

void VyGiXformImpl::setDestinationDirect(VyGiConveyorGeometry& destination) {
  m_pDestination = &destination;
  // The companion forwards straight into this node's destination.
  if (m_kind == kTranslation)
    m_pCompanion->setDestinationDirect(destination);
}

void VyGiXformImpl::setDrawContext(VyGiConveyorContext* context) {
  m_pDrawContext = context;
  if (m_pCompanion)
    m_pCompanion->setDrawContext(context);
}

// ---- transforms --------------------------------------------------------------------------------

VyGePoint3d VyGiXformImpl::xformPoint(const VyGePoint3d& p) const {
  const VyGeMatrix3d& m = m_matrix;
  if (m_bProjective) {
    double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    double z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    // A point on the vanishing plane has no image; it keeps its homogeneous coordinates.
    if (w != 0.0) {
      x /= w;
      y /= w;
      z /= w;
    }
    return VyGePoint3d(x, y, z);
  }
  if (m_bDiagonal)
    return VyGePoint3d(m[0][0] * p.x + m[0][3], m[1][1] * p.y + m[1][3], m[2][2] * p.z + m[2][3]);
  return VyGePoint3d(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                     m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                     m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

VyGePoint3d VyGiXformImpl::xformPointFlat(const VyGePoint3d& p) const {
  VyGePoint3d q = xformPoint(p);
  if (!m_bProjective)
    q.z = 0.0;
  return q;
}

VyGeVector3d VyGiXformImpl::xformVector(const VyGeVector3d& v) const {
  const VyGeMatrix3d& m = m_matrix;
  return VyGeVector3d(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                      m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                      m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

const VyGePoint3d* VyGiXformImpl::xformPoints(int32_t count, const VyGePoint3d* points,
                                              bool flat) {
  if (count <= 0 || !points)
    return points;
  m_points.resize(uint32_t(count));
  VyGePoint3d* out = m_points.asArrayPtr();
  if (flat) {
    for (int32_t i = 0; i < count; ++i)
      out[i] = xformPointFlat(points[i]);
  } else {
    for (int32_t i = 0; i < count; ++i)
      out[i] = xformPoint(points[i]);
  }
  return out;
}

namespace {

// Normalised unless it vanishes; false when it does.
bool normaliseNormal(VyGeVector3d& n) {
  const double squared = n.lengthSqrd();
  if (squared <= kDefaultTol * kDefaultTol)
    return false;
  if (std::fabs(squared - 1.0) > kDefaultTol * kDefaultTol)
    n /= std::sqrt(squared);
  return true;
}

} // namespace

const VyGeVector3d* VyGiXformImpl::xformNormal(const VyGeVector3d* normal) {
  if (!normal)
    return nullptr;
  m_normal = xformVector(*normal);
  return normaliseNormal(m_normal) ? &m_normal : nullptr;
}

const VyGeVector3d* VyGiXformImpl::xformExtrusion(const VyGeVector3d* extrusion) {
  if (!extrusion)
    return nullptr;
  m_extrusion = xformVector(*extrusion);
  return m_extrusion.isZeroLength() ? nullptr : &m_extrusion;
}

const VyGeVector3d* VyGiXformImpl::xformNormals(int32_t count, const VyGeVector3d* normals,
                                                VyArray<VyGeVector3d>& dst) const {
  if (count <= 0 || !normals)
    return normals;
  dst.resize(uint32_t(count));
  VyGeVector3d* out = dst.asArrayPtr();
  for (int32_t i = 0; i < count; ++i) {
    out[i] = xformVector(normals[i]);
    normaliseNormal(out[i]);
  }
  return out;
}

const VyGiFaceData* VyGiXformImpl::xformFaceData(int32_t faceCount,
                                                 const VyGiFaceData* faceData) {
  if (!faceData || !faceData->normals || faceCount <= 0)
    return faceData;
  m_faceData = *faceData;
  m_faceData.normals = xformNormals(faceCount, faceData->normals, m_faceNormals);
  return &m_faceData;
}

const VyGiVertexData* VyGiXformImpl::xformVertexData(int32_t vertexCount,
                                                     const VyGiVertexData* vertexData) {
  if (!vertexData || !vertexData->normals || vertexCount <= 0)
    return vertexData;
  m_vertexData = *vertexData;
  m_vertexData.normals = xformNormals(vertexCount, vertexData->normals, m_vertexNormals);
  return &m_vertexData;
}

VyGeBoundBlock3d VyGiXformImpl::xformBlock(const VyGeBoundBlock3d& block) const {
  VyGePoint3d base;
  VyGeVector3d sides[3];
  block.getBaseAndSides(base, sides[0], sides[1], sides[2]);
  const VyGePoint3d newBase = xformPoint(base);
  bool alongAxes = true;
  for (VyGeVector3d& side : sides) {
    side = m_bProjective ? xformPoint(base + side) - newBase : xformVector(side);
    const int zeros = (side.x == 0.0) + (side.y == 0.0) + (side.z == 0.0);
    if (zeros < 2)
      alongAxes = false;
  }
  VyGeBoundBlock3d result;
  if (alongAxes) {
    result.set(newBase, newBase + sides[0] + sides[1] + sides[2]);
    return result;
  }
  try {
    result.set(newBase, sides[0], sides[1], sides[2]);
  } catch (const VyError&) {
    // Flattened sides: the box around the image of the corners.
    result.set(newBase, newBase);
    for (int i = 1; i < 8; ++i)
      result.extend(newBase + ((i & 1) ? sides[0] : VyGeVector3d()) +
                    ((i & 2) ? sides[1] : VyGeVector3d()) + ((i & 4) ? sides[2] : VyGeVector3d()));
  }
  return result;
}

const VyGeMatrix3d& VyGiXformImpl::combined(const VyGeMatrix3d* given) {
  if (!given)
    return m_matrix;
  m_combined = m_matrix * *given;
  return m_combined;
}

const VyGeEllipArc3d& VyGiXformImpl::toEllipse(const VyGeCircArc3d& arc) {
  if (!m_pEllipse)
    m_pEllipse = std::make_unique<VyGeEllipArc3d>();
  m_pEllipse->set(arc);
  transformEllipse();
  return *m_pEllipse;
}

void VyGiXformImpl::transformEllipse() {
  m_pEllipse->transformBy(m_matrix);
  // The images of the axes are conjugate diameters; sinks expect the principal axes. The same
  // points keep the same parameters' order; a collapsed ellipse stays as it came out.
  VyGeStatus status = kGeOk;
  m_pEllipse->orthogonalizeAxes(gTol, status);
}

VyGeCircArc3d& VyGiXformImpl::scratchArc() {
  if (!m_pArc)
    m_pArc = std::make_unique<VyGeCircArc3d>();
  return *m_pArc;
}

void VyGiXformImpl::drawSampled(const VyGeCurve3d& curve, double from, double to,
                                const VyGeVector3d& normal, const VyGeVector3d* extrusion,
                                const VyGePoint3d* endPointOverrides, VyGiArcType arcType,
                                const VyGePoint3d* center) {
  m_samples.resize(0);
  curve.samplePoints(from, to, 0.0, m_samples);
  if (m_samples.isEmpty())
    return;
  if (endPointOverrides) {
    m_samples.first() = endPointOverrides[0];
    m_samples.last() = endPointOverrides[1];
  }
  // Closed arcs keep their outline: a sector runs through the centre, a chord closes directly.
  if (arcType == kVyGiArcSector && center)
    m_samples.push_back(*center);
  if (arcType != kVyGiArcSimple && m_samples.length() > 1 &&
      !(m_samples.first() == m_samples.last()))
    m_samples.push_back(m_samples.first());
  polylineProc(int32_t(m_samples.length()), m_samples.asArrayPtr(), &normal, extrusion, -1);
}

void VyGiXformImpl::drawDegenerate(int32_t count, const VyGePoint3d* points, bool closed,
                                   const VyGeVector3d* extrusion) {
  if (closed)
    polygonProc(count, points, nullptr, extrusion);
  else
    polylineProc(count, points, nullptr, extrusion, -1);
}

// ---- primitives --------------------------------------------------------------------------------

void VyGiXformImpl::plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform,
                              uint32_t fromIndex, uint32_t segmentBound) {
  dest().plineProc(polyline, &combined(transform), fromIndex, segmentBound);
}

void VyGiXformImpl::polylineProc(int32_t count, const VyGePoint3d* points,
                                 const VyGeVector3d* normal, const VyGeVector3d* extrusion,
                                 int32_t baseSubEntMarker) {
  const VyGePoint3d* out = xformPoints(count, points, m_bFlatOutput);
  dest().polylineProc(count, out, xformNormal(normal), xformExtrusion(extrusion),
                      baseSubEntMarker);
}

void VyGiXformImpl::polygonProc(int32_t count, const VyGePoint3d* points,
                                const VyGeVector3d* normal, const VyGeVector3d* extrusion) {
  const VyGePoint3d* out = xformPoints(count, points, m_bFlatOutput);
  dest().polygonProc(count, out, xformNormal(normal), xformExtrusion(extrusion));
}

void VyGiXformImpl::xlineProc(const VyGePoint3d& first, const VyGePoint3d& second) {
  dest().xlineProc(xformPoint(first), xformPoint(second));
}

void VyGiXformImpl::rayProc(const VyGePoint3d& base, const VyGePoint3d& through) {
  dest().rayProc(xformPoint(base), xformPoint(through));
}

void VyGiXformImpl::meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                             const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                             const VyGiVertexData* vertexData) {
  const int64_t vertexCount = rows > 0 && columns > 0 ? int64_t(rows) * columns : 0;
  const int64_t faceCount = rows > 1 && columns > 1 ? int64_t(rows - 1) * (columns - 1) : 0;
  if (vertexCount > INT32_MAX)
    throw VyError(eInvalidInput);
  const VyGePoint3d* out = xformPoints(int32_t(vertexCount), vertices, false);
  dest().meshProc(rows, columns, out, edgeData, xformFaceData(int32_t(faceCount), faceData),
                  xformVertexData(int32_t(vertexCount), vertexData));
}

void VyGiXformImpl::shellProc(int32_t vertexCount, const VyGePoint3d* vertices,
                              int32_t faceListSize, const int32_t* faceList,
                              const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                              const VyGiVertexData* vertexData) {
  const VyGePoint3d* out = xformPoints(vertexCount, vertices, false);
  const VyGiFaceData* faces = xformFaceData(vyGiFaceCount(faceListSize, faceList), faceData);
  const VyGiVertexData* verts = xformVertexData(vertexCount, vertexData);
  const int32_t* list = faceList;
  const VyGiEdgeData* edges = edgeData;
  if (m_bMirror && faceList && faceListSize > 0) {
    list = vyGiReverseFaceLoops(faceListSize, faceList, m_faceList);
    if (edgeData)
      edges = vyGiReverseEdgeData(faceListSize, faceList, *edgeData, m_edges);
  }
  dest().shellProc(vertexCount, out, faceListSize, list, edges, faces, verts);
}

void VyGiXformImpl::circleProc(const VyGePoint3d& first, const VyGePoint3d& second,
                               const VyGePoint3d& third, const VyGeVector3d* extrusion) {
  if (keepsCircles() && !m_bProjective) {
    dest().circleProc(xformPoint(first), xformPoint(second), xformPoint(third),
                      xformExtrusion(extrusion));
    return;
  }
  VyGeCircArc3d& arc = scratchArc();
  const VyGePoint3d points[3] = {first, second, third};
  switch (circleThrough(first, second, third, arc)) {
  case ThreePoints::kCollinear:
    drawDegenerate(3, points, false, extrusion);
    return;
  case ThreePoints::kCoincident:
    drawDegenerate(1, points, false, extrusion);
    return;
  case ThreePoints::kCircle:
    break;
  }
  arc.set(arc.center(), arc.normal(), arc.radius());
  if (m_bProjective) {
    drawSampled(arc, 0.0, kTwoPi, arc.normal(), extrusion, nullptr, kVyGiArcSimple, nullptr);
    return;
  }
  dest().ellipArcProc(toEllipse(arc), nullptr, kVyGiArcChord, xformExtrusion(extrusion));
}

void VyGiXformImpl::circleProc(const VyGePoint3d& center, double radius,
                               const VyGeVector3d& normal, const VyGeVector3d* extrusion) {
  if (keepsCircles() && !m_bProjective) {
    VyGeVector3d n = xformVector(normal);
    normaliseNormal(n);
    VyGeVector3d start = xformVector(normal.perpendicularVector());
    normaliseNormal(start);
    dest().circleProc2(xformPoint(center), radius * m_scale, n, start, xformExtrusion(extrusion));
    return;
  }
  circleAsCurve(center, radius, normal, nullptr, extrusion);
}

void VyGiXformImpl::circleProc2(const VyGePoint3d& center, double radius,
                                const VyGeVector3d& normal, const VyGeVector3d& startVector,
                                const VyGeVector3d* extrusion) {
  if (keepsCircles() && !m_bProjective) {
    VyGeVector3d n = xformVector(normal);
    normaliseNormal(n);
    dest().circleProc2(xformPoint(center), radius * m_scale, n, xformVector(startVector),
                       xformExtrusion(extrusion));
    return;
  }
  circleAsCurve(center, radius, normal, &startVector, extrusion);
}

void VyGiXformImpl::circleAsCurve(const VyGePoint3d& center, double radius,
                                  const VyGeVector3d& normal, const VyGeVector3d* startVector,
                                  const VyGeVector3d* extrusion) {
  if (std::fabs(radius) <= kDefaultTol) {
    drawDegenerate(1, &center, false, extrusion);
    return;
  }
  VyGeCircArc3d& arc = scratchArc();
  const VyGeVector3d n = planeNormal(normal);
  const VyGeVector3d start = arcReference(n, startVector ? *startVector : n.perpendicularVector());
  arc.set(center, n, start, std::fabs(radius), 0.0, kTwoPi);
  if (m_bProjective) {
    drawSampled(arc, 0.0, kTwoPi, n, extrusion, nullptr, kVyGiArcSimple, nullptr);
    return;
  }
  const VyGeEllipArc3d& ellipse = toEllipse(arc);
  const VyGePoint3d ends[2] = {ellipse.startPoint(), ellipse.startPoint()};
  dest().ellipArcProc(ellipse, ends, kVyGiArcChord, xformExtrusion(extrusion));
}

void VyGiXformImpl::circularArcProc(const VyGePoint3d& start, const VyGePoint3d& point,
                                    const VyGePoint3d& end, VyGiArcType arcType,
                                    const VyGeVector3d* extrusion) {
  if (keepsCircles() && !m_bProjective) {
    dest().circularArcProc(xformPoint(start), xformPoint(point), xformPoint(end), arcType,
                           xformExtrusion(extrusion));
    return;
  }
  VyGeCircArc3d& arc = scratchArc();
  if (circleThrough(start, point, end, arc) != ThreePoints::kCircle) {
    const VyGePoint3d points[3] = {start, point, end};
    drawDegenerate(3, points, arcType != kVyGiArcSimple, extrusion);
    return;
  }
  if (m_bProjective) {
    const VyGePoint3d ends[2] = {start, end};
    const VyGePoint3d centre = arc.center();
    VyGeInterval range;
    arc.getInterval(range);
    drawSampled(arc, range.m_lower, range.m_upper, arc.normal(), extrusion, ends, arcType,
                &centre);
    return;
  }
  const VyGePoint3d ends[2] = {xformPoint(start), xformPoint(end)};
  dest().ellipArcProc(toEllipse(arc), ends, arcType, xformExtrusion(extrusion));
}

void VyGiXformImpl::circularArcProc(const VyGePoint3d& center, double radius,
                                    const VyGeVector3d& normal, const VyGeVector3d& startVector,
                                    double sweepAngle, VyGiArcType arcType,
                                    const VyGeVector3d* extrusion) {
  if (keepsCircles() && !m_bProjective) {
    const VyGeVector3d start = xformVector(startVector);
    // The image of the direction a quarter turn ahead keeps the sense of the sweep under a
    // mirror.
    const VyGeVector3d ahead = xformVector(normal.crossProduct(startVector));
    dest().circularArcProc(xformPoint(center), radius * m_scale, start.crossProduct(ahead), start,
                           sweepAngle, arcType, xformExtrusion(extrusion));
    return;
  }
  if (std::fabs(radius) <= kDefaultTol) {
    drawDegenerate(1, &center, false, extrusion);
    return;
  }
  VyGeCircArc3d& arc = scratchArc();
  setCenterArc(arc, center, radius, normal, startVector, sweepAngle);
  if (m_bProjective) {
    VyGeInterval range;
    arc.getInterval(range);
    drawSampled(arc, range.m_lower, range.m_upper, arc.normal(), extrusion, nullptr, arcType,
                &center);
    return;
  }
  dest().ellipArcProc(toEllipse(arc), nullptr, arcType, xformExtrusion(extrusion));
}

void VyGiXformImpl::ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides,
                                 VyGiArcType arcType, const VyGeVector3d* extrusion) {
  if (m_bProjective) {
    const VyGePoint3d centre = arc.center();
    drawSampled(arc, arc.startAngle(), arc.endAngle(), planeNormal(arc.normal()), extrusion,
                endPointOverrides, arcType, &centre);
    return;
  }
  if (!m_pEllipse)
    m_pEllipse = std::make_unique<VyGeEllipArc3d>();
  *m_pEllipse = arc;
  transformEllipse();
  VyGePoint3d ends[2];
  if (endPointOverrides) {
    ends[0] = xformPoint(endPointOverrides[0]);
    ends[1] = xformPoint(endPointOverrides[1]);
  }
  dest().ellipArcProc(*m_pEllipse, endPointOverrides ? ends : nullptr, arcType,
                      xformExtrusion(extrusion));
}

void VyGiXformImpl::nurbsProc(const VyGeNurbCurve3d& curve) {
  if (!m_pNurbs)
    m_pNurbs = std::make_unique<VyGeNurbCurve3d>();
  vyGiTransformNurbs(curve, m_matrix, *m_pNurbs);
  dest().nurbsProc(*m_pNurbs);
}

void VyGiXformImpl::textProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                             const VyGeVector3d& upVector, const char16_t* chars, int32_t length,
                             bool raw, const VyGiTextStyle* style,
                             const VyGeVector3d* extrusion) {
  dest().textProc(xformPoint(position), xformVector(direction), xformVector(upVector), chars,
                  length, raw, style, xformExtrusion(extrusion));
}

void VyGiXformImpl::textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                              const VyGeVector3d& upVector, const char16_t* chars, int32_t length,
                              bool raw, const VyGiTextStyle* style,
                              const VyGeVector3d* extrusion, const VyGeExtents3d* extents) {
  dest().textProc2(xformPoint(position), xformVector(direction), xformVector(upVector), chars,
                   length, raw, style, xformExtrusion(extrusion), extents);
}

void VyGiXformImpl::shapeProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                              const VyGeVector3d& upVector, int32_t shapeNumber,
                              const VyGiTextStyle* style, const VyGeVector3d* extrusion) {
  dest().shapeProc(xformPoint(position), xformVector(direction), xformVector(upVector),
                   shapeNumber, style, xformExtrusion(extrusion));
}

void VyGiXformImpl::rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                    const VyGeVector3d& v, const VyGiRasterImage* image,
                                    const VyGePoint2d* boundary, uint32_t boundaryCount,
                                    bool transparency, double brightness, double contrast,
                                    double fade) {
  const VyGePoint3d o = xformPoint(origin);
  // Under a projective matrix the pixel steps are taken at the origin: the image stays a
  // parallelogram (resampling it belongs to the raster transformer).
  const VyGeVector3d uu = m_bProjective ? xformPoint(origin + u) - o : xformVector(u);
  const VyGeVector3d vv = m_bProjective ? xformPoint(origin + v) - o : xformVector(v);
  dest().rasterImageProc(o, uu, vv, image, boundary, boundaryCount, transparency, brightness,
                         contrast, fade);
}

void VyGiXformImpl::metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                 const VyGeVector3d& v, const VyGiMetafile* metafile,
                                 bool dcAligned, bool allowClipping) {
  dest().metafileProc(xformPoint(origin), xformVector(u), xformVector(v), metafile, dcAligned,
                      allowClipping);
}

void VyGiXformImpl::xlineProc2(const VyGePoint3d& base, const VyGeVector3d& direction) {
  if (m_bProjective) {
    dest().xlineProc(xformPoint(base), xformPoint(base + direction));
    return;
  }
  dest().xlineProc2(xformPoint(base), xformVector(direction));
}

void VyGiXformImpl::rayProc2(const VyGePoint3d& base, const VyGeVector3d& direction) {
  if (m_bProjective) {
    dest().rayProc(xformPoint(base), xformPoint(base + direction));
    return;
  }
  dest().rayProc2(xformPoint(base), xformVector(direction));
}

void VyGiXformImpl::extentsProc(const VyGePoint3d* newExtents, bool transform) {
  if (!transform || !newExtents) {
    dest().extentsProc(newExtents, false);
    return;
  }
  const VyGePoint3d& lo = newExtents[0];
  const VyGePoint3d& hi = newExtents[1];
  VyGeExtents3d box;
  for (int i = 0; i < 8; ++i)
    box.addPoint(xformPoint(VyGePoint3d((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y,
                                        (i & 4) ? hi.z : lo.z)));
  const VyGePoint3d out[2] = {box.minPoint(), box.maxPoint()};
  dest().extentsProc(out, true);
}

int32_t VyGiXformImpl::boundsTestMode() const { return dest().boundsTestMode(); }

bool VyGiXformImpl::boundsTestProc(int32_t value, const VyGePoint3d& point,
                                   const VyGeBoundBlock3d* block) {
  if (!block)
    return dest().boundsTestProc(value, xformPoint(point), nullptr);
  const VyGeBoundBlock3d moved = xformBlock(*block);
  return dest().boundsTestProc(value, xformPoint(point), &moved);
}

void VyGiXformImpl::ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                    int32_t faceListSize, const int32_t* faceList,
                                    const uint8_t* pointKinds, const VyGiFaceData* faceData) {
  const VyGePoint3d* out = xformPoints(vertexCount, vertices, false);
  const VyGiFaceData* faces = xformFaceData(vyGiFaceCount(faceListSize, faceList), faceData);
  const int32_t* list = faceList;
  if (m_bMirror && faceList && faceListSize > 0)
    list = vyGiReverseFaceLoops(faceListSize, faceList, m_faceList);
  dest().ttfPolyDrawProc(vertexCount, out, faceListSize, list, pointKinds, faces);
}

void VyGiXformImpl::boundaryInfoProc(const VyGeBoundBlock3d& block, uint32_t& outputFlags) {
  if (m_kind == kIdentity) {
    dest().boundaryInfoProc(block, outputFlags);
    return;
  }
  outputFlags |= kVyGiBoundaryTransformed;
  if (m_kind > kSimilarity && m_kind != kTranslation)
    outputFlags |= kVyGiBoundaryNotSimilar;
  if (m_kind == kDegenerate || m_bProjective)
    outputFlags |= kVyGiBoundaryFlattened;
  dest().boundaryInfoProc(xformBlock(block), outputFlags);
}

void VyGiXformImpl::polypointProc(int32_t count, const VyGePoint3d* points,
                                  const VyCmEntityColor* colors, const uint32_t* transparencies,
                                  const VyGeVector3d* normals, const VyGeVector3d* extrusions,
                                  const int32_t* subEntMarkers, int32_t pointSize) {
  const VyGePoint3d* out = xformPoints(count, points, false);
  const VyGeVector3d* n = xformNormals(count, normals, m_vertexNormals);
  const VyGeVector3d* e = extrusions;
  if (extrusions && count > 0) {
    m_extrusions.resize(uint32_t(count));
    for (int32_t i = 0; i < count; ++i)
      m_extrusions[uint32_t(i)] = xformVector(extrusions[i]);
    e = m_extrusions.asArrayPtr();
  }
  dest().polypointProc(count, out, colors, transparencies, n, e, subEntMarkers, pointSize);
}

void VyGiXformImpl::rowOfDotsProc(int32_t count, const VyGePoint3d& start,
                                  const VyGeVector3d& step) {
  dest().rowOfDotsProc(count, xformPoint(start), xformVector(step));
}

void VyGiXformImpl::edgeProc(const VyArray<VyGeCurve2d*>& edges, const VyGeMatrix3d* transform) {
  dest().edgeProc(edges, &combined(transform));
}
