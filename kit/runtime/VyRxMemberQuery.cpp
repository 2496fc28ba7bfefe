#include "kit/runtime/VyRxMemberQuery.h"

#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxValue.h"
#include "kit/runtime/VyRxValueType.h"

VY_RX_DEFINE_MEMBERS(VyRxMemberQueryContext, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxPromotingQueryContext, VyRxMemberQueryContext, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxFacetProvider, VyRxObject, nullptr)

namespace {

// Ordinal order of UTF-16 code units.
int queryCompareNames(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return int(*a) - int(*b);
}

struct QueryEntry {
  VyString name;
  VyRxMemberPtr member;
};

// The iterator's name map: entries sorted by name, each name once.
class QueryMemberIterator final : public VyRxMemberIterator {
public:
  VY_HEAP_OPERATORS()

  bool atEnd() const override { return m_position >= m_entries.length(); }
  bool advance() override {
    if (atEnd())
      return false;
    ++m_position;
    return true;
  }
  VyRxMember* current() const override {
    return atEnd() ? nullptr : m_entries.at(m_position).member.get();
  }
  VyRxMember* lookup(const char16_t* name) const override {
    if (!name)
      return nullptr;
    uint32_t at = lowerBound(name);
    if (at < m_entries.length() && queryCompareNames(m_entries.at(at).name.c_str(), name) == 0)
      return m_entries.at(at).member.get();
    return nullptr;
  }
  bool insert(const VyString& name, VyRxMember* member) override {
    uint32_t at = lowerBound(name.c_str());
    if (at < m_entries.length() &&
        queryCompareNames(m_entries.at(at).name.c_str(), name.c_str()) == 0)
      return false;
    m_entries.insertAt(at, QueryEntry{name, VyRxMemberPtr(member)});
    return true;
  }

  void addClass(VyRxClass* cls) { m_classes.append(VySmartPtr<VyRxClass>(cls)); }
  void rewind() { m_position = 0; }

private:
  // The first entry whose name is not below the given one.
  uint32_t lowerBound(const char16_t* name) const {
    uint32_t low = 0, high = m_entries.length();
    while (low < high) {
      uint32_t mid = low + (high - low) / 2;
      if (queryCompareNames(m_entries.at(mid).name.c_str(), name) < 0)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // The classes of the query that contributed members; they keep their collections alive.
  VyRxClassArray m_classes;
  VyArray<QueryEntry> m_entries;
  uint32_t m_position = 0;
};

} // namespace

// ---- Contexts -----------------------------------------------------------------------------------

VyRxMemberIteratorPtr VyRxMemberQueryContext::buildIterator(const VyRxClassArray& classes) const {
  auto* iterator = new QueryMemberIterator();
  VyRxMemberIteratorPtr result(iterator);
  for (const VySmartPtr<VyRxClass>& queried : classes) {
    bool contributed = false;
    for (const VyRxClass* cls = queried.get(); cls; cls = cls->myParent()) {
      VyRxMemberCollection* members = cls->members();
      if (!members)
        continue;
      if (!contributed) {
        iterator->addClass(queried.get());
        contributed = true;
      }
      for (int32_t i = 0, n = members->count(); i < n; ++i)
        collectMember(*iterator, members->getAt(i));
    }
  }
  iterator->rewind();
  return result;
}

void VyRxMemberQueryContext::collectMember(VyRxMemberIterator& iterator, VyRxMember* member) const {
  if (member)
    iterator.insert(member->name(), member);
}

void VyRxPromotingQueryContext::collectMember(VyRxMemberIterator& iterator,
                                              VyRxMember* member) const {
  if (!member)
    return;
  iterator.insert(member->name(), member);
  for (const VyRxMemberPtr& child : *member->children())
    if (child)
      iterator.insert(child->name(), child.get());
}

// ---- Engine -------------------------------------------------------------------------------------

class VyRxMemberQueryEngineImpl {
public:
  VY_HEAP_OPERATORS()

  VyArray<VySmartPtr<VyRxFacetProvider>> facetProviders;
  VyArray<VyRxMemberReactorPtr> reactors;
  VyStaticRxObject<VyRxMemberQueryContext> defaultContext;
  VyStaticRxObject<VyRxPromotingQueryContext> promotingContext;
};

VyRxMemberQueryEngine::VyRxMemberQueryEngine() : m_pImpl(new VyRxMemberQueryEngineImpl) {}

VyRxMemberQueryEngine::~VyRxMemberQueryEngine() { delete m_pImpl; }

VyRxMemberQueryEngine* VyRxMemberQueryEngine::instance() {
  static VyRxMemberQueryEngine engine;
  return &engine;
}

const VyRxMemberQueryContext* VyRxMemberQueryEngine::defaultContext() const {
  return &m_pImpl->defaultContext;
}

const VyRxMemberQueryContext* VyRxMemberQueryEngine::promotingContext() const {
  return &m_pImpl->promotingContext;
}

VyRxMemberIteratorPtr
VyRxMemberQueryEngine::iterateMembers(const VyRxObject* object,
                                      const VyRxMemberQueryContext* context) const {
  if (!object)
    return VyRxMemberIteratorPtr();
  if (!context)
    context = &m_pImpl->defaultContext;

  VyRxClassArray classes;
  if (VySmartPtr<VyRxBoxedValue> boxed = VySmartPtr<VyRxBoxedValue>::query(object)) {
    // A boxed value shows the members of the value's type.
    if (const VyRxValue* value = boxed->value())
      classes.append(VySmartPtr<VyRxClass>(const_cast<VyRxValueType*>(&value->type())));
  } else {
    classes.append(VySmartPtr<VyRxClass>(object->runtimeClass()));
  }

  // A copy of the list: a provider that removes itself (or another) meanwhile stays alive.
  const VyArray<VySmartPtr<VyRxFacetProvider>> providers = m_pImpl->facetProviders;
  for (const VySmartPtr<VyRxFacetProvider>& provider : providers)
    provider->addFacets(object, context, classes);

  return context->buildIterator(classes);
}

VyRxMember* VyRxMemberQueryEngine::findMember(const VyRxObject* object, const char16_t* name,
                                              const VyRxMemberQueryContext* context) const {
  VyRxMemberIteratorPtr iterator = iterateMembers(object, context);
  if (!iterator)
    return nullptr;
  return iterator->lookup(name);
}

void VyRxMemberQueryEngine::addFacetProvider(VyRxFacetProvider* provider) {
  if (!provider)
    return;
  for (const VySmartPtr<VyRxFacetProvider>& p : m_pImpl->facetProviders)
    if (p.get() == provider)
      return;
  m_pImpl->facetProviders.append(VySmartPtr<VyRxFacetProvider>(provider));
}

void VyRxMemberQueryEngine::removeFacetProvider(VyRxFacetProvider* provider) {
  VyArray<VySmartPtr<VyRxFacetProvider>>& list = m_pImpl->facetProviders;
  for (uint32_t i = 0, n = list.length(); i < n; ++i) {
    if (list.at(i).get() == provider) {
      list.removeAt(i);
      return;
    }
  }
}

void VyRxMemberQueryEngine::addReactor(const VyRxMemberReactorPtr& reactor) {
  if (!reactor)
    return;
  for (const VyRxMemberReactorPtr& r : m_pImpl->reactors)
    if (r.get() == reactor.get())
      return;
  m_pImpl->reactors.append(reactor);
}

void VyRxMemberQueryEngine::removeReactor(const VyRxMemberReactor* reactor) {
  VyArray<VyRxMemberReactorPtr>& list = m_pImpl->reactors;
  for (uint32_t i = 0, n = list.length(); i < n; ++i) {
    if (list.at(i).get() == reactor) {
      list.removeAt(i);
      return;
    }
  }
}

void VyRxMemberQueryEngine::notifyMemberDetached(VyRxMember* member) const {
  // A copy of the list holds every reactor for the whole round, whatever the reactors do to the
  // list meanwhile.
  const VyArray<VyRxMemberReactorPtr> reactors = m_pImpl->reactors;
  for (const VyRxMemberReactorPtr& reactor : reactors)
    if (reactor)
      reactor->memberDetached(member);
}
