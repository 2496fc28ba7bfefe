// The long transaction object, its work set and edit steps, the long transaction manager and the
// long-transaction extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/kit/database/DbBlockRecordTestSupport.h"
#include "kit/database/core/VyApLongTransactionManager.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbFilter.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/core/VyDbLongTransaction.h"
#include "kit/database/services/VyDbLongTransactionPE.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

using Lt = VyDbLongTransaction;

// A class outside the filter list, and one derived from it, for the class filter.
class DbLtFilteredEntity : public VyDbEntity {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
};
class DbLtDerivedEntity : public DbLtFilteredEntity {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
  static VySmartPtr<DbLtDerivedEntity> make() {
    return VySmartPtr<DbLtDerivedEntity>(new DbLtDerivedEntity(), kVyRxObjAttach);
  }
};

// Records the phases it hears of; vetoes the check-out when asked to.
class DbLtRecordingReactor : public VyStaticRxObject<VyApLongTransactionReactor> {
public:
  void beginCheckOut(VyDbLongTransaction&, VyDbObjectIdArray&) override {
    events.push_back("beginCheckOut");
    if (vetoNext)
      veto();
  }
  void endCheckOut(VyDbLongTransaction&) override { events.push_back("endCheckOut"); }
  void beginCheckIn(VyDbLongTransaction&) override { events.push_back("beginCheckIn"); }
  void endCheckIn(VyDbLongTransaction&) override { events.push_back("endCheckIn"); }
  void abortLongTransaction(VyDbLongTransaction&) override { events.push_back("abort"); }
  std::vector<std::string> events;
  bool vetoNext = false;
};

// A database with a block table and a layer table, an origin block "B" and a destination block
// "DEST" holding a reference to "B" on layer "WALLS".
class DbLtTest : public DbBlkRecFixture {
protected:
  void SetUp() override {
    DbBlkRecFixture::SetUp();
    VyDbLayerTableRecord::rxInit();
    VyDbObjectIterator::rxInit();
    VyDbSequenceEnd::rxInit();
    VyDbFilter::rxInit();
    VyDbSpatialFilter::rxInit();
    VyDbBlockReference::rxInit();
    Lt::rxInit();
    VyDbLongTransWorkSetIterator::rxInit();
    vyrxInitClass(DbLtFilteredEntity::s_pDesc, u"DbLtFilteredEntity", VyDbEntity::desc());
    vyrxInitClass(DbLtDerivedEntity::s_pDesc, u"DbLtDerivedEntity", DbLtFilteredEntity::s_pDesc);

    VySmartPtr<VyDbLayerTable> layers(new VyDbLayerTable(), kVyRxObjAttach);
    m_layerTableId = m_db->registerObject(layers.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kLayerTable, m_layerTableId);
    layers = nullptr;
    m_walls = addLayer(u"WALLS");

    m_origin = addBlock(u"B");
    m_dest = addBlock(u"DEST");
    VySmartPtr<VyDbBlockReference> ref(new VyDbBlockReference(), kVyRxObjAttach);
    ref->setBlockTableRecord(m_origin);
    ref->setLayer(m_walls);
    m_ref = open(m_dest)->appendEntity(ref.get());
  }
  void TearDown() override {
    m_db = nullptr;
    vyrxUninitClass(DbLtDerivedEntity::s_pDesc);
    vyrxUninitClass(DbLtFilteredEntity::s_pDesc);
    VyDbLongTransWorkSetIterator::rxUninit();
    Lt::rxUninit();
    VyDbBlockReference::rxUninit();
    VyDbSpatialFilter::rxUninit();
    VyDbFilter::rxUninit();
    VyDbSequenceEnd::rxUninit();
    VyDbObjectIterator::rxUninit();
    VyDbLayerTableRecord::rxUninit();
    DbBlkRecFixture::TearDown();
  }

  VyDbObjectId addLayer(const char16_t* name) {
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    layer->setName(VyString(name));
    VySmartPtr<VyDbObject> table = m_layerTableId.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(table.get())->add(layer.get());
  }
  VyDbObjectId layerNamed(const char16_t* name) {
    VySmartPtr<VyDbObject> table = m_layerTableId.openOrThrow(kVyDbForRead);
    return VyDbSymbolTable::cast(table.get())->getIdByName(VyString(name));
  }
  template <class T>
  static VySmartPtr<T> openAs(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode, true);
    return VySmartPtr<T>(T::cast(o.get()));
  }
  // A long transaction of the database between "B" and "DEST", with an empty id map.
  VyDbObjectId addTransaction() {
    VySmartPtr<Lt> lt = Lt::createObject();
    lt->setType(Lt::kSameDb);
    lt->setOriginBlockId(m_origin);
    lt->setDestinationBlockId(m_dest);
    VySmartPtr<VyDbIdMapping> map = vyDbCreateIdMapping();
    lt->setIdMap(map.get());
    return m_db->addObject(lt.get());
  }
  VySmartPtr<Lt> lt(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForWrite) {
    return openAs<Lt>(id, mode);
  }
  // An origin entity and its "copy" in the destination block, paired in the map and entered
  // with the flags.
  struct Copy {
    VyDbObjectId original, copy;
  };
  Copy addCopy(const VyDbObjectId& ltId, uint8_t flags) {
    Copy c{addEntity(m_origin), addEntity(m_dest)};
    VySmartPtr<Lt> t = lt(ltId);
    t->activeIdMap()->addPair(VyDbIdPair(c.original, c.copy, true));
    t->setWorkSetFlags(c.copy, flags);
    return c;
  }
  static uint8_t flagsOf(Lt* t, const VyDbObjectId& id) {
    uint8_t flags = 0xFF;
    EXPECT_TRUE(t->workSetFlags(id, flags));
    return flags;
  }
  static VyDbVisibility visibilityOf(const VyDbObjectId& id) {
    return openAs<VyDbEntity>(id)->visibility();
  }

  VyDbObjectId m_layerTableId, m_walls, m_origin, m_dest, m_ref;
};

// ---- Class record ---------------------------------------------------------------------------

TEST_F(DbLtTest, RegisteredAtFixedType76AndFreedAgain) {
  VyRxClass* cls = vyDbClassForFixedType(76);
  ASSERT_EQ(cls, Lt::desc());
  EXPECT_EQ(cls->name(), VyString(u"AcDbLongTransaction"));
  EXPECT_EQ(cls->dxfName(), VyString(u"LONG_TRANSACTION"));
  EXPECT_EQ(cls->myParent(), VyDbObject::desc());
  VySmartPtr<Lt> empty = Lt::createObject();
  EXPECT_EQ(empty->type(), 0);
  EXPECT_TRUE(empty->originBlockId().isNull());
  EXPECT_TRUE(empty->newWorkSetIterator(true, true)->done());

  Lt::rxUninit();
  EXPECT_EQ(vyDbClassForFixedType(76), nullptr);
  try {
    Lt::createObject();
    ADD_FAILURE() << "created without its class";
  } catch (const VyError& e) {
    EXPECT_EQ(e.description(), VyString(u"VyDbVyDbLongTransactionis not loaded"));
  }
  Lt::rxInit();
}

// ---- Adding and removing --------------------------------------------------------------------

TEST_F(DbLtTest, AddToWorkSetChecksInOrder) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId elsewhere = addBlock(u"OTHER");
  const VyDbObjectId stray = addEntity(elsewhere);
  // A new object erased without undo is gone for good.
  const VyDbObjectId erased = addEntity(m_dest);
  openAs<VyDbEntity>(erased, kVyDbForWrite)->erase();
  VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
  const VyDbObjectId notEntity = m_db->addObject(xrec.get());
  xrec = nullptr;
  VySmartPtr<VyDbDatabase> other = newDatabase();
  VySmartPtr<VyDbXrecord> foreign(new VyDbXrecord(), kVyRxObjAttach);
  const VyDbObjectId foreignId = other->addObject(foreign.get());
  foreign = nullptr;
  VySmartPtr<VyDbBlockReference> selfRef(new VyDbBlockReference(), kVyRxObjAttach);
  selfRef->setBlockTableRecord(m_origin);
  const VyDbObjectId originRef = open(m_dest)->appendEntity(selfRef.get());
  selfRef = nullptr;

  // Without a work set nothing but a null id gets past the first checks.
  EXPECT_EQ(lt(ltId)->addToWorkSet(VyDbObjectId()), eNullObjectId);
  EXPECT_EQ(lt(ltId)->addToWorkSet(stray), eNoActiveTransactions);

  const VyDbObjectId seed = addEntity(m_dest);
  lt(ltId)->setWorkSetFlags(seed, Lt::kMember);
  lt(ltId)->startRefEditLayer(m_ref);
  struct Case {
    VyDbObjectId id;
    VyResult code;
  } cases[] = {
      {VyDbObjectId(), eNullObjectId},       {foreignId, eWrongDatabase},
      {erased, eObjectWasPermanentlyErased}, {m_ref, eEntityReferencesItself},
      {notEntity, eObjectToMoveNotAnEntity}, {stray, eInvalidOwnerObject},
      {originRef, eEntityReferencesItself},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lt(ltId)->addToWorkSet(c.id), c.code) << int(c.code);
  EXPECT_FALSE(lt(ltId, kVyDbForRead)->workSetHas(stray, true));
}

TEST_F(DbLtTest, AddedObjectsGetTheirFlagsAndDependents) {
  const VyDbObjectId ltId = addTransaction();
  lt(ltId)->setWorkSetFlags(addEntity(m_dest), Lt::kMember);
  const VyDbObjectId inDest = addEntity(m_dest);
  openAs<VyDbEntity>(inDest, kVyDbForWrite)->setLayer(m_walls);
  const VyDbObjectId inOrigin = addEntity(m_origin);

  VySmartPtr<Lt> t = lt(ltId);
  EXPECT_EQ(t->addToWorkSet(inDest), eOk);
  EXPECT_EQ(t->addToWorkSet(inOrigin), eOk);
  EXPECT_EQ(flagsOf(t.get(), inDest), Lt::kMember | Lt::kAdded);
  EXPECT_EQ(flagsOf(t.get(), inOrigin), Lt::kMember | Lt::kAdded | Lt::kInOriginBlock);
  // The layer the added entity points to comes in as a non-member.
  EXPECT_EQ(flagsOf(t.get(), m_walls), 0);
  EXPECT_FALSE(t->workSetHas(VyDbObjectId()));
}

TEST_F(DbLtTest, RemovingAndAddingAgainFollowsOwnedMembers) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId entity = addEntity(m_dest);
  vyDbCreateExtensionDictionary(openAs<VyDbEntity>(entity, kVyDbForWrite).get());
  const VyDbObjectId dict = openAs<VyDbEntity>(entity)->getExtensionDictionaryId();
  ASSERT_FALSE(dict.isNull());
  lt(ltId)->setWorkSetFlags(entity, Lt::kMember);
  lt(ltId)->setWorkSetFlags(dict, 0);

  EXPECT_EQ(lt(ltId)->removeFromWorkSet(m_ref), eKeyNotFound);
  EXPECT_EQ(lt(ltId)->removeFromWorkSet(entity), eOk);
  {
    VySmartPtr<Lt> t = lt(ltId, kVyDbForRead);
    EXPECT_EQ(flagsOf(t.get(), entity), Lt::kMember | Lt::kRemoved);
    EXPECT_EQ(flagsOf(t.get(), dict), Lt::kRemoved);
    EXPECT_FALSE(t->workSetHas(entity));
    EXPECT_TRUE(t->workSetHas(entity, true));
  }
  EXPECT_EQ(lt(ltId)->addToWorkSet(entity), eOk);
  VySmartPtr<Lt> t = lt(ltId, kVyDbForRead);
  EXPECT_EQ(flagsOf(t.get(), entity), Lt::kMember);
  EXPECT_EQ(flagsOf(t.get(), dict), 0);
  EXPECT_TRUE(t->workSetHas(entity));
}

TEST_F(DbLtTest, ErasedMembersCountAsAbsentUnlessAsked) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId entity = addEntity(m_dest);
  lt(ltId)->setWorkSetFlags(entity, Lt::kMember);
  openAs<VyDbEntity>(entity, kVyDbForWrite)->erase();
  VySmartPtr<Lt> t = lt(ltId, kVyDbForRead);
  EXPECT_FALSE(t->workSetHas(entity));
  EXPECT_TRUE(t->workSetHas(entity, true));
  VySmartPtr<VyDbLongTransWorkSetIterator> it = t->newWorkSetIterator();
  ASSERT_FALSE(it->done());
  EXPECT_TRUE(it->curObjectIsErased());
}

TEST_F(DbLtTest, IteratorSkipsByTheTwoFlagsInIdOrder) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId member = addEntity(m_dest);
  const VyDbObjectId removed = addEntity(m_dest);
  const VyDbObjectId nonMember = addEntity(m_dest);
  const VyDbObjectId removedNonMember = addEntity(m_dest);
  {
    VySmartPtr<Lt> t = lt(ltId);
    t->setWorkSetFlags(removedNonMember, Lt::kRemoved);
    t->setWorkSetFlags(nonMember, 0);
    t->setWorkSetFlags(removed, Lt::kMember | Lt::kRemoved);
    t->setWorkSetFlags(member, Lt::kMember);
  }
  struct Case {
    bool removed, nonMembers;
    std::vector<VyDbObjectId> expected;
  } cases[] = {
      {false, false, {member}},
      {true, false, {member, removed}},
      {false, true, {member, nonMember}},
      {true, true, {member, removed, nonMember, removedNonMember}},
  };
  VySmartPtr<Lt> t = lt(ltId, kVyDbForRead);
  for (const Case& c : cases) {
    std::vector<VyDbObjectId> seen;
    VySmartPtr<VyDbLongTransWorkSetIterator> it = t->newWorkSetIterator(c.removed, c.nonMembers);
    for (; !it->done(); it->next()) {
      seen.push_back(it->objectId());
      EXPECT_EQ(it->curObjectIsMember(), it->objectId() == member || it->objectId() == removed);
      EXPECT_EQ(it->curObjectIsRemoved(),
                it->objectId() == removed || it->objectId() == removedNonMember);
    }
    // Ids order by their stubs' addresses, which the allocator chooses: not creation order.
    std::vector<VyDbObjectId> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected) << c.removed << c.nonMembers;
    EXPECT_TRUE(it->objectId().isNull());
  }
}

// ---- Steps of the edit ----------------------------------------------------------------------

TEST_F(DbLtTest, RefEditLayerHidesOriginalsAndIsUndoneAgain) {
  addLayer(u"WALLS-RefEdit0");
  const VyDbObjectId ltId = addTransaction();
  const Copy shown = addCopy(ltId, Lt::kMember);
  const Copy nonMember = addCopy(ltId, 0);

  lt(ltId)->startRefEditLayer(m_ref);
  const VyDbObjectId temp = layerNamed(u"WALLS-RefEdit1");
  ASSERT_FALSE(temp.isNull());
  EXPECT_TRUE(openAs<VyDbLayerTableRecord>(temp)->isLocked());
  EXPECT_EQ(openAs<VyDbEntity>(m_ref)->layerId(), temp);
  EXPECT_EQ(lt(ltId, kVyDbForRead)->savedLayerId(), m_walls);
  EXPECT_EQ(visibilityOf(shown.original), kVyDbInvisible);
  EXPECT_EQ(visibilityOf(nonMember.original), kVyDbVisible);

  lt(ltId)->showOriginals();
  EXPECT_EQ(visibilityOf(shown.original), kVyDbVisible);

  lt(ltId)->restoreBlockReference();
  EXPECT_TRUE(temp.isErased());
  EXPECT_FALSE(m_walls.isErased());
  EXPECT_EQ(openAs<VyDbEntity>(m_ref)->layerId(), m_walls);
}

TEST_F(DbLtTest, RefEditLayerWithoutReferenceClearsTheSavedLayer) {
  const VyDbObjectId ltId = addTransaction();
  lt(ltId)->startRefEditLayer(VyDbObjectId());
  EXPECT_TRUE(lt(ltId, kVyDbForRead)->savedLayerId().isNull());
  EXPECT_TRUE(layerNamed(u"WALLS-RefEdit0").isNull());
}

TEST_F(DbLtTest, OriginalsInvisibleAtCheckOutStayHidden) {
  const VyDbObjectId ltId = addTransaction();
  const Copy hidden = addCopy(ltId, Lt::kMember | Lt::kWasInvisible);
  openAs<VyDbEntity>(hidden.original, kVyDbForWrite)->setVisibility(kVyDbInvisible);
  lt(ltId)->showOriginals();
  EXPECT_EQ(visibilityOf(hidden.original), kVyDbInvisible);
}

// Which objects an abort and a check-in erase, by work-set flags.
TEST_F(DbLtTest, EraseWorkSetObjectsByMode) {
  struct Case {
    const char* what;
    uint8_t flags;
    bool erasedOnAbort, erasedOnCheckIn;
  } cases[] = {
      {"copy", Lt::kMember, true, true},
      {"removed copy", Lt::kMember | Lt::kRemoved, true, false},
      {"added, existed before", Lt::kMember | Lt::kAdded, false, true},
      {"added, created after", Lt::kMember | Lt::kAdded | Lt::kCreatedAfter, true, true},
      {"added, created, removed", Lt::kMember | Lt::kAdded | Lt::kCreatedAfter | Lt::kRemoved,
       false, false},
      // Objects of the origin block are the drawing's own: never erased.
      {"origin-block member", Lt::kMember | Lt::kInOriginBlock, false, false},
      {"non-member copy", 0, true, true},
  };
  for (bool abortMode : {true, false}) {
    const VyDbObjectId ltId = addTransaction();
    std::vector<VyDbObjectId> ids;
    for (const Case& c : cases) {
      ids.push_back(addEntity(m_dest));
      lt(ltId)->setWorkSetFlags(ids.back(), c.flags);
    }
    // A dependent that an added entity brought in (its layer) existed before: it stays.
    lt(ltId)->setWorkSetFlags(m_walls, 0);
    lt(ltId)->eraseWorkSetObjects(abortMode);
    for (size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(ids[i].isErased(), abortMode ? cases[i].erasedOnAbort : cases[i].erasedOnCheckIn)
          << cases[i].what << (abortMode ? " (abort)" : " (check-in)");
    EXPECT_FALSE(m_walls.isErased());
    lt(ltId)->erase();
  }
}

TEST_F(DbLtTest, CurrentLayerComesBackWhenItIsACloneOfTheEdit) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId clone = addLayer(u"CLONE");
  lt(ltId)->activeIdMap()->addPair(VyDbIdPair(m_walls, clone, false));
  lt(ltId)->setSavedCurrentLayerId(m_walls);
  m_db->setCLAYER(clone);
  lt(ltId)->restoreCurrentLayer();
  EXPECT_EQ(m_db->getCLAYER(), clone); // the pair was not cloned

  VySmartPtr<VyDbIdMapping> map = vyDbCreateIdMapping();
  lt(ltId)->setIdMap(map.get());
  map->addPair(VyDbIdPair(clone, m_walls, true));
  lt(ltId)->restoreCurrentLayer();
  EXPECT_EQ(m_db->getCLAYER(), m_walls);
}

// ---- Filing and erase -----------------------------------------------------------------------

TEST_F(DbLtTest, FieldsAreFiledForUndoOnly) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId member = addEntity(m_dest);
  lt(ltId)->setWorkSetFlags(member, Lt::kMember | Lt::kAdded);
  lt(ltId)->setWorkSetFlags(m_walls, Lt::kDependent);
  lt(ltId)->startRefEditLayer(m_ref);
  lt(ltId)->setType(Lt::kUnrelatedDb);

  auto write = [&](VyDbFilerKind kind) {
    DbEntTestStream out(32, kind);
    out.openWrite();
    lt(ltId, kVyDbForRead)->writeDwgFields(&out);
    return out.closeWrite();
  };
  const VyArray<uint8_t> undoBytes = write(kVyDbUndoFiler);
  const VyArray<uint8_t> fileBytes = write(kVyDbFileFiler);
  EXPECT_LT(fileBytes.length(), undoBytes.length());

  VySmartPtr<Lt> back = Lt::createObject();
  back->setWorkSetFlags(m_ref, Lt::kMember); // reading clears the work set first
  DbEntTestStream in(32, kVyDbUndoFiler);
  in.openReadBytes(undoBytes);
  ASSERT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_EQ(back->type(), Lt::kUnrelatedDb);
  EXPECT_EQ(back->originBlockId(), m_origin);
  EXPECT_EQ(back->destinationBlockId(), m_dest);
  EXPECT_EQ(back->blockReferenceId(), m_ref);
  EXPECT_EQ(back->savedLayerId(), m_walls);
  EXPECT_FALSE(back->workSetHas(m_ref, true));
  EXPECT_EQ(flagsOf(back.get(), member), Lt::kMember | Lt::kAdded);
  EXPECT_EQ(flagsOf(back.get(), m_walls), Lt::kDependent);

  // A file filer carries the common part only.
  VySmartPtr<Lt> fromFile = Lt::createObject();
  DbEntTestStream file(32, kVyDbFileFiler);
  file.openReadBytes(fileBytes);
  ASSERT_EQ(fromFile->readDwgFields(&file), eOk);
  EXPECT_TRUE(fromFile->originBlockId().isNull());
  EXPECT_TRUE(fromFile->newWorkSetIterator(true, true)->done());
}

TEST_F(DbLtTest, ErasingReleasesTheMapAndTheCurrentEdit) {
  const VyDbObjectId ltId = addTransaction();
  vyDbSetCurrentLongTransactionId(m_db.get(), ltId);
  EXPECT_EQ(vyDbCurrentLongTransactionId(m_db.get()), ltId);
  VySmartPtr<Lt> t = lt(ltId);
  ASSERT_NE(t->activeIdMap(), nullptr);
  t->erase();
  EXPECT_EQ(t->activeIdMap(), nullptr);
  EXPECT_TRUE(vyDbCurrentLongTransactionId(m_db.get()).isNull());
}

// Undo records of the edit as the undo recorder hands them back: state, external-reference
// block name and, for states 0 and 3, the id map.
TEST_F(DbLtTest, PartialUndoRestoresOrDropsTheMap) {
  const VyDbObjectId ltId = addTransaction();
  const VyDbObjectId original = addEntity(m_origin);
  const VyDbObjectId copy = addEntity(m_dest);
  auto record = [&](int16_t state, bool withMap) {
    DbEntTestStream out(32, kVyDbUndoFiler);
    out.openWrite();
    out.writeInt16(state);
    out.writeString(VyString());
    if (withMap) {
      out.writeInt32(8);
      out.writeInt16(int16_t(VyDb::kDrcIgnore));
      out.writeString(VyString());
      out.writeDbHandle(original.handle());
      out.writeDbHandle(copy.handle());
      out.writeUInt8(1); // cloned
      out.writeDbHandle(VyDbHandle());
    }
    return out.closeWrite();
  };
  auto apply = [&](const VyArray<uint8_t>& bytes, const VyRxClass* tag) {
    DbEntTestStream in(32, kVyDbUndoFiler);
    in.openReadBytes(bytes);
    return lt(ltId)->applyPartialUndo(&in, tag);
  };

  EXPECT_EQ(apply(record(0, true), VyDbObject::desc()), eNotImplementedYet);
  EXPECT_EQ(apply(record(Lt::kUndoCheckIn, true), Lt::desc()), eOk);
  {
    VySmartPtr<Lt> t = lt(ltId, kVyDbForRead);
    ASSERT_NE(t->activeIdMap(), nullptr);
    VyDbIdPair pair(original);
    ASSERT_TRUE(t->activeIdMap()->lookup(pair));
    EXPECT_EQ(pair.value(), copy);
    EXPECT_TRUE(pair.isCloned());
  }
  EXPECT_EQ(apply(record(Lt::kUndoCheckOut, false), Lt::desc()), eOk);
  EXPECT_EQ(lt(ltId, kVyDbForRead)->activeIdMap(), nullptr);
  EXPECT_EQ(apply(record(9, false), Lt::desc()), eOutOfMemory);
}

// ---- Manager --------------------------------------------------------------------------------

class DbLtManagerTest : public DbLtTest {
protected:
  void SetUp() override {
    DbLtTest::SetUp();
    VyApLongTransactionManager::rxInit();
    VyApLongTransactionReactor::rxInit();
    m_manager = vyApLongTransactionManagerCreate();
    m_manager->addReactor(&m_reactor);
  }
  void TearDown() override {
    m_manager->removeReactor(&m_reactor);
    m_manager = nullptr;
    VyApLongTransactionReactor::rxUninit();
    VyApLongTransactionManager::rxUninit();
    DbLtTest::TearDown();
  }
  VyResult checkOut(VyDbObjectIdArray ids, VyDbObjectId& ltId) {
    VySmartPtr<VyDbIdMapping> errors = vyDbCreateIdMapping();
    return m_manager->checkOut(ltId, ids, m_dest, *errors, m_ref);
  }

  VySmartPtr<VyApLongTransactionManager> m_manager;
  DbLtRecordingReactor m_reactor;
};

TEST_F(DbLtManagerTest, ClassFilter) {
  struct Case {
    VyRxClass* cls;
    VyResult code;
  } cases[] = {
      {nullptr, eNullObjectPointer},          {VyDbObject::desc(), eWrongObjectType},
      {VyDbEntity::desc(), eWrongObjectType}, {DbLtFilteredEntity::s_pDesc, eOk},
      {DbLtFilteredEntity::s_pDesc, eOk},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_manager->addClassFilter(c.cls), c.code);
  EXPECT_TRUE(m_manager->isClassFiltered(DbLtFilteredEntity::s_pDesc));
  EXPECT_FALSE(m_manager->isClassFiltered(DbLtDerivedEntity::s_pDesc));
  EXPECT_FALSE(m_manager->isClassFiltered(VyDbEntity::desc()));
}

TEST_F(DbLtManagerTest, ProxyClassesAreFilteredOnceRegistered) {
  EXPECT_FALSE(m_manager->isClassFiltered(nullptr));
  VyRxClass* proxy = VyDbFixedTypeClassMap::registerClass(
      VyDbDwgClassMap::kProxyEntityType, VyDbEntity::desc(), nullptr, VyString(u"AcDbProxyEntity"),
      VyString(u"ACAD_PROXY_ENTITY"), 0, 0, 0, 0);
  EXPECT_TRUE(m_manager->isClassFiltered(proxy));
  VyDbFixedTypeClassMap::unregisterClass(VyDbDwgClassMap::kProxyEntityType);
}

TEST_F(DbLtManagerTest, FoundInTheSystemRegistry) {
  EXPECT_EQ(vyApGetLongTransactionManager().get(), nullptr);
  vyrxSystemRegistry()->putAt(VyString(u"VyApLongTransactionManager"), m_manager.get());
  EXPECT_EQ(vyApGetLongTransactionManager().get(), m_manager.get());
  vyrxSystemRegistry()->remove(VyString(u"VyApLongTransactionManager"));
}

TEST_F(DbLtManagerTest, CheckOutRefusesBeforeChangingAnything) {
  VyDbObjectId ltId;
  const VyDbObjectId a = addEntity(m_origin);
  const VyDbObjectId other = addEntity(addBlock(u"OTHER"));
  VySmartPtr<DbLtDerivedEntity> derived = DbLtDerivedEntity::make();
  const VyDbObjectId excluded = open(m_origin)->appendEntity(derived.get());
  derived = nullptr;
  ASSERT_EQ(m_manager->addClassFilter(DbLtFilteredEntity::s_pDesc), eOk);

  EXPECT_EQ(checkOut({}, ltId), eInvalidInput);
  VySmartPtr<VyDbIdMapping> errors = vyDbCreateIdMapping();
  VyDbObjectIdArray list{a};
  EXPECT_EQ(m_manager->checkOut(ltId, list, VyDbObjectId(), *errors, m_ref), eInvalidInput);
  EXPECT_EQ(checkOut({a, other}, ltId), eInvalidOwnerObject);

  // A filtered class excludes its derived classes; the entity goes to the error map.
  list = {a, excluded};
  EXPECT_EQ(m_manager->checkOut(ltId, list, m_dest, *errors, m_ref),
            eEntityIsExcludedFromLongTransaction);
  VyDbIdPair pair(excluded);
  ASSERT_TRUE(errors->lookup(pair));
  EXPECT_TRUE(pair.value().isNull());

  // An object that is no entity is thrown out.
  VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
  const VyDbObjectId notEntity = m_db->addObject(xrec.get());
  xrec = nullptr;
  try {
    checkOut({notEntity}, ltId);
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.resultCode(), eNotThatKindOfClass);
  }
  EXPECT_TRUE(m_reactor.events.empty());
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
}

TEST_F(DbLtManagerTest, VetoedCheckOutLeavesNoEdit) {
  const VyDbObjectId a = addEntity(m_origin);
  m_reactor.vetoNext = true;
  VyDbObjectId ltId;
  EXPECT_EQ(checkOut({a}, ltId), eVetoed);
  EXPECT_EQ(m_reactor.events, (std::vector<std::string>{"beginCheckOut", "abort"}));
  EXPECT_FALSE(m_reactor.isVetoed());
  ASSERT_FALSE(ltId.isNull());
  EXPECT_TRUE(ltId.isErased());
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
  EXPECT_EQ(m_db->transactionDepth(), 0);
}

// Copying needs the database-level deep clone, which the kit does not have yet: the check-out
// says so and leaves nothing behind.
TEST_F(DbLtManagerTest, CheckOutStopsAtTheCloneAndCleansUp) {
  const VyDbObjectId a = addEntity(m_origin);
  VyDbObjectId ltId;
  EXPECT_EQ(checkOut({a}, ltId), eNotImplementedYet);
  EXPECT_EQ(m_reactor.events, (std::vector<std::string>{"beginCheckOut", "abort"}));
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
  EXPECT_TRUE(ltId.isNull() || ltId.isErased());
  EXPECT_EQ(m_db->transactionDepth(), 0);
  EXPECT_EQ(visibilityOf(a), kVyDbVisible);
}

// The destination block's draw order is set aside during a check-out; a failed one leaves it
// where it was.
TEST_F(DbLtManagerTest, FailedCheckOutKeepsTheDrawOrder) {
  const VyDbObjectId a = addEntity(m_origin);
  ASSERT_TRUE(open(m_dest)->sortentsTable(true));
  const VyDbObjectId dictId = open(m_dest, kVyDbForRead)->getExtensionDictionaryId();
  VyDbObjectId ltId;
  EXPECT_EQ(checkOut({a}, ltId), eNotImplementedYet);
  VySmartPtr<VyDbDictionary> dict = openAs<VyDbDictionary>(dictId);
  EXPECT_TRUE(dict->has(VyString(u"ACAD_SORTENTS")));
  EXPECT_FALSE(dict->has(VyString(u"ACAD_REFEDIT")));
}

TEST_F(DbLtManagerTest, EmptyPrimaryListFailsWithInvalidIndex) {
  const VyDbObjectId a = addEntity(m_origin);
  VyDbObjectId ltId;
  EXPECT_EQ(checkOut({VyDbObjectId(), a}, ltId), eInvalidIndex);
  EXPECT_EQ(m_reactor.events, (std::vector<std::string>{"beginCheckOut", "abort"}));
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
}

// An open edit as a check-out leaves it: copies in the destination block, originals hidden,
// the block reference on its temporary layer.
class DbLtOpenEditTest : public DbLtManagerTest {
protected:
  void SetUp() override {
    DbLtManagerTest::SetUp();
    m_ltId = addTransaction();
    m_copy = addCopy(m_ltId, Lt::kMember);
    m_secondary = addEntity(m_origin);
    lt(m_ltId)->setWorkSetFlags(m_secondary, Lt::kMember | Lt::kInOriginBlock);
    m_addedBefore = addEntity(m_dest);
    lt(m_ltId)->setWorkSetFlags(m_addedBefore, Lt::kMember | Lt::kAdded);
    lt(m_ltId)->startRefEditLayer(m_ref);
    vyDbSetCurrentLongTransactionId(m_db.get(), m_ltId);
  }
  VyDbObjectId m_ltId, m_secondary, m_addedBefore;
  Copy m_copy;
};

TEST_F(DbLtOpenEditTest, AppendedObjectsJoinTheWorkSetAsNew) {
  VyStaticRxObject<VyApLongTransactionDatabaseReactor> watch;
  m_db->addReactor(&watch);
  const VyDbObjectId late = addEntity(m_dest);
  const VyDbObjectId elsewhere = addEntity(m_origin);
  m_db->removeReactor(&watch);
  VySmartPtr<Lt> t = lt(m_ltId, kVyDbForRead);
  EXPECT_EQ(flagsOf(t.get(), late), Lt::kMember | Lt::kAdded | Lt::kCreatedAfter);
  EXPECT_FALSE(t->workSetHas(elsewhere, true));
}

TEST_F(DbLtOpenEditTest, AbortRestoresTheOriginals) {
  EXPECT_EQ(visibilityOf(m_copy.original), kVyDbInvisible);
  EXPECT_EQ(m_manager->abortLongTransaction(m_ltId, false), eOk);
  EXPECT_EQ(visibilityOf(m_copy.original), kVyDbVisible);
  EXPECT_TRUE(m_copy.copy.isErased());
  EXPECT_FALSE(m_addedBefore.isErased());
  EXPECT_FALSE(m_secondary.isErased());
  EXPECT_EQ(openAs<VyDbEntity>(m_ref)->layerId(), m_walls);
  EXPECT_TRUE(layerNamed(u"WALLS-RefEdit0").isNull());
  EXPECT_TRUE(m_ltId.isErased());
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
  EXPECT_EQ(m_reactor.events, (std::vector<std::string>{"abort"}));
}

TEST_F(DbLtOpenEditTest, AbortKeepingObjects) {
  EXPECT_EQ(m_manager->abortLongTransaction(m_ltId, true), eOk);
  EXPECT_FALSE(m_copy.copy.isErased());
  EXPECT_TRUE(m_ltId.isErased());
}

TEST_F(DbLtOpenEditTest, CheckInAfterEveryCopyWasErasedErasesTheOriginals) {
  openAs<VyDbEntity>(m_copy.copy, kVyDbForWrite)->erase();
  openAs<VyDbEntity>(m_addedBefore, kVyDbForWrite)->erase();
  VySmartPtr<VyDbIdMapping> unused = vyDbCreateIdMappingWithContext(8);
  EXPECT_EQ(m_manager->checkIn(m_ltId, *unused, false), eOk);
  EXPECT_TRUE(m_copy.original.isErased());
  EXPECT_FALSE(m_secondary.isErased());
  EXPECT_EQ(openAs<VyDbEntity>(m_ref)->layerId(), m_walls);
  EXPECT_TRUE(m_ltId.isErased());
  EXPECT_TRUE(m_manager->currentLongTransactionFor(m_db.get()).isNull());
  EXPECT_EQ(m_reactor.events, (std::vector<std::string>{"beginCheckIn", "endCheckIn"}));
  EXPECT_EQ(m_db->transactionDepth(), 0);
}

TEST_F(DbLtOpenEditTest, CheckInOfLiveCopiesNeedsTheCloneAndChangesNothing) {
  VySmartPtr<VyDbIdMapping> unused = vyDbCreateIdMapping();
  EXPECT_EQ(m_manager->checkIn(VyDbObjectId(), *unused, false), eInvalidInput);
  EXPECT_EQ(m_manager->checkIn(m_ltId, *unused, false), eNotImplementedYet);
  EXPECT_FALSE(m_ltId.isErased());
  EXPECT_FALSE(m_copy.original.isErased());
  EXPECT_EQ(m_db->transactionDepth(), 0);
}

// ---- Extension ------------------------------------------------------------------------------

TEST_F(DbLtOpenEditTest, ExtensionReadsTheEdit) {
  VyDbBaseLongTransactionPEImpl* pe = vyDbBaseLongTransactionPE();
  VySmartPtr<Lt> t = lt(m_ltId, kVyDbForRead);
  EXPECT_EQ(pe->destinationBlockId(t.get()), m_dest);
  EXPECT_EQ(pe->transactionDatabase(t.get()), m_db.get());
  EXPECT_TRUE(pe->isInWorkSet(t.get(), m_copy.copy));
  EXPECT_FALSE(pe->isInWorkSet(t.get(), m_copy.original));

  std::vector<VyDbObjectId> seen;
  VySmartPtr<VyRxIterator> it = pe->newWorkSetIterator(t.get(), false, false);
  for (; !it->done(); it->next()) {
    VySmartPtr<VyRxObject> object = it->object();
    ASSERT_NE(VyDbObject::cast(object.get()), nullptr);
    seen.push_back(VyDbObject::cast(object.get())->objectId());
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(it->object().get(), nullptr);

  try {
    pe->isInWorkSet(nullptr, m_copy.copy);
    ADD_FAILURE() << "null was taken";
  } catch (const VyError& e) {
    EXPECT_EQ(e.resultCode(), eNullObjectPointer);
  }
  VySmartPtr<VyDbObject> block = m_dest.openOrThrow(kVyDbForRead);
  for (auto call :
       {+[](VyDbBaseLongTransactionPEImpl*p, const VyRxObject*o) { p->destinationBlockId(o); },
        +[](VyDbBaseLongTransactionPEImpl*p, const VyRxObject*o) {
          p->newWorkSetIterator(o, true, true);
        }}) {
    try {
      call(pe, block.get());
      ADD_FAILURE() << "another class was taken";
    } catch (const VyError& e) {
      EXPECT_EQ(e.resultCode(), eNotThatKindOfClass);
    }
  }
}

} // namespace
