#pragma once
// A text's characters one at a time, with the control sequences of text already interpreted, and
// the states reported with each: what the database's text iterator hands out. The font layer's
// walker (VyFontTextChars.h) implements it.
#include <cstdint>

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

class VyTextCharIterator {
public:
  virtual ~VyTextCharIterator();
  // Advances to the next character (after control-sequence processing) and returns it; 0 at the
  // end of the text.
  virtual char16_t nextChar() = 0;
  // The properties record of the current character, kept inside the iterator.
  virtual const VyTextCharProperties* currentProperties() const = 0;
  // The current position in the text.
  virtual const char16_t* currentPosition() const = 0;
};
