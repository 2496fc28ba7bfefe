// Object-level cloning: copies of one object's state into another, deep and wblock clones of an
// owned tree through the id map, placing a clone into a dictionary, and the hand-over and
// exchange of object identities.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbObjectOverrule.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyRxClass.h"

// A node that files a value, a name and one reference of each kind (owned ones in a list).
class DbCloneTestNode : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(DbCloneTestNode);

  static VySmartPtr<VyRxObject> pseudoConstructor() {
    return VySmartPtr<VyRxObject>(new DbCloneTestNode(), kVyRxObjAttach);
  }

  VyResult readDwgFields(VyDbDwgFiler* filer) override {
    VyResult r = VyDbObject::readDwgFields(filer);
    if (r != eOk)
      return r;
    m_value = filer->readInt32();
    m_name = filer->readString();
    const int32_t count = filer->readInt32();
    m_hardOwned.clear();
    for (int32_t i = 0; i < count && i < 64; ++i)
      m_hardOwned.append(filer->readHardOwnershipId());
    m_softOwned = filer->readSoftOwnershipId();
    m_hardPointer = filer->readHardPointerId();
    m_softPointer = filer->readSoftPointerId();
    return eOk;
  }
  void writeDwgFields(VyDbDwgFiler* filer) const override {
    VyDbObject::writeDwgFields(filer);
    filer->writeInt32(m_value);
    filer->writeString(m_name);
    filer->writeInt32(static_cast<int32_t>(m_hardOwned.length()));
    for (uint32_t i = 0; i < m_hardOwned.length(); ++i)
      filer->writeHardOwnershipId(m_hardOwned[i]);
    filer->writeSoftOwnershipId(m_softOwned);
    filer->writeHardPointerId(m_hardPointer);
    filer->writeSoftPointerId(m_softPointer);
  }

  int32_t m_value = 0;
  VyString m_name;
  VyArray<VyDbObjectId> m_hardOwned;
  VyDbObjectId m_softOwned;
  VyDbObjectId m_hardPointer;
  VyDbObjectId m_softPointer;
};
VY_RX_DEFINE_MEMBERS(DbCloneTestNode, VyDbObject, DbCloneTestNode::pseudoConstructor)

// Another class with a constructor, for the class checks.
class DbCloneTestOther : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(DbCloneTestOther);
  static VySmartPtr<VyRxObject> pseudoConstructor() {
    return VySmartPtr<VyRxObject>(new DbCloneTestOther(), kVyRxObjAttach);
  }
};
VY_RX_DEFINE_MEMBERS(DbCloneTestOther, VyDbObject, DbCloneTestOther::pseudoConstructor)

namespace {

class DbCloneTestReactor : public VyDbObjectReactor {
public:
  void copied(const VyDbObject* object, const VyDbObject* newObject) override {
    m_copies.push_back({object, newObject});
  }
  std::vector<std::pair<const VyDbObject*, const VyDbObject*>> m_copies;
};

class DbCloneTestGsNode : public VyGsCache {
public:
  explicit DbCloneTestGsNode(VyGsModel* model) : m_pModel(model) {}
  VyGsModel* model() const override { return m_pModel; }
  void setDrawableNull() override { ++m_nForgotten; }
  VyGsModel* m_pModel;
  int m_nForgotten = 0;
};

class DbObjectCloneTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbIdMappingRxInit();
    VyDbDictionary::rxInit();
    VyDbSymbolTableRecord::rxInit();
    DbCloneTestNode::rxInit();
    DbCloneTestOther::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    DbCloneTestOther::rxUninit();
    DbCloneTestNode::rxUninit();
    VyDbSymbolTableRecord::rxUninit();
    VyDbDictionary::rxUninit();
    vyDbIdMappingRxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A closed node in the database, with an owner.
  static VyDbObjectId addNode(VyDbDatabase* db, int32_t value,
                              const VyDbObjectId& owner = VyDbObjectId()) {
    VySmartPtr<DbCloneTestNode> node(new DbCloneTestNode(), kVyRxObjAttach);
    node->m_value = value;
    return db->registerObject(node.get(), owner);
  }
  static VySmartPtr<DbCloneTestNode> open(const VyDbObjectId& id,
                                          VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> object = id.openOrThrow(mode, true);
    return VySmartPtr<DbCloneTestNode>(static_cast<DbCloneTestNode*>(object.get()));
  }
  static VySmartPtr<DbCloneTestNode> newNode(int32_t value = 0) {
    VySmartPtr<DbCloneTestNode> node(new DbCloneTestNode(), kVyRxObjAttach);
    node->m_value = value;
    return node;
  }
  static VyDbObjectId ownerOf(const VyDbObjectId& id) { return id.stub()->ownerId(); }

  VySmartPtr<VyDbDatabase> m_db;
};

// ---- copyFrom and clone
// ---------------------------------------------------------------------------

TEST_F(DbObjectCloneTest, CopyFromRefusesWhatItCannotCopy) {
  VySmartPtr<VyDbDatabase> other = newDatabase();
  const VyDbObjectId inOther = addNode(other.get(), 1);
  const VyDbObjectId inMine = addNode(m_db.get(), 2);
  VySmartPtr<DbCloneTestOther> otherClass(new DbCloneTestOther(), kVyRxObjAttach);
  VyStaticRxObject<VyDbIdMappingImpl> notAnObject;
  struct Case {
    const char* what;
    const VyRxObject* source;
    VyResult code;
  };
  VySmartPtr<DbCloneTestNode> sourceInOther = open(inOther);
  const Case cases[] = {
      {"null", nullptr, eNullObjectPointer},
      {"not a database object", &notAnObject, eNullObjectPointer},
      {"another class", otherClass.get(), eWrongObjectType},
      {"another database", sourceInOther.get(), eWrongDatabase},
  };
  VySmartPtr<DbCloneTestNode> target = open(inMine, kVyDbForWrite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dbObjTestErrorCode([&] { target->copyFrom(c.source); }), c.code);
    EXPECT_EQ(target->m_value, 2);
    EXPECT_EQ(target->database(), m_db.get());
  }
}

TEST_F(DbObjectCloneTest, CopyFromTakesTheStateButKeepsItsOwnReactors) {
  const VyDbObjectId pointed = addNode(m_db.get(), 9);
  const VyDbObjectId sourceReactor = addNode(m_db.get(), 10);
  const VyDbObjectId targetReactor = addNode(m_db.get(), 11);
  const VyDbObjectId sourceId = addNode(m_db.get(), 7);
  VyStaticRxObject<DbCloneTestReactor> watcher;
  {
    VySmartPtr<DbCloneTestNode> source = open(sourceId, kVyDbForWrite);
    source->m_name = VyString(u"seven");
    source->m_hardPointer = pointed;
    source->addPersistentReactor(sourceReactor);
    source->addReactor(&watcher);
  }
  VySmartPtr<DbCloneTestNode> target = newNode();
  target->addPersistentReactor(targetReactor);
  VySmartPtr<DbCloneTestNode> source = open(sourceId);
  target->copyFrom(source.get());

  EXPECT_EQ(target->m_value, 7);
  EXPECT_EQ(target->m_name, VyString(u"seven"));
  EXPECT_EQ(target->m_hardPointer, pointed);
  EXPECT_TRUE(target->hasPersistentReactor(targetReactor));
  EXPECT_FALSE(target->hasPersistentReactor(sourceReactor));
  // The copy joins the source's database, but not as a resident object.
  EXPECT_EQ(target->database(), m_db.get());
  EXPECT_FALSE(target->isDatabaseResident());
  ASSERT_EQ(watcher.m_copies.size(), 1u);
  EXPECT_EQ(watcher.m_copies[0].first, source.get());
  EXPECT_EQ(watcher.m_copies[0].second, target.get());
  source->removeReactor(&watcher);
}

TEST_F(DbObjectCloneTest, CloneMakesAFreeObjectOfTheSameClass) {
  const VyDbObjectId id = addNode(m_db.get(), 5);
  {
    VySmartPtr<DbCloneTestNode> source = open(id);
    VySmartPtr<VyRxObject> copy = source->clone();
    DbCloneTestNode* node = dynamic_cast<DbCloneTestNode*>(copy.get());
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node, source.get());
    EXPECT_EQ(node->m_value, 5);
    EXPECT_FALSE(node->isDatabaseResident());
    EXPECT_TRUE(node->isWriteEnabled());
  }
  // Closed: only the stub holds it.
  VyDbObject* closed = id.stub()->loadedObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->clone(); }), eNotOpenedForRead);
}

// ---- Deep clone
// -----------------------------------------------------------------------------------

TEST_F(DbObjectCloneTest, DeepCloneCopiesTheOwnedTreeOnceInWriteOrder) {
  const VyDbObjectId a = addNode(m_db.get(), 1);
  const VyDbObjectId b = addNode(m_db.get(), 2, a);
  const VyDbObjectId c = addNode(m_db.get(), 3, a);
  const VyDbObjectId d = addNode(m_db.get(), 4);
  const VyDbObjectId e = addNode(m_db.get(), 5);
  {
    VySmartPtr<DbCloneTestNode> node = open(a, kVyDbForWrite);
    node->m_hardOwned.append(b);
    node->m_hardOwned.append(c);
    node->m_hardPointer = d;
    node->m_softPointer = e;
  }
  const uint64_t stubsBefore = m_db->stubCount();
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VySmartPtr<DbCloneTestNode> source = open(a);
  VySmartPtr<VyDbObject> clone = source->deepClone(nullptr, map, true);
  ASSERT_TRUE(clone);
  DbCloneTestNode* node = static_cast<DbCloneTestNode*>(clone.get());
  EXPECT_EQ(node->runtimeClass(), DbCloneTestNode::desc());
  EXPECT_EQ(node->m_value, 1);
  EXPECT_TRUE(node->isObjectIdsInFlux());
  // References still name the source objects until the translation pass.
  ASSERT_EQ(node->m_hardOwned.length(), 2u);
  EXPECT_EQ(node->m_hardOwned[0], b);
  EXPECT_EQ(node->m_hardPointer, d);
  // A primary clone without owner belongs to the database.
  EXPECT_EQ(node->getOwnerId(), m_db->impl()->m_id);
  EXPECT_EQ(m_db->stubCount(), stubsBefore + 3);

  VyDbIdPair top(a);
  ASSERT_TRUE(map.lookup(top));
  EXPECT_EQ(top.value(), clone->objectId());
  EXPECT_TRUE(top.isCloned());
  EXPECT_TRUE(top.extraFlag());

  VyDbObjectId cloneOf[2];
  const VyDbObjectId owned[2] = {b, c};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    VyDbIdPair pair(owned[i]);
    ASSERT_TRUE(map.lookup(pair));
    EXPECT_TRUE(pair.isCloned());
    EXPECT_TRUE(pair.isOwnerXlated());
    EXPECT_FALSE(pair.extraFlag());
    cloneOf[i] = pair.value();
    VySmartPtr<DbCloneTestNode> ownedClone = open(pair.value());
    EXPECT_EQ(ownedClone->m_value, 2 + i);
    EXPECT_EQ(ownedClone->getOwnerId(), clone->objectId());
    EXPECT_TRUE(ownedClone->isObjectIdsInFlux());
  }
  EXPECT_LT(cloneOf[0].getHandleRef().value(), cloneOf[1].getHandleRef().value());
  for (const VyDbObjectId& notFollowed : {d, e}) {
    VyDbIdPair pair(notFollowed);
    EXPECT_FALSE(map.lookup(pair));
  }

  // The map already holds the object: nothing more is made.
  EXPECT_FALSE(source->deepClone(nullptr, map, true));
  EXPECT_EQ(m_db->stubCount(), stubsBefore + 3);
}

TEST_F(DbObjectCloneTest, LongOwnershipChainsCloneWholeWithoutDeepNesting) {
  // Each node owns the next; every clone must still land in the clone of its owner.
  constexpr int kChain = 300;
  std::vector<VyDbObjectId> chain;
  chain.push_back(addNode(m_db.get(), 0));
  for (int i = 1; i < kChain; ++i) {
    chain.push_back(addNode(m_db.get(), i, chain.back()));
    open(chain[i - 1], kVyDbForWrite)->m_hardOwned.append(chain.back());
  }
  for (bool wblock : {false, true}) {
    SCOPED_TRACE(wblock);
    VySmartPtr<VyDbDatabase> destination = newDatabase();
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), wblock ? destination.get() : m_db.get(), 0,
                                            VyDb::kDrcIgnore, false);
    VySmartPtr<DbCloneTestNode> head = open(chain[0]);
    VySmartPtr<VyDbObject> clone =
        wblock ? head->wblockClone(nullptr, map, true) : head->deepClone(nullptr, map, true);
    ASSERT_TRUE(clone);
    VyDbObjectId previousClone = clone->objectId();
    for (int i = 1; i < kChain; ++i) {
      VyDbIdPair pair(chain[i]);
      ASSERT_TRUE(map.lookup(pair)) << i;
      ASSERT_TRUE(pair.isCloned()) << i;
      VySmartPtr<DbCloneTestNode> cloned = open(pair.value());
      ASSERT_EQ(cloned->m_value, i);
      ASSERT_EQ(cloned->getOwnerId(), previousClone) << i;
      previousClone = pair.value();
    }
  }
}

TEST_F(DbObjectCloneTest, DeepCloneWithOwnerAndErasedOwnedObject) {
  const VyDbObjectId a = addNode(m_db.get(), 1);
  const VyDbObjectId gone = addNode(m_db.get(), 2, a);
  const VyDbObjectId owner = addNode(m_db.get(), 3);
  {
    VySmartPtr<DbCloneTestNode> node = open(a, kVyDbForWrite);
    node->m_hardOwned.append(gone);
  }
  // Erased, but still there (erasing without undo would end it for good).
  gone.stub()->setFlags(VyDbStub::kErased);
  const uint64_t stubsBefore = m_db->stubCount();
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VySmartPtr<DbCloneTestNode> ownerNode = open(owner);
  VySmartPtr<VyDbObject> clone = open(a)->deepClone(ownerNode.get(), map, false);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->getOwnerId(), owner);
  EXPECT_EQ(m_db->stubCount(), stubsBefore + 1);
  VyDbIdPair pair(gone);
  EXPECT_FALSE(map.lookup(pair));
}

TEST_F(DbObjectCloneTest, FailedDeepCloneLeavesMapAndDatabaseAlone) {
  const VyDbObjectId a = addNode(m_db.get(), 1);
  VySmartPtr<DbObjTestObject> plain = DbObjTestObject::make();
  const VyDbObjectId plainId = m_db->registerObject(plain.get());
  plain = nullptr;
  VySmartPtr<DbCloneTestNode> free = newNode();
  VyStaticRxObject<VyDbIdMappingImpl> noDestination;
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VySmartPtr<DbCloneTestNode> source = open(a);
  VySmartPtr<VyDbObject> plainOpen = plainId.openOrThrow(kVyDbForRead);
  VyDbObject* closed = nullptr;
  struct Case {
    const char* what;
    std::function<void()> run;
    VyResult code;
    VyDbObjectId key;
  };
  const Case cases[] = {
      {"no destination", [&] { source->deepClone(nullptr, noDestination, true); }, eNoDatabase, a},
      {"class without constructor", [&] { plainOpen->deepClone(nullptr, map, true); },
       eNotApplicable, plainId},
      {"not resident", [&] { free->deepClone(nullptr, map, true); }, eNullObjectId, VyDbObjectId()},
      {"wblock: no destination", [&] { source->wblockClone(nullptr, noDestination, true); },
       eNoDatabase, a},
  };
  const uint64_t stubsBefore = m_db->stubCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dbObjTestErrorCode(c.run), c.code);
    EXPECT_EQ(m_db->stubCount(), stubsBefore);
    if (!c.key.isNull()) {
      VyDbIdPair pair(c.key);
      EXPECT_FALSE(map.lookup(pair));
      EXPECT_FALSE(noDestination.lookup(pair));
    }
  }
  source = nullptr;
  closed = a.stub()->loadedObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->deepClone(nullptr, map, true); }), eNotOpenedForRead);
}

// ---- Wblock clone
// ---------------------------------------------------------------------------------

TEST_F(DbObjectCloneTest, WblockCloneBringsHardReferencesAlongIntoTheDestination) {
  VySmartPtr<VyDbDatabase> destination = newDatabase();
  const VyDbObjectId sourceOwner = addNode(m_db.get(), 100);
  const VyDbObjectId a = addNode(m_db.get(), 1, sourceOwner);
  const VyDbObjectId owned = addNode(m_db.get(), 2, a);
  const VyDbObjectId softOwned = addNode(m_db.get(), 3, a);
  const VyDbObjectId pointed = addNode(m_db.get(), 4);
  {
    VySmartPtr<DbCloneTestNode> node = open(a, kVyDbForWrite);
    node->m_hardOwned.append(owned);
    node->m_softOwned = softOwned;
    node->m_hardPointer = pointed;
  }
  const VyDbObjectId newOwner = addNode(destination.get(), 50);
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), destination.get(), 0, VyDb::kDrcIgnore,
                                          false);
  VySmartPtr<DbCloneTestNode> ownerNode = open(newOwner);
  const uint64_t stubsBefore = destination->stubCount();
  VySmartPtr<VyDbObject> clone = open(a)->wblockClone(ownerNode.get(), map, true);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->database(), destination.get());
  EXPECT_EQ(clone->getOwnerId(), newOwner);
  EXPECT_TRUE(clone->isObjectIdsInFlux());
  EXPECT_EQ(destination->stubCount(), stubsBefore + 3);

  VyDbIdPair ownerPair(sourceOwner);
  ASSERT_TRUE(map.lookup(ownerPair));
  EXPECT_EQ(ownerPair.value(), newOwner);
  EXPECT_FALSE(ownerPair.isCloned());
  for (const VyDbObjectId& followed : {owned, pointed}) {
    VyDbIdPair pair(followed);
    ASSERT_TRUE(map.lookup(pair));
    EXPECT_TRUE(pair.isCloned());
    EXPECT_EQ(pair.value().database(), destination.get());
  }
  VyDbIdPair soft(softOwned);
  ASSERT_TRUE(map.lookup(soft));
  EXPECT_TRUE(soft.isOwnerXlated());
  EXPECT_TRUE(soft.value().isNull());
}

TEST_F(DbObjectCloneTest, WblockCloneIntoAnOwnerOfAnotherDatabaseFails) {
  VySmartPtr<VyDbDatabase> destination = newDatabase();
  const VyDbObjectId a = addNode(m_db.get(), 1);
  const VyDbObjectId wrongOwner = addNode(m_db.get(), 2);
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), destination.get(), 0, VyDb::kDrcIgnore,
                                          false);
  VySmartPtr<DbCloneTestNode> owner = open(wrongOwner);
  try {
    open(a)->wblockClone(owner.get(), map, true);
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eInvalidOwnerObject);
    ASSERT_NE(e.context()->previous(), nullptr);
    EXPECT_EQ(e.context()->previous()->code(), 40);
  }
  VyDbIdPair pair(a);
  EXPECT_FALSE(map.lookup(pair));
}

TEST_F(DbObjectCloneTest, WblockCloneInPlaceMakesTheObjectItsOwnClone) {
  const VyDbObjectId a = addNode(m_db.get(), 1);
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 6, VyDb::kDrcIgnore, false);
  VySmartPtr<DbCloneTestNode> source = open(a);
  const uint64_t stubsBefore = m_db->stubCount();
  VySmartPtr<VyDbObject> clone = source->wblockClone(nullptr, map, true);
  EXPECT_EQ(clone.get(), source.get());
  EXPECT_EQ(m_db->stubCount(), stubsBefore);
  VyDbIdPair pair(a);
  ASSERT_TRUE(map.lookup(pair));
  EXPECT_EQ(pair.value(), a);
}

// ---- Placing a clone in a dictionary
// --------------------------------------------------------------

TEST_F(DbObjectCloneTest, AttachCloneToOwnerNamesTheEntry) {
  struct Case {
    const char* sourceKey;
    int32_t context;
    bool xref;
    std::vector<const char16_t*> present;
    const char16_t* expected; // null: a fresh anonymous key
  };
  const Case cases[] = {
      {"*A3", 0, false, {}, nullptr},
      {"Foo", 0, false, {}, u"Foo"},
      {"Foo", 3, true, {u"X$0$Foo", u"X$1$Foo"}, u"X$2$Foo"},
      {"Foo", 0, true, {}, u"X|Foo"},
      {"Foo", 9, true, {}, u"Foo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceKey << " context " << c.context);
    VySmartPtr<VyDbDatabase> source = newDatabase();
    VySmartPtr<VyDbDatabase> destination = newDatabase();
    VySmartPtr<VyDbDictionary> sourceDict(new VyDbDictionary(), kVyRxObjAttach);
    source->registerObject(sourceDict.get());
    VySmartPtr<DbCloneTestNode> original = newNode(1);
    const VyDbObjectId originalId =
        sourceDict->putEntry(VyString::fromUtf8(c.sourceKey), original.get());
    original = nullptr;

    VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
    destination->registerObject(dict.get());
    for (const char16_t* key : c.present) {
      VySmartPtr<DbCloneTestNode> filler = newNode(0);
      dict->putEntry(VyString(key), filler.get());
    }
    VySmartPtr<VyDbSymbolTableRecord> block(new VyDbSymbolTableRecord(), kVyRxObjAttach);
    block->setName(VyString(u"X"));
    const VyDbObjectId blockId = destination->registerObject(block.get());

    VySmartPtr<DbCloneTestNode> clone = newNode(1);
    const VyDbObjectId cloneId = destination->registerObject(clone.get());
    VyStaticRxObject<VyDbIdMappingImpl> map(source.get(), destination.get(), c.context,
                                            VyDb::kDrcIgnore, false);
    if (c.xref)
      map.setXrefBlockId(blockId);
    VyDbIdPair pair(originalId, cloneId, true);
    clone->attachCloneToOwner(pair, dict.get(), map);

    const VyString key = dict->keyOfId(cloneId);
    if (c.expected)
      EXPECT_EQ(key, VyString(c.expected));
    else
      EXPECT_TRUE(key.getLength() > 2 && key.c_str()[0] == u'*' && key.c_str()[1] == u'A');
    EXPECT_EQ(clone->getOwnerId(), dict->objectId());
    EXPECT_TRUE(clone->hasPersistentReactor(dict->objectId()));
  }
}

TEST_F(DbObjectCloneTest, AttachCloneToOwnerWithAnExistingEntry) {
  struct Case {
    VyDb::DuplicateRecordCloning policy;
    bool replaced;
  };
  for (const Case& c : {Case{VyDb::kDrcReplace, true}, Case{VyDb::kDrcIgnore, false}}) {
    SCOPED_TRACE(c.policy);
    VySmartPtr<VyDbDatabase> source = newDatabase();
    VySmartPtr<VyDbDatabase> destination = newDatabase();
    VySmartPtr<VyDbDictionary> sourceDict(new VyDbDictionary(), kVyRxObjAttach);
    source->registerObject(sourceDict.get());
    VySmartPtr<DbCloneTestNode> original = newNode(1);
    const VyDbObjectId originalId = sourceDict->putEntry(VyString(u"Foo"), original.get());
    original = nullptr;

    VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
    destination->registerObject(dict.get());
    VySmartPtr<DbCloneTestNode> existing = newNode(2);
    const VyDbObjectId existingId = dict->putEntry(VyString(u"Foo"), existing.get());
    existing = nullptr;

    VySmartPtr<DbCloneTestNode> clone = newNode(1);
    const VyDbObjectId cloneId = destination->registerObject(clone.get());
    VyStaticRxObject<VyDbIdMappingImpl> map(source.get(), destination.get(), 0, c.policy, false);
    VyDbIdPair pair(originalId, cloneId, true);
    clone->attachCloneToOwner(pair, dict.get(), map);

    EXPECT_EQ(pair.value(), existingId);
    EXPECT_EQ(dict->getIdByKey(VyString(u"Foo")), existingId);
    VyDbIdPair stored(originalId);
    ASSERT_TRUE(map.lookup(stored));
    EXPECT_EQ(stored.value(), existingId);
    if (c.replaced) {
      // The clone now holds the entry's id, and the former entry the clone's old one.
      EXPECT_EQ(clone->objectId(), existingId);
      EXPECT_EQ(existingId.stub()->loadedObject(), clone.get());
      EXPECT_EQ(open(cloneId)->m_value, 2);
      EXPECT_TRUE(stored.isCloned());
      EXPECT_TRUE(clone->hasPersistentReactor(dict->objectId()));
    } else {
      EXPECT_EQ(clone->objectId(), cloneId);
      EXPECT_EQ(clone->getOwnerId(), destination->impl()->m_id);
      EXPECT_FALSE(stored.isCloned());
      EXPECT_FALSE(pair.isCloned());
    }
  }
}

TEST_F(DbObjectCloneTest, AttachCloneToOwnerNeedsADictionary) {
  const VyDbObjectId ownerId = addNode(m_db.get(), 1);
  VySmartPtr<DbCloneTestNode> clone = newNode();
  const VyDbObjectId cloneId = m_db->registerObject(clone.get());
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VyDbIdPair pair(ownerId, cloneId, true);
  VySmartPtr<DbCloneTestNode> owner = open(ownerId);
  EXPECT_EQ(dbObjTestErrorCode([&] { clone->attachCloneToOwner(pair, owner.get(), map); }),
            eInvalidOwnerObject);
  EXPECT_EQ(dbObjTestErrorCode([&] { clone->attachCloneToOwner(pair, nullptr, map); }),
            eInvalidOwnerObject);
}

// ---- Identity hand-over
// -----------------------------------------------------------------------------

TEST_F(DbObjectCloneTest, TransferIdentityHandsTheIdAndWhatGoesWithIt) {
  struct Case {
    bool xdata, dictionary;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.xdata << c.dictionary);
    VySmartPtr<VyDbDatabase> db = newDatabase();
    const VyDbObjectId owner = addNode(db.get(), 100);
    const VyDbObjectId a = addNode(db.get(), 1, owner);
    const VyDbObjectId child = addNode(db.get(), 2, a);
    const VyDbObjectId reactor = addNode(db.get(), 3);
    const VyDbObjectId extDict = addNode(db.get(), 4, a);
    const VyDbObjectId newChild = addNode(db.get(), 5);
    VyStaticRxObject<DbCloneTestGsNode> node(nullptr);
    VySmartPtr<DbCloneTestNode> old = open(a, kVyDbForWrite);
    old->m_hardOwned.append(child);
    old->addPersistentReactor(reactor);
    old->impl()->m_extDictId = extDict;
    VyDbXDataBuffer* oldXData = new VyDbXDataBuffer();
    old->impl()->m_pXData = oldXData;
    old->attachCacheNode(&node);

    VySmartPtr<DbCloneTestNode> fresh = newNode(9);
    fresh->m_hardOwned.append(newChild);
    VyDbXDataBuffer* freshXData = new VyDbXDataBuffer();
    fresh->impl()->m_pXData = freshXData;

    old->transferIdentityTo(fresh.get(), c.xdata, c.dictionary);

    EXPECT_TRUE(db->idsChanged());
    EXPECT_EQ(fresh->objectId(), a);
    EXPECT_EQ(a.stub()->loadedObject(), fresh.get());
    EXPECT_EQ(fresh->database(), db.get());
    EXPECT_EQ(ownerOf(a), owner);
    EXPECT_FALSE(old->isDatabaseResident());
    EXPECT_EQ(old->database(), nullptr);
    EXPECT_TRUE(old->isNewObject());
    EXPECT_TRUE(fresh->hasPersistentReactor(reactor));
    EXPECT_FALSE(old->hasPersistentReactor(reactor));
    EXPECT_EQ(fresh->impl()->m_pXData, c.xdata ? oldXData : freshXData);
    EXPECT_EQ(old->impl()->m_pXData, c.xdata ? nullptr : oldXData);
    EXPECT_EQ(fresh->impl()->m_extDictId, c.dictionary ? extDict : VyDbObjectId());
    EXPECT_EQ(old->impl()->m_extDictId, c.dictionary ? VyDbObjectId() : extDict);
    // What the old object owned is let go; what the new one owns belongs to the id.
    EXPECT_TRUE(ownerOf(child).isNull());
    EXPECT_EQ(ownerOf(newChild), a);
    EXPECT_EQ(fresh->cacheNode(), &node);
    EXPECT_EQ(old->cacheNode(), nullptr);
    fresh->attachCacheNode(nullptr);
    fresh = nullptr;
    old = nullptr;
    // The id still opens, to the new object.
    EXPECT_EQ(open(a)->m_value, 9);
  }
}

TEST_F(DbObjectCloneTest, TransferIdentityChecksBeforeChanging) {
  const VyDbObjectId a = addNode(m_db.get(), 1);
  const VyDbObjectId resident = addNode(m_db.get(), 2);
  VySmartPtr<DbCloneTestNode> fresh = newNode();
  VySmartPtr<DbCloneTestNode> other = open(resident);
  struct Case {
    const char* what;
    VyDbOpenMode mode;
    VyDbObject* target;
    VyResult code;
  };
  const Case cases[] = {
      {"null", kVyDbForWrite, nullptr, eNullObjectPointer},
      {"resident target", kVyDbForWrite, other.get(), eInvalidInput},
      {"open for read", kVyDbForRead, fresh.get(), eNotOpenedForWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VySmartPtr<DbCloneTestNode> object = open(a, c.mode);
    EXPECT_EQ(dbObjTestErrorCode([&] { object->transferIdentityTo(c.target, true, true); }),
              c.code);
    EXPECT_EQ(object->objectId(), a);
    EXPECT_FALSE(m_db->idsChanged());
  }
  VyDbObject* closed = a.stub()->loadedObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->transferIdentityTo(fresh.get(), true, true); }),
            eNotOpenedForRead);
  EXPECT_FALSE(fresh->isDatabaseResident());
}

// ---- Id exchange
// ------------------------------------------------------------------------------------

TEST_F(DbObjectCloneTest, ExchangeIdSwapsIdentitiesAndOwnedObjectsFollow) {
  for (bool withXData : {true, false}) {
    SCOPED_TRACE(withXData);
    VySmartPtr<VyDbDatabase> db = newDatabase();
    const VyDbObjectId owner = addNode(db.get(), 100);
    const VyDbObjectId a = addNode(db.get(), 1, owner);
    const VyDbObjectId b = addNode(db.get(), 2);
    const VyDbObjectId childA = addNode(db.get(), 10, a);
    const VyDbObjectId childB = addNode(db.get(), 20, b);
    VyDbXDataBuffer* xa = new VyDbXDataBuffer();
    VyDbXDataBuffer* xb = new VyDbXDataBuffer();
    {
      VySmartPtr<DbCloneTestNode> nb = open(b, kVyDbForWrite);
      nb->m_hardOwned.append(childB);
      nb->impl()->m_pXData = xb;
    }
    b.stub()->setFlags(VyDbStub::kErased);
    VySmartPtr<DbCloneTestNode> na = open(a, kVyDbForWrite);
    na->m_hardOwned.append(childA);
    na->impl()->m_pXData = xa;
    na->exchangeIdWith(b, withXData, false);

    EXPECT_TRUE(db->idsChanged());
    EXPECT_EQ(na->objectId(), b);
    VySmartPtr<DbCloneTestNode> nb = open(a);
    EXPECT_EQ(nb->m_value, 2);
    EXPECT_EQ(na->impl()->m_pXData, withXData ? xb : xa);
    EXPECT_EQ(nb->impl()->m_pXData, withXData ? xa : xb);
    // The owner stays with the id; the erase state with the object.
    EXPECT_EQ(ownerOf(a), owner);
    EXPECT_TRUE(ownerOf(b).isNull());
    EXPECT_FALSE(na->isErased());
    EXPECT_TRUE(nb->isErased());
    EXPECT_EQ(ownerOf(childA), b);
    EXPECT_EQ(ownerOf(childB), a);
  }
}

TEST_F(DbObjectCloneTest, ExchangeIdMovesGraphicsNodesOnlyWithinOneModel) {
  int modelA = 0, modelB = 0;
  VyGsModel* m1 = reinterpret_cast<VyGsModel*>(&modelA);
  VyGsModel* m2 = reinterpret_cast<VyGsModel*>(&modelB);
  for (bool sameModel : {true, false}) {
    SCOPED_TRACE(sameModel);
    VyStaticRxObject<DbCloneTestGsNode> nodeA(m1);
    VyStaticRxObject<DbCloneTestGsNode> nodeB(sameModel ? m1 : m2);
    const VyDbObjectId a = addNode(m_db.get(), 1);
    const VyDbObjectId b = addNode(m_db.get(), 2);
    open(b)->attachCacheNode(&nodeB);
    VySmartPtr<DbCloneTestNode> na = open(a, kVyDbForWrite);
    na->attachCacheNode(&nodeA);
    na->exchangeIdWith(b, false, false);
    VySmartPtr<DbCloneTestNode> nb = open(a);
    EXPECT_EQ(na->cacheNode(), sameModel ? &nodeB : nullptr);
    EXPECT_EQ(nb->cacheNode(), sameModel ? &nodeA : nullptr);
    EXPECT_EQ(nodeA.m_nForgotten + nodeB.m_nForgotten, sameModel ? 0 : 2);
    na->attachCacheNode(nullptr);
    nb->attachCacheNode(nullptr);
  }
}

TEST_F(DbObjectCloneTest, ExchangeIdChecksBeforeChanging) {
  VySmartPtr<VyDbDatabase> other = newDatabase();
  const VyDbObjectId a = addNode(m_db.get(), 1);
  const VyDbObjectId b = addNode(m_db.get(), 2);
  const VyDbObjectId elsewhere = addNode(other.get(), 3);
  VySmartPtr<DbCloneTestNode> free = newNode();
  struct Case {
    const char* what;
    VyDbOpenMode mode;
    VyDbObjectId otherId;
    bool resident;
    VyResult code;
  };
  const Case cases[] = {
      {"other database", kVyDbForWrite, elsewhere, true, eWrongDatabase},
      {"null id", kVyDbForWrite, VyDbObjectId(), true, eNoDatabase},
      {"not resident", kVyDbForWrite, b, false, eNoDatabase},
      {"open for read", kVyDbForRead, b, true, eNotOpenedForWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      VySmartPtr<DbCloneTestNode> object = c.resident ? open(a, c.mode) : free;
      EXPECT_EQ(dbObjTestErrorCode([&] { object->exchangeIdWith(c.otherId, true, true); }), c.code);
    }
    EXPECT_EQ(open(a)->m_value, 1);
    EXPECT_EQ(open(b)->m_value, 2);
    EXPECT_FALSE(m_db->idsChanged());
  }
}

} // namespace

// ---- Object overrules take part in cloning ------------------------------------------------------

namespace {
class DbCloneTestOverrule : public VyDbObjectOverrule {
public:
  int deepClones = 0;
  int wblockClones = 0;
  bool refuseDeep = false;
  bool appliesTo(const VyRxObject*) const override { return true; }
  VySmartPtr<VyDbObject> deepClone(const VyDbObject* object, VyDbObject* owner,
                                   VyDbIdMapping& idMap, bool isPrimary) override {
    ++deepClones;
    if (refuseDeep)
      return VySmartPtr<VyDbObject>();
    return VyDbObjectOverrule::deepClone(object, owner, idMap, isPrimary);
  }
  VySmartPtr<VyDbObject> wblockClone(const VyDbObject* object, VyDbObject* owner,
                                     VyDbIdMapping& idMap, bool isPrimary) override {
    ++wblockClones;
    return VyDbObjectOverrule::wblockClone(object, owner, idMap, isPrimary);
  }
};
} // namespace

TEST_F(DbObjectCloneTest, ObjectOverruleRunsFirstAndItsDefaultClonesAsUsual) {
  const bool ownRecord = !VyDbObjectOverrule::desc();
  if (ownRecord)
    VyDbObjectOverrule::rxInit();
  VyStaticRxObject<DbCloneTestOverrule> o;
  ASSERT_EQ(VyRxOverrule::attachOverrule(VyDbObject::desc(), &o), eOk);
  VyRxOverrule::setOverruling(true);
  const VyDbObjectId a = addNode(m_db.get(), 7);
  {
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
    VySmartPtr<VyDbObject> clone = open(a)->deepClone(nullptr, map, true);
    ASSERT_TRUE(clone);
    EXPECT_EQ(static_cast<DbCloneTestNode*>(clone.get())->m_value, 7);
    EXPECT_EQ(o.deepClones, 1);
  }
  {
    // An overrule that answers no clone stops the object's own operation.
    o.refuseDeep = true;
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
    EXPECT_FALSE(open(a)->deepClone(nullptr, map, true));
    VyDbIdPair pair(a);
    EXPECT_FALSE(map.lookup(pair) && pair.isCloned());
  }
  {
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
    EXPECT_TRUE(open(a)->wblockClone(nullptr, map, true));
    EXPECT_EQ(o.wblockClones, 1);
  }
  // Overruling off: the overrule is not asked.
  VyRxOverrule::setOverruling(false);
  o.refuseDeep = false;
  {
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
    EXPECT_TRUE(open(a)->deepClone(nullptr, map, true));
    EXPECT_EQ(o.deepClones, 2);
  }
  VyRxOverrule::detachOverrule(VyDbObject::desc(), &o);
  if (ownRecord)
    VyDbObjectOverrule::rxUninit();
}
