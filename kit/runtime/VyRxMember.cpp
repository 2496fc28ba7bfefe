#include "kit/runtime/VyRxMember.h"

#include <exception>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxMemberQuery.h"
#include "kit/runtime/VyRxProperty.h"
#include "kit/runtime/VyRxValueType.h"

VY_RX_DEFINE_MEMBERS(VyRxMember, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxEnumTag, VyRxMember, vyrxPseudoConstructor<VyRxEnumTag>)
VY_RX_DEFINE_MEMBERS(VyRxCategory, VyRxMember, vyrxPseudoConstructor<VyRxCategory>)
VY_RX_DEFINE_MEMBERS(VyRxMethod, VyRxMember, nullptr)

namespace {

bool memberSameName(const VyString& name, const char16_t* wanted) {
  const char16_t* s = name.c_str();
  while (*s && *s == *wanted) {
    ++s;
    ++wanted;
  }
  return *s == *wanted;
}

VyRxMemberArray* memberNewArray() {
  void* place = vyAllocObjectOrThrow(sizeof(VyRxMemberArray));
  return ::new (place) VyRxMemberArray();
}

void memberDeleteArray(VyRxMemberArray* array) {
  array->~VyRxMemberArray();
  vyFreeMemory(array);
}

VyRxCategory* g_memberRootCategory = nullptr;

} // namespace

// ---- Member collection --------------------------------------------------------------------------

class VyRxMemberCollectionImpl final : public VyRxMemberCollection {
public:
  VY_HEAP_OPERATORS()

  explicit VyRxMemberCollectionImpl(const VyRxClass* owner) : m_pOwner(owner) {}
  ~VyRxMemberCollectionImpl() {
    for (const VyRxMemberPtr& member : m_members)
      if (member->m_pListedBy == this)
        member->m_pListedBy = nullptr;
  }

  void destroy() override { delete this; }
  int32_t count() const override { return static_cast<int32_t>(m_members.length()); }
  VyRxMember* getAt(int32_t index) const override {
    if (index < 0 || static_cast<uint32_t>(index) >= m_members.length())
      throw VyError_InvalidIndex();
    return m_members.at(static_cast<uint32_t>(index)).get();
  }

  void add(VyRxMember* member) {
    m_members.append(VyRxMemberPtr(member));
    // Detaching finds the collection of the owning record through the member.
    if (member->m_pOwner == static_cast<const VyRxObject*>(m_pOwner) && !member->m_pListedBy)
      member->m_pListedBy = this;
  }

  // Removes the first entry of the member. An emptied collection that a class record holds is
  // destroyed and the record's slot cleared, so that the builder runs again on the next call.
  void removeMember(VyRxMember* member) {
    for (uint32_t i = 0, n = m_members.length(); i < n; ++i) {
      if (m_members.at(i).get() == member) {
        m_members.removeAt(i);
        break;
      }
    }
    if (!m_members.contains(VyRxMemberPtr(member)) && member->m_pListedBy == this)
      member->m_pListedBy = nullptr;
    if (m_members.isEmpty() && m_ppSlot) {
      *m_ppSlot = nullptr;
      delete this;
    }
  }

  const VyRxClass* m_pOwner;
  VyRxMemberArray m_members;
  // The class record's slot, once the collection is stored there.
  VyRxMemberCollection** m_ppSlot = nullptr;
};

void VyRxMemberCollectionBuilder::add(VyRxMember* member) {
  if (member)
    m_pCollection->add(member);
}

VyRxMemberCollection* vyrxClassMembers(const VyRxClass* cls, VyRxMemberCollection*& slot,
                                       VyRxMembersBuilder builder, void* builderData) {
  if (slot)
    return slot;
  if (!builder)
    return nullptr;
  auto* collection = new VyRxMemberCollectionImpl(cls);
  try {
    VyRxMemberCollectionBuilder build(cls, collection);
    builder(build, builderData);
  } catch (...) {
    collection->destroy();
    throw;
  }
  if (collection->count() == 0) {
    collection->destroy();
    return nullptr;
  }
  collection->m_ppSlot = &slot;
  slot = collection;
  return collection;
}

void vyrxDeleteMemberCollection(VyRxMemberCollection*& slot) {
  VyRxMemberCollection* collection = slot;
  slot = nullptr;
  if (collection)
    collection->destroy();
}

// ---- Member -------------------------------------------------------------------------------------

VyRxMember::~VyRxMember() {
  if (m_pChildren)
    memberDeleteArray(m_pChildren);
  setValueType(nullptr);
}

void VyRxMember::setValueType(const VyRxValueType* valueType) {
  bool counted = valueType && static_cast<const VyRxObject*>(valueType) != m_pOwner;
  if (valueType == m_pValueType && counted == m_valueTypeCounted)
    return;
  if (counted)
    const_cast<VyRxValueType*>(valueType)->addReference();
  const VyRxValueType* old = m_pValueType;
  bool oldCounted = m_valueTypeCounted;
  m_pValueType = valueType;
  m_valueTypeCounted = counted;
  if (old && oldCounted)
    const_cast<VyRxValueType*>(old)->releaseReference();
}

void VyRxMember::initialize(const VyString& name, const VyRxValueType* valueType,
                            const VyRxObject* owner) {
  m_name = name;
  m_pOwner = owner;
  setValueType(valueType);
}

const VyRxMemberArray* VyRxMember::children() const {
  if (m_pChildren)
    return m_pChildren;
  m_pChildren = memberNewArray();
  if (gatherChildren(*m_pChildren) != eOk) {
    const VyRxMemberArray* existing = nullptr;
    if (childArray(existing) == eOk && existing && existing != m_pChildren)
      m_pChildren->append(*existing);
  }
  return m_pChildren;
}

VyRxMemberArray& VyRxMember::childrenForUpdate() const {
  children();
  return *m_pChildren;
}

VyString VyRxMember::displayName() const { return VyString(); }

VyResult VyRxMember::gatherChildren(VyRxMemberArray&) const { return eNotApplicable; }

VyResult VyRxMember::childArray(const VyRxMemberArray*&) const { return eNotApplicable; }

void VyRxMember::detachMember(VyRxMember* member) {
  if (!member)
    return;
  // Our own reference: the member outlives its removal until the reactors have seen it.
  VyRxMemberPtr hold(member);
  const VyRxObject* owner = member->m_pOwner;
  if (owner) {
    if (VySmartPtr<VyRxClass>::query(owner)) {
      if (VyRxMemberCollectionImpl* collection = member->m_pListedBy)
        collection->removeMember(member);
    } else if (VySmartPtr<VyRxCategory> category = VySmartPtr<VyRxCategory>::query(owner)) {
      category->removeChild(member);
    }
  }
  VyRxMemberQueryEngine::instance()->notifyMemberDetached(member);
}

// ---- Enumeration tags ---------------------------------------------------------------------------

VySmartPtr<VyRxEnumTag> VyRxEnumTag::create(const char16_t* name, const VyRxValue& value,
                                            const VyRxObject* owner) {
  VySmartPtr<VyRxEnumTag> tag = createObject();
  if (!tag)
    throw VyError_NotThatKindOfClass(nullptr, desc());
  tag->initialize(VyString(name), &value.type(), owner);
  tag->m_value = value;
  return tag;
}

VyString VyRxEnumTag::alternateDisplayName() const { return VyString(); }

// ---- Categories ---------------------------------------------------------------------------------

VySmartPtr<VyRxCategory> VyRxCategory::create(const char16_t* name, VyRxCategory* parent) {
  VySmartPtr<VyRxCategory> category = createObject();
  if (!category)
    throw VyError_NotThatKindOfClass(nullptr, desc());
  category->initialize(VyString(name), nullptr, parent);
  if (parent)
    parent->childrenForUpdate().append(VyRxMemberPtr(category.get()));
  return category;
}

VyRxCategory* VyRxCategory::root() {
  if (!g_memberRootCategory)
    g_memberRootCategory = create(u"AcRxCategoryRoot", nullptr).detach();
  return g_memberRootCategory;
}

void VyRxCategory::releaseRoot() {
  VyRxCategory* root = g_memberRootCategory;
  g_memberRootCategory = nullptr;
  if (root)
    root->releaseReference();
}

VyRxMember* VyRxCategory::findDescendant(const char16_t* name) const {
  return findDescendantOf(this, name);
}

VyRxMember* VyRxCategory::findDescendantOf(const VyRxMember* start, const char16_t* name) {
  if (!start || !name)
    return nullptr;
  // Pre-order with an explicit stack, so that a deep tree cannot exhaust the call stack.
  struct Level {
    const VyRxMemberArray* children;
    uint32_t next;
  };
  VyArray<Level, VyMemoryAllocator<Level>> stack;
  stack.append(Level{start->children(), 0});
  while (!stack.isEmpty()) {
    Level& top = stack.last();
    if (top.next >= top.children->length()) {
      stack.removeLast();
      continue;
    }
    VyRxMember* child = top.children->at(top.next++).get();
    if (!child)
      continue;
    if (memberSameName(child->name(), name))
      return child;
    stack.append(Level{child->children(), 0});
  }
  return nullptr;
}

VyResult VyRxCategory::removeChild(VyRxMember* member) {
  VyRxMemberArray& children = childrenForUpdate();
  for (uint32_t i = 0, n = children.length(); i < n; ++i) {
    if (children.at(i).get() == member) {
      children.removeAt(i);
      return eOk;
    }
  }
  return eKeyNotFound;
}

// ---- Registration -------------------------------------------------------------------------------

namespace {

struct MemberReflectionClass {
  void (*init)();
  void (*uninit)();
};

#define VY_MEMBER_REFLECTION_CLASS(ClassName)                                                      \
  { ClassName::rxInit, ClassName::rxUninit }

// Start order.
const MemberReflectionClass kMemberReflectionClasses[] = {
    VY_MEMBER_REFLECTION_CLASS(VyRxAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxResourceLoader),
    VY_MEMBER_REFLECTION_CLASS(VyRxLocalizedNameAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxAlternateLocalizedNameAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxUiPlacementAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxLMVAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxDescriptionAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxRefersToAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxCOMAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxFilePathAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxFlagsAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxUnitTypeAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxUseDialogForReferredCollectionAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxUiCascadingContextMenuAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxCumulativeAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxAffinityAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxTypePromotionAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxUnionTypeAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxDefaultValueAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxHierarchyLevelAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxDisplayAsAttribute),
    VY_MEMBER_REFLECTION_CLASS(VyRxMember),
    VY_MEMBER_REFLECTION_CLASS(VyRxEnumTag),
    VY_MEMBER_REFLECTION_CLASS(VyRxMemberQueryContext),
    VY_MEMBER_REFLECTION_CLASS(VyRxFacetProvider),
    VY_MEMBER_REFLECTION_CLASS(VyRxMemberOverrule),
    VY_MEMBER_REFLECTION_CLASS(VyRxMethod),
    VY_MEMBER_REFLECTION_CLASS(VyRxPropertyBase),
    VY_MEMBER_REFLECTION_CLASS(VyRxProperty),
    VY_MEMBER_REFLECTION_CLASS(VyRxPropertyOverrule),
    VY_MEMBER_REFLECTION_CLASS(VyRxPromotingQueryContext),
    VY_MEMBER_REFLECTION_CLASS(VyRxValueIterator),
    VY_MEMBER_REFLECTION_CLASS(VyRxCollectionProperty),
    VY_MEMBER_REFLECTION_CLASS(VyRxCollectionPropertyOverrule),
    VY_MEMBER_REFLECTION_CLASS(VyRxIndexedProperty),
    VY_MEMBER_REFLECTION_CLASS(VyRxDictionaryProperty),
    VY_MEMBER_REFLECTION_CLASS(VyRxCategory),
};

// Stop order: the category, the resource loader and the attribute kinds, the attribute base,
// the member classes, then the property classes in start order.
void (*const kMemberReflectionStop[])() = {
    VyRxCategory::rxUninit,
    VyRxResourceLoader::rxUninit,
    VyRxLocalizedNameAttribute::rxUninit,
    VyRxAlternateLocalizedNameAttribute::rxUninit,
    VyRxUiPlacementAttribute::rxUninit,
    VyRxLMVAttribute::rxUninit,
    VyRxDescriptionAttribute::rxUninit,
    VyRxRefersToAttribute::rxUninit,
    VyRxCOMAttribute::rxUninit,
    VyRxFilePathAttribute::rxUninit,
    VyRxFlagsAttribute::rxUninit,
    VyRxUnitTypeAttribute::rxUninit,
    VyRxUseDialogForReferredCollectionAttribute::rxUninit,
    VyRxUiCascadingContextMenuAttribute::rxUninit,
    VyRxCumulativeAttribute::rxUninit,
    VyRxAffinityAttribute::rxUninit,
    VyRxTypePromotionAttribute::rxUninit,
    VyRxUnionTypeAttribute::rxUninit,
    VyRxDefaultValueAttribute::rxUninit,
    VyRxHierarchyLevelAttribute::rxUninit,
    VyRxDisplayAsAttribute::rxUninit,
    VyRxAttribute::rxUninit,
    VyRxMember::rxUninit,
    VyRxEnumTag::rxUninit,
    VyRxMemberQueryContext::rxUninit,
    VyRxFacetProvider::rxUninit,
    VyRxMemberOverrule::rxUninit,
    VyRxMethod::rxUninit,
    VyRxPropertyBase::rxUninit,
    VyRxProperty::rxUninit,
    VyRxPropertyOverrule::rxUninit,
    VyRxPromotingQueryContext::rxUninit,
    VyRxValueIterator::rxUninit,
    VyRxCollectionProperty::rxUninit,
    VyRxCollectionPropertyOverrule::rxUninit,
    VyRxIndexedProperty::rxUninit,
    VyRxDictionaryProperty::rxUninit,
};

#undef VY_MEMBER_REFLECTION_CLASS

static_assert(sizeof(kMemberReflectionStop) / sizeof(kMemberReflectionStop[0]) ==
                  sizeof(kMemberReflectionClasses) / sizeof(kMemberReflectionClasses[0]),
              "every record that starts also stops");

} // namespace

void vyrxInitReflectionClasses() {
  size_t done = 0;
  try {
    for (const MemberReflectionClass& c : kMemberReflectionClasses) {
      c.init();
      ++done;
    }
  } catch (...) {
    // A failed start leaves none of these records behind.
    while (done-- > 0) {
      try {
        kMemberReflectionClasses[done].uninit();
      } catch (...) {
      }
    }
    throw;
  }
}

void vyrxUninitReflectionClasses() {
  VyRxCategory::releaseRoot();
  // A missing record does not keep the others registered; the first error is raised at the end.
  std::exception_ptr first;
  for (void (*uninit)() : kMemberReflectionStop) {
    try {
      uninit();
    } catch (...) {
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}
