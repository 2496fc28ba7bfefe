#include "kit/database/core/VyDbHeaderVarConverters.h"

#include <cmath>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyError.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyUnitsFormatter.h"

namespace {

constexpr int32_t kHvConvShort = 5003;
constexpr int32_t kHvConvString = 5005;
constexpr int32_t kHvConvColor = 5011;
constexpr int32_t kHvConvBool = 290;
constexpr int32_t kHvConvInt8 = 280;
constexpr int32_t kHvConvSoftPointer = 330;

VyResBuf* hvConvRequire(VyResBuf* buffer) {
  if (!buffer)
    throw VyError(eInvalidResBuf);
  return buffer;
}

} // namespace

void vyDbConvertBoolVar(VyDbDatabase*, VyResBuf* buffer, int32_t direction) {
  hvConvRequire(buffer);
  if (direction == 1) {
    const int16_t value = buffer->getInt16();
    if (value != 0 && value != 1)
      throw VyError_InvalidSysvarValue(VyString(), int32_t(0), int32_t(1));
    buffer->setRestype(kHvConvBool);
    buffer->setBool(value != 0);
    return;
  }
  const bool value = buffer->getBool();
  buffer->setRestype(kHvConvShort);
  buffer->setInt16(value ? 1 : 0);
}

void vyDbConvertInt8Var(VyDbDatabase*, VyResBuf* buffer, int32_t direction) {
  hvConvRequire(buffer);
  if (direction == 1) {
    const int16_t value = buffer->getInt16();
    buffer->setRestype(kHvConvInt8);
    buffer->setInt8(static_cast<int8_t>(value & 0xFF));
    return;
  }
  const int8_t value = buffer->getInt8();
  buffer->setRestype(kHvConvShort);
  buffer->setInt16(static_cast<int16_t>(static_cast<uint8_t>(value)));
}

void vyDbConvertCodePageVar(VyDbDatabase*, VyResBuf* buffer, int32_t direction) {
  hvConvRequire(buffer);
  if (direction == 1) {
    // The stored form of a name: the id whose name it is (either letter case).
    const VyString name = buffer->getString();
    for (int32_t id = 0; id < int32_t(kVyCodePageCount); ++id) {
      if (name.iCompare(vyCodePageName(VyCodePageId(id))) == 0) {
        buffer->setRestype(kHvConvShort);
        buffer->setInt16(static_cast<int16_t>(id));
        return;
      }
    }
    throw VyError(eInvalidInput);
  }
  const uint16_t id = static_cast<uint16_t>(buffer->getInt16());
  if (id >= uint16_t(kVyCodePageCount))
    throw VyError(eInvalidInput);
  VyString name(vyCodePageName(VyCodePageId(id)));
  name.makeUpper();
  buffer->setRestype(kHvConvString);
  buffer->setString(name);
}

void vyDbConvertColorVar(VyDbDatabase*, VyResBuf* buffer, int32_t direction) {
  hvConvRequire(buffer);
  if (direction == 1) {
    const VyCmColor color = vyDbColorFromText(buffer->getString());
    buffer->setRestype(kHvConvColor);
    buffer->setColor(color);
    return;
  }
  const VyString text = vyDbColorText(buffer->getColor());
  buffer->setRestype(kHvConvString);
  buffer->setString(text);
}

void vyDbConvertDictionaryEntryVar(const VyDbObjectId& dictionaryId, VyResBuf* buffer,
                                   int32_t direction, const char16_t* defaultName) {
  hvConvRequire(buffer);
  VySmartPtr<VyDbObject> object = dictionaryId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbDictionary> dict(object.get());
  const bool hasDefault = defaultName && *defaultName;
  if (direction == 1) {
    const VyString name = buffer->getString();
    VyDbObjectId id;
    if (!name.isEmpty())
      id = dict->getAt(name);
    if (id.isNull() && !name.isEmpty() && !(hasDefault && name.compare(defaultName) == 0))
      throw VyError(eInvalidInput);
    buffer->setRestype(kHvConvSoftPointer);
    buffer->setObjectId(id);
    return;
  }
  const VyDbObjectId id = buffer->getObjectId(dictionaryId.database());
  VyString name;
  if (!id.isNull())
    name = dict->keyOfId(id);
  if (name.isEmpty() && hasDefault)
    name = VyString(defaultName);
  buffer->setRestype(kHvConvString);
  buffer->setString(name);
}

void vyDbConvertTransparencyVar(const VyCmTransparency& value, VyResBuf* buffer) {
  hvConvRequire(buffer);
  VyString text;
  switch (value.method()) {
  case VyCmTransparency::kByLayer:
    text = VyString(u"ByLayer");
    break;
  case VyCmTransparency::kByBlock:
    text = VyString(u"ByBlock");
    break;
  case VyCmTransparency::kErrorValue:
    text = VyString(u".");
    break;
  case VyCmTransparency::kByAlpha:
    text.format(u"%d", int(100 - std::lround(100.0 * value.alphaFraction())));
    break;
  default:
    break;
  }
  buffer->setRestype(kHvConvString);
  buffer->setString(text);
}

VyString vyDbColorText(const VyCmColor& color) {
  VyString text;
  if (color.isByLayer())
    text = VyString(u"BYLAYER");
  else if (color.isByBlock())
    text = VyString(u"BYBLOCK");
  else if (color.isNone())
    text = VyString(u"NONE");
  else if (color.isByColor())
    text.format(u"RGB:%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
  else
    text.format(u"%d", int(color.colorIndex()));
  return text;
}

VyCmColor vyDbColorFromText(const VyString& source) {
  VyString text(source);
  text.remove(u'"');
  text.makeUpper();
  if (text.compare(u".") == 0)
    return VyCmColor(VyCmEntityColor::kNone);
  if (text.compare(u"BYLAYER") == 0)
    return VyCmColor(VyCmEntityColor::kByLayer);
  if (text.compare(u"BYBLOCK") == 0)
    return VyCmColor(VyCmEntityColor::kByBlock);
  VyCmColor color;
  const bool prefixed = text.left(4).compare(u"RGB:") == 0;
  if (prefixed || text.find(u',') >= 0) {
    if (prefixed)
      text = text.mid(4);
    const int32_t first = text.find(u',');
    const int32_t second = first < 0 ? -1 : text.find(u',', first + 1);
    if (second < 0 || text.find(u',', second + 1) >= 0)
      throw VyError(eInvalidInput);
    const int32_t red = vyParseIntInRange(text.left(first), 0, 255);
    const int32_t green = vyParseIntInRange(text.mid(first + 1, second - first - 1), 0, 255);
    const int32_t blue = vyParseIntInRange(text.mid(second + 1), 0, 255);
    color.setRGB(uint8_t(red), uint8_t(green), uint8_t(blue));
    return color;
  }
  static const char16_t* const kHvConvColorNames[] = {u"RED",  u"YELLOW",  u"GREEN", u"CYAN",
                                                      u"BLUE", u"MAGENTA", u"WHITE"};
  int32_t index = -1;
  for (int32_t i = 0; i < 7; ++i)
    if (text.compare(kHvConvColorNames[i]) == 0)
      index = i + 1;
  if (index < 0)
    index = vyParseIntInRange(text, 0, 256);
  color.setColor((uint32_t(VyCmEntityColor::kByACI) << 24) | uint32_t(index));
  return color;
}
