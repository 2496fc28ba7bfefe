#pragma once
// Helpers shared by the curve entities' stored forms and transforms (not a public interface).
#include <cstdint>

class VyDbDwgFiler;
class VyDbFiler;
class VyDbObject;
class VyDbEntity;
class VyDwgStream;
class VyGeVector3d;

// Whether the normal equals (0, 0, 1) within 1e-10 in every coordinate.
bool vyDbCurvesIsUnitZ(const VyGeVector3d& normal);
class VyGeMatrix3d;
class VyGePoint3d;
// Whether every entry of the matrix is a finite number.
bool vyDbCurvesMatrixFinite(const VyGeMatrix3d& matrix);
// A point or value read from a file must be a number: otherwise 83 "Object improperly read" is
// thrown, before anything is stored.
void vyDbCurvesRequireFinite(const VyGePoint3d& point);
void vyDbCurvesRequireFinite(double value);
// Filers that only collect references (types 4, 7, 8): classes without references skip their
// fields for them.
bool vyDbCurvesRefsOnly(const VyDbFiler* filer);
// The DWG bit stream of a file filer of release 2000 or later; null otherwise.
VyDwgStream* vyDbCurvesCompressedStream(VyDbDwgFiler* filer);
// A normal read from a file made a unit vector (or (0, 0, 1) without direction); a change is
// reported to the filer's audit information, else as a host warning.
VyGeVector3d vyDbCurvesCheckReadNormal(const VyDbFiler* filer, const VyDbObject* object,
                                       const VyGeVector3d& normal);
// Gives the target the source's common entity properties and extended data (not ownership).
void vyDbCopyEntityCommonData(const VyDbEntity* source, VyDbEntity* target);

class VyGeMatrix3d;
class VyGePoint3d;
template <class T> class VySmartPtr;

// The transformed copy of a circle or arc that cannot be transformed as one: a new ellipse
// (through the class registered at fixed type 35) with the source's common data, the given
// circle (axes of the OCS of normal, angles from its x axis), transformed by the matrix. false
// (copy untouched) when no ellipse can be made: no ellipse class, or it refuses the shape or the
// transform.
bool vyDbCurvesEllipseCopy(const VyDbEntity* source, const VyGePoint3d& center,
                           const VyGeVector3d& normal, double radius, double startAngle,
                           double endAngle, const VyGeMatrix3d& matrix,
                           VySmartPtr<VyDbEntity>& copy);
