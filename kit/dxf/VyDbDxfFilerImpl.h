#pragma once
// The DXF file filers: the part both encodings share, the ASCII (text) encoding and the binary
// encoding that follows the 22-byte sentinel. Objects read and write their groups through the
// VyDbDxfFiler interface; these classes turn that into bytes of a stream and back.
#include <cstdint>
#include <memory>
#include <string>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VySmartPtr.h"

class VyStreamBuf;
class VyAnsiString;

// The 22 bytes that start a binary DXF file: "AutoCAD Binary DXF", CR, LF, 0x1A, 0.
extern const uint8_t kVyDxfBinarySentinel[22];
constexpr uint32_t kVyDxfBinarySentinelLength = 22;
// True when the bytes start with "AutoCAD Binary DXF" (compared without regard to case).
bool vyDxfIsBinarySentinel(const uint8_t* bytes, uint64_t length);
// The code width of a binary file from its bytes 22 and 23: 1 when either is non-zero, else 2.
int32_t vyDxfBinaryCodeWidth(uint8_t byte22, uint8_t byte23);

// Creates the class records of the three filers (and of VyDbFiler and VyDbDxfFiler when nothing
// made them yet, which the uninit then removes again); records already there are kept. Class
// tests such as VyDbCommonDxfFilerImpl::cast need them.
void vyDbDxfFilersRxInit();
void vyDbDxfFilersRxUninit();

// True when the bytes are ASCII without zero bytes, carets or backslashes: such a value is the
// same text in every code page and has no escapes to decode.
bool vyDxfIsPlainAsciiValue(const char* text, size_t length);

// Longest value line or string the filers accept; longer data is a damaged file (249).
constexpr uint32_t kVyDxfMaxValueLength = 16u * 1024u * 1024u;

class VyDbCommonDxfFilerImpl : public VyDbDxfFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbCommonDxfFilerImpl);

  VyDbCommonDxfFilerImpl();
  ~VyDbCommonDxfFilerImpl() override;
  VyDbCommonDxfFilerImpl(const VyDbCommonDxfFilerImpl&) = delete;
  VyDbCommonDxfFilerImpl& operator=(const VyDbCommonDxfFilerImpl&) = delete;

  // ---- Filer ----
  VyResult filerStatus() const override;
  void resetFilerStatus() override;
  VyDbFilerKind filerType() const override;
  // The controller's database and version; without one, none and the filer's own version
  // (33 / 55 unless setOwnVersion changed it).
  VyDbDatabase* database() const override;
  int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const override;
  void setController(VyDbFilerController* controller) override;
  VyDbFilerController* controller() const override;

  // The stream read or written: the one given with setStream, else the controller's.
  void setStream(VyStreamBuf* stream);
  VyStreamBuf* stream() const;
  // The version and database used when the filer has no controller.
  void setOwnVersion(int32_t version, int32_t maintenance = kVyDbFilerDefaultMaintenance);
  void setOwnDatabase(VyDbDatabase* database) { m_pOwnDatabase = database; }

  void seek(int64_t offset, int32_t origin) override;
  int64_t tell() const override;

  // Lines read so far (ASCII); the binary filer counts nothing.
  virtual int64_t itemCounter() const;
  virtual void setItemCounter(int64_t count);

  // The object being read; a soft- or hard-owner reference read while it is set makes it the
  // owner of a referenced stub that has none yet. The loader sets it per object.
  void setCurrentObjectId(const VyDbObjectId& id) { m_currentObject = id; }
  const VyDbObjectId& currentObjectId() const { return m_currentObject; }
  // While on (a writer driving the filer), owner references written are queued on the
  // controller for the OBJECTS section.
  void setQueueOwnedIds(bool on) { m_bQueueOwnedIds = on; }
  bool queueOwnedIds() const { return m_bQueueOwnedIds; }

  // The id of a handle read with a code: null for handle 0, else the database's id (a stub is
  // made when none exists), with the owner fix-up. Without a database a non-zero handle gives
  // 122 "No Database".
  VyDbObjectId idFromHandle(int32_t code, const VyDbHandle& handle);
  // The handle to write for an id (0 for a null or erased id); queues owner references.
  VyDbHandle handleForWrite(int32_t code, const VyDbObjectId& id);

protected:
  VyStreamBuf* requireStream() const;

private:
  VyDbFilerController* m_pController = nullptr;
  VySmartPtr<VyStreamBuf> m_pStream;
  VyDbObjectId m_currentObject;
  VyDbDatabase* m_pOwnDatabase = nullptr;
  int32_t m_ownVersion = kVyDbFilerDefaultVersion;
  int32_t m_ownMaintenance = kVyDbFilerDefaultMaintenance;
  bool m_bQueueOwnedIds = false;
};

class VyDbAsciiDxfFilerImpl : public VyDbCommonDxfFilerImpl {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAsciiDxfFilerImpl);

  // A filer over the stream (null: the controller's stream, set later).
  explicit VyDbAsciiDxfFilerImpl(VyStreamBuf* stream = nullptr);
  ~VyDbAsciiDxfFilerImpl() override;
  static VySmartPtr<VyDbAsciiDxfFilerImpl> create(VyStreamBuf* stream = nullptr);

  // Moves the stream; drops a pending item.
  void seek(int64_t offset, int32_t origin) override;
  int32_t precision() const override;
  // Digits for reals (the zero threshold is 0.5 x 10^-digits); outside 0..30: 5 "Invalid input".
  void setPrecision(int32_t digits) override;
  int64_t itemCounter() const override;
  void setItemCounter(int64_t count) override;

  bool atEndOfSubclassData() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const char16_t* name) override;
  bool atEmbeddedObjectStart() override;
  // Errors: 46 "Unexpected end of file" at the end of the stream, 67 "Invalid group code" for a
  // code line that is not a group code, 249 "Bad Dxf file" for a value line beyond the limit.
  int32_t nextItem() override;
  void pushBackItem() override;
  // The current item's code and its value line as read.
  int32_t currentCode() const { return m_code; }
  const std::string& currentValueText() const { return m_value; }

  VyString readString() override;
  bool readBool() override;
  int8_t readInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  uint8_t readUInt8() override;
  uint16_t readUInt16() override;
  uint32_t readUInt32() override;
  uint64_t readUInt64() override;
  // Hexadecimal after leading and before trailing blanks and tabs; anything else: 17 "Broken
  // handle".
  VyDbHandle readHandle() override;
  VyDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  VyGePoint2d readPoint2d() override;
  VyGePoint3d readPoint3d() override;
  VyGeVector2d readVector2d() override;
  VyGeVector3d readVector3d() override;
  VyGeScale3d readScale3d() override;
  // Non-hexadecimal characters: 249 "Bad Dxf file".
  VyArray<uint8_t> readBinaryChunk() override;
  // The value text as narrow text, caret escapes decoded.
  VyAnsiString readAnsiString();

  void writeName(int32_t code, const VyString& value) override;
  void writeString(int32_t code, const VyString& value) override;
  void writeText(int32_t code, const VyString& value);
  void writeAnsiString(int32_t code, const char* text);
  void writeBool(int32_t code, bool value) override;
  void writeInt8(int32_t code, int8_t value) override;
  void writeUInt8(int32_t code, uint8_t value) override;
  void writeInt16(int32_t code, int16_t value) override;
  void writeUInt16(int32_t code, uint16_t value) override;
  void writeInt32(int32_t code, int32_t value) override;
  void writeUInt32(int32_t code, uint32_t value) override;
  void writeInt64(int32_t code, int64_t value) override;
  void writeUInt64(int32_t code, uint64_t value) override;
  void writeHandle(int32_t code, VyDbHandle value) override;
  void writeObjectId(int32_t code, const VyDbObjectId& value) override;
  void writeAngle(int32_t code, double value, int32_t precision = -1) override;
  void writeDouble(int32_t code, double value, int32_t precision = -1) override;
  void writePoint2d(int32_t code, const VyGePoint2d& value, int32_t precision = -1) override;
  void writePoint3d(int32_t code, const VyGePoint3d& value, int32_t precision = -1) override;
  void writeVector2d(int32_t code, const VyGeVector2d& value, int32_t precision = -1) override;
  void writeVector3d(int32_t code, const VyGeVector3d& value, int32_t precision = -1) override;
  void writeScale3d(int32_t code, const VyGeScale3d& value, int32_t precision = -1) override;
  void writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) override;

  // The text forms of reals the writers use (exposed for the HEADER writer and tests).
  static std::string formatDouble(double value, int32_t precision);
  static std::string formatVectorCoordinate(double value);

private:
  uint64_t takeLine(VyStreamBuf* stream, uint64_t pos, uint64_t length, std::string& out,
                    bool codeLine);
  void fillAhead(VyStreamBuf* stream, uint64_t pos, uint64_t length);
  // Reads the next item ahead unless one is pending; false at the end of the stream.
  bool peekItem();
  void readOneItem();
  void writeCodeLine(int32_t code);
  void writeValueLine(const char* text, size_t length);
  void writeRealItem(int32_t code, double value, int32_t precision);
  // The value read as text equals `text` (ordinal, a null text is empty).
  bool valueEquals(const char16_t* text) const;
  double parseDouble() const;
  int64_t parseInt64() const;
  int32_t codePageForText() const;

  std::string m_value;
  std::string m_line;
  // The read-ahead window: bytes [m_aheadStart, m_aheadStart + m_aheadLength) of m_pAheadStream
  // as it was at length m_aheadStreamLength.
  std::unique_ptr<char[]> m_pAhead;
  const VyStreamBuf* m_pAheadStream = nullptr;
  uint64_t m_aheadStreamLength = 0;
  uint64_t m_aheadStart = 0;
  uint32_t m_aheadLength = 0;
  uint32_t m_aheadWant = 256; // bytes the next fill copies
  int64_t m_itemCounter = 0;
  double m_zeroThreshold = 5e-17;
  int32_t m_precision = 16;
  int16_t m_code = 0;
  bool m_bPending = false;
};

class VyDbBinaryDxfFilerImpl : public VyDbCommonDxfFilerImpl {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBinaryDxfFilerImpl);

  // A filer over the stream (null: the controller's stream, set later). The stream is expected
  // after the sentinel; the code width is 2 until set.
  explicit VyDbBinaryDxfFilerImpl(VyStreamBuf* stream = nullptr);
  ~VyDbBinaryDxfFilerImpl() override;
  static VySmartPtr<VyDbBinaryDxfFilerImpl> create(VyStreamBuf* stream = nullptr);

  // Bytes of a group code in the file read (1 or 2; anything else: 5 "Invalid input").
  void setCodeWidth(int32_t width);
  int32_t codeWidth() const { return m_codeWidth; }
  // Writes the 22-byte sentinel at the stream's current position.
  void writeSentinel();
  // Reads and checks the sentinel and the two bytes after it (which set the code width), then
  // steps back over those two bytes; a stream without it: 250 "Unknown Dxf file format".
  void readSentinel();

  int32_t precision() const override;
  void setPrecision(int32_t digits) override;

  bool atEndOfSubclassData() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const char16_t* name) override;
  bool atEmbeddedObjectStart() override;
  // Errors: 46 at the end of the stream (also inside a value), 67 for a code of no value kind,
  // 249 for a string beyond the limit or a handle that is not hexadecimal.
  int32_t nextItem() override;
  void pushBackItem() override;
  int32_t currentCode() const { return m_code; }

  VyString readString() override;
  bool readBool() override;
  int8_t readInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  uint8_t readUInt8() override;
  uint16_t readUInt16() override;
  uint32_t readUInt32() override;
  uint64_t readUInt64() override;
  VyDbHandle readHandle() override;
  VyDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  VyGePoint2d readPoint2d() override;
  VyGePoint3d readPoint3d() override;
  VyGeVector2d readVector2d() override;
  VyGeVector3d readVector3d() override;
  VyGeScale3d readScale3d() override;
  VyArray<uint8_t> readBinaryChunk() override;

  void writeName(int32_t code, const VyString& value) override;
  void writeString(int32_t code, const VyString& value) override;
  void writeBool(int32_t code, bool value) override;
  void writeInt8(int32_t code, int8_t value) override;
  void writeUInt8(int32_t code, uint8_t value) override;
  void writeInt16(int32_t code, int16_t value) override;
  void writeUInt16(int32_t code, uint16_t value) override;
  void writeInt32(int32_t code, int32_t value) override;
  void writeUInt32(int32_t code, uint32_t value) override;
  void writeInt64(int32_t code, int64_t value) override;
  void writeUInt64(int32_t code, uint64_t value) override;
  void writeHandle(int32_t code, VyDbHandle value) override;
  void writeObjectId(int32_t code, const VyDbObjectId& value) override;
  void writeAngle(int32_t code, double value, int32_t precision = -1) override;
  void writeDouble(int32_t code, double value, int32_t precision = -1) override;
  void writePoint2d(int32_t code, const VyGePoint2d& value, int32_t precision = -1) override;
  void writePoint3d(int32_t code, const VyGePoint3d& value, int32_t precision = -1) override;
  void writeVector2d(int32_t code, const VyGeVector2d& value, int32_t precision = -1) override;
  void writeVector3d(int32_t code, const VyGeVector3d& value, int32_t precision = -1) override;
  void writeScale3d(int32_t code, const VyGeScale3d& value, int32_t precision = -1) override;
  void writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) override;

private:
  int32_t readCode();
  void readValueOfCode(int32_t code);
  void writeCode(int32_t code);
  void writeRaw(const void* bytes, uint32_t length);
  void writeZeroTerminated(const std::string& bytes);
  void writeCoordinate(int32_t code, double value);
  double takeDouble();
  int64_t takeInteger() const;

  // The current item's value: one of these, by the kind of its code.
  std::string m_text;       // strings and handle texts (narrow, as stored)
  VyArray<uint8_t> m_bytes; // binary chunk
  double m_xyz[3] = {0.0, 0.0, 0.0};
  int64_t m_integer = 0;
  uint64_t m_handle = 0;
  uint64_t m_itemStart = 0;
  int32_t m_code = 0;
  int32_t m_kind = 0;
  int32_t m_codeWidth = 2;
};
