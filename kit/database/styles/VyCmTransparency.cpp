#include "kit/database/styles/VyCmTransparency.h"

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/runtime/VyError.h"

VyCmTransparency VyCmTransparency::readFromFiler(VyDbDwgFiler* filer) {
  if (!filer)
    throw VyError(eNullObjectPointer);
  VyCmTransparency value;
  value.serializeIn(static_cast<uint32_t>(filer->readInt32()));
  return value;
}
