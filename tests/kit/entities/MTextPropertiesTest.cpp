// The multiline text's data model: defaults, class record, property checks and columns.
#include <gtest/gtest.h>

#include <functional>

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "tests/kit/entities/MTextTestSupport.h"

class MTextPropsTest : public MTextTestFixture {};

TEST_F(MTextPropsTest, TheClassIsRegisteredAtFixedType44) {
  ASSERT_NE(VyDbMText::desc(), nullptr);
  EXPECT_EQ(VyDbMText::desc()->name(), VyString(u"AcDbMText"));
  EXPECT_EQ(VyDbMText::desc()->dxfName(), VyString(u"MTEXT"));
  EXPECT_EQ(vyDbFixedTypeClassMap()->classAt(VyDbFixedType::kMText), VyDbMText::desc());
  VySmartPtr<VyDbMText> m = VyDbMText::createObject();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->runtimeClass(), VyDbMText::desc());
  // A checked cast refuses another class and passes null through.
  VySmartPtr<VyDbMTextObjectContextData> other = VyDbMTextObjectContextData::createObject();
  EXPECT_EQ(dbFilerErrorCode([&] { VyDbMText::checkedCast(other.get()); }), eNotThatKindOfClass);
  EXPECT_FALSE(VyDbMText::checkedCast(nullptr));
  EXPECT_EQ(VyDbMText::checkedCast(m.get()).get(), m.get());
}

TEST_F(MTextPropsTest, ANewTextHasTheDocumentedDefaults) {
  VySmartPtr<VyDbMText> m = newMText();
  EXPECT_EQ(m->textHeight(), 0.0);
  EXPECT_EQ(m->width(), 0.0);
  EXPECT_EQ(m->attachment(), VyDbMText::kTopLeft);
  EXPECT_EQ(m->flowDirection(), VyDbMText::kLtoR);
  EXPECT_EQ(m->lineSpacingStyle(), 1);
  EXPECT_EQ(m->lineSpacingFactor(), 1.0);
  EXPECT_EQ(m->backgroundScaleFactor(), 1.5);
  EXPECT_TRUE(mtextTestNear(m->direction(), VyGeVector3d(1, 0, 0)));
  EXPECT_TRUE(mtextTestNear(m->normal(), VyGeVector3d(0, 0, 1)));
  EXPECT_EQ(m->colorIndex(), 257);
  EXPECT_TRUE(m->backgroundFillColor().isNone());
  EXPECT_EQ(m->columnType(), 0);
  EXPECT_TRUE(m->textStyle().isNull()); // no database to resolve it
}

TEST_F(MTextPropsTest, DatabaseDefaultsGiveTheTextSizeTheStyleAndByLayer) {
  // Choosing a style brings its last height along, so the size is set after it.
  m_db->setTEXTSTYLE(m_standard);
  m_db->setTEXTSIZE(3.5);
  VySmartPtr<VyDbMText> m = newMText();
  m->applyDatabaseDefaults(m_db.get());
  EXPECT_EQ(m->textHeight(), 3.5);
  EXPECT_EQ(m->textStyle(), m_standard);
  EXPECT_EQ(m->colorIndex(), 256);
}

TEST_F(MTextPropsTest, ValueChecksOfTheSetters) {
  VySmartPtr<VyDbMText> m = newMText();
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t code;
  };
  const Case cases[] = {
      {"height 0", [&] { m->setTextHeight(0.0); }, eInvalidInput},
      {"height NaN", [&] { m->setTextHeight(NAN); }, eInvalidInput},
      {"normal zero", [&] { m->setNormal(VyGeVector3d(0, 0, 1e-11)); }, eInvalidInput},
      {"direction zero", [&] { m->setDirection(VyGeVector3d(0, 0, 0)); }, eInvalidInput},
      {"attachment 0", [&] { m->setAttachment(0); }, eInvalidInput},
      {"attachment 10", [&] { m->setAttachment(10); }, eInvalidInput},
      {"flow 2", [&] { m->setFlowDirection(2); }, eInvalidInput},
      {"spacing style 3", [&] { m->setLineSpacingStyle(3); }, eInvalidInput},
      {"spacing factor 0.2", [&] { m->setLineSpacingFactor(0.2); }, eInvalidInput},
      {"spacing factor 4.5", [&] { m->setLineSpacingFactor(4.5); }, eInvalidInput},
      {"background 0.5", [&] { m->setBackgroundScaleFactor(0.5); }, eInvalidInput},
      {"background -1.0", [&] { m->setBackgroundScaleFactor(-1.0); }, eInvalidInput},
      {"background 5.5", [&] { m->setBackgroundScaleFactor(5.5); }, eInvalidInput},
      {"horizontal 3", [&] { m->setHorizontalMode(3); }, eNotApplicable},
      {"vertical 0", [&] { m->setVerticalMode(0); }, eNotApplicable},
      {"count without columns", [&] { m->setColumnCount(2); }, eNotApplicable},
      {"width without columns", [&] { m->setColumnWidth(2.0); }, eNotApplicable},
      {"gutter without columns", [&] { m->setColumnGutterWidth(1.0); }, eNotApplicable},
      {"reversed without columns", [&] { m->setColumnFlowReversed(true); }, eNotApplicable},
      {"auto height without dynamic", [&] { m->setColumnAutoHeight(true); }, eNotApplicable},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dbFilerErrorCode(c.call), c.code) << c.name;
  // Nothing changed.
  EXPECT_EQ(m->textHeight(), 0.0);
  EXPECT_EQ(m->attachment(), 1);
  EXPECT_EQ(m->backgroundScaleFactor(), 1.5);
  EXPECT_TRUE(mtextTestNear(m->normal(), VyGeVector3d(0, 0, 1)));
  // The named negative background factors pass too.
  for (double f : {-1.1, -2.2, -1.25, -2.5, 1.0, 5.0}) {
    m->setBackgroundScaleFactor(f);
    EXPECT_EQ(m->backgroundScaleFactor(), f);
  }
}

TEST_F(MTextPropsTest, GettersAndSettersCheckTheOpenMode) {
  VySmartPtr<VyDbMText> m = residentMText();
  const VyDbObjectId id = m->objectId();
  m = nullptr;
  VySmartPtr<VyDbObject> read = id.openOrThrow(kVyDbForRead);
  VyDbMText* r = VyDbMText::cast(read.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->textHeight(), 2.5);
  EXPECT_EQ(dbFilerErrorCode([&] { r->setTextHeight(1.0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbFilerErrorCode([&] { r->setContents(VyString(u"x")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbFilerErrorCode([&] { r->setAttachment(2); }), eNotOpenedForWrite);
  // The value test of the text height comes before the write check.
  EXPECT_EQ(dbFilerErrorCode([&] { r->setTextHeight(-1.0); }), eInvalidInput);
}

TEST_F(MTextPropsTest, SmallWidthsAndHeightsAreStoredAsZero) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setWidth(5.0);
  m->setWidth(1e-12);
  EXPECT_EQ(m->width(), 0.0);
  m->setDefinedHeight(1e-11);
  EXPECT_EQ(m->definedHeight(), 0.0);
  m->setDefinedHeight(4.0);
  EXPECT_EQ(m->definedHeight(), 4.0);
}

TEST_F(MTextPropsTest, ColumnsDecideTheWidth) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setWidth(7.0);
  m->setStaticColumns(10.0, 2.0, 3);
  EXPECT_EQ(m->columnType(), VyDbMText::kStaticColumns);
  EXPECT_DOUBLE_EQ(m->width(), 34.0);
  m->setWidth(5.0); // no effect while columns are on
  EXPECT_DOUBLE_EQ(m->width(), 34.0);
  m->setColumnType(0);
  EXPECT_DOUBLE_EQ(m->width(), 34.0);
  EXPECT_EQ(m->columnType(), 0);
}

TEST_F(MTextPropsTest, ColumnCountGrowsTheHeightsWithZeros) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setStaticColumns(5.0, 1.0, 1);
  m->setColumnHeight(0, 7.0);
  m->setColumnCount(3);
  EXPECT_EQ(m->columnCount(), 3);
  EXPECT_EQ(m->columnHeight(0), 7.0);
  EXPECT_EQ(m->columnHeight(1), 0.0);
  EXPECT_EQ(m->columnHeight(2), 0.0);
  EXPECT_EQ(dbFilerErrorCode([&] { m->columnHeight(3); }), eInvalidIndex);
  EXPECT_EQ(dbFilerErrorCode([&] { m->setColumnCount(101); }), eInvalidInput);
  EXPECT_EQ(dbFilerErrorCode([&] { m->setColumnCount(0); }), eInvalidInput);
  EXPECT_EQ(dbFilerErrorCode([&] { m->setColumnWidth(1e-11); }), eInvalidInput);
  EXPECT_EQ(dbFilerErrorCode([&] { m->setColumnGutterWidth(-0.5); }), eInvalidInput);
  EXPECT_EQ(dbFilerErrorCode([&] { m->setColumnAutoHeight(true); }), eNotApplicable);
}

TEST_F(MTextPropsTest, DynamicColumnsWithAutoHeightTakeTheTextHeightAsDefinedHeight) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextHeight(2.5);
  m->setDynamicColumns(8.0, 1.5, true);
  EXPECT_EQ(m->columnType(), VyDbMText::kDynamicColumns);
  EXPECT_EQ(m->definedHeight(), 2.5);
  EXPECT_TRUE(m->columnAutoHeight());
  m->setColumnAutoHeight(false);
  EXPECT_FALSE(m->columnAutoHeight());
  EXPECT_EQ(m->columnWidth(), 8.0);
  EXPECT_EQ(m->columnGutterWidth(), 1.5);
}

TEST_F(MTextPropsTest, BackgroundFillAndColourFlags) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setBackgroundFill(true);
  EXPECT_EQ(m->mtextImpl()->m_backgroundFlags, 0x03);
  EXPECT_TRUE(m->backgroundFillColor().isByColor());
  EXPECT_EQ(m->backgroundFillColor().red(), 200);
  EXPECT_EQ(m->backgroundFillColor().blue(), 200);
  m->setBackgroundFill(false);
  EXPECT_EQ(m->mtextImpl()->m_backgroundFlags, 0x02);
  VyCmColor red;
  red.setColorIndex(1);
  m->setBackgroundFillColor(red);
  EXPECT_EQ(m->mtextImpl()->m_backgroundFlags, 0x01);
  m->setBackgroundFillColor(VyCmColor(VyCmEntityColor::kNone));
  EXPECT_EQ(m->mtextImpl()->m_backgroundFlags, 0x03);
  m->setShowBorders(true);
  EXPECT_TRUE(m->showBorders());
  m->setUseBackgroundColor(false);
  EXPECT_FALSE(m->useBackgroundColor());
  EXPECT_EQ(m->mtextImpl()->m_backgroundFlags, 0x11);
}

TEST_F(MTextPropsTest, AttachmentModesPickColumnAndRow) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setAttachment(4);
  m->setHorizontalMode(2);
  EXPECT_EQ(m->attachment(), 6);
  EXPECT_EQ(m->horizontalMode(), 2);
  m->setAttachment(2);
  m->setVerticalMode(1);
  EXPECT_EQ(m->attachment(), 8);
  EXPECT_EQ(m->verticalMode(), 1);
  m->setVerticalMode(3);
  EXPECT_EQ(m->attachment(), 2);
}

TEST_F(MTextPropsTest, ContentsDecodeUnicodeEscapes) {
  VySmartPtr<VyDbMText> m = newMText();
  EXPECT_EQ(m->setContents(VyString(u"A\\U+00B0")), 2);
  EXPECT_EQ(m->contents(), VyString(u"A\u00B0"));
  EXPECT_EQ(m->setContents(VyString(u"plain")), 5);
  // An escape without four hexadecimal digits stays as it is.
  EXPECT_EQ(m->setContents(VyString(u"\\U+00")), 5);
}

TEST_F(MTextPropsTest, RotationAndDirectionFollowThePlane) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setRotation(M_PI / 2);
  EXPECT_TRUE(mtextTestNear(m->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_NEAR(m->rotation(), M_PI / 2, 1e-12);
  m->setDirection(VyGeVector3d(0, -3, 0));
  EXPECT_NEAR(m->rotation(), 1.5 * M_PI, 1e-12);
  // Under the normal (0,0,-1) the plane's x axis is (-1,0,0).
  m->setNormal(VyGeVector3d(0, 0, -2));
  EXPECT_TRUE(mtextTestNear(m->normal(), VyGeVector3d(0, 0, -1)));
  m->setRotation(0.0);
  EXPECT_TRUE(mtextTestNear(m->direction(), VyGeVector3d(-1, 0, 0)));
  VyGePlane plane;
  int32_t kind = 0;
  m->setLocation(VyGePoint3d(1, 2, 3));
  EXPECT_EQ(m->getPlane(plane, kind), eOk);
  EXPECT_NEAR(plane.signedDistanceTo(VyGePoint3d(1, 2, 3)), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(plane.signedDistanceTo(VyGePoint3d(1, 2, 4))), 1.0, 1e-12);
}

TEST_F(MTextPropsTest, SettersEmptyTheLayoutCacheButBackgroundSettersDoNot) {
  VySmartPtr<VyDbMText> m = newMText();
  VyDbMTextImpl* d = m->mtextImpl();
  d->m_layoutCache.filled = true;
  m->setBackgroundFill(true);
  m->setBackgroundScaleFactor(2.0);
  m->setShowBorders(true);
  EXPECT_FALSE(d->m_layoutCache.isEmpty());
  m->setWidth(3.0);
  EXPECT_TRUE(d->m_layoutCache.isEmpty());
  d->m_layoutCache.filled = true;
  m->setTextHeight(1.0);
  EXPECT_TRUE(d->m_layoutCache.isEmpty());
}

TEST_F(MTextPropsTest, TheTextStyleResolvesToTheFirstStyleOfTheDatabase) {
  VySmartPtr<VyDbMText> m = residentMText();
  EXPECT_EQ(m->textStyle(), m_standard);
  const VyDbObjectId other = addStyle(u"Other");
  m->setTextStyle(other);
  EXPECT_EQ(m->textStyle(), other);
  // A text outside any database takes the database of the style.
  VySmartPtr<VyDbMText> loose = newMText();
  loose->setTextStyle(other);
  EXPECT_EQ(loose->database(), m_db.get());
}

TEST_F(MTextPropsTest, DrawingAndExplodeAreHonestlyNotThereYet) {
  VySmartPtr<VyDbMText> m = newMText();
  VyRxObjectPtrArray pieces;
  EXPECT_EQ(m->explode(pieces), eNotImplementedYet);
  EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(MTextPropsTest, ClosingANewTextGivesItTheCurrentTextStyle) {
  const VyDbObjectId current = addStyle(u"Current");
  m_db->setTEXTSTYLE(current);
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextHeight(1.0);
  const VyDbObjectId id = m_db->registerObject(m.get(), m_db->objectId());
  m = nullptr; // the close
  VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
  VyDbMText* r = VyDbMText::cast(o.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mtextImpl()->storedTextStyleId(), current);
  EXPECT_EQ(r->textStyle(), current);
}
