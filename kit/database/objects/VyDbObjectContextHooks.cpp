// The object data part's hooks for object contexts.
#include "VyDbObject.h"
#include "VyDbObjectImpl.h"

void VyDbObjectImpl::defaultContextDataChanged(VyDbObject*, VyDbObjectContextData*,
                                               VyDbObjectContextData*) {}

void VyDbObjectImpl::annotativeDecomposition(VyDbObject*, bool) {}

bool VyDbObjectImpl::isAnnotativeByXData(const VyDbObject*) const { return false; }
