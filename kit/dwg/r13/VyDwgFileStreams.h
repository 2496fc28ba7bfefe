#pragma once
// The object streams of DWG files from release 13 on. Every object record is one bit-coded
// record that the stream reads in place; it keeps the record's three parts apart: the data part
// (the object's fields), the string part (release 2007 on: every text, in UTF-16) and the handle
// part (every reference). The loader or writer of the file is the stream's controller, and the
// object's own field readers and writers get the stream as their filer.
//
// Streams are plain instances (on the stack or inside a loader), not counted.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyBitBuffer.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/filers/VyDwgStream.h"

class VyDbDatabase;
class VyDbFilerController;

// Texts of release 2007 and later: a bit-coded 16-bit count, then that many UTF-16 units (a
// last zero unit dropped on reading; written with one).
class VyDwgR21Stream : public VyDwgStream {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgR21Stream);
  void addReference() override {}
  void releaseReference() override {}
  uint32_t referenceCount() const override { return 1; }
  VyString readString() override;
  void writeString(const VyString& value) override;
  // Ends the string part being read at the bit count.
  void setEnd(uint64_t bits) { setEndBits(bits); }
};

// A stream over one object record with a controller: handles resolve to the ids of the
// controller's database, and references are reported to the controller.
class VyDwgFileStream : public VyDwgStream {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgFileStream);
  VyDwgFileStream();
  ~VyDwgFileStream() override;

  void addReference() override {}
  void releaseReference() override {}
  uint32_t referenceCount() const override { return 1; }

  VyDbFilerKind filerType() const override;
  VyDbDatabase* database() const override;
  int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const override;
  void setController(VyDbFilerController* controller) override;
  VyDbFilerController* controller() const override { return m_pController; }

  VyDbObjectId readSoftOwnershipId() override;
  VyDbObjectId readHardOwnershipId() override;
  VyDbObjectId readHardPointerId() override;
  VyDbObjectId readSoftPointerId() override;
  void writeSoftOwnershipId(const VyDbObjectId& id) override;
  void writeHardOwnershipId(const VyDbObjectId& id) override;
  void writeSoftPointerId(const VyDbObjectId& id) override;
  void writeHardPointerId(const VyDbObjectId& id) override;
  bool tracksReferences() const override { return m_pController != nullptr; }
  // Hands the reference to the controller.
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override;

  // One reference and its kind. This stream knows absolute codes only: the kind is code & 3
  // whatever the code.
  virtual VyDbObjectId readReference(VyDbReferenceKind* kindOut);
  // The id of a handle in the controller's database, without creating a stub (null for the null
  // handle, a handle nobody listed, or no database).
  VyDbObjectId idForHandle(const VyDbHandle& handle) const;

  // Reading a record in place: the caller keeps the bytes alive while the stream reads.
  virtual void attachFileBuffer(VyDbFilerController* controller, const uint8_t* data,
                                uint64_t byteCount, uint64_t bitCount);
  virtual void attachFileArray(VyDbFilerController* controller, const VyArray<uint8_t>& bytes);
  virtual void attachForFileWriting(VyDbFilerController* controller,
                                    VyArray<uint8_t> bytes = VyArray<uint8_t>());
  // Finds the string and handle parts of the record being read (nothing for this stream).
  virtual void locateSubStreams() {}

  // The object type: a bit-coded 16-bit value before release 2010.
  virtual int32_t readObjectType();
  virtual void writeObjectType(int32_t type);

  // Ends a write: the bytes used (the array cut to them); empty after reading.
  virtual VyArray<uint8_t> close();

protected:
  bool takeLegacyInt64Count() override;
  // Where references are written (the data part here, the handle part in split streams).
  virtual VyDwgStream* referenceTarget() { return this; }
  void writeOwnerReference(const VyDbObjectId& id, int32_t code);
  void writePointerReference(const VyDbObjectId& id, int32_t code);

  VyDbFilerController* m_pController = nullptr;
};

// The record positions that let a loader read a record again (as a proxy).
struct VyDwgStreamPositions {
  uint64_t data = 0;
  uint64_t strings = 0xFFFFFFFFu;
  uint64_t handles = 0;
};

class VyDwgFileSplitStream : public VyDwgFileStream {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgFileSplitStream);
  VyDwgFileSplitStream();
  ~VyDwgFileSplitStream() override;

  // Every code of the handle part: 2-5 absolute, 6 and 8 the current object's handle plus or
  // minus one, 10 and 12 plus or minus the stored value; other codes throw 169.
  VyDbObjectId readReference(VyDbReferenceKind* kindOut) override;
  VyDbObjectId readSoftOwnershipId() override;
  VyDbObjectId readHardOwnershipId() override;
  VyDbObjectId readHardPointerId() override;

  void attachFileBuffer(VyDbFilerController* controller, const uint8_t* data, uint64_t byteCount,
                        uint64_t bitCount) override;
  void attachFileArray(VyDbFilerController* controller, const VyArray<uint8_t>& bytes) override;
  // Single-stream writing: references stay in the data part.
  void attachForFileWriting(VyDbFilerController* controller,
                            VyArray<uint8_t> bytes = VyArray<uint8_t>()) override;
  void attachForSplitWriting(VyArray<uint8_t> data, VyArray<uint8_t> handles,
                             VyDbFilerController* controller);
  // Split mode: the raw 32-bit handle-data start ends the data part when it lies inside the
  // record, and the handle part starts there.
  void locateSubStreams() override;
  VyArray<uint8_t> close() override;

  // True: references go to the handle part; false: to the data part itself.
  void setSplitMode(bool split);
  bool splitMode() const { return m_pHandles != this; }
  // Marks the place of the 32-bit data-size field and writes a zero there.
  void reserveSizeField();
  void setCurrentObjectId(const VyDbObjectId& id) { m_currentId = id; }
  const VyDbObjectId& currentObjectId() const { return m_currentId; }
  void setHandleDataStart(uint64_t bits) { m_handleDataStart = bits; }
  uint64_t handleDataStart() const { return m_handleDataStart; }
  VyDwgStream* handleStream() { return m_pHandles; }
  virtual VyDwgStream* stringStream() { return nullptr; }

  virtual VyDwgStreamPositions savePositions() const;
  virtual void restorePositions(const VyDwgStreamPositions& positions);

  // A soft pointer relative to the base object's handle when the offset takes no more bytes
  // than the handle; absolute otherwise.
  void writeRelativeSoftPointer(const VyDbObjectId& base, const VyDbObjectId& target);

protected:
  VyDwgStream* referenceTarget() override { return m_pHandles; }
  // Appends the handle part (and, in derived streams, what comes before it).
  void appendHandlePart();

  VyDwgFileStream m_handles;
  VyDwgStream* m_pHandles;
  uint64_t m_sizeFieldPos = 0;
  uint64_t m_handleDataStart = 0;
  VyDbObjectId m_currentId;
};

class VyDwgR21FileSplitStream : public VyDwgFileSplitStream {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgR21FileSplitStream);
  VyDwgR21FileSplitStream();
  ~VyDwgR21FileSplitStream() override;

  VyString readString() override;
  void writeString(const VyString& value) override;
  void attachFileBuffer(VyDbFilerController* controller, const uint8_t* data, uint64_t byteCount,
                        uint64_t bitCount) override;
  void attachFileArray(VyDbFilerController* controller, const VyArray<uint8_t>& bytes) override;
  void attachForSplitWriting(VyArray<uint8_t> data, VyArray<uint8_t> handles,
                             VyArray<uint8_t> strings, VyDbFilerController* controller);
  // Reads the handle-data start, then finds the string part backwards from it.
  void locateSubStreams() override;
  VyArray<uint8_t> close() override;
  VyDwgStream* stringStream() override { return &m_strings; }
  VyDwgStreamPositions savePositions() const override;
  void restorePositions(const VyDwgStreamPositions& positions) override;

protected:
  // Finds the string part from the handle-data start already known.
  void locateStringPart();
  // Writes the string part collected in the string stream at the current position.
  void writeCollectedStrings();

  VyDwgR21Stream m_strings;
};

class VyDwgR24FileSplitStream : public VyDwgR21FileSplitStream {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgR24FileSplitStream);
  // The loader presets the handle-data start; the record holds no size field.
  void locateSubStreams() override;
  VyArray<uint8_t> close() override;
  // The type of release 2010 and later: a 2-bit code, then a byte (0), a byte plus 0x1F0 (1) or
  // a 16-bit value, low byte first (2 and 3). Written: code 0 below 0x100, code 1 from 0x1F0 to
  // 0x2EF, code 2 otherwise.
  int32_t readObjectType() override;
  void writeObjectType(int32_t type) override;
};

// The size of the string part, read backwards from the bit position `end` (which moves to the
// end of the string bits): 0 when the flag bit before `end` is clear. Versions below 28 keep up
// to 31 bits of size, later ones up to 76.
void vyDwgReadStringDataSize(VyDwgStream* stream, int32_t version, uint64_t& end, uint64_t& size);
// Writes a string part (its bits, then the size words and the flag bit) at the position.
void vyDwgWriteStringData(VyDwgStream* stream, int32_t version, const uint8_t* bits,
                          uint64_t bitCount);
// Cuts a record holding a string part into its data bits (kept) and its string bits.
void vyDwgSplitStringData(VyBitBuffer& record, VyBitBuffer& strings, int32_t version);
// Appends string bits, their size words and the flag bit to data bits.
void vyDwgJoinStringData(VyBitBuffer& data, const VyBitBuffer& strings, int32_t version);
// Whether the offset d needs no more bytes than the handle b.
bool vyDwgOffsetFitsHandle(uint64_t d, uint64_t b);

void vyDwgFileStreamsRxInit();
void vyDwgFileStreamsRxUninit();
