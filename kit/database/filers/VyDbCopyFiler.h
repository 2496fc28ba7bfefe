#pragma once
// The in-memory copy filer: an object files its fields into a paged byte stream of the running
// process and the same or another object reads them back. No bit coding: values are stored
// little-endian at their natural sizes, object ids as their in-memory identity (eight bytes).
// Filers that copy or rewrite objects in memory (clone, translation, fix-up) derive from it and
// change only how ids are written or read.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyDbDwgFiler.h"

// A chain of fixed-size pages with a position and an end. Reading past the end throws 46
// "Unexpected end of file" and reads nothing; writing extends the end. Pages are kept when the
// stream is rewound, so one stream serves many objects.
class VyDbCopyFilerPages {
public:
  static constexpr uint32_t kDefaultPageSize = 8192;

  explicit VyDbCopyFilerPages(uint32_t pageSize = kDefaultPageSize);
  ~VyDbCopyFilerPages();
  VyDbCopyFilerPages(const VyDbCopyFilerPages&) = delete;
  VyDbCopyFilerPages& operator=(const VyDbCopyFilerPages&) = delete;

  uint32_t pageSize() const { return m_pageSize; }
  // Only before the first write (5 "Invalid input" afterwards, or for 0).
  void setPageSize(uint32_t size);

  uint64_t position() const { return m_pos; }
  uint64_t end() const { return m_end; }
  uint64_t remaining() const { return m_end - m_pos; }
  void rewind() { m_pos = 0; }
  // Forgets the data (the pages stay for reuse).
  void reset() { m_pos = m_end = 0; }
  // Origins 0 start, 1 current, 2 end (others 5 "Invalid input"); a target before the start or
  // beyond the end throws 46 and leaves the position.
  void seek(int64_t offset, int32_t origin);

  void read(void* dest, uint64_t count);
  void write(const void* source, uint64_t count);

private:
  void grow(uint64_t capacity);

  VyArray<uint8_t*> m_pages;
  uint32_t m_pageSize;
  uint64_t m_pos = 0;
  uint64_t m_end = 0;
};

class VyDbDwgCopyFiler : public VyDbDwgFiler {
public:
  explicit VyDbDwgCopyFiler(uint32_t pageSize = VyDbCopyFilerPages::kDefaultPageSize);
  ~VyDbDwgCopyFiler() override;
  VyDbDwgCopyFiler(const VyDbDwgCopyFiler&) = delete;
  VyDbDwgCopyFiler& operator=(const VyDbDwgCopyFiler&) = delete;

  // VyDbFiler: kind 1, the stored database, version 33 (maintenance 55), no controller; status
  // and controller attachment are not applicable (4).
  VyDbFilerKind filerType() const override;
  VyDbDatabase* database() const override;
  int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const override;
  void setDatabase(VyDbDatabase* database) { m_pDatabase = database; }
  // Only before the first write (5 "Invalid input" afterwards, or for 0).
  void setPageSize(uint32_t size) { m_pages.setPageSize(size); }

  // VyDbDwgFiler
  void seek(int64_t offset, int32_t origin) override;
  int64_t tell() const override;
  void rewind() { m_pages.rewind(); }
  // Forgets the written data so the filer can take another object.
  void reset() { m_pages.reset(); }
  uint64_t dataSize() const { return m_pages.end(); }

  bool readBool() override;
  VyString readString() override;
  void readBytes(void* dest, uint32_t count) override;
  int8_t readInt8() override;
  uint8_t readUInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  int32_t readRawInt32() override;
  double readDouble() override;
  VyDbHandle readDbHandle() override;
  VyDbObjectId readSoftOwnershipId() override;
  VyDbObjectId readHardOwnershipId() override;
  VyDbObjectId readHardPointerId() override;
  VyDbObjectId readSoftPointerId() override;
  VyGePoint2d readPoint2d() override;
  VyGePoint3d readPoint3d() override;
  VyGeVector2d readVector2d() override;
  VyGeVector3d readVector3d() override;
  VyGeScale3d readScale3d() override;
  double readThickness() override;
  VyGeVector3d readExtrusion() override;

  void writeBool(bool value) override;
  void writeString(const VyString& value) override;
  void writeBytes(const void* source, uint32_t count) override;
  void writeInt8(int8_t value) override;
  void writeUInt8(uint8_t value) override;
  void writeInt16(int16_t value) override;
  void writeInt32(int32_t value) override;
  void writeInt64(int64_t value) override;
  void writeRawInt32(int32_t value) override;
  void writeDouble(double value) override;
  void writeDbHandle(VyDbHandle value) override;
  void writeSoftOwnershipId(const VyDbObjectId& id) override;
  void writeHardOwnershipId(const VyDbObjectId& id) override;
  void writeSoftPointerId(const VyDbObjectId& id) override;
  void writeHardPointerId(const VyDbObjectId& id) override;
  void writePoint2d(const VyGePoint2d& value) override;
  void writePoint3d(const VyGePoint3d& value) override;
  void writeVector2d(const VyGeVector2d& value) override;
  void writeVector3d(const VyGeVector3d& value) override;
  void writeScale3d(const VyGeScale3d& value) override;
  void writeThickness(double value) override;
  void writeExtrusion(const VyGeVector3d& value) override;

  // References are reported to a controller, which this filer never has.
  bool tracksReferences() const override;
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override;
  using VyDbDwgFiler::addReference;
  bool isPersistentFiler() const override;

protected:
  // An id as its in-memory identity, eight bytes.
  void writeIdRaw(const VyDbObjectId& id);
  VyDbObjectId readIdRaw();

private:
  VyDbCopyFilerPages m_pages;
  VyDbDatabase* m_pDatabase = nullptr;
};

// The copy filer of copyFrom and clone: a plain copy filer of 8,192-byte pages.
class VyDbDwgCopyFilerForClone : public VyDbDwgCopyFiler {
public:
  VyDbDwgCopyFilerForClone() = default;
};
