#pragma once
// Shared helpers of the entity tests: the runtime with the entity class registered, a plain
// entity, a DWG stream of a chosen release and kind, and an in-memory DXF group list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DbObjectTestSupport.h"
#include "VyDbDxfFiler.h"
#include "VyDbEntity.h"
#include "VyDbEntityImpl.h"
#include "VyDwgStream.h"

class DbEntTestRuntime : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbEntity::rxInit();
  }
  void TearDown() override {
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }
};

// The plain entity, as every entity kind is before it adds its own data.
class DbEntTestEntity : public VyDbEntity {
public:
  DbEntTestEntity() = default;
  static VySmartPtr<DbEntTestEntity> make() {
    return VySmartPtr<DbEntTestEntity>(new DbEntTestEntity(), kVyRxObjAttach);
  }
  VyDbEntityImpl* rec() const { return entityImpl(); }
};

// A DWG stream that reports a release and a filer kind, as the file streams do.
class DbEntTestStream : public VyDwgStream {
public:
  DbEntTestStream(int32_t version, VyDbFilerKind kind) : m_version(version), m_kind(kind) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbFilerKind filerType() const override { return m_kind; }
  void addReference() override {}
  void releaseReference() override {}
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override {
    references.push_back({id, kind});
  }
  struct Ref {
    VyDbObjectId id;
    VyDbReferenceKind kind;
  };
  std::vector<Ref> references;

private:
  int32_t m_version;
  VyDbFilerKind m_kind;
};

struct DbEntTestDxfItem {
  int32_t code = 0;
  VyString text;
  int64_t integer = 0;
  double real = 0.0;
  VyDbObjectId id;
  std::vector<uint8_t> bytes;
};

// Groups in memory; reading past the end gives group 0, as the end of a file section does.
class DbEntTestDxf : public VyDbDxfFiler {
public:
  DbEntTestDxf(int32_t version, VyDbFilerKind kind = kVyDbFileFiler)
      : m_version(version), m_kind(kind) {}
  std::vector<DbEntTestDxfItem> items;
  size_t readIndex = 0;
  bool defaults = false;
  int idReads = 0;

  VyDbFilerKind filerType() const override { return m_kind; }
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  bool includesDefaultValues() const override { return defaults; }
  void addReference() override {}
  void releaseReference() override {}

  int32_t nextItem() override {
    const size_t at = readIndex++;
    return at < items.size() ? items[at].code : 0;
  }
  void pushBackItem() override {
    if (readIndex > 0)
      --readIndex;
  }
  bool atSubclassData(const VyString& name) override {
    if (readIndex < items.size() && items[readIndex].code == 100 &&
        items[readIndex].text.compare(name) == 0) {
      ++readIndex;
      return true;
    }
    return false;
  }
  const DbEntTestDxfItem& current() const { return items.at(readIndex - 1); }
  const DbEntTestDxfItem* find(int32_t code) const {
    for (const DbEntTestDxfItem& i : items)
      if (i.code == code)
        return &i;
    return nullptr;
  }

  VyString readString() override { return current().text; }
  bool readBool() override { return current().integer != 0; }
  int8_t readInt8() override { return int8_t(current().integer); }
  int16_t readInt16() override { return int16_t(current().integer); }
  int32_t readInt32() override { return int32_t(current().integer); }
  int64_t readInt64() override { return current().integer; }
  uint8_t readUInt8() override { return uint8_t(current().integer); }
  uint16_t readUInt16() override { return uint16_t(current().integer); }
  uint32_t readUInt32() override { return uint32_t(current().integer); }
  uint64_t readUInt64() override { return uint64_t(current().integer); }
  VyDbHandle readHandle() override { return VyDbHandle(uint64_t(current().integer)); }
  VyDbObjectId readObjectId() override {
    ++idReads;
    return current().id;
  }
  double readAngle() override { return current().real; }
  double readDouble() override { return current().real; }
  VyGePoint2d readPoint2d() override { return VyGePoint2d(); }
  VyGePoint3d readPoint3d() override { return VyGePoint3d(); }
  VyGeVector2d readVector2d() override { return VyGeVector2d(); }
  VyGeVector3d readVector3d() override { return VyGeVector3d(); }
  VyGeScale3d readScale3d() override { return VyGeScale3d(); }
  VyArray<uint8_t> readBinaryChunk() override {
    VyArray<uint8_t> a;
    for (uint8_t b : current().bytes)
      a.append(b);
    return a;
  }

  DbEntTestDxfItem& add(int32_t code) {
    items.emplace_back();
    items.back().code = code;
    return items.back();
  }
  void writeName(int32_t code, const VyString& v) override { add(code).text = v; }
  void writeString(int32_t code, const VyString& v) override { add(code).text = v; }
  void writeBool(int32_t code, bool v) override { add(code).integer = v; }
  void writeInt8(int32_t code, int8_t v) override { add(code).integer = v; }
  void writeUInt8(int32_t code, uint8_t v) override { add(code).integer = v; }
  void writeInt16(int32_t code, int16_t v) override { add(code).integer = v; }
  void writeUInt16(int32_t code, uint16_t v) override { add(code).integer = v; }
  void writeInt32(int32_t code, int32_t v) override { add(code).integer = v; }
  void writeUInt32(int32_t code, uint32_t v) override { add(code).integer = v; }
  void writeInt64(int32_t code, int64_t v) override { add(code).integer = v; }
  void writeUInt64(int32_t code, uint64_t v) override { add(code).integer = int64_t(v); }
  void writeHandle(int32_t code, VyDbHandle v) override { add(code).integer = int64_t(v.value()); }
  void writeObjectId(int32_t code, const VyDbObjectId& v) override { add(code).id = v; }
  void writeAngle(int32_t code, double v, int32_t) override { add(code).real = v; }
  void writeDouble(int32_t code, double v, int32_t) override { add(code).real = v; }
  void writePoint2d(int32_t code, const VyGePoint2d&, int32_t) override { add(code); }
  void writePoint3d(int32_t code, const VyGePoint3d&, int32_t) override { add(code); }
  void writeVector2d(int32_t code, const VyGeVector2d&, int32_t) override { add(code); }
  void writeVector3d(int32_t code, const VyGeVector3d&, int32_t) override { add(code); }
  void writeScale3d(int32_t code, const VyGeScale3d&, int32_t) override { add(code); }
  void writeBinaryChunk(int32_t code, const uint8_t* b, uint32_t n) override {
    add(code).bytes.assign(b, b + n);
  }

private:
  int32_t m_version;
  VyDbFilerKind m_kind;
};
