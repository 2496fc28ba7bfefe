#pragma once
// A database for the tests of the shared database services: the layer, linetype, text style,
// block, dimension style and registered-application tables, a named-objects dictionary, and
// a stand-in record class for dimension styles.
#include <gtest/gtest.h>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/blocks/VyDbBlockBegin.h"
#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/dictionaries/VyResBuf.h"

using DbSvcDimStyleRecord = DbSymTabTestRecord<7>;

class DbSvcFixture : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyResBuf::rxInit();
    vyDbIdMappingRxInit();
    VyDbDictionary::rxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbLayerTableRecord::rxInit();
    VyDbLinetypeTableRecord::rxInit();
    VyDbTextStyleTableRecord::rxInit();
    VyDbBlockTableRecord::rxInit();
    VyDbBlockBegin::rxInit();
    VyDbBlockEnd::rxInit();
    VyDbBlockTableIterator::rxInit();
    DbSvcDimStyleRecord::init(u"AcDbDimStyleTableRecord", u"DIMSTYLE");
    m_db = newDatabase();
    m_db->setHostServices(&m_host);
    m_layers = install(VyDbDatabase::kLayerTable, new VyDbLayerTable());
    m_linetypes = install(VyDbDatabase::kLinetypeTable, new VyDbLinetypeTable());
    m_styles = install(VyDbDatabase::kTextStyleTable, new VyDbTextStyleTable());
    m_blocks = install(VyDbDatabase::kBlockTable, new VyDbBlockTable());
    m_dimStyles = install(VyDbDatabase::kDimStyleTable, new VyDbDimStyleTable());
    install(VyDbDatabase::kRegAppTable, new VyDbRegAppTable());
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_nod = m_db->registerObject(nod.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_nod);
  }
  void TearDown() override {
    m_db = nullptr;
    DbSvcDimStyleRecord::uninit();
    VyDbBlockTableIterator::rxUninit();
    VyDbBlockEnd::rxUninit();
    VyDbBlockBegin::rxUninit();
    VyDbBlockTableRecord::rxUninit();
    VyDbTextStyleTableRecord::rxUninit();
    VyDbLinetypeTableRecord::rxUninit();
    VyDbLayerTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    VyDbDictionary::rxUninit();
    vyDbIdMappingRxUninit();
    VyResBuf::rxUninit();
    DbEntTestRuntime::TearDown();
  }

  VyDbObjectId install(VyDbDatabase::RootObject which, VyDbSymbolTable* table) {
    VySmartPtr<VyDbSymbolTable> t(table, kVyRxObjAttach);
    const VyDbObjectId id = m_db->registerObject(t.get(), m_db->objectId());
    m_db->setRootObjectId(which, id);
    return id;
  }
  VyDbObjectId addRecord(const VyDbObjectId& tableId, VyDbSymbolTableRecord* record,
                         const char16_t* name) {
    VySmartPtr<VyDbSymbolTableRecord> r(record, kVyRxObjAttach);
    r->setName(VyString(name));
    VySmartPtr<VyDbObject> t = tableId.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(r.get());
  }
  VyDbObjectId addBlock(const char16_t* name) {
    return addRecord(m_blocks, VyDbBlockTableRecord::createNew().detach(), name);
  }
  VyDbObjectId addStyle(const char16_t* name, bool shapeFile = false) {
    VyDbTextStyleTableRecord* style = new VyDbTextStyleTableRecord();
    style->setIsShapeFile(shapeFile);
    return addRecord(m_styles, style, name);
  }
  VyDbObjectId addLinetype(const char16_t* name) {
    return addRecord(m_linetypes, new VyDbLinetypeTableRecord(), name);
  }
  // A text style record that is in the database but not listed in its table.
  VyDbObjectId strayStyle(const char16_t* name) {
    VySmartPtr<VyDbTextStyleTableRecord> style(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    style->setName(VyString(name));
    return m_db->registerObject(style.get(), m_db->objectId());
  }

  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_layers, m_linetypes, m_styles, m_blocks, m_dimStyles, m_nod;
};
