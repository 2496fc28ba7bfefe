// The scale object: its fields, its file forms and the renaming that keeps its undo record.
#include "kit/database/scales/VyDbScale.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectOlderFormats.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class VyDbScaleImpl : public VyDbObjectImpl {
public:
  // A class newer than the release-14 formats: erased or made a proxy for older saves.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override {
    VyDbStub* stub = m_id.stub();
    if (stub && stub->hasFlags(VyDbStub::kHandledInSave))
      return;
    vyDbPrepareNewClassForOlderSave(object, saveType, version);
    // Still this object's identity and not erased: the steps every object runs.
    if (!m_id.isNull() && !m_id.isErased())
      VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  }

  VyString m_name;
  double m_paperUnits = 1.0;
  double m_drawingUnits = 1.0;
  bool m_bUnitScale = false;
  bool m_bTemporary = false;
};

// Units read from a file that are not finite numbers fall back to the construction value, so
// that no NaN or infinity reaches a ratio.
double dbScaleRepairedUnits(double units) { return std::isfinite(units) ? units : 1.0; }

void dbScaleRequireFinite(double units) {
  if (!std::isfinite(units))
    throw VyError(eInvalidInput);
}

VySmartPtr<VyRxObject> dbScalePseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbScale()), kVyRxObjAttach);
}

// The collection entries that mirror a scale: the plain and the view collection of its database.
void dbScaleCollections(const VyDbScale* scale, VyDbAnnotationScaleCollection* out[2]) {
  VyDbDatabase* db = scale->database();
  out[0] = vyDbAnnotationScaleCollectionOf(db, false);
  out[1] = vyDbAnnotationScaleCollectionOf(db, true);
}

int64_t dbScaleIdentifier(const VyDbObjectId& id) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(id.stub()));
}

// The opcode of the partial-undo record of a rename.
constexpr int16_t kDbScaleUndoRename = 0;

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbScale, VyDbObject, u"AcDbScale", dbScalePseudoConstructor,
                           vyDwgNumber(VyDwgRelease::k2007), 1, 1153, u"SCALE",
                           u"ObjectDBX Classes", 384)

// ---- Construction and fields --------------------------------------------------------------------

VyDbScale::VyDbScale() : VyDbObject(new VyDbScaleImpl()) {}

VyDbScale::~VyDbScale() = default;

namespace {
const VyDbScaleImpl* dbScaleReadable(const VyDbScale* s) {
  return static_cast<const VyDbScaleImpl*>(s->checkReadable());
}
VyDbScaleImpl* dbScaleData(const VyDbScale* s) { return static_cast<VyDbScaleImpl*>(s->impl()); }
} // namespace

VyString VyDbScale::scaleName() const { return dbScaleReadable(this)->m_name; }
double VyDbScale::paperUnits() const { return dbScaleReadable(this)->m_paperUnits; }
double VyDbScale::drawingUnits() const { return dbScaleReadable(this)->m_drawingUnits; }
bool VyDbScale::isUnitScale() const { return dbScaleReadable(this)->m_bUnitScale; }
bool VyDbScale::isTemporaryScale() const { return dbScaleReadable(this)->m_bTemporary; }

double VyDbScale::ratio() const {
  const VyDbScaleImpl* d = dbScaleReadable(this);
  if (!(std::fabs(d->m_drawingUnits) > 1e-10))
    return 0.0;
  const double r = d->m_paperUnits / d->m_drawingUnits;
  return std::isfinite(r) ? r : 0.0;
}

void VyDbScale::setPaperUnits(double units) {
  checkWritable();
  dbScaleRequireFinite(units);
  dbScaleData(this)->m_paperUnits = units;
}

void VyDbScale::setDrawingUnits(double units) {
  checkWritable();
  dbScaleRequireFinite(units);
  dbScaleData(this)->m_drawingUnits = units;
}

void VyDbScale::setIsUnitScale(bool on) {
  checkWritable();
  dbScaleData(this)->m_bUnitScale = on;
}

void VyDbScale::assignScaleName(const VyString& name) {
  VyDbScaleImpl* d = dbScaleData(this);
  if (d->m_name.compare(name) != 0)
    d->m_name = name;
}

void VyDbScale::setScaleName(const VyString& name) {
  VyDbScaleImpl* d = dbScaleData(this);
  if (d->m_name.compare(name) == 0)
    return;
  if (!isDatabaseResident()) {
    d->m_name = name;
    return;
  }
  // One scale per name: a name that another scale's mirror entry holds is refused before
  // anything changes.
  VyDbAnnotationScaleCollection* collections[2];
  dbScaleCollections(this, collections);
  const int64_t self = dbScaleIdentifier(objectId());
  for (VyDbAnnotationScaleCollection* c : collections) {
    if (!c)
      continue;
    VySmartPtr<VyDbAnnotationScale> holder = c->getContext(name);
    if (holder && !holder->matchesIdentifier(self))
      throw VyError(eDuplicateKey);
  }
  checkWritable(false, true);
  if (VyDbUndoFiler* undo = undoFiler()) {
    undo->writeClassTag(desc());
    undo->writeInt16(kDbScaleUndoRename);
    undo->writeString(d->m_name);
  }
  for (VyDbAnnotationScaleCollection* c : collections) {
    if (!c)
      continue;
    VySmartPtr<VyDbAnnotationScale> moved = c->takeContext(d->m_name);
    if (moved) {
      moved->assignLocalName(name);
      c->putContext(moved.get());
    }
  }
  d->m_name = name;
}

// ---- Erasing, undo, cloning ---------------------------------------------------------------------

VyResult VyDbScale::subErase(bool erasing) {
  VyDbAnnotationScaleCollection* collections[2];
  dbScaleCollections(this, collections);
  if (!collections[0] && !collections[1])
    return eOk;
  const VyString name = dbScaleData(this)->m_name;
  if (erasing) {
    const int64_t self = dbScaleIdentifier(objectId());
    for (VyDbAnnotationScaleCollection* c : collections) {
      if (!c)
        continue;
      c->takeContext(name);
      // The database's current annotation scale takes the place on the next query.
      c->clearCurrentContextIf(self);
    }
    return eOk;
  }
  for (int i = 0; i < 2; ++i) {
    if (!collections[i])
      continue;
    VySmartPtr<VyDbAnnotationScale> context =
        i == 0 ? VyDbAnnotationScale::createObject()
               : VySmartPtr<VyDbAnnotationScale>(VyDbAnnotationScaleView::createObject().get());
    context->copyFrom(this);
    context->setScaleId(objectId());
    collections[i]->putContext(context.get());
  }
  return eOk;
}

VyResult VyDbScale::applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) {
  if (classTag != desc())
    return VyDbObject::applyPartialUndo(filer, classTag);
  if (filer->readInt16() == kDbScaleUndoRename)
    setScaleName(filer->readString());
  return eOk;
}

bool vyDbScaleUniqueName(const VyString& baseName, const VyDbDictionary* scaleList,
                         const VyDbScale* scale, VyString& outName, VyDbObjectId& equalScaleId) {
  outName = baseName;
  equalScaleId = VyDbObjectId();
  bool taken = false;
  if (!scaleList)
    return false;
  int32_t counter = 2;
  // Every restart follows a collision with a different entry (each name tried is new), so the
  // walks are bounded by the number of entries.
  const uint32_t maxWalks = scaleList->numEntries() + 1;
  for (uint32_t walk = 0; walk < maxWalks; ++walk) {
    bool collided = false;
    for (VySmartPtr<VyDbDictionaryIterator> it = scaleList->newIterator(); !it->done();
         it->next()) {
      VySmartPtr<VyDbObject> object;
      if (it->getObject(object, kVyDbForRead) != eOk)
        continue;
      VySmartPtr<VyDbScale> entry(object.get());
      if (entry->scaleName().compare(outName) != 0)
        continue;
      taken = true;
      outName = VyString();
      outName.format(u"%ls(%d)", baseName.c_str(), counter);
      ++counter;
      if (equalScaleId.isNull() && scale &&
          std::fabs(entry->drawingUnits() - scale->drawingUnits()) <= 1e-10 &&
          std::fabs(entry->paperUnits() - scale->paperUnits()) <= 1e-10)
        equalScaleId = it->objectId();
      collided = true;
      break;
    }
    if (!collided)
      break;
  }
  return taken;
}

VyResult VyDbScale::appendToOwner(VyDbIdPair& idPair, VyDbObject* newOwner,
                                  VyDbIdMapping& mapping) {
  VyDbDictionary* list = VyDbDictionary::cast(newOwner);
  if (!list)
    throw VyError(eInvalidOwnerObject);
  const VyDbObjectId oldOwner = getOwnerId();
  if (!oldOwner.isNull())
    removePersistentReactor(oldOwner);

  const VyString name = scaleName();
  VyString newName;
  VyDbObjectId equalId;
  bool taken = vyDbScaleUniqueName(name, list, this, newName, equalId);

  static const VyString kXrefSuffix(u"_XREF");
  bool xrefRule = !taken;
  if (taken && equalId.isNull()) {
    VyDbObjectId xrefBlock;
    mapping.xrefBlockId(xrefBlock);
    const bool endsInXref = name.length() >= kXrefSuffix.length() &&
                            name.right(kXrefSuffix.length()).compare(kXrefSuffix) == 0;
    xrefRule = !xrefBlock.isNull() && (mapping.deepCloneContext() & 0xE) == 0 && !endsInXref;
  }
  if (xrefRule) {
    VyString suffixed = name;
    suffixed += kXrefSuffix;
    taken = vyDbScaleUniqueName(suffixed, list, this, newName, equalId);
  }

  if (taken && !equalId.isNull()) {
    idPair.setValue(equalId);
    if (mapping.duplicateRecordCloning() == VyDb::kDrcReplace) {
      exchangeIdWith(equalId, false, false);
      VySmartPtr<VyDbObject> existing = equalId.openOrThrow(kVyDbForWrite);
      existing->removePersistentReactor(list->objectId());
      addPersistentReactor(list->objectId());
    } else if (isDatabaseResident()) {
      VyDbDatabase* destination = mapping.destinationDatabase();
      if (destination)
        setOwnerId(destination->objectId());
    }
    return eOk;
  }
  if (newName.compare(name) != 0)
    setScaleName(newName);
  list->setAt(VyString(u"*A"), this);
  return eOk;
}

// ---- DWG and DXF fields -------------------------------------------------------------------------

VyResult VyDbScale::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbScaleImpl* d = dbScaleData(this);
  d->m_bTemporary = filer->readInt16() == 1;
  d->m_name = filer->readString();
  d->m_paperUnits = dbScaleRepairedUnits(filer->readDouble());
  d->m_drawingUnits = dbScaleRepairedUnits(filer->readDouble());
  d->m_bUnitScale = filer->readBool();
  return eOk;
}

void VyDbScale::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbScaleImpl* d = dbScaleReadable(this);
  filer->writeInt16(0);
  filer->writeString(d->m_name);
  filer->writeDouble(d->m_paperUnits);
  filer->writeDouble(d->m_drawingUnits);
  filer->writeBool(d->m_bUnitScale);
}

VyResult VyDbScale::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbScale"))
    return eOk;
  VyDbScaleImpl* d = dbScaleData(this);
  // Every pass consumes one group; the end of the object or its extended data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 70:
      filer->readInt16();
      break;
    case 140:
      d->m_paperUnits = dbScaleRepairedUnits(filer->readDouble());
      break;
    case 141:
      d->m_drawingUnits = dbScaleRepairedUnits(filer->readDouble());
      break;
    case 290:
      d->m_bUnitScale = filer->readBool();
      break;
    case 300:
      d->m_name = filer->readString();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void VyDbScale::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbScaleImpl* d = dbScaleReadable(this);
  filer->writeSubclassMarker(VyString(u"AcDbScale"));
  filer->writeInt16(70, 0);
  filer->writeString(300, d->m_name);
  filer->writeDouble(140, d->m_paperUnits, -1);
  filer->writeDouble(141, d->m_drawingUnits, -1);
  filer->writeBool(290, d->m_bUnitScale);
}
