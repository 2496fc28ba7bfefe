#pragma once
// The normal of a polygon face given by indices into a vertex list.
#include <cstdint>

class VyGePoint3d;
class VyGeVector3d;

// Sums the fan triangles (p0, pi, pi+1) of the face, keeping those that turn against the running
// sum apart, so that a face that folds back on itself still yields the direction of its larger
// part. The result is unit length, or zero for a degenerate face (collinear or coincident
// vertices). The indices are not checked against the vertex list.
void vyGiFaceNormal(int32_t count, const VyGePoint3d* vertices, const int32_t* indices,
                    VyGeVector3d& normal);
