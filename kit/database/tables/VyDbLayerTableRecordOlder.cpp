// The layer's steps around saves to and loads from older file versions: hidden names, the data
// an older version cannot hold, and the special layers renamed on the way.
#include "VyDbLayerTableRecordOlder.h"
#include "VyDbDatabase.h"
#include "VyDbHostAppServices.h"
#include "VyDbLayerTableRecord.h"
#include "VyDbLayerTableRecordImpl.h"
#include "VyDbObjectImpl.h"
#include "VyDbSymbolTable.h"
#include "VyError.h"

namespace {

constexpr int32_t kLayerOlderR14 = 21;
constexpr int32_t kLayerOlderR2000 = 23;
constexpr int32_t kLayerOlderR2004 = 25;

const char16_t* const kLayerOlderSystemLights = u"ADSK_SYSTEM_LIGHTS";
const char16_t* const kLayerOlderLightsDescription =
    u"Special layer for Autodesk lights, do not use";

VyDbLayerTableRecordImpl* layerOlderData(const VyDbLayerTableRecord* layer) {
  return static_cast<VyDbLayerTableRecordImpl*>(layer->impl());
}

// The name without its "*", numbered while the owning table holds it. The count is bounded by the
// table's size: one of that many numbers is always free.
VyString layerOlderFreeName(const VyDbLayerTableRecord* layer, const VyString& base) {
  VySmartPtr<VyDbObject> obj = layer->getOwnerId().tryOpenObject(kVyDbForRead, true);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table || !table->has(base))
    return base;
  const uint32_t limit = table->numItems() + 1;
  VyString candidate;
  for (uint32_t n = 1; n <= limit; ++n) {
    candidate.format(u"%ls%d", base.c_str(), int(n));
    if (!table->has(candidate))
      return candidate;
  }
  return candidate;
}

// Renames through the record base's rules.
void layerOlderRename(VyDbLayerTableRecord* layer, const VyString& name) {
  layer->VyDbSymbolTableRecord::setName(name);
}

} // namespace

VyArray<VyDbLayerRoundTripEntry> vyDbLayerRoundTripEntries(const VyDbLayerTableRecord* layer,
                                                           int32_t version) {
  VyArray<VyDbLayerRoundTripEntry> out;
  const VyDbLayerTableRecordImpl* d = layerOlderData(layer);
  auto add = [&](const char16_t* key, int32_t group) -> VyDbLayerRoundTripEntry& {
    VyDbLayerRoundTripEntry e;
    e.key = key;
    e.group = group;
    out.append(e);
    return out[out.length() - 1];
  };
  if (version <= kLayerOlderR14) {
    if (d->m_lineweightCode != VyDbLayerTableRecordImpl::kDefaultLineweightCode)
      add(u"LINEWEIGHT", 280).integer = d->m_lineweightCode;
    const VyString plotStyle = layer->plotStyleName();
    if (plotStyle.iCompare(u"Normal") != 0)
      add(u"PLOTSTYLENAMESTR", 1).text = plotStyle;
    if (!layer->isPlottable())
      add(u"PLOTBIT", 280).integer = 0;
  }
  if (version <= kLayerOlderR2000 && d->m_color.isByColor()) {
    add(u"COLORACI", 70).integer = d->m_color.colorIndex();
    add(u"COLORTRUE", 90).integer = static_cast<int32_t>(d->m_color.color());
    if (!d->m_color.colorName().isEmpty())
      add(u"COLORNAME", 1).text = d->m_color.colorName();
  }
  if (version <= kLayerOlderR2004 && !d->m_materialId.isNull())
    add(u"MATERIAL", 340).id = d->m_materialId;
  return out;
}

void VyDbLayerTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                   int32_t version) {
  VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(object);
  if (!layer) {
    VyDbSymbolTableRecordImpl::prepareForOlderSave(object, saveType, version);
    return;
  }
  // 1. Hidden names: older versions have none.
  const VyString name = this->name();
  if (version <= kLayerOlderR2004 && !name.isEmpty() && name.getAt(0) == u'*') {
    const VyString base = name.mid(1);
    if (base.isEmpty()) {
      layer->setErased(true);
      return;
    }
    if (base.compare(kLayerOlderSystemLights) == 0) {
      layer->setDescription(VyString(kLayerOlderLightsDescription));
      layer->setIsFrozen(true);
      layer->setIsLocked(true);
    }
    layerOlderRename(layer, layerOlderFreeName(layer, base));
  }
  // 2. What the version cannot hold travels in a round-trip xrecord, which the kit cannot write
  // yet: refusing keeps the data from being lost without a word.
  if (saveType == 0 && m_pDatabase && m_pDatabase->getHostServices()->getSaveRoundTrip() &&
      vyDbLayerRoundTripEntries(layer, version).length() > 0)
    throw VyError(eNotImplementedYet);
  // 3. The record base's step.
  VyDbSymbolTableRecordImpl::prepareForOlderSave(object, saveType, version);
  // 4. DXF of release 14 and older: no CAD-standards exemption.
  const VyString exempt(u"ACAD_EXEMPT_FROM_CAD_STANDARDS");
  if (saveType != 0 && version <= kLayerOlderR14 && layer->hasXData(exempt))
    layer->setXDataGroup(exempt, VyUInt8Array());
}

void VyDbLayerTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                     int32_t version) {
  VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(object);
  if (!layer || !m_pDatabase)
    return;
  // 2. Special layers come back under their hidden names.
  static const struct {
    const char16_t* from;
    const char16_t* to;
  } kRenames[] = {{u"*LayerNameForDynamicConstraint", u"*ADSK_CONSTRAINTS"},
                  {u"ADSK_SYSTEM_LIGHTS", u"*ADSK_SYSTEM_LIGHTS"},
                  {u"ADSK_CONSTRAINTS", u"*ADSK_CONSTRAINTS"}};
  const VyString name = this->name();
  for (const auto& r : kRenames) {
    if (name.compare(r.from) == 0) {
      layer->setName(VyString(r.to));
      break;
    }
  }
  // 3.-6. The round-trip xrecord and the annotation-scale xrecord cannot be read yet: both stay
  // in the extension dictionary as the file had them, and the layer keeps its file values.
}
