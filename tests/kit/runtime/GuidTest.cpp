#include <gtest/gtest.h>

#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGUID.h"
#include "kit/runtime/VyString.h"

namespace {

const VyGUID kGuidTestSample(0x12345678, 0x9abc, 0xdef0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd,
                             0xef);

std::string guidTestUtf8(const VyString& s) { return s.toUtf8(); }

TEST(GuidText, FiveForms) {
  struct Case {
    int form;
    const char* text;
  } cases[] = {
      {0, "123456789abcdef00123456789abcdef"},
      {1, "12345678-9abc-def0-0123-456789abcdef"},
      {2, "{12345678-9abc-def0-0123-456789abcdef}"},
      {3, "(12345678-9abc-def0-0123-456789abcdef)"},
      {4, "{12345678,9abc,def0,{01,23,45,67,89,ab,cd,ef}}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guidTestUtf8(kGuidTestSample.toString(c.form)), c.text) << "form " << c.form;
  EXPECT_EQ(guidTestUtf8(VyGUID::kNull.toString(1)), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidText, UnknownFormIsNotHandled) {
  for (int form : {-1, 5, 100}) {
    try {
      kGuidTestSample.toString(form);
      ADD_FAILURE() << form;
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eNotHandled);
    }
  }
}

TEST(GuidParse, EveryFormAndCaseReadsBack) {
  for (int form = 0; form <= 4; ++form) {
    VyString text = kGuidTestSample.toString(form);
    VyGUID g;
    EXPECT_EQ(g.parse(text), kGuidTestSample) << "form " << form;
    EXPECT_TRUE(VyGUID::isValidText(text)) << "form " << form;
    VyString upper(text);
    upper.makeUpper();
    EXPECT_EQ(VyGUID().parse(upper), kGuidTestSample) << "upper form " << form;
  }
  EXPECT_EQ(VyGUID().parse(VyString(u"  {12345678-9ABC-DEF0-0123-456789ABCDEF}  ")),
            kGuidTestSample);
}

TEST(GuidParse, ShortOrBrokenTextLeavesTheRestZero) {
  struct Case {
    const char16_t* text;
    VyGUID expected;
    bool valid;
  } cases[] = {
      {u"", VyGUID(), false},
      {u"1234", VyGUID(0x1234, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false},
      {u"12345678-9abc", VyGUID(0x12345678, 0x9abc, 0, 0, 0, 0, 0, 0, 0, 0, 0), false},
      // Reading stops at the first character that is neither a digit nor decoration.
      {u"12345678-9agc-def0-0123-456789abcdef", VyGUID(0x12345678, 0x9a, 0, 0, 0, 0, 0, 0, 0, 0, 0),
       false},
      {u"0x12345678", VyGUID(), false},
      // Extra digits are not part of any field.
      {u"123456789abcdef00123456789abcdef0", kGuidTestSample, false},
      {u"123456789abcdef00123456789abcdef zz", kGuidTestSample, false},
  };
  for (const Case& c : cases) {
    VyGUID g = kGuidTestSample;
    g.parse(VyString(c.text));
    EXPECT_EQ(g, c.expected) << VyString(c.text).toUtf8();
    EXPECT_EQ(VyGUID::isValidText(VyString(c.text)), c.valid) << VyString(c.text).toUtf8();
  }
}

TEST(GuidValue, BytesAreLeastSignificantFirst) {
  uint8_t b[16];
  kGuidTestSample.toBytes(b);
  const uint8_t expected[16] = {0x78, 0x56, 0x34, 0x12, 0xbc, 0x9a, 0xf0, 0xde,
                                0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  EXPECT_EQ(std::memcmp(b, expected, 16), 0);
  EXPECT_EQ(VyGUID::fromBytes(expected), kGuidTestSample);
  EXPECT_EQ(kGuidTestSample.data1(), 0x12345678u);
  EXPECT_EQ(kGuidTestSample.data2(), 0x9abc);
  EXPECT_EQ(kGuidTestSample.data3(), 0xdef0);
  EXPECT_EQ(kGuidTestSample.data4()[7], 0xef);
}

TEST(GuidValue, NullAndOrdering) {
  EXPECT_TRUE(VyGUID::kNull.isNull());
  EXPECT_TRUE(VyGUID().isNull());
  EXPECT_FALSE(kGuidTestSample.isNull());
  EXPECT_NE(kGuidTestSample, VyGUID::kNull);
  EXPECT_TRUE(VyGUID::kNull < kGuidTestSample);
  EXPECT_FALSE(kGuidTestSample < kGuidTestSample);
  const uint8_t d4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(VyGUID(1, 2, 3, d4), VyGUID(1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8));
}

} // namespace
