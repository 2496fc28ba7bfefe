// Audit information: counts and recorded messages.
#include "kit/database/objects/VyDbAuditInfo.h"

#include "kit/database/objects/VyDbObject.h"

VyDbAuditInfo::~VyDbAuditInfo() = default;

void VyDbAuditInfo::countErrorsFound(int32_t n) {
  if (n > 0)
    VyAuditInfo::countErrorsFound(n);
}

void VyDbAuditInfo::countErrorsFixed(int32_t n) {
  if (n > 0)
    VyAuditInfo::countErrorsFixed(n);
}

void VyDbAuditInfo::printError(const VyRxObject* object, const VyString& value,
                               const VyString& validation, const VyString& defaultValue) {
  const VyDbObject* dbObject = dynamic_cast<const VyDbObject*>(object);
  if (!object || dbObject) {
    printError(dbObject, value, validation, defaultValue);
    return;
  }
  VyAuditInfo::printError(object, value, validation, defaultValue);
}

void VyDbAuditInfo::printError(const VyDbObject* object, const VyString& value,
                               const VyString& validation, const VyString& defaultValue) {
  printError(vyDbObjectDescription(object), value, validation, defaultValue);
}

void VyDbAuditInfo::printError(const VyString& name, const VyString& value,
                               const VyString& validation, const VyString& defaultValue) {
  Message message;
  message.name = name;
  message.value = value;
  message.validation = validation;
  message.defaultValue = defaultValue;
  m_messages.append(std::move(message));
}

void VyDbAuditInfo::printInfo(const VyString& text) { m_infoLines.append(text); }
