#include "kit/database/styles/VyTfColorWriters.h"

#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyString.h"

void vyTfWriteColor(VyTfFieldWriter& writer, const VyCmColor& color) {
  writer.writeUInt32(color.color());
  const VyString colorName = color.colorName();
  const VyString bookName = color.bookName();
  if (color.colorMethod() == VyCmEntityColor::kByColor &&
      (!colorName.isEmpty() || !bookName.isEmpty())) {
    writer.beginField(u"VyCmColor.ColorName");
    writer.writeString(colorName);
    writer.writeString(bookName);
    writer.endField();
    return;
  }
  writer.beginField(u"VyDbEmptyData");
  writer.endField();
}

void vyTfWriteEntityColor(VyTfFieldWriter& writer, const VyCmEntityColor& color) {
  const VyCmEntityColor::ColorMethod method = color.colorMethod();
  writer.writeUInt8(method);
  if (method >= VyCmEntityColor::kByLayer && method <= VyCmEntityColor::kByColor) {
    writer.beginField(u"VyCmEntityColor.Value");
    writer.writeUInt32(color.color());
  } else {
    writer.beginField(u"VyCmEntityColor.Index");
    writer.writeInt16(color.colorIndex());
  }
  writer.endField();
}
