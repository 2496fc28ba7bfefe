#pragma once
// The id map of a clone operation: which origin object became which destination object, with the
// parameters of the operation that the cloned objects consult (databases, clone context,
// duplicate-record mode). The general map keeps each pair on the key's id stub, so a lookup
// reads two words of the stub and nothing else.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxObject.h"

class VyDbDatabase;
class VyDbStub;

namespace VyDb {
// How a clone treats records whose names already exist in the destination.
enum DuplicateRecordCloning : int32_t {
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,
  kDrcReplace = 2,
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5
};
} // namespace VyDb

// One entry of an id map; a fresh pair has a null value and all flags false.
class VyDbIdPair {
public:
  VyDbIdPair() = default;
  explicit VyDbIdPair(const VyDbObjectId& key) : m_key(key) {}
  VyDbIdPair(const VyDbObjectId& key, const VyDbObjectId& value, bool isCloned,
             bool isOwnerXlated = false, bool extraFlag = false)
      : m_key(key), m_value(value), m_bCloned(isCloned), m_bOwnerXlated(isOwnerXlated),
        m_bExtra(extraFlag) {}

  const VyDbObjectId& key() const { return m_key; }
  const VyDbObjectId& value() const { return m_value; }
  bool isCloned() const { return m_bCloned; }
  bool isOwnerXlated() const { return m_bOwnerXlated; }
  // Set by the clone operations; the map only keeps it.
  bool extraFlag() const { return m_bExtra; }

  void setKey(const VyDbObjectId& key) { m_key = key; }
  void setValue(const VyDbObjectId& value) { m_value = value; }
  void setIsCloned(bool on) { m_bCloned = on; }
  void setIsOwnerXlated(bool on) { m_bOwnerXlated = on; }
  void setExtraFlag(bool on) { m_bExtra = on; }

private:
  VyDbObjectId m_key;
  VyDbObjectId m_value;
  bool m_bCloned = false;
  bool m_bOwnerXlated = false;
  bool m_bExtra = false;
};

class VyDbIdMappingIter : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbIdMappingIter);

  virtual void start() = 0;
  virtual void getPair(VyDbIdPair& pair) = 0;
  virtual void next() = 0;
  virtual bool done() = 0;
};

class VyDbIdMapping : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbIdMapping);

  virtual void addPair(const VyDbIdPair& pair) = 0;
  // Takes the key from the pair and fills value and flags; false (pair unchanged) when absent.
  virtual bool lookup(VyDbIdPair& pair) const = 0;
  virtual bool removeKey(const VyDbObjectId& key) = 0;
  // A new iterator positioned on the first pair.
  virtual VySmartPtr<VyDbIdMappingIter> createIterator() = 0;
  virtual VyDbDatabase* destinationDatabase() const = 0;
  virtual void setDestinationDatabase(VyDbDatabase* database) = 0;
  virtual VyDbDatabase* originDatabase() const = 0;
  virtual void xrefBlockId(VyDbObjectId& out) const = 0;
  virtual int32_t deepCloneContext() const = 0;
  virtual VyDb::DuplicateRecordCloning duplicateRecordCloning() const = 0;
};

// The general map. Pairs live on the key stubs (flag bits and the linked-stub extra item), so at
// most one such map may hold a database's objects as keys at a time, and it must be destroyed
// while its key stubs exist. The key list records each key once, in first-insertion order.
class VyDbIdMappingImpl : public VyDbIdMapping {
public:
  VY_RX_DECLARE_MEMBERS(VyDbIdMappingImpl);

  // Stub flag bits of the map.
  static constexpr uint32_t kListedFlag = 0x01000000;
  static constexpr uint32_t kLiveFlag = 0x02000000;
  static constexpr uint32_t kOwnerXlatedFlag = 0x04000000;
  static constexpr uint32_t kClonedFlag = 0x08000000;
  static constexpr uint32_t kExtraPairFlag = 0x00001000;
  static constexpr uint32_t kPairFlags = kOwnerXlatedFlag | kClonedFlag | kExtraPairFlag;
  static constexpr uint32_t kValueItem = 0x00020000;
  static constexpr int32_t kDefaultContext = 8;

  VyDbIdMappingImpl() = default;
  VyDbIdMappingImpl(VyDbDatabase* origin, VyDbDatabase* destination, int32_t context,
                    VyDb::DuplicateRecordCloning mode, bool creatorOption)
      : m_nContext(context), m_drc(mode), m_bCreatorOption(creatorOption), m_pOrigin(origin),
        m_pDestination(destination) {}
  ~VyDbIdMappingImpl() override;
  VyDbIdMappingImpl(const VyDbIdMappingImpl&) = delete;
  VyDbIdMappingImpl& operator=(const VyDbIdMappingImpl&) = delete;

  void addPair(const VyDbIdPair& pair) override;
  bool lookup(VyDbIdPair& pair) const override;
  bool removeKey(const VyDbObjectId& key) override;
  VySmartPtr<VyDbIdMappingIter> createIterator() override;
  VyDbDatabase* destinationDatabase() const override;
  void setDestinationDatabase(VyDbDatabase* database) override { m_pDestination = database; }
  VyDbDatabase* originDatabase() const override { return m_pOrigin; }
  void xrefBlockId(VyDbObjectId& out) const override { out = m_xrefBlockId; }
  int32_t deepCloneContext() const override { return m_nContext; }
  VyDb::DuplicateRecordCloning duplicateRecordCloning() const override { return m_drc; }

  // Fields the clone operations read and set directly.
  void setDeepCloneContext(int32_t context) { m_nContext = context; }
  void setDuplicateRecordCloning(VyDb::DuplicateRecordCloning mode) { m_drc = mode; }
  void setOriginDatabase(VyDbDatabase* database) { m_pOrigin = database; }
  bool creatorOption() const { return m_bCreatorOption; }
  void setCreatorOption(bool on) { m_bCreatorOption = on; }
  void setXrefBlockId(const VyDbObjectId& id) { m_xrefBlockId = id; }

  // The key list, for the iterator: entries in first-insertion order and one read position
  // shared by every walk.
  uint32_t keyListLength() const { return m_keys.length(); }
  uint32_t& keyListReadPosition() { return m_nReadPos; }
  VyDbStub* keyListEntry(uint32_t index) const { return m_keys[index]; }

  // Reads the pair of a stub with the live flag; false otherwise.
  static bool readStubPair(VyDbStub* stub, VyDbIdPair& pair);

private:
  int32_t m_nContext = kDefaultContext;
  VyDb::DuplicateRecordCloning m_drc = VyDb::kDrcIgnore;
  bool m_bCreatorOption = false;
  VyDbDatabase* m_pOrigin = nullptr;
  VyDbDatabase* m_pDestination = nullptr;
  VyDbObjectId m_xrefBlockId;
  // Stub pointers, eight bytes each.
  VyArray<VyDbStub*> m_keys;
  uint32_t m_nReadPos = 0;
};

// Walks a VyDbIdMappingImpl's live pairs in first-insertion order. It must not outlive its map;
// two walks over one map share the key list's read position.
class VyDbIdMappingIterImpl : public VyDbIdMappingIter {
public:
  VY_RX_DECLARE_MEMBERS(VyDbIdMappingIterImpl);

  explicit VyDbIdMappingIterImpl(VyDbIdMappingImpl* map = nullptr) : m_pMap(map) {}

  void start() override;
  void getPair(VyDbIdPair& pair) override;
  // 145 "Out of range" when called after the walk finished.
  void next() override;
  bool done() override;

private:
  void advance();
  bool atListEnd() const;

  VyDbIdMappingImpl* m_pMap;
  VyDbStub* m_pCurrent = nullptr;
};

// A map kept as a tree sorted by key, with one database serving as origin and destination; the
// long transaction manager uses it for identity swaps. It marks no stub.
class VyDbCombinedIdMapping : public VyDbIdMapping {
public:
  VY_RX_DECLARE_MEMBERS(VyDbCombinedIdMapping);

  VyDbCombinedIdMapping(VyDbDatabase* database = nullptr, int32_t context = 0,
                        VyDb::DuplicateRecordCloning mode = VyDb::kDrcNotApplicable);
  ~VyDbCombinedIdMapping() override;
  VyDbCombinedIdMapping(const VyDbCombinedIdMapping&) = delete;
  VyDbCombinedIdMapping& operator=(const VyDbCombinedIdMapping&) = delete;

  void addPair(const VyDbIdPair& pair) override;
  bool lookup(VyDbIdPair& pair) const override;
  bool removeKey(const VyDbObjectId& key) override;
  VySmartPtr<VyDbIdMappingIter> createIterator() override;
  VyDbDatabase* destinationDatabase() const override { return m_pDatabase; }
  void setDestinationDatabase(VyDbDatabase* database) override { m_pDatabase = database; }
  VyDbDatabase* originDatabase() const override { return m_pDatabase; }
  void xrefBlockId(VyDbObjectId& out) const override { out.setNull(); }
  int32_t deepCloneContext() const override { return m_nContext; }
  VyDb::DuplicateRecordCloning duplicateRecordCloning() const override { return m_drc; }

  class Tree;

private:
  Tree* m_pTree;
  VyDbDatabase* m_pDatabase;
  int32_t m_nContext;
  VyDb::DuplicateRecordCloning m_drc;
};

// Registration of the id-map classes ("VyDbIdMapping", "VyDbIdMappingImpl", "VyDbIdMappingIter",
// "VyDbIdMappingIterImpl", and the combined map's classes); the database core module runs these
// at its start and stop.
void vyDbIdMappingRxInit();
void vyDbIdMappingRxUninit();

// A map with the defaults (context 8, duplicate-record mode kDrcIgnore, no databases).
VySmartPtr<VyDbIdMapping> vyDbCreateIdMapping();
VySmartPtr<VyDbIdMapping> vyDbCreateIdMappingWithContext(int32_t context);
// Through the class "VyDbIdMappingImpl": 255 "Not initialized yet" when it is not registered.
VySmartPtr<VyDbIdMappingImpl> vyDbCreateIdMappingImpl();
