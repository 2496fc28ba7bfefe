// The object's audit: the open state it needs, the modified bits it leaves, the checks of the
// extended data's items, and the audits of dictionaries and xrecords running through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectXDataAudit.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/dictionaries/VyDbXrecord.h"

namespace {

// Builds the items of one group.
class DbObjAuditItems {
public:
  DbObjAuditItems& i16(int16_t v) {
    m_a.append(70);
    m_a.append(uint8_t(v));
    m_a.append(uint8_t(uint16_t(v) >> 8));
    return *this;
  }
  DbObjAuditItems& real(uint8_t typeByte, double d) {
    m_a.append(typeByte);
    putDouble(d);
    return *this;
  }
  DbObjAuditItems& point(double x, double y, double z) {
    m_a.append(10);
    putDouble(x);
    putDouble(y);
    putDouble(z);
    return *this;
  }
  DbObjAuditItems& handle(uint64_t h) {
    m_a.append(5);
    for (int i = 7; i >= 0; --i)
      m_a.append(uint8_t(h >> (8 * i)));
    return *this;
  }
  DbObjAuditItems& open() { return brace(0); }
  DbObjAuditItems& close() { return brace(1); }
  // A type byte without value kind, followed by bytes that would read as a value.
  DbObjAuditItems& invalid() {
    for (uint8_t b : {uint8_t(72), uint8_t(1), uint8_t(2), uint8_t(3)})
      m_a.append(b);
    return *this;
  }
  DbObjAuditItems& raw(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
      m_a.append(b);
    return *this;
  }
  const VyUInt8Array& bytes() const { return m_a; }

private:
  DbObjAuditItems& brace(uint8_t b) {
    m_a.append(2);
    m_a.append(b);
    return *this;
  }
  void putDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
      m_a.append(uint8_t(bits >> (8 * i)));
  }
  VyUInt8Array m_a;
};

class DbObjectAuditTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    // Other suites may have registered them already.
    if (!VyDbDictionary::desc()) {
      VyDbDictionary::rxInit();
      m_ownDictionary = true;
    }
    if (!VyDbXrecord::desc()) {
      VyDbXrecord::rxInit();
      m_ownXrecord = true;
    }
    m_appId = addApp(u"AuditApp");
  }
  void TearDown() override {
    m_db = nullptr;
    if (m_ownXrecord)
      VyDbXrecord::rxUninit();
    if (m_ownDictionary)
      VyDbDictionary::rxUninit();
    DbSymTabFixture::TearDown();
  }

  // A resident plain object whose only group holds the items as they are (unchecked).
  VyDbObjectId objectWithItems(const VyUInt8Array& items) {
    const VyDbObjectId id = dbFilingAddPlain(m_db.get());
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"AuditApp"), DbObjAuditItems().i16(1).bytes());
    obj->impl()->m_pXData->putGroup(0, m_appId, items);
    return id;
  }
  // The items of the object's group; false when it has none.
  static bool itemsOf(const VyDbObjectId& id, VyUInt8Array& items) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
    return obj->xDataGroup(VyString(u"AuditApp"), items);
  }

  VyDbObjectId m_appId;
  bool m_ownDictionary = false;
  bool m_ownXrecord = false;
};

// ---- The object's own steps ----

TEST_F(DbObjectAuditTest, ReportingNeedsTheObjectOpenAndFixingRaisesARead) {
  const VyDbObjectId id = objectWithItems(DbObjAuditItems().real(40, 1e100).bytes());
  VyDbObject* closed = id.stub()->loadedObject();
  ASSERT_NE(closed, nullptr);
  VyDbAuditInfo look(false);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->audit(&look); }), eNotOpenedForRead);
  EXPECT_EQ(look.numErrors(), 0);

  // Open for read: the fix raises it to write in place, and the object stays modified.
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  const uint32_t count = obj->referenceCount();
  VyDbAuditInfo fix(true);
  obj->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_TRUE(obj->isWriteEnabled());
  EXPECT_EQ(obj->referenceCount(), count);
  EXPECT_TRUE(obj->impl()->m_flags & VyDbObjectImpl::kModified);
  EXPECT_TRUE(obj->isModifiedXData());
}

TEST_F(DbObjectAuditTest, AFixingAuditThatFindsNothingLeavesTheObjectUnmodified) {
  const VyDbObjectId id = objectWithItems(DbObjAuditItems().i16(3).bytes());
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
  // Modified before the audit, both the data bit and the extended-data bit.
  obj->impl()->m_flags |= VyDbObjectImpl::kModified | VyDbObjectImpl::kModifiedXData;
  VyDbAuditInfo fix(true);
  obj->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 0);
  EXPECT_FALSE(obj->impl()->m_flags & VyDbObjectImpl::kModified);
  EXPECT_FALSE(obj->isModifiedXData());
  // A null audit information does nothing.
  obj->audit(nullptr);
}

// ---- Items of the extended data ----

struct DbObjAuditItemCase {
  const char* label;
  VyUInt8Array items;
  int32_t errors;
  VyUInt8Array fixed;    // the group's items after a fixing audit
  bool removed;          // the fixing audit removes the group
  const char16_t* value; // the first message's value text
  const char16_t* remedy;
};

TEST_F(DbObjectAuditTest, ItemChecksReportAndRepair) {
  const double inf = std::numeric_limits<double>::infinity();
  // A handle that names the application record opens; one that names nothing does not.
  const uint64_t live = m_appId.getHandleRef();
  const DbObjAuditItemCase cases[] = {
      {"sound items", DbObjAuditItems().i16(1).real(40, -1e99).point(1, 2, 3).handle(live).bytes(),
       0, DbObjAuditItems().i16(1).real(40, -1e99).point(1, 2, 3).handle(live).bytes(), false,
       nullptr, nullptr},
      {"huge distance", DbObjAuditItems().real(41, -1e100).i16(2).bytes(), 1,
       DbObjAuditItems().real(41, 0.0).i16(2).bytes(), false, u"XData 1041 (-1e+100)", u"Set to 0"},
      {"infinite real", DbObjAuditItems().real(42, inf).bytes(), 1,
       DbObjAuditItems().real(42, 0.0).bytes(), false, nullptr, u"Set to 0"},
      {"huge point coordinate", DbObjAuditItems().point(1, 2e100, 3).bytes(), 1,
       DbObjAuditItems().point(1, 0, 3).bytes(), false, u"XData 1010 (1,2e+100,3)", u"Set to 0"},
      {"dangling handle", DbObjAuditItems().handle(0xBEEF).i16(4).handle(0).bytes(), 1,
       DbObjAuditItems().handle(0).i16(4).handle(0).bytes(), false, u"XData handle BEEF",
       u"Set to Null"},
      {"invalid code cuts the group", DbObjAuditItems().i16(5).invalid().i16(6).bytes(), 1,
       DbObjAuditItems().i16(5).bytes(), false, u"XData contains invalid groupcode (1072)",
       u"Removed"},
      // A text claiming 50 units of a group that holds one: cut off by the group's end.
      {"item cut off by the group's end", DbObjAuditItems().i16(1).raw({0, 50, 0, 65, 0}).bytes(),
       1, DbObjAuditItems().i16(1).bytes(), false, u"XData contains invalid groupcode (1000)",
       u"Removed"},
      {"invalid code first", DbObjAuditItems().invalid().bytes(), 1, VyUInt8Array(), true,
       u"XData contains invalid groupcode (1072)", u"Removed"},
      {"paired braces", DbObjAuditItems().open().i16(1).open().close().close().bytes(), 0,
       DbObjAuditItems().open().i16(1).open().close().close().bytes(), false, nullptr, nullptr},
      {"brace left open", DbObjAuditItems().open().i16(1).bytes(), 1, VyUInt8Array(), true,
       u"XData contains unpaired \"{\" \"}\" brackets", u"Removed"},
      // The scan ends at the stray brace: the huge real after it is not looked at.
      {"closing brace first", DbObjAuditItems().close().real(40, 1e200).bytes(), 1, VyUInt8Array(),
       true, u"XData contains unpaired \"{\" \"}\" brackets", u"Removed"},
      {"two faults, one group", DbObjAuditItems().open().real(40, 5e100).invalid().bytes(), 3,
       VyUInt8Array(), true, u"XData 1040 (5e+100)", u"Set to 0"},
  };
  for (const DbObjAuditItemCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (bool fix : {false, true}) {
      SCOPED_TRACE(fix);
      const VyDbObjectId id = objectWithItems(c.items);
      VyDbAuditInfo audit(fix);
      id.openOrThrow(kVyDbForWrite)->audit(&audit);
      EXPECT_EQ(audit.numErrors(), c.errors);
      EXPECT_EQ(audit.numFixes(), fix ? c.errors : 0);
      EXPECT_EQ(audit.messages().length(), uint32_t(c.errors));
      if (c.errors > 0) {
        const VyDbAuditInfo::Message& m = audit.messages()[0];
        EXPECT_EQ(m.validation, VyString(u"Invalid"));
        if (c.value) {
          EXPECT_EQ(m.value.toUtf8(), VyString(c.value).toUtf8());
        }
        EXPECT_EQ(m.defaultValue, VyString(c.remedy));
      }
      VyUInt8Array after;
      const bool has = itemsOf(id, after);
      if (!fix) {
        ASSERT_TRUE(has);
        EXPECT_EQ(after, c.items); // reporting changes nothing
      } else if (c.removed) {
        EXPECT_FALSE(has);
      } else {
        ASSERT_TRUE(has);
        EXPECT_EQ(after, c.fixed);
      }
    }
  }
}

TEST_F(DbObjectAuditTest, RemovingAGroupKeepsTheNextOneChecked) {
  addApp(u"SecondApp");
  const VyDbObjectId id = dbFilingAddPlain(m_db.get());
  {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"AuditApp"), DbObjAuditItems().open().bytes());
    obj->setXDataGroup(VyString(u"SecondApp"), DbObjAuditItems().real(40, 1e101).bytes());
  }
  VyDbAuditInfo audit(true);
  id.openOrThrow(kVyDbForWrite)->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 2);
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  EXPECT_FALSE(obj->hasXData(VyString(u"AuditApp")));
  VyUInt8Array items;
  ASSERT_TRUE(obj->xDataGroup(VyString(u"SecondApp"), items));
  EXPECT_EQ(items, DbObjAuditItems().real(40, 0.0).bytes());
}

TEST_F(DbObjectAuditTest, ItemsOfAnObjectOutsideADatabaseAreChecked) {
  // No database: groups are kept by name, no application or handle can be checked.
  VySmartPtr<DbFilingPlainObject> obj(new DbFilingPlainObject(), kVyRxObjAttach);
  obj->setXDataGroup(VyString(u"Loose"), DbObjAuditItems().handle(0x99).point(1e300, 0, 0).bytes());
  VyDbAuditInfo audit(true);
  obj->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 1);
  VyUInt8Array items;
  ASSERT_TRUE(obj->xDataGroup(VyString(u"Loose"), items));
  EXPECT_EQ(items, DbObjAuditItems().handle(0x99).point(0, 0, 0).bytes());
}

// ---- Derived audits run the object's checks first ----

TEST_F(DbObjectAuditTest, DictionaryAndXrecordAuditsCheckTheExtendedDataToo) {
  VySmartPtr<VyDbObject> objects[] = {
      VySmartPtr<VyDbObject>(VyDbDictionary::createObject()),
      VySmartPtr<VyDbObject>(VyDbXrecord::createObject()),
  };
  for (VySmartPtr<VyDbObject>& obj : objects) {
    SCOPED_TRACE(obj->runtimeClass()->name().toUtf8());
    m_db->registerObject(obj.get());
    obj->setXDataGroup(VyString(u"AuditApp"), DbObjAuditItems().real(40, 1e100).bytes());
    VyDbAuditInfo audit(true);
    VyDbObject* base = obj.get();
    base->audit(&audit);
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(audit.numFixes(), 1);
    VyUInt8Array items;
    ASSERT_TRUE(obj->xDataGroup(VyString(u"AuditApp"), items));
    EXPECT_EQ(items, DbObjAuditItems().real(40, 0.0).bytes());
    // Nothing left to find: the audit leaves the object unmodified.
    VyDbAuditInfo again(true);
    base->audit(&again);
    EXPECT_EQ(again.numErrors(), 0);
    EXPECT_FALSE(obj->impl()->m_flags & VyDbObjectImpl::kModified);
  }
}

} // namespace
