// The scale object: defaults, ratio, unit checks, renaming, class record and file forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbScaleListTestSupport.h"

namespace {

class DbScaleTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbScale::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbScale::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbScale> newScale() {
    return VySmartPtr<VyDbScale>(new VyDbScale(), kVyRxObjAttach);
  }
  // A resident scale with the values, left closed.
  VyDbObjectId addScale(const char16_t* name, double paper, double drawing, bool unit) {
    VySmartPtr<VyDbScale> s = newScale();
    s->setScaleName(VyString(name));
    s->setPaperUnits(paper);
    s->setDrawingUnits(drawing);
    s->setIsUnitScale(unit);
    return m_db->registerObject(s.get());
  }
  VySmartPtr<VyDbScale> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbScale>(VyDbScale::cast(o.get()));
  }
  VyArray<uint8_t> writeDwg(const VyDbObjectId& id) {
    VySmartPtr<VyDbScale> s = open(id, kVyDbForRead);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.openWrite();
    s->writeDwgFields(&st);
    return st.closeWrite();
  }

  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(DbScaleTest, NewScaleHasEmptyNameUnitLengthsAndNoFlags) {
  VySmartPtr<VyDbScale> s = newScale();
  EXPECT_TRUE(s->scaleName().isEmpty());
  EXPECT_EQ(s->paperUnits(), 1.0);
  EXPECT_EQ(s->drawingUnits(), 1.0);
  EXPECT_FALSE(s->isUnitScale());
  EXPECT_FALSE(s->isTemporaryScale());
  EXPECT_EQ(s->ratio(), 1.0);
}

TEST_F(DbScaleTest, RatioIsZeroForDegenerateOrOverflowingUnits) {
  struct Case {
    double paper, drawing, expected;
  };
  const Case cases[] = {
      {1.0, 4.0, 0.25},  {1.0, 0.0, 0.0},    {1.0, 1e-10, 0.0}, {1.0, -1e-10, 0.0},
      {2.0, -4.0, -0.5}, {1e308, 1e-9, 0.0}, {0.0, 5.0, 0.0},   {1.0, 2e-10, 5e9},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbScale> s = newScale();
    s->setPaperUnits(c.paper);
    s->setDrawingUnits(c.drawing);
    const double r = s->ratio();
    EXPECT_TRUE(std::isfinite(r)) << c.paper << "/" << c.drawing;
    EXPECT_DOUBLE_EQ(r, c.expected) << c.paper << "/" << c.drawing;
  }
}

TEST_F(DbScaleTest, NonFiniteUnitsAreRefusedAndLeaveTheValue) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  VySmartPtr<VyDbScale> s = newScale();
  s->setPaperUnits(3.0);
  s->setDrawingUnits(6.0);
  for (double v : bad) {
    EXPECT_EQ(dbObjTestErrorCode([&] { s->setPaperUnits(v); }), eInvalidInput);
    EXPECT_EQ(dbObjTestErrorCode([&] { s->setDrawingUnits(v); }), eInvalidInput);
  }
  EXPECT_EQ(s->paperUnits(), 3.0);
  EXPECT_EQ(s->drawingUnits(), 6.0);
  EXPECT_EQ(s->ratio(), 0.5);
}

TEST_F(DbScaleTest, ReadersNeedAnOpenObjectAndWritersAWriteOpen) {
  const VyDbObjectId id = addScale(u"1:2", 1.0, 2.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForRead);
  EXPECT_EQ(s->scaleName().compare(u"1:2"), 0);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setPaperUnits(2.0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setIsUnitScale(true); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setScaleName(VyString(u"1:3")); }), eNotOpenedForWrite);
  // The same name asks for nothing, so a read open is enough.
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setScaleName(VyString(u"1:2")); }), -1);
  s.release();
  VySmartPtr<VyDbScale> w = open(id, kVyDbForWrite);
  w->setScaleName(VyString(u"1:3"));
  EXPECT_EQ(w->scaleName().compare(u"1:3"), 0);
}

TEST_F(DbScaleTest, AssignScaleNameStoresWithoutWriteOpen) {
  const VyDbObjectId id = addScale(u"A", 1.0, 1.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForRead);
  s->assignScaleName(VyString(u"B"));
  EXPECT_EQ(s->scaleName().compare(u"B"), 0);
}

TEST_F(DbScaleTest, ClassRecordNamesVersionsAndFlags) {
  VyRxClass* c = VyDbScale::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name().compare(u"AcDbScale"), 0);
  EXPECT_EQ(c->dxfName().compare(u"SCALE"), 0);
  EXPECT_EQ(c->appName().compare(u"ObjectDBX Classes"), 0);
  uint16_t maint = 0;
  EXPECT_EQ(c->classVersion(&maint), 27);
  EXPECT_EQ(maint, 1);
  EXPECT_EQ(c->proxyFlags(), 1153u);
  EXPECT_EQ(c->customFlags(), 384u);
  EXPECT_EQ(c->myParent(), VyDbObject::desc());
  VySmartPtr<VyDbScale> made = VyDbScale::createObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->ratio(), 1.0);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbScale::rxInit(); }), eExtendedError);
}

TEST_F(DbScaleTest, RegistrationErrorsAfterRemoval) {
  VyDbScale::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbScale::rxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbScale::createObject(); }), eNotInitializedYet);
  VyDbScale::rxInit(); // for TearDown
}

TEST_F(DbScaleTest, DwgRoundTripKeepsFieldsAndWritesZeroLead) {
  const VyDbObjectId src = addScale(u"1:50", 1.0, 50.0, true);
  VyArray<uint8_t> bytes = writeDwg(src);
  const VyDbObjectId dst = addScale(u"", 1.0, 1.0, false);
  {
    VySmartPtr<VyDbScale> s = open(dst, kVyDbForWrite);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.openReadBytes(bytes);
    ASSERT_EQ(s->readDwgFields(&st), eOk);
    EXPECT_EQ(s->scaleName().compare(u"1:50"), 0);
    EXPECT_EQ(s->paperUnits(), 1.0);
    EXPECT_EQ(s->drawingUnits(), 50.0);
    EXPECT_TRUE(s->isUnitScale());
    EXPECT_FALSE(s->isTemporaryScale());
    EXPECT_DOUBLE_EQ(s->ratio(), 0.02);
  }
}

TEST_F(DbScaleTest, DwgLeadOfOneMarksTemporaryAndIsWrittenBackAsZero) {
  const VyDbObjectId src = addScale(u"X", 1.0, 1.0, false);
  VyArray<uint8_t> bytes;
  {
    VySmartPtr<VyDbScale> s = open(src, kVyDbForRead);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.openWrite();
    s->VyDbObject::writeDwgFields(&st);
    st.writeInt16(1);
    st.writeString(VyString(u"1:4"));
    st.writeDouble(1.0);
    st.writeDouble(4.0);
    st.writeBool(false);
    bytes = st.closeWrite();
  }
  const VyDbObjectId dst = addScale(u"", 1.0, 1.0, false);
  {
    VySmartPtr<VyDbScale> s = open(dst, kVyDbForWrite);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.openReadBytes(bytes);
    ASSERT_EQ(s->readDwgFields(&st), eOk);
    EXPECT_TRUE(s->isTemporaryScale());
    EXPECT_DOUBLE_EQ(s->ratio(), 0.25);
  }
  VyArray<uint8_t> again = writeDwg(dst);
  VySmartPtr<VyDbScale> probe = open(addScale(u"", 1.0, 1.0, false), kVyDbForWrite);
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openReadBytes(again);
  ASSERT_EQ(probe->VyDbObject::readDwgFields(&st), eOk);
  EXPECT_EQ(st.readInt16(), 0);
}

TEST_F(DbScaleTest, DxfWritesSubclassAndGroupsInOrder) {
  const VyDbObjectId id = addScale(u"1:100", 1.0, 100.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForRead);
  DbDxfRecorder rec;
  s->writeDxfFields(&rec);
  size_t at = 0;
  while (at < rec.items.size() && rec.items[at].code != 100)
    ++at;
  ASSERT_EQ(rec.items.size(), at + 6);
  EXPECT_EQ(rec.items[at].text.compare(u"AcDbScale"), 0);
  const int32_t codes[] = {70, 300, 140, 141, 290};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rec.items[at + 1 + i].code, codes[i]);
  EXPECT_EQ(rec.items[at + 1].integer, 0);
  EXPECT_EQ(rec.items[at + 2].text.compare(u"1:100"), 0);
  EXPECT_EQ(rec.items[at + 4].real, 100.0);
}

TEST_F(DbScaleTest, DxfReadIgnoresGroup70AndUnknownGroupsAndRepairsNonFiniteUnits) {
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbScale");
  rec.add(70).integer = 1;
  rec.add(300).text = VyString(u"2:1");
  rec.add(140).real = 2.0;
  rec.add(999).text = VyString(u"comment");
  rec.add(141).real = std::numeric_limits<double>::infinity();
  rec.add(290).integer = 1;
  rec.add(1001).text = VyString(u"APP");
  const VyDbObjectId id = addScale(u"", 1.0, 1.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForWrite);
  ASSERT_EQ(s->readDxfFields(&rec), eOk);
  EXPECT_EQ(s->scaleName().compare(u"2:1"), 0);
  EXPECT_EQ(s->paperUnits(), 2.0);
  EXPECT_EQ(s->drawingUnits(), 1.0); // repaired
  EXPECT_TRUE(s->isUnitScale());
  EXPECT_FALSE(s->isTemporaryScale());
  EXPECT_EQ(rec.nextItem(), 1001); // the extended data is left for the caller
}

TEST_F(DbScaleTest, DxfReadWithoutSubclassKeepsFields) {
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbOther");
  rec.add(300).text = VyString(u"no");
  const VyDbObjectId id = addScale(u"keep", 1.0, 2.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForWrite);
  ASSERT_EQ(s->readDxfFields(&rec), eOk);
  EXPECT_EQ(s->scaleName().compare(u"keep"), 0);
}

TEST_F(DbScaleTest, PartialUndoOfRenameRestoresTheName) {
  const VyDbObjectId id = addScale(u"new", 1.0, 1.0, false);
  VySmartPtr<VyDbScale> s = open(id, kVyDbForWrite);
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openWrite();
  st.writeInt16(0);
  st.writeString(VyString(u"old"));
  VyArray<uint8_t> bytes = st.closeWrite();
  st.openReadBytes(bytes);
  EXPECT_EQ(s->applyPartialUndo(&st, VyDbScale::desc()), eOk);
  EXPECT_EQ(s->scaleName().compare(u"old"), 0);
  st.openReadBytes(bytes);
  EXPECT_EQ(s->applyPartialUndo(&st, VyDbObject::desc()), eNotImplementedYet);
}

// ---- Cloning into a scale list ------------------------------------------------------------------

class DbScaleCloneTest : public DbScaleListTestRuntime {
protected:
  // The destination list with the scales (name, paper, drawing).
  struct ScaleRow {
    const char16_t* name;
    double paper;
    double drawing;
  };
  VyDbObjectId destinationList(std::initializer_list<ScaleRow> rows) {
    const VyDbObjectId listId = addRootDictionary(u"ACAD_SCALELIST");
    for (const ScaleRow& r : rows)
      m_listed.append(putInto(listId, u"*A", makeScale(r.name, r.paper, r.drawing).get()));
    return listId;
  }
  // A clone as the copying phase leaves it: resident, owned by the source's list stand-in.
  VySmartPtr<VyDbScale> clone(const ScaleRow& r) {
    VySmartPtr<VyDbScale> s = makeScale(r.name, r.paper, r.drawing);
    m_db->registerObject(s.get(), m_db->objectId());
    return s;
  }
  VyArray<VyDbObjectId> m_listed;
};

TEST_F(DbScaleCloneTest, UniqueNameCountsUpPastEveryTakenName) {
  struct Case {
    std::initializer_list<ScaleRow> list;
    const char16_t* base;
    bool taken;
    const char16_t* name;
    int equalIndex; // -1: none
  };
  const Case cases[] = {
      {{}, u"1:50", false, u"1:50", -1},
      {{{u"1:50", 1.0, 50.0}}, u"1:50", true, u"1:50(2)", 0},
      {{{u"1:50", 1.0, 60.0}}, u"1:50", true, u"1:50(2)", -1},
      {{{u"1:50(2)", 1.0, 50.0}, {u"1:50", 1.0, 70.0}}, u"1:50", true, u"1:50(3)", 0},
      {{{u"1:50", 1.0, 50.0 + 1e-11}}, u"1:50", true, u"1:50(2)", 0},
      {{{u"1:50", 1.0, 50.0 + 1e-9}}, u"1:50", true, u"1:50(2)", -1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    m_listed.clear();
    const VyDbObjectId listId = destinationList(c.list);
    VySmartPtr<VyDbScale> probe = makeScale(u"probe", 1.0, 50.0);
    VyString name;
    VyDbObjectId equal;
    VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(listId, kVyDbForRead);
    EXPECT_EQ(vyDbScaleUniqueName(VyString(c.base), list.get(), probe.get(), name, equal), c.taken);
    EXPECT_EQ(name.compare(c.name), 0) << name.toUtf8();
    if (c.equalIndex < 0)
      EXPECT_TRUE(equal.isNull());
    else
      EXPECT_EQ(equal, m_listed[c.equalIndex]);
  }
}

TEST_F(DbScaleCloneTest, UniqueNameRefusesAnEntryOfAnotherClass) {
  const VyDbObjectId listId = destinationList({});
  VySmartPtr<VyDbDictionary> odd(new VyDbDictionary(), kVyRxObjAttach);
  putInto(listId, u"X", odd.get());
  odd.release();
  VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(listId, kVyDbForRead);
  VyString name;
  VyDbObjectId equal;
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { vyDbScaleUniqueName(VyString(u"1:50"), list.get(), nullptr, name, equal); }),
            eNotThatKindOfClass);
}

TEST_F(DbScaleCloneTest, AppendToOwnerNamesAndPlacesTheClone) {
  struct Case {
    std::initializer_list<ScaleRow> list;
    ScaleRow clone;
    bool xrefBlock;
    int32_t context;
    const char16_t* expected;
  };
  const Case cases[] = {
      // A name the list does not hold gets the external-reference suffix.
      {{}, {u"1:50", 1.0, 50.0}, false, 8, u"1:50_XREF"},
      // Taken with other units and no external reference: counted up.
      {{{u"1:50", 1.0, 60.0}}, {u"1:50", 1.0, 50.0}, false, 8, u"1:50(2)"},
      {{{u"1:50", 1.0, 60.0}, {u"1:50(2)", 1.0, 70.0}}, {u"1:50", 1.0, 50.0}, false, 8, u"1:50(3)"},
      // Taken, other units, from an external reference: suffixed.
      {{{u"1:50", 1.0, 60.0}}, {u"1:50", 1.0, 50.0}, true, 0, u"1:50_XREF"},
      // ... unless the context excludes it or the name already carries the suffix.
      {{{u"1:50", 1.0, 60.0}}, {u"1:50", 1.0, 50.0}, true, 4, u"1:50(2)"},
      {{{u"1:50_XREF", 1.0, 60.0}}, {u"1:50_XREF", 1.0, 50.0}, true, 0, u"1:50_XREF(2)"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    m_listed.clear();
    const VyDbObjectId listId = destinationList(c.list);
    VySmartPtr<VyDbScale> s = clone(c.clone);
    VyStaticRxObject<VyDbIdMappingImpl> map;
    map.setDestinationDatabase(m_db.get());
    map.setDeepCloneContext(c.context);
    if (c.xrefBlock)
      map.setXrefBlockId(m_rootId);
    VyDbIdPair pair(m_rootId, s->objectId(), true);
    VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(listId, kVyDbForWrite);
    EXPECT_EQ(s->appendToOwner(pair, list.get(), map), eOk);
    EXPECT_EQ(s->scaleName().compare(c.expected), 0) << s->scaleName().toUtf8();
    EXPECT_TRUE(list->has(s->objectId()));
    EXPECT_EQ(list->numEntries(), static_cast<uint32_t>(c.list.size()) + 1);
    EXPECT_EQ(pair.value(), s->objectId());
  }
}

TEST_F(DbScaleCloneTest, AppendToOwnerMapsOntoAScaleOfEqualUnits) {
  const VyDbObjectId listId = destinationList({{u"1:50", 1.0, 50.0}});
  VySmartPtr<VyDbScale> s = clone({u"1:50", 1.0, 50.0});
  VyStaticRxObject<VyDbIdMappingImpl> map;
  map.setDestinationDatabase(m_db.get());
  map.setDuplicateRecordCloning(VyDb::kDrcIgnore);
  VyDbIdPair pair(m_rootId, s->objectId(), true);
  VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(listId, kVyDbForWrite);
  EXPECT_EQ(s->appendToOwner(pair, list.get(), map), eOk);
  EXPECT_EQ(pair.value(), m_listed[0]);
  EXPECT_EQ(list->numEntries(), 1u);
  EXPECT_FALSE(list->has(s->objectId()));
  EXPECT_EQ(s->getOwnerId(), m_db->objectId());
  EXPECT_EQ(s->scaleName().compare(u"1:50"), 0);
}

TEST_F(DbScaleCloneTest, AppendToOwnerNeedsADictionary) {
  VySmartPtr<VyDbScale> s = clone({u"1:50", 1.0, 50.0});
  VySmartPtr<VyDbScale> notAList = makeScale(u"owner", 1.0, 1.0);
  VyStaticRxObject<VyDbIdMappingImpl> map;
  VyDbIdPair pair;
  EXPECT_EQ(dbObjTestErrorCode([&] { s->appendToOwner(pair, notAList.get(), map); }),
            eInvalidOwnerObject);
}
