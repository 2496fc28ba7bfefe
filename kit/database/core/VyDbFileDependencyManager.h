#pragma once
// The database's list of the external files its objects use (fonts, images, external references,
// plot styles...), one entry per feature and file name with a count of the registrations that
// hold it. Owners keep their entry registered through VyDbFileDependencyEntry; the DWG writers
// store the list in the drawing.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyFileDependencyManagerImpl;

// One entry of the list. Numbers of a file not examined yet are 0; a file that cannot be examined
// gives -1 for both.
class VyFileDependencyInfo : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFileDependencyInfo);

  VyFileDependencyInfo() = default;
  // Copies every field.
  void copyFrom(const VyRxObject* source) override;

  VyString fullFileName;    // the file as the referring object names it
  VyString fileName;        // name part of the file found; empty until resolved
  VyString foundPath;       // folder of the found file ending in "/", when it differs
  VyString fingerprintGuid; // of a referenced drawing, as last read
  VyString versionGuid;     // of a referenced drawing, as last read
  VyString feature;         // "Acad:XRef", "Acad:Text", "Acad:Image", ...
  bool isModified = false;
  bool affectsGraphics = false;
  int32_t index = 0;
  int32_t timestamp = 0; // low 32 bits of the modification time (seconds)
  int32_t fileSize = 0;  // low 32 bits of the size in bytes
  // The code of the last error met while reading a referenced drawing (0 when none).
  VyResult lastError = eOk;
  std::atomic<int32_t> referenceCount{0};
};

class VyFileDependencyManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFileDependencyManager);

  VyFileDependencyManager();
  ~VyFileDependencyManager() override;
  VyFileDependencyManager(const VyFileDependencyManager&) = delete;
  VyFileDependencyManager& operator=(const VyFileDependencyManager&) = delete;

  // The database whose host services find the files (not counted; may be null: the process's
  // default host services then search without a drawing folder).
  void attachDatabase(VyDbDatabase* database);
  VyDbDatabase* database() const;

  // Indices start at 1; an entry copied from a referenced drawing during a walk gets its own id
  // plus 65536, and every index above 65536 is reduced by 65536 before a lookup.
  static constexpr int32_t kNestedIndexBase = 65536;

  // The index of the entry of the file for the feature (compared without regard to case); a
  // new entry counts one reference and is modified, an existing one counts one more unless
  // noIncrement. Empty feature or name: 5 "Invalid input".
  int32_t createEntry(const VyString& feature, const VyString& fullFileName,
                      bool affectsGraphics = false, bool noIncrement = false);
  // The entry (a copy is not made: the list's own entry). Without useCachedData the file is
  // looked for and examined first, and a change sets isModified. 28 "Invalid index" / 26 "Key
  // not found" when there is no such entry; 26 also when the host cannot find a file never found
  // before (the entry is dropped).
  VyResult getEntry(int32_t index, VySmartPtr<VyFileDependencyInfo>& entry,
                    bool useCachedData = false);
  VyResult getEntry(const VyString& feature, const VyString& fullFileName,
                    VySmartPtr<VyFileDependencyInfo>& entry, bool useCachedData = false);
  // Examines the file again and clears isModified. 26 also when the host cannot find a file never
  // found before (the entry is dropped).
  VyResult updateEntry(int32_t index);
  VyResult updateEntry(const VyString& feature, const VyString& fullFileName);
  // Drops one reference; the last one (or force) removes the entry. Its index stays reserved
  // for the same feature and name.
  VyResult eraseEntry(int32_t index, bool force = false);
  VyResult eraseEntry(const VyString& feature, const VyString& fullFileName, bool force = false);
  // The number of entries; entries created since the last count are looked for first, and those
  // whose file the host cannot find are dropped.
  uint32_t countEntries();
  // A walk over the entries in index order: only those of the feature (when not empty), only
  // modified ones, only those affecting graphics; with walkXrefTree the entries of each
  // referenced drawing follow the reference (read through readReferencedDrawing). Entries whose
  // file the host cannot find are dropped on the way.
  void iteratorInitialize(const VyString& feature = VyString(), bool modifiedOnly = false,
                          bool affectsGraphicsOnly = false, bool walkXrefTree = false);
  // The next index of the walk; 0 at the end.
  int32_t iteratorNext();
  // Every feature once, in order of first use.
  void getFeatures(VyArray<VyString>& features) const;
  // Removes the entries copied from referenced drawings.
  void eraseNestedEntries();

  // The reference count of the entry; 0 when there is none.
  uint32_t referenceCountOf(const VyString& feature, const VyString& fullFileName) const;
  // The entry's index; 0 when there is none.
  int32_t indexOf(const VyString& feature, const VyString& fullFileName) const;

protected:
  // Reads a referenced drawing (a regular file) for a walk or a GUID check, through the host
  // services of the manager's database and the drawing input/output module, loading objects on
  // demand. The check reads only DWG files of release 14 to 2018 and DXF files. Null when the
  // path names no regular file or the system services open no files; a reader's error passes on.
  virtual VySmartPtr<VyDbDatabase> readReferencedDrawing(const VyString& path);

private:
  friend class VyFileDependencyManagerImpl;
  VyFileDependencyManagerImpl* m_pImpl;
};
