#include "kit/database/services/VyDbTextIterator.h"

#include <atomic>

#include "kit/runtime/VyError.h"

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

namespace {
std::atomic<VyDbTextCharIteratorMaker> g_dbTextCharIteratorMaker{nullptr};
} // namespace

VyDbTextCharIteratorMaker vyDbSetTextCharIteratorMaker(VyDbTextCharIteratorMaker maker) {
  return g_dbTextCharIteratorMaker.exchange(maker);
}

void vyDbCreateTextIterator(VySmartPtr<VyDbTextIterator>& out, const char16_t* text, int32_t length,
                            bool raw, int32_t codePage, const VyGiTextStyle* style) {
  out = VySmartPtr<VyDbTextIterator>();
  const VyDbTextCharIteratorMaker maker = g_dbTextCharIteratorMaker.load();
  if (!maker)
    throw VyError(eNotImplementedYet, "text iterators need the font layer's character iterator");
  out = vyDbCreateTextIterator(maker(text, length, raw, codePage, style));
}
