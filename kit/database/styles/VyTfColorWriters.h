#pragma once
// Colour values in the typed-field form of the stored-format module: a value is a sequence of
// plain numbers and named fields, and a reader that does not know a field skips it by name. The
// module's serializer is not part of the kit; it hands its writer to these functions, which fix
// how the two colour types are laid out in that form.
#include <cstdint>

class VyCmColor;
class VyCmEntityColor;
class VyString;

class VyTfFieldWriter {
public:
  virtual ~VyTfFieldWriter() = default;
  virtual void writeUInt8(uint8_t value) = 0;
  virtual void writeInt16(int16_t value) = 0;
  virtual void writeUInt32(uint32_t value) = 0;
  virtual void writeString(const VyString& value) = 0;
  // A named field: its values follow until endField.
  virtual void beginField(const char16_t* name) = 0;
  virtual void endField() = 0;
};

// The colour word, then "VyCmColor.ColorName" with the colour and book names for a true colour
// that carries a name, or the empty field "VyDbEmptyData" for every other colour.
void vyTfWriteColor(VyTfFieldWriter& writer, const VyCmColor& color);

// The method byte, then "VyCmEntityColor.Value" with the whole word for by layer, by block and
// true colours, or "VyCmEntityColor.Index" with the colour index for the index methods.
void vyTfWriteEntityColor(VyTfFieldWriter& writer, const VyCmEntityColor& color);
