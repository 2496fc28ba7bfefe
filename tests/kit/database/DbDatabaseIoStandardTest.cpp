// The standard content a loaded drawing is given: missing tables and standard records, missing
// standard dictionaries, with and without audit information and fixing.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"

namespace {

// The multiline style class belongs to the entity library; a stand-in takes its place here.
class DbDatabaseIoStdMlineStyle : public VyDbMlineStyle {
public:
  DbDatabaseIoStdMlineStyle() : VyDbMlineStyle(new VyDbObjectImpl()) {}
  VyResult setName(const VyString&) override { return eOk; }
  int32_t addElement(double, const VyCmColor&, const VyDbObjectId&) override { return 0; }
};
VySmartPtr<VyRxObject> dbDatabaseIoStdMakeStyle() {
  return VySmartPtr<VyRxObject>(new DbDatabaseIoStdMlineStyle(), kVyRxObjAttach);
}

class DbDatabaseIoStandardTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    if (!vyDbClassForFixedType(73)) {
      VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), dbDatabaseIoStdMakeStyle,
                                           VyString(u"AcDbMlineStyle"), VyString(u"MLINESTYLE"),
                                           19, 0, 0, 0x103);
      m_bStyleRegistered = true;
    }
    m_db = vyDbCreateDatabase(nullptr, false, 0);
  }
  void TearDown() override {
    m_db.release();
    if (m_bStyleRegistered)
      VyDbFixedTypeClassMap::unregisterClass(73);
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }
  VyDbObjectId record(VyDbDatabase::RootObject table, const char16_t* name) {
    VySmartPtr<VyDbObject> obj = m_db->rootObjectId(table).openOrThrow(kVyDbForRead);
    return VyDbSymbolTable::cast(obj.get())->getIdByName(VyString(name));
  }
  VyDbObjectId rootEntry(const char16_t* key) {
    VySmartPtr<VyDbObject> obj = m_db->namedObjectsDictionaryId().openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(obj.get())->getAt(VyString(key));
  }
  static bool printed(const VyDbAuditInfo& audit, const char16_t* text) {
    for (uint32_t i = 0; i < audit.messages().length(); ++i)
      if (audit.messages()[i].value == VyString(text))
        return true;
    return false;
  }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VySmartPtr<VyDbDatabase> m_db;
  bool m_bStyleRegistered = false;
};

} // namespace

TEST_F(DbDatabaseIoStandardTest, SilentFixGivesTheStandardTablesAndRecords) {
  m_db->ensureStandardTables(nullptr, true);
  for (auto slot : {VyDbDatabase::kLinetypeTable, VyDbDatabase::kTextStyleTable,
                    VyDbDatabase::kDimStyleTable, VyDbDatabase::kViewportTable,
                    VyDbDatabase::kLayerTable, VyDbDatabase::kRegAppTable,
                    VyDbDatabase::kViewTable, VyDbDatabase::kUcsTable})
    EXPECT_FALSE(m_db->rootObjectId(slot).isNull()) << slot;
  EXPECT_FALSE(record(VyDbDatabase::kLinetypeTable, u"ByBlock").isNull());
  EXPECT_FALSE(record(VyDbDatabase::kLinetypeTable, u"ByLayer").isNull());
  const VyDbObjectId continuous = record(VyDbDatabase::kLinetypeTable, u"Continuous");
  ASSERT_FALSE(continuous.isNull());
  {
    VySmartPtr<VyDbObject> obj = continuous.openOrThrow(kVyDbForRead);
    EXPECT_EQ(VyDbLinetypeTableRecord::cast(obj.get())->comments(), VyString(u"Solid line"));
  }
  const VyDbObjectId standard = record(VyDbDatabase::kTextStyleTable, u"Standard");
  ASSERT_FALSE(standard.isNull());
  {
    VySmartPtr<VyDbObject> obj = standard.openOrThrow(kVyDbForRead);
    EXPECT_EQ(VyDbTextStyleTableRecord::cast(obj.get())->fileName(), VyString(u"txt"));
  }
  EXPECT_FALSE(record(VyDbDatabase::kViewportTable, u"*Active").isNull());
  EXPECT_TRUE(m_db->dbImpl()->m_byLayerLinetypeId ==
              record(VyDbDatabase::kLinetypeTable, u"ByLayer"));

  // A second pass finds only the dimension style, which cannot be made yet.
  VyDbAuditInfo audit(true);
  m_db->ensureStandardTables(&audit, false);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 0);
  EXPECT_TRUE(printed(audit, u"DimensionStyle Standard missing"));
}

TEST_F(DbDatabaseIoStandardTest, AuditWithFixesReportsEachRepair) {
  VyDbAuditInfo audit(true);
  m_db->ensureStandardTables(&audit, false);
  EXPECT_TRUE(printed(audit, u"TextStyle Standard missing"));
  EXPECT_TRUE(printed(audit, u"Viewport *Active missing"));
  EXPECT_TRUE(printed(audit, u"LineType Continuous missing"));
  EXPECT_GT(audit.numErrors(), 8);
  EXPECT_EQ(audit.numErrors() - audit.numFixes(), 1) << "only the dimension style stays";
  for (uint32_t i = 0; i < audit.messages().length(); ++i)
    // The registered-application table reports its own "ACAD" check under its own name.
    if (audit.messages()[i].value.find(u" missing") >= 0 &&
        audit.messages()[i].value.find(u"RegApp") < 0)
      EXPECT_EQ(audit.messages()[i].name, VyString(u"Database"))
          << audit.messages()[i].value.toUtf8();
}

TEST_F(DbDatabaseIoStandardTest, WithoutFixingAMissingTableFails) {
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->ensureStandardTables(nullptr, false); }),
            eMissingSymbolTable);
  VyDbAuditInfo audit(false);
  // The audit's decision holds over the flag.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->ensureStandardTables(&audit, true); }),
            eMissingSymbolTable);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 0);
}

TEST_F(DbDatabaseIoStandardTest, StandardDictionariesAreMadeWhenFixing) {
  m_db->ensureStandardTables(nullptr, true);
  VyDbAuditInfo report(false);
  m_db->ensureStandardDictionaries(&report, true);
  EXPECT_EQ(report.numErrors(), 1);
  EXPECT_TRUE(printed(report, u"Named objects Dictionary missing"));
  EXPECT_TRUE(m_db->namedObjectsDictionaryId().isNull());

  VyDbAuditInfo audit(true);
  m_db->ensureStandardDictionaries(&audit, false);
  ASSERT_FALSE(m_db->namedObjectsDictionaryId().isNull());
  EXPECT_TRUE(printed(audit, u"Named objects Dictionary missing"));
  EXPECT_EQ(audit.numErrors(), audit.numFixes());
  for (const char16_t* key : {u"ACAD_GROUP", u"ACAD_MLINESTYLE", u"ACAD_PLOTSETTINGS",
                              u"ACAD_PLOTSTYLENAME"})
    EXPECT_FALSE(rootEntry(key).isNull()) << VyString(key).toUtf8();
  VySmartPtr<VyDbObject> ml = rootEntry(u"ACAD_MLINESTYLE").openOrThrow(kVyDbForRead);
  EXPECT_FALSE(VyDbDictionary::cast(ml.get())->getAt(VyString(u"Standard")).isNull());
  ml.release();
  // Nothing is missing any more.
  VyDbAuditInfo again(true);
  m_db->ensureStandardDictionaries(&again, false);
  EXPECT_EQ(again.numErrors(), 0);
  // A multiline style dictionary without its "Standard" entry gets one back.
  {
    VySmartPtr<VyDbObject> obj = rootEntry(u"ACAD_MLINESTYLE").openOrThrow(kVyDbForWrite);
    VyDbDictionary::cast(obj.get())->removeByKey(VyString(u"Standard"));
  }
  VyDbAuditInfo style(true);
  m_db->ensureStandardDictionaries(&style, false);
  EXPECT_TRUE(printed(style, u"MLineStyle Standard missing"));
  EXPECT_EQ(style.numErrors(), 1);
  EXPECT_EQ(style.numFixes(), 1);
  ml = rootEntry(u"ACAD_MLINESTYLE").openOrThrow(kVyDbForRead);
  EXPECT_FALSE(VyDbDictionary::cast(ml.get())->getAt(VyString(u"Standard")).isNull());
}
