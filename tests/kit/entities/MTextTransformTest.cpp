// The multiline text's transform, audit, context-data loading and drawing answer.
#include <gtest/gtest.h>

#include "tests/kit/entities/GiRecorder.h"
#include "tests/kit/entities/MTextTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

class MTextXformTest : public MTextTestFixture {};

TEST_F(MTextXformTest, MirroringKeepsTheTextReadableUnlessMirrtextAsksOtherwise) {
  struct Case {
    const char* name;
    VyGeScale3d mirror;
    bool mirrorText;
    VyGeVector3d direction, normal;
    int32_t attachment;
  };
  const Case cases[] = {
      {"about the Y axis", {-1, 1, 1}, false, {1, 0, 0}, {0, 0, 1}, 3},
      {"about the X axis", {1, -1, 1}, false, {1, 0, 0}, {0, 0, 1}, 7},
      {"about the Y axis, MIRRTEXT on", {-1, 1, 1}, true, {-1, 0, 0}, {0, 0, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setMIRRTEXT(c.mirrorText);
    VySmartPtr<VyDbMText> m = residentMText();
    m->setLocation(VyGePoint3d(2, 3, 0));
    ASSERT_EQ(m->applyTransform(VyGeMatrix3d::makeScaling(c.mirror)), eOk);
    EXPECT_TRUE(mtextTestNear(m->direction(), c.direction));
    EXPECT_TRUE(mtextTestNear(m->normal(), c.normal));
    EXPECT_EQ(m->attachment(), c.attachment);
    EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(2 * c.mirror.sx, 3 * c.mirror.sy, 0)));
  }
}

TEST_F(MTextXformTest, MirroringMovesTheAttachmentByItsRowAndColumn) {
  struct Case {
    VyGeScale3d mirror;
    int32_t before, after;
  };
  const Case cases[] = {{{-1, 1, 1}, 4, 6}, {{-1, 1, 1}, 5, 5}, {{-1, 1, 1}, 9, 7},
                        {{1, -1, 1}, 9, 3}, {{1, -1, 1}, 5, 5}, {{1, -1, 1}, 2, 8}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbMText> m = newMText(); // no database: MIRRTEXT counts as off
    m->setAttachment(c.before);
    ASSERT_EQ(m->applyTransform(VyGeMatrix3d::makeScaling(c.mirror)), eOk);
    EXPECT_EQ(m->attachment(), c.after) << c.before;
  }
}

TEST_F(MTextXformTest, MirroringAVerticalTextTurnsOrFlipsIt) {
  // Up the page, mirrored left to right: still reads upwards, flipped top to bottom.
  VySmartPtr<VyDbMText> up = newMText();
  up->setDirection(VyGeVector3d(0, 1, 0));
  ASSERT_EQ(up->applyTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(-1, 1, 1))), eOk);
  EXPECT_TRUE(mtextTestNear(up->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(up->attachment(), 7);
  // Mirrored top to bottom it would read downwards: it is turned around instead.
  VySmartPtr<VyDbMText> down = newMText();
  down->setDirection(VyGeVector3d(0, 1, 0));
  ASSERT_EQ(down->applyTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(1, -1, 1))), eOk);
  EXPECT_TRUE(mtextTestNear(down->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(down->attachment(), 3);
}

TEST_F(MTextXformTest, UniformScalingScalesHeightWidthAndColumnWidthOnly) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextHeight(2.0);
  m->setWidth(10.0);
  m->setDefinedHeight(6.0);
  m->setDynamicColumns(4.0, 1.0, false);
  m->mtextImpl()->m_data.width = 10.0;
  ASSERT_EQ(m->applyTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(2, 2, 2))), eOk);
  EXPECT_DOUBLE_EQ(m->textHeight(), 4.0);
  EXPECT_DOUBLE_EQ(m->mtextImpl()->m_data.width, 20.0);
  EXPECT_DOUBLE_EQ(m->columnWidth(), 8.0);
  EXPECT_DOUBLE_EQ(m->definedHeight(), 6.0);
  EXPECT_DOUBLE_EQ(m->columnGutterWidth(), 1.0);
}

TEST_F(MTextXformTest, ARotationAboutTheNormalTurnsOnlyTheDirection) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextHeight(2.0);
  m->setLocation(VyGePoint3d(5, 5, 0));
  m->setAttachment(5);
  VyGeMatrix3d turn =
      VyGeMatrix3d::makeRotation(M_PI / 2, VyGeVector3d(0, 0, 1), VyGePoint3d(5, 5, 0));
  ASSERT_EQ(m->applyTransform(turn), eOk);
  EXPECT_TRUE(mtextTestNear(m->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(5, 5, 0)));
  EXPECT_TRUE(mtextTestNear(m->normal(), VyGeVector3d(0, 0, 1)));
  EXPECT_EQ(m->attachment(), 5);
  EXPECT_DOUBLE_EQ(m->textHeight(), 2.0);
  EXPECT_NEAR(m->rotation(), M_PI / 2, 1e-12);
}

TEST_F(MTextXformTest, TheTransformEmptiesTheLayoutCacheAndNeedsWriteAccess) {
  VySmartPtr<VyDbMText> m = residentMText();
  m->mtextImpl()->m_layoutCache.filled = true;
  ASSERT_EQ(m->applyTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 0, 0))), eOk);
  EXPECT_TRUE(m->mtextImpl()->m_layoutCache.isEmpty());
  const VyDbObjectId id = m->objectId();
  m = nullptr;
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(
      dbFilerErrorCode([&] { VyDbMText::cast(reader.get())->applyTransform(VyGeMatrix3d()); }),
      eNotOpenedForWrite);
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(MTextXformTest, AuditReportsAndRepairsOutOfRangeMembers) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    VySmartPtr<VyDbMText> m = residentMText();
    VyDbMTextImpl* d = m->mtextImpl();
    d->m_data.attachment = 0;
    d->m_data.flowDirection = 7;
    d->m_data.lineSpacingStyle = 3;
    VyDbAuditInfo audit(fix);
    m->audit(&audit);
    ASSERT_EQ(audit.messages().length(), 3u);
    EXPECT_EQ(audit.messages()[0].value, VyString(u"Line spacing style (3)"));
    EXPECT_EQ(audit.messages()[0].validation, VyString(u"Not 1 or 2"));
    EXPECT_EQ(audit.messages()[1].value, VyString(u"Attachment point (0)"));
    EXPECT_EQ(audit.messages()[1].validation, VyString(u"Not 1..9"));
    EXPECT_EQ(audit.messages()[2].value, VyString(u"Drawing direction (7)"));
    EXPECT_EQ(audit.messages()[2].defaultValue, VyString(u"Set to 5"));
    EXPECT_EQ(audit.numErrors(), 3);
    EXPECT_EQ(audit.numFixes(), fix ? 3 : 0);
    EXPECT_EQ(m->attachment(), fix ? 1 : 0);
    EXPECT_EQ(m->flowDirection(), fix ? 5 : 7);
    EXPECT_EQ(m->lineSpacingStyle(), fix ? 1 : 3);
  }
}

TEST_F(MTextXformTest, AuditReplacesAShapeFileStyleByTheFirstStyle) {
  const VyDbObjectId shapes = addStyle(u"Shapes", true);
  VySmartPtr<VyDbMText> m = residentMText();
  m->setTextStyle(shapes);
  VyDbAuditInfo audit(true);
  m->audit(&audit);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].validation, VyString(u"Invalid"));
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Set to Default"));
  EXPECT_EQ(m->textStyle(), m_standard);
  // A sound text passes without a finding.
  VyDbAuditInfo again(true);
  m->audit(&again);
  EXPECT_EQ(again.numErrors(), 0);
}

TEST_F(MTextXformTest, AuditRemovesARoundTripEntryThatIsNoXrecord) {
  const bool ownXrecord = !VyDbXrecord::desc();
  if (ownXrecord)
    VyDbXrecord::rxInit();
  for (bool isXrecord : {true, false}) {
    SCOPED_TRACE(isXrecord);
    VySmartPtr<VyDbMText> m = residentMText();
    m->impl()->ensureExtensionDictionary();
    VyDbObjectId entryId;
    {
      VySmartPtr<VyDbObject> dictObject = m->extensionDictionary().openOrThrow(kVyDbForWrite);
      VyDbDictionary* dict = VyDbDictionary::cast(dictObject.get());
      ASSERT_NE(dict, nullptr);
      VySmartPtr<VyDbObject> entry =
          isXrecord ? VySmartPtr<VyDbObject>(new VyDbXrecord(), kVyRxObjAttach)
                    : VySmartPtr<VyDbObject>(new VyDbDictionary(), kVyRxObjAttach);
      entryId = dict->setAt(VyString(u"ACAD_MTEXT_RT"), entry.get());
    }
    VyDbAuditInfo audit(true);
    m->audit(&audit);
    EXPECT_EQ(audit.numErrors(), isXrecord ? 0 : 1);
    EXPECT_EQ(entryId.isErased(), !isXrecord);
    if (!isXrecord) {
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Removed"));
      EXPECT_TRUE(m->extensionDictionary().isNull());
    }
  }
  if (ownXrecord)
    VyDbXrecord::rxUninit();
}

// ---- Context data -------------------------------------------------------------------------------

TEST_F(MTextXformTest, LoadingAContextDataTakesItsFrameAndOnlyTheHeightsItHolds) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setTextHeight(2.0);
  VySmartPtr<VyDbMTextObjectContextData> c = VyDbMTextObjectContextData::createObject();
  c->setLocation(VyGePoint3d(7, 8, 9));
  c->setDirection(VyGeVector3d(0, 1, 0));
  c->setAttachment(9);
  c->setWidth(30.0);
  c->setDefinedHeight(11.0);
  c->setColumnType(2);
  c->setColumnCount(2);
  c->setColumnHeight(0, 1.0);
  c->setColumnHeight(1, 2.0);
  c->setColumnWidth(6.0);
  c->setColumnGutter(0.5);
  VyDbMTextImpl* d = m->mtextImpl();
  d->loadContextData(c.get(), nullptr);
  EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(7, 8, 9)));
  EXPECT_TRUE(mtextTestNear(m->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(m->attachment(), 9);
  EXPECT_EQ(d->m_data.width, 30.0);
  EXPECT_EQ(m->definedHeight(), 11.0);
  EXPECT_EQ(m->columnType(), 2);
  EXPECT_EQ(m->columnHeight(1), 2.0);
  EXPECT_EQ(m->textHeight(), 2.0); // no scale context: the height stays
  // A count beyond the heights the context data holds sizes nothing.
  d->m_columns.columnCount = 0;
  VySmartPtr<VyDbMTextObjectContextData> damaged = VyDbMTextObjectContextData::createObject();
  damaged->setColumnType(2);
  damaged->setColumnCount(2);
  d->loadContextData(damaged.get(), nullptr);
  EXPECT_EQ(d->m_columns.columnHeights.length(), 2u);
  // Another class is refused.
  VySmartPtr<VyDbAnnotScaleObjectContextData> plain =
      VyDbAnnotScaleObjectContextData::createObject();
  EXPECT_EQ(dbFilerErrorCode([&] { d->loadContextData(plain.get(), nullptr); }),
            eNotThatKindOfClass);
}

TEST_F(MTextXformTest, AContextDataCopiesTheEntity) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setLocation(VyGePoint3d(1, 1, 1));
  m->setAttachment(6);
  m->setStaticColumns(3.0, 0.5, 4);
  VySmartPtr<VyDbMTextObjectContextData> c = VyDbMTextObjectContextData::createObject();
  c->copyFromEntity(m.get());
  EXPECT_TRUE(mtextTestNear(c->location(), VyGePoint3d(1, 1, 1)));
  EXPECT_EQ(c->attachment(), 6);
  EXPECT_EQ(c->columnType(), 1);
  EXPECT_EQ(c->columnCount(), 4);
  EXPECT_EQ(c->columnHeightCount(), 4u);
  EXPECT_EQ(dbFilerErrorCode([&] { c->columnHeight(4); }), eInvalidIndex);
  EXPECT_EQ(VyDbMTextObjectContextData::desc()->name(), VyString(u"AcDbMTextObjectContextData"));
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(MTextXformTest, DrawingAnswersNotImplementedYetAndEmitsNothing) {
  VySmartPtr<VyDbMText> m = residentMText();
  GiRecordingDraw draw;
  EXPECT_EQ(dbFilerErrorCode([&] { m->worldDraw(&draw); }), eNotImplementedYet);
  EXPECT_TRUE(draw.primitives().empty());
}

TEST_F(MTextXformTest, PlainTextDropsTheFormatCodes) {
  VySmartPtr<VyDbMText> m = residentMText(u"A\\PB{\\Lc}\\S1/2;\\~d\tz");
  EXPECT_EQ(m->text(), VyString(u"A\r\nBc1/2\u00A0d\tz"));
}

// ---- After load ---------------------------------------------------------------------------------

namespace {

// A text whose older-release restore fails as a damaged record's would.
class MTextTestDamagedImpl : public VyDbMTextImpl {
public:
  void restoreAfterOlderLoad(VyDbObject*, int32_t, int32_t) override {
    throw VyError(eObjectImproperlyRead);
  }
};
class MTextTestDamaged : public VyDbMText {
public:
  MTextTestDamaged() : VyDbMText(new MTextTestDamagedImpl()) {}
};

} // namespace

TEST_F(MTextXformTest, AFailingRestoreOfOneTextIsReportedAndTheLoadGoesOn) {
  VySmartPtr<MTextTestDamaged> m(new MTextTestDamaged(), kVyRxObjAttach);
  m_db->registerObject(m.get(), m_db->objectId());
  VyDbAuditInfo audit;
  EXPECT_NO_THROW(m->restoreAfterOlderLoadOnce(0, 25, &audit));
  EXPECT_EQ(audit.numErrors(), 1);
  // Without audit information the host hears of it.
  VySmartPtr<MTextTestDamaged> other(new MTextTestDamaged(), kVyRxObjAttach);
  m_db->registerObject(other.get(), m_db->objectId());
  const uint32_t before = m_host.warnings().length();
  EXPECT_NO_THROW(other->restoreAfterOlderLoadOnce(0, 25, nullptr));
  EXPECT_EQ(m_host.warnings().length(), before + 1);
}

TEST_F(MTextXformTest, ContextDataTravelsThroughInMemoryCopies) {
  VySmartPtr<VyDbMText> m = newMText();
  m->setLocation(VyGePoint3d(3, 4, 5));
  m->setDynamicColumns(2.0, 0.25, false);
  m->setColumnCount(2);
  m->setColumnHeight(1, 8.0);
  VySmartPtr<VyDbMTextObjectContextData> c = VyDbMTextObjectContextData::createObject();
  c->copyFromEntity(m.get());
  MTextTestStream s(33, kVyDbCopyFiler, m_db.get());
  c->writeContextDwg(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  {
    MTextTestStream in(33, kVyDbCopyFiler, m_db.get());
    in.openReadBytes(bytes);
    VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
    ASSERT_EQ(back->readContextDwg(&in), eOk);
    EXPECT_TRUE(mtextTestNear(back->location(), VyGePoint3d(3, 4, 5)));
    EXPECT_EQ(back->columnType(), 2);
    EXPECT_EQ(back->columnGutter(), 0.25);
    EXPECT_EQ(back->columnHeight(1), 8.0);
  }
  // Cut data ends in the filer's error, not a read past it.
  bytes.resize(bytes.length() - 4);
  MTextTestStream in(33, kVyDbCopyFiler, m_db.get());
  in.openReadBytes(bytes);
  VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
  EXPECT_EQ(dbFilerErrorCode([&] { back->readContextDwg(&in); }), eObjectImproperlyRead);
}
