// The default scale list and the loading of the annotation-scale collections from a drawing's
// scale list.
#include "kit/database/scales/VyDbScaleList.h"

#include "kit/database/scales/VyDbAnnotationScaleReactor.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

const VyDbDefaultScaleRow kScaleListDefaultRows[kVyDbDefaultScaleCount] = {
    {u"A0", u"1:1", 1.0, 1.0},
    {u"A1", u"1:2", 1.0, 2.0},
    {u"A2", u"1:4", 1.0, 4.0},
    {u"A3", u"1:5", 1.0, 5.0},
    {u"A4", u"1:8", 1.0, 8.0},
    {u"A5", u"1:10", 1.0, 10.0},
    {u"A6", u"1:16", 1.0, 16.0},
    {u"A7", u"1:20", 1.0, 20.0},
    {u"A8", u"1:30", 1.0, 30.0},
    {u"A9", u"1:40", 1.0, 40.0},
    {u"B0", u"1:50", 1.0, 50.0},
    {u"B1", u"1:100", 1.0, 100.0},
    {u"B2", u"2:1", 2.0, 1.0},
    {u"B3", u"4:1", 4.0, 1.0},
    {u"B4", u"8:1", 8.0, 1.0},
    {u"B5", u"10:1", 10.0, 1.0},
    {u"B6", u"100:1", 100.0, 1.0},
    {u"B7", u"1/128\" = 1'-0\"", 0.0078125, 12.0},
    {u"B8", u"1/64\" = 1'-0\"", 0.015625, 12.0},
    {u"B9", u"1/32\" = 1'-0\"", 0.03125, 12.0},
    {u"C0", u"1/16\" = 1'-0\"", 0.0625, 12.0},
    {u"C1", u"3/32\" = 1'-0\"", 0.09375, 12.0},
    {u"C2", u"1/8\" = 1'-0\"", 0.125, 12.0},
    {u"C3", u"3/16\" = 1'-0\"", 0.1875, 12.0},
    {u"C4", u"1/4\" = 1'-0\"", 0.25, 12.0},
    {u"C5", u"3/8\" = 1'-0\"", 0.375, 12.0},
    {u"C6", u"1/2\" = 1'-0\"", 0.5, 12.0},
    {u"C7", u"3/4\" = 1'-0\"", 0.75, 12.0},
    {u"C8", u"1\" = 1'-0\"", 1.0, 12.0},
    {u"C9", u"1-1/2\" = 1'-0\"", 1.5, 12.0},
    {u"D0", u"3\" = 1'-0\"", 3.0, 12.0},
    {u"D1", u"6\" = 1'-0\"", 6.0, 12.0},
    {u"D2", u"1'-0\" = 1'-0\"", 12.0, 12.0},
};

const char16_t kScaleListKey[] = u"ACAD_SCALELIST";

// One of the database's two annotation-scale collections (the view collection when view is set).
// The object context manager makes and registers both on first use.
VyDbAnnotationScaleCollection* scaleListCollection(VyDbDatabase* db, bool view) {
  if (!db)
    return nullptr;
  db->objectContextManager();
  return vyDbAnnotationScaleCollectionOf(db, view);
}

// A context of the collection's kind mirroring the scale object (open for read).
VySmartPtr<VyDbAnnotationScale> scaleListMirror(const VyDbScale* scale, bool view) {
  VySmartPtr<VyDbAnnotationScale> context =
      view ? VySmartPtr<VyDbAnnotationScale>(VyDbAnnotationScaleView::createObject().get())
           : VyDbAnnotationScale::createObject();
  context->copyFrom(scale);
  context->setScaleId(scale->objectId());
  return context;
}

// The dictionary behind an id opened in the mode; 63 when the object is of another class.
VySmartPtr<VyDbDictionary> scaleListOpenDictionary(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  return VySmartPtr<VyDbDictionary>(object.get());
}

} // namespace

const VyDbDefaultScaleRow& vyDbDefaultScaleRow(uint32_t index) {
  if (index >= kVyDbDefaultScaleCount)
    throw VyError(eInvalidIndex);
  return kScaleListDefaultRows[index];
}

// ---- The default list ---------------------------------------------------------------------------

void VyDbDatabase::createScaleList() {
  VySmartPtr<VyDbDictionary> root =
      scaleListOpenDictionary(namedObjectsDictionaryId(), kVyDbForWrite);
  VySmartPtr<VyDbDictionary> list;
  const VyDbObjectId listId = root->getAt(VyString(kScaleListKey));
  if (listId.isValid() && !listId.isErased()) {
    list = scaleListOpenDictionary(listId, kVyDbForWrite);
  } else {
    list = VySmartPtr<VyDbDictionary>(new VyDbDictionary(), kVyRxObjAttach);
    root->setAt(VyString(kScaleListKey), list.get());
  }
  VyDbAnnotationScaleCollection* collections[2] = {scaleListCollection(this, false),
                                                   scaleListCollection(this, true)};
  if (list->numEntries() != 0)
    return;
  for (uint32_t i = 0; i < kVyDbDefaultScaleCount; ++i) {
    const VyDbDefaultScaleRow& row = kScaleListDefaultRows[i];
    VySmartPtr<VyDbScale> scale(new VyDbScale(), kVyRxObjAttach);
    scale->setScaleName(VyString(row.name));
    scale->setDrawingUnits(row.drawingUnits);
    scale->setPaperUnits(row.paperUnits);
    scale->setIsUnitScale(i == 0);
    list->setAt(VyString(row.key), scale.get());
    VySmartPtr<VyDbAnnotationScale> current;
    for (int view = 0; view < 2; ++view) {
      if (!collections[view])
        continue;
      VySmartPtr<VyDbAnnotationScale> context = scaleListMirror(scale.get(), view != 0);
      collections[view]->putContext(context.get());
      if (view == 0)
        current = context;
    }
    if (i == 0 && current)
      setCurrentAnnotationScale(current.get());
  }
}

VyDbObjectId VyDbDatabase::scaleListId(bool create) {
  const VyDbObjectId rootId = namedObjectsDictionaryId();
  VyDbObjectId listId;
  if (!rootId.isNull()) {
    VySmartPtr<VyDbDictionary> root = scaleListOpenDictionary(rootId, kVyDbForRead);
    listId = root->getAt(VyString(kScaleListKey));
  }
  if (!create)
    return listId;
  bool empty = listId.isNull() || listId.isErased();
  if (!empty) {
    VySmartPtr<VyDbDictionary> list = scaleListOpenDictionary(listId, kVyDbForRead);
    empty = list->numEntries() == 0;
  }
  if (!empty)
    return listId;
  createScaleList();
  VySmartPtr<VyDbDictionary> root = scaleListOpenDictionary(rootId, kVyDbForRead);
  return root->getAt(VyString(kScaleListKey));
}

// ---- Current annotation scale -------------------------------------------------------------------

VySmartPtr<VyDbAnnotationScale> VyDbDatabase::currentAnnotationScale() {
  VyDbDatabaseImpl* d = dbImpl();
  if (!d->m_currentAnnoScale) {
    const VyDbObjectId listId = scaleListId(false);
    if (listId.isNull())
      return VySmartPtr<VyDbAnnotationScale>();
    vyDbLoadAnnotationScaleCollections(listId);
    // Loading a drawing without "CANNOSCALE": the first entry of the list in key order stands in.
    if (!d->m_currentAnnoScale) {
      VyDbAnnotationScaleCollection* collection = scaleListCollection(this, false);
      VySmartPtr<VyDbDictionary> list = scaleListOpenDictionary(scaleListId(false), kVyDbForRead);
      for (VySmartPtr<VyDbDictionaryIterator> it = list->newIterator(); collection && !it->done();
           it->next()) {
        VySmartPtr<VyDbObject> entry;
        if (it->getObject(entry, kVyDbForRead) != eOk)
          continue;
        VyDbScale* scale = VyDbScale::cast(entry.get());
        if (!scale)
          continue;
        VySmartPtr<VyDbAnnotationScale> context = collection->getContext(scale->scaleName());
        if (context) {
          d->m_currentAnnoScale = static_cast<VyRxObject*>(context.get());
          break;
        }
      }
    }
  }
  return VySmartPtr<VyDbAnnotationScale>(VyDbAnnotationScale::cast(d->m_currentAnnoScale.get()));
}

void VyDbDatabase::setCurrentAnnotationScale(VyDbAnnotationScale* scale) {
  dbImpl()->m_currentAnnoScale = static_cast<VyRxObject*>(scale);
  vyDbFireAnnotationScaleChanged(this, nullptr, scale, true);
}

// ---- Loading the collections --------------------------------------------------------------------

void vyDbLoadAnnotationScaleCollections(const VyDbObjectId& scaleListId) {
  if (!scaleListId.isValid())
    return;
  VyDbDatabase* db = scaleListId.database();
  VyDbAnnotationScaleCollection* collections[2] = {scaleListCollection(db, false),
                                                   scaleListCollection(db, true)};
  if (!collections[0] || collections[0]->contextCount() != 0)
    return;

  VyArray<VyDbObjectId> entryIds;
  {
    VySmartPtr<VyDbDictionary> list = scaleListOpenDictionary(scaleListId, kVyDbForRead);
    for (VySmartPtr<VyDbDictionaryIterator> it = list->newIterator(); !it->done(); it->next())
      entryIds.append(it->objectId());
  }

  for (const VyDbObjectId& entryId : entryIds) {
    VySmartPtr<VyDbObject> entry;
    entryId.openObjectCore(entry, kVyDbForRead);
    if (!VyDbScale::cast(entry.get())) {
      entry = VySmartPtr<VyDbObject>();
      entryId.openObjectCore(entry, kVyDbForWrite);
      VyRxClass* entryClass = entry ? entry->runtimeClass() : nullptr;
      if (entry && entryClass && entryClass->name() == VyString(u"AcDbProxyObject")) {
        // The proxy gets its once-only after-load conversion, which may turn it into a scale.
        entry->restoreAfterOlderLoadOnce(db->loadSaveType(), db->fileVersion(), db->auditInfo());
        entry = VySmartPtr<VyDbObject>();
        entryId.openObjectCore(entry, kVyDbForWrite);
      }
      if (entry && !VyDbScale::cast(entry.get())) {
        VyDbAuditInfo* audit = db->auditInfo();
        if (!audit)
          throw VyError(eDwgFileNeedsRecovery);
        audit->countErrorsFound(1);
        audit->countErrorsFixed(1);
        VyDbHostAppServices* host = db->getHostServices();
        // A proxy names the class it stands for; proxies are not part of this build, so the
        // entry's own class name is what is reported (and no proxy class flag is changed).
        VyRxClass* cls = entry->runtimeClass();
        const VyString className = cls ? VyString(cls->name()) : VyString();
        audit->printError(entry.get(), host->formatMessage(eInvalidUseOfEntity, className.c_str()),
                          host->formatMessage(eRemoved), VyString());
        entry->setErased(true);
        continue;
      }
      if (!entry)
        continue;
    }
    const VyDbScale* scale = VyDbScale::cast(entry.get());
    const VyString name = scale->scaleName();
    for (int view = 0; view < 2; ++view) {
      if (collections[view] && !collections[view]->hasContext(name))
        collections[view]->putContext(scaleListMirror(scale, view != 0).get());
    }
  }

  VySmartPtr<VyDbDictionary> list = scaleListOpenDictionary(scaleListId, kVyDbForRead);
  const bool empty = list->numEntries() == 0;
  list = VySmartPtr<VyDbDictionary>();
  if (empty && db)
    db->createScaleList();
}
