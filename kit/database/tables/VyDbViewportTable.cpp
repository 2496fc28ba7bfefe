// The viewport table's own rules: duplicate names, the active record, round-trip names; and the
// overflow-free division of the viewport scale.
#include "VyDbViewportTable.h"

#include <cmath>

#include "VyDbDatabase.h"
#include "VyDbSymbolTableImpl.h"
#include "VyDbSymbolTables.h"
#include "VyDbViewportTableRecord.h"
#include "VyDbViewportTableRecordImpl.h"
#include "VyError.h"
#include "VyRxClass.h"

VyDbObjectId vyDbViewportActiveRecordId(const VyDbViewportTable* table) {
  table->checkReadable();
  VySmartPtr<VyDbSymbolTableIterator> it = table->createIterator(true, true);
  // One step per item: the walk ends with the items.
  for (; !it->done(); it->step(true, true)) {
    const VyDbObjectId id = it->recordId();
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (rec && rec->recordImpl()->name().iCompare(u"*Active") == 0)
      return id;
  }
  return VyDbObjectId();
}

void vyDbViewportSetActiveRecord(VyDbViewportTable* table, const VyDbObjectId& id) {
  if (!id.isNull() && id == vyDbViewportActiveRecordId(table))
    return;
  if (id.isNull() || !table->containsId(id))
    throw VyError(eKeyNotFound);
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  if (!VyDbViewportTableRecord::cast(obj.get()))
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbViewportTableRecord::desc());
  table->checkWritable();
  table->moveToFront(id);
  table->markUnsorted();
}

VyDbObjectId vyDbViewportTableAdd(VyDbViewportTable* table, VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  if (!VyDbViewportTableRecord::cast(record))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbViewportTableRecord::desc());
  VyDbDatabase* db = table->database();
  if (!db)
    throw VyError(static_cast<VyResult>(122));
  const VyString name = record->recordImpl()->name();
  if (name.isEmpty())
    throw VyError(static_cast<VyResult>(106));
  table->checkWritable();
  VyDbSymbolTableImpl* d = table->tableImpl();
  int32_t pos = 0;
  // Duplicates go beside the records of the same name.
  d->findRecord(name, pos, false);
  VyDbObjectId id;
  if (record->isDatabaseResident()) {
    id = record->objectId();
    record->setOwnerId(table->objectId());
  } else {
    id = db->registerObject(record, table->objectId());
  }
  d->insertSorted(id, pos);
  return id;
}

VyString vyDbViewportRoundTripName(const VyDbViewportTableRecord* record) {
  const VyGePoint2d ll = record->lowerLeftCorner();
  const VyGePoint2d ur = record->upperRightCorner();
  VyString name;
  name.format(u"VTR_%04.3f_%04.3f_%04.3f_%04.3f_", ll.x, ll.y, ur.x, ur.y);
  // Whatever the number formatting, the name always carries points.
  name.replace(u',', u'.');
  return name;
}

double safeDivide(double numerator, double denominator) {
  // A NaN has no quotient worth reporting; a zero numerator gives positive zero.
  if (numerator == 0.0 || std::isnan(numerator) || std::isnan(denominator))
    return 0.0;
  if (std::isinf(denominator))
    return std::isinf(numerator) ? 0.0 : numerator / denominator + 0.0;
  if (denominator != 0.0 && !std::isinf(numerator)) {
    int numExp = 0;
    int denExp = 0;
    std::frexp(numerator, &numExp);
    std::frexp(denominator, &denExp);
    if (numExp - denExp < 997)
      return numerator / denominator;
  }
  // The sign of the quotient, a signed zero denominator included.
  return std::signbit(numerator) == std::signbit(denominator) ? 1e300 : -1e300;
}
