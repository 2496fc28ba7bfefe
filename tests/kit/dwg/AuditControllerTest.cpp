// The whole-database audit: a new drawing audits clean; wrong entries of the named-objects
// dictionary, cyclic block references and a bad current layer are found, reported and, when the
// audit fixes, repaired.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/services/VyDbAuditController.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

std::string auditCtlUtf8(const VyString& text) { return text.toUtf8(); }

class AuditCtlTest : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_db->initialize(0);
  }

  template <class T>
  static VySmartPtr<T> auditCtlOpen(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<T>(T::cast(o.get()));
  }

  // Puts the object under the key of the dictionary (the named-objects one when null).
  VyDbObjectId putEntry(const VyDbObjectId& dictId, const char16_t* key, VyDbObject* object) {
    const VyDbObjectId id = dictId.isNull() ? m_db->namedObjectsDictionaryId() : dictId;
    return auditCtlOpen<VyDbDictionary>(id, kVyDbForWrite)->setAt(VyString(key), object);
  }
  VyDbObjectId subDictionary(const char16_t* key) {
    return auditCtlOpen<VyDbDictionary>(m_db->namedObjectsDictionaryId())->getAt(VyString(key));
  }
  static VySmartPtr<VyDbObject> newXrecord() {
    return VySmartPtr<VyDbObject>(new VyDbXrecord(), kVyRxObjAttach);
  }
  static VySmartPtr<VyDbObject> newDictionary() {
    return VySmartPtr<VyDbObject>(new VyDbDictionary(), kVyRxObjAttach);
  }

  VyDbObjectId addBlock(const char16_t* name) {
    VySmartPtr<VyDbBlockTableRecord> block = VyDbBlockTableRecord::createNew();
    block->setName(VyString(name));
    return auditCtlOpen<VyDbBlockTable>(m_db->blockTableId(), kVyDbForWrite)->add(block.get());
  }
  VyDbObjectId addReference(const VyDbObjectId& ownerBlock, const VyDbObjectId& blockId) {
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    return auditCtlOpen<VyDbBlockTableRecord>(ownerBlock, kVyDbForWrite)->appendEntity(r.get());
  }

  // The whole audit through the database, as a host runs it.
  void runAudit(VyDbAuditInfo& info) { m_db->audit(&info); }

  VyDbHostAppServices& host() { return m_host; }
};

// ---- A clean drawing ----

TEST_F(AuditCtlTest, NewDrawingAuditsWithoutErrorsInBothModes) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "not fixing");
    VyDbAuditInfo info(fix);
    runAudit(info);
    EXPECT_EQ(info.numErrors(), 0);
    EXPECT_EQ(info.numFixes(), 0);
    for (uint32_t i = 0; i < info.messages().length(); ++i)
      ADD_FAILURE() << auditCtlUtf8(info.messages()[i].name) << " | "
                    << auditCtlUtf8(info.messages()[i].value);
    ASSERT_EQ(info.infoLines().length(), 2u);
    EXPECT_EQ(auditCtlUtf8(info.infoLines()[1]), "Total errors found during audit 0, fixed 0");
    const std::string audited = auditCtlUtf8(info.infoLines()[0]);
    EXPECT_NE(audited.find(" objects audited"), std::string::npos) << audited;
    // The tables, their records, the dictionaries and the layouts: far more than the header and
    // the nine tables alone.
    EXPECT_GT(std::stoi(audited), 30) << audited;
    // The pass leaves no marks behind.
    m_db->forEachStub(
        [](VyDbStub* stub, void*) { EXPECT_FALSE(stub->hasFlags(VyDbStub::kHandledInSave)); },
        nullptr);
    // The database's audit information is its own again afterwards.
    EXPECT_EQ(m_db->auditInfo(), nullptr);
  }
}

TEST_F(AuditCtlTest, OwnedObjectsAreAuditedOnceThroughTheirOwners) {
  VyDbAuditController first;
  VyDbAuditInfo info;
  first.auditDatabase(m_db.get(), &info);
  const int32_t before = first.numAudited();
  // An entity in model space and a sub-dictionary with one entry: three more objects, each
  // reached only through what owns it.
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->setBlockTableRecord(addBlock(u"AUDITCTL_OWNED"));
  auditCtlOpen<VyDbBlockTableRecord>(m_db->modelSpaceId(), kVyDbForWrite)->appendEntity(r.get());
  r = nullptr;
  const VyDbObjectId sub = putEntry(VyDbObjectId(), u"AUDITCTL_SUB", newDictionary().get());
  putEntry(sub, u"ONE", newXrecord().get());
  VyDbAuditController second;
  second.auditDatabase(m_db.get(), &info);
  // The new block record adds itself, its begin and end markers: 3; the reference, the
  // dictionary and its entry: 3.
  EXPECT_EQ(second.numAudited(), before + 6);
  EXPECT_EQ(info.numErrors(), 0);
}

// ---- The named-objects dictionary ----

struct AuditCtlEntryCase {
  const char* label;
  const char16_t* subKey;   // the sub-dictionary the wrong object goes into; null: the root
  const char16_t* entryKey; // its key there
  bool dictionaryObject;    // a dictionary instead of an xrecord
  const char* name;         // the four reported texts
  const char* value;
  const char* validation;
  const char* outcome;
};

class AuditCtlEntryTest : public AuditCtlTest,
                          public ::testing::WithParamInterface<AuditCtlEntryCase> {};

TEST_P(AuditCtlEntryTest, WrongClassIsReportedAndErasedOnlyWhenFixing) {
  const AuditCtlEntryCase& c = GetParam();
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "not fixing");
    const VyDbObjectId dictId = c.subKey ? subDictionary(c.subKey) : VyDbObjectId();
    ASSERT_TRUE(!c.subKey || !dictId.isNull());
    VySmartPtr<VyDbObject> wrong = c.dictionaryObject ? newDictionary() : newXrecord();
    const VyDbObjectId wrongId = putEntry(dictId, c.entryKey, wrong.get());
    wrong = nullptr;
    VyDbAuditInfo info(fix);
    runAudit(info);
    EXPECT_EQ(info.numErrors(), 1);
    EXPECT_EQ(info.numFixes(), fix ? 1 : 0);
    ASSERT_EQ(info.messages().length(), 1u);
    const VyDbAuditInfo::Message& m = info.messages()[0];
    EXPECT_EQ(auditCtlUtf8(m.name), c.name);
    EXPECT_EQ(auditCtlUtf8(m.value), c.value);
    EXPECT_EQ(auditCtlUtf8(m.validation), c.validation);
    EXPECT_EQ(auditCtlUtf8(m.defaultValue), c.outcome);
    EXPECT_EQ(wrongId.isErased(), fix);
    // Left in place, it is found again; once erased, the next audit is clean.
    VyDbAuditInfo again(false);
    runAudit(again);
    EXPECT_EQ(again.numErrors(), fix ? 0 : 1);
    if (!fix)
      auditCtlOpen<VyDbObject>(wrongId, kVyDbForWrite)->erase(true);
  }
}

INSTANTIATE_TEST_SUITE_P(
    AuditCtl, AuditCtlEntryTest,
    ::testing::Values(
        AuditCtlEntryCase{"layout dictionary entry", u"ACAD_LAYOUT", u"NotALayout", false,
                          "ACAD_LAYOUT Dictionary", "Entry object NotALayout",
                          "Object of class AcDbXrecord can't be cast to AcDbLayout.", "Removed"},
        AuditCtlEntryCase{"plot style name entry", u"ACAD_PLOTSTYLENAME", u"Odd", false,
                          "ACAD_PLOTSTYLENAME Dictionary", "Entry object Odd",
                          "Object of class AcDbXrecord can't be cast to AcDbPlaceHolder.",
                          "Removed"},
        AuditCtlEntryCase{"scale list entry", u"ACAD_SCALELIST", u"A9", true,
                          "ACAD_SCALELIST Dictionary", "Entry object A9",
                          "Object of class AcDbDictionary can't be cast to AcDbScale.", "Removed"},
        AuditCtlEntryCase{"drawing properties", nullptr, u"DWGPROPS", true,
                          "AcDbDictionary (DWGPROPS)", "AcDbXrecord", "Removed", ""},
        AuditCtlEntryCase{"header round trip", nullptr, u"ACDBHEADERROUNDTRIPXREC", false,
                          "AcDbXrecord (ACDBHEADERROUNDTRIPXREC)", "AcDbDictionary", "Removed", ""},
        AuditCtlEntryCase{"variable dictionary container", nullptr, u"AcDbVariableDictionary",
                          false, "AcDbXrecord (AcDbVariableDictionary)", "AcDbDictionary",
                          "Removed", ""}),
    [](const ::testing::TestParamInfo<AuditCtlEntryCase>& info) {
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
          name += *p;
      return name;
    });

TEST_F(AuditCtlTest, EntriesAreNotExaminedWhileTheirClassIsNotRegistered) {
  ASSERT_EQ(vyrxClassDictionary()->getAt(VyString(u"AcDbBackground")), nullptr);
  const VyDbObjectId backgrounds =
      putEntry(VyDbObjectId(), u"ACAD_BACKGROUND", newDictionary().get());
  const VyDbObjectId entry = putEntry(backgrounds, u"Sky", newXrecord().get());
  VyDbAuditInfo info(true);
  runAudit(info);
  EXPECT_EQ(info.numErrors(), 0);
  EXPECT_FALSE(entry.isErased());
}

TEST_F(AuditCtlTest, MissingScaleListIsMadeAgain) {
  const VyDbObjectId old = subDictionary(u"ACAD_SCALELIST");
  ASSERT_FALSE(old.isNull());
  auditCtlOpen<VyDbObject>(old, kVyDbForWrite)->erase(true);
  auditCtlOpen<VyDbDictionary>(m_db->namedObjectsDictionaryId(), kVyDbForWrite)
      ->remove(VyString(u"ACAD_SCALELIST"));
  VyDbAuditInfo info(false);
  runAudit(info);
  EXPECT_EQ(info.numErrors(), 0);
  const VyDbObjectId made = subDictionary(u"ACAD_SCALELIST");
  ASSERT_FALSE(made.isNull());
  EXPECT_GT(auditCtlOpen<VyDbDictionary>(made)->numEntries(), 0u);
}

TEST_F(AuditCtlTest, NamedObjectsStepRefusesAnObjectThatIsNoDictionary) {
  const VyDbObjectId xrec = putEntry(VyDbObjectId(), u"AUDITCTL_X", newXrecord().get());
  VyDbAuditController controller;
  VyDbAuditInfo info;
  controller.startDbLoading(m_db.get(), nullptr);
  controller.setAuditInfo(&info);
  VyDbAuditFiler filer(&controller);
  EXPECT_EQ(
      dbObjTestErrorCode([&] { controller.auditNamedObjectsDictionary(xrec, &info, &filer); }),
      eNotThatKindOfClass);
  // A null id ends the step quietly.
  EXPECT_NO_THROW(controller.auditNamedObjectsDictionary(VyDbObjectId(), &info, &filer));
  EXPECT_EQ(info.numErrors(), 0);
}

// ---- Block references ----

TEST_F(AuditCtlTest, CyclicBlockReferencesAreFoundAndBrokenWhenFixing) {
  struct Case {
    const char* label;
    bool selfReference;
  };
  const Case cases[] = {{"two blocks", false}, {"one block", true}};
  int round = 0;
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (fix ? ", fixing" : ", not fixing"));
      const std::u16string suffix = u"_" + std::u16string(1, char16_t(u'0' + round++));
      const std::u16string nameA = u"AUDITCTL_A" + suffix;
      const std::u16string nameB = u"AUDITCTL_B" + suffix;
      const VyDbObjectId a = addBlock(nameA.c_str());
      const VyDbObjectId b = c.selfReference ? a : addBlock(nameB.c_str());
      addReference(m_db->modelSpaceId(), a);
      const VyDbObjectId ab = addReference(a, b);
      const VyDbObjectId ba = c.selfReference ? ab : addReference(b, a);
      VyDbAuditInfo info(fix);
      runAudit(info);
      EXPECT_EQ(info.numErrors(), 1);
      EXPECT_EQ(info.numFixes(), fix ? 1 : 0);
      ASSERT_EQ(info.messages().length(), 1u);
      const VyDbAuditInfo::Message& m = info.messages()[0];
      const std::string value = auditCtlUtf8(m.value);
      EXPECT_EQ(value.rfind("Reference to Block AUDITCTL_", 0), 0u) << value;
      EXPECT_NE(value.find(" is cyclic"), std::string::npos) << value;
      EXPECT_EQ(auditCtlUtf8(m.validation), "Invalid");
      EXPECT_EQ(auditCtlUtf8(m.defaultValue), "Removed");
      EXPECT_EQ(auditCtlUtf8(m.name).rfind("AcDbBlockReference", 0), 0u) << auditCtlUtf8(m.name);
      // Exactly one reference of the cycle goes when fixing.
      EXPECT_EQ(int(ab.isErased()) + int(c.selfReference ? 0 : ba.isErased()), fix ? 1 : 0);
      VyDbAuditInfo again(true);
      runAudit(again);
      EXPECT_EQ(again.numErrors(), fix ? 0 : 1);
    }
  }
}

TEST_F(AuditCtlTest, ReferencesWithoutACycleAreNoError) {
  // A diamond: model space -> A, B; A -> C; B -> C; C shared but not cyclic.
  const VyDbObjectId a = addBlock(u"AUDITCTL_DA");
  const VyDbObjectId b = addBlock(u"AUDITCTL_DB");
  const VyDbObjectId c = addBlock(u"AUDITCTL_DC");
  addReference(m_db->modelSpaceId(), a);
  addReference(m_db->modelSpaceId(), b);
  addReference(a, c);
  addReference(b, c);
  addReference(c, addBlock(u"AUDITCTL_DD"));
  VyDbAuditInfo info(true);
  runAudit(info);
  EXPECT_EQ(info.numErrors(), 0);
}

// ---- Header variables ----

TEST_F(AuditCtlTest, CurrentLayerThatIsGoneIsResetToLayerZeroWhenFixing) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "not fixing");
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    layer->setName(VyString(fix ? u"AUDITCTL_L1" : u"AUDITCTL_L0"));
    const VyDbObjectId layerId =
        auditCtlOpen<VyDbSymbolTable>(m_db->layerTableId(), kVyDbForWrite)->add(layer.get());
    layer = nullptr;
    m_db->setCLAYER(layerId);
    // Erased behind the header's back, as a damaged file leaves it.
    auditCtlOpen<VyDbObject>(layerId, kVyDbForWrite)->erase(true);
    ASSERT_TRUE(m_db->getCLAYER().isErased());
    VyDbAuditInfo info(fix);
    runAudit(info);
    EXPECT_EQ(info.numErrors(), 1);
    EXPECT_EQ(info.numFixes(), fix ? 1 : 0);
    ASSERT_EQ(info.messages().length(), 1u);
    const VyDbAuditInfo::Message& m = info.messages()[0];
    EXPECT_EQ(auditCtlUtf8(m.name), "Database header");
    EXPECT_EQ(auditCtlUtf8(m.value), "CLAYER");
    EXPECT_EQ(auditCtlUtf8(m.validation), "Invalid");
    EXPECT_EQ(auditCtlUtf8(m.defaultValue), "Set to default Layer \"0\"");
    EXPECT_EQ(m_db->getCLAYER() == m_db->layerZeroId(), fix);
  }
}

// ---- The service and the controller object ----

TEST_F(AuditCtlTest, ServiceRefusesAMissingAuditInformation) {
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbAuditDatabase(m_db.get(), nullptr); }),
            eNullObjectPointer);
  VyDbAuditInfo info;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbAuditDatabase(nullptr, &info); }), eInvalidInput);
}

TEST_F(AuditCtlTest, PassRunsTheHostsMeterWithItsTextAndHandsItBack) {
  struct MeterHost : VyDbHostAppServices {
    int32_t released = 0;
    bool runningWhenReleased = true;
    void releaseProgressMeter(VyDbHostAppProgressMeter* meter) override {
      ++released;
      runningWhenReleased = meter->isRunning();
    }
  } meterHost;
  m_db->setHostServices(&meterHost);
  VyDbHostAppProgressMeter* meter = meterHost.progressMeter();
  VyDbAuditInfo info;
  EXPECT_GT(vyDbAuditDatabase(m_db.get(), &info), 0);
  EXPECT_EQ(auditCtlUtf8(meter->displayText()), "Auditing...");
  EXPECT_EQ(meter->startCount(), 1);
  EXPECT_FALSE(meter->isRunning());
  EXPECT_EQ(meterHost.released, 1);
  EXPECT_FALSE(meterHost.runningWhenReleased);
  m_db->setHostServices(&host());
}

TEST_F(AuditCtlTest, HeapControllerIsCountedAndGoesWithItsLastReference) {
  struct Probe : VyDbAuditController {
    bool* gone = nullptr;
    ~Probe() override { *gone = true; }
  };
  bool gone = false;
  auto* heap = new VyRxObjectImpl<Probe>();
  heap->gone = &gone;
  EXPECT_EQ(heap->referenceCount(), 1u);
  heap->addReference();
  EXPECT_EQ(heap->referenceCount(), 2u);
  heap->releaseReference();
  EXPECT_FALSE(gone);
  heap->releaseReference();
  EXPECT_TRUE(gone);
}

TEST_F(AuditCtlTest, AuditFilerQueuesOwnedIdsOnly) {
  VyDbAuditController controller;
  controller.startDbLoading(m_db.get(), nullptr);
  VyDbAuditFiler filer(&controller);
  EXPECT_EQ(filer.filerType(), kVyDbIdFiler);
  EXPECT_EQ(filer.database(), m_db.get());
  controller.clearAuditMarks();
  const VyDbObjectId soft = m_db->layerZeroId();
  const VyDbObjectId hard = m_db->modelSpaceId();
  const VyDbObjectId pointer = m_db->byLayerLinetypeId();
  filer.writeSoftPointerId(pointer);
  filer.writeHardPointerId(pointer);
  filer.writeSoftOwnershipId(soft);
  filer.writeHardOwnershipId(hard);
  filer.writeHardOwnershipId(hard); // queued once
  VyDbObjectId id;
  std::vector<VyDbObjectId> queued;
  while (controller.popOwnedId(id))
    queued.push_back(id);
  EXPECT_EQ(queued, (std::vector<VyDbObjectId>{soft, hard}));
  controller.clearAuditMarks();
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.readInt32(); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.readHardOwnershipId(); }), eNotApplicable);
}

} // namespace
