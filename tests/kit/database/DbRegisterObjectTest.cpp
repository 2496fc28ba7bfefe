// Making objects database-resident, the class list, the standard records and dictionaries of a
// database, and the creators of the built-in objects.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/kit/database/DbScaleListTestSupport.h"
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

using DbRegisterObjectTest = DbObjTestRuntime;

// The text of the VyError that f throws (empty when it throws none).
template <class F> VyString dbRegisterObjectErrorText(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.description();
  }
  return VyString();
}

} // namespace

TEST_F(DbRegisterObjectTest, NullAndAlreadyResidentObjectsGiveTheNullIdAndChangeNothing) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> a = DbObjTestObject::make();
  const VyDbObjectId aId = db->registerObject(a.get());
  db->clearObjectsAddedFlag();
  EXPECT_TRUE(db->registerObject(nullptr).isNull());
  EXPECT_TRUE(db->registerObject(a.get(), VyDbObjectId(), VyDbHandle(0x77)).isNull());
  EXPECT_EQ(a->objectId(), aId);
  EXPECT_EQ(db->stubCount(), 2u);
  EXPECT_FALSE(db->hasObjectsAddedFlag());
}

TEST_F(DbRegisterObjectTest, RegistrationGivesHandleOwnerAndMarks) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  // A stored seed ahead of the handle map is the next handle.
  db->setHandseed(VyDbHandle(0x40));
  VySmartPtr<DbObjTestObject> owner = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> child = DbObjTestObject::make();
  const VyDbObjectId ownerId = db->registerObject(owner.get());
  EXPECT_EQ(ownerId.getHandleRef(), VyDbHandle(0x40));
  EXPECT_TRUE(db->hasObjectsAddedFlag());
  db->clearObjectsAddedFlag();
  EXPECT_FALSE(db->hasObjectsAddedFlag());
  const VyDbObjectId childId = db->registerObject(child.get(), ownerId);
  EXPECT_EQ(childId.getHandleRef(), VyDbHandle(0x41));
  EXPECT_TRUE(db->hasObjectsAddedFlag());
  EXPECT_EQ(child->getOwnerId(), ownerId);
  EXPECT_EQ(child->database(), db.get());
  EXPECT_TRUE(child->isWriteEnabled());
  EXPECT_TRUE(child->isModified());
}

TEST_F(DbRegisterObjectTest, SecondObjectUnderAHandleIsRefusedAndTheFirstKept) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> first = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> second = DbObjTestObject::make();
  const VyDbObjectId id = db->registerObject(first.get(), VyDbObjectId(), VyDbHandle(0x2A));
  db->clearObjectsAddedFlag();
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { db->registerObject(second.get(), VyDbObjectId(), VyDbHandle(0x2A)); }),
            eHandleAlreadyExists);
  EXPECT_EQ(id.stub()->object(), static_cast<VyRxObject*>(first.get()));
  EXPECT_EQ(first->objectId(), id);
  EXPECT_FALSE(second->isDatabaseResident());
  EXPECT_EQ(second->database(), nullptr);
  EXPECT_FALSE(db->hasObjectsAddedFlag());
  EXPECT_EQ(db->stubCount(), 2u);
  // The refused object can still join under a free handle.
  EXPECT_EQ(db->registerObject(second.get()).getHandleRef(), VyDbHandle(0x2B));
}

TEST_F(DbRegisterObjectTest, LargestHandleNeitherWrapsTheSeedNorHandsOutAHandleTwice) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  db->setHandseed(VyDbHandle(UINT64_MAX));
  VySmartPtr<DbObjTestObject> top = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> next = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(top.get()).getHandleRef(), VyDbHandle(UINT64_MAX));
  EXPECT_EQ(db->handseed(), VyDbHandle(UINT64_MAX));
  // No handle is left: the next one is refused rather than given handle 0 or the same handle.
  EXPECT_EQ(dbObjTestErrorCode([&] { db->registerObject(next.get()); }), eHandleAlreadyExists);
  EXPECT_FALSE(next->isDatabaseResident());
  EXPECT_EQ(top->objectId().getHandleRef(), VyDbHandle(UINT64_MAX));
  EXPECT_EQ(db->objectId().getHandleRef(), VyDbHandle(0));
  EXPECT_EQ(db->stubCount(), 2u);
}

TEST_F(DbRegisterObjectTest, ObjectThatIsNotOpenIsRefusedBeforeAnythingChanges) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  const uint32_t openBits =
      VyDbObjectImpl::kReadEnabled | VyDbObjectImpl::kWriteEnabled | VyDbObjectImpl::kNotifyEnabled;
  const uint32_t saved = obj->flagWord();
  obj->flagWord() &= ~openBits;
  EXPECT_EQ(dbObjTestErrorCode([&] { db->registerObject(obj.get()); }), eNotOpenedForRead);
  obj->flagWord() = saved;
  EXPECT_FALSE(obj->isDatabaseResident());
  EXPECT_EQ(db->stubCount(), 1u);
  EXPECT_FALSE(db->hasClassListEntry(VyString(u"AcDbObject")));
}

TEST_F(DbRegisterObjectTest, ClassListGetsOneEntryPerClassAndNoneForFixedTypes) {
  VyDbDictionary::rxInit();
  {
    VySmartPtr<VyDbDatabase> db = newDatabase();
    VySmartPtr<DbObjTestObject> a = DbObjTestObject::make();
    VySmartPtr<DbObjTestObject> b = DbObjTestObject::make();
    VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
    db->registerObject(a.get());
    db->registerObject(b.get());
    db->registerObject(dict.get());
    EXPECT_TRUE(db->hasClassListEntry(VyString(u"AcDbObject")));
    EXPECT_TRUE(db->hasClassListEntry(VyString(u"ACDBOBJECT")));
    EXPECT_EQ(db->dbImpl()->m_classList.size(), 1u);
    EXPECT_FALSE(db->hasClassListEntry(VyDbDictionary::desc()->name()));
  }
  VyDbDictionary::rxUninit();
}

TEST_F(DbRegisterObjectTest, XrefIdMappingIsHeldWhileSetAndNamesItsBlock) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> block = DbObjTestObject::make();
  const VyDbObjectId blockId = db->registerObject(block.get());
  VySmartPtr<VyDbIdMappingImpl> mapping(new VyRxObjectImpl<VyDbIdMappingImpl>(), kVyRxObjAttach);
  mapping->setXrefBlockId(blockId);

  VyDbDatabase::setXrefIdMapping(db.get(), mapping.get());
  EXPECT_EQ(db->xrefIdMapping(), mapping.get());
  EXPECT_EQ(db->xrefBlockId(), blockId);
  EXPECT_EQ(mapping->referenceCount(), 2u);
  VyDbDatabase::setXrefIdMapping(db.get(), mapping.get()); // the same mapping: no second hold
  EXPECT_EQ(mapping->referenceCount(), 2u);

  VyDbDatabase::setXrefIdMapping(db.get(), nullptr);
  EXPECT_EQ(db->xrefIdMapping(), nullptr);
  EXPECT_TRUE(db->xrefBlockId().isNull());
  EXPECT_EQ(mapping->referenceCount(), 1u);

  // A database that goes away while a mapping is set lets it go.
  VyDbDatabase::setXrefIdMapping(db.get(), mapping.get());
  block = nullptr;
  db = nullptr;
  EXPECT_EQ(mapping->referenceCount(), 1u);
}

TEST_F(DbRegisterObjectTest, BuiltInCreatorsNameTheMissingClass) {
  EXPECT_EQ(vyDbClassForFixedType(50), nullptr);
  VyResult code = eOk;
  try {
    vyDbCreateFixedTypeObject(50, u"VyDbLayerTable");
  } catch (const VyError& e) {
    code = e.code();
    EXPECT_EQ(e.description(), VyString(u"VyDbLayerTable is not loaded"));
  }
  EXPECT_EQ(code, eExtendedError);
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCreateFromClassRecord(nullptr); }), eNotInitializedYet);
  EXPECT_EQ(
      dbObjTestErrorCode([] { vyDbCreateFromClassRecord(VyDbDictionaryWithDefault::desc()); }),
      eNotInitializedYet);
}

// ---- Built-in creators and standard records with the symbol tables registered -----------------

namespace {

class DbRegisterObjectTablesTest : public DbSymTabFixture {};

VySmartPtr<VyRxObject> dbRegisterObjectMakePlain() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new DbObjTestObject()), kVyRxObjAttach);
}

} // namespace

TEST_F(DbRegisterObjectTablesTest, FixedTypeCreatorsMakeNewObjectsOfTheirClass) {
  struct Row {
    int32_t type;
    const char16_t* name;
    VyRxClass* cls;
  };
  const Row rows[] = {
      {50, u"VyDbLayerTable", VyDbLayerTable::desc()},
      {52, u"VyDbTextStyleTable", VyDbTextStyleTable::desc()},
      {56, u"VyDbLinetypeTable", VyDbLinetypeTable::desc()},
      {60, u"VyDbViewTable", VyDbViewTable::desc()},
      {62, u"VyDbUCSTable", VyDbUCSTable::desc()},
      {64, u"VyDbViewportTable", VyDbViewportTable::desc()},
      {66, u"VyDbRegAppTable", VyDbRegAppTable::desc()},
      {68, u"VyDbDimStyleTable", VyDbDimStyleTable::desc()},
      {70, u"VyDbVXTable", VyDbVXTable::desc()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    VySmartPtr<VyDbObject> made = vyDbCreateFixedTypeObject(row.type, row.name);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->runtimeClass(), row.cls);
    EXPECT_EQ(made->referenceCount(), 1u);
    EXPECT_FALSE(made->isDatabaseResident());
    EXPECT_TRUE(made->isWriteEnabled());
  }
}

TEST_F(DbRegisterObjectTablesTest, CreatorRefusesAnObjectOfAnotherClass) {
  // A class registered at a free fixed type whose constructor makes something else.
  int32_t freeType = -1;
  for (int32_t t = 82; t > 0 && freeType < 0; --t)
    if (!vyDbClassForFixedType(t))
      freeType = t;
  ASSERT_GT(freeType, 0);
  VyDbDwgClassMap::registerClass(freeType, VyDbObject::desc(), dbRegisterObjectMakePlain,
                                 VyString(u"DbRegisterObjectOddClass"), VyString(u"ODD"), 0, 0, 0,
                                 0);
  EXPECT_THROW(vyDbCreateFixedTypeObject(freeType, u"DbRegisterObjectOddClass"),
               VyError_NotThatKindOfClass);
  VyDbDwgClassMap::unregisterClass(freeType);
}

TEST_F(DbRegisterObjectTablesTest, LayerZeroIsLookedUpOnceAndAgainWhenErased) {
  const VyDbObjectId layers = installTable<VyDbLayerTable>(VyDbDatabase::kLayerTable);
  const VyDbObjectId zero = addRecord<DbSymTabLayerRecord>(layers, u"0");
  EXPECT_EQ(m_db->layerZeroId(), zero);
  EXPECT_EQ(m_db->layerZeroId(), zero);
  ASSERT_EQ(openRecord(zero, kVyDbForWrite)->erase(true), eOk);
  const VyDbObjectId newZero = addRecord<DbSymTabLayerRecord>(layers, u"0");
  EXPECT_EQ(m_db->layerZeroId(), newZero);
  // Without "Defpoints" and without create, nothing is made.
  EXPECT_TRUE(m_db->defpointsLayerId(false).isNull());
  EXPECT_EQ(m_db->undoSuppressionCount(), 1); // a new database starts suppressed
}

TEST_F(DbRegisterObjectTablesTest, FirstStyleSkipsErasedRecords) {
  const VyDbObjectId styles = installTable<VyDbTextStyleTable>(VyDbDatabase::kTextStyleTable);
  EXPECT_TRUE(m_db->firstTextStyleId().isNull());
  const VyDbObjectId a = addRecord<DbSymTabStyleRecord>(styles, u"A");
  const VyDbObjectId b = addRecord<DbSymTabStyleRecord>(styles, u"B");
  EXPECT_EQ(m_db->firstTextStyleId(), a);
  ASSERT_EQ(openRecord(a, kVyDbForWrite)->erase(true), eOk);
  EXPECT_EQ(m_db->firstTextStyleId(), b);
  ASSERT_EQ(openRecord(b, kVyDbForWrite)->erase(true), eOk);
  EXPECT_TRUE(m_db->firstTextStyleId().isNull());
  // No dimension style table: no first dimension style.
  EXPECT_TRUE(m_db->firstDimStyleId().isNull());
}

TEST_F(DbRegisterObjectTablesTest, RegisterAppNameAddsOnlyNewNames) {
  addApp(u"ACAD");
  EXPECT_FALSE(m_db->registerAppName(VyString(u"ACAD")));
  EXPECT_FALSE(m_db->registerAppName(VyString(u"acad")));
  EXPECT_TRUE(m_db->registerAppName(VyString(u"PLOTMELD_APP")));
  VySmartPtr<VyDbSymbolTable> table = open(m_appTable, kVyDbForRead);
  EXPECT_TRUE(table->has(VyString(u"PLOTMELD_APP")));
  EXPECT_FALSE(m_db->registerAppName(VyString(u"PLOTMELD_APP")));
}

TEST_F(DbRegisterObjectTablesTest, TableOfTheWrongClassIsRefused) {
  // The layer table id names the registered-application table.
  m_db->setRootObjectId(VyDbDatabase::kLayerTable, m_appTable);
  EXPECT_THROW(m_db->layerZeroId(), VyError_NotThatKindOfClass);
}

// ---- Standard dictionaries ----------------------------------------------------------------------

namespace {

class DbRegisterObjectDictTest : public DbScaleListTestRuntime {
protected:
  VyDbObjectId rootEntry(const char16_t* key) {
    return openAs<VyDbDictionary>(m_rootId, kVyDbForRead)->getIdByKey(VyString(key));
  }
};

} // namespace

TEST_F(DbRegisterObjectDictTest, GettersCreateTheirDictionaryOnceAndCacheIt) {
  struct Row {
    VyDbObjectId (VyDbDatabase::*getter)(bool);
    const char16_t* key;
  };
  const Row rows[] = {
      {&VyDbDatabase::groupDictionaryId, u"ACAD_GROUP"},
      {&VyDbDatabase::layoutDictionaryId, u"ACAD_LAYOUT"},
      {&VyDbDatabase::plotSettingsDictionaryId, u"ACAD_PLOTSETTINGS"},
      {&VyDbDatabase::colorDictionaryId, u"ACAD_COLOR"},
      {&VyDbDatabase::tableStyleDictionaryId, u"ACAD_TABLESTYLE"},
      {&VyDbDatabase::mleaderStyleDictionaryId, u"ACAD_MLEADERSTYLE"},
      {&VyDbDatabase::detailViewStyleDictionaryId, u"ACAD_DETAILVIEWSTYLE"},
      {&VyDbDatabase::sectionViewStyleDictionaryId, u"ACAD_SECTIONVIEWSTYLE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(VyString(row.key).toUtf8());
    VyDbDatabase* db = m_db.get();
    EXPECT_TRUE((db->*row.getter)(false).isNull());
    EXPECT_TRUE(rootEntry(row.key).isNull());
    const VyDbObjectId made = (db->*row.getter)(true);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(rootEntry(row.key), made);
    EXPECT_TRUE(openAs<VyDbDictionary>(made, kVyDbForRead));
    EXPECT_EQ((db->*row.getter)(true), made);
    EXPECT_EQ((db->*row.getter)(false), made);
    EXPECT_EQ(m_db->undoSuppressionCount(), 1); // a new database starts suppressed
  }
}

TEST_F(DbRegisterObjectDictTest, ExistingDictionaryIsFoundAndAnErasedCacheLookedUpAgain) {
  const VyDbObjectId existing = addRootDictionary(u"ACAD_GROUP");
  EXPECT_EQ(m_db->groupDictionaryId(false), existing);
  ASSERT_EQ(openAs<VyDbDictionary>(existing, kVyDbForWrite)->erase(true), eOk);
  const VyDbObjectId again = m_db->groupDictionaryId(true);
  ASSERT_FALSE(again.isNull());
  EXPECT_NE(again, existing);
  EXPECT_FALSE(again.isErased());
  EXPECT_EQ(rootEntry(u"ACAD_GROUP"), again);
}

TEST_F(DbRegisterObjectDictTest, EmptyScaleListIsReplacedWhenCreating) {
  const VyDbObjectId empty = addRootDictionary(u"ACAD_SCALELIST");
  const VyDbObjectId filled = m_db->scaleListDictionaryId(true);
  ASSERT_FALSE(filled.isNull());
  EXPECT_NE(filled, empty);
  EXPECT_TRUE(empty.isErased());
  EXPECT_EQ(rootEntry(u"ACAD_SCALELIST"), filled);
  EXPECT_GT(openAs<VyDbDictionary>(filled, kVyDbForRead)->numEntries(), 0u);
  EXPECT_EQ(m_db->scaleListDictionaryId(true), filled);
  EXPECT_EQ(m_db->undoSuppressionCount(), 1); // a new database starts suppressed
}

TEST_F(DbRegisterObjectDictTest, ScaleListEntryThatIsNoDictionaryIsReplaced) {
  {
    VySmartPtr<VyDbDictionary> root = openAs<VyDbDictionary>(m_rootId, kVyDbForWrite);
    VySmartPtr<VyDbScale> stray = makeScale(u"1:1", 1.0, 1.0);
    root->setAt(VyString(u"ACAD_SCALELIST"), stray.get());
  }
  const VyDbObjectId list = m_db->scaleListDictionaryId(true);
  ASSERT_TRUE(openAs<VyDbDictionary>(list, kVyDbForRead));
  EXPECT_GT(openAs<VyDbDictionary>(list, kVyDbForRead)->numEntries(), 0u);
}

TEST_F(DbRegisterObjectDictTest, EmptyScaleListIsKeptWithoutCreate) {
  EXPECT_TRUE(m_db->scaleListDictionaryId(false).isNull());
  const VyDbObjectId empty = addRootDictionary(u"ACAD_SCALELIST");
  EXPECT_EQ(m_db->scaleListDictionaryId(false), empty);
  EXPECT_EQ(openAs<VyDbDictionary>(empty, kVyDbForRead)->numEntries(), 0u);
}

TEST_F(DbRegisterObjectDictTest, PlotStyleNameCreationFailsCleanlyWithoutThePlaceholderClass) {
  VyDbDictionaryWithDefault::rxInit();
  if (vyDbClassForFixedType(80) == nullptr) {
    EXPECT_EQ(dbRegisterObjectErrorText([&] { m_db->plotStyleNameDictionaryId(true); }),
              VyString(u"VyDbPlaceHolder is not loaded"));
    // The suppression raised for the creation is lowered again.
    EXPECT_EQ(m_db->undoSuppressionCount(), 1); // a new database starts suppressed
  }
  VyDbDictionaryWithDefault::rxUninit();
  // Without the create flag nothing is needed.
  EXPECT_TRUE(m_db->plotStyleNameDictionaryId(false).isNull());
}
