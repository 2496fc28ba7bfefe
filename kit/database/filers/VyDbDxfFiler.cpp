#include "kit/database/filers/VyDbDxfFiler.h"

#include <array>

#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

const char16_t* const kVyDxfEmbeddedObjectName = u"Embedded Object";

namespace {

struct DxfKindRange {
  int16_t first;
  int16_t last;
  VyDxfCodeKind kind;
};

// Codes not listed have no kind. 480 and 481 are the hard-pointer handles that entity groups
// carry.
constexpr DxfKindRange kDxfKindRanges[] = {
    {-4, -4, kVyDxfKindString},
    {-2, -2, kVyDxfKindHardPointerId},
    {-1, -1, kVyDxfKindSoftPointerId},
    {0, 4, kVyDxfKindString},
    {5, 5, kVyDxfKindHandle},
    {6, 8, kVyDxfKindName},
    {9, 9, kVyDxfKindString},
    {10, 19, kVyDxfKindPoint},
    {20, 49, kVyDxfKindDouble},
    {50, 59, kVyDxfKindAngle},
    {60, 79, kVyDxfKindInt16},
    {90, 99, kVyDxfKindInt32},
    {100, 102, kVyDxfKindString},
    {105, 105, kVyDxfKindHandle},
    {110, 119, kVyDxfKindPoint},
    {120, 149, kVyDxfKindDouble},
    {160, 169, kVyDxfKindInt64},
    {170, 179, kVyDxfKindInt16},
    {210, 219, kVyDxfKindPoint},
    {220, 220, kVyDxfKindDouble},
    {221, 223, kVyDxfKindPoint},
    {230, 230, kVyDxfKindDouble},
    {231, 233, kVyDxfKindPoint},
    {270, 279, kVyDxfKindInt16},
    {280, 289, kVyDxfKindInt8},
    {290, 299, kVyDxfKindBool},
    {300, 309, kVyDxfKindString},
    {310, 319, kVyDxfKindBinaryChunk},
    {320, 329, kVyDxfKindObjectId},
    {330, 339, kVyDxfKindSoftPointerId},
    {340, 349, kVyDxfKindHardPointerId},
    {350, 359, kVyDxfKindSoftOwnershipId},
    {360, 369, kVyDxfKindHardOwnershipId},
    {370, 389, kVyDxfKindInt16},
    {390, 399, kVyDxfKindObjectId},
    {400, 409, kVyDxfKindInt16},
    {410, 419, kVyDxfKindString},
    {420, 429, kVyDxfKindInt32},
    {430, 439, kVyDxfKindString},
    {440, 459, kVyDxfKindInt32},
    {460, 469, kVyDxfKindDouble},
    {470, 479, kVyDxfKindString},
    {480, 481, kVyDxfKindHardPointerId},
    {999, 1002, kVyDxfKindString},
    {1003, 1003, kVyDxfKindXDataHandle},
    {1004, 1004, kVyDxfKindBinaryChunk},
    {1005, 1005, kVyDxfKindHandle},
    {1010, 1013, kVyDxfKindPoint},
    {1020, 1023, kVyDxfKindDouble},
    {1030, 1033, kVyDxfKindDouble},
    {1040, 1042, kVyDxfKindDouble},
    {1070, 1070, kVyDxfKindInt16},
    {1071, 1071, kVyDxfKindInt32},
    {5001, 5001, kVyDxfKindDouble},
    {5002, 5002, kVyDxfKindPoint},
    {5003, 5003, kVyDxfKindInt16},
    {5004, 5004, kVyDxfKindAngle},
    {5005, 5005, kVyDxfKindString},
    {5006, 5006, kVyDxfKindHardPointerId},
    {5008, 5008, kVyDxfKindAngle},
    {5009, 5009, kVyDxfKindPoint},
    {5010, 5010, kVyDxfKindInt32},
    {5020, 5020, kVyDxfKindString},
};

// Three dense tables cover the codes that have kinds.
constexpr int kDxfKindLow1 = -6, kDxfKindHigh1 = 481;
constexpr int kDxfKindLow2 = 999, kDxfKindHigh2 = 1071;
constexpr int kDxfKindLow3 = 5000, kDxfKindHigh3 = 5020;
constexpr int kDxfKindSpan1 = kDxfKindHigh1 - kDxfKindLow1 + 1;
constexpr int kDxfKindSpan2 = kDxfKindHigh2 - kDxfKindLow2 + 1;
constexpr int kDxfKindSpan3 = kDxfKindHigh3 - kDxfKindLow3 + 1;
constexpr int kDxfKindTableSize = kDxfKindSpan1 + kDxfKindSpan2 + kDxfKindSpan3;

constexpr int dxfKindSlot(int code) {
  if (code >= kDxfKindLow1 && code <= kDxfKindHigh1)
    return code - kDxfKindLow1;
  if (code >= kDxfKindLow2 && code <= kDxfKindHigh2)
    return kDxfKindSpan1 + code - kDxfKindLow2;
  if (code >= kDxfKindLow3 && code <= kDxfKindHigh3)
    return kDxfKindSpan1 + kDxfKindSpan2 + code - kDxfKindLow3;
  return -1;
}

constexpr std::array<uint8_t, kDxfKindTableSize> buildDxfKindTable() {
  std::array<uint8_t, kDxfKindTableSize> t{};
  for (const DxfKindRange& r : kDxfKindRanges)
    for (int c = r.first; c <= r.last; ++c)
      t[static_cast<size_t>(dxfKindSlot(c))] = static_cast<uint8_t>(r.kind);
  return t;
}

constexpr std::array<uint8_t, kDxfKindTableSize> kDxfKindTable = buildDxfKindTable();

} // namespace

VyDxfCodeKind vyDxfGroupCodeKind(int32_t code) {
  const int slot = dxfKindSlot(code);
  return slot < 0 ? kVyDxfKindNone : static_cast<VyDxfCodeKind>(kDxfKindTable[size_t(slot)]);
}

VY_RX_DEFINE_MEMBERS(VyDbDxfFiler, VyDbFiler, nullptr)

void VyDbDxfFiler::seek(int64_t, int32_t) { throw VyError(eNotApplicable); }
int64_t VyDbDxfFiler::tell() const { throw VyError(eNotApplicable); }
int32_t VyDbDxfFiler::precision() const { throw VyError(eNotApplicable); }
void VyDbDxfFiler::setPrecision(int32_t) { throw VyError(eNotApplicable); }
void VyDbDxfFiler::reservedHook() {}
bool VyDbDxfFiler::includesDefaultValues() const { return false; }
bool VyDbDxfFiler::atEndOfSubclassData() { throw VyError(eNotApplicable); }
bool VyDbDxfFiler::atEndOfObject() { throw VyError(eNotApplicable); }
bool VyDbDxfFiler::atExtendedData() { throw VyError(eNotApplicable); }
bool VyDbDxfFiler::atSubclassData(const char16_t*) { throw VyError(eNotApplicable); }
bool VyDbDxfFiler::atEmbeddedObjectStart() { throw VyError(eNotApplicable); }
int32_t VyDbDxfFiler::nextItem() { throw VyError(eNotApplicable); }
void VyDbDxfFiler::pushBackItem() { throw VyError(eNotApplicable); }

void VyDbDxfFiler::copyItem(VyDbDxfFiler* source) {
  if (!source)
    throw VyError(eInvalidInput);
  const int32_t code = source->nextItem();
  switch (vyDxfGroupCodeKind(code)) {
  case kVyDxfKindName:
  case kVyDxfKindString:
  case kVyDxfKindXDataHandle:
  case kVyDxfKindHandle:
    writeString(code, source->readString());
    break;
  case kVyDxfKindBool:
    writeBool(code, source->readBool());
    break;
  case kVyDxfKindInt8:
    writeInt8(code, source->readInt8());
    break;
  case kVyDxfKindInt16:
    writeInt16(code, source->readInt16());
    break;
  case kVyDxfKindInt32:
    writeInt32(code, source->readInt32());
    break;
  case kVyDxfKindDouble:
    writeDouble(code, source->readDouble());
    break;
  case kVyDxfKindAngle:
    writeAngle(code, source->readAngle());
    break;
  case kVyDxfKindPoint:
    writePoint3d(code, source->readPoint3d());
    break;
  case kVyDxfKindBinaryChunk:
    writeBinaryChunkArray(code, source->readBinaryChunk());
    break;
  case kVyDxfKindObjectId:
  case kVyDxfKindSoftPointerId:
  case kVyDxfKindHardPointerId:
  case kVyDxfKindSoftOwnershipId:
  case kVyDxfKindHardOwnershipId:
    writeObjectId(code, source->readObjectId());
    break;
  case kVyDxfKindInt64:
    writeInt64(code, source->readInt64());
    break;
  case kVyDxfKindNone:
  default:
    throw VyError(eInvalidGroupCode, "group code %d has no value kind", code);
  }
}

void VyDbDxfFiler::writeEmbeddedObjectStart() { writeString(101, kVyDxfEmbeddedObjectName); }

void VyDbDxfFiler::writeBoolUnlessDefault(int32_t code, bool value, bool defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeBool(code, value);
}

void VyDbDxfFiler::writeInt8UnlessDefault(int32_t code, int8_t value, int8_t defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeInt8(code, value);
}

void VyDbDxfFiler::writeUInt8UnlessDefault(int32_t code, uint8_t value, uint8_t defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeUInt8(code, value);
}

void VyDbDxfFiler::writeInt16UnlessDefault(int32_t code, int16_t value, int16_t defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeInt16(code, value);
}

void VyDbDxfFiler::writeUInt16UnlessDefault(int32_t code, uint16_t value, uint16_t defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeUInt16(code, value);
}

void VyDbDxfFiler::writeInt32UnlessDefault(int32_t code, int32_t value, int32_t defaultValue) {
  if (value != defaultValue || includesDefaultValues())
    writeInt32(code, value);
}

void VyDbDxfFiler::writeAngleUnlessDefault(int32_t code, double value, double defaultValue,
                                           int32_t precision) {
  if (value != defaultValue || includesDefaultValues())
    writeAngle(code, value, precision);
}

void VyDbDxfFiler::writeDoubleUnlessDefault(int32_t code, double value, double defaultValue,
                                            int32_t precision) {
  if (value != defaultValue || includesDefaultValues())
    writeDouble(code, value, precision);
}

void VyDbDxfFiler::writePoint2dUnlessDefault(int32_t code, const VyGePoint2d& value,
                                             const VyGePoint2d& defaultValue, int32_t precision) {
  if (!value.isEqualTo(defaultValue) || includesDefaultValues())
    writePoint2d(code, value, precision);
}

void VyDbDxfFiler::writePoint3dUnlessDefault(int32_t code, const VyGePoint3d& value,
                                             const VyGePoint3d& defaultValue, int32_t precision) {
  if (!value.isEqualTo(defaultValue) || includesDefaultValues())
    writePoint3d(code, value, precision);
}

void VyDbDxfFiler::writeVector3dUnlessDefault(int32_t code, const VyGeVector3d& value,
                                              const VyGeVector3d& defaultValue, int32_t precision) {
  if (!value.isEqualTo(defaultValue) || includesDefaultValues())
    writeVector3d(code, value, precision);
}

void VyDbDxfFiler::writeStringUnlessEmpty(int32_t code, const VyString& text) {
  if (!text.isEmpty() || includesDefaultValues())
    writeString(code, text);
}

void VyDbDxfFiler::writeObjectIdUnlessNull(int32_t code, const VyDbObjectId& id) {
  if (!id.isNull() || includesDefaultValues())
    writeObjectId(code, id);
}

// ---- Result buffers -----------------------------------------------------------------------------

VySmartPtr<VyResBuf> VyDbDxfFiler::readResBuf() {
  const int32_t code = nextItem();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  switch (vyDxfValueKind(code)) {
  case kindName:
  case kindText:
  case kindLayerName:
  case kindHandleText:
    rb->setString(readString());
    break;
  case kindBool:
    rb->setBool(readBool());
    break;
  case kindInt8:
    rb->setInt8(readInt8());
    break;
  case kindInt16:
    rb->setInt16(readInt16());
    break;
  case kindInt32:
    rb->setInt32(readInt32());
    break;
  case kindReal:
    rb->setDouble(readDouble());
    break;
  case kindAngle:
    rb->setDouble(readAngle());
    break;
  case kindPoint:
    rb->setPoint3d(readPoint3d());
    break;
  case kindBinary:
    rb->setBinaryChunk(readBinaryChunk());
    break;
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    rb->setObjectId(readObjectId());
    break;
  case kindInt64:
    rb->setInt64(readInt64());
    break;
  default:
    throw VyError(eInvalidGroupCode, "group code %d has no value kind", code);
  }
  return rb;
}

void VyDbDxfFiler::writeResBuf(const VyResBuf& rb) {
  const int32_t code = rb.restype();
  switch (rb.valueKind()) {
  case kindName:
  case kindText:
  case kindLayerName:
  case kindHandleText:
    writeString(code, rb.getString());
    break;
  case kindBool:
    writeBool(code, rb.getBool());
    break;
  case kindInt8:
    writeInt8(code, rb.getInt8());
    break;
  case kindInt16:
    writeInt16(code, rb.getInt16());
    break;
  case kindInt32:
    writeInt32(code, rb.getInt32());
    break;
  case kindReal:
    writeDouble(code, rb.getDouble());
    break;
  case kindAngle:
    writeAngle(code, rb.getDouble());
    break;
  case kindPoint:
    writePoint3d(code, rb.getPoint3d());
    break;
  case kindBinary: {
    const VyArray<uint8_t> bytes = rb.getBinaryChunk();
    writeBinaryChunk(code, bytes.getPtr(), bytes.length());
    break;
  }
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    writeObjectId(code, rb.getObjectId(database()));
    break;
  case kindInt64:
    writeInt64(code, rb.getInt64());
    break;
  default:
    throw VyError(eInvalidGroupCode, "group code %d has no value kind", code);
  }
}
