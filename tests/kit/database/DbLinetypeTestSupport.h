#pragma once
// Shared by the linetype tests: a started runtime with the linetype classes, a database with a
// linetype table that keeps ByBlock and ByLayer in its slots, and filers that record what a
// record writes.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyRxClass.h"

inline std::string dbLinetypeUtf8(const VyString& s) { return s.toUtf8(); }

// A DWG stream that also keeps the 16-bit values and the byte block written through it.
class DbLinetypeTestStreamBase : public DbFilingTestStreamBase {
public:
  std::vector<int16_t> int16s;
  // The last text area written (a block of 256 or 512 bytes) and how many were written.
  std::vector<uint8_t> block;
  int blockWrites = 0;
  void writeInt16(int16_t value) override {
    int16s.push_back(value);
    DbFilingTestStreamBase::writeInt16(value);
  }
  void writeBytes(const void* source, uint32_t count) override {
    if (count == 256 || count == 512) {
      const uint8_t* p = static_cast<const uint8_t*>(source);
      block.assign(p, p + count);
      ++blockWrites;
    }
    DbFilingTestStreamBase::writeBytes(source, count);
  }
};
using DbLinetypeTestStream = VyStaticRxObject<DbLinetypeTestStreamBase>;

class DbLinetypeTestDxf : public DbDxfRecorder {
public:
  explicit DbLinetypeTestDxf(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                             VyDbDatabase* db = nullptr)
      : DbDxfRecorder(version, kind), m_pDb(db) {}
  VyDbDatabase* database() const override { return m_pDb; }
  DbLinetypeTestDxf& i(int32_t code, int64_t value) {
    add(code).integer = value;
    return *this;
  }
  DbLinetypeTestDxf& r(int32_t code, double value) {
    add(code).real = value;
    return *this;
  }
  DbLinetypeTestDxf& s(int32_t code, const char16_t* text) {
    add(code).text = text;
    return *this;
  }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const DbDxfRecItem& item : items)
      out.push_back(item.code);
    return out;
  }
  int count(int32_t code) const {
    int n = 0;
    for (const DbDxfRecItem& item : items)
      n += item.code == code;
    return n;
  }
  VyDbDatabase* m_pDb;
};

class DbLinetypeTestBase : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbRegisterSymbolTableClasses();
    VyDbLinetypeTableRecord::rxInit();
    m_db = newDatabase();
    m_db->getHostServices()->clearWarnings();
    // Made through the class record, as readers make it.
    VySmartPtr<VyRxObject> t = VyDbLinetypeTable::desc()->create();
    ASSERT_NE(VyDbLinetypeTable::cast(t.get()), nullptr);
    m_table = m_db->registerObject(VyDbLinetypeTable::cast(t.get()));
    m_db->setRootObjectId(VyDbDatabase::kLinetypeTable, m_table);
  }
  void TearDown() override {
    m_db->setAuditInfo(nullptr);
    m_db.release();
    VyDbLinetypeTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbLinetypeTableRecord> newLinetype(const char16_t* name = nullptr) {
    VySmartPtr<VyDbLinetypeTableRecord> lt(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
    if (name)
      lt->setName(VyString(name));
    return lt;
  }
  VySmartPtr<VyDbLinetypeTable> table(VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> o = m_table.openOrThrow(mode);
    return VySmartPtr<VyDbLinetypeTable>(
        static_cast<VyDbLinetypeTable*>(o.get()));
  }
  VyDbObjectId add(VyDbSymbolTableRecord* record) { return table()->add(record); }
  VyDbObjectId addLinetype(const char16_t* name) { return add(newLinetype(name).get()); }
  // Continuous, ByBlock and ByLayer, as a new drawing has them.
  void addStandardLinetypes() {
    m_continuous = addLinetype(u"Continuous");
    m_byBlock = addLinetype(u"ByBlock");
    m_byLayer = addLinetype(u"ByLayer");
  }
  static VySmartPtr<VyDbLinetypeTableRecord> open(const VyDbObjectId& id,
                                                  VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbLinetypeTableRecord>(VyDbLinetypeTableRecord::cast(o.get()));
  }
  VyArray<VyString> warnings() const { return m_db->getHostServices()->warnings(); }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_table, m_continuous, m_byBlock, m_byLayer;
};
