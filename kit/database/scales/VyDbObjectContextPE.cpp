// The object-context protocol extensions and the choice of the context data to draw.
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/objects/VyDbEntity.h"

#include <cmath>

#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbObjectContextInterface, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbObjectContextPE, VyDbObjectContextInterface, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbObjectContextDefaultPE, VyDbObjectContextInterface,
                     vyrxPseudoConstructor<VyDbObjectContextDefaultPE>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotativeObjectPE, VyRxObject, nullptr)

namespace {

const char16_t* const kCtxPeAnnoScales = u"ACDB_ANNOTATIONSCALES";

VyDbObjectContextDataManager* ctxPeManager(const VyDbObject* object) {
  return object && object->impl() ? object->impl()->contextDataManager() : nullptr;
}

VyDbContextDataSubManager* ctxPeSubManager(const VyDbObject* object,
                                           const VyDbObjectContext* context) {
  VyDbObjectContextDataManager* manager = ctxPeManager(object);
  if (!manager || !context)
    return nullptr;
  return manager->getSubManager(VyString(context->collectionName()));
}

} // namespace

// ---- Default extension --------------------------------------------------------------------------

bool VyDbObjectContextDefaultPE::hasCollection(const VyDbObject*, const VyString&) const {
  return false;
}
bool VyDbObjectContextDefaultPE::hasContext(const VyDbObject*, const VyDbObjectContext*) const {
  return false;
}
VyResult VyDbObjectContextDefaultPE::addContext(VyDbObject*, const VyDbObjectContext*) const {
  return eNotApplicable;
}
VyResult VyDbObjectContextDefaultPE::removeContext(VyDbObject*, const VyDbObjectContext*) const {
  return eNotApplicable;
}

void vyDbAttachObjectContextDefaultPE() {
  if (!VyDbObject::desc() || !VyDbObjectContextInterface::desc())
    vyrxThrowNotInitialized();
  VySmartPtr<VyDbObjectContextDefaultPE> pe = VyDbObjectContextDefaultPE::createObject();
  VyDbObject::desc()->addExtension(VyDbObjectContextInterface::desc(), pe.get());
}

void vyDbDetachObjectContextDefaultPE() {
  if (VyDbObject::desc() && VyDbObjectContextInterface::desc())
    VyDbObject::desc()->removeExtension(VyDbObjectContextInterface::desc());
}

// ---- Shared extension ---------------------------------------------------------------------------

bool VyDbObjectContextPE::hasCollection(const VyDbObject* object, const VyString& name) const {
  VyDbObjectContextDataManager* manager = ctxPeManager(object);
  return manager && manager->getSubManager(name);
}

bool VyDbObjectContextPE::hasContext(const VyDbObject* object,
                                     const VyDbObjectContext* context) const {
  VyDbContextDataSubManager* sub = ctxPeSubManager(object, context);
  return sub && sub->hasContext(context);
}

VyResult VyDbObjectContextPE::addContext(VyDbObject* object,
                                         const VyDbObjectContext* context) const {
  VyDbObjectContextDataManager* manager = ctxPeManager(object);
  if (!manager)
    return eNotImplementedYet;
  if (!context)
    return eInvalidInput;
  // Checked before the store changes, so that a refusal leaves it as it was.
  object->assertWriteEnabled();
  const VyString name(context->collectionName());
  VyDbContextDataSubManager* sub = manager->getSubManager(name);
  if (!sub) {
    sub = new VyDbContextDataSubManager(name);
    manager->addSubManager(sub);
  }
  if (sub->hasContext(context))
    return eOk;
  VySmartPtr<VyDbObjectContextData> defaultData = sub->getDefaultContextData();
  VySmartPtr<VyDbObjectContext> defaultContext;
  if (defaultData)
    defaultContext = defaultData->context();
  VySmartPtr<VyDbObjectContextData> data =
      createContextData(object, context, defaultData ? defaultContext.get() : context);
  if (!data)
    return eNotApplicable;
  if (sub->count() == 0)
    data->setIsDefault(true);
  sub->addContextData(data.get());
  if (object->isDatabaseResident())
    return manager->saveToDb(object);
  return eOk;
}

VyResult VyDbObjectContextPE::removeContext(VyDbObject* object,
                                            const VyDbObjectContext* context) const {
  VyDbContextDataSubManager* sub = ctxPeSubManager(object, context);
  if (!sub)
    return eNotImplementedYet;
  object->assertWriteEnabled();
  if (sub->collectionName().iCompare(kCtxPeAnnoScales) != 0)
    return sub->removeContextData(context);
  VySmartPtr<VyDbObjectContextData> previous = sub->getDefaultContextData();
  const VyResult r = sub->removeContextData(context);
  if (r == eOk) {
    VySmartPtr<VyDbObjectContextData> now = sub->getDefaultContextData();
    if (now && now.get() != previous.get())
      object->impl()->defaultContextDataChanged(object, now.get(), previous.get());
  }
  return r;
}

VyResult VyDbObjectContextPE::setDefaultContext(VyDbObject* object,
                                                const VyDbObjectContext* context) const {
  if (!ctxPeManager(object))
    return eNotImplementedYet;
  if (VyDbContextDataSubManager* sub = ctxPeSubManager(object, context))
    sub->setDefaultContext(context);
  return eOk;
}

VySmartPtr<VyDbObjectContextData>
VyDbObjectContextPE::getDefaultContextData(const VyDbObject* object, const VyString& name) const {
  VyDbObjectContextDataManager* manager = ctxPeManager(object);
  VyDbContextDataSubManager* sub = manager ? manager->getSubManager(name) : nullptr;
  if (!sub)
    return VySmartPtr<VyDbObjectContextData>();
  VySmartPtr<VyDbObjectContextData> data = sub->getDefaultContextData();
  if (!data && sub->count() > 0)
    data = sub->entryAt(0).data;
  return data;
}

VySmartPtr<VyDbObjectContextData>
VyDbObjectContextPE::getContextData(const VyDbObject* object,
                                    const VyDbObjectContext* context) const {
  VyDbContextDataSubManager* sub = ctxPeSubManager(object, context);
  return sub ? sub->getContextData(context) : VySmartPtr<VyDbObjectContextData>();
}

void VyDbObjectContextPE::syncWithDefaultContext(VyDbObject* object) const {
  if (!object)
    return;
  object->impl()->annotativeDecomposition(object, true);
  VyDbObjectContextDataManager* manager = ctxPeManager(object);
  VyDbContextDataSubManager* sub =
      manager ? manager->getSubManager(VyString(kCtxPeAnnoScales)) : nullptr;
  if (!sub || sub->count() == 0)
    return;
  if (VyDbAnnotativeObjectPE::desc()) {
    VySmartPtr<VyDbAnnotativeObjectPE> annotative =
        VySmartPtr<VyDbAnnotativeObjectPE>::query(object);
    if (annotative)
      annotative->setAnnotative(object, true);
  }
  VySmartPtr<VyDbObjectContextData> defaultData = sub->getDefaultContextData();
  if (defaultData)
    object->impl()->defaultContextDataChanged(object, defaultData.get(), defaultData.get());
}

// ---- Extended-data markers ----------------------------------------------------------------------

namespace {

// The items of the application's group with the layout of the object's buffer; false without.
bool ctxPeXDataItems(const VyDbObject* object, const char16_t* appName,
                     VySmartPtr<VyXDataIterator>& out) {
  VyUInt8Array items;
  if (!object->xDataGroup(VyString(appName), items))
    return false;
  const VyDbXDataBuffer* buffer = object->impl()->m_pXData;
  out = VyXDataIterator::create(buffer ? buffer->layout() : VyXDataLayout::kR21, items);
  return true;
}

// A 16-bit item (1070) equal to 1.
bool ctxPeIsInt16One(const VyXDataIterator* it) {
  return !it->atEnd() && it->restype() == 1070 && it->getInt16() == 1;
}

// The item two places after the first control string is a 16-bit 1. Damaged items end the walk.
bool ctxPeAnnotativeMarker(const VyDbObject* object, const char16_t* appName, bool& found) {
  VySmartPtr<VyXDataIterator> it;
  found = ctxPeXDataItems(object, appName, it);
  if (!found)
    return false;
  try {
    // Every step moves past one item of at least one byte: the walk ends with the items.
    while (!it->atEnd() && it->restype() != 1002)
      it->next();
    if (it->atEnd())
      return false;
    for (int i = 0; i < 2; ++i) {
      it->next();
      if (it->atEnd())
        return false;
    }
    return ctxPeIsInt16One(it.get());
  } catch (const VyError&) {
    return false;
  }
}

} // namespace

bool vyDbIsAnnoPaperOriented(const VyDbObject* object) {
  if (!object)
    return false;
  VySmartPtr<VyXDataIterator> it;
  if (!ctxPeXDataItems(object, u"AcadAnnoPO", it))
    return false;
  try {
    return ctxPeIsInt16One(it.get());
  } catch (const VyError&) {
    return false;
  }
}

bool vyDbCtxIsAnnotativeByXData(const VyDbObject* object) {
  if (!object)
    return false;
  bool found = false;
  const bool on = ctxPeAnnotativeMarker(object, u"AcadAnnotative", found);
  if (found)
    return on;
  return ctxPeAnnotativeMarker(object, u"AcadAnnotativeDecomposition", found);
}

// ---- Drawn context selection --------------------------------------------------------------------

// The database does not keep header variables yet: a drawing answers the values of a new one
// (model space on, every annotation visible) until they come with the database core.
int16_t vyDbHeaderTileMode(const VyDbDatabase*) { return 1; }
int16_t vyDbHeaderAnnoAllVisible(const VyDbDatabase*) { return 1; }

namespace {

// The drawn database: the draw's context must have one.
VyDbDatabase* ctxPeDrawDatabase(const VyGiCommonDraw* draw, const VyDbObject*) {
  return vyDbDatabaseOfDraw(draw);
}

VySmartPtr<VyDbAnnotationScale> ctxPeCurrentScale(const VyGiCommonDraw* draw,
                                                  const VyDbObject* object, VyDbDatabase* db) {
  if (draw->regenType() <= 5 && vyDbHeaderTileMode(db) == 0 && VyGiViewportDraw::desc() &&
      draw->isKindOf(VyGiViewportDraw::desc()))
    // A paper-space viewport's own annotation scale needs the viewport class.
    throw VyError(eNotImplementedYet);
  VyDbObjectContextCollection* collection =
      db->objectContextManager()->contextCollection(VyString(kCtxPeAnnoScales));
  if (!collection)
    return VySmartPtr<VyDbAnnotationScale>();
  VySmartPtr<VyDbObjectContext> current = collection->currentContext(object);
  if (!current)
    return VySmartPtr<VyDbAnnotationScale>();
  VyDbAnnotationScale* scale = VyDbAnnotationScale::cast(current.get());
  if (!scale)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbAnnotationScale>(scale);
}

} // namespace

VySmartPtr<VyDbAnnotationScale> vyDbCurrentAnnotationScaleForDraw(const VyGiCommonDraw* draw,
                                                                  const VyDbObject* object) {
  VyDbDatabase* db = ctxPeDrawDatabase(draw, object);
  if (!db)
    throw VyError(eNoDatabase);
  return ctxPeCurrentScale(draw, object, db);
}

bool vyDbFindDrawnContextData(const VyGiCommonDraw* draw, const VyDbObject* object,
                              VySmartPtr<VyDbObjectContextData>& data, double* factor,
                              bool keepDefaultFactor) {
  data = nullptr;
  if (!object || !draw)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> protocol(object->queryProtocol(VyDbObjectContextInterface::desc()),
                                  kVyRxObjAttach);
  VyDbObjectContextPE* pe = VyDbObjectContextPE::cast(protocol.get());
  if (!pe)
    throw VyError(eNotThatKindOfClass);
  VyDbDatabase* db = ctxPeDrawDatabase(draw, object);
  if (!db)
    return false;

  VySmartPtr<VyDbAnnotationScale> scale = ctxPeCurrentScale(draw, object, db);
  VySmartPtr<VyDbObjectContextData> found = pe->getContextData(object, scale.get());
  if (found && !VyDbAnnotScaleObjectContextData::cast(found.get()))
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbObjectContextData> defaultData =
      pe->getDefaultContextData(object, VyString(kCtxPeAnnoScales));

  if (!found) {
    // The layout's own setting applies in paper space; it needs the layout class.
    if (vyDbHeaderTileMode(db) == 0)
      throw VyError(eNotImplementedYet);
    bool allVisible = vyDbHeaderAnnoAllVisible(db) == 1 || draw->regenType() > 4;
    if (!allVisible) {
      VySmartPtr<VyDbAnnotativeObjectPE> annotative;
      if (VyDbAnnotativeObjectPE::desc())
        annotative = VySmartPtr<VyDbAnnotativeObjectPE>::query(object);
      if (!annotative)
        throw VyError(eNotThatKindOfClass);
      allVisible = annotative->forceAnnoAllVisible(object);
    }
    if (!allVisible || !defaultData)
      return false;
    found = defaultData;
  }

  if (factor) {
    double result = 1.0;
    double own = 0.0;
    if (!(found.get() == defaultData.get() && !keepDefaultFactor) && found->getScale(own) == eOk &&
        std::isfinite(own) && std::fabs(own) > 1e-10) {
      double base = 1.0;
      if (!defaultData || defaultData->getScale(base) != eOk || !std::isfinite(base))
        base = 1.0;
      const double q = base / own;
      result = std::isfinite(q) ? q : 1.0;
    }
    *factor = result;
  }
  data = found;
  return true;
}
