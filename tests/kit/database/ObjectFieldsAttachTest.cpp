// Attaching fields to objects and detaching them: the "ACAD_FIELD" dictionary made and dropped,
// the drawing's field list, objects outside a database, and the field list's own operations and
// stored forms.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyString.h"

namespace {

class ObjFieldsAttachTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbFieldList::rxInit();
    m_db = newDatabase();
    VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(root.get()));
  }
  void TearDown() override {
    m_db.release();
    VyDbFieldList::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  VyDbObjectId addObject() {
    VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
    return m_db->registerObject(o.get());
  }
  static VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id,
                                             VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(o.get()));
  }
  // A new field (any object stands for one here) attached under the name; closed afterwards.
  VyDbObjectId attach(const VyDbObjectId& objectId, const char16_t* name) {
    VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    return o->setField(VyString(name), field.get());
  }
  VyDbObjectId fieldListId() const {
    return openDict(m_db->namedObjectsDictionaryId())->getIdByKey(VyString(u"ACAD_FIELDLIST"));
  }
  // The listed ids, in order.
  std::vector<VyDbObjectId> listed() const {
    std::vector<VyDbObjectId> ids;
    const VyDbObjectId listId = fieldListId();
    if (listId.isNull())
      return ids;
    VySmartPtr<VyDbObject> o = listId.openOrThrow(kVyDbForRead);
    VyDbFieldList* list = VyDbFieldList::cast(o.get());
    for (uint32_t i = 0; list && i < list->fieldCount(); ++i)
      ids.push_back(list->fieldAt(i));
    return ids;
  }
  static VyDbObjectId fieldDictOf(const VyDbObjectId& objectId) {
    return objectId.openOrThrow(kVyDbForRead)->fieldDictionaryId();
  }

  VySmartPtr<VyDbDatabase> m_db;
};

TEST_F(ObjFieldsAttachTest, FirstFieldMakesTheDictionariesAndIsListed) {
  const VyDbObjectId objectId = addObject();
  VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
  VyDbObjectId fieldId;
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    fieldId = o->setField(VyString(u"TEXT"), field.get());
  }
  ASSERT_FALSE(fieldId.isNull());
  EXPECT_EQ(field->objectId(), fieldId);
  field.release();

  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
  const VyDbObjectId extId = o->getExtensionDictionaryId();
  ASSERT_FALSE(extId.isNull());
  const VyDbObjectId fieldsId = o->fieldDictionaryId();
  ASSERT_FALSE(fieldsId.isNull());
  EXPECT_TRUE(openDict(fieldsId)->isTreatElementsAsHard());
  EXPECT_EQ(fieldsId.stub()->ownerId(), extId);
  EXPECT_EQ(fieldId.stub()->ownerId(), fieldsId);
  EXPECT_EQ(openDict(fieldsId)->getIdByKey(VyString(u"TEXT")), fieldId);
  VySmartPtr<VyDbObject> found = o->getField(VyString(u"TEXT"));
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(found->objectId(), fieldId);
  found.release();
  o.release();

  EXPECT_EQ(listed(), std::vector<VyDbObjectId>{fieldId});
  // A second field shares the dictionaries and joins the list after the first.
  const VyDbObjectId second = attach(objectId, u"HEIGHT");
  EXPECT_EQ(fieldDictOf(objectId), fieldsId);
  EXPECT_EQ(openDict(fieldsId)->entryCount(), 2u);
  EXPECT_EQ(listed(), (std::vector<VyDbObjectId>{fieldId, second}));
}

TEST_F(ObjFieldsAttachTest, RemovingTheLastFieldDropsTheFieldDictionary) {
  const VyDbObjectId objectId = addObject();
  const VyDbObjectId text = attach(objectId, u"TEXT");
  const VyDbObjectId height = attach(objectId, u"HEIGHT");
  const VyDbObjectId fieldsId = fieldDictOf(objectId);

  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    EXPECT_EQ(o->removeField(text), eOk);
  }
  // One field left: the dictionary stays and the removed field leaves the list.
  EXPECT_EQ(fieldDictOf(objectId), fieldsId);
  EXPECT_FALSE(openDict(fieldsId)->hasId(text));
  EXPECT_EQ(listed(), std::vector<VyDbObjectId>{height});

  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    EXPECT_EQ(o->removeFieldByName(VyString(u"height")), eOk);
  }
  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
  EXPECT_FALSE(o->hasFields());
  EXPECT_FALSE(openDict(o->getExtensionDictionaryId())->hasKey(VyString(u"ACAD_FIELD")));
  EXPECT_TRUE(fieldsId.isErased());
  EXPECT_TRUE(listed().empty());
  // The fields themselves are detached, not erased.
  EXPECT_FALSE(text.isErased());
  EXPECT_FALSE(height.isErased());
}

TEST_F(ObjFieldsAttachTest, InvalidArgumentsAndOpenStates) {
  const VyDbObjectId objectId = addObject();
  const VyDbObjectId text = attach(objectId, u"TEXT");
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    // A null id is answered, not thrown, and nothing changes.
    EXPECT_EQ(o->removeField(VyDbObjectId()), eInvalidInput);
    EXPECT_EQ(dbObjTestErrorCode([&] { o->setField(VyString(u"X"), nullptr); }), eInvalidInput);
    // An absent name comes down to a null id.
    EXPECT_EQ(o->removeFieldByName(VyString(u"WIDTH")), eInvalidInput);
  }
  EXPECT_EQ(openDict(fieldDictOf(objectId))->getIdByKey(VyString(u"TEXT")), text);
  EXPECT_EQ(listed(), std::vector<VyDbObjectId>{text});

  VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
    EXPECT_EQ(dbObjTestErrorCode([&] { o->setField(VyString(u"H"), field.get()); }),
              eNotOpenedForWrite);
    EXPECT_EQ(dbObjTestErrorCode([&] { o->removeField(text); }), eNotOpenedForWrite);
  }
  VyDbObject* closed = VyDbObject::cast(objectId.stub()->object());
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->setField(VyString(u"H"), field.get()); }),
            eNotOpenedForRead);
  EXPECT_EQ(closed->removeField(VyDbObjectId()), eInvalidInput);
  EXPECT_TRUE(field->objectId().isNull());
}

TEST_F(ObjFieldsAttachTest, EntryUnderFieldKeyThatIsNoDictionaryIsRefused) {
  const VyDbObjectId objectId = addObject();
  const VyDbObjectId other = addObject();
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    o->impl()->ensureExtensionDictionary();
    VySmartPtr<VyDbDictionary> ext = openDict(o->impl()->m_extDictId, kVyDbForWrite);
    VySmartPtr<VyDbObject> placed = other.openOrThrow(kVyDbForWrite);
    ext->putEntry(VyString(u"ACAD_FIELD"), placed.get());
  }
  VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { o->setField(VyString(u"TEXT"), field.get()); }),
            eNotThatKindOfClass);
}

TEST_F(ObjFieldsAttachTest, ObjectOutsideADatabaseKeepsFieldsInMemoryUntilResident) {
  VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
  // Neither the object nor the field belongs to a database: no dictionary can hold the field.
  VySmartPtr<DbObjTestObject> loose = DbObjTestObject::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { o->setField(VyString(u"TEXT"), loose.get()); }), eNoDatabase);

  VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
  const VyDbObjectId fieldId = m_db->registerObject(field.get());
  EXPECT_EQ(o->setField(VyString(u"TEXT"), field.get()), fieldId);
  field.release();
  ASSERT_NE(o->impl()->m_pInMemoryExtDict, nullptr);
  EXPECT_TRUE(o->fieldDictionaryId().isNull());
  VySmartPtr<VyDbObject> found = o->getField(VyString(u"TEXT"));
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(found->objectId(), fieldId);
  found.release();
  // The object has no database yet, so the field is not listed.
  EXPECT_TRUE(listed().empty());

  // Made resident, the object takes the fields into its own extension dictionary.
  const VyDbObjectId objectId = m_db->registerObject(o.get());
  EXPECT_EQ(o->impl()->m_pInMemoryExtDict, nullptr);
  ASSERT_TRUE(o->hasFields());
  EXPECT_EQ(fieldId.stub()->ownerId(), o->fieldDictionaryId());
  EXPECT_EQ(o->getExtensionDictionaryId().stub()->ownerId(), objectId);
}

TEST_F(ObjFieldsAttachTest, DrawingWithoutRootDictionaryListsNothing) {
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, VyDbObjectId());
  const VyDbObjectId objectId = addObject();
  const VyDbObjectId text = attach(objectId, u"TEXT");
  EXPECT_EQ(openDict(fieldDictOf(objectId))->getIdByKey(VyString(u"TEXT")), text);
  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
  EXPECT_EQ(o->removeField(text), eOk);
  EXPECT_FALSE(o->hasFields());
}

// ---- The field list ---------------------------------------------------------------------------

class ObjFieldsListTest : public ObjFieldsAttachTest {
protected:
  // A resident list holding three resident ids; closed.
  VyDbObjectId makeList(VyDbObjectId (&ids)[3]) {
    VySmartPtr<VyDbFieldList> list(new VyDbFieldList(), kVyRxObjAttach);
    for (VyDbObjectId& id : ids) {
      id = addObject();
      list->addField(id);
    }
    return m_db->registerObject(list.get());
  }
  static VySmartPtr<VyDbFieldList> openList(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbFieldList>(VyDbFieldList::cast(o.get()));
  }
};

TEST_F(ObjFieldsListTest, ListsEachIdOnceAndKeepsPositionsAfterRemoval) {
  VyDbObjectId ids[3];
  const VyDbObjectId listId = makeList(ids);
  {
    // A listed id changes nothing and needs no write access.
    VySmartPtr<VyDbFieldList> list = openList(listId, kVyDbForRead);
    EXPECT_NO_THROW(list->addField(ids[1]));
    EXPECT_EQ(list->fieldCount(), 3u);
    EXPECT_EQ(dbObjTestErrorCode([&] { list->addField(addObject()); }), eNotOpenedForWrite);
    EXPECT_EQ(dbObjTestErrorCode([&] { list->fieldAt(3); }), eInvalidIndex);
    // An id not listed answers 0 without write access.
    EXPECT_EQ(list->removeField(addObject()), eOk);
  }
  VySmartPtr<VyDbFieldList> list = openList(listId, kVyDbForWrite);
  EXPECT_EQ(list->removeField(ids[0]), eOk);
  ASSERT_EQ(list->fieldCount(), 2u);
  EXPECT_EQ(list->fieldAt(0), ids[1]);
  EXPECT_EQ(list->fieldAt(1), ids[2]);
  // The positions follow: removing the new first entry leaves the last one at 0.
  EXPECT_EQ(list->removeField(ids[1]), eOk);
  ASSERT_EQ(list->fieldCount(), 1u);
  EXPECT_EQ(list->fieldAt(0), ids[2]);
  EXPECT_TRUE(list->hasField(ids[2]));
  EXPECT_FALSE(list->hasField(ids[1]));
}

TEST_F(ObjFieldsListTest, DwgFormKeepsOrderAndDropsIdsWithoutObject) {
  const VyDbObjectId a = addObject();
  const VyDbObjectId b = addObject();
  // An id of a handle that no object holds.
  const VyDbObjectId missing = m_db->idForHandle(VyDbHandle(0x7FFF0), true);
  ASSERT_FALSE(missing.isValid());
  VySmartPtr<VyDbFieldList> list(new VyDbFieldList(), kVyRxObjAttach);
  for (const VyDbObjectId& id : {b, missing, a})
    list->addField(id);
  const VyDbObjectId listId = m_db->registerObject(list.get());
  list.release();

  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openWrite();
  openList(listId, kVyDbForRead)->writeDwgFields(&s);
  const VyArray<uint8_t> bytes = s.closeWrite();

  VySmartPtr<VyDbFieldList> copy(new VyDbFieldList(), kVyRxObjAttach);
  s.openReadBytes(bytes);
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  ASSERT_EQ(copy->fieldCount(), 2u);
  EXPECT_EQ(copy->fieldAt(0), b);
  EXPECT_EQ(copy->fieldAt(1), a);
}

TEST_F(ObjFieldsListTest, DxfFormResolvesHandlesAgainstTheLoadedDrawing) {
  VyDbObjectId ids[3];
  const VyDbObjectId listId = makeList(ids);
  DbDxfRecorder rec(33);
  openList(listId, kVyDbForRead)->writeDxfFields(&rec);
  std::vector<int32_t> codes;
  bool sawIdSet = false;
  for (DbDxfRecItem& item : rec.items) {
    if (item.code == 100 && item.text.compare(u"AcDbIdSet") == 0)
      sawIdSet = true;
    if (!sawIdSet)
      continue;
    codes.push_back(item.code);
    // The recorder gives back handles as integers, as a file reader would read them.
    if (item.code == 330)
      item.integer = int64_t(item.id.handle().value());
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{100, 90, 330, 330, 330, 100}));
  // A handle of no object is dropped.
  DbDxfRecItem stray;
  stray.code = 330;
  stray.integer = 0x7FFF0;
  rec.items.insert(rec.items.end() - 1, stray);

  VySmartPtr<VyDbFieldList> list = openList(listId, kVyDbForWrite);
  rec.readIndex = 0;
  ASSERT_EQ(list->readDxfFields(&rec), eOk);
  ASSERT_EQ(list->fieldCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(list->fieldAt(i), ids[i]);
}

} // namespace
