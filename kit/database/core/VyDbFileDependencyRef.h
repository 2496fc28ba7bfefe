#pragma once
// A file that an object depends on (a plot device file, a plot style table), kept in step with
// the database's file dependency list: the object holds one of these per feature and tells it of
// every new file name, of its close and of erasing.
#include "kit/runtime/VyString.h"

class VyDbDatabase;

class VyDbFileDependencyRef {
public:
  explicit VyDbFileDependencyRef(const VyString& feature) : m_feature(feature) {}

  // Nothing when both names are empty. Tracking with a database moves the list entry from the
  // old name to the new one; tracking without a database only renames; without tracking the
  // record counts as registered. The new name is stored in every case.
  void update(const VyString& fileName, VyDbDatabase* database, bool track);
  // Registers the file on the first close after a name was set without a database.
  void onClose(VyDbDatabase* database);
  // Erasing drops the entry, un-erasing makes it again.
  void onErase(bool erasing, VyDbDatabase* database);

  bool isRegistered() const { return m_bRegistered; }
  const VyString& fileName() const { return m_fileName; }
  const VyString& feature() const { return m_feature; }

private:
  bool m_bRegistered = false;
  VyString m_fileName;
  VyString m_feature;
};
