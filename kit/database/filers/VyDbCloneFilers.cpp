#include "kit/database/filers/VyDbCloneFilers.h"

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbDeepCloneFiler, VyDbDwgFiler, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbWblockCloneFiler, VyDbDeepCloneFiler, nullptr)

void vyDbCloneFilersRxInit() {
  VyDbDeepCloneFiler::rxInit();
  VyDbWblockCloneFiler::rxInit();
}

void vyDbCloneFilersRxUninit() {
  VyDbWblockCloneFiler::rxUninit();
  VyDbDeepCloneFiler::rxUninit();
}

namespace {

// Both clone filers keep their copy stream in small pages: one object's fields.
constexpr uint32_t kCloneFilerPageSize = 256;

// The map, the queue and the decisions the two clone filers share.
class CloneFilerCore {
public:
  explicit CloneFilerCore(VyDbIdMapping& idMap) : m_map(&idMap) {}

  VyDbIdMapping& map() const { return *m_map; }

  void rewind() { m_next = 0; }
  bool next(VyDbObjectId& id) {
    if (m_next >= m_queue.length())
      return false;
    id = m_queue[m_next++];
    return true;
  }

  // Owned references: an object met for the first time (or still without clone) follows; the
  // pair remembers that its owner is being translated.
  void ownedRule(const VyDbObjectId& id) {
    if (id.isNull() || id.isErased())
      return;
    VyDbIdPair pair(id);
    const bool found = m_map->lookup(pair);
    if (found && !pair.value().isNull() && pair.isOwnerXlated())
      return;
    if (!found || pair.value().isNull())
      m_queue.append(id);
    pair.setIsOwnerXlated(true);
    m_map->addPair(pair);
  }

  // Soft ownership in a wblock clone: marked, never followed.
  void markRule(const VyDbObjectId& id) {
    if (id.isNull() || id.isErased())
      return;
    VyDbIdPair pair(id);
    m_map->lookup(pair);
    if (pair.isOwnerXlated())
      return;
    pair.setIsOwnerXlated(true);
    m_map->addPair(pair);
  }

  // Hard pointers in a wblock clone, and reported references: followed unless already cloned.
  void pointerRule(const VyDbObjectId& id) {
    if (id.isNull() || id.isErased())
      return;
    VyDbIdPair pair(id);
    if (m_map->lookup(pair) && !pair.value().isNull())
      return;
    m_queue.append(id);
    pair.setExtraFlag(false);
    m_map->addPair(pair);
  }

  void cloneQueued(bool wblock) {
    // Each clone clones its own queue from inside its clone operation, so a long chain of
    // references would nest as deep as the chain is long. Below a fixed depth the entries go to
    // the outermost filer of the same map instead, which reads them later in its own loop.
    if (t_depth >= kNestingLimit && t_outermost && t_outermost->m_map.get() == m_map.get() &&
        t_outermostWblock == wblock) {
      for (uint32_t i = m_next; i < m_queue.length(); ++i)
        t_outermost->m_queue.append(m_queue[i]);
      m_next = m_queue.length();
      return;
    }
    NestingScope scope(this, wblock);
    rewind();
    VyDbObjectId id;
    // Each pass reads one entry; entries appended by the clones made here come later in the same
    // loop. Entries only come from objects being cloned, each of which is cloned once.
    while (next(id)) {
      if (id.isErased())
        continue;
      VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForRead);
      VyDbIdPair ownerPair(object->getOwnerId());
      VySmartPtr<VyDbObject> ownerClone;
      if (!ownerPair.key().isNull() && m_map->lookup(ownerPair) && !ownerPair.value().isNull())
        ownerClone = ownerPair.value().openOrThrow(kVyDbForRead);
      VySmartPtr<VyDbObject> clone = wblock ? object->wblockClone(ownerClone.get(), *m_map, false)
                                            : object->deepClone(ownerClone.get(), *m_map, false);
    }
  }

  static constexpr int32_t kNestingLimit = 32;

private:
  struct NestingScope {
    NestingScope(CloneFilerCore* core, bool wblock)
        : m_savedOutermost(t_outermost), m_savedWblock(t_outermostWblock) {
      if (t_depth == 0) {
        t_outermost = core;
        t_outermostWblock = wblock;
      }
      ++t_depth;
    }
    ~NestingScope() {
      --t_depth;
      t_outermost = m_savedOutermost;
      t_outermostWblock = m_savedWblock;
    }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    CloneFilerCore* m_savedOutermost;
    bool m_savedWblock;
  };

  static thread_local int32_t t_depth;
  static thread_local CloneFilerCore* t_outermost;
  static thread_local bool t_outermostWblock;

  VySmartPtr<VyDbIdMapping> m_map;
  VyArray<VyDbObjectId> m_queue;
  uint32_t m_next = 0;
};

thread_local int32_t CloneFilerCore::t_depth = 0;
thread_local CloneFilerCore* CloneFilerCore::t_outermost = nullptr;
thread_local bool CloneFilerCore::t_outermostWblock = false;

class DeepCloneFilerImpl : public VyDbDeepCloneFiler {
public:
  explicit DeepCloneFilerImpl(VyDbIdMapping& idMap)
      : VyDbDeepCloneFiler(kCloneFilerPageSize), m_core(idMap) {
    setDatabase(idMap.originDatabase());
  }

  VyDbFilerKind filerType() const override { return kVyDbDeepCloneFiler; }

  void writeSoftOwnershipId(const VyDbObjectId& id) override {
    writeIdRaw(id);
    m_core.ownedRule(id);
  }
  void writeHardOwnershipId(const VyDbObjectId& id) override {
    writeIdRaw(id);
    m_core.ownedRule(id);
  }
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override {
    if (kind == kVyDbSoftOwnershipRef || kind == kVyDbHardOwnershipRef)
      m_core.pointerRule(id);
  }
  using VyDbDeepCloneFiler::addReference;

  void rewindQueue() override { m_core.rewind(); }
  bool nextQueued(VyDbObjectId& id) override { return m_core.next(id); }
  VyDbIdMapping& idMapping() const override { return m_core.map(); }
  void cloneQueued() override { m_core.cloneQueued(false); }

private:
  CloneFilerCore m_core;
};

class WblockCloneFilerImpl : public VyDbWblockCloneFiler {
public:
  explicit WblockCloneFilerImpl(VyDbIdMapping& idMap)
      : VyDbWblockCloneFiler(kCloneFilerPageSize), m_core(idMap) {
    setDatabase(idMap.originDatabase());
  }

  VyDbFilerKind filerType() const override { return kVyDbWblockCloneFiler; }

  void writeSoftOwnershipId(const VyDbObjectId& id) override {
    writeIdRaw(id);
    m_core.markRule(id);
  }
  void writeHardOwnershipId(const VyDbObjectId& id) override {
    writeIdRaw(id);
    m_core.ownedRule(id);
  }
  void writeHardPointerId(const VyDbObjectId& id) override {
    writeIdRaw(id);
    m_core.pointerRule(id);
  }
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override {
    if (kind == kVyDbHardPointerRef || kind == kVyDbHardOwnershipRef)
      m_core.pointerRule(id);
  }
  using VyDbWblockCloneFiler::addReference;

  void rewindQueue() override { m_core.rewind(); }
  bool nextQueued(VyDbObjectId& id) override { return m_core.next(id); }
  VyDbIdMapping& idMapping() const override { return m_core.map(); }
  void cloneQueued() override { m_core.cloneQueued(true); }

private:
  CloneFilerCore m_core;
};

} // namespace

VySmartPtr<VyDbDeepCloneFiler> vyDbCreateDeepCloneFiler(VyDbIdMapping& idMap) {
  // The heap operator throws when memory fails.
  auto* filer = new VyRxObjectImpl<DeepCloneFilerImpl>(idMap);
  return VySmartPtr<VyDbDeepCloneFiler>(filer, kVyRxObjAttach);
}

VySmartPtr<VyDbWblockCloneFiler> vyDbCreateWblockCloneFiler(VyDbIdMapping& idMap) {
  // The heap operator throws when memory fails.
  auto* filer = new VyRxObjectImpl<WblockCloneFilerImpl>(idMap);
  return VySmartPtr<VyDbWblockCloneFiler>(filer, kVyRxObjAttach);
}

// ---- Owner-id update ----------------------------------------------------------------------------

OwnerIdUpdateFiler::OwnerIdUpdateFiler(const VyDbObjectId& ownerId)
    : VyDbDwgCopyFiler(kCloneFilerPageSize), m_ownerId(ownerId) {}

VyDbFilerKind OwnerIdUpdateFiler::filerType() const { return kVyDbIdFiler; }

bool OwnerIdUpdateFiler::tracksReferences() const { return false; }

void OwnerIdUpdateFiler::writeSoftOwnershipId(const VyDbObjectId& id) { setOwnerOf(id); }

void OwnerIdUpdateFiler::writeHardOwnershipId(const VyDbObjectId& id) { setOwnerOf(id); }

void OwnerIdUpdateFiler::setOwnerOf(const VyDbObjectId& id) {
  VyDbObjectId target = id;
  if (target.isNull())
    return;
  if (target.stub()->hasFlags(VyDbStub::kForwarded))
    target.resolveForwarding();
  if (VyDbStub* stub = target.stub())
    stub->setOwnerId(m_ownerId);
}

void OwnerIdUpdateFiler::updateOwnedObjects(const VyDbObject* object, const VyDbObjectId& ownerId) {
  if (!object)
    return;
  VyStaticRxObject<OwnerIdUpdateFiler> filer(ownerId);
  object->writeDwgFields(&filer);
}
