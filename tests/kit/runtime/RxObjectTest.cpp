#include <gtest/gtest.h>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"

namespace {

int g_rxTestCopies = 0;

class RxTestAnimal : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(RxTestAnimal);
  int legs = 4;
  void copyFrom(const VyRxObject* source) override {
    const RxTestAnimal* a = RxTestAnimal::cast(source);
    if (!a)
      throw VyError(eNotThatKindOfClass);
    legs = a->legs;
    ++g_rxTestCopies;
  }
};

class RxTestDog : public RxTestAnimal {
public:
  VY_RX_DECLARE_MEMBERS(RxTestDog);
};

class RxTestStone : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(RxTestStone);
};

// A protocol: an interface whose implementations are attached to class records.
class RxTestNoise : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(RxTestNoise);
  virtual const char* sound() const = 0;
};
class RxTestBark : public RxTestNoise {
public:
  const char* sound() const override { return "woof"; }
};
class RxTestGrunt : public RxTestNoise {
public:
  const char* sound() const override { return "grunt"; }
};

} // namespace

VY_RX_DEFINE_MEMBERS(RxTestAnimal, VyRxObject, vyrxPseudoConstructor<RxTestAnimal>)
VY_RX_DEFINE_MEMBERS(RxTestDog, RxTestAnimal, vyrxPseudoConstructor<RxTestDog>)
VY_RX_DEFINE_MEMBERS(RxTestStone, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(RxTestNoise, VyRxObject, nullptr)

namespace {

class RxObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    RxTestAnimal::rxInit();
    RxTestDog::rxInit();
    RxTestStone::rxInit();
    RxTestNoise::rxInit();
  }
  void TearDown() override {
    RxTestNoise::rxUninit();
    RxTestStone::rxUninit();
    RxTestDog::rxUninit();
    RxTestAnimal::rxUninit();
  }
};

TEST_F(RxObjectTest, QueryWithNullRecordGivesNullAndRequireThrowsInvalidInput) {
  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  EXPECT_EQ(dog->queryProtocol(nullptr), nullptr);
  try {
    dog->requireProtocol(nullptr);
    FAIL();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST_F(RxObjectTest, AnswersForOwnClassAndAncestorsWithOneMoreReference) {
  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  ASSERT_EQ(dog->referenceCount(), 1u);
  for (VyRxClass* cls : {RxTestDog::desc(), RxTestAnimal::desc(), VyRxObject::desc()}) {
    VyRxObject* r = dog->queryProtocol(cls);
    EXPECT_EQ(r, dog.get());
    EXPECT_EQ(dog->referenceCount(), 2u);
    r->releaseReference();
  }
  EXPECT_EQ(dog->queryProtocol(RxTestStone::desc()), nullptr);
  EXPECT_TRUE(dog->isKindOf(RxTestAnimal::desc()));
  EXPECT_FALSE(dog->isKindOf(RxTestStone::desc()));
  EXPECT_EQ(dog->referenceCount(), 1u);
  EXPECT_EQ(dog->runtimeClass(), RxTestDog::desc());
}

TEST_F(RxObjectTest, NearestProtocolExtensionWins) {
  VySmartPtr<RxTestNoise> grunt = VyRxObjectImpl<RxTestGrunt, RxTestNoise>::createObject();
  VySmartPtr<RxTestNoise> bark = VyRxObjectImpl<RxTestBark, RxTestNoise>::createObject();
  RxTestAnimal::desc()->addExtension(RxTestNoise::desc(), grunt.get());

  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  VySmartPtr<RxTestNoise> noise = VySmartPtr<RxTestNoise>::query(dog.get());
  ASSERT_TRUE(noise);
  EXPECT_STREQ(noise->sound(), "grunt");

  RxTestDog::desc()->addExtension(RxTestNoise::desc(), bark.get());
  noise = VySmartPtr<RxTestNoise>::query(dog.get());
  EXPECT_STREQ(noise->sound(), "woof");
  // The record's own list only: the parent's extension is not found through the child.
  EXPECT_EQ(RxTestDog::desc()->findExtension(RxTestNoise::desc()).get(), bark.get());
  RxTestDog::desc()->removeExtension(RxTestNoise::desc());
  EXPECT_FALSE(RxTestDog::desc()->findExtension(RxTestNoise::desc()));
  RxTestAnimal::desc()->removeExtension(RxTestNoise::desc());
  noise = nullptr;
  EXPECT_EQ(grunt->referenceCount(), 1u);
  EXPECT_EQ(bark->referenceCount(), 1u);
}

TEST_F(RxObjectTest, RequireConversionOfUnrelatedObjectThrowsAndLeavesTargetNull) {
  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  VySmartPtr<RxTestStone> stone(new VyRxObjectImpl<RxTestStone>(), kVyRxObjAttach);
  VySmartPtr<RxTestAnimal> animal = dog; // require form, holds
  EXPECT_EQ(dog->referenceCount(), 2u);
  try {
    animal = stone;
    FAIL();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  EXPECT_TRUE(animal.isNull());
  EXPECT_EQ(dog->referenceCount(), 1u);
  EXPECT_EQ(stone->referenceCount(), 1u);

  // The query form never throws.
  EXPECT_FALSE(VySmartPtr<RxTestAnimal>::query(stone.get()));
  EXPECT_FALSE(VySmartPtr<RxTestAnimal>::query(nullptr));
}

TEST_F(RxObjectTest, SmartPointerCounting) {
  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  RxTestDog* raw = dog.get();
  dog = raw; // the held pointer: no change
  EXPECT_EQ(raw->referenceCount(), 1u);
  {
    VySmartPtr<RxTestDog> copy = dog;
    EXPECT_EQ(raw->referenceCount(), 2u);
    VySmartPtr<RxTestDog> moved = std::move(copy);
    EXPECT_EQ(raw->referenceCount(), 2u);
  }
  EXPECT_EQ(raw->referenceCount(), 1u);
  raw->addReference();
  VySmartPtr<RxTestDog> adopted;
  adopted.attach(raw);
  EXPECT_EQ(raw->referenceCount(), 2u);
}

TEST_F(RxObjectTest, RootComparisonAndIdentity) {
  VySmartPtr<RxTestDog> a = RxTestDog::createObject();
  VySmartPtr<RxTestDog> b = RxTestDog::createObject();
  EXPECT_EQ(a->compare(b.get()), 2);
  EXPECT_EQ(a->compare(nullptr), 2);
  EXPECT_FALSE(a->isEqualTo(b.get()));
  EXPECT_TRUE(a->isEqualTo(a.get()));
}

TEST_F(RxObjectTest, CloneCreatesThroughTheRecordAndCopies) {
  VySmartPtr<RxTestDog> dog = RxTestDog::createObject();
  dog->legs = 3;
  g_rxTestCopies = 0;
  VySmartPtr<RxTestDog> twin = dog->clone();
  ASSERT_TRUE(twin);
  EXPECT_NE(twin.get(), dog.get());
  EXPECT_EQ(twin->legs, 3);
  EXPECT_EQ(g_rxTestCopies, 1);

  VySmartPtr<RxTestStone> stone(new VyRxObjectImpl<RxTestStone>(), kVyRxObjAttach);
  try {
    stone->clone();
    FAIL();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  // The default pseudo-constructor yields nothing, so there is nothing to clone into.
  RxTestStone::desc()->setConstructor(nullptr);
  EXPECT_FALSE(stone->clone());
}

TEST_F(RxObjectTest, CopyFromIsNotApplicableAtTheRoot) {
  VySmartPtr<RxTestStone> stone(new VyRxObjectImpl<RxTestStone>(), kVyRxObjAttach);
  try {
    stone->copyFrom(stone.get());
    FAIL();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
}

TEST_F(RxObjectTest, StaticObjectIsNeverDestroyedByReleases) {
  static VyStaticRxObject<RxTestDog> s_dog;
  for (int i = 0; i < 5; ++i)
    s_dog.releaseReference();
  EXPECT_EQ(s_dog.referenceCount(), 1u);
  {
    VySmartPtr<RxTestDog> p(&s_dog);
    EXPECT_EQ(s_dog.referenceCount(), 1u);
  }
  EXPECT_EQ(s_dog.legs, 4);
}

TEST_F(RxObjectTest, CreationBeforeTheRecordExistsIsNotInitialized) {
  RxTestStone::rxUninit();
  try {
    RxTestStone::createObject();
    ADD_FAILURE();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  RxTestStone::rxInit();
}

} // namespace
