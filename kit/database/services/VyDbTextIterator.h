#pragma once
// The database's text iterator: hands out the characters of a text one at a time, with the
// control sequences of text already interpreted. It adapts a character iterator of the font
// layer, which does the work.
#include <cstdint>

#include "kit/fonts/VyTextCharIterator.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyGiTextStyle;
class VyString;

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

// Makes the character iterators behind the text form below. The module that brings the text
// entities registers one in the system's service dictionary under
// vyDbTextCharIteratorServiceName() when it starts and removes it when it stops.
class VyDbTextCharIteratorService : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTextCharIteratorService);

  // A new character iterator over the text, owned by the caller (see the text form below).
  virtual VyTextCharIterator* newCharIterator(const char16_t* text, int32_t length, bool raw,
                                              int32_t codePage,
                                              const VyGiTextStyle* style) const = 0;
};

// "VyDbTextCharIteratorService".
const VyString& vyDbTextCharIteratorServiceName();
// The registered service, or null when none is registered.
VySmartPtr<VyDbTextCharIteratorService> vyDbTextCharIteratorService();
// Registers the service that walks texts with the font layer's walker (the class record too,
// unless someone registered it before), replacing any registered one; 255 "Not initialized yet"
// while the runtime is down. The removal takes out the service this registration put and the
// class record it made; it does nothing when there was none.
void vyDbRegisterFontTextCharIterators();
void vyDbUnregisterFontTextCharIterators();

// A counted iterator over the text (length -1: up to the terminating zero; raw: percent codes
// passed on as plain characters) in the code page, with the style's fonts, through the
// registered service; 3 "Not implemented yet" while none is registered.
void vyDbCreateTextIterator(VySmartPtr<VyDbTextIterator>& out, const char16_t* text, int32_t length,
                            bool raw, int32_t codePage, const VyGiTextStyle* style);
