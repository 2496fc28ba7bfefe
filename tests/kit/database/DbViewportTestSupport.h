#pragma once
// The fixture of the viewport record and table tests: the runtime with the symbol table classes,
// the view and viewport record classes, and a database.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/tables/VyDbAbstractViewTableRecord.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"

class DbViewportFixture : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbAbstractViewTableRecord::rxInit();
    VyDbViewportTableRecord::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db->setAuditInfo(nullptr);
    m_db.release();
    VyDbViewportTableRecord::rxUninit();
    VyDbAbstractViewTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbViewportTableRecord> newVport(const char16_t* name = u"*Active") {
    VySmartPtr<VyDbViewportTableRecord> r(new VyDbViewportTableRecord(), kVyRxObjAttach);
    if (name)
      r->setName(VyString(name));
    return r;
  }

  // Writes the record's DWG fields and reads them into a new record.
  VySmartPtr<VyDbViewportTableRecord> dwgRoundTrip(const VyDbViewportTableRecord* src,
                                                   int32_t version,
                                                   VyDbFilerKind kind = kVyDbFileFiler) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    src->writeDwgFields(&st);
    const VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.m_db = m_db.get();
    in.m_kind = kind;
    in.m_version = version;
    in.openReadBytes(bytes);
    VySmartPtr<VyDbViewportTableRecord> out = newVport(nullptr);
    EXPECT_EQ(out->readDwgFields(&in), eOk);
    return out;
  }

  static std::string utf8(const VyString& s) { return s.toUtf8(); }

  VySmartPtr<VyDbDatabase> m_db;
};
