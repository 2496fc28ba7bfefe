// The end of loading: the database lets its controller go, chained entity lists of older files
// become lists (a broken chain reported to a recovering read), decomposition data is dropped and
// undo suppression is balanced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/database/services/VyDbFilerController.h"
#include "tests/kit/database/DbBlockRecordTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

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
  // An anonymous block carrying a dynamic block's true name under the application, as an older
  // release saves a dynamic block.
  VyDbObjectId anonymousWithTrueName(const char16_t* app, const char16_t* trueName) {
    const VyDbObjectId id = addBlock(u"*U");
    if (app) {
      VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
      it->setString(1000, VyString(trueName));
      open(id)->setXDataGroup(VyString(app), it->buffer());
    }
    return id;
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
    const VyDbObjectId blockId =
        addBlock(vyDwgIs(c.version, VyDwgRelease::k2000) ? u"Old" : u"New");
    const std::vector<VyDbObjectId> ids = chainedBlock(blockId, false);
    attachController(c.version)->endDbLoading();
    EXPECT_EQ(pending(blockId), !c.resolved);
    if (c.resolved) {
      EXPECT_EQ(listed(blockId), ids);
    }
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

TEST_F(DbLoadingEndTest, DynamicBlocksTakeTheirTrueNamesBack) {
  addBlock(u"Existing");
  struct Case {
    const char* what;
    const char16_t* app;
    const char16_t* trueName;
    const char16_t* nameAfter; // null: still anonymous
  };
  const Case cases[] = {
      {"true name", u"AcDbDynamicBlockTrueName", u"Door", u"Door"},
      {"second form", u"AcDbDynamicBlockTrueName2", u"Window", u"Window"},
      {"name in use, other case", u"AcDbDynamicBlockTrueName", u"EXISTING", nullptr},
      {"empty true name", u"AcDbDynamicBlockTrueName", u"", nullptr},
      {"a name no block may hold", u"AcDbDynamicBlockTrueName", u"Bad<Name", nullptr},
      {"no extended data", nullptr, nullptr, nullptr},
  };
  std::vector<VyDbObjectId> ids;
  for (const Case& c : cases)
    ids.push_back(anonymousWithTrueName(c.app, c.trueName));
  attachController(27)->endDbLoading();
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    VySmartPtr<VyDbBlockTableRecord> block = open(ids[i], kVyDbForRead);
    if (cases[i].nameAfter) {
      EXPECT_FALSE(block->isAnonymous());
      EXPECT_EQ(block->getName().toUtf8(), VyString(cases[i].nameAfter).toUtf8());
      EXPECT_EQ(table(kVyDbForRead)->getIdByName(VyString(cases[i].nameAfter), false), ids[i]);
    } else {
      EXPECT_TRUE(block->isAnonymous());
      EXPECT_EQ(block->keyName().toUtf8(), "*U");
    }
  }
}

TEST_F(DbLoadingEndTest, ANamedBlockKeepsItsNameWhateverItsExtendedData) {
  const VyDbObjectId id = addBlock(u"Named");
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
  it->setString(1000, VyString(u"Other"));
  open(id)->setXDataGroup(VyString(u"AcDbDynamicBlockTrueName"), it->buffer());
  attachController(27)->endDbLoading();
  EXPECT_EQ(open(id, kVyDbForRead)->getName().toUtf8(), "Named");
}

TEST_F(DbLoadingEndTest, AnonymousNamesReadWithoutNumberTakeTheirPlaceInTheTable) {
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "block table skipped" : "block table walked");
    VySmartPtr<VyDbBlockTableRecord> r = newRecord();
    r->setNameForVersion(VyString(u"*X"), 33);
    const VyDbObjectId id = table()->add(r.get());
    r = nullptr;
    open(id)->setNameAndKeyRaw(VyString(u"*X"), VyString(u"*X"));
    const uint32_t position = table(kVyDbForRead)->indexOfId(id);
    VySmartPtr<VyDbFilerController> ctl = attachController(33);
    ctl->setSkipBlockTable(skip);
    ctl->endDbLoading();
    const std::string expected = skip ? "*X" : "*X" + std::to_string(position);
    EXPECT_EQ(open(id, kVyDbForRead)->getName().toUtf8(), expected);
  }
}
