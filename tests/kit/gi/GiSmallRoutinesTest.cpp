#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyAuditInfo.h"
#include "kit/gi/VyGiFaceNormal.h"
#include "kit/gi/VyGiModelTransformGuard.h"
#include "kit/gi/VyGiNullWorldGeometry.h"
#include "kit/gi/VyScopedFlagRestore.h"

namespace {

// ---- Audit information

class RecordingAudit : public VyAuditInfo {
public:
  std::vector<std::u16string> names;
  using VyAuditInfo::printError;
  void printError(const VyString& name, const VyString&, const VyString&,
                  const VyString&) override {
    names.emplace_back(name.c_str());
  }
};

TEST(GiAuditInfo, StartsEmptyAndCounts) {
  VyAuditInfo audit;
  EXPECT_FALSE(audit.fixErrors());
  EXPECT_FALSE(audit.hasErrors());
  EXPECT_EQ(audit.numEntities(), 0);
  EXPECT_EQ(audit.printDest(), 3);
  EXPECT_EQ(audit.errorCount(), 0);

  audit.countErrorsFound(3);
  audit.countErrorsFixed(2);
  EXPECT_EQ(audit.numErrors(), 3);
  EXPECT_EQ(audit.numFixes(), 2);
  EXPECT_EQ(audit.errorCount(), 3);
  audit.setErrorCountOffset(1);
  EXPECT_EQ(audit.errorCount(), 2);
  EXPECT_EQ(audit.numErrors(), 3);

  audit.markErrors();
  audit.incrementEntities();
  audit.incrementEntities();
  audit.setFixErrors(true);
  audit.setPrintDest(1);
  EXPECT_TRUE(audit.hasErrors());
  EXPECT_EQ(audit.numEntities(), 2);
  EXPECT_TRUE(audit.fixErrors());
  EXPECT_EQ(audit.printDest(), 1);
}

TEST(GiAuditInfo, LastInfoIsCopiedWhole) {
  VyAuditInfo audit;
  EXPECT_TRUE(audit.lastInfo().name.isEmpty());
  EXPECT_EQ(audit.lastInfo().flags, 0u);
  VyAuditInfo::MsgInfo info;
  info.name = u"Layer";
  info.value = u"bad";
  info.validation = u"check";
  info.defaultValue = u"0";
  info.flags = 5;
  audit.setLastInfo(info);
  info.name = u"changed";
  EXPECT_EQ(std::u16string(audit.lastInfo().name.c_str()), u"Layer");
  EXPECT_EQ(std::u16string(audit.lastInfo().defaultValue.c_str()), u"0");
  EXPECT_EQ(audit.lastInfo().flags, 5u);
}

TEST(GiAuditInfo, ObjectErrorsGoToTheTextFormUnderTheClassName) {
  RecordingAudit audit;
  audit.printError(static_cast<const VyRxObject*>(nullptr), VyString(), VyString(), VyString());
  ASSERT_EQ(audit.names.size(), 1u);
  EXPECT_EQ(audit.names[0], u"Null");
}

VyAuditInfo* g_destroyed = nullptr;

TEST(GiAuditInfo, DestroyedHookSeesTheObjectFirst) {
  const VyAuditInfoDestroyedHook previous =
      vySetAuditInfoDestroyedHook([](VyAuditInfo* a) { g_destroyed = a; });
  VyAuditInfo* seen = nullptr;
  {
    VyAuditInfo audit;
    seen = &audit;
  }
  EXPECT_EQ(g_destroyed, seen);
  EXPECT_NE(vySetAuditInfoDestroyedHook(previous), nullptr);
  g_destroyed = nullptr;
  { VyAuditInfo audit; }
  EXPECT_EQ(g_destroyed, nullptr);
}

// ---- Model transform guard

class PopCounter : public VyGiNullWorldGeometry {
public:
  int pops = 0;
  void popModelTransform() override { ++pops; }
};

TEST(GiModelTransformGuard, PopsOnlyAPushedTransformWhileArmed) {
  const struct {
    const char* name;
    bool identity;
    bool disarm;
    int pops;
  } cases[] = {
      {"pushed, armed", false, false, 1},
      {"identity never pushed", true, false, 0},
      {"caller pops itself", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyStaticRxObject<PopCounter> geometry;
    {
      VyGiModelTransformGuard guard(geometry, c.identity);
      if (c.disarm)
        guard.disarm();
    }
    EXPECT_EQ(geometry.pops, c.pops);
  }
}

TEST(GiModelTransformGuard, PopsWhenDrawingThrows) {
  VyStaticRxObject<PopCounter> geometry;
  try {
    VyGiModelTransformGuard guard(geometry, false);
    throw std::runtime_error("draw failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(geometry.pops, 1);
}

// ---- Scoped flag restore

TEST(GiScopedFlagRestore, PutsTheFlagBackOnEveryExit) {
  bool flag = false;
  {
    VyScopedFlagRestore restore(flag, true);
    EXPECT_TRUE(flag);
  }
  EXPECT_FALSE(flag);
  flag = true;
  try {
    VyScopedFlagRestore restore(flag);
    flag = false;
    throw std::runtime_error("node failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(flag);
}

// ---- Face normal

TEST(GiFaceNormal, FanSumOfTheFace) {
  const struct {
    const char* name;
    std::vector<VyGePoint3d> points;
    VyGeVector3d normal;
  } cases[] = {
      // The fan products (pi+1 - p0) x (pi - p0) make a counter-clockwise face point down.
      {"square counter-clockwise", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1}},
      {"square clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, 1}},
      {"triangle in the yz plane", {{0, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {-1, 0, 0}},
      {"concave dart", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3, 1, 0}}, {0, 0, -1}},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 0}},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < int32_t(c.points.size()); ++i)
      indices.push_back(i);
    VyGeVector3d n(9, 9, 9);
    vyGiFaceNormal(int32_t(c.points.size()), c.points.data(), indices.data(), n);
    EXPECT_NEAR(n.x, c.normal.x, 1e-12);
    EXPECT_NEAR(n.y, c.normal.y, 1e-12);
    EXPECT_NEAR(n.z, c.normal.z, 1e-12);
  }
}

TEST(GiFaceNormal, IndicesSelectTheVertices) {
  const VyGePoint3d points[5] = {{9, 9, 9}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const int32_t indices[4] = {1, 2, 3, 4};
  VyGeVector3d n;
  vyGiFaceNormal(4, points, indices, n);
  EXPECT_TRUE(n.isEqualTo(VyGeVector3d(0, 0, 1)));
}

TEST(GiFaceNormal, FoldedFaceKeepsItsLargerPart) {
  // A bow tie: the first fan triangle turns one way, the second, larger one the other. The
  // plain sum points along the larger part.
  const VyGePoint3d points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 0}};
  const int32_t indices[4] = {0, 1, 2, 3};
  VyGeVector3d n;
  vyGiFaceNormal(4, points, indices, n);
  EXPECT_NEAR(n.z, 1.0, 1e-12);
}

} // namespace
