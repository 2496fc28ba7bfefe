// Lightweight polylines: thin parts become one running polyline, wide straight segments filled
// quadrilaterals (boxes with thickness), wide arcs strips of quadrilaterals; neighbouring wide
// segments are mitred.
#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiGeometrySimplifierImpl.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyGiContext.h"

namespace {

constexpr double kPlineZeroWidth = 1e-10;
constexpr double kPlinePi = 3.141592653589793;
// Sharper corners than this are left unmitred: their mitre would reach about twice the width.
constexpr double kPlineMinMitreAngle = 0.50536052;
constexpr double kPlineMaxMitreRatio = 2.0;

const int32_t kQuadFaces[] = {4, 0, 1, 2, 3};
const int32_t kBoxFaces[] = {4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7,
                             4, 2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5};
const int32_t kCrossedFaces[] = {3, 0, 4, 1, 3, 4, 2, 3};
const int32_t kCrossedBoxFaces[] = {3, 0, 4, 1, 3, 4, 2, 3, 4, 0, 1, 6, 5, 4, 1, 4,
                                    9, 6, 4, 4, 0, 5, 9, 3, 5, 6, 9, 4, 4, 3, 8, 9,
                                    4, 3, 2, 7, 8, 4, 2, 4, 9, 7, 3, 9, 7, 8};

bool isZeroWidth(double w) { return std::fabs(w) <= kPlineZeroWidth; }

// The crossing of the unbounded lines through a, b and through c, d (plane coordinates).
bool crossLines(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c,
                const VyGePoint3d& d, VyGePoint3d& out) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double vx = d.x - c.x, vy = d.y - c.y;
  const double den = ux * vy - uy * vx;
  const double scale = std::hypot(ux, uy) * std::hypot(vx, vy);
  if (!(std::fabs(den) > 1e-12 * scale) || scale == 0.0)
    return false;
  const double t = ((c.x - a.x) * vy - (c.y - a.y) * vx) / den;
  out.set(a.x + t * ux, a.y + t * uy, a.z);
  return true;
}

double planeDistance(const VyGePoint3d& a, const VyGePoint3d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether p lies between the corners a and b, along x unless their x values agree.
bool liesBetween(const VyGePoint3d& p, const VyGePoint3d& a, const VyGePoint3d& b) {
  if (std::fabs(std::fabs(a.x) - std::fabs(b.x)) <= kPlineZeroWidth)
    return p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
}

struct SegmentWidths {
  double start = 0.0;
  double end = 0.0;
};

SegmentWidths widthsOf(const VyGiPolyline& polyline, uint32_t index) {
  SegmentWidths w;
  const double constant = polyline.getConstantWidth();
  if (constant != 0.0 || !polyline.hasWidth()) {
    w.start = w.end = constant;
    return w;
  }
  polyline.getWidthsAt(index, w.start, w.end);
  return w;
}

uint32_t endVertex(const VyGiPolyline& polyline, uint32_t index) {
  const uint32_t n = polyline.numVerts();
  return index + 1 < n ? index + 1 : 0;
}

} // namespace

void VyGiGeometrySimplifier::wideSegmentCorners(const VyGiPolyline& polyline, uint32_t index,
                                                double startWidth, double endWidth,
                                                VyGePoint3d corners[4]) const {
  const double z = polyline.elevation();
  if (isZeroWidth(startWidth) && isZeroWidth(endWidth)) {
    for (int k = 0; k < 4; ++k)
      corners[k].set(0.0, 0.0, 0.0);
    return;
  }
  VyGePoint2d s, e;
  polyline.getPointAt(index, s);
  polyline.getPointAt(endVertex(polyline, index), e);
  const double angle = std::atan2(e.y - s.y, e.x - s.x);
  const double nx = -std::sin(angle), ny = std::cos(angle);
  const double a = startWidth / 2.0, b = endWidth / 2.0;
  corners[0].set(s.x - a * nx, s.y - a * ny, z);
  corners[1].set(s.x + a * nx, s.y + a * ny, z);
  corners[2].set(e.x + b * nx, e.y + b * ny, z);
  corners[3].set(e.x - b * nx, e.y - b * ny, z);
}

bool VyGiGeometrySimplifier::joinWideLines(const VyGiPolyline& polyline, uint32_t i, uint32_t j,
                                           VyGePoint3d corners[4]) {
  const double constant = polyline.getConstantWidth();
  const bool constantWidth = constant != 0.0 || !polyline.hasWidth();
  const SegmentWidths wi = widthsOf(polyline, i);
  const SegmentWidths wj = widthsOf(polyline, j);
  if (isZeroWidth(wi.end) || isZeroWidth(wj.start))
    return false;
  VyGePoint2d si, ei, sj, ej;
  polyline.getPointAt(i, si);
  polyline.getPointAt(endVertex(polyline, i), ei);
  polyline.getPointAt(j, sj);
  polyline.getPointAt(endVertex(polyline, j), ej);
  const double bx = si.x - ei.x, by = si.y - ei.y; // segment i reversed
  const double fx = ej.x - sj.x, fy = ej.y - sj.y;
  const double lb = std::hypot(bx, by), lf = std::hypot(fx, fy);
  if (lb == 0.0 || lf == 0.0)
    return false;
  const double angle = std::acos(std::clamp((bx * fx + by * fy) / (lb * lf), -1.0, 1.0));
  if (std::fabs(angle - kPlinePi) <= 0.01)
    return false;
  if (constantWidth && angle <= kPlineMinMitreAngle)
    return false;
  VyGePoint3d next[4];
  wideSegmentCorners(polyline, j, wj.start, wj.end, next);
  VyGePoint3d left, right;
  if (!crossLines(corners[1], corners[2], next[1], next[2], left) ||
      !crossLines(corners[0], corners[3], next[0], next[3], right))
    return false;
  if (!constantWidth) {
    const VyGePoint3d joint(ei.x, ei.y, corners[2].z);
    const double widest = std::max(std::fabs(wi.end), std::fabs(wj.start));
    if (!(planeDistance(joint, left) / widest < kPlineMaxMitreRatio) ||
        !(planeDistance(joint, right) / widest < kPlineMaxMitreRatio))
      return false;
  }
  corners[2] = left;
  corners[3] = right;
  return true;
}

namespace {

// The long edges of a straight segment meet the radius of the arc at the joint; the ends of the
// segment move to those points when they stay close to the joint.
bool joinLineToRadius(const VyGePoint3d& joint, const VyGePoint3d& arcCenter,
                      const VyGePoint3d& arcPoint, double width, const VyGePoint3d& leftFrom,
                      const VyGePoint3d& leftTo, const VyGePoint3d& rightFrom,
                      const VyGePoint3d& rightTo, VyGePoint3d& left, VyGePoint3d& right) {
  if (!crossLines(leftFrom, leftTo, arcCenter, arcPoint, left) ||
      !crossLines(rightFrom, rightTo, arcCenter, arcPoint, right))
    return false;
  const VyGePoint3d mid((left.x + right.x) / 2.0, (left.y + right.y) / 2.0, left.z);
  const double eps = 1e-16 * std::hypot(mid.x, mid.y);
  if (planeDistance(joint, left) + eps > 2.0 * width ||
      planeDistance(joint, right) + eps > 2.0 * width ||
      planeDistance(joint, mid) + eps > width / 4.0)
    return false;
  return liesBetween(left, leftFrom, leftTo) || liesBetween(right, rightFrom, rightTo);
}

} // namespace

bool VyGiGeometrySimplifier::joinLineWithArc(const VyGiPolyline& polyline, uint32_t line,
                                             uint32_t arcIndex, bool arcFollows, VyGePoint3d& left,
                                             VyGePoint3d& right) {
  const SegmentWidths wl = widthsOf(polyline, line);
  const SegmentWidths wa = widthsOf(polyline, arcIndex);
  if (!isZeroWidth(wl.start - wl.end) || !isZeroWidth(wa.start - wa.end) || isZeroWidth(wl.start))
    return false;
  const double width = std::max(wl.start, wa.start);
  VyGePoint3d own[4];
  wideSegmentCorners(polyline, line, width, width, own);
  VyGeCircArc2d& arc = tempCircArc2d();
  polyline.getArcSegAt(arcIndex, arc);
  const VyGePoint2d c = arc.center();
  const VyGePoint2d p = arcFollows ? arc.startPoint() : arc.endPoint();
  VyGePoint2d j;
  polyline.getPointAt(arcFollows ? endVertex(polyline, line) : line, j);
  const double z = own[0].z;
  // The edges run from the corner at the joint's far side towards the joint.
  const int leftFrom = arcFollows ? 1 : 2, leftTo = arcFollows ? 2 : 1;
  const int rightFrom = arcFollows ? 0 : 3, rightTo = arcFollows ? 3 : 0;
  return joinLineToRadius(VyGePoint3d(j.x, j.y, z), VyGePoint3d(c.x, c.y, z),
                          VyGePoint3d(p.x, p.y, z), width, own[leftFrom], own[leftTo],
                          own[rightFrom], own[rightTo], left, right);
}

bool VyGiGeometrySimplifier::joinWideLineArc(const VyGiPolyline& polyline, uint32_t i, uint32_t j,
                                             VyGePoint3d corners[4]) {
  VyGePoint3d left, right;
  if (!joinLineWithArc(polyline, i, j, true, left, right))
    return false;
  corners[2] = left;
  corners[3] = right;
  return true;
}

bool VyGiGeometrySimplifier::joinWideArcLine(const VyGiPolyline& polyline, uint32_t i, uint32_t j,
                                             VyGePoint3d corners[4]) {
  VyGePoint3d left, right;
  if (!joinLineWithArc(polyline, j, i, false, left, right))
    return false;
  corners[0] = right;
  corners[1] = left;
  return true;
}

void VyGiGeometrySimplifier::applyArcWidths(const VyArray<VyGePoint3d>& points,
                                            const VyGiWidthEvaluator& evaluator,
                                            VyArray<VyGePoint3d>& band) {
  const uint32_t n = points.length();
  band.resize(2 * n);
  VyGePoint3d* out = band.asArrayPtr();
  for (uint32_t k = 0; k < n; ++k) {
    const VyGeVector3d offset = evaluator.offsetAt(k);
    out[k] = points[k] + offset;
    out[2 * n - 1 - k] = points[k] - offset;
  }
}

void VyGiGeometrySimplifier::wideArcOutline(const VyArray<VyGePoint3d>& points, double startWidth,
                                            double endWidth, double radius,
                                            const VyGePoint3d& center, VyArray<VyGePoint3d>& band) {
  applyArcWidths(points, VyGiArcWidthEval(points, startWidth, endWidth, radius, center), band);
}

namespace {

// The state of one plineProc call.
struct PlineRun {
  VyGiGeometrySimplifier& simplifier;
  const VyGiPolyline& polyline;
  VyGeMatrix3d plane;
  const VyGeVector3d* normal = nullptr;
  const VyGeVector3d* extrusion = nullptr;
  bool markers = false;
  bool extrudedThin = false;
  // The running polyline (or, with extruded thin output, the points of the extruded part) and
  // the index of its first segment.
  VyArray<VyGePoint3d> points;
  uint32_t firstSegment = 0;

  VyGePoint3d map(const VyGePoint2d& p) const {
    VyGePoint3d q(p.x, p.y, polyline.elevation());
    return q.transformBy(plane);
  }
  void begin(uint32_t segment) {
    if (points.isEmpty())
      firstSegment = segment;
  }
  void append(const VyGePoint3d& p) {
    if (!points.isEmpty() && points.last().isEqualTo(p, gTol))
      return;
    points.append(p);
  }
  void flush();
};

} // namespace

namespace {

void PlineRun::flush() {
  if (points.isEmpty())
    return;
  VyArray<VyGePoint3d> taken;
  taken.swap(points);
  const int32_t base = int32_t(firstSegment) + 1;
  if (extrudedThin) {
    // A repeated point would make a face of no area.
    uint32_t kept = 1;
    for (uint32_t k = 1; k < taken.length(); ++k) {
      if (!taken[k].isEqualTo(taken[kept - 1], gTol))
        taken[kept++] = taken[k];
    }
    taken.resize(kept);
  }
  if (!extrudedThin || taken.length() < 2) {
    simplifier.polylineProc(int32_t(taken.length()), taken.asArrayPtr(), normal, extrusion, base);
    return;
  }
  // A thick polyline seen in a shaded view: rows of the point and the point moved by the
  // extrusion, each row's face with the marker of its segment.
  const uint32_t rows = taken.length();
  VyArray<VyGePoint3d> grid;
  grid.resize(rows * 2);
  VyArray<int32_t> faceMarkers;
  faceMarkers.resize(rows - 1);
  for (uint32_t r = 0; r < rows; ++r) {
    grid[2 * r] = taken[r];
    grid[2 * r + 1] = taken[r] + *extrusion;
    if (r + 1 < rows)
      faceMarkers[r] = base + int32_t(r);
  }
  VyGiFaceData faces;
  faces.selectionMarkers = faceMarkers.asArrayPtr();
  simplifier.meshProc(int32_t(rows), 2, grid.asArrayPtr(), nullptr, &faces, nullptr);
}

} // namespace

void VyGiGeometrySimplifier::plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform,
                                       uint32_t fromIndex, uint32_t segmentBound) {
  const uint32_t vertexCount = polyline.numVerts();
  if (vertexCount == 0)
    return;
  const bool closed = polyline.isClosed();
  const uint32_t segmentCount = closed ? vertexCount : vertexCount - 1;
  uint32_t bound = segmentBound == 0 ? segmentCount : std::min(segmentBound, segmentCount);

  VyGeVector3d planeNormal;
  polyline.normal(planeNormal);
  PlineRun run{*this, polyline, VyGeMatrix3d::planeToWorldFrame(planeNormal)};
  if (transform)
    run.plane.multiplyOnLeft(*transform);
  VyGeVector3d extrusionVector;
  const double thickness = polyline.thickness();
  if (std::fabs(thickness) > gTol.equalPoint()) {
    extrusionVector = planeNormal * thickness;
    if (transform)
      extrusionVector.transformBy(*transform);
    run.extrusion = &extrusionVector;
  }
  VyGeVector3d outNormal = planeNormal;
  if (transform) {
    outNormal = run.plane.xAxis().crossProduct(run.plane.yAxis());
    const double length = outNormal.length();
    if (length > 0.0)
      outNormal /= length;
  }
  if (!outNormal.isZeroLength(gTol))
    run.normal = &outNormal;

  if (vertexCount == 1) {
    VyGePoint2d p;
    polyline.getPointAt(0, p);
    const VyGePoint3d point = run.map(p);
    polylineProc(1, &point, run.normal, run.extrusion, -1);
    return;
  }

  const uint32_t flags = m_pDrawCtx ? m_pDrawCtx->drawContextFlags() : 0u;
  run.markers = !m_pDrawCtx || (!m_pDrawCtx->giContext().isPlotGeneration() &&
                                (flags & kVyGiDrawContextSegmentMarkers));
  const bool notifyMarkers = (flags & kVyGiDrawContextMarkerNotify) != 0;
  run.extrudedThin = run.markers && run.extrusion && m_renderMode > 2;
  const bool arcsAsCurves = passArcsAsCurves(flags);

  VyGiFillTraitsScope fill(m_pDrawCtx, m_pTraits);
  const bool savedFillAlways =
      fill.hasTraits() && fill.savedFillType() == VyGiSubEntityTraits::kFillAlways;
  const bool thinNoFill = savedFillAlways && (m_renderMode < 2 || !run.extrusion);

  auto aborted = [this]() { return m_pDrawCtx && m_pDrawCtx->regenAbort(); };
  auto nextSegment = [&](uint32_t i) -> int64_t {
    if (i + 1 < segmentCount)
      return int64_t(i) + 1;
    return closed ? int64_t(fromIndex) : -1;
  };
  auto typeOf = [&](int64_t i) {
    return i < 0 ? VyGiPolyline::kEmpty : polyline.segType(uint32_t(i));
  };

  // Start corners carried from the previous segment's join, in plane coordinates.
  bool carried = false;
  VyGePoint3d carriedStart[2];
  if (closed && fromIndex < segmentCount && polyline.segType(fromIndex) == VyGiPolyline::kLine) {
    const uint32_t last = segmentCount - 1;
    const SegmentWidths wFirst = widthsOf(polyline, fromIndex);
    if (polyline.segType(last) == VyGiPolyline::kArc) {
      VyGePoint3d corners[4];
      wideSegmentCorners(polyline, fromIndex, wFirst.start, wFirst.end, corners);
      if (joinWideArcLine(polyline, last, fromIndex, corners)) {
        carried = true;
        carriedStart[0] = corners[0];
        carriedStart[1] = corners[1];
      }
    } else if (polyline.segType(last) == VyGiPolyline::kLine) {
      const SegmentWidths wLast = widthsOf(polyline, last);
      VyGePoint3d corners[4];
      wideSegmentCorners(polyline, last, wLast.start, wLast.end, corners);
      if (joinWideLines(polyline, last, fromIndex, corners)) {
        carried = true;
        carriedStart[0] = corners[3];
        carriedStart[1] = corners[2];
      }
    }
  }

  for (uint32_t i = fromIndex; i < bound; ++i) {
    const VyGiPolyline::SegType type = polyline.segType(i);
    const SegmentWidths widths = widthsOf(polyline, i);
    if (run.markers && (type == VyGiPolyline::kLine || type == VyGiPolyline::kArc)) {
      run.flush();
      if (m_pDrawCtx) {
        if (m_pDrawCtx->regenAbort())
          return;
        if (m_pTraits) {
          m_pTraits->setSelectionMarker(int32_t(i) + 1);
          if (notifyMarkers)
            m_pDrawCtx->onTraitsModified();
        }
      }
    }
    if (type == VyGiPolyline::kCoincident) {
      VyGePoint2d p;
      polyline.getPointAt(i, p);
      const VyGePoint3d point = run.map(p);
      if (run.extrudedThin && run.points.isEmpty()) {
        run.begin(i);
        run.points.append(point);
        run.points.append(point);
      } else {
        run.begin(i);
        run.append(point);
      }
      carried = false;
      continue;
    }
    if (type == VyGiPolyline::kLine) {
      VyGePoint2d s, e;
      polyline.getPointAt(i, s);
      polyline.getPointAt(endVertex(polyline, i), e);
      if (isZeroWidth(widths.start) && isZeroWidth(widths.end)) {
        if (thinNoFill)
          fill.setNoFill();
        run.begin(i);
        if (run.points.isEmpty())
          run.points.append(run.map(s));
        run.append(run.map(e));
        carried = false;
        continue;
      }
      run.flush();
      if (aborted())
        return;
      if (savedFillAlways)
        fill.setSavedFill();
      VyGePoint3d corners[4];
      wideSegmentCorners(polyline, i, widths.start, widths.end, corners);
      const int64_t next = nextSegment(i);
      const VyGiPolyline::SegType nextType = typeOf(next);
      bool joined = false;
      if (nextType == VyGiPolyline::kLine)
        joined = joinWideLines(polyline, i, uint32_t(next), corners);
      else if (nextType == VyGiPolyline::kArc)
        joined = joinWideLineArc(polyline, i, uint32_t(next), corners);
      if (carried) {
        corners[0] = carriedStart[0];
        corners[1] = carriedStart[1];
      }
      carried = joined && nextType != VyGiPolyline::kArc;
      if (carried) {
        carriedStart[0] = corners[3];
        carriedStart[1] = corners[2];
      }
      wideSegmentOut(corners, run.plane, run.extrusion, widths.start, widths.end);
      continue;
    }
    if (type != VyGiPolyline::kArc) {
      carried = false;
      continue;
    }

    // Arc segment.
    carried = false;
    VyGeCircArc3d& circle = tempCircArc3d();
    polyline.getArcSegAt(i, circle);
    const double planeRadius = circle.radius();
    VyGeEllipArc3d& arc = tempEllipArc3d();
    arc.set(circle);
    if (transform)
      arc.transformBy(*transform);
    const VyGePoint3d center = arc.center();
    const double d = deviation(0, center);
    double startWidth = std::max(widths.start, 0.0);
    double endWidth = std::max(widths.end, 0.0);
    VyArray<VyGePoint3d> samples;
    samples.swap(m_curvePoints);
    struct GiveBack {
      VyArray<VyGePoint3d>& owner;
      VyArray<VyGePoint3d>& taken;
      ~GiveBack() {
        taken.clear();
        owner.swap(taken);
      }
    } giveBack{m_curvePoints, samples};
    arc.samplePoints(arc.startAngle(), arc.endAngle(), d, samples);

    if (!isZeroWidth(startWidth) || !isZeroWidth(endWidth)) {
      run.flush();
      if (aborted())
        return;
      if (savedFillAlways)
        fill.setSavedFill();
      startWidth = std::min(startWidth, 2.0 * planeRadius);
      endWidth = std::min(endWidth, 2.0 * planeRadius);
      bool drawn = false;
      if (arcsAsCurves && isZeroWidth(startWidth - endWidth))
        drawn = wideArcByHook(circle, transform, run.plane, run.normal, startWidth);
      if (!drawn && samples.length() > 1) {
        VyArray<VyGePoint3d> band;
        wideArcOutline(samples, startWidth, endWidth, planeRadius, center, band);
        const uint32_t n = samples.length();
        for (uint32_t k = 0; k + 1 < n; ++k) {
          const VyGePoint3d quad[4] = {band[k], band[k + 1], band[2 * n - 2 - k],
                                       band[2 * n - 1 - k]};
          polygonProc(4, quad, run.normal, run.extrusion);
        }
      }
    } else {
      if (thinNoFill)
        fill.setNoFill();
      if (!arcsAsCurves) {
        run.begin(i);
        for (const VyGePoint3d& p : samples)
          run.append(p);
      } else {
        run.flush();
        if (arc.isCircular(gTol)) {
          double sweep = arc.endAngle() - arc.startAngle();
          if (sweep < -1e-10)
            sweep += 2.0 * kPlinePi;
          const VyGePoint3d start = arc.startPoint();
          circularArcProc(center, arc.majorRadius(), arc.normal(), start - center, sweep,
                          kVyGiArcSimple, run.extrusion);
        } else {
          ellipArcProc(arc, nullptr, kVyGiArcSimple, run.extrusion);
        }
      }
    }
    const int64_t next = nextSegment(i);
    if (typeOf(next) == VyGiPolyline::kLine) {
      const SegmentWidths wNext = widthsOf(polyline, uint32_t(next));
      VyGePoint3d corners[4];
      wideSegmentCorners(polyline, uint32_t(next), wNext.start, wNext.end, corners);
      if (joinWideArcLine(polyline, i, uint32_t(next), corners)) {
        carried = true;
        carriedStart[0] = corners[0];
        carriedStart[1] = corners[1];
      }
    }
  }
  run.flush();
}

void VyGiGeometrySimplifier::wideSegmentOut(const VyGePoint3d planeCorners[4],
                                            const VyGeMatrix3d& plane,
                                            const VyGeVector3d* extrusion, double startWidth,
                                            double endWidth) {
  VyGePoint3d points[10];
  int32_t count = 4;
  const int32_t* faces = kQuadFaces;
  int32_t faceCount = int32_t(std::size(kQuadFaces));
  const bool crossed = (startWidth < 0.0 && endWidth > 0.0) || (startWidth > 0.0 && endWidth < 0.0);
  VyGePoint3d crossing;
  if (crossed &&
      crossLines(planeCorners[2], planeCorners[1], planeCorners[3], planeCorners[0], crossing)) {
    count = 5;
    points[4] = crossing;
    faces = kCrossedFaces;
    faceCount = int32_t(std::size(kCrossedFaces));
  }
  for (int k = 0; k < 4; ++k)
    points[k] = planeCorners[k];
  for (int k = 0; k < count; ++k)
    points[k].transformBy(plane);
  if (extrusion) {
    for (int k = 0; k < count; ++k)
      points[count + k] = points[k] + *extrusion;
    if (count == 5) {
      faces = kCrossedBoxFaces;
      faceCount = int32_t(std::size(kCrossedBoxFaces));
    } else {
      faces = kBoxFaces;
      faceCount = int32_t(std::size(kBoxFaces));
    }
    count *= 2;
  }
  shellProc(count, points, faceCount, faces, nullptr, nullptr, nullptr);
}

bool VyGiGeometrySimplifier::wideArcByHook(const VyGeCircArc3d& circle,
                                           const VyGeMatrix3d* transform, const VyGeMatrix3d& plane,
                                           const VyGeVector3d* normal, double width) {
  if (!transform)
    return wideArcOut(circle, width);
  // The hook takes circular arcs only: a transform that keeps the arc's plane round.
  double scale = 0.0;
  if (transform->hasUniformScaleOrthogonalAxes(gTol)) {
    scale = transform->xAxis().length();
  } else if (normal) {
    const VyGeVector3d ex = plane.xAxis(), ey = plane.yAxis();
    const double lx = ex.length(), ly = ey.length();
    if (std::fabs(ex.dotProduct(*normal)) <= gTol.equalVector() * lx &&
        std::fabs(ey.dotProduct(*normal)) <= gTol.equalVector() * ly &&
        std::fabs(ex.dotProduct(ey)) <= gTol.equalVector() * lx * ly &&
        std::fabs(lx - ly) <= gTol.equalVector() * std::max(lx, ly))
      scale = lx;
  }
  if (!(scale > 0.0))
    return false;
  VyGePoint3d center = circle.center();
  center.transformBy(*transform);
  VyGeVector3d ref = circle.refVec();
  ref.transformBy(*transform);
  VyGeVector3d arcNormal = circle.normal();
  arcNormal.transformBy(*transform);
  if (transform->determinant3x3() < 0.0)
    arcNormal = -arcNormal;
  const VyGeCircArc3d placed(center, arcNormal.normalized(), ref.normalized(),
                             circle.radius() * scale, circle.startAngle(), circle.endAngle());
  return wideArcOut(placed, width * scale);
}
