#pragma once
// Hyperlinks of entities, block records and fields: each a name (the link target), a
// description, a sub-location and 32 bits of flags that are only carried. They live in the
// object's extended data under the registered application "PE_URL"; the protocol extension
// VyDbEntityHyperlinkPE reads them into a collection and writes a collection back.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbObject;

// The hyperlink interface (not a runtime object).
class VyDbHyperlink {
public:
  virtual ~VyDbHyperlink();
  virtual VyString name() const = 0;
  virtual void setName(const VyString& name) = 0;
  virtual VyString description() const = 0;
  virtual void setDescription(const VyString& description) = 0;
  virtual VyString subLocation() const = 0;
  virtual void setSubLocation(const VyString& subLocation) = 0;
  // The description when there is one; else the name and " - " and the sub-location when there
  // is a sub-location; else the name.
  virtual VyString displayString() const = 0;
  virtual int32_t flags() const = 0;
  virtual void setFlags(int32_t flags) = 0;
};

// The hyperlink value.
class VyDbHyperlinkImpl : public VyDbHyperlink {
public:
  VyDbHyperlinkImpl() = default;
  VyDbHyperlinkImpl(const VyString& name, const VyString& description, const VyString& subLocation,
                    int32_t flags = 0)
      : m_name(name), m_description(description), m_subLocation(subLocation), m_flags(flags) {}
  VyDbHyperlinkImpl(const VyDbHyperlinkImpl&) = default;
  VyDbHyperlinkImpl& operator=(const VyDbHyperlinkImpl&) = default;
  ~VyDbHyperlinkImpl() override;

  VyString name() const override { return m_name; }
  void setName(const VyString& name) override { m_name = name; }
  VyString description() const override { return m_description; }
  void setDescription(const VyString& description) override { m_description = description; }
  VyString subLocation() const override { return m_subLocation; }
  void setSubLocation(const VyString& subLocation) override { m_subLocation = subLocation; }
  VyString displayString() const override;
  int32_t flags() const override { return m_flags; }
  void setFlags(int32_t flags) override { m_flags = flags; }

private:
  VyString m_name;
  VyString m_description;
  VyString m_subLocation;
  int32_t m_flags = 0;
};

// An ordered collection of hyperlinks ("VyDbHyperlinkCollection").
class VyDbHyperlinkCollection : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbHyperlinkCollection);

  // Each add stores a new hyperlink of the three texts with flags 0.
  virtual void addFirst(const VyString& name, const VyString& description,
                        const VyString& subLocation) = 0;
  virtual void addLast(const VyString& name, const VyString& description,
                       const VyString& subLocation) = 0;
  // An index equal to the count appends; above the count nothing happens; negative: 28.
  virtual void insertAt(int32_t index, const VyString& name, const VyString& description,
                        const VyString& subLocation) = 0;
  // 28 "Invalid index" on an empty collection or an index not below the count.
  virtual void removeFirst() = 0;
  virtual void removeLast() = 0;
  virtual void removeAt(uint32_t index) = 0;
  virtual uint32_t count() const = 0;
  // The hyperlink held at the index (valid until the collection changes); 28 unless index <
  // count.
  virtual VyDbHyperlink* itemAt(uint32_t index) const = 0;
};

class VyDbHyperlinkCollectionImpl : public VyDbHyperlinkCollection {
public:
  VyDbHyperlinkCollectionImpl();
  ~VyDbHyperlinkCollectionImpl() override;

  // A new empty collection holding one reference.
  static VySmartPtr<VyDbHyperlinkCollection> createObject();

  void addFirst(const VyString& name, const VyString& description,
                const VyString& subLocation) override;
  void addLast(const VyString& name, const VyString& description,
               const VyString& subLocation) override;
  void insertAt(int32_t index, const VyString& name, const VyString& description,
                const VyString& subLocation) override;
  void removeFirst() override;
  void removeLast() override;
  void removeAt(uint32_t index) override;
  uint32_t count() const override;
  VyDbHyperlink* itemAt(uint32_t index) const override;

private:
  mutable VyArray<VyDbHyperlinkImpl> m_links;
};

// The protocol of objects that carry hyperlinks ("VyDbEntityHyperlinkPE"). object: a
// VyDbObject; the flag is not read. A null object or one of another class: 61 "Not opened for
// read" / 62 "Not opened for write" and VyError_NotThatKindOfClass.
class VyDbEntityHyperlinkPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbEntityHyperlinkPE);

  // The hyperlinks of the objects in order; with oneOnly the first object that has any ends the
  // walk. An id that cannot be opened for read throws its open error.
  virtual VySmartPtr<VyDbHyperlinkCollection> getHyperlinksOfIds(const VyArray<VyDbObjectId>& ids,
                                                                 bool oneOnly, bool flag) const = 0;
  // A new collection of the object's hyperlinks (with oneOnly at most one).
  virtual VySmartPtr<VyDbHyperlinkCollection> getHyperlinks(const VyRxObject* object, bool oneOnly,
                                                            bool flag) const = 0;
  // Replaces the object's hyperlinks; an empty collection removes them. 5 for a null collection.
  virtual void setHyperlinks(VyRxObject* object,
                             const VyDbHyperlinkCollection* collection) const = 0;
  virtual uint32_t getHyperlinkCountOfIds(const VyArray<VyDbObjectId>& ids, bool flag) const = 0;
  virtual uint32_t getHyperlinkCount(const VyRxObject* object, bool flag) const = 0;
  virtual bool hasHyperlinkInIds(const VyArray<VyDbObjectId>& ids, bool flag) const = 0;
  virtual bool hasHyperlink(const VyRxObject* object, bool flag) const = 0;
};

class VyDbEntityHyperlinkPEImpl : public VyDbEntityHyperlinkPE {
public:
  VySmartPtr<VyDbHyperlinkCollection> getHyperlinksOfIds(const VyArray<VyDbObjectId>& ids,
                                                         bool oneOnly, bool flag) const override;
  VySmartPtr<VyDbHyperlinkCollection> getHyperlinks(const VyRxObject* object, bool oneOnly,
                                                    bool flag) const override;
  void setHyperlinks(VyRxObject* object, const VyDbHyperlinkCollection* collection) const override;
  uint32_t getHyperlinkCountOfIds(const VyArray<VyDbObjectId>& ids, bool flag) const override;
  uint32_t getHyperlinkCount(const VyRxObject* object, bool flag) const override;
  bool hasHyperlinkInIds(const VyArray<VyDbObjectId>& ids, bool flag) const override;
  bool hasHyperlink(const VyRxObject* object, bool flag) const override;

  // Appends the hyperlinks stored in the object's extended data to the collection.
  static void readHyperlinks(const VyDbObject* object, VyDbHyperlinkCollection* collection,
                             bool oneOnly);
};

// The one instance of the protocol extension.
VyDbEntityHyperlinkPE* vyDbEntityHyperlinkPE();

// Registers the instance as the VyDbEntityHyperlinkPE extension of the entity class and of the
// block table record class (when those records exist), and takes it off again.
void vyDbRegisterEntityHyperlinkPE();
void vyDbUnregisterEntityHyperlinkPE();

// Whether a hyperlink name may be passed on as a link address: http, https and mailto links and
// relative links only. A name with control characters, another scheme (javascript:, file:,
// data: ...), a drive letter or a network path ("//", "\\") is refused, as is an empty name.
bool vyDbIsSafeHyperlinkTarget(const VyString& name);
