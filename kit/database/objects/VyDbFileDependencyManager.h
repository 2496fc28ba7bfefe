#pragma once
// The database's list of the external files its objects use (images, fonts, plot styles,
// external references...), one entry per feature and file name with a count of the objects that
// refer to it. Owners keep their entry registered through VyDbFileDependencyEntry.
#include <cstdint>

#include "VyRxObject.h"
#include "VyString.h"

class VyFileDependencyManagerImpl;

class VyFileDependencyManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFileDependencyManager);

  VyFileDependencyManager();
  ~VyFileDependencyManager() override;
  VyFileDependencyManager(const VyFileDependencyManager&) = delete;
  VyFileDependencyManager& operator=(const VyFileDependencyManager&) = delete;

  // Creates the entry of the file for the feature, or counts one more reference to it; answers
  // the entry's index (1 and up). Feature and file name compare without regard to case; empty
  // ones are refused with 5 "Invalid input". The two options are kept for callers that pass them
  // and change nothing.
  int32_t createEntry(const VyString& feature, const VyString& fileName, bool overrideFile = false,
                      bool isFontFile = false);
  // Drops one reference to the entry; the last one removes it. Answers whether an entry was found.
  // With forceRemove the entry goes whatever its count.
  bool eraseEntry(const VyString& feature, const VyString& fileName, bool forceRemove = false);

  // The entry's reference count; 0 when there is none.
  uint32_t referenceCountOf(const VyString& feature, const VyString& fileName) const;
  // The entry's index; 0 when there is none. A removed and re-created entry gets a new index.
  int32_t indexOf(const VyString& feature, const VyString& fileName) const;
  // Number of entries, over all features.
  uint32_t countEntries() const;

private:
  VyFileDependencyManagerImpl* m_pImpl;
};
