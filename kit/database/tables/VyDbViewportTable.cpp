// The viewport table's own rules: duplicate names, the active record, round-trip names; and the
// overflow-free division of the viewport scale.
#include "kit/database/tables/VyDbViewportTable.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VyDbObjectId VyDbViewportTable::activeRecordId() const {
  checkReadable();
  VySmartPtr<VyDbSymbolTableIterator> it = createIterator(true, true);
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

void VyDbViewportTable::setActiveRecord(const VyDbObjectId& id) {
  if (!id.isNull() && id == activeRecordId())
    return;
  if (id.isNull() || !containsId(id))
    throw VyError(eKeyNotFound);
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  if (!VyDbViewportTableRecord::cast(obj.get()))
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbViewportTableRecord::desc());
  checkWritable();
  moveToFront(id);
  markUnsorted();
}

VyDbObjectId VyDbViewportTable::add(VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  if (!VyDbViewportTableRecord::cast(record))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbViewportTableRecord::desc());
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  const VyString name = record->recordImpl()->name();
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  checkWritable();
  VyDbSymbolTableImpl* d = tableImpl();
  int32_t pos = 0;
  // Duplicates go beside the records of the same name.
  d->findRecord(name, pos, false);
  VyDbObjectId id;
  if (record->isDatabaseResident()) {
    id = record->objectId();
    record->setOwnerId(objectId());
  } else {
    id = db->registerObject(record, objectId());
  }
  d->insertSorted(id, pos);
  return id;
}

// ---- Data part and the rendering data of older releases -----------------------------------------

namespace {

class VportTabImpl : public VyDbSymbolTableImpl {
public:
  bool uniqueNames(const VyDbSymbolTableRecord*) const override { return false; }
  bool isRecordClass(const VyRxClass* recordClass) const override {
    VyRxClass* wanted = VyDbViewportTableRecord::desc();
    return recordClass && wanted && recordClass->derivesFrom(wanted);
  }
  VyString dxfTableName() const override { return VyString(u"VPORT"); }
  VyRxClass* recordClass() const override { return VyDbViewportTableRecord::desc(); }
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
};

// The live viewport records in item order.
template <class Fn> void vportTabEachRecord(const VyArray<VyDbObjectId>& items, Fn fn) {
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyDbObjectId id = items[i];
    if (id.isNull() || id.isErased())
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite);
    if (VyDbViewportTableRecord* rec = VyDbViewportTableRecord::cast(obj.get()))
      fn(rec);
  }
}

void VportTabImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbSymbolTableImpl::prepareForOlderSave(object, saveType, version);
  VyDbDatabase* db = object->database();
  if (vyDwgBefore(version, VyDwgRelease::kR14) || vyDwgAfter(version, VyDwgRelease::k2004) || !db ||
      !db->getHostServices() || !db->getHostServices()->getSaveRoundTrip())
    return;
  VyDbRoundTripItems items;
  VyArray<VyString> used;
  VyArray<VyDbObjectId> suns;
  vportTabEachRecord(m_items, [&](VyDbViewportTableRecord* rec) {
    const VyString name = vyDbViewportRoundTripName(rec);
    for (uint32_t i = 0; i < used.length(); ++i)
      if (used[i].compare(name) == 0)
        return;
    used.append(name);
    const VyDbViewportTableRecordImpl* d = rec->viewportImpl();
    auto key = [&](const char16_t* what) { return vyDbRtText(102, name + what); };
    if (!d->m_backgroundId.isNull()) {
      items.append(key(u"BACKGROUND"));
      items.append(vyDbRtId(330, d->m_backgroundId));
    }
    if (!d->m_visualStyleId.isNull()) {
      items.append(key(u"VISUALSTYLE"));
      items.append(vyDbRtId(340, d->m_visualStyleId));
    }
    items.append(key(u"GRIDDISPLAY"));
    items.append(vyDbRtInt(70, d->m_gridFlags));
    items.append(key(u"GRIDMAJOR"));
    items.append(vyDbRtInt(70, d->m_gridMajor));
    items.append(key(u"DEFAULTLIGHTING"));
    items.append(vyDbRtInt(280, d->m_bDefaultLightingOn ? 1 : 0));
    items.append(key(u"DEFAULTLIGHTINGTYPE"));
    items.append(vyDbRtInt(70, d->m_defaultLightingType));
    items.append(key(u"BRIGHTNESS"));
    items.append(vyDbRtReal(141, d->m_brightness));
    items.append(key(u"CONTRAST"));
    items.append(vyDbRtReal(142, d->m_contrast));
    if (!d->m_sunId.isNull() && d->m_sunId.tryOpenObject(kVyDbForRead)) {
      items.append(key(u"SUNID"));
      items.append(vyDbRtId(360, d->m_sunId));
      suns.append(d->m_sunId);
    }
  });
  if (items.isEmpty())
    return;
  vyDbRtWriteXrecord(object, VyString(kVyDbRoundTripKey), items);
  // The suns travel owned by the xrecord, which the older release keeps.
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(object, VyString(kVyDbRoundTripKey), false);
  for (uint32_t i = 0; x && i < suns.length(); ++i) {
    VySmartPtr<VyDbObject> sun = suns[i].tryOpenObject(kVyDbForWrite);
    if (sun)
      sun->setOwnerId(x->objectId());
  }
}

void VportTabImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbSymbolTableImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbDatabase* db = object->database();
  if (!db || object->getExtensionDictionaryId().isNull())
    return;
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(object, VyString(kVyDbRoundTripKey), false);
  if (!x) {
    vyDbRtDropEmptyDictionary(object);
    return;
  }
  VyResult decoded = eOk;
  VyDbRoundTripItems items = vyDbRtItemsOf(x->rbChain(db, &decoded).get());
  VySmartPtr<VyResBuf> taken;
  vportTabEachRecord(m_items, [&](VyDbViewportTableRecord* rec) {
    const VyString name = vyDbViewportRoundTripName(rec);
    VyDbViewportTableRecordImpl* d = rec->viewportImpl();
    // Each key: its value item must follow with the expected code; both leave the list.
    auto take = [&](const char16_t* what, int32_t code) -> const VyResBuf* {
      const int32_t at = vyDbRtFindKey(items, name + what);
      if (at < 0)
        return nullptr;
      const uint32_t pos = static_cast<uint32_t>(at);
      if (pos + 1 >= items.length() || items[pos + 1]->restype() != code)
        return nullptr;
      taken = items[pos + 1];
      items.removeSubArray(pos, pos + 1);
      return taken.get();
    };
    if (const VyResBuf* v = take(u"BACKGROUND", 330))
      d->m_backgroundId = v->getObjectId(db);
    if (const VyResBuf* v = take(u"VISUALSTYLE", 340))
      d->m_visualStyleId = v->getObjectId(db);
    if (const VyResBuf* v = take(u"GRIDDISPLAY", 70))
      d->m_gridFlags = static_cast<int16_t>(vyDbRtIntOf(v));
    if (const VyResBuf* v = take(u"GRIDMAJOR", 70))
      d->m_gridMajor = static_cast<int16_t>(vyDbRtIntOf(v));
    if (const VyResBuf* v = take(u"DEFAULTLIGHTING", 280))
      d->m_bDefaultLightingOn = vyDbRtIntOf(v) != 0;
    if (const VyResBuf* v = take(u"DEFAULTLIGHTINGTYPE", 70))
      d->m_defaultLightingType = static_cast<uint8_t>(vyDbRtIntOf(v));
    // Values that are no numbers keep the record's own.
    if (const VyResBuf* v = take(u"BRIGHTNESS", 141))
      if (std::isfinite(v->getDouble()))
        d->m_brightness = v->getDouble();
    if (const VyResBuf* v = take(u"CONTRAST", 142))
      if (std::isfinite(v->getDouble()))
        d->m_contrast = v->getDouble();
    if (const VyResBuf* v = take(u"SUNID", 360)) {
      d->m_sunId = v->getObjectId(db);
      VySmartPtr<VyDbObject> sun = d->m_sunId.tryOpenObject(kVyDbForWrite);
      if (sun)
        sun->setOwnerId(rec->objectId());
    }
  });
  taken.release();
  vyDbRtPutBackOrRemove(object, x, items, db);
}

} // namespace

VyDbSymbolTableImpl* vyDbNewViewportTableImpl() { return new VportTabImpl(); }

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
