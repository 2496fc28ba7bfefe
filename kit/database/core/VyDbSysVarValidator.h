#pragma once
// The check record a header-variable setter builds for one call: the variable's name, the
// database and the proposed value. Every check throws VyError_InvalidSysvarValue (5 "Invalid
// input") naming the variable when it refuses; with bounds where the value has a range, without
// them otherwise. A value that is NaN or infinite is refused by every check that has a range or a
// sign to keep: such a value compares as neither inside nor outside and would otherwise pass.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"

class VyDbDatabase;
class VyCmColor;

class VyDbSysVarValidator {
public:
  VyDbSysVarValidator(const char16_t* name, VyDbDatabase* database)
      : m_name(name), m_pDatabase(database) {}
  VyDbSysVarValidator(const char16_t* name, VyDbDatabase* database, const VyDbObjectId& id)
      : m_name(name), m_pDatabase(database), m_id(id) {}

  const char16_t* name() const { return m_name; }
  VyDbDatabase* database() const { return m_pDatabase; }
  const VyDbObjectId& id() const { return m_id; }

  // ---- Numbers ----
  // lower <= value <= upper; refused with the two bounds ("Requires %d or %d only." when they
  // are neighbours, else "Requires an integer between %d and %d.").
  void checkIntRange(int64_t value, int32_t lower, int32_t upper) const;
  // A flag byte: 0 or 1 only.
  void checkFlag(uint8_t value) const { checkIntRange(value, 0, 1); }
  // lower <= value <= upper for reals ("Requires a real between %g and %g.").
  void checkRealRange(double value, double lower, double upper) const;
  // value > 0, finite; refused without bounds.
  void checkAboveZero(double value) const;
  // value >= 0, finite; refused without bounds.
  void checkNotNegative(double value) const;
  // Point display mode: with the 32 and 64 bits cleared, 0 to 4 (so 0-4, 32-36, 64-68, 96-100).
  void checkPointMode(int16_t value) const;
  // Anything but 0.
  void checkNonZero(int32_t value) const;
  // One of the lineweights -3, -2, -1, 0, 5, ... 211.
  void checkLineWeight(int32_t value) const;
  // A colour whose method is not "none".
  void checkColor(const VyCmColor& value) const;
  // ANNOTATIVEDWG: nothing while the database's lock count is above zero, else 0 or 1.
  void checkAnnotativeDwg(int32_t value, int32_t lockCount) const;

  // ---- Ids (of m_id) ----
  // A record of the layer, linetype, dimension style or text style table of the database; the
  // null id is refused.
  void checkLayerRecord() const;
  void checkLinetypeRecord() const;
  void checkDimStyleRecord() const;
  void checkTextStyleRecord() const;
  // Null, or a record of the UCS table.
  void checkUcsRecord() const;
  // Entries of the standard dictionaries (which are made when missing, before the check).
  // The null id is refused for multiline and table styles and passes for plot style names.
  void checkMultilineStyle() const;
  void checkPlotStyleName() const;
  void checkTableStyle() const;
  void checkMLeaderStyle() const;
  void checkMaterial() const;
  void checkVisualStyle() const;
  void checkDetailViewStyle() const;
  void checkSectionViewStyle() const;
  // MLEADERSCALE: finite and not below 0 (further limits from the current multileader style).
  void checkMLeaderScale(double value) const;

  // The refusals themselves.
  [[noreturn]] void refuse() const;
  [[noreturn]] void refuseWithBounds(int32_t lower, int32_t upper) const;
  [[noreturn]] void refuseWithBounds(double lower, double upper) const;

private:
  const char16_t* m_name;
  VyDbDatabase* m_pDatabase;
  VyDbObjectId m_id;
};
