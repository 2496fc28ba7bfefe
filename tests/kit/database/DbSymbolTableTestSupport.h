#pragma once
// Helpers of the symbol table tests: a runtime with the table classes registered, a database with
// a registered-application table, record classes of the tests under the names the tables look
// for, and the filers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbLayerTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

// A record data part whose block path and flags a test sets (stands for block records).
class DbSymTabTestRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  VyString m_path;
  VyString xrefBlockPath() const override { return m_path; }
  // Keeps an erased record alive (as undo recording would), so that it can be un-erased.
  bool m_bKeepWhenErased = false;
  bool canEraseForGood() const override {
    return !m_bKeepWhenErased && VyDbSymbolTableRecordImpl::canEraseForGood();
  }
};

// A record class of the tests. Slot selects the class record (each slot registers under its own
// name: a plain record, and stand-ins for the layer, text style and block record classes).
template <int Slot> class DbSymTabTestRecord : public VyDbSymbolTableRecord {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  DbSymTabTestRecord() : VyDbSymbolTableRecord(new DbSymTabTestRecordImpl()) {}
  VyRxClass* runtimeClass() const override { return s_pDesc; }
  DbSymTabTestRecordImpl* testImpl() const { return static_cast<DbSymTabTestRecordImpl*>(impl()); }
  static VySmartPtr<VyRxObject> make() {
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new DbSymTabTestRecord()),
                                  kVyRxObjAttach);
  }
  static void init(const char16_t* name, const char16_t* dxfName) {
    vyrxInitClass(s_pDesc, name, VyDbSymbolTableRecord::desc(), make, 0, 0, 0, dxfName);
  }
  static void uninit() { vyrxUninitClass(s_pDesc); }
  static VySmartPtr<DbSymTabTestRecord> create(const char16_t* name, bool keepWhenErased = false) {
    VySmartPtr<DbSymTabTestRecord> r(new DbSymTabTestRecord(), kVyRxObjAttach);
    r->testImpl()->m_bKeepWhenErased = keepWhenErased;
    r->setName(VyString(name));
    return r;
  }
};
using DbSymTabPlainRecord = DbSymTabTestRecord<0>;
using DbSymTabLayerRecord = DbSymTabTestRecord<1>;
using DbSymTabStyleRecord = DbSymTabTestRecord<2>;
using DbSymTabBlockRecord = DbSymTabTestRecord<3>;

// The filers of the symbol table tests: the DWG stream starts out writing.
class DbSymTabDwgStream : public DbLayerTestDwgStream {
public:
  explicit DbSymTabDwgStream(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                             VyDbDatabase* db = nullptr)
      : DbLayerTestDwgStream(version, kind, db) {
    openWrite();
  }
};
using DbSymTabDxf = DbLayerTestDxf;

class DbSymTabFixture : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyResBuf::rxInit();
    vyDbIdMappingRxInit();
    vyDbRegisterSymbolTableClasses();
    DbSymTabPlainRecord::init(u"DbSymTabPlainRecord", u"PLAINREC");
    DbSymTabLayerRecord::init(u"AcDbLayerTableRecord", u"LAYER");
    DbSymTabStyleRecord::init(u"AcDbTextStyleTableRecord", u"STYLE");
    DbSymTabBlockRecord::init(u"AcDbBlockTableRecord", u"BLOCK_RECORD");
    m_db = newDatabase();
    m_db->setHostServices(&m_host);
    m_appTable = installTable<VyDbRegAppTable>(VyDbDatabase::kRegAppTable);
  }
  void TearDown() override {
    m_db = nullptr;
    DbSymTabBlockRecord::uninit();
    DbSymTabStyleRecord::uninit();
    DbSymTabLayerRecord::uninit();
    DbSymTabPlainRecord::uninit();
    vyDbUnregisterSymbolTableClasses();
    vyDbIdMappingRxUninit();
    VyResBuf::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A table of the class made resident in the database (and installed as the root object).
  template <class T> VyDbObjectId installTable(VyDbDatabase::RootObject which) {
    VySmartPtr<T> table(new T(), kVyRxObjAttach);
    const VyDbObjectId id = m_db->registerObject(table.get(), m_db->objectId());
    m_db->setRootObjectId(which, id);
    return id;
  }
  template <class T> VyDbObjectId residentTable() {
    VySmartPtr<T> table(new T(), kVyRxObjAttach);
    return m_db->registerObject(table.get(), m_db->objectId());
  }

  static VySmartPtr<VyDbSymbolTable> open(const VyDbObjectId& id,
                                          VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(mode, true);
    return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(obj.get()));
  }
  static VySmartPtr<VyDbSymbolTableRecord> openRecord(const VyDbObjectId& id,
                                                      VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(mode, true);
    return VySmartPtr<VyDbSymbolTableRecord>(VyDbSymbolTableRecord::cast(obj.get()));
  }
  static VyString nameOf(const VyDbObjectId& id) { return openRecord(id)->getName(); }

  // Adds a record of the class under the name to the table; the record is closed afterwards.
  template <class R = DbSymTabPlainRecord>
  static VyDbObjectId addRecord(const VyDbObjectId& tableId, const char16_t* name,
                                uint8_t flags = 0, bool keepWhenErased = true) {
    VySmartPtr<R> r = R::create(name, keepWhenErased);
    r->setFlags(flags);
    // The common add: a table with an add of its own (blocks) takes only its real records, and
    // these tests are about the common name index.
    return open(tableId)->VyDbSymbolTable::add(r.get());
  }
  VyDbObjectId addApp(const char16_t* name) {
    VySmartPtr<VyDbRegAppTableRecord> r = VyDbRegAppTableRecord::createObject();
    r->setName(VyString(name));
    return open(m_appTable)->add(r.get());
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbHostAppServices m_host;
  VyDbObjectId m_appTable;
};

// The error code of a VyError that f throws (-1 for none), and the id a VyError_WithId carries.
template <class F> int32_t dbSymTabErrorCode(F f, VyDbObjectId* idOut = nullptr) {
  try {
    f();
  } catch (const VyError_WithId& e) {
    if (idOut)
      *idOut = e.objectId();
    return e.code();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
