#include "kit/database/core/VyDbWarnOnce.h"

#include <mutex>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyString.h"

bool vyDbWarnOnce(VyDbDatabase* database, const VyString& text) {
  if (!database)
    return false;
  VyDbDatabaseImpl* impl = database->dbImpl();
  {
    std::lock_guard<std::mutex> guard(impl->m_warnedOnceMutex);
    for (const VyString& warned : impl->m_warnedOnce)
      if (warned == text)
        return false;
    impl->m_warnedOnce.append(text);
  }
  VyDbHostAppServices* host = database->getHostServices();
  if (!host)
    host = vyDbDefaultHostServices();
  if (host)
    host->warning(text);
  return host != nullptr;
}
