// The name rules, the element list and the audit of a multiline style.
#include "kit/entities/multilines/VyDbMlineStyleImpl.h"

#include <numbers>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/runtime/VyError.h"

bool VyDbMlineStyleImpl::isValidName(const VyString& name) {
  return name.length() <= kMaxNameLength && name.find(u' ') < 0;
}

VyString VyDbMlineStyleImpl::repairedName(const VyString& name) {
  VyString repaired = name.length() > kMaxNameLength ? name.left(kMaxNameLength) : name;
  repaired.replace(u' ', u'_');
  return repaired;
}

namespace {

// A key free for the style: absent, or already the style's own entry.
bool mlStyleKeyFree(const VyDbDictionary* dict, const VyString& key, const VyDbObjectId& own) {
  const VyDbObjectId held = dict->getIdByKey(key);
  return held.isNull() || held == own;
}

} // namespace

void VyDbMlineStyleImpl::checkName(VyDbMlineStyle* style, VyDbAuditInfo* audit) {
  if (isValidName(m_name))
    return;
  if (audit) {
    audit->countErrorsFound(1);
    if (audit->fixErrors())
      audit->countErrorsFixed(1);
    VyString value;
    value.format(u"MLineStyle name \"%ls\"", m_name.c_str());
    audit->printError(style, value, VyString(u"Invalid"), VyString(u"Repaired"));
    if (!audit->fixErrors())
      return;
  }
  const VyString base = repairedName(m_name);
  VySmartPtr<VyDbObject> owner =
      m_id.isNull() ? VySmartPtr<VyDbObject>() : style->ownerId().tryOpenObject(kVyDbForWrite);
  if (!owner) {
    m_name = base;
    return;
  }
  VyDbDictionary* dict = VyDbDictionary::cast(owner.get());
  if (!dict)
    throw VyError_NotThatKindOfClass(owner->runtimeClass(), VyDbDictionary::desc());
  // A taken key gets a number: appended while the result stays below 31 characters, else in
  // place of the last characters of the base.
  VyString candidate = base;
  for (int32_t n = 0; !mlStyleKeyFree(dict, candidate, m_id); ++n) {
    VyString digits;
    digits.format(u"%d", n);
    if (base.length() + digits.length() < kMaxNameLength)
      candidate = base + digits;
    else
      candidate = base.left(base.length() - digits.length()) + digits;
  }
  VyString oldKey = dict->keyOfId(m_id);
  if (oldKey.isEmpty())
    oldKey = m_name;
  if (oldKey != candidate)
    dict->renameEntry(oldKey, candidate);
  m_name = candidate;
}

int32_t VyDbMlineStyleImpl::insertElement(double offset, const VyCmColor& color,
                                          const VyDbObjectId& linetypeId, bool sorted) {
  uint32_t at = m_elements.length();
  if (sorted) {
    at = 0;
    while (at < m_elements.length() && m_elements[at].offset > offset)
      ++at;
  }
  VyDbMlineStyleElement element;
  element.color = color;
  element.linetypeId = linetypeId;
  element.offset = offset;
  m_elements.insertAt(at, element);
  return int32_t(at);
}

namespace {

constexpr double kMlStyleMinAngle = 10.0;
constexpr double kMlStyleMaxAngle = 170.0;

// One cap angle outside 10..170 degrees: reported, and set to 90 degrees when fixing.
bool mlStyleAuditAngle(VyDbMlineStyle* style, VyDbAuditInfo* audit, const char16_t* what,
                       double& angle) {
  const double degrees = angle / std::numbers::pi * 180.0;
  if (degrees >= kMlStyleMinAngle && degrees <= kMlStyleMaxAngle)
    return false;
  VyString value, validation, fix;
  value.format(u"%ls %g", what, degrees);
  validation.format(u"Not %f..%f degrees", kMlStyleMinAngle, kMlStyleMaxAngle);
  fix.format(u"Set to %f degrees", 90.0);
  audit->printError(style, value, validation, fix);
  if (audit->fixErrors())
    angle = std::numbers::pi / 2;
  return true;
}

} // namespace

void VyDbMlineStyleImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbObjectImpl::auditObject(object, audit);
  if (!audit)
    return;
  VyDbMlineStyle* style = static_cast<VyDbMlineStyle*>(object);
  const bool fix = audit->fixErrors();
  int32_t found = 0;
  found += mlStyleAuditAngle(style, audit, u"Start angle", m_startAngle);
  found += mlStyleAuditAngle(style, audit, u"End angle", m_endAngle);

  VyDbObjectId byLayer;
  if (m_pDatabase)
    byLayer = m_pDatabase->byLayerLinetypeId();
  if (m_elements.isEmpty()) {
    ++found;
    VyString value, validation, repair;
    value.format(u"Segments amount %d", 0);
    validation.format(u"Not %d..%d", 1, 16);
    repair.format(u"Set to %d", 1);
    audit->printError(style, value, validation, repair);
    if (fix)
      insertElement(0.0, VyCmColor(VyCmEntityColor::kByLayer), byLayer, false);
  }
  for (uint32_t i = 0; i < m_elements.length(); ++i) {
    VyDbMlineStyleElement& e = m_elements[i];
    if (e.linetypeId.tryOpenObject(kVyDbForRead))
      continue;
    ++found;
    // The handle goes in parentheses; a null id is "(0)" already.
    VyString handle = vyDbIdToHandleText(e.linetypeId);
    if (!e.linetypeId.isNull())
      handle = VyString(u"(") + handle + VyString(u")");
    VyString value;
    value.format(u"Element(%d) lineType Id %ls", int32_t(i), handle.c_str());
    audit->printError(style, value, VyString(u"Invalid"), VyString(u"ByLayer"));
    if (fix)
      e.linetypeId = byLayer;
  }
  if (found) {
    audit->countErrorsFound(found);
    if (fix)
      audit->countErrorsFixed(found);
  }
  checkName(style, audit);
}
