#pragma once
// The font layer's character walker behind the database's text iterator, which knows it only
// through VyTextCharIterator.
#include <cstdint>

#include "kit/fonts/VyTextCharIterator.h"
#include "kit/fonts/VyTextIterator.h"

class VyGiTextStyle;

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

// A walker over the text with the style's font and big font (a null style: no fonts); the caller
// owns it (the database's text iterator takes it over).
VyTextCharIterator* vyNewFontTextCharIterator(const char16_t* text, int32_t length, bool raw,
                                              int32_t codePage, const VyGiTextStyle* style);
