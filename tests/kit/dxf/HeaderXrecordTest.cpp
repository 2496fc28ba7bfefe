// The round trip of release-2000 header variables through the xrecords of
// "ACDBHEADERROUNDTRIPXREC": what a save writes, what a read restores and consumes, the
// "DIMSTYLEDATA" chain with its checks, and the entry helpers of the variable dictionary.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/dxf/roundtrip/VyDbHeaderRoundTripXrecord.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyString.h"

namespace {

class HeaderXrecordTest : public ::testing::Test {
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
  void fresh() {
    TearDown();
    SetUp();
  }

  VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForWrite) {
    return VySmartPtr<VyDbDictionary>(id.openOrThrow(mode));
  }
  VyDbObjectId subDict(const char16_t* key) {
    VySmartPtr<VyDbDictionary> nod = openDict(m_nodId);
    VyDbObjectId id = nod->getIdByKey(VyString(key));
    if (id.isNull()) {
      VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
      id = nod->putEntry(VyString(key), made.get());
    }
    return id;
  }
  VyDbObjectId roundTripId() { return subDict(u"ACDBHEADERROUNDTRIPXREC"); }
  void putXrecord(const VyDbObjectId& dictId, const char16_t* key, const VyResBuf* chain) {
    VySmartPtr<VyDbDictionary> dict = openDict(dictId);
    VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
    dict->putEntry(VyString(key), xrec.get());
    xrec->setDataChain(chain);
  }
  bool hasKey(const VyDbObjectId& dictId, const char16_t* key) {
    return openDict(dictId, kVyDbForRead)->hasKey(VyString(key));
  }
  // The data chain of the round-trip xrecord under the key (null when absent).
  VySmartPtr<VyResBuf> savedChain(const char16_t* key) {
    VySmartPtr<VyDbDictionary> rt = openDict(roundTripId(), kVyDbForRead);
    VySmartPtr<VyDbXrecord> xrec =
        VySmartPtr<VyDbXrecord>::query(rt->getAtAndOpen(VyString(key), kVyDbForRead).get());
    return xrec ? xrec->getDataChain() : nullptr;
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i)
      out.push_back(all[i].toUtf8());
    return out;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_nodId;
};

// A chain from (code, text) and (code, number) items.
struct HeaderXrecordItem {
  int32_t code;
  const char16_t* text;
  double number;
};
VySmartPtr<VyResBuf> headerXrecordChain(std::initializer_list<HeaderXrecordItem> items) {
  VySmartPtr<VyResBuf> head;
  VySmartPtr<VyResBuf> last;
  for (const HeaderXrecordItem& item : items) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(item.code);
    switch (rb->valueKind()) {
    case kindText:
    case kindName:
      rb->setString(VyString(item.text));
      break;
    case kindInt16:
      rb->setInt16(int16_t(item.number));
      break;
    case kindInt32:
      rb->setInt32(int32_t(item.number));
      break;
    default:
      rb->setDouble(item.number);
      break;
    }
    if (last)
      last->setNext(rb.get());
    else
      head = rb;
    last = rb;
  }
  return head;
}

std::vector<std::string> headerXrecordDescribe(const VyResBuf* chain) {
  std::vector<std::string> out;
  for (VySmartPtr<VyResBuf> rb(const_cast<VyResBuf*>(chain)); rb; rb = rb->next()) {
    std::string item = std::to_string(rb->restype()) + ":";
    switch (rb->valueKind()) {
    case kindText:
    case kindName:
      item += rb->getString().toUtf8();
      break;
    case kindInt16:
      item += std::to_string(rb->getInt16());
      break;
    case kindHardPointer:
    case kindSoftPointer:
      item += std::to_string(rb->getHandle().value());
      break;
    default:
      item += std::to_string(rb->getDouble());
      break;
    }
    out.push_back(item);
  }
  return out;
}

int32_t headerXrecordErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const VyError& e) {
    return e.code();
  }
  return 0;
}

// ---- Save and restore ----

TEST_F(HeaderXrecordTest, SavedValuesComeBackAndTheirEntriesAreConsumed) {
  m_db->setTSTACKSIZE(50);
  m_db->setHYPERLINKBASE(VyString(u"http://plans/"));
  m_db->setINSUNITS(VyDb::kUnitsMillimeters);
  m_db->setPSVPSCALE(2.5);
  m_db->setUCSORGTOP(VyGePoint3d(1, 2, 3));
  m_db->setPUCSORTHOVIEW(2);
  m_db->setDIMSCALE(2.0);
  m_db->setDIMTXT(0.25);
  vyDbSaveHeaderRoundTrip(m_db.get());
  EXPECT_FALSE(hasKey(roundTripId(), u"LAYOUTDICT"));

  m_db->setTSTACKSIZE(70);
  m_db->setHYPERLINKBASE(VyString(u""));
  m_db->setINSUNITS(VyDb::kUnitsInches);
  m_db->setPSVPSCALE(0.0);
  m_db->setUCSORGTOP(VyGePoint3d(0, 0, 0));
  m_db->setPUCSORTHOVIEW(0);
  m_db->setDIMSCALE(1.0);
  m_db->setDIMTXT(0.18);
  vyDbRestoreHeaderRoundTrip(m_db.get());

  EXPECT_EQ(m_db->getTSTACKSIZE(), 50);
  EXPECT_EQ(m_db->getHYPERLINKBASE().toUtf8(), "http://plans/");
  EXPECT_EQ(m_db->getINSUNITS(), VyDb::kUnitsMillimeters);
  EXPECT_EQ(m_db->getPSVPSCALE(), 2.5);
  EXPECT_TRUE(m_db->getUCSORGTOP().isEqualTo(VyGePoint3d(1, 2, 3)));
  EXPECT_EQ(m_db->getPUCSORTHOVIEW(), 2);
  EXPECT_EQ(m_db->getDIMSCALE(), 2.0);
  EXPECT_EQ(m_db->getDIMTXT(), 0.25);
  EXPECT_TRUE(warnings().empty());
  for (const char16_t* key : {u"TSTACKSIZE", u"HYPERLINKBASE", u"UCSORGTOP", u"DIMSTYLEDATA"})
    EXPECT_FALSE(hasKey(roundTripId(), key)) << VyString(key).toUtf8();
  // The dictionary itself stays for the variable-dictionary restore to erase.
  EXPECT_FALSE(roundTripId().isErased());
}

TEST_F(HeaderXrecordTest, LayoutDictionaryHandleIsWrittenOnlyWhenItOpens) {
  const VyDbObjectId layouts = subDict(u"ACAD_LAYOUT");
  vyDbSaveHeaderRoundTrip(m_db.get());
  VySmartPtr<VyResBuf> chain = savedChain(u"LAYOUTDICT");
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->restype(), 340);
  EXPECT_EQ(chain->getHandle().value(), layouts.handle().value());
}

TEST_F(HeaderXrecordTest, DimStyleDataHoldsOnlyValuesAwayFromTheirDefaults) {
  vyDbSaveHeaderRoundTrip(m_db.get());
  EXPECT_EQ(headerXrecordDescribe(savedChain(u"DIMSTYLEDATA").get()),
            (std::vector<std::string>{"1000:DSTYLE", "1002:{", "1002:}"}));

  struct Case {
    bool metric;
    double dimasz;
    bool written;
  };
  for (const Case& c : {Case{true, 2.5, false}, Case{true, 0.18, true}, Case{false, 0.18, false},
                        Case{false, 2.5, true}}) {
    SCOPED_TRACE(std::string(c.metric ? "metric " : "imperial ") + std::to_string(c.dimasz));
    fresh();
    m_db->applyMeasurementDefaults(c.metric ? 1 : 0);
    m_db->setDIMASZ(c.dimasz);
    const std::vector<std::string> items =
        headerXrecordDescribe(vyDbBuildDimStyleData(m_db.get()).get());
    const std::vector<std::string> expected =
        c.written ? std::vector<std::string>{"1000:DSTYLE", "1002:{", "1070:41",
                                             "40:" + std::to_string(c.dimasz), "1002:}"}
                  : std::vector<std::string>{"1000:DSTYLE", "1002:{", "1002:}"};
    EXPECT_EQ(items, expected);
  }
}

TEST_F(HeaderXrecordTest, LineweightWordPacksAndUnpacks) {
  m_db->setCELWEIGHT(VyDb::kLnWt000);
  m_db->setLWDISPLAY(true);
  m_db->setXEDIT(true);
  m_db->setEXTNAMES(false);
  VyDbDatabaseLoading(m_db.get()).setRawPSTYLEMODE(false);
  vyDbSaveHeaderRoundTrip(m_db.get());
  VySmartPtr<VyResBuf> word = savedChain(u"LWETCUNION");
  ASSERT_TRUE(word);
  EXPECT_EQ(word->getInt32(), 0);

  fresh();
  m_db->setLWDISPLAY(true);
  m_db->setXEDIT(true);
  putXrecord(roundTripId(), u"LWETCUNION",
             headerXrecordChain({{90, nullptr, 0x0600 | 7 | (1 << 14)}}).get());
  vyDbRestoreHeaderRoundTrip(m_db.get());
  EXPECT_FALSE(m_db->getLWDISPLAY());
  EXPECT_FALSE(m_db->getXEDIT());
  EXPECT_FALSE(m_db->getEXTNAMES());
  EXPECT_TRUE(m_db->getOLESTARTUP());
  EXPECT_EQ(m_db->getCELWEIGHT(), VyDb::kLnWt025);
}

// ---- Failures ----

TEST_F(HeaderXrecordTest, WrongGroupCodeEndsTheRestoreAndKeepsTheRest) {
  putXrecord(roundTripId(), u"TSTACKALIGN", headerXrecordChain({{90, nullptr, 2}}).get());
  putXrecord(roundTripId(), u"TSTACKSIZE", headerXrecordChain({{70, nullptr, 50}}).get());
  putXrecord(roundTripId(), u"HYPERLINKBASE", headerXrecordChain({{1, u"x", 0}}).get());
  vyDbRestoreHeaderRoundTrip(m_db.get());
  EXPECT_EQ(m_db->getTSTACKALIGN(), 2);
  EXPECT_EQ(m_db->getTSTACKSIZE(), 70);
  EXPECT_TRUE(m_db->getHYPERLINKBASE().isEmpty());
  EXPECT_EQ(warnings(), std::vector<std::string>{"Invalid RoundTripR14 data"});
  EXPECT_FALSE(hasKey(roundTripId(), u"TSTACKALIGN"));
  EXPECT_TRUE(hasKey(roundTripId(), u"TSTACKSIZE"));
  EXPECT_TRUE(hasKey(roundTripId(), u"HYPERLINKBASE"));
}

// Values go through the dimension setters and their checks: a refused or mistyped pair is
// skipped with a warning, the pairs after it still apply.
TEST_F(HeaderXrecordTest, DimStyleDataSkipsRefusedPairs) {
  putXrecord(roundTripId(), u"DIMSTYLEDATA",
             headerXrecordChain({{1000, u"DSTYLE", 0},
                                 {1002, u"{", 0},
                                 {1070, nullptr, 40},
                                 {1, u"two", 0},
                                 {1070, nullptr, 140},
                                 {40, nullptr, 0.0},
                                 {1070, nullptr, 277},
                                 {70, nullptr, 0},
                                 {1070, nullptr, 999},
                                 {70, nullptr, 1},
                                 {1070, nullptr, 41},
                                 {40, nullptr, 0.3},
                                 {1070, nullptr, 271},
                                 {70, nullptr, 6},
                                 {1002, u"}", 0}})
                 .get());
  vyDbRestoreHeaderRoundTrip(m_db.get());
  EXPECT_EQ(m_db->getDIMSCALE(), 1.0);
  EXPECT_EQ(m_db->getDIMTXT(), 0.18);
  EXPECT_EQ(m_db->getDIMLUNIT(), 2);
  EXPECT_EQ(m_db->getDIMASZ(), 0.3);
  EXPECT_EQ(m_db->getDIMDEC(), 6);
  EXPECT_EQ(warnings(), std::vector<std::string>(4, "Invalid ResBuf with DimensionStyle data"));
}

TEST_F(HeaderXrecordTest, MalformedDimStyleDataEndsTheRestore) {
  const std::vector<std::vector<HeaderXrecordItem>> chains = {
      {{1000, u"DSTYLE", 0}, {1002, u"{", 0}, {1070, nullptr, 41}, {40, nullptr, 0.3}},
      {{1000, u"DSTYLE", 0}, {1002, u"(", 0}, {1002, u"}", 0}},
      {{1000, u"DSTYLE", 0}, {1002, u"{", 0}, {1070, nullptr, 41}},
      {{1000, u"DSTYLE", 0}, {1002, u"{", 0}, {40, nullptr, 0.3}, {1002, u"}", 0}},
      {{1000, u"OTHER", 0}, {1002, u"{", 0}, {1002, u"}", 0}},
  };
  for (size_t i = 0; i < chains.size(); ++i) {
    SCOPED_TRACE(i);
    fresh();
    VySmartPtr<VyResBuf> head;
    VySmartPtr<VyResBuf> last;
    for (const HeaderXrecordItem& item : chains[i]) {
      VySmartPtr<VyResBuf> rb = headerXrecordChain({item});
      if (last)
        last->setNext(rb.get());
      else
        head = rb;
      last = rb;
    }
    putXrecord(roundTripId(), u"DIMSTYLEDATA", head.get());
    EXPECT_NO_THROW(vyDbRestoreHeaderRoundTrip(m_db.get()));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Invalid RoundTripR14 data"});
  }
}

// ---- Entry helpers ----

TEST_F(HeaderXrecordTest, TakeEntryConsumesOnlyAWellFormedXrecord) {
  const VyDbObjectId rt = roundTripId();
  putXrecord(rt, u"GOOD", headerXrecordChain({{90, nullptr, 5}}).get());
  putXrecord(rt, u"WRONG", headerXrecordChain({{70, nullptr, 5}}).get());
  putXrecord(rt, u"EMPTY", nullptr);
  {
    VySmartPtr<VyDbDictionary> dict = openDict(rt);
    VySmartPtr<VyDbDictionary> other(new VyDbDictionary(), kVyRxObjAttach);
    dict->putEntry(VyString(u"FOREIGN"), other.get());
  }
  VySmartPtr<VyDbDictionary> dict = openDict(rt);
  VySmartPtr<VyResBuf> out;
  EXPECT_TRUE(vyDbTakeRoundTripEntry(dict.get(), out, VyString(u"GOOD"), 90));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->getInt32(), 5);
  EXPECT_FALSE(dict->hasKey(VyString(u"GOOD")));
  EXPECT_FALSE(vyDbTakeRoundTripEntry(dict.get(), out, VyString(u"MISSING"), 90));
  EXPECT_FALSE(vyDbTakeRoundTripEntry(dict.get(), out, VyString(u"FOREIGN"), 90));
  EXPECT_FALSE(dict->hasKey(VyString(u"FOREIGN")));
  for (const char16_t* key : {u"WRONG", u"EMPTY"}) {
    EXPECT_EQ(
        headerXrecordErrorCode([&] { vyDbTakeRoundTripEntry(dict.get(), out, VyString(key), 90); }),
        eInvalidResBuf);
    EXPECT_TRUE(dict->hasKey(VyString(key)));
  }
}

TEST_F(HeaderXrecordTest, VariableEntryIsMadeOnlyForWriting) {
  VySmartPtr<VyDbDictionary> varDict;
  EXPECT_FALSE(vyDbVarDictEntry(m_db.get(), varDict, VyString(u"HPLAYER"), kVyDbForRead));
  EXPECT_FALSE(varDict);
  EXPECT_FALSE(hasKey(m_nodId, u"AcDbVariableDictionary"));

  VySmartPtr<VyDbDictionaryVar> var =
      vyDbVarDictEntry(m_db.get(), varDict, VyString(u"HPLAYER"), kVyDbForWrite);
  ASSERT_TRUE(var);
  ASSERT_TRUE(varDict);
  EXPECT_EQ(varDict->objectId(),
            openDict(m_nodId, kVyDbForRead)->getIdByKey(VyString(u"AcDbVariableDictionary")));
  EXPECT_TRUE(varDict->hasKey(VyString(u"HPLAYER")));
  var->setValue(VyString(u"Hatch"));
  var = nullptr;
  VySmartPtr<VyDbDictionaryVar> again =
      vyDbVarDictEntry(m_db.get(), varDict, VyString(u"HPLAYER"), kVyDbForRead);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->value().toUtf8(), "Hatch");
  again = nullptr;

  VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
  varDict->putEntry(VyString(u"DIMLAYER"), xrec.get());
  xrec = nullptr;
  EXPECT_EQ(headerXrecordErrorCode([&] {
              vyDbVarDictEntry(m_db.get(), varDict, VyString(u"DIMLAYER"), kVyDbForWrite);
            }),
            eNotThatKindOfClass);
}

TEST_F(HeaderXrecordTest, DimensionDefaultsFollowTheMeasurementSystem) {
  struct Case {
    int32_t code;
    bool metric;
    std::string item;
  };
  const Case cases[] = {
      {140, false, "40:" + std::to_string(0.18)},
      {140, true, "40:" + std::to_string(2.5)},
      {78, true, "70:8"},
      {278, false, "70:46"},
      {278, true, "70:44"},
      {176, false, "70:0"},
      {371, true, "70:-2"},
      {342, false, "340:0"},
      {3, false, "1:"},
      {50, false, "40:" + std::to_string(0.785398)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.metric ? " metric" : " imperial"));
    EXPECT_EQ(headerXrecordDescribe(vyDbDimVarDefault(c.code, c.metric).get()),
              std::vector<std::string>{c.item});
  }
  EXPECT_FALSE(vyDbDimVarDefault(999, false));
}

} // namespace
