#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/runtime/RxReflectionTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxAttribute.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxMemberQuery.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyRxValueType.h"

// Defined with this binary's memory functions: makes the next n allocations fail on this thread.
void vyTestFailNextAllocations(int n);

namespace {

// A builder that adds the members named in its user word (a vector of names), counting its runs.
struct MemberTestPlan {
  std::vector<std::u16string> names;
  int runs = 0;
  bool fail = false;
};

void memberTestBuilder(VyRxMemberCollectionBuilder& builder, void* data) {
  auto* plan = static_cast<MemberTestPlan*>(data);
  ++plan->runs;
  for (const std::u16string& name : plan->names)
    builder.add(RxReflTestMember::make(name.c_str(), builder.owner()).get());
  builder.add(nullptr); // ignored
  if (plan->fail)
    throw VyError(eInvalidInput);
}

// Records which members the reactors were told about, and whether each was still alive then.
struct MemberTestReactor : VyRxMemberReactor {
  std::vector<std::string> seen;
  void memberDetached(VyRxMember* member) override {
    seen.push_back(rxReflTestUtf8(member->name()));
  }
};

// A member that reports its destruction.
class MemberTestMortal : public VyRxMember {
public:
  explicit MemberTestMortal(bool* destroyed) : m_pDestroyed(destroyed) {}
  ~MemberTestMortal() override { *m_pDestroyed = true; }
  void setup(const char16_t* name, const VyRxObject* owner) {
    initialize(VyString(name), nullptr, owner);
  }

private:
  bool* m_pDestroyed;
};

// A member whose children come from gatherChildren or from childArray.
class MemberTestParent : public VyRxMember {
public:
  enum class Mode { gather, existingArray, neither };
  Mode mode = Mode::gather;
  mutable int gatherCalls = 0;
  VyRxMemberArray own;

  VyResult gatherChildren(VyRxMemberArray& children) const override {
    ++gatherCalls;
    if (mode != Mode::gather)
      return eNotApplicable;
    children.append(own);
    return eOk;
  }
  VyResult childArray(const VyRxMemberArray*& children) const override {
    if (mode != Mode::existingArray)
      return eNotApplicable;
    children = &own;
    return eOk;
  }
};

std::vector<std::string> memberTestNames(const VyRxMemberCollection* c) {
  std::vector<std::string> names;
  for (int32_t i = 0; c && i < c->count(); ++i)
    names.push_back(rxReflTestUtf8(c->getAt(i)->name()));
  return names;
}

std::vector<std::string> memberTestNames(const VyRxMemberArray* a) {
  std::vector<std::string> names;
  for (const VyRxMemberPtr& m : *a)
    names.push_back(rxReflTestUtf8(m->name()));
  return names;
}

class MemberTest : public RxReflTestBase {
protected:
  void SetUp() override {
    RxReflTestBase::SetUp();
    m_cls = vyrxCreateClass(VyString(u"MemberTestHost"), VyRxObject::desc(), nullptr, 0, 0, 0,
                            VyString(), VyString(), nullptr, 0, nullptr, nullptr);
    m_reactor = new MemberTestReactor;
    VyRxMemberQueryEngine::instance()->addReactor(VyRxMemberReactorPtr(m_reactor));
  }
  void TearDown() override {
    VyRxMemberQueryEngine::instance()->removeReactor(m_reactor);
    vyrxDeleteMemberCollection(m_slot);
    vyrxDeleteClass(m_cls);
    RxReflTestBase::TearDown();
  }
  VyRxMemberCollection* members(MemberTestPlan& plan) {
    return vyrxClassMembers(m_cls, m_slot, memberTestBuilder, &plan);
  }

  VyRxClass* m_cls = nullptr;
  VyRxMemberCollection* m_slot = nullptr; // the record's slot
  MemberTestReactor* m_reactor = nullptr; // held by the engine
};

TEST_F(MemberTest, CollectionIsBuiltOnceInBuilderOrder) {
  MemberTestPlan plan{{u"X", u"Y", u"Z"}};
  VyRxMemberCollection* c = members(plan);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(m_slot, c);
  EXPECT_EQ(c->count(), 3);
  EXPECT_EQ(memberTestNames(c), (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(c->getAt(0)->owner(), m_cls);
  for (int32_t bad : {3, -1})
    EXPECT_EQ(rxReflTestCodeOf([&] { c->getAt(bad); }), eInvalidIndex) << bad;
  EXPECT_EQ(members(plan), c);
  EXPECT_EQ(plan.runs, 1);
}

TEST_F(MemberTest, NoBuilderOrEmptyBuilderGivesNull) {
  EXPECT_EQ(vyrxClassMembers(m_cls, m_slot, nullptr, nullptr), nullptr);
  // A builder that adds nothing runs again on each call.
  MemberTestPlan plan;
  EXPECT_EQ(members(plan), nullptr);
  EXPECT_EQ(members(plan), nullptr);
  EXPECT_EQ(plan.runs, 2);
  EXPECT_EQ(m_slot, nullptr);
}

TEST_F(MemberTest, FailingBuilderStoresNothing) {
  MemberTestPlan plan{{u"X"}, 0, true};
  EXPECT_EQ(rxReflTestCodeOf([&] { members(plan); }), eInvalidInput);
  EXPECT_EQ(m_slot, nullptr);
  plan.fail = false;
  ASSERT_NE(members(plan), nullptr);
  EXPECT_EQ(plan.runs, 2);
}

TEST_F(MemberTest, DetachingTheOnlyMemberRebuildsOnNextCall) {
  MemberTestPlan plan{{u"X"}};
  VyRxMember* x = members(plan)->getAt(0);
  VyRxMemberPtr keep(x);
  VyRxMember::detachMember(x);
  EXPECT_EQ(m_slot, nullptr);
  EXPECT_EQ(keep->referenceCount(), 1u); // the collection let go of it
  EXPECT_EQ(m_reactor->seen, (std::vector<std::string>{"X"}));
  // Detaching again finds nothing to remove; the reactors still hear of it.
  VyRxMember::detachMember(x);
  EXPECT_EQ(m_reactor->seen.size(), 2u);
  ASSERT_NE(members(plan), nullptr);
  EXPECT_EQ(plan.runs, 2);
  EXPECT_NE(m_slot->getAt(0), x);
}

TEST_F(MemberTest, DetachingOneOfSeveralKeepsTheRestInOrder) {
  MemberTestPlan plan{{u"A", u"B", u"C"}};
  VyRxMemberCollection* c = members(plan);
  VyRxMember::detachMember(c->getAt(1));
  EXPECT_EQ(m_slot, c);
  EXPECT_EQ(memberTestNames(c), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(m_reactor->seen, (std::vector<std::string>{"B"}));
}

TEST_F(MemberTest, DetachedMemberLivesUntilReactorsRan) {
  bool destroyed = false;
  auto* mortal = new VyRxObjectImpl<MemberTestMortal>(&destroyed);
  mortal->setup(u"M", m_cls);
  struct Builder {
    static void run(VyRxMemberCollectionBuilder& b, void* m) { b.add(static_cast<VyRxMember*>(m)); }
  };
  ASSERT_NE(vyrxClassMembers(m_cls, m_slot, Builder::run, mortal), nullptr);
  mortal->releaseReference(); // only the collection holds it now
  EXPECT_FALSE(destroyed);
  VyRxMember::detachMember(m_slot->getAt(0)); // the reactor reads its name
  EXPECT_EQ(m_reactor->seen, (std::vector<std::string>{"M"}));
  EXPECT_TRUE(destroyed);
}

TEST_F(MemberTest, DetachingWithoutRecordOrCategoryOwnerRemovesNothing) {
  VySmartPtr<RxReflTestMember> free = RxReflTestMember::make(u"Free", nullptr);
  VySmartPtr<RxReflTestMember> other = RxReflTestMember::make(u"Other", free.get());
  VyRxMember::detachMember(free.get());
  VyRxMember::detachMember(other.get());
  VyRxMember::detachMember(nullptr);
  EXPECT_EQ(m_reactor->seen, (std::vector<std::string>{"Free", "Other"}));
  EXPECT_EQ(free->referenceCount(), 1u);
}

TEST_F(MemberTest, DetachingFromCategoryRemovesTheChild) {
  VySmartPtr<VyRxCategory> parent = VyRxCategory::create(u"P", nullptr);
  VySmartPtr<VyRxCategory> a = VyRxCategory::create(u"A", parent.get());
  VySmartPtr<VyRxCategory> b = VyRxCategory::create(u"B", parent.get());
  VyRxMember::detachMember(a.get());
  EXPECT_EQ(memberTestNames(parent->children()), (std::vector<std::string>{"B"}));
  EXPECT_EQ(a->referenceCount(), 1u);
  EXPECT_EQ(m_reactor->seen, (std::vector<std::string>{"A"}));
}

TEST_F(MemberTest, ChildrenAreGatheredOnce) {
  // A plain member: an empty array, the same one every time.
  VySmartPtr<RxReflTestMember> plain = RxReflTestMember::make(u"Plain", nullptr);
  const VyRxMemberArray* first = plain->children();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isEmpty());
  EXPECT_EQ(plain->children(), first);

  VySmartPtr<RxReflTestMember> kid = RxReflTestMember::make(u"Kid", nullptr);
  for (auto mode : {MemberTestParent::Mode::gather, MemberTestParent::Mode::existingArray,
                    MemberTestParent::Mode::neither}) {
    VySmartPtr<MemberTestParent> parent(new VyRxObjectImpl<MemberTestParent>(), kVyRxObjAttach);
    parent->mode = mode;
    parent->own.append(VyRxMemberPtr(kid.get()));
    const VyRxMemberArray* children = parent->children();
    EXPECT_EQ(parent->children(), children);
    EXPECT_EQ(parent->gatherCalls, 1);
    EXPECT_EQ(children->length(), mode == MemberTestParent::Mode::neither ? 0u : 1u);
  }
  EXPECT_EQ(kid->referenceCount(), 1u);
}

TEST_F(MemberTest, ValueTypeIsCountedUnlessItOwnsTheMember) {
  auto* type = vyrxCreateValueType<VyRxValueTypePOD<int>>(u"MemberTestInt");
  const uint32_t base = type->referenceCount();
  {
    VySmartPtr<RxReflTestMember> m = RxReflTestMember::make(u"N", m_cls, type);
    EXPECT_EQ(m->valueType(), type);
    EXPECT_EQ(type->referenceCount(), base + 1);
    m->setup(u"N", type, m_cls); // same type again: no second reference
    EXPECT_EQ(type->referenceCount(), base + 1);
    m->setup(u"N", nullptr, m_cls);
    EXPECT_EQ(type->referenceCount(), base);
    // A member owned by its own value type (an enumerator) does not keep the type alive.
    m->setup(u"N", type, type);
    EXPECT_EQ(type->referenceCount(), base);
    m->setup(u"N", type, m_cls);
    EXPECT_EQ(type->referenceCount(), base + 1);
  }
  EXPECT_EQ(type->referenceCount(), base);
  VyRxValueType::deleteRecord(type);
}

enum MemberTestColor : int { kMemberTestRed = 1, kMemberTestBlue = 7 };

TEST_F(MemberTest, EnumTagsOfAnEnumerationType) {
  auto* colors = vyrxCreateValueType<VyRxEnumType<MemberTestColor>>(u"MemberTestColor");
  const uint32_t base = colors->referenceCount();
  MemberTestColor red = kMemberTestRed, blue = kMemberTestBlue;
  colors->append(VyRxEnumTag::create(u"Red", VyRxValue(*colors, &red), colors), red);
  colors->append(VyRxEnumTag::create(u"Blue", VyRxValue(*colors, &blue), colors), blue);
  ASSERT_EQ(colors->count(), 2);
  const VyRxEnumTag& tag = colors->getAt(1);
  EXPECT_EQ(rxReflTestUtf8(tag.name()), "Blue");
  EXPECT_EQ(tag.valueType(), colors);
  EXPECT_EQ(tag.owner(), colors);
  EXPECT_TRUE(tag.value() == VyRxValue(*colors, &blue));
  EXPECT_TRUE(tag.displayName().isEmpty());
  EXPECT_TRUE(tag.alternateDisplayName().isEmpty());
  EXPECT_TRUE(tag.isKindOf(VyRxMember::desc()));
  EXPECT_EQ(VyRxValue(*colors, &blue).enumTag(), &tag);
  // The tags do not keep their type alive: deleting it frees everything.
  EXPECT_EQ(colors->referenceCount(), base);
  VyRxValueType::deleteRecord(colors);
}

TEST_F(MemberTest, CategoryTree) {
  VySmartPtr<VyRxCategory> top = VyRxCategory::create(u"Top", nullptr);
  EXPECT_EQ(top->owner(), nullptr);
  VySmartPtr<VyRxCategory> first = VyRxCategory::create(u"First", top.get());
  VySmartPtr<VyRxCategory> grandchild = VyRxCategory::create(u"Name", first.get());
  VySmartPtr<VyRxCategory> second = VyRxCategory::create(u"Name", top.get());
  EXPECT_EQ(first->owner(), top.get());
  EXPECT_EQ(memberTestNames(top->children()), (std::vector<std::string>{"First", "Name"}));
  EXPECT_EQ(first->referenceCount(), 2u);

  // Pre-order: the grandchild under the first child comes before the second child.
  EXPECT_EQ(top->findDescendant(u"Name"), grandchild.get());
  EXPECT_EQ(top->findDescendant(u"First"), first.get());
  EXPECT_EQ(top->findDescendant(u"name"), nullptr);
  EXPECT_EQ(top->findDescendant(u"Top"), nullptr); // the category itself is not compared
  EXPECT_EQ(VyRxCategory::findDescendantOf(first.get(), u"Name"), grandchild.get());

  EXPECT_EQ(top->removeChild(grandchild.get()), eKeyNotFound);
  EXPECT_EQ(top->removeChild(first.get()), eOk);
  EXPECT_EQ(memberTestNames(top->children()), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(top->removeChild(first.get()), eKeyNotFound);
  EXPECT_EQ(first->referenceCount(), 1u);
}

TEST_F(MemberTest, RootCategoryLivesUntilReleased) {
  VyRxCategory* root = VyRxCategory::root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(rxReflTestUtf8(root->name()), "AcRxCategoryRoot");
  EXPECT_EQ(VyRxCategory::root(), root);
  VySmartPtr<VyRxCategory> child = VyRxCategory::create(u"General", root);
  EXPECT_EQ(root->findDescendant(u"General"), child.get());
  VyRxCategory::releaseRoot();
  VyRxCategory* again = VyRxCategory::root();
  EXPECT_TRUE(again->children()->isEmpty());
}

TEST_F(MemberTest, CreatorsNeedTheirRecords) {
  // A record whose pseudo-constructor makes something else.
  VyRxClass* record = VyRxEnumTag::desc();
  record->setConstructor(vyrxPseudoConstructor<VyRxCategory>);
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxEnumTag::create(u"T", VyRxValue(1), nullptr); }),
            eNotThatKindOfClass);
  record->setConstructor(vyrxPseudoConstructor<VyRxEnumTag>);

  vyTestFailNextAllocations(1);
  EXPECT_THROW(VyRxCategory::create(u"C", nullptr), std::bad_alloc);

  vyrxUninitReflectionClasses();
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxEnumTag::create(u"T", VyRxValue(1), nullptr); }),
            eNotInitializedYet);
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxCategory::create(u"C", nullptr); }), eNotInitializedYet);
  vyrxInitReflectionClasses();
}

TEST_F(MemberTest, RegistrationMakesEveryRecordWithItsParent) {
  struct Row {
    const char16_t* name;
    const char16_t* parent;
  };
  const Row rows[] = {
      {u"VyRxAttribute", u"VyRxObject"},
      {u"VyRxResourceLoader", u"VyRxObject"},
      {u"VyRxLocalizedNameAttribute", u"VyRxAttribute"},
      {u"VyRxAlternateLocalizedNameAttribute", u"VyRxLocalizedNameAttribute"},
      {u"VyRxUiPlacementAttribute", u"VyRxAttribute"},
      {u"VyRxLMVAttribute", u"VyRxAttribute"},
      {u"VyRxDescriptionAttribute", u"VyRxAttribute"},
      {u"VyRxRefersToAttribute", u"VyRxAttribute"},
      {u"VyRxCOMAttribute", u"VyRxAttribute"},
      {u"VyRxFilePathAttribute", u"VyRxAttribute"},
      {u"VyRxFlagsAttribute", u"VyRxAttribute"},
      {u"VyRxUnitTypeAttribute", u"VyRxAttribute"},
      {u"VyRxUseDialogForReferredCollectionAttribute", u"VyRxAttribute"},
      {u"VyRxUiCascadingContextMenuAttribute", u"VyRxAttribute"},
      {u"VyRxCumulativeAttribute", u"VyRxAttribute"},
      {u"VyRxAffinityAttribute", u"VyRxAttribute"},
      {u"VyRxTypePromotionAttribute", u"VyRxAttribute"},
      {u"VyRxUnionTypeAttribute", u"VyRxAttribute"},
      {u"VyRxDefaultValueAttribute", u"VyRxAttribute"},
      {u"VyRxHierarchyLevelAttribute", u"VyRxAttribute"},
      {u"VyRxDisplayAsAttribute", u"VyRxAttribute"},
      {u"VyRxMember", u"VyRxObject"},
      {u"VyRxEnumTag", u"VyRxMember"},
      {u"VyRxMemberQueryContext", u"VyRxObject"},
      {u"VyRxFacetProvider", u"VyRxObject"},
      {u"VyRxMemberOverrule", u"VyRxObject"},
      {u"VyRxMethod", u"VyRxMember"},
      {u"VyRxPropertyBase", u"VyRxMember"},
      {u"VyRxProperty", u"VyRxPropertyBase"},
      {u"VyRxPropertyOverrule", u"VyRxMemberOverrule"},
      {u"VyRxPromotingQueryContext", u"VyRxMemberQueryContext"},
      {u"VyRxValueIterator", u"VyRxObject"},
      {u"VyRxCollectionProperty", u"VyRxPropertyBase"},
      {u"VyRxCollectionPropertyOverrule", u"VyRxMemberOverrule"},
      {u"VyRxIndexedProperty", u"VyRxCollectionProperty"},
      {u"VyRxDictionaryProperty", u"VyRxCollectionProperty"},
      {u"VyRxCategory", u"VyRxMember"},
  };
  VyRxDictionary* dict = vyrxCachedClassDictionary();
  for (const Row& row : rows) {
    VyRxClass* cls = VyRxClass::cast(dict->getAt(VyString(row.name)).get());
    ASSERT_NE(cls, nullptr) << rxReflTestUtf8(row.name);
    ASSERT_NE(cls->myParent(), nullptr);
    EXPECT_EQ(rxReflTestUtf8(cls->myParent()->name()), rxReflTestUtf8(row.parent));
    EXPECT_EQ(cls->classVersion(), 0);
    EXPECT_TRUE(cls->dxfName().isEmpty());
  }
  // Only the enumeration tag, the category and the attribute kinds create instances.
  EXPECT_TRUE(VyRxCategory::desc()->create());
  EXPECT_TRUE(VyRxEnumTag::desc()->create());
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxMember::desc()->create(); }), eNotApplicable);

  // Registering again is refused and changes nothing.
  EXPECT_EQ(rxReflTestCodeOf(vyrxInitReflectionClasses), eExtendedError);
  EXPECT_NE(VyRxAttribute::desc(), nullptr);
}

TEST_F(MemberTest, FailedRegistrationLeavesNoRecord) {
  vyrxUninitReflectionClasses();
  VyRxCategory::rxInit(); // the last record exists already
  EXPECT_EQ(rxReflTestCodeOf(vyrxInitReflectionClasses), eExtendedError);
  EXPECT_EQ(VyRxAttribute::desc(), nullptr);
  EXPECT_EQ(VyRxDictionaryProperty::desc(), nullptr);
  EXPECT_EQ(vyrxCachedClassDictionary()->getAt(VyString(u"VyRxMember")).get(), nullptr);
  VyRxCategory::rxUninit();
  vyrxInitReflectionClasses();
}

TEST_F(MemberTest, UnregistrationRemovesTheRestWhenOneIsMissing) {
  VyRxCategory* root = VyRxCategory::root();
  root->addReference();
  VyRxMember::rxUninit();
  EXPECT_EQ(rxReflTestCodeOf(vyrxUninitReflectionClasses), eNotInitializedYet);
  EXPECT_EQ(VyRxAttribute::desc(), nullptr);
  EXPECT_EQ(VyRxCategory::desc(), nullptr);
  EXPECT_EQ(VyRxDictionaryProperty::desc(), nullptr);
  // The root category was let go.
  EXPECT_EQ(root->referenceCount(), 1u);
  root->releaseReference();
  vyrxInitReflectionClasses();
}

// The root category across a stop and a new start of the runtime.
TEST(MemberRuntimeTest, RootCategoryEndsWithTheRuntime) {
  VyStaticRxObject<RxSystemServicesImpl> services;
  ASSERT_TRUE(vyrxInitialize(&services));
  if (!VyRxCategory::desc()) {
    vyrxUninitialize();
    GTEST_SKIP() << "the runtime start does not register the reflection classes yet";
  }
  VyRxCategory* first = VyRxCategory::root();
  first->addReference();
  EXPECT_EQ(VyRxCategory::root(), first);
  EXPECT_TRUE(vyrxCreateObject(VyString(u"VyRxTypePromotionAttribute")));
  vyrxUninitialize();
  EXPECT_EQ(VyRxCategory::desc(), nullptr);
  EXPECT_EQ(first->referenceCount(), 1u); // the stop let go of it

  ASSERT_TRUE(vyrxInitialize(&services));
  VyRxCategory* second = VyRxCategory::root();
  EXPECT_NE(second, first);
  EXPECT_EQ(rxReflTestUtf8(second->name()), "AcRxCategoryRoot");
  vyrxUninitialize();
  first->releaseReference();
}

} // namespace
