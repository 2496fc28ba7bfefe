#pragma once
// Support for tests of conveyor nodes: the class records of the nodes for the length of a test,
// an output port that counts how often it is re-pointed, and point and vector comparisons.
#include <gtest/gtest.h>

#include <vector>

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorEmbranchment.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiXform.h"

// Registers the node classes that are not registered yet and unregisters those on destruction.
class GiNodeClasses {
public:
  GiNodeClasses() {
    add(VyGiConveyorNode::desc(), VyGiConveyorNode::rxInit, VyGiConveyorNode::rxUninit);
    add(VyGiXform::desc(), VyGiXform::rxInit, VyGiXform::rxUninit);
    add(VyGiXformOptimizer::desc(), VyGiXformOptimizer::rxInit, VyGiXformOptimizer::rxUninit);
    add(VyGiTranslationXform::desc(), VyGiTranslationXform::rxInit,
        VyGiTranslationXform::rxUninit);
    add(VyGiConveyorEmbranchment::desc(), VyGiConveyorEmbranchment::rxInit,
        VyGiConveyorEmbranchment::rxUninit);
  }
  ~GiNodeClasses() {
    for (auto it = m_uninit.rbegin(); it != m_uninit.rend(); ++it)
      (*it)();
  }
  GiNodeClasses(const GiNodeClasses&) = delete;
  GiNodeClasses& operator=(const GiNodeClasses&) = delete;

  // For records of further node classes, registered after those above.
  void add(VyRxClass* existing, void (*init)(), void (*uninit)()) {
    if (existing)
      return;
    init();
    m_uninit.push_back(uninit);
  }

private:
  std::vector<void (*)()> m_uninit;
};

// An output that remembers where it was pointed and counts the re-pointings.
class GiCountingOutput : public VyGiConveyorOutput {
public:
  int pointings = 0;
  void setDestination(VyGiConveyorGeometry& destination) override {
    m_pDestination = &destination;
    ++pointings;
  }
  VyGiConveyorGeometry& destination() const override { return *m_pDestination; }

private:
  VyGiConveyorGeometry* m_pDestination = &VyGiEmptyGeometry::instance();
};

inline ::testing::AssertionResult giNear(const VyGePoint3d& actual, const VyGePoint3d& expected,
                                         double tol = 1e-9) {
  if ((actual - expected).length() <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult giNear(const VyGeVector3d& actual, const VyGeVector3d& expected,
                                         double tol = 1e-9) {
  return giNear(VyGePoint3d::kOrigin + actual, VyGePoint3d::kOrigin + expected, tol);
}
