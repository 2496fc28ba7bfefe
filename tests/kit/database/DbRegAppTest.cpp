// Registered applications: the "ACAD" record that cannot be erased and must come first, the
// DWG-only value, the DXF readers, and the registration of application names.
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/objects/VyDbXDataItems.h"

namespace {

class DbRegAppTest : public DbSymTabFixture {};

TEST_F(DbRegAppTest, AcadCannotBeErasedOtherApplicationsCan) {
  const VyDbObjectId acad = addApp(u"ACAD");
  const VyDbObjectId other = addApp(u"MyApp");
  EXPECT_EQ(vyDbRegAppAcadId(m_db.get()), acad);
  EXPECT_EQ(openRecord(acad, kVyDbForWrite)->erase(true), eObjectCantBeErased);
  EXPECT_FALSE(acad.isErased());
  EXPECT_EQ(openRecord(other, kVyDbForWrite)->erase(true), eOk);
  EXPECT_TRUE(other.isErased());
}

struct DbRegAppCheckCase {
  std::vector<const char16_t*> names;
  int audit; // 0 none, 1 reporting only, 2 fixing
  int32_t errors;
  bool acadFirstAfter;
};

TEST_F(DbRegAppTest, CheckAcadFirstReportsAndRepairs) {
  const DbRegAppCheckCase cases[] = {
      {{u"A", u"B"}, 2, 2, true},  // added last, then moved to the front
      {{u"A", u"B"}, 1, 1, false}, // reported, nothing changed
      {{u"A", u"B"}, 0, 0, true},  // repaired silently
      {{}, 2, 1, true},
      {{u"A", u"ACAD"}, 2, 1, true},
      {{u"ACAD", u"A"}, 2, 0, true},
  };
  for (const DbRegAppCheckCase& c : cases) {
    m_appTable = installTable<VyDbRegAppTable>(VyDbDatabase::kRegAppTable);
    for (const char16_t* n : c.names)
      addApp(n);
    VyDbAuditInfo audit(c.audit == 2);
    vyDbRegAppCheckAcadFirst(m_appTable, c.audit ? &audit : nullptr);
    EXPECT_EQ(audit.numErrors(), c.errors) << c.names.size() << " " << c.audit;
    EXPECT_EQ(audit.numFixes(), c.audit == 2 ? c.errors : 0);
    VySmartPtr<VyDbSymbolTable> t = open(m_appTable, kVyDbForRead);
    const VyDbObjectId acad = t->getIdByName(VyString(u"acad"));
    EXPECT_EQ(!acad.isNull() && t->idAt(0) == acad, c.acadFirstAfter);
  }
  // The message texts of a table with its "ACAD" record in the third place.
  m_appTable = installTable<VyDbRegAppTable>(VyDbDatabase::kRegAppTable);
  addApp(u"A");
  addApp(u"B");
  addApp(u"ACAD");
  VyDbAuditInfo audit(true);
  vyDbRegAppCheckAcadFirst(m_appTable, &audit);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].value, VyString(u"RegApp ACAD has invalid index 2"));
  EXPECT_EQ(audit.messages()[0].validation, VyString(u"Not 0"));
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Set to 0"));
}

TEST_F(DbRegAppTest, DwgOnlyValueSurvivesDwgAndIsZeroAfterDxf) {
  // A DWG record part followed by the DWG-only value 7, as a file holds it.
  VySmartPtr<VyDbRegAppTableRecord> source = VyDbRegAppTableRecord::createObject();
  source->setName(VyString(u"APP"));
  DbSymTabDwgStream s(33, kVyDbFileFiler, m_db.get());
  source->VyDbSymbolTableRecord::writeDwgFields(&s);
  s.writeUInt8(7);
  s.rewind();
  VySmartPtr<VyDbRegAppTableRecord> read = VyDbRegAppTableRecord::createObject();
  ASSERT_EQ(read->readDwgFields(&s), eOk);
  EXPECT_EQ(read->dwgOnlyValue(), 7);
  DbSymTabDwgStream again(33, kVyDbFileFiler, m_db.get());
  read->writeDwgFields(&again);
  again.rewind();
  VySmartPtr<VyDbRegAppTableRecord> second = VyDbRegAppTableRecord::createObject();
  ASSERT_EQ(second->readDwgFields(&again), eOk);
  EXPECT_EQ(second->dwgOnlyValue(), 7);
  EXPECT_EQ(second->getName(), VyString(u"APP"));

  DbSymTabDxf dxf(33, kVyDbFileFiler, m_db.get());
  dxf.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbRegAppTableRecord").s(2, u"NEWNAME");
  dxf.i(70, 0x40 | 1).i(71, 9).s(1001, u"ACAD");
  ASSERT_EQ(second->readDxfFields(&dxf), eOk);
  EXPECT_EQ(second->dwgOnlyValue(), 0);
  EXPECT_EQ(second->getName(), VyString(u"NEWNAME"));
  EXPECT_EQ(second->flags(), 0x41);
  EXPECT_EQ(dxf.nextItem(), 1001);
}

TEST_F(DbRegAppTest, DxfReadersOfBothForms) {
  // Without the subclass marker only the common part is read.
  VySmartPtr<VyDbRegAppTableRecord> r = VyDbRegAppTableRecord::createObject();
  r->setName(VyString(u"KEEP"));
  DbSymTabDxf noMarker;
  noMarker.s(100, u"AcDbSymbolTableRecord").s(2, u"IGNORED");
  ASSERT_EQ(r->readDxfFields(&noMarker), eOk);
  EXPECT_EQ(r->getName(), VyString(u"KEEP"));

  DbSymTabDxf r12(16);
  r12.s(2, u"R12APP").i(70, 2).s(1001, u"ACAD");
  ASSERT_EQ(r->readDxfFieldsR12(&r12), eOk);
  EXPECT_EQ(r->getName(), VyString(u"R12APP"));
  EXPECT_EQ(r->flags(), 2);
  EXPECT_EQ(r12.nextItem(), 1001);

  DbSymTabDxf atEnd(16);
  atEnd.s(0, u"APPID");
  ASSERT_EQ(r->readDxfFieldsR12(&atEnd), eOk);
  EXPECT_EQ(atEnd.nextItem(), 0);
  EXPECT_EQ(r->getName(), VyString(u"R12APP"));

  // Written: the common part only, with both markers.
  DbSymTabDxf out;
  r->writeDxfFields(&out);
  const std::vector<int32_t> codes = out.codes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(out.items[codes.size() - 3].text, VyString(u"AcDbRegAppTableRecord"));
  EXPECT_EQ(codes.back(), 70);
}

TEST_F(DbRegAppTest, RegisterAppNameAddsOnce) {
  EXPECT_TRUE(vyDbRegisterAppName(m_db.get(), VyString(u"MyApp")));
  EXPECT_FALSE(vyDbRegisterAppName(m_db.get(), VyString(u"MYAPP")));
  EXPECT_EQ(dbSymTabErrorCode([&] { vyDbRegisterAppName(m_db.get(), VyString(u"bad/app")); }),
            eInvalidSymbolTableName);
  EXPECT_EQ(dbSymTabErrorCode([&] { vyDbRegisterAppName(m_db.get(), VyString()); }),
            eEmptyRecordName);
  EXPECT_EQ(open(m_appTable, kVyDbForRead)->numItems(), 1u);
  VySmartPtr<VyDbDatabase> bare = newDatabase();
  EXPECT_EQ(dbSymTabErrorCode([&] { vyDbRegisterAppName(bare.get(), VyString(u"X")); }),
            eNoDatabase);
}

TEST_F(DbRegAppTest, ApplicationsNeverTakeXrefNamesOrDependence) {
  const VyDbObjectId block = addApp(u"XREF");
  VySmartPtr<VyDbRegAppTableRecord> r = VyDbRegAppTableRecord::createObject();
  r->setName(VyString(u"APP"));
  r->setXrefBlockId(block);
  EXPECT_FALSE(r->isDependent());
  EXPECT_TRUE(r->xrefBlockId().isNull());
  EXPECT_FALSE(r->recordImpl()->composeCloneName(3, 3, VyString(u"APP"), 0, VyString(u"X")));
  EXPECT_EQ(r->getName(), VyString(u"APP"));
}

} // namespace

// ---- Extended data names its applications through the table ----

TEST_F(DbRegAppTest, ExtendedDataOfAResidentObjectIsKeptByApplicationId) {
  VySmartPtr<DbFilingPlainObject> obj(new DbFilingPlainObject(), kVyRxObjAttach);
  m_db->registerObject(obj.get());
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
  it->setInt16(1070, 5);
  // An application without a record is refused.
  EXPECT_EQ(dbSymTabErrorCode([&] { obj->setXDataGroup(VyString(u"MyApp"), it->buffer()); }),
            eInvalidRegApp);
  vyDbRegisterAppName(m_db.get(), VyString(u"MyApp"));
  obj->setXDataGroup(VyString(u"MyApp"), it->buffer());
  // Found by name in any letter case, listed under the record's name.
  VyUInt8Array items;
  EXPECT_TRUE(obj->xDataGroup(VyString(u"MYAPP"), items));
  EXPECT_EQ(items, it->buffer());
  VyArray<VyString> apps;
  obj->xDataApplications(apps);
  ASSERT_EQ(apps.length(), 1u);
  EXPECT_EQ(apps[0], VyString(u"MyApp"));
  EXPECT_FALSE(obj->hasXData(VyString(u"Other")));
}
