// The database object: birth through its class, destruction with its notifications, the event
// fan-outs, the handle seed, the small lookups and the version bookkeeping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

// A runtime with the core classes, the event classes and one broadcaster under both names.
class DbDatabaseObjFixture : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    for (auto init : {VyRxEvent::rxInit, VyEditor::rxInit, VyRxEventImpl::rxInit,
                      VyEditorImpl::rxInit, VyRxEventReactor::rxInit, VyEditorReactor::rxInit})
      init();
    m_events = vyDbCoreEditorCreate();
    vyrxSystemRegistry()->putByKey(VyString(u"VyRxEvent"), m_events.get());
    vyrxSystemRegistry()->putByKey(VyString(u"VyEditor"), m_events.get());
  }
  void TearDown() override {
    vyrxSystemRegistry()->removeByKey(VyString(u"VyRxEvent"));
    vyrxSystemRegistry()->removeByKey(VyString(u"VyEditor"));
    m_events = nullptr;
    for (auto uninit :
         {VyEditorReactor::rxUninit, VyRxEventReactor::rxUninit, VyEditorImpl::rxUninit,
          VyRxEventImpl::rxUninit, VyEditor::rxUninit, VyRxEvent::rxUninit})
      uninit();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  static VySmartPtr<VyDbDatabase> newDb() {
    return VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  }
  // A database with a named-objects dictionary, a block table and a viewport table.
  static VySmartPtr<VyDbDatabase> newDbWithRoots() {
    VySmartPtr<VyDbDatabase> db = newDb();
    VySmartPtr<VyDbDictionary> root = VyDbDictionary::createObject();
    db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary,
                        db->registerObject(root.get(), db->objectId()));
    VySmartPtr<VyDbBlockTable> blocks(new VyDbBlockTable(), kVyRxObjAttach);
    db->setRootObjectId(VyDbDatabase::kBlockTable,
                        db->registerObject(blocks.get(), db->objectId()));
    VySmartPtr<VyDbViewportTable> vports(new VyDbViewportTable(), kVyRxObjAttach);
    db->setRootObjectId(VyDbDatabase::kViewportTable,
                        db->registerObject(vports.get(), db->objectId()));
    return db;
  }
  static uint32_t rootEntries(VyDbDatabase* db) {
    VySmartPtr<VyDbObject> o = db->namedObjectsDictionaryId().openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(o.get())->numEntries();
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VySmartPtr<VyEditorImpl> m_events;
};

// Records every notification in one shared log, and can act on the list while notified.
struct DbDatabaseObjLog {
  std::vector<std::string> lines;
};

class DbDatabaseObjReactor : public VyDbDatabaseReactor {
public:
  DbDatabaseObjReactor(DbDatabaseObjLog& log, const char* name) : m_log(log), m_name(name) {}
  void goodbye(const VyDbDatabase* db) override {
    m_log.lines.push_back(m_name + ":goodbye");
    VyDbDatabase* d = const_cast<VyDbDatabase*>(db);
    if (m_removeOther)
      d->removeReactor(m_removeOther);
    if (m_removeSelf)
      d->removeReactor(this);
    if (m_add)
      d->addReactor(m_add);
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    m_log.lines.push_back(m_name + ":changed:" + name.toUtf8());
  }
  DbDatabaseObjLog& m_log;
  std::string m_name;
  VyDbDatabaseReactor* m_removeOther = nullptr;
  VyDbDatabaseReactor* m_add = nullptr;
  bool m_removeSelf = false;
};

class DbDatabaseObjEventReactor : public VyEditorReactor {
public:
  DbDatabaseObjEventReactor(DbDatabaseObjLog& log, const char* name) : m_log(log), m_name(name) {}
  void databaseConstructed(VyDbDatabase*) override {
    m_log.lines.push_back(m_name + ":constructed");
    if (m_removeSelfOnConstructed)
      VyRxEventImpl::cast(vyrxEventService().get())->removeReactor(this);
  }
  void databaseToBeDestroyed(VyDbDatabase* db) override {
    // Still alive and still the object of its own stub.
    m_log.lines.push_back(m_name + ":toBeDestroyed:" + std::to_string(db->referenceCount()));
  }
  void sysVarWillChange(VyDbDatabase*, const VyString& name) override {
    m_log.lines.push_back(m_name + ":will:" + name.toUtf8());
  }
  void sysVarChanged(VyDbDatabase*, const VyString& name) override {
    m_log.lines.push_back(m_name + ":changed:" + name.toUtf8());
  }
  DbDatabaseObjLog& m_log;
  std::string m_name;
  bool m_removeSelfOnConstructed = false;
};

// Hears only the whole-database events.
class DbDatabaseObjPlainEventReactor : public VyRxEventReactor {
public:
  explicit DbDatabaseObjPlainEventReactor(DbDatabaseObjLog& log) : m_log(log) {}
  void databaseConstructed(VyDbDatabase*) override { m_log.lines.push_back("plain:constructed"); }
  DbDatabaseObjLog& m_log;
};

template <class T, class... A> VySmartPtr<T> dbDatabaseObjMake(A&&... args) {
  return VySmartPtr<T>(new VyRxObjectImpl<T>(std::forward<A>(args)...), kVyRxObjAttach);
}

TEST_F(DbDatabaseObjFixture, BornThroughItsClassAndReleasedByItsOnlyUserSaysGoodbyeOnce) {
  DbDatabaseObjLog log;
  VySmartPtr<DbDatabaseObjEventReactor> events =
      dbDatabaseObjMake<DbDatabaseObjEventReactor>(log, "event");
  m_events->addReactor(events.get());
  VyStaticRxObject<DbDatabaseObjReactor> reactor(log, "db");
  {
    VySmartPtr<VyRxObject> made = VyDbDatabase::desc()->create();
    VyDbDatabase* db = VyDbDatabase::cast(made.get());
    ASSERT_NE(db, nullptr);
    EXPECT_NE(dynamic_cast<VyDbDatabaseHelper*>(db), nullptr);
    EXPECT_EQ(db->referenceCount(), 2u); // the caller and the database's own stub
    db->addReactor(&reactor);
    EXPECT_TRUE(log.lines.empty());
  }
  // The to-be-destroyed event comes first, with the count raised back for the notifications.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"event:toBeDestroyed:2", "db:goodbye"}));
  m_events->removeReactor(events.get());
}

TEST_F(DbDatabaseObjFixture, RegisteringTheClassTwiceFailsWithExtendedError) {
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterDatabaseClass(); }), eExtendedError);
}

TEST_F(DbDatabaseObjFixture, ReactorsRemovedDuringAPassAreSkippedAndAddedOnesWait) {
  DbDatabaseObjLog log;
  VySmartPtr<VyDbDatabase> db = newDb();
  VyStaticRxObject<DbDatabaseObjReactor> a(log, "a"), b(log, "b"), c(log, "c"), late(log, "late");
  a.m_removeOther = &b; // b comes after a: skipped
  a.m_add = &late;      // added during the pass: heard next time
  c.m_removeSelf = true;
  db->addReactor(&a);
  db->addReactor(&b);
  db->addReactor(&c);
  db->fireGoodbye();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a:goodbye", "c:goodbye"}));
  log.lines.clear();
  a.m_add = nullptr;
  db->fireGoodbye();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a:goodbye", "late:goodbye"}));
  db->removeReactor(&a);
  db->removeReactor(&late);
}

TEST_F(DbDatabaseObjFixture, EventBroadcasterSkipsRemovedReactorsAndPicksEditorReactors) {
  DbDatabaseObjLog log;
  VySmartPtr<DbDatabaseObjEventReactor> first =
      dbDatabaseObjMake<DbDatabaseObjEventReactor>(log, "first");
  VySmartPtr<DbDatabaseObjPlainEventReactor> plain =
      dbDatabaseObjMake<DbDatabaseObjPlainEventReactor>(log);
  first->m_removeSelfOnConstructed = true;
  m_events->addReactor(first.get());
  m_events->addReactor(first.get()); // once only
  m_events->addReactor(plain.get());
  VySmartPtr<VyDbDatabase> db = newDb();
  vyDbFireDatabaseConstructed(db.get());
  vyDbFireDatabaseConstructed(db.get());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"first:constructed", "plain:constructed",
                                                 "plain:constructed"}));
  log.lines.clear();
  m_events->addReactor(first.get());
  vyDbFireSysVarWillChange(db.get(), VyString(u"LTSCALE"));
  vyDbFireSysVarChanged(db.get(), VyString(u"LTSCALE"));
  db->fireHeaderSysVarChanged(VyString(u"LTSCALE")); // database reactors only: none attached
  EXPECT_EQ(log.lines, (std::vector<std::string>{"first:will:LTSCALE", "first:changed:LTSCALE"}));
  m_events->removeReactor(first.get());
  m_events->removeReactor(plain.get());
}

TEST_F(DbDatabaseObjFixture, FanOutsDoNothingWithoutABroadcaster) {
  VySmartPtr<VyDbDatabase> db = newDb();
  vyrxSystemRegistry()->removeByKey(VyString(u"VyRxEvent"));
  EXPECT_EQ(vyrxEventService(), nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] {
              vyDbFireDatabaseConstructed(db.get());
              vyDbFireSysVarChanged(db.get(), VyString(u"X"));
            }),
            -1);
}

TEST_F(DbDatabaseObjFixture, HandseedIsTheLargerOfStoredSeedAndNextHandle) {
  VySmartPtr<VyDbDatabase> db = newDb();
  db->idForHandle(VyDbHandle(0x40), true); // next handle 0x41
  struct Case {
    uint64_t stored;
    uint64_t expected;
  };
  const Case cases[] = {{0, 0x41},
                        {0x20, 0x41},
                        {0x41, 0x41},
                        {0x500, 0x500},
                        {0x8000000000000000ull, 0x8000000000000000ull}};
  for (const Case& c : cases) {
    db->setHandseed(VyDbHandle(c.stored));
    EXPECT_EQ(db->handseed().value(), c.expected) << c.stored;
  }
}

TEST_F(DbDatabaseObjFixture, HandleLookupCreatesOnlyWhenAsked) {
  VySmartPtr<VyDbDatabase> db = newDb();
  EXPECT_TRUE(db->idForHandle(VyDbHandle(0x33)).isNull());
  EXPECT_EQ(db->approxNumObjects(), 1u);
  VyDbObjectId made = db->idForHandle(VyDbHandle(0x33), true);
  EXPECT_FALSE(made.isNull());
  EXPECT_EQ(db->approxNumObjects(), 2u);
  EXPECT_EQ(db->idForHandle(VyDbHandle(0x33)), made);
}

TEST_F(DbDatabaseObjFixture, DatabaseWalksItsStubsInHandleOrderAndNeverWrapsItsSeed) {
  VySmartPtr<VyDbDatabase> db = newDb();
  for (uint64_t h : {0x50ull, 0x7ull, 0x30ull})
    db->idForHandle(VyDbHandle(h), true);
  std::vector<uint64_t> seen;
  db->forEachStub(
      [](VyDbStub* stub, void* out) {
        static_cast<std::vector<uint64_t>*>(out)->push_back(stub->handle().value());
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 0x7, 0x30, 0x50}));

  // A hostile file's largest handle leaves the seed where it was; new objects still get free
  // handles. A stored seed at the top hands out the top once, then refuses.
  db->idForHandle(VyDbHandle(UINT64_MAX), true);
  EXPECT_EQ(db->handseed().value(), 0x51u);
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(obj.get()).getHandleRef(), VyDbHandle(0x51));
  db->setHandseed(VyDbHandle(UINT64_MAX));
  VySmartPtr<DbObjTestObject> top = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(top.get()).getHandleRef().value(), UINT64_MAX);
  EXPECT_EQ(db->handseed().value(), UINT64_MAX);
  VySmartPtr<DbObjTestObject> more = DbObjTestObject::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { db->registerObject(more.get()); }), eHandleAlreadyExists);
  EXPECT_TRUE(more->objectId().isNull());
  EXPECT_EQ(db->approxNumObjects(), 6u);
}

TEST_F(DbDatabaseObjFixture, DataLinkDictionaryInReadModeCreatesNothing) {
  VySmartPtr<VyDbDatabase> db = newDbWithRoots();
  EXPECT_EQ(db->dataLinkDictionary(kVyDbForRead), nullptr);
  EXPECT_EQ(rootEntries(db.get()), 0u);
  VyDbObjectId made;
  {
    VySmartPtr<VyDbDictionary> dict = db->dataLinkDictionary(kVyDbForWrite);
    ASSERT_NE(dict, nullptr);
    made = dict->objectId();
  }
  EXPECT_EQ(rootEntries(db.get()), 1u);
  VySmartPtr<VyDbDictionary> again = db->dataLinkDictionary(kVyDbForRead);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->objectId(), made);
}

TEST_F(DbDatabaseObjFixture, PlaceholderBlockIsStableUntilErased) {
  VySmartPtr<VyDbDatabase> db = newDbWithRoots();
  const VyDbObjectId first = db->placeholderBlockId();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(db->placeholderBlockId(), first);
  {
    VySmartPtr<VyDbObject> o = first.openOrThrow(kVyDbForWrite);
    VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(o.get());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isAnonymous());
    EXPECT_EQ(block->erase(), eOk);
  }
  const VyDbObjectId second = db->placeholderBlockId();
  EXPECT_NE(second, first);
  VySmartPtr<VyDbObject> o = second.openOrThrow(kVyDbForRead);
  EXPECT_TRUE(VyDbBlockTableRecord::cast(o.get())->isAnonymous());
}

TEST_F(DbDatabaseObjFixture, ActiveViewportInModelSpaceIsTheActiveRecord) {
  VySmartPtr<VyDbDatabase> db = newDbWithRoots();
  EXPECT_TRUE(db->activeViewportId().isNull());
  VyDbObjectId active;
  {
    VySmartPtr<VyDbObject> o = db->viewportTableId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbViewportTableRecord> record = VyDbViewportTableRecord::createObject();
    record->setName(VyString(u"*Active"));
    active = VyDbViewportTable::cast(o.get())->add(record.get());
  }
  EXPECT_EQ(db->activeViewportId(), active);
  // Paper space needs the layouts, which this library cannot reach.
  db->dbImpl()->m_hvTILEMODE = false;
  EXPECT_EQ(dbObjTestErrorCode([&] { db->activeViewportId(); }), eNotImplementedYet);
}

TEST_F(DbDatabaseObjFixture, SectionManagerAndMaterialDictionaryLookupsCreateNothing) {
  VySmartPtr<VyDbDatabase> db = newDbWithRoots();
  EXPECT_TRUE(db->sectionManagerId().isNull());
  EXPECT_TRUE(db->materialDictionaryId(false).isNull());
  EXPECT_EQ(rootEntries(db.get()), 0u);
  VyDbObjectId manager;
  {
    VySmartPtr<VyDbObject> o = db->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbDictionary> entry = VyDbDictionary::createObject();
    manager =
        VyDbDictionary::cast(o.get())->putEntry(VyString(u"ACAD_SECTION_MANAGER"), entry.get());
  }
  EXPECT_EQ(db->sectionManagerId(), manager);
  EXPECT_EQ(db->sectionManagerId(), manager);
}

TEST_F(DbDatabaseObjFixture, NewDatabaseVersionsAndHeaderDefaults) {
  VySmartPtr<VyDbDatabase> db = newDb();
  int32_t maintenance = -7;
  EXPECT_EQ(db->originalFileVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(db->originalFileVersion(), 33); // without the out pointer
  EXPECT_EQ(db->originalFileSavedByVersion(&maintenance), 0);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(db->lastSavedAsVersion(&maintenance), 0);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(db->dataVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(db->numberOfSaves(), 0);
  EXPECT_EQ(db->sourceFormat(), -1);
  EXPECT_EQ(db->undoSuppressionCount(), 1);

  db->setDataVersion(27, 3);
  EXPECT_EQ(db->dataVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 3);

  EXPECT_EQ(db->getDWGCODEPAGE(), 0);
  EXPECT_EQ(db->getTREEDEPTH(), 3020);
  EXPECT_EQ(db->getTIMEZONE(), -8000);
  EXPECT_EQ(db->getEXTMIN(), VyGePoint3d(1e20, 1e20, 1e20));
  EXPECT_EQ(db->getEXTMAX(), VyGePoint3d(-1e20, -1e20, -1e20));

  VySmartPtr<VyDbDatabase> other = newDb();
  EXPECT_EQ(db->getVERSIONGUID(), VyString(u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}"));
  EXPECT_EQ(other->getVERSIONGUID(), db->getVERSIONGUID());
  EXPECT_FALSE(db->getFINGERPRINTGUID().isEmpty());
  EXPECT_NE(other->getFINGERPRINTGUID(), db->getFINGERPRINTGUID());
}

TEST_F(DbDatabaseObjFixture, ObjectFlagGuardClearsItsBitsOnLeaving) {
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  VyDbObjectImpl* impl = obj->impl();
  impl->m_flags |= 0x0008u | 0x0020u;
  {
    vyDbObjectFlagGuard guard(impl, 0x0008);
    EXPECT_NE(impl->m_flags & 0x0008u, 0u);
  }
  EXPECT_EQ(impl->m_flags & 0x0008u, 0u);
  EXPECT_NE(impl->m_flags & 0x0020u, 0u);
  { vyDbObjectFlagGuard nothing(nullptr, 0xFFFF); }
}

} // namespace
