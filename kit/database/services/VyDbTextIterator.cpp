#include "kit/database/services/VyDbTextIterator.h"

#include "kit/fonts/VyFontTextChars.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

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

// ---- The character iterator service -------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbTextCharIteratorService, VyRxObject, nullptr)

const VyString& vyDbTextCharIteratorServiceName() {
  static const VyString name(u"VyDbTextCharIteratorService");
  return name;
}

VySmartPtr<VyDbTextCharIteratorService> vyDbTextCharIteratorService() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services || !VyDbTextCharIteratorService::desc())
    return VySmartPtr<VyDbTextCharIteratorService>();
  VySmartPtr<VyRxObject> entry = services->getByKey(vyDbTextCharIteratorServiceName());
  return VySmartPtr<VyDbTextCharIteratorService>(VyDbTextCharIteratorService::cast(entry.get()));
}

namespace {

class VyDbFontTextCharIteratorService : public VyDbTextCharIteratorService {
public:
  VyTextCharIterator* newCharIterator(const char16_t* text, int32_t length, bool raw,
                                      int32_t codePage, const VyGiTextStyle* style) const override {
    return vyNewFontTextCharIterator(text, length, raw, codePage, style);
  }
};

// What the registration did, so that the removal undoes only that.
VyRxObject* g_pDbFontTextCharsRegistered = nullptr;
bool g_dbFontTextCharsOwnsClass = false;

} // namespace

void vyDbRegisterFontTextCharIterators() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services)
    vyrxThrowNotInitialized();
  if (!VyDbTextCharIteratorService::desc()) {
    VyDbTextCharIteratorService::rxInit();
    g_dbFontTextCharsOwnsClass = true;
  }
  VySmartPtr<VyRxObject> service(
      static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbFontTextCharIteratorService>()),
      kVyRxObjAttach);
  services->putByKey(vyDbTextCharIteratorServiceName(), service.get());
  g_pDbFontTextCharsRegistered = service.get();
}

void vyDbUnregisterFontTextCharIterators() {
  VyRxObject* registered = g_pDbFontTextCharsRegistered;
  g_pDbFontTextCharsRegistered = nullptr;
  if (registered) {
    VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
    if (services && services->getByKey(vyDbTextCharIteratorServiceName()).get() == registered)
      services->removeByKey(vyDbTextCharIteratorServiceName());
  }
  if (g_dbFontTextCharsOwnsClass) {
    g_dbFontTextCharsOwnsClass = false;
    if (VyDbTextCharIteratorService::desc())
      VyDbTextCharIteratorService::rxUninit();
  }
}

void vyDbCreateTextIterator(VySmartPtr<VyDbTextIterator>& out, const char16_t* text, int32_t length,
                            bool raw, int32_t codePage, const VyGiTextStyle* style) {
  out = VySmartPtr<VyDbTextIterator>();
  VySmartPtr<VyDbTextCharIteratorService> service = vyDbTextCharIteratorService();
  if (!service)
    throw VyError(eNotImplementedYet, "text iterators need the font layer's character iterator");
  out = vyDbCreateTextIterator(service->newCharIterator(text, length, raw, codePage, style));
}
