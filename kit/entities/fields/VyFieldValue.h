#pragma once
// The typed value a field keeps as its last result and the values of its data items: one datum of
// a small set of data types with a unit type, a format string, the cached text of the value and a
// flag word, and its DWG and DXF forms. Formatting through a format string is not done here.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbDatabase;

class VyFieldValue {
public:
  enum DataType : int32_t {
    kTypeNone = 0,
    kTypeLong = 1,
    kTypeDouble = 2,
    kTypeString = 4,
    kTypeDate = 8,
    kTypePoint2d = 16,
    kTypePoint3d = 32,
    kTypeObjectId = 64,
    kTypeOpaque = 512
  };
  // Flag bits: no value; set in a new value (nothing tests it); the cached text is final.
  enum Flags : uint32_t { kFlagNoValue = 1, kFlagNew = 2, kFlagTextFinal = 4 };
  // The date word that stands for no date.
  static constexpr int64_t kNoDate = -1;

  // Empty: type 0, flags 3.
  VyFieldValue() = default;
  explicit VyFieldValue(const VyString& text) { set(text); }
  explicit VyFieldValue(int32_t value) { set(value); }
  explicit VyFieldValue(double value) { set(value); }

  // True when the data type is not 0.
  bool isValid() const { return m_dataType != kTypeNone; }
  int32_t dataType() const { return m_dataType; }
  int32_t unitType() const { return m_unitType; }
  void setUnitType(int32_t type) { m_unitType = type; }
  uint32_t flags() const { return m_flags; }
  const VyString& getFormat() const { return m_format; }
  // Stores the format string; the flag word becomes 0.
  void setFormat(const VyString& format);
  const VyString& valueString() const { return m_valueString; }
  // Sets the data type to 0; payload, strings and flags stay.
  void reset() { m_dataType = kTypeNone; }

  // Setters store the datum and its type and clear the no-value and final-text bits.
  void set(const VyString& text);
  void set(int32_t value);
  void set(double value);
  void set(double x, double y, double z);
  void set(const VyDbObjectId& id);
  // A date word: the julian day number in the high 32 bits, milliseconds past midnight below.
  void setDateWord(int64_t word);

  // Getters answer only for their own data type (false otherwise, out unchanged).
  bool get(VyString& text) const;
  bool get(int32_t& value) const;
  bool get(double& value) const;
  bool get(double& x, double& y, double& z) const;
  bool get(VyDbObjectId& id) const;
  bool getDateWord(int64_t& word) const;

  // The text of the value without a format string: empty with the no-value bit, the cached text
  // when it is final, a string as it stands, a long in decimal. Other types need the format
  // language: 3 "Not implemented yet".
  VyString formattedText() const;

  // The value's stored forms; the boundary is DWG version 26 (flags, unit type and strings are
  // filed from there on). The DXF reader answers 68 "Invalid ResBuf" for a binary chunk on a value
  // that is no date, else 0.
  void readDwgFields(VyDbDwgFiler* filer);
  void writeDwgFields(VyDbDwgFiler* filer) const;
  VyResult readDxfFields(VyDbDxfFiler* filer);
  void writeDxfFields(VyDbDxfFiler* filer) const;

  bool operator==(const VyFieldValue& other) const;
  bool operator!=(const VyFieldValue& other) const { return !(*this == other); }

private:
  // The payload kinds; only file readers set the data type apart from them.
  enum PayloadKind : uint8_t {
    kPayNone,
    kPayLong,
    kPayDouble,
    kPayString,
    kPayDate,
    kPayPoint,
    kPayId,
    kPayBytes
  };
  void clearDatumFlags() { m_flags &= ~uint32_t(kFlagNoValue | kFlagTextFinal); }
  void setEmptyOfType(int32_t type, bool withPoint);
  void readDateRecord(const uint8_t* bytes, uint32_t length, int32_t version);

  PayloadKind m_kind = kPayNone;
  int32_t m_long = 0;
  int64_t m_date = 0;
  double m_xyz[3] = {0.0, 0.0, 0.0};
  VyString m_text;
  VyDbObjectId m_id;
  VyArray<uint8_t> m_bytes;
  int32_t m_dataType = kTypeNone;
  int32_t m_unitType = 0;
  VyString m_format;
  VyString m_valueString;
  uint32_t m_flags = kFlagNoValue | kFlagNew;
};
