// The polyline base: the common audit of the old-style polylines, the after-load step, the
// notification of a changed vertex, and the VERTEX / SEQEND records that follow a POLYLINE record
// in DXF.
#include "kit/entities/polylines/VyPolylineBaseImpl.h"

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// The code of the undo record "a vertex of this polyline changed".
constexpr int16_t kPolylineUndoSubObjectModified = 11;

VyDbHostAppServices* polyBaseHost(const VyDbObject* object) {
  VyDbDatabase* db = object ? object->database() : nullptr;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

// The name of a table record for the audit texts; the fallback stands for a null id.
VyString polyBaseRecordName(const VyDbObjectId& id, const char16_t* fallback) {
  if (id.isNull())
    return VyString(fallback);
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, true);
  const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
  return record ? record->getName() : id.handle().ascii();
}

// Ids read for the comparison; an id that cannot be read counts as a difference.
template <class F> bool polyBaseIdsDiffer(F&& read) {
  try {
    return read();
  } catch (const VyError&) {
    return true;
  }
}

const VyRxClass* polyBaseFaceRecordClass() {
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (classes.isNull())
    return nullptr;
  VySmartPtr<VyRxObject> record = classes->getAt(VyString(u"AcDbFaceRecord"));
  return VyRxClass::cast(record.get());
}

// Gives an entity read from DXF its new owner (or none).
void polyBaseSetOwner(VyDbEntity* entity, const VyDbObjectId& owner) {
  const VyDbObjectId id = entity->objectId();
  if (id.isNull())
    return;
  if (entity->isWriteEnabled()) {
    entity->setOwnerId(owner);
    return;
  }
  VySmartPtr<VyDbObject> writable = id.openOrThrow(kVyDbForWrite, true);
  writable->setOwnerId(owner);
}

} // namespace

VyPolylineBaseImpl::VyPolylineBaseImpl(VyDbObject* owner) : VyEntitySeqEndContainer(owner) {}
VyPolylineBaseImpl::~VyPolylineBaseImpl() = default;

// ---- Audit --------------------------------------------------------------------------------------

void VyPolylineBaseImpl::audit(VyDbAuditInfo* audit) { auditObject(owner(), audit); }

void VyPolylineBaseImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbCurveImpl::auditObject(object, audit);
  VyEntitySeqEndContainer::audit(audit);
  if (!audit || !object)
    return;
  const VyDbEntity* polyline = VyDbEntity::cast(object);
  if (!polyline)
    return;
  const bool fix = audit->fixErrors();
  const VyRxClass* faceRecord = polyBaseFaceRecordClass();
  VyDbHostAppServices* host = polyBaseHost(object);
  int32_t found = 0;

  // The vertices are listed first: fixing opens each of them for write.
  VyArray<VyDbObjectId> vertices;
  if (holdsIds() && !m_id.isNull())
    for (VySmartPtr<VyDbObjectIterator> it = newIterator(true, true); !it->done(); it->step())
      vertices.append(it->objectId());
  for (uint32_t i = 0; i < vertices.length(); ++i) {
    VySmartPtr<VyDbObject> object = vertices[i].tryOpenObject(kVyDbForRead, false);
    VySmartPtr<VyDbEntity> vertex(VyDbEntity::cast(object.get()));
    object.release();
    if (vertex.isNull())
      continue;
    if (faceRecord && vertex->runtimeClass() && vertex->runtimeClass()->derivesFrom(faceRecord))
      continue;
    const bool layerDiffers =
        polyBaseIdsDiffer([&] { return vertex->layerId() != polyline->layerId(); });
    const bool linetypeDiffers =
        polyBaseIdsDiffer([&] { return vertex->linetypeId() != polyline->linetypeId(); });
    const bool colorDiffers = vertex->entityImpl()->m_color != polyline->entityImpl()->m_color;
    if (layerDiffers) {
      ++found;
      audit->printError(vertex.get(),
                        host->formatMessage(eLayerDoesntMatchToOwner,
                                            polyBaseRecordName(vertex->layerId(), u"0").c_str()),
                        host->formatMessage(eShouldMatchToOwner),
                        host->formatMessage(eSetToDefaultLayer,
                                            polyBaseRecordName(polyline->layerId(), u"0").c_str()));
    }
    if (linetypeDiffers) {
      ++found;
      audit->printError(
          vertex.get(),
          host->formatMessage(eLineTypeDoesntMatchToOwner,
                              polyBaseRecordName(vertex->linetypeId(), u"ByLayer").c_str()),
          host->formatMessage(eShouldMatchToOwner),
          host->formatMessage(eSetToDefaultLineType,
                              polyBaseRecordName(polyline->linetypeId(), u"ByLayer").c_str()));
    }
    if (colorDiffers) {
      ++found;
      audit->printError(vertex.get(),
                        host->formatMessage(eColorDoesntMatchToOwner, int(vertex->colorIndex())),
                        host->formatMessage(eShouldMatchToOwner),
                        host->formatMessage(eSetToIntegerAlt, int(polyline->colorIndex())));
    }
    if (!fix || !(layerDiffers || linetypeDiffers || colorDiffers))
      continue;
    // The repairs go through a write open, so they are recorded and announced like any change.
    vertex.release();
    VySmartPtr<VyDbObject> writable = vertices[i].tryOpenObject(kVyDbForWrite, false);
    VyDbEntity* target = VyDbEntity::cast(writable.get());
    if (!target)
      continue;
    if (layerDiffers)
      target->setLayer(polyline->layerId(), true, true);
    if (linetypeDiffers)
      target->setLinetype(polyline->linetypeId(), true);
    if (colorDiffers) {
      target->checkWritable();
      target->entityImpl()->m_color = polyline->entityImpl()->m_color;
    }
  }

  if (m_curveType != 0 && m_curveType != 5 && m_curveType != 6 && m_curveType != 8) {
    ++found;
    audit->printError(object, host->formatMessage(eCurvesAndSmoothSurfaceType, int(m_curveType)),
                      host->formatMessage(eNotOneOfFour, 0, 5, 6, 8),
                      host->formatMessage(eSetToInteger, 0));
    if (fix)
      m_curveType = 0;
  }
  if (found > 0) {
    audit->countErrorsFound(found);
    if (fix)
      audit->countErrorsFixed(found);
  }
}

// ---- Loading and notification -------------------------------------------------------------------

void VyPolylineBaseImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                               int32_t version) {
  VyDbCurveImpl::restoreAfterOlderLoad(object, saveType, version);
  if (!m_id.isNull() && m_pDatabase)
    ensureSequenceEnd();
}

void VyPolylineBaseImpl::closeStep(VyDbObject* object) {
  if (!object || m_id.isNull() || !m_pDatabase)
    return;
  if (!(VyDbObjectImpl::m_flags & (kModified | kModifiedGraphics)))
    return;
  if (m_pDatabase->isRecomputeSuppressed())
    return;
  ensureSequenceEnd();
}

void VyPolylineBaseImpl::subObjectModified(VyDbObject* object, const VyDbObject* subObject) {
  if (!object || !subObject)
    return;
  if (VyDbObjectImpl::m_flags & (kModified | kModifiedGraphics))
    return;
  const VyDbEntity* vertex = VyDbEntity::cast(subObject);
  if (!vertex || !isAllowedEntityClass(vertex->runtimeClass()))
    return;
  // Recorded as a change of the polyline, without an undo record of its own state.
  if (!object->isWriteEnabled())
    object->promoteToWrite();
  if (!object->isWriteEnabled())
    return;
  object->checkWritable(false);
  // The undo stream learns that a vertex changed under this polyline (the vertex records its
  // own state), so that replaying it notifies the polyline again.
  if (VyDbUndoFiler* undo = object->undoFiler()) {
    undo->writeClassTag(object->runtimeClass());
    undo->writeInt16(kPolylineUndoSubObjectModified);
  }
  VyArray<VyDbObjectReactor*> transients;
  object->transientReactors(transients);
  for (uint32_t i = 0; i < transients.length(); ++i)
    transients[i]->subObjModified(object, subObject);
  VyArray<VyDbObjectId> persistents;
  object->persistentReactors(persistents);
  for (uint32_t i = 0; i < persistents.length(); ++i) {
    VySmartPtr<VyDbObject> target = persistents[i].tryOpenObject(kVyDbForNotify, true);
    if (!target.isNull() && target.get() != object)
      target->subObjModified(object, subObject);
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyPolylineBaseImpl::readSubEntitiesDxf(VyDbEntity* polyline, VyDbDxfFiler* filer,
                                                VyDbDxfSubEntityReader* reader) {
  if (!reader)
    return eOk;
  const VyDbObjectId polylineId = polyline->objectId();
  int32_t code = filer->nextItem();
  // Each pass reads one whole record (the reader consumes it), so the loop ends with the data.
  while (code == 0 && !reader->atEndOfData(filer)) {
    const VyString name = filer->readString();
    filer->pushBackItem();
    const bool seqEnd = name.iCompare(u"SEQEND") == 0;
    VySmartPtr<VyDbObject> object = reader->readNextObject(filer);
    if (!object.isNull()) {
      VyDbEntity* entity = VyDbEntity::cast(object.get());
      if (!entity)
        throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
      if (seqEnd) {
        if (!entity->objectId().isNull()) {
          setSequenceEndId(entity->objectId());
          polyBaseSetOwner(entity, polylineId);
        }
        return eOk;
      }
      if (!isAllowedEntityClass(entity->runtimeClass())) {
        // The record ends the vertices: it belongs to the polyline's block, or is reported.
        VySmartPtr<VyDbObject> block = polyline->getOwnerId().tryOpenObject(kVyDbForWrite, false);
        VyEntityContainer* blockList = block.isNull() ? nullptr : block->impl()->entityContainer();
        if (blockList && blockList->acceptsEntity(entity)) {
          blockList->appendEntity(entity);
        } else {
          VyDbHostAppServices* host = polyBaseHost(polyline);
          const VyString description = vyDbObjectDescription(entity);
          const VyString value = host->formatMessage(eInvalidSubentityType, description.c_str());
          if (VyDbAuditInfo* audit = filer->controllerAuditInfo()) {
            audit->countErrorsFound(1);
            audit->countErrorsFixed(1);
            audit->printError(polyline, value, host->formatMessage(eInvalid),
                              host->formatMessage(eRemoved));
          } else {
            host->warning(value);
          }
        }
        return eOk;
      }
      if (!entity->objectId().isNull())
        polyBaseSetOwner(entity, VyDbObjectId());
      appendEntity(entity);
    } else if (seqEnd) {
      return eOk;
    }
    code = filer->nextItem();
  }
  if (code == 0)
    filer->pushBackItem();
  // No record where a vertex or the sequence end was expected: only a bag filer may end here.
  if (filer->filerType() == kVyDbBagFiler) {
    bool ended = false;
    try {
      ended = filer->atEndOfSubclassData();
    } catch (const VyError&) {
      ended = false;
    }
    if (ended)
      return eOk;
  }
  throw VyError(eBadDxfSequence);
}

VyResult VyPolylineBaseImpl::writeSubEntitiesDxf(VyDbDxfFiler* filer) {
  if (filer->filerType() != kVyDbFileFiler)
    return eOk;
  dxfOutEntities(filer);
  if (sequenceEndId().isNull())
    return eOk;
  VySmartPtr<VyDbSequenceEnd> seqEnd = openSequenceEnd(kVyDbForRead);
  if (seqEnd.isNull())
    return eOk;
  filer->writeString(0, seqEnd->runtimeClass()->dxfName());
  seqEnd->dxfOut(filer);
  return eOk;
}

VySmartPtr<VyDbSequenceEnd> VyPolylineBaseImpl::openSequenceEnd(VyDbOpenMode mode) const {
  const VyDbObjectId id = sequenceEndId();
  VySmartPtr<VyDbObject> object;
  if (id.isNull() || id.openObjectCore(object, mode, false) != eOk || object.isNull())
    return VySmartPtr<VyDbSequenceEnd>();
  VyDbSequenceEnd* seqEnd = VyDbSequenceEnd::cast(object.get());
  if (!seqEnd)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbSequenceEnd::desc());
  return VySmartPtr<VyDbSequenceEnd>(seqEnd);
}
