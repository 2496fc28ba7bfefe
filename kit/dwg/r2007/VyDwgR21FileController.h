#pragma once
// The file controller of release 2007 drawings: the Reed-Solomon coded file header block, the
// page map, the section map and the appending of pages. Section streams
// (VyDwgR21PagedStream) load and write their pages through it.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/r2007/VyDwgR21PagedStream.h"
#include "kit/dwg/r2007/VyR21Checksums.h"
#include "kit/dwg/r2007/VyR21LzCodec.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyMutex.h"

class VyDwgFileSecurity;
class VyRsCodec;
class VyStreamBuf;

// One entry of the page table (offsets relative to the start of the pages).
struct VyDwgR21PageEntry {
  int64_t id = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// What building a system page yields besides its bytes.
struct VyDwgR21SystemPageInfo {
  uint64_t storedSize = 0;
  uint64_t size = 0;
  uint64_t storedCrc = 0;
  uint64_t crc = 0;
  uint64_t factor = 0;
};

class VyDwgR21FileController {
public:
  static constexpr uint64_t kHeaderBlockOffset = 0x80;
  static constexpr uint32_t kHeaderBlockBytes = 0x400;
  static constexpr uint64_t kPagesStart = 0x480;
  static constexpr uint32_t kHeaderFieldCount = 34;

  // Fields of the file header record (release 2007 numbering).
  enum HeaderField : uint32_t {
    kHeaderSize = 0,
    kFileSize = 1,
    kPageMapStoredCrc = 2,
    kPageMapFactor = 3,
    kPageMapSeed = 4,
    kPageMap2Offset = 5,
    kPageMap2Id = 6,
    kPageMapOffset = 7,
    kPageMapId = 8,
    kTrailerOffset = 9,
    kPageMapStoredSize = 10,
    kPageMapSize = 11,
    kPageCount = 12,
    kHighestPageId = 13,
    kPageMapCrc = 16,
    kSectionCountPlusOne = 20,
    kSectionMapCrc = 21,
    kSectionMapStoredSize = 22,
    kSectionMap2Id = 23,
    kSectionMapId = 24,
    kSectionMapSize = 25,
    kSectionMapStoredCrc = 26,
    kSectionMapFactor = 27,
    kSectionMapSeed = 28,
    kStreamVersion = 29,
    kDataPageSeed = 30,
    kDataPageSeedCoded = 31,
    kRandomSeed = 32,
    kHeaderCrc = 33,
  };

  // Seeds the writer's generator from the current time.
  VyDwgR21FileController();
  // Seeds it from the given C runtime seed (reproducible output).
  explicit VyDwgR21FileController(uint32_t runtimeSeed);
  virtual ~VyDwgR21FileController();
  VyDwgR21FileController(const VyDwgR21FileController&) = delete;
  VyDwgR21FileController& operator=(const VyDwgR21FileController&) = delete;

  // The file stream (not owned).
  void setStream(VyStreamBuf* stream) { m_pStream = stream; }
  VyStreamBuf* stream() const { return m_pStream; }
  // 27 for "AC1021", 26 for the pre-release layout.
  int32_t fileVersion() const { return m_fileVersion; }
  void setFileVersion(int32_t version) { m_fileVersion = version; }
  int32_t maintenanceVersion() const { return m_maintenanceVersion; }
  void setMaintenanceVersion(int32_t version) { m_maintenanceVersion = version; }
  uint32_t flags() const { return m_flags; }
  void setFlags(uint32_t flags) { m_flags = flags; }

  uint64_t headerField(uint32_t index) const { return m_header[index]; }
  void setHeaderField(uint32_t index, uint64_t value) { m_header[index] = value; }
  const VyR21HeaderCheck& headerCheck() const { return m_headerCheck; }

  // Reading.
  void readFileHeader();
  VyUInt8Array readSystemPage(uint64_t offset, uint64_t storedSize, uint64_t size,
                              uint64_t storedCrc, uint64_t crc, uint64_t factor, uint64_t seed);
  void readPageMap();
  // One section per descriptor, bound to this controller, in file order.
  void readSectionMap(std::vector<VyDwgR21FileSectionPtr>& sections);
  // File offset of a page; 28 for an id beyond the table.
  uint64_t pageOffset(uint64_t id) const;
  uint64_t pageSize(uint64_t id) const;
  const std::vector<VyDwgR21PageEntry>& pageTable() const { return m_pages; }
  // Reads n bytes of a page from the file (under the file lock).
  void readPageBytes(uint64_t id, uint8_t* out, uint64_t n);

  // Writing.
  uint64_t appendPage(const uint8_t* bytes, uint64_t n);
  static uint64_t systemPageSize(uint64_t size);
  VyUInt8Array buildSystemPage(VyStreamBuf* data, uint64_t pageSize, uint64_t seed,
                               VyDwgR21SystemPageInfo& info);
  void writeFileHeader();

  // The drawing's security: password, encryption service, signature (made on first use).
  VyDwgFileSecurity& security();
  // Deciphering and enciphering of encrypted pages through the security's service; 308 "HostApp
  // cannot decrypt data" when there is none.
  virtual void decryptPage(uint8_t* data, uint32_t size);
  virtual void encryptPage(VyUInt8Array& data);

  const VyRsCodec& codeA() const { return *m_pCodeA; }
  const VyRsCodec& codeB() const { return *m_pCodeB; }
  VyR21LzDecoder& lzDecoder() { return m_decoder; }
  VyR21LzEncoder& lzEncoder() { return m_encoder; }
  VyR21RandomGenerator& generator() { return m_generator; }
  const uint8_t* padBlock() const { return m_generator.padBlock(); }
  VyMutex& fileLock() { return m_fileLock; }

private:
  void initialize(uint32_t runtimeSeed);
  void readFileBytes(uint64_t offset, uint8_t* out, uint64_t n);

  VyStreamBuf* m_pStream = nullptr;
  int32_t m_fileVersion = vyDwgNumber(VyDwgRelease::k2007);
  int32_t m_maintenanceVersion = 0;
  uint32_t m_flags = 0;
  uint64_t m_header[kHeaderFieldCount] = {};
  VyR21HeaderCheck m_headerCheck;
  const VyRsCodec* m_pCodeA;
  const VyRsCodec* m_pCodeB;
  VyR21LzDecoder m_decoder;
  VyR21LzEncoder m_encoder;
  VyR21RandomGenerator m_generator;
  VyMutex m_fileLock;
  std::vector<VyDwgR21PageEntry> m_pages;
  VyUInt8Array m_buffer1;
  VyUInt8Array m_buffer2;
  std::unique_ptr<VyDwgFileSecurity> m_pSecurity;
};
