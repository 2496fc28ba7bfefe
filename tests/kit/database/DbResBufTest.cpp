// Result buffers: value kinds and storage, typed accessors and their errors, code changes,
// copying, value equality and chains.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbResBufTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyResBuf::rxInit();
  }
  void TearDown() override {
    VyResBuf::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  static VySmartPtr<VyResBuf> rb(int32_t code) { return VyResBuf::createWithType(code); }
};

template <class F> int32_t dbResBufCode(F f) { return dbObjTestErrorCode(f); }

} // namespace

TEST_F(DbResBufTest, NewBufferHasCode5000AndCopyingItCopiesOnlyTheCode) {
  VySmartPtr<VyResBuf> fresh = VyResBuf::createObject();
  EXPECT_EQ(fresh->restype(), 5000);
  EXPECT_TRUE(fresh->next().isNull());
  VySmartPtr<VyResBuf> target = rb(1);
  target->setString(VyString(u"text"));
  target->copyFrom(fresh.get());
  EXPECT_EQ(target->restype(), 5000);
  EXPECT_TRUE(target->isSameValue(fresh.get()));
}

TEST_F(DbResBufTest, CreatingThroughAnUnregisteredClassFailsWith255) {
  VyResBuf::rxUninit();
  EXPECT_EQ(dbResBufCode([] { VyResBuf::createObject(); }), 255);
  // Typed creation needs no class record.
  EXPECT_EQ(VyResBuf::createWithType(70)->restype(), 70);
  EXPECT_EQ(dbResBufCode([] { VyResBuf::rxUninit(); }), 255);
  VyResBuf::rxInit();
  EXPECT_EQ(dbResBufCode([] { VyResBuf::rxInit(); }), 313);
}

TEST_F(DbResBufTest, ValueKindsOfTypeCodes) {
  struct Case {
    int32_t code;
    VyDxfValueKind kind;
  };
  const Case cases[] = {
      {-6, kindNone},        {-5, kindNone},          {-3, kindNone},         {-4, kindText},
      {-2, kindHardPointer}, {-1, kindSoftPointer},   {0, kindText},          {5, kindHandleText},
      {7, kindName},         {10, kindPoint},         {40, kindReal},         {50, kindAngle},
      {70, kindInt16},       {80, kindNone},          {90, kindInt32},        {103, kindNone},
      {105, kindHandleText}, {150, kindNone},         {160, kindInt64},       {220, kindReal},
      {221, kindPoint},      {280, kindInt8},         {290, kindBool},        {310, kindBinary},
      {320, kindHandle},     {330, kindSoftPointer},  {340, kindHardPointer}, {350, kindSoftOwner},
      {360, kindHardOwner},  {390, kindHandle},       {420, kindInt32},       {999, kindText},
      {1003, kindLayerName}, {1004, kindBinary},      {1005, kindHandleText}, {1006, kindNone},
      {1011, kindPoint},     {1041, kindReal},        {1070, kindInt16},      {1071, kindInt32},
      {5000, kindNone},      {5001, kindReal},        {5003, kindInt16},      {5004, kindAngle},
      {5005, kindText},      {5006, kindHardPointer}, {5007, kindNone},       {5010, kindInt32},
      {5011, kindNone},      {5020, kindText},        {5023, kindNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyDxfValueKind(c.code), c.kind) << c.code;
}

TEST_F(DbResBufTest, StorageFollowsTheSpecialCodesBeforeTheKind) {
  struct Case {
    int32_t code;
    VyResBufValueStorage storage;
  };
  const Case cases[] = {
      {-1, kResBufStoreId},       {-2, kResBufStoreId},       {5006, kResBufStoreId},
      {5007, kResBufStoreObject}, {5023, kResBufStoreObject}, {5011, kResBufStoreColor},
      {1, kResBufStoreText},      {7, kResBufStoreText},      {1003, kResBufStoreText},
      {1005, kResBufStoreText},   {10, kResBufStorePoint},    {5002, kResBufStorePoint},
      {310, kResBufStoreBinary},  {1004, kResBufStoreBinary}, {70, kResBufStorePlain},
      {330, kResBufStorePlain},   {-3, kResBufStorePlain},    {5000, kResBufStorePlain},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyResBufStorageFor(c.code), c.storage) << c.code;
}

TEST_F(DbResBufTest, ChangingBetweenPlainCodesKeepsOnlyValuesStoredAlike) {
  // A 16-bit value is never read as a double: a real code starts from zero.
  VySmartPtr<VyResBuf> b = rb(70);
  b->setInt16(5);
  b->setRestype(40);
  EXPECT_EQ(b->getDouble(), 0.0);

  struct Case {
    int32_t from;
    int32_t to;
    int64_t expected; // read with getInt64 (or the handle value) after the change
  };
  // Same layout: kept. Another layout: zero.
  const Case cases[] = {
      {70, 71, 5}, {70, 280, 5}, {70, 90, 0}, {90, 91, 5}, {90, 160, 0}, {160, 90, 0},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> x = rb(c.from);
    if (c.from == 70)
      x->setInt16(5);
    else if (c.from == 90)
      x->setInt32(5);
    else
      x->setInt64(5);
    x->setRestype(c.to);
    EXPECT_EQ(x->getInt64(), c.expected) << c.from << "->" << c.to;
  }
  VySmartPtr<VyResBuf> h = rb(330);
  h->setHandle(VyDbHandle(0x2A));
  h->setRestype(360);
  EXPECT_EQ(h->getHandle().value(), 0x2Au);
  VySmartPtr<VyResBuf> r = rb(40);
  r->setDouble(1.5);
  r->setRestype(50);
  EXPECT_EQ(r->getDouble(), 1.5);
}

TEST_F(DbResBufTest, ChangingStorageGivesTheEmptyValueAndTextSurvivesTextCodes) {
  VySmartPtr<VyResBuf> b = rb(70);
  b->setInt16(5);
  b->setRestype(1);
  EXPECT_TRUE(b->getString().isEmpty());
  b->setString(VyString(u"kept"));
  b->setRestype(1000);
  EXPECT_EQ(b->getString(), VyString(u"kept"));
  b->setRestype(10);
  EXPECT_TRUE(b->getPoint3d().isEqualTo(VyGePoint3d(0, 0, 0)));
  b->setRestype(310);
  EXPECT_EQ(b->getBinaryChunk().length(), 0u);
  b->setRestype(5011);
  EXPECT_TRUE(b->getColor() == VyCmColor());
  b->setRestype(-1);
  EXPECT_TRUE(b->getEntityName().isNull());
}

TEST_F(DbResBufTest, IntegerGettersWidenAndNarrowByKind) {
  VySmartPtr<VyResBuf> i8 = rb(280);
  i8->setInt8(-1);
  EXPECT_EQ(i8->getInt16(), -1);
  EXPECT_EQ(uint8_t(i8->getInt8()), 0xFF);
  EXPECT_EQ(i8->getInt32(), -1);
  EXPECT_EQ(dbResBufCode([&] { i8->getBool(); }), 68);

  VySmartPtr<VyResBuf> i16 = rb(70);
  i16->setInt16(2);
  EXPECT_TRUE(i16->getBool());
  i16->setInt16(-300);
  EXPECT_EQ(i16->getInt64(), -300);
  EXPECT_EQ(i16->getInt8(), int8_t(-300 & 0xFF));

  VySmartPtr<VyResBuf> i32 = rb(90);
  i32->setInt32(65537);
  EXPECT_EQ(i32->getInt16(), 1);
  i32->setInt32(-7);
  EXPECT_EQ(i32->getInt64(), -7);
  EXPECT_EQ(dbResBufCode([&] { i32->getInt8(); }), 68);

  VySmartPtr<VyResBuf> i64 = rb(160);
  i64->setInt64(int64_t(1) << 40);
  EXPECT_EQ(i64->getInt64(), int64_t(1) << 40);
  EXPECT_EQ(dbResBufCode([&] { i64->getInt32(); }), 68);

  VySmartPtr<VyResBuf> flag = rb(290);
  flag->setBool(true);
  EXPECT_TRUE(flag->getBool());
}

TEST_F(DbResBufTest, AccessorsOfAnotherKindFailAndLeaveTheValue) {
  struct Case {
    int32_t code;
    void (*op)(VyResBuf*);
    int32_t error;
  };
  const Case cases[] = {
      {40, [](VyResBuf* b) { b->getPoint3d(); }, 67},
      {1, [](VyResBuf* b) { b->getBinaryChunk(); }, 67},
      {10, [](VyResBuf* b) { b->getDouble(); }, 68},
      {1, [](VyResBuf* b) { b->getInt16(); }, 68},
      {40, [](VyResBuf* b) { b->getString(); }, 68},
      {1, [](VyResBuf* b) { b->getColor(); }, 68},
      {1, [](VyResBuf* b) { b->getEntityName(); }, 68},
      {1, [](VyResBuf* b) { b->getSelectionSet(); }, 68},
      {1, [](VyResBuf* b) { b->getResBuf(); }, 68},
      {90, [](VyResBuf* b) { b->setInt16(1); }, 68},
      {280, [](VyResBuf* b) { b->setInt16(1); }, 68},
      {70, [](VyResBuf* b) { b->setInt8(1); }, 68},
      {70, [](VyResBuf* b) { b->setBool(true); }, 68},
      {70, [](VyResBuf* b) { b->setDouble(1.0); }, 68},
      {40, [](VyResBuf* b) { b->setString(VyString(u"x")); }, 68},
      {40, [](VyResBuf* b) { b->setPoint3d(VyGePoint3d(1, 2, 3)); }, 68},
      {40, [](VyResBuf* b) { b->setBinaryChunk(VyArray<uint8_t>{1}); }, 68},
      {1, [](VyResBuf* b) { b->setHandle(VyDbHandle(1)); }, 68},
      {40, [](VyResBuf* b) { b->setColor(VyCmColor()); }, 68},
      {5023, [](VyResBuf* b) { b->setSelectionSet(nullptr); }, 68},
      {5007, [](VyResBuf* b) { b->setResBuf(nullptr); }, 68},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> b = rb(c.code);
    VySmartPtr<VyResBuf> before = rb(c.code);
    before->copyFrom(b.get());
    EXPECT_EQ(dbResBufCode([&] { c.op(b.get()); }), c.error) << c.code;
    EXPECT_EQ(b->restype(), c.code);
    EXPECT_TRUE(b->isSameValue(before.get())) << c.code;
  }
}

TEST_F(DbResBufTest, HandlesFromTextAndReferenceCodes) {
  struct Case {
    int32_t code;
    const char16_t* text;
    uint64_t handle;
  };
  const Case cases[] = {
      {1005, u"  1a", 0x1A},
      {1005, u"\t1A", 0x1A},
      {1005, u"1G", 0},
      {1005, u"", 0},
      {1003, u"ff", 0xFF},
      {1, u"10", 0x10},
      {5, u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {5, u"1FFFFFFFFFFFFFFFF", 0},
      {1005, u"1A ", 0},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> b = rb(c.code);
    b->setString(VyString(c.text));
    EXPECT_EQ(b->getHandle().value(), c.handle) << c.code;
  }
  EXPECT_EQ(dbResBufCode([&] { rb(7)->getHandle(); }), 68);
  EXPECT_EQ(dbResBufCode([&] { rb(40)->getHandle(); }), 68);

  VySmartPtr<VyResBuf> text = rb(1005);
  text->setHandle(VyDbHandle(0x00AB));
  EXPECT_EQ(text->getString(), VyString(u"AB"));
  VySmartPtr<VyResBuf> ref = rb(360);
  ref->setHandle(VyDbHandle(0x1234));
  EXPECT_EQ(ref->getHandle().value(), 0x1234u);
}

TEST_F(DbResBufTest, ObjectIdsTravelAsHandlesExceptForEntityNames) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  const VyDbObjectId id = dbFilingAddPlain(db.get());

  VySmartPtr<VyResBuf> ref = rb(330);
  ref->setObjectId(id);
  EXPECT_EQ(ref->getHandle(), id.handle());
  EXPECT_EQ(ref->getObjectId(db.get()), id);
  EXPECT_EQ(dbResBufCode([&] { ref->getObjectId(nullptr); }), 122);

  // A handle that the database does not hold gives the null id, and no stub is made for it.
  const uint64_t stubs = db->stubCount();
  ref->setHandle(VyDbHandle(0xFFFFF));
  EXPECT_TRUE(ref->getObjectId(db.get()).isNull());
  EXPECT_EQ(db->stubCount(), stubs);

  VySmartPtr<VyResBuf> name = rb(-1);
  name->setObjectId(id);
  EXPECT_EQ(name->getObjectId(nullptr), id);
  EXPECT_EQ(name->getEntityName(), id);
  EXPECT_EQ(name->getHandle(), id.handle());

  VySmartPtr<VyResBuf> text = rb(1005);
  text->setObjectId(id);
  EXPECT_EQ(text->getObjectId(db.get()), id);
  EXPECT_EQ(dbResBufCode([&] { rb(40)->getObjectId(db.get()); }), 68);
  EXPECT_EQ(dbResBufCode([&] { rb(40)->setObjectId(id); }), 68);
}

TEST_F(DbResBufTest, PointsColoursAndBinaryValues) {
  VySmartPtr<VyResBuf> p = rb(10);
  p->setPoint3d(VyGePoint3d(1, 2, 3));
  p->setPoint2d(VyGePoint2d(4, 5));
  EXPECT_TRUE(p->getPoint3d().isEqualTo(VyGePoint3d(4, 5, 3)));

  VySmartPtr<VyResBuf> c = rb(5011);
  VyCmColor red;
  red.setRGB(255, 0, 0);
  c->setColor(red);
  EXPECT_TRUE(c->getColor() == red);

  VySmartPtr<VyResBuf> bin = rb(310);
  VyArray<uint8_t> bytes{1, 2, 3};
  bin->setBinaryChunk(bytes);
  EXPECT_EQ(bin->getBinaryChunk().getPtr(), bytes.getPtr()); // shared, not copied
}

TEST_F(DbResBufTest, ValueEquality) {
  auto real = [](double v) {
    VySmartPtr<VyResBuf> b = VyResBuf::createWithType(40);
    b->setDouble(v);
    return b;
  };
  EXPECT_TRUE(real(1.0)->isSameValue(real(1.0 + 5e-11).get()));
  EXPECT_FALSE(real(1.0)->isSameValue(real(1.0 + 2e-10).get()));
  EXPECT_FALSE(real(1.0)->isSameValue(nullptr));

  auto text = [](int32_t code, const char16_t* t) {
    VySmartPtr<VyResBuf> b = VyResBuf::createWithType(code);
    b->setString(VyString(t));
    return b;
  };
  EXPECT_TRUE(text(1, u"Abc")->isSameValue(text(1, u"Abc").get()));
  EXPECT_FALSE(text(1, u"Abc")->isSameValue(text(1, u"abc").get()));
  EXPECT_FALSE(text(1, u"Abc")->isSameValue(text(2, u"Abc").get()));

  VySmartPtr<VyResBuf> b1 = rb(310), b2 = rb(310);
  b1->setBinaryChunk(VyArray<uint8_t>{1, 2});
  b2->setBinaryChunk(VyArray<uint8_t>{1, 2});
  EXPECT_TRUE(b1->isSameValue(b2.get()));
  b2->setBinaryChunk(VyArray<uint8_t>{1, 2, 3});
  EXPECT_FALSE(b1->isSameValue(b2.get()));

  EXPECT_TRUE(rb(-3)->isSameValue(rb(-3).get()));
  EXPECT_TRUE(rb(5016)->isSameValue(rb(5016).get()));
  VySmartPtr<VyResBuf> noKind = rb(80);
  EXPECT_EQ(dbResBufCode([&] { noKind->isSameValue(rb(80).get()); }), 67);
  EXPECT_TRUE(noKind->isSameValue(noKind.get()));
  // Object equality is identity; buffers are not orderable.
  EXPECT_FALSE(real(1.0)->isEqualTo(real(1.0).get()));
  EXPECT_EQ(noKind->compare(noKind.get()), 2);
}

TEST_F(DbResBufTest, CopyingSharesTextAndBytesButNotTheChain) {
  VySmartPtr<VyResBuf> src = rb(1000);
  src->setString(VyString(u"shared text"));
  src->setNext(rb(70).get());
  VySmartPtr<VyResBuf> dst = rb(40);
  dst->copyFrom(src.get());
  EXPECT_EQ(dst->restype(), 1000);
  EXPECT_EQ(dst->getString().data(), src->getString().data());
  EXPECT_TRUE(dst->next().isNull());

  VySmartPtr<VyResBuf> nested = rb(5023);
  nested->setResBuf(src.get());
  VySmartPtr<VyRxObject> copy = nested->clone();
  VyResBuf* copied = VyResBuf::cast(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getResBuf().get(), src.get());

  // A code without a value kind fails after the code was taken over.
  VySmartPtr<VyResBuf> odd = rb(80);
  VySmartPtr<VyResBuf> target = rb(70);
  EXPECT_EQ(dbResBufCode([&] { target->copyFrom(odd.get()); }), 67);
  EXPECT_EQ(target->restype(), 80);

  VySmartPtr<DbObjTestObject> notABuffer = DbObjTestObject::make();
  EXPECT_THROW(target->copyFrom(notABuffer.get()), VyError_NotThatKindOfClass);
  target->copyFrom(nullptr);
  EXPECT_EQ(target->restype(), 80);
}

TEST_F(DbResBufTest, HeldObjectsAreCounted) {
  VySmartPtr<VyResBuf> inner = rb(1);
  const uint32_t before = inner->referenceCount();
  {
    VySmartPtr<VyResBuf> holder = rb(5023);
    holder->setResBuf(inner.get());
    holder->setResBuf(inner.get());
    EXPECT_EQ(inner->referenceCount(), before + 1);
    holder->setRestype(1); // the held object goes with its storage
    EXPECT_EQ(inner->referenceCount(), before);
    holder->setRestype(5007);
    holder->setSelectionSet(inner.get());
    EXPECT_EQ(holder->getSelectionSet().get(), static_cast<VyRxObject*>(inner.get()));
  }
  EXPECT_EQ(inner->referenceCount(), before);
}

TEST_F(DbResBufTest, ChainLinksAndInsertion) {
  VySmartPtr<VyResBuf> a = rb(1), b = rb(2), c = rb(3), x = rb(10), y = rb(11);
  a->setNext(b.get());
  b->setNext(c.get());
  x->setNext(y.get());
  EXPECT_EQ(a->insertChain(x.get()).get(), x.get());
  int32_t codes[8] = {};
  int n = 0;
  for (VySmartPtr<VyResBuf> p = a; p && n < 8; p = p->next())
    codes[n++] = p->restype();
  ASSERT_EQ(n, 5);
  const int32_t expected[] = {1, 10, 11, 2, 3};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(codes[i], expected[i]);
  EXPECT_EQ(a->lastInChain().get(), c.get());
  EXPECT_EQ(dbResBufCode([] { VyResBuf::lastInChain(nullptr); }), 20);
  EXPECT_EQ(dbResBufCode([&] { a->insertChain(nullptr); }), 20);
  EXPECT_EQ(dbResBufCode([&] { a->setNext(a.get()); }), 5);
}

TEST_F(DbResBufTest, ALoopedChainHasNoLastBuffer) {
  VySmartPtr<VyResBuf> a = rb(1), b = rb(2), c = rb(3);
  a->setNext(b.get());
  b->setNext(c.get());
  c->setNext(a.get());
  EXPECT_EQ(dbResBufCode([&] { a->lastInChain(); }), 5);
  c->setNext(nullptr); // break the loop so that the buffers go
}

TEST_F(DbResBufTest, LongChainsAreFreedWithoutRecursionAndSharedTailsSurvive) {
  VySmartPtr<VyResBuf> head = rb(70);
  VySmartPtr<VyResBuf> kept;
  VyResBuf* tail = head.get();
  for (int i = 1; i < 1000000; ++i) {
    VySmartPtr<VyResBuf> n = rb(70);
    tail->setNext(n.get());
    tail = n.get();
    if (i == 999990)
      kept = n;
  }
  head.release();
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept->referenceCount(), 1u);
  int n = 0;
  for (VySmartPtr<VyResBuf> p = kept; p; p = p->next())
    ++n;
  EXPECT_EQ(n, 10);
}
