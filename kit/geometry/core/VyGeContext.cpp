#include "kit/geometry/core/VyGeContext.h"

#include <cmath>

#include "kit/runtime/VyErrorContext.h"
#include "kit/geometry/core/VyGeNotImplementedAtErrorContext.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

thread_local constinit VyGeTolerance gTol{1e-10, 1e-10};

VyGeContext::ErrorCallback VyGeContext::errorCallback = vyGeThrowError;
VyGeContext::OrthoVectorCallback VyGeContext::orthoVectorCallback = vyGeOrthoVector;

void vyGeThrowError(VyResult code) { throw VyError(code); }

VyGeVector3d& vyGeOrthoVector(const VyGeVector3d& vector, VyGeVector3d& result) {
  VyGeVector3d unit(vector);
  unit.normalize(gTol);
  // Near the z axis the x axis gives a well-conditioned cross direction; elsewhere the z axis.
  if (std::fabs(unit.x) < 0.015625 && std::fabs(unit.y) < 0.015625)
    result.set(unit.z, 0.0, -unit.x);
  else
    result.set(-unit.y, unit.x, 0.0);
  result.normalize(gTol);
  return result;
}

namespace {
const char16_t* const geContextKindNames[] = {u"kEntity2d",
                                              u"kEntity3d",
                                              u"kPointEnt2d",
                                              u"kPointEnt3d",
                                              u"kPosition2d",
                                              u"kPosition3d",
                                              u"kPointOnCurve2d",
                                              u"kPointOnCurve3d",
                                              u"kPointOnSurface",
                                              u"kBoundedPlane",
                                              u"kCircArc2d",
                                              u"kCircArc3d",
                                              u"kConic2d",
                                              u"kConic3d",
                                              u"kCurve2d",
                                              u"kCurve3d",
                                              u"kEllipArc2d",
                                              u"kEllipArc3d",
                                              u"kLine2d",
                                              u"kLine3d",
                                              u"kLinearEnt2d",
                                              u"kLinearEnt3d",
                                              u"kLineSeg2d",
                                              u"kLineSeg3d",
                                              u"kPlanarEnt",
                                              u"kPlane",
                                              u"kRay2d",
                                              u"kRay3d",
                                              u"kSurface",
                                              u"kSphere",
                                              u"kCylinder",
                                              u"kTorus",
                                              u"kCone",
                                              u"kSplineEnt2d",
                                              u"kPolyline2d",
                                              u"kAugPolyline2d",
                                              u"kNurbCurve2d",
                                              u"kDSpline2d",
                                              u"kCubicSplineCurve2d",
                                              u"kSplineEnt3d",
                                              u"kPolyline3d",
                                              u"kAugPolyline3d",
                                              u"kNurbCurve3d",
                                              u"kDSpline3d",
                                              u"kCubicSplineCurve3d",
                                              u"kTrimmedCrv2d",
                                              u"kCompositeCrv2d",
                                              u"kCompositeCrv3d",
                                              u"kExternalSurface",
                                              u"kNurbSurface",
                                              u"kTrimmedSurface",
                                              u"kOffsetSurface",
                                              u"kEnvelope2d",
                                              u"kCurveBoundedSurface",
                                              u"kExternalCurve3d",
                                              u"kExternalCurve2d",
                                              u"kSurfaceCurve2dTo3d",
                                              u"kSurfaceCurve3dTo2d",
                                              u"kExternalBoundedSurface",
                                              u"kCurveCurveInt2d",
                                              u"kCurveCurveInt3d",
                                              u"kBoundBlock2d",
                                              u"kBoundBlock3d",
                                              u"kOffsetCurve2d",
                                              u"kOffsetCurve3d",
                                              u"kPolynomCurve3d",
                                              u"kBezierCurve3d",
                                              u"kObject",
                                              u"kFitData3d",
                                              u"kHatch",
                                              u"kTrimmedCurve2d",
                                              u"kTrimmedCurve3d",
                                              u"kCurveSampleData",
                                              u"kEllipCone",
                                              u"kEllipCylinder",
                                              u"kIntervalBoundBlock",
                                              u"kClipBoundary2d",
                                              u"kExternalObject",
                                              u"kCurveSurfaceInt",
                                              u"kSurfaceSurfaceInt",
                                              u"kHelix",
                                              u"kSpunSurface"};
constexpr int geContextKindCount =
    static_cast<int>(sizeof(geContextKindNames) / sizeof(geContextKindNames[0]));
static_assert(geContextKindCount == kSpunSurface + 1, "one name per named kind");

// The stored report text is later used as a format: a literal '%' must survive as "%%".
VyString geContextEscapePercent(const VyString& text) {
  VyString escaped(text);
  escaped.replace(u"%", u"%%");
  return escaped;
}
} // namespace

const char16_t* vyGeEntityKindText(VyGeEntityKind kind) {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < geContextKindCount ? geContextKindNames[index] : nullptr;
}

VyString vyGeEntityKindName(VyGeEntityKind kind) {
  const char16_t* text = vyGeEntityKindText(kind);
  return VyString(text ? text : u"???");
}

VyString VyGeNotImplementedAtErrorContext::description() const {
  VyRxSystemServices* services = vyrxSystemServices();
  const VyString message =
      services ? services->formatMessage(eNotImplementedYet) : vyResultMessage(eNotImplementedYet);
  VyString text;
  text.format(m_text.c_str(), message.c_str());
  return text;
}

VyError_GeNotImplemted::VyError_GeNotImplemted(const VyString& text) {
  m_pContext = VyRxObjectImpl<VyGeNotImplementedAtErrorContext, VyErrorContext>::createObject(text);
}

void vyGeReportNotImplemented(const char* qualifiedName, VyGeEntityKind kind) {
  try {
    VyGeContext::errorCallback(eNotImplementedYet);
  } catch (const VyError& error) {
    if (error.code() != eNotImplementedYet)
      throw;
    const VyString name =
        geContextEscapePercent(VyString::fromUtf8(qualifiedName ? qualifiedName : ""));
    const VyString kindName = geContextEscapePercent(vyGeEntityKindName(kind));
    // The first placeholder stays a literal "%s" for the message of the code.
    VyString text;
    text.format(u"%s method %s for Ge type %s", u"%s", name.c_str(), kindName.c_str());
    throw VyError_GeNotImplemted(text);
  }
}
