// The read entry: the loader a stream gets, and reading drawings through the input/output module.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/database/DbEventTestSupport.h"
#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/core/VyDbFileDependencyEntry.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/dbio/VyDbIoModules.h"
#include "kit/dbio/VyDbIoReadEntry.h"
#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/dwg/controller/VyStreamWithCrc.h"

namespace {

// A loader of the test's own that records what the read entry asks of it.
class DwgIoTestLoader : public VyDwgInController {
public:
  static inline std::vector<std::string> s_calls;
  static inline bool s_partial = false;
  static inline std::string s_password;
  void attachDatabase(VyDbDatabase* database, void*) override {
    s_calls.push_back("attach");
    startDbLoading(database, nullptr);
  }
  void loadDrawing() override { s_calls.push_back("load"); }
  bool supportsPartialLoad() const override { return s_partial; }
  void setPassword(const VyString& password) override { s_password = password.toUtf8(); }
};

VySmartPtr<VyRxObject> dwgIoTestLoaderCtor() {
  return VySmartPtr<VyRxObject>(new VyRxObjectImpl<DwgIoTestLoader>(), kVyRxObjAttach);
}
VySmartPtr<VyRxObject> dwgIoNotALoaderCtor() {
  return VySmartPtr<VyRxObject>(new VyRxObjectImpl<VyStreamWithCrc16>(), kVyRxObjAttach);
}

class DwgIoReadEntry : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_io = vyrxLoadModuleWithEntry(VyString(kVyDbIOModuleName), vyDbIoModuleEntry);
    DwgIoTestLoader::s_calls.clear();
    DwgIoTestLoader::s_partial = false;
    DwgIoTestLoader::s_password.clear();
  }
  void TearDown() override {
    for (VyRxClass* cls : m_classes)
      vyrxDeleteClass(cls);
    m_classes.clear();
    m_db = nullptr;
    vyDbForgetLayoutManager(&m_host);
    m_io = nullptr;
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbIOModuleName));
    DxfLoaderTestRuntime::TearDown();
  }
  void registerLoader(const char16_t* name, VyPseudoConstructor ctor = dwgIoTestLoaderCtor) {
    m_classes.push_back(vyrxCreateClass(VyString(name), VyDwgInController::desc(), ctor, 0, 0, 0,
                                        VyString(), VyString(), nullptr, 0, nullptr, nullptr));
  }
  static std::string dwgHead(const char* version) {
    std::string head(version);
    head.resize(32, '\0');
    return head;
  }
  VySmartPtr<VyDbDatabase> newDatabase() {
    VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
    db->setHostServices(&m_host);
    return db;
  }

  VyRxModulePtr m_io;
  std::vector<VyRxClass*> m_classes;
};

TEST_F(DwgIoReadEntry, ReleasesWithoutALoaderFailNamingTheRelease) {
  struct Case {
    const char* version;
    const char* mentions;
  };
  const Case cases[] = {
      {"AC1009", "release 12 (version \"AC1009\")"},
      {"AC1.40", "release 1.4"},
      {"AC2.21", "\"AC2.21\" (a release older than 12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead(c.version));
    std::string message;
    EXPECT_EQ(dwgIoErrorCode([&] { vyDbIoCreateLoader(s.get(), false); }, &message),
              eNotInitializedYet);
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
  }
}

TEST_F(DwgIoReadEntry, UnknownVersionIsAnInvalidFileVersion) {
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC9999"));
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { vyDbIoCreateLoader(s.get(), false); }, &message),
            eInvalidFileVersion);
  EXPECT_NE(message.find("AC9999"), std::string::npos);
  EXPECT_EQ(dwgIoErrorCode([] { vyDbIoCreateLoader(nullptr, false); }), eInvalidInput);
}

TEST_F(DwgIoReadEntry, RegisteredLoaderIsMadeWithTheFileVersion) {
  registerLoader(u"VyDwgR18FileLoader");
  registerLoader(u"VyDwgFileLoader");
  registerLoader(u"VyDwgRecover");
  struct Case {
    const char* version;
    bool recover;
    int32_t number;
  };
  const Case cases[] = {{"AC1018", false, 25},
                        {"AC1018", true, 25},
                        {"AC1015", false, 23},
                        {"AC1015", true, 23},
                        {"AC1012", false, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.recover ? " recover" : ""));
    VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead(c.version));
    s->seek(9, kVySeekFromStart);
    VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(s.get(), c.recover);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->fileVersion(), c.number);
    EXPECT_EQ(loader->stream(), s.get());
    EXPECT_EQ(s->tell(), 0u);
  }
  // Recovery picks the recovery loader only up to version 23.
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1015"));
  vyDbIoCreateLoader(s.get(), true);
  ASSERT_EQ(m_classes.back()->name().toUtf8(), "VyDwgRecover");
  vyrxDeleteClass(m_classes.back());
  m_classes.pop_back();
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { vyDbIoCreateLoader(s.get(), true); }, &message),
            eNotInitializedYet);
  EXPECT_NE(message.find("VyDwgRecover"), std::string::npos) << message;
  EXPECT_NE(vyDbIoCreateLoader(s.get(), false), nullptr);
}

TEST_F(DwgIoReadEntry, ClassThatIsNoFilerControllerIsRefused) {
  m_classes.push_back(vyrxCreateClass(VyString(u"VyDwgR24FileLoader"), VyRxObject::desc(),
                                      dwgIoNotALoaderCtor, 0, 0, 0, VyString(), VyString(), nullptr,
                                      0, nullptr, nullptr));
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1027"));
  EXPECT_EQ(dwgIoErrorCode([&] { vyDbIoCreateLoader(s.get(), false); }), eNotThatKindOfClass);
}

TEST_F(DwgIoReadEntry, DxfStreamsGetTheDxfLoaderWithTheRightFiler) {
  const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
    int32_t width;
    uint64_t position;
  };
  const Case cases[] = {
      {"ASCII", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", false, 0, 0},
      {"binary two-byte codes", sentinel + std::string("\0\0SECTION\0", 10), true, 2, 22},
      {"binary one-byte codes", sentinel + std::string("\0SECTION\0", 9), true, 1, 22},
      {"short text", "0", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(c.bytes);
    VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(s.get(), false);
    VyDbDxfLoader* dxf = VyDbDxfLoader::cast(loader.get());
    ASSERT_NE(dxf, nullptr);
    EXPECT_EQ(s->tell(), c.position);
    EXPECT_EQ(dxf->stream(), s.get());
    auto* binary = VyDbBinaryDxfFilerImpl::cast(dxf->filer());
    EXPECT_EQ(binary != nullptr, c.binary);
    EXPECT_EQ(VyDbAsciiDxfFilerImpl::cast(dxf->filer()) != nullptr, !c.binary);
    if (binary) {
      EXPECT_EQ(binary->codeWidth(), c.width);
    }
  }
}

TEST_F(DwgIoReadEntry, DatabaseReadsAnAsciiDxfThroughTheModule) {
  const std::string text = dxfLoaderText(
      {{0, "SECTION"}, {2, "HEADER"},     {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "ENTITIES"},   {0, "LINE"},     {5, "100"},    {100, "AcDbEntity"},
       {8, "0"},       {100, "AcDbLine"}, {10, "1"},       {20, "2"},     {30, "0"},
       {11, "4"},      {21, "6"},         {31, "0"},       {0, "ENDSEC"}, {0, "EOF"}});
  m_db = newDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(text);
  m_db->readStream(s.get(), true, nullptr, VyString(u"ignored"), 0);
  EXPECT_EQ(classesIn(nullptr), std::vector<std::string>{"AcDbLine"});
  EXPECT_EQ(m_db->loadSaveType(), 1);
  EXPECT_EQ(m_db->auditInfo(), nullptr);
  // DXF cannot load partially: nothing is left attached.
  EXPECT_EQ(m_db->fileLoader(), nullptr);
}

TEST_F(DwgIoReadEntry, DatabaseReadsABinaryDxfThroughTheModule) {
  std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
  auto item = [&](int16_t code, const char* value) {
    bin.push_back(static_cast<char>(code & 0xFF));
    bin.push_back(static_cast<char>(code >> 8));
    bin.append(value);
    bin.push_back('\0');
  };
  item(0, "SECTION");
  item(2, "HEADER");
  item(9, "$ACADVER");
  item(1, "AC1015");
  item(0, "ENDSEC");
  item(0, "SECTION");
  item(2, "ENTITIES");
  item(0, "ENDSEC");
  item(0, "EOF");
  m_db = newDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(bin);
  m_db->readStream(s.get(), false, nullptr, VyString(), 0);
  EXPECT_FALSE(m_db->blockTableId().isNull());
  EXPECT_TRUE(classesIn(nullptr).empty());
}

TEST_F(DwgIoReadEntry, DwgLoaderIsDrivenFullyOrKeptForPartialLoading) {
  registerLoader(u"VyDwgR18FileLoader");
  struct Case {
    const char* name;
    bool supports;
    bool askPartial;
    bool kept;
  };
  const Case cases[] = {
      {"full read", true, false, false},
      {"partial read", true, true, true},
      {"partial asked of a loader that cannot", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgIoTestLoader::s_calls.clear();
    DwgIoTestLoader::s_partial = c.supports;
    // The test's loader reads nothing: the drawing brings the content a file would supply.
    m_db = m_host.createDatabase(true, 0);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1018"));
    m_db->readStream(s.get(), c.askPartial, nullptr, VyString(u"pw"), 0);
    const std::vector<std::string> expected =
        c.kept ? std::vector<std::string>{"attach"} : std::vector<std::string>{"attach", "load"};
    EXPECT_EQ(DwgIoTestLoader::s_calls, expected);
    EXPECT_EQ(DwgIoTestLoader::s_password, "pw");
    EXPECT_EQ(m_db->fileLoader() != nullptr, c.kept);
    EXPECT_EQ(m_db->loadSaveType(), 0);
    m_db->attachFileLoader(nullptr);
  }
}

TEST_F(DwgIoReadEntry, LoaderErrorsReachTheCallerAndTheReadFlagsAreCleared) {
  m_db = newDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1024"));
  VyDbAuditInfo audit;
  std::string message;
  EXPECT_EQ(
      dwgIoErrorCode([&] { m_db->readStream(s.get(), false, &audit, VyString(), 0); }, &message),
      eDwgFileNeedsRecovery);
  // The release 2010 loader finds no header block in a file of 24 bytes.
  EXPECT_NE(message.find("too short"), std::string::npos) << message;
  EXPECT_EQ(m_db->auditInfo(), nullptr);
  EXPECT_EQ(m_db->multiThreadedLoadingMode(), 0);
}

// Audit information that keeps its information lines.
class DwgIoTestAudit : public VyDbAuditInfo {
public:
  explicit DwgIoTestAudit() : VyDbAuditInfo(true) {}
  void printInfo(const VyString& text) override { lines.push_back(text.toUtf8()); }
  std::vector<std::string> lines;
};

TEST_F(DwgIoReadEntry, ReadWithAuditInformationAuditsTheLoadedDrawing) {
  const std::string text = dxfLoaderText({{0, "SECTION"},
                                          {2, "HEADER"},
                                          {9, "$ACADVER"},
                                          {1, "AC1015"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "ENTITIES"},
                                          {0, "ENDSEC"},
                                          {0, "EOF"}});
  m_db = newDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(text);
  DwgIoTestAudit audit;
  // The audit line comes first; the whole-database audit of the entity module follows and, with
  // fixing on, ends without an error.
  EXPECT_EQ(dwgIoErrorCode([&] { m_db->readStream(s.get(), true, &audit, VyString(), 0); }), -1);
  ASSERT_FALSE(audit.lines.empty());
  EXPECT_EQ(audit.lines.front(), "Audit recovered Database.");
  EXPECT_FALSE(m_db->blockTableId().isNull());
  EXPECT_EQ(m_db->auditInfo(), nullptr);
  EXPECT_EQ(m_db->fileLoader(), nullptr);
}

TEST_F(DwgIoReadEntry, DxfReaderReportsVersion25UntilItReads) {
  m_db = newDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dxfLoaderText(
      {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}, {0, "EOF"}}));
  VySmartPtr<VyDbFilerController> reader = vyDbIoNewDxfReader(m_db.get(), s.get());
  int32_t maintenance = -1;
  EXPECT_EQ(reader->fileVersion(&maintenance), 25);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(reader->database(), m_db.get());
  VyDbDxfLoader* dxf = VyDbDxfLoader::cast(reader.get());
  ASSERT_NE(dxf, nullptr);
  dxf->loadDatabase();
  EXPECT_EQ(reader->fileVersion(), 23);
  EXPECT_EQ(dwgIoErrorCode([&] { vyDbIoNewDxfReader(nullptr, s.get()); }), eInvalidInput);
}

// Counts the whole-database events of reads.
class DwgIoEventLog : public VyRxEventReactor {
public:
  void partialOpenNotice(VyDbDatabase*) override { log.push_back("partial"); }
  void initialDwgFileOpenComplete(VyDbDatabase*) override { log.push_back("complete"); }
  std::vector<std::string> log;
};

// A read entry with the process-wide event broadcaster in place.
class DwgIoReadEntryEvents : public DwgIoReadEntry {
protected:
  void SetUp() override {
    DwgIoReadEntry::SetUp();
    m_broadcaster = std::make_unique<DbEventTestBroadcaster>(&m_log);
  }
  void TearDown() override {
    m_broadcaster.reset();
    m_db = nullptr;
    DwgIoReadEntry::TearDown();
  }
  // A database with its default content and one entry of the variable dictionary.
  VySmartPtr<VyDbDatabase> databaseWithVar(const char16_t* key, const char16_t* text) {
    VySmartPtr<VyDbDatabase> db = m_host.createDatabase(true, 0);
    VySmartPtr<VyDbDictionary> nod(db->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite));
    VySmartPtr<VyDbDictionary> vars(new VyDbDictionary(), kVyRxObjAttach);
    nod->putEntry(VyString(u"AcDbVariableDictionary"), vars.get());
    VySmartPtr<VyDbDictionaryVar> var(new VyDbDictionaryVar(), kVyRxObjAttach);
    var->setValue(VyString(text));
    vars->putEntry(VyString(key), var.get());
    return db;
  }

  VyRxObjectImpl<DwgIoEventLog> m_log;
  std::unique_ptr<DbEventTestBroadcaster> m_broadcaster;
};

// A plain DWG read brings back what the file's release keeps outside its header, stamps the
// in-memory release and announces its end; a release before 2007 has no MSLTSCALE of its own.
TEST_F(DwgIoReadEntryEvents, DwgReadRestoresTheHeaderRoundTripAndAnnouncesTheEnd) {
  registerLoader(u"VyDwgR18FileLoader");
  DwgIoTestLoader::s_partial = true;
  m_db = databaseWithVar(u"LAYEREVAL", u"2");
  ASSERT_TRUE(m_db->getMSLTSCALE());
  m_db->setWIPEOUTFRAME(0);
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1018"));
  m_db->readStream(s.get(), false, nullptr, VyString(), 0);

  EXPECT_EQ(DwgIoTestLoader::s_calls, (std::vector<std::string>{"attach", "load"}));
  EXPECT_FALSE(m_db->getMSLTSCALE());
  EXPECT_EQ(m_db->getLAYEREVAL(), 2);
  int32_t maintenance = 0;
  EXPECT_EQ(m_db->dataVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  // No wipeout-variables object: the frame is shown.
  EXPECT_EQ(m_db->getWIPEOUTFRAME(), 1);
  EXPECT_FALSE(m_db->scaleListDictionaryId(false).isNull());
  EXPECT_EQ(m_log.log, std::vector<std::string>{"complete"});
}

// An entry switches MSLTSCALE on again; a drawing of 2007 maintenance 15 or later keeps its own.
TEST_F(DwgIoReadEntryEvents, MsltscaleOfTheFileReleaseAndItsEntry) {
  registerLoader(u"VyDwgR18FileLoader");
  registerLoader(u"VyDwgR24FileLoader");
  DwgIoTestLoader::s_partial = true;
  struct Case {
    const char* version;
    const char16_t* entry;
    bool expected;
  };
  const Case cases[] = {
      {"AC1018", u"1", true},
      {"AC1018", u"0", false},
      {"AC1024", u"0", false},
      {"AC1024", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    m_db = c.entry ? databaseWithVar(u"MSLTSCALE", c.entry) : m_host.createDatabase(true, 0);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead(c.version));
    m_db->readStream(s.get(), false, nullptr, VyString(), 0);
    EXPECT_EQ(m_db->getMSLTSCALE(), c.expected);
  }
}

TEST_F(DwgIoReadEntryEvents, PartialReadIsAnnouncedBeforeItsEnd) {
  registerLoader(u"VyDwgR18FileLoader");
  DwgIoTestLoader::s_partial = true;
  m_db = m_host.createDatabase(true, 0);
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1018"));
  m_db->readStream(s.get(), true, nullptr, VyString(), 0);
  EXPECT_EQ(m_log.log, (std::vector<std::string>{"partial", "complete"}));
  EXPECT_NE(m_db->fileLoader(), nullptr);
  m_db->attachFileLoader(nullptr);
}

// The host's progress meter carries the header round trip and is handed back.
TEST_F(DwgIoReadEntryEvents, HostMeterShowsTheHeaderRoundTrip) {
  registerLoader(u"VyDwgR18FileLoader");
  DwgIoTestLoader::s_partial = true;
  m_db = m_host.createDatabase(true, 0);
  VySmartPtr<VyMemoryStream> s = dwgIoStream(dwgHead("AC1018"));
  m_db->readStream(s.get(), false, nullptr, VyString(), 0);
  const VyDbHostAppProgressMeter* meter = m_host.progressMeter();
  EXPECT_EQ(meter->startCount(), 1);
  EXPECT_EQ(meter->displayText().toUtf8(), "Resolving header round trip...");
  EXPECT_FALSE(meter->isRunning());
}

// The file dependency list of a database whose referenced drawings sit in a folder of their own.
class DwgIoFileDependencies : public DwgIoReadEntry {
protected:
  void SetUp() override {
    DwgIoReadEntry::SetUp();
    m_ownInfoClass = !VyFileDependencyInfo::desc();
    if (m_ownInfoClass)
      VyFileDependencyInfo::rxInit();
    m_root = std::filesystem::temp_directory_path() /
             ("plotmeld-dbio-filedep-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    m_db = newDatabase();
    m_manager = m_db->fileDependencyManager();
  }
  void TearDown() override {
    m_db = nullptr;
    if (m_ownInfoClass)
      VyFileDependencyInfo::rxUninit();
    std::filesystem::remove_all(m_root);
    DwgIoReadEntry::TearDown();
  }
  VyString write(const char* name, const std::string& bytes) const {
    std::ofstream(m_root / name, std::ios::binary) << bytes;
    return VyString::fromUtf8((m_root / name).string().c_str());
  }

  std::filesystem::path m_root;
  VyFileDependencyManager* m_manager = nullptr;
  bool m_ownInfoClass = false;
};

// A database's file dependency manager reads a referenced drawing through the read entry: the
// check of an external reference takes that drawing's GUIDs.
TEST_F(DwgIoFileDependencies, ChecksReadReferencedDrawingsThroughTheReadEntry) {
  const std::string text = dxfLoaderText({{0, "SECTION"},
                                          {2, "HEADER"},
                                          {9, "$ACADVER"},
                                          {1, "AC1018"},
                                          {9, "$FINGERPRINTGUID"},
                                          {2, "{11111111-2222-3333-4444-555555555555}"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "ENTITIES"},
                                          {0, "ENDSEC"},
                                          {0, "EOF"}});
  const VyString sitePath = write("site.dxf", text);
  const VyString folderPath = VyString::fromUtf8(m_root.string().c_str());
  VyFileDependencyManager* manager = m_manager;
  const int32_t site = manager->createEntry(VyString(u"Acad:XRef"), sitePath);
  const int32_t folder = manager->createEntry(VyString(u"Acad:XRef"), folderPath);
  EXPECT_EQ(manager->updateEntry(site), eOk);
  // A folder is never taken for a drawing: its entry is not found and goes.
  EXPECT_EQ(manager->updateEntry(folder), eKeyNotFound);

  VySmartPtr<VyFileDependencyInfo> entry;
  ASSERT_EQ(manager->getEntry(site, entry, true), eOk);
  EXPECT_EQ(entry->fingerprintGuid.toUtf8(), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(entry->lastError, eOk);
  EXPECT_EQ(manager->getEntry(folder, entry, true), eInvalidIndex);
}

// A walk down the reference tree reads the referenced drawing through the read entry: the files
// that drawing's objects registered as it was read follow the reference, as copies.
TEST_F(DwgIoFileDependencies, WalkReadsReferencedDrawingsThroughTheReadEntry) {
  const VyString fontPath = write("notes.shx", "font");
  const std::string font = fontPath.toUtf8();
  const std::string text = dxfLoaderText({{0, "SECTION"},
                                          {2, "HEADER"},
                                          {9, "$ACADVER"},
                                          {1, "AC1018"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "TABLES"},
                                          {0, "TABLE"},
                                          {2, "STYLE"},
                                          {5, "3"},
                                          {330, "0"},
                                          {100, "AcDbSymbolTable"},
                                          {70, "1"},
                                          {0, "STYLE"},
                                          {5, "12"},
                                          {330, "3"},
                                          {100, "AcDbSymbolTableRecord"},
                                          {100, "AcDbTextStyleTableRecord"},
                                          {2, "Notes"},
                                          {70, "0"},
                                          {40, "0.0"},
                                          {41, "1.0"},
                                          {50, "0.0"},
                                          {71, "0"},
                                          {42, "2.5"},
                                          {3, font.c_str()},
                                          {4, ""},
                                          {0, "ENDTAB"},
                                          {0, "ENDSEC"},
                                          {0, "EOF"}});
  const VyString sitePath = write("site.dxf", text);
  VyFileDependencyManager* manager = m_manager;
  const int32_t site = manager->createEntry(VyString(u"Acad:XRef"), sitePath);

  std::vector<int32_t> walked;
  manager->iteratorInitialize(VyString(), false, false, true);
  for (int32_t index = manager->iteratorNext(); index != 0 && walked.size() < 16;
       index = manager->iteratorNext())
    walked.push_back(index);
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_EQ(walked[0], site);
  EXPECT_GT(walked[1], VyFileDependencyManager::kNestedIndexBase);
  VySmartPtr<VyFileDependencyInfo> entry;
  ASSERT_EQ(manager->getEntry(walked[1], entry, true), eOk);
  EXPECT_EQ(entry->feature.toUtf8(), "Acad:Text");
  EXPECT_TRUE(entry->fullFileName == fontPath);
  // A second walk reads nothing again and reports the copy as before.
  manager->iteratorInitialize(VyString(), false, false, true);
  EXPECT_EQ(manager->iteratorNext(), site);
  EXPECT_EQ(manager->iteratorNext(), walked[1]);
  EXPECT_EQ(manager->iteratorNext(), 0);
}

} // namespace
