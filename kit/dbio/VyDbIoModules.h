#pragma once
// The modules of the database layer: "WX_Db.dll" (the database as a whole, which starts the core
// and the extension modules), "WX_DbIO" (the file formats: the read and write services and the
// class records of every loader, writer and stream) and "DbCryptModule" (drawing encryption).
// All three are created by entry functions that a program's static module table lists.
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbHostAppServices;
class VyRxSystemServices;

class VyDbIOModuleImpl : public VyDbIOModule {
public:
  void initModule() override;
  void uninitModule() override;
  void readFile(VyDbDatabase* database, VyStreamBuf* stream, bool partialLoad, VyDbAuditInfo* audit,
                const VyString& password, int32_t reserved) override;
  // Not available yet: 3 "Not implemented yet".
  void writeFile(VyDbDatabase* database, VyStreamBuf* stream, int32_t fileType, int32_t version,
                 bool preview, int32_t dxfPrecision) override;

private:
  // The class records this start made (records another start made already are left alone).
  uint32_t m_registered = 0;
};

class VyDwgModule : public VyRxModule {
public:
  static constexpr int kModuleCount = 10;
  // Loads "WX_DbCore.dll" and then the ten modules in order; a module that does not load ends
  // the start with an error naming it (what was loaded before is released again).
  void initModule() override;
  // Releases the ten references in the same order.
  void uninitModule() override;
  // The names of the ten modules, in loading order.
  static const char16_t* moduleNameAt(int index);

private:
  VySmartPtr<VyRxModule> m_modules[kModuleCount];
};

// The drawing-encryption module: started and stopped, offering no service yet (nothing is put
// under the class dictionary's "VyDbCrypt" key, so protected drawings report that they cannot be
// deciphered).
class DbCryptModule : public VyRxModule {
public:
  void initModule() override {}
  void uninitModule() override {}
};

extern const char16_t* const kVyDwgModuleName;     // "WX_Db.dll"
extern const char16_t* const kVyDbCryptModuleName; // "DbCryptModule"

// Entry functions for the static module table.
VyRxModule* vyDbIoModuleEntry(const VyString& moduleName);
VyRxModule* vyDwgModuleEntry(const VyString& moduleName);
VyRxModule* vyDbCryptModuleEntry(const VyString& moduleName);

// Starts the database layer (the first call starts the runtime, the core and "WX_Db.dll") and
// counts the calls; vyUninitialize counts down and stops it all at 0 (255 "Not initialized yet"
// without a start).
void vyInitialize(VyRxSystemServices* services);
void vyUninitialize();
