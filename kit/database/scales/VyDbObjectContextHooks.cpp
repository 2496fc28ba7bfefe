// The object data part's hooks for object contexts.
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"

// The marker walk lives with the other extended-data markers of the context protocol.
bool vyDbCtxIsAnnotativeByXData(const VyDbObject* object);

void VyDbObjectImpl::defaultContextDataChanged(VyDbObject*, VyDbObjectContextData*,
                                               VyDbObjectContextData*) {}

void VyDbObjectImpl::annotativeDecomposition(VyDbObject*, bool) {}

bool VyDbObjectImpl::isAnnotativeByXData(const VyDbObject* object) const {
  return vyDbCtxIsAnnotativeByXData(object);
}
