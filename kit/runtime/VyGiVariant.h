#pragma once
// The value of one visual-style property: nothing, a boolean, an integer, a double, a colour
// word, a string, or a table of named values. Variants are copied and compared by value: a copy
// never shares a colour, a table or a table's element with its source.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyVariant.h"

class VyGiVariant : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiVariant);

  enum VariantType : int32_t {
    kUndefined = 0,
    kBoolean = 1,
    kInteger = 2,
    kDouble = 3,
    kColor = 4,
    kString = 5,
    kTable = 6
  };

  VyGiVariant() = default;
  // A deep copy (see operator=).
  VyGiVariant(const VyGiVariant& source);
  ~VyGiVariant() override;
  // Takes the source's kind and a deep copy of its value. Copying an empty table gives an
  // undefined variant. The target is unchanged when the copy cannot be made.
  VyGiVariant& operator=(const VyGiVariant& source);

  // New heap variants, made through the class record (255 before it is registered).
  static VySmartPtr<VyGiVariant> createObject(bool value);
  static VySmartPtr<VyGiVariant> createObject(int32_t value);
  static VySmartPtr<VyGiVariant> createObject(double value);
  static VySmartPtr<VyGiVariant> createObject(const VyString& value);
  // Without this a wide literal would pick the boolean form.
  static VySmartPtr<VyGiVariant> createObject(const char16_t* value) {
    return createObject(VyString(value));
  }
  static VySmartPtr<VyGiVariant> createObject(const VyCmEntityColor& value);
  static VySmartPtr<VyGiVariant> createObject(const VyGiVariant& value);

  VariantType type() const { return m_type; }

  // Each reader throws VyError_InvalidVariantType (68) for another kind; no kind converts.
  bool asBoolean() const;
  int32_t asInt() const;
  double asDouble() const;
  VyString asString() const;
  // The colour word held by this variant alone: writing through it changes this variant.
  VyCmEntityColor& asColor();
  const VyCmEntityColor& asColor() const;

  void set(bool value);
  void set(int32_t value);
  void set(double value);
  void set(const VyString& value);
  void set(const char16_t* value) { set(VyString(value)); }
  // The variant gets a colour container of its own.
  void set(const VyCmEntityColor& value);

  // Tables. Keys match exactly, letter case included; entries keep the order they were added in.
  int32_t getElemCount() const;
  // The element under the key, or null.
  VySmartPtr<VyGiVariant> getElem(const VyString& key) const;
  // The element at index with its key; null (key untouched) past the end; 28 for a negative index.
  VySmartPtr<VyGiVariant> getElemAt(int32_t index, VyString& key) const;
  // Makes this variant a table when it is none, then assigns the element under the key from
  // value, or appends a deep copy of value under a new key.
  void setElem(const VyString& key, const VyGiVariant& value);

  // From another variant only: 20 for null, 39 for an object of another class.
  void copyFrom(const VyRxObject* source) override;

  bool operator==(const VyGiVariant& other) const;
  bool operator!=(const VyGiVariant& other) const { return !(*this == other); }

private:
  void requireKind(VariantType kind) const;

  VariantType m_type = kUndefined;
  VyVariant m_value;
};

using VyGiVariantPtr = VySmartPtr<VyGiVariant>;
