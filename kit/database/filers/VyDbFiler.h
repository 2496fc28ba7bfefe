#pragma once
// The common base of every filer: the kind of filer, the database and DWG version of the data
// being filed, and the controller that drives a whole read or write.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbFilerKind.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"

class VyDbDatabase;
class VyDbFilerController;
class VyDbAuditInfo;

// The DWG version and maintenance version a filer reports when nothing says otherwise.
constexpr int32_t kVyDbFilerDefaultVersion = vyDwgNumber(VyDwgRelease::k2018);
constexpr int32_t kVyDbFilerDefaultMaintenance = vyDwgMaintenanceOf(VyDwgRelease::k2018);

class VyDbFiler : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbFiler);

  // The filer's state; concrete filers answer, the base throws 4 "Not applicable".
  virtual VyResult filerStatus() const;
  virtual void resetFilerStatus();
  virtual VyDbFilerKind filerType() const = 0;
  // The database the data belongs to; null without a controller.
  virtual VyDbDatabase* database() const;
  // The DWG version of the data (and its maintenance version through the out value); without a
  // controller 33 and 55.
  virtual int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const;
  // The base keeps no controller: attaching one throws 4, and it reports none.
  virtual void setController(VyDbFilerController* controller);
  virtual VyDbFilerController* controller() const;

  VyDbFilerKind filerKind() const { return filerType(); }
  int32_t fileVersion(int32_t* maintenanceOut = nullptr) const {
    return dwgVersion(maintenanceOut);
  }
  // The audit information of the controller; null without a controller or audit.
  VyDbAuditInfo* controllerAuditInfo() const;
};
