#pragma once
// The undo recorder: a DWG filer of the undo kind that appends records to a byte stream. Objects
// about to change write their complete state or a small class-specific record; undoing replays
// the records from the newest back to a mark and lets each object read its old state back.
//
// Stream layout. A record is: the byte position of the previous record of the chunk (32 bits,
// -1 for the first), the object's id, a full-state flag (one byte), then either the object's
// complete fields or a class tag and data of that class's choosing (or nothing). A closed chunk
// ends with a 32-bit trailer: the position of its last record. Ids and class tags are in-process
// addresses and take eight bytes; nothing of this stream ever reaches a file.
#include <cstdint>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/gi/VyGiBasePE.h"

class VyDbObject;
class VyDbDatabase;
class VyRxClass;
class VyStreamBuf;
class VyDbUndoFiler;

// The progress display of a replay.
class VyDbUndoProgressMeter : public VyRxObject {
public:
  virtual void start(const VyString& text) = 0;
  virtual void setLimit(uint64_t limit) = 0;
  virtual void meterProgress() = 0;
  virtual void stop() = 0;
};

class VyDbUndoFiler : public VyDbDwgFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbUndoFiler);

  // Eight raw bytes (an in-process address).
  virtual void writeRawPointer(const void* pointer) = 0;
  virtual void* readRawPointer() = 0;
  virtual void writeClassTag(const VyRxClass* classTag) = 0;
  // The tag as written; compare it with class records, never use it otherwise.
  virtual const VyRxClass* readClassTag() = 0;
  // Takes the newest chunk back; false when there is none.
  virtual bool restoreChunk() = 0;
  virtual void attachDatabase(VyDbDatabase* database) = 0;
  virtual void setProgressMeter(VyDbUndoProgressMeter* meter) = 0;
  virtual void undoToMark(uint32_t mark) = 0;
  virtual void beginBlock(uint32_t mark) = 0;
  virtual bool hasUndoData() const = 0;
  virtual void writeObjectRecord(const VyDbObject* object, bool fullState) = 0;
  virtual VyDbObject* auxiliaryObject() const = 0;

  // Stores the current mark; mark 0 also clears the has-data flag and the chunk kind.
  void setMark(uint32_t mark);
  uint32_t currentMark() const { return m_nMark; }
  int32_t chunkKind() const { return m_nChunkKind; }
  void setChunkKind(int32_t kind) { m_nChunkKind = kind; }
  uint32_t markCount() const;
  bool hasMarks() const;

  VyDbUndoController* undoController() const { return m_pController; }
  void setUndoController(VyDbUndoController* controller);

protected:
  VyDbUndoFiler() = default;
  ~VyDbUndoFiler() override;

  uint32_t m_nMark = 0xFFFFFFFFu;
  bool m_bHasData = false;
  int32_t m_nChunkKind = 0;
  VyDbUndoController* m_pController = nullptr; // counted
};

class VyDbUndoFilerImpl : public VyDbUndoFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbUndoFilerImpl);

  VyDbUndoFilerImpl() = default;
  ~VyDbUndoFilerImpl() override;
  VyDbUndoFilerImpl(const VyDbUndoFilerImpl&) = delete;
  VyDbUndoFilerImpl& operator=(const VyDbUndoFilerImpl&) = delete;

  // VyDbFiler
  VyDbFilerKind filerType() const override { return kVyDbUndoFiler; }
  VyDbDatabase* database() const override { return m_pDatabase; }
  int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const override;

  // VyDbDwgFiler
  void seek(int64_t offset, int32_t origin) override;
  int64_t tell() const override;
  bool readBool() override;
  VyString readString() override;
  void readBytes(void* dest, uint32_t count) override;
  int8_t readInt8() override;
  uint8_t readUInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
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
  void writeBool(bool value) override;
  void writeString(const VyString& value) override;
  void writeBytes(const void* source, uint32_t count) override;
  void writeInt8(int8_t value) override;
  void writeUInt8(uint8_t value) override;
  void writeInt16(int16_t value) override;
  void writeInt32(int32_t value) override;
  void writeInt64(int64_t value) override;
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
  // Undo data is in-memory state: references are not reported.
  bool tracksReferences() const override { return false; }

  // VyDbUndoFiler
  void writeRawPointer(const void* pointer) override;
  void* readRawPointer() override;
  void writeClassTag(const VyRxClass* classTag) override;
  const VyRxClass* readClassTag() override;
  bool restoreChunk() override;
  void attachDatabase(VyDbDatabase* database) override;
  void setProgressMeter(VyDbUndoProgressMeter* meter) override;
  void undoToMark(uint32_t mark) override;
  void beginBlock(uint32_t mark) override;
  bool hasUndoData() const override;
  void writeObjectRecord(const VyDbObject* object, bool fullState) override;
  VyDbObject* auxiliaryObject() const override { return nullptr; }

  // The limit a replay gives its progress meter (the count the database keeps).
  void setProgressLimit(uint64_t limit) { m_nProgressLimit = limit; }
  VyStreamBuf* stream() const { return m_pStream; }
  int64_t lastRecordPosition() const { return m_nLastRecord; }
  uint32_t trailerSize() const { return m_nTrailerSize; }

private:
  VyStreamBuf* requireStream() const;
  void readRaw(void* dest, uint32_t count);
  void writeRaw(const void* source, uint32_t count);
  uint64_t remainingBytes() const;
  VyDbObjectId readId();
  void writeId(const VyDbObjectId& id);
  // Replays the record at m_nLastRecord that ends at recordEnd; answers its start.
  int64_t replayOneRecord(int64_t recordEnd);
  void replayDatabaseRecord(int64_t recordEnd);

  VyStreamBuf* m_pStream = nullptr; // counted
  VyDbDatabase* m_pDatabase = nullptr;
  uint32_t m_nTrailerSize = 4;
  int64_t m_nLastRecord = -1;
  VyDbUndoProgressMeter* m_pMeter = nullptr; // counted
  uint64_t m_nProgressLimit = 0;
};

// Creates an undo filer attached to the database.
VySmartPtr<VyDbDwgFiler> vyDbCreateUndoFiler(VyDbDatabase* database);
