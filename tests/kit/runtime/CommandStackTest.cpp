// The command stack: groups, lookup, running with notifications, removal and iteration.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/runtime/VyEdCommandStack.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxIterator.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

namespace {

std::string cmdTestUtf8(const VyString& s) { return s.toUtf8(); }

// Events of every reactor of a test, in the order they were sent: "<reactor>:<event>:<name>".
using CmdTestLog = std::vector<std::string>;

class CmdTestReactor : public VyEdCommandStackReactor {
public:
  CmdTestReactor(std::string name, CmdTestLog* log, bool* destroyed = nullptr)
      : m_name(std::move(name)), m_pLog(log), m_pDestroyed(destroyed) {}
  ~CmdTestReactor() override {
    if (m_pDestroyed)
      *m_pDestroyed = true;
  }

  void onCommandInserted(VyEdCommand* c) override { record("inserted", c, onInserted); }
  void onCommandDropping(VyEdCommand* c) override { record("dropping", c, onDropping); }
  void onCommandStarting(VyEdCommand* c, VyEdCommandContext*) override {
    record("starting", c, onStarting);
  }
  void onCommandFinished(VyEdCommand* c, VyEdCommandContext*) override {
    record("finished", c, onFinished);
  }
  void onCommandCancelled(VyEdCommand* c, VyEdCommandContext*) override {
    record("cancelled", c, onCancelled);
  }
  void onCommandFailed(VyEdCommand* c, VyEdCommandContext*) override {
    record("failed", c, onFailed);
  }
  VySmartPtr<VyEdCommand> onUnknownCommand(const VyString& name, VyEdCommandContext*) override {
    m_pLog->push_back(m_name + ":unknown:" + cmdTestUtf8(name));
    return answer;
  }

  using Hook = std::function<void(VyEdCommand*)>;
  Hook onInserted, onDropping, onStarting, onFinished, onCancelled, onFailed;
  VySmartPtr<VyEdCommand> answer;

private:
  void record(const char* event, VyEdCommand* c, const Hook& hook) {
    m_pLog->push_back(m_name + ":" + event + ":" + cmdTestUtf8(c->primaryName()));
    if (hook)
      hook(c);
  }
  std::string m_name;
  CmdTestLog* m_pLog;
  bool* m_pDestroyed;
};

VySmartPtr<CmdTestReactor> cmdTestReactor(const char* name, CmdTestLog* log,
                                          bool* destroyed = nullptr) {
  return VySmartPtr<CmdTestReactor>(new VyRxObjectImpl<CmdTestReactor>(name, log, destroyed),
                                    kVyRxObjAttach);
}

// A context the test commands report through.
class CmdTestContext : public VyEdCommandContext {
public:
  std::vector<std::string> performed;
};

CmdTestContext* cmdTestCtx(VyEdCommandContext* c) { return static_cast<CmdTestContext*>(c); }

void cmdTestRecordRun(VyEdCommandContext* c) { cmdTestCtx(c)->performed.push_back("run"); }
void cmdTestThrowCancel(VyEdCommandContext*) { throw VyEdCancel(); }
void cmdTestThrowInvalidIndex(VyEdCommandContext*) { throw VyError_InvalidIndex(); }
void cmdTestThrowStd(VyEdCommandContext*) { throw std::runtime_error("std"); }

// Creates the stack's records for the suite unless the runtime already has them.
class CommandStackTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyEdCommandStack::desc()) {
      vyedInitCommandStackClasses();
      m_ownRecords = true;
    }
    stack = vyedNewCommandStack();
    ASSERT_TRUE(stack);
  }
  void TearDown() override {
    stack.release();
    if (m_ownRecords)
      vyedUninitCommandStackClasses();
  }

  VyEdCommand* define(const VyString& group, const VyString& name, const VyString& alias,
                      uint32_t flags = 0, VyEdCommandFunction fn = cmdTestRecordRun) {
    return stack->defineCommand(group, name, alias, flags, fn, nullptr);
  }
  std::string groupOf(const VySmartPtr<VyEdCommand>& c) {
    return c ? cmdTestUtf8(c->commandGroup()) : std::string("null");
  }
  // Primary names of the items of a command iterator.
  static std::vector<std::string> namesOf(const VySmartPtr<VyRxIterator>& it) {
    std::vector<std::string> names;
    for (; !it->done(); it->next())
      names.push_back(cmdTestUtf8(static_cast<VyEdCommand*>(it->object().get())->primaryName()));
    return names;
  }

  VySmartPtr<VyEdCommandStack> stack;
  VyStaticRxObject<CmdTestContext> ctx;
  CmdTestLog log;
  bool m_ownRecords = false;
};

// ---- Records --------------------------------------------------------------------------------

TEST_F(CommandStackTest, RecordsFollowTheRegistrationPattern) {
  ASSERT_NE(VyEdCommandContext::desc(), nullptr);
  EXPECT_TRUE(VyEdCommandStack::desc()->name() == u"VyEdCommandStack");
  EXPECT_EQ(VyEdCommandStack::desc()->myParent(), VyRxObject::desc());
  EXPECT_TRUE(stack->isKindOf(VyEdCommandStack::desc()));
  EXPECT_EQ(stack->runtimeClass(), VyEdCommandStack::desc());
  if (!m_ownRecords)
    GTEST_SKIP() << "the runtime owns the records";

  EXPECT_EQ(vyTestErrorCode([] { vyedInitCommandStackClasses(); }), eExtendedError);
  stack.release();
  vyedUninitCommandStackClasses();
  EXPECT_EQ(VyEdCommandContext::desc(), nullptr);
  EXPECT_EQ(VyEdCommandStack::desc(), nullptr);
  EXPECT_EQ(vyTestErrorCode([] { vyedUninitCommandStackClasses(); }), eNotInitializedYet);
  EXPECT_EQ(vyTestErrorCode([] { vyedNewCommandStack(); }), eNotInitializedYet);

  // One record of the family already there: the group creates none of the others.
  VyEdCommand::rxInit();
  EXPECT_EQ(vyTestErrorCode([] { vyedInitCommandStackClasses(); }), eExtendedError);
  EXPECT_EQ(VyEdCommandContext::desc(), nullptr);
  EXPECT_EQ(VyEdCommandStack::desc(), nullptr);
  VyEdCommand::rxUninit();

  vyedInitCommandStackClasses();
}

// ---- Registration and lookup ----------------------------------------------------------------

TEST_F(CommandStackTest, NamesAreCaselessWithinAGroupAndGroupsAreCaseSensitive) {
  define(u"G", u"Foo", u"Foo");
  EXPECT_EQ(vyTestErrorCode([&] { define(u"G", u"FOO", u"other"); }), eDuplicateKey);
  EXPECT_EQ(vyTestErrorCode([&] { define(u"G", u"other", u"fOO"); }), eDuplicateKey);
  // The failed registrations left nothing behind.
  EXPECT_EQ(namesOf(stack->groupCommands(u"G")), std::vector<std::string>{"Foo"});
  EXPECT_FALSE(stack->findCommand(u"other", 3, u"G"));

  define(u"g", u"FOO", u"FOO");
  int groups = 0;
  for (VySmartPtr<VyRxIterator> it = stack->allGroups(); !it->done(); it->next())
    ++groups;
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(groupOf(stack->findCommand(u"foo", 1, u"g")), "g");
  EXPECT_EQ(groupOf(stack->findCommand(u"foo", 1, u"G")), "G");
}

TEST_F(CommandStackTest, AliasesAreSearchedBeforePrimaryNames) {
  VyEdCommand* p = define(u"G", u"LINE", u"L");
  VyEdCommand* q = define(u"G", u"L", u"LL");
  EXPECT_EQ(stack->findCommand(u"L", 3, u"G").get(), p);
  EXPECT_EQ(stack->findCommand(u"l", 1, u"G").get(), q);
  EXPECT_EQ(stack->findCommand(u"LL", 2, u"G").get(), q);
  EXPECT_FALSE(stack->findCommand(u"LL", 1, u"G"));
  EXPECT_FALSE(stack->findCommand(u"LINE", 2, u"G"));
  EXPECT_FALSE(stack->findCommand(u"LINE", 0, u"G"));
}

TEST_F(CommandStackTest, WithdrawnAliasHidesTheNameEntirely) {
  VyEdCommand* p = define(u"G", u"LINE", u"L", 0x40);
  define(u"G", u"L", u"LL");
  p->setWithdrawn(true);
  EXPECT_EQ(p->commandFlags(), 0x240u); // other bits are carried
  EXPECT_FALSE(stack->findCommand(u"L", 11, u"G"));
  EXPECT_EQ(stack->findCommand(u"L", 3, u"G").get(), p);
  p->setWithdrawn(false);
  EXPECT_EQ(p->commandFlags(), 0x40u);
  EXPECT_EQ(stack->findCommand(u"L", 11, u"G").get(), p);
}

TEST_F(CommandStackTest, SearchListAndFallbackOrder) {
  struct Case {
    uint32_t flagsA, flagsB;
    bool promoteA;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, false, "B"},     {0, 0, true, "A"},          {0, 0x800, false, "A"},
      {0, 0x800, true, "A"},  {0x800, 0x800, false, "B"}, {0x800, 0x800, true, "A"},
      {0x800, 0, false, "B"}, {0x800, 0, true, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flagsA << " " << c.flagsB << " " << c.promoteA);
    stack = vyedNewCommandStack();
    define(u"A", u"X", u"X", c.flagsA);
    define(u"B", u"X", u"X", c.flagsB);
    if (c.promoteA) {
      EXPECT_EQ(stack->promoteGroup(u"A"), eOk);
    }
    EXPECT_EQ(groupOf(stack->findCommand(u"x", 3, VyString())), c.expected);
  }
}

TEST_F(CommandStackTest, NamedGroupLookupDoesNotFallBackToOtherGroups) {
  define(u"A", u"X", u"X");
  EXPECT_FALSE(stack->findCommand(u"X", 3, u"B"));
  EXPECT_FALSE(stack->findCommand(u"X", 3, u"a")); // group names keep their case
  EXPECT_EQ(stack->promoteGroup(u"B"), eKeyNotFound);
}

TEST_F(CommandStackTest, DefinedCommandsCarryTheirParts) {
  VyEdCommand* c = define(u"G", u"Name", u"", 0x5);
  EXPECT_TRUE(c->commandGroup() == u"G");
  EXPECT_TRUE(c->primaryName() == u"Name");
  EXPECT_TRUE(c->aliasName() == u"Name"); // an empty alias stands for the primary name
  EXPECT_EQ(c->commandFlags(), 0x5u);
  EXPECT_EQ(c->owningModule(), nullptr); // no module is being initialized
  EXPECT_EQ(c->runtimeClass(), VyEdCommand::desc());
  EXPECT_EQ(stack->findCommand(u"NAME", 2, u"G").get(), c);
}

TEST_F(CommandStackTest, InsertingTheSameCommandTwiceFailsAndKeepsTheFirst) {
  VySmartPtr<VyEdCommand> c(define(u"G", u"A", u"AA"));
  EXPECT_EQ(vyTestErrorCode([&] { stack->insertCommand(c.get()); }), eDuplicateKey);
  EXPECT_EQ(stack->findCommand(u"AA", 2, u"G"), c);
  EXPECT_EQ(namesOf(stack->groupCommands(u"G")), std::vector<std::string>{"A"});
  EXPECT_EQ(vyTestErrorCode([&] { stack->insertCommand(nullptr); }), eInvalidInput);
}

// ---- Removal --------------------------------------------------------------------------------

TEST_F(CommandStackTest, RemovingTheLastCommandRemovesTheGroup) {
  VySmartPtr<VyEdCommand> a(define(u"G", u"A", u"AA"));
  define(u"G", u"B", u"BB");
  stack->dropCommandByName(u"G", u"a");
  EXPECT_FALSE(stack->findCommand(u"AA", 3, u"G"));
  EXPECT_EQ(a->referenceCount(), 1u); // the group let go of it
  stack->dropCommand(stack->findCommand(u"B", 1, u"G").get());
  EXPECT_EQ(vyTestErrorCode([&] { stack->groupCommands(u"G"); }), eInvalidKey);
  EXPECT_EQ(stack->promoteGroup(u"G"), eKeyNotFound);
  EXPECT_TRUE(stack->allGroups()->done());
}

TEST_F(CommandStackTest, RemovingByNameReportsWhatIsMissing) {
  VySmartPtr<VyEdCommand> a(define(u"G", u"A", u"AA"));
  EXPECT_EQ(vyTestErrorCode([&] { stack->dropCommandByName(u"H", u"A"); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { stack->dropCommandByName(u"G", u"AA"); }), eInvalidInput);
  stack->dropCommand(a.get());
  EXPECT_EQ(vyTestErrorCode([&] { stack->dropCommand(a.get()); }), eInvalidInput);
}

TEST_F(CommandStackTest, DroppingAGroupTellsEveryReactorOfEveryCommandInIdOrder) {
  define(u"G", u"C1", u"");
  define(u"G", u"C2", u"");
  define(u"H", u"Other", u"");
  VySmartPtr<CmdTestReactor> r1 = cmdTestReactor("r1", &log);
  VySmartPtr<CmdTestReactor> r2 = cmdTestReactor("r2", &log);
  stack->attachReactor(r1.get());
  stack->attachReactor(r2.get());
  stack->dropGroup(u"G");
  EXPECT_EQ(log,
            (CmdTestLog{"r1:dropping:C1", "r2:dropping:C1", "r1:dropping:C2", "r2:dropping:C2"}));
  EXPECT_FALSE(stack->findCommand(u"C1", 3, VyString()));
  EXPECT_TRUE(stack->findCommand(u"Other", 3, VyString()));
  log.clear();
  stack->dropGroup(u"G"); // no such group: nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(CommandStackTest, AThrowingDroppingReactorKeepsTheCommand) {
  define(u"G", u"A", u"");
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  r->onDropping = [](VyEdCommand*) { throw VyError(eInvalidIndex); };
  stack->attachReactor(r.get());
  EXPECT_EQ(vyTestErrorCode([&] { stack->dropCommandByName(u"G", u"A"); }), eInvalidIndex);
  EXPECT_EQ(vyTestErrorCode([&] { stack->dropGroup(u"G"); }), eInvalidIndex);
  EXPECT_TRUE(stack->findCommand(u"A", 1, u"G"));
}

TEST_F(CommandStackTest, AReactorMayDropTheGroupBeingDropped) {
  define(u"G", u"A", u"");
  define(u"G", u"B", u"");
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  VyEdCommandStack* s = stack.get();
  r->onDropping = [s](VyEdCommand*) { s->dropGroup(u"G"); };
  stack->attachReactor(r.get());
  stack->dropCommandByName(u"G", u"A");
  EXPECT_TRUE(stack->allGroups()->done());
  define(u"G", u"New", u""); // the group can be made again
  EXPECT_EQ(namesOf(stack->allCommands()), std::vector<std::string>{"New"});
}

// ---- Reactors -------------------------------------------------------------------------------

TEST_F(CommandStackTest, AttachingTwiceKeepsOneEntryAndTheStackHoldsIt) {
  bool destroyed = false;
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log, &destroyed);
  stack->attachReactor(r.get());
  stack->attachReactor(r.get());
  EXPECT_EQ(stack->reactorList().length(), 1u);
  EXPECT_EQ(vyTestErrorCode([&] { stack->attachReactor(nullptr); }), eInvalidInput);

  VyEdCommandStackReactor* raw = r.get();
  r.release();
  EXPECT_FALSE(destroyed);
  define(u"G", u"A", u"");
  EXPECT_EQ(log, CmdTestLog{"r:inserted:A"});
  stack->detachReactor(raw);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(stack->reactorList().length(), 0u);
  stack->detachReactor(raw); // not attached: nothing (the pointer is not read)
}

TEST_F(CommandStackTest, DestroyingTheStackReleasesReactorsSilently) {
  bool destroyed = false;
  {
    VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log, &destroyed);
    stack->attachReactor(r.get());
  }
  define(u"G", u"A", u"");
  log.clear();
  stack.release();
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(log.empty());
}

TEST_F(CommandStackTest, DetachingDuringAPassSkipsTheDetachedAndKeepsItAlive) {
  VyEdCommand* c = define(u"G", u"A", u"");
  bool destroyedB = false;
  VySmartPtr<CmdTestReactor> a = cmdTestReactor("a", &log);
  VySmartPtr<CmdTestReactor> b = cmdTestReactor("b", &log, &destroyedB);
  VySmartPtr<CmdTestReactor> late = cmdTestReactor("late", &log);
  VyEdCommandStack* s = stack.get();
  VyEdCommandStackReactor* rawB = b.get();
  VyEdCommandStackReactor* rawLate = late.get();
  a->onStarting = [s, rawB, rawLate, &destroyedB](VyEdCommand*) {
    s->detachReactor(rawB);
    EXPECT_FALSE(destroyedB); // the pass still holds it
    s->attachReactor(rawLate);
  };
  stack->attachReactor(a.get());
  stack->attachReactor(b.get());
  b.release(); // only the stack holds b now
  stack->runCommand(c, &ctx);
  EXPECT_TRUE(destroyedB);
  EXPECT_EQ(log, (CmdTestLog{"a:starting:A", "a:finished:A", "late:finished:A"}));
}

TEST_F(CommandStackTest, AThrowingInsertedReactorLeavesTheCommandRegistered) {
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  r->onInserted = [](VyEdCommand*) { throw VyError(eInvalidIndex); };
  stack->attachReactor(r.get());
  EXPECT_EQ(vyTestErrorCode([&] { define(u"G", u"A", u""); }), eInvalidIndex);
  EXPECT_TRUE(stack->findCommand(u"A", 1, u"G"));
}

// ---- Running --------------------------------------------------------------------------------

TEST_F(CommandStackTest, RunningSendsStartingAndFinished) {
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  stack->attachReactor(r.get());
  stack->runCommandByName(u"a", &ctx, 3, VyString());
  EXPECT_EQ(log, CmdTestLog{"r:unknown:a"});
  define(u"G", u"A", u"");
  log.clear();
  stack->runCommandByName(u"a", &ctx, 3, VyString());
  EXPECT_EQ(ctx.performed, std::vector<std::string>{"run"});
  EXPECT_EQ(log, (CmdTestLog{"r:starting:A", "r:finished:A"}));
}

TEST_F(CommandStackTest, UnknownNamesAskTheReactorsInOrder) {
  VySmartPtr<CmdTestReactor> r1 = cmdTestReactor("r1", &log);
  VySmartPtr<CmdTestReactor> r2 = cmdTestReactor("r2", &log);
  VySmartPtr<CmdTestReactor> r3 = cmdTestReactor("r3", &log);
  stack->attachReactor(r1.get());
  stack->attachReactor(r2.get());
  stack->attachReactor(r3.get());

  stack->runCommandByName(u"nope", &ctx, 3, VyString()); // returns quietly
  EXPECT_EQ(log, (CmdTestLog{"r1:unknown:nope", "r2:unknown:nope", "r3:unknown:nope"}));
  log.clear();
  EXPECT_THROW(stack->runCommandByName(u"nope", &ctx, 0x13, VyString()), VyEdUnknownCommand);
  log.clear();

  // A command that is registered nowhere answers for the name and runs as usual.
  VySmartPtr<VyEdCommand> answer(define(u"Tmp", u"Answer", u""));
  stack->dropGroup(u"Tmp");
  log.clear();
  r2->answer = answer;
  stack->runCommandByName(u"nope", &ctx, 0x13, VyString());
  EXPECT_EQ(log, (CmdTestLog{"r1:unknown:nope", "r2:unknown:nope", "r1:starting:Answer",
                             "r2:starting:Answer", "r3:starting:Answer", "r1:finished:Answer",
                             "r2:finished:Answer", "r3:finished:Answer"}));
  EXPECT_EQ(ctx.performed, std::vector<std::string>{"run"});
}

TEST_F(CommandStackTest, OutcomesOfARun) {
  struct Case {
    const char* name;
    VyEdCommandFunction fn;
    const char* lastEvent;
    int32_t code; // -1: not a VyError
  };
  const Case cases[] = {
      {"Cancel", cmdTestThrowCancel, "cancelled", eExtendedError},
      {"Index", cmdTestThrowInvalidIndex, "failed", eInvalidIndex},
      {"Nothing", nullptr, "failed", eNotApplicable},
      {"Std", cmdTestThrowStd, "failed", -1},
  };
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  stack->attachReactor(r.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    VyEdCommand* cmd = define(u"G", VyString::fromUtf8(c.name), u"", 0, c.fn);
    log.clear();
    int32_t code = -2;
    bool cancel = false, derivedKind = false;
    try {
      stack->runCommand(cmd, &ctx);
    } catch (const VyEdCancel& e) {
      cancel = true;
      code = e.code();
    } catch (const VyError_InvalidIndex&) {
      derivedKind = true;
    } catch (const VyError& e) {
      code = e.code();
    } catch (const std::runtime_error&) {
      code = -1;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(cancel, c.fn == cmdTestThrowCancel);
    EXPECT_FALSE(derivedKind); // only the context travels on
    EXPECT_EQ(log, (CmdTestLog{std::string("r:starting:") + c.name,
                               std::string("r:") + c.lastEvent + ":" + c.name}));
  }
}

TEST_F(CommandStackTest, ACancelKeepsItsContext) {
  VyEdCommand* cmd = define(u"G", u"A", u"", 0, cmdTestThrowCancel);
  try {
    stack->runCommand(cmd, &ctx);
    FAIL();
  } catch (const VyEdCancel& e) {
    EXPECT_TRUE(e.describe() == u"Exception: VyEdCancel()");
    EXPECT_EQ(e.context()->previous(), nullptr);
  }
}

TEST_F(CommandStackTest, AThrowingNotificationChainsTheRunsError) {
  struct Case {
    VyEdCommandFunction fn;
    bool cancelHook;
    const char* expected;
  };
  const Case cases[] = {
      {cmdTestThrowCancel, true, "hook\n Previous error: Exception: VyEdCancel()"},
      {cmdTestThrowInvalidIndex, false, "hook\n Previous error: Invalid index"},
  };
  for (const Case& c : cases) {
    stack = vyedNewCommandStack();
    VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
    // The hook's own previous error is replaced by the run's error.
    auto hook = [](VyEdCommand*) { throw VyError(VyString(u"hook"), VyError(eInvalidInput)); };
    if (c.cancelHook)
      r->onCancelled = hook;
    else
      r->onFailed = hook;
    stack->attachReactor(r.get());
    VyEdCommand* cmd = define(u"G", u"A", u"", 0, c.fn);
    try {
      stack->runCommand(cmd, &ctx);
      FAIL();
    } catch (const VyEdCancel&) {
      ADD_FAILURE() << "a plain error was expected";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eExtendedError);
      EXPECT_EQ(e.describe().toUtf8(), c.expected);
    }
  }
}

TEST_F(CommandStackTest, AThrowingFinishedNotificationFailsTheRun) {
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  r->onFinished = [](VyEdCommand*) { throw VyError(eInvalidKey); };
  stack->attachReactor(r.get());
  VyEdCommand* cmd = define(u"G", u"A", u"");
  log.clear();
  EXPECT_EQ(vyTestErrorCode([&] { stack->runCommand(cmd, &ctx); }), eInvalidKey);
  EXPECT_EQ(log, (CmdTestLog{"r:starting:A", "r:finished:A", "r:failed:A"}));
}

TEST_F(CommandStackTest, AThrowingStartingNotificationStopsTheRun) {
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  r->onStarting = [](VyEdCommand*) { throw VyError(eInvalidKey); };
  stack->attachReactor(r.get());
  VyEdCommand* cmd = define(u"G", u"A", u"");
  log.clear();
  EXPECT_EQ(vyTestErrorCode([&] { stack->runCommand(cmd, &ctx); }), eInvalidKey);
  EXPECT_EQ(log, CmdTestLog{"r:starting:A"});
  EXPECT_TRUE(ctx.performed.empty());
}

TEST_F(CommandStackTest, ACommandDroppedWhileStartingStillRunsSafely) {
  VyEdCommand* cmd = define(u"G", u"A", u"");
  VySmartPtr<CmdTestReactor> r = cmdTestReactor("r", &log);
  VyEdCommandStack* s = stack.get();
  r->onStarting = [s](VyEdCommand* c) { s->dropCommand(c); };
  stack->attachReactor(r.get());
  stack->runCommand(cmd, &ctx); // only the run holds the command now
  EXPECT_EQ(ctx.performed, std::vector<std::string>{"run"});
  EXPECT_EQ(log.back(), "r:finished:A");
}

// ---- Iteration ------------------------------------------------------------------------------

TEST_F(CommandStackTest, IteratorsOfAnEmptyStackAreDoneAtOnce) {
  VySmartPtr<VyRxIterator> commands = stack->allCommands();
  EXPECT_TRUE(commands->done());
  EXPECT_FALSE(commands->object());
  EXPECT_FALSE(commands->next());
  VySmartPtr<VyRxIterator> groups = stack->allGroups();
  EXPECT_TRUE(groups->done());
  EXPECT_FALSE(groups->object());
  EXPECT_FALSE(groups->next());
}

TEST_F(CommandStackTest, AllCommandsWalksGroupsInCreationOrder) {
  define(u"A", u"a1", u"");
  define(u"B", u"b1", u"");
  define(u"A", u"a2", u"");
  define(u"C", u"c1", u"");
  stack->promoteGroup(u"A"); // the search order does not matter here
  EXPECT_EQ(namesOf(stack->allCommands()), (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
  EXPECT_EQ(namesOf(stack->groupCommands(u"A")), (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(CommandStackTest, AllGroupsWalksTheSearchList) {
  define(u"A", u"a1", u"");
  define(u"A", u"a2", u"");
  define(u"B", u"b1", u"");
  define(u"C", u"c1", u"");
  stack->promoteGroup(u"B");
  std::vector<uint32_t> sizes;
  std::vector<std::string> groups;
  for (VySmartPtr<VyRxIterator> it = stack->allGroups(); !it->done(); it->next()) {
    VySmartPtr<VyRxObject> obj = it->object();
    VyRxDictionary* dict = static_cast<VyRxDictionary*>(obj.get());
    sizes.push_back(dict->numEntries());
    VySmartPtr<VyRxObject> first = dict->newIterator(kVyDictIdUp)->object();
    groups.push_back(groupOf(VySmartPtr<VyEdCommand>(static_cast<VyEdCommand*>(first.get()))));
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(sizes, (std::vector<uint32_t>{1, 1, 2}));
}

TEST_F(CommandStackTest, AGroupDictionaryAndAGroupWalkOutliveTheGroup) {
  define(u"A", u"a1", u"");
  define(u"B", u"b1", u"");
  define(u"B", u"b2", u"");
  VySmartPtr<VyRxIterator> groups = stack->allGroups(); // at B
  VySmartPtr<VyRxObject> dictObj = groups->object();
  VyRxDictionary* dict = static_cast<VyRxDictionary*>(dictObj.get());
  stack->dropGroup(u"B");
  stack->dropGroup(u"A");
  // The dictionary keeps its group and the group's commands.
  EXPECT_EQ(dict->numEntries(), 2u);
  VySmartPtr<VyRxObject> b2 = dict->getAt(u"B2");
  ASSERT_TRUE(b2);
  EXPECT_TRUE(static_cast<VyEdCommand*>(b2.get())->primaryName() == u"b2");
  // The walk ends at a group that left the list instead of following stale links.
  EXPECT_FALSE(groups->next());
  EXPECT_TRUE(groups->done());
}

TEST_F(CommandStackTest, ACommandWalkIsNotDisturbedByRemovals) {
  define(u"A", u"a1", u"");
  define(u"B", u"b1", u"");
  VySmartPtr<VyRxIterator> it = stack->allCommands();
  stack->dropGroup(u"A");
  stack->dropGroup(u"B");
  EXPECT_EQ(namesOf(it), (std::vector<std::string>{"a1", "b1"}));
}

// ---- Threads and the registry ---------------------------------------------------------------

TEST_F(CommandStackTest, ThreadsShareTheStack) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 100;
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  VyEdCommandStack* s = stack.get();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([s, t, &found] {
      const VyString group = VyString::fromUtf8(("T" + std::to_string(t)).c_str());
      for (int i = 0; i < kRounds; ++i) {
        s->defineCommand(group, u"Cmd", u"", 0, cmdTestRecordRun, nullptr);
        if (s->findCommand(u"cmd", 3, VyString()))
          ++found;
        for (VySmartPtr<VyRxIterator> it = s->allCommands(); !it->done(); it->next())
          (void)it->object();
        s->dropCommandByName(group, u"Cmd");
      }
    });
  }
  for (std::thread& th : threads)
    th.join();
  EXPECT_EQ(found.load(), kThreads * kRounds);
  EXPECT_TRUE(stack->allGroups()->done());
}

TEST(CommandStackRegistryTest, TheRunningRuntimeHoldsOneStack) {
  EXPECT_FALSE(vyedCommandStack()); // the runtime is down
  VySmartPtr<VyRxSystemServices> services(
      VyRxObjectImpl<RxSystemServicesImpl>::createObject().detach(), kVyRxObjAttach);
  ASSERT_TRUE(vyrxInitialize(services.get()));
  const bool wired = VyEdCommandStack::desc() != nullptr;
  VySmartPtr<VyEdCommandStack> first = vyedCommandStack();
  VySmartPtr<VyEdCommandStack> second = vyedCommandStack();
  vyrxUninitialize();
  if (!wired)
    GTEST_SKIP() << "the runtime start does not create the command stack yet";
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(vyedCommandStack());
}

} // namespace
