// The curve base: class records, default answers, composed queries, forwarding to the curve
// protocol extension, the factory from geometry-library curves and creation by fixed type.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/entities/CurveTestSupport.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/handles/VyGePlane.h"

namespace {

// A curve with two configurable ends and a configurable parameter query that counts the calls
// of the second steps of the composed queries.
class CurveProtoTestCurve : public VyDbCurve {
public:
  static VySmartPtr<CurveProtoTestCurve> make() {
    return VySmartPtr<CurveProtoTestCurve>(new CurveProtoTestCurve(), kVyRxObjAttach);
  }
  VyGePoint3d s, e;
  VyResult paramResult = eOk;
  double paramValue = 0.25;
  mutable int secondSteps = 0;

  VyResult startPoint(VyGePoint3d& p) const override {
    p = s;
    return eOk;
  }
  VyResult endPoint(VyGePoint3d& p) const override {
    p = e;
    return eOk;
  }
  VyResult paramAtPoint(const VyGePoint3d&, double& param) const override {
    if (paramResult == eOk)
      param = paramValue;
    return paramResult;
  }
  VyResult distAtParam(double param, double& dist) const override {
    ++secondSteps;
    dist = param * 2;
    return eOk;
  }
  VyResult paramAtDist(double dist, double& param) const override {
    if (dist < 0)
      return eInvalidInput;
    param = dist / 2;
    return eOk;
  }
  VyResult pointAtParam(double param, VyGePoint3d& p) const override {
    ++secondSteps;
    p = VyGePoint3d(param, 0, 0);
    return eOk;
  }
  VyResult firstDeriv(double param, VyGeVector3d& d) const override {
    ++secondSteps;
    d = VyGeVector3d(param, 1, 0);
    return eOk;
  }
};

// An extension that records which operation it was asked and answers a fixed code.
class CurveProtoTestPE : public VyDbCurvePE {
public:
  mutable std::string last;
  const VyDbCurve* curve = nullptr;
  VyResult answer = eDwgFileIsNotRecoverable;

  VyResult note(const char* name, const VyDbCurve* c) {
    last = name;
    curve = c;
    return answer;
  }
  VyResult orthoProjectedCurve(const VyDbCurve* c, const VyGePlane&,
                               VySmartPtr<VyDbCurve>&) override {
    return note("orthoProjectedCurve", c);
  }
  VyResult projectedCurve(const VyDbCurve* c, const VyGePlane&, const VyGeVector3d&,
                          VySmartPtr<VyDbCurve>&) override {
    return note("projectedCurve", c);
  }
  VyResult offsetCurves(const VyDbCurve* c, double, VyRxObjectPtrArray&) override {
    return note("offsetCurves", c);
  }
  VyResult offsetCurvesInPlane(const VyDbCurve* c, const VyGeVector3d&, double,
                               VyRxObjectPtrArray&) override {
    return note("offsetCurvesInPlane", c);
  }
  VyResult splitAtPoints(const VyDbCurve* c, const VyGePoint3dArray&,
                         VyRxObjectPtrArray&) override {
    return note("splitAtPoints", c);
  }
  VyResult splitAtParams(const VyDbCurve* c, const VyGeDoubleArray&, VyRxObjectPtrArray&) override {
    return note("splitAtParams", c);
  }
  VyResult extendToPoint(VyDbCurve* c, bool, const VyGePoint3d&) override {
    return note("extendToPoint", c);
  }
  VyResult extendToParam(VyDbCurve* c, double) override { return note("extendToParam", c); }
  VyResult toSpline(const VyDbCurve* c, VySmartPtr<VyDbEntity>&) override {
    return note("toSpline", c);
  }
  VyResult closestPointAlongDirection(const VyDbCurve* c, const VyGePoint3d&, const VyGeVector3d&,
                                      VyGePoint3d& closest, bool) override {
    closest = VyGePoint3d(9, 9, 9);
    return note("closestPointAlongDirection", c);
  }
  VyResult closestPoint(const VyDbCurve* c, const VyGePoint3d&, VyGePoint3d& closest,
                        bool) override {
    closest = VyGePoint3d(8, 8, 8);
    return note("closestPoint", c);
  }
};

class CurveProtocolTest : public CurveTestRuntime {};

// Runs each forwarded operation on the curve and hands its name and answer to check.
template <class F> void curveProtoEachForwarded(VyDbCurve* curve, F check) {
  VyGePoint3d pt(1, 2, 3);
  VySmartPtr<VyDbCurve> projected;
  VySmartPtr<VyDbEntity> spline;
  VyRxObjectPtrArray made;
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  const VyGePlane plane(VyGePoint3d::kOrigin, VyGeVector3d(0, 0, 1));
  const VyGeVector3d dir(0, 0, 1);
  check("closestPointAlongDirection", curve->closestPointAlongDirection(pt, dir, pt), pt);
  check("closestPoint", curve->closestPoint(VyGePoint3d(1, 2, 3), pt), pt);
  check("toSpline", curve->toSpline(spline), pt);
  check("extendToPoint", curve->extendToPoint(true, pt), pt);
  check("extendToParam", curve->extendToParam(2.0), pt);
  check("orthoProjectedCurve", curve->orthoProjectedCurve(plane, projected), pt);
  check("projectedCurve", curve->projectedCurve(plane, dir, projected), pt);
  check("offsetCurves", curve->offsetCurves(1.0, made), pt);
  check("offsetCurvesInPlane", curve->offsetCurvesInPlane(dir, 1.0, made), pt);
  check("splitAtPoints", curve->splitAtPoints(points, made), pt);
  check("splitAtParams", curve->splitAtParams(params, made), pt);
}

TEST_F(CurveProtocolTest, ClassRecords) {
  ASSERT_NE(VyDbCurve::desc(), nullptr);
  EXPECT_EQ(VyDbCurve::desc()->name().compare(u"AcDbCurve"), 0);
  EXPECT_EQ(VyDbCurve::desc()->myParent(), VyDbEntity::desc());
  EXPECT_EQ(VyDbCurve::desc()->customFlags(), 0u);
  EXPECT_EQ(VyDbCurve::desc()->classVersion(), 19);
  EXPECT_FALSE(VyDbCurve::desc()->create()); // abstract
  ASSERT_NE(VyDbCurvePE::desc(), nullptr);
  EXPECT_EQ(VyDbCurvePE::desc()->name().compare(u"VyDbCurvePE"), 0);
  EXPECT_EQ(VyDbCurvePE::desc()->myParent(), VyRxObject::desc());
  for (VyRxClass* cls : {VyDbLine::desc(), VyDbCircle::desc(), VyDbArc::desc()}) {
    EXPECT_EQ(cls->customFlags(), 387u);
    EXPECT_EQ(cls->appName().compare(u"ObjectDBX Classes"), 0);
    EXPECT_EQ(cls->myParent(), VyDbCurve::desc());
  }
  EXPECT_EQ(VyDbLine::desc()->dxfName().compare(u"LINE"), 0);
  EXPECT_EQ(VyDbCircle::desc()->dxfName().compare(u"CIRCLE"), 0);
  EXPECT_EQ(VyDbArc::desc()->dxfName().compare(u"ARC"), 0);
  // A second registration is refused.
  EXPECT_EQ(dbFilerErrorCode([] { VyDbCurve::rxInit(); }), eExtendedError);
}

TEST_F(CurveProtocolTest, BaseAnswers) {
  VySmartPtr<CurveProtoTestCurve> c = CurveProtoTestCurve::make();
  c->s = VyGePoint3d(1, 1, 1);
  c->e = VyGePoint3d(1, 1, 1 + 1e-11);
  EXPECT_TRUE(c->isClosed());
  c->e = VyGePoint3d(1, 1, 1 + 1e-9);
  EXPECT_FALSE(c->isClosed());
  EXPECT_FALSE(c->isPeriodic());
  double v = 5;
  EXPECT_EQ(c->area(v), eNotImplementedYet);
  EXPECT_EQ(c->startParam(v), eNotImplementedYet);
  EXPECT_DOUBLE_EQ(v, 5);
  EXPECT_EQ(c->reverse(), eNotImplementedYet);
  VyGeCurve3d* ge = nullptr;
  EXPECT_EQ(c->toGeCurve(ge), eNotImplementedYet);
  EXPECT_EQ(ge, nullptr);
  EXPECT_EQ(c->setFromGeCurve(VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0))),
            eNotImplementedYet);
  EXPECT_EQ(c->vertexIndex(nullptr), 0);
  VyGeVector3d d;
  EXPECT_EQ(c->secondDeriv(0.0, d), eNotImplementedYet);
  // The curve base overrides no entity answer.
  VyGePlane plane;
  int32_t kind = 0;
  EXPECT_EQ(c->getPlane(plane, kind), eNotApplicable);
  // The curve class answers the curve itself.
  VyRxObject* self = c->queryProtocol(VyDbCurve::desc());
  EXPECT_EQ(self, c.get());
  if (self)
    self->releaseReference();
}

TEST_F(CurveProtocolTest, ComposedQueriesStopAtTheFirstRefusal) {
  VySmartPtr<CurveProtoTestCurve> c = CurveProtoTestCurve::make();
  double dist = 0;
  ASSERT_EQ(c->distAtPoint(VyGePoint3d(), dist), eOk);
  EXPECT_DOUBLE_EQ(dist, 0.5);
  VyGePoint3d p;
  ASSERT_EQ(c->pointAtDist(3.0, p), eOk);
  EXPECT_EQ(p, VyGePoint3d(1.5, 0, 0));
  VyGeVector3d d;
  ASSERT_EQ(c->firstDerivAtPoint(VyGePoint3d(), d), eOk);
  EXPECT_EQ(d, VyGeVector3d(0.25, 1, 0));
  EXPECT_EQ(c->secondDerivAtPoint(VyGePoint3d(), d), eNotImplementedYet);
  EXPECT_EQ(c->secondSteps, 3);

  c->secondSteps = 0;
  c->paramResult = eInvalidInput;
  dist = 42;
  EXPECT_EQ(c->distAtPoint(VyGePoint3d(), dist), eInvalidInput);
  EXPECT_DOUBLE_EQ(dist, 42);
  EXPECT_EQ(c->firstDerivAtPoint(VyGePoint3d(), d), eInvalidInput);
  EXPECT_EQ(c->pointAtDist(-1.0, p), eInvalidInput);
  EXPECT_EQ(c->secondSteps, 0);
}

TEST_F(CurveProtocolTest, ForwardedOperationsReachAnAttachedExtension) {
  VySmartPtr<VyDbLine> line = VyDbLine::createNew();
  // Without an extension: 3 and nothing written.
  curveProtoEachForwarded(line.get(), [](const char* name, VyResult r, const VyGePoint3d& pt) {
    EXPECT_EQ(r, eNotImplementedYet) << name;
    EXPECT_EQ(pt, VyGePoint3d(1, 2, 3)) << name;
  });
  // An extension on the curve class serves the line through its parent record.
  VyStaticRxObject<CurveProtoTestPE> pe;
  VyDbCurve::desc()->addExtension(VyDbCurvePE::desc(), &pe);
  curveProtoEachForwarded(line.get(), [&](const char* name, VyResult r, const VyGePoint3d&) {
    EXPECT_EQ(r, 77) << name;
    EXPECT_EQ(pe.last, name);
    EXPECT_EQ(pe.curve, line.get()) << name;
  });
  // Operations that are never forwarded keep their own answers.
  pe.last.clear();
  double a = 1;
  EXPECT_EQ(line->area(a), eOk);
  EXPECT_EQ(VySmartPtr<CurveProtoTestCurve>(CurveProtoTestCurve::make())->area(a),
            eNotImplementedYet);
  EXPECT_TRUE(pe.last.empty());
  VyDbCurve::desc()->removeExtension(VyDbCurvePE::desc());
  VyGePoint3d pt;
  EXPECT_EQ(line->closestPoint(VyGePoint3d(), pt), eNotImplementedYet);
}

TEST_F(CurveProtocolTest, FactoryFromGeometryCurves) {
  VySmartPtr<VyDbCurve> curve;
  const VyGeCircArc3d full(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, 1), 2.0);
  ASSERT_EQ(VyDbCurve::createFromGeCurve(full, curve), eOk);
  ASSERT_NE(VyDbCircle::cast(curve.get()), nullptr);
  EXPECT_DOUBLE_EQ(VyDbCircle::cast(curve.get())->radius(), 2.0);

  const VyGeCircArc3d open(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), VyGeVector3d(1, 0, 0), 1.0,
                           0.0, 1.0);
  ASSERT_EQ(VyDbCurve::createFromGeCurve(open, curve), eOk);
  ASSERT_NE(VyDbArc::cast(curve.get()), nullptr);
  EXPECT_DOUBLE_EQ(VyDbArc::cast(curve.get())->endAngle(), 1.0);

  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(0, 0, 4));
  ASSERT_EQ(VyDbCurve::createFromGeCurve(seg, curve), eOk);
  ASSERT_NE(VyDbLine::cast(curve.get()), nullptr);
  EXPECT_EQ(VyDbLine::cast(curve.get())->end(), VyGePoint3d(0, 0, 4));

  // A kind whose entity class is not registered: the creation error names the class.
  const VyGeLine3d infinite(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  VySmartPtr<VyDbCurve> none;
  try {
    VyDbCurve::createFromGeCurve(infinite, none);
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_EQ(e.description().compare(u"VyDbXline is not loaded"), 0);
  }
  EXPECT_FALSE(none);
}

TEST_F(CurveProtocolTest, CreateNewNeedsTheRegisteredClass) {
  VyDbLine::rxUninit();
  try {
    VyDbLine::createNew();
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_EQ(e.description().compare(u"VyDbLine is not loaded"), 0);
  }
  VyDbLine::rxInit();
  // A record of another class at the type is refused with the wrong-class error.
  EXPECT_EQ(dbFilerErrorCode([] { vyDbCreateByFixedType(19, VyDbArc::desc(), u"VyDbArc"); }),
            eNotThatKindOfClass);
  EXPECT_TRUE(VyDbLine::createNew());
}

} // namespace
