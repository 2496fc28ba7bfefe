// Records of the layer and linetype tables and plot styles found by their position, as proxy
// graphics and older formats refer to them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/core/VyDbTableIndex.h"

namespace {

// A table that takes any record.
class TableIndexTestTableImpl : public VyDbSymbolTableImpl {
public:
  bool isRecordClass(const VyRxClass*) const override { return true; }
  bool uniqueNames(const VyDbSymbolTableRecord*) const override { return true; }
};

class TableIndexTestTable : public VyDbSymbolTable {
public:
  TableIndexTestTable() : VyDbSymbolTable(new TableIndexTestTableImpl()) {}
};

struct TableIndexTestClassStep {
  VyRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

const TableIndexTestClassStep kTableIndexTestClasses[] = {
    {VyDbSymbolTable::desc, VyDbSymbolTable::rxInit, VyDbSymbolTable::rxUninit},
    {VyDbSymbolTableRecord::desc, VyDbSymbolTableRecord::rxInit, VyDbSymbolTableRecord::rxUninit},
    {VyDbSymbolTableIterator::desc, VyDbSymbolTableIterator::rxInit,
     VyDbSymbolTableIterator::rxUninit},
    {VyDbDictionary::desc, VyDbDictionary::rxInit, VyDbDictionary::rxUninit},
    {VyDbDictionaryIterator::desc, VyDbDictionaryIterator::rxInit,
     VyDbDictionaryIterator::rxUninit},
    {VyDbDictionaryWithDefault::desc, VyDbDictionaryWithDefault::rxInit,
     VyDbDictionaryWithDefault::rxUninit},
};

} // namespace

class DbTableIndexTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    // Only the records this test makes are taken back.
    for (const TableIndexTestClassStep& step : kTableIndexTestClasses) {
      if (!step.desc()) {
        step.init();
        m_madeClasses.push_back(&step);
      }
    }
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    for (auto it = m_madeClasses.rbegin(); it != m_madeClasses.rend(); ++it)
      (*it)->uninit();
    DbObjTestRuntime::TearDown();
  }

  // A resident table with records of the names (an empty name leaves a freed slot), installed as
  // the database's layer or linetype table.
  VyDbObjectId makeTable(VyDbDatabase::RootObject which,
                         std::initializer_list<const char16_t*> names) {
    VySmartPtr<TableIndexTestTable> table(new TableIndexTestTable(), kVyRxObjAttach);
    const VyDbObjectId tableId = m_db->registerObject(table.get());
    m_db->setRootObjectId(which, tableId);
    for (const char16_t* name : names) {
      VySmartPtr<VyDbSymbolTableRecord> record(new VyDbSymbolTableRecord(), kVyRxObjAttach);
      record->setName(VyString(name[0] ? name : u"Freed"));
      const VyDbObjectId id = table->add(record.get());
      m_recordIds.push_back(id);
      if (!name[0])
        table->removeId(id);
    }
    return tableId;
  }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<VyDbObjectId> m_recordIds;
  std::vector<const TableIndexTestClassStep*> m_madeClasses;
};

TEST_F(DbTableIndexTest, NamesGiveTheirRecordsPositions) {
  makeTable(VyDbDatabase::kLayerTable, {u"0", u"Walls", u"Doors"});
  makeTable(VyDbDatabase::kLinetypeTable, {u"ByBlock", u"ByLayer", u"Continuous", u"Dashed"});
  struct Case {
    const char16_t* name;
    uint16_t layer;
    uint16_t linetype;
  };
  const Case cases[] = {
      {u"0", 0, 0xFFFF},       {u"doors", 2, 0xFFFF},        {u"Dashed", 0xFFFF, 3},
      {u"BYLAYER", 0xFFFF, 1}, {u"Missing", 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vyDbLayerIndexByName(VyString(c.name), m_db.get()), c.layer);
    EXPECT_EQ(vyDbLinetypeIndexByName(VyString(c.name), m_db.get()), c.linetype);
  }
  EXPECT_EQ(vyDbLayerIndexByName(VyString(u"0"), nullptr), 0xFFFF);

  VySmartPtr<VyDbObject> opened = m_db->layerTableId().openOrThrow(kVyDbForRead);
  const VyDbSymbolTable* layers = VyDbSymbolTable::cast(opened.get());
  EXPECT_EQ(vyDbTableRecordIndex(layers, VyString(u"Walls")), 1);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbTableRecordIndex(layers, VyString(u"Roof")); }),
            eInvalidKey);
}

TEST_F(DbTableIndexTest, PositionsGiveRecordIdsAndAnInvalidOneTheFallback) {
  makeTable(VyDbDatabase::kLayerTable, {u"0", u"", u"Walls"});
  makeTable(VyDbDatabase::kLinetypeTable, {u"Continuous"});
  const VyDbObjectId fallback = m_recordIds[0];
  EXPECT_EQ(vyDbLayerIdByIndex(m_db.get(), 2, VyDbObjectId()), m_recordIds[2]);
  // A freed slot is a position the table has: its null id, not the fallback.
  EXPECT_TRUE(vyDbLayerIdByIndex(m_db.get(), 1, fallback).isNull());
  for (uint16_t bad : {uint16_t(3), uint16_t(0xFFFF)})
    EXPECT_EQ(vyDbLayerIdByIndex(m_db.get(), bad, fallback), fallback) << bad;
  EXPECT_EQ(vyDbLinetypeIdByIndex(m_db.get(), 0, fallback), m_recordIds[3]);
  EXPECT_EQ(vyDbLinetypeIdByIndex(m_db.get(), 1, fallback), fallback);
  EXPECT_EQ(vyDbLinetypeIdByIndex(nullptr, 0, fallback), fallback);
}

TEST_F(DbTableIndexTest, ATableIdOfAnotherClassIsTheWrongKindOfClass) {
  VySmartPtr<DbObjTestObject> notATable = DbObjTestObject::make();
  m_db->setRootObjectId(VyDbDatabase::kLayerTable, m_db->registerObject(notATable.get()));
  notATable = nullptr;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLayerIndexByName(VyString(u"0"), m_db.get()); }),
            eNotThatKindOfClass);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLayerIdByIndex(m_db.get(), 0, VyDbObjectId()); }),
            eNotThatKindOfClass);
}

TEST_F(DbTableIndexTest, PlotStylesByPositionFallBackToTheDefaultStyle) {
  EXPECT_TRUE(vyDbPlotStyleIdByIndex(0, m_db.get()).isNull());
  EXPECT_TRUE(vyDbPlotStyleIdByIndex(0, nullptr).isNull());

  VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(root.get()));
  // No plot-style dictionary in the root: null.
  EXPECT_TRUE(vyDbPlotStyleIdByIndex(0, m_db.get()).isNull());

  VySmartPtr<VyDbDictionaryWithDefault> styles(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
  root->putEntry(VyString(u"ACAD_PLOTSTYLENAME"), styles.get());
  std::vector<VyDbObjectId> ids;
  // Inserted out of key order: positions follow insertion.
  for (const char16_t* name : {u"Normal", u"Bold", u"Thin"}) {
    VySmartPtr<DbObjTestObject> style = DbObjTestObject::make();
    ids.push_back(styles->putEntry(VyString(name), style.get()));
  }
  styles->setDefaultId(ids[0]);
  styles = nullptr;
  root = nullptr;

  struct Case {
    uint16_t index;
    size_t expected;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFF, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(vyDbPlotStyleIdByIndex(c.index, m_db.get()), ids[c.expected]) << c.index;
}

TEST_F(DbTableIndexTest, APlotStyleDictionaryWithoutDefaultIsTheWrongKindOfClass) {
  VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(root.get()));
  VySmartPtr<VyDbDictionary> plain(new VyDbDictionary(), kVyRxObjAttach);
  root->putEntry(VyString(u"ACAD_PLOTSTYLENAME"), plain.get());
  plain = nullptr;
  root = nullptr;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbPlotStyleIdByIndex(0, m_db.get()); }),
            eNotThatKindOfClass);
}
