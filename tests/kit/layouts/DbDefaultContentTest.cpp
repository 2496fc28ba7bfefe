// A new database: its default content by name, its handles, its measurement defaults, its own
// audit, creation through the host, and the repairs of missing tables and linetypes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/kit/database/DbEventTestSupport.h"
#include "tests/kit/layouts/LayoutsTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/geometry/core/VyGePoint2d.h"

namespace {

class DbDefaultContentTest : public LayoutsTestRuntime {
protected:
  void TearDown() override {
    m_db.release();
    LayoutsTestRuntime::TearDown();
  }

  void create(int32_t measurement) { m_db = vyDbCreateDatabase(nullptr, true, measurement); }

  // The names of the live records of a table, in iteration order.
  std::vector<std::string> recordNames(const VyDbObjectId& tableId) {
    std::vector<std::string> names;
    VySmartPtr<VyDbSymbolTable> table = openAs<VyDbSymbolTable>(tableId, kVyDbForRead);
    for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step())
      names.push_back(utf8(it->getRecord()->getName()));
    return names;
  }

  std::vector<std::string> dictionaryKeys(const VyDbObjectId& dictionaryId) {
    std::vector<std::string> keys;
    VySmartPtr<VyDbDictionary> dictionary = openAs<VyDbDictionary>(dictionaryId, kVyDbForRead);
    for (VySmartPtr<VyDbDictionaryIterator> it = dictionary->newIterator(); !it->done(); it->next())
      keys.push_back(utf8(it->name()));
    return keys;
  }

  VyDbObjectId recordId(const VyDbObjectId& tableId, const char16_t* name) {
    return openAs<VyDbSymbolTable>(tableId, kVyDbForRead)->getIdByName(VyString(name));
  }

  VySmartPtr<VyDbDatabase> m_db;
};

class DbDefaultContentNoLayoutsTest : public DbDefaultContentTest {
protected:
  bool registersLayouts() const override { return false; }
};

} // namespace

TEST_F(DbDefaultContentTest, NewDatabaseListsExactlyTheDefaultContent) {
  create(1);
  VyDbDatabase* db = m_db.get();
  for (int32_t slot = 0; slot < VyDbDatabase::kRootObjectCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(db->rootObjectId(static_cast<VyDbDatabase::RootObject>(slot)).isNull());
  }
  EXPECT_EQ(recordNames(db->layerTableId()), (std::vector<std::string>{"0"}));
  EXPECT_EQ(recordNames(db->linetypeTableId()),
            (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"}));
  EXPECT_EQ(recordNames(db->textStyleTableId()), (std::vector<std::string>{"Standard"}));
  EXPECT_EQ(recordNames(db->regAppTableId()), (std::vector<std::string>{"ACAD"}));
  EXPECT_EQ(recordNames(db->viewportTableId()), (std::vector<std::string>{"*Active"}));
  EXPECT_TRUE(recordNames(db->viewTableId()).empty());
  EXPECT_TRUE(recordNames(db->UCSTableId()).empty());
  // No dimension style record class exists yet, so the table stays empty.
  EXPECT_TRUE(recordNames(db->dimStyleTableId()).empty());
  EXPECT_EQ(recordNames(db->blockTableId()),
            (std::vector<std::string>{"*Model_Space", "*Paper_Space", "*Paper_Space0"}));

  const std::vector<std::string> rootKeys = dictionaryKeys(db->namedObjectsDictionaryId());
  const std::set<std::string> rootSet(rootKeys.begin(), rootKeys.end());
  for (const char* key :
       {"ACAD_GROUP", "ACAD_PLOTSTYLENAME", "ACAD_MLINESTYLE", "ACAD_PLOTSETTINGS", "ACAD_LAYOUT",
        "ACAD_MATERIAL", "ACAD_VISUALSTYLE", "ACAD_SCALELIST"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(rootSet.count(key), 1u);
  }
  EXPECT_EQ(rootKeys.size(), 8u);
  EXPECT_TRUE(dictionaryKeys(db->plotSettingsDictionaryId(false)).empty());
  EXPECT_TRUE(dictionaryKeys(db->groupDictionaryId(false)).empty());

  // "Normal" is the plot style name dictionary's default and layer "0"'s plot style.
  VySmartPtr<VyDbDictionaryWithDefault> names =
      openAs<VyDbDictionaryWithDefault>(db->plotStyleNameDictionaryId(false), kVyDbForRead);
  const VyDbObjectId normal = names->getIdByKey(VyString(u"Normal"));
  ASSERT_FALSE(normal.isNull());
  EXPECT_EQ(names->defaultId(), normal);
  EXPECT_EQ(names->numEntries(), 1u);
  EXPECT_EQ(openAs<VyDbLayerTableRecord>(recordId(db->layerTableId(), u"0"), kVyDbForRead)
                ->plotStyleNameId(),
            normal);
}

TEST_F(DbDefaultContentTest, LayoutsAreModelAndTwoPaperSheetsOnTheirBlocks) {
  create(0);
  VyDbDatabase* db = m_db.get();
  EXPECT_EQ(dictionaryKeys(db->layoutDictionaryId(false)),
            (std::vector<std::string>{"Layout1", "Layout2", "Model"}));
  struct Expect {
    const char16_t* name;
    int32_t tabOrder;
    bool model;
  };
  const Expect expects[] = {{u"Model", 0, true}, {u"Layout1", 1, false}, {u"Layout2", 2, false}};
  std::set<VyDbStub*> blocks;
  for (const Expect& e : expects) {
    SCOPED_TRACE(utf8(VyString(e.name)));
    const VyDbObjectId id = db->findLayoutNamed(VyString(e.name));
    ASSERT_FALSE(id.isNull());
    VySmartPtr<VyDbLayout> layout = openAs<VyDbLayout>(id, kVyDbForRead);
    EXPECT_EQ(layout->getTabOrder(), e.tabOrder);
    EXPECT_EQ(layout->isModelLayout(), e.model);
    EXPECT_EQ(layout->modelType(), e.model);
    const VyDbObjectId block = layout->getBlockTableRecordId();
    ASSERT_FALSE(block.isNull());
    // Every sheet has a block of its own, and the block points back at the sheet.
    EXPECT_EQ(openAs<VyDbBlockTableRecord>(block, kVyDbForRead)->layoutId(), id);
    blocks.insert(block.stub());
  }
  EXPECT_EQ(blocks.size(), 3u);
  EXPECT_EQ(db->countLayouts(), 3u);
  // Model space is current; Layout1 is on the paper-space block.
  EXPECT_TRUE(db->getTILEMODE());
  EXPECT_EQ(db->findActiveLayout(true), VyString(u"Model"));
  EXPECT_EQ(db->findActiveLayout(false), VyString(u"Layout1"));

  VySmartPtr<VyDbLayout> model =
      openAs<VyDbLayout>(db->findLayoutNamed(VyString(u"Model")), kVyDbForRead);
  EXPECT_EQ(model->plotConfigurationName(), VyString(u"None"));
  EXPECT_EQ(model->plotType(), VyDbPlotSettings::kDisplay);
  EXPECT_EQ(model->stdScaleType(), VyDbPlotSettings::kScaleToFit);
  EXPECT_EQ(model->getLimitsMax().x, 12.0);
  EXPECT_EQ(model->getLimitsMax().y, 9.0);
  EXPECT_EQ(model->getExtentsMin().x, 1e20);
  EXPECT_EQ(model->activeViewportId(), recordId(db->viewportTableId(), u"*Active"));
  VySmartPtr<VyDbLayout> first =
      openAs<VyDbLayout>(db->findLayoutNamed(VyString(u"Layout1")), kVyDbForRead);
  EXPECT_EQ(first->getExtentsMax().x, -1e20);
  EXPECT_TRUE(first->getPsLtScale());
  // The second sheet takes no paper-space header values.
  VySmartPtr<VyDbLayout> second =
      openAs<VyDbLayout>(db->findLayoutNamed(VyString(u"Layout2")), kVyDbForRead);
  EXPECT_EQ(second->getLimitsMax().x, 0.0);
  EXPECT_EQ(second->getExtentsMax().x, 0.0);
}

TEST_F(DbDefaultContentTest, HandlesFollowTheReservationRule) {
  create(0);
  VyDbDatabase* db = m_db.get();
  EXPECT_EQ(db->blockTableId().handle().value(), 1u);
  EXPECT_EQ(db->textStyleTableId().handle().value(), 3u);
  EXPECT_EQ(db->linetypeTableId().handle().value(), 5u);
  EXPECT_EQ(recordId(db->linetypeTableId(), u"ByBlock").handle().value(), 0x14u);
  EXPECT_EQ(recordId(db->linetypeTableId(), u"ByLayer").handle().value(), 0x15u);
  EXPECT_EQ(recordId(db->linetypeTableId(), u"Continuous").handle().value(), 0x16u);
  EXPECT_TRUE(db->idForHandle(VyDbHandle(4)).isNull());
  EXPECT_TRUE(db->idForHandle(VyDbHandle(0x13)).isNull());
}

TEST_F(DbDefaultContentTest, MeasurementDecidesTheDefaults) {
  struct Case {
    int32_t measurement;
    bool metric;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.measurement);
    create(c.measurement);
    VyDbDatabase* db = m_db.get();
    EXPECT_EQ(db->getMEASUREMENT(), c.metric ? VyDb::kMetric : VyDb::kEnglish);
    EXPECT_EQ(db->getLIMMAX().x, c.metric ? 420.0 : 12.0);
    EXPECT_EQ(db->getLIMMAX().y, c.metric ? 297.0 : 9.0);
    EXPECT_EQ(db->getPLIMMAX().x, c.metric ? 420.0 : 12.0);
    EXPECT_EQ(db->getTEXTSIZE(), c.metric ? 2.5 : 0.2);
    EXPECT_EQ(static_cast<int32_t>(db->getINSUNITS()), c.metric ? 4 : 1);
    EXPECT_EQ(db->getCENTERLTYPEFILE(), VyString(c.metric ? u"acadiso.lin" : u"acad.lin"));
    EXPECT_EQ(db->getFILLETRAD(), c.metric ? 10.0 : 0.5);
    EXPECT_EQ(db->getCMLSCALE(), c.metric ? 20.0 : 1.0);
    VySmartPtr<VyDbTextStyleTableRecord> standard = openAs<VyDbTextStyleTableRecord>(
        recordId(db->textStyleTableId(), u"Standard"), kVyDbForRead);
    EXPECT_EQ(standard->priorSize(), c.metric ? 2.5 : 0.2);
    EXPECT_EQ(standard->xScale(), 1.0);
    EXPECT_EQ(standard->fileName(), VyString(u"txt"));
    // Paper layouts of a metric drawing present millimetres.
    VySmartPtr<VyDbLayout> sheet =
        openAs<VyDbLayout>(db->findLayoutNamed(VyString(u"Layout1")), kVyDbForRead);
    EXPECT_EQ(sheet->plotPaperUnits(),
              c.metric ? VyDbPlotSettings::kMillimeters : VyDbPlotSettings::kInches);
    m_db.release();
  }
}

TEST_F(DbDefaultContentTest, HeaderVariablesPointAtTheDefaultRecords) {
  create(0);
  VyDbDatabase* db = m_db.get();
  EXPECT_EQ(db->getCLAYER(), recordId(db->layerTableId(), u"0"));
  EXPECT_EQ(db->getTEXTSTYLE(), recordId(db->textStyleTableId(), u"Standard"));
  EXPECT_EQ(db->getDIMTXSTY(), db->getTEXTSTYLE());
  EXPECT_EQ(db->getCELTYPE(), recordId(db->linetypeTableId(), u"ByLayer"));
  EXPECT_TRUE(db->getDIMSTYLE().isNull());
  EXPECT_EQ(db->getVERSIONGUID(), VyString(u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}"));
  EXPECT_EQ(db->getFINGERPRINTGUID().length(), 38);
  EXPECT_EQ(db->getEXTMIN().x, 1e20);
  EXPECT_EQ(db->getPEXTMAX().z, -1e20);
  EXPECT_EQ(db->getSPLINESEGS(), 8);
  EXPECT_EQ(db->getLOFTANG1(), 1.5707963267948966);
  EXPECT_EQ(db->getTIMEZONE(), -8000);
  EXPECT_EQ(db->getHPLAYER(), VyString(u"."));
  EXPECT_TRUE(db->getTILEMODE());
  // The code page is the system's, never left at 0.
  const int32_t systemCodePage = m_services.systemCodePage();
  EXPECT_EQ(db->getDWGCODEPAGE(), systemCodePage > 0 ? systemCodePage : 30);
  EXPECT_NE(db->getDWGCODEPAGE(), 0);
}

TEST_F(DbDefaultContentTest, NewDatabasePassesItsOwnAudit) {
  create(1);
  VyDbDatabase* db = m_db.get();
  VyDbAuditInfo audit(true);
  db->setAuditInfo(&audit);
  std::function<void(const VyDbObjectId&)> auditDictionary;
  auto auditOne = [&](const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForWrite);
    object->audit(&audit);
  };
  for (int32_t slot = 0; slot < VyDbDatabase::kNamedObjectsDictionary; ++slot) {
    const VyDbObjectId tableId = db->rootObjectId(static_cast<VyDbDatabase::RootObject>(slot));
    auditOne(tableId);
    std::vector<VyDbObjectId> records;
    {
      VySmartPtr<VyDbSymbolTable> table = openAs<VyDbSymbolTable>(tableId, kVyDbForRead);
      for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step())
        records.push_back(it->getRecordId());
    }
    for (const VyDbObjectId& r : records) {
      auditOne(r);
    }
  }
  auditDictionary = [&](const VyDbObjectId& id) {
    auditOne(id);
    std::vector<VyDbObjectId> entries;
    {
      VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForRead);
      VyDbDictionary* dictionary = VyDbDictionary::cast(object.get());
      if (!dictionary)
        return;
      for (VySmartPtr<VyDbDictionaryIterator> it = dictionary->newIterator(); !it->done();
           it->next())
        entries.push_back(it->objectId());
    }
    for (const VyDbObjectId& e : entries)
      auditDictionary(e);
  };
  auditDictionary(db->namedObjectsDictionaryId());
  db->setAuditInfo(nullptr);
  for (const VyDbAuditInfo::Message& m : audit.messages())
    ADD_FAILURE() << utf8(m.name) << ": " << utf8(m.value) << " / " << utf8(m.validation);
  EXPECT_EQ(audit.numErrors(), 0);
  EXPECT_EQ(audit.numFixes(), 0);
}

TEST_F(DbDefaultContentTest, CreateWithoutDefaultsGivesAnEmptyDatabaseWithTheCodePage) {
  m_db = vyDbCreateDatabase(nullptr, false, 1);
  for (int32_t slot = 0; slot < VyDbDatabase::kRootObjectCount; ++slot)
    EXPECT_TRUE(m_db->rootObjectId(static_cast<VyDbDatabase::RootObject>(slot)).isNull());
  EXPECT_NE(m_db->getDWGCODEPAGE(), 0);
  EXPECT_EQ(m_db->getHostServices(), vyDbDefaultHostServices());
}

TEST_F(DbDefaultContentTest, HostServicesCreateTheirOwnDatabases) {
  VyDbHostAppServices host;
  m_db = host.createDatabase(true, 0);
  EXPECT_EQ(m_db->getHostServices(), &host);
  EXPECT_EQ(m_db->countLayouts(), 3u);
  m_db.release();
  vyDbForgetLayoutManager(&host);
}

namespace {

// A host that makes databases of its own class and marks them as EMR databases.
class DbDefaultContentOwnDatabase : public VyDbDatabase {
public:
  VY_RX_DECLARE_MEMBERS(DbDefaultContentOwnDatabase);
};
VySmartPtr<VyRxObject> dbDefaultContentOwnDatabaseCtor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new DbDefaultContentOwnDatabase()),
                                kVyRxObjAttach);
}
VY_RX_DEFINE_MEMBERS(DbDefaultContentOwnDatabase, VyDbDatabase, dbDefaultContentOwnDatabaseCtor)

class DbDefaultContentOwnHost : public VyDbHostAppServices {
public:
  VyRxClass* databaseClass() const override { return m_pClass; }
  int32_t emrFlag() const override { return 1; }
  VyRxClass* m_pClass = nullptr;
};

class DbDefaultContentConstructedLog : public VyRxEventReactor {
public:
  void databaseConstructed(VyDbDatabase* database) override { seen.push_back(database); }
  std::vector<VyDbDatabase*> seen;
};

} // namespace

TEST_F(DbDefaultContentTest, HostDecidesTheClassAndTheEmrFlagAndTheBirthIsAnnounced) {
  VyRxObjectImpl<DbDefaultContentConstructedLog> log;
  DbEventTestBroadcaster broadcaster(&log);
  DbDefaultContentOwnDatabase::rxInit();

  DbDefaultContentOwnHost host;
  host.m_pClass = DbDefaultContentOwnDatabase::desc();
  for (const bool defaults : {true, false}) {
    SCOPED_TRACE(defaults);
    log.seen.clear();
    m_db = host.createDatabase(defaults, 0);
    EXPECT_NE(DbDefaultContentOwnDatabase::cast(m_db.get()), nullptr);
    EXPECT_EQ(m_db->isEmr(), 1);
    EXPECT_EQ(log.seen, std::vector<VyDbDatabase*>{m_db.get()});
    // The default content is made without undo; afterwards the database records it.
    EXPECT_EQ(m_db->undoSuppressionCount(), defaults ? 0 : 1);
    m_db.release();
  }
  // A class whose objects are no databases is refused.
  host.m_pClass = VyDbDictionary::desc();
  EXPECT_EQ(layoutsTestErrorCode([&] { host.createDatabase(true, 0); }), eNotThatKindOfClass);

  vyDbForgetLayoutManager(&host);
  DbDefaultContentOwnDatabase::rxUninit();
}

TEST_F(DbDefaultContentTest, InitializeRunsOncePerDatabase) {
  create(0);
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->initialize(0); }), eExtendedError);
}

TEST_F(DbDefaultContentNoLayoutsTest, WithoutLayoutClassesEverythingElseIsMadeThenItFails) {
  m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  EXPECT_EQ(layoutsTestErrorCode([&] { m_db->initialize(0); }), eNotInitializedYet);
  VyDbDatabase* db = m_db.get();
  EXPECT_EQ(recordNames(db->layerTableId()), (std::vector<std::string>{"0"}));
  EXPECT_EQ(recordNames(db->blockTableId()),
            (std::vector<std::string>{"*Model_Space", "*Paper_Space", "*Paper_Space0"}));
  EXPECT_TRUE(dictionaryKeys(db->layoutDictionaryId(false)).empty());
  EXPECT_EQ(recordNames(db->viewportTableId()), (std::vector<std::string>{"*Active"}));
  EXPECT_EQ(layoutsTestErrorCode([&] { db->countLayouts(); }), eNotInitializedYet);
}

TEST_F(DbDefaultContentTest, EnsureSymbolTableRecreatesAMissingTable) {
  create(0);
  VyDbDatabase* db = m_db.get();
  const VyDbObjectId before = db->UCSTableId();
  // Present and of the right class: nothing happens.
  VyDbAuditInfo quiet(true);
  VySmartPtr<VyDbObject> same = VyDbDatabase::ensureSymbolTable(
      db, &quiet, true, nullptr, VyDbDatabase::kUcsTable, VyDbUCSTable::desc());
  EXPECT_EQ(same->objectId(), before);
  EXPECT_EQ(quiet.numErrors(), 0);
  same.release();

  // A slot holding another class counts as missing.
  db->setRootObjectId(VyDbDatabase::kUcsTable, db->layerTableId());
  VyDbAuditInfo noFix(false);
  EXPECT_EQ(layoutsTestErrorCode([&] {
              VyDbDatabase::ensureSymbolTable(db, &noFix, false, nullptr, VyDbDatabase::kUcsTable,
                                              VyDbUCSTable::desc());
            }),
            eMissingSymbolTable);
  EXPECT_EQ(noFix.numErrors(), 1);
  EXPECT_EQ(noFix.numFixes(), 0);
  ASSERT_EQ(noFix.messages().length(), 1u);
  EXPECT_EQ(noFix.messages()[0].name, VyString(u"Database"));
  EXPECT_EQ(noFix.messages()[0].value, VyString(u"Missing Symbol Table \"AcDbUCSTable\""));
  EXPECT_EQ(noFix.messages()[0].defaultValue, VyString(u"Created"));

  VyDbAuditInfo fix(true);
  VySmartPtr<VyDbObject> made = VyDbDatabase::ensureSymbolTable(
      db, &fix, true, nullptr, VyDbDatabase::kUcsTable, VyDbUCSTable::desc());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isKindOf(VyDbUCSTable::desc()));
  EXPECT_EQ(db->UCSTableId(), made->objectId());
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_EQ(fix.numFixes(), 1);
}

TEST_F(DbDefaultContentTest, EnsureLinetypeReportsAndCreatesOnlyWhenFixing) {
  create(0);
  VyDbDatabase* db = m_db.get();
  VySmartPtr<VyDbObject> table = db->linetypeTableId().openOrThrow(kVyDbForWrite);
  VyDbAuditInfo noFix(false);
  EXPECT_TRUE(
      db->ensureLinetype(&noFix, false, nullptr, table.get(), VyString(u"Dashed"), VyString(u"- -"))
          .isNull());
  EXPECT_EQ(noFix.numErrors(), 1);
  EXPECT_EQ(noFix.numFixes(), 0);
  ASSERT_EQ(noFix.messages().length(), 1u);
  EXPECT_EQ(noFix.messages()[0].value, VyString(u"LineType Dashed missing"));

  VyDbAuditInfo fix(true);
  const VyDbObjectId made =
      db->ensureLinetype(&fix, true, nullptr, table.get(), VyString(u"Dashed"), VyString(u"- -"));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_EQ(fix.numFixes(), 1);
  EXPECT_EQ(VySmartPtr<VyDbSymbolTable>(table.get())->getIdByName(VyString(u"Dashed")), made);
  // Without audit information the record is still made when fixing.
  EXPECT_FALSE(
      db->ensureLinetype(nullptr, true, nullptr, table.get(), VyString(u"Hidden"), VyString())
          .isNull());
}

// A numbered paper-space block is judged by its key name, not reported and renamed "*N".
TEST_F(DbDefaultContentTest, NumberedPaperSpaceBlockPassesTheBlockAudit) {
  create(0);
  const VyDbObjectId block = recordId(m_db->blockTableId(), u"*Paper_Space0");
  ASSERT_FALSE(block.isNull());
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  block.openOrThrow(kVyDbForWrite)->audit(&audit);
  m_db->blockTableId().openOrThrow(kVyDbForWrite)->audit(&audit);
  m_db->setAuditInfo(nullptr);
  EXPECT_EQ(audit.numErrors(), 0);
}
