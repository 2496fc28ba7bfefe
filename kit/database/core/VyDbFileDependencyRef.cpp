#include "kit/database/core/VyDbFileDependencyRef.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbFileDependencyManager.h"

namespace {

VyFileDependencyManager* fileDepRefManagerOf(VyDbDatabase* database) {
  return database ? database->fileDependencyManager() : nullptr;
}

} // namespace

void VyDbFileDependencyRef::update(const VyString& fileName, VyDbDatabase* database, bool track) {
  if (fileName.isEmpty() && m_fileName.isEmpty())
    return;
  if (track) {
    if (VyFileDependencyManager* manager = fileDepRefManagerOf(database)) {
      if (!m_fileName.isEmpty() && m_bRegistered)
        manager->eraseEntry(m_feature, m_fileName);
      m_bRegistered = false;
      if (!fileName.isEmpty()) {
        manager->createEntry(m_feature, fileName);
        m_bRegistered = true;
      }
    }
  } else {
    m_bRegistered = true;
  }
  m_fileName = fileName;
}

void VyDbFileDependencyRef::onClose(VyDbDatabase* database) {
  if (m_bRegistered || m_fileName.isEmpty())
    return;
  if (VyFileDependencyManager* manager = fileDepRefManagerOf(database)) {
    manager->createEntry(m_feature, m_fileName);
    m_bRegistered = true;
  }
}

void VyDbFileDependencyRef::onErase(bool erasing, VyDbDatabase* database) {
  VyFileDependencyManager* manager = fileDepRefManagerOf(database);
  if (!manager || m_fileName.isEmpty())
    return;
  if (erasing) {
    if (m_bRegistered)
      manager->eraseEntry(m_feature, m_fileName);
    m_bRegistered = false;
  } else if (!m_bRegistered) {
    manager->createEntry(m_feature, m_fileName);
    m_bRegistered = true;
  }
}
