// The interface class records, the flat filer's reads, the standard plot scales, the viewport
// status bit and the release of array buffers of object elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbInterfaceClassesTest : public DbObjTestRuntime {};

TEST_F(DbInterfaceClassesTest, RegistrationOfBothClasses) {
  struct Case {
    const char* name;
    void (*reg)();
    void (*unreg)();
    VyRxClass* (*desc)();
  } cases[] = {
      {"VyDbLayerStateManagerReactor", vyRegisterLayerStateManagerReactorClass,
       vyUnregisterLayerStateManagerReactorClass, VyDbLayerStateManagerReactor::desc},
      {"VyDbGeoDataPE", vyRegisterGeoDataPEClass, vyUnregisterGeoDataPEClass, VyDbGeoDataPE::desc},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dbObjTestErrorCode(c.unreg), eNotInitializedYet) << c.name;
    c.reg();
    ASSERT_NE(c.desc(), nullptr) << c.name;
    EXPECT_EQ(c.desc()->name().toUtf8(), c.name);
    EXPECT_EQ(c.desc()->myParent(), VyRxObject::desc());
    EXPECT_EQ(dbObjTestErrorCode(c.reg), eExtendedError) << c.name;
    c.unreg();
    EXPECT_EQ(c.desc(), nullptr) << c.name;
    EXPECT_EQ(dbObjTestErrorCode(c.unreg), eNotInitializedYet) << c.name;
  }
}

// A flat filer over a copy of the bytes.
class DbInterfaceClassesFlatFiler : public DbObjTestRuntime {
protected:
  void load(const std::vector<uint8_t>& bytes) {
    m_bytes = bytes;
    m_stream = VyFlatMemStream::createNew(m_bytes.data(), m_bytes.size());
    m_filer.setStream(m_stream.get());
  }
  static std::vector<uint8_t> doubleBytes(double v) {
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &v, 8);
    return out;
  }
  std::vector<uint8_t> m_bytes;
  VySmartPtr<VyFlatMemStream> m_stream;
  VyStaticRxObject<VyFlatFiler> m_filer;
};

TEST_F(DbInterfaceClassesFlatFiler, IntegersBoolsAndPosition) {
  load({0x02, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88,
        0x00});
  EXPECT_EQ(m_filer.filerType(), kVyDbCopyFiler);
  EXPECT_TRUE(m_filer.readBool());
  EXPECT_EQ(m_filer.tell(), 1);
  EXPECT_EQ(m_filer.readInt16(), 0x1234);
  EXPECT_EQ(m_filer.readInt32(), -2);
  EXPECT_EQ(m_filer.readInt64(), static_cast<int64_t>(0x8807060504030201ull));
  EXPECT_FALSE(m_filer.readBool());
  EXPECT_EQ(m_filer.tell(), 16);
  // Nothing left: every read says so, and the position stays.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_filer.readBool(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(m_filer.tell(), 16);
}

TEST_F(DbInterfaceClassesFlatFiler, TruncatedFieldsAreRefusedBeforeReading) {
  struct Case {
    const char* what;
    size_t available;
    void (*read)(VyFlatFiler&);
  } cases[] = {
      {"int16", 1, [](VyFlatFiler& f) { f.readInt16(); }},
      {"int32", 3, [](VyFlatFiler& f) { f.readInt32(); }},
      {"int64", 7, [](VyFlatFiler& f) { f.readInt64(); }},
      {"double", 7, [](VyFlatFiler& f) { f.readDouble(); }},
      {"bool", 0, [](VyFlatFiler& f) { f.readBool(); }},
      {"point", 20, [](VyFlatFiler& f) { f.readPoint3d(); }},
  };
  for (const Case& c : cases) {
    load(std::vector<uint8_t>(c.available + 2, 0x11));
    m_filer.seek(2, kVyDbSeekFromStart);
    EXPECT_EQ(dbObjTestErrorCode([&] { c.read(m_filer); }), eUnexpectedEndOfFile) << c.what;
  }
  // No stream at all.
  VyStaticRxObject<VyFlatFiler> bare;
  EXPECT_EQ(dbObjTestErrorCode([&] { bare.readInt16(); }), eInvalidInput);
}

TEST_F(DbInterfaceClassesFlatFiler, DoublesWithoutUsableExponentReadAsZero) {
  const double cases[] = {0.0,
                          -0.0,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double v : cases) {
    load(doubleBytes(v));
    const double r = m_filer.readDouble();
    EXPECT_EQ(r, 0.0) << v;
    EXPECT_FALSE(std::signbit(r)) << v;
  }
  load(doubleBytes(1.5));
  EXPECT_EQ(m_filer.readDouble(), 1.5);
  load(doubleBytes(-2.25e300));
  EXPECT_EQ(m_filer.readDouble(), -2.25e300);
}

TEST_F(DbInterfaceClassesFlatFiler, WritesReadBack) {
  VySmartPtr<VyFlatMemStream> out = VyFlatMemStreamManaged::createNew(64);
  VyStaticRxObject<VyFlatFiler> writer(out.get());
  writer.writeInt16(-300);
  writer.writeInt32(70000);
  writer.writeDouble(0.125);
  writer.writePoint3d(VyGePoint3d(1, 2, 3));
  writer.writeBool(true);
  writer.seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(writer.readInt16(), -300);
  EXPECT_EQ(writer.readInt32(), 70000);
  EXPECT_EQ(writer.readDouble(), 0.125);
  EXPECT_EQ(writer.readPoint3d(), VyGePoint3d(1, 2, 3));
  EXPECT_TRUE(writer.readBool());
  EXPECT_EQ(dbObjTestErrorCode([&] { writer.readString(); }), eNotImplementedYet);
  EXPECT_EQ(dbObjTestErrorCode([&] { writer.readSoftPointerId(); }), eNotImplementedYet);
}

TEST(DbInterfaceClassesStdScale, LookupByValue) {
  struct Case {
    double scale;
    int32_t type;
  } cases[] = {{1.0, 16},          {1.000009, 16},
               {1.00002, -1},      {0.5, 17},
               {0.25, 18},         {0.125, 34},
               {0.0625, 22},       {1.0 / 1536, 1},
               {1000.0, 33},       {0.3, -1},
               {2.0, 28},          {1.0 / 12, 12},
               {0.0, -1},          {-1.0, -1},
               {std::nan(""), -1}, {std::numeric_limits<double>::infinity(), -1}};
  for (const Case& c : cases)
    EXPECT_EQ(vyDbStdScaleTypeFromScale(c.scale), c.type) << c.scale;
}

TEST(DbInterfaceClassesStdScale, TableRecords) {
  const VyDbStdScaleRecord* table = vyDbStdScaleTable();
  for (int32_t i = 0; i < kVyDbStdScaleCount; ++i) {
    EXPECT_EQ(table[i].scaleType, i);
    EXPECT_EQ(table[i].scaleValue, table[i].paperUnits / table[i].drawingUnits);
  }
  EXPECT_EQ(table[VyDbStdScaleTypes::k1_128in_1ft].drawingUnits, 1536.0);
  EXPECT_EQ(table[VyDbStdScaleTypes::k1and1_2in_1ft].drawingUnits, 8.0);
  EXPECT_EQ(table[VyDbStdScaleTypes::k1000_1].paperUnits, 1000.0);
  EXPECT_EQ(vyDbStdScaleRecord(35), nullptr);
  EXPECT_EQ(vyDbStdScaleRecord(-1), nullptr);
  EXPECT_EQ(vyDbStdScaleRecord(29)->paperUnits, 4.0);
}

TEST(DbInterfaceClassesViewport, Bit3AloneChanges) {
  uint32_t word = 0x7;
  vyDbSetViewportStatusBit3(word, true);
  EXPECT_EQ(word, 0xFu);
  vyDbSetViewportStatusBit3(word, false);
  EXPECT_EQ(word, 0x7u);
  uint32_t high = 0xFFFFFFF0u;
  vyDbSetViewportStatusBit3(high, false);
  EXPECT_EQ(high, 0xFFFFFFF0u & ~8u);
}

// Elements that record their destruction order.
class DbInterfaceClassesElement {
public:
  explicit DbInterfaceClassesElement(int id, std::vector<int>* log) : m_id(id), m_pLog(log) {}
  virtual ~DbInterfaceClassesElement() { m_pLog->push_back(m_id); }

private:
  int m_id;
  std::vector<int>* m_pLog;
};

TEST(DbInterfaceClassesArrayRelease, SharedBufferOnlyLosesAReferenceTheLastDestroysLastFirst) {
  std::vector<int> log;
  VyArrayBuffer* buffer = vyArrayAllocBuffer(4, 4, sizeof(DbInterfaceClassesElement));
  auto* elements = static_cast<DbInterfaceClassesElement*>(buffer->data());
  for (int i = 0; i < 3; ++i)
    new (&elements[i]) DbInterfaceClassesElement(i, &log);
  buffer->m_nLength = 3;
  buffer->addRef();
  vyArrayReleaseObjectBuffer<DbInterfaceClassesElement>(buffer);
  EXPECT_EQ(buffer->refCount(), 1);
  EXPECT_TRUE(log.empty());
  vyArrayReleaseObjectBuffer<DbInterfaceClassesElement>(buffer);
  EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

TEST(DbInterfaceClassesArrayRelease, EmptyBufferIsNeverFreed) {
  const int32_t before = g_vyEmptyArrayBuffer.refCount();
  g_vyEmptyArrayBuffer.addRef();
  vyArrayReleaseObjectBuffer<DbInterfaceClassesElement>(&g_vyEmptyArrayBuffer);
  EXPECT_EQ(g_vyEmptyArrayBuffer.refCount(), before);
  vyArrayReleaseObjectBuffer<DbInterfaceClassesElement>(nullptr);
}

} // namespace
