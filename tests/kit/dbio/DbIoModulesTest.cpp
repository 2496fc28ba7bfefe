// The input/output module's class records and the start and stop of the database layer.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/core/VyDbCoreModule.h"
#include "kit/dbio/VyDbIoModules.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/dwg/controller/VyStreamWithCrc.h"

namespace {

bool dwgIoModulesHasClass(const char16_t* name) {
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  return classes && classes->hasKey(VyString(name));
}

class DwgIoModules : public DxfLoaderTestRuntime {};

TEST_F(DwgIoModules, InputOutputModuleRegistersItsClassesAndTakesBackOnlyThose) {
  const char16_t* own[] = {u"VyDwgFileController", u"VyStreamWithCrc", u"VyStreamWithCrc16",
                           u"VyDwgInController", u"VyDbDxfLoader"};
  // The DXF loader's record is left to the module this time; the fixture's other DXF records stay.
  vyDbDxfLoaderRxUninit();
  for (const char16_t* name : own)
    EXPECT_FALSE(dwgIoModulesHasClass(name)) << VyString(name).toUtf8();
  {
    VyRxModulePtr io = vyrxLoadModuleWithEntry(VyString(kVyDbIOModuleName), vyDbIoModuleEntry);
    ASSERT_NE(io, nullptr);
    EXPECT_NE(VyDbIOModule::cast(io.get()), nullptr);
    for (const char16_t* name : own)
      EXPECT_TRUE(dwgIoModulesHasClass(name)) << VyString(name).toUtf8();
    EXPECT_TRUE(VyDwgInController::desc()->derivesFrom(VyDwgFileController::desc()));
    EXPECT_TRUE(VyStreamWithCrc16::desc()->derivesFrom(VyStreamWithCrc::desc()));
    // Loaded twice by name, the same module answers.
    VyRxModulePtr again = vyDbLoadModuleByName(kVyDbIOModuleName);
    EXPECT_EQ(again.get(), io.get());
  }
  ASSERT_TRUE(vyrxDynamicLinker()->unloadModule(VyString(kVyDbIOModuleName)));
  for (const char16_t* name : own)
    EXPECT_FALSE(dwgIoModulesHasClass(name)) << VyString(name).toUtf8();
  EXPECT_TRUE(dwgIoModulesHasClass(u"VyDbDxfBase"));
  vyDbDxfLoaderRxInit();
}

TEST_F(DwgIoModules, WritingIsNotAvailableYet) {
  VyRxModulePtr io = vyrxLoadModuleWithEntry(VyString(kVyDbIOModuleName), vyDbIoModuleEntry);
  VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
  db->setHostServices(&m_host);
  VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
  EXPECT_EQ(dwgIoErrorCode([&] { db->writeStream(s.get(), 0, 23, false); }), eNotImplementedYet);
  EXPECT_EQ(s->length(), 0u);
  io = nullptr;
  vyrxDynamicLinker()->unloadModule(VyString(kVyDbIOModuleName));
}

// ---- The database layer as a whole ----

class DwgIoStandInModule : public VyRxModule {
public:
  void initModule() override {}
  void uninitModule() override {}
};

class DwgIoLayer : public ::testing::Test {
protected:
  void TearDown() override {
    while (vyDbCoreModule()) {
      try {
        vyUninitialize();
      } catch (...) {
        try {
          vyDbCoreUninitialize();
        } catch (...) {
          break;
        }
      }
    }
    vyrxSetStaticModuleTable(m_previous);
  }
  // A module table with stand-ins for the extension modules of other parts of the program,
  // leaving out the one named (null: none).
  void useTable(const char16_t* leaveOut) {
    m_previous = vyrxStaticModuleTable();
    const char16_t* names[] = {u"SCENEOE", u"ACCAMERA",       u"ISM", u"WipeOut", u"RText",
                               u"ATEXT",   u"AcMPolygonObj15"};
    size_t n = 0;
    for (const char16_t* name : names) {
      if (leaveOut && std::u16string(name) == leaveOut)
        continue;
      m_table[n++] = {name, VyRxStaticModule<DwgIoStandInModule>::createModule};
    }
    m_table[n] = {nullptr, nullptr};
    vyrxSetStaticModuleTable(m_table);
  }
  static bool loaded(const char16_t* name) {
    VyRxDynamicLinker* linker = vyrxDynamicLinker();
    return linker && linker->getModule(VyString(name));
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyRxStaticModuleEntry m_table[8] = {};
  const VyRxStaticModuleEntry* m_previous = nullptr;
};

TEST_F(DwgIoLayer, StartsOnceCountsAndStopsAtTheLastUninitialize) {
  useTable(nullptr);
  vyInitialize(&m_services);
  ASSERT_NE(vyDbCoreModule(), nullptr);
  for (const char16_t* name : {u"WX_Db.dll", u"WX_DbIO", u"WX_DbEntities", u"DbCryptModule",
                               u"RText.nx", u"AcMPolygonObj15.nx"})
    EXPECT_TRUE(loaded(name)) << VyString(name).toUtf8();
  EXPECT_TRUE(dwgIoModulesHasClass(u"VyDwgInController"));
  // The encryption module offers no service yet.
  VySmartPtr<VyRxObject> crypt = vyrxClassDictionary()->getByKey(VyString(u"VyDbCrypt"));
  EXPECT_TRUE(!crypt || VyRxClass::cast(crypt.get())->name().compare(u"VyDbCrypt") == 0);

  vyInitialize(&m_services);
  vyUninitialize();
  EXPECT_NE(vyDbCoreModule(), nullptr);
  EXPECT_TRUE(loaded(u"WX_DbIO"));
  vyUninitialize();
  EXPECT_EQ(vyDbCoreModule(), nullptr);
  EXPECT_EQ(dwgIoErrorCode([] { vyUninitialize(); }), eNotInitializedYet);
}

TEST_F(DwgIoLayer, MissingExtensionModuleStopsTheStartNamingIt) {
  useTable(u"RText");
  std::string message;
  EXPECT_NE(dwgIoErrorCode([&] { vyInitialize(&m_services); }, &message), -1);
  EXPECT_NE(message.find("RText.nx"), std::string::npos) << message;
  // Nothing is left running.
  EXPECT_EQ(vyDbCoreModule(), nullptr);
  EXPECT_EQ(dwgIoErrorCode([] { vyUninitialize(); }), eNotInitializedYet);
}

TEST_F(DwgIoLayer, StartedLayerReadsADxfDrawing) {
  useTable(nullptr);
  vyInitialize(&m_services);
  // The multiline style and the layouts come from libraries this one does not start: the
  // program registers them; the test does as the DXF tests do.
  const bool mline = !vyDbClassForFixedType(73);
  if (mline)
    VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), dxfLoaderTestMakeMlineStyle,
                                         VyString(u"AcDbMlineStyle"), VyString(u"MLINESTYLE"), 19,
                                         0, 0, 0x103);
  const bool layouts = !vyDbLayoutsClassesRegistered();
  if (layouts)
    vyDbLayoutsRegisterClasses();
  VyDbHostAppServices host;
  const std::string text = dxfLoaderText({{0, "SECTION"},
                                          {2, "HEADER"},
                                          {9, "$ACADVER"},
                                          {1, "AC1015"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "ENTITIES"},
                                          {0, "ENDSEC"},
                                          {0, "EOF"}});
  VySmartPtr<VyMemoryStream> s = dwgIoStream(text);
  VySmartPtr<VyDbDatabase> db;
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { db = host.readStream(s.get(), 0, false, VyString()); }, &message),
            -1)
      << message;
  if (db) {
    EXPECT_FALSE(db->blockTableId().isNull());
  }
  db = nullptr;
  if (layouts)
    vyDbLayoutsUnregisterClasses();
  if (mline)
    VyDbFixedTypeClassMap::unregisterClass(73);
  vyUninitialize();
}

} // namespace
