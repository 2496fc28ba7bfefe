#include "kit/runtime/VyRxAttribute.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxMemberQuery.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValueType.h"

VY_RX_DEFINE_MEMBERS(VyRxAttribute, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxResourceLoader, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxLocalizedNameAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxLocalizedNameAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxAlternateLocalizedNameAttribute, VyRxLocalizedNameAttribute,
                     vyrxPseudoConstructor<VyRxAlternateLocalizedNameAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxUiPlacementAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxUiPlacementAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxLMVAttribute, VyRxAttribute, vyrxPseudoConstructor<VyRxLMVAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxDescriptionAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxDescriptionAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxRefersToAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxRefersToAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxCOMAttribute, VyRxAttribute, vyrxPseudoConstructor<VyRxCOMAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxFilePathAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxFilePathAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxFlagsAttribute, VyRxAttribute, vyrxPseudoConstructor<VyRxFlagsAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxUnitTypeAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxUnitTypeAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxUseDialogForReferredCollectionAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxUseDialogForReferredCollectionAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxUiCascadingContextMenuAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxUiCascadingContextMenuAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxCumulativeAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxCumulativeAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxAffinityAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxAffinityAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxTypePromotionAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxTypePromotionAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxUnionTypeAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxUnionTypeAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxDefaultValueAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxDefaultValueAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxHierarchyLevelAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxHierarchyLevelAttribute>)
VY_RX_DEFINE_MEMBERS(VyRxDisplayAsAttribute, VyRxAttribute,
                     vyrxPseudoConstructor<VyRxDisplayAsAttribute>)

namespace {

// An instance through the kind's record: 255 while the record is missing, "Not that kind of
// class" when its pseudo-constructor yields something else (or nothing).
template <class Kind> VySmartPtr<Kind> attrCreateKind() {
  VySmartPtr<Kind> attribute = Kind::createObject();
  if (!attribute)
    throw VyError_NotThatKindOfClass(nullptr, Kind::desc());
  return attribute;
}

} // namespace

// ---- Collection ---------------------------------------------------------------------------------

VyRxAttribute* VyRxAttributeCollection::getAt(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_items.length())
    throw VyError_InvalidIndex();
  return m_items.at(static_cast<uint32_t>(index)).get();
}

VyRxAttribute* VyRxAttributeCollection::find(const VyRxClass* kind) const {
  if (!kind)
    return nullptr;
  for (const VyRxAttributePtr& item : m_items)
    if (item->runtimeClass() == kind)
      return item.get();
  return nullptr;
}

VyResult VyRxAttributeCollection::add(VyRxAttribute* attribute) {
  if (!attribute)
    return eInvalidInput;
  if (find(attribute->runtimeClass()))
    return eDuplicateKey;
  m_items.append(VyRxAttributePtr(attribute));
  return eOk;
}

VyRxAttributeCollection* vyrxNewAttributeCollection() {
  void* place = vyAllocObjectOrThrow(sizeof(VyRxAttributeCollection));
  return ::new (place) VyRxAttributeCollection();
}

void vyrxDeleteAttributeCollection(VyRxAttributeCollection* collection) {
  if (!collection)
    return;
  collection->~VyRxAttributeCollection();
  vyFreeMemory(collection);
}

// ---- Localized names ----------------------------------------------------------------------------

VyResult VyRxResourceLoader::loadText(const VyRxObject*, uint32_t, uint32_t, VyString&) {
  return eNotImplementedYet;
}

const IVyRxReferenceType* vyrxReferenceType(const VyRxValueType& type) {
  return static_cast<const IVyRxReferenceType*>(type.extraInterface1());
}

VySmartPtr<VyRxLocalizedNameAttribute> VyRxLocalizedNameAttribute::create(uint32_t textId,
                                                                          uint32_t sourceId) {
  VySmartPtr<VyRxLocalizedNameAttribute> a = attrCreateKind<VyRxLocalizedNameAttribute>();
  a->m_textId = textId;
  a->m_sourceId = sourceId;
  return a;
}

VySmartPtr<VyRxAlternateLocalizedNameAttribute>
VyRxAlternateLocalizedNameAttribute::create(uint32_t textId, uint32_t sourceId) {
  VySmartPtr<VyRxAlternateLocalizedNameAttribute> a =
      attrCreateKind<VyRxAlternateLocalizedNameAttribute>();
  a->m_textId = textId;
  a->m_sourceId = sourceId;
  return a;
}

VyString VyRxLocalizedNameAttribute::lookupName(const VyRxObject* object) {
  VyString text;
  if (!object)
    return text;
  const VyRxClass* kind = VyRxLocalizedNameAttribute::desc();
  // A member's own name comes first; the alternate name is a kind of its own and does not count.
  if (VySmartPtr<VyRxMember> member = VySmartPtr<VyRxMember>::query(object)) {
    if (auto* a = static_cast<VyRxLocalizedNameAttribute*>(member->attributes().find(kind))) {
      if (VyRxResourceLoader::loadText(object, a->textId(), a->sourceId(), text) == eOk)
        return text;
    }
  }
  // Then the class records, derived first, when the object can load texts.
  VySmartPtr<VyRxResourceLoader> loader = VySmartPtr<VyRxResourceLoader>::query(object);
  if (!loader)
    return text;
  for (const VyRxClass* cls = object->runtimeClass(); cls; cls = cls->myParent()) {
    const VyRxAttributeCollection* attributes = cls->attributes();
    auto* a =
        attributes ? static_cast<VyRxLocalizedNameAttribute*>(attributes->find(kind)) : nullptr;
    if (a && VyRxResourceLoader::loadText(object, a->textId(), a->sourceId(), text) == eOk)
      return text;
  }
  return text;
}

// ---- Kinds with creators ------------------------------------------------------------------------

VySmartPtr<VyRxUiPlacementAttribute> VyRxUiPlacementAttribute::create(const VyString& category,
                                                                      uint32_t weight) {
  VySmartPtr<VyRxUiPlacementAttribute> a = attrCreateKind<VyRxUiPlacementAttribute>();
  a->m_category = category;
  a->m_weight = weight;
  return a;
}

VySmartPtr<VyRxDescriptionAttribute>
VyRxDescriptionAttribute::create(const VyString& description, uint32_t textId, uint32_t sourceId) {
  VySmartPtr<VyRxDescriptionAttribute> a = attrCreateKind<VyRxDescriptionAttribute>();
  a->m_description = description;
  a->m_textId = textId;
  a->m_sourceId = sourceId;
  return a;
}

VySmartPtr<VyRxRefersToAttribute> VyRxRefersToAttribute::create(const VyString& path) {
  VySmartPtr<VyRxRefersToAttribute> a = attrCreateKind<VyRxRefersToAttribute>();
  a->m_path = path;
  return a;
}

VySmartPtr<VyRxCOMAttribute> VyRxCOMAttribute::create(const VyString& name) {
  VySmartPtr<VyRxCOMAttribute> a = attrCreateKind<VyRxCOMAttribute>();
  a->m_name = name;
  return a;
}

VySmartPtr<VyRxUnitTypeAttribute> VyRxUnitTypeAttribute::create(int32_t unitType) {
  VySmartPtr<VyRxUnitTypeAttribute> a = attrCreateKind<VyRxUnitTypeAttribute>();
  a->m_unitType = unitType;
  return a;
}

VySmartPtr<VyRxCumulativeAttribute> VyRxCumulativeAttribute::create(const VyString& text) {
  VySmartPtr<VyRxCumulativeAttribute> a = attrCreateKind<VyRxCumulativeAttribute>();
  a->m_text = text;
  return a;
}

VySmartPtr<VyRxTypePromotionAttribute> VyRxTypePromotionAttribute::create(const VyString& names) {
  VySmartPtr<VyRxTypePromotionAttribute> a = attrCreateKind<VyRxTypePromotionAttribute>();
  a->m_names = names;
  return a;
}

VySmartPtr<VyRxHierarchyLevelAttribute> VyRxHierarchyLevelAttribute::create(const VyString& level) {
  VySmartPtr<VyRxHierarchyLevelAttribute> a = attrCreateKind<VyRxHierarchyLevelAttribute>();
  a->m_level = level;
  return a;
}

VyString VyRxHierarchyLevelAttribute::level(const VyRxValue&) const { return m_level; }

VySmartPtr<VyRxDisplayAsAttribute> VyRxDisplayAsAttribute::create(const VyString& propertyName) {
  VySmartPtr<VyRxDisplayAsAttribute> a = attrCreateKind<VyRxDisplayAsAttribute>();
  a->m_propertyName = propertyName;
  return a;
}

VyString VyRxDisplayAsAttribute::displayText(const VyRxValue& value) const {
  if (m_propertyName.isEmpty())
    return VyString();
  const IVyRxReferenceType* reference = vyrxReferenceType(value.type());
  if (!reference)
    return VyString();
  VySmartPtr<VyRxObject> object = reference->dereference(value, 0);
  if (!object)
    return VyString();
  VyRxMember* member =
      VyRxMemberQueryEngine::instance()->findMember(object.get(), m_propertyName.c_str());
  if (!member)
    return VyString();
  VySmartPtr<VyRxProperty> property(static_cast<const VyRxObject*>(member));
  // The text of whatever the read leaves, even when it fails.
  VyRxValue text;
  property->readValue(object.get(), text);
  return text.toString(0);
}
