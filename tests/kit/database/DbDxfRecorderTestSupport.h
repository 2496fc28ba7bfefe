#pragma once
// A DXF filer of the tests that keeps the groups written to it in a list and plays them back in
// order. Reading past the last group answers group 0, as the end of a file section does.
#include <cstdint>
#include <vector>

#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyString.h"

struct DbDxfRecItem {
  int32_t code = 0;
  VyString text;
  int64_t integer = 0;
  double real = 0.0;
  VyGePoint3d point; // points, vectors and scales (2d ones with z = 0)
  VyDbObjectId id;
  std::vector<uint8_t> bytes;
};

// Usable on the stack as it is: its reference count is not kept.
class DbDxfRecorder : public VyDbDxfFiler {
public:
  explicit DbDxfRecorder(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler)
      : m_kind(kind), m_version(version) {}

  std::vector<DbDxfRecItem> items;
  size_t readIndex = 0;
  VyDbFilerKind m_kind;
  int32_t m_version;
  bool defaults = false; // what includesDefaultValues answers
  int idReads = 0;       // how many ids were read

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
  bool atSubclassData(const char16_t* name) override {
    if (readIndex < items.size() && items[readIndex].code == 100 &&
        items[readIndex].text.compare(name) == 0) {
      ++readIndex;
      return true;
    }
    return false;
  }
  // The group last read; past the end an empty group 0.
  const DbDxfRecItem& current() const {
    static const DbDxfRecItem kEnd;
    return readIndex - 1 < items.size() ? items[readIndex - 1] : kEnd;
  }
  // The first group of a code, or null.
  const DbDxfRecItem* find(int32_t code) const {
    for (const DbDxfRecItem& i : items)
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
  VyGePoint2d readPoint2d() override { return VyGePoint2d(current().point.x, current().point.y); }
  VyGePoint3d readPoint3d() override { return current().point; }
  VyGeVector2d readVector2d() override {
    return VyGeVector2d(current().point.x, current().point.y);
  }
  VyGeVector3d readVector3d() override {
    const VyGePoint3d& p = current().point;
    return VyGeVector3d(p.x, p.y, p.z);
  }
  VyGeScale3d readScale3d() override {
    const VyGePoint3d& p = current().point;
    return VyGeScale3d(p.x, p.y, p.z);
  }
  VyArray<uint8_t> readBinaryChunk() override {
    VyArray<uint8_t> a;
    for (uint8_t b : current().bytes)
      a.append(b);
    return a;
  }

  DbDxfRecItem& add(int32_t code) {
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
  void writePoint2d(int32_t code, const VyGePoint2d& v, int32_t) override {
    add(code).point = VyGePoint3d(v.x, v.y, 0.0);
  }
  void writePoint3d(int32_t code, const VyGePoint3d& v, int32_t) override { add(code).point = v; }
  void writeVector2d(int32_t code, const VyGeVector2d& v, int32_t) override {
    add(code).point = VyGePoint3d(v.x, v.y, 0.0);
  }
  void writeVector3d(int32_t code, const VyGeVector3d& v, int32_t) override {
    add(code).point = VyGePoint3d(v.x, v.y, v.z);
  }
  void writeScale3d(int32_t code, const VyGeScale3d& v, int32_t) override {
    add(code).point = VyGePoint3d(v.sx, v.sy, v.sz);
  }
  void writeBinaryChunk(int32_t code, const uint8_t* b, uint32_t n) override {
    add(code).bytes.assign(b, b + n);
  }
};
