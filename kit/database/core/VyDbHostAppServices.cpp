// The host services of this program: message texts from the kit's table, warnings kept in order.
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyRxClass.h"

#include "kit/database/core/VyDbDatabaseCreate.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/services/VyDbPasswordCache.h"
#include "kit/database/services/VyDbProductInfo.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResultTable.h"

VY_RX_DEFINE_MEMBERS(VyDbHostAppServices, VyDbBaseHostAppServices, nullptr)

void vyDbHostAppServicesRxInit() {
  VyRxClass* parent = VyDbBaseHostAppServices::desc();
  vyrxInitClass(VyDbHostAppServices::g_pDesc, u"VyDbHostAppServices",
                parent ? parent : VyRxObject::desc());
}

void vyDbHostAppServicesRxUninit() { vyrxUninitClass(VyDbHostAppServices::g_pDesc); }

VyDbHostAppServices::VyDbHostAppServices()
#define VY_DB_HOST_VAR_INIT(Type, Param, Name, Default) m_##Name(Default),
    : VY_DB_HOST_VARS(VY_DB_HOST_VAR_INIT) m_MtMode(1), m_NegativeHandlesReserved(0),
      VY_DB_HOST_PLAIN_VARS(VY_DB_HOST_VAR_INIT) m_warnings() {
}
#undef VY_DB_HOST_VAR_INIT

VyDbHostAppServices::~VyDbHostAppServices() {
  if (m_pPasswordCache) {
    // The cache may outlive this host through other references; its secrets must not.
    m_pPasswordCache->clear();
    m_pPasswordCache->releaseReference();
    m_pPasswordCache = nullptr;
  }
  vyDbForgetLayoutManager(this);
}

VyString VyDbHostAppServices::productName() const { return vyDbProductInfo().productName(); }
VyString VyDbHostAppServices::companyName() const { return vyDbProductInfo().companyName(); }
VyString VyDbHostAppServices::releaseVersionText() const { return vyDbProductInfo().releaseText(); }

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
  if (m_warnings.length() < kKeptWarnings)
    m_warnings.append(text);
  else
    ++m_droppedWarnings;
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

void VyDbHostAppServices::warning(const char16_t*, const VyString& text) { warning(text); }

void VyDbHostAppServices::warningCode(int32_t code) { warning(nullptr, formatMessage(code)); }

void VyDbHostAppServices::warningForCode(const char16_t* context, int32_t code) {
  warning(context, formatMessage(code));
}

void VyDbHostAppServices::warningForObject(const char16_t* context, int32_t code,
                                           const VyDbObjectId& id) {
  VyString text = formatMessage(code);
  if (!id.isNull()) {
    text += u"\n";
    // As in warning(number, id): only an object already in memory is described; warnings come
    // from the middle of loads, where opening another object is not safe.
    VyDbStub* stub = id.stub();
    VyDbObject* object = stub ? stub->loadedObject() : nullptr;
    text += object ? vyDbObjectDescription(object) : vyDbIdToHandleText(id);
  }
  warning(context, text);
}

VyString VyDbHostAppServices::unsupportedMarkerText() const { return VyString(u"*unsupported*"); }

int32_t VyDbHostAppServices::threadCountFor(int32_t) const { return 1; }

bool VyDbHostAppServices::getPassword(const VyString&, bool, VyString&) { return false; }

VySmartPtr<VyPwdCache> VyDbHostAppServices::passwordCache() {
  std::lock_guard<std::mutex> guard(m_passwordCacheLock);
  if (!m_pPasswordCache) {
    VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
    m_pPasswordCache = cache.detach();
  }
  return VySmartPtr<VyPwdCache>(m_pPasswordCache);
}

VySmartPtr<VyDbLayoutManager> VyDbHostAppServices::layoutManager() {
  return vyDbLayoutManagerOf(this);
}

void VyDbHostAppServices::clearPasswordCache() {
  std::lock_guard<std::mutex> guard(m_passwordCacheLock);
  if (m_pPasswordCache)
    m_pPasswordCache->clear();
}

void VyDbHostAppServices::thumbnailSize(uint32_t& width, uint32_t& height) const {
  static constexpr uint32_t kHostThumbSizes[9] = {64, 128, 256, 512, 1024, 1440, 1600, 1920, 2560};
  // Read as unsigned, so negative values land above 8 and take the largest size.
  uint32_t index = static_cast<uint16_t>(getTHUMBSIZE());
  if (index > 8)
    index = 8;
  width = height = kHostThumbSizes[index];
}

VyString VyDbHostAppServices::auditGeneratedName(const VyDbObjectId& id) const {
  VyString text = formatMessage(eWxAuditGenerated);
  text += u"_";
  text += vyDbIdToHandleText(id);
  return text;
}

VyString VyDbHostAppServices::auditGeneratedName(const VyDbObject* object) const {
  if (!object || !object->isReadEnabled())
    throw VyError(eNotOpenedForRead);
  return auditGeneratedName(object->objectId());
}

VyArray<VyString> VyDbHostAppServices::warnings() const {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  return m_warnings;
}

int64_t VyDbHostAppServices::droppedWarningCount() const {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  return m_droppedWarnings;
}

void VyDbHostAppServices::clearWarnings() {
  std::lock_guard<std::mutex> guard(m_warningsLock);
  m_warnings.clear();
  m_droppedWarnings = 0;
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

VySmartPtr<VyDbDatabase> VyDbHostAppServices::createDatabase(bool createDefaults,
                                                             int32_t measurement) {
  return vyDbCreateDatabase(this, createDefaults, measurement);
}

// ---- Progress meter -----------------------------------------------------------------------------

void VyDbHostAppProgressMeter::start(const VyString& displayText) {
  m_displayText = displayText;
  m_position = 0;
  ++m_starts;
  m_bRunning = true;
}

void VyDbHostAppProgressMeter::stop() { m_bRunning = false; }

void VyDbHostAppProgressMeter::meterProgress() {
  if (m_limit <= 0 || m_position < m_limit)
    ++m_position;
}

void VyDbHostAppProgressMeter::setLimit(int32_t max) { m_limit = max; }
