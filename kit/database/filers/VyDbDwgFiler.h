#pragma once
// The typed field reader and writer through which every database object files its binary form.
// What lies behind it (a DWG file stream, an in-memory copy, the undo recorder, a clone or purge
// filer) is told by filerType(); each filer decides how a field kind is encoded.
#include <cstdint>

#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

// seek origins
enum VyDbSeekOrigin : int32_t {
  kVyDbSeekFromStart = 0,
  kVyDbSeekFromCurrent = 1,
  kVyDbSeekFromEnd = 2
};

class VyDbDwgFiler : public VyDbFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDwgFiler);
  // The reference-count operations stay visible beside addReference (id, kind).
  using VyRxObject::addReference;

  virtual void seek(int64_t offset, int32_t origin) = 0;
  virtual int64_t tell() const = 0;

  virtual bool readBool() = 0;
  virtual VyString readString() = 0;
  virtual void readBytes(void* dest, uint32_t count) = 0;
  virtual int8_t readInt8() = 0;
  virtual uint8_t readUInt8() = 0;
  virtual int16_t readInt16() = 0;
  virtual int32_t readInt32() = 0;
  virtual int64_t readInt64() = 0;
  // Four bytes through readBytes, low byte first.
  virtual int32_t readRawInt32();
  virtual double readDouble() = 0;
  virtual VyDbHandle readDbHandle() = 0;
  virtual VyDbObjectId readSoftOwnershipId() = 0;
  virtual VyDbObjectId readHardOwnershipId() = 0;
  virtual VyDbObjectId readHardPointerId() = 0;
  virtual VyDbObjectId readSoftPointerId() = 0;
  virtual VyGePoint2d readPoint2d() = 0;
  virtual VyGePoint3d readPoint3d() = 0;
  virtual VyGeVector2d readVector2d() = 0;
  virtual VyGeVector3d readVector3d() = 0;
  virtual VyGeScale3d readScale3d() = 0;
  // readDouble and readVector3d unless the filer has compact forms.
  virtual double readThickness();
  virtual VyGeVector3d readExtrusion();

  virtual void writeBool(bool value) = 0;
  virtual void writeString(const VyString& value) = 0;
  virtual void writeBytes(const void* source, uint32_t count) = 0;
  virtual void writeInt8(int8_t value) = 0;
  virtual void writeUInt8(uint8_t value) = 0;
  virtual void writeInt16(int16_t value) = 0;
  virtual void writeInt32(int32_t value) = 0;
  virtual void writeInt64(int64_t value) = 0;
  // Four bytes through writeBytes, low byte first.
  virtual void writeRawInt32(int32_t value);
  virtual void writeDouble(double value) = 0;
  virtual void writeDbHandle(VyDbHandle value) = 0;
  virtual void writeSoftOwnershipId(const VyDbObjectId& id) = 0;
  virtual void writeHardOwnershipId(const VyDbObjectId& id) = 0;
  virtual void writeSoftPointerId(const VyDbObjectId& id) = 0;
  virtual void writeHardPointerId(const VyDbObjectId& id) = 0;
  virtual void writePoint2d(const VyGePoint2d& value) = 0;
  virtual void writePoint3d(const VyGePoint3d& value) = 0;
  virtual void writeVector2d(const VyGeVector2d& value) = 0;
  virtual void writeVector3d(const VyGeVector3d& value) = 0;
  virtual void writeScale3d(const VyGeScale3d& value) = 0;
  virtual void writeThickness(double value);
  virtual void writeExtrusion(const VyGeVector3d& value);

  // Whether the filer wants to hear, through addReference, about references that objects
  // report while they are filed.
  virtual bool tracksReferences() const;
  virtual void addReference(const VyDbObjectId& id, VyDbReferenceKind kind);
  // Whether what is written outlives the live objects; true for the undo kind by default.
  virtual bool isPersistentFiler() const;

  // An in-memory address (the graphics view pointer that the page kind carries): eight bytes
  // through writeBytes, low byte first, meaningful only to the process that wrote it.
  void writeAddress(const void* address);
  void* readAddress();
};
