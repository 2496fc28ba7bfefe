#pragma once
// Object contexts: a context is a named thing an object can be shown in (an annotation scale is
// one); contexts of one kind form a named collection, and each database keeps its collections
// in an object context manager.
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbObjectContextManagerImpl;
class VyDbDatabase;
class VyDbObjectContextCollectionIterator;

class VyDbObjectContext : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContext);

  virtual VyString getName() const = 0;
  virtual VyResult setName(const VyString& name) = 0;
  // The identity that context data refers to (for an annotation scale, its scale object's id).
  virtual int64_t uniqueIdentifier() const = 0;
  // The name of the collection the context belongs to.
  virtual const char16_t* collectionName() const = 0;
};

class VyDbObjectContextCollection : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextCollection);

  virtual const char16_t* collectionName() const = 0;
  // The current context (object: the object asking; may be null).
  virtual VySmartPtr<VyDbObjectContext>
  currentContext(const VyRxObject* object = nullptr) const = 0;
  virtual VyResult setCurrentContext(const VyDbObjectContext* context) = 0;
  virtual VyResult addContext(const VyDbObjectContext* context) = 0;
  virtual VyResult removeContext(const VyString& name) = 0;
  virtual VySmartPtr<VyDbObjectContext> getContext(const VyString& name) const = 0;
  virtual bool hasContext(const VyString& name) const = 0;
  virtual VySmartPtr<VyDbObjectContextCollectionIterator> newIterator() const = 0;
};

class VyDbObjectContextCollectionIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextCollectionIterator);

  virtual void start() = 0;
  // One entry on: true; already at the end: false.
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // Null at the end.
  virtual VySmartPtr<VyDbObjectContext> getContext() const = 0;
};

// The collections of one database by name (exact 16-bit comparison).
class VyDbObjectContextManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextManager);
  ~VyDbObjectContextManager() override;

  // 5 "Invalid input" for an empty name or a null collection; a name already registered keeps
  // its first collection. Result 0 otherwise.
  VyResult registerContextCollection(const VyString& name, VyDbObjectContextCollection* collection);
  // The collection under the name, or null (the map is not changed by a lookup).
  VyDbObjectContextCollection* contextCollection(const VyString& name) const;
  // Number of registered collections.
  uint32_t collectionCount() const;

protected:
  VyDbObjectContextManager();

private:
  VyDbObjectContextManagerImpl* m_pImpl;
};

// The database's manager when it has been made, without making it; null otherwise.
VyDbObjectContextManager* vyDbExistingObjectContextManager(const VyDbDatabase* db);
