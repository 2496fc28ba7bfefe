// The overrule registry: registration order and scope, removal, kinds, the switch, chaining with
// the chain position kept per call (nested, recursive, direct and concurrent calls), and what
// happens to overrules that are removed or destroyed while registered.
#include <barrier>
#include <thread>

#include "tests/kit/runtime/DrawableTestSupport.h"
#include "kit/runtime/VyError.h"

void vyTestFailNextAllocations(int n);

namespace {

using OverruleTestLines = std::vector<std::string>;

// Records: Base derives from the drawable interface, X and Y from Base.
class OverruleTest : public DrawTestFixture {
protected:
  void SetUp() override {
    DrawTestFixture::SetUp();
    m_base = makeClass(u"OverruleTestBase", VyGiDrawable::desc());
    m_x = makeClass(u"OverruleTestX", m_base);
    m_y = makeClass(u"OverruleTestY", m_base);
    VyRxOverrule::setOverruling(true);
  }
  VyRxClass* m_base = nullptr;
  VyRxClass* m_x = nullptr;
  VyRxClass* m_y = nullptr;
};

// An overrule of no kind: it derives from VyRxOverrule directly.
class OverruleTestKindless : public VyRxOverrule {
public:
  explicit OverruleTestKindless(VyRxClass* cls) : m_cls(cls) {}
  VyRxClass* runtimeClass() const override { return m_cls; }
  bool appliesTo(const VyRxObject*) const override { return true; }

private:
  VyRxClass* m_cls;
};

TEST_F(OverruleTest, InvalidArgumentsAndOverrulesOfNoKind) {
  DrawTestStaticOverrule ov("ov", &m_log);
  EXPECT_EQ(VyRxOverrule::attachOverrule(nullptr, &ov), eInvalidInput);
  EXPECT_EQ(VyRxOverrule::attachOverrule(m_base, nullptr), eInvalidInput);
  EXPECT_EQ(VyRxOverrule::detachOverrule(nullptr, &ov), eInvalidInput);
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_base, nullptr), eInvalidInput);
  EXPECT_EQ(ov.registrationCount(), 0u);

  VyRxClass* kindless = makeClass(u"OverruleTestKindlessClass", VyRxOverrule::desc());
  VyStaticRxObject<OverruleTestKindless> other(kindless);
  EXPECT_EQ(vyrxOverruleKind(kindless), VyRxOverrule::kNone);
  EXPECT_EQ(VyRxOverrule::attachOverrule(m_base, &other), eNotApplicable);
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_base, &other), eKeyNotFound);
  EXPECT_EQ(other.registrationCount(), 0u);
}

TEST_F(OverruleTest, SwitchOffMeansNoOverruleIsAsked) {
  DrawTestStaticOverrule ov("ov", &m_log);
  bool asked = false;
  ov.applies = [&asked](const VyRxObject*) { return asked = true; };
  VyRxOverrule::attachOverrule(m_x, &ov);
  DrawTestStaticShape x(m_x, "x", &m_log);

  VyRxOverrule::setOverruling(false);
  EXPECT_FALSE(VyRxOverrule::overruling());
  EXPECT_EQ(vyrxFindOverrule(&x, VyRxOverrule::kDrawable), nullptr);
  x.worldDraw(nullptr);
  EXPECT_FALSE(asked);
  EXPECT_EQ(m_log.take(), OverruleTestLines{"hook.worldDraw:x"});

  VyRxOverrule::setOverruling(true);
  EXPECT_EQ(vyrxFindOverrule(&x, VyRxOverrule::kDrawable), &ov);
  EXPECT_TRUE(asked);
  EXPECT_EQ(vyrxFindOverrule(&x, VyRxOverrule::kObject), nullptr);
  EXPECT_EQ(vyrxFindOverrule(&x, 10), nullptr);
  EXPECT_EQ(vyrxFindOverrule(nullptr, VyRxOverrule::kDrawable), nullptr);
}

TEST_F(OverruleTest, HeadInsertionReversesOrderEndInsertionKeepsIt) {
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  DrawTestStaticOverrule a("a", &m_log), b("b", &m_log), c("c", &m_log), d("d", &m_log);
  VyRxOverrule::attachOverrule(m_x, &a);
  VyRxOverrule::attachOverrule(m_x, &b);
  VyRxOverrule::attachOverrule(m_y, &c, true);
  VyRxOverrule::attachOverrule(m_y, &d, true);
  x.classDrawFlags();
  y.classDrawFlags();
  EXPECT_EQ(m_log.take(), (OverruleTestLines{"b.classDrawFlags:x", "a.classDrawFlags:x",
                                             "hook.classDrawFlags:x", "c.classDrawFlags:y",
                                             "d.classDrawFlags:y", "hook.classDrawFlags:y"}));
}

TEST_F(OverruleTest, SameOverruleTwiceGivesTwoNodesEachCalledOnce) {
  DrawTestStaticShape x(m_x, "x", &m_log);
  DrawTestStaticOverrule a("a", &m_log);
  VyRxOverrule::attachOverrule(m_x, &a);
  VyRxOverrule::attachOverrule(m_x, &a);
  EXPECT_EQ(a.registrationCount(), 2u);
  x.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.worldDraw:x", "a.worldDraw:x", "hook.worldDraw:x"}));
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, &a), eOk);
  EXPECT_EQ(a.registrationCount(), 1u);
}

TEST_F(OverruleTest, RegistrationReachesOnlyDerivedClassesThatExist) {
  DrawTestStaticOverrule early("early", &m_log), late("late", &m_log);
  VyRxOverrule::attachOverrule(m_base, &early);
  VyRxClass* z = makeClass(u"OverruleTestZ", m_base);
  VyRxOverrule::attachOverrule(m_base, &late);
  DrawTestStaticShape base(m_base, "base", &m_log), y(m_y, "y", &m_log), zz(z, "z", &m_log);
  base.setAttributes(nullptr);
  y.setAttributes(nullptr);
  zz.setAttributes(nullptr);
  EXPECT_EQ(m_log.take(), (OverruleTestLines{"late.setAttributes:base", "early.setAttributes:base",
                                             "hook.setAttributes:base", "late.setAttributes:y",
                                             "early.setAttributes:y", "hook.setAttributes:y",
                                             "late.setAttributes:z", "hook.setAttributes:z"}));
  // Registering on a derived class leaves its base alone.
  DrawTestStaticOverrule onX("onX", &m_log);
  VyRxOverrule::attachOverrule(m_x, &onX);
  EXPECT_EQ(onX.registrationCount(), 1u);
  EXPECT_EQ(early.registrationCount(), 3u); // base, X and Y
  EXPECT_EQ(late.registrationCount(), 4u);  // and Z
}

TEST_F(OverruleTest, RemovalFromBaseRemovesFromEveryDerivedClass) {
  DrawTestStaticOverrule a("a", &m_log), keep("keep", &m_log);
  VyRxOverrule::attachOverrule(m_base, &a);
  VyRxOverrule::attachOverrule(m_y, &keep);
  EXPECT_EQ(a.registrationCount(), 3u);
  // Removing from X alone takes only X's node.
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, &a), eOk);
  EXPECT_EQ(a.registrationCount(), 2u);
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_base, &a), eOk);
  EXPECT_EQ(a.registrationCount(), 0u);
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_base, &a), eKeyNotFound);

  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  x.worldDraw(nullptr);
  y.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"hook.worldDraw:x", "keep.worldDraw:y", "hook.worldDraw:y"}));
}

TEST_F(OverruleTest, KindComesFromTheDirectSubclassOfTheOverruleBase) {
  struct Case {
    const char16_t* name;
    int kind;
  };
  const Case cases[] = {
      {u"VyGiDrawableOverrule", 0},    {u"VyDbObjectOverrule", 1},
      {u"VyDgElementOverrule", 1},     {u"VyDbPropertiesOverrule", 2},
      {u"VyDgPropertiesOverrule", 2},  {u"VyDbGeometryOverrule", 3},
      {u"VyDgGeometryOverrule", 3},    {u"VyDbHighlightOverrule", 4},
      {u"VyDgHighlightOverrule", 4},   {u"VyDbSubentityOverrule", 5},
      {u"VyDgSubentityOverrule", 5},   {u"VyDbGripOverrule", 6},
      {u"VyDgGripOverrule", 6},        {u"VyDbTransformOverrule", 7},
      {u"VyDgTransformOverrule", 7},   {u"VyDbOsnapOverrule", 8},
      {u"VyDgOsnapOverrule", 8},       {u"VyDbVisibilityOverrule", 9},
      {u"VyDgVisibilityOverrule", 10}, {u"vydbgripoverrule", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.name).toUtf8());
    VyRxClass* direct = VyString(c.name) == u"VyGiDrawableOverrule"
                            ? VyGiDrawableOverrule::desc()
                            : makeClass(c.name, VyRxOverrule::desc());
    VyRxClass* grandchild = makeClass(u"OverruleTestKindChild", direct);
    VyRxClass* greatGrandchild = makeClass(u"OverruleTestKindGrandChild", grandchild);
    EXPECT_EQ(vyrxOverruleKind(direct), c.kind);
    EXPECT_EQ(vyrxOverruleKind(greatGrandchild), c.kind);
  }
  EXPECT_EQ(vyrxOverruleKind(VyRxOverrule::desc()), 10);
  EXPECT_EQ(vyrxOverruleKind(m_base), 10);
  EXPECT_EQ(vyrxOverruleKind(nullptr), 10);
}

// A drawing through overrule A that, before passing the call on, draws another drawable through A
// whose class has a different list after A: each call must continue in its own list.
TEST_F(OverruleTest, NestedDrawsKeepTheirOwnChainPosition) {
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  DrawTestStaticOverrule a("a", &m_log), onX("onX", &m_log), onY("onY", &m_log);
  VyRxOverrule::attachOverrule(m_base, &a);
  VyRxOverrule::attachOverrule(m_x, &onX, true);
  VyRxOverrule::attachOverrule(m_y, &onY, true);
  a.beforeChain = [&](const VyGiDrawable* d, VyGiWorldDraw* wd) {
    if (d == &y)
      x.worldDraw(wd);
  };
  y.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.worldDraw:y", "a.worldDraw:x", "onX.worldDraw:x",
                               "hook.worldDraw:x", "onY.worldDraw:y", "hook.worldDraw:y"}));
}

// Recursion through the same overrule, alternating between the two lists, four levels deep.
TEST_F(OverruleTest, RecursiveDrawsUnwindInOrder) {
  DrawTestStaticShape y1(m_y, "y1", &m_log), x2(m_x, "x2", &m_log), y3(m_y, "y3", &m_log),
      x4(m_x, "x4", &m_log);
  const VyGiDrawable* nextOf[][2] = {{&y1, &x2}, {&x2, &y3}, {&y3, &x4}};
  DrawTestStaticOverrule a("a", &m_log), onX("onX", &m_log), onY("onY", &m_log);
  VyRxOverrule::attachOverrule(m_base, &a);
  VyRxOverrule::attachOverrule(m_x, &onX, true);
  VyRxOverrule::attachOverrule(m_y, &onY, true);
  a.beforeChain = [&](const VyGiDrawable* d, VyGiWorldDraw* wd) {
    for (auto& pair : nextOf)
      if (pair[0] == d)
        pair[1]->worldDraw(wd);
  };
  y1.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.worldDraw:y1", "a.worldDraw:x2", "a.worldDraw:y3",
                               "a.worldDraw:x4", "onX.worldDraw:x4", "hook.worldDraw:x4",
                               "onY.worldDraw:y3", "hook.worldDraw:y3", "onX.worldDraw:x2",
                               "hook.worldDraw:x2", "onY.worldDraw:y1", "hook.worldDraw:y1"}));

  // Drawing the same drawable again gives the same chain: nothing is left over from before.
  x4.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.worldDraw:x4", "onX.worldDraw:x4", "hook.worldDraw:x4"}));
}

// Calling an overrule's operation directly (not through the drawable) passes the call on after
// the overrule's own node in the drawable's list.
TEST_F(OverruleTest, DirectCallChainsAfterTheOverrulesNode) {
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  DrawTestStaticOverrule first("first", &m_log), a("a", &m_log), after("after", &m_log),
      stranger("stranger", &m_log);
  VyRxOverrule::attachOverrule(m_x, &first, true);
  VyRxOverrule::attachOverrule(m_x, &a, true);
  VyRxOverrule::attachOverrule(m_x, &after, true);
  a.viewportDrawFlags(&x, nullptr);
  // An overrule the drawable's class does not list goes straight to the drawable.
  EXPECT_EQ(stranger.viewportDrawFlags(&y, nullptr), 0x22u);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.viewportDrawFlags:x", "after.viewportDrawFlags:x",
                               "hook.viewportDrawFlags:x", "stranger.viewportDrawFlags:y",
                               "hook.viewportDrawFlags:y"}));
}

// Two threads inside the same overrule at once, each for a drawable whose list goes on
// differently after it.
TEST_F(OverruleTest, ConcurrentDrawsThroughOneOverruleFollowTheirOwnChains) {
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  DrawTestStaticOverrule a("a", &m_log), onX("onX", &m_log), onY("onY", &m_log);
  VyRxOverrule::attachOverrule(m_base, &a);
  VyRxOverrule::attachOverrule(m_x, &onX, true);
  VyRxOverrule::attachOverrule(m_y, &onY, true);
  std::barrier bothInside(2);
  a.beforeChain = [&](const VyGiDrawable*, VyGiWorldDraw*) { bothInside.arrive_and_wait(); };
  std::vector<std::string> seenByOnX, seenByOnY;
  onX.applies = [&](const VyRxObject* o) {
    seenByOnX.push_back(drawTestName(o));
    return true;
  };
  onY.applies = [&](const VyRxObject* o) {
    seenByOnY.push_back(drawTestName(o));
    return true;
  };

  constexpr int kRounds = 50;
  std::thread tx([&] {
    for (int i = 0; i < kRounds; ++i)
      x.worldDraw(nullptr);
  });
  std::thread ty([&] {
    for (int i = 0; i < kRounds; ++i)
      y.worldDraw(nullptr);
  });
  tx.join();
  ty.join();
  EXPECT_EQ(seenByOnX, std::vector<std::string>(kRounds, "x"));
  EXPECT_EQ(seenByOnY, std::vector<std::string>(kRounds, "y"));
  EXPECT_EQ(m_log.take().size(), size_t(kRounds * 6));
}

TEST_F(OverruleTest, RegistryHoldsOneReferencePerNode) {
  bool destroyed = false;
  VySmartPtr<DrawTestOverrule> a = drawTestHeapOverrule("a", &m_log);
  a->m_destroyed = &destroyed;
  DrawTestOverrule* raw = a.get();
  VyRxOverrule::attachOverrule(m_base, raw); // base, X and Y
  EXPECT_EQ(raw->referenceCount(), 4u);
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, raw), eOk);
  EXPECT_EQ(raw->referenceCount(), 3u);

  // The client lets go while the overrule is registered: it stays alive and keeps working.
  a.release();
  EXPECT_FALSE(destroyed);
  DrawTestStaticShape y(m_y, "y", &m_log);
  y.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(), (OverruleTestLines{"a.worldDraw:y", "hook.worldDraw:y"}));

  // Removing its last node lets it go.
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_base, raw), eOk);
  EXPECT_TRUE(destroyed);
}

TEST_F(OverruleTest, DetachAllEmptiesEveryListAndReleasesTheNodes) {
  VySmartPtr<DrawTestOverrule> a = drawTestHeapOverrule("a", &m_log);
  DrawTestStaticOverrule b("b", &m_log);
  VyRxOverrule::attachOverrule(m_base, a.get());
  VyRxOverrule::attachOverrule(m_x, &b);
  EXPECT_EQ(a->referenceCount(), 4u);
  vyrxDetachAllOverrules();
  EXPECT_EQ(a->referenceCount(), 1u);
  EXPECT_EQ(a->registrationCount(), 0u);
  EXPECT_EQ(b.registrationCount(), 0u);
  DrawTestStaticShape x(m_x, "x", &m_log);
  x.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(), OverruleTestLines{"hook.worldDraw:x"});
  // The lists work again afterwards.
  EXPECT_EQ(VyRxOverrule::attachOverrule(m_x, &b), eOk);
  x.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(), (OverruleTestLines{"b.worldDraw:x", "hook.worldDraw:x"}));
}

// An overrule whose counting does nothing and that is destroyed while registered leaves no node
// behind that could call it.
TEST_F(OverruleTest, DestroyedWhileRegisteredLeavesTheLists) {
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  DrawTestStaticOverrule survivor("survivor", &m_log);
  VyRxOverrule::attachOverrule(m_x, &survivor);
  {
    DrawTestStaticOverrule gone("gone", &m_log);
    VyRxOverrule::attachOverrule(m_base, &gone);
    VyRxOverrule::attachOverrule(m_x, &gone, true);
    x.worldDraw(nullptr);
    EXPECT_EQ(m_log.take(), (OverruleTestLines{"gone.worldDraw:x", "survivor.worldDraw:x",
                                               "gone.worldDraw:x", "hook.worldDraw:x"}));
  }
  EXPECT_EQ(vyrxFindOverrule(&y, VyRxOverrule::kDrawable), nullptr);
  x.worldDraw(nullptr);
  y.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"survivor.worldDraw:x", "hook.worldDraw:x", "hook.worldDraw:y"}));
}

// Removal during a call through the removed overrules: the running call finishes safely, skips
// what was removed, and the removed overrule lives until the outermost call has returned.
TEST_F(OverruleTest, RemovalDuringACallIsSafe) {
  DrawTestStaticShape x(m_x, "x", &m_log);
  bool destroyed = false;
  VySmartPtr<DrawTestOverrule> a = drawTestHeapOverrule("a", &m_log);
  a->m_destroyed = &destroyed;
  DrawTestStaticOverrule next("next", &m_log), last("last", &m_log);
  DrawTestOverrule* raw = a.get();
  VyRxOverrule::attachOverrule(m_x, raw, true);
  VyRxOverrule::attachOverrule(m_x, &next, true);
  VyRxOverrule::attachOverrule(m_x, &last, true);
  a.release(); // only the list keeps it now
  bool stillAliveInside = false;
  raw->beforeChain = [&](const VyGiDrawable*, VyGiWorldDraw*) {
    EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, &next), eOk);
    EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, raw), eOk);
    stillAliveInside = !destroyed;
  };
  EXPECT_TRUE(x.worldDraw(nullptr));
  EXPECT_TRUE(stillAliveInside);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"a.worldDraw:x", "last.worldDraw:x", "hook.worldDraw:x"}));
  x.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(), (OverruleTestLines{"last.worldDraw:x", "hook.worldDraw:x"}));
}

// A class record deleted while it still lists overrules gives their references back.
TEST_F(OverruleTest, DeletedClassRecordLetsGoOfItsOverrules) {
  VySmartPtr<DrawTestOverrule> a = drawTestHeapOverrule("a", &m_log);
  VyRxClass* doomed = vyrxCreateClass(VyString(u"OverruleTestDoomed"), m_base, nullptr, 0, 0, 0,
                                      VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  VyRxOverrule::attachOverrule(doomed, a.get());
  EXPECT_EQ(a->referenceCount(), 2u);
  vyrxDeleteClass(doomed);
  // The next registry operation notices the record is gone.
  EXPECT_EQ(VyRxOverrule::detachOverrule(m_x, a.get()), eKeyNotFound);
  EXPECT_EQ(a->referenceCount(), 1u);

  // Removal of a record's lists on request.
  VyRxClass* other = makeClass(u"OverruleTestOther", m_base);
  VyRxOverrule::attachOverrule(other, a.get());
  EXPECT_EQ(a->referenceCount(), 2u);
  vyrxDetachClassOverrules(other);
  EXPECT_EQ(a->referenceCount(), 1u);
  vyrxDetachClassOverrules(other); // nothing left: no effect
}

TEST_F(OverruleTest, FailedRegistrationChangesNothing) {
  VySmartPtr<DrawTestOverrule> a = drawTestHeapOverrule("a", &m_log);
  DrawTestStaticOverrule b("b", &m_log);
  VyRxOverrule::attachOverrule(m_x, &b);
  // Without a class dictionary only the class itself is a target, so the failing allocation is
  // the registry's own: a list node (X already has a list) or node and owner entry (Y has none).
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  vyrxSetCachedClassDictionary(nullptr);
  for (VyRxClass* cls : {m_x, m_y}) {
    vyTestFailNextAllocations(1);
    EXPECT_THROW(VyRxOverrule::attachOverrule(cls, a.get()), std::bad_alloc);
    vyTestFailNextAllocations(0);
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(a->registrationCount(), 0u);
  }
  vyrxSetCachedClassDictionary(classes);
  DrawTestStaticShape x(m_x, "x", &m_log), y(m_y, "y", &m_log);
  x.worldDraw(nullptr);
  y.worldDraw(nullptr);
  EXPECT_EQ(m_log.take(),
            (OverruleTestLines{"b.worldDraw:x", "hook.worldDraw:x", "hook.worldDraw:y"}));
}

} // namespace
