#include "kit/runtime/VyRxProperty.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxValueType.h"

VY_RX_DEFINE_MEMBERS(VyRxPropertyBase, VyRxMember, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProperty, VyRxPropertyBase, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxValueIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxCollectionProperty, VyRxPropertyBase, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxIndexedProperty, VyRxCollectionProperty, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxDictionaryProperty, VyRxCollectionProperty, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxMemberOverrule, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxPropertyOverrule, VyRxMemberOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxCollectionPropertyOverrule, VyRxMemberOverrule, nullptr)

// ---- Base answers -------------------------------------------------------------------------------

bool VyRxPropertyBase::readOnlyFor(const VyRxObject*) const { return false; }

VyResult VyRxProperty::readValue(const VyRxObject*, VyRxValue&) const { return eNotApplicable; }

VyResult VyRxProperty::writeValue(VyRxObject*, const VyRxValue&) const { return eNotApplicable; }

VySmartPtr<VyRxValueIterator> VyRxCollectionProperty::createValueIterator(const VyRxObject*) const {
  return VySmartPtr<VyRxValueIterator>();
}

VyResult VyRxCollectionProperty::countValues(const VyRxObject*, int32_t&) const {
  return eNotApplicable;
}

VyResult VyRxIndexedProperty::readAt(const VyRxObject*, int32_t, VyRxValue&) const {
  return eNotApplicable;
}

VyResult VyRxIndexedProperty::writeAt(VyRxObject*, int32_t, const VyRxValue&) const {
  return eNotApplicable;
}

VyResult VyRxIndexedProperty::insertAt(VyRxObject*, int32_t, const VyRxValue&) const {
  return eNotApplicable;
}

VyResult VyRxIndexedProperty::removeAt(VyRxObject*, int32_t) const { return eNotApplicable; }

VyResult VyRxDictionaryProperty::readByKey(const VyRxObject*, const char16_t*, VyRxValue&) const {
  return eNotApplicable;
}

VyResult VyRxDictionaryProperty::writeByKey(VyRxObject*, const char16_t*, const VyRxValue&) const {
  return eNotApplicable;
}

// ---- Sub-properties -----------------------------------------------------------------------------

namespace {

bool propertySameName(const VyString& name, const char16_t* wanted) {
  const char16_t* s = name.c_str();
  while (*s && *s == *wanted) {
    ++s;
    ++wanted;
  }
  return *s == *wanted;
}

const VyRxProperty& propertyRequire(const VyRxObject* member) {
  VyRxProperty* property = VyRxProperty::cast(member);
  if (!property)
    throw VyError_NotThatKindOfClass(member ? member->runtimeClass() : nullptr,
                                     VyRxProperty::desc());
  return *property;
}

} // namespace

VySmartPtr<VyRxSubProperty> VyRxSubProperty::create(const char16_t* name,
                                                    const VyRxValueType* valueType,
                                                    const VyRxProperty* owner) {
  if (!name || !owner || !owner->valueType())
    return VySmartPtr<VyRxSubProperty>();
  VyRxMemberCollection* members = owner->valueType()->members();
  if (!members)
    return VySmartPtr<VyRxSubProperty>();
  int32_t index = 0;
  const int32_t count = members->count();
  while (index < count && !propertySameName(members->getAt(index)->name(), name))
    ++index;
  if (index == count)
    return VySmartPtr<VyRxSubProperty>();

  VySmartPtr<VyRxSubProperty> sub(new VyRxObjectImpl<VyRxSubProperty>(), kVyRxObjAttach);
  VyString fullName = owner->name();
  fullName += u'/';
  fullName += name;
  sub->initialize(fullName, valueType, owner);
  sub->m_memberIndex = index;
  return sub;
}

const VyRxProperty& VyRxSubProperty::ownerProperty() const { return propertyRequire(owner()); }

const VyRxProperty& VyRxSubProperty::memberProperty(const VyRxValue& compound) const {
  VyRxMemberCollection* members = compound.type().members();
  return propertyRequire(members->getAt(m_memberIndex));
}

bool VyRxSubProperty::readOnlyFor(const VyRxObject* object) const {
  return ownerProperty().readOnlyFor(object);
}

VyResult VyRxSubProperty::readValue(const VyRxObject* object, VyRxValue& value) const {
  const VyRxProperty& owner = ownerProperty();
  VyRxValue compound;
  VyResult result = owner.readValue(object, compound);
  if (result != eOk)
    return result;
  // A value without members has nothing to reach; the caller's value stays as it was.
  if (!compound.type().members())
    return eOk;
  const VyRxProperty& member = memberProperty(compound);
  VyRxBoxedValueOnStack boxed(compound);
  return member.readValue(&boxed, value);
}

VyResult VyRxSubProperty::writeValue(VyRxObject* object, const VyRxValue& value) const {
  const VyRxProperty& owner = ownerProperty();
  VyRxValue compound;
  VyResult result = owner.readValue(object, compound);
  if (result != eOk)
    return result;
  // Nothing to change in a value without members, and writing it back unchanged would hide that.
  if (!compound.type().members())
    return eNotApplicable;
  const VyRxProperty& member = memberProperty(compound);
  VyRxBoxedValueOnStack boxed(compound);
  result = member.writeValue(&boxed, value);
  if (result != eOk)
    return result;
  return owner.writeValue(object, compound);
}
