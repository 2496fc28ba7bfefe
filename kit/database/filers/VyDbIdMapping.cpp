#include "kit/database/filers/VyDbIdMapping.h"

#include <map>

#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

// The map's bits are the ones the stub reserves for it.
static_assert(VyDbIdMappingImpl::kExtraPairFlag == VyDbStub::kMappingA);
static_assert(VyDbIdMappingImpl::kListedFlag == VyDbStub::kMappingB);
static_assert(VyDbIdMappingImpl::kLiveFlag == VyDbStub::kMappingC);
static_assert(VyDbIdMappingImpl::kOwnerXlatedFlag == VyDbStub::kMappingD);
static_assert(VyDbIdMappingImpl::kClonedFlag == VyDbStub::kMappingE);
static_assert(VyDbIdMappingImpl::kValueItem == VyDbStub::kExtraLinkedStub);

namespace {

VySmartPtr<VyRxObject> idMapCreateDefaultImpl() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbIdMappingImpl>()),
                                kVyRxObjAttach);
}

VySmartPtr<VyRxObject> idMapCreateCombined() {
  return VySmartPtr<VyRxObject>(
      static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbCombinedIdMapping>()), kVyRxObjAttach);
}

// Removes every mark the map leaves on a stub.
void idMapReleaseStub(VyDbStub* stub) {
  stub->clearFlags(VyDbIdMappingImpl::kListedFlag | VyDbIdMappingImpl::kLiveFlag |
                   VyDbIdMappingImpl::kPairFlags);
  stub->removeExtraData(VyDbIdMappingImpl::kValueItem);
}
} // namespace

VY_RX_DEFINE_MEMBERS(VyDbIdMappingIter, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbIdMapping, VyRxObject, idMapCreateDefaultImpl)
VY_RX_DEFINE_MEMBERS(VyDbIdMappingImpl, VyDbIdMapping, idMapCreateDefaultImpl)
VY_RX_DEFINE_MEMBERS(VyDbIdMappingIterImpl, VyDbIdMappingIter, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbCombinedIdMapping, VyDbIdMapping, idMapCreateCombined)

// ---------------------------------------------------------------------------------------------
// VyDbIdMappingImpl

VyDbIdMappingImpl::~VyDbIdMappingImpl() {
  for (VyDbStub* stub : static_cast<const VyArray<VyDbStub*>&>(m_keys))
    idMapReleaseStub(stub);
}

void VyDbIdMappingImpl::addPair(const VyDbIdPair& pair) {
  VyDbStub* stub = pair.key().stub();
  if (!stub)
    throw VyError(eNullObjectId);
  if (!stub->hasFlags(kListedFlag))
    m_keys.append(stub);
  // Record the value first: when that allocation fails the stub stays unchanged apart from the
  // listing, which the destructor clears anyway.
  stub->setExtraData(kValueItem, pair.value().stub());
  uint32_t flags = kListedFlag | kLiveFlag;
  if (pair.isCloned())
    flags |= kClonedFlag;
  if (pair.isOwnerXlated())
    flags |= kOwnerXlatedFlag;
  if (pair.extraFlag())
    flags |= kExtraPairFlag;
  stub->clearFlags(kPairFlags);
  stub->setFlags(flags);
}

bool VyDbIdMappingImpl::readStubPair(VyDbStub* stub, VyDbIdPair& pair) {
  if (!stub || !stub->hasFlags(kLiveFlag))
    return false;
  pair.setValue(VyDbObjectId(static_cast<VyDbStub*>(stub->extraData(kValueItem))));
  pair.setIsCloned(stub->hasFlags(kClonedFlag));
  pair.setIsOwnerXlated(stub->hasFlags(kOwnerXlatedFlag));
  pair.setExtraFlag(stub->hasFlags(kExtraPairFlag));
  return true;
}

bool VyDbIdMappingImpl::lookup(VyDbIdPair& pair) const {
  return readStubPair(pair.key().stub(), pair);
}

bool VyDbIdMappingImpl::removeKey(const VyDbObjectId& key) {
  VyDbStub* stub = key.stub();
  if (!stub || !stub->hasFlags(kLiveFlag))
    return false;
  // The listed flag stays: the key list keeps its entry and a later add does not list it again.
  stub->clearFlags(kLiveFlag | kPairFlags);
  stub->removeExtraData(kValueItem);
  return true;
}

VySmartPtr<VyDbIdMappingIter> VyDbIdMappingImpl::createIterator() {
  VySmartPtr<VyDbIdMappingIter> it(
      static_cast<VyDbIdMappingIter*>(new VyRxObjectImpl<VyDbIdMappingIterImpl>(this)),
      kVyRxObjAttach);
  it->start();
  return it;
}

VyDbDatabase* VyDbIdMappingImpl::destinationDatabase() const {
  return m_pDestination ? m_pDestination : m_pOrigin;
}

// ---------------------------------------------------------------------------------------------
// VyDbIdMappingIterImpl

bool VyDbIdMappingIterImpl::atListEnd() const {
  return !m_pMap || m_pMap->keyListReadPosition() >= m_pMap->keyListLength();
}

void VyDbIdMappingIterImpl::advance() {
  m_pCurrent = nullptr;
  if (!m_pMap)
    return;
  uint32_t& pos = m_pMap->keyListReadPosition();
  const uint32_t n = m_pMap->keyListLength();
  while (pos < n) {
    VyDbStub* stub = m_pMap->keyListEntry(pos++);
    if (stub->hasFlags(VyDbIdMappingImpl::kLiveFlag)) {
      m_pCurrent = stub;
      return;
    }
  }
}

void VyDbIdMappingIterImpl::start() {
  m_pCurrent = nullptr;
  if (!m_pMap)
    return;
  m_pMap->keyListReadPosition() = 0;
  if (m_pMap->keyListLength() != 0)
    advance();
}

bool VyDbIdMappingIterImpl::done() { return atListEnd() && !m_pCurrent; }

void VyDbIdMappingIterImpl::next() {
  if (atListEnd()) {
    if (!m_pCurrent)
      throw VyError(eOutOfRange);
    m_pCurrent = nullptr;
    return;
  }
  advance();
}

void VyDbIdMappingIterImpl::getPair(VyDbIdPair& pair) {
  pair.setKey(VyDbObjectId(m_pCurrent));
  VyDbIdMappingImpl::readStubPair(m_pCurrent, pair);
}

// ---------------------------------------------------------------------------------------------
// VyDbCombinedIdMapping

namespace {
struct IdMapCombinedLess {
  bool operator()(const VyDbObjectId& a, const VyDbObjectId& b) const { return a.isLess(b); }
};
struct IdMapCombinedNode {
  VyDbObjectId value;
  bool cloned = false;
  bool ownerXlated = false;
  bool extra = false;
};
using IdMapCombinedMap = std::map<VyDbObjectId, IdMapCombinedNode, IdMapCombinedLess>;

class IdMapCombinedIterator : public VyDbIdMappingIter {
public:
  explicit IdMapCombinedIterator(IdMapCombinedMap* tree) : m_pTree(tree), m_it(tree->begin()) {}
  VyRxClass* runtimeClass() const override { return VyDbIdMappingIter::desc(); }
  void start() override { m_it = m_pTree->begin(); }
  void getPair(VyDbIdPair& pair) override {
    if (m_it == m_pTree->end())
      throw VyError(eOutOfRange);
    pair.setKey(m_it->first);
    pair.setValue(m_it->second.value);
    pair.setIsCloned(m_it->second.cloned);
    pair.setIsOwnerXlated(m_it->second.ownerXlated);
    pair.setExtraFlag(m_it->second.extra);
  }
  // Stays at the end once reached.
  void next() override {
    if (m_it != m_pTree->end())
      ++m_it;
  }
  bool done() override { return m_it == m_pTree->end(); }

private:
  IdMapCombinedMap* m_pTree;
  IdMapCombinedMap::iterator m_it;
};
} // namespace

class VyDbCombinedIdMapping::Tree : public IdMapCombinedMap {};

VyDbCombinedIdMapping::VyDbCombinedIdMapping(VyDbDatabase* database, int32_t context,
                                             VyDb::DuplicateRecordCloning mode)
    : m_pTree(new Tree()), m_pDatabase(database), m_nContext(context), m_drc(mode) {}

VyDbCombinedIdMapping::~VyDbCombinedIdMapping() { delete m_pTree; }

void VyDbCombinedIdMapping::addPair(const VyDbIdPair& pair) {
  IdMapCombinedNode& node = (*m_pTree)[pair.key()];
  node.value = pair.value();
  node.cloned = pair.isCloned();
  node.ownerXlated = pair.isOwnerXlated();
  node.extra = pair.extraFlag();
}

bool VyDbCombinedIdMapping::lookup(VyDbIdPair& pair) const {
  const auto it = m_pTree->find(pair.key());
  if (it == m_pTree->end())
    return false;
  pair.setValue(it->second.value);
  pair.setIsCloned(it->second.cloned);
  pair.setIsOwnerXlated(it->second.ownerXlated);
  pair.setExtraFlag(it->second.extra);
  return true;
}

bool VyDbCombinedIdMapping::removeKey(const VyDbObjectId& key) { return m_pTree->erase(key) != 0; }

VySmartPtr<VyDbIdMappingIter> VyDbCombinedIdMapping::createIterator() {
  return VySmartPtr<VyDbIdMappingIter>(
      static_cast<VyDbIdMappingIter*>(new VyRxObjectImpl<IdMapCombinedIterator>(m_pTree)),
      kVyRxObjAttach);
}

// ---------------------------------------------------------------------------------------------
// Registration and creation

void vyDbIdMappingRxInit() {
  VyDbIdMapping::rxInit();
  VyDbIdMappingImpl::rxInit();
  VyDbIdMappingIter::rxInit();
  VyDbIdMappingIterImpl::rxInit();
  VyDbCombinedIdMapping::rxInit();
}

void vyDbIdMappingRxUninit() {
  VyDbCombinedIdMapping::rxUninit();
  VyDbIdMappingIterImpl::rxUninit();
  VyDbIdMappingIter::rxUninit();
  VyDbIdMappingImpl::rxUninit();
  VyDbIdMapping::rxUninit();
}

VySmartPtr<VyDbIdMapping> vyDbCreateIdMapping() {
  if (!VyDbIdMapping::desc())
    vyrxThrowNotInitialized();
  return VySmartPtr<VyDbIdMapping>(VyDbIdMapping::desc()->create());
}

VySmartPtr<VyDbIdMapping> vyDbCreateIdMappingWithContext(int32_t context) {
  VySmartPtr<VyDbIdMapping> map = vyDbCreateIdMapping();
  if (VyDbIdMappingImpl* impl = VyDbIdMappingImpl::cast(map.get()))
    impl->setDeepCloneContext(context);
  return map;
}

VySmartPtr<VyDbIdMappingImpl> vyDbCreateIdMappingImpl() {
  return VyDbIdMappingImpl::createObject();
}
