#pragma once
// Helpers of the release 13 to 2000 loader tests: a runtime with the database, entity, DXF and
// DWG loader classes, files assembled from their parts, and a loader that exposes its steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/dbio/VyDbIoModules.h"
#include "kit/dbio/VyDbIoReadEntry.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"
#include "kit/dwg/controller/VyDwgInController.h"

// The loader with its protected steps in reach.
class R13TestLoader : public VyDwgFileLoader {
public:
  using VyDwgFileLoader::readWholeFile;
  // Binds the stream and database and reads the file into memory, without reading anything.
  void prepare(VyStreamBuf* s, VyDbDatabase* db) {
    setStream(s);
    if (db)
      startDbLoading(db, nullptr);
    readWholeFile();
  }
};

struct R13Locator {
  uint8_t number;
  uint32_t address;
  uint32_t size;
};

// A file header with the locators and its CRC (masked as files have it unless plainCrc).
inline DwgIoBytes r13FileHeader(const char* version, const std::vector<R13Locator>& locators,
                                bool plainCrc = false, uint8_t maintenance = 0) {
  DwgIoBytes b(version, version + 6);
  b.resize(25, 0);
  b[11] = maintenance;
  b[12] = 1;
  b[19] = 30; // ANSI 1252
  const uint32_t n = uint32_t(locators.size());
  for (int i = 0; i < 4; ++i)
    b[21 + i] = uint8_t(n >> (8 * i));
  for (const R13Locator& l : locators) {
    b.push_back(l.number);
    dwgIoAppendUInt32(b, l.address);
    dwgIoAppendUInt32(b, l.size);
  }
  uint16_t crc = vyDwgCrc16(0, b.data(), b.size());
  if (!plainCrc)
    crc = uint16_t(crc ^ vyDwgFileHeaderCrcMask(n));
  b.push_back(uint8_t(crc));
  b.push_back(uint8_t(crc >> 8));
  b.insert(b.end(), kVyDwgSentinelFileHeaderEnd, kVyDwgSentinelFileHeaderEnd + 16);
  return b;
}

// One handle-map section: big-endian size, the entry bytes, a big-endian CRC.
inline void r13AppendMapSection(DwgIoBytes& b, const DwgIoBytes& entries) {
  const size_t start = b.size();
  const uint32_t size = uint32_t(entries.size() + 2);
  b.push_back(uint8_t(size >> 8));
  b.push_back(uint8_t(size));
  b.insert(b.end(), entries.begin(), entries.end());
  const uint16_t crc = vyDwgCrc16(0xC0C1, b.data() + start, b.size() - start);
  b.push_back(uint8_t(crc >> 8));
  b.push_back(uint8_t(crc));
}

// The unsigned and signed modular forms of the handle map.
inline void r13AppendModular(DwgIoBytes& b, uint64_t v) {
  do {
    uint8_t byte = uint8_t(v & 0x7F);
    v >>= 7;
    if (v)
      byte |= 0x80;
    b.push_back(byte);
  } while (v);
}
inline void r13AppendModularSigned(DwgIoBytes& b, int64_t v) {
  uint64_t m = uint64_t(v < 0 ? -v : v);
  while (m >= 0x40) {
    b.push_back(uint8_t(0x80 | (m & 0x7F)));
    m >>= 7;
  }
  b.push_back(uint8_t(m | (v < 0 ? 0x40 : 0)));
}

class R13LoaderRuntime : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_io = vyrxLoadModuleWithEntry(VyString(kVyDbIOModuleName), vyDbIoModuleEntry);
    m_ownStreams = !VyDwgFileStream::desc();
    if (m_ownStreams)
      vyDwgFileStreamsRxInit();
    m_ownLoader = !VyDwgFileLoader::desc();
    if (m_ownLoader)
      vyDwgFileLoaderRxInit();
  }
  void TearDown() override {
    m_r13db = nullptr;
    if (m_ownLoader)
      vyDwgFileLoaderRxUninit();
    if (m_ownStreams)
      vyDwgFileStreamsRxUninit();
    m_io = nullptr;
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbIOModuleName));
    DxfLoaderTestRuntime::TearDown();
  }
  VySmartPtr<VyDbDatabase> bareDatabase() {
    VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
    db->setHostServices(&m_host);
    return db;
  }
  VySmartPtr<R13TestLoader> newLoader() {
    return VySmartPtr<R13TestLoader>(new VyRxObjectImpl<R13TestLoader>(), kVyRxObjAttach);
  }

  VyRxModulePtr m_io;
  VySmartPtr<VyDbDatabase> m_r13db;
  bool m_ownStreams = false;
  bool m_ownLoader = false;
};
