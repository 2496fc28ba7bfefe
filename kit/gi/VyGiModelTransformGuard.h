#pragma once
// Pops a model transform pushed onto a geometry when the scope ends, also when drawing throws.
// Callers push only transforms that are not the identity; the guard is told whether the one
// pushed was, so that it pops nothing for an identity that was never pushed.
#include "kit/runtime/VyGiGeometry.h"

class VyGiModelTransformGuard {
public:
  VyGiModelTransformGuard(VyGiGeometry& geometry, bool pushedIdentity)
      : m_geometry(geometry), m_identity(pushedIdentity) {}
  ~VyGiModelTransformGuard() {
    if (m_armed && !m_identity)
      m_geometry.popModelTransform();
  }
  VyGiModelTransformGuard(const VyGiModelTransformGuard&) = delete;
  VyGiModelTransformGuard& operator=(const VyGiModelTransformGuard&) = delete;

  void arm() { m_armed = true; }
  // For a caller that pops the transform itself.
  void disarm() { m_armed = false; }
  bool armed() const { return m_armed; }

private:
  VyGiGeometry& m_geometry;
  bool m_identity;
  bool m_armed = true;
};
