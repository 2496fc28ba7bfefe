#pragma once
// Shared helpers of the curve entity tests: the runtime with the curve classes registered, a DWG
// stream that reads back what it wrote, and point and vector comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/entities/curves/VyDbCurvePE.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyRxClass.h"

constexpr double kCurveTestPi = std::numbers::pi;

class CurveTestRuntime : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyDbCurve::rxInit();
    VyDbCurvePE::rxInit();
    VyDbLine::rxInit();
    VyDbCircle::rxInit();
    VyDbArc::rxInit();
  }
  void TearDown() override {
    VyDbArc::rxUninit();
    VyDbCircle::rxUninit();
    VyDbLine::rxUninit();
    VyDbCurvePE::rxUninit();
    VyDbCurve::rxUninit();
    DbEntTestRuntime::TearDown();
  }
};

// A DWG stream of a release and filer kind that can be read back.
class CurveTestStream : public DbEntTestStream {
public:
  explicit CurveTestStream(VyDbFilerKind kind = kVyDbFileFiler, int32_t version = 33)
      : DbEntTestStream(version, kind) {
    openWrite();
  }
  void rewind() { openReadBytes(closeWrite()); }
};

inline bool curveTestNear(const VyGePoint3d& a, const VyGePoint3d& b, double tol = 1e-9) {
  return a.distanceTo(b) <= tol;
}
inline bool curveTestNear(const VyGeVector3d& a, const VyGeVector3d& b, double tol = 1e-9) {
  return (a - b).length() <= tol;
}
