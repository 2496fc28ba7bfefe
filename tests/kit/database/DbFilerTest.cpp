#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"

namespace {

std::string dbFilerTestNumber(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The filer classes registered for the duration of a test.
class DbFilerClassScope {
public:
  DbFilerClassScope() {
    VyDbFiler::rxInit();
    VyDbDwgFiler::rxInit();
    VyDwgStream::rxInit();
    VyDbDxfFiler::rxInit();
  }
  ~DbFilerClassScope() {
    VyDbDxfFiler::rxUninit();
    VyDwgStream::rxUninit();
    VyDbDwgFiler::rxUninit();
    VyDbFiler::rxUninit();
  }
};

// A stream of another kind, to see the kind-driven defaults of the interface.
class DbFilerUndoStream : public VyDwgStream {
public:
  VyDbFilerKind filerType() const override { return kVyDbUndoFiler; }
};

TEST(DbFilerTest, PlainStreamIsACopyFilerWithoutController) {
  VyStaticRxObject<VyDwgStream> s;
  EXPECT_EQ(s.filerType(), kVyDbCopyFiler);
  EXPECT_EQ(s.filerKind(), kVyDbCopyFiler);
  int32_t maintenance = 0;
  EXPECT_EQ(s.dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(s.fileVersion(), 33);
  EXPECT_EQ(s.database(), nullptr);
  EXPECT_EQ(s.controller(), nullptr);
  EXPECT_EQ(s.controllerAuditInfo(), nullptr);
  EXPECT_TRUE(s.tracksReferences());
  EXPECT_FALSE(s.isPersistentFiler());
  EXPECT_EQ(s.codePage(), kVyCodePageAnsi1252);
}

TEST(DbFilerTest, BaseOperationsAFilerDoesNotSupportThrowNotApplicable) {
  VyStaticRxObject<VyDwgStream> s;
  EXPECT_EQ(dbFilerErrorCode([&] { s.filerStatus(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { s.resetFilerStatus(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { s.setController(nullptr); }), eNotApplicable);
}

TEST(DbFilerTest, UndoKindIsPersistentByDefault) {
  VyStaticRxObject<DbFilerUndoStream> s;
  EXPECT_TRUE(s.isPersistentFiler());
}

TEST(DbFilerTest, InterfaceRawInt32GoesThroughTheByteOperationsLowByteFirst) {
  VyStaticRxObject<VyDwgStream> s;
  s.openWrite();
  s.writeBool(true); // the bytes follow at whatever bit the position holds
  s.VyDbDwgFiler::writeRawInt32(0x11223344);
  s.seek(1, kVyDbSeekFromStart);
  EXPECT_EQ(s.readRawByte(), 0x44);
  s.seek(1, kVyDbSeekFromStart);
  EXPECT_EQ(s.VyDbDwgFiler::readRawInt32(), 0x11223344);
  // The interface's thickness and extrusion fall back on the plain double and vector forms.
  s.seek(0, kVyDbSeekFromEnd);
  const int64_t at = s.tell();
  s.VyDbDwgFiler::writeThickness(0.0);
  EXPECT_EQ(s.tell() - at, 2);
  s.VyDbDwgFiler::writeExtrusion(VyGeVector3d(0, 0, 1));
  EXPECT_EQ(s.tell() - at, 2 + 6);
}

TEST(DbFilerTest, ClassRecordsNameTheirParents) {
  DbFilerClassScope scope;
  ASSERT_NE(VyDbFiler::desc(), nullptr);
  EXPECT_EQ(VyDbFiler::desc()->name().compare(u"VyDbFiler"), 0);
  EXPECT_EQ(VyDbFiler::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(VyDbDwgFiler::desc()->name().compare(u"VyDbDwgFiler"), 0);
  EXPECT_EQ(VyDbDwgFiler::desc()->myParent(), VyDbFiler::desc());
  EXPECT_EQ(VyDwgStream::desc()->name().compare(u"VyDwgStream"), 0);
  EXPECT_EQ(VyDwgStream::desc()->myParent(), VyDbDwgFiler::desc());
  EXPECT_EQ(VyDbDxfFiler::desc()->name().compare(u"VyDbDxfFiler"), 0);
  EXPECT_EQ(VyDbDxfFiler::desc()->myParent(), VyDbFiler::desc());
  EXPECT_EQ(VyDbFiler::desc()->classVersion(), 0);

  EXPECT_EQ(dbFilerErrorCode([] { VyDbFiler::rxInit(); }), eExtendedError);

  VyStaticRxObject<VyDwgStream> s;
  EXPECT_TRUE(s.isKindOf(VyDbDwgFiler::desc()));
  EXPECT_TRUE(s.isKindOf(VyDbFiler::desc()));
  EXPECT_FALSE(s.isKindOf(VyDbDxfFiler::desc()));
  EXPECT_EQ(s.queryProtocol(VyDwgStream::desc()), &s);
  EXPECT_EQ(s.queryProtocol(nullptr), nullptr);
  EXPECT_EQ(s.queryProtocol(VyDbDxfFiler::desc()), nullptr);
  EXPECT_EQ(VyDbDwgFiler::cast(&s), &s);
}

TEST(DbFilerTest, UnregisteringAnUnregisteredClassFails) {
  EXPECT_EQ(dbFilerErrorCode([] { VyDwgStream::rxUninit(); }), eNotInitializedYet);
}

// One scripted DXF item.
struct DbFilerDxfItem {
  int32_t code = 0;
  VyString text;
  double real = 0.0;
  int64_t integer = 0;
  VyGePoint3d point;
  VyArray<uint8_t> chunk;
  VyDbObjectId id;
};

// A DXF filer that reads scripted items and logs what is written to it.
class DbFilerDxfRecorder : public VyDbDxfFiler {
public:
  std::vector<DbFilerDxfItem> items;
  std::vector<std::string> log;
  bool withDefaults = false;

  VyDbFilerKind filerType() const override { return kVyDbBagFiler; }
  bool includesDefaultValues() const override { return withDefaults; }
  int32_t nextItem() override {
    if (m_next >= items.size())
      throw VyError(eUnexpectedEndOfFile);
    m_current = &items[m_next++];
    return m_current->code;
  }

  VyString readString() override { return m_current->text; }
  bool readBool() override { return m_current->integer != 0; }
  int8_t readInt8() override { return int8_t(m_current->integer); }
  int16_t readInt16() override { return int16_t(m_current->integer); }
  int32_t readInt32() override { return int32_t(m_current->integer); }
  int64_t readInt64() override { return m_current->integer; }
  uint8_t readUInt8() override { return uint8_t(m_current->integer); }
  uint16_t readUInt16() override { return uint16_t(m_current->integer); }
  uint32_t readUInt32() override { return uint32_t(m_current->integer); }
  uint64_t readUInt64() override { return uint64_t(m_current->integer); }
  VyDbHandle readHandle() override { return VyDbHandle(uint64_t(m_current->integer)); }
  VyDbObjectId readObjectId() override { return m_current->id; }
  double readAngle() override { return m_current->real; }
  double readDouble() override { return m_current->real; }
  VyGePoint2d readPoint2d() override { return VyGePoint2d(m_current->point.x, m_current->point.y); }
  VyGePoint3d readPoint3d() override { return m_current->point; }
  VyGeVector2d readVector2d() override {
    return VyGeVector2d(m_current->point.x, m_current->point.y);
  }
  VyGeVector3d readVector3d() override { return m_current->point.asVector(); }
  VyGeScale3d readScale3d() override {
    return VyGeScale3d(m_current->point.x, m_current->point.y, m_current->point.z);
  }
  VyArray<uint8_t> readBinaryChunk() override { return m_current->chunk; }

  void writeName(int32_t c, const VyString& v) override { put("name", c, v.toUtf8()); }
  void writeString(int32_t c, const VyString& v) override { put("string", c, v.toUtf8()); }
  void writeBool(int32_t c, bool v) override { put("bool", c, v ? "1" : "0"); }
  void writeInt8(int32_t c, int8_t v) override { put("int8", c, std::to_string(v)); }
  void writeUInt8(int32_t c, uint8_t v) override { put("uint8", c, std::to_string(v)); }
  void writeInt16(int32_t c, int16_t v) override { put("int16", c, std::to_string(v)); }
  void writeUInt16(int32_t c, uint16_t v) override { put("uint16", c, std::to_string(v)); }
  void writeInt32(int32_t c, int32_t v) override { put("int32", c, std::to_string(v)); }
  void writeUInt32(int32_t c, uint32_t v) override { put("uint32", c, std::to_string(v)); }
  void writeInt64(int32_t c, int64_t v) override { put("int64", c, std::to_string(v)); }
  void writeUInt64(int32_t c, uint64_t v) override { put("uint64", c, std::to_string(v)); }
  void writeHandle(int32_t c, VyDbHandle v) override {
    put("handle", c, std::to_string(v.value()));
  }
  void writeObjectId(int32_t c, const VyDbObjectId& v) override {
    put("id", c, v.isNull() ? "null" : "set");
  }
  void writeAngle(int32_t c, double v, int32_t p) override {
    put("angle", c, dbFilerTestNumber(v) + "/" + std::to_string(p));
  }
  void writeDouble(int32_t c, double v, int32_t p) override {
    put("double", c, dbFilerTestNumber(v) + "/" + std::to_string(p));
  }
  void writePoint2d(int32_t c, const VyGePoint2d& v, int32_t) override {
    put("point2d", c, dbFilerTestNumber(v.x) + "," + dbFilerTestNumber(v.y));
  }
  void writePoint3d(int32_t c, const VyGePoint3d& v, int32_t) override {
    put("point3d", c,
        dbFilerTestNumber(v.x) + "," + dbFilerTestNumber(v.y) + "," + dbFilerTestNumber(v.z));
  }
  void writeVector2d(int32_t c, const VyGeVector2d& v, int32_t) override {
    put("vector2d", c, dbFilerTestNumber(v.x) + "," + dbFilerTestNumber(v.y));
  }
  void writeVector3d(int32_t c, const VyGeVector3d& v, int32_t) override {
    put("vector3d", c,
        dbFilerTestNumber(v.x) + "," + dbFilerTestNumber(v.y) + "," + dbFilerTestNumber(v.z));
  }
  void writeScale3d(int32_t c, const VyGeScale3d& v, int32_t) override {
    put("scale3d", c, dbFilerTestNumber(v.sx));
  }
  void writeBinaryChunk(int32_t c, const uint8_t* b, uint32_t n) override {
    std::string hex;
    for (uint32_t i = 0; i < n; ++i) {
      static const char digits[] = "0123456789ABCDEF";
      hex.push_back(digits[b[i] >> 4]);
      hex.push_back(digits[b[i] & 15]);
    }
    put("chunk", c, hex);
  }

private:
  void put(const char* what, int32_t code, const std::string& value) {
    log.push_back(std::string(what) + " " + std::to_string(code) + " " + value);
  }
  size_t m_next = 0;
  DbFilerDxfItem* m_current = nullptr;
};

using DbFilerDxfTestFiler = VyStaticRxObject<DbFilerDxfRecorder>;

TEST(DbFilerTest, DxfBaseThrowsForWhatOnlyConcreteFilersDo) {
  DbFilerDxfTestFiler f;
  EXPECT_EQ(dbFilerErrorCode([&] { f.seek(0, 0); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.tell(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.precision(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.setPrecision(6); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.atEndOfSubclassData(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.atEndOfObject(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.atExtendedData(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.atSubclassData(u"AcDbEntity"); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.atEmbeddedObjectStart(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.pushBackItem(); }), eNotApplicable);
  EXPECT_EQ(dbFilerErrorCode([&] { f.reservedHook(); }), -1);
  EXPECT_FALSE(f.VyDbDxfFiler::includesDefaultValues());
}

TEST(DbFilerTest, DxfMarkersAreGroups100And101) {
  DbFilerDxfTestFiler f;
  f.writeSubclassMarker(u"AcDbEntity");
  f.writeEmbeddedObjectStart();
  ASSERT_EQ(f.log.size(), 2u);
  EXPECT_EQ(f.log[0], "string 100 AcDbEntity");
  EXPECT_EQ(f.log[1], "string 101 Embedded Object");
}

// Writes one default and one non-default value of every kind.
void dbFilerWriteDefaultsAndValues(VyDbDxfFiler& f) {
  const double d = 0.1;
  const double nextD = std::nextafter(d, 1.0);
  f.writeBoolUnlessDefault(290, true, true);
  f.writeBoolUnlessDefault(291, false, true);
  f.writeInt8UnlessDefault(280, 3, 3);
  f.writeInt8UnlessDefault(281, -3, 3);
  f.writeUInt8UnlessDefault(282, 200, 200);
  f.writeUInt8UnlessDefault(283, 201, 200);
  f.writeInt16UnlessDefault(70, 0, 0);
  f.writeInt16UnlessDefault(71, 1, 0);
  f.writeUInt16UnlessDefault(72, 65535, 65535);
  f.writeUInt16UnlessDefault(73, 1, 65535);
  f.writeInt32UnlessDefault(90, 7, 7);
  f.writeInt32UnlessDefault(91, 8, 7);
  f.writeDoubleUnlessDefault(40, d, d);
  f.writeDoubleUnlessDefault(41, nextD, d, 6);
  f.writeAngleUnlessDefault(50, 0.0, 0.0);
  f.writeAngleUnlessDefault(51, 1e-300, 0.0);
  f.writePoint2dUnlessDefault(10, VyGePoint2d(1, 2), VyGePoint2d(1, 2 + 1e-12));
  f.writePoint2dUnlessDefault(11, VyGePoint2d(1, 2), VyGePoint2d(1, 3));
  f.writePoint3dUnlessDefault(12, VyGePoint3d(0, 0, 0), VyGePoint3d(0, 0, 1e-11));
  f.writePoint3dUnlessDefault(13, VyGePoint3d(0, 0, 1), VyGePoint3d(0, 0, 0));
  f.writeVector3dUnlessDefault(210, VyGeVector3d(0, 0, 1), VyGeVector3d(0, 0, 1));
  f.writeVector3dUnlessDefault(211, VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 1));
  f.writeStringUnlessEmpty(1, VyString());
  f.writeStringUnlessEmpty(2, VyString(u"x"));
  f.writeObjectIdUnlessNull(330, VyDbObjectId());
  static char stub[8];
  f.writeObjectIdUnlessNull(331, VyDbObjectId(reinterpret_cast<VyDbStub*>(stub)));
  f.writeBinaryChunkArray(310, VyArray<uint8_t>());
}

TEST(DbFilerTest, DxfWritersSkipDefaultsUnlessTheFilerIncludesThem) {
  DbFilerDxfTestFiler f;
  dbFilerWriteDefaultsAndValues(f);
  const std::vector<std::string> written = {
      "bool 291 0",
      "int8 281 -3",
      "uint8 283 201",
      "int16 71 1",
      "uint16 73 1",
      "int32 91 8",
      "double 41 0.10000000000000002/6",
      "angle 51 1e-300/-1",
      "point2d 11 1,2",
      "point3d 13 0,0,1",
      "vector3d 211 0,1,0",
      "string 2 x",
      "id 331 set",
      "chunk 310 ",
  };
  EXPECT_EQ(f.log, written);

  DbFilerDxfTestFiler all;
  all.withDefaults = true;
  dbFilerWriteDefaultsAndValues(all);
  EXPECT_EQ(all.log.size(), 27u);
  EXPECT_EQ(all.log[0], "bool 290 1");
  EXPECT_EQ(all.log[22], "string 1 ");
  EXPECT_EQ(all.log[24], "id 330 null");
}

TEST(DbFilerTest, CopyItemUsesTheWriterOfTheCodeKind) {
  static char stub[8];
  DbFilerDxfTestFiler source;
  auto add = [&](int32_t code) -> DbFilerDxfItem& {
    source.items.push_back(DbFilerDxfItem());
    source.items.back().code = code;
    return source.items.back();
  };
  add(8).text = u"Walls";
  add(1003).text = u"1F";
  add(290).integer = 1;
  add(280).integer = -2;
  add(62).integer = 256;
  add(90).integer = 70000;
  add(40).real = 2.5;
  add(50).real = 1.25;
  add(10).point.set(1, 2, 3);
  add(310).chunk = VyArray<uint8_t>{0xAB, 0x01};
  add(340).id = VyDbObjectId(reinterpret_cast<VyDbStub*>(stub));
  add(481);
  add(160).integer = int64_t(1) << 40;
  add(80).text = u"?";
  DbFilerDxfTestFiler target;
  for (int i = 0; i < 13; ++i)
    target.copyItem(&source);
  const std::vector<std::string> expected = {
      "string 8 Walls",
      "string 1003 1F",
      "bool 290 1",
      "int8 280 -2",
      "int16 62 256",
      "int32 90 70000",
      "double 40 2.5/-1",
      "angle 50 1.25/-1",
      "point3d 10 1,2,3",
      "chunk 310 AB01",
      "id 340 set",
      "id 481 null",
      "int64 160 1099511627776",
  };
  EXPECT_EQ(target.log, expected);
  EXPECT_EQ(dbFilerErrorCode([&] { target.copyItem(&source); }), eInvalidGroupCode);
  EXPECT_EQ(dbFilerErrorCode([&] { target.copyItem(nullptr); }), eInvalidInput);
}

} // namespace
