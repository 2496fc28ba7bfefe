#include "VyDbTextIterator.h"

#include "VyError.h"

VyTextCharIterator::~VyTextCharIterator() = default;

VyDbTextIteratorImpl::VyDbTextIteratorImpl(VyTextCharIterator* characters)
    : m_pCharacters(characters), m_bDone(characters == nullptr) {}

VyDbTextIteratorImpl::~VyDbTextIteratorImpl() { delete m_pCharacters; }

char16_t VyDbTextIteratorImpl::nextCharacter() {
  if (m_bDone)
    return 0;
  const char16_t ch = m_pCharacters->nextChar();
  if (ch == 0)
    m_bDone = true;
  return ch;
}

const VyTextCharProperties* VyDbTextIteratorImpl::currentCharacterProperties() const {
  return m_pCharacters ? m_pCharacters->currentProperties() : nullptr;
}

const char16_t* VyDbTextIteratorImpl::currentPosition() const {
  return m_pCharacters ? m_pCharacters->currentPosition() : nullptr;
}

VySmartPtr<VyDbTextIterator> vyDbCreateTextIterator(VyTextCharIterator* characters) {
  VyDbTextIterator* iterator;
  try {
    iterator = new VyRxObjectImpl<VyDbTextIteratorImpl>(characters);
  } catch (...) {
    delete characters;
    throw;
  }
  return VySmartPtr<VyDbTextIterator>(iterator, kVyRxObjAttach);
}

void vyDbCreateTextIterator(VySmartPtr<VyDbTextIterator>& out, const char16_t*, int32_t, bool,
                            int32_t, const VyGiTextStyle*) {
  out = VySmartPtr<VyDbTextIterator>();
  throw VyError(eNotImplementedYet, "text iterators need the font subsystem's character iterator");
}
