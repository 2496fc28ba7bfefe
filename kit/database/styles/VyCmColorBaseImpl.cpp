#include "kit/database/styles/VyCmColorBaseImpl.h"

#include "kit/runtime/VyError.h"

namespace {

constexpr uint32_t colorBaseWord(uint8_t method, uint32_t payload) {
  return (uint32_t(method) << 24) | payload;
}

} // namespace

VyCmColorBaseImpl::VyCmColorBaseImpl() : m_word(colorBaseWord(VyCmEntityColor::kByColor, 0)) {}

VyCmColorBaseImpl::~VyCmColorBaseImpl() = default;

void VyCmColorBaseImpl::setColor(uint32_t word) {
  const uint8_t method = uint8_t(word >> 24);
  switch (method) {
  case VyCmEntityColor::kByLayer:
  case VyCmEntityColor::kByBlock:
  case VyCmEntityColor::kNone:
  case VyCmEntityColor::kForeground:
    m_word = colorBaseWord(method, 0);
    return;
  case VyCmEntityColor::kByColor:
    m_word = word;
    return;
  case VyCmEntityColor::kByACI:
  case VyCmEntityColor::kByPen:
  case VyCmEntityColor::kByDgnIndex:
    m_word = colorBaseWord(method, word & 0xFFFFu);
    return;
  default:
    throw VyError(eInvalidInput);
  }
}

void VyCmColorBaseImpl::setColorMethod(uint8_t method) {
  switch (method) {
  case VyCmEntityColor::kByLayer:
  case VyCmEntityColor::kByBlock:
  case VyCmEntityColor::kByColor:
  case VyCmEntityColor::kNone:
    m_word = colorBaseWord(method, 0);
    return;
  case VyCmEntityColor::kByACI:
  case VyCmEntityColor::kByPen:
  case VyCmEntityColor::kByDgnIndex:
    m_word = colorBaseWord(method, m_word & 0xFFFFu);
    return;
  case VyCmEntityColor::kForeground:
    m_word = colorBaseWord(VyCmEntityColor::kByACI, VyCmEntityColor::kACIforeground);
    return;
  default:
    throw VyError(eInvalidInput);
  }
}

bool VyCmColorBaseImpl::isByLayer() const {
  return colorMethod() == VyCmEntityColor::kByLayer ||
         (isByACI() && (m_word & 0xFFFFu) == uint32_t(VyCmEntityColor::kACIbyLayer));
}

bool VyCmColorBaseImpl::isByBlock() const {
  return colorMethod() == VyCmEntityColor::kByBlock || (isByACI() && (m_word & 0xFFFFu) == 0);
}

bool VyCmColorBaseImpl::isForeground() const {
  return colorMethod() == VyCmEntityColor::kForeground ||
         (isByACI() && (m_word & 0xFFFFu) == uint32_t(VyCmEntityColor::kACIforeground));
}

bool VyCmColorBaseImpl::isNone() const {
  return colorMethod() == VyCmEntityColor::kNone ||
         (isByACI() && (m_word & 0xFFFFu) == uint32_t(VyCmEntityColor::kACInone));
}

void VyCmColorBaseImpl::setRGB(uint8_t red, uint8_t green, uint8_t blue) {
  m_word = colorBaseWord(VyCmEntityColor::kByColor,
                         (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
}

void VyCmColorBaseImpl::setRed(uint8_t value) {
  if (!isByColor())
    throw VyError(eNotApplicable);
  m_word = (m_word & 0xFF00FFFFu) | (uint32_t(value) << 16);
}

void VyCmColorBaseImpl::setGreen(uint8_t value) {
  if (!isByColor())
    throw VyError(eNotApplicable);
  m_word = (m_word & 0xFFFF00FFu) | (uint32_t(value) << 8);
}

void VyCmColorBaseImpl::setBlue(uint8_t value) {
  if (!isByColor())
    throw VyError(eNotApplicable);
  m_word = (m_word & 0xFFFFFF00u) | value;
}

uint8_t VyCmColorBaseImpl::red() const { return isByColor() ? uint8_t(m_word >> 16) : 0; }
uint8_t VyCmColorBaseImpl::green() const { return isByColor() ? uint8_t(m_word >> 8) : 0; }
uint8_t VyCmColorBaseImpl::blue() const { return isByColor() ? uint8_t(m_word) : 0; }

void VyCmColorBaseImpl::setColorIndex(int16_t index) {
  const uint16_t i = uint16_t(index);
  if (i > uint16_t(VyCmEntityColor::kACInone))
    throw VyError(eInvalidInput);
  if (i == uint16_t(VyCmEntityColor::kACIbyBlock))
    m_word = colorBaseWord(VyCmEntityColor::kByBlock, 0);
  else if (i == uint16_t(VyCmEntityColor::kACIbyLayer))
    m_word = colorBaseWord(VyCmEntityColor::kByLayer, 0);
  else if (i == uint16_t(VyCmEntityColor::kACInone))
    m_word = colorBaseWord(VyCmEntityColor::kNone, 0);
  else
    m_word = colorBaseWord(VyCmEntityColor::kByACI, i);
}

bool VyCmColorBaseImpl::setNames(const VyString& colorName, const VyString& bookName) {
  m_colorName = colorName;
  if (!colorName.isEmpty()) {
    m_bookName = bookName;
    return true;
  }
  m_bookName = VyString();
  return bookName.isEmpty();
}

VyString VyCmColorBaseImpl::displayName() const {
  if (!m_colorName.isEmpty())
    return m_colorName;
  VyString text;
  switch (colorMethod()) {
  case VyCmEntityColor::kByLayer:
    text = VyString(u"ByLayer");
    break;
  case VyCmEntityColor::kByBlock:
    text = VyString(u"ByBlock");
    break;
  case VyCmEntityColor::kByColor:
    text.format(u"%d,%d,%d", int(red()), int(green()), int(blue()));
    break;
  case VyCmEntityColor::kNone:
    text = VyString(u"None");
    break;
  default:
    text = VyString(u"Invalid");
    break;
  }
  return text;
}
