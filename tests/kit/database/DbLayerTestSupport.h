#pragma once
// Filers of the colour, layer and symbol table tests: a DWG bit stream and a DXF recorder that
// report a chosen version, filer kind and database, as the file filers of a load do.
#include <cstdint>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDwgMemoryStream.h"

class DbLayerTestDwgStream : public VyDwgMemoryStream {
public:
  explicit DbLayerTestDwgStream(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                                VyDbDatabase* db = nullptr)
      : m_version(version), m_kind(kind), m_pDb(db) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbFilerKind filerType() const override { return m_kind; }
  VyDbDatabase* database() const override { return m_pDb; }
  void addReference() override {}
  void releaseReference() override {}

  // Switches from writing to reading what was written; answers the bits written (the data is
  // padded to whole bytes).
  uint64_t rewind() {
    const uint64_t bits = bitPosition();
    VyArray<uint8_t> bytes = closeWrite();
    openReadBytes(bytes);
    return bits;
  }

  int32_t m_version;
  VyDbFilerKind m_kind;
  VyDbDatabase* m_pDb;
};

class DbLayerTestDxf : public DbDxfRecorder {
public:
  explicit DbLayerTestDxf(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                          VyDbDatabase* db = nullptr)
      : DbDxfRecorder(version, kind), m_pDb(db) {}
  VyDbDatabase* database() const override { return m_pDb; }

  // Groups to read, as a file would hold them.
  DbLayerTestDxf& i(int32_t code, int64_t value) {
    add(code).integer = value;
    return *this;
  }
  DbLayerTestDxf& s(int32_t code, const char16_t* text) {
    add(code).text = text;
    return *this;
  }
  // The codes written, in order.
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const DbDxfRecItem& item : items)
      out.push_back(item.code);
    return out;
  }

  VyDbDatabase* m_pDb;
};
