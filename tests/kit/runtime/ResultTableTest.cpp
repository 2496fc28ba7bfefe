#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyString.h"

namespace {

std::u16string resultTableTestText(int32_t code) {
  const char16_t* t = vyResultText(code);
  return t ? std::u16string(t) : std::u16string(u"<none>");
}

struct ResultTableTestCase {
  int32_t code;
  const char16_t* text;
};

// Texts whose exact form matters: first and last, padded blanks, line breaks, quotes.
const ResultTableTestCase kResultTableTestCases[] = {
    {0, u"No error"},
    {4, u"Not applicable"},
    {5, u"Invalid input"},
    {9, u"Out of memory"},
    {28, u"Invalid index"},
    {48, u"Can't open file"},
    {57, u"File not found"},
    {63, u"Not that kind of class"},
    {68, u"Invalid ResBuf"},
    {255, u"Not initialized yet"},
    {313, u"Extended error"},
    {345, u"DirectoryFull              "},
    {365, u"HttpPreconditionFailure    "},
    {366, u"HttpProxyAuthorizationRequired "},
    {392, u"UserCancelledTransfer          "},
    {393, u"Valid URL"},
    {829, u"Error unloading module \"%ls\"\nVyError: %ls"},
    {830, u"Object of class %ls can't be cast to %ls."},
    {857, u"Database conversion : "},
    {864, u"  (font path: \"%ls\")"},
    {867, u"Modeling operation error:\n%ls"},
    {880, u"null object id(s) found"},
};

TEST(ResultTableTest, KnownTexts) {
  for (const ResultTableTestCase& c : kResultTableTestCases)
    EXPECT_EQ(resultTableTestText(c.code), std::u16string(c.text)) << "code " << c.code;
}

TEST(ResultTableTest, PaddedTransferTextsHaveFixedWidths) {
  for (int32_t code = 345; code <= 392; ++code) {
    std::u16string t = resultTableTestText(code);
    EXPECT_EQ(t.size(), code <= 365 ? 27u : 31u) << "code " << code;
    EXPECT_NE(t.front(), u' ') << "code " << code;
  }
}

TEST(ResultTableTest, LineBreaksOnlyWhereListed) {
  for (int32_t code = 0; code < kVyResultCodeCount; ++code) {
    std::u16string t = resultTableTestText(code);
    size_t breaks = 0;
    for (char16_t ch : t)
      breaks += ch == u'\n';
    EXPECT_EQ(breaks, (code == 829 || code == 867) ? 1u : 0u) << "code " << code;
  }
}

TEST(ResultTableTest, EveryCodeHasATextAndNoOtherDoes) {
  for (int32_t code = 0; code < kVyResultCodeCount; ++code) {
    const char16_t* t = vyResultText(code);
    ASSERT_NE(t, nullptr) << "code " << code;
    EXPECT_NE(t[0], u'\0') << "code " << code;
  }
  for (int32_t code : {-1, INT32_MIN, kVyResultCodeCount, kVyResultCodeCount + 1, INT32_MAX})
    EXPECT_EQ(vyResultText(code), nullptr) << "code " << code;
}

// Shared wording still gives each code its own entry.
TEST(ResultTableTest, CodesSharingATextAgree) {
  const int32_t groups[][3] = {{81, 331, 331}, {161, 340, 340}, {532, 535, 535}, {577, 578, 580}};
  for (const auto& g : groups) {
    EXPECT_EQ(resultTableTestText(g[0]), resultTableTestText(g[1]));
    EXPECT_EQ(resultTableTestText(g[0]), resultTableTestText(g[2]));
  }
  EXPECT_EQ(resultTableTestText(81), u"CRC does not match");
  EXPECT_EQ(resultTableTestText(577), u"Set to ByLayer");
}

TEST(ResultTableTest, MessageOfCodeWithoutText) {
  EXPECT_EQ(vyResultMessage(881), VyString(u"Unknown message (code: 881)"));
  EXPECT_EQ(vyResultMessage(-3), VyString(u"Unknown message (code: -3)"));
  EXPECT_EQ(vyResultMessage(INT32_MAX), VyString(u"Unknown message (code: 2147483647)"));
}

// Without arguments a text is copied unchanged, placeholders included.
TEST(ResultTableTest, MessageWithoutArgumentsIsTheText) {
  EXPECT_EQ(vyResultMessage(880), VyString(u"null object id(s) found"));
  EXPECT_EQ(vyResultMessage(830), VyString(u"Object of class %ls can't be cast to %ls."));
  EXPECT_EQ(vyResultMessage(449), VyString(vyResultText(449)));
}

} // namespace
