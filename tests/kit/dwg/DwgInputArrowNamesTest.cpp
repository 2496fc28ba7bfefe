// The dimension arrow names of older headers turned into block ids.
#include <gtest/gtest.h>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/dwg/controller/VyDwgInController.h"

namespace {

class DwgInputArrowNames : public DxfLoaderTestRuntime {
protected:
  // A release-12 drawing with one arrow block, "_ArchTick".
  void loadDrawingWithArrowBlock() {
    ASSERT_TRUE(loadOk(dxfLoaderText(
        {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},  {0, "ENDSEC"},
         {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},    {8, "0"},       {2, "_ArchTick"},
         {70, "0"},      {10, "0"},     {20, "0"},       {30, "0"},      {3, "_ArchTick"},
         {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"},   {0, "SECTION"}, {2, "ENTITIES"},
         {0, "ENDSEC"},  {0, "EOF"}})));
    ASSERT_NE(block(u"_ArchTick"), nullptr);
    m_arrow = block(u"_ArchTick")->objectId();
  }
  VyStaticRxObject<VyDwgInController> m_ctl;
  VyDbObjectId m_arrow;
};

TEST_F(DwgInputArrowNames, NamesBecomeIdsAndEmptyOrDotLeaveTheVariable) {
  loadDrawingWithArrowBlock();
  const VyDbObjectId before1 = m_db->getDIMBLK1();
  const VyDbObjectId before2 = m_db->getDIMBLK2();
  m_ctl.setDimBlockName(0, VyString(u"ArchTick")); // found with its leading underscore
  m_ctl.setDimBlockName(1, VyString(u"."));
  m_ctl.resolveDimBlockNames(m_db.get());
  EXPECT_EQ(m_db->getDIMBLK(), m_arrow);
  EXPECT_EQ(m_db->getDIMBLK1(), before1);
  EXPECT_EQ(m_db->getDIMBLK2(), before2);

  m_ctl.setDimBlockName(2, VyString(u"_ArchTick"));
  m_ctl.resolveDimBlockNames(m_db.get());
  EXPECT_EQ(m_db->getDIMBLK2(), m_arrow);
}

TEST_F(DwgInputArrowNames, ArrowBlockTheDrawingLacksIsNotMadeUpYet) {
  loadDrawingWithArrowBlock();
  m_ctl.setDimBlockName(1, VyString(u"_Dot"));
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.resolveDimBlockNames(m_db.get()); }), eNotImplementedYet);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.resolveDimBlockNames(nullptr); }), eInvalidInput);
}

} // namespace
