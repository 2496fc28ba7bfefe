// An annotative single-line text: the placement and height of the current annotation scale, the
// own fields written only at the default scale, and the transformation of every scale's data.
#include <gtest/gtest.h>

#include "tests/kit/database/DbScaleListTestSupport.h"
#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "tests/kit/entities/TextTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/entities/text/VyDbTextObjectContextData.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

// Makes text context data for a scale from the text's own values.
class TextAnnoTestPE : public VyDbObjectContextPE {
public:
  VySmartPtr<VyDbObjectContextData> createContextData(const VyDbObject* object,
                                                      const VyDbObjectContext* context,
                                                      const VyDbObjectContext*) const override {
    VySmartPtr<VyDbTextObjectContextData> d = VyDbTextObjectContextData::createObject();
    d->setContext(const_cast<VyDbObjectContext*>(context));
    if (const VyDbText* t = VyDbText::cast(object))
      d->copyFromText(t);
    return VySmartPtr<VyDbObjectContextData>(static_cast<VyDbObjectContextData*>(d.get()));
  }
};

class TextAnnoTest : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    if (!VyDbObjectContextData::desc()) {
      VyDbObjectContextData::rxInit();
      m_bCtxBase = true;
    }
    if (!VyDbAnnotScaleObjectContextData::desc()) {
      VyDbAnnotScaleObjectContextData::rxInit();
      m_bCtxAnnot = true;
    }
    if (!VyDbText::desc()) {
      VyDbText::rxInit();
      m_bText = true;
    }
    ASSERT_NE(VyDbTextObjectContextData::desc(), nullptr);
    VyDbDictionaryIterator::rxInit();
    dbScaleTestInitScaleClasses();
    VyDbObjectContextManager::rxInit();
    VyDbObjectContextInterface::rxInit();
    VyDbObjectContextPE::rxInit();
    VyDbText::desc()->addExtension(VyDbObjectContextInterface::desc(), &m_pe);
    m_db->createScaleList();
    addRecord(m_db->regAppTableId(), new VyDbRegAppTableRecord(), u"AcadAnnotative");
    m_coll = vyDbAnnotationScaleCollectionOf(m_db.get(), false);
    ASSERT_NE(m_coll, nullptr);
    m_one = m_coll->getAnnotationScale(VyString(u"1:1"));
    m_two = m_coll->getAnnotationScale(VyString(u"1:2"));
    ASSERT_TRUE(m_one && m_two);
  }
  void TearDown() override {
    m_one = m_two = nullptr;
    m_db = nullptr;
    VyDbText::desc()->removeExtension(VyDbObjectContextInterface::desc());
    VyDbObjectContextPE::rxUninit();
    VyDbObjectContextInterface::rxUninit();
    VyDbObjectContextManager::rxUninit();
    dbScaleTestUninitScaleClasses();
    VyDbDictionaryIterator::rxUninit();
    if (m_bText)
      VyDbText::rxUninit();
    if (m_bCtxAnnot)
      VyDbAnnotScaleObjectContextData::rxUninit();
    if (m_bCtxBase)
      VyDbObjectContextData::rxUninit();
    DbSvcFixture::TearDown();
  }

  // A resident annotative text of height 2.5 at (1, 1) with data at 1:1 (the default) and 1:2;
  // 1:2 is current.
  VySmartPtr<VyDbText> annotativeText() {
    VySmartPtr<VyDbText> t(new VyDbText(), kVyRxObjAttach);
    m_db->registerObject(t.get(), m_db->objectId());
    t->setHeight(2.5);
    t->setPosition(VyGePoint3d(1, 1, 0));
    t->setRotation(0.25);
    EXPECT_EQ(m_pe.addContext(t.get(), m_one.get()), eOk);
    EXPECT_EQ(m_pe.addContext(t.get(), m_two.get()), eOk);
    t->setXDataGroup(VyString(u"AcadAnnotative"), dbScaleTestAnnotativeMarker());
    EXPECT_EQ(m_coll->setCurrentContext(m_two.get()), eOk);
    return t;
  }

  VyStaticRxObject<TextAnnoTestPE> m_pe;
  VyDbAnnotationScaleCollection* m_coll = nullptr;
  VySmartPtr<VyDbAnnotationScale> m_one, m_two;
  bool m_bCtxBase = false, m_bCtxAnnot = false, m_bText = false;
};

} // namespace

TEST_F(TextAnnoTest, TheHeightFollowsTheCurrentScale) {
  VySmartPtr<VyDbText> t = annotativeText();
  ASSERT_TRUE(t->textImpl()->currentContextData(t.get()));
  // Own 2.5 at the default 1:1 shown at 1:2: twice as high.
  EXPECT_DOUBLE_EQ(t->height(), 5.0);
  t->setHeight(3.0);
  EXPECT_DOUBLE_EQ(t->textImpl()->m_height, 1.5);
  EXPECT_DOUBLE_EQ(t->height(), 3.0);
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  EXPECT_DOUBLE_EQ(t->height(), 1.5);
}

TEST_F(TextAnnoTest, PlacementOfTheCurrentScaleLeavesTheOwnFields) {
  VySmartPtr<VyDbText> t = annotativeText();
  t->setPosition(VyGePoint3d(9, 9, 2));
  t->setAlignmentPoint(VyGePoint3d(3, 4, 2));
  t->setRotation(1.0);
  t->setHorizontalMode(kVyDbTextRight);
  textTestExpectNear(t->position(), VyGePoint3d(9, 9, 2));
  textTestExpectNear(t->alignmentPoint(), VyGePoint3d(3, 4, 2));
  EXPECT_EQ(t->rotation(), 1.0);
  EXPECT_EQ(t->horizontalMode(), kVyDbTextRight);
  const VyDbTextImpl* d = t->textImpl();
  EXPECT_EQ(d->m_position.x, 1.0);
  EXPECT_EQ(d->m_rotation, 0.25);
  EXPECT_EQ(d->m_horizontalMode, kVyDbTextLeft);
  EXPECT_EQ(d->m_elevation, 2.0); // the elevation is shared by every scale

  // At the default scale the own fields answer, and setters write both.
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  textTestExpectNear(t->position(), VyGePoint3d(1, 1, 2));
  t->setRotation(0.5);
  EXPECT_EQ(d->m_rotation, 0.5);
  EXPECT_EQ(t->textImpl()->currentContextData(t.get())->rotation(), 0.5);
}

TEST_F(TextAnnoTest, TheTransformMovesEveryScalesData) {
  VySmartPtr<VyDbText> t = annotativeText();
  t->setPosition(VyGePoint3d(4, 0, 0)); // the 1:2 data only
  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 10, 0))), eOk);
  const VyDbTextImpl* d = t->textImpl();
  EXPECT_EQ(d->m_position.x, 1.0);
  EXPECT_EQ(d->m_position.y, 11.0);
  textTestExpectNear(t->position(), VyGePoint3d(4, 10, 0));
  EXPECT_DOUBLE_EQ(d->m_height, 2.5);
  EXPECT_TRUE(t->normal().isEqualTo(VyGeVector3d::kZAxis));
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  textTestExpectNear(t->position(), VyGePoint3d(1, 11, 0));

  // A quarter turn about the X axis turns the normal once, not once per scale.
  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeRotation(kTextTestPi / 2, VyGeVector3d::kXAxis)),
            eOk);
  EXPECT_TRUE(t->normal().isEqualTo(VyGeVector3d(0, -1, 0)));
}

TEST_F(TextAnnoTest, CopiedTextDataTakesEveryScalesData) {
  VySmartPtr<VyDbText> t = annotativeText();
  t->setPosition(VyGePoint3d(6, 7, 0)); // the 1:2 data only
  VySmartPtr<VyDbText> copy(new VyDbText(), kVyRxObjAttach);
  m_db->registerObject(copy.get(), m_db->objectId());
  copy->textImpl()->copyTextDataFrom(*t->textImpl());
  copy->setXDataGroup(VyString(u"AcadAnnotative"), dbScaleTestAnnotativeMarker());
  textTestExpectNear(copy->position(), VyGePoint3d(6, 7, 0));
  EXPECT_DOUBLE_EQ(copy->height(), 5.0);
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  textTestExpectNear(copy->position(), VyGePoint3d(1, 1, 0));
  VySmartPtr<VyDbTextObjectContextData> standard = copy->textImpl()->currentContextData(copy.get());
  ASSERT_TRUE(standard);
  EXPECT_TRUE(standard->isDefaultContextData());
}
