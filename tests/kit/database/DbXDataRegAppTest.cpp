// Extended data and the registered-application table: groups read from a file whose application
// handle has no object, the audit of a group's application, and the size check of DXF groups.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectXDataAudit.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"

namespace {

// One 1070 item of the value.
VyUInt8Array xdRegAppItems(uint8_t value) {
  VyUInt8Array a;
  a.append(70);
  a.append(value);
  a.append(0);
  return a;
}

class DbXDataRegAppTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    m_objId = dbFilingAddPlain(m_db.get());
  }
  void TearDown() override {
    m_db->setAuditInfo(nullptr);
    DbSymTabFixture::TearDown();
  }

  // An object's DWG data (no owner, reactors or dictionary) with one extended-data group per
  // application handle, then the end of the extended data.
  VyArray<uint8_t> craft(const std::vector<std::pair<VyDbHandle, VyUInt8Array>>& groups) {
    DbFilingTestStream w;
    w.m_db = m_db.get();
    w.openWrite();
    w.writeSoftPointerId(VyDbObjectId());
    w.writeInt32(0);
    w.writeBool(true);
    w.writeBool(false);
    for (const auto& group : groups) {
      w.writeInt16(int16_t(group.second.length()));
      w.writeDbHandle(group.first);
      w.writeBytes(group.second.getPtr(), group.second.length());
    }
    w.writeInt16(0);
    return w.closeWrite();
  }
  VyResult readInto(const VyArray<uint8_t>& bytes) {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    DbFilingTestStream s;
    s.m_db = m_db.get();
    s.openReadBytes(bytes);
    return obj->readDwg(&s);
  }
  VyArray<VyString> applications() {
    VyArray<VyString> names;
    m_objId.openOrThrow(kVyDbForRead)->xDataApplications(names);
    return names;
  }

  VyDbObjectId m_objId;
};

TEST_F(DbXDataRegAppTest, FileHandleWithoutObjectCreatesAppRecordAndReports) {
  for (bool withAudit : {false, true}) {
    VyDbAuditInfo audit(false);
    m_db->setAuditInfo(withAudit ? &audit : nullptr);
    m_host.clearWarnings();
    const VyDbObjectId known = addApp(withAudit ? u"KnownA" : u"KnownB");
    const VyDbHandle missing(0x7AB0 + (withAudit ? 1 : 0));
    const VyString name = withAudit ? VyString(u"_APP7AB1") : VyString(u"_APP7AB0");
    ASSERT_EQ(
        readInto(craft({{known.getHandleRef(), xdRegAppItems(1)}, {missing, xdRegAppItems(2)}})),
        eOk);
    // The group now belongs to the new record of the table.
    VyDbObjectId created;
    ASSERT_EQ(open(m_appTable, kVyDbForRead)->getAt(name, created), eOk);
    VyArray<VyString> apps = applications();
    ASSERT_EQ(apps.length(), 2u);
    EXPECT_EQ(apps[1], name);
    VyUInt8Array items;
    ASSERT_TRUE(m_objId.openOrThrow(kVyDbForRead)->xDataGroup(name, items));
    EXPECT_EQ(items, xdRegAppItems(2));

    const VyString desc = vyDbObjectDescription(m_objId.openOrThrow(kVyDbForRead).get());
    const VyString regApp = VyString().format(u"XData item RegApp \"%ls\"", name.c_str());
    if (withAudit) {
      EXPECT_TRUE(m_host.warnings().isEmpty());
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].name, desc);
      EXPECT_EQ(audit.messages()[0].value, regApp);
      EXPECT_EQ(audit.messages()[0].validation, VyString(u"Invalid"));
      EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Created"));
      EXPECT_EQ(audit.numErrors(), 1);
      EXPECT_EQ(audit.numFixes(), 1);
    } else {
      VyString expected = desc;
      expected += u": ";
      expected += regApp;
      expected += u" Invalid";
      ASSERT_EQ(m_host.warnings().length(), 1u);
      EXPECT_EQ(m_host.warnings()[0], expected);
    }
    // Reading the same handle again finds the record made before.
    ASSERT_EQ(readInto(craft({{missing, xdRegAppItems(3)}})), eOk);
    VyDbObjectId again;
    ASSERT_EQ(open(m_appTable, kVyDbForRead)->getAt(name, again), eOk);
    EXPECT_EQ(again, created);
  }
}

TEST_F(DbXDataRegAppTest, DamagedGroupAfterMissingHandleStillThrowsAndKeepsOldData) {
  const VyDbObjectId app = addApp(u"Kept");
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"Kept"), xdRegAppItems(9));
  }
  VyUInt8Array damaged;
  damaged.append(70);
  damaged.append(1); // a 16-bit item cut short
  const int32_t code = dbSymTabErrorCode([&] {
    readInto(craft({{VyDbHandle(0x9000), xdRegAppItems(1)}, {app.getHandleRef(), damaged}}));
  });
  EXPECT_EQ(code, 28);
  VyArray<VyString> apps = applications();
  ASSERT_EQ(apps.length(), 1u);
  EXPECT_EQ(apps[0], VyString(u"Kept"));
}

// The audit of a group's application: the state of the application, whether the audit fixes, and
// what the audit finds and leaves behind.
struct DbXDataRegAppAuditCase {
  const char16_t* label;
  // 0 live record, 2 the id of an object that is no record, 3 a record erased for good
  int state;
  bool fix;
  int32_t errors;
  bool liveAfter; // the group's application is a live entry of the table afterwards
};

TEST_F(DbXDataRegAppTest, AuditChecksAndRepairsTheGroupsApplication) {
  const DbXDataRegAppAuditCase cases[] = {
      {u"live", 0, true, 0, true},
      {u"not a record, reported", 2, false, 1, false},
      {u"not a record, fixed", 2, true, 1, true},
      {u"gone, reported", 3, false, 1, false},
      {u"gone, fixed", 3, true, 1, true},
  };
  int n = 0;
  for (const DbXDataRegAppAuditCase& c : cases) {
    SCOPED_TRACE(testing::Message() << VyString(c.label).toUtf8());
    const VyString appName = VyString().format(u"App%d", n++);
    VyDbObjectId appId = addApp(appName.c_str());
    const VyDbObjectId objId = dbFilingAddPlain(m_db.get());
    {
      VySmartPtr<VyDbObject> obj = objId.openOrThrow(kVyDbForWrite);
      obj->setXDataGroup(appName, xdRegAppItems(4));
    }
    if (c.state == 3) {
      ASSERT_EQ(openRecord(appId, kVyDbForWrite)->erase(true), eOk);
    }
    if (c.state == 2) {
      // The group refers to an object that is not a registered application.
      appId = dbFilingAddPlain(m_db.get());
      VySmartPtr<VyDbObject> obj = objId.openOrThrow(kVyDbForWrite);
      VyDbXDataBuffer* buf = obj->impl()->m_pXData;
      buf->putGroup(0, appId, xdRegAppItems(4));
    }
    VyDbAuditInfo audit(c.fix);
    {
      VySmartPtr<VyDbObject> obj = objId.openOrThrow(kVyDbForRead);
      vyDbAuditXData(obj.get(), &audit);
    }
    EXPECT_EQ(audit.numErrors(), c.errors);
    EXPECT_EQ(audit.numFixes(), c.fix ? c.errors : 0);
    if (c.errors) {
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].validation, VyString(u"Invalid"));
      EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Created"));
    }
    // The group's application after the audit, and whether the table holds it under its name.
    VySmartPtr<VyDbObject> obj = objId.openOrThrow(kVyDbForRead);
    const VyDbXDataBuffer* buf = obj->impl()->m_pXData;
    VyDbXDataBuffer::Group g;
    ASSERT_TRUE(buf->groupAt(0, g));
    EXPECT_EQ(buf->groupItems(g), xdRegAppItems(4));
    const VyDbObjectId after = buf->groupId(g);
    VySmartPtr<VyDbObject> record = after.tryOpenObject(kVyDbForRead, true);
    const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(record.get());
    VyDbObjectId entry;
    const bool live = rec && !after.isErased() &&
                      open(m_appTable, kVyDbForRead)->getAt(rec->getName(), entry) == eOk &&
                      entry == after;
    EXPECT_EQ(live, c.liveAfter);
    if (c.state == 2 && c.fix) {
      // Named after the handle of the id the group held.
      EXPECT_EQ(rec->getName(), vyDbIdKeyText(appId, VyString(u"APP")));
      EXPECT_EQ(audit.messages()[0].value,
                VyString().format(u"XData item RegApp \"%ls\"", rec->getName().c_str()));
    }
  }
}

TEST_F(DbXDataRegAppTest, AuditReportsUnknownNameOfANameKeepingBuffer) {
  // An object outside the database keeps its groups by name; placed in the database afterwards,
  // the name has no record.
  VySmartPtr<DbFilingPlainObject> obj(new DbFilingPlainObject(), kVyRxObjAttach);
  obj->setXDataGroup(VyString(u"Nowhere"), xdRegAppItems(1));
  m_db->registerObject(obj.get());
  VyDbAuditInfo audit(true);
  vyDbAuditXData(obj.get(), &audit);
  EXPECT_EQ(audit.numErrors(), 1);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].value, VyString(u"XData item RegApp \"Nowhere\""));
  // Groups known by name are not repaired: the table stays as it was.
  VyDbObjectId id;
  EXPECT_NE(open(m_appTable, kVyDbForRead)->getAt(VyString(u"Nowhere"), id), eOk);
}

struct DbXDataRegAppSizeCase {
  uint32_t size;
  bool withAudit;
  bool kept;
};

TEST_F(DbXDataRegAppTest, DxfSizeCheckKeepsSmallGroupsAndReportsLargeOnes) {
  const DbXDataRegAppSizeCase cases[] = {
      {0, false, true}, {32767, true, true}, {32768, false, false}, {40000, true, false}};
  for (const DbXDataRegAppSizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    VyDbAuditInfo audit(false);
    m_db->setAuditInfo(c.withAudit ? &audit : nullptr);
    m_host.clearWarnings();
    DbSymTabDxf filer;
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
    EXPECT_EQ(vyDbCheckXDataSizeDxf(c.size, &filer, obj.get()), c.kept);
    if (c.kept) {
      EXPECT_TRUE(m_host.warnings().isEmpty());
      EXPECT_EQ(audit.numErrors(), 0);
    } else if (c.withAudit) {
      EXPECT_TRUE(m_host.warnings().isEmpty());
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].value,
                VyString().format(u"XData size (%d) exceeded", int(c.size)));
      EXPECT_EQ(audit.messages()[0].validation, VyString(u"Not <= 32768"));
      EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Removed"));
      EXPECT_EQ(audit.numErrors(), 1);
      EXPECT_EQ(audit.numFixes(), 1);
    } else {
      ASSERT_EQ(m_host.warnings().length(), 1u);
      EXPECT_EQ(m_host.warnings()[0].left(19), VyString(u"XData size exceeded"));
    }
  }
}

} // namespace
