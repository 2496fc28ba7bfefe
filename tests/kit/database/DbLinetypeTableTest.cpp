// The linetype table: ByBlock and ByLayer slots in lookups, adding and indexes, the iterator, the
// DWG and DXF forms, the save steps of the slot records and the audit that repairs the slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbLinetypeTestSupport.h"

namespace {

class DbLinetypeTabTest : public DbLinetypeTestBase {
protected:
  // The ids an iteration visits, walked as any table's iterator: the slots come with it.
  std::vector<VyDbObjectId> walk(bool forward, bool skipErased = true) {
    VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
    const VyDbSymbolTable* anyTable = t.get();
    VySmartPtr<VyDbSymbolTableIterator> it = anyTable->createIterator(forward, skipErased);
    std::vector<VyDbObjectId> out;
    for (int guard = 0; !it->done() && guard < 100; ++guard) {
      out.push_back(it->recordId());
      it->step(forward, skipErased);
    }
    return out;
  }
  // Adds a record to the ordinary list whatever its name, as a plain table would.
  VyDbObjectId addOrdinary(const char16_t* name) {
    VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(name);
    return table()->VyDbSymbolTable::add(lt.get());
  }
  // The names of the LTYPE records a whole DXF output writes.
  static std::vector<std::string> recordNames(const DbLinetypeTestDxf& f) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < f.items.size(); ++i) {
      if (f.items[i].code != 0 || f.items[i].text.compare(u"LTYPE") != 0)
        continue;
      for (size_t j = i + 1; j < f.items.size() && f.items[j].code != 0; ++j)
        if (f.items[j].code == 2) {
          out.push_back(dbLinetypeUtf8(f.items[j].text));
          break;
        }
    }
    return out;
  }
};

// ---- Lookups and adding ----

TEST_F(DbLinetypeTabTest, SpecialRecordsLiveInTheSlots) {
  addStandardLinetypes();
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->numItems(), 1u); // Continuous only
  EXPECT_EQ(t->byBlockRecordId(), m_byBlock);
  EXPECT_EQ(t->byLayerRecordId(), m_byLayer);
  const struct {
    const char16_t* name;
    VyDbObjectId* id;
  } cases[] = {{u"BYLAYER", &m_byLayer},
               {u"bylayer", &m_byLayer},
               {u"ByBlock", &m_byBlock},
               {u"continuous", &m_continuous}};
  for (const auto& c : cases) {
    EXPECT_EQ(t->getIdByName(VyString(c.name)), *c.id) << dbLinetypeUtf8(VyString(c.name));
    VySmartPtr<VyDbSymbolTableRecord> rec = t->getAt(VyString(c.name), kVyDbForRead);
    ASSERT_NE(rec.get(), nullptr);
    EXPECT_EQ(rec->objectId(), *c.id);
  }
  EXPECT_TRUE(t->has(m_byLayer));
  EXPECT_TRUE(t->has(m_byBlock));
  EXPECT_FALSE(t->has(VyDbObjectId()));
  EXPECT_EQ(open(m_byLayer, kVyDbForRead)->getOwnerId(), m_table);
}

TEST_F(DbLinetypeTabTest, SpecialNamesExistInAnEmptyTable) {
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_TRUE(t->has(VyString(u"byblock")));
  EXPECT_TRUE(t->has(VyString(u"BYLAYER")));
  EXPECT_FALSE(t->has(VyString(u"Continuous")));
  EXPECT_TRUE(t->getIdByName(VyString(u"ByLayer")).isNull());
  EXPECT_EQ(t->getAt(VyString(u"ByBlock"), kVyDbForRead).get(), nullptr);
}

TEST_F(DbLinetypeTabTest, SecondSpecialRecordIsADuplicate) {
  addStandardLinetypes();
  for (const char16_t* name : {u"ByLayer", u"BYBLOCK"}) {
    VySmartPtr<VyDbLinetypeTableRecord> again = newLinetype(name);
    try {
      add(again.get());
      ADD_FAILURE() << "no error";
    } catch (const VyError_DuplicateRecordName& e) {
      EXPECT_EQ(e.code(), eDuplicateRecordName);
      EXPECT_EQ(e.objectId(), name[2] == u'L' ? m_byLayer : m_byBlock);
    }
    EXPECT_FALSE(again->isDatabaseResident());
  }
  EXPECT_EQ(table(kVyDbForRead)->byLayerRecordId(), m_byLayer);
}

TEST_F(DbLinetypeTabTest, OnlyLinetypeRecordsAreTaken) {
  VySmartPtr<VyDbSymbolTableRecord> plain(new VyDbSymbolTableRecord(), kVyRxObjAttach);
  plain->setName(VyString(u"ByLayer"));
  EXPECT_THROW(add(plain.get()), VyError_NotThatKindOfClass);
  EXPECT_TRUE(table(kVyDbForRead)->getIdByName(VyString(u"ByLayer")).isNull());
}

TEST_F(DbLinetypeTabTest, SpecialIndexesAndNames) {
  addStandardLinetypes();
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->indexOfId(VyDbObjectId()), 32767);
  EXPECT_EQ(t->indexOfId(m_byLayer), 32767);
  EXPECT_EQ(t->indexOfId(m_byBlock), 32766);
  EXPECT_EQ(t->indexOfId(m_continuous), 0);
  EXPECT_EQ(t->idAt(32767), m_byLayer);
  EXPECT_EQ(t->idAt(32766), m_byBlock);
  EXPECT_EQ(dbLinetypeUtf8(t->nameAt(32766)), "ByBlock");
  EXPECT_EQ(dbLinetypeUtf8(t->nameAt(32767)), "ByLayer");
  EXPECT_EQ(t->indexOfName(VyString(u"BYLAYER")), 32767);
  EXPECT_EQ(t->indexOfName(VyString(u"byblock")), 32766);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->idAt(5); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->nameAt(32765); }), eInvalidIndex);
}

// ---- Iterator ----

TEST_F(DbLinetypeTabTest, ForwardWalkVisitsTheSlotsFirst) {
  // An empty table still answers two (null) ids.
  EXPECT_EQ(walk(true), (std::vector<VyDbObjectId>{VyDbObjectId(), VyDbObjectId()}));
  m_byBlock = addLinetype(u"ByBlock");
  m_byLayer = addLinetype(u"ByLayer");
  EXPECT_EQ(walk(true), (std::vector<VyDbObjectId>{m_byBlock, m_byLayer}));
  m_continuous = addLinetype(u"Continuous");
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  EXPECT_EQ(walk(true), (std::vector<VyDbObjectId>{m_byBlock, m_byLayer, m_continuous, dashed}));
  EXPECT_EQ(walk(false), (std::vector<VyDbObjectId>{dashed, m_continuous, m_byLayer, m_byBlock}));
}

TEST_F(DbLinetypeTabTest, SkippingErasedAppliesToOrdinaryRecords) {
  addStandardLinetypes();
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  const VyDbObjectId dotted = addLinetype(u"Dotted");
  ASSERT_EQ(open(dashed)->setErased(true), eOk);
  EXPECT_EQ(walk(true, true),
            (std::vector<VyDbObjectId>{m_byBlock, m_byLayer, m_continuous, dotted}));
  EXPECT_EQ(walk(true, false),
            (std::vector<VyDbObjectId>{m_byBlock, m_byLayer, m_continuous, dashed, dotted}));
  EXPECT_EQ(walk(false, true),
            (std::vector<VyDbObjectId>{dotted, m_continuous, m_byLayer, m_byBlock}));
}

TEST_F(DbLinetypeTabTest, SeekAndOpen) {
  addStandardLinetypes();
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  VySmartPtr<VyDbLinetypeTableIterator> it = table(kVyDbForRead)->newLinetypeIterator();
  ASSERT_TRUE(it->seek(m_byLayer));
  EXPECT_EQ(it->recordId(), m_byLayer);
  it->step();
  EXPECT_EQ(it->recordId(), m_continuous);
  ASSERT_TRUE(it->seek(dashed));
  EXPECT_EQ(dbLinetypeUtf8(it->openRecord()->getName()), "Dashed");
  it->step();
  EXPECT_TRUE(it->done());
  EXPECT_EQ(dbObjTestErrorCode([&] { it->recordId(); }), eInvalidIndex);
  EXPECT_FALSE(it->seek(VyDbObjectId()));
  // newIterator makes a linetype iterator.
  VyDbLinetypeTableIterator::rxInit();
  VySmartPtr<VyDbSymbolTableIterator> base = table(kVyDbForRead)->newIterator();
  EXPECT_NE(VyDbLinetypeTableIterator::cast(base.get()), nullptr);
  base.release();
  VyDbLinetypeTableIterator::rxUninit();
}

TEST_F(DbLinetypeTabTest, IteratorClassCreatedOnce) {
  VyDbLinetypeTableIterator::rxInit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbLinetypeTableIterator::rxInit(); }), eExtendedError);
  EXPECT_EQ(dbLinetypeUtf8(VyDbLinetypeTableIterator::desc()->name()), "VyDbLinetypeTableIterator");
  VyDbLinetypeTableIterator::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbLinetypeTableIterator::rxUninit(); }), eNotInitializedYet);
}

// ---- Files ----

TEST_F(DbLinetypeTabTest, DwgKeepsTheSlots) {
  addStandardLinetypes();
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.openWrite();
    table(kVyDbForRead)->writeDwgFields(&st);
    st.openReadBytes(st.closeWrite());
    VySmartPtr<VyDbLinetypeTable> back(new VyDbLinetypeTable(), kVyRxObjAttach);
    ASSERT_EQ(back->readDwgFields(&st), eOk);
    EXPECT_EQ(back->byBlockRecordId(), m_byBlock) << kind;
    EXPECT_EQ(back->byLayerRecordId(), m_byLayer) << kind;
    EXPECT_EQ(back->numItems(), 2u) << kind;
    EXPECT_EQ(back->idAt(1), dashed) << kind;
  }
}

TEST_F(DbLinetypeTabTest, WholeDxfOutput) {
  addStandardLinetypes();
  addLinetype(u"Dashed");
  const VyDbObjectId gone = addLinetype(u"Gone");
  ASSERT_EQ(open(gone)->setErased(true), eOk);
  const struct {
    int32_t version;
    VyDbFilerKind kind;
    std::vector<std::string> names;
  } cases[] = {{33, kVyDbFileFiler, {"ByBlock", "ByLayer", "Continuous", "Dashed"}},
               {23, kVyDbFileFiler, {"ByBlock", "ByLayer", "Continuous", "Dashed"}},
               {16, kVyDbFileFiler, {"Continuous", "Dashed"}},
               {33, kVyDbCopyFiler, {}}};
  for (const auto& c : cases) {
    DbLinetypeTestDxf f(c.version, c.kind, m_db.get());
    VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
    // Through the base class, as the DXF writer calls it.
    static_cast<const VyDbSymbolTable*>(t.get())->writeDxf(&f);
    EXPECT_EQ(recordNames(f), c.names) << c.version << " " << c.kind;
    const bool file = c.kind == kVyDbFileFiler;
    EXPECT_EQ(!f.items.empty() && f.items.back().text.compare(u"ENDTAB") == 0, file);
    if (file && vyDwgAfter(c.version, VyDwgRelease::kR12)) {
      const DbDxfRecItem* count = nullptr;
      for (const DbDxfRecItem& item : f.items)
        if (item.code == 70) {
          count = &item;
          break;
        }
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->integer, 4);
    }
  }
}

TEST_F(DbLinetypeTabTest, SaveStepsReachTheSlotRecords) {
  VyDbDictionary::rxInit();
  VyDbXrecord::rxInit();
  VyDbXrecordIterator::rxInit();
  addStandardLinetypes();
  {
    VySmartPtr<VyDbLinetypeTableRecord> byLayer = open(m_byLayer);
    byLayer->setNumDashes(2);
    byLayer->setShapeFlag8At(0, true);
  }
  {
    VySmartPtr<VyDbLinetypeTable> t = table();
    t->linetypeTableImpl()->prepareForOlderSave(t.get(), 1, 29);
  }
  // The slot record's flag went into its round-trip record.
  EXPECT_EQ(open(m_byLayer, kVyDbForRead)->dashFlagsAt(0) & VyDbLinetypeTableRecord::kDashFlag8, 0);
  EXPECT_FALSE(open(m_byLayer, kVyDbForRead)->getExtensionDictionaryId().isNull());
  VyDbXrecordIterator::rxUninit();
  VyDbXrecord::rxUninit();
  VyDbDictionary::rxUninit();
}

// ---- Audit ----

TEST_F(DbLinetypeTabTest, AuditFillsEmptySlots) {
  m_continuous = addLinetype(u"Continuous");
  for (bool fix : {false, true}) {
    VyDbAuditInfo audit(fix);
    table()->audit(&audit);
    EXPECT_EQ(audit.numErrors(), 2) << fix;
    EXPECT_EQ(audit.numFixes(), fix ? 2 : 0) << fix;
    ASSERT_EQ(audit.messages().length(), 2u) << fix;
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].value), "LineType ByBlock missing");
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].value), "LineType ByLayer missing");
    VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
    EXPECT_EQ(t->byBlockRecordId().isNull(), !fix);
    EXPECT_EQ(t->byLayerRecordId().isNull(), !fix);
  }
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_EQ(dbLinetypeUtf8(open(t->byLayerRecordId(), kVyDbForRead)->getName()), "ByLayer");
  EXPECT_EQ(t->numItems(), 1u);
  VyDbAuditInfo again(true);
  table()->audit(&again);
  EXPECT_EQ(again.numErrors(), 0);
}

TEST_F(DbLinetypeTabTest, AuditMovesAnOrdinaryByLayerIntoItsSlot) {
  m_continuous = addLinetype(u"Continuous");
  m_byBlock = addLinetype(u"ByBlock");
  const VyDbObjectId ordinary = addOrdinary(u"ByLayer");
  ASSERT_EQ(table(kVyDbForRead)->numItems(), 2u);
  VyDbAuditInfo audit(true);
  table()->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(audit.numFixes(), 2);
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].value), "LineType ByLayer placed in ordinary list");
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->byLayerRecordId(), ordinary);
  EXPECT_FALSE(t->tableImpl()->m_items.contains(ordinary));
  EXPECT_EQ(t->getIdByName(VyString(u"ByLayer")), ordinary);
}

TEST_F(DbLinetypeTabTest, AuditOfMisnamedSlotRecords) {
  m_continuous = addLinetype(u"Continuous");
  m_byBlock = addLinetype(u"ByBlock");
  m_byLayer = addLinetype(u"ByLayer");
  // Names changed behind the table's back, as a damaged file may have them.
  open(m_byBlock)->recordImpl()->setNameRaw(VyString(u"Dashed"));
  open(m_byLayer)->recordImpl()->setNameRaw(VyString(u"ByBlock"));
  VyDbAuditInfo audit(true);
  table()->audit(&audit);
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].value),
            "LineType ByBlock has invalid name \"Dashed\"");
  EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].value), "LineType ByLayer has invalid name ByBlock");
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  // The misnamed ByBlock record joins the ordinary list; the ByLayer slot's record, named
  // ByBlock, takes the ByBlock slot; a new ByLayer record is made.
  EXPECT_EQ(t->getIdByName(VyString(u"Dashed")), m_byBlock);
  EXPECT_EQ(t->byBlockRecordId(), m_byLayer);
  ASSERT_FALSE(t->byLayerRecordId().isNull());
  EXPECT_NE(t->byLayerRecordId(), m_byLayer);
  EXPECT_EQ(dbLinetypeUtf8(open(t->byLayerRecordId(), kVyDbForRead)->getName()), "ByLayer");
}

TEST_F(DbLinetypeTabTest, AuditOfContinuous) {
  m_byBlock = addLinetype(u"ByBlock");
  m_byLayer = addLinetype(u"ByLayer");
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  {
    VyDbAuditInfo audit(true);
    table()->audit(&audit);
    ASSERT_EQ(audit.messages().length(), 2u);
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].value), "LineType Continuous missing");
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].defaultValue), "Created");
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].value), "LineType Continuous has invalid index 1");
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].validation), "Not 0");
    EXPECT_EQ(dbLinetypeUtf8(audit.messages()[1].defaultValue), "Set to 0");
  }
  VySmartPtr<VyDbLinetypeTable> t = table(kVyDbForRead);
  EXPECT_EQ(dbLinetypeUtf8(t->nameAt(0)), "Continuous");
  EXPECT_EQ(t->idAt(1), dashed);
}

} // namespace
