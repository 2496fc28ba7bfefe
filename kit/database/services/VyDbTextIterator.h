#pragma once
// The database's text iterator: hands out the characters of a text one at a time, with the
// control sequences of text already interpreted. It adapts the character iterator of the font
// subsystem, which does the work; that subsystem is not in this build, so the adapter is written
// against the small interface below, which the font module's iterator is to implement.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyGiTextStyle;
// The properties of the current character; its fields belong to the font subsystem.
struct VyTextCharProperties;

// What the adapter needs of the font subsystem's character iterator.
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

// The graphics system's text iterator interface.
class VyBaseTextIterator : public VyRxObject {
public:
  // The next character, 0 at the end of the text.
  virtual char16_t nextCharacter() = 0;
  virtual const VyTextCharProperties* currentCharacterProperties() const = 0;
  virtual const char16_t* currentPosition() const = 0;
};

class VyDbTextIterator : public VyBaseTextIterator {};

// The adapter. It owns the character iterator it is given; the text, fonts and style behind that
// belong to the caller and must outlive it. Forward only: once the end was reported (0), every
// later call reports it again without asking the character iterator.
class VyDbTextIteratorImpl : public VyDbTextIterator {
public:
  // Takes over the character iterator (null: an empty text).
  explicit VyDbTextIteratorImpl(VyTextCharIterator* characters);
  ~VyDbTextIteratorImpl() override;
  VyDbTextIteratorImpl(const VyDbTextIteratorImpl&) = delete;
  VyDbTextIteratorImpl& operator=(const VyDbTextIteratorImpl&) = delete;

  char16_t nextCharacter() override;
  const VyTextCharProperties* currentCharacterProperties() const override;
  const char16_t* currentPosition() const override;

private:
  VyTextCharIterator* m_pCharacters;
  bool m_bDone = false;
};

// A counted iterator over the character iterator (taken over); the result holds the only
// reference.
VySmartPtr<VyDbTextIterator> vyDbCreateTextIterator(VyTextCharIterator* characters);

// Makes the character iterator over a text for the database: the font layer, which sits above
// the database, registers its maker when it starts.
using VyDbTextCharIteratorMaker = VyTextCharIterator* (*)(const char16_t* text, int32_t length,
                                                          bool raw, int32_t codePage,
                                                          const VyGiTextStyle* style);
// Registers the maker (null removes it); the maker that was registered before.
VyDbTextCharIteratorMaker vyDbSetTextCharIteratorMaker(VyDbTextCharIteratorMaker maker);

// A counted iterator over the text (length -1: up to the terminating zero; raw: percent codes
// passed on as plain characters) in the code page, with the style's fonts, through the
// registered maker; 3 "Not implemented yet" while none is registered.
void vyDbCreateTextIterator(VySmartPtr<VyDbTextIterator>& out, const char16_t* text, int32_t length,
                            bool raw, int32_t codePage, const VyGiTextStyle* style);
