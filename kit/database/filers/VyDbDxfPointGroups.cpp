#include "kit/database/filers/VyDbDxfPointGroups.h"

#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbFilerKind.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

void vyDbDxfReadFirstCoordinate(VyDbDxfFiler* filer, VyGePoint3d& value) {
  if (filer->filerType() == kVyDbBagFiler)
    value = filer->readPoint3d();
  else
    value.x = filer->readDouble();
}

void vyDbDxfReadFirstCoordinate(VyDbDxfFiler* filer, VyGeVector3d& value) {
  if (filer->filerType() == kVyDbBagFiler)
    value = filer->readVector3d();
  else
    value.x = filer->readDouble();
}
