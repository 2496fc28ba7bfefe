#pragma once
// Shared helpers of the lightweight polyline tests: the runtime with the curve classes and the
// polyline registered, and polylines built from vertex tables.
#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/kit/entities/CurveTestSupport.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/polylines/VyDbPolylineImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"

class LwPolyTestRuntime : public CurveTestRuntime {
protected:
  void SetUp() override {
    CurveTestRuntime::SetUp();
    VyDbPolyline::rxInit();
  }
  void TearDown() override {
    VyDbPolyline::rxUninit();
    CurveTestRuntime::TearDown();
  }

  // One vertex of a table: position, bulge, widths (-1: none) and identifier.
  struct LwVertex {
    double x, y;
    double bulge = 0.0;
    double startWidth = -1.0, endWidth = -1.0;
    int32_t id = 0;
  };
  static VySmartPtr<VyDbPolyline> lwMake(std::initializer_list<LwVertex> vertices,
                                         bool closed = false) {
    VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
    for (const LwVertex& v : vertices)
      p->addVertexAt(p->vertexCount(), VyGePoint2d(v.x, v.y), v.bulge, v.startWidth, v.endWidth,
                     v.id);
    p->setClosed(closed);
    return p;
  }
  static VyDbPolylineImpl* lwImpl(const VyDbPolyline* p) { return p->polylineImpl(); }
};

inline bool lwPolyNear(const VyGePoint2d& a, const VyGePoint2d& b, double tol = 1e-9) {
  return a.distanceTo(b) <= tol;
}
