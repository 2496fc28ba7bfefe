// TILEMODE's setter switches layouts: the variable says which space is current.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHeaderVarSetters.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VySmartPtr.h"

namespace {

// The database whose TILEMODE the layout manager is switching on this thread.
thread_local VyDbDatabase* t_hvTileModeSwitching = nullptr;

} // namespace

bool vyDbSwitchLayoutForTileMode(VyDbDatabase* db, bool on) {
  if (t_hvTileModeSwitching == db)
    return false;
  if (VyDbLayoutManager::desc() == nullptr || db->blockTableId().isNull())
    return false;
  VySmartPtr<VyDbLayoutManager> manager = vyDbLayoutManagerFor(db);
  if (!manager)
    return false;
  const VyDbObjectId block = on ? db->modelSpaceId() : db->paperSpaceVportId();
  if (block.isNull())
    return false;
  const VyDbObjectId layout = manager->layoutIdOfBlock(db, block);
  if (layout.isNull())
    return false;
  struct Restore {
    VyDbDatabase* previous;
    ~Restore() { t_hvTileModeSwitching = previous; }
  } restore{t_hvTileModeSwitching};
  t_hvTileModeSwitching = db;
  manager->setCurrentLayout(db, layout);
  return true;
}
