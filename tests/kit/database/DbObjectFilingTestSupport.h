#pragma once
// Helpers of the object filing, extended data and reactor tests: a DWG stream that files ids as
// handle references (as the file streams do) with a chosen filer kind and version, a DXF filer
// that keeps its groups in a list, and a plain resident object.
#include <vector>

#include "DbObjectTestSupport.h"
#include "VyDbDxfFiler.h"
#include "VyDbStub.h"
#include "VyDwgStream.h"

class DbFilingTestStreamBase : public VyDwgStream {
public:
  VyDbFilerKind m_kind = kVyDbFileFiler;
  int32_t m_version = 33;
  VyDbDatabase* m_db = nullptr;

  VyDbFilerKind filerType() const override { return m_kind; }
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbDatabase* database() const override { return m_db; }

  void writeSoftPointerId(const VyDbObjectId& id) override { writeRef(4, id); }
  void writeHardPointerId(const VyDbObjectId& id) override { writeRef(5, id); }
  void writeSoftOwnershipId(const VyDbObjectId& id) override { writeRef(2, id); }
  void writeHardOwnershipId(const VyDbObjectId& id) override { writeRef(3, id); }
  VyDbObjectId readSoftPointerId() override { return readRef(); }
  VyDbObjectId readHardPointerId() override { return readRef(); }
  VyDbObjectId readSoftOwnershipId() override { return readRef(); }
  VyDbObjectId readHardOwnershipId() override { return readRef(); }

  // Collected references of the reference-tracking kinds.
  bool m_bTracks = false;
  std::vector<VyDbObjectId> m_refs;
  bool tracksReferences() const override { return m_bTracks; }
  void addReference(const VyDbObjectId& id, VyDbReferenceKind) override { m_refs.push_back(id); }
  using VyDwgStream::addReference;

private:
  void writeRef(int32_t code, const VyDbObjectId& id) {
    writeHandleReference(code, id.isNull() ? VyDbHandle() : id.getHandleRef());
  }
  VyDbObjectId readRef() {
    VyDbHandle h = readHandleReference();
    return h.isNull() || !m_db ? VyDbObjectId() : m_db->idForHandle(h, true);
  }
};
using DbFilingTestStream = VyStaticRxObject<DbFilingTestStreamBase>;

struct DbFilingDxfItem {
  int32_t code = 0;
  VyString text;
  int64_t integer = 0;
  double real = 0.0;
  VyGePoint3d point;
  VyDbObjectId id;
  std::vector<uint8_t> bytes;
};

// Reads its items in order; past the last item it answers group 0 (the end of the object).
class DbFilingDxfFilerBase : public VyDbDxfFiler {
public:
  std::vector<DbFilingDxfItem> items;
  size_t readIndex = 0;
  VyDbFilerKind m_kind = kVyDbFileFiler;
  int32_t m_version = 33;

  VyDbFilerKind filerType() const override { return m_kind; }
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  int32_t nextItem() override {
    if (readIndex >= items.size()) {
      ++readIndex;
      return 0;
    }
    return items[readIndex++].code;
  }
  void pushBackItem() override {
    if (readIndex > 0)
      --readIndex;
  }
  const DbFilingDxfItem& current() const {
    static const DbFilingDxfItem kEnd;
    return readIndex - 1 < items.size() ? items[readIndex - 1] : kEnd;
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
  VyDbObjectId readObjectId() override { return current().id; }
  double readAngle() override { return current().real; }
  double readDouble() override { return current().real; }
  VyGePoint2d readPoint2d() override { return VyGePoint2d(); }
  VyGePoint3d readPoint3d() override { return current().point; }
  VyGeVector2d readVector2d() override { return VyGeVector2d(); }
  VyGeVector3d readVector3d() override { return VyGeVector3d(); }
  VyGeScale3d readScale3d() override { return VyGeScale3d(); }
  VyArray<uint8_t> readBinaryChunk() override {
    VyArray<uint8_t> a;
    for (uint8_t b : current().bytes)
      a.append(b);
    return a;
  }

  DbFilingDxfItem& add(int32_t code) {
    items.emplace_back();
    items.back().code = code;
    return items.back();
  }
  void writeName(int32_t code, const VyString& value) override { add(code).text = value; }
  void writeString(int32_t code, const VyString& value) override { add(code).text = value; }
  void writeBool(int32_t code, bool value) override { add(code).integer = value; }
  void writeInt8(int32_t code, int8_t value) override { add(code).integer = value; }
  void writeUInt8(int32_t code, uint8_t value) override { add(code).integer = value; }
  void writeInt16(int32_t code, int16_t value) override { add(code).integer = value; }
  void writeUInt16(int32_t code, uint16_t value) override { add(code).integer = value; }
  void writeInt32(int32_t code, int32_t value) override { add(code).integer = value; }
  void writeUInt32(int32_t code, uint32_t value) override { add(code).integer = value; }
  void writeInt64(int32_t code, int64_t value) override { add(code).integer = value; }
  void writeUInt64(int32_t code, uint64_t value) override { add(code).integer = int64_t(value); }
  void writeHandle(int32_t code, VyDbHandle value) override {
    add(code).integer = int64_t(value.value());
  }
  void writeObjectId(int32_t code, const VyDbObjectId& value) override { add(code).id = value; }
  void writeAngle(int32_t code, double value, int32_t) override { add(code).real = value; }
  void writeDouble(int32_t code, double value, int32_t) override { add(code).real = value; }
  void writePoint2d(int32_t code, const VyGePoint2d&, int32_t) override { add(code); }
  void writePoint3d(int32_t code, const VyGePoint3d& value, int32_t) override {
    add(code).point = value;
  }
  void writeVector2d(int32_t code, const VyGeVector2d&, int32_t) override { add(code); }
  void writeVector3d(int32_t code, const VyGeVector3d&, int32_t) override { add(code); }
  void writeScale3d(int32_t code, const VyGeScale3d&, int32_t) override { add(code); }
  void writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) override {
    add(code).bytes.assign(bytes, bytes + length);
  }
};
using DbFilingDxfFiler = VyStaticRxObject<DbFilingDxfFilerBase>;

// A resident object of the test: registered in the database and left closed (only the stub
// holds it).
inline VyDbObjectId dbFilingAddObject(VyDbDatabase* db, VyDbObject* object) {
  VySmartPtr<VyDbObject> hold(object, kVyRxObjAttach);
  return db->registerObject(object);
}

class DbFilingPlainObject : public VyDbObject {
public:
  DbFilingPlainObject() = default;
};

inline VyDbObjectId dbFilingAddPlain(VyDbDatabase* db) {
  return dbFilingAddObject(db, new DbFilingPlainObject());
}
