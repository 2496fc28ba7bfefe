// The multiline styles of real drawings of every release the readers take: the standard style is
// read whole, in DWG and DXF alike, and no record of it is left half read.
#include <gtest/gtest.h>

#include <string>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"

namespace {

class MlineStyleDrawingsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MlineStyleDrawingsTest, TheStandardStyleIsReadWhole) {
  const std::filesystem::path path = fixtureDrawing(GetParam());
  ASSERT_FALSE(path.empty());
  DrawingDumpKit kit;
  kit.host()->clearWarnings();
  VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
  const VyArray<VyString>& warnings = kit.host()->warnings();
  for (uint32_t i = 0; i < warnings.size(); ++i) {
    EXPECT_LT(warnings[i].find(u"improperly"), 0) << warnings[i].toUtf8();
    EXPECT_LT(warnings[i].find(u"AcDbMlineStyle"), 0) << warnings[i].toUtf8();
  }
  // The file's own style record: handle 18 in each of these files.
  VySmartPtr<VyDbObject> o =
      db->idForHandle(VyDbHandle(uint64_t(0x18)), false).openOrThrow(kVyDbForRead);
  VyDbMlineStyle* style = VyDbMlineStyle::cast(o.get());
  ASSERT_NE(style, nullptr);
  // These files spell the name in capitals, under the key "Standard".
  EXPECT_EQ(style->name(), VyString(u"STANDARD")) << style->name().toUtf8();
  // Owned by the file's style dictionary (handle 17).
  EXPECT_EQ(vyDbIdToHandleText(o->ownerId()), VyString(u"17"));
  EXPECT_NEAR(style->startAngle(), 1.5707963267948966, 1e-12);
  EXPECT_NEAR(style->endAngle(), 1.5707963267948966, 1e-12);
  EXPECT_EQ(style->flags(), 0);
  EXPECT_TRUE(style->fillColor().isByLayer());
  ASSERT_EQ(style->numElements(), 2);
  const double offsets[] = {0.5, -0.5};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    double offset = 0;
    VyCmColor color;
    VyDbObjectId linetype;
    style->getElementAt(i, offset, color, linetype);
    EXPECT_EQ(offset, offsets[i]);
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(linetype, db->byLayerLinetypeId());
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, MlineStyleDrawingsTest,
                         ::testing::Values("2000/Line.dwg", "2004/Line.dwg", "2007/Line.dwg",
                                           "2010/Line.dwg", "2013/Line.dwg", "2018/Line.dwg",
                                           "2007/Line.dxf", "2000/entities-2d.dxf"));

} // namespace
