#include <gtest/gtest.h>

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/gi/VyGiNullWorldGeometry.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"

namespace {

using Store = VyStaticRxObject<VyGiSubEntityTraitsStore>;

TEST(GiTraitsStore, FreshRecordHoldsTheDocumentedDefaults) {
  const VyGiSubEntityTraitsData d;
  EXPECT_EQ(d.color.color(), 0xC5000000u);
  EXPECT_EQ(d.secondaryColor.color(), 0xC5000000u);
  EXPECT_EQ(d.fillType, VyGiSubEntityTraits::kFillNever);
  EXPECT_EQ(d.lineTypeScale, 1.0);
  EXPECT_EQ(d.thickness, 0.0);
  EXPECT_EQ(d.lineWeight, 0);
  EXPECT_EQ(d.plotStyleNameType, 2);
  EXPECT_EQ(d.transparency, 0x020000FFu);
  EXPECT_EQ(d.layer, nullptr);
  EXPECT_EQ(d.mapper, nullptr);
  EXPECT_EQ(uint32_t(kVyGiAllChanged), 0x2FFFFFu);
  EXPECT_EQ(Store().data(), d);
}

TEST(GiTraitsStore, EachSetterStoresItsValueAndSetsItsBit) {
  auto* layer = reinterpret_cast<VyDbStub*>(uintptr_t(0x10));
  const struct {
    const char* name;
    void (*set)(Store&, VyDbStub*);
    uint32_t bit;
    bool (*check)(const Store&, VyDbStub*);
  } cases[] = {
      {"layer", [](Store& s, VyDbStub* id) { s.setLayer(id); }, kVyGiLayerChanged,
       [](const Store& s, VyDbStub* id) { return s.layer() == id; }},
      {"color", [](Store& s, VyDbStub*) { s.setColor(1); }, kVyGiColorChanged,
       [](const Store& s, VyDbStub*) { return s.color() == 1; }},
      {"thickness", [](Store& s, VyDbStub*) { s.setThickness(2.5); }, kVyGiThicknessChanged,
       [](const Store& s, VyDbStub*) { return s.thickness() == 2.5; }},
      {"fill", [](Store& s, VyDbStub*) { s.setFillType(VyGiSubEntityTraits::kFillAlways); },
       kVyGiFillTypeChanged,
       [](const Store& s, VyDbStub*) { return s.fillType() == VyGiSubEntityTraits::kFillAlways; }},
      {"selectionGeom", [](Store& s, VyDbStub*) { s.setSelectionGeom(true); },
       kVyGiSelectionGeomChanged,
       [](const Store& s, VyDbStub*) { return s.selectionGeom() && !s.sectionable(); }},
      {"sectionable", [](Store& s, VyDbStub*) { s.setSectionable(true); }, kVyGiSectionableChanged,
       [](const Store& s, VyDbStub*) { return s.sectionable() && !s.selectionGeom(); }},
      {"selectionFlags", [](Store& s, VyDbStub*) { s.setSelectionFlags(0x7F); },
       kVyGiSelectionFlagsChanged,
       [](const Store& s, VyDbStub*) { return s.selectionFlags() == 0x7F; }},
      {"extra", [](Store& s, VyDbStub*) { s.setExtraFlags(0x21); }, kVyGiExtraFlagsChanged,
       [](const Store& s, VyDbStub*) { return s.extraFlags() == 0x21u; }},
  };
  for (const auto& c : cases) {
    Store s;
    c.set(s, layer);
    EXPECT_EQ(s.changedFlags(), c.bit) << c.name;
    EXPECT_TRUE(c.check(s, layer)) << c.name;
  }
}

TEST(GiTraitsStore, MapperIsCopiedAndFillPlaneClears) {
  Store s;
  VyGiMapper m;
  m.uTiling = 3;
  s.setMapper(&m);
  m.uTiling = 9;
  ASSERT_NE(s.mapper(), nullptr);
  EXPECT_EQ(s.mapper()->uTiling, 3);
  s.setMapper(nullptr);
  EXPECT_EQ(s.mapper(), nullptr);

  VyGeVector3d n(0, 0, 1), out;
  s.setFillPlane(&n);
  EXPECT_TRUE(s.fillPlane(out));
  EXPECT_EQ(out, n);
  s.setFillPlane(nullptr);
  EXPECT_FALSE(s.fillPlane(out));
  s.reset();
  EXPECT_EQ(s.changedFlags(), 0u);
  EXPECT_EQ(s.selectionMarker(), -1);
}

// The two short polypoint forms end in the full one with the absent arrays null and size 0.
class GiPolypointProbe : public VyGiNullWorldGeometry {
public:
  int calls = 0;
  const void* colors = this;
  const void* transparencies = this;
  int32_t size = -1;
  void addReference() override {}
  void releaseReference() override {}
  void polypoint(int32_t, const VyGePoint3d*, const VyCmEntityColor* c, const uint32_t* t,
                 const VyGeVector3d*, const int32_t*, int32_t s) override {
    ++calls;
    colors = c;
    transparencies = t;
    size = s;
  }
  using VyGiGeometry::polypoint;
};

TEST(GiGeometry, ShortPolypointFormsForwardToTheFullOne) {
  GiPolypointProbe probe;
  const VyGePoint3d pts[2] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0)};
  probe.polypoint(2, pts, nullptr, nullptr);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.colors, nullptr);
  EXPECT_EQ(probe.transparencies, nullptr);
  EXPECT_EQ(probe.size, 0);
  const VyCmEntityColor colors[2];
  probe.polypoint(2, pts, colors, nullptr, nullptr);
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(probe.colors, colors);
  EXPECT_EQ(probe.transparencies, nullptr);
  EXPECT_FALSE(probe.hasCapability(1));
}

} // namespace
