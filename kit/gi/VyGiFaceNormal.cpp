#include "kit/gi/VyGiFaceNormal.h"

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

VyGeVector3d unitOrZero(const VyGeVector3d& v) {
  if (v.isZeroLength(gTol))
    return VyGeVector3d::kIdentity;
  VyGeVector3d u = v;
  u.normalizeGetLength();
  return u;
}

} // namespace

void vyGiFaceNormal(int32_t count, const VyGePoint3d* vertices, const int32_t* indices,
                    VyGeVector3d& normal) {
  VyGeVector3d along = VyGeVector3d::kIdentity;
  VyGeVector3d against = VyGeVector3d::kIdentity;
  if (count >= 3 && vertices && indices) {
    const VyGePoint3d& p0 = vertices[indices[0]];
    for (int32_t i = 1; i + 1 < count; ++i) {
      const VyGeVector3d part =
          (vertices[indices[i + 1]] - p0).crossProduct(vertices[indices[i]] - p0);
      if (part.dotProduct(along) >= 0.0)
        along += part;
      else
        against += part;
    }
  }
  const VyGeVector3d sum = along + against;
  normal = sum.isZeroLength(gTol) ? unitOrZero(against) : unitOrZero(sum);
}
