// The index base: time stamp filing, the up-to-date test, counting a block's indexes, attaching
// filters to a reference and the block change record.
#include <gtest/gtest.h>

#include "kit/database/blocks/VyDbFilterImpl.h"
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

// A filter kind other than the spatial one.
class DbIndexTestLayerFilter : public VyDbFilter {
public:
  DbIndexTestLayerFilter() : VyDbFilter(new VyDbFilterImpl()) {}
  VyRxClass* indexClass() const override { return nullptr; }
};

class DbIndexTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbIndex::rxInit();
    VyDbFilter::rxInit();
    VyDbSpatialFilter::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbSpatialFilter::rxUninit();
    VyDbFilter::rxUninit();
    VyDbIndex::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbIndex> newIndex() {
    return VySmartPtr<VyDbIndex>(new VyDbIndex(), kVyRxObjAttach);
  }
  // The common part of an index followed by the two 32-bit fields as given.
  static VyArray<uint8_t> dwgBytes(int32_t day, int32_t ms) {
    VySmartPtr<VyDbIndex> source = newIndex();
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    source->VyDbObject::writeDwgFields(&st);
    st.writeInt32(day);
    st.writeInt32(ms);
    return st.closeWrite();
  }
  static VyDbDate readDwg(const VyArray<uint8_t>& bytes) {
    VySmartPtr<VyDbIndex> index = newIndex();
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openReadBytes(bytes);
    EXPECT_EQ(index->readDwgFields(&st), eOk);
    return index->lastUpdatedAt();
  }
  // The dictionary under the key of the object's extension dictionary.
  static VySmartPtr<VyDbDictionary> subDictionary(const VyDbObject* object, const char16_t* key) {
    VySmartPtr<VyDbObject> ext = object->getExtensionDictionaryId().openOrThrow(kVyDbForRead);
    VySmartPtr<VyDbObject> sub =
        VyDbDictionary::cast(ext.get())->getAtAndOpen(VyString(key), kVyDbForRead);
    return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(sub.get()));
  }
  VySmartPtr<VyDbObject> addPlainOpen() {
    return dbFilingAddPlain(m_db.get()).openOrThrow(kVyDbForWrite);
  }

  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(DbIndexTest, DwgTimeStampRoundTripsAndClampsMillisecondsBeyondTheDay) {
  VySmartPtr<VyDbIndex> index = newIndex();
  index->setLastUpdatedAt(VyDbDate(2460000, 86399999));
  DbFilingTestStream st;
  st.m_kind = kVyDbCopyFiler;
  st.openWrite();
  index->writeDwgFields(&st);
  EXPECT_EQ(readDwg(st.closeWrite()), VyDbDate(2460000, 86399999));

  struct Case {
    int32_t ms;
    uint32_t want;
  };
  const Case cases[] = {{86400000, 86399999}, {-1, 86399999}, {0x7FFFFFFF, 86399999}, {5, 5}};
  for (const Case& c : cases) {
    const VyDbDate d = readDwg(dwgBytes(2451545, c.ms));
    EXPECT_EQ(d.julianDay(), 2451545u) << c.ms;
    EXPECT_EQ(d.msecsPastMidnight(), c.want) << c.ms;
  }
}

TEST_F(DbIndexTest, DwgReadOfTruncatedDataThrowsAndKeepsNoHalfDate) {
  VyArray<uint8_t> bytes = dwgBytes(2451545, 1000);
  bytes.resize(bytes.length() - 3);
  VySmartPtr<VyDbIndex> index = newIndex();
  DbFilingTestStream st;
  st.m_kind = kVyDbCopyFiler;
  st.openReadBytes(bytes);
  EXPECT_NE(dbObjTestErrorCode([&] { index->readDwgFields(&st); }), -1);
  EXPECT_EQ(index->lastUpdatedAt(), VyDbDate());
}

TEST_F(DbIndexTest, DxfWritesTheJulianFractionAndReadsOnlyValidStamps) {
  VySmartPtr<VyDbIndex> index = newIndex();
  index->setLastUpdatedAt(VyDbDate(2451545, 43200000));
  DbDxfRecorder out;
  index->writeDxfFields(&out);
  const DbDxfRecItem* marker = out.find(100);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->text.compare(u"AcDbIndex"), 0);
  ASSERT_NE(out.find(40), nullptr);
  EXPECT_DOUBLE_EQ(out.find(40)->real, 2451545.5);

  struct Case {
    double stamp;
    VyDbDate want;
  };
  const Case cases[] = {{2451545.5, VyDbDate(2451545, 43200000)},
                        {2451545.25, VyDbDate(2451545, 21600000)},
                        {-3.0, VyDbDate(7, 7)}};
  for (const Case& c : cases) {
    DbDxfRecorder in;
    in.add(100).text = VyString(u"AcDbIndex");
    in.add(90).integer = 3; // passed over
    in.add(40).real = c.stamp;
    in.add(1001).text = VyString(u"APP");
    VySmartPtr<VyDbIndex> read = newIndex();
    read->setLastUpdatedAt(VyDbDate(7, 7));
    ASSERT_EQ(read->readDxfFields(&in), eOk);
    EXPECT_EQ(read->lastUpdatedAt(), c.want) << c.stamp;
    EXPECT_EQ(in.nextItem(), 1001); // extended data left for the caller
  }
}

TEST_F(DbIndexTest, DxfWithoutTheSubclassReadsNothing) {
  DbDxfRecorder in;
  in.add(100).text = VyString(u"AcDbOther");
  in.add(40).real = 2451545.5;
  VySmartPtr<VyDbIndex> read = newIndex();
  ASSERT_EQ(read->readDxfFields(&in), eOk);
  EXPECT_EQ(read->lastUpdatedAt(), VyDbDate());
}

TEST_F(DbIndexTest, UpToDateComparesByDayThenMillisecondsAndNeedsADatabase) {
  VySmartPtr<VyDbIndex> index = newIndex();
  index->setLastUpdatedAt(VyDbDate(100, 500));
  EXPECT_FALSE(index->isUpToDate()); // no database
  EXPECT_TRUE(index->isUpToDateAt(VyDbDate(100, 500)));
  EXPECT_FALSE(index->isUpToDateAt(VyDbDate(100, 501)));
  EXPECT_TRUE(index->isUpToDateAt(VyDbDate(99, 86399999)));
  EXPECT_FALSE(index->isUpToDateAt(VyDbDate(101, 0)));
}

TEST_F(DbIndexTest, ResidentIndexIsUpToDateUntilTheDrawingWasUpdatedLater) {
  const VyDbObjectId id = dbFilingAddObject(m_db.get(), new VyDbIndex());
  m_db->initDateVariables();
  const VyDbDate updated = m_db->getTDUPDATE();
  VySmartPtr<VyDbIndex> index(VyDbIndex::cast(id.openOrThrow(kVyDbForWrite).get()));
  index->setLastUpdatedAt(updated);
  EXPECT_TRUE(index->isUpToDate());
  VyDbDate earlier = updated;
  earlier.addMilliseconds(-1);
  index->setLastUpdatedAt(earlier);
  EXPECT_FALSE(index->isUpToDate());
}

TEST_F(DbIndexTest, BaseIndexOperationsAndAccessChecks) {
  const VyDbObjectId id = dbFilingAddObject(m_db.get(), new VyDbIndex());
  VySmartPtr<VyDbIndex> index(VyDbIndex::cast(id.openOrThrow(kVyDbForRead).get()));
  EXPECT_EQ(dbObjTestErrorCode([&] { index->newIterator(nullptr); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { index->setLastUpdatedAt(VyDbDate(1, 1)); }),
            eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { index->rebuildFull(nullptr); }), -1);
  EXPECT_EQ(dbObjTestErrorCode([&] { index->rebuildModified(nullptr); }), -1);
}

TEST_F(DbIndexTest, ClassRecordNamesTheIndexKind) {
  VyRxClass* cls = VyDbIndex::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name().compare(u"AcDbIndex"), 0);
  EXPECT_EQ(cls->dxfName().compare(u"INDEX"), 0);
  EXPECT_EQ(cls->appName().compare(u"AutoCAD 2000"), 0);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbIndex::rxInit(); }), eExtendedError);
  VySmartPtr<VyDbIndex> made = VyDbIndex::createObject();
  EXPECT_TRUE(made);
}

TEST_F(DbIndexTest, IndexCountReadsTheIndexDictionary) {
  VySmartPtr<VyDbObject> block = addPlainOpen();
  EXPECT_EQ(vyDbIndexCount(block.get()), 0); // no extension dictionary
  vyDbCreateExtensionDictionary(block.get());
  EXPECT_EQ(vyDbIndexCount(block.get()), 0); // no "ACAD_INDEX"
  VySmartPtr<VyDbObject> ext = block->getExtensionDictionaryId().openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> indexes(new VyDbDictionary(), kVyRxObjAttach);
  VyDbDictionary::cast(ext.get())->putEntry(VyString(u"ACAD_INDEX"), indexes.get());
  indexes->putEntry(VyString(u"SPATIAL"), newIndex().get());
  indexes->putEntry(VyString(u"LAYER"), newIndex().get());
  EXPECT_EQ(vyDbIndexCount(block.get()), 2);
}

TEST_F(DbIndexTest, IndexCountRefusesAnIndexEntryThatIsNoDictionary) {
  VySmartPtr<VyDbObject> block = addPlainOpen();
  vyDbCreateExtensionDictionary(block.get());
  VySmartPtr<VyDbObject> ext = block->getExtensionDictionaryId().openOrThrow(kVyDbForWrite);
  VyDbDictionary::cast(ext.get())->putEntry(VyString(u"ACAD_INDEX"), newIndex().get());
  ext.release();
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbIndexCount(block.get()); }), eNotThatKindOfClass);
}

TEST_F(DbIndexTest, AddingFiltersMakesAHardOwningFilterDictionary) {
  VySmartPtr<VyDbObject> reference = addPlainOpen();
  VySmartPtr<VyDbSpatialFilter> first(new VyDbSpatialFilter(), kVyRxObjAttach);
  vyDbAddFilter(reference.get(), first.get());
  VySmartPtr<DbIndexTestLayerFilter> layer(new DbIndexTestLayerFilter(), kVyRxObjAttach);
  VyDbIndex::addFilterToBlockReference(reference.get(), layer.get());
  {
    VySmartPtr<VyDbDictionary> filters = subDictionary(reference.get(), u"ACAD_FILTER");
    ASSERT_TRUE(filters);
    EXPECT_TRUE(filters->isTreatElementsAsHard());
    EXPECT_EQ(filters->entryCount(), 2u);
    EXPECT_TRUE(filters->getIdByKey(VyString(u"SPATIAL")).isSameObject(first->objectId()));
    const VyString layerKey = filters->keyOfId(layer->objectId());
    EXPECT_EQ(layerKey.left(2).compare(u"*A"), 0);
  }
  // A second spatial filter takes the first one's place.
  VySmartPtr<VyDbSpatialFilter> second(new VyDbSpatialFilter(), kVyRxObjAttach);
  vyDbAddFilter(reference.get(), second.get());
  VySmartPtr<VyDbDictionary> filters = subDictionary(reference.get(), u"ACAD_FILTER");
  EXPECT_EQ(filters->entryCount(), 2u);
  EXPECT_TRUE(filters->getIdByKey(VyString(u"SPATIAL")).isSameObject(second->objectId()));
}

TEST_F(DbIndexTest, AddingAFilterRefusesAFilterEntryThatIsNoDictionary) {
  VySmartPtr<VyDbObject> reference = addPlainOpen();
  vyDbCreateExtensionDictionary(reference.get());
  {
    VySmartPtr<VyDbObject> ext = reference->getExtensionDictionaryId().openOrThrow(kVyDbForWrite);
    VyDbDictionary::cast(ext.get())->putEntry(VyString(u"ACAD_FILTER"), newIndex().get());
  }
  VySmartPtr<VyDbSpatialFilter> filter(new VyDbSpatialFilter(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbAddFilter(reference.get(), filter.get()); }),
            eNotThatKindOfClass);
}

TEST_F(DbIndexTest, ChangeRecordKeepsIdsAndWalksASnapshot) {
  const VyDbObjectId a = dbFilingAddPlain(m_db.get());
  const VyDbObjectId b = dbFilingAddPlain(m_db.get());
  const VyDbObjectId skipped = dbFilingAddPlain(m_db.get());
  // The flag is one of the stub's extra-data kinds.
  skipped.stub()->setExtraData(VyDbBlockChangeRecord::kStubNotRecorded, nullptr);
  VyDbBlockChangeRecord* record = VyDbBlockChangeRecord::create();
  EXPECT_TRUE(record->isAlive());
  EXPECT_TRUE(record->done());
  record->add(a);
  record->add(skipped);
  record->add(b);
  ASSERT_EQ(record->changedIds().length(), 2u);
  EXPECT_EQ(record->start(), 0u);
  EXPECT_TRUE(record->current().isSameObject(a));
  // An id recorded during the walk is not part of it.
  record->add(a);
  record->step();
  EXPECT_TRUE(record->current().isSameObject(b));
  record->step();
  EXPECT_TRUE(record->done());
  EXPECT_TRUE(record->current().isNull());
  record->step(); // nothing past the end
  EXPECT_TRUE(record->done());
  EXPECT_EQ(record->changedIds().length(), 3u);
  delete record;
}
