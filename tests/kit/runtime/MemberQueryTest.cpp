#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/runtime/RxReflectionTestSupport.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxMemberQuery.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyRxValueType.h"

namespace {

// Names of the members a builder adds (its user word is a null-terminated list).
void queryTestBuilder(VyRxMemberCollectionBuilder& builder, void* names) {
  for (const char16_t* const* n = static_cast<const char16_t* const*>(names); *n; ++n)
    builder.add(RxReflTestMember::make(*n, builder.owner()).get());
}

const char16_t* const kQueryTestBaseNames[] = {u"X", u"b", nullptr};
const char16_t* const kQueryTestDerivedNames[] = {u"Z", u"X", u"a", nullptr};
const char16_t* const kQueryTestExtraNames[] = {u"Extra", u"X", nullptr};

// A plain object answering with whatever record it is given.
class QueryTestObject : public VyStaticRxObject<VyRxObject> {
public:
  explicit QueryTestObject(VyRxClass* cls) : m_pClass(cls) {}
  VyRxClass* runtimeClass() const override { return m_pClass; }

private:
  VyRxClass* m_pClass;
};

// A boxed value that holds no value.
class QueryTestEmptyBox : public VyStaticRxObject<VyRxBoxedValue> {
public:
  const VyRxValue* value() const override { return nullptr; }
  VyRxValue* value() override { return nullptr; }
};

// A point property whose children are its sub-properties "Pos/X" and "Pos/Y".
class QueryTestCompound : public VyRxProperty {
public:
  void setup(const VyRxValueType* pointType, const VyRxObject* owner) {
    initialize(VyString(u"Pos"), pointType, owner);
  }
  VyResult gatherChildren(VyRxMemberArray& children) const override {
    const VyRxValueType* real = &VyRxValueTypeDesc<double>::value();
    for (const char16_t* name : {u"X", u"Y"})
      if (VySmartPtr<VyRxSubProperty> sub = VyRxSubProperty::create(name, real, this))
        children.append(VyRxMemberPtr(sub.get()));
    return eOk;
  }
};

void queryTestCompoundBuilder(VyRxMemberCollectionBuilder& builder, void* pointType) {
  VySmartPtr<QueryTestCompound> pos(new VyRxObjectImpl<QueryTestCompound>(), kVyRxObjAttach);
  pos->setup(static_cast<const VyRxValueType*>(pointType), builder.owner());
  builder.add(pos.get());
}

// Adds one record to every query; can take itself off the engine while it runs.
class QueryTestFacets : public VyStaticRxObject<VyRxFacetProvider> {
public:
  VyRxClass* extra = nullptr;
  int calls = 0;
  void addFacets(const VyRxObject*, const VyRxMemberQueryContext*,
                 VyRxClassArray& classes) override {
    ++calls;
    classes.append(VySmartPtr<VyRxClass>(extra));
  }
};

class QueryTestRemovingProvider : public VyRxFacetProvider {
public:
  bool* destroyed = nullptr;
  ~QueryTestRemovingProvider() override { *destroyed = true; }
  void addFacets(const VyRxObject*, const VyRxMemberQueryContext*, VyRxClassArray&) override {
    // Drops the engine's reference, which is the last one.
    VyRxMemberQueryEngine::instance()->removeFacetProvider(this);
    EXPECT_FALSE(*destroyed);
  }
};

struct QueryTestReactor : VyRxMemberReactor {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  bool* destroyed = nullptr;
  const VyRxMemberReactor* alsoRemove = nullptr;
  ~QueryTestReactor() override {
    if (destroyed)
      *destroyed = true;
  }
  void memberDetached(VyRxMember* member) override {
    log->push_back(tag + ":" + rxReflTestUtf8(member->name()));
    // Takes itself and another reactor off the engine while the round runs.
    if (alsoRemove) {
      VyRxMemberQueryEngine::instance()->removeReactor(this);
      VyRxMemberQueryEngine::instance()->removeReactor(alsoRemove);
    }
  }
};

std::vector<std::string> queryTestList(const VyRxMemberIteratorPtr& it) {
  std::vector<std::string> names;
  for (; !it->atEnd(); it->advance())
    names.push_back(rxReflTestUtf8(it->current()->name()));
  return names;
}

class MemberQueryTest : public RxReflTestBase {
protected:
  void SetUp() override {
    RxReflTestBase::SetUp();
    m_base = makeRecord(u"QueryTestBase", VyRxObject::desc(), kQueryTestBaseNames);
    m_derived = makeRecord(u"QueryTestDerived", m_base, kQueryTestDerivedNames);
    m_extra = makeRecord(u"QueryTestExtra", VyRxObject::desc(), kQueryTestExtraNames);
    m_bare = makeRecord(u"QueryTestBare", VyRxObject::desc(), nullptr);
  }
  void TearDown() override {
    for (VyRxClass* cls : {m_bare, m_extra, m_derived, m_base})
      vyrxDeleteClass(cls);
    RxReflTestBase::TearDown();
  }
  static VyRxClass* makeRecord(const char16_t* name, VyRxClass* parent,
                               const char16_t* const* members) {
    return vyrxCreateClass(VyString(name), parent, nullptr, 0, 0, 0, VyString(), VyString(),
                           nullptr, 0, members ? queryTestBuilder : nullptr,
                           const_cast<void*>(static_cast<const void*>(members)));
  }
  VyRxMemberQueryEngine* engine() const { return VyRxMemberQueryEngine::instance(); }

  VyRxClass* m_base = nullptr;
  VyRxClass* m_derived = nullptr;
  VyRxClass* m_extra = nullptr;
  VyRxClass* m_bare = nullptr;
};

TEST_F(MemberQueryTest, NullObjectHasNoMembers) {
  EXPECT_FALSE(engine()->iterateMembers(nullptr));
  EXPECT_EQ(engine()->findMember(nullptr, u"X"), nullptr);
  EXPECT_EQ(VyRxMemberQueryEngine::instance(), engine());
  EXPECT_NE(engine()->defaultContext(), engine()->promotingContext());
  EXPECT_TRUE(engine()->promotingContext()->isKindOf(VyRxPromotingQueryContext::desc()));
}

TEST_F(MemberQueryTest, ClassWithoutMembersIsAtItsEndAtOnce) {
  QueryTestObject object(m_bare);
  VyRxMemberIteratorPtr it = engine()->iterateMembers(&object);
  ASSERT_TRUE(it);
  EXPECT_TRUE(it->atEnd());
  EXPECT_FALSE(it->advance());
  EXPECT_EQ(it->current(), nullptr);
  EXPECT_EQ(it->lookup(u"X"), nullptr);
  EXPECT_EQ(engine()->findMember(&object, u"X"), nullptr);
}

TEST_F(MemberQueryTest, DerivedMembersHideParentsInCodeUnitOrder) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  QueryTestObject object(m_derived);
  VyRxMemberIteratorPtr it = engine()->iterateMembers(&object);
  EXPECT_EQ(queryTestList(it), (std::vector<std::string>{"X", "Z", "a", "b"}));
  EXPECT_FALSE(it->advance());

  VyRxMember* x = engine()->findMember(&object, u"X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->owner(), m_derived);
  EXPECT_EQ(engine()->findMember(&object, u"b")->owner(), m_base);
  EXPECT_EQ(engine()->findMember(&object, u"x"), nullptr);
  EXPECT_EQ(engine()->findMember(&object, u"A"), nullptr);
  // The parent alone shows its own "X".
  QueryTestObject parent(m_base);
  EXPECT_EQ(engine()->findMember(&parent, u"X")->owner(), m_base);
}

TEST_F(MemberQueryTest, BoxedValuesShowTheirTypesMembers) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  RxReflTestPointType* point = rxReflTestMakePointType(u"QueryTestPoint");
  {
    VyRxBoxedValuePtr boxed = VyRxBoxedValue::box(rxReflTestPointValue(*point, 1, 2, 3));
    EXPECT_EQ(queryTestList(engine()->iterateMembers(boxed.get())),
              (std::vector<std::string>{"X", "Y", "Z"}));
    VyRxValue value = rxReflTestPointValue(*point, 0, 0, 0);
    VyRxBoxedValueOnStack onStack(value);
    EXPECT_NE(engine()->findMember(&onStack, u"Z"), nullptr);
    QueryTestEmptyBox empty;
    VyRxMemberIteratorPtr it = engine()->iterateMembers(&empty);
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->atEnd());
  }
  VyRxValueType::deleteRecord(point);
}

TEST_F(MemberQueryTest, PromotingContextLiftsChildren) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  RxReflTestPointType* point = rxReflTestMakePointType(u"QueryTestPoint");
  VyRxClass* holder =
      vyrxCreateClass(VyString(u"QueryTestHolder"), VyRxObject::desc(), nullptr, 0, 0, 0,
                      VyString(), VyString(), nullptr, 0, queryTestCompoundBuilder, point);
  {
    QueryTestObject object(holder);
    EXPECT_EQ(queryTestList(engine()->iterateMembers(&object)), (std::vector<std::string>{"Pos"}));
    EXPECT_EQ(queryTestList(engine()->iterateMembers(&object, engine()->promotingContext())),
              (std::vector<std::string>{"Pos", "Pos/X", "Pos/Y"}));
    VyRxMember* sub = engine()->findMember(&object, u"Pos/Y", engine()->promotingContext());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->owner(), engine()->findMember(&object, u"Pos"));
    EXPECT_EQ(engine()->findMember(&object, u"Pos/Y"), nullptr);
  }
  vyrxDeleteClass(holder);
  VyRxValueType::deleteRecord(point);
}

TEST_F(MemberQueryTest, FacetProvidersAddClassesThatLoseToEarlierOnes) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  QueryTestFacets facets;
  facets.extra = m_extra;
  engine()->addFacetProvider(&facets);
  engine()->addFacetProvider(&facets); // once is enough
  QueryTestObject object(m_derived);
  EXPECT_EQ(queryTestList(engine()->iterateMembers(&object)),
            (std::vector<std::string>{"Extra", "X", "Z", "a", "b"}));
  EXPECT_EQ(engine()->findMember(&object, u"X")->owner(), m_derived);
  EXPECT_EQ(facets.calls, 2);
  engine()->removeFacetProvider(&facets);
  EXPECT_EQ(engine()->findMember(&object, u"Extra"), nullptr);
  EXPECT_EQ(facets.calls, 2);
}

TEST_F(MemberQueryTest, ProviderMayRemoveItselfWhileCalled) {
  bool destroyed = false;
  auto* provider = new VyRxObjectImpl<QueryTestRemovingProvider>();
  provider->destroyed = &destroyed;
  engine()->addFacetProvider(provider);
  provider->releaseReference(); // the engine holds the only reference
  QueryTestObject object(m_bare);
  EXPECT_TRUE(engine()->iterateMembers(&object)->atEnd());
  EXPECT_TRUE(destroyed);
}

TEST_F(MemberQueryTest, ReactorsAreHeldWhileTheyAreCalled) {
  std::vector<std::string> log;
  bool firstGone = false, secondGone = false;
  auto* first = new QueryTestReactor;
  auto* second = new QueryTestReactor;
  first->log = second->log = &log;
  first->tag = "1";
  second->tag = "2";
  first->destroyed = &firstGone;
  second->destroyed = &secondGone;
  first->alsoRemove = second;
  engine()->addReactor(VyRxMemberReactorPtr(first));
  engine()->addReactor(VyRxMemberReactorPtr(second));

  VySmartPtr<RxReflTestMember> loose = RxReflTestMember::make(u"M", nullptr);
  // The first reactor drops both; the round still reaches the second, then both go.
  VyRxMember::detachMember(loose.get());
  EXPECT_EQ(log, (std::vector<std::string>{"1:M", "2:M"}));
  EXPECT_TRUE(firstGone);
  EXPECT_TRUE(secondGone);
  VyRxMember::detachMember(loose.get());
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(MemberQueryTest, IteratorKeepsDetachedMembers) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  QueryTestObject object(m_derived);
  VyRxMemberIteratorPtr it = engine()->iterateMembers(&object);
  VyRxMember* z = it->lookup(u"Z");
  ASSERT_NE(z, nullptr);
  VyRxMember::detachMember(z);
  EXPECT_EQ(engine()->findMember(&object, u"Z"), nullptr);
  // Still listed and readable by the iterator that was built before.
  EXPECT_EQ(it->lookup(u"Z"), z);
  EXPECT_EQ(rxReflTestUtf8(z->name()), "Z");
  EXPECT_EQ(z->referenceCount(), 1u);
}

} // namespace
