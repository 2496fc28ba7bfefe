#include "kit/database/core/VyDbTileModeSwitch.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/runtime/VyString.h"

void vyDbBeginTileModeSwitch(VyDbDatabase* database, bool tileMode) {
  if (!database)
    return;
  VyDbDatabaseImpl* dbi = database->dbImpl();
  const VyString name(u"TILEMODE");
  dbi->notifyHeaderVariableWillChange(database, name);
  dbi->notify_TILEMODE_WillChange(database);
  dbi->m_hvTILEMODE = tileMode;
}

void vyDbFinishTileModeSwitch(VyDbDatabase* database) {
  if (!database)
    return;
  VyDbDatabaseImpl* dbi = database->dbImpl();
  dbi->notifyHeaderVariableChanged(database, VyString(u"TILEMODE"));
  dbi->notify_TILEMODE_Changed(database);
}
