// The layer's steps around saves to and loads from older file versions: hidden names, the data
// an older version cannot hold, and the special layers renamed on the way.
#include "kit/database/tables/VyDbLayerTableRecordOlder.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLayerTableRecordImpl.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"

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

// Takes back what a save to an older version kept in the round-trip xrecord. Each key is looked
// up from the start of the list; a key whose value item is missing or of another group cuts the
// list before it.
void layerOlderRestoreRoundTrip(VyDbLayerTableRecord* layer, VyDbLayerTableRecordImpl* d) {
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(layer, VyString(kVyDbRoundTripKey), false);
  if (!x)
    return;
  VyResult decoded = eOk;
  VyDbRoundTripItems items = vyDbRtItemsOf(x->rbChain(d->m_pDatabase, &decoded).get());
  int16_t savedIndex = d->m_color.colorIndex();
  bool colorApplies = true;
  struct Step {
    const char16_t* key;
    int32_t group;
  };
  static const Step kSteps[] = {{u"LINEWEIGHT", 280}, {u"PLOTSTYLENAMESTR", 1}, {u"PLOTBIT", 280},
                                {u"COLORACI", 70},    {u"COLORTRUE", 90},       {u"COLORNAME", 1},
                                {u"MATERIAL", 340}};
  for (const Step& step : kSteps) {
    const int32_t at = vyDbRtFindKey(items, VyString(step.key));
    if (at < 0) {
      if (step.group == 70)
        colorApplies = savedIndex >= 0 && savedIndex == d->m_color.colorIndex();
      continue;
    }
    const uint32_t pos = static_cast<uint32_t>(at);
    try {
      if (pos + 1 >= items.length() || items[pos + 1]->restype() != step.group)
        throw VyError(eInvalidResBuf);
      const VyResBuf* value = items[pos + 1].get();
      const VyString key(step.key);
      if (key == u"LINEWEIGHT") {
        const int64_t code = vyDbRtIntOf(value);
        // Only codes that name a lineweight; a damaged byte keeps the file's value.
        if (code >= 0 && code <= 31)
          d->m_lineweightCode = static_cast<uint8_t>(code);
      } else if (key == u"PLOTSTYLENAMESTR") {
        layer->setPlotStyleName(value->getString());
      } else if (key == u"PLOTBIT") {
        layer->setIsPlottable(vyDbRtIntOf(value) != 0);
      } else if (key == u"COLORACI") {
        savedIndex = static_cast<int16_t>(vyDbRtIntOf(value));
        colorApplies = savedIndex >= 0 && savedIndex == d->m_color.colorIndex();
      } else if (key == u"COLORTRUE") {
        if (colorApplies) {
          VyCmColor color = d->m_color;
          color.setColor(static_cast<uint32_t>(vyDbRtIntOf(value)));
          d->m_color = color;
        }
      } else if (key == u"COLORNAME") {
        if (colorApplies)
          d->m_color.setNames(value->getString(), VyString());
      } else {
        const VyDbObjectId id = value->getObjectId(d->m_pDatabase);
        d->m_materialId = id;
      }
      items.removeSubArray(pos, pos + 1);
    } catch (const VyError& e) {
      if (e.code() != eInvalidResBuf)
        throw;
      items.resize(pos);
    }
  }
  vyDbRtPutBackOrRemove(layer, x, items, d->m_pDatabase);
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
  // 2. What the version cannot hold travels in the round-trip xrecord.
  if (saveType == 0 && m_pDatabase && m_pDatabase->getHostServices()->getSaveRoundTrip()) {
    const VyArray<VyDbLayerRoundTripEntry> entries = vyDbLayerRoundTripEntries(layer, version);
    if (entries.length() > 0) {
      VyDbRoundTripItems items;
      for (uint32_t i = 0; i < entries.length(); ++i) {
        const VyDbLayerRoundTripEntry& e = entries[i];
        items.append(vyDbRtText(102, e.key));
        if (e.group == 1)
          items.append(vyDbRtText(1, e.text));
        else if (e.group == 340)
          items.append(vyDbRtId(340, e.id));
        else
          items.append(vyDbRtInt(e.group, e.integer));
      }
      vyDbRtWriteXrecord(layer, VyString(kVyDbRoundTripKey), items);
    }
  }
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
  // 3.-5. The round-trip xrecord.
  if (!layer->getExtensionDictionaryId().isNull()) {
    layerOlderRestoreRoundTrip(layer, this);
    vyDbRtDropEmptyDictionary(layer);
  }
  // 6. The annotation-scale xrecord cannot be read yet: it stays as the file had it.
}
