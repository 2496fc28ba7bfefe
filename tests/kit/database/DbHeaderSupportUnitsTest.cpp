// The units formatter that needs no drawing, and the colour value it reads into.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/styles/VyCmColorBaseImpl.h"
#include "kit/database/core/VyDbBaseUnitsFormatter.h"
#include "kit/runtime/VyRxObject.h"

namespace {

class DbHeaderSupportUnitsTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbBaseUnitsFormatter::rxInit();
    m_formatter = VyDbBaseUnitsFormatter::createObject();
  }
  void TearDown() override {
    m_formatter = nullptr;
    VyDbBaseUnitsFormatter::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  VySmartPtr<VyDbBaseUnitsFormatter> m_formatter;
};

constexpr double kDbHdrUnitsTwoPi = 6.283185307179586;

} // namespace

TEST_F(DbHeaderSupportUnitsTest, ReadsColourTriplesWrittenInEveryAcceptedForm) {
  for (const char16_t* text : {u"RGB:10,20,30", u"rgb:10,20,30", u"10,20,30", u"\"RGB:10,20,30\"",
                               u"+10,20,+30"}) {
    VySharedPtr<VyCmColorBase> c = m_formatter->parseColor(VyString(text));
    ASSERT_TRUE(c.get());
    EXPECT_EQ(VyCmEntityColor(10, 20, 30).color(), c->color()) << VyString(text).toUtf8();
  }
}

TEST_F(DbHeaderSupportUnitsTest, RefusesBadTriples) {
  for (const char16_t* text : {u"1,2", u"1,2,3,4", u"RGB: 1,2,3", u"RGB:256,0,0", u"RGB:-1,0,0",
                               u"RGB:1,,3", u"RGB:1,2,3x", u"RGB:1,2,"})
    EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { m_formatter->parseColor(VyString(text)); }))
        << VyString(text).toUtf8();
}

TEST_F(DbHeaderSupportUnitsTest, TextThatIsNoTripleGivesBlack) {
  for (const char16_t* text : {u"BYLAYER", u"red", u"", u"7"}) {
    VySharedPtr<VyCmColorBase> c = m_formatter->parseColor(VyString(text));
    EXPECT_EQ(VyCmEntityColor(0, 0, 0).color(), c->color()) << VyString(text).toUtf8();
  }
}

TEST_F(DbHeaderSupportUnitsTest, LengthsAndAngles) {
  EXPECT_EQ(0, m_formatter->formatLinear(2.5).compare(u"2.5000"));
  EXPECT_EQ(3.25, m_formatter->unformatLinear(VyString(u"3.25")));
  EXPECT_EQ(0, m_formatter->formatAngle(kDbHdrUnitsTwoPi)
                   .compare(m_formatter->formatAngle(0.0)));
  for (const char16_t* text : {u"-90", u"360", u"725", u"0", u"-0.0000001"}) {
    const double a = m_formatter->unformatAngle(VyString(text));
    EXPECT_GE(a, 0.0) << VyString(text).toUtf8();
    EXPECT_LT(a, kDbHdrUnitsTwoPi) << VyString(text).toUtf8();
  }
  EXPECT_NEAR(1.5 * M_PI, m_formatter->unformatAngle(VyString(u"-90")), 1e-12);
  EXPECT_EQ(eNotImplementedYet,
            dbObjTestErrorCode([&] { m_formatter->formatColor(VyCmColorBaseImpl()); }));
}

TEST(DbHeaderSupportColorBaseTest, MethodsAndIndexes) {
  VyCmColorBaseImpl c;
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(0, c.red());
  c.setColorIndex(256);
  EXPECT_TRUE(c.isByLayer());
  c.setColorIndex(0);
  EXPECT_TRUE(c.isByBlock());
  c.setColorIndex(257);
  EXPECT_TRUE(c.isNone());
  c.setColorIndex(7);
  EXPECT_TRUE(c.isByACI());
  EXPECT_TRUE(c.isForeground());
  EXPECT_EQ(0, c.red()) << "no bytes outside a colour by colour";
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { c.setColorIndex(258); }));
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { c.setColorIndex(-1); }));
  c.setColorMethod(VyCmEntityColor::kForeground);
  EXPECT_EQ(VyCmEntityColor::kByACI, c.colorMethod());
  EXPECT_EQ(7, c.colorIndex());
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { c.setColorMethod(0xC6); }));
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { c.setColor(0xC6000000u); }));
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { c.setColor(0x12000000u); }));
  EXPECT_EQ(eNotApplicable, dbObjTestErrorCode([&] { c.setRed(1); }));
  EXPECT_EQ(7, c.colorIndex()) << "a refused change leaves the word";
  c.setRGB(1, 2, 3);
  c.setGreen(200);
  EXPECT_EQ(200, c.green());
  EXPECT_EQ(3, c.blue());
}

TEST(DbHeaderSupportColorBaseTest, NamesAndDisplayNames) {
  VyCmColorBaseImpl c;
  struct Row {
    uint32_t word;
    const char16_t* display;
  };
  const Row rows[] = {{0xC0000000u, u"ByLayer"}, {0xC1000000u, u"ByBlock"},
                      {0xC20A141Eu, u"10,20,30"}, {0xC8000000u, u"None"},
                      {0xC3000005u, u"Invalid"}};
  for (const Row& r : rows) {
    c.setColor(r.word);
    EXPECT_EQ(0, c.displayName().compare(r.display)) << std::hex << r.word;
  }
  EXPECT_TRUE(c.setNames(VyString(u"Ocean"), VyString(u"Book")));
  EXPECT_EQ(0, c.displayName().compare(u"Ocean"));
  EXPECT_EQ(0, c.bookName().compare(u"Book"));
  EXPECT_FALSE(c.setNames(VyString(), VyString(u"Book")));
  EXPECT_TRUE(c.colorName().isEmpty());
  EXPECT_TRUE(c.bookName().isEmpty());
  EXPECT_TRUE(c.setNames(VyString(), VyString()));
}
