// The host services of this program: message texts from the kit's table, warnings kept in order.
#include "VyDbHostAppServices.h"

#include "VyDbDatabase.h"
#include "VyDbDatabaseImpl.h"
#include "VyDbObject.h"
#include "VyDbStub.h"
#include "VyResultTable.h"

VyDbHostAppServices::~VyDbHostAppServices() = default;

VyString VyDbHostAppServices::formatMessage(int32_t number, ...) const {
  va_list args;
  va_start(args, number);
  VyString text = formatMessageV(number, args);
  va_end(args);
  return text;
}

VyString VyDbHostAppServices::formatMessageV(int32_t number, va_list args) const {
  const char16_t* pattern = vyResultText(number);
  if (!pattern)
    return vyResultMessage(number);
  VyString text;
  text.formatV(pattern, args);
  return text;
}

void VyDbHostAppServices::warning(const VyString& text) {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  m_warnings.append(text);
}

void VyDbHostAppServices::warning(int32_t number, const VyDbObjectId& id) {
  VyString text = vyResultMessage(number);
  text += u" ";
  // The description of the object when it is in memory; its handle otherwise (no open here:
  // warnings come from the middle of loads and repairs).
  VyDbStub* stub = id.stub();
  VyDbObject* object = stub ? stub->loadedObject() : nullptr;
  text += object ? vyDbObjectDescription(object) : vyDbIdToHandleText(id);
  warning(text);
}

VyArray<VyString> VyDbHostAppServices::warnings() const {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  return m_warnings;
}

void VyDbHostAppServices::clearWarnings() {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  m_warnings.clear();
}

VyDbHostAppServices* vyDbDefaultHostServices() {
  // Lives as long as the process: databases may still ask for it while statics go away.
  static VyDbHostAppServices* s_pDefault = new VyDbHostAppServices();
  return s_pDefault;
}

VyDbHostAppServices* VyDbDatabase::getHostServices() const {
  VyDbHostAppServices* services = dbImpl()->m_pHostServices;
  return services ? services : vyDbDefaultHostServices();
}

void VyDbDatabase::setHostServices(VyDbHostAppServices* services) {
  dbImpl()->m_pHostServices = services;
}
