// The common part of every entity in its stored forms: the DWG bit stream (files of each release
// and the in-memory filers), DXF (current and R12), and the entity audit.
#include <algorithm>
#include <cmath>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"

namespace {

constexpr uint32_t kDbEntFilingMethodByColor = 0xC2;
constexpr uint32_t kDbEntFilingMethodByPen = 0xC4;
// Graphics bytes are taken in pieces so that a damaged length cannot allocate more than the data
// really holds.
constexpr uint32_t kDbEntFilingChunk = 65536;

const VyDbEntityImpl* dbEntFilingReadable(const VyDbEntity* e) {
  return static_cast<const VyDbEntityImpl*>(e->checkReadable());
}

uint32_t dbEntFilingMethod(uint32_t word) { return word >> 24; }

// Two flag bits in writing order form a number whose first bit is the high bit, like every
// two-bit code of the entity's common data.
void dbEntFilingWriteTwoBits(VyDbDwgFiler* f, uint32_t code) {
  f->writeBool((code & 2u) != 0);
  f->writeBool((code & 1u) != 0);
}
uint32_t dbEntFilingReadTwoBits(VyDbDwgFiler* f) {
  const uint32_t high = f->readBool() ? 2u : 0u;
  return high | (f->readBool() ? 1u : 0u);
}

// ---- The object's common part (owner, persistent reactors, extension dictionary) ----

// The object's common part without its owner, for entities whose owner the entity mode implies.
void dbEntFilingReadReactorsAndDictionary(VyDbDwgFiler* f, VyDbObjectImpl* impl, int32_t version) {
  const int32_t kind = f->filerType();
  const int32_t count = f->readInt32();
  if (count < 0)
    throw VyError(eInvalidInput);
  VyArray<VyDbObjectId>& reactors = impl->m_persistentReactors;
  reactors.clear();
  // Every id read consumes data, so a count beyond the data ends at the filer's end-of-data error.
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = f->readSoftPointerId();
    if (kind == kVyDbFileFiler && (id.isNull() || reactors.contains(id)))
      continue;
    reactors.append(id);
  }
  VyDbObjectId dict;
  bool none = false;
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    dict = f->readHardOwnershipId();
  } else {
    none = f->readBool();
    if (!none)
      dict = f->readHardOwnershipId();
  }
  if (impl->m_id.isNull())
    impl->m_extDictId.setNull();
  else if (!none)
    impl->m_extDictId = dict;
  if (vyDwgAfter(version, VyDwgRelease::k2010)) {
    if (f->readBool())
      impl->m_flags |= VyDbObjectImpl::kHasBinaryData;
    else
      impl->m_flags &= ~uint32_t(VyDbObjectImpl::kHasBinaryData);
  }
}

VyString dbEntFilingHandleText(const VyDbObjectId& id) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  uint64_t v = id.handle().value();
  char16_t digits[17];
  int n = 0;
  do {
    digits[n++] = kHex[v & 15u];
    v >>= 4;
  } while (v && n < 16);
  VyString text(u"(");
  while (n > 0) {
    const char16_t one[2] = {digits[--n], 0};
    text += one;
  }
  text += u")";
  return text;
}

bool dbEntFilingOpens(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> out;
  return id.openObjectCore(out, kVyDbForRead) == eOk;
}

// Whether the id opens as an object of that class.
template <class T> bool dbEntFilingOpensAs(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> out;
  return id.openObjectCore(out, kVyDbForRead) == eOk && T::cast(out.get()) != nullptr;
}

// Whether the dictionary opens and holds the id.
bool dbEntFilingInDictionary(const VyDbObjectId& dictionaryId, const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> out;
  if (dictionaryId.openObjectCore(out, kVyDbForRead) != eOk)
    return false;
  const VyDbDictionary* dictionary = VyDbDictionary::cast(out.get());
  return dictionary && dictionary->has(id);
}

// The linetype as its two-bit code: 0 ByLayer, 1 ByBlock, 2 Continuous, 3 another record.
uint32_t dbEntFilingLinetypeCode(const VyDbEntityImpl* impl) {
  const VyDbObjectId& id = impl->m_linetypeId;
  if (id.isNull())
    return impl->m_linetypeKind == kVyDbLinetypeById ? 0u : impl->m_linetypeKind;
  VyDbDatabase* db = impl->m_pDatabase;
  if (id == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->byLayerLinetypeId(); }))
    return 0;
  if (id == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->byBlockLinetypeId(); }))
    return 1;
  if (id == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->continuousLinetypeId(); }))
    return 2;
  return 3;
}

// The space an entity's owner stands for: 2 model space, 1 the database's paper space, 0 any
// other owner (whose id the data then carry).
uint32_t dbEntFilingEntityMode(const VyDbEntityImpl* impl) {
  VyDbStub* stub = impl->m_id.stub();
  VyDbDatabase* db = impl->m_pDatabase;
  if (!stub || !db || stub->ownerId().isNull())
    return 0;
  const VyDbObjectId owner = stub->ownerId();
  if (owner == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->modelSpaceId(); }))
    return 2;
  if (owner == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->paperSpaceVportId(); }))
    return 1;
  return 0;
}

// The object's common part without its owner (the counterpart of the reader above).
void dbEntFilingWriteReactorsAndDictionary(VyDbDwgFiler* f, const VyDbObjectImpl* impl,
                                           int32_t version) {
  const VyArray<VyDbObjectId>& reactors = impl->m_persistentReactors;
  int32_t live = 0;
  for (const VyDbObjectId& id : reactors)
    if (!id.isErased())
      ++live;
  f->writeInt32(live);
  for (const VyDbObjectId& id : reactors)
    if (!id.isErased())
      f->writeSoftPointerId(id);
  const VyDbObjectId dict = impl->m_id.isNull() ? VyDbObjectId() : impl->m_extDictId;
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    f->writeHardOwnershipId(dict);
  } else {
    const bool noDict = dict.isNull() || dict.isErased();
    f->writeBool(noDict);
    if (!noDict)
      f->writeHardOwnershipId(dict);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    f->writeBool((impl->m_flags & VyDbObjectImpl::kHasBinaryData) != 0);
}

// A reference read from a file that does not lead to its record: told to the audit when one
// runs (as found and fixed), else to the host as a warning with the code.
void dbEntFilingReportRead(VyDbEntity* e, VyDbDwgFiler* f, const VyString& value,
                           const VyString& remedy, VyResult code, const VyDbObjectId& badId) {
  VyDbFilerController* controller = f->controller();
  if (VyDbAuditInfo* audit = controller ? controller->auditInfo() : nullptr) {
    audit->printError(e, value, VyString(u"Invalid"), remedy);
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    return;
  }
  if (VyDbDatabase* db = e->database())
    db->getHostServices()->warning(int32_t(code), badId.isNull() ? e->objectId() : badId);
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbEntity::writeDwgFields(VyDbDwgFiler* f) const {
  if (!f)
    throw VyError(eInvalidInput);
  const VyDbEntityImpl* impl = dbEntFilingReadable(this);
  const int32_t version = f->dwgVersion();
  const int32_t kind = f->filerType();

  if (kind != kVyDbFileFiler) {
    VyDbObject::writeDwgFields(f);
    f->writeHardPointerId(impl->m_colorBookEntryId);
    f->writeInt32(int32_t(impl->m_color));
    f->writeInt32(int32_t(impl->m_transparency));
    f->writeDouble(impl->m_linetypeScale);
    f->writeHardPointerId(impl->m_layerId);
    f->writeHardPointerId(impl->m_linetypeId);
    f->writeInt8(impl->effectivePlotStyleType());
    f->writeHardPointerId(impl->m_plotStyleId);
    for (const VyDbObjectId& id : impl->m_visualStyleIds)
      f->writeHardPointerId(id);
    f->writeHardPointerId(impl->m_materialId);
    // The linetype kind rides in the high byte of the property word.
    f->writeInt16(int16_t((impl->m_propertyBits & VyDbEntityImpl::kPersistentPropertyMask) |
                          (uint32_t(impl->m_linetypeKind) << 8)));
    f->writeUInt8(impl->m_lineweightIndex);
    f->writeUInt8(impl->m_explicitBits);
    if (kind == kVyDbPageFiler) {
      f->writeSoftPointerId(impl->m_pLinks ? impl->m_pLinks->prev : VyDbObjectId());
      f->writeSoftPointerId(impl->m_pLinks ? impl->m_pLinks->next : VyDbObjectId());
    }
    if (kind == kVyDbCopyFiler || kind == kVyDbUndoFiler || kind == kVyDbBagFiler ||
        kind == kVyDbPageFiler || kind == kVyDbDeepCloneFiler || kind == kVyDbWblockCloneFiler) {
      const uint32_t n = impl->m_graphicsData.length();
      f->writeInt32(int32_t(n));
      if (n)
        f->writeBytes(impl->m_graphicsData.getPtr(), n);
    }
    // The annotation-scale context data travel with in-memory copies.
    if (const VyDbObjectContextDataManager* manager = impl->m_pContextData) {
      f->writeBool(true);
      manager->writeTransfer(f);
    } else {
      f->writeBool(false);
    }
    return;
  }

  // Entity mode: an owner that is the model-space block (1 0) or the paper-space block (0 1) is
  // implied and not written.
  const uint32_t mode = dbEntFilingEntityMode(impl);
  f->writeBool(mode == 2);
  f->writeBool(mode == 1);
  if (mode == 0)
    VyDbObject::writeDwgFields(f);
  else
    dbEntFilingWriteReactorsAndDictionary(f, impl, version);
  VyDbEntityImpl* resolving = const_cast<VyDbEntityImpl*>(impl);
  const VyDbObjectId layerId = resolving->resolvedLayerId();
  const uint32_t ltCode = dbEntFilingLinetypeCode(impl);
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    f->writeHardPointerId(layerId);
    const bool byLayer = ltCode == 0;
    f->writeBool(byLayer);
    if (!byLayer)
      f->writeHardPointerId(impl->resolvedLinetypeId());
  }
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    if (!impl->m_id.isNull()) {
      const VyDbObjectId prev = impl->m_pLinks ? impl->m_pLinks->prev : VyDbObjectId();
      const VyDbObjectId next = impl->m_pLinks ? impl->m_pLinks->next : VyDbObjectId();
      const uint64_t own = impl->m_id.handle().value();
      const bool adjacent = !prev.isNull() && !next.isNull() && prev.handle().value() == own - 1 &&
                            next.handle().value() == own + 1;
      f->writeBool(adjacent);
      if (!adjacent) {
        f->writeSoftPointerId(prev);
        f->writeSoftPointerId(next);
      }
    } else {
      f->writeInt32(0);
      f->writeInt32(0);
    }
  }
  const uint32_t word = impl->m_color;
  const int16_t index = VyCmEntityColor::colorIndex(word);
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    f->writeInt16(index);
  } else {
    uint32_t flags = uint32_t(index) & 0x1FFu;
    if (dbEntFilingMethod(impl->m_transparency) != 0)
      flags |= 0x2000u;
    const bool liveEntry =
        !impl->m_colorBookEntryId.isNull() && !impl->m_colorBookEntryId.isErased();
    const uint32_t method = dbEntFilingMethod(word);
    if (liveEntry)
      flags |= 0xC000u;
    else if (method == kDbEntFilingMethodByColor || method == kDbEntFilingMethodByPen)
      flags |= 0x8000u;
    f->writeInt16(int16_t(uint16_t(flags)));
    if (flags & 0x8000u) {
      if (flags & 0x4000u)
        f->writeHardPointerId(impl->m_colorBookEntryId);
      else
        f->writeInt32(int32_t(word));
    }
    if (flags & 0x2000u)
      f->writeInt32(int32_t(impl->m_transparency));
  }
  f->writeDouble(impl->m_linetypeScale);
  const int16_t invisible = (impl->m_propertyBits & VyDbEntityImpl::kInvisible) ? 1 : 0;
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    f->writeInt16(invisible);
    return;
  }
  f->writeHardPointerId(layerId);
  dbEntFilingWriteTwoBits(f, ltCode);
  if (ltCode == 3)
    f->writeHardPointerId(impl->m_linetypeId);
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    uint32_t matCode = impl->materialKind();
    if (matCode == kVyDbMaterialById &&
        impl->m_materialId == vyDbEntityStandardId(impl->m_pDatabase, [](VyDbDatabase* d) {
          return d->byLayerMaterialId();
        }))
      matCode = kVyDbMaterialByLayer;
    dbEntFilingWriteTwoBits(f, matCode);
    if (matCode == 3)
      f->writeHardPointerId(impl->m_materialId);
    f->writeUInt8(impl->m_propertyBits & 3u);
  }
  const uint32_t psType = uint32_t(impl->effectivePlotStyleType());
  if (psType <= 3) {
    dbEntFilingWriteTwoBits(f, psType);
    if (psType == 3)
      f->writeHardPointerId(plotStyleNameId());
  }
  if (vyDwgAfter(version, VyDwgRelease::k2007)) {
    for (const VyDbObjectId& id : impl->m_visualStyleIds) {
      f->writeBool(!id.isNull());
      if (!id.isNull())
        f->writeHardPointerId(id);
    }
  }
  f->writeInt16(invisible);
  f->writeUInt8(impl->m_lineweightIndex);
  return;
}

VyResult VyDbEntity::readDwgFields(VyDbDwgFiler* f) {
  if (!f)
    throw VyError(eInvalidInput);
  VyDbEntityImpl* impl = writableImpl();
  const int32_t version = f->dwgVersion();
  const int32_t kind = f->filerType();

  if (kind != kVyDbFileFiler) {
    const VyResult objectPart = VyDbObject::readDwgFields(f);
    if (objectPart != eOk)
      return objectPart;
    impl->m_colorBookEntryId = f->readHardPointerId();
    impl->m_color = uint32_t(f->readInt32());
    impl->m_transparency = uint32_t(f->readInt32());
    const double scale = f->readDouble();
    impl->m_linetypeScale = std::isfinite(scale) ? scale : 1.0;
    impl->m_layerId = f->readHardPointerId();
    const VyDbObjectId linetype = f->readHardPointerId();
    const int8_t psType = f->readInt8();
    impl->m_plotStyleType = psType < 0 || psType > 3 ? 0 : psType;
    impl->m_plotStyleId = f->readHardPointerId();
    for (VyDbObjectId& id : impl->m_visualStyleIds)
      id = f->readHardPointerId();
    impl->m_materialId = f->readHardPointerId();
    const uint16_t props = uint16_t(f->readInt16());
    impl->m_propertyBits =
        uint8_t((impl->m_propertyBits & ~VyDbEntityImpl::kPersistentPropertyMask) |
                (props & VyDbEntityImpl::kPersistentPropertyMask));
    impl->setLinetypeRef(linetype, uint8_t((props >> 8) & 3u));
    const uint8_t lw = f->readUInt8();
    impl->m_lineweightIndex = lw > 31 ? VyDbEntityImpl::kLineweightByLayerIndex : lw;
    impl->m_explicitBits = f->readUInt8();
    if (kind == kVyDbPageFiler) {
      const VyDbObjectId prev = f->readSoftPointerId();
      const VyDbObjectId next = f->readSoftPointerId();
      impl->setLinks(prev, next);
    }
    if (kind == kVyDbCopyFiler || kind == kVyDbUndoFiler || kind == kVyDbBagFiler ||
        kind == kVyDbPageFiler || kind == kVyDbDeepCloneFiler || kind == kVyDbWblockCloneFiler) {
      const int32_t n = f->readInt32();
      if (n < 0)
        throw VyError(eInvalidInput);
      VyUInt8Array bytes;
      uint32_t left = uint32_t(n);
      while (left) {
        const uint32_t take = left < kDbEntFilingChunk ? left : kDbEntFilingChunk;
        const uint32_t at = bytes.length();
        bytes.resize(at + take);
        f->readBytes(bytes.asArrayPtr() + at, take);
        left -= take;
      }
      impl->m_graphicsData = bytes;
    }
    if (f->readBool()) {
      const VyResult r = impl->createContextDataManager()->readTransfer(this, f);
      if (r != eOk)
        return r;
    } else {
      impl->dropContextDataManager();
    }
    return eOk;
  }

  impl->m_explicitBits = VyDbEntityImpl::kExplicitAllFromFile;
  const bool modeHigh = f->readBool();
  const bool modeLow = f->readBool();
  // With an implied owner (model or paper space) the owner field is absent.
  if (!modeHigh && !modeLow) {
    const VyResult objectPart = VyDbObject::readDwgFields(f);
    if (objectPart != eOk)
      return objectPart;
  } else {
    dbEntFilingReadReactorsAndDictionary(f, impl, version);
    // The mode names the owner: the model-space block (1 0) or the database's paper-space
    // block (0 1, and 1 1 too).
    VyDbDatabase* db = f->database() ? f->database() : impl->m_pDatabase;
    if (!impl->m_id.isNull()) {
      const VyDbObjectId owner =
          modeHigh && !modeLow
              ? vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->modelSpaceId(); })
              : vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->paperSpaceVportId(); });
      if (!owner.isNull())
        impl->m_id.stub()->setOwnerId(owner);
    }
  }
  VyDbObjectId layer;
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    layer = f->readHardPointerId();
    VyDbObjectId linetype;
    if (!f->readBool())
      linetype = f->readHardPointerId();
    impl->setLinetypeRef(linetype, kVyDbLinetypeByLayer);
  }
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    if (!impl->m_id.isNull()) {
      VyDbObjectId prev, next;
      if (f->readBool()) {
        const uint64_t own = impl->m_id.handle().value();
        if (VyDbDatabase* db = impl->m_id.database()) {
          prev = db->idForHandle(VyDbHandle(own - 1));
          next = db->idForHandle(VyDbHandle(own + 1));
        }
      } else {
        prev = f->readSoftPointerId();
        next = f->readSoftPointerId();
      }
      impl->setLinks(prev, next);
      if (!next.isNull() && f->tracksReferences())
        f->addReference(next, kVyDbSoftOwnershipRef);
    } else {
      f->readInt32();
      f->readInt32();
    }
  }
  int32_t index;
  uint32_t flags = 0;
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    index = f->readInt16();
  } else {
    flags = uint16_t(f->readInt16());
    index = int32_t(flags & 0x1FFu);
  }
  // A damaged index is reported and becomes ByLayer.
  if (index < 0 || index > 257) {
    if (!impl->m_id.isNull())
      dbEntFilingReportRead(this, f, VyString().format(u"Color index %d", int(index)),
                            VyString(u"Set to ByLayer"), eInvalidInput, VyDbObjectId());
    index = 256;
  }
  VyCmEntityColor::setColorIndex(impl->m_color, int16_t(index));
  impl->m_colorBookEntryId.setNull();
  if (flags & 0x8000u) {
    if (flags & 0x4000u)
      impl->m_colorBookEntryId = f->readHardPointerId();
    else
      impl->m_color = uint32_t(f->readInt32());
  }
  impl->m_transparency = (flags & 0x2000u) ? uint32_t(f->readInt32()) : 0u;
  const double scale = f->readDouble();
  // Zero and negative scales stay for the audit; a value that is no number cannot.
  impl->m_linetypeScale = std::isfinite(scale) ? scale : 1.0;
  auto setInvisible = [impl](int16_t v) {
    if (v != 0)
      impl->m_propertyBits |= VyDbEntityImpl::kInvisible;
    else
      impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kInvisible);
  };
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    setInvisible(f->readInt16());
  } else {
    layer = f->readHardPointerId();
    const uint32_t ltCode = dbEntFilingReadTwoBits(f);
    impl->setLinetypeRef(ltCode == 3 ? f->readHardPointerId() : VyDbObjectId(), uint8_t(ltCode));
    if (vyDwgAfter(version, VyDwgRelease::k2004)) {
      const uint32_t matCode = dbEntFilingReadTwoBits(f);
      impl->m_materialId = matCode == 3 ? f->readHardPointerId() : VyDbObjectId();
      impl->setMaterialKind(uint8_t(matCode));
      impl->m_propertyBits = uint8_t((impl->m_propertyBits & ~3u) | (f->readUInt8() & 3u));
    }
    const uint32_t psType = dbEntFilingReadTwoBits(f);
    impl->m_plotStyleType = int8_t(psType);
    impl->m_plotStyleId = psType == 3 ? f->readHardPointerId() : VyDbObjectId();
    if (vyDwgAfter(version, VyDwgRelease::k2007))
      for (VyDbObjectId& id : impl->m_visualStyleIds)
        id = f->readBool() ? f->readHardPointerId() : VyDbObjectId();
    setInvisible(f->readInt16());
    const uint8_t lw = f->readUInt8();
    impl->m_lineweightIndex = lw > 31 ? VyDbEntityImpl::kLineweightByLayerIndex : lw;
  }
  // References that do not lead to a record are reported for resident entities; the layer then
  // reads as layer "0" and the linetype becomes ByLayer.
  const bool resident = !impl->m_id.isNull();
  if (layer.isValid()) {
    impl->m_layerId = layer;
  } else {
    impl->m_layerId.setNull();
    // A null reference already reads as layer "0".
    if (resident && !layer.isNull())
      dbEntFilingReportRead(this, f,
                            VyString().format(u"Layer Id %ls", dbEntFilingHandleText(layer).c_str()),
                            VyString().format(u"Set to default Layer \"%ls\"", u"0"),
                            eInvalidLayer, layer);
  }
  const VyDbObjectId linetype = impl->m_linetypeId;
  if (!linetype.isNull() && (!linetype.isValid() || linetype.isErased())) {
    impl->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeByLayer);
    if (resident)
      dbEntFilingReportRead(
          this, f, VyString().format(u"LineType Id %ls", dbEntFilingHandleText(linetype).c_str()),
          VyString().format(u"Set to default LineType \"%ls\"", u"ByLayer"), eUndefinedLineType,
          linetype);
  }
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

namespace {

void dbEntFilingWriteLinetype(VyDbDxfFiler* f, const VyDbEntityImpl* impl, bool upper) {
  switch (dbEntFilingLinetypeCode(impl)) {
  case 1:
    f->writeName(6, VyString(upper ? u"BYBLOCK" : u"ByBlock"));
    break;
  case 2:
    f->writeName(6, VyString(upper ? u"CONTINUOUS" : u"Continuous"));
    break;
  case 3:
    f->writeName(6, vyDbSymbolRecordName(impl->m_linetypeId));
    break;
  default:
    break;
  }
}

void dbEntFilingWriteLayer(VyDbDxfFiler* f, const VyDbEntityImpl* impl) {
  const VyDbObjectId layer = const_cast<VyDbEntityImpl*>(impl)->resolvedLayerId();
  if (layer.isNull())
    f->writeName(8, VyString(u"0"));
  else if (!layer.isErased())
    f->writeName(8, vyDbSymbolRecordName(layer));
}

// The space groups: 67 1 for an entity of the paper-space block; for the bag filer 67 and the
// name of the layout of the entity's block (410) whenever the block has a layout.
void dbEntFilingWriteSpace(VyDbDxfFiler* f, const VyDbEntity* e) {
  VyDbDatabase* db = e->database();
  const VyDbObjectId block = e->blockId();
  if (f->filerType() != kVyDbBagFiler) {
    if (!block.isNull() &&
        block == vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->paperSpaceVportId(); }))
      f->writeInt16(67, 1);
    return;
  }
  VySmartPtr<VyDbObject> object;
  const VyDbBlockTableRecord* record = nullptr;
  if (!block.isNull() && block.openObjectCore(object, kVyDbForRead) == eOk)
    record = VyDbBlockTableRecord::cast(object.get());
  const VyDbObjectId layout = record ? record->layoutId() : VyDbObjectId();
  VyString layoutName;
  if (!layout.isNull() && db) {
    VySmartPtr<VyDbObject> dictObject;
    const VyDbObjectId dictId = db->layoutDictionaryId(false);
    if (!dictId.isNull() && dictId.openObjectCore(dictObject, kVyDbForRead) == eOk)
      if (const VyDbDictionary* dict = VyDbDictionary::cast(dictObject.get()))
        dict->nameAt(layout, layoutName);
  }
  if (layout.isNull()) {
    f->writeInt16(67, 0);
    return;
  }
  const VyDbObjectId model =
      vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->modelSpaceId(); });
  f->writeInt16(67, block == model ? 0 : 1);
  f->writeString(410, layoutName);
}

// Moves a read entity between the two spaces: an owner that is the one space block becomes the
// other.
void dbEntFilingMoveSpace(VyDbEntityImpl* impl, bool toPaper) {
  VyDbStub* stub = impl->m_id.stub();
  VyDbDatabase* db = impl->m_pDatabase;
  if (!stub || !db)
    return;
  const VyDbObjectId model =
      vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->modelSpaceId(); });
  const VyDbObjectId paper =
      vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->paperSpaceVportId(); });
  const VyDbObjectId from = toPaper ? model : paper;
  const VyDbObjectId to = toPaper ? paper : model;
  if (!from.isNull() && !to.isNull() && stub->ownerId() == from)
    stub->setOwnerId(to);
}

// A layer that an entity names before (or without) the tables defining it: looked up again once
// the whole file is read and created then when it is still missing.
class DbEntFilingMissingLayer : public DxfLoadResolver {
public:
  DbEntFilingMissingLayer(const VyDbObjectId& entityId, const VyString& name)
      : m_entityId(entityId), m_name(name) {}
  void resolve() override {
    if (m_entityId.isNull() || m_entityId.isErased())
      return;
    VySmartPtr<VyDbObject> object;
    if (m_entityId.openObjectCore(object, kVyDbForWrite) != eOk || !object)
      return;
    VyDbEntity* entity = VyDbEntity::cast(object.get());
    VyDbDatabase* db = entity ? entity->database() : nullptr;
    if (!db)
      return;
    VyDbObjectId layerId = vyDbSymbolRecordIdByName(db->layerTableId(), m_name);
    if (layerId.isNull()) {
      VySmartPtr<VyDbObject> tableObject;
      if (db->layerTableId().openObjectCore(tableObject, kVyDbForWrite) != eOk || !tableObject)
        return;
      VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
      if (!table)
        return;
      VySmartPtr<VyDbLayerTableRecord> layer = VyDbLayerTableRecord::createObject();
      layer->setName(m_name);
      layerId = table->add(layer.get());
    }
    entity->setLayer(layerId, true, false);
  }

private:
  VyDbObjectId m_entityId;
  VyString m_name;
};

// Whether the owner chain reaches the paper-space block before the model-space block.
bool dbEntFilingInPaperSpace(const VyDbEntityImpl* impl) {
  VyDbDatabase* db = impl->m_pDatabase;
  VyDbStub* stub = impl->m_id.stub();
  if (!db || !stub)
    return false;
  const VyDbObjectId model =
      vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->modelSpaceId(); });
  const VyDbObjectId paper =
      vyDbEntityStandardId(db, [](VyDbDatabase* d) { return d->paperSpaceVportId(); });
  if (paper.isNull())
    return false;
  // A chain longer than this loops back on itself.
  constexpr int kMaxDepth = 4096;
  VyDbObjectId owner = stub->ownerId();
  for (int depth = 0; depth < kMaxDepth && !owner.isNull(); ++depth) {
    if (owner == paper)
      return true;
    if (owner == model || !owner.stub())
      return false;
    owner = owner.stub()->ownerId();
  }
  return false;
}

// Blanks and tabs at both ends of a name.
VyString dbEntFilingTrimmed(const VyString& name) {
  int32_t first = 0;
  int32_t last = int32_t(name.length());
  const char16_t* c = name.c_str();
  while (first < last && (c[first] == u' ' || c[first] == u'\t'))
    ++first;
  while (last > first && (c[last - 1] == u' ' || c[last - 1] == u'\t'))
    --last;
  return VyString(c + first, last - first);
}

int16_t dbEntFilingDxfIndex(uint32_t word) {
  int16_t index = VyCmEntityColor::colorIndex(word);
  if (index == VyCmEntityColor::kACInone && dbEntFilingMethod(word) > kDbEntFilingMethodByColor)
    index = VyCmEntityColor::kACIbyLayer;
  return index;
}

} // namespace

void VyDbEntity::writeDxfFields(VyDbDxfFiler* f) const {
  if (!f)
    throw VyError(eInvalidInput);
  const VyDbEntityImpl* impl = dbEntFilingReadable(this);
  const int32_t version = f->dwgVersion();
  const bool defaults = f->includesDefaultValues();
  VyDbObject::writeDxfFields(f);
  f->writeSubclassMarker(VyString(u"AcDbEntity"));
  dbEntFilingWriteSpace(f, this);
  dbEntFilingWriteLayer(f, impl);
  dbEntFilingWriteLinetype(f, impl, vyDwgAtMost(version, VyDwgRelease::kR14));
  if (vyDwgAfter(version, VyDwgRelease::k2004) && !impl->m_materialId.isNull())
    f->writeObjectId(347, impl->m_materialId);
  const uint32_t word = impl->m_color;
  if (dbEntFilingMethod(word) != VyCmEntityColor::kByLayer || defaults) {
    f->writeInt16(62, dbEntFilingDxfIndex(word));
    if (vyDwgAfter(version, VyDwgRelease::k2000) &&
        dbEntFilingMethod(word) == kDbEntFilingMethodByColor)
      f->writeInt32(420, int32_t(word & 0xFFFFFFu));
  }
  if (vyDwgAfter(version, VyDwgRelease::k2000) && impl->m_transparency > 0xFFFFFFu)
    f->writeInt32(440, int32_t(impl->m_transparency));
  if (impl->m_propertyBits & VyDbEntityImpl::kInvisible)
    f->writeInt16(60, 1);
  if (impl->m_linetypeScale != 1.0 || defaults)
    f->writeDouble(48, impl->m_linetypeScale);
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    if (impl->m_lineweightIndex != VyDbEntityImpl::kLineweightByLayerIndex || defaults)
      f->writeInt16(370, vyDbLineweightFromCode(impl->m_lineweightIndex));
    const int8_t ps = impl->effectivePlotStyleType();
    if (ps == 1 || ps == 2)
      f->writeInt16(380, ps);
    else if (ps == 3)
      f->writeObjectId(390, impl->m_plotStyleId);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004) && ((impl->m_propertyBits & 3u) != 0 || defaults))
    f->writeUInt8(284, impl->m_propertyBits & 3u);
  return;
}

void VyDbEntity::readDxfGroup(VyDbDxfFiler* f, int32_t code, VyUInt8Array& graphicsBytes) {
  VyDbEntityImpl* impl = entityImpl();
  switch (code) {
  case 6: {
    const VyString name = f->readString();
    if (!database())
      throw VyError(eNoDatabase);
    if (name.iCompare(u"ByLayer") == 0)
      impl->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeByLayer);
    else if (name.iCompare(u"ByBlock") == 0)
      impl->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeByBlock);
    else if (name.iCompare(u"Continuous") == 0)
      impl->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeContinuous);
    else {
      // A linetype the tables do not define falls back to ByLayer.
      const VyDbObjectId id = vyDbSymbolRecordIdByName(database()->linetypeTableId(), name);
      impl->setLinetypeRef(id, id.isNull() ? uint8_t(kVyDbLinetypeByLayer)
                                           : uint8_t(kVyDbLinetypeById));
      if (id.isNull())
        if (VyDbFilerController* controller = f->controller())
          if (VyDbAuditInfo* audit = controller->auditInfo()) {
            VyString what;
            what.format(u"LineType name \"%ls\"", name.c_str());
            audit->printError(this, what, VyString(u"Invalid"),
                              VyString(u"Set to default LineType \"ByLayer\""));
            audit->countErrorsFound(1);
            audit->countErrorsFixed(1);
          }
    }
    break;
  }
  case 8: {
    const VyString name = f->readString();
    if (name.isEmpty() || name.compare(u"0") == 0) {
      impl->m_layerId.setNull();
      break;
    }
    const VyDbObjectId tableId = database() ? database()->layerTableId() : VyDbObjectId();
    VyDbObjectId id = vyDbSymbolRecordIdByName(tableId, name);
    const VyString trimmed = dbEntFilingTrimmed(name);
    if (id.isNull() && trimmed.length() != name.length())
      id = vyDbSymbolRecordIdByName(tableId, trimmed);
    if (!id.isNull()) {
      impl->m_layerId = id;
      break;
    }
    if (trimmed.isEmpty() || trimmed.compare(u"0") == 0) {
      impl->m_layerId.setNull();
      break;
    }
    auto* resolver = new DbEntFilingMissingLayer(objectId(), trimmed);
    if (VyDbFilerController* controller = f->controller()) {
      controller->addResolver(resolver);
    } else {
      resolver->addRef();
      resolver->release();
    }
    break;
  }
  case 39:
    impl->setThickness(f->readDouble());
    break;
  case 48: {
    const double scale = f->readDouble();
    impl->m_linetypeScale = std::isfinite(scale) ? scale : 1.0;
    break;
  }
  case 60:
    if (f->readInt16() != 0)
      impl->m_propertyBits |= VyDbEntityImpl::kInvisible;
    else
      impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kInvisible);
    break;
  case 62: {
    int32_t index = f->readInt16();
    if (index < 0 || index > 257)
      index = 256;
    VyCmEntityColor::setColorIndex(impl->m_color, int16_t(index));
    impl->m_colorBookEntryId.setNull();
    break;
  }
  case 420: {
    const uint32_t rgb = uint32_t(f->readInt32()) & 0xFFFFFFu;
    impl->m_color = (kDbEntFilingMethodByColor << 24) | rgb;
    impl->m_colorBookEntryId.setNull();
    break;
  }
  case 430:
    f->readString(); // colour names need the colour dictionary
    break;
  case 67:
    dbEntFilingMoveSpace(impl, f->readInt16() != 0);
    break;
  case 284:
    impl->m_propertyBits = uint8_t((impl->m_propertyBits & ~3u) | (f->readUInt8() & 3u));
    break;
  case 310: {
    const VyArray<uint8_t> chunk = f->readBinaryChunk();
    for (uint8_t b : chunk)
      graphicsBytes.append(b);
  } break;
  case 347:
    impl->setMaterialRef(f->readObjectId());
    break;
  case 348:
    impl->m_visualStyleIds[0] = f->readObjectId();
    break;
  case 370: {
    const int32_t lw = f->readInt16();
    const int16_t c = vyDbIsValidLineweight(lw) ? vyDbCodeFromLineweight(lw) : int16_t(-1);
    impl->m_lineweightIndex = c < 0 ? VyDbEntityImpl::kLineweightByLayerIndex : uint8_t(c);
    break;
  }
  case 380: {
    const int16_t t = f->readInt16();
    impl->m_plotStyleType = t < 0 || t > 3 ? 0 : int8_t(t);
    impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
    break;
  }
  case 390:
    impl->m_plotStyleType = 3;
    impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
    impl->m_plotStyleId = f->readObjectId();
    break;
  case 440:
    impl->m_transparency = uint32_t(f->readInt32());
    break;
  case 480:
  case 481:
    f->readObjectId(); // hard-pointer ids the entity does not keep
    break;
  default:
    break;
  }
}

VyResult VyDbEntity::readDxfFields(VyDbDxfFiler* f) {
  if (!f)
    throw VyError(eInvalidInput);
  VyDbEntityImpl* impl = writableImpl();
  const VyResult objectPart = VyDbObject::readDxfFields(f);
  if (objectPart != eOk)
    return objectPart;
  if (!f->atSubclassData(u"AcDbEntity"))
    return eOk;
  // The owner stays as read (group 330, or a 67 met before the subclass); a 67 below moves it.
  if (f->filerType() == kVyDbFileFiler)
    impl->m_explicitBits = VyDbEntityImpl::kExplicitAllFromFile;
  VyUInt8Array graphics;
  // Each pass consumes one group, so the loop ends with the data.
  for (;;) {
    const int32_t code = f->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001 || code < 0) {
      f->pushBackItem();
      break;
    }
    readDxfGroup(f, code, graphics);
  }
  if (uint8_t* dest = impl->graphicsDataBuffer(graphics.length()))
    std::copy(graphics.begin(), graphics.end(), dest);
  return eOk;
}

void VyDbEntity::writeDxfFieldsR12(VyDbDxfFiler* f) const {
  if (!f)
    throw VyError(eInvalidInput);
  const VyDbEntityImpl* impl = dbEntFilingReadable(this);
  if (vyDwgAfter(f->dwgVersion(), VyDwgRelease::kR9) && !impl->m_id.isNull())
    f->writeHandle(5, impl->m_id.handle());
  if (dbEntFilingInPaperSpace(impl))
    f->writeInt16(67, 1);
  dbEntFilingWriteLayer(f, impl);
  dbEntFilingWriteLinetype(f, impl, true);
  if (dbEntFilingMethod(impl->m_color) != VyCmEntityColor::kByLayer)
    f->writeInt16(62, dbEntFilingDxfIndex(impl->m_color));
  return;
}

VyResult VyDbEntity::readDxfFieldsR12(VyDbDxfFiler* f) {
  if (!f)
    throw VyError(eInvalidInput);
  writableImpl();
  VyUInt8Array dropped;
  for (;;) {
    const int32_t code = f->nextItem();
    if (code == 0 || code < 0) {
      f->pushBackItem();
      break;
    }
    readDxfGroup(f, code, dropped);
  }
  return eOk;
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbEntityImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbObjectImpl::auditObject(object, audit);
  if (!audit)
    return;
  VyDbEntityImpl* impl = this;
  const bool fix = audit->fixErrors();
  int32_t found = 0;
  // The printed texts name the entity; an uncounted line only adds detail to the one before.
  auto problem = [&](const VyString& value, const VyString& validation, const VyString& remedy,
                     bool counted) {
    audit->printError(object, value, validation, remedy);
    if (counted)
      ++found;
  };

  VyDbDatabase* db = impl->m_pDatabase;
  VyDbEntity* entity = VyDbEntity::cast(object);
  if (impl->effectivePlotStyleType() == 3 &&
      (!dbEntFilingOpens(impl->m_plotStyleId) ||
       (db && !dbEntFilingInDictionary(db->plotStyleNameDictionaryId(), impl->m_plotStyleId)))) {
    problem(VyString().format(u"PlotStyleName Id %ls",
                              dbEntFilingHandleText(impl->m_plotStyleId).c_str()),
            VyString(u"Invalid"), VyString(u"Set to ByLayer"), true);
    if (fix) {
      impl->m_plotStyleType = 0;
      impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
      impl->m_plotStyleId.setNull();
    }
  }
  if (dbEntFilingMethod(impl->m_color) > kDbEntFilingMethodByColor) {
    const int16_t index = int16_t(impl->m_color & 0xFFFFu);
    const int16_t kept = vyDbAuditColorIndex(index, audit, object);
    if (kept != index)
      VyCmEntityColor::setColorIndex(impl->m_color, kept);
  }
  // Zero is no valid scale either, and neither is a value that is no finite number.
  if (!(std::isfinite(impl->m_linetypeScale) && impl->m_linetypeScale > 0.0)) {
    problem(VyString().format(u"%ls - %g", u"LinetypeScale", impl->m_linetypeScale),
            VyString(u"Not >0"), VyString().format(u"Set to %g", 1.0), true);
    if (fix)
      impl->m_linetypeScale = 1.0;
  }
  if (!impl->m_linetypeId.isNull() &&
      !dbEntFilingOpensAs<VyDbLinetypeTableRecord>(impl->m_linetypeId)) {
    problem(
        VyString().format(u"LineType Id %ls", dbEntFilingHandleText(impl->m_linetypeId).c_str()),
        VyString(u"Invalid"), VyString().format(u"Set to default LineType \"%ls\"", u"ByLayer"),
        true);
    if (fix) {
      impl->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeByLayer);
      if (entity)
        entity->setLinetype(VyDbObjectId(), true);
    }
  }
  if (!impl->m_layerId.isNull() && !dbEntFilingOpensAs<VyDbLayerTableRecord>(impl->m_layerId)) {
    problem(VyString().format(u"Layer Id %ls", dbEntFilingHandleText(impl->m_layerId).c_str()),
            VyString(u"Invalid"), VyString().format(u"Set to default Layer \"%ls\"", u"0"), true);
    if (fix) {
      impl->m_layerId.setNull();
      if (entity)
        entity->setLayer(VyDbObjectId(), true, true);
    }
  }
  if (!impl->m_materialId.isNull() &&
      (!dbEntFilingOpensAs<VyDbMaterial>(impl->m_materialId) ||
       (db && !dbEntFilingInDictionary(db->materialDictionaryId(false), impl->m_materialId)))) {
    problem(
        VyString().format(u"Material Id %ls", dbEntFilingHandleText(impl->m_materialId).c_str()),
        VyString(u"Invalid"), VyString(u"Set to ByLayer"), true);
    if (fix) {
      impl->m_materialId.setNull();
      impl->setMaterialKind(kVyDbMaterialByLayer);
    }
  }
  audit->countErrorsFound(found);
  if (fix)
    audit->countErrorsFixed(found);
}

// ---- Helpers for the entity kinds ---------------------------------------------------------------

int16_t vyDbAuditColorIndex(int16_t index, VyDbAuditInfo* audit, const VyDbObject* object) {
  if (index >= 0 && index <= VyCmEntityColor::kACIbyLayer)
    return index;
  if (!audit)
    return index;
  audit->printError(object, VyString().format(u"Color index %d", int(index)),
                    VyString(u"Not 1..255, ByBlock, or ByLayer"), VyString(u"Set to ByLayer"));
  audit->countErrorsFound();
  if (!audit->fixErrors())
    return index;
  audit->countErrorsFixed();
  // The second line carries no texts of its own: it only marks the value as changed.
  audit->printError(object, VyString(u"Color value"), VyString(), VyString());
  return VyCmEntityColor::kACIbyLayer;
}

void vyDbAuditColor(VyCmColor& color, VyDbAuditInfo* audit, const VyDbObject* object) {
  if (!color.isByACI())
    return;
  const int16_t index = color.colorIndex();
  const int16_t kept = vyDbAuditColorIndex(index, audit, object);
  if (kept != index)
    color.setColorIndex(kept);
}

namespace {

enum class DbEntNormalFix { kNone, kNormalized, kSetUp };

VyGeVector3d dbEntCheckNormal(const VyGeVector3d& normal, DbEntNormalFix& fix) {
  fix = DbEntNormalFix::kNone;
  const VyGeVector3d up(0.0, 0.0, 1.0);
  if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z)) {
    fix = DbEntNormalFix::kSetUp;
    return up;
  }
  // Large components are scaled down first so that the squared length cannot overflow.
  VyGeVector3d v = normal;
  double scale = 1.0;
  for (double* c : {&v.x, &v.y, &v.z}) {
    const double a = std::fabs(*c);
    if (a > 1.0) {
      v.x /= a;
      v.y /= a;
      v.z /= a;
      scale *= a;
    }
  }
  if (std::fabs(scale - 1.0) <= 1e-8 && std::fabs(v.lengthSqrd() - 1.0) <= 2e-8)
    return normal;
  const double length = v.length();
  if (length < 2e-8) {
    fix = DbEntNormalFix::kSetUp;
    return up;
  }
  fix = DbEntNormalFix::kNormalized;
  return VyGeVector3d(v.x / length, v.y / length, v.z / length);
}

} // namespace

VyGeVector3d vyDbCheckNormal(const VyGeVector3d& normal, bool* repaired) {
  DbEntNormalFix fix;
  const VyGeVector3d checked = dbEntCheckNormal(normal, fix);
  if (repaired)
    *repaired = fix != DbEntNormalFix::kNone;
  return checked;
}

VyGeVector3d vyDbCheckNormal(const VyGeVector3d& normal, VyDbAuditInfo* audit,
                             const VyDbObjectId& objectId) {
  DbEntNormalFix fix;
  const VyGeVector3d checked = dbEntCheckNormal(normal, fix);
  VyDbDatabase* db = objectId.database();
  if (fix == DbEntNormalFix::kNone || !db)
    return checked;
  const VyString value =
      VyString().format(u"Normal direction (%g %g %g)", normal.x, normal.y, normal.z);
  if (audit) {
    audit->printError(dbEntFilingHandleText(objectId), value, VyString(u"Invalid"),
                      VyString(fix == DbEntNormalFix::kSetUp ? u"Set to (0 0 1)" : u"Normalized"));
    audit->countErrorsFound(1);
    if (audit->fixErrors())
      audit->countErrorsFixed(1);
  } else {
    VyString text = dbEntFilingHandleText(objectId);
    text += u":\n";
    text += value;
    db->getHostServices()->warning(text);
  }
  return checked;
}

VyDbObjectId vyDbPrevLinkOf(const VyDbEntity* entity) {
  const VyDbEntityImpl* impl = entity ? entity->entityImpl() : nullptr;
  return impl && impl->m_pLinks ? impl->m_pLinks->prev : VyDbObjectId();
}

VyDbObjectId vyDbNextLinkOf(const VyDbEntity* entity) {
  const VyDbEntityImpl* impl = entity ? entity->entityImpl() : nullptr;
  return impl && impl->m_pLinks ? impl->m_pLinks->next : VyDbObjectId();
}
