// Gi variants: kinds and readers, value copies that never share colours or tables, tables with
// exact keys, equality, and copies between a table and its own elements.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <functional>
#include <new>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiVariant.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

class GiVariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyGiVariant::desc()) {
      VyGiVariant::rxInit();
      m_own = true;
    }
  }
  void TearDown() override {
    if (m_own)
      VyGiVariant::rxUninit();
  }

  // {"a": 1, "b": {"x": "text", "y": true}, "c": 2.5}
  static VyGiVariantPtr nested() {
    VyGiVariantPtr inner = VyGiVariant::createObject(VyString(u"text"));
    VyStaticRxObject<VyGiVariant> flag;
    flag.set(true);
    VyGiVariantPtr t = VyGiVariant::createObject();
    VyStaticRxObject<VyGiVariant> x;
    x.setElem(u"x", *inner);
    x.setElem(u"y", flag);
    t->setElem(u"a", *VyGiVariant::createObject(1));
    t->setElem(u"b", x);
    t->setElem(u"c", *VyGiVariant::createObject(2.5));
    return t;
  }

private:
  bool m_own = false;
};

class GiVariantTestOtherObject : public VyRxObject {
public:
  void addReference() override {}
  void releaseReference() override {}
};

TEST(GiVariantRecordTest, CreationWithoutTheRecordIsNotInitialized) {
  if (VyGiVariant::desc())
    GTEST_SKIP() << "the record is registered by someone else";
  EXPECT_EQ(vyTestErrorCode([] { VyGiVariant::createObject(5); }), eNotInitializedYet);
}

TEST_F(GiVariantTest, RecordIsRegisteredOnceAndCreatesUndefinedVariants) {
  EXPECT_EQ(vyTestErrorCode([] { VyGiVariant::rxInit(); }), eExtendedError);
  VySmartPtr<VyRxObject> made = VyGiVariant::desc()->create();
  VyGiVariant* v = VyGiVariant::cast(made.get());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type(), VyGiVariant::kUndefined);
  EXPECT_EQ(v->runtimeClass(), VyGiVariant::desc());
  EXPECT_EQ(v->referenceCount(), 1u);
}

TEST_F(GiVariantTest, FreshVariantsAreUndefinedAndEqual) {
  VyGiVariantPtr a = VyGiVariant::createObject();
  VyGiVariantPtr b = VyGiVariant::createObject();
  EXPECT_EQ(a->type(), VyGiVariant::kUndefined);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(vyTestErrorCode([&] { a->asInt(); }), eInvalidResBuf);
}

// Each kind answers only its own reader; nothing converts.
TEST_F(GiVariantTest, ReadersAcceptOnlyTheirOwnKind) {
  struct Case {
    VyGiVariantPtr v;
    VyGiVariant::VariantType kind;
  };
  const Case cases[] = {
      {VyGiVariant::createObject(true), VyGiVariant::kBoolean},
      {VyGiVariant::createObject(5), VyGiVariant::kInteger},
      {VyGiVariant::createObject(5.0), VyGiVariant::kDouble},
      {VyGiVariant::createObject(VyCmEntityColor(1, 2, 3)), VyGiVariant::kColor},
      {VyGiVariant::createObject(u"5"), VyGiVariant::kString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.v->type(), c.kind);
    const VyGiVariant& v = *c.v;
    const std::pair<VyGiVariant::VariantType, std::function<void()>> readers[] = {
        {VyGiVariant::kBoolean, [&] { v.asBoolean(); }},
        {VyGiVariant::kInteger, [&] { v.asInt(); }},
        {VyGiVariant::kDouble, [&] { v.asDouble(); }},
        {VyGiVariant::kColor, [&] { v.asColor(); }},
        {VyGiVariant::kString, [&] { v.asString(); }},
        {VyGiVariant::kTable, [&] { v.getElemCount(); }},
    };
    for (const auto& r : readers)
      EXPECT_EQ(vyTestErrorCode(r.second), r.first == c.kind ? -1 : eInvalidResBuf);
  }
  EXPECT_TRUE(cases[0].v->asBoolean());
  EXPECT_EQ(cases[1].v->asInt(), 5);
  EXPECT_EQ(cases[2].v->asDouble(), 5.0);
  EXPECT_EQ(cases[3].v->asColor().color(), 0xC2010203u);
  EXPECT_EQ(cases[4].v->asString(), VyString(u"5"));
}

TEST_F(GiVariantTest, SettingChangesTheKindWithoutConverting) {
  VyGiVariantPtr v = VyGiVariant::createObject(u"text");
  v->set(5);
  EXPECT_EQ(v->type(), VyGiVariant::kInteger);
  EXPECT_EQ(vyTestErrorCode([&] { v->asDouble(); }), eInvalidResBuf);
  v->set(-1.5);
  EXPECT_EQ(v->asDouble(), -1.5);
}

TEST_F(GiVariantTest, EqualityIsExactAndPerKind) {
  EXPECT_FALSE(*VyGiVariant::createObject(0.1 + 0.2) == *VyGiVariant::createObject(0.3));
  EXPECT_TRUE(*VyGiVariant::createObject(0.25) == *VyGiVariant::createObject(0.25));
  EXPECT_FALSE(*VyGiVariant::createObject(1) == *VyGiVariant::createObject(true));
  EXPECT_FALSE(*VyGiVariant::createObject(u"Abc") == *VyGiVariant::createObject(u"abc"));
  EXPECT_TRUE(*VyGiVariant::createObject(VyCmEntityColor(1, 2, 3)) ==
              *VyGiVariant::createObject(VyCmEntityColor(1, 2, 3)));
  EXPECT_FALSE(*VyGiVariant::createObject(VyCmEntityColor(1, 2, 3)) ==
               *VyGiVariant::createObject(VyCmEntityColor(1, 2, 4)));
}

TEST_F(GiVariantTest, ColourIsWrittenInPlaceAndNeverShared) {
  VyGiVariantPtr a = VyGiVariant::createObject(VyCmEntityColor(10, 20, 30));
  VyGiVariantPtr b = VyGiVariant::createObject(*a);
  VyGiVariantPtr c = VyGiVariant::createObject();
  *c = *a;
  a->asColor().setColorIndex(7);
  EXPECT_EQ(a->asColor().color(), 0xC3000007u);
  EXPECT_EQ(b->asColor().color(), 0xC20A141Eu);
  EXPECT_EQ(c->asColor().color(), 0xC20A141Eu);
}

TEST_F(GiVariantTest, CopyOfUndefinedIsUndefined) {
  VyGiVariantPtr v = VyGiVariant::createObject(7);
  *v = *VyGiVariant::createObject();
  EXPECT_EQ(v->type(), VyGiVariant::kUndefined);
  EXPECT_TRUE(*v == *VyGiVariant::createObject());
}

TEST_F(GiVariantTest, SetElemTurnsAnyVariantIntoATableWithExactKeys) {
  VyGiVariantPtr v = VyGiVariant::createObject(42);
  v->setElem(u"a", *VyGiVariant::createObject(1));
  EXPECT_EQ(v->type(), VyGiVariant::kTable);
  EXPECT_EQ(v->getElemCount(), 1);
  EXPECT_FALSE(v->getElem(u"A"));
  ASSERT_TRUE(v->getElem(u"a"));
  EXPECT_EQ(v->getElem(u"a")->asInt(), 1);
  EXPECT_FALSE(v->getElem(u"b"));
}

TEST_F(GiVariantTest, SetElemOnAnExistingKeyAssignsInPlace) {
  VyGiVariantPtr v = VyGiVariant::createObject();
  VyGiVariantPtr one = VyGiVariant::createObject(1);
  v->setElem(u"a", *one);
  v->setElem(u"b", *one);
  VyGiVariantPtr held = v->getElem(u"a");
  EXPECT_NE(held.get(), one.get()); // a copy was stored
  v->setElem(u"a", *VyGiVariant::createObject(u"two"));
  EXPECT_EQ(v->getElemCount(), 2);
  EXPECT_EQ(v->getElem(u"a").get(), held.get());
  EXPECT_EQ(held->asString(), VyString(u"two"));
  EXPECT_EQ(one->asInt(), 1);
}

TEST_F(GiVariantTest, GetElemAtWalksTheEntriesInOrder) {
  VyGiVariantPtr t = nested();
  const char16_t* const keys[] = {u"a", u"b", u"c"};
  for (int32_t i = 0; i < 3; ++i) {
    VyString key;
    VyGiVariantPtr e = t->getElemAt(i, key);
    ASSERT_TRUE(e);
    EXPECT_EQ(key, VyString(keys[i]));
    EXPECT_EQ(e.get(), t->getElem(key).get());
  }
  VyString untouched(u"keep");
  EXPECT_FALSE(t->getElemAt(3, untouched));
  EXPECT_EQ(untouched, VyString(u"keep"));
  EXPECT_EQ(vyTestErrorCode([&] { t->getElemAt(-1, untouched); }), eInvalidIndex);
}

TEST_F(GiVariantTest, TableCopyIsDeepAndEqual) {
  VyGiVariantPtr src = nested();
  VyGiVariantPtr copy = VyGiVariant::createObject(*src);
  EXPECT_TRUE(*copy == *src);
  EXPECT_NE(copy->getElem(u"b").get(), src->getElem(u"b").get());
  EXPECT_NE(copy->getElem(u"b")->getElem(u"x").get(), src->getElem(u"b")->getElem(u"x").get());

  copy->getElem(u"b")->getElem(u"x")->set(u"changed");
  EXPECT_FALSE(*copy == *src);
  EXPECT_EQ(src->getElem(u"b")->getElem(u"x")->asString(), VyString(u"text"));
}

TEST_F(GiVariantTest, TableEqualityIgnoresOrderButNotContent) {
  VyGiVariantPtr one = VyGiVariant::createObject(1);
  VyGiVariantPtr two = VyGiVariant::createObject(2);
  VyGiVariantPtr ab = VyGiVariant::createObject();
  ab->setElem(u"a", *one);
  ab->setElem(u"b", *two);
  VyGiVariantPtr ba = VyGiVariant::createObject();
  ba->setElem(u"b", *two);
  ba->setElem(u"a", *one);
  EXPECT_TRUE(*ab == *ba);

  VyGiVariantPtr other = VyGiVariant::createObject(*ab);
  other->setElem(u"b", *one);
  EXPECT_FALSE(*ab == *other); // same keys, a different value

  VyGiVariantPtr renamed = VyGiVariant::createObject();
  renamed->setElem(u"a", *one);
  renamed->setElem(u"B", *two);
  EXPECT_FALSE(*ab == *renamed); // same count, a key missing

  VyGiVariantPtr longer = VyGiVariant::createObject(*ab);
  longer->setElem(u"c", *one);
  EXPECT_FALSE(*ab == *longer);
  EXPECT_FALSE(*longer == *ab);
}

TEST_F(GiVariantTest, CopiesBetweenATableAndItsOwnElements) {
  // A table stored into itself is a copy of what it held then.
  VyGiVariantPtr t = nested();
  t->setElem(u"self", *t);
  EXPECT_EQ(t->getElemCount(), 4);
  EXPECT_EQ(t->getElem(u"self")->getElemCount(), 3);

  // Self-assignment changes nothing.
  VyGiVariantPtr before = VyGiVariant::createObject(*t);
  *t = *t;
  EXPECT_TRUE(*t == *before);

  // The source is an element of the target's table: the target's old table (and with it the
  // source) goes away only after the copy.
  VyGiVariantPtr parent = nested();
  VyGiVariant* inner = parent->getElem(u"b").get();
  *parent = *inner;
  EXPECT_EQ(parent->getElemCount(), 2);
  EXPECT_EQ(parent->getElem(u"x")->asString(), VyString(u"text"));

  // An element assigned from the table that holds it.
  VyGiVariantPtr holder = nested();
  holder->setElem(u"b", *holder);
  VyGiVariantPtr b = holder->getElem(u"b");
  EXPECT_EQ(b->getElemCount(), 3);
  EXPECT_EQ(b->getElem(u"b")->getElemCount(), 2);
}

TEST_F(GiVariantTest, CopyFromChecksTheSource) {
  VyGiVariantPtr v = VyGiVariant::createObject(3);
  EXPECT_EQ(vyTestErrorCode([&] { v->copyFrom(nullptr); }), eNullObjectPointer);
  GiVariantTestOtherObject other;
  EXPECT_EQ(vyTestErrorCode([&] { v->copyFrom(&other); }), eWrongObjectType);
  EXPECT_EQ(v->asInt(), 3);

  VyGiVariantPtr t = nested();
  v->copyFrom(t.get());
  EXPECT_TRUE(*v == *t);
  EXPECT_NE(v->getElem(u"a").get(), t->getElem(u"a").get());
}

TEST_F(GiVariantTest, FailedAllocationLeavesTheVariantAsItWas) {
  VyGiVariantPtr v = VyGiVariant::createObject(42);
  VyGiVariantPtr one = VyGiVariant::createObject(1);
  const VyString key(u"a");
  vyTestFailNextAllocations(1);
  EXPECT_THROW(v->setElem(key, *one), std::bad_alloc);
  EXPECT_EQ(v->type(), VyGiVariant::kInteger);
  EXPECT_EQ(v->asInt(), 42);

  VyGiVariantPtr t = nested();
  vyTestFailNextAllocations(1);
  EXPECT_THROW(*v = *t, std::bad_alloc);
  EXPECT_EQ(v->asInt(), 42);

  vyTestFailNextAllocations(1);
  EXPECT_THROW(v->set(VyCmEntityColor(1, 1, 1)), std::bad_alloc);
  EXPECT_EQ(v->asInt(), 42);
}

TEST(GiVariantRecordTest, StackVariantsAreUncountedAndNeedNoRecordForPlainValues) {
  VyStaticRxObject<VyGiVariant> a;
  a.set(u"value");
  VyStaticRxObject<VyGiVariant> b;
  b = a;
  EXPECT_TRUE(b == a);
  EXPECT_EQ(b.referenceCount(), 1u);
}

} // namespace
