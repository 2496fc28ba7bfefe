#pragma once
// Attributes: small runtime objects attached to reflected members and to class records that tell
// users of reflection how to present or treat them (localized name, user-interface placement,
// description, unit kind, the members a compound value promotes, ...). A collection holds at most
// one attribute of each exact kind.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyString.h"

class VyRxClass;
class VyRxValueType;

// The abstract base of every attribute kind.
class VyRxAttribute : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxAttribute);

protected:
  VyRxAttribute() = default;
};

using VyRxAttributePtr = VySmartPtr<VyRxAttribute>;

// The attributes of one member or class record, in insertion order, each held by one reference.
class VyRxAttributeCollection {
public:
  VyRxAttributeCollection() = default;
  VyRxAttributeCollection(const VyRxAttributeCollection&) = delete;
  VyRxAttributeCollection& operator=(const VyRxAttributeCollection&) = delete;

  int32_t count() const { return static_cast<int32_t>(m_items.length()); }
  // Throws VyError_InvalidIndex for an index outside the collection.
  VyRxAttribute* getAt(int32_t index) const;
  // The first attribute whose class is exactly the given record (a derived kind does not match
  // its parent's record); null when none.
  VyRxAttribute* find(const VyRxClass* kind) const;
  // eInvalidInput for null, eDuplicateKey when an attribute of the same exact kind is present
  // (the collection is unchanged); otherwise appends it with one reference and answers eOk.
  VyResult add(VyRxAttribute* attribute);

private:
  VyArray<VyRxAttributePtr> m_items;
};

// A heap attribute collection, for holders that keep it behind a pointer.
VyRxAttributeCollection* vyrxNewAttributeCollection();
void vyrxDeleteAttributeCollection(VyRxAttributeCollection* collection);

// The protocol through which an object supplies localized texts.
class VyRxResourceLoader : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxResourceLoader);

  // Loads the text of the ids for the object. No loader exists in this kit: the answer is
  // eNotImplementedYet and the text is left untouched.
  static VyResult loadText(const VyRxObject* object, uint32_t textId, uint32_t sourceId,
                           VyString& text);
};

// Dereferencing of values whose type refers to an object (an object id, for example). A value
// type offers it as its first extra interface.
class IVyRxReferenceType {
public:
  // The object the value refers to, or null; mode 0 opens it for reading.
  virtual VySmartPtr<VyRxObject> dereference(const VyRxValue& value, int mode) const = 0;

protected:
  ~IVyRxReferenceType() = default;
};

// The reference interface of a value type, or null.
const IVyRxReferenceType* vyrxReferenceType(const VyRxValueType& type);

// ---- Attribute kinds ----------------------------------------------------------------------------

// Text id and source id of a localized name.
class VyRxLocalizedNameAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxLocalizedNameAttribute);

  static VySmartPtr<VyRxLocalizedNameAttribute> create(uint32_t textId, uint32_t sourceId);
  uint32_t textId() const { return m_textId; }
  uint32_t sourceId() const { return m_sourceId; }

  // The localized name of a member or object; empty when no loader supplies one.
  static VyString lookupName(const VyRxObject* object);

protected:
  uint32_t m_textId = 0;
  uint32_t m_sourceId = 0;
};

class VyRxAlternateLocalizedNameAttribute : public VyRxLocalizedNameAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxAlternateLocalizedNameAttribute);

  static VySmartPtr<VyRxAlternateLocalizedNameAttribute> create(uint32_t textId, uint32_t sourceId);
};

class VyRxUiPlacementAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxUiPlacementAttribute);

  static VySmartPtr<VyRxUiPlacementAttribute> create(const VyString& category, uint32_t weight);
  const VyString& category() const { return m_category; }
  uint32_t weight() const { return m_weight; }

private:
  VyString m_category;
  uint32_t m_weight = 0;
};

class VyRxDescriptionAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDescriptionAttribute);

  static VySmartPtr<VyRxDescriptionAttribute> create(const VyString& description, uint32_t textId,
                                                     uint32_t sourceId);
  const VyString& description() const { return m_description; }
  uint32_t textId() const { return m_textId; }
  uint32_t sourceId() const { return m_sourceId; }

private:
  VyString m_description;
  uint32_t m_textId = 0;
  uint32_t m_sourceId = 0;
};

// Path of the members that hold the referred-to objects, such as "/LayerTableId/Items".
class VyRxRefersToAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxRefersToAttribute);

  static VySmartPtr<VyRxRefersToAttribute> create(const VyString& path);
  const VyString& path() const { return m_path; }

private:
  VyString m_path;
};

// Automation name.
class VyRxCOMAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxCOMAttribute);

  static VySmartPtr<VyRxCOMAttribute> create(const VyString& name);
  const VyString& name() const { return m_name; }

private:
  VyString m_name;
};

class VyRxUnitTypeAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxUnitTypeAttribute);

  static VySmartPtr<VyRxUnitTypeAttribute> create(int32_t unitType);
  int32_t unitType() const { return m_unitType; }

private:
  int32_t m_unitType = 0;
};

// Kinds that only carry a text, which nothing in the kit sets.
#define VY_RX_TEXT_ATTRIBUTE_KIND(ClassName)                                                       \
  class ClassName : public VyRxAttribute {                                                         \
  public:                                                                                          \
    VY_RX_DECLARE_MEMBERS(ClassName);                                                              \
    const VyString& text() const { return m_text; }                                                \
                                                                                                   \
  private:                                                                                         \
    VyString m_text;                                                                               \
  }

VY_RX_TEXT_ATTRIBUTE_KIND(VyRxAffinityAttribute);
VY_RX_TEXT_ATTRIBUTE_KIND(VyRxUnionTypeAttribute);

#undef VY_RX_TEXT_ATTRIBUTE_KIND

// Marker kinds: their presence is the whole information.
#define VY_RX_MARKER_ATTRIBUTE_KIND(ClassName)                                                     \
  class ClassName : public VyRxAttribute {                                                         \
  public:                                                                                          \
    VY_RX_DECLARE_MEMBERS(ClassName);                                                              \
  }

VY_RX_MARKER_ATTRIBUTE_KIND(VyRxLMVAttribute);
VY_RX_MARKER_ATTRIBUTE_KIND(VyRxFilePathAttribute);
VY_RX_MARKER_ATTRIBUTE_KIND(VyRxFlagsAttribute);
VY_RX_MARKER_ATTRIBUTE_KIND(VyRxUseDialogForReferredCollectionAttribute);
VY_RX_MARKER_ATTRIBUTE_KIND(VyRxUiCascadingContextMenuAttribute);

#undef VY_RX_MARKER_ATTRIBUTE_KIND

class VyRxCumulativeAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxCumulativeAttribute);

  static VySmartPtr<VyRxCumulativeAttribute> create(const VyString& text);
  const VyString& text() const { return m_text; }

private:
  VyString m_text;
};

// Member names of a compound value type, separated by ";" (such as "X;Y;Z"); kept as given.
class VyRxTypePromotionAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxTypePromotionAttribute);

  static VySmartPtr<VyRxTypePromotionAttribute> create(const VyString& names);
  const VyString& names() const { return m_names; }

private:
  VyString m_names;
};

class VyRxDefaultValueAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDefaultValueAttribute);

  // Void until set.
  const VyRxValue& value() const { return m_value; }

private:
  VyRxValue m_value;
};

class VyRxHierarchyLevelAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxHierarchyLevelAttribute);

  static VySmartPtr<VyRxHierarchyLevelAttribute> create(const VyString& level);
  // The stored level name, whatever the value.
  virtual VyString level(const VyRxValue& value) const;

private:
  VyString m_level;
};

class VyRxDisplayAsAttribute : public VyRxAttribute {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDisplayAsAttribute);

  static VySmartPtr<VyRxDisplayAsAttribute> create(const VyString& propertyName);
  // The text of the named property of the object the value refers to; empty when the value
  // refers to nothing or the object has no member of that name. A member that is not a property
  // throws VyError_NotThatKindOfClass.
  virtual VyString displayText(const VyRxValue& value) const;
  VyString propertyName() const { return m_propertyName; }

private:
  VyString m_propertyName;
};
