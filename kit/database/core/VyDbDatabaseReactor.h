#pragma once
// The observer of one drawing database. A reactor hears the object events of the database, every
// change of a header variable (once by name, once through the variable's own operation) and the
// end of the database. Every operation does nothing by default, so a reactor overrides only what
// it needs. The database keeps plain pointers to its reactors and never releases them: whoever
// attaches a reactor keeps it alive and detaches it before destroying it.
#include <cstdint>

#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/runtime/VyRxObject.h"

class VyDbDatabase;
class VyDbObject;
class VyString;

class VyDbDatabaseReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDatabaseReactor);

  ~VyDbDatabaseReactor() override;

  virtual void objectAppended(const VyDbDatabase* database, const VyDbObject* object);
  virtual void objectUnAppended(const VyDbDatabase* database, const VyDbObject* object);
  virtual void objectReAppended(const VyDbDatabase* database, const VyDbObject* object);
  virtual void objectOpenedForModify(const VyDbDatabase* database, const VyDbObject* object);
  virtual void objectModified(const VyDbDatabase* database, const VyDbObject* object);
  virtual void objectErased(const VyDbDatabase* database, const VyDbObject* object,
                            bool erased = true);

  // Before a settable header variable changes; the name is in upper case.
  virtual void headerVariableWillChange(const VyDbDatabase* database, const VyString& name);
#define VY_DB_REACTOR_DECLARE_WILL(NAME, TYPE, ACCESS, VALUE)                                      \
  VY_DB_HV_IF_SETTABLE_##ACCESS(                                                                   \
      virtual void headerVar_##NAME##_WillChange(const VyDbDatabase* database);)
  VY_DB_HEADER_VARS(VY_DB_REACTOR_DECLARE_WILL)
#undef VY_DB_REACTOR_DECLARE_WILL

  // After a header variable changed; the name is in upper case.
  virtual void headerVariableChanged(const VyDbDatabase* database, const VyString& name);
#define VY_DB_REACTOR_DECLARE_CHANGED(NAME, TYPE, ACCESS, VALUE)                                   \
  virtual void headerVar_##NAME##_Changed(const VyDbDatabase* database);
  VY_DB_HEADER_VARS(VY_DB_REACTOR_DECLARE_CHANGED)
#undef VY_DB_REACTOR_DECLARE_CHANGED

  // Carries nothing in this system; kept for reactors that pass their own data.
  virtual void auxiliaryNotification(const VyDbDatabase* database, uintptr_t first,
                                     uintptr_t second);
  // The database is about to be destroyed.
  virtual void goodbye(const VyDbDatabase* database);
};
