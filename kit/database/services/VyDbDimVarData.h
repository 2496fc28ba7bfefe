#pragma once
// The value block of the dimension variables: one value of each, as a dimension style record
// keeps them and as the drawing header keeps its current set. A plain value (no virtual
// operations): records and the header embed it and copy it freely.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/services/VyDbDimVarDataList.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbAuditInfo;
class VyDbObject;
class VyResBuf;

class VyDbDimVarData {
public:
  // Every variable at its imperial default; the leading byte 0.
  VyDbDimVarData();
  VyDbDimVarData(const VyDbDimVarData& other) = default;
  VyDbDimVarData& operator=(const VyDbDimVarData& other) = default;
  ~VyDbDimVarData();

  // Every variable at the default of its column; the leading byte stays.
  void setDefaults(bool metric);

  // The leading byte: constructed 0, copied with the block, read by nothing here.
  uint8_t leadingByte() const { return m_leadingByte; }
  void setLeadingByte(uint8_t value) { m_leadingByte = value; }

  // Accessors of every variable: dimadec() / setDimadec(v) and so on.
#define VY_DIMVAR_ACCESSORS(Name, acc, code, Kind, imp, met, check, lo, hi)                        \
  VY_DIMVAR_GET_##Kind acc() const { return static_cast<VY_DIMVAR_GET_##Kind>(m_##Name); }         \
  void set##Name(VY_DIMVAR_SET_##Kind value) { m_##Name = value; }
  VY_DIMVAR_LIST(VY_DIMVAR_ACCESSORS)
#undef VY_DIMVAR_ACCESSORS

  // DIMFIT (group 287) and DIMUNIT (group 270) have no field of their own: they are derived
  // from Dimatfit/Dimtmove and Dimlunit/Dimfrac, and set by splitting into them.
  int16_t dimfit() const;
  void setDimfit(int16_t value);
  int16_t dimunit() const;
  void setDimunit(int16_t value);

  // The variable of the group code as a new extended-data buffer (1070, 1040, 1000 or 1005);
  // null for a code that names no variable.
  VySmartPtr<VyResBuf> getAsXData(int32_t groupCode) const;
  // Sets the variable of the group code from the buffer; codes 5, 6 and 7 set Dimblk, Dimblk1
  // and Dimblk2 from an arrowhead name. Other codes change nothing. A null buffer: 68 "Invalid
  // ResBuf"; a buffer the variable's reader refuses: its error (68, or 122 "No Database" for an
  // id without database); the field is then unchanged.
  void setFromResBuf(int32_t groupCode, const VyResBuf* buffer, VyDbDatabase* database);

  // Checks every variable in list order and reports each invalid value (under the owning
  // record's description, or as a header variable when record is null); when the audit fixes
  // errors the value is set to the default of the drawing's measurement system. Never throws
  // for a bad value: every variable is checked. Without audit information nothing is done.
  void audit(VyDbAuditInfo* audit, VyDbDatabase* database, const VyDbObject* record);
  // The same with the measurement system given (metric: the metric defaults repair).
  void audit(VyDbAuditInfo* audit, VyDbDatabase* database, const VyDbObject* record, bool metric);

private:
  // The database's header-variable accessors reach the fields by their names.
  friend class VyDbDatabase;
  uint8_t m_leadingByte = 0;
#define VY_DIMVAR_FIELD(Name, acc, code, Kind, imp, met, check, lo, hi)                            \
  VY_DIMVAR_FIELD_##Kind m_##Name;
  VY_DIMVAR_LIST(VY_DIMVAR_FIELD)
#undef VY_DIMVAR_FIELD
};

// The number of variables in the block.
constexpr int32_t kVyDbDimVarCount = 0
#define VY_DIMVAR_COUNT(Name, acc, code, Kind, imp, met, check, lo, hi) +1
    VY_DIMVAR_LIST(VY_DIMVAR_COUNT)
#undef VY_DIMVAR_COUNT
    ;

// The id of the arrowhead block named by the buffer's text: the block table record of that
// name, or of the name with a leading "_"; an empty name or "." gives the null id. No database:
// 122 "No Database". A predefined arrowhead that is not yet in the drawing would be made by the
// entities module, which this build does not have: 3 "Not implemented yet".
VyDbObjectId vyDimArrowIdFromResBuf(const VyResBuf* buffer, VyDbDatabase* database);

// The extended-data type codes of the dimension variables: 1000, 1005, 1040, 1070, 1090.
const int16_t* vyXDataTypeCodes();
// The group codes of the header round trip's values: 1, 340, 40, 70, 90, 3.
const int16_t* vyXrecordRoundTripCodes();
