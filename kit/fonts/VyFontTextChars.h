#pragma once
// The font layer's character walker behind the database's text iterator. The database sits below
// the font layer and knows the walker only through VyTextCharIterator.
#include <cstdint>

#include "kit/database/services/VyDbTextIterator.h"
#include "kit/fonts/VyTextIterator.h"

class VyGiTextStyle;

// The character read last and the states the walker reported with it.
struct VyTextCharProperties {
  char16_t character = 0;
  bool underline = false;
  bool overline = false;
  bool strikethrough = false;
  bool lastCharacter = false;
  bool fromBigFont = false;
  bool eastAsian = false;
};

class VyFontTextCharIterator : public VyTextCharIterator {
public:
  // As VyTextIterator: the text and the fonts must outlive the walker.
  VyFontTextCharIterator(const char16_t* text, int32_t length, bool raw, VyCodePageId codePage,
                         VyFont* font, VyFont* bigFont);

  char16_t nextChar() override;
  const VyTextCharProperties* currentProperties() const override { return &m_properties; }
  const char16_t* currentPosition() const override { return m_characters.position(); }

private:
  VyTextIterator m_characters;
  VyTextCharProperties m_properties;
};

// A walker over the text with the style's font and big font (a null style: no fonts), for the
// database's text iterator, which takes it over.
VyTextCharIterator* vyNewFontTextCharIterator(const char16_t* text, int32_t length, bool raw,
                                              int32_t codePage, const VyGiTextStyle* style);
