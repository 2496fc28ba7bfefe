#pragma once
// How a drawing enters and leaves a database: the interfaces of the input/output module
// ("WX_DbIO") and of the entity module's whole-database audit ("WX_DbEntities"), both found by name
// among the program's own modules, and the drawing's security parameters.
#include <cstdint>

#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyString.h"

class VyDbAuditInfo;
class VyDbDatabase;
class VyStreamBuf;

// The input/output module. Its module object derives from this class.
class VyDbIOModule : public VyRxModule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbIOModule);

  // Reads the stream into the database; the last word is passed through unused.
  virtual void readFile(VyDbDatabase* database, VyStreamBuf* stream, bool partialLoad,
                        VyDbAuditInfo* audit, const VyString& password, int32_t reserved) = 0;
  // Writes the database: file type 0 DWG, 1 ASCII DXF, 2 binary DXF.
  virtual void writeFile(VyDbDatabase* database, VyStreamBuf* stream, int32_t fileType,
                         int32_t version, bool preview, int32_t dxfPrecision) = 0;
};

// What the entity module offers the whole-database audit and the recovery of a drawing: its
// module object implements this interface besides VyRxModule.
class VyDbEntitiesAuditService {
public:
  virtual ~VyDbEntitiesAuditService() = default;
  // Audits every object of the database; answers the number of objects audited.
  virtual int32_t auditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit) = 0;
  // A new audit information for a recovery (owned by the caller).
  virtual VyDbAuditInfo* newAuditInfo() = 0;
};

// The names under which the two modules are found.
extern const char16_t* const kVyDbIOModuleName;       // "WX_DbIO"
extern const char16_t* const kVyDbEntitiesModuleName; // "WX_DbEntities"

// The module of the name from the running linker's module table (never from a file): the linker's
// file-not-found error when it has no such module, 417 "Null Ptr" when the runtime is not started.
VySmartPtr<VyRxModule> vyDbLoadModuleByName(const char16_t* name);

// The DWG versions a DWG write accepts: 16, 19, 21, 23, 25, 27, 29, 31, 33.
bool vyDbIsWritableDwgVersion(int32_t version);

// The drawing's security parameters. The password is held in a private buffer that is wiped when
// it is replaced or the parameters go away; password() hands out a copy for the moment it is
// needed.
struct VyDbSecurityParams {
  VyDbSecurityParams() = default;
  VyDbSecurityParams(const VyDbSecurityParams& other);
  VyDbSecurityParams& operator=(const VyDbSecurityParams& other);
  ~VyDbSecurityParams();

  uint32_t flags = 0;
  uint32_t providerType = 0;
  VyString providerName;
  uint32_t extra[2] = {0, 0};
  VyString texts[5];

  VyString password() const;
  bool hasPassword() const { return m_passwordLength > 0; }
  void setPassword(const VyString& password);
  // Wipes and forgets the password.
  void clearPassword();

private:
  char16_t* m_pPassword = nullptr;
  int32_t m_passwordLength = 0;
};

// Create and delete the class record "VyDbIOModule" (313 when created twice, 255 when absent).
void vyDbIOModuleRxInit();
void vyDbIOModuleRxUninit();
