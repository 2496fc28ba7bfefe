// The end of loading: the database lets its controller go, chained entity lists of older files
// become lists (a broken chain reported to a recovering read), decomposition data is dropped and
// undo suppression is balanced.
#include <gtest/gtest.h>

#include <vector>

#include "DbBlockRecordTestSupport.h"
#include "DbObjectFilingTestSupport.h"
#include "VyDbAuditInfo.h"
#include "VyDbDictionary.h"
#include "VyDbEntityImpl.h"
#include "VyDbFilerController.h"
#include "VyEntityContainer.h"

namespace {

class DbLoadingEndTest : public DbBlkRecFixture {
protected:
  // A heap controller bound to the database as its current one.
  VySmartPtr<VyDbFilerController> attachController(int32_t version) {
    VySmartPtr<VyDbFilerController> ctl(
        static_cast<VyDbFilerController*>(new VyRxObjectImpl<VyDbFilerController>()),
        kVyRxObjAttach);
    ctl->startDbLoading(m_db.get(), nullptr);
    ctl->setFileVersion(version, 0);
    m_db->attachFileLoader(ctl.get());
    return ctl;
  }
  // Three entities of a block linked 0 -> 1 -> 2, left as a pending chain as an older file
  // leaves them.
  std::vector<VyDbObjectId> chainedBlock(const VyDbObjectId& blockId, bool broken) {
    std::vector<VyDbObjectId> ids;
    for (int i = 0; i < 3; ++i)
      ids.push_back(addEntity(blockId));
    for (int i = 0; i < 3; ++i) {
      VySmartPtr<VyDbObject> e = ids[i].openOrThrow(kVyDbForWrite);
      const VyDbObjectId next = i < 2 && !(broken && i == 1) ? ids[i + 1] : VyDbObjectId();
      static_cast<VyDbEntity*>(e.get())->entityImpl()->setLinks(i > 0 ? ids[i - 1] : VyDbObjectId(),
                                                                next);
    }
    DbFilingTestStream s;
    s.m_kind = kVyDbFileFiler;
    s.m_version = 23;
    s.m_db = m_db.get();
    s.openWrite();
    s.writeSoftPointerId(ids.front());
    s.writeSoftPointerId(ids.back());
    const VyArray<uint8_t> bytes = s.closeWrite();
    s.openReadBytes(bytes);
    VySmartPtr<VyDbBlockTableRecord> block = open(blockId);
    block->entityContainer()->clearEntityIds();
    block->entityContainer()->readDwgEntities(&s);
    EXPECT_TRUE(block->entityContainer()->hasPendingLinks());
    return ids;
  }
  bool pending(const VyDbObjectId& blockId) {
    return open(blockId, kVyDbForRead)->entityContainer()->hasPendingLinks();
  }
};

} // namespace

TEST_F(DbLoadingEndTest, TheDatabaseLetsItsControllerGoAndUndoStaysBalanced) {
  VySmartPtr<VyDbFilerController> ctl = attachController(33);
  const int32_t suppressed = m_db->undoSuppressionCount();
  ctl->endDbLoading();
  EXPECT_EQ(m_db->fileLoader(), nullptr);
  EXPECT_EQ(m_db->undoSuppressionCount(), suppressed);
  EXPECT_EQ(ctl->referenceCount(), 1u); // only the test holds it now
  // A second end finds no current controller and does nothing.
  EXPECT_NO_THROW(ctl->endDbLoading());
}

TEST_F(DbLoadingEndTest, ChainsOfOlderFilesBecomeLists) {
  struct Case {
    const char* name;
    int32_t version;
    bool resolved;
  };
  for (const Case& c : {Case{"version 23", 23, true}, Case{"version 24", 24, false}}) {
    SCOPED_TRACE(c.name);
    const VyDbObjectId blockId = addBlock(c.version == 23 ? u"Old" : u"New");
    const std::vector<VyDbObjectId> ids = chainedBlock(blockId, false);
    attachController(c.version)->endDbLoading();
    EXPECT_EQ(pending(blockId), !c.resolved);
    if (c.resolved)
      EXPECT_EQ(listed(blockId), ids);
  }
}

TEST_F(DbLoadingEndTest, ABrokenChainIsReportedToARecoveringRead) {
  const VyDbObjectId blockId = addBlock(u"Broken");
  const std::vector<VyDbObjectId> ids = chainedBlock(blockId, true);
  VyDbAuditInfo audit(true);
  VySmartPtr<VyDbFilerController> ctl = attachController(23);
  ctl->setAuditInfo(&audit);
  ctl->endDbLoading();
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  EXPECT_EQ(listed(blockId), ids); // repaired by walking back from the last link
}

TEST_F(DbLoadingEndTest, DecompositionDataIsDroppedOnlyForADecomposingRead) {
  VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
  const VyDbObjectId nodId = m_db->registerObject(nod.get(), m_db->objectId());
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, nodId);
  VySmartPtr<VyDbDictionary> data(new VyDbDictionary(), kVyRxObjAttach);
  nod->setAt(VyString(u"AcDsDecomposeData"), data.get());
  data.release();
  nod.release();
  auto hasData = [&] {
    VySmartPtr<VyDbObject> o = nodId.openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(o.get())->has(VyString(u"AcDsDecomposeData"));
  };
  attachController(33)->endDbLoading();
  EXPECT_TRUE(hasData());
  VySmartPtr<VyDbFilerController> ctl = attachController(33);
  ctl->setDecomposition(true);
  ctl->endDbLoading();
  EXPECT_FALSE(hasData());
}
