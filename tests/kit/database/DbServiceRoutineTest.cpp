// Service routines of the database core: units, access mode, handle seed, the DWG form of result
// buffers, the product text of a drawing's writer, the conversion meter and the reserved names.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbServiceRoutines.h"
#include "kit/database/services/VyDbSmallRoutines.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

TEST(DbServiceRoutineTest, UnitsConversionFactorUsesMetresPerInsunitsCode) {
  const struct {
    int32_t from, to;
    double expected;
  } cases[] = {
      {1, 4, 25.4}, {4, 1, 1 / 25.4},       {2, 1, 12.0},  {6, 4, 1000.0}, {3, 2, 5280.0},
      {10, 2, 3.0}, {21, 6, 1200.0 / 3937}, {9, 1, 0.001}, {0, 4, 1.0},    {25, 4, 1.0},
      {4, 0, 1.0},  {-1, 6, 1.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(vyUnitsConversionFactor(c.from, c.to), c.expected, std::fabs(c.expected) * 1e-12)
        << c.from << " -> " << c.to;
}

TEST(DbServiceRoutineTest, UnitsNamesFollowTheInsunitsCodes) {
  const struct {
    int32_t code;
    const char16_t* name;
  } cases[] = {
      {0, u"kNone"},           {1, u"kInch"},  {2, u"kFoot"},          {4, u"kMillimeter"},
      {6, u"kMeter"},          {10, u"kYard"}, {18, u"kAstronomical"}, {21, u"US Survey Feet"},
      {24, u"US Survey Mile"}, {-1, u"kNone"}, {25, u"kNone"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(vyUnitsName(c.code) == c.name) << c.code << " -> " << vyUnitsName(c.code).toUtf8();
}

TEST(DbServiceRoutineTest, ReservedNamesMatchOnlyThemselvesInAnyCase) {
  const struct {
    const char16_t* name;
    bool byLayer, byBlock;
  } cases[] = {
      {u"ByLayer", true, false},   {u"BYLAYER", true, false},   {u"bylayer", true, false},
      {u"ByLayer ", false, false}, {u"By Layer", false, false}, {u"ByBlock", false, true},
      {u"byblocK", false, true},   {u"", false, false},         {u"ByLaye", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vyDbIsByLayerName(VyString(c.name)), c.byLayer) << VyString(c.name).toUtf8();
    EXPECT_EQ(vyDbIsByBlockName(VyString(c.name)), c.byBlock) << VyString(c.name).toUtf8();
  }
  // A name made from narrow text is tested by its wide form.
  EXPECT_TRUE(vyDbIsByLayerName(VyString::fromUtf8("BYlayer")));
  EXPECT_TRUE(vyDbByLayerNameText() == u"ByLayer");
  EXPECT_TRUE(vyDbByBlockNameText() == u"ByBlock");
  EXPECT_FALSE(vyDbDiffUndoEnabled());
}

namespace {

class ServiceTestMeter : public VyDbConversionMeter {
public:
  std::vector<int> m_events; // 1 start, 2 step, 3 stop
  VyDbDatabase* m_started = nullptr;
  void start(VyDbDatabase* database, const VyString& caption) override {
    m_started = database;
    EXPECT_TRUE(caption.isEmpty());
    m_events.push_back(1);
  }
  void step() override { m_events.push_back(2); }
  void stop() override { m_events.push_back(3); }
};

} // namespace

class DbServiceRoutineDbTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    if (!VyResBuf::desc())
      VyResBuf::rxInit();
    if (!VyDbConversionMeter::desc())
      VyDbConversionMeter::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    if (VyDbConversionMeter::desc())
      VyDbConversionMeter::rxUninit();
    if (VyResBuf::desc())
      VyResBuf::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  VySmartPtr<VyDbDatabase> m_db;
};

TEST_F(DbServiceRoutineDbTest, ProductTextComesFromTheVersionBytesThenTheFileFlags) {
  EXPECT_TRUE(vyDbFileProductText(m_db.get()).isEmpty());
  m_db->setFileFlags(64);
  EXPECT_TRUE(vyDbFileProductText(m_db.get()) == u"AutoCAD");
  m_db->setFileProductVersion(4, 3, 2, 1);
  EXPECT_TRUE(vyDbFileProductText(m_db.get()) == u"Ferrowise SDK 4.3.2.1")
      << vyDbFileProductText(m_db.get()).toUtf8();
  // A first byte of 0 means the bytes were not kept.
  m_db->setFileProductVersion(0, 3, 2, 1);
  EXPECT_TRUE(vyDbFileProductText(m_db.get()) == u"AutoCAD");
  EXPECT_TRUE(vyDbFileProductText(nullptr).isEmpty());
}

TEST_F(DbServiceRoutineDbTest, HandseedAndAccessModeFollowTheDatabase) {
  const VyDbHandle fresh = vyDbHandseed(m_db.get());
  m_db->setHandseed(VyDbHandle(0x500));
  EXPECT_EQ(vyDbHandseed(m_db.get()).value(), 0x500u);
  m_db->setHandseed(VyDbHandle(1));
  EXPECT_GE(vyDbHandseed(m_db.get()).value(), fresh.value()); // never below the next handle
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbHandseed(nullptr); }), eInvalidInput);

  EXPECT_EQ(vyDbAccessMode(m_db.get()), 0);
  m_db->setMultiThreadedLoadingMode(1);
  EXPECT_EQ(vyDbAccessMode(m_db.get()), 0);
  m_db->setMultiThreadedLoadingMode(2);
  EXPECT_EQ(vyDbAccessMode(m_db.get()), 2);
  m_db->setMultiThreadedLoadingMode(0);
}

TEST_F(DbServiceRoutineDbTest, ConversionMeterHooksReachTheDatabasesMeterOnly) {
  startConversionMeter(m_db.get()); // no meter: nothing
  stepConversionMeter(nullptr);
  VySmartPtr<ServiceTestMeter> meter(new VyRxObjectImpl<ServiceTestMeter>(), kVyRxObjAttach);
  m_db->setConversionMeter(meter.get());
  startConversionMeter(m_db.get());
  stepConversionMeter(m_db.get());
  stepConversionMeter(m_db.get());
  stopConversionMeter(m_db.get());
  EXPECT_EQ(meter->m_events, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(meter->m_started, m_db.get());
}

TEST_F(DbServiceRoutineDbTest, ResultBuffersAreWrittenAsTypeCodeThenValueByKind) {
  VySmartPtr<VyDbDwgFiler> dwg = vyDbCreateUndoFiler(m_db.get());
  VyDbDwgFiler* filer = dwg.get();
  auto make = [](int32_t code) { return VyResBuf::createWithType(code); };
  VySmartPtr<VyResBuf> text = make(1);
  text->setString(VyString(u"abc"));
  VySmartPtr<VyResBuf> i16 = make(70);
  i16->setInt16(-3);
  VySmartPtr<VyResBuf> i32 = make(90);
  i32->setInt32(123456);
  VySmartPtr<VyResBuf> real = make(40);
  real->setDouble(2.5);
  VySmartPtr<VyResBuf> point = make(10);
  point->setPoint3d(VyGePoint3d(1, 2, 3));
  VySmartPtr<VyResBuf> flag = make(290);
  flag->setBool(true);
  VySmartPtr<VyResBuf> i64 = make(160);
  i64->setInt64(-5);
  VySmartPtr<VyResBuf> chunk = make(310);
  VyArray<uint8_t> bytes;
  bytes.append(7);
  bytes.append(9);
  chunk->setBinaryChunk(bytes);
  for (VyResBuf* b : {text.get(), i16.get(), i32.get(), real.get(), point.get(), flag.get(),
                      i64.get(), chunk.get()})
    vyResBufWriteDwg(filer, b);
  const int64_t end = filer->tell();

  filer->seek(0, 0);
  EXPECT_EQ(filer->readInt16(), 1);
  EXPECT_TRUE(filer->readString() == u"abc");
  EXPECT_EQ(filer->readInt16(), 70);
  EXPECT_EQ(filer->readInt16(), -3);
  EXPECT_EQ(filer->readInt16(), 90);
  EXPECT_EQ(filer->readInt32(), 123456);
  EXPECT_EQ(filer->readInt16(), 40);
  EXPECT_EQ(filer->readDouble(), 2.5);
  EXPECT_EQ(filer->readInt16(), 10);
  EXPECT_EQ(filer->readPoint3d(), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(filer->readInt16(), 290);
  EXPECT_TRUE(filer->readBool());
  EXPECT_EQ(filer->readInt16(), 160);
  EXPECT_EQ(filer->readInt64(), -5);
  EXPECT_EQ(filer->readInt16(), 310);
  EXPECT_EQ(filer->readInt32(), 2);
  uint8_t raw[2] = {0, 0};
  filer->readBytes(raw, 2);
  EXPECT_EQ(raw[0], 7);
  EXPECT_EQ(raw[1], 9);
  // Nothing follows the last code.
  EXPECT_EQ(filer->tell(), end);

  EXPECT_EQ(dbObjTestErrorCode([&] { vyResBufWriteDwg(nullptr, text.get()); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyResBufWriteDwg(filer, nullptr); }), eInvalidInput);
}
