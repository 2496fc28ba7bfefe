// The database text iterator: forwarding to the character iterator it adapts, the end of the
// text, its lifetime, and the text form, which goes through the maker the font layer registers.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbTextIterator.h"

namespace {

// Hands out the characters of a text as they are (the font subsystem would process control
// sequences); counts the calls it gets after the end.
class DbTextIteratorFakeChars : public VyTextCharIterator {
public:
  DbTextIteratorFakeChars(const char16_t* text, int* destroyed)
      : m_text(text), m_pDestroyed(destroyed) {}
  ~DbTextIteratorFakeChars() override { ++*m_pDestroyed; }
  char16_t nextChar() override {
    if (m_pos >= m_text.size()) {
      ++m_callsAfterEnd;
      return 0;
    }
    m_charIndex = static_cast<int>(m_pos);
    return m_text[m_pos++];
  }
  // The record's fields belong to the font subsystem: the test only follows its address.
  const VyTextCharProperties* currentProperties() const override {
    return reinterpret_cast<const VyTextCharProperties*>(&m_charIndex);
  }
  const char16_t* currentPosition() const override { return m_text.c_str() + m_pos; }

  std::u16string m_text;
  size_t m_pos = 0;
  int m_callsAfterEnd = 0;
  int m_charIndex = -1;
  int* m_pDestroyed;
};

TEST(DbTextIterator, ForwardsCharactersPropertiesAndPosition) {
  int destroyed = 0;
  auto* chars = new DbTextIteratorFakeChars(u"%%d5", &destroyed);
  VySmartPtr<VyDbTextIterator> it = vyDbCreateTextIterator(chars);
  EXPECT_EQ(it->referenceCount(), 1u);
  EXPECT_EQ(it->runtimeClass(), VyRxObject::desc());
  std::u16string out;
  for (char16_t ch; (ch = it->nextCharacter()) != 0;) {
    out += ch;
    EXPECT_EQ(it->currentPosition(), chars->m_text.c_str() + out.size());
    EXPECT_EQ(it->currentCharacterProperties(), chars->currentProperties());
    EXPECT_EQ(chars->m_charIndex, static_cast<int>(out.size()) - 1);
  }
  EXPECT_EQ(out, u"%%d5");
  // Exhausted for good: the character iterator is not asked again.
  EXPECT_EQ(it->nextCharacter(), 0);
  EXPECT_EQ(it->nextCharacter(), 0);
  EXPECT_EQ(chars->m_callsAfterEnd, 1);
  EXPECT_EQ(destroyed, 0);
  it = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(DbTextIterator, EmptyTextAndNoCharacterIterator) {
  int destroyed = 0;
  VySmartPtr<VyDbTextIterator> empty =
      vyDbCreateTextIterator(new DbTextIteratorFakeChars(u"", &destroyed));
  EXPECT_EQ(empty->nextCharacter(), 0);
  VySmartPtr<VyDbTextIterator> none = vyDbCreateTextIterator(nullptr);
  EXPECT_EQ(none->nextCharacter(), 0);
  EXPECT_EQ(none->currentPosition(), nullptr);
  EXPECT_EQ(none->currentCharacterProperties(), nullptr);
}

// The text form asks the maker the font layer registers; without one it answers 3.
DbTextIteratorFakeChars* g_dbTextIterMade = nullptr;
int g_dbTextIterMadeDestroyed = 0;
VyTextCharIterator* dbTextIterFakeMaker(const char16_t* text, int32_t length, bool, int32_t,
                                        const VyGiTextStyle*) {
  std::u16string chars(text);
  if (length >= 0 && size_t(length) < chars.size())
    chars.resize(size_t(length));
  g_dbTextIterMade = new DbTextIteratorFakeChars(chars.c_str(), &g_dbTextIterMadeDestroyed);
  return g_dbTextIterMade;
}

TEST(DbTextIterator, TextFormGoesThroughTheRegisteredMaker) {
  g_dbTextIterMade = nullptr;
  g_dbTextIterMadeDestroyed = 0;
  const VyDbTextCharIteratorMaker before = vyDbSetTextCharIteratorMaker(nullptr);
  VySmartPtr<VyDbTextIterator> out = vyDbCreateTextIterator(nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateTextIterator(out, u"abc", -1, false, 0, nullptr); }),
            eNotImplementedYet);
  EXPECT_FALSE(out);

  EXPECT_EQ(vyDbSetTextCharIteratorMaker(dbTextIterFakeMaker), nullptr);
  vyDbCreateTextIterator(out, u"abc", 2, false, 0, nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->nextCharacter(), u'a');
  EXPECT_EQ(out->nextCharacter(), u'b');
  EXPECT_EQ(out->nextCharacter(), 0);
  out = nullptr; // the iterator owns what the maker made
  EXPECT_EQ(g_dbTextIterMadeDestroyed, 1);
  EXPECT_EQ(vyDbSetTextCharIteratorMaker(before), dbTextIterFakeMaker);
}

} // namespace
