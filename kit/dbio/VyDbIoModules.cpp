// The database module, the input/output module and the drawing-encryption module, and the start
// and stop of the database layer.
#include "kit/dbio/VyDbIoModules.h"

#include <atomic>
#include <mutex>

#include "kit/database/core/VyDbCoreModule.h"
#include "kit/dxf/VyDbDxfAdapters.h"
#include "kit/dxf/VyDbDxfClasses.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/dbio/VyDbIoReadEntry.h"
#include "kit/dwg/datastorage/VyDsFileController.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"
#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"
#include "kit/dwg/r2004/VyDwgR18PagedStream.h"
#include "kit/dwg/r2007/VyDwgR21FileLoader.h"
#include "kit/dwg/r2004/VyDwgR24FileLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/dwg/controller/VyStreamWithCrc.h"
#include "kit/dwg/r2004/VyStreamWithCrc32.h"

const char16_t* const kVyDwgModuleName = u"WX_Db.dll";
const char16_t* const kVyDbCryptModuleName = u"DbCryptModule";

namespace {

// The class-record groups of the input/output module, in registration order. A group whose
// record exists already (registered by an earlier start of the same classes) is not registered
// again, and this start then leaves it to its owner at the stop.
struct IoModuleClassGroup {
  VyRxClass* (*present)();
  void (*init)();
  void (*uninit)();
};

const IoModuleClassGroup kIoModuleClassGroups[] = {
    {[] { return VyDbDxfBase::desc(); }, vyDbDxfAdaptersRxInit, vyDbDxfAdaptersRxUninit},
    {[] { return VyDbProxyEntityWrapper::desc(); }, vyDbDxfClassesRxInit, vyDbDxfClassesRxUninit},
    {[] { return VyDwgFileController::desc(); }, vyDwgFileControllerRxInit,
     vyDwgFileControllerRxUninit},
    {[] { return VyStreamWithCrc::desc(); }, vyStreamWithCrcRxInit, vyStreamWithCrcRxUninit},
    {[] { return VyDwgInController::desc(); }, vyDwgInControllerRxInit, vyDwgInControllerRxUninit},
    {[] { return VyDwgFileLoader::desc(); }, vyDwgFileLoaderRxInit, vyDwgFileLoaderRxUninit},
    {[] { return VyDwgR18FileLoader::desc(); }, vyDwgR18FileLoaderRxInit,
     vyDwgR18FileLoaderRxUninit},
    {[] { return VyDwgR24FileLoader::desc(); }, vyDwgR24FileLoaderRxInit,
     vyDwgR24FileLoaderRxUninit},
    {[] { return VyDwgR21FileLoader::desc(); }, vyDwgR21FileLoaderRxInit,
     vyDwgR21FileLoaderRxUninit},
    {[] { return VyDbDxfLoader::desc(); }, vyDbDxfLoaderRxInit, vyDbDxfLoaderRxUninit},
    {[] { return VyDbAsciiDxfFilerImpl::desc(); }, vyDbDxfFilersRxInit, vyDbDxfFilersRxUninit},
    {[] { return VyDwgFileStream::desc(); }, vyDwgFileStreamsRxInit, vyDwgFileStreamsRxUninit},
    {[] { return VyDwgR18PagedStream::desc(); }, [] { VyDwgR18PagedStream::rxInit(); },
     [] { VyDwgR18PagedStream::rxUninit(); }},
    {[] { return VyStreamWithCrc32::desc(); }, [] { VyStreamWithCrc32::rxInit(); },
     [] { VyStreamWithCrc32::rxUninit(); }},
    {[] { return VyDs::FileController::desc(); }, vyDsRegisterClasses, vyDsUnregisterClasses},
};
constexpr int kIoModuleClassGroupCount =
    int(sizeof(kIoModuleClassGroups) / sizeof(kIoModuleClassGroups[0]));

// The ten modules of the database module, with the entry of those this program builds in; the
// others come only from the program's module table.
struct DwgModuleRow {
  const char16_t* name;
  VyRxModuleEntryFunc entry;
};

const DwgModuleRow kDwgModuleRows[VyDwgModule::kModuleCount] = {
    {u"WX_DbEntities.nx", vyDbEntitiesModuleCreate},
    {u"SCENEOE.nx", nullptr},
    {u"ACCAMERA.nx", nullptr},
    {u"WX_DbIO.nx", vyDbIoModuleEntry},
    {u"ISM.nx", nullptr},
    {u"WipeOut.nx", nullptr},
    {u"RText.nx", nullptr},
    {u"ATEXT.nx", nullptr},
    {u"AcMPolygonObj15.nx", nullptr},
    {u"DbCryptModule", vyDbCryptModuleEntry},
};

VySmartPtr<VyRxModule> dwgModuleLoad(const DwgModuleRow& row) {
  try {
    VySmartPtr<VyRxModule> module;
    if (row.entry) {
      module = vyrxLoadModuleWithEntry(VyString(row.name), row.entry);
    } else {
      VyRxDynamicLinker* linker = vyrxDynamicLinker();
      if (!linker)
        throw VyError(eNullPtr);
      module = linker->loadModule(VyString(row.name), false);
    }
    if (!module)
      throw VyError(eLoadFailed);
    return module;
  } catch (const VyError& e) {
    throw VyError(e.code() == eExtendedError ? eLoadFailed : e.code(),
                  "The database layer cannot start: module \"%ls\" did not load (%ls)", row.name,
                  e.description());
  }
}

// The database layer's start count and module.
std::mutex g_dbLayerLock;
int32_t g_dbLayerStarts = 0;
VySmartPtr<VyRxModule> g_dbLayerModule;

} // namespace

// ---- Input/output module ----

void VyDbIOModuleImpl::initModule() {
  m_registered = 0;
  try {
    for (int i = 0; i < kIoModuleClassGroupCount; ++i) {
      if (kIoModuleClassGroups[i].present())
        continue;
      kIoModuleClassGroups[i].init();
      m_registered |= 1u << i;
    }
  } catch (...) {
    uninitModule();
    throw;
  }
}

void VyDbIOModuleImpl::uninitModule() {
  for (int i = 0; i < kIoModuleClassGroupCount; ++i) {
    if (m_registered & (1u << i)) {
      m_registered &= ~(1u << i);
      kIoModuleClassGroups[i].uninit();
    }
  }
}

void VyDbIOModuleImpl::readFile(VyDbDatabase* database, VyStreamBuf* stream, bool partialLoad,
                                VyDbAuditInfo* audit, const VyString& password, int32_t reserved) {
  vyDbIoReadDatabase(database, stream, partialLoad, audit, password, reserved);
}

void VyDbIOModuleImpl::writeFile(VyDbDatabase*, VyStreamBuf*, int32_t, int32_t, bool, int32_t) {
  throw VyError(eNotImplementedYet, "Writing drawings is not available yet");
}

VyRxModule* vyDbIoModuleEntry(const VyString& moduleName) {
  return VyRxStaticModule<VyDbIOModuleImpl>::createModule(moduleName);
}

// ---- Database module ----

const char16_t* VyDwgModule::moduleNameAt(int index) {
  return index >= 0 && index < kModuleCount ? kDwgModuleRows[index].name : nullptr;
}

void VyDwgModule::initModule() {
  // The core module stays loaded through the runtime's own reference; none is kept here.
  vyrxLoadModuleWithEntry(VyString(kVyDbCoreModuleName), vyDbCoreModuleEntry);
  try {
    for (int i = 0; i < kModuleCount; ++i)
      m_modules[i] = dwgModuleLoad(kDwgModuleRows[i]);
  } catch (...) {
    uninitModule();
    throw;
  }
}

void VyDwgModule::uninitModule() {
  for (VySmartPtr<VyRxModule>& module : m_modules)
    module = nullptr;
}

VyRxModule* vyDwgModuleEntry(const VyString& moduleName) {
  return VyRxStaticModule<VyDwgModule>::createModule(moduleName);
}

VyRxModule* vyDbCryptModuleEntry(const VyString& moduleName) {
  return VyRxStaticModule<DbCryptModule>::createModule(moduleName);
}

// ---- Start and stop of the database layer ----

void vyInitialize(VyRxSystemServices* services) {
  std::lock_guard<std::mutex> lock(g_dbLayerLock);
  if (!g_dbLayerModule) {
    vyDbCoreInitialize(services);
    try {
      g_dbLayerModule = vyrxLoadModuleWithEntry(VyString(kVyDwgModuleName), vyDwgModuleEntry);
      if (!g_dbLayerModule)
        throw VyError(eLoadFailed, "The database module \"%ls\" did not load", kVyDwgModuleName);
    } catch (...) {
      g_dbLayerModule = nullptr;
      if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
        linker->unloadModule(VyString(kVyDwgModuleName));
      vyDbCoreUninitialize();
      throw;
    }
  } else {
    g_dbLayerModule->addReference();
  }
  ++g_dbLayerStarts;
}

void vyUninitialize() {
  std::lock_guard<std::mutex> lock(g_dbLayerLock);
  if (g_dbLayerStarts == 0 || !g_dbLayerModule)
    throw VyError(eNotInitializedYet);
  if (--g_dbLayerStarts > 0) {
    g_dbLayerModule->releaseReference();
    return;
  }
  g_dbLayerModule = nullptr;
  if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
    linker->unloadModule(VyString(kVyDwgModuleName));
  vyDbCoreUninitialize();
}
