// An annotative multiline text: properties of the current annotation scale, the scaled text
// height, the transform of every scale's data and the DWG column block left out of files.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/database/DbScaleListTestSupport.h"
#include "tests/kit/entities/MTextTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

// Makes multiline text context data for a scale from the text's own values.
class MTextAnnoTestPE : public VyDbObjectContextPE {
public:
  VySmartPtr<VyDbObjectContextData> createContextData(const VyDbObject* object,
                                                      const VyDbObjectContext* context,
                                                      const VyDbObjectContext*) const override {
    VySmartPtr<VyDbMTextObjectContextData> d = VyDbMTextObjectContextData::createObject();
    d->setContext(const_cast<VyDbObjectContext*>(context));
    if (const VyDbMText* m = VyDbMText::cast(object))
      d->copyFromEntity(m);
    return VySmartPtr<VyDbObjectContextData>(static_cast<VyDbObjectContextData*>(d.get()));
  }
};

} // namespace

class MTextAnnoTest : public MTextTestFixture {
protected:
  void SetUp() override {
    MTextTestFixture::SetUp();
    VyDbDictionaryIterator::rxInit();
    dbScaleTestInitScaleClasses();
    VyDbObjectContextManager::rxInit();
    VyDbObjectContextInterface::rxInit();
    VyDbObjectContextPE::rxInit();
    VyDbMText::desc()->addExtension(VyDbObjectContextInterface::desc(), &m_pe);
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
    VyDbMText::desc()->removeExtension(VyDbObjectContextInterface::desc());
    VyDbObjectContextPE::rxUninit();
    VyDbObjectContextInterface::rxUninit();
    VyDbObjectContextManager::rxUninit();
    dbScaleTestUninitScaleClasses();
    VyDbDictionaryIterator::rxUninit();
    MTextTestFixture::TearDown();
  }
  // A resident annotative text with data at 1:1 (the default) and 1:2; 1:2 is current.
  VySmartPtr<VyDbMText> annotativeMText() {
    VySmartPtr<VyDbMText> m = residentMText(u"abc", 2.5);
    m->setLocation(VyGePoint3d(1, 1, 0));
    m->mtextImpl()->createContextDataManager();
    EXPECT_EQ(m_pe.addContext(m.get(), m_one.get()), eOk);
    EXPECT_EQ(m_pe.addContext(m.get(), m_two.get()), eOk);
    m->setXDataGroup(VyString(u"AcadAnnotative"), dbScaleTestAnnotativeMarker());
    EXPECT_EQ(m_coll->setCurrentContext(m_two.get()), eOk);
    return m;
  }

  VyStaticRxObject<MTextAnnoTestPE> m_pe;
  VyDbAnnotationScaleCollection* m_coll = nullptr;
  VySmartPtr<VyDbAnnotationScale> m_one, m_two;
};

TEST_F(MTextAnnoTest, TheTextHeightFollowsTheCurrentScale) {
  VySmartPtr<VyDbMText> m = annotativeMText();
  ASSERT_TRUE(m->isAnnotative());
  ASSERT_TRUE(m->currentContextData());
  // Own 2.5 at the default 1:1 shown at 1:2: twice as high.
  EXPECT_DOUBLE_EQ(m->textHeight(), 5.0);
  m->mtextImpl()->m_layoutCache.filled = true;
  m->setTextHeight(3.0);
  EXPECT_DOUBLE_EQ(m->mtextImpl()->m_data.textHeight, 1.5);
  EXPECT_DOUBLE_EQ(m->textHeight(), 3.0);
  // The annotative path empties the layout cache too: no stale layout survives the change.
  EXPECT_TRUE(m->mtextImpl()->m_layoutCache.isEmpty());
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  EXPECT_DOUBLE_EQ(m->textHeight(), 1.5);
}

TEST_F(MTextAnnoTest, ScaleDependentPropertiesUseTheCurrentContextData) {
  VySmartPtr<VyDbMText> m = annotativeMText();
  m->setLocation(VyGePoint3d(9, 9, 0));
  m->setAttachment(5);
  EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(9, 9, 0)));
  EXPECT_EQ(m->attachment(), 5);
  EXPECT_TRUE(mtextTestNear(m->mtextImpl()->m_data.location, VyGePoint3d(1, 1, 0)));
  EXPECT_EQ(m->mtextImpl()->m_data.attachment, 1);
  // At the default scale the own members answer, and setters write both.
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(1, 1, 0)));
  m->setAttachment(3);
  EXPECT_EQ(m->mtextImpl()->m_data.attachment, 3);
  EXPECT_EQ(m->currentContextData()->attachment(), 3);
}

TEST_F(MTextAnnoTest, TheTransformMovesEveryScalesData) {
  VySmartPtr<VyDbMText> m = annotativeMText();
  m->setLocation(VyGePoint3d(4, 0, 0)); // the 1:2 data only
  ASSERT_EQ(m->applyTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 10, 0))), eOk);
  EXPECT_TRUE(mtextTestNear(m->mtextImpl()->m_data.location, VyGePoint3d(1, 11, 0)));
  EXPECT_TRUE(mtextTestNear(m->location(), VyGePoint3d(4, 10, 0)));
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  EXPECT_TRUE(mtextTestNear(m->currentContextData()->location(), VyGePoint3d(1, 11, 0)));
  EXPECT_DOUBLE_EQ(m->mtextImpl()->m_data.textHeight, 2.5);
}

TEST_F(MTextAnnoTest, FilesLeaveTheColumnBlockOutButCopiesKeepIt) {
  VySmartPtr<VyDbMText> m = annotativeMText();
  ASSERT_EQ(m_coll->setCurrentContext(m_one.get()), eOk);
  m->setStaticColumns(5.0, 1.0, 2);
  MTextTestStream file(33, kVyDbFileFiler, m_db.get());
  m->writeDwgFields(&file);
  MTextTestStream copy(33, kVyDbCopyFiler, m_db.get());
  m->writeDwgFields(&copy);
  EXPECT_LT(file.bitPosition(), copy.bitPosition());
  file.rewind();
  copy.rewind();
  VySmartPtr<VyDbMText> fromFile = newMText();
  ASSERT_EQ(fromFile->readDwgFields(&file), eOk);
  EXPECT_EQ(fromFile->columnType(), 0);
  VySmartPtr<VyDbMText> fromCopy = newMText();
  ASSERT_EQ(fromCopy->readDwgFields(&copy), eOk);
  EXPECT_EQ(fromCopy->columnType(), 1);
  EXPECT_EQ(fromCopy->columnCount(), 2);
}
