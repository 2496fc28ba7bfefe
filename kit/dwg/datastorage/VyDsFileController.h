#pragma once
// The reader of the data-storage section: walks the section body (file header, segment index,
// schema index and schema data, data index, data segments, search index) and fills the
// database's store. Sizes, counts and offsets read from the section are checked against the
// section's bytes before they size or address anything; a damaged section gives a VyError.
//
// Records that cannot be taken are not an error: records of schemas outside the two record
// groups are skipped, and records whose first word neither fits their space nor marks a blob
// reference are dropped. Both are counted and reported to the host as one warning.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/dwg/datastorage/VyDsFileSegments.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyStreamBuf;

namespace VyDs {

class FileController : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(FileController);

  FileController();
  ~FileController() override;

  // Reads the section from the section stream's current position to its end into the store of
  // the database. With partial opening the store keeps the stream, and records stay in it.
  void read();
  // Reads a section held in memory. With partial opening the store keeps a copy of the bytes.
  void readSection(const uint8_t* bytes, uint64_t size);

  VyDbDatabase* m_pDatabase = nullptr;
  VySmartPtr<VyStreamBuf> m_pStream;
  // Partial opening: set by the caller, or taken from the database's DWG loader when it loads
  // partially.
  bool m_bPartial = false;
  uint64_t m_sectionStart = 0;
  int32_t m_segmentCounter = 0;
  uint32_t m_fileHeader[kFileHeaderWords] = {
      kFileSignature, kFileHeaderSize, 2, 2, 0, 1, 128, 0, 0, 0, 0, 0, 0, 0};
  SegIdxSegment m_segIdx;
  DatIdxSegment m_datIdx;
  SchIdxSegment m_schIdx;
  VyArray<SchDatSegment*> m_schDat;
  SearchSegment m_search;

  // What the last read left out: records of schemas of no record group, and records that are
  // neither in-segment records nor blob references.
  uint32_t m_skippedRecords = 0;
  uint32_t m_droppedRecords = 0;

private:
  bool partialOpening() const;
  void readBody(const uint8_t* bytes, uint64_t size, uint64_t streamBase, VyStreamBuf* retained);
  void clearSegments();
};

} // namespace VyDs

// Register and remove the runtime classes "VyDs::Object", "VyDs::Schema", "VyDs::Record" and
// "VyDs::FileController" (313 when already registered, 255 when not registered).
void vyDsRegisterClasses();
void vyDsUnregisterClasses();
