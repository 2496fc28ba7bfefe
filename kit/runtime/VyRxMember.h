#pragma once
// Reflected members: named, typed entries (properties, enumeration tags, categories, methods)
// that a class record describes for its instances, the member collection a class record builds
// on first use, and the category tree.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxAttribute.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyString.h"

class VyRxMember;
class VyRxValueType;
class VyRxMemberCollectionImpl;

using VyRxMemberPtr = VySmartPtr<VyRxMember>;
// An array of counted members.
using VyRxMemberArray = VyArray<VyRxMemberPtr>;

class VyRxMember : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxMember);

  ~VyRxMember() override;
  VyRxMember(const VyRxMember&) = delete;
  VyRxMember& operator=(const VyRxMember&) = delete;

  const VyString& name() const { return m_name; }
  // Null until set.
  const VyRxValueType* valueType() const { return m_pValueType; }
  // The class record, parent category or owning property that holds the member; not counted.
  const VyRxObject* owner() const { return m_pOwner; }
  VyRxAttributeCollection& attributes() { return m_attributes; }
  const VyRxAttributeCollection& attributes() const { return m_attributes; }
  // The children, gathered on the first call; later calls return the same array.
  const VyRxMemberArray* children() const;

  // The base answers the empty string.
  virtual VyString displayName() const;
  // Fills the array with the member's children; the base answers eNotApplicable.
  virtual VyResult gatherChildren(VyRxMemberArray& children) const;
  // Points at an existing array of children; the base answers eNotApplicable.
  virtual VyResult childArray(const VyRxMemberArray*& children) const;

  // Removes a member from its owner (class record or category) and tells the member reactors of
  // the query engine. Null does nothing.
  static void detachMember(VyRxMember* member);

protected:
  VyRxMember() = default;

  // Sets the name, the value type (counted) and the owner (not counted).
  void initialize(const VyString& name, const VyRxValueType* valueType, const VyRxObject* owner);
  // The children array, for members that add children as they are created.
  VyRxMemberArray& childrenForUpdate() const;

private:
  friend class VyRxMemberCollectionImpl;

  void setValueType(const VyRxValueType* valueType);

  VyString m_name;
  VyRxAttributeCollection m_attributes;
  const VyRxValueType* m_pValueType = nullptr;
  const VyRxObject* m_pOwner = nullptr;
  mutable VyRxMemberArray* m_pChildren = nullptr;
  // The member collection of the owning class record that lists this member, while one does.
  VyRxMemberCollectionImpl* m_pListedBy = nullptr;
  // False when the value type is the owner itself (an enumeration's tags): the owner holds the
  // member, so counting it back would keep both alive for ever.
  bool m_valueTypeCounted = false;
};

// The members a class record describes, in the order its builder added them.
class VyRxMemberCollection {
public:
  virtual void destroy() = 0;
  virtual int32_t count() const = 0;
  // Throws VyError_InvalidIndex for an index outside the collection.
  virtual VyRxMember* getAt(int32_t index) const = 0;

protected:
  ~VyRxMemberCollection() = default;
};

// Handed to a class record's members builder for one call.
class VyRxMemberCollectionBuilder {
public:
  VyRxMemberCollectionBuilder(const VyRxClass* owner, VyRxMemberCollectionImpl* collection)
      : m_pOwner(owner), m_pCollection(collection) {}
  VyRxMemberCollectionBuilder(const VyRxMemberCollectionBuilder&) = delete;
  VyRxMemberCollectionBuilder& operator=(const VyRxMemberCollectionBuilder&) = delete;

  // Appends a member with one reference; null is ignored.
  void add(VyRxMember* member);
  // The class record being described: the owner of the members the builder creates.
  const VyRxClass* owner() const { return m_pOwner; }

private:
  const VyRxClass* m_pOwner;
  VyRxMemberCollectionImpl* m_pCollection;
};

// The member collection of a class record, kept in the record's slot: built by the builder on
// first use; null without a builder or when the builder adds nothing (it runs again next time).
// A collection emptied by detaching its members is destroyed and the slot cleared.
VyRxMemberCollection* vyrxClassMembers(const VyRxClass* cls, VyRxMemberCollection*& slot,
                                       VyRxMembersBuilder builder, void* builderData);
// Destroys the collection in the slot, if any, and clears the slot (class record destruction).
void vyrxDeleteMemberCollection(VyRxMemberCollection*& slot);

// One enumerator of an enumeration value type.
class VyRxEnumTag : public VyRxMember {
public:
  VY_RX_DECLARE_MEMBERS(VyRxEnumTag);

  // A tag of the value's type; throws 255 while "VyRxEnumTag" is not registered.
  static VySmartPtr<VyRxEnumTag> create(const char16_t* name, const VyRxValue& value,
                                        const VyRxObject* owner);
  const VyRxValue& value() const { return m_value; }
  // A second display text; empty for every tag of the kit.
  virtual VyString alternateDisplayName() const;

private:
  VyRxValue m_value;
};

// A node of the category tree that groups members for presentation.
class VyRxCategory : public VyRxMember {
public:
  VY_RX_DECLARE_MEMBERS(VyRxCategory);

  // A category under the parent (which takes one reference), or a free one for null. Throws 255
  // while "VyRxCategory" is not registered.
  static VySmartPtr<VyRxCategory> create(const char16_t* name, VyRxCategory* parent);
  // The root category "AcRxCategoryRoot", made on first use and held until the runtime stops.
  static VyRxCategory* root();
  // Drops the root category (runtime stop); the next root() makes a new one.
  static void releaseRoot();

  // The first descendant of the given name, depth first in pre-order (case-sensitive); the
  // category itself is not compared.
  VyRxMember* findDescendant(const char16_t* name) const;
  // Any member's descendants, searched the same way.
  static VyRxMember* findDescendantOf(const VyRxMember* start, const char16_t* name);
  // Removes the first child that is the member: eOk, or eKeyNotFound (children unchanged).
  VyResult removeChild(VyRxMember* member);
};

// A callable member; the kit defines none.
class VyRxMethod : public VyRxMember {
public:
  VY_RX_DECLARE_MEMBERS(VyRxMethod);

protected:
  VyRxMethod() = default;
};

// Registers the class records of attributes, members, properties and member queries in start
// order (the value-type records come before them); on failure the records made are removed
// again. Throws 313 when a record exists.
void vyrxInitReflectionClasses();
// Releases the root category and removes those records. Every record is removed even when one
// is missing; then 255 is thrown.
void vyrxUninitReflectionClasses();
