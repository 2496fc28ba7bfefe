// Result buffers through a DXF filer: each value kind is read and written with its own reader
// and writer, and codes without a kind are refused.
#include <gtest/gtest.h>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

class DbDxfResBufTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyResBuf::rxInit();
  }
  void TearDown() override {
    VyResBuf::rxUninit();
    DbObjTestRuntime::TearDown();
  }
};

TEST_F(DbDxfResBufTest, EveryKindRoundTrips) {
  DbDxfRecorder out;
  struct Case {
    int32_t code;
    void (*fill)(VyResBuf&);
  };
  const Case cases[] = {
      {1, [](VyResBuf& b) { b.setString(u"text"); }},
      {8, [](VyResBuf& b) { b.setString(u"Layer1"); }},
      {290, [](VyResBuf& b) { b.setBool(true); }},
      {280, [](VyResBuf& b) { b.setInt8(-7); }},
      {70, [](VyResBuf& b) { b.setInt16(-300); }},
      {90, [](VyResBuf& b) { b.setInt32(123456789); }},
      {40, [](VyResBuf& b) { b.setDouble(2.5); }},
      {50, [](VyResBuf& b) { b.setDouble(0.75); }},
      {10, [](VyResBuf& b) { b.setPoint3d(VyGePoint3d(1, 2, 3)); }},
      {160, [](VyResBuf& b) { b.setInt64(-(int64_t(1) << 40)); }},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> b = VyResBuf::createWithType(c.code);
    c.fill(*b);
    out.writeResBuf(*b);
  }
  ASSERT_EQ(out.items.size(), sizeof(cases) / sizeof(cases[0]));
  out.readIndex = 0;
  for (const Case& c : cases) {
    VySmartPtr<VyResBuf> expected = VyResBuf::createWithType(c.code);
    c.fill(*expected);
    VySmartPtr<VyResBuf> got = out.readResBuf();
    ASSERT_TRUE(got.get());
    EXPECT_EQ(got->restype(), c.code);
    EXPECT_TRUE(got->isSameValue(expected.get())) << "code " << c.code;
  }
}

TEST_F(DbDxfResBufTest, BinaryChunkKeepsItsBytes) {
  DbDxfRecorder out;
  VySmartPtr<VyResBuf> b = VyResBuf::createWithType(310);
  VyArray<uint8_t> bytes;
  for (uint8_t v : {0x00, 0xFF, 0x10, 0x7F})
    bytes.append(v);
  b->setBinaryChunk(bytes);
  out.writeResBuf(*b);
  out.readIndex = 0;
  VySmartPtr<VyResBuf> got = out.readResBuf();
  ASSERT_EQ(got->getBinaryChunk().length(), 4u);
  EXPECT_EQ(got->getBinaryChunk()[1], 0xFF);
}

TEST_F(DbDxfResBufTest, CodeWithoutAValueKindIsRefused) {
  DbDxfRecorder in;
  in.items.push_back(DbDxfRecItem{});
  in.items.back().code = -9999;
  EXPECT_EQ(dbObjTestErrorCode([&] { in.readResBuf(); }), eInvalidGroupCode);
  VySmartPtr<VyResBuf> b = VyResBuf::createWithType(5000);
  EXPECT_EQ(dbObjTestErrorCode([&] { in.writeResBuf(*b); }), eInvalidGroupCode);
}

} // namespace
