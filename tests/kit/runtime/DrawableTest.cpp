// Drawables: dispatch of the public drawing operations to drawable overrules and hooks, the
// defaults, and the cache node of the default implementation.
#include <cstring>

#include "tests/kit/runtime/DrawableTestSupport.h"
#include "kit/runtime/VyGsCache.h"

namespace {

class DrawableTest : public DrawTestFixture {
protected:
  void SetUp() override {
    DrawTestFixture::SetUp();
    m_shapeClass = makeClass(u"DrawableTestShapeClass", VyGiDrawable::desc());
  }
  VyRxClass* m_shapeClass = nullptr;
};

// One public operation: calls it and answers its result (0 for the operations without one).
struct DrawableTestOp {
  const char* name;
  uint32_t (*call)(const VyGiDrawable* d);
  uint32_t hookResult;
};

const DrawableTestOp kDrawableTestOps[] = {
    {"setAttributes", [](const VyGiDrawable* d) { return d->setAttributes(nullptr); }, 0x11},
    {"worldDraw", [](const VyGiDrawable* d) { return uint32_t(d->worldDraw(nullptr)); }, 1},
    {"viewportDraw",
     [](const VyGiDrawable* d) {
       d->viewportDraw(nullptr);
       return uint32_t(0);
     },
     0},
    {"viewportDrawFlags", [](const VyGiDrawable* d) { return d->viewportDrawFlags(nullptr); },
     0x22},
    {"classDrawFlags", [](const VyGiDrawable* d) { return d->classDrawFlags(); }, 0x33},
};

TEST_F(DrawableTest, EachPublicOperationGoesThroughItsOverruleToItsHook) {
  DrawTestStaticShape shape(m_shapeClass, "s", &m_log);
  DrawTestStaticOverrule ov("ov", &m_log);
  ASSERT_EQ(VyRxOverrule::attachOverrule(m_shapeClass, &ov), eOk);

  for (bool on : {false, true}) {
    VyRxOverrule::setOverruling(on);
    for (const DrawableTestOp& op : kDrawableTestOps) {
      SCOPED_TRACE(std::string(op.name) + (on ? " on" : " off"));
      EXPECT_EQ(op.call(&shape), op.hookResult);
      std::vector<std::string> expected;
      if (on)
        expected.push_back(std::string("ov.") + op.name + ":s");
      expected.push_back(std::string("hook.") + op.name + ":s");
      EXPECT_EQ(m_log.take(), expected);
    }
  }
}

TEST_F(DrawableTest, OverruleResultIsReturnedUnchanged) {
  struct Replacing : DrawTestOverrule {
    using DrawTestOverrule::DrawTestOverrule;
    bool worldDraw(const VyGiDrawable*, VyGiWorldDraw*) override { return false; }
    uint32_t classDrawFlags(const VyGiDrawable*) override { return 0xABCD; }
  };
  DrawTestStaticShape shape(m_shapeClass, "s", &m_log);
  VyStaticRxObject<Replacing> ov("ov", &m_log);
  VyRxOverrule::attachOverrule(m_shapeClass, &ov);
  VyRxOverrule::setOverruling(true);
  EXPECT_FALSE(shape.worldDraw(nullptr));
  EXPECT_EQ(shape.classDrawFlags(), 0xABCDu);
  EXPECT_TRUE(m_log.take().empty()); // the hooks never ran
}

TEST_F(DrawableTest, FirstApplicableOverruleIsChosenAndChainsFromItsNode) {
  DrawTestStaticShape shape(m_shapeClass, "s", &m_log);
  DrawTestStaticOverrule skip("skip", &m_log), second("second", &m_log), third("third", &m_log);
  skip.applies = [](const VyRxObject*) { return false; };
  // Registered at the end, so the list reads skip, second, third.
  for (DrawTestOverrule* o :
       {(DrawTestOverrule*)&skip, (DrawTestOverrule*)&second, (DrawTestOverrule*)&third})
    ASSERT_EQ(VyRxOverrule::attachOverrule(m_shapeClass, o, true), eOk);
  VyRxOverrule::setOverruling(true);

  EXPECT_TRUE(shape.worldDraw(nullptr));
  EXPECT_EQ(m_log.take(), (std::vector<std::string>{"second.worldDraw:s", "third.worldDraw:s",
                                                    "hook.worldDraw:s"}));
}

TEST_F(DrawableTest, OverruleOnTheDrawableInterfaceReachesEveryDrawableClass) {
  VyRxClass* derived = makeClass(u"DrawableTestDerivedClass", m_shapeClass);
  DrawTestStaticOverrule ov("ov", &m_log);
  ASSERT_EQ(VyRxOverrule::attachOverrule(VyGiDrawable::desc(), &ov), eOk);
  VyRxOverrule::setOverruling(true);
  DrawTestStaticShape a(m_shapeClass, "a", &m_log), b(derived, "b", &m_log);
  a.setAttributes(nullptr);
  b.setAttributes(nullptr);
  EXPECT_EQ(m_log.take(), (std::vector<std::string>{"ov.setAttributes:a", "hook.setAttributes:a",
                                                    "ov.setAttributes:b", "hook.setAttributes:b"}));
}

// A drawable that keeps every default of the interface and the default implementation.
class DrawableTestPlain : public VyGiDrawableImpl<> {
public:
  explicit DrawableTestPlain(VyRxClass* cls) : m_cls(cls) {}
  VyRxClass* runtimeClass() const override { return m_cls; }

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits*) const override { return 0; }
  bool worldDrawHook(VyGiWorldDraw*) const override { return true; }

private:
  VyRxClass* m_cls;
};

TEST_F(DrawableTest, Defaults) {
  VyRxClass* flagged = makeClass(u"DrawableTestFlagged", VyGiDrawable::desc(), 0x25);
  VyStaticRxObject<DrawableTestPlain> plain(flagged);
  EXPECT_EQ(plain.drawableType(), VyGiDrawable::kGeometry);
  EXPECT_EQ(plain.classDrawFlags(), 5u); // low four bits of 0x25
  EXPECT_EQ(plain.viewportDrawFlags(nullptr), 0u);
  EXPECT_FALSE(plain.isPersistent());
  EXPECT_EQ(plain.persistentId(), nullptr);
  EXPECT_EQ(plain.cacheNode(), nullptr);
  plain.viewportDraw(nullptr); // does nothing

  // The extents type belongs to the geometry library; the default must not touch the storage.
  alignas(8) unsigned char storage[64];
  std::memset(storage, 0x5A, sizeof(storage));
  unsigned char before[sizeof(storage)];
  std::memcpy(before, storage, sizeof(storage));
  EXPECT_EQ(plain.geomExtents(*reinterpret_cast<VyGeExtents3d*>(storage)), eInvalidExtents);
  EXPECT_EQ(std::memcmp(storage, before, sizeof(storage)), 0);

  VyStaticRxObject<DrawableTestPlain> unregistered(nullptr);
  EXPECT_EQ(unregistered.classDrawFlags(), 0u);
}

TEST_F(DrawableTest, DrawableRecordIsAcGiDrawable) {
  ASSERT_NE(VyGiDrawable::desc(), nullptr);
  EXPECT_TRUE(VyGiDrawable::desc()->name() == u"AcGiDrawable");
  EXPECT_EQ(VyGiDrawable::desc()->myParent(), VyRxObject::desc());
  ASSERT_NE(VyGiDrawableOverrule::desc(), nullptr);
  EXPECT_TRUE(VyGiDrawableOverrule::desc()->name() == u"VyGiDrawableOverrule");
  EXPECT_EQ(VyGiDrawableOverrule::desc()->myParent(), VyRxOverrule::desc());
  try {
    VyGiDrawable::rxInit();
    ADD_FAILURE() << "second init";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
}

// A cache node that records being told to forget its drawable.
class DrawableTestNode : public VyGsCache {
public:
  VyGsModel* model() const override { return nullptr; }
  void setDrawableNull() override { ++forgotten; }
  int forgotten = 0;
};

TEST_F(DrawableTest, DestroyedDrawableMakesItsNodeForgetIt) {
  VyStaticRxObject<DrawableTestNode> node;
  {
    VyStaticRxObject<DrawableTestPlain> d(m_shapeClass);
    d.attachCacheNode(&node);
    EXPECT_EQ(d.cacheNode(), &node);
    // A copy is a drawable of its own: it does not take over the node.
    VyStaticRxObject<DrawableTestPlain> copy(d);
    EXPECT_EQ(copy.cacheNode(), nullptr);
  }
  EXPECT_EQ(node.forgotten, 1);

  {
    VyStaticRxObject<DrawableTestPlain> d(m_shapeClass);
    d.attachCacheNode(&node);
    d.attachCacheNode(nullptr); // detached again: destruction leaves the node alone
  }
  EXPECT_EQ(node.forgotten, 1);

  // Heap drawables go the same way on their last release.
  VySmartPtr<DrawableTestPlain> heap =
      VyRxObjectImpl<DrawableTestPlain>::createObject(m_shapeClass);
  heap->attachCacheNode(&node);
  heap.release();
  EXPECT_EQ(node.forgotten, 2);
}

} // namespace
