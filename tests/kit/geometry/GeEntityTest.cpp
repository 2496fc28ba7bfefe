#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeEntity2d.h"
#include "kit/geometry/core/VyGeEntity2dImpl.h"
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeStaticImpl.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

namespace {

int geEntityTestDestroyed = 0;
int geEntityTestEqualCalls = 0;

// A 3D implementation with a value, its own kind and a transformBy that records its matrix.
class GeEntityTestImpl3d : public VyGeEntity3dImpl {
public:
  explicit GeEntityTestImpl3d(double value, VyGeEntityKind kind = kSphere)
      : m_value(value), m_kind(kind) {}
  ~GeEntityTestImpl3d() override { ++geEntityTestDestroyed; }
  bool isKindOf(VyGeEntityKind kind) const override {
    return kind == m_kind || VyGeEntity3dImpl::isKindOf(kind);
  }
  VyGeEntityKind type() const override { return m_kind; }
  VyGeEntity3dImpl* copy() const override { return new GeEntityTestImpl3d(*this); }
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const override {
    ++geEntityTestEqualCalls;
    return std::fabs(static_cast<const GeEntityTestImpl3d&>(other).m_value - m_value) <=
           tol.equalPoint();
  }
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override {
    m_last = matrix;
    ++m_transforms;
    return *this;
  }
  double m_value;
  VyGeEntityKind m_kind;
  VyGeMatrix3d m_last;
  int m_transforms = 0;
};

// Overrides nothing: every default of the base shows.
class GeEntityTestBare3d : public VyGeEntity3dImpl {};
class GeEntityTestBare2d : public VyGeEntity2dImpl {};

class GeEntityTestHandle3d : public VyGeEntity3d {
public:
  explicit GeEntityTestHandle3d(VyGeEntity3dImpl* pImpl) : VyGeEntity3d(pImpl) {}
  using VyGeEntity3d::setImpl;
};

class GeEntityTestHandle2d : public VyGeEntity2d {
public:
  explicit GeEntityTestHandle2d(VyGeEntity2dImpl* pImpl) : VyGeEntity2d(pImpl) {}
};

std::string geEntityTestNotImplemented(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    return e.description().toUtf8();
  } catch (const VyError& e) {
    return "other VyError " + std::to_string(e.code());
  }
  return "no error";
}

bool geEntityTestSameMatrix(const VyGeMatrix3d& a, const VyGeMatrix3d& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.entry[r][c] - b.entry[r][c]) > 1e-12)
        return false;
  return true;
}

// Swaps in an error callback that records and returns, so the neutral results show.
class GeEntityReturningCallbackTest : public ::testing::Test {
protected:
  static void record(VyResult code) { s_codes.push_back(code); }
  void SetUp() override {
    s_codes.clear();
    m_saved = VyGeContext::errorCallback;
    VyGeContext::errorCallback = &record;
  }
  void TearDown() override { VyGeContext::errorCallback = m_saved; }
  static std::vector<VyResult> s_codes;
  VyGeContext::ErrorCallback m_saved = nullptr;
};
std::vector<VyResult> GeEntityReturningCallbackTest::s_codes;

TEST(GeEntityTest, BaseKindsAndTypes) {
  GeEntityTestBare3d bare3;
  GeEntityTestBare2d bare2;
  EXPECT_EQ(bare3.type(), kEntity3d);
  EXPECT_EQ(bare2.type(), kEntity2d);
  EXPECT_TRUE(bare3.isKindOf(kEntity3d));
  EXPECT_FALSE(bare3.isKindOf(kEntity2d));
  EXPECT_TRUE(bare2.isKindOf(kEntity2d));
  EXPECT_FALSE(bare2.isKindOf(kEntity3d));

  GeEntityTestImpl3d derived(1.0);
  EXPECT_TRUE(derived.isKindOf(kSphere));
  EXPECT_TRUE(derived.isKindOf(kEntity3d));
  EXPECT_FALSE(derived.isKindOf(kPlane));
}

TEST(GeEntityTest, BaseOperationsReportNotImplementedByName) {
  GeEntityTestBare3d bare;
  const VyGePoint3d p(1, 2, 3);
  const VyGeVector3d v(0, 0, 1);
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"VyGeEntity3dImpl::copy", [&] { bare.copy(); }},
      {"VyGeEntity3dImpl::isEqualTo", [&] { bare.isEqualTo(bare); }},
      {"VyGeEntity3dImpl::transformBy", [&] { bare.transformBy(VyGeMatrix3d()); }},
      {"VyGeEntity3dImpl::transformBy", [&] { bare.translateBy(v); }},
      {"VyGeEntity3dImpl::transformBy", [&] { bare.rotateBy(1.0, v, p); }},
      {"VyGeEntity3dImpl::transformBy", [&] { bare.scaleBy(2.0, p); }},
      {"VyGeEntity3dImpl::isOn", [&] { bare.isOn(p); }},
  };
  for (const Case& c : cases) {
    const std::string text = geEntityTestNotImplemented(c.call);
    EXPECT_NE(text.find(c.name), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find("kEntity3d"), std::string::npos) << text;
  }
}

TEST(GeEntityTest, Base2dOperationsReportNotImplementedByName) {
  GeEntityTestBare2d bare;
  const VyGePoint2d p(1, 2);
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"VyGeEntity2dImpl::copy", [&] { bare.copy(); }},
      {"VyGeEntity2dImpl::transformBy", [&] { bare.transformBy(VyGeMatrix2d()); }},
      {"VyGeEntity2dImpl::transformBy", [&] { bare.translateBy(VyGeVector2d(1, 0)); }},
      {"VyGeEntity2dImpl::transformBy", [&] { bare.rotateBy(1.0, p); }},
      {"VyGeEntity2dImpl::transformBy", [&] { bare.scaleBy(2.0, p); }},
      {"VyGeEntity2dImpl::isOn", [&] { bare.isOn(p); }},
  };
  for (const Case& c : cases) {
    const std::string text = geEntityTestNotImplemented(c.call);
    EXPECT_NE(text.find(c.name), std::string::npos) << c.name << ": " << text;
  }
  // The 2D equality of the base is a plain false, without a report.
  EXPECT_FALSE(bare.isEqualTo(bare));
}

TEST(GeEntityTest, HandleCopyOfAClassWithoutCopyNamesTheBase) {
  GeEntityTestHandle2d handle(new GeEntityTestBare2d);
  const std::string text = geEntityTestNotImplemented([&] { delete handle.copy(); });
  EXPECT_NE(text.find("VyGeEntity2dImpl::copy"), std::string::npos) << text;
}

TEST_F(GeEntityReturningCallbackTest, NeutralResultsWhenTheCallbackReturns) {
  GeEntityTestBare3d bare;
  EXPECT_EQ(bare.copy(), nullptr);
  EXPECT_FALSE(bare.isEqualTo(bare));
  EXPECT_EQ(&bare.transformBy(VyGeMatrix3d()), &bare);
  EXPECT_EQ(&bare.translateBy(VyGeVector3d(1, 0, 0)), &bare);
  EXPECT_FALSE(bare.isOn(VyGePoint3d()));
  EXPECT_EQ(s_codes.size(), 5u);
  for (VyResult code : s_codes)
    EXPECT_EQ(code, eNotImplementedYet);

  // A handle whose implementation cannot be copied keeps what it has.
  GeEntityTestHandle3d handle(new GeEntityTestBare3d);
  VyGeEntity3dImpl* before = handle.impl();
  EXPECT_EQ(handle.copy(), nullptr);
  handle = handle;
  EXPECT_EQ(handle.impl(), before);
}

TEST(GeEntityTest, DerivedOperationsGoThroughTransformBy) {
  GeEntityTestImpl3d impl(1.0);
  const VyGePoint3d centre(1, 2, 3);
  const VyGeVector3d axis(0, 0, 1);

  impl.translateBy(VyGeVector3d(4, 5, 6));
  EXPECT_TRUE(
      geEntityTestSameMatrix(impl.m_last, VyGeMatrix3d::makeTranslation(VyGeVector3d(4, 5, 6))));
  impl.rotateBy(0.5, axis, centre);
  EXPECT_TRUE(geEntityTestSameMatrix(impl.m_last, VyGeMatrix3d::makeRotation(0.5, axis, centre)));
  impl.scaleBy(3.0, centre);
  EXPECT_TRUE(geEntityTestSameMatrix(impl.m_last, VyGeMatrix3d::makeScaling(3.0, centre)));
  EXPECT_EQ(impl.m_transforms, 3);
}

TEST(GeEntityTest, HandleForwardsAndReturnsItself) {
  auto* impl = new GeEntityTestImpl3d(1.0);
  GeEntityTestHandle3d handle(impl);
  EXPECT_EQ(handle.type(), kSphere);
  EXPECT_TRUE(handle.isKindOf(kEntity3d));
  EXPECT_EQ(&handle.translateBy(VyGeVector3d(1, 0, 0)), &handle);
  EXPECT_EQ(&handle.rotateBy(0.25, VyGeVector3d(0, 0, 1)), &handle);
  EXPECT_EQ(&handle.scaleBy(2.0), &handle);
  EXPECT_EQ(&handle.transformBy(VyGeMatrix3d()), &handle);
  EXPECT_EQ(impl->m_transforms, 4);
  // The defaulted centres are the origin.
  handle.rotateBy(0.25, VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(geEntityTestSameMatrix(
      impl->m_last, VyGeMatrix3d::makeRotation(0.25, VyGeVector3d(0, 0, 1), VyGePoint3d())));
  EXPECT_EQ(VyGeEntity3d::impl(&handle), impl);
  EXPECT_EQ(VyGeEntity3d::impl(nullptr), nullptr);
}

TEST(GeEntityTest, HandleOwnsAndCopiesItsImplementation) {
  geEntityTestDestroyed = 0;
  {
    GeEntityTestHandle3d a(new GeEntityTestImpl3d(2.0));
    GeEntityTestHandle3d b(a);
    EXPECT_NE(a.impl(), b.impl());
    EXPECT_TRUE(a == b);

    VyGeEntity3d* c = a.copy();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->impl(), a.impl());
    EXPECT_TRUE(c->isEqualTo(a));
    delete c;
    EXPECT_EQ(geEntityTestDestroyed, 1);

    // Self-assignment replaces the implementation by an equal, fresh copy.
    VyGeEntity3dImpl* before = a.impl();
    a = a;
    EXPECT_EQ(geEntityTestDestroyed, 2);
    EXPECT_NE(a.impl(), nullptr);
    EXPECT_TRUE(a == b);
    (void)before;

    GeEntityTestHandle3d d(new GeEntityTestImpl3d(5.0));
    EXPECT_TRUE(d != a);
    d = a;
    EXPECT_EQ(geEntityTestDestroyed, 3);
    EXPECT_TRUE(d == a);

    // setImpl with the same object keeps it; with another drops the old one.
    d.setImpl(d.impl());
    EXPECT_EQ(geEntityTestDestroyed, 3);
    d.setImpl(new GeEntityTestImpl3d(9.0));
    EXPECT_EQ(geEntityTestDestroyed, 4);
  }
  EXPECT_EQ(geEntityTestDestroyed, 7);
}

TEST(GeEntityTest, EqualityOfDifferentTypesDoesNotAskTheImplementation) {
  GeEntityTestHandle3d sphere(new GeEntityTestImpl3d(1.0, kSphere));
  GeEntityTestHandle3d cone(new GeEntityTestImpl3d(1.0, kCone));
  geEntityTestEqualCalls = 0;
  EXPECT_FALSE(sphere.isEqualTo(cone));
  EXPECT_TRUE(sphere != cone);
  EXPECT_EQ(geEntityTestEqualCalls, 0);
  GeEntityTestHandle3d other(new GeEntityTestImpl3d(1.0 + 1e-3, kSphere));
  EXPECT_FALSE(sphere.isEqualTo(other));
  EXPECT_TRUE(sphere.isEqualTo(other, VyGeTolerance(1e-2, 1e-2)));
  EXPECT_EQ(geEntityTestEqualCalls, 2);
}

TEST(GeEntityTest, StaticImplementationSurvivesDeletion) {
  static GeEntityTestImpl3d source(4.0);
  static VyGeStaticImpl<GeEntityTestImpl3d> constant(source);
  geEntityTestDestroyed = 0;
  {
    GeEntityTestHandle3d handle(&constant);
    EXPECT_EQ(handle.type(), kSphere);
  }
  VyGeEntity3dImpl* base = &constant;
  delete base;
  // Neither destroyed nor freed: still fully usable.
  EXPECT_EQ(geEntityTestDestroyed, 0);
  EXPECT_EQ(constant.type(), kSphere);
  EXPECT_DOUBLE_EQ(constant.m_value, 4.0);
  // Its copies are ordinary objects.
  VyGeEntity3dImpl* copy = constant.copy();
  delete copy;
  EXPECT_EQ(geEntityTestDestroyed, 1);
}

} // namespace
