#pragma once
// Small operations that belong to no larger module: the class records of two interface classes
// that the core database module registers, the flat filer's byte-aligned reads, the standard
// plot scales, the status bit setter of the paper-space viewport and the release of array
// buffers whose elements are objects held by value.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/runtime/VyRxObject.h"

class VyStreamBuf;

// ---- Interface classes --------------------------------------------------------------------------
// Runtime class records only: nothing in the program creates objects of these classes.
class VyDbLayerStateManagerReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayerStateManagerReactor);
};

class VyDbGeoDataPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbGeoDataPE);
};

// Register the record (313 "Extended error" when it exists) and remove it (255 "Not initialized
// yet" when it does not).
void vyRegisterLayerStateManagerReactorClass();
void vyUnregisterLayerStateManagerReactorClass();
void vyRegisterGeoDataPEClass();
void vyUnregisterGeoDataPEClass();

// ---- Flat filer ---------------------------------------------------------------------------------
// A copy filer over a byte stream that files every field byte-aligned in its stored (little-
// endian) order. Every read checks first that the stream still holds the bytes it needs and
// throws 46 "Unexpected end of file" when it does not. Strings, handles and ids have no flat form
// here: their operations throw 3 "Not implemented yet".
class VyFlatFiler : public VyDbDwgFiler {
public:
  // The stream is held (counted) and may be null until setStream.
  explicit VyFlatFiler(VyStreamBuf* stream = nullptr);
  ~VyFlatFiler() override;
  VyFlatFiler(const VyFlatFiler&) = delete;
  VyFlatFiler& operator=(const VyFlatFiler&) = delete;

  void setStream(VyStreamBuf* stream);
  VyStreamBuf* stream() const { return m_pStream; }

  VyDbFilerKind filerType() const override;

  void seek(int64_t offset, int32_t origin) override;
  // The stream's position; only its low 32 bits are kept.
  int64_t tell() const override;

  bool readBool() override;
  VyString readString() override;
  void readBytes(void* dest, uint32_t count) override;
  int8_t readInt8() override;
  uint8_t readUInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  // A stored double whose exponent bits are all zeros or all ones (zeros, subnormals,
  // infinities, NaNs) reads as 0.0.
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

private:
  // Reads exactly count bytes after checking that the stream holds them.
  void readChecked(void* dest, uint32_t count, const char* what);
  VyStreamBuf* requireStream() const;

  VyStreamBuf* m_pStream = nullptr;
};

// ---- Standard plot scales -----------------------------------------------------------------------
// The standard scale types of plot settings, by index.
struct VyDbStdScaleTypes {
  enum Type : int32_t {
    kScaleToFit = 0,
    k1_128in_1ft,
    k1_64in_1ft,
    k1_32in_1ft,
    k1_16in_1ft,
    k3_32in_1ft,
    k1_8in_1ft,
    k3_16in_1ft,
    k1_4in_1ft,
    k3_8in_1ft,
    k1_2in_1ft,
    k3_4in_1ft,
    k1in_1ft,
    k3in_1ft,
    k6in_1ft,
    k1ft_1ft,
    k1_1,
    k1_2,
    k1_4,
    k1_5,
    k1_8,
    k1_10,
    k1_16,
    k1_20,
    k1_30,
    k1_40,
    k1_50,
    k1_100,
    k2_1,
    k4_1,
    k8_1,
    k10_1,
    k100_1,
    k1000_1,
    k1and1_2in_1ft,
  };
};

struct VyDbStdScaleRecord {
  double paperUnits;
  double drawingUnits;
  int32_t scaleType;
  double scaleValue; // paperUnits / drawingUnits
};

constexpr int32_t kVyDbStdScaleCount = 35;
// The 35 records, indexed by the scale type.
const VyDbStdScaleRecord* vyDbStdScaleTable();
// The record of a type; null outside 0..34.
const VyDbStdScaleRecord* vyDbStdScaleRecord(int32_t type);
// The type whose scale value lies within 0.00001 of the value, the highest type first; -1 when
// none does (and for a NaN).
int32_t vyDbStdScaleTypeFromScale(double scale);

// ---- Paper-space viewport status ----------------------------------------------------------------
// Bit 3 (value 8) of a viewport's status word, set or cleared; the other bits stay. The viewport
// class is not in this build: its implementation's setter is to call this on its word.
void vyDbSetViewportStatusBit3(uint32_t& statusWord, bool on);

// ---- Array buffers of object elements -----------------------------------------------------------
// Releases one reference to an array buffer whose elements are objects of type T held by value.
// The last reference destroys the elements from the last to the first and frees the block; the
// shared empty buffer is never freed.
template <class T> void vyArrayReleaseObjectBuffer(VyArrayBuffer* buffer) {
  if (!buffer || !buffer->releaseRef())
    return;
  if (buffer == &g_vyEmptyArrayBuffer)
    return;
  T* elements = static_cast<T*>(buffer->data());
  for (uint32_t i = buffer->m_nLength; i > 0; --i)
    elements[i - 1].~T();
  vyArrayFreeBuffer(buffer);
}
