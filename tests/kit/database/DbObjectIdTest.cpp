// Object ids, handles, forwarding, extra data of stubs and the id-carrying error.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyString.h"

namespace {

std::u16string dbIdTestText(const VyString& s) { return std::u16string(s.c_str(), s.length()); }

} // namespace

// ---- Handles
// -------------------------------------------------------------------------------------

TEST(DbHandleTest, HexTextAndSignificantBytes) {
  struct Case {
    uint64_t value;
    const char16_t* text;
    int bytes;
  };
  const Case cases[] = {
      {0, u"0", 0},
      {0x1A, u"1A", 1},
      {0x100, u"100", 2},
      {0xABCDEF0123456789ull, u"ABCDEF0123456789", 8},
      {UINT64_MAX, u"FFFFFFFFFFFFFFFF", 8},
  };
  for (const Case& c : cases) {
    VyDbHandle h(c.value);
    EXPECT_EQ(dbIdTestText(h.ascii()), std::u16string(c.text)) << c.value;
    EXPECT_EQ(h.significantBytes(), c.bytes) << c.value;
    char16_t buf[17];
    EXPECT_EQ(h.toHexChars(buf), static_cast<int>(std::u16string(c.text).size()));
  }
}

TEST(DbHandleTest, ParsingHexTextAcceptsOnlyWellFormedValues) {
  struct Case {
    const char16_t* text;
    bool ok;
    uint64_t value;
  };
  const Case cases[] = {
      {u"1a", true, 0x1A},
      {u"1A", true, 0x1A},
      {u"00000000000000000000FF", true, 0xFF}, // leading zeros do not count
      {u"FFFFFFFFFFFFFFFF", true, UINT64_MAX},
      {u"10000000000000000", false, 0}, // 17 significant digits: beyond 64 bits
      {u"", false, 0},
      {u"12G", false, 0},
      {u"-1", false, 0},
      {u" 1", false, 0},
  };
  for (const Case& c : cases) {
    VyDbHandle h(77);
    EXPECT_EQ(h.fromHexText(c.text), c.ok);
    EXPECT_EQ(h.value(), c.ok ? c.value : 77u);
  }
  VyDbHandle h;
  EXPECT_FALSE(h.fromHexText(nullptr));
  EXPECT_TRUE(h.fromHexText(u"1234", 2));
  EXPECT_EQ(h.value(), 0x12u);
}

TEST(DbHandleTest, LenientTextSkipsLeadingBlanksAndRefusesAnyOtherCharacter) {
  struct Case {
    const char* text;
    uint64_t value;
  };
  const Case cases[] = {
      {"  1A2b", 0x1A2B},
      {"\t 1a2B", 0x1A2B},
      {"12G4", 0},
      {"1A2B ", 0}, // a trailing blank is another character
      {" -1", 0},
      {"0", 0},
      {"FFFFFFFFFFFFFFFF", UINT64_MAX},
      {"1FFFFFFFFFFFFFFFF", UINT64_MAX}, // the seventeenth digit pushes the first out
      {"", 0},
      {"   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VyDbHandle::fromLenientText(c.text).value(), c.value);
    const std::string narrow(c.text);
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(VyDbHandle::fromLenientText(wide.c_str()).value(), c.value);
  }
  EXPECT_EQ(VyDbHandle::fromLenientText(static_cast<const char*>(nullptr)).value(), 0u);
  EXPECT_EQ(VyDbHandle::fromLenientText(static_cast<const char16_t*>(nullptr)).value(), 0u);
  // Reading back what the handle writes.
  EXPECT_EQ(dbIdTestText(VyDbHandle(6699).ascii()), u"1A2B");
  EXPECT_EQ(VyDbHandle::fromLenientText(u"  1A2B").value(), 6699u);
}

TEST(DbHandleTest, ArithmeticAndComparison) {
  VyDbHandle h(5);
  EXPECT_EQ(++h, VyDbHandle(6));
  EXPECT_EQ(h++, VyDbHandle(6));
  EXPECT_EQ(h, 7u);
  EXPECT_EQ(h + 1, VyDbHandle(8));
  EXPECT_LT(VyDbHandle(3), VyDbHandle(4));
  EXPECT_GT(h, 6);
  EXPECT_TRUE(VyDbHandle().isNull());
  VyDbHandle top(UINT64_MAX);
  ++top; // wraps like the unsigned number it is
  EXPECT_TRUE(top.isNull());
  EXPECT_TRUE(g_vyDbNullHandle.isNull());
}

// ---- Ids
// -----------------------------------------------------------------------------------------

using DbObjectIdTest = DbObjTestRuntime;

TEST_F(DbObjectIdTest, NullIdIsErasedInvalidAndOpensWithNullObjectId) {
  VyDbObjectId id;
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(id.isValid());
  EXPECT_FALSE(id.hasLoadPlaceholder());
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_EQ(id.unresolvedDatabase(), nullptr);
  EXPECT_TRUE(id.getHandleRef().isNull());
  EXPECT_EQ(&id.unresolvedHandleRef(), &g_vyDbNullHandle);
  EXPECT_EQ(dbObjTestOpen(id, kVyDbForRead), eNullObjectId);
  EXPECT_FALSE(id.tryOpenObject(kVyDbForRead));
  try {
    id.openOrThrow(kVyDbForWrite);
    FAIL() << "no error";
  } catch (const VyError_WithId& e) {
    EXPECT_EQ(e.code(), eNullObjectId);
    EXPECT_TRUE(e.objectId().isNull());
  }
  EXPECT_TRUE(id == nullptr);
  EXPECT_EQ(id, VyDbObjectId::kNull);
}

TEST_F(DbObjectIdTest, IdsOfTwoDatabasesCompareEqualThroughForwarding) {
  VySmartPtr<VyDbDatabase> db1 = newDatabase();
  VySmartPtr<VyDbDatabase> db2 = newDatabase();
  VyDbObjectId a = db1->idForHandle(VyDbHandle(0x10), true);
  VyDbObjectId b = db2->idForHandle(VyDbHandle(0x20), true);
  EXPECT_NE(a, b);
  a.stub()->setFlags(VyDbStub::kForwarded);
  a.stub()->setExtraData(VyDbStub::kExtraLinkedStub, b.stub());

  EXPECT_EQ(a, b);
  EXPECT_EQ(b, a);
  EXPECT_TRUE(a.isSameObject(b));
  EXPECT_FALSE(a.isLess(b));
  EXPECT_FALSE(b.isLess(a));
  EXPECT_EQ(a.database(), db2.get());
  EXPECT_EQ(a.unresolvedDatabase(), db1.get());
  EXPECT_EQ(a.getHandleRef(), VyDbHandle(0x20));
  EXPECT_EQ(a.unresolvedHandleRef(), VyDbHandle(0x10));

  VyDbObjectId resolved = a;
  resolved.resolveForwarding();
  EXPECT_EQ(resolved.stub(), b.stub());
}

TEST_F(DbObjectIdTest, StubsOfOneDatabaseCompareByAddressEvenWhenForwarded) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbObjectId a = db->idForHandle(VyDbHandle(5), true);
  VyDbObjectId b = db->idForHandle(VyDbHandle(6), true);
  a.stub()->setFlags(VyDbStub::kForwarded);
  a.stub()->setExtraData(VyDbStub::kExtraLinkedStub, b.stub());
  EXPECT_NE(a, b);
  EXPECT_NE(a.isLess(b), b.isLess(a));
  // Queries of the database and the handle still resolve.
  EXPECT_EQ(a.getHandleRef(), VyDbHandle(6));
}

TEST_F(DbObjectIdTest, ForwardWithoutTargetOrInACycleResolvesToNothing) {
  VySmartPtr<VyDbDatabase> db1 = newDatabase();
  VySmartPtr<VyDbDatabase> db2 = newDatabase();
  VyDbObjectId dangling = db1->idForHandle(VyDbHandle(7), true);
  dangling.stub()->setFlags(VyDbStub::kForwarded);
  EXPECT_EQ(dangling.database(), nullptr);
  EXPECT_TRUE(dangling.getHandleRef().isNull());
  EXPECT_EQ(dbObjTestOpen(dangling, kVyDbForRead, true), eNullObjectId);

  // Two stubs forwarded to each other: every query ends instead of looping.
  VyDbObjectId a = db1->idForHandle(VyDbHandle(8), true);
  VyDbObjectId b = db2->idForHandle(VyDbHandle(9), true);
  a.stub()->setFlags(VyDbStub::kForwarded);
  b.stub()->setFlags(VyDbStub::kForwarded);
  a.stub()->setExtraData(VyDbStub::kExtraLinkedStub, b.stub());
  b.stub()->setExtraData(VyDbStub::kExtraLinkedStub, a.stub());
  EXPECT_EQ(dbObjTestOpen(a, kVyDbForRead, true), eNullObjectId);
  EXPECT_EQ(a.database(), nullptr);
  EXPECT_TRUE(a.getHandleRef().isNull());
  EXPECT_TRUE(a == b); // both resolve to nothing
}

TEST_F(DbObjectIdTest, ForwardedIdOpensTheTargetObject) {
  VySmartPtr<VyDbDatabase> db1 = newDatabase();
  VySmartPtr<VyDbDatabase> db2 = newDatabase();
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  VyDbObjectId target = db2->registerObject(obj.get());
  obj.release();
  VyDbObjectId forwarded = db1->idForHandle(VyDbHandle(3), true);
  forwarded.stub()->setFlags(VyDbStub::kForwarded);
  forwarded.stub()->setExtraData(VyDbStub::kExtraLinkedStub, target.stub());
  VySmartPtr<VyDbObject> opened = forwarded.tryOpenObject(kVyDbForRead);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->objectId().stub(), target.stub());
}

TEST_F(DbObjectIdTest, StubWithoutObjectIsErasedUnlessReadableOnDemand) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbObjectId id = db->idForHandle(VyDbHandle(0x40), true);
  EXPECT_FALSE(id.isValid());
  EXPECT_TRUE(id.isErased());
  EXPECT_EQ(dbObjTestOpen(id, kVyDbForRead), eObjectWasErased);
  EXPECT_EQ(dbObjTestOpen(id, kVyDbForRead, true), eObjectWasPermanentlyErased);
  // No object could be had: the stub now counts as permanently erased.
  EXPECT_TRUE(id.stub()->hasFlags(VyDbStub::kPermanentlyErased));

  VyDbObjectId lazy = db->idForHandle(VyDbHandle(0x41), true);
  lazy.stub()->setReadOnDemand(true);
  EXPECT_FALSE(lazy.isValid()); // only a partially loaded database reads on demand
  db->setPartiallyLoaded(true);
  EXPECT_TRUE(lazy.isValid());
  EXPECT_FALSE(lazy.isErased());
}

TEST_F(DbObjectIdTest, OwnerChainErasure) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> root = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> mid = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> leaf = DbObjTestObject::make();
  mid->testImpl()->m_bEraseForGood = false;
  VyDbObjectId rootId = db->registerObject(root.get());
  VyDbObjectId midId = db->registerObject(mid.get(), rootId);
  VyDbObjectId leafId = db->registerObject(leaf.get(), midId);
  root.release();
  mid.release();
  leaf.release();

  EXPECT_FALSE(leafId.isErasedUpOwnerChain());
  EXPECT_FALSE(rootId.isErasedUpOwnerChain());
  EXPECT_TRUE(VyDbObjectId().isErasedUpOwnerChain());
  {
    VySmartPtr<VyDbObject> m = midId.openOrThrow(kVyDbForWrite);
    EXPECT_EQ(m->setErased(true), eOk);
  }
  EXPECT_TRUE(leafId.isErasedUpOwnerChain());
  EXPECT_FALSE(rootId.isErasedUpOwnerChain());

  // An ownership cycle (a damaged file can make one) ends with "erased" instead of looping.
  VySmartPtr<DbObjTestObject> a = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> b = DbObjTestObject::make();
  VyDbObjectId aId = db->registerObject(a.get());
  VyDbObjectId bId = db->registerObject(b.get(), aId);
  aId.stub()->setOwnerId(bId);
  a.release();
  b.release();
  EXPECT_TRUE(aId.isErasedUpOwnerChain());
}

TEST_F(DbObjectIdTest, ErrorWithIdCarriesIdClassAndText) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  obj->testImpl()->m_bEraseForGood = false;
  VyDbObjectId id = db->registerObject(obj.get(), VyDbObjectId(), VyDbHandle(0x2A));
  EXPECT_EQ(obj->setErased(true), eOk);
  obj.release();
  try {
    id.openOrThrow(kVyDbForRead);
    FAIL() << "no error";
  } catch (const VyError_WithId& e) {
    EXPECT_EQ(e.code(), eObjectWasErased);
    EXPECT_EQ(e.objectId(), id);
    EXPECT_EQ(dbIdTestText(e.className()), u"AcDbObject");
    EXPECT_EQ(dbIdTestText(e.description()), u"Object was erased\nAcDbObject(2A)");
  }
  VyError_WithId named(eObjectWasPermanentlyErased, VyDbObjectId(), VyString(u"AcDbLine"));
  EXPECT_EQ(dbIdTestText(named.description()), u"Object was permanently erased\nAcDbLine(0)");
  VyError_WithId bare(eNullObjectId, VyDbObjectId());
  EXPECT_EQ(dbIdTestText(bare.description()), u"Null object Id\n(0)");
}

// A load that fails while opening an object it never read prints the error after the failed
// database is gone: the text must not read the id's freed record.
TEST_F(DbObjectIdTest, ErrorWithIdTextOutlivesItsDatabase) {
  std::optional<VyError_WithId> neverLoaded, named;
  {
    VySmartPtr<VyDbDatabase> db = newDatabase();
    const VyDbObjectId never = db->idForHandle(VyDbHandle(0x4B), true);
    try {
      never.openOrThrow(kVyDbForRead);
    } catch (const VyError_WithId& e) {
      neverLoaded.emplace(e);
    }
    VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
    const VyDbObjectId id = db->registerObject(obj.get(), VyDbObjectId(), VyDbHandle(0x2A));
    named.emplace(eWasOpenForWrite, id);
  }
  ASSERT_TRUE(neverLoaded.has_value());
  EXPECT_EQ(dbIdTestText(neverLoaded->description()),
            dbIdTestText(VyError(neverLoaded->code()).description()) + u"\n4B");
  EXPECT_EQ(dbIdTestText(named->description()),
            dbIdTestText(VyError(eWasOpenForWrite).description()) + u"\nAcDbObject(2A)");
}

TEST_F(DbObjectIdTest, DiagnosticTexts) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  VyDbObjectId id = db->registerObject(obj.get(), VyDbObjectId(), VyDbHandle(0xBEEF));
  EXPECT_EQ(dbIdTestText(vyDbIdToHandleText(id)), u"BEEF");
  EXPECT_EQ(dbIdTestText(vyDbIdToHandleText(VyDbObjectId())), u"(0)");
  EXPECT_EQ(dbIdTestText(vyDbObjectDescription(obj.get())), u"AcDbObject(BEEF)");
  EXPECT_EQ(dbIdTestText(vyDbObjectDescription(nullptr)), u"Null");
  EXPECT_EQ(dbIdTestText(vyDbIdKeyText(id, VyString(u"abc"))), u"BEEF_abc");
  EXPECT_EQ(dbIdTestText(vyDbNumberedName(VyString(u"Scale"), 3)), u"Scale_3");
}

// ---- Extra data
// ----------------------------------------------------------------------------------

TEST(DbStubExtraDataTest, OneValueInPlaceMoreInAscendingChain) {
  VyDbStubExtFactory factory;
  VyDbStub* stub = factory.createStub(nullptr, VyDbHandle(1));
  int a = 0, b = 0, c = 0, d = 0;

  stub->setExtraData(0x40000, &a);
  EXPECT_TRUE(stub->hasFlags(VyDbStub::kSingleExtraValue));
  EXPECT_EQ(stub->extraData(0x40000), &a);
  EXPECT_EQ(stub->extraData(0x20000), nullptr);

  // Kinds added out of order still read back by kind.
  stub->setExtraData(0x100000, &c);
  stub->setExtraData(0x20000, &b);
  EXPECT_FALSE(stub->hasFlags(VyDbStub::kSingleExtraValue));
  EXPECT_EQ(stub->flags() & VyDbStub::kExtraDataKindMask, 0x160000u);
  EXPECT_EQ(stub->extraData(0x20000), &b);
  EXPECT_EQ(stub->extraData(0x40000), &a);
  EXPECT_EQ(stub->extraData(0x100000), &c);

  stub->setExtraData(0x40000, &d); // replaces
  EXPECT_EQ(stub->extraData(0x40000), &d);
  EXPECT_EQ(stub->extraData(0x100000), &c);

  EXPECT_TRUE(stub->removeExtraData(0x40000));
  EXPECT_FALSE(stub->removeExtraData(0x40000));
  EXPECT_EQ(stub->extraData(0x100000), &c);
  EXPECT_TRUE(stub->removeExtraData(0x100000));
  // The last value goes back in place.
  EXPECT_TRUE(stub->hasFlags(VyDbStub::kSingleExtraValue));
  EXPECT_EQ(stub->extraData(0x20000), &b);

  // Values that are not a single kind bit are refused.
  EXPECT_EQ(dbObjTestErrorCode([&] { stub->setExtraData(0x30000, &a); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { stub->setExtraData(0x8, &a); }), eInvalidInput);
  EXPECT_EQ(stub->extraData(0x30000), nullptr);

  stub->setExtraData(0x10000, &a);
  stub->setExtraData(0x400000, &c);
  factory.freeStub(stub); // frees the chain; the sanitizer sees any leak
  factory.freeStub(nullptr);
}

TEST(DbStubExtraDataTest, NewStubHasOnlyItsHandleAndDatabase) {
  VyDbStubFactory* factory = g_pVyDbStubFactoryCreator();
  ASSERT_NE(factory, nullptr);
  VyDbStub* stub = factory->createStub(nullptr, VyDbHandle(0x99));
  EXPECT_EQ(stub->flags(), 0u);
  EXPECT_EQ(stub->handle(), VyDbHandle(0x99));
  EXPECT_EQ(stub->object(), nullptr);
  EXPECT_TRUE(stub->ownerId().isNull());
  EXPECT_EQ(stub->database(), nullptr);
  EXPECT_EQ(stub->forwardTarget(), nullptr);
  factory->freeStub(stub);
  delete factory;
}
