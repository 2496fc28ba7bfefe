// Extended data of database objects: groups by application, their limits, and the DWG and DXF
// forms, including damaged DWG data.
#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/database/objects/VyDbXDataBuffer.h"

namespace {

VyUInt8Array xdObjBytes(std::initializer_list<uint8_t> bytes) {
  VyUInt8Array a;
  for (uint8_t b : bytes)
    a.append(b);
  return a;
}

// n bytes of valid items: 1070 items (3 bytes each) and one or two control strings (2 bytes).
VyUInt8Array xdObjItemsOfSize(uint32_t n) {
  VyUInt8Array a;
  while (n % 3 != 0) {
    a.append(70 - 68); // 1002
    a.append(0);
    n -= 2;
  }
  for (uint32_t i = 0; i < n / 3; ++i) {
    a.append(70);
    a.append(uint8_t(i));
    a.append(0);
  }
  return a;
}

class DbObjectXDataTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_appA = dbFilingAddPlain(m_db.get());
    m_appB = dbFilingAddPlain(m_db.get());
    m_objId = dbFilingAddPlain(m_db.get());
  }
  void TearDown() override {
    m_db.release();
    DbObjTestRuntime::TearDown();
  }

  // A DWG stream of version 33 holding the object's common part (no owner, no reactors, no
  // dictionary) followed by what fill writes.
  template <class F> VyArray<uint8_t> craft(F&& fill) {
    DbFilingTestStream w;
    w.m_db = m_db.get();
    w.openWrite();
    w.writeSoftPointerId(VyDbObjectId());
    w.writeInt32(0);
    w.writeBool(true);
    w.writeBool(false);
    fill(w);
    return w.closeWrite();
  }
  static void writeGroup(DbFilingTestStreamBase& w, const VyDbObjectId& app,
                         const VyUInt8Array& items) {
    w.writeInt16(int16_t(items.length()));
    w.writeDbHandle(app.getHandleRef());
    w.writeBytes(items.getPtr(), items.length());
  }
  VyResult readInto(const VyDbObjectId& id, const VyArray<uint8_t>& bytes) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
    DbFilingTestStream s;
    s.m_db = m_db.get();
    s.openReadBytes(bytes);
    return obj->readDwg(&s);
  }
  const VyDbXDataBuffer* xdata(const VyDbObjectId& id) {
    return id.openOrThrow(kVyDbForRead)->impl()->m_pXData;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_appA, m_appB, m_objId;
};

} // namespace

TEST_F(DbObjectXDataTest, GroupsByNameWithoutRegardToCase) {
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
  obj->setXDataGroup(VyString(u"AppA"), xdObjBytes({70, 1, 0}));
  obj->setXDataGroup(VyString(u"AppB"), xdObjBytes({70, 2, 0, 71, 3, 0, 0, 0}));
  EXPECT_TRUE(obj->isModifiedXData());

  VyUInt8Array items;
  ASSERT_TRUE(obj->xDataGroup(VyString(u"appa"), items));
  EXPECT_EQ(items.length(), 3u);
  EXPECT_EQ(items[1], 1);
  EXPECT_FALSE(obj->xDataGroup(VyString(u"AppC"), items));

  // Replacing a group keeps its place; an empty group removes it.
  obj->setXDataGroup(VyString(u"APPA"), xdObjBytes({70, 9, 0}));
  VyArray<VyString> names;
  obj->xDataApplications(names);
  ASSERT_EQ(names.length(), 2u);
  EXPECT_EQ(names[0].compare(u"APPA"), 0); // the name of the latest setter
  EXPECT_EQ(names[1].compare(u"AppB"), 0);
  obj->setXDataGroup(VyString(u"appA"), VyUInt8Array());
  EXPECT_FALSE(obj->hasXData(VyString(u"AppA")));
  EXPECT_TRUE(obj->hasXData(VyString(u"AppB")));
}

TEST_F(DbObjectXDataTest, SetLimitIs16384Bytes) {
  struct Case {
    uint32_t size;
    bool kept;
  } cases[] = {{16383, true}, {16384, false}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    VyUInt8Array items = xdObjItemsOfSize(c.size);
    ASSERT_EQ(items.length(), c.size);
    obj->setXDataGroup(VyString(u"Big"), items);
    EXPECT_EQ(obj->hasXData(VyString(u"Big")), c.kept) << c.size;
  }
}

TEST_F(DbObjectXDataTest, SetRefusesMalformedItemsAndChangesNothing) {
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
  obj->setXDataGroup(VyString(u"AppA"), xdObjBytes({70, 1, 0}));
  struct Case {
    VyUInt8Array items;
    int32_t code;
  } cases[] = {{xdObjBytes({70, 1}), 28},       // 1070 cut off
               {xdObjBytes({4, 10, 1, 2}), 28}, // binary chunk claims 10 bytes
               {xdObjBytes({99, 0, 0}), 67}};   // 1099: no such code
  for (const Case& c : cases) {
    EXPECT_EQ(dbObjTestErrorCode([&] { obj->setXDataGroup(VyString(u"AppA"), c.items); }), c.code);
    VyUInt8Array items;
    ASSERT_TRUE(obj->xDataGroup(VyString(u"AppA"), items));
    EXPECT_EQ(items.length(), 3u);
  }
  VySmartPtr<VyDbObject> reader = m_appA.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] {
              reader->setXDataGroup(VyString(u"X"), xdObjBytes({70, 1, 0}));
            }),
            eNotOpenedForWrite);
}

TEST_F(DbObjectXDataTest, DwgRoundTripKeepsGroupsByApplication) {
  VyArray<uint8_t> bytes = craft([&](DbFilingTestStreamBase& w) {
    writeGroup(w, m_appA, xdObjBytes({70, 1, 0}));
    writeGroup(w, m_appB, xdObjBytes({2, 0, 2, 1}));
    w.writeInt16(0);
  });
  ASSERT_EQ(readInto(m_objId, bytes), eOk);
  const VyDbXDataBuffer* buf = xdata(m_objId);
  ASSERT_NE(buf, nullptr);
  EXPECT_TRUE(buf->m_storesIds);
  EXPECT_LT(buf->findXDataApplication(m_appB), buf->m_data.length());

  // Written back and read into another object: the same bytes.
  VyArray<uint8_t> again;
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
    DbFilingTestStream w;
    w.m_db = m_db.get();
    w.openWrite();
    obj->writeDwg(&w);
    again = w.closeWrite();
  }
  VyDbObjectId other = dbFilingAddPlain(m_db.get());
  ASSERT_EQ(readInto(other, again), eOk);
  const VyDbXDataBuffer* copy = xdata(other);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_data.length(), buf->m_data.length());
  VyDbXDataBuffer::Group g;
  ASSERT_TRUE(copy->groupAt(copy->findXDataApplication(m_appA), g));
  EXPECT_EQ(g.size, 3u);
}

TEST_F(DbObjectXDataTest, DamagedDwgItemsAreRejectedAndLeaveTheObjectsData) {
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"Kept"), xdObjBytes({70, 5, 0}));
  }
  struct Case {
    VyUInt8Array items;
    int32_t code;
  } cases[] = {{xdObjBytes({4, 200, 1, 2}), 28},    // chunk claims 200 bytes of a 4-byte group
               {xdObjBytes({0, 50, 0, 65, 0}), 28}, // text claims 50 units
               {xdObjBytes({70, 1}), 28},
               {xdObjBytes({120, 0}), 67}};
  for (const Case& c : cases) {
    VyArray<uint8_t> bytes = craft([&](DbFilingTestStreamBase& w) {
      writeGroup(w, m_appA, xdObjBytes({70, 1, 0}));
      writeGroup(w, m_appB, c.items);
      w.writeInt16(0);
    });
    EXPECT_EQ(dbObjTestErrorCode([&] { readInto(m_objId, bytes); }), c.code);
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
    VyUInt8Array items;
    EXPECT_TRUE(obj->xDataGroup(VyString(u"Kept"), items));
    EXPECT_EQ(items.length(), 3u);
  }
}

TEST_F(DbObjectXDataTest, DwgGroupOf32768BytesIsSkippedAnd32767Kept) {
  VyArray<uint8_t> bytes = craft([&](DbFilingTestStreamBase& w) {
    writeGroup(w, m_appA, xdObjItemsOfSize(32767));
    writeGroup(w, m_appB, xdObjItemsOfSize(32768));
    w.writeInt16(0);
  });
  ASSERT_EQ(readInto(m_objId, bytes), eOk);
  const VyDbXDataBuffer* buf = xdata(m_objId);
  ASSERT_NE(buf, nullptr);
  VyDbXDataBuffer::Group g;
  ASSERT_TRUE(buf->groupAt(buf->findXDataApplication(m_appA), g));
  EXPECT_EQ(g.size, 32767u);
  EXPECT_EQ(buf->findXDataApplication(m_appB), buf->m_data.length());
}

TEST_F(DbObjectXDataTest, TruncatedDwgGroupEndsWithEndOfDataError) {
  VyArray<uint8_t> bytes = craft([&](DbFilingTestStreamBase& w) {
    w.writeInt16(100);
    w.writeDbHandle(m_appA.getHandleRef());
    w.writeBytes(xdObjBytes({70, 1, 0}).getPtr(), 3);
  });
  EXPECT_EQ(dbObjTestErrorCode([&] { readInto(m_objId, bytes); }), eObjectImproperlyRead);
  EXPECT_EQ(xdata(m_objId), nullptr);
}

TEST_F(DbObjectXDataTest, ObjectWithoutXDataWritesOneZeroSize) {
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  DbFilingTestStream w;
  w.m_db = m_db.get();
  w.openWrite();
  obj->writeDwg(&w);
  VyArray<uint8_t> bytes = w.closeWrite();
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  s.readSoftPointerId();
  s.readInt32();
  s.readBool();
  s.readBool();
  EXPECT_EQ(s.readInt16(), 0);
  EXPECT_LT(s.sizeInBits() - s.bitPosition(), 8u);
}

TEST_F(DbObjectXDataTest, DxfRoundTripOfNamedGroups) {
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"AppA"), xdObjBytes({70, 7, 0, 2, 0, 2, 1}));
    obj->setXDataGroup(VyString(u"AppB"), xdObjBytes({71, 1, 2, 3, 4}));
  }
  DbDxfRecorder f;
  m_objId.openOrThrow(kVyDbForRead)->dxfOut(&f);
  int n1001 = 0;
  for (const DbDxfRecItem& item : f.items)
    n1001 += item.code == 1001;
  EXPECT_EQ(n1001, 2);

  VyDbObjectId other = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbObject> obj = other.openOrThrow(kVyDbForWrite);
  ASSERT_EQ(obj->dxfIn(&f), eOk);
  VyUInt8Array items;
  ASSERT_TRUE(obj->xDataGroup(VyString(u"AppA"), items));
  EXPECT_EQ(items.length(), 7u);
  ASSERT_TRUE(obj->xDataGroup(VyString(u"AppB"), items));
  EXPECT_EQ(items.length(), 5u);
  EXPECT_EQ(items[4], 4);
}

TEST_F(DbObjectXDataTest, TransformScalesDistancesAndMovesWorldItems) {
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
  auto append = [&](auto&& set) {
    it->setPosition(it->buffer().length());
    set();
  };
  append([&] { it->setPoint3d(1010, VyGePoint3d(1, 2, 3)); });
  append([&] { it->setPoint3d(1011, VyGePoint3d(1, 2, 3)); });
  append([&] { it->setPoint3d(1012, VyGePoint3d(1, 0, 0)); });
  append([&] { it->setPoint3d(1013, VyGePoint3d(0, 1, 0)); });
  append([&] { it->setDouble(1040, 1.5); });
  append([&] { it->setDouble(1041, 1.5); });
  append([&] { it->setDouble(1042, 0.5); });
  const VyUInt8Array items = it->buffer();

  struct Case {
    VyGeMatrix3d matrix;
    VyGePoint3d p1011, p1012;
    double d1041, d1042;
  };
  VyGeMatrix3d scale2;
  scale2(0, 0) = scale2(1, 1) = scale2(2, 2) = 2.0;
  scale2(0, 3) = 10.0;
  VyGeMatrix3d mirrorX;
  mirrorX(0, 0) = -1.0;
  const Case cases[] = {
      {scale2, VyGePoint3d(12, 4, 6), VyGePoint3d(2, 0, 0), 3.0, 1.0},
      {mirrorX, VyGePoint3d(-1, 2, 3), VyGePoint3d(-1, 0, 0), -1.5, -0.5},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"Geo"), items);
    obj->transformXData(c.matrix);
    VyUInt8Array out;
    ASSERT_TRUE(obj->xDataGroup(VyString(u"Geo"), out));
    VySmartPtr<VyXDataIterator> r = VyXDataIterator::create(VyXDataLayout::kR21, out);
    EXPECT_TRUE(r->getPoint3d().isEqualTo(VyGePoint3d(1, 2, 3))); // 1010 stays
    r->next();
    EXPECT_TRUE(r->getPoint3d().isEqualTo(c.p1011));
    r->next();
    EXPECT_TRUE(r->getPoint3d().isEqualTo(c.p1012));
    r->next();
    EXPECT_TRUE(r->getPoint3d().isEqualTo(VyGePoint3d(0, 1, 0))); // no rotation in either
    r->next();
    EXPECT_DOUBLE_EQ(r->getDouble(), 1.5); // 1040 stays
    r->next();
    EXPECT_NEAR(r->getDouble(), c.d1041, 1e-12);
    r->next();
    EXPECT_NEAR(r->getDouble(), c.d1042, 1e-12);
  }
}

TEST_F(DbObjectXDataTest, NamedGroupsCopyInMemoryButNeedApplicationIdsInAFile) {
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->setXDataGroup(VyString(u"AppA"), xdObjBytes({70, 1, 0}));
  }
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  DbFilingTestStream copy;
  copy.m_kind = kVyDbCopyFiler;
  copy.m_db = m_db.get();
  copy.openWrite();
  obj->writeDwg(&copy);
  VyArray<uint8_t> bytes = copy.closeWrite();

  VyDbObjectId other = dbFilingAddPlain(m_db.get());
  {
    VySmartPtr<VyDbObject> target = other.openOrThrow(kVyDbForWrite);
    copy.openReadBytes(bytes);
    ASSERT_EQ(target->readDwg(&copy), eOk);
    VyUInt8Array items;
    ASSERT_TRUE(target->xDataGroup(VyString(u"appa"), items));
    EXPECT_EQ(items.length(), 3u);
  }

  DbFilingTestStream file;
  file.m_db = m_db.get();
  file.openWrite();
  EXPECT_EQ(dbObjTestErrorCode([&] { obj->writeDwg(&file); }), eInvalidRegApp);
}
