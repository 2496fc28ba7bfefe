// Editor and selection interface records, and the editor's input errors.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <string>

#include "kit/runtime/VyEdCommandStack.h"
#include "kit/runtime/VyEdInterfaces.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

// Creates every record of the family (and the module record the Lisp module needs) unless the
// runtime already has them.
class EdInterfacesTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (VyEdUserIO::desc())
      GTEST_SKIP() << "the runtime owns the records";
    if (!VyRxModule::desc()) {
      VyRxModule::rxInit();
      m_ownModule = true;
    }
    vyedInitCommandClasses();
    vyedInitLispClasses();
    vyedInitSelectionSetClasses();
    vyedInitSelectionMethodClasses();
    m_ownRecords = true;
  }
  void TearDown() override {
    if (m_ownRecords) {
      vyedUninitSelectionMethodClasses();
      vyedUninitSelectionSetClasses();
      vyedUninitLispClasses();
      vyedUninitCommandClasses();
    }
    if (m_ownModule)
      VyRxModule::rxUninit();
  }

  bool m_ownRecords = false;
  bool m_ownModule = false;
};

class EdIfTestVisualSelection : public VyDbVisualSelection {};
class EdIfTestPointDefTracker : public VyEdPointDefTracker {};
class EdIfTestSSetTracker : public VySSetTracker {};
class EdIfTestExtension : public VyRxObject {};

TEST_F(EdInterfacesTest, RecordsHaveTheirNamesAndParents) {
  struct Row {
    VyRxClass* record;
    const char16_t* name;
    VyRxClass* parent;
  };
  const Row rows[] = {
      {VyEdCommandContext::desc(), u"VyEdCommandContext", VyRxObject::desc()},
      {VyEdUserIO::desc(), u"VyEdUserIO", VyRxObject::desc()},
      {VyEdBaseUserIO::desc(), u"VyEdBaseUserIO", VyEdUserIO::desc()},
      {VyEdInputTracker::desc(), u"VyEdInputTracker", VyRxObject::desc()},
      {VyEdIntegerTracker::desc(), u"VyEdIntegerTracker", VyEdInputTracker::desc()},
      {VyEdRealTracker::desc(), u"VyEdRealTracker", VyEdInputTracker::desc()},
      {VyEdStringTracker::desc(), u"VyEdStringTracker", VyEdInputTracker::desc()},
      {VyEdPointTracker::desc(), u"VyEdPointTracker", VyEdInputTracker::desc()},
      {VyEdPointDefTracker::desc(), u"VyEdPointDefTracker", VyEdPointTracker::desc()},
      {VyEdColorTracker::desc(), u"VyEdColorTracker", VyEdInputTracker::desc()},
      {VySSetTracker::desc(), u"VySSetTracker", VyEdInputTracker::desc()},
      {VyEdLispEngineReactor::desc(), u"VyEdLispEngineReactor", VyRxObject::desc()},
      {VyEdLispEngine::desc(), u"VyEdLispEngine", VyRxObject::desc()},
      {VyEdLispModule::desc(), u"VyEdLispModule", VyRxModule::desc()},
      {VySelectionSetIterator::desc(), u"VySelectionSetIterator", VyRxObject::desc()},
      {VySelectionSet::desc(), u"VySelectionSet", VyRxObject::desc()},
      {VyDbSelectionMethod::desc(), u"VyDbSelectionMethod", VyRxObject::desc()},
      {VyDbVisualSelection::desc(), u"VyDbVisualSelection", VyDbSelectionMethod::desc()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(VyString(row.name).toUtf8());
    ASSERT_NE(row.record, nullptr);
    EXPECT_TRUE(row.record->name() == row.name);
    EXPECT_EQ(row.record->myParent(), row.parent);
    EXPECT_EQ(vyTestErrorCode([&] { row.record->create(); }), eNotApplicable);
  }
}

TEST_F(EdInterfacesTest, GroupsRefuseToBeCreatedOrDeletedTwice) {
  struct Group {
    const char* name;
    void (*init)();
    void (*uninit)();
    VyRxClass* (*first)();
    VyRxClass* (*last)();
  };
  const Group groups[] = {
      {"command", vyedInitCommandClasses, vyedUninitCommandClasses, VyEdCommandContext::desc,
       VySSetTracker::desc},
      {"lisp", vyedInitLispClasses, vyedUninitLispClasses, VyEdLispEngineReactor::desc,
       VyEdLispModule::desc},
      {"selection set", vyedInitSelectionSetClasses, vyedUninitSelectionSetClasses,
       VySelectionSetIterator::desc, VySelectionSet::desc},
      {"selection method", vyedInitSelectionMethodClasses, vyedUninitSelectionMethodClasses,
       VyDbSelectionMethod::desc, VyDbVisualSelection::desc},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(vyTestErrorCode(g.init), eExtendedError);
    EXPECT_NE(g.first(), nullptr);
    g.uninit();
    EXPECT_EQ(g.first(), nullptr);
    EXPECT_EQ(g.last(), nullptr);
    EXPECT_EQ(vyTestErrorCode(g.uninit), eNotInitializedYet);
    g.init();
    EXPECT_NE(g.last(), nullptr);
  }
}

TEST_F(EdInterfacesTest, AFailedGroupInitTakesBackWhatItCreated) {
  vyedUninitCommandClasses();
  VyEdColorTracker::rxInit(); // a late member of the family exists already
  EXPECT_EQ(vyTestErrorCode([] { vyedInitCommandClasses(); }), eExtendedError);
  EXPECT_EQ(VyEdCommandContext::desc(), nullptr);
  EXPECT_EQ(VyEdCommandStack::desc(), nullptr);
  EXPECT_EQ(VyEdPointDefTracker::desc(), nullptr);
  VyEdColorTracker::rxUninit();
  vyedInitCommandClasses();
}

TEST_F(EdInterfacesTest, AVisualSelectionAnswersForItsChain) {
  VyStaticRxObject<EdIfTestVisualSelection> sel;
  EXPECT_EQ(sel.runtimeClass(), VyDbVisualSelection::desc());
  VySmartPtr<VyRxObject> asMethod(sel.queryProtocol(VyDbSelectionMethod::desc()), kVyRxObjAttach);
  EXPECT_EQ(asMethod.get(), &sel);
  VySmartPtr<VyRxObject> asVisual(sel.queryProtocol(VyDbVisualSelection::desc()), kVyRxObjAttach);
  EXPECT_EQ(asVisual.get(), &sel);
  EXPECT_EQ(sel.queryProtocol(VySelectionSet::desc()), nullptr);
  EXPECT_EQ(sel.queryProtocol(nullptr), nullptr);

  // An extension registered on a record along the chain answers for the unrelated class.
  VyStaticRxObject<EdIfTestExtension> ext;
  VyDbSelectionMethod::desc()->addExtension(VySelectionSet::desc(), &ext);
  VySmartPtr<VyRxObject> viaExt(sel.queryProtocol(VySelectionSet::desc()), kVyRxObjAttach);
  EXPECT_EQ(viaExt.get(), &ext);
  VyDbSelectionMethod::desc()->removeExtension(VySelectionSet::desc());
  EXPECT_EQ(sel.queryProtocol(VySelectionSet::desc()), nullptr);
}

TEST_F(EdInterfacesTest, TrackersAnswerAlongTheirParents) {
  VyStaticRxObject<EdIfTestPointDefTracker> pointDef;
  VyStaticRxObject<EdIfTestSSetTracker> sset;
  EXPECT_TRUE(pointDef.isKindOf(VyEdPointTracker::desc()));
  EXPECT_TRUE(pointDef.isKindOf(VyEdInputTracker::desc()));
  EXPECT_FALSE(pointDef.isKindOf(VyEdIntegerTracker::desc()));
  EXPECT_TRUE(sset.isKindOf(VyEdInputTracker::desc()));
  EXPECT_FALSE(sset.isKindOf(VyEdPointTracker::desc()));
  VySmartPtr<VyRxObject> q(pointDef.queryProtocol(VyEdInputTracker::desc()), kVyRxObjAttach);
  EXPECT_EQ(q.get(), &pointDef);
  EXPECT_EQ(sset.queryProtocol(VyEdPointTracker::desc()), nullptr);
}

// ---- Input errors ---------------------------------------------------------------------------

TEST(EdInputErrorTest, EmptyInputIsACancel) {
  try {
    throw VyEdEmptyInput();
  } catch (const VyEdCancel& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_TRUE(e.describe() == u"Exception: VyEdEmptyInput()");
    ASSERT_TRUE(e.context());
    EXPECT_EQ(e.context()->previous(), nullptr);
    EXPECT_EQ(e.context()->referenceCount(), 1u); // the creating reference was dropped
    return;
  } catch (...) {
  }
  FAIL() << "not caught as a cancel";
}

TEST(EdInputErrorTest, EmptyInputWithoutMemoryIsABadAllocation) {
  vyTestFailNextAllocations(1);
  try {
    VyEdEmptyInput e;
    FAIL() << "built without memory";
  } catch (const VyBadAlloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  vyTestFailNextAllocations(0);
}

TEST(EdInputErrorTest, KeywordAndOtherInputCarryWhatWasEntered) {
  try {
    throw VyEdKeyword(3, VyString(u"Undo"));
  } catch (const VyEdException& e) {
    const VyEdKeyword& k = static_cast<const VyEdKeyword&>(e);
    EXPECT_EQ(k.keywordIndex(), 3);
    EXPECT_TRUE(k.keyword() == u"Undo");
    EXPECT_EQ(k.code(), eExtendedError);
  }
  try {
    throw VyEdOtherInput(VyString(u"12,5"));
  } catch (const VyEdOtherInput& e) {
    EXPECT_TRUE(e.string() == u"12,5");
    // Copies share the context, so the text outlives the first error object.
    VyEdOtherInput copy = e;
    EXPECT_EQ(&copy.string(), &e.string());
  }
}

} // namespace
