#include "VyDbFileDependencyManager.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "VyError.h"
#include "VyRxClass.h"

namespace {

struct FileDepManagerEntry {
  int32_t index = 0;
  uint32_t refCount = 0;
  VyString feature;
  VyString fileName;
};

// Feature and file name, upper-cased, joined by a character neither can hold.
std::u16string fileDepManagerKey(const VyString& feature, const VyString& fileName) {
  VyString f(feature);
  VyString n(fileName);
  f.makeUpper();
  n.makeUpper();
  std::u16string key(f.c_str());
  key.push_back(u'\0');
  key.append(n.c_str());
  return key;
}

} // namespace

class VyFileDependencyManagerImpl {
public:
  // Objects of several threads may register their files while a drawing loads.
  mutable std::mutex mutex;
  std::unordered_map<std::u16string, FileDepManagerEntry> entries;
  int32_t lastIndex = 0;
};

VY_RX_DEFINE_MEMBERS(VyFileDependencyManager, VyRxObject,
                     vyrxPseudoConstructor<VyFileDependencyManager>)

VyFileDependencyManager::VyFileDependencyManager() : m_pImpl(new VyFileDependencyManagerImpl) {}

VyFileDependencyManager::~VyFileDependencyManager() { delete m_pImpl; }

int32_t VyFileDependencyManager::createEntry(const VyString& feature, const VyString& fileName,
                                             bool, bool) {
  if (feature.isEmpty() || fileName.isEmpty())
    throw VyError(eInvalidInput);
  std::u16string key = fileDepManagerKey(feature, fileName);
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  auto it = m_pImpl->entries.find(key);
  if (it != m_pImpl->entries.end()) {
    // A count that cannot grow further stays where it is rather than wrapping to 0.
    if (it->second.refCount != UINT32_MAX)
      ++it->second.refCount;
    return it->second.index;
  }
  if (m_pImpl->lastIndex == INT32_MAX)
    throw VyError(eOutOfMemory);
  FileDepManagerEntry entry;
  entry.index = ++m_pImpl->lastIndex;
  entry.refCount = 1;
  entry.feature = feature;
  entry.fileName = fileName;
  m_pImpl->entries.emplace(std::move(key), std::move(entry));
  return m_pImpl->lastIndex;
}

bool VyFileDependencyManager::eraseEntry(const VyString& feature, const VyString& fileName,
                                         bool forceRemove) {
  const std::u16string key = fileDepManagerKey(feature, fileName);
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  auto it = m_pImpl->entries.find(key);
  if (it == m_pImpl->entries.end())
    return false;
  if (forceRemove || --it->second.refCount == 0)
    m_pImpl->entries.erase(it);
  return true;
}

uint32_t VyFileDependencyManager::referenceCountOf(const VyString& feature,
                                                   const VyString& fileName) const {
  const std::u16string key = fileDepManagerKey(feature, fileName);
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  auto it = m_pImpl->entries.find(key);
  return it == m_pImpl->entries.end() ? 0 : it->second.refCount;
}

int32_t VyFileDependencyManager::indexOf(const VyString& feature, const VyString& fileName) const {
  const std::u16string key = fileDepManagerKey(feature, fileName);
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  auto it = m_pImpl->entries.find(key);
  return it == m_pImpl->entries.end() ? 0 : it->second.index;
}

uint32_t VyFileDependencyManager::countEntries() const {
  std::lock_guard<std::mutex> guard(m_pImpl->mutex);
  return static_cast<uint32_t>(m_pImpl->entries.size());
}
