#pragma once
// Self-crossing of closed polygons, and triangulation and intersection of simple polygons
// through the polygon clipper. Polygons are point arrays closed implicitly (the last point joins
// the first); 3D points are compared by x and y only.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;
class VyGeMatrix3d;

// Whether segments a0-a1 and b0-b1 meet within tol.equalPoint (applied to the unnormalized
// cross products). With an output point, parallel segments give false and the meeting point is
// written. Segments with a coordinate that is not finite never meet.
bool vyGeSegmentsIntersect2d(const VyGePoint2d& a0, const VyGePoint2d& a1, const VyGePoint2d& b0,
                             const VyGePoint2d& b1, const VyGeTolerance& tol = gTol,
                             VyGePoint2d* point = nullptr);

// Whether two edges that are not neighbours meet. Three points or fewer never do; a polygon
// with a coordinate that is not finite counts as self-intersecting.
bool vyGeIsPolygonSelfIntersecting(const VyGePoint2d* points, int count,
                                   const VyGeTolerance& tol = gTol);
bool vyGeIsPolygonSelfIntersecting(const VyGePoint3d* points, int count,
                                   const VyGeTolerance& tol = gTol);

// Makes every crossing of the closed polygon points[start .. start + count - 1] an explicit
// vertex (inserted into both crossing edges) and returns the polygon's new count. The polygon
// is examined in the frame of its plane: the given normal, or a plane fitted through its points
// when computeNormal is set (the z axis when the fit fails). Throws VyError(eInvalidIndex) when
// the range does not lie in the array.
int vyGeInsertSelfIntersections(VyGePoint3dArray& points, int start, int count,
                                const VyGeVector3d& normal, const VyGeTolerance& tol,
                                bool computeNormal);

// Triangulates a simple polygon into a shell: vertices receive the triangle vertices as
// (x, y, 0) transformed by matrix, faces receive 3, a, b, c per triangle, all of one
// orientation. Both arrays are replaced. Returns the number of triangles.
int vyGeTriangulatePolygon(const VyGePoint2d* points, int count, VyIntArray& faces,
                           VyGePoint3dArray& vertices, const VyGeMatrix3d& matrix);

// Intersects two simple polygons; true when the intersection is one contour of more than two
// vertices, which then replaces the content of result.
bool vyGeIntersectPolygons(const VyGePoint2d* pointsA, int countA, const VyGePoint2d* pointsB,
                           int countB, VyGePoint2dArray& result);
