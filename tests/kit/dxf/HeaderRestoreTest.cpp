// Restoring header variables from the variable dictionary after a read: the readings of the
// stored texts, the conversions, the per-variable guard with its report, the key renames and
// removals, the colour and material dictionaries of the round-trip dictionary, the restore of
// later drawings and the strip step before a save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/dxf/roundtrip/VyDbHeaderRestore.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyString.h"

namespace {

// A database with a named-objects dictionary and a host that keeps its warnings.
class HeaderRestoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    m_host.clearWarnings();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_nodId = m_db->registerObject(nod.get());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_nodId);
  }
  void TearDown() override {
    m_db = nullptr;
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id) {
    return VySmartPtr<VyDbDictionary>(id.openOrThrow(kVyDbForWrite));
  }
  // A dictionary under the key of the named-objects dictionary (made when missing).
  VyDbObjectId subDict(const char16_t* key) {
    VySmartPtr<VyDbDictionary> nod = openDict(m_nodId);
    VyDbObjectId id = nod->getIdByKey(VyString(key));
    if (id.isNull()) {
      VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
      id = nod->putEntry(VyString(key), made.get());
    }
    return id;
  }
  VyDbObjectId varDictId() { return subDict(u"AcDbVariableDictionary"); }
  // A new runtime and database, for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }
  void putVar(const char16_t* key, const char16_t* text) {
    VySmartPtr<VyDbDictionary> dict = openDict(varDictId());
    VySmartPtr<VyDbDictionaryVar> var(new VyDbDictionaryVar(), kVyRxObjAttach);
    dict->putEntry(VyString(key), var.get());
    var->setValue(VyString(text));
  }
  VyDbObjectId putXrecord(const VyDbObjectId& dictId, const char16_t* key, const VyResBuf* chain) {
    VySmartPtr<VyDbDictionary> dict = openDict(dictId);
    VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
    const VyDbObjectId id = dict->putEntry(VyString(key), xrec.get());
    xrec->setDataChain(chain);
    return id;
  }
  bool hasKey(const VyDbObjectId& dictId, const char16_t* key) {
    VySmartPtr<VyDbObject> object = dictId.openOrThrow(kVyDbForRead);
    return static_cast<VyDbDictionary*>(object.get())->hasKey(VyString(key));
  }
  std::string varText(const char16_t* key) {
    VySmartPtr<VyDbObject> object = varDictId().openOrThrow(kVyDbForRead);
    VySmartPtr<VyDbObject> entry =
        static_cast<VyDbDictionary*>(object.get())->getAtAndOpen(VyString(key), kVyDbForRead);
    return VySmartPtr<VyDbDictionaryVar>(entry)->value().toUtf8();
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i)
      out.push_back(all[i].toUtf8());
    return out;
  }
  static std::string refusal(const char* key) {
    return std::string("Cannot set ") + key + " to that value.";
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_nodId;
};

int32_t restoreErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const VyError& e) {
    return e.code();
  }
  return 0;
}

// ---- Readings and conversions ----

TEST_F(HeaderRestoreTest, IntegerReadingStopsAtTheFirstNonDigitAndNeverWraps) {
  struct Case {
    const char16_t* text;
    bool hasValue;
    int32_t value;
    int32_t error;
  };
  const Case cases[] = {
      {u"", false, 0, 0},
      {u" \t+12abc", true, 12, 0},
      {u"abc", true, 0, 0},
      {u"-7", true, -7, 0},
      {u"2147483647", true, 2147483647, 0},
      {u"-2147483648", true, INT32_MIN, 0},
      {u"2147483648", false, 0, 145},
      {u"99999999999", false, 0, 145},
  };
  for (const Case& c : cases) {
    int32_t value = 1234;
    bool got = false;
    const int32_t error =
        restoreErrorCode([&] { got = vyDbVarTextToInt(VyString(c.text), value); });
    SCOPED_TRACE(VyString(c.text).toUtf8());
    EXPECT_EQ(error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.hasValue);
      EXPECT_EQ(value, c.hasValue ? c.value : 1234);
    }
  }
  int16_t narrow = 0;
  EXPECT_EQ(restoreErrorCode(
                [&] { vyDbVarTextToInt16(VyString(u"LAYEREVAL"), VyString(u"65538"), narrow); }),
            eInvalidInput);
  int8_t tiny = 0;
  EXPECT_EQ(
      restoreErrorCode([&] { vyDbVarTextToInt8(VyString(u"DWFFRAME"), VyString(u"128"), tiny); }),
      eInvalidInput);
  EXPECT_TRUE(vyDbVarTextToInt8(VyString(u"DWFFRAME"), VyString(u"-128"), tiny));
  EXPECT_EQ(tiny, -128);
}

TEST_F(HeaderRestoreTest, TransparencyTextsGiveTheirWords) {
  struct Case {
    const char16_t* text;
    uint32_t word;
    int32_t error;
  };
  const Case cases[] = {
      {u"  bylayer ", 0u, 0},
      {u"ByBlock", 0x01000000u, 0},
      {u".", 0x03000000u, 0},
      {u"0", 0x020000FFu, 0},
      {u"50", 0x0200007Fu, 0},
      {u"90", 0x02000019u, 0},
      {u"", 0u, 5},
      {u"91", 0u, 145},
      {u"-5", 0u, 145},
      {u"5.5", 0u, 145},
      {u"5%", 0u, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.text).toUtf8());
    VyCmTransparency t;
    EXPECT_EQ(restoreErrorCode([&] { t = vyDbTextToTransparency(VyString(c.text)); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(t.serializeOut(), c.word);
    }
  }
  EXPECT_EQ(vyDbTextToTransparencyWord(VyString(u"")).serializeOut(), 0u);
  EXPECT_EQ(vyDbTextToTransparencyWord(VyString(u"33554687")).serializeOut(), 0x020000FFu);
  EXPECT_EQ(vyDbTextToTransparencyWord(VyString(u"-16777216")).serializeOut(), 0xFF000000u);
  EXPECT_EQ(restoreErrorCode([] { vyDbTextToTransparencyWord(VyString(u"4294967296")); }),
            eOutOfRange);
}

// ---- Values accepted and refused ----

struct HeaderRestoreAccepted {
  const char16_t* key;
  const char16_t* text;
  std::function<bool(VyDbDatabase*)> holds;
};

TEST_F(HeaderRestoreTest, AcceptedTextsReachTheirSetters) {
  const HeaderRestoreAccepted cases[] = {
      {u"LAYERNOTIFY", u"-63", [](VyDbDatabase* d) { return d->getLAYERNOTIFY() == -63; }},
      {u"INTERSECTIONCOLOR", u"257",
       [](VyDbDatabase* d) { return d->getINTERSECTIONCOLOR() == 257; }},
      {u"FRAME", u"3", [](VyDbDatabase* d) { return d->getFRAME() == 3; }},
      {u"DXEVAL", u"511", [](VyDbDatabase* d) { return d->getDXEVAL() == 511; }},
      {u"LAYEREVAL", u"abc", [](VyDbDatabase* d) { return d->getLAYEREVAL() == 0; }},
      {u"HALOGAP", u" 12abc", [](VyDbDatabase* d) { return d->getHALOGAP() == 12; }},
      {u"ANNOALLVISIBLE", u"0", [](VyDbDatabase* d) { return !d->getANNOALLVISIBLE(); }},
      {u"HIDETEXT", u"-2", [](VyDbDatabase* d) { return d->getHIDETEXT(); }},
      {u"HPORIGIN", u"1.5, 2.5",
       [](VyDbDatabase* d) { return d->getHPORIGIN().isEqualTo(VyGePoint2d(1.5, 2.5)); }},
      {u"HPORIGIN", u"1,2,3",
       [](VyDbDatabase* d) { return d->getHPORIGIN().isEqualTo(VyGePoint2d(1, 2)); }},
      {u"VSADRAFTANGLEHIGH", u"90.00000000005",
       [](VyDbDatabase* d) { return d->getVSADRAFTANGLEHIGH() == 90.00000000005; }},
      {u"MSOLESCALE", u"0", [](VyDbDatabase* d) { return d->getMSOLESCALE() == 0.0; }},
      {u"HPTRANSPARENCY", u"50",
       [](VyDbDatabase* d) { return d->getHPTRANSPARENCY().serializeOut() == 0x0200007Fu; }},
      {u"HPCOLOR", u"red", [](VyDbDatabase* d) { return d->getHPCOLOR().colorIndex() == 1; }},
      {u"CETRANSPARENCY", u"",
       [](VyDbDatabase* d) { return d->getCETRANSPARENCY().serializeOut() == 0u; }},
      {u"DIMLAYER", u"", [](VyDbDatabase* d) { return d->getDIMLAYER().isEmpty(); }},
      {u"XREFOVERRIDE", u"1.9", [](VyDbDatabase* d) { return d->getXREFOVERRIDE() == 1; }},
      {u"CENTERLTSCALE", u"0.5", [](VyDbDatabase* d) { return d->getCENTERLTSCALE() == 0.5; }},
      {u"CENTERMARKEXE", u"x", [](VyDbDatabase* d) { return !d->getCENTERMARKEXE(); }},
  };
  for (const HeaderRestoreAccepted& c : cases) {
    SCOPED_TRACE(VyString(c.key).toUtf8() + " = " + VyString(c.text).toUtf8());
    fresh();
    // Away from the values the cases expect, so that each one shows a change.
    m_db->setHIDETEXT(false);
    m_db->setINTERSECTIONCOLOR(1);
    m_db->setFRAME(0);
    m_db->setCETRANSPARENCY(VyCmTransparency(0x01000000u));
    ASSERT_FALSE(c.holds(m_db.get()));
    putVar(c.key, c.text);
    vyDbRestoreRoundTripVars(m_db.get(), 0);
    EXPECT_TRUE(c.holds(m_db.get()));
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(hasKey(varDictId(), c.key));
  }
}

struct HeaderRestoreRefused {
  const char* name;
  const char16_t* text;
  std::function<double(VyDbDatabase*)> value;
};

// Each refusal leaves the variable as it was, warns once with the variable's name and keeps the
// stored text for the next save. Numbers are never narrowed or clamped into range.
TEST_F(HeaderRestoreTest, RefusedTextsAreReportedAndKept) {
  const HeaderRestoreRefused cases[] = {
      {"LAYERNOTIFY", u"64", [](VyDbDatabase* d) { return d->getLAYERNOTIFY(); }},
      {"LAYERNOTIFY", u"-64", [](VyDbDatabase* d) { return d->getLAYERNOTIFY(); }},
      {"INTERSECTIONCOLOR", u"258", [](VyDbDatabase* d) { return d->getINTERSECTIONCOLOR(); }},
      {"PDFFRAME", u"3", [](VyDbDatabase* d) { return d->getPDFFRAME(); }},
      {"POINTCLOUDPOINTSIZE", u"0", [](VyDbDatabase* d) { return d->getPOINTCLOUDPOINTSIZE(); }},
      {"POINTCLOUDPOINTSIZE", u"11", [](VyDbDatabase* d) { return d->getPOINTCLOUDPOINTSIZE(); }},
      {"VSADRAFTANGLEHIGH", u"90.001", [](VyDbDatabase* d) { return d->getVSADRAFTANGLEHIGH(); }},
      {"MSOLESCALE", u"-0.5", [](VyDbDatabase* d) { return d->getMSOLESCALE(); }},
      {"LAYEREVAL", u"65538", [](VyDbDatabase* d) { return d->getLAYEREVAL(); }},
      {"LAYEREVAL", u"99999999999", [](VyDbDatabase* d) { return d->getLAYEREVAL(); }},
      {"DWFFRAME", u"258", [](VyDbDatabase* d) { return d->getDWFFRAME(); }},
      {"EXPORTPAPERSPACE", u"65536", [](VyDbDatabase* d) { return d->getEXPORTPAPERSPACE(); }},
      {"VSAZEBRASIZE", u"40000", [](VyDbDatabase* d) { return d->getVSAZEBRASIZE(); }},
      {"HPTRANSPARENCY", u"",
       [](VyDbDatabase* d) { return double(d->getHPTRANSPARENCY().serializeOut()); }},
      {"HPTRANSPARENCY", u"95",
       [](VyDbDatabase* d) { return double(d->getHPTRANSPARENCY().serializeOut()); }},
      {"HPCOLOR", u"257", [](VyDbDatabase* d) { return double(d->getHPCOLOR().colorIndex()); }},
      {"CETRANSPARENCY", u"50331648",
       [](VyDbDatabase* d) { return double(d->getCETRANSPARENCY().serializeOut()); }},
      {"XREFOVERRIDE", u"2", [](VyDbDatabase* d) { return d->getXREFOVERRIDE(); }},
      {"CENTERLTSCALE", u"abc", [](VyDbDatabase* d) { return d->getCENTERLTSCALE(); }},
      {"SECTIONOFFSETINC", u"1e999", [](VyDbDatabase* d) { return d->getSECTIONOFFSETINC(); }},
  };
  for (const HeaderRestoreRefused& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + VyString(c.text).toUtf8());
    fresh();
    const VyString key = VyString::fromUtf8(c.name);
    const double before = c.value(m_db.get());
    putVar(key.c_str(), c.text);
    vyDbRestoreRoundTripVars(m_db.get(), 0);
    EXPECT_EQ(c.value(m_db.get()), before);
    EXPECT_EQ(warnings(), std::vector<std::string>{refusal(c.name)});
    EXPECT_TRUE(hasKey(varDictId(), key.c_str()));
  }
}

TEST_F(HeaderRestoreTest, EmptyTextOfANumberSetsNothingButATextVariableTakesIt) {
  putVar(u"CENTEREXE", u"");
  putVar(u"LAYEREVAL", u"");
  putVar(u"HPORIGIN", u"1.5");
  putVar(u"CENTERLAYER", u"");
  const double exe = m_db->getCENTEREXE();
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getCENTEREXE(), exe);
  EXPECT_EQ(m_db->getLAYEREVAL(), 1);
  EXPECT_TRUE(m_db->getHPORIGIN().isEqualTo(VyGePoint2d(0, 0)));
  EXPECT_TRUE(m_db->getCENTERLAYER().isEmpty());
  EXPECT_TRUE(warnings().empty());
}

// ---- The report ----

TEST_F(HeaderRestoreTest, AuditReportsAndErasesOnlyWhenItFixes) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "not fixing");
    fresh();
    VyDbAuditInfo audit(fix);
    m_db->setAuditInfo(&audit);
    putVar(u"XREFOVERRIDE", u"7");
    vyDbRestoreRoundTripVars(m_db.get(), 0);
    m_db->setAuditInfo(nullptr);
    ASSERT_EQ(audit.messages().length(), 1u);
    const VyDbAuditInfo::Message& m = audit.messages()[0];
    EXPECT_EQ(m.name.toUtf8(), "Database header");
    EXPECT_EQ(m.value.toUtf8(), "System Variable \"XREFOVERRIDE\"");
    EXPECT_EQ(m.validation.toUtf8(), "Invalid");
    EXPECT_EQ(m.defaultValue.toUtf8(), "Ignored");
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(audit.numFixes(), fix ? 1 : 0);
    EXPECT_EQ(hasKey(varDictId(), u"XREFOVERRIDE"), !fix);
    EXPECT_TRUE(warnings().empty());
  }
}

// ---- Keys, renames and removals ----

TEST_F(HeaderRestoreTest, ShortKeysAreReadUnderTheirLongNamesAndComeBack) {
  putVar(u"OBSCOLOR", u"5");
  putVar(u"OBSCUREDLTYPE", u"3");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getOBSCUREDCOLOR(), 5);
  EXPECT_EQ(m_db->getOBSCUREDLTYPE(), 3);
  EXPECT_TRUE(hasKey(varDictId(), u"OBSCOLOR"));
  EXPECT_TRUE(hasKey(varDictId(), u"OBSLTYPE"));
  EXPECT_FALSE(hasKey(varDictId(), u"OBSCUREDCOLOR"));
  EXPECT_FALSE(hasKey(varDictId(), u"OBSCUREDLTYPE"));
}

// An entry of another class is skipped with a report; the rest of the restore and the closing
// renames still run.
TEST_F(HeaderRestoreTest, WrongClassEntryIsSkippedAndTheRestoreGoesOn) {
  putVar(u"OBSCOLOR", u"4");
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1);
  rb->setString(VyString(u"2"));
  putXrecord(varDictId(), u"LAYEREVAL", rb.get());
  putVar(u"LAYERNOTIFY", u"7");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getLAYEREVAL(), 1);
  EXPECT_EQ(m_db->getLAYERNOTIFY(), 7);
  EXPECT_EQ(m_db->getOBSCUREDCOLOR(), 4);
  EXPECT_TRUE(hasKey(varDictId(), u"OBSCOLOR"));
  EXPECT_TRUE(hasKey(varDictId(), u"LAYEREVAL"));
  EXPECT_EQ(warnings(), std::vector<std::string>{refusal("LAYEREVAL")});
}

TEST_F(HeaderRestoreTest, IndexCtlKeepsItsTwoLowBits) {
  putVar(u"INDEXCTL", u"7");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(varText(u"INDEXCTL"), "3");
  EXPECT_EQ(m_db->getINDEXCTL(), 3);

  fresh();
  putVar(u"INDEXCTL", u"");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(varText(u"INDEXCTL"), "");
  EXPECT_EQ(m_db->getINDEXCTL(), 0);
}

TEST_F(HeaderRestoreTest, ClosingStepRemovesThreeKeysAndKeepsTheOthers) {
  putVar(u"PSOLWIDTH", u"0");
  putVar(u"PSOLHEIGHT", u"-1");
  putVar(u"CANNOSCALE", u"1:1");
  putVar(u"DIMASSOC", u"1");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_FALSE(hasKey(varDictId(), u"PSOLWIDTH"));
  EXPECT_FALSE(hasKey(varDictId(), u"PSOLHEIGHT"));
  EXPECT_FALSE(hasKey(varDictId(), u"CANNOSCALE"));
  EXPECT_TRUE(hasKey(varDictId(), u"DIMASSOC"));
  EXPECT_EQ(m_db->getDIMASSOC(), 1);
  EXPECT_EQ(m_db->getPSOLHEIGHT(), -1.0);
}

// The reader switches MSLTSCALE off before the restore; only an entry switches it on again, as
// releases before 2007 had no linetype scaling by annotation scale.
TEST_F(HeaderRestoreTest, MissingMsltscaleEntryLeavesTheValue) {
  m_db->setMSLTSCALE(false);
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_FALSE(m_db->getMSLTSCALE());

  fresh();
  m_db->setMSLTSCALE(false);
  putVar(u"HIDETEXT", u"0");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_FALSE(m_db->getMSLTSCALE());

  fresh();
  m_db->setMSLTSCALE(false);
  putVar(u"MSLTSCALE", u"1");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_TRUE(m_db->getMSLTSCALE());

  fresh();
  m_db->setOriginalFileVersion(25, 0);
  m_db->setMSLTSCALE(false);
  putVar(u"HIDETEXT", u"0");
  vyDbRestoreVarDictionary(m_db.get());
  EXPECT_FALSE(m_db->getMSLTSCALE());
}

// Small exporters write drawings without an OBJECTS section.
TEST_F(HeaderRestoreTest, DrawingWithoutNamedObjectsDictionaryRestoresNothing) {
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, VyDbObjectId());
  m_db->setMSLTSCALE(false);
  EXPECT_NO_THROW(vyDbRestoreRoundTripVars(m_db.get(), 0));
  EXPECT_FALSE(m_db->getMSLTSCALE());
  EXPECT_NO_THROW(vyDbRestoreVarDictionary(m_db.get()));
  EXPECT_NO_THROW(vyDbStripVarDictRoundTrip(m_db.get()));
  EXPECT_TRUE(warnings().empty());
}

// ---- Styles ----

TEST_F(HeaderRestoreTest, TableStyleByNameWithStandardForTheEmptyText) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1);
  rb->setString(VyString(u"x"));
  const VyDbObjectId styles = subDict(u"ACAD_TABLESTYLE");
  const VyDbObjectId standard = putXrecord(styles, u"Standard", rb.get());
  const VyDbObjectId other = putXrecord(styles, u"Wide", rb.get());

  putVar(u"CTABLESTYLE", u"");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getCTABLESTYLE(), standard);

  fresh();
  const VyDbObjectId styles2 = subDict(u"ACAD_TABLESTYLE");
  putXrecord(styles2, u"Standard", rb.get());
  const VyDbObjectId wide = putXrecord(styles2, u"Wide", rb.get());
  putVar(u"CTABLESTYLE", u"Wide");
  putVar(u"LAYERNOTIFY", u"3");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getCTABLESTYLE(), wide);
  (void)other;

  fresh();
  putVar(u"CTABLESTYLE", u"Nowhere");
  putVar(u"LAYERNOTIFY", u"3");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_TRUE(m_db->getCTABLESTYLE().isNull());
  EXPECT_EQ(m_db->getLAYERNOTIFY(), 3);
  EXPECT_EQ(warnings(), std::vector<std::string>{refusal("CTABLESTYLE")});
}

// A failing view style text leaves no empty style dictionary behind.
TEST_F(HeaderRestoreTest, ViewStyleDictionaryIsNotCreatedByAFailingText) {
  putVar(u"CVIEWDETAILSTYLE", u"Nowhere");
  putVar(u"CVIEWSECTIONSTYLE", u"");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_FALSE(hasKey(m_nodId, u"ACAD_DETAILVIEWSTYLE"));
  EXPECT_FALSE(hasKey(m_nodId, u"ACAD_SECTIONVIEWSTYLE"));
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{refusal("CVIEWDETAILSTYLE"), refusal("CVIEWSECTIONSTYLE")}));

  fresh();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1);
  rb->setString(VyString(u"x"));
  const VyDbObjectId styles = subDict(u"ACAD_DETAILVIEWSTYLE");
  const VyDbObjectId imperial = putXrecord(styles, u"Imperial24", rb.get());
  putVar(u"CVIEWDETAILSTYLE", u"");
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  EXPECT_EQ(m_db->getCVIEWDETAILSTYLE(), imperial);
  EXPECT_TRUE(warnings().empty());
}

// ---- The colour and material dictionaries ----

VySmartPtr<VyResBuf> headerRestoreHandleChain(uint64_t handle) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(340);
  rb->setHandle(VyDbHandle(handle));
  return rb;
}

TEST_F(HeaderRestoreTest, ColorDictionaryComesBackUnderItsSavedHandle) {
  const VyDbObjectId rt = subDict(u"ACDBHEADERROUNDTRIPXREC");
  putXrecord(rt, u"COLORDICT", headerRestoreHandleChain(0x2F).get());
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  VySmartPtr<VyDbObject> nod = m_nodId.openOrThrow(kVyDbForRead);
  const VyDbObjectId color =
      static_cast<VyDbDictionary*>(nod.get())->getIdByKey(VyString(u"ACAD_COLOR"));
  ASSERT_FALSE(color.isNull());
  EXPECT_EQ(color.handle().value(), 0x2Fu);
  VySmartPtr<VyDbObject> dict = color.openOrThrow(kVyDbForRead);
  EXPECT_TRUE(dict->isKindOf(VyDbDictionary::desc()));
  EXPECT_EQ(dict->ownerId(), m_nodId);
  EXPECT_EQ(static_cast<VyDbDictionary*>(dict.get())->entryCount(), 0u);
  EXPECT_TRUE(rt.isErased());
  EXPECT_FALSE(static_cast<VyDbDictionary*>(nod.get())->hasKey(VyString(u"MATERIALDICT")));
}

// A saved handle taken by another object by now: the dictionary takes a new handle.
TEST_F(HeaderRestoreTest, TakenHandleGivesTheDictionaryANewOne) {
  const VyDbObjectId rt = subDict(u"ACDBHEADERROUNDTRIPXREC");
  const uint64_t taken = rt.handle().value();
  putXrecord(rt, u"MATERIALDICT", headerRestoreHandleChain(taken).get());
  EXPECT_NO_THROW(vyDbRestoreRoundTripVars(m_db.get(), 0));
  VySmartPtr<VyDbObject> nod = m_nodId.openOrThrow(kVyDbForRead);
  const VyDbObjectId material =
      static_cast<VyDbDictionary*>(nod.get())->getIdByKey(VyString(u"ACAD_MATERIAL"));
  ASSERT_FALSE(material.isNull());
  EXPECT_NE(material.handle().value(), taken);
}

TEST_F(HeaderRestoreTest, EmptyOrForeignColorRecordLeavesTheDictionaryAlone) {
  const VyDbObjectId rt = subDict(u"ACDBHEADERROUNDTRIPXREC");
  putXrecord(rt, u"COLORDICT", nullptr);
  EXPECT_NO_THROW(vyDbRestoreRoundTripVars(m_db.get(), 0));
  EXPECT_FALSE(hasKey(m_nodId, u"ACAD_COLOR"));
  EXPECT_TRUE(rt.isErased());

  fresh();
  const VyDbObjectId existing = subDict(u"ACAD_COLOR");
  const VyDbObjectId rt2 = subDict(u"ACDBHEADERROUNDTRIPXREC");
  putXrecord(rt2, u"COLORDICT", headerRestoreHandleChain(0x2F).get());
  vyDbRestoreRoundTripVars(m_db.get(), 0);
  VySmartPtr<VyDbObject> nod = m_nodId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(static_cast<VyDbDictionary*>(nod.get())->getIdByKey(VyString(u"ACAD_COLOR")), existing);
  EXPECT_TRUE(rt2.isErased());
}

// ---- Later drawings and the strip step ----

TEST_F(HeaderRestoreTest, LaterDrawingsReadOnlyTheirVariablesAndTakeTheTextSize) {
  m_db->setOriginalFileVersion(25, 0);
  putVar(u"DBCSTATE", u"1");
  putVar(u"LAYERNOTIFY", u"9");
  putVar(u"CENTERLTSCALE", u"0");
  VySmartPtr<VyDbTextStyleTableRecord> style(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
  const VyDbObjectId styleId = m_db->registerObject(style.get());
  style = nullptr;
  // A new record takes the header's text size when it first closes; set the size afterwards.
  VySmartPtr<VyDbTextStyleTableRecord>(styleId.openOrThrow(kVyDbForWrite))->setPriorSize(3.5);
  VyDbDatabaseLoading(m_db.get()).setRawTEXTSTYLE(styleId);

  vyDbRestoreVarDictionary(m_db.get());
  EXPECT_EQ(m_db->getDBCSTATE(), 0);
  EXPECT_EQ(m_db->getLAYERNOTIFY(), 9);
  EXPECT_EQ(m_db->getTEXTSIZE(), 3.5);
  EXPECT_TRUE(m_db->getMSLTSCALE());
  EXPECT_EQ(warnings(), std::vector<std::string>{refusal("CENTERLTSCALE")});
  EXPECT_TRUE(hasKey(varDictId(), u"DBCSTATE"));
}

// Read with recovery, a variable dictionary of another class counts as missing; read without,
// the load ends with the class error.
TEST_F(HeaderRestoreTest, ForeignVariableDictionaryIsMissingOnlyWhenRecovering) {
  {
    VySmartPtr<VyDbDictionary> nod = openDict(m_nodId);
    VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
    nod->putEntry(VyString(u"AcDbVariableDictionary"), xrec.get());
  }
  m_db->setOriginalFileVersion(25, 0);
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  EXPECT_NO_THROW(vyDbRestoreVarDictionary(m_db.get()));
  m_db->setAuditInfo(nullptr);
  EXPECT_EQ(restoreErrorCode([this] { vyDbRestoreVarDictionary(m_db.get()); }),
            eNotThatKindOfClass);
}

// A drawing of "AC1021" maintenance 15 or later holds MSLTSCALE in its header.
TEST_F(HeaderRestoreTest, LaterDrawingsKeepTheirOwnMsltscale) {
  m_db->setOriginalFileVersion(29, 0);
  m_db->setMSLTSCALE(false);
  vyDbRestoreVarDictionary(m_db.get());
  EXPECT_FALSE(m_db->getMSLTSCALE());
}

TEST_F(HeaderRestoreTest, StripStepRemovesOnlyTheVariablesOfLaterReleases) {
  putVar(u"CTABLESTYLE", u"");
  putVar(u"CENTERMARKEXE", u"1");
  putVar(u"HPORIGIN", u"1;2");
  putVar(u"DIMASSOC", u"2");
  putVar(u"PSOLWIDTH", u"1");
  putVar(u"CMLEADERSTYLE", u"Standard");
  vyDbStripVarDictRoundTrip(m_db.get());
  EXPECT_FALSE(hasKey(varDictId(), u"CTABLESTYLE"));
  EXPECT_FALSE(hasKey(varDictId(), u"CENTERMARKEXE"));
  EXPECT_FALSE(hasKey(varDictId(), u"HPORIGIN"));
  EXPECT_TRUE(hasKey(varDictId(), u"DIMASSOC"));
  EXPECT_TRUE(hasKey(varDictId(), u"PSOLWIDTH"));
  // No multileader style class in this build: its entry stays.
  EXPECT_TRUE(hasKey(varDictId(), u"CMLEADERSTYLE"));
}

// Small exporters write drawings of later releases without an OBJECTS section: after the load
// has completed, both restores find the named-objects dictionary it made and change nothing.
class HeaderRestoreLoadTest : public DxfLoaderTestRuntime {};

TEST_F(HeaderRestoreLoadTest, DrawingWithoutObjectsSectionStillRestores) {
  for (const char* version : {"AC1018", "AC1015"}) {
    SCOPED_TRACE(version);
    const DxfLoaderItems items = {{0, "SECTION"},  {2, "HEADER"}, {9, "$ACADVER"},
                                  {1, version},    {0, "ENDSEC"}, {0, "SECTION"},
                                  {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}};
    ASSERT_TRUE(loadOk(dxfLoaderText(items)));
    ASSERT_FALSE(m_db->namedObjectsDictionaryId().isNull());
    const int16_t layerEval = m_db->getLAYEREVAL();
    EXPECT_NO_THROW(vyDbRestoreVarDictionary(m_db.get()));
    EXPECT_NO_THROW(vyDbRestoreRoundTripVars(m_db.get(), 1));
    EXPECT_EQ(m_db->getLAYEREVAL(), layerEval);
    // Neither release keeps MSLTSCALE in its header, and the drawing has no entry for it.
    EXPECT_FALSE(m_db->getMSLTSCALE());
  }
}

} // namespace
