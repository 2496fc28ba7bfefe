// Helpers shared by the file forms of objects and table records.
#include "kit/database/objects/VyDbFilingSupport.h"

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyString.h"

bool vyDbDxfEndsFields(int32_t code, bool subclassEnds) {
  if (code == 0 || code == 1001)
    return true;
  return subclassEnds && (code == 100 || code == 101);
}

bool vyDbDxfNextField(VyDbDxfFiler* filer, int32_t& code, bool subclassEnds) {
  code = filer->nextItem();
  if (!vyDbDxfEndsFields(code, subclassEnds))
    return true;
  filer->pushBackItem();
  return false;
}

bool vyDbDxfAtFieldsEnd(VyDbDxfFiler* filer, bool subclassEnds) {
  const int32_t code = filer->nextItem();
  filer->pushBackItem();
  return vyDbDxfEndsFields(code, subclassEnds);
}

void vyDbDxfSkipFields(VyDbDxfFiler* filer, bool subclassEnds) {
  // Every pass consumes one group.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, subclassEnds)) {
  }
}

VyDbAuditInfo* vyDbFilerAuditInfo(const VyDbFiler* filer) {
  if (!filer)
    return nullptr;
  if (VyDbAuditInfo* audit = filer->controllerAuditInfo())
    return audit;
  VyDbDatabase* db = filer->database();
  return db ? db->auditInfo() : nullptr;
}

VyDbHostAppServices* vyDbFilerHostServices(const VyDbFiler* filer) {
  VyDbDatabase* db = filer ? filer->database() : nullptr;
  return db ? db->getHostServices() : vyDbDefaultHostServices();
}

void vyDbReportRepairedValue(const VyDbFiler* filer, const VyDbObject* object,
                             const VyString& value, const VyString& validation,
                             const VyString& fix) {
  if (VyDbAuditInfo* audit = vyDbFilerAuditInfo(filer)) {
    audit->printError(object, value, validation, fix);
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    return;
  }
  VyString text;
  if (object) {
    text = vyDbObjectDescription(object);
    text += u": ";
  }
  text += value;
  vyDbFilerHostServices(filer)->warning(text);
}
