#pragma once
// The loader of release 2007 drawings ("AC1021", and the pre-release "AC701a"). The file level is
// its own: the metadata at the start, the Reed-Solomon coded header block, the page map and the
// section map, read through an embedded file controller. The contents of the sections are read by
// the readers of the release 13 to 2000 loader: each section they need is decoded once into the
// loader's buffer, the objects first, so that the handle map's addresses (offsets in the objects
// section) index the buffer directly and objects are read in place, without per-byte stream calls.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/dwg/r2007/VyDwgR21PagedStream.h"

class VyDwgR21FileController;
class VyThumbnailImage;
class VyStreamBuf;
struct VySignatureData;

// The fixed bytes at the start of a release 2007 file.
struct VyDwgR21FileMetadata {
  static constexpr uint32_t kSize = 0x80;
  int32_t version = 0;
  int32_t maintenance = 0;
  uint32_t previewAddress = 0;
  int32_t appVersion = 0;
  int32_t appMaintenance = 0;
  int16_t codePage = 0;
  uint32_t securityFlags = 0;
  uint32_t summaryAddress = 0;
  uint32_t vbaAddress = 0;
  uint32_t appInfoAddress = 0;
  // From the first kSize bytes; 42 "Invalid file version" for another version text.
  void read(const uint8_t* bytes);
};

class VyDwgR21FileLoader : public VyDwgFileLoader {
  VY_RX_DECLARE_MEMBERS(VyDwgR21FileLoader);

public:
  VyDwgR21FileLoader();
  ~VyDwgR21FileLoader() override;

  // Opens the sections, then reads handle map, objects, classes, header variables, template,
  // preview and summary information. A required section missing or empty: 169.
  void readFileStructure() override;
  // Opens the sections: metadata, header block (the controller's pad bytes then follow the
  // file's own seed), page map, section map, the security record when the drawing is protected,
  // the signature record.
  void readFileHeader() override;
  // Binds the database and reads the drawing header only (no objects): the sections are opened,
  // then "AcDb:Header" (required: 169 without it) is read.
  void readHeaderOnly(VyDbDatabase* database) override;
  using VyDwgFileLoader::readHeaderOnly;
  // The VBA project's bytes after its 16-byte head: nothing for size 0; 169 without a section.
  void readVbaProject(uint32_t size, std::vector<uint8_t>& out);
  // Kept in the security parameters; tried first when the security record is read.
  void setPassword(const VyString& password) override;
  // Multi-threaded object loading needs the thread-pool service, which this kit does not have:
  // one thread (or none) loads on the calling thread, more threads throw 3 "Not implemented yet".
  void createMtContext(uint32_t threads);
  using VyDwgFileLoader::createMtContext;

  // uint16 count including the closing zero, then UTF-16LE units (0: the empty text).
  VyString readString16() override;
  // int32 byte count (below 2: empty text), then count / 2 UTF-16LE units.
  VyString readString32() override;

  void readClasses() override;
  void readHeaderVariables() override;
  VySmartPtr<VyDbObject> readObjectAt(uint64_t address) override;
  // The saved date (universal time) from the summary information; Julian day 0, 0 ms without
  // one or when it is cut short.
  void fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const override;

  // The named section with a length other than 0; null otherwise.
  VyDwgR21FileSectionPtr findSection(const char16_t* name) const;
  // Decodes a whole section into out (replacing its content); false when absent or empty. A page
  // that cannot be read throws: a section is never handed out partly filled.
  bool readSectionBytes(const char16_t* name, std::vector<uint8_t>& out) const;

  const VyDwgR21FileMetadata& metadata() const { return m_metadata; }
  VyDwgR21FileController& fileController() { return *m_pController; }
  const std::map<VyString, VyDwgR21FileSectionPtr>& sections() const { return m_sections; }
  // The preview read from the file (empty when there is none or it cannot be read).
  const VyThumbnailImage& preview() const { return *m_pPreview; }
  // The signature record, when the drawing has one and a service could read it.
  const VySignatureData* signatureData() const;

protected:
  // Runs fn with the loader's stream set to a memory view of the bytes.
  template <class Fn> void withBytesAsStream(const std::vector<uint8_t>& bytes, Fn fn);

  VyDwgR21FileMetadata m_metadata;
  std::unique_ptr<VyDwgR21FileController> m_pController;
  std::map<VyString, VyDwgR21FileSectionPtr> m_sections;
  // The file's bytes, which the controller reads pages from through a memory view.
  std::vector<uint8_t> m_pagedFile;
  VySmartPtr<VyStreamBuf> m_pFileView;
  std::vector<uint8_t> m_sectionScratch;
  // The summary information as stored, for the saved date.
  std::vector<uint8_t> m_summaryBytes;
  std::unique_ptr<VyThumbnailImage> m_pPreview;
};

// Create and delete the class record "VyDwgR21FileLoader" (313 when created twice, 255 when
// absent). Needs the class record of VyDwgFileLoader.
void vyDwgR21FileLoaderRxInit();
void vyDwgR21FileLoaderRxUninit();
