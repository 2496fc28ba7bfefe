// The field value: setters and getters, its DWG and DXF forms.
#include "kit/entities/fields/VyFieldValue.h"

#include <charconv>
#include <cstring>
#include <string>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyTextConv.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

// Raw byte runs are read in chunks of this size, so that a count read from a file sizes nothing
// before its bytes have arrived.
constexpr uint32_t kFieldValueReadChunk = 65536;
// DXF text chunks.
constexpr int32_t kFieldValueDxfOneGroup = 249;
constexpr int32_t kFieldValueDxfChunk = 250;

// The date word of a time stamp.
int64_t fieldValueWordOf(const VyTimeStamp& ts) {
  return int64_t((uint64_t(ts.julianDay()) << 32) | uint64_t(ts.msecsPastMidnight()));
}

// The time stamp of a date word; false for the no-date word or milliseconds out of range.
bool fieldValueStampOf(int64_t word, VyTimeStamp& ts) {
  if (word == VyFieldValue::kNoDate)
    return false;
  const uint32_t day = uint32_t(uint64_t(word) >> 32);
  const uint32_t ms = uint32_t(uint64_t(word) & 0xFFFFFFFFu);
  if (ms >= VyTimeStamp::kMsecsPerDay)
    return false;
  ts.setJulianDayAndMsecs(day, ms);
  return true;
}

// A double taken from raw bytes: zero, subnormal, infinite or NaN patterns read as 0.0.
double fieldValueRawDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | p[i];
  const uint32_t exponent = uint32_t(bits >> 52) & 0x7FFu;
  if (exponent == 0 || exponent == 0x7FF)
    return 0.0;
  double d = 0.0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void fieldValuePutDouble(uint8_t* p, double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i)
    p[i] = uint8_t(bits >> (8 * i));
}

uint16_t fieldValueU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void fieldValuePutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// n raw bytes from the filer, taken in bounded chunks.
void fieldValueReadRaw(VyDbDwgFiler* filer, uint32_t n, VyArray<uint8_t>& out) {
  out.setPhysicalLength(0);
  uint32_t done = 0;
  while (done < n) {
    const uint32_t step = n - done < kFieldValueReadChunk ? n - done : kFieldValueReadChunk;
    out.resize(done + step);
    filer->readBytes(out.asArrayPtr() + done, step);
    done += step;
  }
}

// The 8-byte record: seconds since 1970 as a little-endian 64-bit value.
void fieldValueEightByteRecord(int64_t word, uint8_t* out) {
  VyTimeStamp ts;
  int64_t seconds = -1;
  if (fieldValueStampOf(word, ts))
    seconds = ts.secondsSince1970();
  for (int i = 0; i < 8; ++i)
    out[i] = uint8_t(uint64_t(seconds) >> (8 * i));
}

// The 16-byte record: year, month, day of week (0), day, hour, minute, second, millisecond.
void fieldValueSixteenByteRecord(int64_t word, uint8_t* out) {
  std::memset(out, 0, 16);
  VyTimeStamp ts;
  if (!fieldValueStampOf(word, ts))
    return;
  int16_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, ms = 0;
  ts.getDate(month, day, year);
  ts.getTime(hour, minute, second, ms);
  const int16_t parts[8] = {year, month, 0, day, hour, minute, second, ms};
  for (int i = 0; i < 8; ++i)
    fieldValuePutU16(out + 2 * i, uint16_t(parts[i]));
}

VyString fieldValueFromU16(const std::u16string& s) { return VyString(s.c_str()); }

} // namespace

// ---- Setters and getters ------------------------------------------------------------------------

void VyFieldValue::setFormat(const VyString& format) {
  m_format = format;
  m_flags = 0;
}

void VyFieldValue::set(const VyString& text) {
  m_kind = kPayString;
  m_text = text;
  m_dataType = kTypeString;
  clearDatumFlags();
}

void VyFieldValue::set(int32_t value) {
  m_kind = kPayLong;
  m_long = value;
  m_dataType = kTypeLong;
  clearDatumFlags();
}

void VyFieldValue::set(double value) {
  m_kind = kPayDouble;
  m_xyz[0] = value;
  m_dataType = kTypeDouble;
  clearDatumFlags();
}

void VyFieldValue::set(double x, double y, double z) {
  m_kind = kPayPoint;
  m_xyz[0] = x;
  m_xyz[1] = y;
  m_xyz[2] = z;
  m_dataType = kTypePoint3d;
  clearDatumFlags();
}

void VyFieldValue::set(const VyDbObjectId& id) {
  m_kind = kPayId;
  m_id = id;
  m_dataType = kTypeObjectId;
  clearDatumFlags();
}

void VyFieldValue::setDateWord(int64_t word) {
  m_kind = kPayDate;
  m_date = word;
  m_dataType = kTypeDate;
  clearDatumFlags();
}

bool VyFieldValue::get(VyString& text) const {
  if (m_dataType != kTypeString)
    return false;
  text = m_kind == kPayString ? m_text : VyString();
  return true;
}

bool VyFieldValue::get(int32_t& value) const {
  if (m_dataType != kTypeLong)
    return false;
  value = m_kind == kPayLong ? m_long : 0;
  return true;
}

bool VyFieldValue::get(double& value) const {
  if (m_dataType != kTypeDouble)
    return false;
  value = m_kind == kPayDouble ? m_xyz[0] : 0.0;
  return true;
}

bool VyFieldValue::get(double& x, double& y, double& z) const {
  if (m_dataType != kTypePoint3d)
    return false;
  const bool has = m_kind == kPayPoint;
  x = has ? m_xyz[0] : 0.0;
  y = has ? m_xyz[1] : 0.0;
  z = has ? m_xyz[2] : 0.0;
  return true;
}

bool VyFieldValue::get(VyDbObjectId& id) const {
  if (m_dataType != kTypeObjectId)
    return false;
  id = m_kind == kPayId ? m_id : VyDbObjectId();
  return true;
}

bool VyFieldValue::getDateWord(int64_t& word) const {
  if (m_dataType != kTypeDate)
    return false;
  word = m_kind == kPayDate ? m_date : 0;
  return true;
}

VyString VyFieldValue::formattedText() const {
  if (m_flags & kFlagNoValue)
    return VyString();
  if (m_flags & kFlagTextFinal)
    return m_valueString;
  switch (m_dataType) {
  case kTypeNone:
    return VyString();
  case kTypeString:
    return m_kind == kPayString ? m_text : VyString();
  case kTypeLong: {
    if (!m_format.isEmpty())
      throw VyError(eNotImplementedYet);
    char buffer[16];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, m_kind == kPayLong ? m_long : 0);
    VyString text;
    for (const char* p = buffer; p < r.ptr; ++p)
      text += char16_t(*p);
    return text;
  }
  default:
    throw VyError(eNotImplementedYet);
  }
}

bool VyFieldValue::operator==(const VyFieldValue& o) const {
  if (m_dataType != o.m_dataType || m_unitType != o.m_unitType || m_flags != o.m_flags ||
      m_format.compare(o.m_format) != 0 || m_valueString.compare(o.m_valueString) != 0 ||
      m_kind != o.m_kind)
    return false;
  switch (m_kind) {
  case kPayLong:
    return m_long == o.m_long;
  case kPayDouble:
    return m_xyz[0] == o.m_xyz[0];
  case kPayPoint:
    return m_xyz[0] == o.m_xyz[0] && m_xyz[1] == o.m_xyz[1] && m_xyz[2] == o.m_xyz[2];
  case kPayString:
    return m_text.compare(o.m_text) == 0;
  case kPayDate:
    return m_date == o.m_date;
  case kPayId:
    return m_id == o.m_id;
  case kPayBytes:
    return m_bytes == o.m_bytes;
  default:
    return true;
  }
}

// The empty value of a type, for data whose no-value bit kept the datum out of the file.
void VyFieldValue::setEmptyOfType(int32_t type, bool withPoint) {
  switch (type) {
  case kTypeLong:
    m_kind = kPayLong;
    m_long = 0;
    break;
  case kTypeDouble:
    m_kind = kPayDouble;
    m_xyz[0] = 0.0;
    break;
  case kTypeString:
    m_kind = kPayString;
    m_text = VyString();
    break;
  case kTypeDate:
    m_kind = kPayDate;
    m_date = 0;
    break;
  case kTypePoint3d:
    if (withPoint) {
      m_kind = kPayPoint;
      m_xyz[0] = m_xyz[1] = m_xyz[2] = 0.0;
    }
    break;
  default:
    break;
  }
}

// A date record of the form of the version; a record shorter than its form gives the word 0.
void VyFieldValue::readDateRecord(const uint8_t* p, uint32_t n, int32_t version) {
  m_kind = kPayDate;
  m_date = 0;
  VyTimeStamp ts;
  if (vyDwgAtMost(version, VyDwgRelease::k2004)) {
    if (n < 8)
      return;
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
      raw = (raw << 8) | p[i];
    ts.setSecondsSince1970(int64_t(raw));
    m_date = fieldValueWordOf(ts);
    return;
  }
  if (n < 16)
    return;
  try {
    ts.setDate(int16_t(fieldValueU16(p + 2)), int16_t(fieldValueU16(p + 6)),
               int16_t(fieldValueU16(p)));
  } catch (const VyError&) {
    return; // a date out of range leaves the word 0
  }
  try {
    ts.setTime(int16_t(fieldValueU16(p + 8)), int16_t(fieldValueU16(p + 10)),
               int16_t(fieldValueU16(p + 12)), int16_t(fieldValueU16(p + 14)));
  } catch (const VyError&) {
    // The parts before the bad one stay set.
  }
  m_date = fieldValueWordOf(ts);
}

// ---- DWG form -----------------------------------------------------------------------------------

void VyFieldValue::writeDwgFields(VyDbDwgFiler* filer) const {
  const int32_t version = filer->dwgVersion();
  const bool full = vyDwgAfter(version, VyDwgRelease::k2004);
  if (full)
    filer->writeInt32(int32_t(m_flags));
  int32_t type = m_dataType;
  if (!full && type == kTypeOpaque)
    type = kTypeNone;
  filer->writeInt32(type);
  if (!full || !(m_flags & kFlagNoValue)) {
    switch (type) {
    case kTypeNone:
      filer->writeInt32(0);
      break;
    case kTypeLong:
      filer->writeInt32(m_kind == kPayLong ? m_long : 0);
      break;
    case kTypeDouble:
      filer->writeDouble(m_kind == kPayDouble ? m_xyz[0] : 0.0);
      break;
    case kTypeString: {
      const VyString text = m_kind == kPayString ? m_text : VyString();
      if (full || filer->filerType() != kVyDbFileFiler) {
        const uint32_t n = uint32_t(text.length());
        VyArray<uint8_t> bytes;
        bytes.resize(2 * n + 2, 0);
        const char16_t* s = text.c_str();
        for (uint32_t i = 0; i < n; ++i)
          fieldValuePutU16(bytes.asArrayPtr() + 2 * i, uint16_t(s[i]));
        filer->writeInt32(int32_t(bytes.length()));
        filer->writeBytes(bytes.asArrayPtr(), bytes.length());
      } else {
        std::string narrow;
        vyWideToMultiByte(kVyCodePageAnsi, text.c_str(), int32_t(text.length()), narrow);
        filer->writeInt32(int32_t(narrow.size() + 1));
        filer->writeBytes(narrow.c_str(), uint32_t(narrow.size() + 1));
      }
      break;
    }
    case kTypeDate: {
      uint8_t record[16];
      const int64_t word = m_kind == kPayDate ? m_date : 0;
      if (full) {
        fieldValueSixteenByteRecord(word, record);
        filer->writeInt32(16);
        filer->writeBytes(record, 16);
      } else {
        fieldValueEightByteRecord(word, record);
        filer->writeInt32(8);
        filer->writeBytes(record, 8);
      }
      break;
    }
    case kTypePoint2d:
    case kTypePoint3d: {
      const uint32_t n = type == kTypePoint2d ? 2 : 3;
      uint8_t raw[24];
      for (uint32_t i = 0; i < n; ++i)
        fieldValuePutDouble(raw + 8 * i, m_kind == kPayPoint ? m_xyz[i] : 0.0);
      filer->writeInt32(int32_t(8 * n));
      filer->writeBytes(raw, 8 * n);
      break;
    }
    case kTypeObjectId:
      filer->writeSoftPointerId(m_kind == kPayId ? m_id : VyDbObjectId());
      break;
    case kTypeOpaque:
      if (m_kind == kPayBytes) {
        filer->writeInt32(int32_t(m_bytes.length()));
        filer->writeBytes(m_bytes.asArrayPtr(), m_bytes.length());
      } else {
        filer->writeInt32(0);
      }
      break;
    default:
      break;
    }
  }
  if (full) {
    filer->writeInt32(m_unitType);
    filer->writeString(m_format);
    filer->writeString(m_valueString);
  }
}

void VyFieldValue::readDwgFields(VyDbDwgFiler* filer) {
  const int32_t version = filer->dwgVersion();
  const bool full = vyDwgAfter(version, VyDwgRelease::k2004);
  m_flags = full ? uint32_t(filer->readInt32()) : 0;
  m_dataType = filer->readInt32();
  if (full && (m_flags & kFlagNoValue)) {
    setEmptyOfType(m_dataType, true);
  } else {
    VyArray<uint8_t> raw;
    switch (m_dataType) {
    case kTypeNone:
    case kTypeLong:
      m_kind = kPayLong;
      m_long = filer->readInt32();
      break;
    case kTypeDouble:
      m_kind = kPayDouble;
      m_xyz[0] = filer->readDouble();
      break;
    case kTypeDate: {
      const int32_t n = filer->readInt32();
      if (n <= 0) {
        m_kind = kPayDate;
        m_date = 0;
        break;
      }
      fieldValueReadRaw(filer, uint32_t(n), raw);
      readDateRecord(raw.asArrayPtr(), raw.length(), version);
      break;
    }
    case kTypePoint2d:
    case kTypePoint3d: {
      const int32_t n = filer->readInt32();
      if (n > 0)
        fieldValueReadRaw(filer, uint32_t(n), raw);
      m_kind = kPayPoint;
      const uint32_t want = m_dataType == kTypePoint2d ? 2 : 3;
      for (uint32_t i = 0; i < 3; ++i)
        m_xyz[i] = i < want && raw.length() >= 8 * (i + 1)
                       ? fieldValueRawDouble(raw.asArrayPtr() + 8 * i)
                       : 0.0;
      break;
    }
    case kTypeObjectId:
      m_kind = kPayId;
      m_id = filer->readHardPointerId();
      break;
    case kTypeOpaque:
      m_dataType = kTypeString;
      [[fallthrough]];
    case kTypeString: {
      const int32_t n = filer->readInt32();
      if (n > 0)
        fieldValueReadRaw(filer, uint32_t(n), raw);
      m_kind = kPayString;
      m_text = VyString();
      if (full || filer->filerType() != kVyDbFileFiler) {
        const uint32_t units = raw.length() / 2;
        if (units >= 2) {
          std::u16string s;
          s.reserve(units - 1);
          for (uint32_t i = 0; i + 1 < units; ++i)
            s.push_back(char16_t(fieldValueU16(raw.asArrayPtr() + 2 * i)));
          m_text = fieldValueFromU16(s);
        }
      } else if (raw.length() > 1) {
        VyCodePageId cp = kVyCodePageAnsi;
        if (VyDbDatabase* db = filer->database())
          cp = static_cast<VyCodePageId>(db->getDWGCODEPAGE());
        std::u16string s;
        vyMultiByteToWide(cp, reinterpret_cast<const char*>(raw.asArrayPtr()),
                          int32_t(raw.length() - 1), s);
        m_text = fieldValueFromU16(s);
      }
      break;
    }
    default:
      // Unknown types have no datum the reader could size.
      break;
    }
  }
  if (full) {
    m_unitType = filer->readInt32();
    m_format = filer->readString();
    m_valueString = filer->readString();
  } else if (m_dataType == kTypeOpaque || m_dataType == kTypeNone) {
    m_flags = kFlagNoValue | kFlagNew;
  }
}

// ---- DXF form -----------------------------------------------------------------------------------

void VyFieldValue::writeDxfFields(VyDbDxfFiler* filer) const {
  const int32_t version = filer->dwgVersion();
  const bool full = vyDwgAfter(version, VyDwgRelease::k2004);
  if (full)
    filer->writeInt32(93, int32_t(m_flags));
  int32_t type = m_dataType;
  if (!full && type == kTypeOpaque)
    type = kTypeNone;
  filer->writeInt32(90, type);
  if (!full || !(m_flags & kFlagNoValue)) {
    switch (type) {
    case kTypeNone:
      filer->writeInt32(91, 0);
      break;
    case kTypeLong:
      filer->writeInt32(91, m_kind == kPayLong ? m_long : 0);
      break;
    case kTypeDouble:
      filer->writeDouble(140, m_kind == kPayDouble ? m_xyz[0] : 0.0);
      break;
    case kTypeString: {
      const VyString text = m_kind == kPayString ? m_text : VyString();
      const int32_t n = int32_t(text.length());
      if (n <= kFieldValueDxfOneGroup) {
        filer->writeString(1, text);
        break;
      }
      // Chunks of 250 units; a "%%" code or a surrogate pair is never cut.
      const char16_t* s = text.c_str();
      int32_t start = 0;
      while (n - start > kFieldValueDxfChunk) {
        int32_t end = start + kFieldValueDxfChunk;
        if (s[end - 1] >= 0xD800 && s[end - 1] <= 0xDBFF)
          ++end;
        for (int32_t k = end - 2; k < end; ++k) {
          if (k + 1 < n && s[k] == u'%' && s[k + 1] == u'%') {
            end = k + 3 < n ? k + 3 : n;
            break;
          }
        }
        if (end >= n)
          break;
        filer->writeString(2, text.mid(start, end - start));
        start = end;
      }
      filer->writeString(1, text.mid(start));
      break;
    }
    case kTypeDate: {
      uint8_t record[16];
      const int64_t word = m_kind == kPayDate ? m_date : 0;
      if (full) {
        fieldValueSixteenByteRecord(word, record);
        filer->writeInt32(92, 16);
        filer->writeBinaryChunk(310, record, 16);
      } else {
        fieldValueEightByteRecord(word, record);
        filer->writeInt32(92, 8);
        filer->writeBinaryChunk(310, record, 8);
      }
      break;
    }
    case kTypePoint2d:
      filer->writePoint3d(11, m_kind == kPayPoint ? VyGePoint3d(m_xyz[0], m_xyz[1], 0.0)
                                                  : VyGePoint3d());
      break;
    case kTypePoint3d:
      filer->writePoint3d(11, m_kind == kPayPoint ? VyGePoint3d(m_xyz[0], m_xyz[1], m_xyz[2])
                                                  : VyGePoint3d());
      break;
    case kTypeObjectId:
      filer->writeObjectId(330, m_kind == kPayId ? m_id : VyDbObjectId());
      break;
    default:
      break;
    }
  }
  if (full) {
    filer->writeInt32(94, m_unitType);
    filer->writeString(300, m_format);
    filer->writeString(302, m_valueString);
    filer->writeString(304, VyString(u"ACVALUE_END"));
  }
}

VyResult VyFieldValue::readDxfFields(VyDbDxfFiler* filer) {
  const int32_t version = filer->dwgVersion();
  const bool full = vyDwgAfter(version, VyDwgRelease::k2004);
  VyResult result = eOk;
  m_flags = 0;
  VyString accumulated;
  // Every pass consumes one group; the end of the subclass data, the end marker or (before the
  // full form) the first datum ends the loop.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code >= 1000 || code < 0) {
      filer->pushBackItem();
      break;
    }
    bool datum = false;
    switch (code) {
    case 1:
    case 2:
      accumulated += filer->readString();
      m_kind = kPayString;
      m_text = accumulated;
      if (code == 1)
        m_dataType = kTypeString;
      datum = code == 1;
      break;
    case 11: {
      const VyGePoint3d p = filer->readPoint3d();
      m_kind = kPayPoint;
      m_xyz[0] = p.x;
      m_xyz[1] = p.y;
      m_xyz[2] = p.z;
      datum = true;
      break;
    }
    case 90:
      m_dataType = filer->readInt32();
      if (full && (m_flags & kFlagNoValue))
        setEmptyOfType(m_dataType, false);
      break;
    case 91:
      m_kind = kPayLong;
      m_long = filer->readInt32();
      datum = true;
      break;
    case 92:
      filer->readInt32();
      break;
    case 93:
      m_flags = uint32_t(filer->readInt32());
      break;
    case 94:
      m_unitType = filer->readInt32();
      break;
    case 140:
      m_kind = kPayDouble;
      m_xyz[0] = filer->readDouble();
      datum = true;
      break;
    case 300:
      m_format = filer->readString();
      break;
    case 302:
      m_valueString = filer->readString();
      break;
    case 304:
      filer->readString();
      return result;
    case 310: {
      const VyArray<uint8_t> chunk = filer->readBinaryChunk();
      if (m_dataType == kTypeDate)
        readDateRecord(chunk.asArrayPtr(), chunk.length(), version);
      else
        result = eInvalidResBuf;
      datum = true;
      break;
    }
    case 330:
      m_kind = kPayId;
      m_id = filer->readObjectId();
      datum = true;
      break;
    default:
      break; // skipped
    }
    if (datum && !full)
      break;
  }
  return result;
}
