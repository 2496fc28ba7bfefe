// The database's layout operations: the layouts library does the work behind the layout manager of
// the database's host.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/runtime/VyString.h"

void VyDbDatabase::setCurrentLayout(const VyDbObjectId& layoutId) {
  vyDbLayoutManagerFor(this)->setCurrentLayout(this, layoutId);
}

void VyDbDatabase::setCurrentLayoutByName(const VyString& name) {
  vyDbLayoutManagerFor(this)->setCurrentLayoutByName(this, name);
}

VyString VyDbDatabase::findActiveLayout(bool allowModel) {
  return vyDbLayoutManagerFor(this)->findActiveLayout(this, allowModel);
}

VyDbObjectId VyDbDatabase::getActiveLayoutBlockId() {
  return vyDbLayoutManagerFor(this)->getActiveLayoutBlockId(this);
}

VyDbObjectId VyDbDatabase::findLayoutNamed(const VyString& name) {
  return vyDbLayoutManagerFor(this)->findLayoutNamed(this, name);
}

void VyDbDatabase::deleteLayout(const VyString& name) {
  vyDbLayoutManagerFor(this)->deleteLayout(this, name);
}

VyDbObjectId VyDbDatabase::createLayout(const VyString& name, VyDbObjectId* blockId) {
  return vyDbLayoutManagerFor(this)->createLayout(this, name, blockId);
}

uint32_t VyDbDatabase::countLayouts() { return vyDbLayoutManagerFor(this)->countLayouts(this); }

void VyDbDatabase::renameLayout(const VyString& oldName, const VyString& newName) {
  vyDbLayoutManagerFor(this)->renameLayout(this, oldName, newName);
}

VyDbObjectId VyDbDatabase::currentLayoutId() {
  return vyDbLayoutManagerFor(this)->currentLayoutId(this);
}
