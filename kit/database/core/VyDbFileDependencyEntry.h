#pragma once
// The registration of one external file of an object (plot settings, raster image and point
// cloud definitions, text styles, block records) with its database's file dependency manager,
// kept as a value member of the owner. The feature is fixed by the owner.
#include "kit/runtime/VyString.h"

class VyDbDatabase;

class VyDbFileDependencyEntry {
public:
  explicit VyDbFileDependencyEntry(const VyString& feature);

  // Sets the file name. With update and a database, the manager's entry moves: the old name's
  // entry is erased first, then the new name's entry is created. Without update the entry only
  // counts as registered; with update but no database nothing is registered. An empty name on an
  // empty entry changes nothing.
  void setFileName(const VyString& fileName, VyDbDatabase* database, bool update);
  // Creates the manager's entry when a name is set but not yet registered (owners call it when
  // they close).
  void registerIfNeeded(VyDbDatabase* database);
  // Erasing the owner erases the manager's entry; unerasing creates it again. Nothing happens
  // without database or name.
  void update(bool erasing, VyDbDatabase* database);

  const VyString& fileName() const { return m_fileName; }
  const VyString& feature() const { return m_feature; }
  bool isRegistered() const { return m_bRegistered; }

private:
  bool m_bRegistered = false;
  VyString m_fileName;
  VyString m_feature;
};
