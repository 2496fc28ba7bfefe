#pragma once
// Group-code input and output for DXF files and result-buffer copies: the base of the ASCII and
// binary DXF filers and of the filers that collect groups in memory, with the table that tells
// which kind of value each group code carries.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyResBuf;

// The kind of value a DXF group code (or result-buffer type code) carries.
enum VyDxfCodeKind : int32_t {
  kVyDxfKindNone = 0,             // unknown code
  kVyDxfKindName = 1,             // string: the codes 6 to 8
  kVyDxfKindString = 2,           // string
  kVyDxfKindBool = 3,             // boolean
  kVyDxfKindInt8 = 4,             // 8-bit integer
  kVyDxfKindInt16 = 5,            // 16-bit integer
  kVyDxfKindInt32 = 6,            // 32-bit integer
  kVyDxfKindDouble = 7,           // real
  kVyDxfKindAngle = 8,            // angle (real)
  kVyDxfKindPoint = 9,            // point or vector (three reals)
  kVyDxfKindBinaryChunk = 10,     // binary chunk
  kVyDxfKindXDataHandle = 11,     // handle as hexadecimal text (code 1003)
  kVyDxfKindHandle = 12,          // handle as hexadecimal text (codes 5, 105, 1005)
  kVyDxfKindObjectId = 13,        // object id
  kVyDxfKindSoftPointerId = 14,   // soft-pointer id
  kVyDxfKindHardPointerId = 15,   // hard-pointer id
  kVyDxfKindSoftOwnershipId = 16, // soft-owner id
  kVyDxfKindHardOwnershipId = 17, // hard-owner id
  kVyDxfKindInt64 = 18,           // 64-bit integer
};

// The kind of a group code; kVyDxfKindNone for every code without one.
VyDxfCodeKind vyDxfGroupCodeKind(int32_t code);

// The group 101 value that starts an embedded object.
extern const char16_t* const kVyDxfEmbeddedObjectName;

class VyDbDxfFiler : public VyDbFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfFiler);

  // The operations a filer does not support throw 4 "Not applicable" here.
  virtual void seek(int64_t offset, int32_t origin);
  virtual int64_t tell() const;
  // Decimal digits written for reals.
  virtual int32_t precision() const;
  virtual void setPrecision(int32_t digits);
  virtual void reservedHook();
  virtual bool includesDefaultValues() const;
  // The current item has group code 0, 100, 101 or 1001.
  virtual bool atEndOfSubclassData();
  // The current item has group code 0.
  virtual bool atEndOfObject();
  // The current item has group code 1001.
  virtual bool atExtendedData();
  // The current item is group 100 with that name; it is then consumed.
  virtual bool atSubclassData(const char16_t* name);
  // The current item is group 101 "Embedded Object"; it is then consumed.
  virtual bool atEmbeddedObjectStart();
  // Reads the next item (unless one was pushed back) and returns its group code.
  virtual int32_t nextItem();
  // The next nextItem returns the current item again.
  virtual void pushBackItem();

  // Readers of the current item's value. Angles are radians in memory.
  virtual VyString readString() = 0;
  virtual bool readBool() = 0;
  virtual int8_t readInt8() = 0;
  virtual int16_t readInt16() = 0;
  virtual int32_t readInt32() = 0;
  virtual int64_t readInt64() = 0;
  virtual uint8_t readUInt8() = 0;
  virtual uint16_t readUInt16() = 0;
  virtual uint32_t readUInt32() = 0;
  virtual uint64_t readUInt64() = 0;
  virtual VyDbHandle readHandle() = 0;
  virtual VyDbObjectId readObjectId() = 0;
  virtual double readAngle() = 0;
  virtual double readDouble() = 0;
  virtual VyGePoint2d readPoint2d() = 0;
  virtual VyGePoint3d readPoint3d() = 0;
  virtual VyGeVector2d readVector2d() = 0;
  virtual VyGeVector3d readVector3d() = 0;
  virtual VyGeScale3d readScale3d() = 0;
  virtual VyArray<uint8_t> readBinaryChunk() = 0;

  // Reads the source's next item and writes it here with the writer of its code's kind; a code
  // without a kind throws 67 "Invalid group code".
  virtual void copyItem(VyDbDxfFiler* source);
  // The next item as a result buffer of its group code, read by the code's value kind; a code
  // without a value kind throws 67 "Invalid group code".
  virtual VySmartPtr<VyResBuf> readResBuf();
  // The buffer's value with the writer of its code's value kind.
  virtual void writeResBuf(const VyResBuf& buffer);

  // Writers, each taking a group code first. A precision of -1 means the filer's own.
  virtual void writeName(int32_t code, const VyString& value) = 0;
  virtual void writeString(int32_t code, const VyString& value) = 0;
  virtual void writeBool(int32_t code, bool value) = 0;
  virtual void writeInt8(int32_t code, int8_t value) = 0;
  virtual void writeUInt8(int32_t code, uint8_t value) = 0;
  virtual void writeInt16(int32_t code, int16_t value) = 0;
  virtual void writeUInt16(int32_t code, uint16_t value) = 0;
  virtual void writeInt32(int32_t code, int32_t value) = 0;
  virtual void writeUInt32(int32_t code, uint32_t value) = 0;
  virtual void writeInt64(int32_t code, int64_t value) = 0;
  virtual void writeUInt64(int32_t code, uint64_t value) = 0;
  virtual void writeHandle(int32_t code, VyDbHandle value) = 0;
  virtual void writeObjectId(int32_t code, const VyDbObjectId& value) = 0;
  virtual void writeAngle(int32_t code, double value, int32_t precision = -1) = 0;
  virtual void writeDouble(int32_t code, double value, int32_t precision = -1) = 0;
  virtual void writePoint2d(int32_t code, const VyGePoint2d& value, int32_t precision = -1) = 0;
  virtual void writePoint3d(int32_t code, const VyGePoint3d& value, int32_t precision = -1) = 0;
  virtual void writeVector2d(int32_t code, const VyGeVector2d& value, int32_t precision = -1) = 0;
  virtual void writeVector3d(int32_t code, const VyGeVector3d& value, int32_t precision = -1) = 0;
  virtual void writeScale3d(int32_t code, const VyGeScale3d& value, int32_t precision = -1) = 0;
  virtual void writeBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t length) = 0;

  // Helpers on top of the interface.
  void writeSubclassMarker(const VyString& name) { writeString(100, name); }
  void writeEmbeddedObjectStart();
  VyString readStringValue() { return readString(); }

  // Each writes with the plain writer unless the value equals the default and the filer does
  // not include default values.
  void writeBoolUnlessDefault(int32_t code, bool value, bool defaultValue);
  void writeInt8UnlessDefault(int32_t code, int8_t value, int8_t defaultValue);
  void writeUInt8UnlessDefault(int32_t code, uint8_t value, uint8_t defaultValue);
  void writeInt16UnlessDefault(int32_t code, int16_t value, int16_t defaultValue);
  void writeUInt16UnlessDefault(int32_t code, uint16_t value, uint16_t defaultValue);
  void writeInt32UnlessDefault(int32_t code, int32_t value, int32_t defaultValue);
  // Reals compare exactly.
  void writeAngleUnlessDefault(int32_t code, double value, double defaultValue,
                               int32_t precision = -1);
  void writeDoubleUnlessDefault(int32_t code, double value, double defaultValue,
                                int32_t precision = -1);
  // Points and vectors compare with the default tolerance.
  void writePoint2dUnlessDefault(int32_t code, const VyGePoint2d& value,
                                 const VyGePoint2d& defaultValue, int32_t precision = -1);
  void writePoint3dUnlessDefault(int32_t code, const VyGePoint3d& value,
                                 const VyGePoint3d& defaultValue, int32_t precision = -1);
  void writeVector3dUnlessDefault(int32_t code, const VyGeVector3d& value,
                                  const VyGeVector3d& defaultValue, int32_t precision = -1);
  void writeStringUnlessEmpty(int32_t code, const VyString& text);
  void writeObjectIdUnlessNull(int32_t code, const VyDbObjectId& id);
  void writeBinaryChunkArray(int32_t code, const VyArray<uint8_t>& bytes) {
    writeBinaryChunk(code, bytes.getPtr(), bytes.length());
  }
};
