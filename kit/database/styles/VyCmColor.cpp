// The colour value: method rules through VyCmEntityColor, the names, the display text, the colour
// book key and the DWG and DXF forms.
#include "kit/database/styles/VyCmColor.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr uint32_t kCmColorByLayerWord = uint32_t(VyCmEntityColor::kByLayer) << 24;

// Name flags of the DWG form.
constexpr uint8_t kCmColorHasName = 0x1;
constexpr uint8_t kCmColorHasBook = 0x2;

bool cmColorMethodIsValid(uint32_t method) {
  return method >= VyCmEntityColor::kByLayer && method <= VyCmEntityColor::kNone && method != 0xC6;
}

// The stored 16-bit index of an index word.
uint32_t cmColorStoredIndex(uint32_t word) { return word & 0xFFFF; }

// The colour-index table component of an index word (0 for a stored value above 255).
uint8_t cmColorTableComponent(uint32_t word, int shift) {
  const uint32_t index = cmColorStoredIndex(word);
  if (index > 255)
    return 0;
  return static_cast<uint8_t>(VyCmEntityColor::lookupRgb(static_cast<uint8_t>(index)) >> shift);
}

uint8_t cmColorComponent(uint32_t word, int shift) {
  switch (word >> 24) {
  case VyCmEntityColor::kByColor:
    return static_cast<uint8_t>(word >> shift);
  case VyCmEntityColor::kByACI:
    return cmColorTableComponent(word, shift);
  default:
    return 0;
  }
}

void cmColorRequireTrueColor(uint32_t word) {
  if (word >> 24 != VyCmEntityColor::kByColor)
    throw VyError(eNotApplicable);
}

const char16_t* const kCmColorUnnamedBook = u"UNNAMED";

} // namespace

// ---- Construction and comparison -------------------------------------------------------------

VyCmColor::VyCmColor() : m_word(kCmColorByLayerWord) {}

VyCmColor::VyCmColor(const VyCmColor& other)
    : VyCmColorBase(other), m_word(other.m_word), m_colorName(other.m_colorName),
      m_bookName(other.m_bookName) {}

VyCmColor::VyCmColor(VyCmEntityColor::ColorMethod method) : m_word(0) {
  VyCmEntityColor::setColorMethod(m_word, method);
}

VyCmColor::VyCmColor(const VyCmColorBase& other) : m_word(kCmColorByLayerWord) {
  assignFromBase(other);
}

VyCmColor::~VyCmColor() = default;

VyCmColor& VyCmColor::operator=(const VyCmColor& other) {
  m_word = other.m_word;
  m_colorName = other.m_colorName;
  m_bookName = other.m_bookName;
  return *this;
}

VyCmColor& VyCmColor::assignFromBase(const VyCmColorBase& other) {
  if (&other == this)
    return *this;
  setColor(other.color());
  // Only colour values carry names; other colour objects hold a bare word.
  if (const VyCmColor* named = dynamic_cast<const VyCmColor*>(&other)) {
    m_colorName = named->m_colorName;
    m_bookName = named->m_bookName;
  }
  return *this;
}

bool VyCmColor::operator==(const VyCmColor& other) const {
  return m_word == other.m_word && m_colorName.compare(other.m_colorName) == 0 &&
         m_bookName.compare(other.m_bookName) == 0;
}

// ---- The word ----------------------------------------------------------------------------------

void VyCmColor::setColor(uint32_t word) { VyCmEntityColor::setColor(m_word, word); }

void VyCmColor::setColorMethod(uint8_t method) { VyCmEntityColor::setColorMethod(m_word, method); }

bool VyCmColor::isByLayer() const {
  const uint32_t m = m_word >> 24;
  return m == VyCmEntityColor::kByLayer ||
         (m == VyCmEntityColor::kByACI &&
          cmColorStoredIndex(m_word) == VyCmEntityColor::kACIbyLayer);
}

bool VyCmColor::isByBlock() const {
  const uint32_t m = m_word >> 24;
  return m == VyCmEntityColor::kByBlock ||
         (m == VyCmEntityColor::kByACI &&
          cmColorStoredIndex(m_word) == VyCmEntityColor::kACIbyBlock);
}

bool VyCmColor::isForeground() const {
  const uint32_t m = m_word >> 24;
  return m == VyCmEntityColor::kForeground ||
         (m == VyCmEntityColor::kByACI &&
          cmColorStoredIndex(m_word) == VyCmEntityColor::kACIforeground);
}

void VyCmColor::setRGB(uint8_t red, uint8_t green, uint8_t blue) {
  m_word = VyCmEntityColor(red, green, blue).color();
}

void VyCmColor::setRed(uint8_t red) {
  cmColorRequireTrueColor(m_word);
  m_word = (m_word & 0xFF00FFFFu) | uint32_t(red) << 16;
}

void VyCmColor::setGreen(uint8_t green) {
  cmColorRequireTrueColor(m_word);
  m_word = (m_word & 0xFFFF00FFu) | uint32_t(green) << 8;
}

void VyCmColor::setBlue(uint8_t blue) {
  cmColorRequireTrueColor(m_word);
  m_word = (m_word & 0xFFFFFF00u) | blue;
}

uint8_t VyCmColor::red() const { return cmColorComponent(m_word, 16); }
uint8_t VyCmColor::green() const { return cmColorComponent(m_word, 8); }
uint8_t VyCmColor::blue() const { return cmColorComponent(m_word, 0); }

void VyCmColor::setColorIndex(int16_t index) { VyCmEntityColor::setColorIndex(m_word, index); }

VyCmEntityColor VyCmColor::toEntityColor() const {
  VyCmEntityColor c(0, 0, 0);
  c.setColor(m_word);
  return c;
}

// ---- Names -------------------------------------------------------------------------------------

bool VyCmColor::setNames(const VyString& colorName, const VyString& bookName) {
  m_colorName = colorName;
  if (!colorName.isEmpty()) {
    m_bookName = bookName;
    return true;
  }
  m_bookName.clear();
  return bookName.isEmpty();
}

VyString VyCmColor::colorNameForDisplay() const {
  if (!m_colorName.isEmpty())
    return m_colorName;
  VyString text;
  switch (m_word >> 24) {
  case VyCmEntityColor::kByLayer:
    return VyString(u"BYLAYER");
  case VyCmEntityColor::kByBlock:
    return VyString(u"BYBLOCK");
  case VyCmEntityColor::kByColor:
    text.format(u"%d,%d,%d", int(red()), int(green()), int(blue()));
    return text;
  case VyCmEntityColor::kByACI:
  case VyCmEntityColor::kForeground: {
    static const char16_t* const kNames[8] = {nullptr, u"red",  u"yellow",  u"green",
                                              u"cyan", u"blue", u"magenta", u"white"};
    const int16_t index = colorIndex();
    if (index >= 1 && index <= 7)
      return VyString(kNames[index]);
    text.format(u"%d", int(index));
    return text;
  }
  case VyCmEntityColor::kByPen:
  case VyCmEntityColor::kByDgnIndex:
    text.format(u"%d", int(colorIndex()));
    return text;
  case VyCmEntityColor::kNone:
    return VyString(u"None");
  default:
    return text;
  }
}

VyString VyCmColor::colorBookKey() const {
  VyString key;
  if (m_colorName.isEmpty())
    return key;
  key = m_bookName.isEmpty() ? VyString(kCmColorUnnamedBook) : m_bookName;
  key += u'$';
  key += m_colorName;
  return key;
}

bool VyCmColor::setNamesFromColorBookKey(const VyString& key) {
  const int32_t at = key.find(u'$');
  if (at < 0)
    return false;
  VyString book = key.left(at);
  if (book.compare(kCmColorUnnamedBook) == 0)
    book.clear();
  return setNames(key.mid(at + 1), book);
}

// ---- Reports of repaired values ----------------------------------------------------------------

namespace {

// A word read from a file whose method byte is none of the methods would make every later
// setter refuse it; it becomes by layer, reported like a bad index.
uint32_t cmColorRepairedWord(uint32_t word, bool report, const VyDbDwgFiler* filer,
                             const VyDbObject* object) {
  if (cmColorMethodIsValid(word >> 24))
    return word;
  if (!report)
    return kCmColorByLayerWord;
  VyDbHostAppServices* host = vyDbFilerHostServices(filer);
  vyDbReportRepairedValue(filer, object, host->formatMessage(eColorMethod, int(word >> 24)),
                          host->formatMessage(eInvalid), host->formatMessage(eSetToByLayer));
  return kCmColorByLayerWord;
}

} // namespace

int16_t vyCmValidateColorIndex(int16_t index, const VyDbFiler* filer, const VyDbObject* object) {
  if (index >= 0 && index <= VyCmEntityColor::kACInone)
    return index;
  VyDbHostAppServices* host = vyDbFilerHostServices(filer);
  vyDbReportRepairedValue(filer, object, host->formatMessage(eColorIndex, int(index)),
                          host->formatMessage(eNotColorIndexOrByLayer),
                          host->formatMessage(eSetToByLayer));
  return VyCmEntityColor::kACIbyLayer;
}

// ---- File forms --------------------------------------------------------------------------------

void VyCmColor::writeDwg(VyDbDwgFiler* filer) const {
  if (vyDwgAtMost(filer->fileVersion(), VyDwgRelease::k2000)) {
    filer->writeInt16(colorIndex());
    return;
  }
  filer->writeInt16(0);
  filer->writeInt32(static_cast<int32_t>(m_word));
  // Names travel with true colours only.
  uint8_t flags = 0;
  if (isByColor()) {
    if (!m_colorName.isEmpty())
      flags |= kCmColorHasName;
    if (!m_bookName.isEmpty())
      flags |= kCmColorHasBook;
  }
  filer->writeUInt8(flags);
  if (flags & kCmColorHasName)
    filer->writeString(m_colorName);
  if (flags & kCmColorHasBook)
    filer->writeString(m_bookName);
}

void VyCmColor::readDwg(VyDbDwgFiler* filer, const VyDbObject* object) {
  const bool fromFile = filer->filerKind() == kVyDbFileFiler;
  if (vyDwgAtMost(filer->fileVersion(), VyDwgRelease::k2000)) {
    int16_t index = filer->readInt16();
    if (fromFile)
      index = vyCmValidateColorIndex(index, filer, object);
    else if (static_cast<uint16_t>(index) > VyCmEntityColor::kACInone)
      index = VyCmEntityColor::kACIbyLayer; // in-memory data of our own: never refuse a read
    setColorIndex(index);
    return;
  }
  filer->readInt16();
  const uint32_t word = static_cast<uint32_t>(filer->readInt32());
  const uint8_t flags = filer->readUInt8();
  // Names come before the word is judged so that a repair does not leave the stream misaligned.
  if (flags & kCmColorHasName)
    m_colorName = filer->readString();
  if (flags & kCmColorHasBook)
    m_bookName = filer->readString();
  m_word = cmColorRepairedWord(word, fromFile, filer, object);
  if (fromFile && !vyDbFilerAuditInfo(filer) && isByACI()) {
    const int16_t index =
        vyCmValidateColorIndex(static_cast<int16_t>(cmColorStoredIndex(m_word)), filer, object);
    setColorIndex(index);
  }
}

void VyCmColor::writeDxf(VyDbDxfFiler* filer, int32_t baseCode) const {
  filer->writeInt16(62 + baseCode, colorIndex());
  vyCmWriteDxfTrueColor(filer, *this, baseCode);
}

void vyCmWriteDxfTrueColor(VyDbDxfFiler* filer, const VyCmColor& color, int32_t baseCode) {
  if (vyDwgAtMost(filer->fileVersion(), VyDwgRelease::k2000) || !color.isByColor())
    return;
  filer->writeInt32(420 + baseCode, static_cast<int32_t>(color.color() & 0xFFFFFF));
  const VyString key = color.colorBookKey(); // empty for a colour without a name
  if (!key.isEmpty())
    filer->writeString(430 + baseCode, key);
}

void VyCmColor::readDxf(VyDbDxfFiler* filer, int32_t baseCode, const VyDbObject* object) {
  if (filer->nextItem() == 62 + baseCode)
    setColorIndex(vyCmValidateColorIndex(filer->readInt16(), filer, object));
  else
    filer->pushBackItem();
  if (vyDbDxfAtFieldsEnd(filer, true))
    return;
  if (filer->nextItem() == 420 + baseCode)
    // Bits above the 24 colour bits would make the method byte none of the methods.
    m_word = (static_cast<uint32_t>(filer->readInt32()) & 0xFFFFFF) |
             uint32_t(VyCmEntityColor::kByColor) << 24;
  else
    filer->pushBackItem();
  if (vyDbDxfAtFieldsEnd(filer, true))
    return;
  if (filer->nextItem() == 430 + baseCode) {
    setNamesFromColorBookKey(filer->readString());
  } else {
    setNames(VyString(), VyString());
    filer->pushBackItem();
  }
}

void vyCmWriteDwgWord(VyDbDwgFiler* filer, const VyCmEntityColor& color) {
  filer->writeInt32(static_cast<int32_t>(color.color()));
}

VyCmEntityColor vyCmReadDwgWord(VyDbDwgFiler* filer) {
  VyCmEntityColor c;
  const uint32_t word = static_cast<uint32_t>(filer->readInt32());
  // Undo data is our own, but a word that no setter accepts would be a trap for every user: it
  // reads as by layer.
  try {
    c.setColor(word);
  } catch (const VyError&) {
  }
  return c;
}
