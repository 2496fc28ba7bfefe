#include "kit/fonts/VyFontTextChars.h"

#include "kit/runtime/VyGiTextStyle.h"

VyTextCharIterator::~VyTextCharIterator() = default;

VyFontTextCharIterator::VyFontTextCharIterator(const char16_t* text, int32_t length, bool raw,
                                               VyCodePageId codePage, VyFont* font, VyFont* bigFont)
    : m_characters(text, length, raw, codePage, font, bigFont) {}

char16_t VyFontTextCharIterator::nextChar() {
  const char16_t c = m_characters.nextChar();
  m_properties.character = c;
  m_properties.underline = m_characters.underlineOn();
  m_properties.overline = m_characters.overlineOn();
  m_properties.strikethrough = m_characters.strikethroughOn();
  m_properties.lastCharacter = m_characters.lastReached();
  m_properties.fromBigFont = m_characters.fromBigFont();
  m_properties.eastAsian = m_characters.isEastAsian();
  return c;
}

VyTextCharIterator* vyNewFontTextCharIterator(const char16_t* text, int32_t length, bool raw,
                                              int32_t codePage, const VyGiTextStyle* style) {
  return new VyFontTextCharIterator(text, length, raw, codePage, style ? style->font() : nullptr,
                                    style ? style->bigFont() : nullptr);
}
