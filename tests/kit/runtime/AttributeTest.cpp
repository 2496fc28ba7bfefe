#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/kit/runtime/RxReflectionTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxAttribute.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValueType.h"

// Classes with records of their own live outside the anonymous namespace, where the unused parts
// of the record macros stay quiet.

// An object with a name, whose record describes the members "Name" (a property), "Plain" (not a
// property) and "Broken" (a property whose read fails).
class AttrTestTarget : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(AttrTestTarget);
  VyString name;
};
VY_RX_DEFINE_MEMBERS(AttrTestTarget, VyRxObject, nullptr)

// A loader object whose record carries a localized name.
class AttrTestLoader : public VyRxResourceLoader {
public:
  VY_RX_DECLARE_MEMBERS(AttrTestLoader);
};
VY_RX_DEFINE_MEMBERS(AttrTestLoader, VyRxResourceLoader, nullptr)

namespace {

class AttrTestNameProperty : public VyRxProperty {
public:
  bool broken = false;
  VyResult readValue(const VyRxObject* object, VyRxValue& value) const override {
    const AttrTestTarget* target = AttrTestTarget::cast(object);
    if (broken || !target)
      return eNotApplicable;
    value = VyRxValue(target->name);
    return eOk;
  }
  void setup(const char16_t* name, const VyRxObject* owner) {
    initialize(VyString(name), &VyRxValueTypeDesc<VyString>::value(), owner);
  }
};

void attrTestTargetMembers(VyRxMemberCollectionBuilder& builder, void*) {
  VySmartPtr<AttrTestNameProperty> name(new VyRxObjectImpl<AttrTestNameProperty>(), kVyRxObjAttach);
  name->setup(u"Name", builder.owner());
  builder.add(name.get());
  builder.add(RxReflTestMember::make(u"Plain", builder.owner()).get());
  VySmartPtr<AttrTestNameProperty> broken(new VyRxObjectImpl<AttrTestNameProperty>(),
                                          kVyRxObjAttach);
  broken->setup(u"Broken", builder.owner());
  broken->broken = true;
  builder.add(broken.get());
}

// An object id: the value 1 refers to the one target, anything else to nothing.
class AttrTestRefType : public VyRxValueTypePOD<int>, public IVyRxReferenceType {
public:
  const void* extraInterface1() const override {
    return static_cast<const IVyRxReferenceType*>(this);
  }
  VySmartPtr<VyRxObject> dereference(const VyRxValue& value, int mode) const override {
    lastMode = mode;
    if (*static_cast<const int*>(value.valuePtr()) != 1)
      return VySmartPtr<VyRxObject>();
    return VySmartPtr<VyRxObject>(target);
  }
  VyRxObject* target = nullptr;
  mutable int lastMode = -1;
};

class AttributeTest : public RxReflTestBase {
protected:
  void SetUp() override {
    RxReflTestBase::SetUp();
    AttrTestTarget::rxInit();
    AttrTestTarget::desc()->setMembersBuilder(attrTestTargetMembers, nullptr);
    m_target = new VyRxObjectImpl<AttrTestTarget>();
    m_target->name = u"Layer0";
    m_refType = new VyRxObjectImpl<AttrTestRefType>();
    VyRxValueType::registerRecord(m_refType, u"AttrTestRef");
    m_refType->target = m_target;
  }
  void TearDown() override {
    VyRxValueType::deleteRecord(m_refType);
    m_target->releaseReference();
    AttrTestTarget::rxUninit();
    RxReflTestBase::TearDown();
  }
  VyRxValue ref(int id) const { return VyRxValue(*m_refType, &id); }

  AttrTestTarget* m_target = nullptr;
  AttrTestRefType* m_refType = nullptr;
};

TEST_F(AttributeTest, CollectionHoldsOneAttributeOfEachExactKind) {
  VyRxAttributeCollection attributes;
  VySmartPtr<VyRxAlternateLocalizedNameAttribute> alternate =
      VyRxAlternateLocalizedNameAttribute::create(3, 4);
  VySmartPtr<VyRxTypePromotionAttribute> promotion = VyRxTypePromotionAttribute::create(u"X;Y;Z");

  EXPECT_EQ(attributes.add(nullptr), eInvalidInput);
  EXPECT_EQ(attributes.add(alternate.get()), eOk);
  EXPECT_EQ(attributes.add(promotion.get()), eOk);
  EXPECT_EQ(attributes.add(VyRxTypePromotionAttribute::create(u"A").get()), eDuplicateKey);
  EXPECT_EQ(attributes.count(), 2);
  EXPECT_EQ(alternate->referenceCount(), 2u);

  EXPECT_EQ(attributes.find(VyRxTypePromotionAttribute::desc()), promotion.get());
  EXPECT_EQ(attributes.find(VyRxAlternateLocalizedNameAttribute::desc()), alternate.get());
  // A derived kind does not answer for its parent's record.
  EXPECT_EQ(attributes.find(VyRxLocalizedNameAttribute::desc()), nullptr);
  EXPECT_EQ(attributes.find(VyRxAttribute::desc()), nullptr);
  EXPECT_EQ(attributes.find(nullptr), nullptr);
  // The parent kind is a kind of its own.
  EXPECT_EQ(attributes.add(VyRxLocalizedNameAttribute::create(1, 2).get()), eOk);

  EXPECT_EQ(attributes.getAt(0), alternate.get());
  EXPECT_EQ(rxReflTestCodeOf([&] { attributes.getAt(3); }), eInvalidIndex);
  EXPECT_EQ(rxReflTestCodeOf([&] { attributes.getAt(-1); }), eInvalidIndex);

  VyRxAttributeCollection* heap = vyrxNewAttributeCollection();
  EXPECT_EQ(heap->add(alternate.get()), eOk);
  vyrxDeleteAttributeCollection(heap);
  EXPECT_EQ(alternate->referenceCount(), 2u);
}

TEST_F(AttributeTest, CreatorsStoreTheirArguments) {
  struct Case {
    const char* kind;
    std::function<VyRxAttributePtr()> make;
    std::function<bool(const VyRxAttribute*)> check;
  };
  const Case cases[] = {
      {"VyRxUiPlacementAttribute",
       [] { return VyRxAttributePtr(VyRxUiPlacementAttribute::create(u"Geometry", 6)); },
       [](const VyRxAttribute* a) {
         auto* p = VyRxUiPlacementAttribute::cast(a);
         return p->category() == VyString(u"Geometry") && p->weight() == 6;
       }},
      {"VyRxDescriptionAttribute",
       [] {
         return VyRxAttributePtr(
             VyRxDescriptionAttribute::create(u"Specifies the current layer of the object", 0, 0));
       },
       [](const VyRxAttribute* a) {
         auto* p = VyRxDescriptionAttribute::cast(a);
         return p->description() == VyString(u"Specifies the current layer of the object") &&
                p->textId() == 0 && p->sourceId() == 0;
       }},
      {"VyRxRefersToAttribute",
       [] { return VyRxAttributePtr(VyRxRefersToAttribute::create(u"/LayerTableId/Items")); },
       [](const VyRxAttribute* a) {
         return VyRxRefersToAttribute::cast(a)->path() == VyString(u"/LayerTableId/Items");
       }},
      {"VyRxCOMAttribute", [] { return VyRxAttributePtr(VyRxCOMAttribute::create(u"Layer")); },
       [](const VyRxAttribute* a) {
         return VyRxCOMAttribute::cast(a)->name() == VyString(u"Layer");
       }},
      {"VyRxUnitTypeAttribute", [] { return VyRxAttributePtr(VyRxUnitTypeAttribute::create(-3)); },
       [](const VyRxAttribute* a) { return VyRxUnitTypeAttribute::cast(a)->unitType() == -3; }},
      {"VyRxCumulativeAttribute",
       [] { return VyRxAttributePtr(VyRxCumulativeAttribute::create(u"Area")); },
       [](const VyRxAttribute* a) {
         return VyRxCumulativeAttribute::cast(a)->text() == VyString(u"Area");
       }},
      {"VyRxTypePromotionAttribute",
       [] { return VyRxAttributePtr(VyRxTypePromotionAttribute::create(u"X;Y;Z;UniformScale")); },
       [](const VyRxAttribute* a) {
         return VyRxTypePromotionAttribute::cast(a)->names() == VyString(u"X;Y;Z;UniformScale");
       }},
      {"VyRxHierarchyLevelAttribute",
       [] { return VyRxAttributePtr(VyRxHierarchyLevelAttribute::create(u"Entity")); },
       [](const VyRxAttribute* a) {
         return VyRxHierarchyLevelAttribute::cast(a)->level(VyRxValue()) == VyString(u"Entity");
       }},
      {"VyRxDisplayAsAttribute",
       [] { return VyRxAttributePtr(VyRxDisplayAsAttribute::create(u"Name")); },
       [](const VyRxAttribute* a) {
         return VyRxDisplayAsAttribute::cast(a)->propertyName() == VyString(u"Name");
       }},
      {"VyRxLocalizedNameAttribute",
       [] { return VyRxAttributePtr(VyRxLocalizedNameAttribute::create(7, 9)); },
       [](const VyRxAttribute* a) {
         auto* p = VyRxLocalizedNameAttribute::cast(a);
         return p->textId() == 7 && p->sourceId() == 9;
       }},
  };
  for (const Case& c : cases) {
    VyRxAttributePtr a = c.make();
    ASSERT_TRUE(a) << c.kind;
    EXPECT_EQ(rxReflTestUtf8(a->runtimeClass()->name()), c.kind);
    EXPECT_EQ(a->referenceCount(), 1u) << c.kind;
    EXPECT_TRUE(c.check(a.get())) << c.kind;
  }
}

TEST_F(AttributeTest, EveryKindCreatesItselfByName) {
  const char16_t* kinds[] = {
      u"VyRxLocalizedNameAttribute",
      u"VyRxAlternateLocalizedNameAttribute",
      u"VyRxUiPlacementAttribute",
      u"VyRxLMVAttribute",
      u"VyRxDescriptionAttribute",
      u"VyRxRefersToAttribute",
      u"VyRxCOMAttribute",
      u"VyRxFilePathAttribute",
      u"VyRxFlagsAttribute",
      u"VyRxUnitTypeAttribute",
      u"VyRxUseDialogForReferredCollectionAttribute",
      u"VyRxUiCascadingContextMenuAttribute",
      u"VyRxCumulativeAttribute",
      u"VyRxAffinityAttribute",
      u"VyRxTypePromotionAttribute",
      u"VyRxUnionTypeAttribute",
      u"VyRxDefaultValueAttribute",
      u"VyRxHierarchyLevelAttribute",
      u"VyRxDisplayAsAttribute",
  };
  for (const char16_t* kind : kinds) {
    VySmartPtr<VyRxObject> object = vyrxCreateObject(VyString(kind));
    ASSERT_TRUE(object) << rxReflTestUtf8(kind);
    EXPECT_EQ(rxReflTestUtf8(object->runtimeClass()->name()), rxReflTestUtf8(kind));
    EXPECT_TRUE(object->isKindOf(VyRxAttribute::desc()));
  }
  // Defined start values where no creator has set anything.
  auto name = VySmartPtr<VyRxLocalizedNameAttribute>(
      vyrxCreateObject(VyString(u"VyRxLocalizedNameAttribute")));
  EXPECT_EQ(name->textId(), 0u);
  EXPECT_EQ(name->sourceId(), 0u);
  auto placement =
      VySmartPtr<VyRxUiPlacementAttribute>(vyrxCreateObject(VyString(u"VyRxUiPlacementAttribute")));
  EXPECT_TRUE(placement->category().isEmpty());
  EXPECT_EQ(placement->weight(), 0u);
  auto defaultValue = VySmartPtr<VyRxDefaultValueAttribute>(
      vyrxCreateObject(VyString(u"VyRxDefaultValueAttribute")));
  EXPECT_TRUE(defaultValue->value().isEmpty());
  // The alternate name answers as the localized name too.
  EXPECT_TRUE(VySmartPtr<VyRxLocalizedNameAttribute>::query(
      VyRxAlternateLocalizedNameAttribute::create(1, 1).get()));
}

TEST_F(AttributeTest, CreatorsNeedTheirRecords) {
  VyRxClass* record = VyRxCOMAttribute::desc();
  record->setConstructor(vyrxPseudoConstructor<VyRxFlagsAttribute>);
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxCOMAttribute::create(u"Layer"); }), eNotThatKindOfClass);
  record->setConstructor(nullptr); // yields nothing at all
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxCOMAttribute::create(u"Layer"); }), eNotThatKindOfClass);
  record->setConstructor(vyrxPseudoConstructor<VyRxCOMAttribute>);

  vyrxUninitReflectionClasses();
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxTypePromotionAttribute::create(u"X;Y;Z"); }),
            eNotInitializedYet);
  EXPECT_EQ(rxReflTestCodeOf([] { VyRxUiPlacementAttribute::create(u"General", 1); }),
            eNotInitializedYet);
  vyrxInitReflectionClasses();
}

TEST_F(AttributeTest, LocalizedNamesAreNeverLoaded) {
  VyString text(u"keep");
  EXPECT_EQ(VyRxResourceLoader::loadText(m_target, 1, 2, text), eNotImplementedYet);
  EXPECT_EQ(rxReflTestUtf8(text), "keep");

  EXPECT_TRUE(VyRxLocalizedNameAttribute::lookupName(nullptr).isEmpty());
  VySmartPtr<RxReflTestMember> named = RxReflTestMember::make(u"Named", nullptr);
  named->attributes().add(VyRxLocalizedNameAttribute::create(100, 1).get());
  VySmartPtr<RxReflTestMember> alternateOnly = RxReflTestMember::make(u"Alt", nullptr);
  alternateOnly->attributes().add(VyRxAlternateLocalizedNameAttribute::create(100, 1).get());

  AttrTestLoader::rxInit();
  if (VyRxAttributeCollection* attributes = AttrTestLoader::desc()->attributes())
    attributes->add(VyRxLocalizedNameAttribute::create(5, 6).get());
  VyStaticRxObject<AttrTestLoader> loader;
  for (const VyRxObject* object :
       {static_cast<const VyRxObject*>(named.get()),
        static_cast<const VyRxObject*>(alternateOnly.get()),
        static_cast<const VyRxObject*>(&loader), static_cast<const VyRxObject*>(m_target)})
    EXPECT_TRUE(VyRxLocalizedNameAttribute::lookupName(object).isEmpty());
  AttrTestLoader::rxUninit();
}

TEST_F(AttributeTest, HierarchyLevelIgnoresTheValue) {
  VySmartPtr<VyRxHierarchyLevelAttribute> level = VyRxHierarchyLevelAttribute::create(u"Model");
  for (const VyRxValue& value : {VyRxValue(), VyRxValue(3), VyRxValue(VyString(u"x")), ref(1)})
    EXPECT_EQ(rxReflTestUtf8(level->level(value)), "Model");
}

TEST_F(AttributeTest, DisplayTextIsEmptyWithoutAReferencedObject) {
  EXPECT_TRUE(VyRxDisplayAsAttribute::create(u"")->displayText(ref(1)).isEmpty());
  VySmartPtr<VyRxDisplayAsAttribute> displayAs = VyRxDisplayAsAttribute::create(u"Name");
  EXPECT_TRUE(displayAs->displayText(VyRxValue(1)).isEmpty()); // no reference interface
  EXPECT_TRUE(displayAs->displayText(ref(2)).isEmpty());       // refers to nothing
  EXPECT_EQ(m_refType->lastMode, 0);
  EXPECT_EQ(m_target->referenceCount(), 1u);
}

TEST_F(AttributeTest, DisplayTextReadsTheNamedProperty) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  EXPECT_EQ(rxReflTestUtf8(VyRxDisplayAsAttribute::create(u"Name")->displayText(ref(1))), "Layer0");
  // A failing read still gives the text of what it left: the empty value.
  EXPECT_TRUE(VyRxDisplayAsAttribute::create(u"Broken")->displayText(ref(1)).isEmpty());
  EXPECT_TRUE(VyRxDisplayAsAttribute::create(u"name")->displayText(ref(1)).isEmpty());
  EXPECT_EQ(
      rxReflTestCodeOf([&] { VyRxDisplayAsAttribute::create(u"Plain")->displayText(ref(1)); }),
      eNotThatKindOfClass);
  // The referenced object is let go again.
  EXPECT_EQ(m_target->referenceCount(), 1u);
}

TEST_F(AttributeTest, TypePromotionOnAClassRecord) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  RxReflTestPointType* point = rxReflTestMakePointType(u"AttrTestPoint");
  VyRxAttributeCollection* attributes = point->attributes();
  ASSERT_NE(attributes, nullptr);
  VySmartPtr<VyRxTypePromotionAttribute> promotion = VyRxTypePromotionAttribute::create(u"X;Y;Z");
  EXPECT_EQ(attributes->add(promotion.get()), eOk);
  EXPECT_EQ(attributes->find(VyRxTypePromotionAttribute::desc()), promotion.get());
  EXPECT_EQ(attributes->add(VyRxTypePromotionAttribute::create(u"X;Y").get()), eDuplicateKey);
  VyRxValueType::deleteRecord(point);
  // The record's collection let go of it.
  EXPECT_EQ(promotion->referenceCount(), 1u);
}

} // namespace
