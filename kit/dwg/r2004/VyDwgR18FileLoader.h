#pragma once
// The loader of paged DWG files of release 2004 ("AC1018"), and the base of the loader of
// releases 2010 and later. The file-level part is its own (preface, header block, page map,
// section map, finding sections by name); the contents of the sections are read by the readers of
// the release 13 to 2000 loader. The sections those readers need (objects, handle map, classes,
// header variables) are decoded once into the loader's buffer, the objects first, so that the
// handle map's addresses (offsets in the objects section) index the buffer directly.
#include <cstdint>
#include <vector>

#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/dwg/r2004/VyDwgR18FileController.h"
#include "kit/dwg/r2004/VyDwgR18FilePreface.h"
#include "kit/runtime/VyString.h"

class VyError;
class VyDwgR18FileSection;

class VyDwgR18FileLoader : public VyDwgFileLoader, public VyDwgR18FileController {
  VY_RX_DECLARE_MEMBERS(VyDwgR18FileLoader);

public:
  VyDwgR18FileLoader();
  ~VyDwgR18FileLoader() override;

  // Preface, header block, page map and section map; then every section in load order.
  void readFileStructure() override;
  // The file header, then the "AcDb:Header" section (required: 169 without it) read through the
  // header-variables reader of the release; no other section.
  void readHeaderOnly(VyDbDatabase* database) override;
  using VyDwgFileLoader::readHeaderOnly;
  // Preface, header block, page map and section map only; then, for a protected drawing, the
  // security record and the password (see readSecurity).
  void readFileHeader() override;
  // Keeps the password the read entry was given, for a protected drawing.
  void setPassword(const VyString& password) override;
  // A drawing whose preface has security flags and that has an "AcDb:Security" section: its
  // record is read and its password sought through the file security. While the password check
  // of the format is not available this fails with 307 and a text that says so; a damaged
  // record fails with 83 or 46.
  void readSecurity();
  // The same over the bytes of a security record.
  void readSecurityRecord(const std::vector<uint8_t>& record);
  // The free-space record at the offset of the loader's buffer.
  void readFreeSpace(uint64_t offset) override;
  // The saved date (local time) from the summary information, read through the file's maps when
  // the drawing has not been loaded; Julian day 0, 0 ms without one or when it is cut short.
  void fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const override;

  // The VBA project's bytes after its 16-byte head: nothing for size 0; 169 without a section.
  void readVbaProject(uint32_t size, std::vector<uint8_t>& out);
  // The signature check of signed drawings: 3 "Not implemented yet" (no signing service here).
  void verifySignature(int32_t& status, VyString& details);
  // Consumes the application-info and revision-history records of the bytes; nothing is kept.
  // Cut short: 46 "Unexpected end of file"; a negative text size: 83.
  virtual void readAppInfo(const uint8_t* data, uint64_t size);
  virtual void readAppInfoList(const uint8_t* data, uint64_t size);
  virtual void readRevHistory(const uint8_t* data, uint64_t size);

  // The section of that name with a length other than 0; null otherwise.
  VySmartPtr<VyDwgR18FileSection> findSection(const char16_t* name) const;
  // Decodes a whole section into out (replacing its content); false when it is absent or empty.
  bool readSectionBytes(const char16_t* name, std::vector<uint8_t>& out) const;

  const VyDwgR18FilePreface& preface() const { return m_preface; }
  // The number of bytes of the objects section.
  uint64_t objectsSize() const { return m_objectsLimit; }

protected:
  // An error thrown by a section reader: false without audit information (the caller rethrows
  // it); in recovery counted and reported, and loading goes on.
  bool sectionReaderFailed(const char16_t* name, const VyError& error);

  VyDwgR18FilePreface m_preface;
  // The file's bytes, which the section streams read through a memory stream.
  std::vector<uint8_t> m_pagedFile;
  std::vector<uint8_t> m_sectionScratch;
  // The password given for a protected drawing (empty: ask the host).
  VyString m_password;
  // The summary information as stored, for the saved date.
  std::vector<uint8_t> m_summaryBytes;
};

// Create and delete the class record "VyDwgR18FileLoader" (313 when created twice, 255 when
// absent). Needs the class record of VyDwgFileLoader.
void vyDwgR18FileLoaderRxInit();
void vyDwgR18FileLoaderRxUninit();
