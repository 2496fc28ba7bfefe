// Start and stop of the runtime and the accessors of the system registry.
#include <gtest/gtest.h>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

namespace {

class RtInitModule : public VyRxModule {
public:
  void initModule() override {}
  void uninitModule() override {}
};

const VyRxStaticModuleEntry kRtInitTable[] = {
    {u"RtInitMod", &VyRxStaticModule<RtInitModule>::createModule},
    {nullptr, nullptr},
};

VySmartPtr<VyRxSystemServices> rtInitServices() {
  return VySmartPtr<VyRxSystemServices>(
      VyRxObjectImpl<RxSystemServicesImpl>::createObject().detach(), kVyRxObjAttach);
}

void rtInitExpectDown() {
  EXPECT_EQ(vyrxDynamicLinker(), nullptr);
  EXPECT_EQ(vyrxSystemRegistry(), nullptr);
  EXPECT_FALSE(vyrxClassDictionary());
  EXPECT_FALSE(vyrxServiceDictionary());
  EXPECT_EQ(vyrxSystemServices(), nullptr);
  EXPECT_EQ(vyrxCachedClassDictionary(), nullptr);
  EXPECT_FALSE(vyrxCreateObject(u"VyRxDictionary"));
  EXPECT_TRUE(vyrxFontServicesName().isEmpty());
  EXPECT_EQ(VyRxClass::desc(), nullptr);
  EXPECT_EQ(VyRxDictionary::desc(), nullptr);
  EXPECT_EQ(VyRxModule::desc(), nullptr);
  EXPECT_EQ(VyRxDynamicLinker::desc(), nullptr);
}

VyResult rtInitStopCode() {
  try {
    vyrxUninitialize();
  } catch (const VyError& err) {
    return err.resultCode();
  }
  return eOk;
}

TEST(RuntimeInitTest, StartsAndStopsNest) {
  VySmartPtr<VyRxSystemServices> services = rtInitServices();
  rtInitExpectDown();
  EXPECT_TRUE(vyrxInitialize(services.get()));
  EXPECT_FALSE(vyrxInitialize(services.get()));
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->referenceCount(), 2u);

  vyrxUninitialize(); // inner: only counts down
  EXPECT_EQ(vyrxDynamicLinker(), linker);
  EXPECT_EQ(linker->referenceCount(), 1u);
  EXPECT_NE(vyrxSystemRegistry(), nullptr);
  EXPECT_EQ(vyrxSystemServices(), services.get());
  EXPECT_TRUE(vyrxFontServicesName() == u"VyDbFontServices");

  vyrxUninitialize();
  rtInitExpectDown();
  EXPECT_EQ(services->referenceCount(), 1u); // the linker let go of the services
  EXPECT_EQ(rtInitStopCode(), eNotInitializedYet);
}

TEST(RuntimeInitTest, RegistryHoldsClassAndServiceDictionaries) {
  VySmartPtr<VyRxSystemServices> services = rtInitServices();
  ASSERT_TRUE(vyrxInitialize(services.get()));
  VyRxDictionary* registry = vyrxSystemRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_FALSE(registry->isCaseSensitive());
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  VySmartPtr<VyRxDictionary> serviceDict = vyrxServiceDictionary();
  ASSERT_TRUE(classes);
  ASSERT_TRUE(serviceDict);
  EXPECT_EQ(registry->getByKey(u"CLASSDICTIONARY").get(), classes.get());
  EXPECT_EQ(vyrxCachedClassDictionary(), classes.get());
  EXPECT_FALSE(classes->isCaseSensitive());
  EXPECT_FALSE(serviceDict->isCaseSensitive());

  // The crypto entry is the implementation's class record itself.
  VyRxClass* crypto = VyRxClass::cast(serviceDict->getByKey(u"VyCryptoServices").get());
  ASSERT_NE(crypto, nullptr);
  EXPECT_TRUE(crypto->name() == u"VyCryptoServicesWinImpl");
  EXPECT_TRUE(crypto->myParent()->name() == u"VyCryptoServices");

  // Records made before the class dictionary are not in it; those made after are.
  for (const char16_t* name :
       {u"VyRxClass", u"VyRxIterator", u"VyRxDictionaryIterator", u"VyRxDictionary", u"VyRxModule",
        u"VyRxDLinkerReactor", u"VyRxDynamicLinker"})
    EXPECT_FALSE(classes->hasKey(name)) << VyString(name).toUtf8();
  for (const char16_t* name : {u"VyEdCommandStack", u"VyGiWorldDraw", u"VyStreamBuf",
                               u"VyGiHatchPattern", u"VyRxProtocolReactorManagerFactory",
                               u"VyGiLightTraitsVpDep", u"VyRxValueType", u"VyRxCategory"})
    EXPECT_TRUE(classes->hasKey(name)) << VyString(name).toUtf8();

  // Parents hold across tables and across the records made before the dictionary.
  auto record = [&](const char16_t* name) {
    return VyRxClass::cast(classes->getByKey(name).get());
  };
  EXPECT_TRUE(record(u"VyGiWebLightTraits")->derivesFrom(record(u"VyGiDrawableTraits")));
  EXPECT_FALSE(record(u"VyGiWebLightTraits")->derivesFrom(record(u"VyGiSpotLightTraits")));
  EXPECT_TRUE(record(u"VyGsModule")->derivesFrom(VyRxModule::desc()));
  EXPECT_TRUE(record(u"VyMemoryStream")->derivesFrom(VyStreamBuf::desc()));
  EXPECT_TRUE(record(u"VyRxValueType")->derivesFrom(VyRxClass::desc()));

  vyrxUninitialize();
  rtInitExpectDown();
}

TEST(RuntimeInitTest, CreateDictionaryNeedsItsRecord) {
  try {
    vyrxCreateDictionary();
    ADD_FAILURE() << "no error";
  } catch (const VyError& err) {
    EXPECT_EQ(err.resultCode(), eNotInitializedYet);
  }
  VySmartPtr<VyRxSystemServices> services = rtInitServices();
  ASSERT_TRUE(vyrxInitialize(services.get()));
  VySmartPtr<VyRxDictionary> dict = vyrxCreateDictionary();
  ASSERT_TRUE(dict);
  EXPECT_TRUE(dict->isCaseSensitive());
  EXPECT_EQ(dict->referenceCount(), 1u);
  dict.release();
  vyrxUninitialize();
}

TEST(RuntimeInitTest, StopRefusesWhileAModuleIsHeldAndStaysUp) {
  vyrxSetStaticModuleTable(kRtInitTable);
  VySmartPtr<VyRxSystemServices> services = rtInitServices();
  ASSERT_TRUE(vyrxInitialize(services.get()));
  VyRxModulePtr held = vyrxDynamicLinker()->loadModule(u"RtInitMod", false);
  vyrxDynamicLinker()->loadModule(u"RtInitMod", false); // released at once: count stays 1
  held->addReference();

  try {
    vyrxUninitialize();
    ADD_FAILURE() << "no error";
  } catch (const VyError& err) {
    EXPECT_EQ(err.resultCode(), eExtendedError);
    EXPECT_TRUE(err.describe() ==
                u"Can't unload locked modules\nLocked modules:\nRtInitMod.nx:2\n");
  }
  // Everything is still there, and the stop can be asked again.
  ASSERT_NE(vyrxDynamicLinker(), nullptr);
  EXPECT_EQ(vyrxDynamicLinker()->referenceCount(), 1u);
  EXPECT_TRUE(vyrxClassDictionary()->hasKey(u"VyGiCommonDraw"));
  EXPECT_NE(VyRxDictionary::desc(), nullptr);
  EXPECT_EQ(rtInitStopCode(), eExtendedError);

  held->releaseReference();
  held.release();
  vyrxUninitialize();
  rtInitExpectDown();
  vyrxSetStaticModuleTable(nullptr);
}

TEST(RuntimeInitTest, FailedStartTakesBackWhatItDidAndALaterStartWorks) {
  VySmartPtr<VyRxSystemServices> services = rtInitServices();
  // A record that the start makes late already exists; then one that it makes first.
  using RxInitFn = void (*)();
  struct Case {
    const char* what;
    RxInitFn init;
    RxInitFn uninit;
  };
  const Case cases[] = {{"late", VyStreamBuf::rxInit, VyStreamBuf::rxUninit},
                        {"first", VyRxClass::rxInit, VyRxClass::rxUninit},
                        {"linker", VyRxDynamicLinker::rxInit, VyRxDynamicLinker::rxUninit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.init();
    try {
      vyrxInitialize(services.get());
      ADD_FAILURE() << "no error";
    } catch (const VyError& err) {
      EXPECT_EQ(err.resultCode(), eExtendedError);
    }
    c.uninit();
    rtInitExpectDown();
    EXPECT_EQ(VyStreamBuf::desc(), nullptr);
    EXPECT_EQ(services->referenceCount(), 1u);

    ASSERT_TRUE(vyrxInitialize(services.get()));
    EXPECT_TRUE(vyrxClassDictionary()->hasKey(u"VyStreamBuf"));
    vyrxUninitialize();
    rtInitExpectDown();
  }
}

} // namespace
