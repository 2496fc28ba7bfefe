#include <gtest/gtest.h>

#include <string>

#include "tests/kit/runtime/RxReflectionTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyRxValueType.h"

namespace {

// A plain object that holds a point, and its "Position" property.
class PropTestHost : public VyStaticRxObject<VyRxObject> {
public:
  VyRxValue position;
};

class PropTestPosition : public VyRxProperty {
public:
  static VySmartPtr<PropTestPosition> make(const VyRxValueType* type) {
    VySmartPtr<PropTestPosition> p(new VyRxObjectImpl<PropTestPosition>(), kVyRxObjAttach);
    p->initialize(VyString(u"Position"), type, nullptr);
    return p;
  }
  VyResult readValue(const VyRxObject* object, VyRxValue& value) const override {
    ++reads;
    auto* host = dynamic_cast<const PropTestHost*>(object);
    if (failRead || !host)
      return eNotApplicable;
    value = host->position;
    return eOk;
  }
  VyResult writeValue(VyRxObject* object, const VyRxValue& value) const override {
    ++writes;
    auto* host = dynamic_cast<PropTestHost*>(object);
    if (!host)
      return eNotApplicable;
    host->position = value;
    return eOk;
  }
  bool readOnlyFor(const VyRxObject*) const override { return readOnly; }

  bool failRead = false;
  bool readOnly = false;
  mutable int reads = 0;
  mutable int writes = 0;
};

// Members "X" and "Y" that are not properties.
void propTestPlainMembers(VyRxMemberCollectionBuilder& builder, void*) {
  builder.add(RxReflTestMember::make(u"X", builder.owner()).get());
  builder.add(RxReflTestMember::make(u"Y", builder.owner()).get());
}

// Coordinates that read points of another type (the user word).
void propTestForeignMembers(VyRxMemberCollectionBuilder& builder, void* pointType) {
  auto* type = static_cast<const VyRxValueType*>(pointType);
  builder.add(RxReflTestCoord::make(u"X", 0, type).get());
  builder.add(RxReflTestCoord::make(u"Y", 1, type).get());
}

class PropertyTest : public RxReflTestBase {
protected:
  void SetUp() override {
    RxReflTestBase::SetUp();
    m_point = rxReflTestMakePointType(u"PropTestPoint", &m_builds);
    m_position = PropTestPosition::make(m_point);
    // Values need their types: the host lives between the start and the stop of value types.
    m_pHost = new PropTestHost;
    m_pHost->position = rxReflTestPointValue(*m_point, 1, 2, 3);
  }
  void TearDown() override {
    m_position.release();
    delete m_pHost;
    VyRxValueType::deleteRecord(m_point);
    RxReflTestBase::TearDown();
  }
  const RxReflTestPoint& hostPoint() const {
    return *static_cast<const RxReflTestPoint*>(m_pHost->position.valuePtr());
  }

  int m_builds = 0;
  RxReflTestPointType* m_point = nullptr;
  VySmartPtr<PropTestPosition> m_position;
  PropTestHost* m_pHost = nullptr;
};

TEST_F(PropertyTest, BaseOperationsAreNotApplicable) {
  VySmartPtr<VyRxProperty> plain(new VyRxObjectImpl<VyRxProperty>(), kVyRxObjAttach);
  VySmartPtr<VyRxIndexedProperty> indexed(new VyRxObjectImpl<VyRxIndexedProperty>(),
                                          kVyRxObjAttach);
  VySmartPtr<VyRxDictionaryProperty> keyed(new VyRxObjectImpl<VyRxDictionaryProperty>(),
                                           kVyRxObjAttach);
  VyRxValue value(42);
  const VyRxValue before = value;
  int32_t count = -7;
  EXPECT_EQ(plain->readValue(m_pHost, value), eNotApplicable);
  EXPECT_EQ(plain->writeValue(m_pHost, value), eNotApplicable);
  EXPECT_EQ(indexed->readAt(m_pHost, 0, value), eNotApplicable);
  EXPECT_EQ(indexed->writeAt(m_pHost, 0, value), eNotApplicable);
  EXPECT_EQ(indexed->insertAt(m_pHost, 0, value), eNotApplicable);
  EXPECT_EQ(indexed->removeAt(m_pHost, 0), eNotApplicable);
  EXPECT_EQ(indexed->countValues(m_pHost, count), eNotApplicable);
  EXPECT_EQ(keyed->readByKey(m_pHost, u"k", value), eNotApplicable);
  EXPECT_EQ(keyed->writeByKey(m_pHost, u"k", value), eNotApplicable);
  EXPECT_FALSE(keyed->createValueIterator(m_pHost));
  EXPECT_TRUE(value == before);
  EXPECT_EQ(count, -7);
  for (const VyRxPropertyBase* p : {static_cast<const VyRxPropertyBase*>(plain.get()),
                                    static_cast<const VyRxPropertyBase*>(indexed.get()),
                                    static_cast<const VyRxPropertyBase*>(keyed.get())})
    EXPECT_FALSE(p->readOnlyFor(m_pHost));
  EXPECT_TRUE(indexed->isKindOf(VyRxCollectionProperty::desc()));
  EXPECT_FALSE(indexed->isKindOf(VyRxProperty::desc()));
}

TEST_F(PropertyTest, SubPropertyReachesAMemberByName) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  const VyRxValueType* real = &VyRxValueTypeDesc<double>::value();
  VySmartPtr<VyRxSubProperty> y = VyRxSubProperty::create(u"Y", real, m_position.get());
  ASSERT_TRUE(y);
  EXPECT_EQ(rxReflTestUtf8(y->name()), "Position/Y");
  EXPECT_EQ(y->memberIndex(), 1);
  EXPECT_EQ(y->owner(), m_position.get());
  EXPECT_EQ(y->valueType(), real);
  // It answers as a property and has no record of its own.
  EXPECT_EQ(y->runtimeClass(), VyRxProperty::desc());

  EXPECT_FALSE(VyRxSubProperty::create(u"y", real, m_position.get()));
  EXPECT_FALSE(VyRxSubProperty::create(u"W", real, m_position.get()));
  EXPECT_FALSE(VyRxSubProperty::create(u"Y", real, nullptr));
  // Owners whose value type has no members, or no value type at all.
  VySmartPtr<PropTestPosition> scalar = PropTestPosition::make(&VyRxValueTypeDesc<int>::value());
  EXPECT_FALSE(VyRxSubProperty::create(u"Y", real, scalar.get()));
  VySmartPtr<PropTestPosition> untyped = PropTestPosition::make(nullptr);
  EXPECT_FALSE(VyRxSubProperty::create(u"Y", real, untyped.get()));
  EXPECT_EQ(m_builds, 1);
}

TEST_F(PropertyTest, ReadingThroughASubProperty) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  VySmartPtr<VyRxSubProperty> y =
      VyRxSubProperty::create(u"Y", &VyRxValueTypeDesc<double>::value(), m_position.get());
  VyRxValue value;
  EXPECT_EQ(y->readValue(m_pHost, value), eOk);
  ASSERT_NE(value.valueAs<double>(), nullptr);
  EXPECT_EQ(*value.valueAs<double>(), 2.0);
  EXPECT_EQ(m_position->writes, 0);

  // A failing owner leaves the value as it was.
  m_position->failRead = true;
  VyRxValue untouched(7);
  EXPECT_EQ(y->readValue(m_pHost, untouched), eNotApplicable);
  EXPECT_TRUE(untouched == VyRxValue(7));
}

TEST_F(PropertyTest, WritingThroughASubPropertyWritesTheWholeValueBackOnce) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  VySmartPtr<VyRxSubProperty> y =
      VyRxSubProperty::create(u"Y", &VyRxValueTypeDesc<double>::value(), m_position.get());
  EXPECT_EQ(y->writeValue(m_pHost, VyRxValue(9.5)), eOk);
  EXPECT_EQ(m_position->reads, 1);
  EXPECT_EQ(m_position->writes, 1);
  EXPECT_EQ(hostPoint(), (RxReflTestPoint{1, 9.5, 3}));

  // The member refuses the new value: nothing is written back.
  EXPECT_EQ(y->writeValue(m_pHost, VyRxValue(VyString(u"text"))), eInvalidInput);
  EXPECT_EQ(m_position->writes, 1);
  // The owner cannot be read: nothing is written either.
  m_position->failRead = true;
  EXPECT_EQ(y->writeValue(m_pHost, VyRxValue(1.0)), eNotApplicable);
  EXPECT_EQ(m_position->writes, 1);
  EXPECT_EQ(hostPoint(), (RxReflTestPoint{1, 9.5, 3}));
}

TEST_F(PropertyTest, SubPropertyIsReadOnlyWithItsOwner) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  VySmartPtr<VyRxSubProperty> x =
      VyRxSubProperty::create(u"X", &VyRxValueTypeDesc<double>::value(), m_position.get());
  for (bool readOnly : {false, true}) {
    m_position->readOnly = readOnly;
    EXPECT_EQ(x->readOnlyFor(m_pHost), readOnly);
  }
}

TEST_F(PropertyTest, OwnerValueWithoutMembers) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  VySmartPtr<VyRxSubProperty> y =
      VyRxSubProperty::create(u"Y", &VyRxValueTypeDesc<double>::value(), m_position.get());
  m_pHost->position = VyRxValue(5); // the owner now yields a plain number
  VyRxValue value(1.5);
  EXPECT_EQ(y->readValue(m_pHost, value), eOk);
  EXPECT_TRUE(value == VyRxValue(1.5));
  EXPECT_EQ(y->writeValue(m_pHost, VyRxValue(2.0)), eNotApplicable);
  EXPECT_EQ(m_position->writes, 0);
  EXPECT_TRUE(m_pHost->position == VyRxValue(5));
}

TEST_F(PropertyTest, ReachedMemberMustBeAPropertyOfThatType) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  auto* plain = new VyRxObjectImpl<RxReflTestPointType>();
  VyRxValueType::registerRecord(plain, u"PropTestPlainPoint", propTestPlainMembers, nullptr);
  auto* foreign = new VyRxObjectImpl<RxReflTestPointType>();
  VyRxValueType::registerRecord(foreign, u"PropTestForeignPoint", propTestForeignMembers, m_point);

  const VyRxValueType* real = &VyRxValueTypeDesc<double>::value();
  VySmartPtr<PropTestPosition> plainOwner = PropTestPosition::make(plain);
  VySmartPtr<VyRxSubProperty> plainY = VyRxSubProperty::create(u"Y", real, plainOwner.get());
  ASSERT_TRUE(plainY);
  m_pHost->position = rxReflTestPointValue(*plain, 1, 2, 3);
  VyRxValue value;
  EXPECT_EQ(rxReflTestCodeOf([&] { plainY->readValue(m_pHost, value); }), eNotThatKindOfClass);
  EXPECT_EQ(rxReflTestCodeOf([&] { plainY->writeValue(m_pHost, VyRxValue(1.0)); }),
            eNotThatKindOfClass);

  // The member's own code for a boxed value of another type passes through.
  VySmartPtr<PropTestPosition> foreignOwner = PropTestPosition::make(foreign);
  VySmartPtr<VyRxSubProperty> foreignY = VyRxSubProperty::create(u"Y", real, foreignOwner.get());
  m_pHost->position = rxReflTestPointValue(*foreign, 1, 2, 3);
  EXPECT_EQ(foreignY->readValue(m_pHost, value), eObjectHasWrongType);

  m_pHost->position = VyRxValue();
  VyRxValueType::deleteRecord(plain);
  VyRxValueType::deleteRecord(foreign);
}

TEST_F(PropertyTest, StaleMemberIndexIsAnInvalidIndex) {
  RX_REFL_TEST_NEEDS_CLASS_MEMBERS();
  VySmartPtr<VyRxSubProperty> z =
      VyRxSubProperty::create(u"Z", &VyRxValueTypeDesc<double>::value(), m_position.get());
  ASSERT_TRUE(z);
  EXPECT_EQ(z->memberIndex(), 2);
  // The point type loses its "Z".
  VyRxMember::detachMember(m_point->members()->getAt(2));
  ASSERT_EQ(m_point->members()->count(), 2);
  VyRxValue value;
  EXPECT_EQ(rxReflTestCodeOf([&] { z->readValue(m_pHost, value); }), eInvalidIndex);
  EXPECT_EQ(rxReflTestCodeOf([&] { z->writeValue(m_pHost, VyRxValue(1.0)); }), eInvalidIndex);
  EXPECT_EQ(m_position->writes, 0);
}

} // namespace
