// External-file registrations: the database's file dependency manager and the entry its objects
// keep registered in it.
#include <gtest/gtest.h>

#include "DbObjectTestSupport.h"
#include "VyDbFileDependencyEntry.h"
#include "VyDbFileDependencyManager.h"

namespace {

// The manager of the database, made on first use and then always the same.
VyFileDependencyManager* fileDepTestManager(VyDbDatabase* db) {
  VyFileDependencyManager* manager = db->fileDependencyManager();
  EXPECT_NE(manager, nullptr);
  EXPECT_EQ(manager, db->fileDependencyManager());
  return manager;
}

} // namespace

class DbFileDependencyTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_manager = fileDepTestManager(m_db.get());
  }
  void TearDown() override {
    m_db = nullptr;
    DbObjTestRuntime::TearDown();
  }
  uint32_t countOf(const char16_t* file) const {
    return m_manager->referenceCountOf(VyString(u"Acad:Image"), VyString(file));
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyFileDependencyManager* m_manager = nullptr;
};

TEST_F(DbFileDependencyTest, ManagerCountsReferencesPerFeatureAndFile) {
  const VyString image(u"Acad:Image");
  const VyString font(u"Acad:Text");
  const int32_t first = m_manager->createEntry(image, VyString(u"/data/Site.png"));
  EXPECT_GT(first, 0);
  // The same file again, in another letter case, is the same entry with one more reference.
  EXPECT_EQ(m_manager->createEntry(VyString(u"ACAD:IMAGE"), VyString(u"/data/site.PNG")), first);
  EXPECT_NE(m_manager->createEntry(font, VyString(u"/data/Site.png")), first);
  EXPECT_EQ(m_manager->countEntries(), 2u);
  EXPECT_EQ(countOf(u"/data/Site.png"), 2u);

  EXPECT_TRUE(m_manager->eraseEntry(image, VyString(u"/data/Site.png")));
  EXPECT_EQ(countOf(u"/data/Site.png"), 1u);
  EXPECT_TRUE(m_manager->eraseEntry(image, VyString(u"/data/Site.png")));
  EXPECT_EQ(countOf(u"/data/Site.png"), 0u);
  EXPECT_FALSE(m_manager->eraseEntry(image, VyString(u"/data/Site.png")));
  EXPECT_EQ(m_manager->countEntries(), 1u);

  // A forced removal ignores the count.
  m_manager->createEntry(font, VyString(u"/data/Site.png"));
  EXPECT_TRUE(m_manager->eraseEntry(font, VyString(u"/data/Site.png"), true));
  EXPECT_EQ(m_manager->countEntries(), 0u);

  EXPECT_EQ(dbObjTestErrorCode([&] { m_manager->createEntry(image, VyString()); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_manager->createEntry(VyString(), VyString(u"a")); }),
            eInvalidInput);
}

TEST_F(DbFileDependencyTest, SettingANameWithUpdateMovesTheManagersEntry) {
  VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
  EXPECT_FALSE(entry.isRegistered());
  EXPECT_TRUE(entry.fileName().isEmpty());

  entry.setFileName(VyString(u"a.png"), m_db.get(), true);
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"a.png"), 1u);

  // Another object refers to the new file already: the rename must leave it one reference more,
  // and a.png must be gone before b.png is counted.
  m_manager->createEntry(VyString(u"Acad:Image"), VyString(u"b.png"));
  entry.setFileName(VyString(u"b.png"), m_db.get(), true);
  EXPECT_EQ(entry.fileName(), VyString(u"b.png"));
  EXPECT_EQ(countOf(u"a.png"), 0u);
  EXPECT_EQ(countOf(u"b.png"), 2u);
  EXPECT_EQ(m_manager->countEntries(), 1u);

  // Renaming to the same file in another case: the only reference goes first, so the entry is
  // made anew rather than counted twice and then once.
  VyDbFileDependencyEntry single(VyString(u"Acad:Image"));
  single.setFileName(VyString(u"e.png"), m_db.get(), true);
  const int32_t before = m_manager->indexOf(VyString(u"Acad:Image"), VyString(u"e.png"));
  single.setFileName(VyString(u"E.PNG"), m_db.get(), true);
  EXPECT_NE(m_manager->indexOf(VyString(u"Acad:Image"), VyString(u"E.PNG")), before);
  EXPECT_EQ(countOf(u"e.png"), 1u);
  single.update(true, m_db.get());

  // Clearing the name with update erases the entry and makes none.
  entry.setFileName(VyString(), m_db.get(), true);
  EXPECT_EQ(countOf(u"b.png"), 1u);
  EXPECT_TRUE(entry.fileName().isEmpty());
  EXPECT_TRUE(entry.isRegistered());
}

TEST_F(DbFileDependencyTest, EmptyNameOnEmptyEntryAndUpdatesWithoutDatabaseLeaveTheManagerAlone) {
  struct Case {
    const char* what;
    const char16_t* name;
    bool withDatabase;
    bool update;
    bool registered;
  };
  const Case cases[] = {
      {"empty on empty, update", u"", true, true, false},
      {"empty on empty, no update", u"", true, false, false},
      {"no update: declared registered", u"c.png", true, false, true},
      {"update without database: unchanged", u"c.png", false, true, false},
  };
  for (const Case& c : cases) {
    VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
    entry.setFileName(VyString(c.name), c.withDatabase ? m_db.get() : nullptr, c.update);
    EXPECT_EQ(entry.isRegistered(), c.registered) << c.what;
    EXPECT_EQ(entry.fileName(), VyString(c.name)) << c.what;
    EXPECT_EQ(m_manager->countEntries(), 0u) << c.what;
  }
}

TEST_F(DbFileDependencyTest, CloseRegistersOnceAndEraseUneraseFollowTheOwner) {
  VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
  // A name given without update (as a reader does) is registered at the owner's close.
  entry.setFileName(VyString(u"d.png"), nullptr, true);
  EXPECT_FALSE(entry.isRegistered());
  entry.registerIfNeeded(m_db.get());
  EXPECT_TRUE(entry.isRegistered());
  entry.registerIfNeeded(m_db.get());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  entry.update(true, m_db.get());
  EXPECT_FALSE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 0u);
  entry.update(false, m_db.get());
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  // Without database nothing moves.
  entry.update(true, nullptr);
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  // An entry without name never registers.
  VyDbFileDependencyEntry unnamed(VyString(u"Acad:Image"));
  unnamed.registerIfNeeded(m_db.get());
  unnamed.update(false, m_db.get());
  EXPECT_FALSE(unnamed.isRegistered());
  EXPECT_EQ(m_manager->countEntries(), 1u);
}
