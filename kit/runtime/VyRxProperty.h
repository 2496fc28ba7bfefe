#pragma once
// Properties: members that read and write one value of an object (VyRxProperty), several values
// by iteration, index or key (collection properties), or one member of a compound value that
// another property holds (VyRxSubProperty, named "<owner>/<member>"). Every base operation
// answers eNotApplicable; concrete properties live in the modules that publish them.
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyRxValue.h"

class VyRxValueType;

class VyRxPropertyBase : public VyRxMember {
public:
  VY_RX_DECLARE_MEMBERS(VyRxPropertyBase);

  // The base answers false.
  virtual bool readOnlyFor(const VyRxObject* object) const;

protected:
  VyRxPropertyBase() = default;
};

class VyRxProperty : public VyRxPropertyBase {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProperty);

  // Reads the object's value; on failure the value is untouched.
  virtual VyResult readValue(const VyRxObject* object, VyRxValue& value) const;
  virtual VyResult writeValue(VyRxObject* object, const VyRxValue& value) const;

protected:
  VyRxProperty() = default;
};

// The values of a collection property, one at a time.
class VyRxValueIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxValueIterator);

  virtual bool atEnd() const = 0;
  // False when already at the end; otherwise steps and answers true.
  virtual bool advance() = 0;
  virtual VyRxValue current() const = 0;

protected:
  VyRxValueIterator() = default;
};

class VyRxCollectionProperty : public VyRxPropertyBase {
public:
  VY_RX_DECLARE_MEMBERS(VyRxCollectionProperty);

  // The base answers null.
  virtual VySmartPtr<VyRxValueIterator> createValueIterator(const VyRxObject* object) const;
  virtual VyResult countValues(const VyRxObject* object, int32_t& count) const;

protected:
  VyRxCollectionProperty() = default;
};

class VyRxIndexedProperty : public VyRxCollectionProperty {
public:
  VY_RX_DECLARE_MEMBERS(VyRxIndexedProperty);

  virtual VyResult readAt(const VyRxObject* object, int32_t index, VyRxValue& value) const;
  virtual VyResult writeAt(VyRxObject* object, int32_t index, const VyRxValue& value) const;
  virtual VyResult insertAt(VyRxObject* object, int32_t index, const VyRxValue& value) const;
  virtual VyResult removeAt(VyRxObject* object, int32_t index) const;

protected:
  VyRxIndexedProperty() = default;
};

class VyRxDictionaryProperty : public VyRxCollectionProperty {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDictionaryProperty);

  virtual VyResult readByKey(const VyRxObject* object, const char16_t* key, VyRxValue& value) const;
  virtual VyResult writeByKey(VyRxObject* object, const char16_t* key,
                              const VyRxValue& value) const;

protected:
  VyRxDictionaryProperty() = default;
};

// One member of the compound value that its owner property holds. It has no class record of its
// own and answers as "VyRxProperty".
class VyRxSubProperty : public VyRxProperty {
public:
  // Null when the owner's value type has no member of that name (case-sensitive).
  static VySmartPtr<VyRxSubProperty> create(const char16_t* name, const VyRxValueType* valueType,
                                            const VyRxProperty* owner);

  // The position of the reached member in the member collection of the owner's value type.
  int32_t memberIndex() const { return m_memberIndex; }

  // The owner's answer for the same object.
  bool readOnlyFor(const VyRxObject* object) const override;
  // Reads the owner's whole value and the reached member of it.
  VyResult readValue(const VyRxObject* object, VyRxValue& value) const override;
  // Reads the owner's whole value, changes the reached member and writes the whole value back.
  VyResult writeValue(VyRxObject* object, const VyRxValue& value) const override;

protected:
  VyRxSubProperty() = default;

private:
  const VyRxProperty& ownerProperty() const;
  const VyRxProperty& memberProperty(const VyRxValue& compound) const;

  int32_t m_memberIndex = -1;
};

// Overrules of members; the kit registers their records and consults none.
class VyRxMemberOverrule : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxMemberOverrule);

protected:
  VyRxMemberOverrule() = default;
};

class VyRxPropertyOverrule : public VyRxMemberOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyRxPropertyOverrule);

protected:
  VyRxPropertyOverrule() = default;
};

class VyRxCollectionPropertyOverrule : public VyRxMemberOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyRxCollectionPropertyOverrule);

protected:
  VyRxCollectionPropertyOverrule() = default;
};
