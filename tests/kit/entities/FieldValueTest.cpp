// The field value's stored forms: the DWG layouts before and from the 2007 format, narrow and
// wide strings, dates, values without datum, damaged counts, and the DXF groups.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/entities/fields/VyFieldValue.h"
#include "kit/runtime/VyTimeStamp.h"
#include "tests/kit/entities/FieldTestSupport.h"

namespace {

class FieldValueTest : public FieldTestFixture {
protected:
  static VyFieldValue dwgRoundTrip(const VyFieldValue& v, int32_t version,
                                   VyDbFilerKind kind = kVyDbFileFiler) {
    MTextTestStream s(version, kind);
    v.writeDwgFields(&s);
    s.rewind();
    VyFieldValue back;
    back.readDwgFields(&s);
    return back;
  }
  static int64_t wordOf(uint32_t day, uint32_t ms) { return int64_t((uint64_t(day) << 32) | ms); }
};

TEST_F(FieldValueTest, DwgRoundTripOfEachDataType) {
  VyFieldValue text(VyString(u"Gr\u00FC\u00DFe"));
  VyFieldValue number(int32_t(-7));
  VyFieldValue real(0.125);
  VyFieldValue point;
  point.set(1.5, -2.0, 3.25);
  VyFieldValue date;
  date.setDateWord(wordOf(2460000, 45296789)); // 12:34:56.789
  for (int32_t version : {25, 27}) {
    for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
      SCOPED_TRACE(testing::Message() << version << " kind " << kind);
      VyString s;
      EXPECT_TRUE(dwgRoundTrip(text, version, kind).get(s));
      EXPECT_EQ(s.toUtf8(), text.formattedText().toUtf8());
      int32_t n = 0;
      EXPECT_TRUE(dwgRoundTrip(number, version, kind).get(n));
      EXPECT_EQ(n, -7);
      double d = 0.0;
      EXPECT_TRUE(dwgRoundTrip(real, version, kind).get(d));
      EXPECT_EQ(d, 0.125);
      double x = 0, y = 0, z = 0;
      EXPECT_TRUE(dwgRoundTrip(point, version, kind).get(x, y, z));
      EXPECT_EQ(x, 1.5);
      EXPECT_EQ(y, -2.0);
      EXPECT_EQ(z, 3.25);
      int64_t word = 0;
      EXPECT_TRUE(dwgRoundTrip(date, version, kind).getDateWord(word));
      // The older record keeps whole seconds only.
      EXPECT_EQ(word,
                wordOf(2460000, vyDwgAtMost(version, VyDwgRelease::k2004) ? 45296000 : 45296789));
    }
  }
}

TEST_F(FieldValueTest, DwgStringFormsCountTheirTerminator) {
  const VyFieldValue v(VyString(u"abc"));
  struct Case {
    int32_t version;
    VyDbFilerKind kind;
    int32_t byteCount; // narrow bytes plus one, or UTF-16 units plus one, times two
  };
  const Case cases[] = {{25, kVyDbFileFiler, 4}, {25, kVyDbCopyFiler, 8}, {27, kVyDbFileFiler, 8}};
  for (const Case& c : cases) {
    MTextTestStream s(c.version, c.kind);
    v.writeDwgFields(&s);
    s.rewind();
    if (vyDwgAfter(c.version, VyDwgRelease::k2004))
      s.readInt32(); // flags
    EXPECT_EQ(s.readInt32(), VyFieldValue::kTypeString);
    EXPECT_EQ(s.readInt32(), c.byteCount) << c.version << " " << c.kind;
  }
}

TEST_F(FieldValueTest, DwgWithoutDatumAndOpaqueData) {
  // Version 27, flag bit 0: no datum in the data; reading gives the empty value of the type.
  for (int32_t type :
       {VyFieldValue::kTypeLong, VyFieldValue::kTypeDouble, VyFieldValue::kTypeString,
        VyFieldValue::kTypeDate, VyFieldValue::kTypePoint3d}) {
    MTextTestStream s(27);
    s.writeInt32(VyFieldValue::kFlagNoValue);
    s.writeInt32(type);
    s.writeInt32(0);
    s.writeString(VyString(u"%lu2"));
    s.writeString(VyString(u"cached"));
    s.rewind();
    VyFieldValue v;
    v.readDwgFields(&s);
    EXPECT_EQ(v.dataType(), type);
    EXPECT_EQ(v.flags(), uint32_t(VyFieldValue::kFlagNoValue));
    EXPECT_EQ(v.getFormat().toUtf8(), "%lu2");
    EXPECT_EQ(v.valueString().toUtf8(), "cached");
    EXPECT_TRUE(v.formattedText().isEmpty());
    // Written again, it still carries no datum: same bytes.
    MTextTestStream again(27);
    v.writeDwgFields(&again);
    EXPECT_EQ(again.closeWrite().length(), [&] {
      MTextTestStream ref(27);
      ref.writeInt32(VyFieldValue::kFlagNoValue);
      ref.writeInt32(type);
      ref.writeInt32(0);
      ref.writeString(VyString(u"%lu2"));
      ref.writeString(VyString(u"cached"));
      return ref.closeWrite().length();
    }());
  }

  // Opaque data of 4 bytes reads back as a string of one unit.
  MTextTestStream s(27);
  s.writeInt32(0);
  s.writeInt32(VyFieldValue::kTypeOpaque);
  s.writeInt32(4);
  const uint8_t bytes[4] = {'A', 0, 0, 0};
  s.writeBytes(bytes, 4);
  s.writeInt32(0);
  s.writeString(VyString());
  s.writeString(VyString());
  s.rewind();
  VyFieldValue v;
  v.readDwgFields(&s);
  VyString text;
  ASSERT_TRUE(v.get(text));
  EXPECT_EQ(text.toUtf8(), "A");
}

TEST_F(FieldValueTest, DwgRawDoublesAndDamagedCounts) {
  // Not-a-number and subnormal patterns in a point record read as 0.0.
  MTextTestStream s(25);
  s.writeInt32(VyFieldValue::kTypePoint3d);
  s.writeInt32(24);
  uint8_t raw[24];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double fine = 1.5;
  std::memcpy(raw, &nan, 8);
  std::memcpy(raw + 8, &tiny, 8);
  std::memcpy(raw + 16, &fine, 8);
  s.writeBytes(raw, 24);
  s.rewind();
  VyFieldValue v;
  v.readDwgFields(&s);
  double x = 9, y = 9, z = 9;
  ASSERT_TRUE(v.get(x, y, z));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 1.5);

  // A byte count far beyond the data ends in the stream's error, not in a huge allocation.
  for (int32_t type :
       {VyFieldValue::kTypeString, VyFieldValue::kTypeDate, VyFieldValue::kTypePoint2d}) {
    MTextTestStream t(27);
    t.writeInt32(0);
    t.writeInt32(type);
    t.writeInt32(0x7FFFFFF0);
    t.writeInt32(1);
    t.rewind();
    VyFieldValue w;
    EXPECT_EQ(dbObjTestErrorCode([&] { w.readDwgFields(&t); }), eObjectImproperlyRead) << type;
  }
}

TEST_F(FieldValueTest, DxfStringChunksAndReadBack) {
  struct Case {
    int32_t length;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {{249, {1}}, {250, {1}}, {251, {2, 1}}, {600, {2, 2, 1}}};
  for (const Case& c : cases) {
    std::u16string text;
    for (int32_t i = 0; i < c.length; ++i)
      text += char16_t(u'a' + i % 26);
    const VyFieldValue v{VyString(text.c_str())};
    for (int32_t version : {25, 33}) {
      DbDxfRecorder rec(version);
      v.writeDxfFields(&rec);
      std::vector<int32_t> codes;
      for (const DbDxfRecItem& item : rec.items)
        if (item.code == 1 || item.code == 2)
          codes.push_back(item.code);
      EXPECT_EQ(codes, c.codes) << c.length;
      VyFieldValue back;
      EXPECT_EQ(back.readDxfFields(&rec), eOk);
      VyString s;
      ASSERT_TRUE(back.get(s));
      EXPECT_EQ(s.length(), c.length);
      EXPECT_EQ(s.compare(VyString(text.c_str())), 0);
    }
  }
  // A "%%" code is never cut between two chunks.
  std::u16string coded(248, u'x');
  coded += u"%%d and more";
  DbDxfRecorder rec(33);
  VyFieldValue(VyString(coded.c_str())).writeDxfFields(&rec);
  for (const DbDxfRecItem& item : rec.items)
    if (item.code == 2)
      EXPECT_EQ(item.text.length(), 251);
}

TEST_F(FieldValueTest, DxfBeforeTheFullFormEndsAfterTheFirstDatum) {
  DbDxfRecorder rec(25);
  VyFieldValue(int32_t(5)).writeDxfFields(&rec);
  DbDxfRecItem after;
  after.code = 301;
  after.text = VyString(u"belongs to the caller");
  rec.items.push_back(after);
  VyFieldValue back;
  EXPECT_EQ(back.readDxfFields(&rec), eOk);
  EXPECT_EQ(rec.nextItem(), 301);

  // A binary chunk on a value that is no date: 68, and reading goes on.
  DbDxfRecorder bad(33);
  auto add = [&](int32_t code) -> DbDxfRecItem& {
    bad.items.push_back(DbDxfRecItem());
    bad.items.back().code = code;
    return bad.items.back();
  };
  add(93).integer = 0;
  add(90).integer = VyFieldValue::kTypeLong;
  add(310).bytes = {1, 2, 3};
  add(91).integer = 4;
  add(304).text = VyString(u"ACVALUE_END");
  VyFieldValue v;
  EXPECT_EQ(v.readDxfFields(&bad), eInvalidResBuf);
  int32_t n = 0;
  EXPECT_TRUE(v.get(n));
  EXPECT_EQ(n, 4);
}

} // namespace
