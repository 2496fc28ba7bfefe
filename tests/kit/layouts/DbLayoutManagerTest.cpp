// The database's layout operations and the reports to the layout manager's reactors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/kit/layouts/LayoutsTestSupport.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/blocks/VyDbObjectIterator.h"

namespace {

// Writes every notification as "event:name" into a shared log.
class LayoutMgrTestReactor : public VyDbLayoutManagerReactor {
public:
  std::vector<std::string>* log = nullptr;
  VyDbLayoutManager* removeFromOnCreate = nullptr;
  void addReference() override {}
  void releaseReference() override {}

  void note(const char* what, const VyString& name) {
    log->push_back(std::string(what) + ":" + name.toUtf8());
  }
  void layoutCreated(const VyString& n, const VyDbObjectId&) override {
    note("created", n);
    if (removeFromOnCreate)
      removeFromOnCreate->removeReactor(this);
  }
  void layoutToBeRemoved(const VyString& n, const VyDbObjectId&) override {
    note("toBeRemoved", n);
  }
  void layoutRemoved(const VyString& n, const VyDbObjectId&) override { note("removed", n); }
  void layoutRemovalAborted(const VyString& n, const VyDbObjectId&) override {
    note("removalAborted", n);
  }
  void layoutToBeRenamed(const VyString& o, const VyString& n, const VyDbObjectId&) override {
    note("toBeRenamed", o + VyString(u">") + n);
  }
  void layoutRenamed(const VyString& o, const VyString& n, const VyDbObjectId&) override {
    note("renamed", o + VyString(u">") + n);
  }
  void layoutRenameAborted(const VyString& o, const VyString& n, const VyDbObjectId&) override {
    note("renameAborted", o + VyString(u">") + n);
  }
  void layoutSwitched(const VyString& n, const VyDbObjectId&) override { note("switched", n); }
  void layoutToBeDeactivated(const VyString& n, const VyDbObjectId&) override {
    note("deactivated", n);
  }
};

// Hears the TILEMODE notifications of the database.
class LayoutMgrTestDbReactor : public VyDbDatabaseReactor {
public:
  std::vector<std::string>* log = nullptr;
  void addReference() override {}
  void releaseReference() override {}
  void headerVariableWillChange(const VyDbDatabase*, const VyString& name) override {
    log->push_back("will:" + name.toUtf8());
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    log->push_back("changed:" + name.toUtf8());
  }
};

class DbLayoutManagerTest : public LayoutsTestRuntime {
protected:
  void SetUp() override {
    LayoutsTestRuntime::SetUp();
    m_db = vyDbCreateDatabase(nullptr, true, 0);
    m_manager = vyDbLayoutManagerFor(m_db.get());
    m_reactor.log = &m_log;
    m_manager->addReactor(&m_reactor);
  }
  void TearDown() override {
    m_manager->removeReactor(&m_reactor);
    m_manager.release();
    m_db.release();
    LayoutsTestRuntime::TearDown();
  }

  VyDbObjectId layout(const char16_t* name) { return m_db->findLayoutNamed(VyString(name)); }
  int32_t tabOrder(const char16_t* name) {
    return openAs<VyDbLayout>(layout(name), kVyDbForRead)->getTabOrder();
  }
  VyDbObjectId blockOf(const char16_t* name) {
    return openAs<VyDbLayout>(layout(name), kVyDbForRead)->getBlockTableRecordId();
  }

  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<VyDbLayoutManager> m_manager;
  std::vector<std::string> m_log;
  LayoutMgrTestReactor m_reactor;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(DbLayoutManagerTest, OneManagerPerHostThroughItsClassRecord) {
  EXPECT_EQ(vyDbLayoutManagerFor(m_db.get()), m_manager);
  EXPECT_EQ(vyDbLayoutManagerOf(nullptr), m_manager);
  EXPECT_TRUE(m_manager->isKindOf(VyDbLayoutManager::desc()));
  // Listed once however often it is added.
  m_manager->addReactor(&m_reactor);
  EXPECT_EQ(m_manager->reactors().length(), 1u);
}

// A host hands out one manager, made on first request and let go when the host goes away.
TEST_F(DbLayoutManagerTest, HostKeepsItsManagerForItsLifetime) {
  EXPECT_EQ(vyDbDefaultHostServices()->layoutManager(), m_manager);
  VySmartPtr<VyDbLayoutManager> kept;
  {
    VyDbHostAppServices host;
    kept = host.layoutManager();
    ASSERT_FALSE(kept.isNull());
    EXPECT_NE(kept, m_manager);
    EXPECT_EQ(host.layoutManager(), kept);
    EXPECT_EQ(vyDbLayoutManagerOf(&host), kept);
    EXPECT_EQ(kept->referenceCount(), 2u); // the host's slot and this pointer
  }
  EXPECT_EQ(kept->referenceCount(), 1u);
}

TEST_F(DbLayoutManagerTest, MakingTheCurrentLayoutCurrentAgainDoesNothing) {
  m_db->setCurrentLayoutByName(VyString(u"Model"));
  m_db->setCurrentLayout(layout(u"Model"));
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(m_db->getTILEMODE());
}

TEST_F(DbLayoutManagerTest, SwitchingToPaperAndBackFollowsTileModeAndThePaperBlock) {
  std::vector<std::string> dbLog;
  LayoutMgrTestDbReactor dbReactor;
  dbReactor.log = &dbLog;
  m_db->addReactor(&dbReactor);

  m_db->setCurrentLayoutByName(VyString(u"Layout1"));
  EXPECT_EQ(m_log, (Log{"deactivated:Model", "switched:Layout1"}));
  EXPECT_FALSE(m_db->getTILEMODE());
  EXPECT_EQ(m_db->findActiveLayout(true), VyString(u"Layout1"));
  EXPECT_EQ(m_db->getActiveLayoutBlockId(), m_db->paperSpaceVportId());
  EXPECT_EQ(m_db->currentLayoutId(), layout(u"Layout1"));
  // TILEMODE's will-change comes before the switch, its changed when the layout closed.
  ASSERT_GE(dbLog.size(), 2u);
  EXPECT_EQ(dbLog.front(), "will:TILEMODE");
  EXPECT_NE(std::find(dbLog.begin(), dbLog.end(), "changed:TILEMODE"), dbLog.end());

  // Layout2 is on another block: it becomes the paper-space block.
  m_log.clear();
  const VyDbObjectId layout2Block = blockOf(u"Layout2");
  m_db->setCurrentLayoutByName(VyString(u"Layout2"));
  EXPECT_EQ(m_log, (Log{"deactivated:Layout1", "switched:Layout2"}));
  EXPECT_EQ(m_db->paperSpaceVportId(), layout2Block);
  EXPECT_EQ(blockOf(u"Layout2"), layout2Block);

  // Back to the model: TILEMODE 1, the paper-space block stays.
  m_log.clear();
  m_db->setCurrentLayoutByName(VyString(u"Model"));
  EXPECT_EQ(m_log, (Log{"deactivated:Layout2", "switched:Model"}));
  EXPECT_TRUE(m_db->getTILEMODE());
  EXPECT_EQ(m_db->paperSpaceVportId(), layout2Block);
  EXPECT_EQ(m_db->findActiveLayout(false), VyString(u"Layout2"));
  m_db->removeReactor(&dbReactor);
}

TEST_F(DbLayoutManagerTest, UnknownNamesAreRefused) {
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->setCurrentLayoutByName(VyString(u"Nope")); }),
            eSettingActiveLayoutFailed);
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->deleteLayout(VyString(u"Nope")); }), eInvalidKey);
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(m_db->findLayoutNamed(VyString(u"Nope")).isNull());
  EXPECT_TRUE(m_db->getTILEMODE());
}

TEST_F(DbLayoutManagerTest, CreateLayoutChecksTheNameAndReports) {
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->createLayout(VyString(u"Bad*Name")); }),
            eInvalidLayoutName);
  VyDbObjectId block;
  const VyDbObjectId id = m_db->createLayout(VyString(u"With blank"), &block);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(m_log, (Log{"created:With blank"}));
  EXPECT_EQ(blockOf(u"With blank"), block);
  EXPECT_EQ(openAs<VyDbBlockTableRecord>(block, kVyDbForRead)->layoutId(), id);
  EXPECT_EQ(tabOrder(u"With blank"), 3);
  EXPECT_EQ(m_db->countLayouts(), 4u);
}

TEST_F(DbLayoutManagerTest, AReactorThatRemovesItselfHearsNothingMore) {
  m_reactor.removeFromOnCreate = m_manager.get();
  m_db->createLayout(VyString(u"One"));
  m_db->createLayout(VyString(u"Two"));
  EXPECT_EQ(m_log, (Log{"created:One"}));
  EXPECT_FALSE(m_manager->hasReactor(&m_reactor));
}

TEST_F(DbLayoutManagerTest, TheModelLayoutCannotBeDeleted) {
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->deleteLayout(VyString(u"Model")); }),
            eModelSpaceLayoutCantBeDeleted);
  EXPECT_EQ(m_log, (Log{"toBeRemoved:Model", "removalAborted:Model"}));
  EXPECT_FALSE(layout(u"Model").isNull());
}

TEST_F(DbLayoutManagerTest, DeletingTheCurrentPaperLayoutSwitchesToTheLastOtherOne) {
  m_db->createLayout(VyString(u"Layout3"));
  m_db->setCurrentLayoutByName(VyString(u"Layout1"));
  m_log.clear();
  m_db->deleteLayout(VyString(u"Layout1"));
  // In dictionary order the last other paper layout is Layout3.
  EXPECT_EQ(m_log, (Log{"toBeRemoved:Layout1", "deactivated:Layout1", "switched:Layout3",
                        "removed:Layout1"}));
  EXPECT_EQ(m_db->findActiveLayout(true), VyString(u"Layout3"));
  EXPECT_EQ(tabOrder(u"Layout2"), 1);
  EXPECT_EQ(tabOrder(u"Layout3"), 2);
  EXPECT_EQ(tabOrder(u"Model"), 0);
}

TEST_F(DbLayoutManagerTest, DeletingALayoutThatIsNotCurrentSwitchesNothing) {
  m_db->deleteLayout(VyString(u"Layout2"));
  EXPECT_EQ(m_log, (Log{"toBeRemoved:Layout2", "removed:Layout2"}));
  EXPECT_TRUE(m_db->getTILEMODE());
  EXPECT_EQ(m_db->findActiveLayout(false), VyString(u"Layout1"));
}

TEST_F(DbLayoutManagerTest, TheLastPaperLayoutOnThePaperBlockCannotBeDeleted) {
  m_db->deleteLayout(VyString(u"Layout2"));
  m_log.clear();
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->deleteLayout(VyString(u"Layout1")); }),
            eLastPaperSpaceLayoutCantBeDeleted);
  EXPECT_EQ(m_log, (Log{"toBeRemoved:Layout1", "removalAborted:Layout1"}));
  EXPECT_FALSE(layout(u"Layout1").isNull());
}

TEST_F(DbLayoutManagerTest, RenameReportsAndAbortsOnErrors) {
  m_db->renameLayout(VyString(u"Layout1"), VyString(u"Title"));
  EXPECT_EQ(m_log, (Log{"toBeRenamed:Layout1>Title", "renamed:Layout1>Title"}));
  EXPECT_FALSE(layout(u"Title").isNull());

  struct Case {
    const char16_t* from;
    const char16_t* to;
    int32_t code;
  };
  const Case cases[] = {{u"Model", u"Other", 235},
                        {u"Title", u"A;B", 236},
                        {u"Title", u"Layout2", 237},
                        {u"Missing", u"Other", 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(VyString(c.from)));
    m_log.clear();
    EXPECT_EQ(layoutsTestErrorCode([&] { m_db->renameLayout(VyString(c.from), VyString(c.to)); }),
              c.code);
    const std::string pair = utf8(VyString(c.from)) + ">" + utf8(VyString(c.to));
    EXPECT_EQ(m_log, (Log{"toBeRenamed:" + pair, "renameAborted:" + pair}));
  }
  EXPECT_FALSE(layout(u"Title").isNull());
}

TEST_F(DbLayoutManagerTest, FindActiveLayoutWithoutLayoutOnThePaperBlockIsEmpty) {
  // The paper-space block loses its layout: no entry of the dictionary answers it.
  VySmartPtr<VyDbBlockTableRecord> block =
      openAs<VyDbBlockTableRecord>(m_db->paperSpaceVportId(), kVyDbForWrite);
  block->setLayoutId(VyDbObjectId());
  block.release();
  EXPECT_EQ(m_db->findActiveLayout(false), VyString());
  EXPECT_EQ(m_db->findActiveLayout(true), VyString(u"Model"));
}

TEST_F(DbLayoutManagerTest, CopyingALayoutIsNotAvailableYet) {
  VySmartPtr<VyDbObject> source = layout(u"Layout1").openOrThrow(kVyDbForRead);
  EXPECT_TRUE(m_manager->cloneLayout(m_db.get(), nullptr, VyString(u"Copy"), 0).isNull());
  EXPECT_EQ(layoutsTestErrorCode(
                [&] { m_manager->cloneLayout(m_db.get(), source.get(), VyString(u"Copy"), 0); }),
            eNotImplementedYet);
}
