#pragma once
// The DWG bit stream: the field encodings of the DWG format from release 13 on over a byte array
// that grows while writing. File streams of each release derive from it, and so does the
// in-memory stream (VyDwgMemoryStream) that keeps object ids as stub addresses; plain instances
// hold bit data without ids (copy filer kind, version 33, no controller and no database).
//
// Bits run from the most significant bit of each byte down. Every read checks that the bits it
// needs remain before the end of the data and throws 83 "Object improperly read" when they do not.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyBitBuffer.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/filers/VyDbDwgFiler.h"

class VyDwgStream : public VyDbDwgFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgStream);

  VyDwgStream();
  ~VyDwgStream() override;
  VyDwgStream(const VyDwgStream&) = delete;
  VyDwgStream& operator=(const VyDwgStream&) = delete;

  // VyDbFiler
  VyDbFilerKind filerType() const override;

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
  int32_t readRawInt32() override;
  double readDouble() override;
  VyDbHandle readDbHandle() override;
  // No ids here: each of the eight id operations throws 6 "Invalid filer". The file streams
  // read and write handles; VyDwgMemoryStream keeps stub addresses.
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

  // Reading: the size is the buffer's bit count (never more than its bytes hold) or eight times
  // the array length; the position is bit 0.
  virtual void openRead(const VyBitBuffer& buffer);
  virtual void openReadBytes(const VyArray<uint8_t>& bytes);
  // Reading bytes that the caller keeps alive and unchanged while the stream reads them (no
  // copy: the file streams read object records in place). bitCount is capped by the bytes; more
  // bytes than 64-bit signed bit positions can count: 5 "Invalid input", the stream unchanged.
  void openReadView(const uint8_t* data, uint64_t byteCount, uint64_t bitCount);
  // Writing from bit 0 with size 0. An empty array starts with room for 4096 bytes and doubles.
  virtual void openWrite(VyArray<uint8_t> buffer);
  void openWrite() { openWrite(VyArray<uint8_t>()); }
  virtual uint64_t bitPosition() const;
  // In write mode: the written bytes (ceil(size / 8), bits past the size cleared), detached from
  // the stream; otherwise an empty array.
  virtual VyArray<uint8_t> closeWrite();
  virtual double readRawDouble();
  virtual void writeRawDouble(double value);
  // Copies every bit from the position to the end into out; returns the bit count. More bits
  // than a byte array holds: 9 "Out of memory", nothing read.
  virtual uint64_t readRemainingBits(VyBitBuffer& out);
  // Appends the buffer's bits; 28 "Invalid index" when its array is shorter than its bit count.
  virtual void writeBits(const VyBitBuffer& bits);

  // Compact forms for entity data (file kind, version 22 and later).
  double readDoubleWithDefault(double defaultValue);
  void writeDoubleWithDefault(double value, double defaultValue);
  VyGePoint3d readPoint3dWithDefault(const VyGePoint3d& defaultValue);
  void writePoint3dWithDefault(const VyGePoint3d& value, const VyGePoint3d& defaultValue);
  void readLinePoints(VyGePoint3d& start, VyGePoint3d& end);
  void writeLinePoints(const VyGePoint3d& start, const VyGePoint3d& end);

  // Raw primitives.
  uint8_t readTwoBits();
  void writeTwoBits(uint8_t code);
  uint8_t readThreeBits();
  void writeThreeBits(uint8_t code);
  uint8_t readRawByte();
  void writeRawByte(uint8_t value);
  int16_t readRawInt16();
  void writeRawInt16(int16_t value);
  // A handle reference: code in the high four bits of the first byte, then the handle's
  // significant bytes, most significant first.
  VyDbHandle readHandleReference(int32_t* codeOut = nullptr);
  void writeHandleReference(int32_t code, VyDbHandle handle);
  bool isAtEnd() const { return m_pos >= m_size; }
  void advanceBit();

  uint64_t sizeInBits() const { return m_size; }
  bool isWriteMode() const { return m_writeMode; }
  // The code page of narrow text in the data; Windows-1252 unless the drawing names another.
  VyCodePageId codePage() const { return m_codePage; }
  void setCodePage(VyCodePageId codePage) { m_codePage = codePage; }

protected:
  // Called when a 64-bit value carries byte count 7: true when that count means seven bytes
  // (data of older writers, known to the file stream's controller, which also records the
  // repair). The plain stream reads eight.
  virtual bool takeLegacyInt64Count();

  // Bit-level access for derived streams. needBits throws 83 unless n bits remain.
  void needBits(uint64_t n) const;
  // Moves the end of the readable data back to the bit count (never beyond the bytes present).
  void setEndBits(uint64_t bits);
  void beginWrite(uint64_t bits);
  void endWrite() {
    if (m_pos > m_size)
      m_size = m_pos;
  }
  uint32_t getBit() {
    const uint32_t b = (m_pData[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
    ++m_pos;
    return b;
  }
  // The next n bits (1 to 57), first bit highest; the caller has checked that they remain. One
  // 64-bit load where eight bytes remain in the array, byte by byte in its last bytes.
  uint64_t getBits(unsigned n) {
    const uint64_t p = m_pos >> 3;
    const unsigned s = unsigned(m_pos & 7);
    const uint64_t w = p + 8 <= m_byteLength ? loadWordAt(p) : loadTailWordAt(p);
    m_pos += n;
    return (w << s) >> (64 - n);
  }
  void putBit(uint32_t bit) {
    uint8_t& byte = m_pWritable[m_pos >> 3];
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_pos & 7));
    byte = bit ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    ++m_pos;
  }
  uint8_t getRawByte();
  void putRawByte(uint8_t value);
  void getRawBytes(uint8_t* dest, uint64_t count);
  void putRawBytes(const uint8_t* source, uint64_t count);

private:
  // Eight bytes from byte p as one big-endian word; the tail form fills bytes past the array
  // with zeros.
  uint64_t loadWordAt(uint64_t p) const {
    uint64_t w;
    __builtin_memcpy(&w, m_pData + p, 8);
    return __builtin_bswap64(w);
  }
  uint64_t loadTailWordAt(uint64_t p) const;
  void detach();
  void growTo(uint64_t byteCount);
  double readPlainDouble();
  void writePlainDouble(double value);

  VyArray<uint8_t> m_bytes;
  const uint8_t* m_pData = nullptr; // m_bytes' data, for reading
  uint8_t* m_pWritable = nullptr;   // the same, unshared, in write mode
  uint64_t m_byteLength = 0;        // bytes at m_pData
  uint64_t m_size = 0;              // bits of data
  uint64_t m_pos = 0;               // bit position
  VyCodePageId m_codePage = kVyCodePageAnsi1252;
  bool m_writeMode = false;
};
