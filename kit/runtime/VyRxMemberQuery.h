#pragma once
// The member query engine: which members an object has. It merges, by name, the members that the
// object's class record and its parents describe with those of further classes that facet
// providers contribute, looks a member up by name and iterates the members in name order.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySharedPtr.h"
#include "kit/runtime/VyString.h"

class VyRxClass;
class VyRxMember;
class VyRxMemberQueryEngineImpl;

// An array of counted class records.
using VyRxClassArray = VyArray<VySmartPtr<VyRxClass>>;

// The members of one query, ordered by name (UTF-16 code units, case-sensitive). It holds a
// reference to each member it lists, so that a member detached meanwhile stays valid.
class VyRxMemberIterator {
public:
  virtual ~VyRxMemberIterator() = default;
  virtual bool atEnd() const = 0;
  // False at the end; otherwise moves to the next name and answers true.
  virtual bool advance() = 0;
  // The member at the position; null at the end.
  virtual VyRxMember* current() const = 0;
  // The member of exactly that name, or null.
  virtual VyRxMember* lookup(const char16_t* name) const = 0;
  // While a context builds the iterator: lists the member under the name unless the name is
  // listed already. True when it was added.
  virtual bool insert(const VyString& name, VyRxMember* member) = 0;
};

using VyRxMemberIteratorPtr = VySharedPtr<VyRxMemberIterator>;

// Decides how the members of the queried classes are merged. The default context keeps the
// first member of each name.
class VyRxMemberQueryContext : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxMemberQueryContext);

  // Walks each class record of the array and its parents, derived first, and merges their
  // members; the classes earlier in the array win.
  virtual VyRxMemberIteratorPtr buildIterator(const VyRxClassArray& classes) const;
  // Merges one member into the iterator being built.
  virtual void collectMember(VyRxMemberIterator& iterator, VyRxMember* member) const;
};

// Also lifts the children of each member to the top level, under their own names.
class VyRxPromotingQueryContext : public VyRxMemberQueryContext {
public:
  VY_RX_DECLARE_MEMBERS(VyRxPromotingQueryContext);

  void collectMember(VyRxMemberIterator& iterator, VyRxMember* member) const override;
};

// Contributes further classes whose members an object shows.
class VyRxFacetProvider : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxFacetProvider);

  // Appends the class records whose members the object is to show.
  virtual void addFacets(const VyRxObject* object, const VyRxMemberQueryContext* context,
                         VyRxClassArray& classes) = 0;
};

// Listens for members being detached.
class VyRxMemberReactor {
public:
  virtual ~VyRxMemberReactor() = default;
  virtual void memberDetached(VyRxMember* member) = 0;
};

using VyRxMemberReactorPtr = VySharedPtr<VyRxMemberReactor>;

class VyRxMemberQueryEngine {
public:
  // The one engine, made on first use and destroyed at process exit.
  static VyRxMemberQueryEngine* instance();

  // The members of the object; empty for null. A null context means the default one.
  VyRxMemberIteratorPtr iterateMembers(const VyRxObject* object,
                                       const VyRxMemberQueryContext* context = nullptr) const;
  // The member of exactly that name, or null. Not referenced: its class record keeps it.
  VyRxMember* findMember(const VyRxObject* object, const char16_t* name,
                         const VyRxMemberQueryContext* context = nullptr) const;

  const VyRxMemberQueryContext* defaultContext() const;
  const VyRxMemberQueryContext* promotingContext() const;

  // Facet providers and reactors are held by a reference until removed, so that the engine never
  // calls one that is gone. Adding one that is present, or removing one that is not, does
  // nothing.
  void addFacetProvider(VyRxFacetProvider* provider);
  void removeFacetProvider(VyRxFacetProvider* provider);
  void addReactor(const VyRxMemberReactorPtr& reactor);
  void removeReactor(const VyRxMemberReactor* reactor);

  // Tells every reactor, in the order they were added.
  void notifyMemberDetached(VyRxMember* member) const;

  VyRxMemberQueryEngine(const VyRxMemberQueryEngine&) = delete;
  VyRxMemberQueryEngine& operator=(const VyRxMemberQueryEngine&) = delete;
  ~VyRxMemberQueryEngine();

private:
  VyRxMemberQueryEngine();

  VyRxMemberQueryEngineImpl* m_pImpl;
};
