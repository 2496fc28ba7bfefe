// Dictionaries: keys without regard to case, anonymous keys, replacing, removing and renaming
// entries, iteration orders, the reaction to erased entries, and the DWG and DXF fields; the
// dictionary with a default entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/filers/VyDbCloneFilers.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryImpl.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbDictionaryTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbDictionaryWithDefault::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbDictionaryWithDefault::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A resident dictionary, left open for write in the returned pointer.
  VySmartPtr<VyDbDictionary> newResident(VyDbDictionary* d = nullptr) {
    VySmartPtr<VyDbDictionary> dict(d ? d : new VyDbDictionary(), kVyRxObjAttach);
    m_db->registerObject(dict.get());
    return dict;
  }
  // A new plain object put under the key; returns its id.
  static VyDbObjectId put(VyDbDictionary* dict, const char16_t* key) {
    VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
    return dict->putEntry(VyString(key), o.get());
  }
  static std::vector<std::u16string> keys(const VyDbDictionary* dict, int32_t order) {
    std::vector<std::u16string> out;
    for (VySmartPtr<VyDbDictionaryIterator> it = dict->createIterator(order); !it->done();
         it->next())
      out.emplace_back(it->name().c_str());
    return out;
  }
  VyArray<uint8_t> writeDwg(const VyDbDictionary* dict, VyDbFilerKind kind, int32_t version = 33) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    dict->writeDwgFields(&st);
    return st.closeWrite();
  }
  void readDwg(VyDbDictionary* dict, const VyArray<uint8_t>& bytes, VyDbFilerKind kind,
               int32_t version = 33) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openReadBytes(bytes);
    ASSERT_EQ(dict->readDwgFields(&st), eOk);
  }

  VySmartPtr<VyDbDatabase> m_db;
};

using DbDictKeyList = std::vector<std::u16string>;

// A wblock-clone filer that only counts the owner ids written to it, in the given clone context.
class DbDictWblockCounterBase : public VyDbWblockCloneFiler {
public:
  explicit DbDictWblockCounterBase(int32_t context)
      : VyDbWblockCloneFiler(4096), m_map(nullptr, nullptr, context, VyDb::kDrcIgnore, false) {}
  VyDbFilerKind filerType() const override { return kVyDbWblockCloneFiler; }
  void rewindQueue() override {}
  bool nextQueued(VyDbObjectId&) override { return false; }
  VyDbIdMapping& idMapping() const override { return m_map; }
  void cloneQueued() override {}
  void writeSoftOwnershipId(const VyDbObjectId&) override { ++soft; }
  void writeHardOwnershipId(const VyDbObjectId&) override { ++hard; }
  int soft = 0;
  int hard = 0;

private:
  mutable VyStaticRxObject<VyDbIdMappingImpl> m_map;
};
using DbDictWblockCounter = VyStaticRxObject<DbDictWblockCounterBase>;

} // namespace

TEST_F(DbDictionaryTest, ClassRecords) {
  VyRxClass* cls = VyDbDictionary::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name(), VyString(u"AcDbDictionary"));
  EXPECT_EQ(cls->dxfName(), VyString(u"DICTIONARY"));
  EXPECT_EQ(cls->classVersion(), 19);
  VyRxClass* wd = VyDbDictionaryWithDefault::desc();
  EXPECT_EQ(wd->dxfName(), VyString(u"ACDBDICTIONARYWDFLT"));
  EXPECT_TRUE(wd->derivesFrom(cls));
  uint16_t maint = 0;
  EXPECT_EQ(wd->classVersion(&maint), 22);
  EXPECT_EQ(maint, 42);
  // The record is the one DWG files name by the fixed type 42.
  EXPECT_EQ(vyDbClassForFixedType(42), cls);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbDictionary::rxInit(); }), eExtendedError);
  VySmartPtr<VyDbDictionary> made = VyDbDictionary::createObject();
  EXPECT_EQ(made->entryCount(), 0u);
  EXPECT_EQ(made->mergeStyle(), 1);
  EXPECT_FALSE(made->isTreatElementsAsHard());
}

TEST_F(DbDictionaryTest, AnonymousKeysAreNumberedInTurn) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"*U");
  put(d.get(), u"*U");
  put(d.get(), u"");
  put(d.get(), u"*Anything");
  put(d.get(), u"plain");
  EXPECT_EQ(keys(d.get(), VyDbDictionary::kInsertionOrder),
            (DbDictKeyList{u"*A1", u"*A2", u"*A3", u"*A4", u"plain"}));
}

TEST_F(DbDictionaryTest, KeysCompareWithoutCaseAndAPutReplacesTheEntry) {
  VySmartPtr<VyDbDictionary> d = newResident();
  const VyDbObjectId first = put(d.get(), u"LAYOUT1");
  EXPECT_EQ(d->getIdByKey(VyString(u"Layout1")), first);
  EXPECT_TRUE(d->hasKey(VyString(u"layout1")));

  const VyDbObjectId second = put(d.get(), u"layout1");
  EXPECT_EQ(d->entryCount(), 1u);
  EXPECT_EQ(d->getIdByKey(VyString(u"LAYOUT1")), second);
  EXPECT_EQ(d->keyOfId(second), VyString(u"LAYOUT1")); // the stored case stays
  EXPECT_TRUE(first.isErased());
  EXPECT_FALSE(d->hasId(first));

  // The same object again changes nothing.
  VySmartPtr<VyDbObject> again = second.openOrThrow(kVyDbForWrite);
  EXPECT_EQ(d->putEntry(VyString(u"LAYOUT1"), again.get()), second);
  EXPECT_EQ(d->entryCount(), 1u);
}

TEST_F(DbDictionaryTest, PutMakesTheDictionaryOwnerAndReactor) {
  VySmartPtr<VyDbDictionary> d = newResident();
  const VyDbObjectId dictId = d->objectId();
  // An object already resident elsewhere is re-owned.
  const VyDbObjectId loose = dbFilingAddPlain(m_db.get());
  {
    VySmartPtr<VyDbObject> o = loose.openOrThrow(kVyDbForWrite);
    d->putEntry(VyString(u"loose"), o.get());
  }
  const VyDbObjectId fresh = put(d.get(), u"fresh");
  for (const VyDbObjectId& id : {loose, fresh}) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
    EXPECT_EQ(o->ownerId(), dictId);
    EXPECT_TRUE(o->hasPersistentReactor(dictId));
  }
}

TEST_F(DbDictionaryTest, PutRefusesNullObjectsClosedDictionariesAndMissingDatabases) {
  VySmartPtr<VyDbDictionary> d = newResident();
  EXPECT_EQ(dbObjTestErrorCode([&] { d->putEntry(VyString(u"k"), nullptr); }), eNullEntityPointer);

  VySmartPtr<VyDbDictionary> loose(new VyDbDictionary(), kVyRxObjAttach);
  VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->putEntry(VyString(u"k"), o.get()); }),
            eObjectNotInDatabase);
  EXPECT_EQ(loose->entryCount(), 0u);

  const VyDbObjectId id = d->objectId();
  d.release();
  VySmartPtr<VyDbObject> readOnly = id.openOrThrow(kVyDbForRead);
  VyDbDictionary* r = VyDbDictionary::cast(readOnly.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->putEntry(VyString(u"k"), o.get()); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->removeByKey(VyString(u"k")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setTreatElementsAsHard(true); }), eNotOpenedForWrite);
}

TEST_F(DbDictionaryTest, RemovingLeavesATombstoneThatAFileReadDrops) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"a");
  const VyDbObjectId b = put(d.get(), u"b");
  put(d.get(), u"c");
  EXPECT_EQ(d->removeByKey(VyString(u"B")), b);
  EXPECT_EQ(d->entryCount(), 2u);
  EXPECT_EQ(d->dictImpl()->m_items.length(), 3u);
  EXPECT_TRUE(d->removeByKey(VyString(u"b")).isNull());
  // The removed object is neither erased nor re-owned.
  EXPECT_FALSE(b.isErased());
  EXPECT_EQ(b.openOrThrow(kVyDbForRead)->ownerId(), d->objectId());

  const VyArray<uint8_t> bytes = writeDwg(d.get(), kVyDbFileFiler);
  VySmartPtr<VyDbDictionary> back = newResident();
  readDwg(back.get(), bytes, kVyDbFileFiler);
  EXPECT_EQ(back->dictImpl()->m_items.length(), 2u);
  EXPECT_EQ(keys(back.get(), VyDbDictionary::kInsertionOrder), (DbDictKeyList{u"a", u"c"}));

  d->removeById(put(d.get(), u"d"));
  EXPECT_FALSE(d->hasKey(VyString(u"d")));
  EXPECT_EQ(d->remove(VyString(u"zzz")), eKeyNotFound);
  EXPECT_EQ(d->remove(b), eKeyNotFound);
}

TEST_F(DbDictionaryTest, RenamingKeepsInsertionOrderAndRefusesTakenKeys) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"one");
  put(d.get(), u"two");
  put(d.get(), u"three");
  EXPECT_FALSE(d->renameEntry(VyString(u"one"), VyString(u"TWO")));
  EXPECT_FALSE(d->renameEntry(VyString(u"one"), VyString()));
  EXPECT_FALSE(d->renameEntry(VyString(u"missing"), VyString(u"x")));
  EXPECT_EQ(d->entryCount(), 3u);
  EXPECT_TRUE(d->renameEntry(VyString(u"ONE"), VyString(u"zero")));
  EXPECT_TRUE(d->renameEntry(VyString(u"three"), VyString(u"*X")));
  EXPECT_EQ(keys(d.get(), VyDbDictionary::kInsertionOrder),
            (DbDictKeyList{u"zero", u"two", u"*A1"}));
  EXPECT_EQ(keys(d.get(), VyDbDictionary::kKeyOrder), (DbDictKeyList{u"*A1", u"two", u"zero"}));
}

TEST_F(DbDictionaryTest, FileOrderAndKeyOrder) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"B");
  put(d.get(), u"a");
  put(d.get(), u"C");
  VySmartPtr<VyDbDictionary> back = newResident();
  readDwg(back.get(), writeDwg(d.get(), kVyDbFileFiler), kVyDbFileFiler);
  EXPECT_EQ(keys(back.get(), VyDbDictionary::kInsertionOrder), (DbDictKeyList{u"B", u"a", u"C"}));
  EXPECT_EQ(keys(back.get(), VyDbDictionary::kKeyOrder), (DbDictKeyList{u"a", u"B", u"C"}));

  DbDxfRecorder rec;
  back->writeDxfFields(&rec);
  std::vector<std::u16string> dxfKeys;
  for (const DbDxfRecItem& i : rec.items)
    if (i.code == 3)
      dxfKeys.emplace_back(i.text.c_str());
  EXPECT_EQ(dxfKeys, (DbDictKeyList{u"a", u"B", u"C"}));
}

TEST_F(DbDictionaryTest, AnErasedEntryObjectLeavesTheDictionary) {
  VySmartPtr<VyDbDictionary> d = newResident();
  const VyDbObjectId dictId = d->objectId();
  const VyDbObjectId gone = put(d.get(), u"gone");
  put(d.get(), u"stays");
  d.release();
  {
    VySmartPtr<VyDbObject> o = gone.openOrThrow(kVyDbForWrite);
    EXPECT_EQ(o->erase(true), eOk);
  }
  VySmartPtr<VyDbObject> o = dictId.openOrThrow(kVyDbForRead);
  VyDbDictionary* r = VyDbDictionary::cast(o.get());
  EXPECT_EQ(r->entryCount(), 1u);
  EXPECT_FALSE(r->hasKey(VyString(u"gone")));
  EXPECT_EQ(dbObjTestErrorCode([&] { r->erased(r, true); }), eInvalidOpenState);
}

TEST_F(DbDictionaryTest, IteratorsSkipErasedEntriesSeekAndCannotBeCopied) {
  VySmartPtr<VyDbDictionary> d = newResident();
  const VyDbObjectId a = put(d.get(), u"a");
  const VyDbObjectId b = put(d.get(), u"b");
  const VyDbObjectId c = put(d.get(), u"c");
  // An entry of an erased object that has not been removed (as a file may hold it).
  d->dictImpl()->m_items.at(1).id = VyDbObjectId();
  VySmartPtr<VyDbDictionaryIterator> it = d->createIterator(VyDbDictionary::kInsertionOrder);
  EXPECT_EQ(it->objectId(), a);
  EXPECT_TRUE(it->next());
  EXPECT_EQ(it->objectId(), c);
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->seek(a));
  EXPECT_EQ(it->name(), VyString(u"a"));
  EXPECT_FALSE(it->seek(b));
  VySmartPtr<VyDbObject> opened;
  EXPECT_EQ(it->getObject(opened, kVyDbForRead), eOk);
  EXPECT_EQ(opened->objectId(), a);
  EXPECT_EQ(dbObjTestErrorCode([&] { it->copyFrom(it.get()); }), eNotApplicable);
  // A dictionary that shrinks under an iterator ends the walk.
  d->dictImpl()->m_index.clear();
  VySmartPtr<VyDbDictionaryIterator> k = d->createIterator();
  EXPECT_TRUE(k->done());
}

TEST_F(DbDictionaryTest, FamiliarFormsReportMissingKeys) {
  VySmartPtr<VyDbDictionary> d = newResident();
  VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
  VyDbObjectId id;
  EXPECT_EQ(d->setAt(VyString(u"Key"), o.get(), id), eOk);
  VyDbObjectId found;
  EXPECT_EQ(d->getAt(VyString(u"KEY"), found), eOk);
  EXPECT_EQ(found, id);
  EXPECT_EQ(d->getAt(VyString(u"nope"), found), eKeyNotFound);
  EXPECT_TRUE(found.isNull());
  VyResult r = eOk;
  EXPECT_TRUE(d->getIdByKey(VyString(u"nope"), &r).isNull());
  EXPECT_EQ(r, eKeyNotFound);
  VyString name;
  EXPECT_EQ(d->nameAt(id, name), eOk);
  EXPECT_EQ(name, VyString(u"Key"));
  EXPECT_EQ(d->nameAt(VyDbObjectId(), name), eKeyNotFound);
  EXPECT_TRUE(d->has(id));
  EXPECT_EQ(d->numEntries(), 1u);
  VySmartPtr<VyDbObject> opened;
  EXPECT_EQ(d->getAt(VyString(u"key"), opened, kVyDbForRead), eOk);
  EXPECT_EQ(d->getAtAndOpen(VyString(u"nope"), kVyDbForRead).get(), nullptr);
  EXPECT_EQ(d->remove(VyString(u"KEY")), eOk);
  EXPECT_EQ(d->numEntries(), 0u);
}

TEST_F(DbDictionaryTest, SuggestedNames) {
  VySmartPtr<VyDbDictionary> d = newResident();
  struct Case {
    const char16_t* text;
    int32_t max;
    const char16_t* expected;
  };
  EXPECT_EQ(d->suggestName(VyString(u"C:\\pics/image.png"), 31), VyString(u"image"));
  put(d.get(), u"image");
  put(d.get(), u"a");
  const Case cases[] = {
      {u"C:\\pics/image.png", 31, u"image_1"},
      {u"dir\\image.tar.gz", 31, u"image.tar"},
      {u"image", 5, u"ima_1"},
      {u"a", 1, u""},
      {u"noext", 3, u"noe"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d->suggestName(VyString(c.text), c.max), VyString(c.expected)) << c.max;
  put(d.get(), u"image_1");
  EXPECT_EQ(d->suggestName(VyString(u"image"), 31), VyString(u"image_2"));
}

TEST_F(DbDictionaryTest, DwgFieldsByVersionAndFilerKind) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"*U");
  put(d.get(), u"k");
  d->setTreatElementsAsHard(true);
  d->setMergeStyle(3);
  struct Case {
    VyDbFilerKind kind;
    int32_t version;
    int32_t merge; // read back
    bool hard;     // read back
    int32_t counter;
  };
  const Case cases[] = {
      {kVyDbCopyFiler, 33, 3, true, 1},
      {kVyDbCopyFiler, 21, 1, true, 1},  // no merge style below version 22
      {kVyDbCopyFiler, 19, 1, false, 1}, // no flags below version 20
      {kVyDbFileFiler, 33, 3, true, 1},  // anonymous keys renumbered from 0 by a file read
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbDictionary> back = newResident();
    readDwg(back.get(), writeDwg(d.get(), c.kind, c.version), c.kind, c.version);
    EXPECT_EQ(back->mergeStyle(), c.merge) << c.version;
    EXPECT_EQ(back->isTreatElementsAsHard(), c.hard) << c.version;
    EXPECT_EQ(back->dictImpl()->m_anonymousCounter, c.counter) << c.version;
    EXPECT_EQ(keys(back.get(), VyDbDictionary::kInsertionOrder), (DbDictKeyList{u"*A1", u"k"}));
  }
}

TEST_F(DbDictionaryTest, DamagedDwgCountsFailWithoutReservingTheirSize) {
  for (int32_t count : {-1, 0x7FFFFFFF, 3}) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    VySmartPtr<VyDbDictionary> src = newResident();
    VyDbObject* asObject = src.get();
    asObject->VyDbObject::writeDwgFields(&st);
    st.writeInt32(count);
    st.writeInt16(1);
    st.writeInt8(0);
    st.writeInt32(0);
    st.writeString(VyString(u"only one"));
    const VyArray<uint8_t> bytes = st.closeWrite();

    VySmartPtr<VyDbDictionary> back = newResident();
    DbFilingTestStream in;
    in.m_db = m_db.get();
    in.m_kind = kVyDbCopyFiler;
    in.openReadBytes(bytes);
    EXPECT_EQ(dbObjTestErrorCode([&] { back->readDwgFields(&in); }), eObjectImproperlyRead)
        << count;
    EXPECT_LE(back->dictImpl()->m_items.physicalLength(), 4096u);
  }
}

TEST_F(DbDictionaryTest, DxfFieldsAndHardOwnerGroups) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"ACAD_SORTENTS");
  put(d.get(), u"acad_filter");
  put(d.get(), u"plain");
  d->setMergeStyle(0);
  DbDxfRecorder rec;
  d->writeDxfFields(&rec);
  EXPECT_EQ(rec.find(280), nullptr);
  EXPECT_EQ(rec.find(281), nullptr); // default merge style 0 is left out
  std::vector<int32_t> idCodes;
  for (const DbDxfRecItem& i : rec.items)
    if (i.code == 350 || i.code == 360)
      idCodes.push_back(i.code);
  EXPECT_EQ(idCodes, (std::vector<int32_t>{350, 360, 350})); // acad_filter, ACAD_SORTENTS, plain

  d->setTreatElementsAsHard(true);
  d->setMergeStyle(2);
  DbDxfRecorder hard;
  d->writeDxfFields(&hard);
  ASSERT_NE(hard.find(280), nullptr);
  ASSERT_NE(hard.find(281), nullptr);
  EXPECT_EQ(hard.find(281)->integer, 2);
  EXPECT_EQ(hard.find(350), nullptr);

  hard.readIndex = 0;
  VySmartPtr<VyDbDictionary> back = newResident();
  ASSERT_EQ(back->readDxfFields(&hard), eOk);
  EXPECT_TRUE(back->isTreatElementsAsHard());
  EXPECT_EQ(back->mergeStyle(), 2);
  EXPECT_EQ(keys(back.get(), VyDbDictionary::kKeyOrder),
            (DbDictKeyList{u"acad_filter", u"ACAD_SORTENTS", u"plain"}));
}

TEST_F(DbDictionaryTest, ADxfKeyGivenTwiceKeepsTheLaterEntry) {
  VySmartPtr<VyDbDictionary> src = newResident();
  DbDxfRecorder rec;
  src->writeDxfFields(&rec);
  const VyDbObjectId first = dbFilingAddPlain(m_db.get());
  const VyDbObjectId other = dbFilingAddPlain(m_db.get());
  const VyDbObjectId second = dbFilingAddPlain(m_db.get());
  rec.add(3).text = VyString(u"Dup");
  rec.add(350).id = first;
  rec.add(3).text = VyString(u"other");
  rec.add(350).id = other;
  rec.add(3).text = VyString(u"DUP");
  rec.add(350).id = second;
  rec.add(0).text = VyString(u"ENDSEC");

  VySmartPtr<VyDbDictionary> d = newResident();
  ASSERT_EQ(d->readDxfFields(&rec), eOk);
  EXPECT_EQ(d->entryCount(), 2u);
  EXPECT_EQ(d->getIdByKey(VyString(u"dup")), second);
  EXPECT_FALSE(d->hasId(first));
  EXPECT_EQ(keys(d.get(), VyDbDictionary::kInsertionOrder), (DbDictKeyList{u"other", u"DUP"}));
}

TEST_F(DbDictionaryTest, ADxfObjectWithoutTheSubclassReadsNoEntries) {
  DbDxfRecorder rec;
  rec.add(0).text = VyString(u"ENDSEC");
  VySmartPtr<VyDbDictionary> d = newResident();
  EXPECT_EQ(d->readDxfFields(&rec), eOk);
  EXPECT_EQ(d->entryCount(), 0u);
}

TEST_F(DbDictionaryTest, DictionaryWithDefaultKeepsItsDefaultThroughBothFileForms) {
  VySmartPtr<VyDbDictionaryWithDefault> d(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
  m_db->registerObject(d.get());
  const VyDbObjectId normal = put(d.get(), u"Normal");
  put(d.get(), u"Other");
  d->setDefaultId(normal);
  EXPECT_TRUE(d->hasSaveVersionOverride());

  DbDxfRecorder rec;
  d->writeDxfFields(&rec);
  ASSERT_NE(rec.find(340), nullptr);
  VySmartPtr<VyDbDictionaryWithDefault> dxfBack(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
  m_db->registerObject(dxfBack.get());
  ASSERT_EQ(dxfBack->readDxfFields(&rec), eOk);
  EXPECT_EQ(dxfBack->defaultId(), normal);
  EXPECT_EQ(dxfBack->entryCount(), 2u);

  // Written for version 21, the object still carries the fields of its own version 22.
  const VyArray<uint8_t> bytes = writeDwg(d.get(), kVyDbCopyFiler, 21);
  VySmartPtr<VyDbDictionaryWithDefault> dwgBack(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
  m_db->registerObject(dwgBack.get());
  readDwg(dwgBack.get(), bytes, kVyDbCopyFiler, 21);
  EXPECT_EQ(dwgBack->defaultId(), normal);
  EXPECT_EQ(keys(dwgBack.get(), VyDbDictionary::kKeyOrder), (DbDictKeyList{u"Normal", u"Other"}));
}

TEST_F(DbDictionaryTest, DictionaryWithDefaultReadFromPlainDictionaryDataHasNoDefault) {
  VySmartPtr<VyDbDictionary> plain = newResident();
  put(plain.get(), u"x");
  DbDxfRecorder rec;
  plain->writeDxfFields(&rec);
  VySmartPtr<VyDbDictionaryWithDefault> d(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
  m_db->registerObject(d.get());
  ASSERT_EQ(d->readDxfFields(&rec), eOk);
  EXPECT_TRUE(d->defaultId().isNull());
  EXPECT_EQ(d->entryCount(), 1u);
}

TEST_F(DbDictionaryTest, ANewDictionaryAdoptsItsEntriesWhenItCloses) {
  VySmartPtr<VyDbDictionary> src = newResident();
  const VyDbObjectId kept = put(src.get(), u"kept");
  const VyDbObjectId dropped = put(src.get(), u"dropped");
  const VyArray<uint8_t> bytes = writeDwg(src.get(), kVyDbCopyFiler);

  VySmartPtr<VyDbDictionary> copy = newResident();
  const VyDbObjectId copyId = copy->objectId();
  readDwg(copy.get(), bytes, kVyDbCopyFiler);
  // An entry read without its reactor link, whose object is then erased behind its back.
  {
    VySmartPtr<VyDbObject> o = dropped.openOrThrow(kVyDbForWrite);
    ASSERT_EQ(o->erase(true), eOk);
  }
  EXPECT_EQ(copy->entryCount(), 2u);
  copy.release();

  VySmartPtr<VyDbObject> reopened = copyId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(VyDbDictionary::cast(reopened.get())->entryCount(), 1u);
  EXPECT_TRUE(kept.openOrThrow(kVyDbForRead)->hasPersistentReactor(copyId));
}

TEST_F(DbDictionaryTest, WblockCloningTakesSoftEntriesAlongOnlyInWholeDictionaryContexts) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"one");
  put(d.get(), u"two");
  struct Case {
    int32_t context;
    bool hardOwner;
    int soft, hard;
  };
  const Case cases[] = {
      {6, false, 0, 2},
      {10, false, 0, 2},
      {2, false, 0, 0},
      {2, true, 0, 2},
  };
  for (const Case& c : cases) {
    d->setTreatElementsAsHard(c.hardOwner);
    DbDictWblockCounter filer(c.context);
    d->writeDwgFields(&filer);
    EXPECT_EQ(filer.soft, c.soft) << c.context;
    EXPECT_EQ(filer.hard, c.hard) << c.context;
  }
}

TEST_F(DbDictionaryTest, TombstonesKeepTheirSlotsExceptInFiles) {
  VySmartPtr<VyDbDictionary> d = newResident();
  put(d.get(), u"a");
  put(d.get(), u"b");
  put(d.get(), u"c");
  d->removeByKey(VyString(u"b"));
  d->setTreatElementsAsHard(true);
  struct Case {
    VyDbFilerKind kind;
    uint32_t items;
  };
  const Case cases[] = {{kVyDbFileFiler, 2}, {kVyDbCopyFiler, 3}, {kVyDbUndoFiler, 3}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbDictionary> back = newResident();
    readDwg(back.get(), writeDwg(d.get(), c.kind), c.kind);
    EXPECT_EQ(back->dictImpl()->m_items.length(), c.items) << c.kind;
    EXPECT_EQ(back->entryCount(), 2u) << c.kind;
    EXPECT_EQ(keys(back.get(), VyDbDictionary::kInsertionOrder), (DbDictKeyList{u"a", u"c"}));
  }
}
