// Reading, writing and auditing a database through the modules that hold the file formats and the
// entity checks, and the small database accessors that the file code uses.
#include "kit/database/services/VyDbDatabaseIo.h"

#include <cstring>
#include <memory>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/services/VyDbPasswordCache.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyDbIOModule, VyRxModule, nullptr)

void vyDbIOModuleRxInit() { VyDbIOModule::rxInit(); }
void vyDbIOModuleRxUninit() { VyDbIOModule::rxUninit(); }

const char16_t* const kVyDbIOModuleName = u"WX_DbIO";
const char16_t* const kVyDbEntitiesModuleName = u"WX_DbEntities";

namespace {

// A counted holder of the security parameters, so that the implementation record needs no more
// than a runtime object pointer.
class DbIoSecurityHolder : public VyRxObject {
public:
  VyDbSecurityParams m_params;
};

VyDbSecurityParams* dbIoSecurity(const VyDbDatabaseImpl* impl) {
  auto* holder = static_cast<DbIoSecurityHolder*>(impl->m_securityParams.get());
  return holder ? &holder->m_params : nullptr;
}

VyDbIOModule* dbIoModule(VySmartPtr<VyRxModule>& holder) {
  holder = vyDbLoadModuleByName(kVyDbIOModuleName);
  VyDbIOModule* io = VyDbIOModule::cast(holder.get());
  if (!io)
    throw VyError_NotThatKindOfClass(holder->runtimeClass(), VyDbIOModule::desc());
  return io;
}

VyString dbIoFormat(VyDbDatabase* db, int32_t number, ...) {
  va_list args;
  va_start(args, number);
  VyString text = db->getHostServices()->formatMessageV(number, args);
  va_end(args);
  return text;
}

} // namespace

VySmartPtr<VyRxModule> vyDbLoadModuleByName(const char16_t* name) {
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  if (!linker)
    throw VyError(eNullPtr);
  // The linker answers only from the program's own module table; a miss throws its error.
  VySmartPtr<VyRxModule> module = linker->loadModule(VyString(name), false);
  if (!module)
    throw VyError_FileNotFound(VyString(name));
  return module;
}

bool vyDbIsWritableDwgVersion(int32_t version) {
  switch (vyDwgRelease(version)) {
  case VyDwgRelease::kR12:
  case VyDwgRelease::kR13:
  case VyDwgRelease::kR14:
  case VyDwgRelease::k2000:
  case VyDwgRelease::k2004:
  case VyDwgRelease::k2007:
  case VyDwgRelease::k2010:
  case VyDwgRelease::k2013:
  case VyDwgRelease::k2018:
    return true;
  default:
    return false;
  }
}

// ---- Security parameters ----

VyDbSecurityParams::VyDbSecurityParams(const VyDbSecurityParams& other)
    : flags(other.flags), providerType(other.providerType),
      providerName(other.providerName), extra{other.extra[0], other.extra[1]} {
  for (int i = 0; i < 5; ++i)
    texts[i] = other.texts[i];
  if (other.m_pPassword)
    setPassword(other.password());
}

VyDbSecurityParams& VyDbSecurityParams::operator=(const VyDbSecurityParams& other) {
  if (this == &other)
    return *this;
  flags = other.flags;
  providerType = other.providerType;
  providerName = other.providerName;
  extra[0] = other.extra[0];
  extra[1] = other.extra[1];
  for (int i = 0; i < 5; ++i)
    texts[i] = other.texts[i];
  clearPassword();
  if (other.m_pPassword)
    setPassword(other.password());
  return *this;
}

VyDbSecurityParams::~VyDbSecurityParams() { clearPassword(); }

VyString VyDbSecurityParams::password() const {
  return m_pPassword ? VyString(m_pPassword, m_passwordLength) : VyString();
}

void VyDbSecurityParams::setPassword(const VyString& password) {
  clearPassword();
  const int32_t n = password.length();
  if (n <= 0)
    return;
  auto* text = static_cast<char16_t*>(vyAllocMemory(sizeof(char16_t) * (size_t(n) + 1)));
  std::memcpy(text, password.c_str(), sizeof(char16_t) * size_t(n));
  text[n] = 0;
  m_pPassword = text;
  m_passwordLength = n;
}

void VyDbSecurityParams::clearPassword() {
  if (m_pPassword) {
    vyDbSecureZero(m_pPassword, sizeof(char16_t) * (size_t(m_passwordLength) + 1));
    vyFreeMemory(m_pPassword);
  }
  m_pPassword = nullptr;
  m_passwordLength = 0;
}

// ---- Database operations ----

void VyDbDatabase::readStream(VyStreamBuf* stream, bool partialLoad, VyDbAuditInfo* audit,
                              const VyString& password, int32_t reserved) {
  VySmartPtr<VyRxModule> holder;
  VyDbIOModule* io = dbIoModule(holder);
  io->readFile(this, stream, partialLoad, audit, password, reserved);
}

void VyDbDatabase::writeStream(VyStreamBuf* stream, int32_t fileType, int32_t version, bool preview,
                               int32_t dxfPrecision) {
  // Refused before anything reaches the stream.
  if (fileType < 0 || fileType > 2)
    throw VyError(eInvalidInput);
  if (fileType == 0 && !vyDbIsWritableDwgVersion(version))
    throw VyError(eInvalidFileVersion);
  VySmartPtr<VyRxModule> holder;
  VyDbIOModule* io = dbIoModule(holder);
  io->writeFile(this, stream, fileType, version, preview, dxfPrecision);
}

void VyDbDatabase::audit(VyDbAuditInfo* audit) {
  if (!audit)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyRxModule> module = vyDbLoadModuleByName(kVyDbEntitiesModuleName);
  auto* service = dynamic_cast<VyDbEntitiesAuditService*>(module.get());
  if (!service)
    throw VyError_NotThatKindOfClass(module->runtimeClass(), VyRxModule::desc());
  const int32_t audited = service->auditDatabase(this, audit);
  audit->printInfo(dbIoFormat(this, 481, int(audited)));
  audit->printInfo(dbIoFormat(this, 482, int(audit->numErrors()), int(audit->numFixes())));
}

VyString VyDbDatabase::fileName() const { return dbImpl()->m_fileName; }

void VyDbDatabase::setFileName(const VyString& name) { dbImpl()->m_fileName = name; }

bool VyDbDatabase::isPartiallyOpened() const {
  return dbImpl()->m_fileLoader.get() != nullptr && isPartiallyLoaded();
}

void VyDbDatabase::loadAllFromFile() {
  if (VyDbFilerController* loader = fileLoader())
    loader->loadAllObjects();
}

void VyDbDatabase::attachFileLoader(VyDbFilerController* loader) {
  dbImpl()->m_fileLoader = loader;
}

VyDbFilerController* VyDbDatabase::fileLoader() const {
  return static_cast<VyDbFilerController*>(dbImpl()->m_fileLoader.get());
}

void VyDbDatabase::securityParams(VyDbSecurityParams& out) const {
  if (const VyDbSecurityParams* params = dbIoSecurity(dbImpl()))
    out = *params;
  else
    out = VyDbSecurityParams();
}

bool VyDbDatabase::hasPasswordProtection(VyDbSecurityParams& out) const {
  securityParams(out);
  return out.flags != 0 && out.hasPassword();
}

void VyDbDatabase::setSecurityParams(const VyDbSecurityParams& params) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (!impl->m_securityParams)
    impl->m_securityParams =
        VySmartPtr<VyRxObject>(new VyRxObjectImpl<DbIoSecurityHolder>(), kVyRxObjAttach);
  *dbIoSecurity(impl) = params;
}

int32_t VyDbDatabase::isEmr() const { return dbImpl()->m_nIsEmr; }
void VyDbDatabase::setEmr(int32_t emr) { dbImpl()->m_nIsEmr = emr; }
uint32_t VyDbDatabase::optionFlags() const { return dbImpl()->m_nOptionFlags; }
void VyDbDatabase::setOptionFlags(uint32_t flags) { dbImpl()->m_nOptionFlags = flags; }
bool VyDbDatabase::isConverting() const { return dbImpl()->m_bConverting; }
void VyDbDatabase::setConverting(bool on) { dbImpl()->m_bConverting = on; }

VyGePoint3d VyDbDatabase::ucsOriginForView(int32_t viewCode) const {
  const VyDbDatabaseImpl* im = dbImpl();
  switch (viewCode) {
  case 1:
    return im->m_hvUCSORGTOP;
  case 2:
    return im->m_hvUCSORGBOTTOM;
  case 3:
    return im->m_hvUCSORGFRONT;
  case 4:
    return im->m_hvUCSORGBACK;
  case 5:
    return im->m_hvUCSORGLEFT;
  case 6:
    return im->m_hvUCSORGRIGHT;
  default:
    throw VyError(eInvalidInput);
  }
}

VyGePoint3d VyDbDatabase::paperUcsOriginForView(int32_t viewCode) const {
  const VyDbDatabaseImpl* im = dbImpl();
  switch (viewCode) {
  case 1:
    return im->m_hvPUCSORGTOP;
  case 2:
    return im->m_hvPUCSORGBOTTOM;
  case 3:
    return im->m_hvPUCSORGFRONT;
  case 4:
    return im->m_hvPUCSORGBACK;
  case 5:
    return im->m_hvPUCSORGLEFT;
  case 6:
    return im->m_hvPUCSORGRIGHT;
  default:
    throw VyError(eInvalidInput);
  }
}

// ---- Host services: databases from streams ----

namespace {

// An empty database of this host: no default content, imperial.
VySmartPtr<VyDbDatabase> dbIoNewEmptyDatabase(VyDbHostAppServices* host) {
  return vyDbCreateDatabase(host, false, 0);
}

} // namespace

VyRxClass* VyDbHostAppServices::databaseClass() const { return VyDbDatabase::desc(); }

VySmartPtr<VyDbDatabase> VyDbHostAppServices::readStream(VyStreamBuf* stream, int32_t firstOption,
                                                         bool partialLoad,
                                                         const VyString& password) {
  VySmartPtr<VyDbDatabase> db = dbIoNewEmptyDatabase(this);
  db->readStream(stream, partialLoad, nullptr, password, firstOption);
  return db;
}

VySmartPtr<VyDbDatabase> VyDbHostAppServices::recoverStream(VyStreamBuf* stream,
                                                            VyDbAuditInfo* audit,
                                                            const VyString& password) {
  VySmartPtr<VyDbDatabase> db = dbIoNewEmptyDatabase(this);
  // Without audit information the entity module makes one, owned by this call.
  std::unique_ptr<VyDbAuditInfo> owned;
  VySmartPtr<VyRxModule> module;
  if (!audit) {
    module = vyDbLoadModuleByName(kVyDbEntitiesModuleName);
    auto* service = dynamic_cast<VyDbEntitiesAuditService*>(module.get());
    if (!service)
      throw VyError_NotThatKindOfClass(module->runtimeClass(), VyRxModule::desc());
    owned.reset(service->newAuditInfo());
    audit = owned.get();
    if (!audit)
      throw VyError(eNullPtr);
  }
  audit->setFixErrors(true);
  db->readStream(stream, false, audit, password, 0);
  return db;
}

VySmartPtr<VyRxObject> VyDbHostAppServices::historyManager() { return VySmartPtr<VyRxObject>(); }

VySmartPtr<VyRxObject> VyDbHostAppServices::undoDataHandler() { return VySmartPtr<VyRxObject>(); }

VySmartPtr<VyStreamBuf> VyDbHostAppServices::newUndoStream() { return VySmartPtr<VyStreamBuf>(); }

VySmartPtr<VyStreamBuf> VyDbHostAppServices::openHistoryStream(VyDbDatabase* database) {
  VyRxSystemServices* services = vyrxSystemServices();
  if (!database || !services)
    return VySmartPtr<VyStreamBuf>();
  const VyString name = database->fileName();
  if (name.isEmpty())
    return VySmartPtr<VyStreamBuf>();
  const VyString path = name + u".history";
  if (!services->accessFile(path, kVyFileRead | kVyFileWrite))
    return VySmartPtr<VyStreamBuf>();
  try {
    return services->createFile(path, kVyFileRead | kVyFileWrite, 32, kVyOpenExisting);
  } catch (const VyError&) {
    return VySmartPtr<VyStreamBuf>();
  }
}
