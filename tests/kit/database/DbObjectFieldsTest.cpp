// The object's field dictionary: finding fields of resident objects and of objects outside a
// database, and moving in-memory fields into the resident extension dictionary.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyString.h"

namespace {

class DbObjFieldsTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A resident object, closed.
  VyDbObjectId addObject(const VyDbObjectId& owner = VyDbObjectId()) {
    VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
    return m_db->registerObject(o.get(), owner);
  }
  // A resident dictionary, closed.
  VyDbObjectId addDictionary() {
    VySmartPtr<VyDbDictionary> d(new VyDbDictionary(), kVyRxObjAttach);
    return m_db->registerObject(d.get());
  }
  static VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(o.get()));
  }
  // Stores the object under the key of the dictionary.
  static void put(const VyDbObjectId& dictId, const char16_t* key, const VyDbObjectId& id) {
    VySmartPtr<VyDbDictionary> d = openDict(dictId, kVyDbForWrite);
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    d->putEntry(VyString(key), o.get());
  }
  // A new field under the key of the dictionary.
  VyDbObjectId addField(const VyDbObjectId& dictId, const char16_t* key) {
    const VyDbObjectId id = addObject();
    put(dictId, key, id);
    return id;
  }
  // The object's extension dictionary, made when missing.
  static VyDbObjectId extDictOf(const VyDbObjectId& objectId) {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForWrite);
    o->impl()->ensureExtensionDictionary();
    return o->impl()->m_extDictId;
  }
  static VyDbObjectId ownerOf(const VyDbObjectId& id) { return id.stub()->ownerId(); }

  // An object outside a database whose in-memory extension dictionary holds a (resident) field
  // dictionary with the fields "TEXT" and "HEIGHT".
  VySmartPtr<DbObjTestObject> makeInMemoryFieldsObject(VyDbObject*& extDict) {
    m_memFieldDictId = addDictionary();
    m_textFieldId = addField(m_memFieldDictId, u"TEXT");
    m_heightFieldId = addField(m_memFieldDictId, u"HEIGHT");
    VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
    VyDbDictionary* memExt = new VyDbDictionary();
    VySmartPtr<VyDbObject> fields = m_memFieldDictId.openOrThrow(kVyDbForWrite);
    memExt->putEntry(VyString(u"ACAD_FIELD"), fields.get());
    o->impl()->m_pInMemoryExtDict = memExt; // the object takes this reference
    extDict = memExt;
    return o;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_memFieldDictId;
  VyDbObjectId m_textFieldId;
  VyDbObjectId m_heightFieldId;
};

} // namespace

TEST_F(DbObjFieldsTest, ResidentObjectFindsFieldsOnlyThroughItsFieldDictionary) {
  const VyDbObjectId objectId = addObject();
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
    EXPECT_TRUE(o->fieldDictionaryId().isNull());
    EXPECT_FALSE(o->hasFields());
    EXPECT_TRUE(o->fieldDictionary(kVyDbForRead).isNull());
    EXPECT_TRUE(o->getField(VyString(u"TEXT")).isNull());
  }
  // An extension dictionary without "ACAD_FIELD" gives no fields, even for a matching key.
  const VyDbObjectId extId = extDictOf(objectId);
  addField(extId, u"TEXT");
  {
    VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
    EXPECT_FALSE(o->hasFields());
    EXPECT_TRUE(o->getField(VyString(u"TEXT")).isNull());
  }
  const VyDbObjectId fieldDictId = addDictionary();
  put(extId, u"ACAD_FIELD", fieldDictId);
  const VyDbObjectId fieldId = addField(fieldDictId, u"TEXT");

  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(o->fieldDictionaryId(), fieldDictId);
  EXPECT_TRUE(o->hasFields());
  VySmartPtr<VyDbDictionary> opened = o->fieldDictionary(kVyDbForWrite);
  ASSERT_FALSE(opened.isNull());
  EXPECT_TRUE(opened->isWriteEnabled());
  opened.release();

  VySmartPtr<VyDbObject> field = o->getField(VyString(u"text"), kVyDbForWrite);
  ASSERT_FALSE(field.isNull());
  EXPECT_EQ(field->objectId(), fieldId);
  EXPECT_TRUE(field->isWriteEnabled());
  EXPECT_TRUE(o->getField(VyString(u"HEIGHT")).isNull());
}

TEST_F(DbObjFieldsTest, FieldEntryThatIsNoDictionaryOpensNothing) {
  const VyDbObjectId objectId = addObject();
  const VyDbObjectId notDict = addObject();
  put(extDictOf(objectId), u"ACAD_FIELD", notDict);
  VySmartPtr<VyDbObject> o = objectId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(o->fieldDictionaryId(), notDict);
  EXPECT_TRUE(o->fieldDictionary(kVyDbForRead).isNull());
  EXPECT_TRUE(o->getField(VyString(u"TEXT")).isNull());
}

TEST_F(DbObjFieldsTest, ClosedObjectRefusesFieldQueries) {
  const VyDbObjectId objectId = addObject();
  VyDbObject* closed = VyDbObject::cast(objectId.stub()->object());
  ASSERT_NE(closed, nullptr);
  ASSERT_FALSE(closed->isReadEnabled());
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->fieldDictionaryId(); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->hasFields(); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->getField(VyString(u"TEXT")); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->adoptInMemoryFields(); }), eNotOpenedForRead);
}

TEST_F(DbObjFieldsTest, ObjectOutsideADatabaseLooksInItsInMemoryExtensionDictionary) {
  VyDbObject* memExt = nullptr;
  VySmartPtr<DbObjTestObject> o = makeInMemoryFieldsObject(memExt);
  VySmartPtr<VyDbObject> field = o->getField(VyString(u"TEXT"));
  ASSERT_FALSE(field.isNull());
  EXPECT_EQ(field->objectId(), m_textFieldId);
  field.release();
  EXPECT_TRUE(o->getField(VyString(u"WIDTH")).isNull());
  // Only resident objects have a field dictionary id.
  EXPECT_TRUE(o->fieldDictionaryId().isNull());

  VySmartPtr<DbObjTestObject> bare = DbObjTestObject::make();
  EXPECT_TRUE(bare->getField(VyString(u"TEXT")).isNull());
}

TEST_F(DbObjFieldsTest, ResidentObjectAdoptsItsInMemoryFields) {
  VyDbObject* memExt = nullptr;
  VySmartPtr<DbObjTestObject> o = makeInMemoryFieldsObject(memExt);
  memExt->addReference(); // to see the object let it go
  const uint32_t held = memExt->referenceCount();

  // Not resident yet: refused, nothing taken.
  EXPECT_EQ(dbObjTestErrorCode([&] { o->adoptInMemoryFields(); }), eNoDatabase);
  EXPECT_EQ(o->impl()->m_pInMemoryExtDict, memExt);

  const VyDbObjectId objectId = m_db->registerObject(o.get());
  o->adoptInMemoryFields();
  EXPECT_EQ(o->impl()->m_pInMemoryExtDict, nullptr);
  EXPECT_EQ(memExt->referenceCount(), held - 1);
  memExt->releaseReference();

  ASSERT_TRUE(o->hasFields());
  const VyDbObjectId newFieldDictId = o->fieldDictionaryId();
  EXPECT_NE(newFieldDictId, m_memFieldDictId);
  EXPECT_EQ(ownerOf(newFieldDictId), o->getExtensionDictionaryId());
  EXPECT_EQ(ownerOf(o->getExtensionDictionaryId()), objectId);
  for (const VyDbObjectId& fieldId : {m_textFieldId, m_heightFieldId})
    EXPECT_EQ(ownerOf(fieldId), newFieldDictId);
  VySmartPtr<VyDbObject> text = o->getField(VyString(u"TEXT"));
  VySmartPtr<VyDbObject> height = o->getField(VyString(u"HEIGHT"));
  ASSERT_FALSE(text.isNull());
  ASSERT_FALSE(height.isNull());
  EXPECT_EQ(text->objectId(), m_textFieldId);
  EXPECT_EQ(height->objectId(), m_heightFieldId);
}

TEST_F(DbObjFieldsTest, AdoptingWithoutInMemoryFieldsMakesNoExtensionDictionary) {
  // No in-memory dictionary at all.
  VySmartPtr<DbObjTestObject> plain = DbObjTestObject::make();
  m_db->registerObject(plain.get());
  plain->adoptInMemoryFields();
  EXPECT_TRUE(plain->getExtensionDictionaryId().isNull());

  // An in-memory dictionary without "ACAD_FIELD" is released all the same.
  VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
  VyDbDictionary* memExt = new VyDbDictionary();
  o->impl()->m_pInMemoryExtDict = memExt;
  memExt->addReference();
  m_db->registerObject(o.get());
  o->adoptInMemoryFields();
  EXPECT_EQ(o->impl()->m_pInMemoryExtDict, nullptr);
  EXPECT_EQ(memExt->referenceCount(), 1u);
  memExt->releaseReference();
  EXPECT_TRUE(o->getExtensionDictionaryId().isNull());
  EXPECT_FALSE(o->hasFields());
}
