// The conversion hook around reads and writes: the meter, the class list, the data version, the
// after-load conversion and the read-side sequences of the loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/dxf/RoundTripHooksTestSupport.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"
#include "kit/database/services/VyDbServiceRoutines.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// A meter that counts how it is driven.
class RtHooksCountingMeter : public VyDbConversionMeter {
public:
  void start(VyDbDatabase*, const VyString& caption) override {
    ++m_starts;
    m_caption = caption.toUtf8();
  }
  void step() override {}
  void stop() override { ++m_stops; }
  int m_starts = 0;
  int m_stops = 0;
  std::string m_caption;
};

class RoundTripHooksTest : public RtHooksDbTest {
protected:
  // Whether the class of the fixed type is in the class list; -1 when no class is registered for
  // it in this runtime.
  int classListed(int32_t fixedType) {
    VyRxClass* cls = vyDbClassForFixedType(fixedType);
    if (!cls)
      return -1;
    return m_db->hasClassListEntry(cls->name()) ? 1 : 0;
  }
  // A current text style with the prior size, resident but in no table.
  void setCurrentTextStyle(double priorSize) {
    VySmartPtr<VyDbTextStyleTableRecord> style(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    const VyDbObjectId id = m_db->registerObject(style.get());
    style = nullptr;
    // A new record takes the header's size when it is first closed; the size is set after.
    VySmartPtr<VyDbTextStyleTableRecord>(id.openOrThrow(kVyDbForWrite))->setPriorSize(priorSize);
    VyDbDatabaseLoading(m_db.get()).setRawTEXTSTYLE(id);
  }
};

TEST_F(RoundTripHooksTest, MaintenanceVersionsOfTheTargets) {
  const std::pair<int32_t, int32_t> cases[] = {{16, 0},  {19, 0}, {21, 9},   {23, 6}, {25, 0},
                                               {27, 25}, {29, 6}, {31, 105}, {33, 55}};
  for (const auto& c : cases)
    EXPECT_EQ(vyDbMaintenanceVersionOf(c.first), c.second) << c.first;
}

TEST_F(RoundTripHooksTest, ReleaseTwelveSaveStampsTheVersionAndLeavesTheClassList) {
  m_host.setSaveRoundTrip(false);
  putXrecord(m_nodId, u"ACAD_VBA", nullptr);
  vyDbConvertDatabase(m_db.get(), 16, 1, false);
  int32_t maintenance = -1;
  EXPECT_EQ(m_db->dataVersion(&maintenance), 16);
  EXPECT_EQ(maintenance, 0);
  EXPECT_NE(classListed(79), 1);
  EXPECT_NE(classListed(81), 1);
}

TEST_F(RoundTripHooksTest, ClassesByVersionAndRoundTripSetting) {
  // Fixed types: 77 LWPOLYLINE, 78 HATCH, 79 XRECORD, 80 ACDBPLACEHOLDER, 82 LAYOUT.
  struct Case {
    int32_t version;
    bool roundTrip;
    std::vector<int32_t> listed;
  };
  const Case cases[] = {
      {19, false, {79}},
      {19, true, {79, 77, 78, 80, 82}},
      {21, false, {79, 77, 78}},
      {21, true, {79, 77, 78, 80, 82}},
      {23, false, {80, 82}},
      {25, true, {}},
      {33, true, {}},
  };
  int registered = 0;
  for (const Case& c : cases) {
    fresh();
    m_host.setSaveRoundTrip(c.roundTrip);
    // The after-load path adds the classes of the version just as a save does.
    vyDbConvertDatabase(m_db.get(), c.version, 1, true);
    for (int32_t type : {77, 78, 79, 80, 82}) {
      const int listed = classListed(type);
      if (listed < 0)
        continue;
      ++registered;
      const bool expected = std::find(c.listed.begin(), c.listed.end(), type) != c.listed.end();
      EXPECT_EQ(listed == 1, expected) << c.version << " " << c.roundTrip << " type " << type;
    }
    int32_t maintenance = -1;
    EXPECT_EQ(m_db->dataVersion(&maintenance), c.version);
    EXPECT_EQ(maintenance, vyDbMaintenanceVersionOf(c.version));
  }
  EXPECT_GT(registered, 0);
}

VySmartPtr<VyRxObject> rtHooksMakeNothing() { return VySmartPtr<VyRxObject>(); }

TEST_F(RoundTripHooksTest, ProjectKeyAddsItsClassWhateverItHolds) {
  // The project class is not built yet: a stand-in record takes its fixed type.
  const bool standIn = !vyDbClassForFixedType(81);
  if (standIn)
    VyDbFixedTypeClassMap::registerClass(81, VyDbObject::desc(), rtHooksMakeNothing,
                                         VyString(u"AcDbVbaProject"), VyString(u"VBA_PROJECT"), 21,
                                         0, 0, 0);
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  EXPECT_EQ(classListed(81), 0);
  putXrecord(m_nodId, u"ACAD_VBA", nullptr);
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  EXPECT_EQ(classListed(81), 1);
  if (standIn)
    VyDbFixedTypeClassMap::unregisterClass(81);
}

TEST_F(RoundTripHooksTest, AfterLoadFixesTheValuesOlderReleasesLack) {
  struct Case {
    int32_t dataVersion;
    bool decFromLuprec;
    bool tmoveTwo;
  };
  const Case cases[] = {{16, true, true},
                        {19, false, true},
                        {21, false, true},
                        {23, false, false},
                        {33, false, false}};
  for (const Case& c : cases) {
    fresh();
    m_db->setLUPREC(3);
    m_db->setDIMDEC(5);
    m_db->setDIMTDEC(6);
    m_db->setDIMTMOVE(1);
    setCurrentTextStyle(7.5);
    m_db->setDataVersion(c.dataVersion, 0);
    vyDbConvertDatabase(m_db.get(), 33, 1, true);
    EXPECT_EQ(m_db->getDIMDEC(), c.decFromLuprec ? 3 : 5) << c.dataVersion;
    EXPECT_EQ(m_db->getDIMTDEC(), c.decFromLuprec ? 3 : 6) << c.dataVersion;
    EXPECT_EQ(m_db->getDIMTMOVE(), c.tmoveTwo ? 2 : 1) << c.dataVersion;
    EXPECT_DOUBLE_EQ(m_db->getTEXTSIZE(), 7.5) << c.dataVersion;
    int32_t maintenance = -1;
    EXPECT_EQ(m_db->dataVersion(&maintenance), 33);
    EXPECT_EQ(maintenance, 55);
  }
}

TEST_F(RoundTripHooksTest, WithoutCurrentTextStyleTheTextSizeStays) {
  VyDbDatabaseLoading(m_db.get()).setRawTEXTSIZE(4.25);
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  EXPECT_DOUBLE_EQ(m_db->getTEXTSIZE(), 4.25);
}

TEST_F(RoundTripHooksTest, OneMeterServesEveryCallAndIsCaptioned) {
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  VyDbConversionMeter* meter = m_db->conversionMeter();
  ASSERT_NE(meter, nullptr);
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  EXPECT_EQ(m_db->conversionMeter(), meter);

  VyStaticRxObject<RtHooksCountingMeter> counting;
  m_db->setConversionMeter(&counting);
  vyDbConvertDatabase(m_db.get(), 33, 1, true);
  EXPECT_EQ(counting.m_starts, 1);
  EXPECT_EQ(counting.m_stops, 1);
  EXPECT_EQ(counting.m_caption, "Database conversion : ");
  m_db->setConversionMeter(nullptr);
}

TEST_F(RoundTripHooksTest, MeterStopsWhenTheConversionFails) {
  VyStaticRxObject<RtHooksCountingMeter> counting;
  m_db->setConversionMeter(&counting);
  setCurrentTextStyle(1.0);
  m_db->getTEXTSTYLE().openOrThrow(kVyDbForWrite)->setErased(true);
  m_db->setDataVersion(25, 0);
  EXPECT_NE(rtHooksErrorCode([this] { vyDbConvertDatabase(m_db.get(), 33, 1, true); }), 0);
  EXPECT_EQ(counting.m_starts, 1);
  EXPECT_EQ(counting.m_stops, 1);
  // The steps after the error did not run.
  EXPECT_EQ(m_db->dataVersion(), 25);
  m_db->setConversionMeter(nullptr);
}

TEST_F(RoundTripHooksTest, NamedObjectsThatAreNoDictionaryStopTheHook) {
  VySmartPtr<VyDbXrecord> wrong(new VyDbXrecord(), kVyRxObjAttach);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(wrong.get()));
  wrong = nullptr;
  EXPECT_EQ(rtHooksErrorCode([this] { vyDbConvertDatabase(m_db.get(), 33, 1, true); }),
            eNotThatKindOfClass);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_nodId);
}

TEST_F(RoundTripHooksTest, OlderDrawingsHaveNoLinetypeScalingOfTheirOwn) {
  struct Case {
    int32_t version;
    int32_t maintenance;
    bool kept;
  };
  const Case cases[] = {
      {16, 0, false}, {25, 0, false}, {27, 14, false}, {27, 15, true}, {29, 0, true}};
  for (const Case& c : cases) {
    m_db->setMSLTSCALE(true);
    vyDbApplyOlderMsltscale(m_db.get(), c.version, c.maintenance);
    EXPECT_EQ(m_db->getMSLTSCALE(), c.kept) << c.version << "." << c.maintenance;
  }
}

TEST_F(RoundTripHooksTest, DxfSequenceRunsTheHookAndLowersUndoSuppressionOnEveryWay) {
  const int32_t suppression = m_db->undoSuppressionCount();
  m_db->setDataVersion(29, 0);
  vyDbAfterDxfLoad(m_db.get(), 29, 0);
  EXPECT_EQ(m_db->dataVersion(), 33);
  EXPECT_EQ(m_db->undoSuppressionCount(), suppression);

  VySmartPtr<VyDbXrecord> wrong(new VyDbXrecord(), kVyRxObjAttach);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(wrong.get()));
  wrong = nullptr;
  EXPECT_NE(rtHooksErrorCode([this] { vyDbAfterR12Load(m_db.get(), 16); }), 0);
  EXPECT_EQ(m_db->undoSuppressionCount(), suppression);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_nodId);
}

TEST_F(RoundTripHooksTest, DwgSequenceRestoresOnlyWhatThePlainReadOwes) {
  struct Case {
    int32_t version;
    bool recovering;
    bool multiThreaded;
    bool dimVarsTaken;
  };
  const Case cases[] = {{25, false, false, true},
                        {25, true, false, false},
                        {27, false, false, false},
                        {23, false, true, true}};
  for (const Case& c : cases) {
    fresh();
    VySmartPtr<VyResBuf> fill = VyResBuf::createWithType(70);
    fill->setInt16(2);
    putXrecord(subDict(u"ACAD_2007HEADERVARS_RT"), u"DIMTFILL", fill.get());
    m_db->setDataVersion(c.version, 0);
    vyDbAfterDwgLoad(m_db.get(), c.version, 0, c.recovering, c.multiThreaded);
    EXPECT_EQ(m_db->getDIMTFILL() == 2, c.dimVarsTaken) << c.version << " " << c.recovering;
    EXPECT_EQ(hasKey(m_nodId, u"ACAD_2007HEADERVARS_RT"), !c.dimVarsTaken) << c.version;
    int32_t maintenance = -1;
    EXPECT_EQ(m_db->dataVersion(&maintenance), 33);
    EXPECT_EQ(maintenance, 55);
  }
}

TEST_F(RoundTripHooksTest, WipeoutFrameWithoutItsObjectIsShown) {
  struct Case {
    int32_t version;
    bool object;
    int16_t expected;
  };
  const Case cases[] = {{29, false, 1}, {16, false, 1}, {31, false, 0}, {29, true, 0}};
  for (const Case& c : cases) {
    fresh();
    m_db->setWIPEOUTFRAME(0);
    if (c.object)
      putXrecord(m_nodId, u"ACAD_WIPEOUT_VARS", nullptr);
    vyDbApplyWipeoutFrame(m_db.get(), c.version);
    EXPECT_EQ(m_db->getWIPEOUTFRAME(), c.expected) << c.version << " " << c.object;
  }
}

TEST_F(RoundTripHooksTest, ReleaseTwelveSequenceConvertsFromTheFileVersion) {
  m_db->setLUPREC(3);
  m_db->setDIMDEC(5);
  m_db->setDIMTMOVE(1);
  m_db->setWIPEOUTFRAME(0);
  vyDbAfterR12Load(m_db.get(), 16);
  EXPECT_EQ(m_db->getDIMDEC(), 3);
  EXPECT_EQ(m_db->getDIMTMOVE(), 2);
  EXPECT_EQ(m_db->getWIPEOUTFRAME(), 1);
  EXPECT_EQ(m_db->dataVersion(), 33);
}

} // namespace
