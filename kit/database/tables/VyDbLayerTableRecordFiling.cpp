// The layer record's DWG and DXF forms, the checks and repairs made while reading them, and the
// layer's audit.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLayerTableRecordImpl.h"
#include "kit/database/tables/VyDbLayerTableRecordSupport.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// Layer flag bits of the 16-bit DWG field (version 22 and later).
constexpr int16_t kLayerFileFrozen = 0x1;
constexpr int16_t kLayerFileOff = 0x2;
constexpr int16_t kLayerFileFrozenInNew = 0x4;
constexpr int16_t kLayerFileLocked = 0x8;
constexpr int16_t kLayerFilePlottable = 0x10;

constexpr int16_t kLayerDefaultColorIndex = 7;

VyDbLayerTableRecordImpl* layerFileData(const VyDbLayerTableRecord* layer) {
  return static_cast<VyDbLayerTableRecordImpl*>(layer->impl());
}

VyDbHostAppServices* layerFileHost(const VyDbDatabase* db) {
  return db ? db->getHostServices() : vyDbDefaultHostServices();
}

// A colour index of DXF group 62: negative means off; the value then passes the layer check.
void layerFileReadSignedIndex(VyDbLayerTableRecord* layer, VyDbDxfFiler* filer) {
  VyDbLayerTableRecordImpl* d = layerFileData(layer);
  int32_t value = filer->readInt16();
  d->m_bOff = value < 0;
  if (value < 0)
    value = -value; // in int32: -32768 stays representable
  const int16_t index = vyDbValidateLayerColorIndex(
      value > 0x7FFF ? int16_t(0) : static_cast<int16_t>(value), filer, layer);
  d->m_color.setColorIndex(index);
}

// The name, colour and flags groups, which both DXF forms of the layer hold; false (nothing read)
// for any other group.
bool layerFileReadCommonGroup(VyDbLayerTableRecord* layer, VyDbDxfFiler* filer, int32_t code) {
  VyDbLayerTableRecordImpl* d = layerFileData(layer);
  switch (code) {
  case 2:
    d->setNameRaw(filer->readString());
    return true;
  case 62:
    layerFileReadSignedIndex(layer, filer);
    return true;
  case 70:
    d->setFlags(static_cast<uint8_t>(filer->readInt16()));
    return true;
  default:
    return false;
  }
}

// A lineweight of DXF group 370 as its code. A value no code holds takes the nearest listed
// lineweight, or the default one when it has none, so the byte always has a file form.
uint8_t layerFileLineweightCode(int32_t lineweight) {
  const int16_t code = vyDbCodeFromLineweight(lineweight);
  if (code >= 0)
    return static_cast<uint8_t>(code);
  try {
    return vyDbCodeFromNearestLineweight(lineweight);
  } catch (const VyError&) {
    return VyDbLayerTableRecordImpl::kDefaultLineweightCode;
  }
}

// The linetype named in DXF: looked up now when the linetype table can be opened, else when the
// linetype is next asked for (the table comes later in the file).
void layerFileSetLinetypeName(VyDbLayerTableRecord* layer, const VyDbFiler* filer,
                              const VyString& name) {
  VyDbLayerTableRecordImpl* d = layerFileData(layer);
  VyDbDatabase* db = layer->database() ? layer->database() : filer->database();
  VySmartPtr<VyDbObject> table =
      db ? db->linetypeTableId().tryOpenObject(kVyDbForRead) : VySmartPtr<VyDbObject>();
  if (VyDbSymbolTable::cast(table.get())) {
    d->setLinetypeId(vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, name));
    return;
  }
  d->setLinetypeId(VyDbObjectId());
  d->m_pendingLinetypeName = name;
}

} // namespace

// ---- Shared helpers -----------------------------------------------------------------------------

VyDbObjectId vyDbLayerCurrentLayerId(VyDbDatabase*) { return VyDbObjectId(); }

void vyDbLayerRegisterApp(VyDbDatabase* db, const VyString& name) {
  if (!db)
    return;
  VySmartPtr<VyDbObject> obj = db->regAppTableId().tryOpenObject(kVyDbForWrite);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table || table->has(name))
    return;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  VySmartPtr<VyRxObject> cls =
      classes ? classes->getByKey(VyString(u"AcDbRegAppTableRecord")) : VySmartPtr<VyRxObject>();
  const VyRxClass* recordClass = VyRxClass::cast(cls.get());
  if (!recordClass)
    return;
  VySmartPtr<VyRxObject> made = recordClass->create();
  VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(made.get());
  if (!record)
    return;
  record->setName(name);
  table->add(record);
}

void vyDbLayerReportRepair(const VyDbFiler* filer, const VyDbObject* object, const VyString& value,
                           const VyString& validation, const VyString& fix) {
  vyDbReportRepairedValue(filer, object, value, validation, fix);
}

int16_t vyDbValidateLayerColorIndex(int16_t index, const VyDbFiler* filer,
                                    const VyDbLayerTableRecord* layer) {
  if (index >= 1 && index <= 255)
    return index;
  VyDbHostAppServices* host = vyDbFilerHostServices(filer);
  vyDbReportRepairedValue(filer, layer, host->formatMessage(eColorIndex, int(index)),
                          host->formatMessage(eNot1To255),
                          host->formatMessage(eSetToIntegerAlt, int(kLayerDefaultColorIndex)));
  return kLayerDefaultColorIndex;
}

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDbLayerTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbLayerTableRecordImpl* d = layerFileData(this);
  d->dropTransparencyCache();
  const int32_t version = filer->fileVersion();
  bool frozen, off, frozenInNew, locked;
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    frozen = filer->readBool();
    off = filer->readBool();
    frozenInNew = filer->readBool();
    locked = filer->readBool();
  } else {
    const int16_t bits = filer->readInt16();
    frozen = (bits & kLayerFileFrozen) != 0;
    off = (bits & kLayerFileOff) != 0;
    frozenInNew = (bits & kLayerFileFrozenInNew) != 0;
    locked = (bits & kLayerFileLocked) != 0;
    d->m_bPlottable = (bits & kLayerFilePlottable) != 0;
    d->m_lineweightCode = static_cast<uint8_t>((bits >> 5) & 0x1F);
    d->m_plotStyleNameId = filer->readHardPointerId();
  }
  uint8_t flags = d->getFlags() & ~(VyDbLayerTableRecordImpl::kFrozen |
                                    VyDbLayerTableRecordImpl::kFrozenInNewViewports |
                                    VyDbLayerTableRecordImpl::kLocked);
  if (frozen)
    flags |= VyDbLayerTableRecordImpl::kFrozen;
  if (frozenInNew)
    flags |= VyDbLayerTableRecordImpl::kFrozenInNewViewports;
  if (locked)
    flags |= VyDbLayerTableRecordImpl::kLocked;
  d->setFlags(flags);
  d->m_bOff = off;

  d->m_color.readDwg(filer, this);
  if (d->m_color.isByBlock())
    d->m_color.setColorIndex(kLayerDefaultColorIndex);

  if (vyDwgAfter(version, VyDwgRelease::k2004))
    d->m_materialId = filer->readHardPointerId();
  VyDbObjectId linetype = filer->readHardPointerId();
  // In-memory copies carry what the layer held, unset linetypes included.
  if (linetype.isNull() && filer->filerKind() == kVyDbFileFiler) {
    VyDbDatabase* db = filer->database() ? filer->database() : database();
    VyDbHostAppServices* host = layerFileHost(db);
    if (VyDbAuditInfo* audit = vyDbFilerAuditInfo(filer)) {
      audit->printError(this, host->formatMessage(eLineTypeId, u"(0)"),
                        host->formatMessage(eInvalid),
                        host->formatMessage(eSetToDefaultLineType, u"ByLayer"));
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
    } else {
      host->warning(eUndefinedLineType, objectId());
    }
    linetype = vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, VyString(u"ByLayer"));
  }
  d->setLinetypeId(linetype);
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    d->m_extraReferenceId = filer->readHardPointerId();
  return eOk;
}

void VyDbLayerTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  VyDbLayerTableRecordImpl* d = static_cast<VyDbLayerTableRecordImpl*>(checkReadable());
  const int32_t version = filer->fileVersion();
  const uint8_t flags = d->getFlags();
  const bool frozen = (flags & VyDbLayerTableRecordImpl::kFrozen) != 0;
  const bool frozenInNew = (flags & VyDbLayerTableRecordImpl::kFrozenInNewViewports) != 0;
  const bool locked = (flags & VyDbLayerTableRecordImpl::kLocked) != 0;
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    filer->writeBool(frozen);
    filer->writeBool(d->m_bOff);
    filer->writeBool(frozenInNew);
    filer->writeBool(locked);
  } else {
    int16_t bits = 0;
    if (frozen)
      bits |= kLayerFileFrozen;
    if (d->m_bOff)
      bits |= kLayerFileOff;
    if (frozenInNew)
      bits |= kLayerFileFrozenInNew;
    if (locked)
      bits |= kLayerFileLocked;
    if (isPlottable())
      bits |= kLayerFilePlottable;
    bits = static_cast<int16_t>(bits | (d->m_lineweightCode & 0x1F) << 5);
    filer->writeInt16(bits);
    filer->writeHardPointerId(plotStyleNameId());
  }
  d->m_color.writeDwg(filer);
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    filer->writeHardPointerId(d->materialId(this));
  filer->writeHardPointerId(d->linetypeId(this));
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    filer->writeHardPointerId(d->m_extraReferenceId);
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyDbLayerTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbLayerTableRecord"))
    return eOk;
  VyDbLayerTableRecordImpl* d = layerFileData(this);
  d->dropTransparencyCache();
  // Every pass consumes at least one group; the end of the object's data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    if (layerFileReadCommonGroup(this, filer, code))
      continue;
    switch (code) {
    case 6:
      layerFileSetLinetypeName(this, filer, filer->readString());
      break;
    case 290:
      d->m_bPlottable = filer->readBool();
      break;
    case 347:
      d->m_materialId = filer->readObjectId();
      break;
    case 348:
      d->m_extraReferenceId = filer->readObjectId();
      break;
    case 390:
      d->m_plotStyleNameId = filer->readObjectId();
      break;
    case 370:
      d->m_lineweightCode = layerFileLineweightCode(filer->readInt16());
      break;
    case 420:
      filer->pushBackItem();
      d->m_color.readDxf(filer, 0, this);
      break;
    default:
      break;
    }
  }
  return eOk;
}

void VyDbLayerTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFields(filer);
  VyDbLayerTableRecordImpl* d = static_cast<VyDbLayerTableRecordImpl*>(checkReadable());
  const int32_t version = filer->fileVersion();
  filer->writeInt16(62, signedColorIndex(true));
  vyCmWriteDxfTrueColor(filer, d->m_color);
  filer->writeName(6, linetypeName());
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    if (filer->filerKind() == kVyDbBagFiler)
      filer->writeBool(290, isPlottable());
    else
      filer->writeBoolUnlessDefault(290, isPlottable(), true);
    filer->writeInt16(370, lineWeight());
    filer->writeObjectId(390, plotStyleNameId());
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    filer->writeObjectId(347, d->materialId(this));
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    filer->writeObjectId(348, d->m_extraReferenceId);
}

VyResult VyDbLayerTableRecord::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbLayerTableRecordImpl* d = layerFileData(this);
  if (filer->nextItem() == 0) {
    filer->pushBackItem();
    return eOk;
  }
  filer->pushBackItem();
  d->dropTransparencyCache();
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    if (code == 6) {
      VyDbDatabase* db = filer->database() ? filer->database() : database();
      d->setLinetypeId(vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, filer->readString()));
    } else {
      layerFileReadCommonGroup(this, filer, code);
    }
  }
  return eOk;
}

void VyDbLayerTableRecord::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFieldsR12(filer);
  filer->writeInt16(62, signedColorIndex(true));
  filer->writeName(6, linetypeName());
}

// ---- Audit --------------------------------------------------------------------------------------

namespace {

// Whether the id opens as a record of the database's linetype table; its dependent bit.
bool layerAuditLinetypeRecord(const VyDbObjectId& id, VyDbDatabase* db, bool& dependent) {
  if (id.isNull() || !db)
    return false;
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
  const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec || rec->getOwnerId() != db->linetypeTableId())
    return false;
  dependent = rec->isDependent();
  return true;
}

bool layerAuditDictionaryHolds(const VyDbObjectId& dictId, const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  return dict && dict->hasId(id);
}

} // namespace

void VyDbLayerTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbSymbolTableRecord::audit(audit);
  if (!audit)
    return;
  VyDbLayerTableRecordImpl* d = static_cast<VyDbLayerTableRecordImpl*>(checkReadable());
  VyDbDatabase* db = database();
  VyDbHostAppServices* host = layerFileHost(db);
  const bool fix = audit->fixErrors();
  int32_t findings = 0;
  // Fixes write the layer's data directly: the audit owns the record while it runs.
  auto report = [&](const VyString& value, const VyString& validation, const VyString& fixText) {
    audit->printError(this, value, validation, fixText);
    ++findings;
    if (fix)
      promoteToWrite();
    return fix;
  };

  // 1. Colour.
  const VyCmColor& color = d->m_color;
  switch (color.colorMethod()) {
  case VyCmEntityColor::kByColor:
  case VyCmEntityColor::kForeground:
    break;
  case VyCmEntityColor::kByACI: {
    const uint32_t index = color.color() & 0xFFFF;
    if (index >= 1 && index <= 255)
      break;
    if (report(host->formatMessage(eColorIndex, int(index)), host->formatMessage(eNot1To255),
               host->formatMessage(eSetToIntegerAlt, int(kLayerDefaultColorIndex))))
      d->m_color.setColorIndex(kLayerDefaultColorIndex);
    break;
  }
  default:
    if (report(host->formatMessage(eColorMethod, int(color.colorMethod())),
               host->formatMessage(eNotAColorMethod), host->formatMessage(eSetToByACI)))
      d->m_color.setColorIndex(kLayerDefaultColorIndex);
    break;
  }

  // 2. Linetype.
  const VyDbObjectId linetype = d->linetypeId(this);
  bool linetypeDependent = false;
  const bool isRecord = layerAuditLinetypeRecord(linetype, db, linetypeDependent);
  const bool layerDependent = (d->getFlags() & VyDbSymbolTableRecordImpl::kDependent) != 0;
  const bool special =
      !linetype.isNull() &&
      (linetype == vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, VyString(u"ByLayer")) ||
       linetype == vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, VyString(u"ByBlock")));
  if (special || !isRecord || (linetypeDependent && !layerDependent)) {
    if (report(host->formatMessage(eLineTypeId, vyDbIdToHandleText(linetype).c_str()),
               host->formatMessage(eInvalid),
               host->formatMessage(eSetToDefaultLineType, u"Continuous")))
      d->setLinetypeId(vyDbLayerContinuousLinetypeId(db));
  }

  // 3. Plot style.
  const VyDbObjectId plotStyle = plotStyleNameId();
  if (!plotStyle.isNull()) {
    const bool opens = plotStyle.tryOpenObject(kVyDbForRead).get() != nullptr;
    if (!opens || !layerAuditDictionaryHolds(vyDbLayerPlotStyleDictionaryId(db), plotStyle)) {
      if (report(host->formatMessage(ePlotStyleNameId, vyDbIdToHandleText(plotStyle).c_str()),
                 host->formatMessage(eInvalid), host->formatMessage(eSetToNull)))
        d->m_plotStyleNameId = VyDbObjectId();
    }
  }

  // 4. Material.
  const VyDbObjectId material = d->materialId(this);
  if (!material.isNull()) {
    VySmartPtr<VyDbObject> obj = material.tryOpenObject(kVyDbForRead, true);
    const VyRxClass* cls = obj ? obj->runtimeClass() : nullptr;
    bool valid = cls && cls->name().compare(u"AcDbMaterial") == 0;
    if (valid && !obj->isErased())
      valid = layerAuditDictionaryHolds(vyDbLayerNamedDictionaryId(db, u"ACAD_MATERIAL"), material);
    if (!valid) {
      const VyDbObjectId global = vyDbLayerGlobalMaterialId(db);
      if (report(host->formatMessage(eMaterialId, vyDbIdToHandleText(material).c_str()),
                 host->formatMessage(eInvalid),
                 host->formatMessage(global.isNull() ? eSetToNull : eSetToGlobal)))
        d->m_materialId = global;
    }
  }

  audit->countErrorsFound(findings);
  if (fix)
    audit->countErrorsFixed(findings);
}
