// The checks of the header-variable setters.
#include "kit/database/core/VyDbSysVarValidator.h"

#include <cmath>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/core/VyDbHeaderIdCheck.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/runtime/VyString.h"

namespace {

VyDbHeaderIdCheck sysVarValidatorIdCheck(const VyDbSysVarValidator& v, double value = 0.0) {
  VyDbHeaderIdCheck check;
  check.m_name = v.name();
  check.m_pDatabase = v.database();
  check.m_id = v.id();
  check.m_value = value;
  return check;
}

constexpr int32_t kSysVarValidatorLineWeights[] = {-3, -2, -1, 0,  5,   9,   13,  15,  18,
                                                   20, 25, 30, 35, 40,  50,  53,  60,  70,
                                                   80, 90, 100, 106, 120, 140, 158, 200, 211};

} // namespace

void VyDbSysVarValidator::refuse() const { throw VyError_InvalidSysvarValue(VyString(m_name)); }

void VyDbSysVarValidator::refuseWithBounds(int32_t lower, int32_t upper) const {
  throw VyError_InvalidSysvarValue(VyString(m_name), lower, upper);
}

void VyDbSysVarValidator::refuseWithBounds(double lower, double upper) const {
  throw VyError_InvalidSysvarValue(VyString(m_name), lower, upper);
}

void VyDbSysVarValidator::checkIntRange(int64_t value, int32_t lower, int32_t upper) const {
  if (value < lower || value > upper)
    refuseWithBounds(lower, upper);
}

void VyDbSysVarValidator::checkRealRange(double value, double lower, double upper) const {
  // Written so that a NaN fails too.
  if (!(value >= lower && value <= upper) || std::isinf(value))
    refuseWithBounds(lower, upper);
}

void VyDbSysVarValidator::checkAboveZero(double value) const {
  if (!(value > 0.0) || std::isinf(value))
    refuse();
}

void VyDbSysVarValidator::checkNotNegative(double value) const {
  if (!(value >= 0.0) || std::isinf(value))
    refuse();
}

void VyDbSysVarValidator::checkPointMode(int16_t value) const {
  const int32_t base = int32_t(value) & ~0x60;
  if (base < 0 || base > 4)
    refuse();
}

void VyDbSysVarValidator::checkNonZero(int32_t value) const {
  if (value == 0)
    refuse();
}

void VyDbSysVarValidator::checkLineWeight(int32_t value) const {
  for (int32_t weight : kSysVarValidatorLineWeights)
    if (weight == value)
      return;
  refuse();
}

void VyDbSysVarValidator::checkColor(const VyCmColor& value) const {
  if (value.colorMethod() == VyCmEntityColor::kNone)
    refuse();
}

void VyDbSysVarValidator::checkAnnotativeDwg(int32_t value, int32_t lockCount) const {
  if (lockCount > 0)
    refuse();
  checkIntRange(value, 0, 1);
}

void VyDbSysVarValidator::checkLayerRecord() const { sysVarValidatorIdCheck(*this).checkLayer(); }
void VyDbSysVarValidator::checkLinetypeRecord() const {
  sysVarValidatorIdCheck(*this).checkLinetype();
}
void VyDbSysVarValidator::checkDimStyleRecord() const {
  sysVarValidatorIdCheck(*this).checkDimStyle();
}
void VyDbSysVarValidator::checkTextStyleRecord() const {
  sysVarValidatorIdCheck(*this).checkTextStyle();
}
void VyDbSysVarValidator::checkUcsRecord() const {
  // A null id names no UCS and needs no table.
  if (m_id.isNull())
    return;
  sysVarValidatorIdCheck(*this).checkUcs();
}
void VyDbSysVarValidator::checkMultilineStyle() const {
  sysVarValidatorIdCheck(*this).checkMlineStyle();
}
void VyDbSysVarValidator::checkPlotStyleName() const {
  // The null id passes before any dictionary is looked up (or made).
  if (m_id.isNull())
    return;
  sysVarValidatorIdCheck(*this).checkPlotStyleName();
}
void VyDbSysVarValidator::checkTableStyle() const {
  sysVarValidatorIdCheck(*this).checkTableStyle();
}
void VyDbSysVarValidator::checkMLeaderStyle() const {
  sysVarValidatorIdCheck(*this).checkMLeaderStyle();
}
void VyDbSysVarValidator::checkMaterial() const { sysVarValidatorIdCheck(*this).checkMaterial(); }
void VyDbSysVarValidator::checkVisualStyle() const {
  sysVarValidatorIdCheck(*this).checkVisualStyle();
}
void VyDbSysVarValidator::checkDetailViewStyle() const {
  sysVarValidatorIdCheck(*this).checkDetailViewStyle();
}
void VyDbSysVarValidator::checkSectionViewStyle() const {
  sysVarValidatorIdCheck(*this).checkSectionViewStyle();
}
void VyDbSysVarValidator::checkMLeaderScale(double value) const {
  sysVarValidatorIdCheck(*this, value).checkMLeaderScale();
}
