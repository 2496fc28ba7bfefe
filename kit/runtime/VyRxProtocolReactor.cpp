#include "kit/runtime/VyRxProtocolReactor.h"

#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxClassGroup.h"

VY_RX_DEFINE_MEMBERS(VyRxProtocolReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProtocolReactorIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProtocolReactorList, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProtocolReactorListIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProtocolReactorManager, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxProtocolReactorManagerFactory, VyRxObject, nullptr)

namespace {

using ProtoReactorPtr = VySmartPtr<VyRxProtocolReactor>;

class VyRxProtocolReactorListImpl : public VyRxProtocolReactorList {
public:
  explicit VyRxProtocolReactorListImpl(VyRxClass* reactorClass) : m_pClass(reactorClass) {}

  VyRxClass* acceptedClass() const override { return m_pClass; }
  bool attachReactor(VyRxProtocolReactor* reactor) override {
    if (!reactor)
      return false;
    VySmartPtr<VyRxObject> answer(reactor->queryProtocol(m_pClass), kVyRxObjAttach);
    if (!answer)
      return false;
    m_reactors.append(ProtoReactorPtr(reactor));
    return true;
  }
  void detachReactor(VyRxProtocolReactor* reactor) override {
    for (uint32_t i = 0, n = m_reactors.length(); i < n; ++i) {
      if (m_reactors.getAt(i).get() == reactor) {
        // Released once the array is consistent again: its destructor may come back here.
        ProtoReactorPtr gone = m_reactors.getAt(i);
        m_reactors.removeAt(i);
        return;
      }
    }
  }
  VySmartPtr<VyRxProtocolReactorIterator> reactorsIterator() const override;

  uint32_t reactorCount() const { return m_reactors.length(); }
  ProtoReactorPtr reactorAt(uint32_t i) const {
    return i < m_reactors.length() ? m_reactors.getAt(i) : ProtoReactorPtr();
  }

private:
  VyRxClass* m_pClass;
  VyArray<ProtoReactorPtr> m_reactors;
};

class VyRxProtocolReactorIteratorImpl : public VyRxProtocolReactorIterator {
public:
  explicit VyRxProtocolReactorIteratorImpl(const VyRxProtocolReactorListImpl* list)
      : m_pList(const_cast<VyRxProtocolReactorListImpl*>(list)) {}

  VyRxClass* acceptedClass() const override { return m_pList->acceptedClass(); }
  void start() override { m_position = 0; }
  // The position never runs past the end, and done() compares with >=: a list that shrinks
  // under the walk still ends it.
  bool next() override {
    if (m_position < m_pList->reactorCount())
      ++m_position;
    return m_position < m_pList->reactorCount();
  }
  bool done() const override { return m_position >= m_pList->reactorCount(); }
  ProtoReactorPtr object() const override { return m_pList->reactorAt(m_position); }

private:
  VySmartPtr<VyRxProtocolReactorListImpl> m_pList;
  uint32_t m_position = 0;
};

VySmartPtr<VyRxProtocolReactorIterator> VyRxProtocolReactorListImpl::reactorsIterator() const {
  return VyRxObjectImpl<VyRxProtocolReactorIteratorImpl, VyRxProtocolReactorIterator>::createObject(
      this);
}

// One list per reactor class, ordered by the class record's address.
struct ProtoReactorMapEntry {
  uintptr_t key;
  VySmartPtr<VyRxProtocolReactorListImpl> list;
};

uintptr_t protoReactorKey(const VyRxClass* cls) { return reinterpret_cast<uintptr_t>(cls); }

class VyRxProtocolReactorManagerImpl : public VyRxProtocolReactorManager {
public:
  VyRxProtocolReactorList* listForClass(VyRxClass* reactorClass) override {
    if (!reactorClass)
      throw VyError(eInvalidInput);
    const uintptr_t key = protoReactorKey(reactorClass);
    uint32_t pos = lowerBound(key);
    if (pos < m_lists.length() && m_lists.getAt(pos).key == key)
      return m_lists.getAt(pos).list.get();
    VySmartPtr<VyRxProtocolReactorListImpl> list(
        new VyRxObjectImpl<VyRxProtocolReactorListImpl>(reactorClass), kVyRxObjAttach);
    m_lists.insertAt(pos, ProtoReactorMapEntry{key, list});
    return list.get();
  }
  VySmartPtr<VyRxProtocolReactorListIterator> listsIterator() const override;

  // First entry whose key is not below the given one.
  uint32_t lowerBound(uintptr_t key) const {
    uint32_t lo = 0, hi = m_lists.length();
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (m_lists.getAt(mid).key < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  uint32_t listCount() const { return m_lists.length(); }
  const ProtoReactorMapEntry& entryAt(uint32_t i) const { return m_lists.getAt(i); }

private:
  VyArray<ProtoReactorMapEntry> m_lists;
};

// Remembers the current entry by its key, so that lists made during the walk neither repeat
// nor shift it.
class VyRxProtocolReactorListIteratorImpl : public VyRxProtocolReactorListIterator {
public:
  explicit VyRxProtocolReactorListIteratorImpl(const VyRxProtocolReactorManagerImpl* manager)
      : m_pManager(const_cast<VyRxProtocolReactorManagerImpl*>(manager)) {
    start();
  }

  void start() override {
    m_bAtEnd = m_pManager->listCount() == 0;
    m_key = m_bAtEnd ? 0 : m_pManager->entryAt(0).key;
  }
  bool next() override {
    if (m_bAtEnd)
      return false;
    // First entry above the current key (the key itself cannot overflow: it is a live address).
    const uint32_t pos = m_pManager->lowerBound(m_key + 1);
    if (pos >= m_pManager->listCount()) {
      m_bAtEnd = true;
      return false;
    }
    m_key = m_pManager->entryAt(pos).key;
    return true;
  }
  bool done() const override { return m_bAtEnd; }
  VyRxProtocolReactorList* object() const override {
    if (m_bAtEnd)
      return nullptr;
    const uint32_t pos = m_pManager->lowerBound(m_key);
    return pos < m_pManager->listCount() ? m_pManager->entryAt(pos).list.get() : nullptr;
  }

private:
  VySmartPtr<VyRxProtocolReactorManagerImpl> m_pManager;
  uintptr_t m_key = 0;
  bool m_bAtEnd = true;
};

VySmartPtr<VyRxProtocolReactorListIterator> VyRxProtocolReactorManagerImpl::listsIterator() const {
  return VyRxObjectImpl<VyRxProtocolReactorListIteratorImpl,
                        VyRxProtocolReactorListIterator>::createObject(this);
}

class VyRxProtocolReactorManagerFactoryImpl : public VyRxProtocolReactorManagerFactory {
public:
  VyRxProtocolReactorManager* managerForClass(VyRxClass* cls) const override {
    if (!cls)
      throw VyError(eInvalidInput);
    VyRxClass* managerClass = VyRxProtocolReactorManager::desc();
    if (!managerClass)
      vyrxThrowNotInitialized();
    if (VySmartPtr<VyRxObject> extension = cls->findExtension(managerClass)) {
      VySmartPtr<VyRxObject> answer(extension->queryProtocol(managerClass), kVyRxObjAttach);
      if (!answer)
        vyrxThrowNotThatKindOfClass(extension.get(), managerClass);
      return static_cast<VyRxProtocolReactorManager*>(answer.get());
    }
    VySmartPtr<VyRxProtocolReactorManager> manager =
        VyRxObjectImpl<VyRxProtocolReactorManagerImpl, VyRxProtocolReactorManager>::createObject();
    cls->addExtension(managerClass, manager.get());
    return manager.get(); // the record's extension table holds it
  }
};

} // namespace

VySmartPtr<VyRxProtocolReactorManagerFactory> vyrxNewProtocolReactorManagerFactory() {
  return VyRxObjectImpl<VyRxProtocolReactorManagerFactoryImpl,
                        VyRxProtocolReactorManagerFactory>::createObject();
}

namespace {
#define PROTO_REACTOR_STEP(ClassName)                                                              \
  { ClassName::rxInit, ClassName::rxUninit }
const VyRxClassGroupStep kProtoReactorClassSteps[] = {
    PROTO_REACTOR_STEP(VyRxProtocolReactor),
    PROTO_REACTOR_STEP(VyRxProtocolReactorIterator),
    PROTO_REACTOR_STEP(VyRxProtocolReactorList),
    PROTO_REACTOR_STEP(VyRxProtocolReactorListIterator),
    PROTO_REACTOR_STEP(VyRxProtocolReactorManager),
    PROTO_REACTOR_STEP(VyRxProtocolReactorManagerFactory),
};
#undef PROTO_REACTOR_STEP
constexpr size_t kProtoReactorClassCount =
    sizeof(kProtoReactorClassSteps) / sizeof(kProtoReactorClassSteps[0]);
} // namespace

void vyrxInitProtocolReactorClasses() {
  vyrxInitClassGroup(kProtoReactorClassSteps, kProtoReactorClassCount);
}

void vyrxUninitProtocolReactorClasses() {
  vyrxUninitClassGroup(kProtoReactorClassSteps, kProtoReactorClassCount);
}
