// Start and stop of the kit for the dump, and the load of a drawing file into a new database.
#include <filesystem>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/dxf/VyDbDxfAdapters.h"
#include "kit/dxf/VyDbDxfClasses.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/dbio/VyDbIoModules.h"
#include "kit/layouts/VyDbLayoutsModule.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

template <class T> bool drawingDumpInitClass() {
  if (T::desc())
    return false;
  T::rxInit();
  return true;
}

DrawingDumpKit* g_drawingDumpLiveKit = nullptr;

} // namespace

struct DrawingDumpKit::State {
  VyStaticRxObject<RxSystemServicesImpl> services;
  VyDbHostAppServices host;
  VyRxModulePtr entities;
  VyRxModulePtr io;
  bool runtime = false, coreClasses = false, layouts = false;
  bool commonFiler = false, asciiFiler = false, binaryFiler = false;
  bool adapters = false, dxfClasses = false, loader = false;

  // Everything started so far, in reverse order; safe on a half-started state.
  void stop() {
    if (loader)
      vyDbDxfLoaderRxUninit();
    if (dxfClasses)
      vyDbDxfClassesRxUninit();
    if (adapters)
      vyDbDxfAdaptersRxUninit();
    if (binaryFiler)
      VyDbBinaryDxfFilerImpl::rxUninit();
    if (asciiFiler)
      VyDbAsciiDxfFilerImpl::rxUninit();
    if (commonFiler)
      VyDbCommonDxfFilerImpl::rxUninit();
    if (io) {
      io = nullptr;
      if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
        linker->unloadModule(VyString(kVyDbIOModuleName));
    }
    if (entities) {
      entities = nullptr;
      if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
        linker->unloadModule(VyString(kVyDbEntitiesModuleName));
    }
    if (layouts && vyDbLayoutsClassesRegistered())
      vyDbLayoutsUnregisterClasses();
    if (coreClasses)
      vyDbUnregisterCoreClassGroup();
    if (runtime)
      vyrxUninitialize();
    loader = dxfClasses = adapters = binaryFiler = asciiFiler = commonFiler = false;
    layouts = coreClasses = runtime = false;
  }
};

DrawingDumpKit::DrawingDumpKit() {
  if (g_drawingDumpLiveKit)
    throw VyError(eExtendedError, "the drawing kit is started already");
  m_state = std::make_unique<State>();
  State& s = *m_state;
  try {
    if (!vyrxInitialize(&s.services))
      throw VyError(eExtendedError, "the runtime did not start");
    s.runtime = true;
    vyDbRegisterCoreClassGroup();
    s.coreClasses = true;
    vyDbLayoutsRegisterClasses();
    s.layouts = true;
    s.entities =
        vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
    if (!s.entities)
      throw VyError(eExtendedError, "the entity module did not start");
    s.io = vyrxLoadModuleWithEntry(VyString(kVyDbIOModuleName), vyDbIoModuleEntry);
    if (!s.io)
      throw VyError(eExtendedError, "the input/output module did not start");
    s.commonFiler = drawingDumpInitClass<VyDbCommonDxfFilerImpl>();
    s.asciiFiler = drawingDumpInitClass<VyDbAsciiDxfFilerImpl>();
    s.binaryFiler = drawingDumpInitClass<VyDbBinaryDxfFilerImpl>();
    if (!VyDbDxfBase::desc()) {
      vyDbDxfAdaptersRxInit();
      s.adapters = true;
    }
    if (!VyDbProxyEntityWrapper::desc()) {
      vyDbDxfClassesRxInit();
      s.dxfClasses = true;
    }
    if (!VyDbDxfLoader::desc()) {
      vyDbDxfLoaderRxInit();
      s.loader = true;
    }
  } catch (...) {
    s.stop();
    throw;
  }
  g_drawingDumpLiveKit = this;
}

DrawingDumpKit::~DrawingDumpKit() {
  if (g_drawingDumpLiveKit == this)
    g_drawingDumpLiveKit = nullptr;
  m_state->stop();
}

VyDbHostAppServices* DrawingDumpKit::host() const { return &m_state->host; }

VySmartPtr<VyDbDatabase> drawingDumpLoadBytes(const std::string& bytes) {
  if (!g_drawingDumpLiveKit)
    throw VyError(eNotInitializedYet, "the drawing kit is not started");
  if (bytes.size() > 0xFFFFFFFFull)
    throw VyError(eCantOpenFile, "the file is too large");
  VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
  db->setHostServices(g_drawingDumpLiveKit->host());
  VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew();
  if (!bytes.empty())
    stream->writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->rewind();
  // Through the database's read entry, which tells DWG from DXF (ASCII or binary) itself.
  db->readStream(stream.get(), false, nullptr, VyString());
  return db;
}

VySmartPtr<VyDbDatabase> drawingDumpLoad(const std::string& path) {
  if (!g_drawingDumpLiveKit)
    throw VyError(eNotInitializedYet, "the drawing kit is not started");
  // Only regular files: a folder or a device is no drawing, and reading one would not end well.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
    throw VyError(eCantOpenFile, "cannot open %s: not a regular file", path.c_str());
  // Through the kit's own file stream, as the converter opens drawings: the loaders read the
  // file once, with no copy of it in between.
  VySmartPtr<VyStreamBuf> file;
  try {
    file = vyrxSystemServices()->createFile(VyString::fromUtf8(path.c_str()), kVyFileRead,
                                            kVyShareDenyNo, kVyOpenExisting);
  } catch (const VyError& e) {
    throw VyError(eCantOpenFile, "cannot open %s: %s", path.c_str(),
                  e.description().toUtf8().c_str());
  }
  if (!file)
    throw VyError(eCantOpenFile, "cannot open %s", path.c_str());
  VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
  db->setHostServices(g_drawingDumpLiveKit->host());
  db->readStream(file.get(), false, nullptr, VyString());
  return db;
}

std::string drawingDumpErrorLine(const VyError& error) {
  std::string text = error.description().toUtf8();
  std::string out = "error " + std::to_string(static_cast<int>(error.code())) + ": ";
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      out += "; ";
      while (i + 1 < text.size() && text[i + 1] == ' ')
        ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
