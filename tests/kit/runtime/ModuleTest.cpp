// Modules started by name from the static module table through the dynamic linker.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

namespace {

std::string modTestUtf8(const VyString& s) { return s.toUtf8(); }

// What the test modules do, by the name the table knows them under.
struct ModTestBehaviour {
  bool failInit = false;
  bool failUninit = false;
  const char16_t* dependency = nullptr; // loaded (and held) during init, released at uninit
  bool registersClass = false;          // creates a class record after loading its dependency
};

std::vector<std::string> g_modTestEvents;
std::map<std::string, ModTestBehaviour> g_modTestBehaviours;
int g_modTestDeleted = 0;

class ModTestModule : public VyRxModule {
public:
  ~ModTestModule() override { ++g_modTestDeleted; }

  void initModule() override {
    const std::string name = modTestUtf8(moduleName());
    g_modTestEvents.push_back("init " + name);
    EXPECT_EQ(vyrxModuleBeingInitialized(), this);
    const ModTestBehaviour b = behaviour();
    if (b.failInit)
      throw VyError(eInvalidInput);
    if (b.dependency)
      m_dependency = vyrxDynamicLinker()->loadModule(VyString(b.dependency), false);
    if (b.registersClass) {
      VyString className = moduleName() + u"Class";
      vyrxInitClass(m_record, className.c_str(), VyRxObject::desc());
    }
  }

  void uninitModule() override {
    const std::string name = modTestUtf8(moduleName());
    g_modTestEvents.push_back("uninit " + name);
    if (behaviour().failUninit)
      throw VyError(VyString(u"cannot let go"));
    if (m_record)
      vyrxUninitClass(m_record);
    m_dependency.release();
  }

  VyRxClass* record() const { return m_record; }

private:
  ModTestBehaviour behaviour() const {
    std::string name = modTestUtf8(moduleName());
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
      name.resize(dot);
    auto it = g_modTestBehaviours.find(name);
    return it == g_modTestBehaviours.end() ? ModTestBehaviour() : it->second;
  }

  VyRxModulePtr m_dependency;
  VyRxClass* m_record = nullptr;
};

using ModTestStatic = VyRxStaticModule<ModTestModule>;

VyRxModule* modTestOtherEntry(const VyString& name) { return ModTestStatic::createModule(name); }

const VyRxStaticModuleEntry kModTestTable[] = {
    {u"ModA", &ModTestStatic::createModule},
    {u"ModB", &ModTestStatic::createModule},
    {u"Holder", &ModTestStatic::createModule},
    {u"FailInit", &ModTestStatic::createModule},
    {u"FailUninit", &ModTestStatic::createModule},
    {u"Device.nvd", &ModTestStatic::createModule},
    {nullptr, nullptr},
};

class ModTestServices : public RxSystemServicesImpl {
public:
  void warning(uint32_t, const VyString& text) override { warnings.push_back(text); }
  std::vector<VyString> warnings;
};

class ModTestReactor : public VyRxDLinkerReactor {
public:
  explicit ModTestReactor(std::string tag) : m_tag(std::move(tag)) {}
  void willLoadModule(const VyString& name) override { log("willLoad", name); }
  void moduleLoaded(VyRxModule* m) override { log("loaded", m->moduleName()); }
  void moduleLoadAborted(const VyString& name) override { log("loadAborted", name); }
  void willUnloadModule(VyRxModule* m) override { log("willUnload", m->moduleName()); }
  void moduleUnloaded(const VyString& name) override { log("unloaded", name); }
  void moduleUnloadAborted(VyRxModule* m) override { log("unloadAborted", m->moduleName()); }

private:
  void log(const char* what, const VyString& name) {
    g_modTestEvents.push_back(m_tag + what + " " + modTestUtf8(name));
  }
  std::string m_tag;
};

class ModuleLinkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_modTestEvents.clear();
    g_modTestBehaviours.clear();
    g_modTestDeleted = 0;
    vyrxSetStaticModuleTable(kModTestTable);
    m_services = VyRxObjectImpl<ModTestServices>::createObject();
    ASSERT_TRUE(vyrxInitialize(m_services.get()));
    m_linker = vyrxDynamicLinker();
    ASSERT_NE(m_linker, nullptr);
  }
  void TearDown() override {
    g_modTestBehaviours.clear();
    m_linker->unloadUnreferenced();
    vyrxUninitialize();
    vyrxSetStaticModuleTable(nullptr);
  }

  VyString list() const { return vyrxLoadedModulesText(); }

  VySmartPtr<ModTestServices> m_services;
  VyRxDynamicLinker* m_linker = nullptr;
};

TEST_F(ModuleLinkerTest, LoadingByNameTwiceGivesOneModuleCountedPerHolder) {
  VyRxModulePtr first = m_linker->loadModule(u"ModA", false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->referenceCount(), 1u);
  VyRxModulePtr second = m_linker->loadModule(u"ModA", false);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->referenceCount(), 2u);
  EXPECT_EQ(first->moduleName(), VyString(u"ModA.nx"));
  EXPECT_EQ(first->libraryHandle(), nullptr);
  EXPECT_EQ(list(), VyString(u"ModA.nx:2\n"));
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"init ModA.nx"}));
  second.release();
  EXPECT_EQ(first->referenceCount(), 1u);
}

TEST_F(ModuleLinkerTest, MapIgnoresCaseButTheTableDoesNot) {
  VyRxModulePtr a = m_linker->loadModule(u"ModA", false);
  EXPECT_EQ(m_linker->loadModule(u"moda", false).get(), a.get());
  EXPECT_EQ(m_linker->getModule(u"MODA.NX").get(), a.get());

  EXPECT_FALSE(m_linker->loadModule(u"modb", true));
  EXPECT_EQ(m_linker->numModules(), 1u);
  EXPECT_TRUE(m_linker->loadModule(u"ModB", true));
}

TEST_F(ModuleLinkerTest, UnknownOrEmptyNamesFailSilentlyOrWithFileNotFound) {
  for (const char16_t* name : {u"NoSuchModule", u""}) {
    SCOPED_TRACE(modTestUtf8(name));
    EXPECT_FALSE(m_linker->loadModule(name, true));
    EXPECT_EQ(m_linker->numModules(), 0u);
    try {
      m_linker->loadModule(name, false);
      ADD_FAILURE() << "no error";
    } catch (const VyError_FileNotFound& err) {
      EXPECT_EQ(err.resultCode(), eFileNotFound);
      if (*name) {
        EXPECT_GE(err.describe().find(name), 0);
      }
    }
    EXPECT_EQ(m_linker->numModules(), 0u);
  }
}

TEST_F(ModuleLinkerTest, PathsAndExtensionsSelectOnlyBuiltInModulesByBaseName) {
  VyRxModulePtr a = m_linker->loadModule(u"ModA", false);
  for (const char16_t* request :
       {u"C:\\mods\\ModA", u"/opt/mods/ModA.nx", u"D:ModA", u"../x\\ModA", u"modA.NX"}) {
    SCOPED_TRACE(modTestUtf8(request));
    EXPECT_EQ(m_linker->loadModule(request, false).get(), a.get());
  }
  VyRxModulePtr device = m_linker->loadModule(u"C:\\drivers\\Device.nvd", false);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->moduleName(), VyString(u"Device.nvd"));
  // The extension is part of the name: "Device" alone is another name.
  EXPECT_FALSE(m_linker->loadModule(u"Device", true));
}

TEST_F(ModuleLinkerTest, SplittingRequestsIntoKeyAndFileName) {
  struct Case {
    const char16_t* request;
    const char16_t* key;
    const char16_t* fileName;
    bool hasDirectory;
  };
  const Case cases[] = {
      {u"ExFieldEvaluator", u"ExFieldEvaluator.nx", u"ExFieldEvaluator.nx", false},
      {u"WinGDI.nvd", u"WinGDI.nvd", u"WinGDI.nvd", false},
      {u"C:\\mods\\A", u"A.nx", u"C:\\mods\\A.nx", true},
      {u"/usr/lib/mods/A.dll", u"A.dll", u"/usr/lib/mods/A.dll", true},
      {u"a/b\\c", u"c.nx", u"a/b\\c.nx", true},
      {u"C:A", u"A.nx", u"C:A.nx", true},
      {u"dir.x/A", u"A.nx", u"dir.x/A.nx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(modTestUtf8(c.request));
    VyString fileName;
    bool hasDirectory = !c.hasDirectory;
    EXPECT_EQ(vyrxSplitModuleName(c.request, fileName, hasDirectory), VyString(c.key));
    EXPECT_EQ(fileName, VyString(c.fileName));
    EXPECT_EQ(hasDirectory, c.hasDirectory);
  }
}

TEST_F(ModuleLinkerTest, FailedInitAbortsDeletesAndRemembersTheName) {
  g_modTestBehaviours["FailInit"].failInit = true;
  VySmartPtr<ModTestReactor> reactor = VyRxObjectImpl<ModTestReactor>::createObject("");
  m_linker->addReactor(reactor.get());

  EXPECT_FALSE(m_linker->loadModule(u"FailInit", true));
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"willLoad FailInit.nx", "init FailInit.nx",
                                                       "loadAborted FailInit.nx"}));
  EXPECT_EQ(g_modTestDeleted, 1);
  EXPECT_EQ(vyrxModuleBeingInitialized(), nullptr);
  EXPECT_FALSE(m_linker->getModule(u"FailInit"));
  EXPECT_EQ(list(), VyString(u"FailInit.nx\n"));

  // The name is known to fail: no second attempt, not even when not silent.
  g_modTestEvents.clear();
  EXPECT_FALSE(m_linker->loadModule(u"FailInit", false));
  EXPECT_TRUE(g_modTestEvents.empty());

  // Once the entry is dropped, a loud load throws the module's own error.
  EXPECT_TRUE(m_linker->unloadModule(u"FailInit"));
  try {
    m_linker->loadModule(u"FailInit", false);
    ADD_FAILURE() << "no error";
  } catch (const VyError& err) {
    EXPECT_EQ(err.resultCode(), eInvalidInput);
  }
  EXPECT_EQ(g_modTestDeleted, 2);
  m_linker->removeReactor(reactor.get());
}

TEST_F(ModuleLinkerTest, HeldModulesStayAndReleasedOnesUnloadWithNotifications) {
  VySmartPtr<ModTestReactor> reactor = VyRxObjectImpl<ModTestReactor>::createObject("");
  VyRxModulePtr a = m_linker->loadModule(u"ModA", false);
  m_linker->addReactor(reactor.get());
  g_modTestEvents.clear();

  EXPECT_FALSE(m_linker->unloadModule(u"ModA"));
  EXPECT_TRUE(g_modTestEvents.empty());
  EXPECT_FALSE(m_linker->unloadModule(u"NotLoaded"));

  a.release();
  EXPECT_TRUE(m_linker->unloadModule(u"moda"));
  EXPECT_EQ(g_modTestEvents,
            (std::vector<std::string>{"willUnload ModA.nx", "uninit ModA.nx", "unloaded ModA.nx"}));
  EXPECT_EQ(g_modTestDeleted, 1);
  EXPECT_EQ(m_linker->numModules(), 0u);
  m_linker->removeReactor(reactor.get());
}

TEST_F(ModuleLinkerTest, UnloadUnreferencedTakesTheHolderFirstThenWhatItHeld) {
  g_modTestBehaviours["Holder"].dependency = u"ModB";
  VyRxModulePtr holder = m_linker->loadModule(u"Holder", false);
  EXPECT_EQ(list(), VyString(u"Holder.nx:1\nModB.nx:1\n"));
  holder.release();
  g_modTestEvents.clear();

  EXPECT_TRUE(m_linker->unloadUnreferenced());
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"uninit Holder.nx", "uninit ModB.nx"}));
  EXPECT_EQ(m_linker->numModules(), 0u);
}

TEST_F(ModuleLinkerTest, UnloadUnreferencedLeavesHeldModulesAndSaysSo) {
  VyRxModulePtr a = m_linker->loadModule(u"ModA", false);
  m_linker->loadModule(u"ModB", false);
  EXPECT_FALSE(m_linker->unloadUnreferenced());
  EXPECT_EQ(list(), VyString(u"ModA.nx:1\n"));
}

TEST_F(ModuleLinkerTest, FailedUninitKeepsTheModuleLoadedAndReportsFailure) {
  g_modTestBehaviours["FailUninit"].failUninit = true;
  g_modTestBehaviours["FailUninit"].registersClass = true;
  VySmartPtr<ModTestReactor> reactor = VyRxObjectImpl<ModTestReactor>::createObject("");
  VyRxModule* module = m_linker->loadModule(u"FailUninit", false).get();
  ASSERT_NE(module, nullptr);
  VyRxClass* record = static_cast<ModTestModule*>(module)->record();
  ASSERT_NE(record, nullptr);
  m_linker->addReactor(reactor.get());
  g_modTestEvents.clear();

  EXPECT_FALSE(m_linker->unloadModule(u"FailUninit"));
  EXPECT_EQ(g_modTestEvents,
            (std::vector<std::string>{"willUnload FailUninit.nx", "uninit FailUninit.nx",
                                      "unloadAborted FailUninit.nx"}));
  EXPECT_EQ(g_modTestDeleted, 0);
  EXPECT_EQ(m_linker->getModule(u"FailUninit").get(), module);
  EXPECT_EQ(record->module(), module);
  ASSERT_EQ(m_services->warnings.size(), 1u);
  EXPECT_EQ(m_services->warnings[0],
            VyString(u"Error unloading module \"FailUninit.nx\"\nVyError: cannot let go"));
  EXPECT_FALSE(m_linker->unloadUnreferenced());

  // Once it can let go, it unloads normally.
  g_modTestBehaviours["FailUninit"].failUninit = false;
  EXPECT_TRUE(m_linker->unloadModule(u"FailUninit"));
  EXPECT_EQ(g_modTestDeleted, 1);
  m_linker->removeReactor(reactor.get());
}

// The module that cannot let go sorts first: the walk must go on past it to the others.
TEST_F(ModuleLinkerTest, UnloadUnreferencedGoesOnPastAModuleThatCannotLetGo) {
  g_modTestBehaviours["FailUninit"].failUninit = true;
  m_linker->loadModule(u"ModA", false);
  m_linker->loadModule(u"FailUninit", false);
  m_linker->loadModule(u"ModB", false);
  g_modTestEvents.clear();

  EXPECT_FALSE(m_linker->unloadUnreferenced());
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"uninit FailUninit.nx", "uninit ModA.nx",
                                                       "uninit ModB.nx"}));
  EXPECT_EQ(list(), VyString(u"FailUninit.nx:0\n"));
  EXPECT_EQ(m_services->warnings.size(), 1u);

  g_modTestBehaviours["FailUninit"].failUninit = false;
  EXPECT_TRUE(m_linker->unloadUnreferenced());
  EXPECT_EQ(m_linker->numModules(), 0u);
}

TEST_F(ModuleLinkerTest, ModulesThatNeedThemselvesFailInsteadOfLoopingForever) {
  g_modTestBehaviours["ModA"].dependency = u"ModB";
  g_modTestBehaviours["ModB"].dependency = u"ModA";
  EXPECT_FALSE(m_linker->loadModule(u"ModA", true));
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"init ModA.nx", "init ModB.nx"}));
  EXPECT_EQ(g_modTestDeleted, 3); // the second ModA, ModB and ModA
  EXPECT_EQ(list(), VyString(u"ModA.nx\n"));

  g_modTestBehaviours["Holder"].dependency = u"Holder";
  try {
    m_linker->loadModule(u"Holder", false);
    ADD_FAILURE() << "no error";
  } catch (const VyError& err) {
    EXPECT_TRUE(err.describe() == u"Circular module dependency: Holder.nx");
  }
  EXPECT_EQ(vyrxModuleBeingInitialized(), nullptr);
}

TEST_F(ModuleLinkerTest, RegisteringUnderATakenNameReturnsTheLoadedModule) {
  VyRxModulePtr a = m_linker->loadModule(u"ModA", false);
  VyRxModule* extra = ModTestStatic::createModule(u"ModA.nx");
  EXPECT_EQ(m_linker->registerModule(extra, false), a.get());
  EXPECT_EQ(g_modTestDeleted, 1); // the extra one was not kept and did not leak
  EXPECT_EQ(m_linker->registerModule(a.get(), false), a.get());
  EXPECT_EQ(g_modTestDeleted, 1);
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"init ModA.nx"}));
}

TEST_F(ModuleLinkerTest, ClassRecordsKnowTheModuleThatRegisteredThem) {
  g_modTestBehaviours["Holder"].dependency = u"ModB";
  g_modTestBehaviours["Holder"].registersClass = true;
  g_modTestBehaviours["ModB"].registersClass = true;
  VyRxModulePtr holder = m_linker->loadModule(u"Holder", false);
  VyRxModulePtr b = m_linker->getModule(u"ModB");
  // Holder's record is made after ModB's initialization ran inside Holder's.
  EXPECT_EQ(static_cast<ModTestModule*>(holder.get())->record()->module(), holder.get());
  EXPECT_EQ(static_cast<ModTestModule*>(b.get())->record()->module(), b.get());
  EXPECT_EQ(vyrxModuleBeingInitialized(), nullptr);
}

TEST_F(ModuleLinkerTest, ReactorsSeeChangesToTheListOnlyFromTheNextNotification) {
  VySmartPtr<ModTestReactor> late = VyRxObjectImpl<ModTestReactor>::createObject("late:");
  VySmartPtr<ModTestReactor> victim = VyRxObjectImpl<ModTestReactor>::createObject("victim:");

  class Editor : public VyRxDLinkerReactor {
  public:
    void willLoadModule(const VyString&) override {
      vyrxDynamicLinker()->removeReactor(victim);
      vyrxDynamicLinker()->addReactor(late);
    }
    VyRxDLinkerReactor* victim = nullptr;
    VyRxDLinkerReactor* late = nullptr;
  };
  VySmartPtr<Editor> editor = VyRxObjectImpl<Editor>::createObject();
  editor->victim = victim.get();
  editor->late = late.get();

  m_linker->addReactor(editor.get());
  m_linker->addReactor(victim.get());
  m_linker->addReactor(victim.get()); // once only
  EXPECT_EQ(victim->referenceCount(), 2u);
  m_linker->loadModule(u"ModA", false);
  EXPECT_EQ(g_modTestEvents, (std::vector<std::string>{"init ModA.nx", "late:loaded ModA.nx"}));
  EXPECT_EQ(victim->referenceCount(), 1u);
  m_linker->removeReactor(editor.get());
  m_linker->removeReactor(late.get());
}

TEST_F(ModuleLinkerTest, EntryFunctionLoadsUnderTheTableNameOrRegistersDirectly) {
  VyRxModulePtr a = vyrxLoadModuleWithEntry(u"Anything", &ModTestStatic::createModule);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->moduleName(), VyString(u"ModA.nx")); // the first row with that entry function
  VyRxModulePtr other = vyrxLoadModuleWithEntry(u"Private", modTestOtherEntry);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->moduleName(), VyString(u"Private"));
  EXPECT_EQ(m_linker->getModule(u"Private").get(), other.get());
  EXPECT_EQ(vyrxLoadModuleWithEntry(u"Private", modTestOtherEntry).get(), other.get());
  EXPECT_FALSE(vyrxLoadModuleWithEntry(u"Nothing", nullptr));
}

TEST_F(ModuleLinkerTest, LoadAppAddsTheModuleExtension) {
  VyRxModulePtr a = m_linker->loadApp(u"  ModA  ", false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->moduleName(), VyString(u"ModA.nx"));
}

TEST_F(ModuleLinkerTest, ModulesByPositionInKeyOrder) {
  m_linker->loadModule(u"ModB", false);
  m_linker->loadModule(u"ModA", false);
  VyString name;
  EXPECT_EQ(m_linker->getModuleAt(0, name)->moduleName(), VyString(u"ModA.nx"));
  EXPECT_EQ(name, VyString(u"ModA.nx"));
  EXPECT_TRUE(m_linker->getModuleAt(1, name));
  EXPECT_EQ(name, VyString(u"ModB.nx"));
  EXPECT_FALSE(m_linker->getModuleAt(2, name));
  EXPECT_TRUE(name.isEmpty());
}

TEST(ModuleTableTest, LookupIsExactOrWithModuleExtension) {
  g_modTestDeleted = 0;
  EXPECT_EQ(vyrxFindStaticModule(u"ModA"), nullptr); // no table yet
  vyrxSetStaticModuleTable(kModTestTable);
  EXPECT_EQ(vyrxStaticModuleTable(), kModTestTable);
  struct Case {
    const char16_t* request;
    bool found;
  };
  const Case cases[] = {{u"ModA", true},       {u"ModA.nx", true},       {u"ModA.NX", false},
                        {u"moda", false},      {u"ModA.nx.nx", false},   {u"Mod", false},
                        {u"Device.nvd", true}, {u"Device.nvd.nx", true}, {u"Device", false},
                        {u"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(modTestUtf8(c.request));
    VyRxModule* m = vyrxFindStaticModule(c.request);
    EXPECT_EQ(m != nullptr, c.found);
    if (m) {
      EXPECT_EQ(m->moduleName(), VyString(c.request));
      EXPECT_EQ(m->referenceCount(), 0u);
      m->deleteModule();
    }
  }
  vyrxSetStaticModuleTable(nullptr);
  EXPECT_EQ(g_modTestDeleted, 4);
}

TEST(ModuleTableTest, StaticModuleCountDoesNotDeleteAtZero) {
  g_modTestDeleted = 0;
  VyRxModule* m = ModTestStatic::createModule(u"X");
  m->addReference();
  m->releaseReference();
  EXPECT_EQ(m->referenceCount(), 0u);
  EXPECT_EQ(g_modTestDeleted, 0);
  m->deleteModule();
  EXPECT_EQ(g_modTestDeleted, 1);
}

} // namespace
