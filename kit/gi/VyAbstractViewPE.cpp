#include "kit/gi/VyAbstractViewPE.h"

#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyAbstractViewPE, VyRxObject, nullptr)

namespace {

[[noreturn]] void abstractViewNotImplemented() { throw VyError(eNotImplementedYet); }

// Projects a point onto the plane through origin perpendicular to normal (normalized).
VyGePoint3d abstractViewOntoPlane(const VyGePoint3d& p, const VyGePoint3d& origin,
                                  const VyGeVector3d& normal) {
  return p - normal * (p - origin).dotProduct(normal);
}

// Fits one plane of a perspective view: over the corners given as (a, z) pairs, the corner with
// the least a - s z and the one with the least -a - s z; the camera lies where the line through
// the first with direction (-s, -1) meets the line through the second with direction (s, -1).
void abstractViewFit(const double (&a)[8], const double (&z)[8], double s, double& camA,
                     double& camZ) {
  int first = 0;
  int second = 0;
  for (int i = 1; i < 8; ++i) {
    if (a[i] - s * z[i] < a[first] - s * z[first])
      first = i;
    if (-a[i] - s * z[i] < -a[second] - s * z[second])
      second = i;
  }
  // a1 - s t = a2 + s u and z1 - t = z2 - u.
  const double t = (a[first] - a[second] - s * (z[second] - z[first])) / (2.0 * s);
  camA = a[first] - s * t;
  camZ = z[first] - t;
}

} // namespace

VyGePoint2d VyAbstractViewPE::viewportLowerLeft(const VyRxObject*) const {
  abstractViewNotImplemented();
}
VyGePoint2d VyAbstractViewPE::viewportUpperRight(const VyRxObject*) const {
  abstractViewNotImplemented();
}
void VyAbstractViewPE::setViewport(VyRxObject*, const VyGePoint2d&, const VyGePoint2d&) const {
  abstractViewNotImplemented();
}
bool VyAbstractViewPE::isViewportSettable(const VyRxObject*) const { abstractViewNotImplemented(); }
VyGePoint3d VyAbstractViewPE::target(const VyRxObject*) const { abstractViewNotImplemented(); }
VyGeVector3d VyAbstractViewPE::direction(const VyRxObject*) const { abstractViewNotImplemented(); }
VyGeVector3d VyAbstractViewPE::upVector(const VyRxObject*) const { abstractViewNotImplemented(); }
double VyAbstractViewPE::fieldWidth(const VyRxObject*) const { abstractViewNotImplemented(); }
double VyAbstractViewPE::fieldHeight(const VyRxObject*) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::isPerspective(const VyRxObject*) const { abstractViewNotImplemented(); }
VyGeVector2d VyAbstractViewPE::viewOffset(const VyRxObject*) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::usesViewOffset(const VyRxObject*) const { abstractViewNotImplemented(); }
double VyAbstractViewPE::viewTwist(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setView(VyRxObject*, const VyGePoint3d&, const VyGeVector3d&,
                               const VyGeVector3d&, double, double, bool,
                               const VyGeVector2d&) const {
  abstractViewNotImplemented();
}
void VyAbstractViewPE::setLensLength(VyRxObject*, double) const { abstractViewNotImplemented(); }
double VyAbstractViewPE::lensLength(const VyRxObject*) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::frontClipOn(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setFrontClipOn(VyRxObject*, bool) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::backClipOn(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setBackClipOn(VyRxObject*, bool) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::clipOption(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setClipOption(VyRxObject*, bool) const { abstractViewNotImplemented(); }
double VyAbstractViewPE::frontClipDistance(const VyRxObject*) const {
  abstractViewNotImplemented();
}
void VyAbstractViewPE::setFrontClipDistance(VyRxObject*, double) const {
  abstractViewNotImplemented();
}
double VyAbstractViewPE::backClipDistance(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setBackClipDistance(VyRxObject*, double) const {
  abstractViewNotImplemented();
}
void VyAbstractViewPE::setRenderMode(VyRxObject*, uint32_t) const { abstractViewNotImplemented(); }
uint32_t VyAbstractViewPE::renderMode(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setVisualStyle(VyRxObject*, VyDbStub*) const {
  abstractViewNotImplemented();
}
VyDbStub* VyAbstractViewPE::visualStyle(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setBackground(VyRxObject*, VyDbStub*) const { abstractViewNotImplemented(); }
VyDbStub* VyAbstractViewPE::background(const VyRxObject*) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::defaultLightingOn(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setDefaultLightingOn(VyRxObject*, bool) const {
  abstractViewNotImplemented();
}
uint32_t VyAbstractViewPE::defaultLightingType(const VyRxObject*) const {
  abstractViewNotImplemented();
}
void VyAbstractViewPE::setDefaultLightingType(VyRxObject*, uint32_t) const {
  abstractViewNotImplemented();
}
VyDbStub* VyAbstractViewPE::ucsName(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::ucs(const VyRxObject*, VyGePoint3d&, VyGeVector3d&, VyGeVector3d&) const {
  abstractViewNotImplemented();
}
double VyAbstractViewPE::viewParameter(const VyRxObject*) const { abstractViewNotImplemented(); }
void VyAbstractViewPE::setViewParameter(VyRxObject*, double) const { abstractViewNotImplemented(); }
bool VyAbstractViewPE::viewExtents(const VyRxObject*, VyGeBoundBlock3d&) const {
  abstractViewNotImplemented();
}
bool VyAbstractViewPE::viewExtentsOrFlag(const VyRxObject*, VyGeBoundBlock3d&, bool, bool,
                                         int32_t) const {
  abstractViewNotImplemented();
}
bool VyAbstractViewPE::keepsRenderSettings(const VyRxObject*, const VyRxObject*) const {
  return false;
}
VyDbStub* VyAbstractViewPE::convertId(const VyRxObject*, VyDbStub*) const {
  abstractViewNotImplemented();
}

VyGeMatrix3d VyAbstractViewPE::eyeToWorld(const VyRxObject* view) const {
  const VyGeVector3d d = direction(view).normalized(gTol);
  const VyGeVector3d u = upVector(view).normalized(gTol);
  VyGeMatrix3d m;
  m.setAxesAndOrigin(target(view), u.crossProduct(d), u, d);
  return m;
}

VyGeMatrix3d VyAbstractViewPE::worldToEye(const VyRxObject* view) const {
  return eyeToWorld(view).inverted();
}

void VyAbstractViewPE::setViewFrom(VyRxObject* view, const VyRxObject* source) const {
  VySmartPtr<VyAbstractViewPE> src(source);
  if (!keepsRenderSettings(view, source)) {
    setRenderMode(view, src->renderMode(source));
    setVisualStyle(view, convertId(view, src->visualStyle(source)));
    setBackground(view, convertId(view, src->background(source)));
    setDefaultLightingOn(view, src->defaultLightingOn(source));
    setDefaultLightingType(view, src->defaultLightingType(source));
  }

  const VyGePoint3d t = src->target(source);
  const VyGeVector3d sourceDirection = src->direction(source);
  const VyGeVector3d u = src->upVector(source);
  const bool perspective = src->isPerspective(source);
  VyGeVector2d o = src->viewOffset(source);
  if (!src->usesViewOffset(source) && usesViewOffset(view) && !perspective &&
      !isPerspective(view)) {
    // The source centres its view on the target; this view keeps an offset, which must then
    // show the same centre.
    VyGeVector3d d = sourceDirection;
    if (d.isZeroLength(gTol)) {
      d = src->eyeToWorld(source).zAxis();
      if (d.isZeroLength(gTol))
        d = VyGeVector3d(0.0, 0.0, 1.0);
    } else {
      d.normalize(gTol);
    }
    if (direction(view).isEqualTo(d, gTol) && upVector(view).isEqualTo(u, gTol)) {
      const VyGeVector3d x = u.crossProduct(d).normalized(gTol);
      const VyGeVector2d own = viewOffset(view);
      const VyGePoint3d m = target(view);
      const VyGeVector3d big = t - (m - x * own.x - u * own.y);
      o = VyGeVector2d(big.dotProduct(x), big.dotProduct(u));
      // Offsets lost in the target's own magnitude are no offsets.
      const double a = t.x - o.x * x.x - o.y * u.x;
      const double b = t.y - o.x * x.y - o.y * u.y;
      if ((std::fabs(o.x) <= 1e-10 && std::fabs(o.y) <= 1e-10) ||
          (std::fabs(o.x) > 1e-10 && a - t.x == a) || (std::fabs(o.y) > 1e-10 && b - t.y == b))
        o = VyGeVector2d(0.0, 0.0);
    }
  }
  setView(view, t, sourceDirection, u, src->fieldWidth(source), src->fieldHeight(source),
          perspective, o);
  setLensLength(view, src->lensLength(source));
  if (src->isViewportSettable(source))
    setViewport(view, src->viewportLowerLeft(source), src->viewportUpperRight(source));
  setFrontClipOn(view, src->frontClipOn(source));
  setBackClipOn(view, src->backClipOn(source));
  setClipOption(view, src->clipOption(source));
  const double front = src->frontClipDistance(source);
  double back = src->backClipDistance(source);
  if (std::fabs(back - front) <= 1e-10 * std::max(front, back))
    back = 0.0;
  setFrontClipDistance(view, front);
  setBackClipDistance(view, back);
  setViewParameter(view, src->viewParameter(source));
}

bool VyAbstractViewPE::zoomExtents(VyRxObject* view, const VyGeBoundBlock3d* extents,
                                   double zoomFactor) const {
  const bool perspective = isPerspective(view);
  VyGeBoundBlock3d block;
  if (extents) {
    block = *extents;
  } else {
    if (!viewExtents(view, block))
      return false;
    if (!perspective)
      block.setToBox(true);
  }
  const VyGePoint3d oldTarget = target(view);
  const VyGeVector3d dir = direction(view);
  const VyGeVector3d dirUnit = dir.normalized(gTol);
  const VyGeMatrix3d toWorld = eyeToWorld(view);

  VyGePoint3d newTarget;
  double width = 0.0;
  double height = 0.0;
  if (!perspective) {
    if (!block.isBox())
      block.setToBox(true);
    VyGePoint3d lo, hi;
    block.getMinMaxPoints(lo, hi);
    constexpr double kLimit = 1e101;
    lo = VyGePoint3d(std::max(lo.x, -kLimit), std::max(lo.y, -kLimit), std::max(lo.z, -kLimit));
    hi = VyGePoint3d(std::min(hi.x, kLimit), std::min(hi.y, kLimit), std::min(hi.z, kLimit));
    const VyGePoint3d centre((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0);
    newTarget = abstractViewOntoPlane(toWorld * centre, oldTarget, dirUnit);
    width = hi.x - lo.x;
    height = hi.y - lo.y;
    if (std::fabs(zoomFactor - 1.0) > 1e-10) {
      width *= zoomFactor;
      height *= zoomFactor;
    }
  } else {
    const double fw = fieldWidth(view);
    const double fh = fieldHeight(view);
    const double focal = lensLength(view) / 42.0 * std::sqrt(fw * fw + fh * fh);
    const double kx = fw / focal;
    const double ky = fh / focal;
    VyGePoint3d base;
    VyGeVector3d s1, s2, s3;
    block.getBaseAndSides(base, s1, s2, s3);
    const VyGePoint3d corners[8] = {base,           base + s1,          base + s2,
                                    base + s3,      base + s1 + s2,     base + s1 + s3,
                                    base + s2 + s3, base + s1 + s2 + s3};
    double xs[8], ys[8], zs[8];
    for (int i = 0; i < 8; ++i) {
      xs[i] = corners[i].x;
      ys[i] = corners[i].y;
      zs[i] = corners[i].z;
    }
    double camX, camZx, camY, camZy;
    abstractViewFit(xs, zs, kx / 2.0, camX, camZx);
    abstractViewFit(ys, zs, ky / 2.0, camY, camZy);
    const VyGePoint3d camera = toWorld * VyGePoint3d(camX, camY, std::max(camZx, camZy));
    newTarget = abstractViewOntoPlane(camera, oldTarget, dirUnit);
    const double distance = (newTarget - camera).length();
    width = kx * distance;
    height = ky * distance;
  }
  const VyGeVector3d up = upVector(view);
  const VyGeVector3d u = up.normalized(gTol);
  const VyGeVector3d x = u.crossProduct(dir).normalized(gTol);
  const VyGeVector2d offset(x.dotProduct(newTarget.asVector()), u.dotProduct(newTarget.asVector()));
  setView(view, newTarget, dir, up, width, height, perspective, offset);
  return true;
}
