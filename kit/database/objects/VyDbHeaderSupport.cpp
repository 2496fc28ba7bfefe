// The header variables whose values the database works out: the current annotation scale.
#include "VyDbAnnotationScale.h"
#include "VyDbDatabase.h"
#include "VyDbDatabaseImpl.h"

VySmartPtr<VyDbAnnotationScale> VyDbDatabase::getCANNOSCALE() const {
  return const_cast<VyDbDatabase*>(this)->currentAnnotationScale();
}

void VyDbDatabase::setCANNOSCALE(VyDbAnnotationScale* value) { setCurrentAnnotationScale(value); }

