// The viewport-entity (VX) table record: its class record, fields, filing and older-format steps.
#include "kit/database/tables/VyDbVXTableRecord.h"

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr uint8_t kVxRecOnBit = 0x01;

class VxRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  // Any name is accepted and kept as given; the table is not indexed by name.
  void setName(VyDbSymbolTableRecord*, const VyString& name) override { setNameRaw(name); }
  void auditName(VyDbSymbolTableRecord*, VyDbAuditInfo*) override {}
  bool allowsEmptyDxfName() const override { return true; }

  // Files after version 23 have no VX table: a DWG save to them drops the record. DXF files and
  // older DWG files keep it.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override {
    if (saveType == 0 && vyDwgAfter(version, VyDwgRelease::k2000))
      object->setErased(true);
  }
  // The after-load step is the common one: switching the record's viewport on or off after an
  // old DWG load needs the viewport entity, which is not available yet.

  VyDbObjectId m_viewportId;
  VyDbObjectId m_nextId;
};

VxRecordImpl* vxRecData(const VyDbVXTableRecord* r) {
  return static_cast<VxRecordImpl*>(r->impl());
}

VxRecordImpl* vxRecReadable(const VyDbVXTableRecord* r) {
  return static_cast<VxRecordImpl*>(r->checkReadable());
}

VxRecordImpl* vxRecWritable(VyDbVXTableRecord* r) {
  r->checkWritable();
  return vxRecData(r);
}

VySmartPtr<VyRxObject> vxRecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbVXTableRecord()), kVyRxObjAttach);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VySmartPtr<VyDbVXTableRecord> VyDbVXTableRecord::createNew() {
  if (!g_pDesc)
    throw VyError(VyString(u"VyDbVXTableRecord is not loaded"));
  return VySmartPtr<VyDbVXTableRecord>(g_pDesc->create());
}

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbVXTableRecord, VyDbSymbolTableRecord)

// The record is the fixed-type map's entry 71.
void VyDbVXTableRecord::rxInit() {
  if (g_pDesc)
    vyThrowError(eExtendedError);
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kVXTableRecord, VyDbSymbolTableRecord::desc(), vxRecPseudoConstructor,
      VyString(u"AcDbVXTableRecord"), VyString(u"VX_TABLE_RECORD"), vyDwgNumber(VyDwgRelease::kR13),
      0, 0, 387);
}
void VyDbVXTableRecord::rxUninit() {
  if (!g_pDesc)
    vyThrowError(eNotInitializedYet);
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kVXTableRecord);
  g_pDesc = nullptr;
}

VyDbVXTableRecord::VyDbVXTableRecord() : VyDbSymbolTableRecord(new VxRecordImpl()) {}
VyDbVXTableRecord::~VyDbVXTableRecord() = default;

// ---- Fields -------------------------------------------------------------------------------------

void VyDbVXTableRecord::setName(const VyString& name) { vxRecWritable(this)->setNameRaw(name); }

bool VyDbVXTableRecord::isOn() const {
  return (vxRecReadable(this)->getFlags() & kVxRecOnBit) != 0;
}
void VyDbVXTableRecord::setIsOn(bool on) {
  VxRecordImpl* d = vxRecWritable(this);
  const uint8_t flags = d->getFlags();
  d->setFlags(on ? uint8_t(flags | kVxRecOnBit) : uint8_t(flags & ~kVxRecOnBit));
}
VyDbObjectId VyDbVXTableRecord::viewportId() const { return vxRecReadable(this)->m_viewportId; }
void VyDbVXTableRecord::setViewportId(const VyDbObjectId& id) {
  vxRecWritable(this)->m_viewportId = id;
}
VyDbObjectId VyDbVXTableRecord::nextRecordId() const { return vxRecReadable(this)->m_nextId; }
void VyDbVXTableRecord::setNextRecordId(const VyDbObjectId& id) {
  vxRecWritable(this)->m_nextId = id;
}

// ---- Filing -------------------------------------------------------------------------------------

VyResult VyDbVXTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VxRecordImpl* d = vxRecData(this);
  const bool on = filer->readBool();
  d->setFlags(on ? uint8_t(d->getFlags() | kVxRecOnBit) : uint8_t(d->getFlags() & ~kVxRecOnBit));
  d->m_viewportId = filer->readSoftPointerId();
  d->m_nextId = filer->readHardPointerId();
  return eOk;
}

void VyDbVXTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  const VxRecordImpl* d = vxRecReadable(this);
  filer->writeBool((d->getFlags() & kVxRecOnBit) != 0);
  filer->writeSoftPointerId(d->m_viewportId);
  filer->writeHardPointerId(d->m_nextId);
}

VyResult VyDbVXTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbVXTableRecord"))
    return eOk;
  VxRecordImpl* d = vxRecData(this);
  // Every pass consumes one group; the end of the subclass data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    if (code == 2)
      d->setNameRaw(filer->readString());
    else if (code == 70)
      d->setFlags(uint8_t(filer->readInt16()));
  }
  return eOk;
}

void VyDbVXTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFields(filer);
  const VxRecordImpl* d = vxRecReadable(this);
  filer->writeBool(290, (d->getFlags() & kVxRecOnBit) != 0);
  filer->writeObjectId(338, d->m_viewportId);
  filer->writeObjectId(348, d->m_nextId);
}

void vyDbRebuildVXTable(VyDbDatabase*) { vyThrowError(eNotImplementedYet); }
