// The file dependency list of a database.
#include "kit/database/core/VyDbFileDependencyManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/PlFiles.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbHostFileSearch.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyFileDependencyInfo, VyRxObject, vyrxPseudoConstructor<VyFileDependencyInfo>)
VY_RX_DEFINE_MEMBERS(VyFileDependencyManager, VyRxObject,
                     vyrxPseudoConstructor<VyFileDependencyManager>)

void VyFileDependencyInfo::copyFrom(const VyRxObject* source) {
  const VyFileDependencyInfo* other = VyFileDependencyInfo::cast(source);
  if (!other)
    throw VyError(eObjectHasWrongType);
  if (other == this)
    return;
  fullFileName = other->fullFileName;
  fileName = other->fileName;
  foundPath = other->foundPath;
  fingerprintGuid = other->fingerprintGuid;
  versionGuid = other->versionGuid;
  feature = other->feature;
  isModified = other->isModified;
  affectsGraphics = other->affectsGraphics;
  index = other->index;
  timestamp = other->timestamp;
  fileSize = other->fileSize;
  lastError = other->lastError;
  referenceCount.store(other->referenceCount.load(std::memory_order_relaxed),
                       std::memory_order_relaxed);
}

namespace {

// Feature followed by the file name, upper-cased: the list compares without regard to case.
std::u16string fileDepKey(const VyString& feature, const VyString& fullFileName) {
  VyString key = feature + fullFileName;
  key.makeUpper();
  return std::u16string(key.c_str(), static_cast<size_t>(key.length()));
}

int32_t fileDepHint(const VyString& feature) {
  if (feature == u"Acad:XRef")
    return 5;
  if (feature == u"Acad:Text")
    return 1;
  if (feature == u"Acad:Image")
    return 4;
  return 0;
}

int32_t fileDepLastSeparator(const VyString& path) {
  return std::max(path.reverseFind(u'/'), path.reverseFind(u'\\'));
}

// Whether the GUIDs of the referenced drawing in the file are read for a check: DWG files of
// release 14 to 2018 (older ones keep no GUIDs), and DXF files.
bool fileDepGuidsReadable(const VyString& path) {
  VyRxSystemServices* services = vyrxSystemServices();
  if (!services)
    return false;
  VySmartPtr<VyStreamBuf> stream =
      services->createFile(path, kVyFileRead, kVyShareDenyNo, kVyOpenExisting);
  if (!stream)
    return false;
  char head[7] = {0};
  stream->readBytes(head, static_cast<uint32_t>(std::min<uint64_t>(stream->length(), 6)));
  if (head[0] != 'A' || head[1] != 'C')
    return true; // DXF
  const int32_t version = vyDwgVersionFromString(head);
  return vyDwgAtLeast(version, VyDwgRelease::kR14) && vyDwgAtMost(version, VyDwgRelease::k2018);
}

struct FileDepSlot {
  std::u16string key;
  VySmartPtr<VyFileDependencyInfo> entry;
  bool pendingCounted = false;
};

using FileDepLoadedMap = std::map<std::u16string, VySmartPtr<VyDbDatabase>>;

} // namespace

class VyFileDependencyManagerImpl {
public:
  VyFileDependencyManagerImpl() { slots.emplace_back(); } // id 0 is taken

  int32_t adjust(int32_t index) const {
    return index > VyFileDependencyManager::kNestedIndexBase
               ? index - VyFileDependencyManager::kNestedIndexBase
               : index;
  }
  FileDepSlot* slotOf(int32_t index) {
    const int32_t id = adjust(index);
    if (id <= 0 || static_cast<size_t>(id) >= slots.size() || !slots[id].entry)
      return nullptr;
    return &slots[id];
  }
  FileDepSlot* slotOfKey(const std::u16string& key) {
    auto it = ids.find(key);
    if (it == ids.end() || !slots[it->second].entry)
      return nullptr;
    return &slots[it->second];
  }
  // The id of the key, reserving a new one for a key never seen.
  int32_t reserve(const std::u16string& key) {
    auto it = ids.find(key);
    if (it != ids.end())
      return it->second;
    if (slots.size() >= static_cast<size_t>(VyFileDependencyManager::kNestedIndexBase))
      throw VyError(eOutOfMemory); // indices above the base mean copies from nested drawings
    const int32_t id = static_cast<int32_t>(slots.size());
    slots.emplace_back();
    slots.back().key = key;
    ids.emplace(key, id);
    return id;
  }

  bool resolve(FileDepSlot& slot);
  bool check(VyFileDependencyManager* self, VyFileDependencyInfo* entry);

  std::vector<FileDepSlot> slots;
  std::unordered_map<std::u16string, int32_t> ids;
  VyDbDatabase* database = nullptr;
  std::atomic<int32_t> pending{0};
  std::mutex mutex;

  // The walk.
  size_t walkPos = 0;
  VyString walkFilter;
  bool walkModifiedOnly = false;
  bool walkGraphicsOnly = false;
  bool walkXrefTree = false;
  VySmartPtr<VyFileDependencyManager> nested;
  std::set<int32_t> reported;
  std::shared_ptr<FileDepLoadedMap> loaded = std::make_shared<FileDepLoadedMap>();
};

bool VyFileDependencyManagerImpl::resolve(FileDepSlot& slot) {
  VyFileDependencyInfo* entry = slot.entry.get();
  if (!entry->fileName.isEmpty())
    return true;
  if (!slot.pendingCounted) {
    slot.pendingCounted = true;
    pending.fetch_sub(1, std::memory_order_relaxed);
  }
  VyDbHostAppServices* host = database ? database->getHostServices() : vyDbDefaultHostServices();
  const VyString path =
      host ? host->findFile(entry->fullFileName, database, fileDepHint(entry->feature))
           : VyString();
  if (path.isEmpty()) {
    // The id stays reserved for the key; a later registration makes the entry again.
    slot.entry = nullptr;
    return false;
  }
  const int32_t sep = fileDepLastSeparator(path);
  entry->fileName = path.mid(sep + 1);
  if (path != entry->fullFileName)
    entry->foundPath = sep >= 0 ? path.left(sep + 1) : VyString();
  return true;
}

bool VyFileDependencyManagerImpl::check(VyFileDependencyManager* self,
                                        VyFileDependencyInfo* entry) {
  const VyString path = !entry->foundPath.isEmpty() ? entry->foundPath + entry->fileName
                                                    : vyDbHostPathFromDrawing(entry->fullFileName);
  const std::string utf8 = path.toUtf8();
  PlFileStatus status;
  const bool regular = plFileStatus(utf8.c_str(), status) && status.isRegular;
  const int32_t timestamp = regular ? static_cast<int32_t>(status.modificationTime) : -1;
  const int32_t size = regular ? static_cast<int32_t>(status.size) : -1;
  bool changed = timestamp != entry->timestamp || size != entry->fileSize;
  entry->timestamp = timestamp;
  entry->fileSize = size;
  if (regular && entry->feature == u"Acad:XRef") {
    try {
      if (!fileDepGuidsReadable(path))
        return changed;
      VySmartPtr<VyDbDatabase> drawing = self->readReferencedDrawing(path);
      if (drawing) {
        const VyString fingerprint = drawing->getFINGERPRINTGUID();
        const VyString version = drawing->getVERSIONGUID();
        if (fingerprint != entry->fingerprintGuid || version != entry->versionGuid) {
          entry->fingerprintGuid = fingerprint;
          entry->versionGuid = version;
          changed = true;
        }
      }
      entry->lastError = eOk;
    } catch (const VyError& error) {
      // A damaged or unreadable drawing leaves its entry as it was, with the reason kept.
      entry->lastError = error.code();
    }
  }
  return changed;
}

VyFileDependencyManager::VyFileDependencyManager() : m_pImpl(new VyFileDependencyManagerImpl) {}

VyFileDependencyManager::~VyFileDependencyManager() {
  // The drawings read for walks share the map with their own managers: those managers let go of
  // it first, so that the drawings and their managers do not hold each other alive.
  const std::shared_ptr<FileDepLoadedMap> loaded = m_pImpl->loaded;
  for (auto& drawing : *loaded) {
    if (!drawing.second || drawing.second.get() == m_pImpl->database)
      continue;
    VyFileDependencyManager* other = drawing.second->fileDependencyManager();
    if (other && other != this && other->m_pImpl->loaded == loaded) {
      other->m_pImpl->nested = nullptr;
      other->m_pImpl->loaded = std::make_shared<FileDepLoadedMap>();
    }
  }
  delete m_pImpl;
}

void VyFileDependencyManager::attachDatabase(VyDbDatabase* database) {
  m_pImpl->database = database;
}

VyDbDatabase* VyFileDependencyManager::database() const { return m_pImpl->database; }

VySmartPtr<VyDbDatabase> VyFileDependencyManager::readReferencedDrawing(const VyString& path) {
  // Paths come from drawings: only a regular file is ever read.
  PlFileStatus status;
  if (path.isEmpty() || !plFileStatus(path.toUtf8().c_str(), status) || !status.isRegular)
    return VySmartPtr<VyDbDatabase>();
  VyRxSystemServices* services = vyrxSystemServices();
  VyDbDatabase* own = m_pImpl->database;
  VyDbHostAppServices* host = own ? own->getHostServices() : vyDbDefaultHostServices();
  if (!services || !host)
    return VySmartPtr<VyDbDatabase>();
  VySmartPtr<VyStreamBuf> stream =
      services->createFile(path, kVyFileRead, kVyShareDenyNo, kVyOpenExisting);
  if (!stream)
    return VySmartPtr<VyDbDatabase>();
  // The objects of a referenced drawing load when something asks for them.
  return host->readStream(stream.get(), 0, true, VyString());
}

int32_t VyFileDependencyManager::createEntry(const VyString& feature, const VyString& fullFileName,
                                             bool affectsGraphics, bool noIncrement) {
  if (feature.isEmpty() || fullFileName.isEmpty())
    throw VyError(eInvalidInput);
  const std::u16string key = fileDepKey(feature, fullFileName);
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  if (FileDepSlot* slot = m_pImpl->slotOfKey(key)) {
    if (!noIncrement)
      slot->entry->referenceCount.fetch_add(1, std::memory_order_relaxed);
    return slot->entry->index;
  }
  const int32_t id = m_pImpl->reserve(key);
  VySmartPtr<VyFileDependencyInfo> entry(
      static_cast<VyFileDependencyInfo*>(new VyRxObjectImpl<VyFileDependencyInfo>()),
      kVyRxObjAttach);
  entry->fullFileName = fullFileName;
  entry->feature = feature;
  entry->affectsGraphics = affectsGraphics;
  entry->referenceCount.store(1, std::memory_order_relaxed);
  entry->isModified = true;
  entry->index = id;
  FileDepSlot& slot = m_pImpl->slots[id];
  slot.entry = entry;
  slot.pendingCounted = false;
  m_pImpl->pending.fetch_add(1, std::memory_order_relaxed);
  return id;
}

VyResult VyFileDependencyManager::getEntry(int32_t index, VySmartPtr<VyFileDependencyInfo>& entry,
                                           bool useCachedData) {
  FileDepSlot* slot = m_pImpl->slotOf(index);
  if (!slot)
    return eInvalidIndex;
  entry = slot->entry;
  if (useCachedData)
    return eOk;
  if (!m_pImpl->resolve(*slot)) {
    entry = nullptr;
    return eKeyNotFound;
  }
  if (m_pImpl->check(this, entry.get()))
    entry->isModified = true;
  return eOk;
}

VyResult VyFileDependencyManager::getEntry(const VyString& feature, const VyString& fullFileName,
                                           VySmartPtr<VyFileDependencyInfo>& entry,
                                           bool useCachedData) {
  FileDepSlot* slot = m_pImpl->slotOfKey(fileDepKey(feature, fullFileName));
  if (!slot)
    return eKeyNotFound;
  return getEntry(slot->entry->index, entry, useCachedData);
}

VyResult VyFileDependencyManager::updateEntry(int32_t index) {
  FileDepSlot* slot = m_pImpl->slotOf(index);
  if (!slot)
    return eInvalidIndex;
  if (!m_pImpl->resolve(*slot))
    return eKeyNotFound;
  VyFileDependencyInfo* entry = slot->entry.get();
  m_pImpl->check(this, entry);
  entry->isModified = false;
  return eOk;
}

VyResult VyFileDependencyManager::updateEntry(const VyString& feature,
                                              const VyString& fullFileName) {
  FileDepSlot* slot = m_pImpl->slotOfKey(fileDepKey(feature, fullFileName));
  if (!slot)
    return eKeyNotFound;
  return updateEntry(slot->entry->index);
}

VyResult VyFileDependencyManager::eraseEntry(int32_t index, bool force) {
  FileDepSlot* slot = m_pImpl->slotOf(index);
  if (!slot)
    return eInvalidIndex;
  const int32_t left = slot->entry->referenceCount.fetch_sub(1, std::memory_order_relaxed) - 1;
  if (left < 1 || force)
    slot->entry = nullptr;
  return eOk;
}

VyResult VyFileDependencyManager::eraseEntry(const VyString& feature, const VyString& fullFileName,
                                             bool force) {
  FileDepSlot* slot = m_pImpl->slotOfKey(fileDepKey(feature, fullFileName));
  if (!slot)
    return eKeyNotFound;
  return eraseEntry(slot->entry->index, force);
}

uint32_t VyFileDependencyManager::countEntries() {
  const bool resolve = m_pImpl->pending.load(std::memory_order_relaxed) != 0;
  uint32_t count = 0;
  for (size_t id = 1; id < m_pImpl->slots.size(); ++id) {
    FileDepSlot& slot = m_pImpl->slots[id];
    if (!slot.entry)
      continue;
    if (resolve && !m_pImpl->resolve(slot))
      continue;
    ++count;
  }
  m_pImpl->pending.store(0, std::memory_order_relaxed);
  return count;
}

void VyFileDependencyManager::iteratorInitialize(const VyString& feature, bool modifiedOnly,
                                                 bool affectsGraphicsOnly, bool walkXrefTree) {
  m_pImpl->walkPos = 1;
  m_pImpl->walkFilter = feature;
  m_pImpl->walkModifiedOnly = modifiedOnly;
  m_pImpl->walkGraphicsOnly = affectsGraphicsOnly;
  m_pImpl->walkXrefTree = walkXrefTree;
  m_pImpl->nested = nullptr;
  m_pImpl->reported.clear();
}

int32_t VyFileDependencyManager::iteratorNext() {
  VyFileDependencyManagerImpl* impl = m_pImpl;
  while (impl->nested) {
    const int32_t nestedIndex = impl->nested->iteratorNext();
    if (nestedIndex == 0) {
      impl->nested = nullptr;
      break;
    }
    VySmartPtr<VyFileDependencyInfo> nestedEntry;
    if (impl->nested->getEntry(nestedIndex, nestedEntry, true) != eOk || !nestedEntry)
      continue;
    const std::u16string key = fileDepKey(nestedEntry->feature, nestedEntry->fullFileName);
    if (impl->slotOfKey(key))
      continue; // this drawing lists the file itself
    const int32_t id = impl->reserve(key);
    VySmartPtr<VyFileDependencyInfo> copy(
        static_cast<VyFileDependencyInfo*>(new VyRxObjectImpl<VyFileDependencyInfo>()),
        kVyRxObjAttach);
    copy->copyFrom(nestedEntry.get());
    copy->index = id + kNestedIndexBase;
    impl->slots[id].entry = copy;
    impl->slots[id].pendingCounted = true;
    impl->reported.insert(copy->index);
    return copy->index;
  }
  for (; impl->walkPos < impl->slots.size(); ++impl->walkPos) {
    FileDepSlot& slot = impl->slots[impl->walkPos];
    if (!slot.entry)
      continue;
    VyFileDependencyInfo* entry = slot.entry.get();
    if (impl->reported.count(entry->index))
      continue;
    if (!impl->resolve(slot))
      continue; // dropped
    if (impl->walkModifiedOnly && !entry->isModified)
      continue;
    if (impl->walkGraphicsOnly && !entry->affectsGraphics)
      continue;
    if (!impl->walkFilter.isEmpty() && impl->walkFilter != entry->feature)
      continue;
    const int32_t index = entry->index;
    if (!impl->walkXrefTree) {
      if (index > kNestedIndexBase)
        continue;
      ++impl->walkPos;
      return index;
    }
    ++impl->walkPos;
    if (entry->feature == u"Acad:XRef") {
      const VyString path = !entry->foundPath.isEmpty()
                                ? entry->foundPath + entry->fileName
                                : vyDbHostPathFromDrawing(entry->fullFileName);
      VyString upper = path;
      upper.makeUpper();
      const std::u16string mapKey(upper.c_str(), static_cast<size_t>(upper.length()));
      if (!impl->loaded->count(mapKey)) {
        VySmartPtr<VyDbDatabase> drawing;
        try {
          drawing = readReferencedDrawing(path);
          entry->lastError = eOk;
        } catch (const VyError& error) {
          entry->lastError = error.code();
        }
        // Recorded also when nothing was read; the own drawing is never held by its own list.
        (*impl->loaded)[mapKey] =
            drawing.get() == impl->database ? VySmartPtr<VyDbDatabase>() : drawing;
        if (drawing && drawing.get() != impl->database) {
          VySmartPtr<VyFileDependencyManager> nested(drawing->fileDependencyManager());
          if (nested && nested.get() != this) {
            nested->m_pImpl->loaded = impl->loaded;
            nested->iteratorInitialize(impl->walkFilter, impl->walkModifiedOnly,
                                       impl->walkGraphicsOnly, true);
            impl->nested = nested;
          }
        }
      }
    }
    return index;
  }
  return 0;
}

void VyFileDependencyManager::getFeatures(VyArray<VyString>& features) const {
  for (size_t id = 1; id < m_pImpl->slots.size(); ++id) {
    const VyFileDependencyInfo* entry = m_pImpl->slots[id].entry.get();
    if (!entry)
      continue;
    bool known = false;
    for (uint32_t i = 0; i < features.length() && !known; ++i)
      known = features[i].iCompare(entry->feature) == 0;
    if (!known)
      features.append(entry->feature);
  }
}

void VyFileDependencyManager::eraseNestedEntries() {
  for (size_t id = 1; id < m_pImpl->slots.size(); ++id) {
    FileDepSlot& slot = m_pImpl->slots[id];
    if (slot.entry && slot.entry->index > kNestedIndexBase)
      slot.entry = nullptr;
  }
}

uint32_t VyFileDependencyManager::referenceCountOf(const VyString& feature,
                                                   const VyString& fullFileName) const {
  FileDepSlot* slot = m_pImpl->slotOfKey(fileDepKey(feature, fullFileName));
  if (!slot)
    return 0;
  const int32_t count = slot->entry->referenceCount.load(std::memory_order_relaxed);
  return count > 0 ? static_cast<uint32_t>(count) : 0u;
}

int32_t VyFileDependencyManager::indexOf(const VyString& feature,
                                         const VyString& fullFileName) const {
  FileDepSlot* slot = m_pImpl->slotOfKey(fileDepKey(feature, fullFileName));
  return slot ? slot->entry->index : 0;
}
