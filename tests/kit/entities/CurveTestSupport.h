#pragma once
// Shared helpers of the curve entity tests: the runtime with the curve classes registered, a DWG
// stream that reads back what it wrote, and point and vector comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DbEntityTestSupport.h"
#include "DbFilerTestSupport.h"
#include "VyDbArc.h"
#include "VyDbCircle.h"
#include "VyDbCurve.h"
#include "VyDbCurvePE.h"
#include "VyDbFixedTypeClassMap.h"
#include "VyDbLine.h"
#include "VyGePoint3d.h"
#include "VyGeVector3d.h"
#include "VyRxClass.h"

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
