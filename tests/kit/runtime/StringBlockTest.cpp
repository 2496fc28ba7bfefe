#include <gtest/gtest.h>

#include <string>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyString.h"

// A block holds its text in the same heap block; a narrow-only block builds its wide text later
// on its own. Every path of making, sharing, growing and freeing keeps the text.
TEST(StringBlockTest, BlocksKeepTheirTextThroughEveryChange) {
  VyString narrow("caf\xe9", kVyCodePageAnsi);
  VyString copy = narrow; // shared before the wide text exists
  EXPECT_EQ(narrow.length(), 4);
  EXPECT_EQ(std::u16string(copy.c_str()), std::u16string(narrow.c_str()));

  VyString grown(u"ab");
  VyString before = grown;
  for (int i = 0; i < 100; ++i)
    grown += u"cd";
  EXPECT_EQ(grown.length(), 202);
  EXPECT_EQ(before, VyString(u"ab"));

  VyString buffer;
  char16_t* w = buffer.getBufferSetLength(3);
  w[0] = u'x';
  w[1] = u'y';
  w[2] = u'z';
  EXPECT_EQ(buffer, VyString(u"xyz"));
  buffer.setAt(1, u'Y');
  EXPECT_EQ(buffer, VyString(u"xYz"));

  VyString fromNarrow(VyAnsiString("plain"));
  fromNarrow += u"!";
  EXPECT_EQ(fromNarrow, VyString(u"plain!"));
  fromNarrow.clear();
  EXPECT_TRUE(fromNarrow.isEmpty());
}
