#include "kit/database/core/VyDbFileDependencyEntry.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbFileDependencyManager.h"

namespace {
// The database's manager, told which database it serves (it searches with that host).
VyFileDependencyManager* fileDepEntryManager(VyDbDatabase* database) {
  VyFileDependencyManager* manager = database->fileDependencyManager();
  if (!manager->database())
    manager->attachDatabase(database);
  return manager;
}
} // namespace

VyDbFileDependencyEntry::VyDbFileDependencyEntry(const VyString& feature) : m_feature(feature) {}

void VyDbFileDependencyEntry::setFileName(const VyString& fileName, VyDbDatabase* database,
                                          bool update) {
  if (fileName.isEmpty() && m_fileName.isEmpty())
    return;
  if (!update) {
    m_bRegistered = true;
  } else if (database) {
    VyFileDependencyManager* manager = fileDepEntryManager(database);
    // The old name's entry goes before the new one is made: the same file under the same
    // feature must not be counted twice in between.
    if (!m_fileName.isEmpty())
      manager->eraseEntry(m_feature, m_fileName);
    if (!fileName.isEmpty())
      manager->createEntry(m_feature, fileName);
    m_bRegistered = true;
  }
  m_fileName = fileName;
}

void VyDbFileDependencyEntry::registerIfNeeded(VyDbDatabase* database) {
  if (m_bRegistered || m_fileName.isEmpty() || !database)
    return;
  fileDepEntryManager(database)->createEntry(m_feature, m_fileName);
  m_bRegistered = true;
}

void VyDbFileDependencyEntry::update(bool erasing, VyDbDatabase* database) {
  if (!database || m_fileName.isEmpty())
    return;
  VyFileDependencyManager* manager = fileDepEntryManager(database);
  if (erasing) {
    manager->eraseEntry(m_feature, m_fileName);
    m_bRegistered = false;
  } else {
    manager->createEntry(m_feature, m_fileName);
    m_bRegistered = true;
  }
}
