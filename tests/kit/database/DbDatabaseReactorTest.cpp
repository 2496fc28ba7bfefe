// Database reactors: attaching and detaching, the delivery rule of every notification, the
// per-variable operations generated from the header-variable list, and the database's own
// events (objects opened for change, goodbye).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

// A reactor that writes each notification it hears into a shared log as "<tag>:<event>" and can
// run an action inside a chosen notification.
class DbReactorTestRecorder : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  DbReactorTestRecorder(std::vector<std::string>& log, const char* tag) : m_log(log), m_tag(tag) {}

  // Runs once, inside the first notification whose event matches.
  void actOn(const std::string& event, std::function<void()> action) {
    m_actEvent = event;
    m_action = std::move(action);
  }

  void objectOpenedForModify(const VyDbDatabase* db, const VyDbObject* object) override {
    hear("opened", db);
    m_lastObject = object;
  }
  void objectAppended(const VyDbDatabase* db, const VyDbObject* object) override {
    hear("appended", db);
    m_lastObject = object;
  }
  void objectErased(const VyDbDatabase* db, const VyDbObject* object, bool erased) override {
    hear(erased ? "erased" : "unerased", db);
    m_lastObject = object;
  }
  void objectModified(const VyDbDatabase* db, const VyDbObject* object) override {
    hear("modified", db);
    m_lastObject = object;
  }
  void headerVariableWillChange(const VyDbDatabase* db, const VyString& name) override {
    hear("will:" + name.toUtf8(), db);
  }
  void headerVariableChanged(const VyDbDatabase* db, const VyString& name) override {
    hear("changed:" + name.toUtf8(), db);
  }
  void headerVar_ANGBASE_WillChange(const VyDbDatabase* db) override { hear("ANGBASE-will", db); }
  void headerVar_ANGBASE_Changed(const VyDbDatabase* db) override { hear("ANGBASE-changed", db); }
  void headerVar_DIMADEC_WillChange(const VyDbDatabase* db) override { hear("DIMADEC-will", db); }
  void headerVar_3DDWFPREC_Changed(const VyDbDatabase* db) override {
    hear("3DDWFPREC-changed", db);
  }
  void headerVar_TILEMODE_WillChange(const VyDbDatabase* db) override { hear("TILEMODE-will", db); }
  void headerVar_DWGCODEPAGE_Changed(const VyDbDatabase* db) override {
    hear("DWGCODEPAGE-changed", db);
  }
  void goodbye(const VyDbDatabase* db) override { hear("goodbye", db); }

  const VyDbDatabase* m_lastDb = nullptr;
  const VyDbObject* m_lastObject = nullptr;

private:
  void hear(const std::string& event, const VyDbDatabase* db) {
    m_lastDb = db;
    m_log.push_back(m_tag + ":" + event);
    if (m_action && event == m_actEvent) {
      std::function<void()> action = std::move(m_action);
      m_action = nullptr;
      action();
    }
  }

  std::vector<std::string>& m_log;
  std::string m_tag;
  std::string m_actEvent;
  std::function<void()> m_action;
};

struct DbReactorTestThrown {};

class DbDatabaseReactorTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDatabaseReactor::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    // Reactors of a test are gone by now: the database must not call them on its way out.
    if (m_db)
      while (!impl()->m_reactors.isEmpty())
        m_db->removeReactor(impl()->m_reactors[0]);
    m_db = nullptr;
    VyDbDatabaseReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  VyDbDatabaseImpl* impl() const { return m_db->dbImpl(); }
  // One by-name will-change notification of ANGBASE, as a setter sends it.
  void sendAngbaseWillChange() {
    impl()->notifyHeaderVariableWillChange(m_db.get(), VyString(u"ANGBASE"));
  }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(DbDatabaseReactorTest, ReactorHasItsClassRecordAndAnswersItsOwnProtocol) {
  DbReactorTestRecorder a(m_log, "A");
  ASSERT_NE(VyDbDatabaseReactor::desc(), nullptr);
  EXPECT_EQ(VyDbDatabaseReactor::desc()->name(), VyString(u"VyDbDatabaseReactor"));
  EXPECT_EQ(a.runtimeClass(), VyDbDatabaseReactor::desc());
  EXPECT_EQ(VyDbDatabaseReactor::cast(&a), &a);
  EXPECT_EQ(a.referenceCount(), 1u);
}

TEST_F(DbDatabaseReactorTest, HeaderVariableListKeepsItsOrderAndAccess) {
  struct Entry {
    const char* name;
    VyDbHeaderVarType type;
    bool settable;
    bool hasMembers;
  };
  std::vector<Entry> all;
#define DB_REACTOR_TEST_COLLECT(NAME, TYPE, ACCESS, VALUE)                                         \
  {                                                                                                \
    Entry e{#NAME, VyDbHeaderVarType::k##TYPE, false, false};                                      \
    VY_DB_HV_IF_SETTABLE_##ACCESS(e.settable = true;)                                              \
        VY_DB_HV_IF_MEMBERS_##ACCESS(e.hasMembers = true;) all.push_back(e);                       \
  }
  VY_DB_HEADER_VARS(DB_REACTOR_TEST_COLLECT)
#undef DB_REACTOR_TEST_COLLECT
  std::vector<std::string> dims;
#define DB_REACTOR_TEST_DIM(NAME, TYPE, ACCESS, VALUE) dims.push_back(#NAME);
  VY_DB_HEADER_VARS_DIM(DB_REACTOR_TEST_DIM)
#undef DB_REACTOR_TEST_DIM

  ASSERT_EQ(all.size(), 323u);
  ASSERT_EQ(dims.size(), 78u);
  EXPECT_STREQ(all.front().name, "ANGBASE");
  EXPECT_STREQ(all[244].name, "CENTERMARKEXE");
  EXPECT_STREQ(all[245].name, "DIMADEC");
  EXPECT_STREQ(all.back().name, "DIMALTMZS");
  EXPECT_EQ(dims.front(), "DIMADEC");

  // The variables with a getter only, in list order; SKPOLY comes right before the first.
  std::vector<std::string> readOnly;
  std::vector<std::string> ownWalks;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i].settable)
      readOnly.push_back(all[i].name);
    else if (!all[i].hasMembers)
      ownWalks.push_back(all[i].name);
    if (std::string(all[i].name) == "TDUCREATE") {
      EXPECT_STREQ(all[i - 1].name, "SKPOLY");
    }
  }
  EXPECT_EQ(readOnly,
            (std::vector<std::string>{"TDUCREATE", "TDUUPDATE", "TDINDWG", "TDUSRTIMER",
                                      "PSTYLEMODE", "UCSORG", "UCSXDIR", "UCSYDIR", "PUCSORG",
                                      "PUCSXDIR", "PUCSYDIR", "DWGCODEPAGE", "REQUIREDVERSIONS"}));
  EXPECT_EQ(ownWalks, std::vector<std::string>{"CMLEADERSTYLE"});

  // A sample of stored types.
  const std::pair<const char*, VyDbHeaderVarType> types[] = {
      {"ANGBASE", VyDbHeaderVarType::kDouble},
      {"ANGDIR", VyDbHeaderVarType::kBool},
      {"CLAYER", VyDbHeaderVarType::kObjectId},
      {"CECOLOR", VyDbHeaderVarType::kColor},
      {"MEASUREMENT", VyDbHeaderVarType::kMeasurement},
      {"DIMZIN", VyDbHeaderVarType::kInt8},
      {"TDUCREATE", VyDbHeaderVarType::kDate},
      {"HPORIGIN", VyDbHeaderVarType::kPoint2d},
      {"REQUIREDVERSIONS", VyDbHeaderVarType::kInt64},
      {"CETRANSPARENCY", VyDbHeaderVarType::kTransparency},
      {"CANNOSCALE", VyDbHeaderVarType::kAnnoScale},
      {"DIMAPOST", VyDbHeaderVarType::kString},
      {"DIMADEC", VyDbHeaderVarType::kInt16},
      {"CVIEWSECTIONSTYLE", VyDbHeaderVarType::kObjectId},
      {"XREFOVERRIDE", VyDbHeaderVarType::kInt16}};
  for (const auto& [name, type] : types) {
    bool found = false;
    for (const Entry& e : all)
      if (std::string(e.name) == name) {
        EXPECT_EQ(e.type, type) << name;
        found = true;
      }
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(DbDatabaseReactorTest, ByNameAndPerVariableNotificationsReachEveryAttachedReactor) {
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder b(m_log, "B");
  m_db->addReactor(&a);
  m_db->addReactor(&b);
  sendAngbaseWillChange();
  impl()->notify_ANGBASE_WillChange(m_db.get());
  impl()->notifyHeaderVariableChanged(m_db.get(), VyString(u"ANGBASE"));
  impl()->notify_ANGBASE_Changed(m_db.get());
  impl()->notify_DIMADEC_WillChange(m_db.get());
  impl()->notify_3DDWFPREC_Changed(m_db.get());
  impl()->notify_TILEMODE_WillChange(m_db.get());
  // A variable whose operation the reactor does not override reaches the empty default.
  impl()->notify_CLAYER_Changed(m_db.get());
  EXPECT_EQ(m_log,
            (Log{"A:will:ANGBASE", "B:will:ANGBASE", "A:ANGBASE-will", "B:ANGBASE-will",
                 "A:changed:ANGBASE", "B:changed:ANGBASE", "A:ANGBASE-changed", "B:ANGBASE-changed",
                 "A:DIMADEC-will", "B:DIMADEC-will", "A:3DDWFPREC-changed", "B:3DDWFPREC-changed",
                 "A:TILEMODE-will", "B:TILEMODE-will"}));
  EXPECT_EQ(a.m_lastDb, m_db.get());
}

TEST_F(DbDatabaseReactorTest, AttachingTwiceDeliversTwiceAndOneRemovalLeavesOne) {
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder b(m_log, "B");
  m_db->addReactor(&a);
  m_db->addReactor(&b);
  m_db->addReactor(&a);
  sendAngbaseWillChange();
  EXPECT_EQ(m_log, (Log{"A:will:ANGBASE", "B:will:ANGBASE", "A:will:ANGBASE"}));

  m_log.clear();
  m_db->removeReactor(&a); // the first entry goes
  sendAngbaseWillChange();
  EXPECT_EQ(m_log, (Log{"B:will:ANGBASE", "A:will:ANGBASE"}));

  m_log.clear();
  DbReactorTestRecorder stranger(m_log, "S");
  m_db->removeReactor(&stranger); // not attached: nothing changes
  m_db->removeReactor(nullptr);
  EXPECT_EQ(impl()->m_reactors.length(), 2u);
  sendAngbaseWillChange();
  EXPECT_EQ(m_log, (Log{"B:will:ANGBASE", "A:will:ANGBASE"}));

  m_log.clear();
  m_db->removeReactor(&a);
  m_db->removeReactor(&b);
  sendAngbaseWillChange();
  impl()->notify_ANGBASE_WillChange(m_db.get());
  EXPECT_TRUE(m_log.empty());
}

TEST_F(DbDatabaseReactorTest, ReactorsRemovedDuringAWalkAreSkippedForTheRestOfIt) {
  // Each row: who acts inside its will-change, whom it removes, and who hears the walk.
  struct Row {
    const char* title;
    int actor;   // index of the acting reactor (0 A, 1 B, 2 C)
    int removed; // index of the reactor it removes
    Log heard;
    Log heardNext;
  };
  const Row rows[] = {
      {"self",
       0,
       0,
       {"A:ANGBASE-will", "B:ANGBASE-will", "C:ANGBASE-will"},
       {"B:ANGBASE-will", "C:ANGBASE-will"}},
      {"later one",
       0,
       1,
       {"A:ANGBASE-will", "C:ANGBASE-will"},
       {"A:ANGBASE-will", "C:ANGBASE-will"}},
      {"earlier one",
       2,
       0,
       {"A:ANGBASE-will", "B:ANGBASE-will", "C:ANGBASE-will"},
       {"B:ANGBASE-will", "C:ANGBASE-will"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    m_log.clear();
    DbReactorTestRecorder a(m_log, "A");
    DbReactorTestRecorder b(m_log, "B");
    DbReactorTestRecorder c(m_log, "C");
    DbReactorTestRecorder* all[] = {&a, &b, &c};
    for (DbReactorTestRecorder* r : all)
      m_db->addReactor(r);
    DbReactorTestRecorder* removed = all[row.removed];
    all[row.actor]->actOn("ANGBASE-will", [&] { m_db->removeReactor(removed); });
    impl()->notify_ANGBASE_WillChange(m_db.get());
    EXPECT_EQ(m_log, row.heard);
    m_log.clear();
    impl()->notify_ANGBASE_WillChange(m_db.get());
    EXPECT_EQ(m_log, row.heardNext);
    for (DbReactorTestRecorder* r : all)
      m_db->removeReactor(r);
    EXPECT_TRUE(impl()->m_reactors.isEmpty());
  }
}

TEST_F(DbDatabaseReactorTest, ReactorAttachedDuringAWalkHearsOnlyLaterNotifications) {
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder late(m_log, "L");
  m_db->addReactor(&a);
  a.actOn("ANGBASE-will", [&] { m_db->addReactor(&late); });
  impl()->notify_ANGBASE_WillChange(m_db.get());
  EXPECT_EQ(m_log, (Log{"A:ANGBASE-will"}));
  // The matching changed notification of the same change reaches it.
  impl()->notify_ANGBASE_Changed(m_db.get());
  EXPECT_EQ(m_log, (Log{"A:ANGBASE-will", "A:ANGBASE-changed", "L:ANGBASE-changed"}));
}

TEST_F(DbDatabaseReactorTest, ThrowingReactorEndsTheWalkAndTheErrorReachesTheSender) {
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder b(m_log, "B");
  m_db->addReactor(&a);
  m_db->addReactor(&b);
  a.actOn("will:ANGBASE", [] { throw DbReactorTestThrown(); });
  EXPECT_THROW(sendAngbaseWillChange(), DbReactorTestThrown);
  EXPECT_EQ(m_log, (Log{"A:will:ANGBASE"}));
  // Both stay attached and the next notification reaches both.
  m_log.clear();
  sendAngbaseWillChange();
  EXPECT_EQ(m_log, (Log{"A:will:ANGBASE", "B:will:ANGBASE"}));
}

TEST_F(DbDatabaseReactorTest, MultiThreadedModeAttachesAndDetachesTheSame) {
  m_db->setMultiThreadedLoadingMode(2);
  DbReactorTestRecorder a(m_log, "A");
  m_db->addReactor(&a);
  m_db->addReactor(&a);
  m_db->removeReactor(&a);
  impl()->notify_DIMADEC_WillChange(m_db.get());
  EXPECT_EQ(m_log, (Log{"A:DIMADEC-will"}));
}

TEST_F(DbDatabaseReactorTest, FirstChangeOfAnOpenedObjectIsReported) {
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  const VyDbObjectId id = m_db->registerObject(obj.get());
  obj = nullptr; // closed
  DbReactorTestRecorder a(m_log, "A");
  m_db->addReactor(&a);
  {
    VySmartPtr<VyDbObject> opened = id.openOrThrow(kVyDbForWrite);
    opened->checkWritable();
    opened->checkWritable(); // only the first change is reported
    EXPECT_EQ(a.m_lastObject, opened.get());
  }
  EXPECT_EQ(m_log, (Log{"A:opened"}));
  // Opening for read and the database's own object report nothing.
  m_log.clear();
  { VySmartPtr<VyDbObject> read = id.openOrThrow(kVyDbForRead); }
  EXPECT_TRUE(m_log.empty());
}

TEST_F(DbDatabaseReactorTest, ObjectEventFanOutsFollowTheDeliveryRule) {
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  m_db->registerObject(obj.get());
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder b(m_log, "B");
  m_db->addReactor(&a);
  m_db->addReactor(&b);
  a.actOn("appended", [&] { m_db->removeReactor(&b); });
  impl()->notifyObjectAppended(m_db.get(), obj.get());
  impl()->notifyObjectErased(m_db.get(), obj.get(), true);
  impl()->notifyObjectErased(m_db.get(), obj.get(), false);
  EXPECT_EQ(m_log, (Log{"A:appended", "A:erased", "A:unerased"}));
  EXPECT_EQ(a.m_lastObject, obj.get());
}

TEST_F(DbDatabaseReactorTest, LastReleaseSaysGoodbyeToReactorsStillAttached) {
  DbReactorTestRecorder a(m_log, "A");
  DbReactorTestRecorder b(m_log, "B");
  VyDbDatabase* raw = m_db.get();
  m_db->addReactor(&a);
  m_db->addReactor(&b);
  m_db->removeReactor(&b);
  // A reactor that throws does not keep the database alive.
  a.actOn("goodbye", [] { throw DbReactorTestThrown(); });
  m_db = nullptr;
  EXPECT_EQ(m_log, (Log{"A:goodbye"}));
  EXPECT_EQ(a.m_lastDb, raw);
}

namespace {
// An object that keeps the base object's close-time notifications (the common test object counts
// them instead). Erasing without undo keeps it, so the erase is reported at its close.
class DbReactorTestPlainObject : public VyDbObject {
public:
  DbReactorTestPlainObject() : VyDbObject(new DbReactorTestPlainImpl()) {}

private:
  class DbReactorTestPlainImpl : public VyDbObjectImpl {
  public:
    bool canEraseForGood() const override { return false; }
  };
};
} // namespace

TEST_F(DbDatabaseReactorTest, ClosingAnObjectReportsItsAppendChangeAndEraseToTheDatabase) {
  DbReactorTestRecorder a(m_log, "A");
  m_db->addReactor(&a);
  VySmartPtr<VyDbObject> obj(new DbReactorTestPlainObject(), kVyRxObjAttach);
  const VyDbObjectId id = m_db->registerObject(obj.get());
  obj->checkWritable();
  m_log.clear();
  obj = nullptr; // the first close of a new object: appended, then the change itself
  EXPECT_EQ(m_log, (Log{"A:opened", "A:appended", "A:modified"}));

  m_log.clear();
  {
    VySmartPtr<VyDbObject> opened = id.openOrThrow(kVyDbForWrite);
    opened->checkWritable();
  }
  EXPECT_EQ(m_log, (Log{"A:opened", "A:modified"}));

  m_log.clear();
  {
    VySmartPtr<VyDbObject> opened = id.openOrThrow(kVyDbForWrite);
    opened->erase(true);
  }
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.back(), "A:erased");
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "A:modified"), 0);
}
