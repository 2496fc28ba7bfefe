// The steps that object data parts run around saves and loads, and the creation and repair of
// extension dictionaries.
#include <gtest/gtest.h>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbObjectOlderFormats.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbScaleListTestSupport.h"

namespace {

// A data part that records the steps it is given.
class DbOlderTestImpl : public VyDbObjectImpl {
public:
  VySmartPtr<VyDbObject> replacementForOlderVersion(const VyDbObject* object, int32_t saveType,
                                                    int32_t version, VyDbObjectId& replacementId,
                                                    bool& handOverXData) override {
    ++m_nReplacementQueries;
    return VyDbObjectImpl::replacementForOlderVersion(object, saveType, version, replacementId,
                                                      handOverXData);
  }
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override {
    ++m_nAfterLoads;
    m_lastSaveType = saveType;
    m_lastVersion = version;
    VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  }
  int m_nReplacementQueries = 0;
  int m_nAfterLoads = 0;
  int32_t m_lastSaveType = -1;
  int32_t m_lastVersion = -1;
};

class DbOlderTestObject : public VyDbObject {
public:
  DbOlderTestObject() : VyDbObject(new DbOlderTestImpl()) {}
  DbOlderTestImpl* testImpl() const { return static_cast<DbOlderTestImpl*>(impl()); }
};

class DbOlderFormatsTest : public DbScaleListTestRuntime {
protected:
  void SetUp() override {
    DbScaleListTestRuntime::SetUp();
    m_db->setHostServices(&m_host);
  }
  void TearDown() override {
    m_db->setHostServices(nullptr);
    DbScaleListTestRuntime::TearDown();
  }
  // A resident object, open for write (held by the test).
  VySmartPtr<DbOlderTestObject> residentObject() {
    VySmartPtr<DbOlderTestObject> o(new DbOlderTestObject(), kVyRxObjAttach);
    m_db->registerObject(o.get(), m_rootId);
    return o;
  }
  static VyDbStub* stubOf(const VyDbObjectId& id) { return id.stub(); }
  // An extension dictionary for the object with one entry under the key.
  VyDbObjectId extDictWithEntry(VyDbObject* object, const char16_t* key) {
    object->impl()->ensureExtensionDictionary();
    VySmartPtr<VyDbDictionary> entry(new VyDbDictionary(), kVyRxObjAttach);
    putInto(object->impl()->m_extDictId, key, entry.get());
    return object->impl()->m_extDictId;
  }

  VyDbHostAppServices m_host;
};

// ---- The save step ------------------------------------------------------------------------------

TEST_F(DbOlderFormatsTest, SaveStepRunsOncePerStubAndPassesToTheExtensionDictionary) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  o->impl()->ensureExtensionDictionary();
  const VyDbObjectId dictId = o->impl()->m_extDictId;
  o->impl()->prepareForOlderSave(o.get(), 0, 33);
  EXPECT_TRUE(stubOf(o->objectId())->hasFlags(VyDbStub::kHandledInSave));
  EXPECT_TRUE(stubOf(dictId)->hasFlags(VyDbStub::kHandledInSave));
  EXPECT_EQ(o->testImpl()->m_nReplacementQueries, 1);
  o->impl()->prepareForOlderSave(o.get(), 0, 33);
  EXPECT_EQ(o->testImpl()->m_nReplacementQueries, 1);
}

TEST_F(DbOlderFormatsTest, FieldEntryLeavesOnlyOlderSavesWithoutRoundTrip) {
  struct Case {
    int32_t version;
    bool roundTrip;
    bool kept;
  };
  const Case cases[] = {{23, false, false},
                        {21, false, false},
                        {23, true, true},
                        {24, false, true},
                        {33, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    m_host.setSaveRoundTrip(c.roundTrip);
    VySmartPtr<DbOlderTestObject> o = residentObject();
    const VyDbObjectId dictId = extDictWithEntry(o.get(), u"ACAD_FIELD");
    o->impl()->prepareForOlderSave(o.get(), 1, c.version);
    EXPECT_EQ(openAs<VyDbDictionary>(dictId, kVyDbForRead)->has(VyString(u"ACAD_FIELD")), c.kept);
  }
}

TEST_F(DbOlderFormatsTest, ExtendedDataTakesTheOlderLayoutUpToRelease14) {
  // One 1000 text "AB" in the current layout: type, 16-bit unit count, UTF-16 units.
  const VyUInt8Array text{0, 2, 0, 'A', 0, 'B', 0};
  for (int32_t version : {21, 22}) {
    SCOPED_TRACE(version);
    VySmartPtr<DbOlderTestObject> o = residentObject();
    o->setXDataGroup(VyString(u"APP"), text);
    o->impl()->prepareForOlderSave(o.get(), 0, version);
    VyUInt8Array items;
    ASSERT_TRUE(o->xDataGroup(VyString(u"APP"), items));
    if (vyDwgIs(version, VyDwgRelease::kR14)) {
      EXPECT_TRUE(o->impl()->m_pXData->m_oldStringLayout);
      // Type, byte count, code-page byte, the narrow bytes.
      ASSERT_EQ(items.length(), 6u);
      EXPECT_EQ(items[1], 2);
      EXPECT_EQ(items[4], 'A');
      EXPECT_EQ(items[5], 'B');
    } else {
      EXPECT_FALSE(o->impl()->m_pXData->m_oldStringLayout);
      EXPECT_EQ(items.length(), text.length());
    }
  }
}

TEST_F(DbOlderFormatsTest, NewClassesAreErasedKeptOrProxiedByVersionAndRoundTrip) {
  enum Outcome { kKept, kErased, kNeedsProxy };
  struct Case {
    int32_t version;
    int32_t saveType;
    bool roundTrip;
    Outcome outcome;
  };
  const Case cases[] = {
      {16, 0, true, kErased},     {16, 1, true, kErased},     {21, 0, true, kKept},
      {21, 1, true, kNeedsProxy}, {21, 2, true, kNeedsProxy}, {21, 0, false, kErased},
      {19, 1, false, kErased},    {22, 1, false, kKept},      {33, 0, true, kKept},
  };
  const VyDbObjectId listId = addRootDictionary(u"LIST");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "/" << c.saveType << "/" << c.roundTrip);
    m_host.setSaveRoundTrip(c.roundTrip);
    const VyDbObjectId id = putInto(listId, u"*A", makeScale(u"1:2", 1.0, 2.0).get());
    VySmartPtr<VyDbScale> s = openAs<VyDbScale>(id, kVyDbForWrite);
    const int32_t code =
        dbObjTestErrorCode([&] { s->impl()->prepareForOlderSave(s.get(), c.saveType, c.version); });
    switch (c.outcome) {
    case kKept:
      EXPECT_EQ(code, -1);
      EXPECT_FALSE(id.isErased());
      EXPECT_TRUE(stubOf(id)->hasFlags(VyDbStub::kHandledInSave));
      break;
    case kErased:
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(id.isErased());
      break;
    case kNeedsProxy:
      // The input/output module that makes proxies is not part of this build.
      EXPECT_EQ(code, eNotImplementedYet);
      EXPECT_FALSE(id.isErased());
      break;
    }
  }
}

TEST_F(DbOlderFormatsTest, ProxyServiceWithoutItsModuleIsNotImplemented) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbIoCall20(o.get(), 21, false); }), eNotImplementedYet);
}

// ---- The after-load step ------------------------------------------------------------------------

TEST_F(DbOlderFormatsTest, AfterLoadRunsOncePerStubWithTheLoadValues) {
  struct Case {
    int32_t saveType;
    int32_t version;
    bool dictionaryStepped;
  };
  // A DXF load of the newest version reaches the extension dictionary; a release-12 load not.
  const Case cases[] = {{1, 33, true}, {0, 16, false}, {0, 17, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VySmartPtr<DbOlderTestObject> o = residentObject();
    o->impl()->ensureExtensionDictionary();
    const VyDbObjectId dictId = o->impl()->m_extDictId;
    o->restoreAfterOlderLoadOnce(c.saveType, c.version, nullptr);
    o->restoreAfterOlderLoadOnce(c.saveType, c.version, nullptr);
    EXPECT_EQ(o->testImpl()->m_nAfterLoads, 1);
    EXPECT_EQ(o->testImpl()->m_lastSaveType, c.saveType);
    EXPECT_EQ(o->testImpl()->m_lastVersion, c.version);
    EXPECT_TRUE(stubOf(o->objectId())->hasFlags(VyDbStub::kRestoredAfterOlderLoad));
    EXPECT_EQ(stubOf(dictId)->hasFlags(VyDbStub::kRestoredAfterOlderLoad), c.dictionaryStepped);
  }
}

TEST_F(DbOlderFormatsTest, AfterLoadIsSuspendedByTheDatabase) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  o->impl()->ensureExtensionDictionary();
  const VyDbObjectId dictId = o->impl()->m_extDictId;
  m_db->setAfterLoadSuspended(true);
  o->restoreAfterOlderLoadOnce(1, 33);
  m_db->setAfterLoadSuspended(false);
  EXPECT_FALSE(stubOf(dictId)->hasFlags(VyDbStub::kRestoredAfterOlderLoad));
}

TEST_F(DbOlderFormatsTest, AfterLoadDropsAnExtensionDictionaryThatIsNone) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  // A scale where the dictionary should be.
  VySmartPtr<VyDbScale> notADictionary = makeScale(u"x", 1.0, 1.0);
  o->impl()->m_extDictId = m_db->registerObject(notADictionary.get(), o->objectId());
  notADictionary.release();
  o->restoreAfterOlderLoadOnce(1, 33);
  EXPECT_TRUE(o->impl()->m_extDictId.isNull());
  // A handle that leads to no object at all.
  VySmartPtr<DbOlderTestObject> p = residentObject();
  p->impl()->m_extDictId = m_db->idForHandle(VyDbHandle(0x7777), true);
  p->restoreAfterOlderLoadOnce(0, 27);
  EXPECT_TRUE(p->impl()->m_extDictId.isNull());
}

// ---- Extension dictionaries ---------------------------------------------------------------------

TEST_F(DbOlderFormatsTest, EnsureCreatesAHardOwningDictionaryOwnedByTheObject) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  o->impl()->m_flags &= ~(VyDbObjectImpl::kModified | VyDbObjectImpl::kModifiedGraphics);
  o->impl()->ensureExtensionDictionary();
  const VyDbObjectId dictId = o->impl()->m_extDictId;
  ASSERT_TRUE(dictId.isValid());
  EXPECT_FALSE(o->isModified());
  VySmartPtr<VyDbDictionary> dict = openAs<VyDbDictionary>(dictId, kVyDbForRead);
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->getOwnerId(), o->objectId());
  EXPECT_TRUE(dict->isTreatElementsAsHard());
  dict.release();
  // A live dictionary stays as it is.
  o->impl()->ensureExtensionDictionary();
  EXPECT_EQ(o->impl()->m_extDictId, dictId);
}

TEST_F(DbOlderFormatsTest, EnsureBringsBackAnErasedDictionaryEmpty) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  const VyDbObjectId dictId = extDictWithEntry(o.get(), u"KEY");
  openAs<VyDbDictionary>(dictId, kVyDbForWrite)->impl()->setStubErasedBit(true);
  ASSERT_TRUE(dictId.isErased());
  o->impl()->ensureExtensionDictionary();
  EXPECT_EQ(o->impl()->m_extDictId, dictId);
  EXPECT_FALSE(dictId.isErased());
  EXPECT_EQ(entryCount(dictId), 0u);
}

TEST_F(DbOlderFormatsTest, EnsureRefusesObjectsOutsideADatabaseOrNotWritable) {
  VySmartPtr<DbOlderTestObject> loose(new DbOlderTestObject(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->impl()->ensureExtensionDictionary(); }), eNoDatabase);
  VyDbObjectId id;
  {
    VySmartPtr<DbOlderTestObject> o = residentObject();
    id = o->objectId();
  }
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { reader->impl()->ensureExtensionDictionary(); }),
            eNotOpenedForWrite);
  EXPECT_TRUE(reader->impl()->m_extDictId.isNull());
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateExtensionDictionary(reader.get()); }),
            eNotOpenedForWrite);
}

TEST_F(DbOlderFormatsTest, ReleaseErasesOnlyAnEmptyDictionary) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  EXPECT_TRUE(vyDbReleaseExtensionDictionary(o.get()));
  const VyDbObjectId fullId = extDictWithEntry(o.get(), u"KEY");
  EXPECT_FALSE(vyDbReleaseExtensionDictionary(o.get()));
  EXPECT_FALSE(fullId.isErased());
  VySmartPtr<DbOlderTestObject> p = residentObject();
  vyDbCreateExtensionDictionary(p.get());
  const VyDbObjectId emptyId = p->impl()->m_extDictId;
  EXPECT_TRUE(vyDbReleaseExtensionDictionary(p.get()));
  EXPECT_TRUE(emptyId.isErased());
}

TEST_F(DbOlderFormatsTest, XDictionaryEntryIsMadeOnceOfTheClass) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  VySmartPtr<VyDbObject> first =
      vyDbGetOrCreateXDictionaryEntry(o.get(), VyString(u"KEY"), VyDbScale::desc());
  ASSERT_TRUE(VyDbScale::cast(first.get()));
  EXPECT_TRUE(first->isWriteEnabled());
  const VyDbObjectId firstId = first->objectId();
  first.release();
  EXPECT_EQ(openAs<VyDbDictionary>(o->impl()->m_extDictId, kVyDbForRead)->getAt(VyString(u"key")),
            firstId);
  VySmartPtr<VyDbObject> again =
      vyDbGetOrCreateXDictionaryEntry(o.get(), VyString(u"KEY"), VyDbDictionary::desc());
  EXPECT_EQ(again->objectId(), firstId);
  // A class whose objects are no database objects, and no class at all.
  EXPECT_EQ(dbObjTestErrorCode([&] {
              vyDbGetOrCreateXDictionaryEntry(o.get(), VyString(u"CTX"),
                                              VyDbAnnotationScale::desc());
            }),
            eNotThatKindOfClass);
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { vyDbGetOrCreateXDictionaryEntry(o.get(), VyString(u"NONE"), nullptr); }),
            eInvalidInput);
}

TEST_F(DbOlderFormatsTest, ForeignOwnerIsRepairedAndReported) {
  for (bool audited : {true, false}) {
    SCOPED_TRACE(audited);
    m_host.clearWarnings();
    VySmartPtr<DbOlderTestObject> o = residentObject();
    o->impl()->ensureExtensionDictionary();
    const VyDbObjectId dictId = o->impl()->m_extDictId;
    stubOf(dictId)->setOwnerId(m_rootId);
    VyDbAuditInfo audit(true);
    VySmartPtr<VyDbDictionary> dict;
    EXPECT_EQ(o->impl()->openExtensionDictionaryFixingOwner(dict, audited ? &audit : nullptr), eOk);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->getOwnerId(), o->objectId());
    if (audited) {
      EXPECT_EQ(audit.numErrors(), 1);
      EXPECT_EQ(audit.numFixes(), 1);
      ASSERT_EQ(audit.messages().length(), 1u);
      const VyDbAuditInfo::Message& m = audit.messages()[0];
      EXPECT_EQ(m.value.compare(VyString(u"Owner Id ") + vyDbIdToHandleText(m_rootId)), 0);
      EXPECT_EQ(m.validation.compare(u"Invalid"), 0);
      EXPECT_EQ(m.defaultValue.compare(VyString(u"Set to ") + vyDbIdToHandleText(o->objectId())),
                0);
      EXPECT_TRUE(m_host.warnings().isEmpty());
    } else {
      ASSERT_EQ(m_host.warnings().length(), 1u);
      EXPECT_EQ(m_host.warnings()[0].find(u"Invalid owner Object"), 0);
    }
    // Once repaired nothing more is reported.
    dict.release();
    VyDbAuditInfo again(true);
    EXPECT_EQ(o->impl()->openExtensionDictionaryFixingOwner(dict, &again), eOk);
    EXPECT_EQ(again.numErrors(), 0);
  }
}

TEST_F(DbOlderFormatsTest, OpeningAMissingOrForeignExtensionDictionaryAnswersWhy) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  VySmartPtr<VyDbDictionary> dict;
  EXPECT_EQ(o->impl()->openExtensionDictionaryFixingOwner(dict, nullptr), eNullObjectId);
  VySmartPtr<VyDbScale> notADictionary = makeScale(u"x", 1.0, 1.0);
  o->impl()->m_extDictId = m_db->registerObject(notADictionary.get(), o->objectId());
  notADictionary.release();
  EXPECT_EQ(o->impl()->openExtensionDictionaryFixingOwner(dict, nullptr), eNotThatKindOfClass);
  EXPECT_FALSE(dict);
}

TEST_F(DbOlderFormatsTest, StubErasedBitFollowsTheFlagAndNeedsAnId) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  o->impl()->setStubErasedBit(true);
  EXPECT_TRUE(stubOf(o->objectId())->hasFlags(VyDbStub::kErased));
  o->impl()->setStubErasedBit(false);
  EXPECT_FALSE(stubOf(o->objectId())->hasFlags(VyDbStub::kErased));
  VySmartPtr<DbOlderTestObject> loose(new DbOlderTestObject(), kVyRxObjAttach);
  loose->impl()->setStubErasedBit(true);
  EXPECT_FALSE(loose->isErased());
}

// ---- Extended data of "ACAD" --------------------------------------------------------------------

VySmartPtr<VyResBuf> dbOlderInt16Value(int16_t value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1070);
  rb->setInt16(value);
  return rb;
}

TEST_F(DbOlderFormatsTest, AcadValuesAreAppendedBehindTheExistingOnes) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  vyDbAppendAcadXData(o.get(), dbOlderInt16Value(5).get());
  VySmartPtr<VyResBuf> chain = dbOlderInt16Value(7);
  VySmartPtr<VyResBuf> text = VyResBuf::createWithType(1000);
  text->setString(VyString(u"x"));
  chain->setNext(text.get());
  vyDbAppendAcadXData(o.get(), chain.get());
  VyUInt8Array items;
  ASSERT_TRUE(o->xDataGroup(VyString(u"ACAD"), items));
  // 1070 5, 1070 7, then 1000 "x" as a counted UTF-16 text.
  const VyUInt8Array expected{70, 5, 0, 70, 7, 0, 0, 1, 0, 'x', 0};
  ASSERT_EQ(items.length(), expected.length());
  for (uint32_t i = 0; i < items.length(); ++i)
    EXPECT_EQ(items[i], expected[i]) << i;
  // The caller's chain is only read.
  EXPECT_EQ(chain->next().get(), text.get());
}

TEST_F(DbOlderFormatsTest, AcadValuesThatCannotBeExtendedDataChangeNothing) {
  VySmartPtr<DbOlderTestObject> o = residentObject();
  vyDbAppendAcadXData(o.get(), dbOlderInt16Value(1).get());
  struct Case {
    int32_t code;
    int32_t error;
  };
  const Case cases[] = {{1001, eInvalidInput}, {10, 67}, {5000, 67}};
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> chain = dbOlderInt16Value(2);
    chain->setNext(VyResBuf::createWithType(c.code).get());
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbAppendAcadXData(o.get(), chain.get()); }), c.error);
    VyUInt8Array items;
    ASSERT_TRUE(o->xDataGroup(VyString(u"ACAD"), items));
    EXPECT_EQ(items.length(), 3u);
  }
  VySmartPtr<VyDbObject> reader;
  const VyDbObjectId id = o->objectId();
  o.release();
  reader = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbAppendAcadXData(reader.get(), nullptr); }),
            eNotOpenedForWrite);
}

} // namespace
