// The material's steps around file saves and loads: the stored maps that its file forms carry are
// made from the current maps before a save, and the current maps from the stored maps after a
// load (every load, DWG included). What a version's own fields cannot carry (a u tiling that
// differs from the v tiling, a wood or marble texture off the diffuse channel, the advanced
// properties, the render properties of versions up to 25) travels in extension records.
#include "kit/database/styles/VyDbMaterialImpl.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/runtime/VyError.h"

namespace {

const char16_t* const kDbMatSaveAdvancedKey = u"ADVMATERIAL";
const char16_t* const kDbMatSaveContainer = u"Container";
const char16_t* const kDbMatSaveSection = u"MATERIAL";

// A procedural texture that the target version cannot hold in the object's own fields leaves the
// stored map, which then names a file instead.
void dbMatSaveDropTexture(VyGiTextureMap& stored) {
  stored.clearTexture();
  stored.setSource(VyGiTextureMap::kFile);
}

// Extension records need the object in a database.
bool dbMatSaveResident(const VyDbObject* object) {
  return object->database() && !object->objectId().isNull();
}

bool dbMatSaveHasDictionary(const VyDbObject* object) {
  const VyDbObjectId dict = object->getExtensionDictionaryId();
  return !dict.isNull() && !dict.isErased();
}

VyString dbMatSaveTileKey(int32_t channel) {
  VyString key(vyDbMaterialChannelName(channel));
  key += u"TILE";
  return key;
}

// A colour word from an extension record: a word no setter accepts is by layer, as everywhere
// else a bad colour is repaired rather than failing the whole load.
VyCmEntityColor dbMatSaveColorOf(int64_t word) {
  VyCmEntityColor color;
  try {
    color.setColor(static_cast<uint32_t>(word));
  } catch (const VyError&) {
    color = VyCmEntityColor();
  }
  return color;
}

void dbMatSaveAppendColor(VyDbRoundTripItems& items, int32_t methodCode, int32_t factorCode,
                          int32_t wordCode, const VyGiMaterialColor& color) {
  items.append(vyDbRtInt(methodCode, color.method()));
  items.append(vyDbRtReal(factorCode, color.factor()));
  items.append(vyDbRtInt(wordCode, static_cast<int64_t>(color.color().color())));
}

} // namespace

// The groups of a wood or marble texture from the type on; nothing for other textures.
bool vyDbAppendProceduralTextureResBufs(VyDbRoundTripItems& items,
                                        const VyGiMaterialTexture* texture) {
  if (const VyGiWoodTexture* wood = VyGiWoodTexture::cast(texture)) {
    items.append(vyDbRtInt(277, 0));
    dbMatSaveAppendColor(items, 278, 140, 95, wood->color1());
    dbMatSaveAppendColor(items, 279, 141, 96, wood->color2());
    items.append(vyDbRtReal(142, wood->param1()));
    items.append(vyDbRtReal(143, wood->param2()));
    items.append(vyDbRtReal(144, wood->param3()));
    return true;
  }
  if (const VyGiMarbleTexture* marble = VyGiMarbleTexture::cast(texture)) {
    items.append(vyDbRtInt(277, 1));
    dbMatSaveAppendColor(items, 280, 145, 97, marble->color1());
    dbMatSaveAppendColor(items, 281, 146, 98, marble->color2());
    items.append(vyDbRtReal(147, marble->param1()));
    items.append(vyDbRtReal(148, marble->param2()));
    return true;
  }
  return false;
}

// Reads a wood or marble texture from the position on, up to the first item of another code;
// pos ends on the first item not read. A colour or parameter before the type: 20.
VySmartPtr<VyGiMaterialTexture> vyDbReadProceduralTextureResBufs(const VyDbRoundTripItems& items,
                                                                 uint32_t& pos) {
  VySmartPtr<VyGiWoodTexture> wood;
  VySmartPtr<VyGiMarbleTexture> marble;
  VySmartPtr<VyGiMaterialTexture> made;
  auto need = [&](bool have) {
    if (!have)
      throw VyError(eNullObjectPointer);
  };
  auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
  for (; pos < items.length(); ++pos) {
    const VyResBuf* rb = items[pos].get();
    const int32_t code = rb->restype();
    if (code == 277) {
      const int64_t type = vyDbRtIntOf(rb);
      wood.release();
      marble.release();
      made.release();
      if (type == 0) {
        wood = VyGiWoodTexture::createObject();
        made = VySmartPtr<VyGiMaterialTexture>(wood.get());
      } else if (type == 1) {
        marble = VyGiMarbleTexture::createObject();
        made = VySmartPtr<VyGiMaterialTexture>(marble.get());
      }
      continue;
    }
    const bool woodCode = code == 278 || code == 279 || code == 140 || code == 141 || code == 95 ||
                          code == 96 || (code >= 142 && code <= 144);
    const bool marbleCode = code == 280 || code == 281 || code == 145 || code == 146 ||
                            code == 97 || code == 98 || code == 147 || code == 148;
    if (!woodCode && !marbleCode)
      break;
    need(woodCode ? bool(wood) : bool(marble));
    if (woodCode) {
      VyGiMaterialColor c1 = wood->color1();
      VyGiMaterialColor c2 = wood->color2();
      switch (code) {
      case 278:
        c1.setMethod(static_cast<int32_t>(vyDbRtIntOf(rb)));
        break;
      case 279:
        c2.setMethod(static_cast<int32_t>(vyDbRtIntOf(rb)));
        break;
      case 140:
        c1.setFactor(finite(rb->getDouble(), 1.0));
        break;
      case 141:
        c2.setFactor(finite(rb->getDouble(), 1.0));
        break;
      case 95:
        c1.setColor(dbMatSaveColorOf(vyDbRtIntOf(rb)));
        break;
      case 96:
        c2.setColor(dbMatSaveColorOf(vyDbRtIntOf(rb)));
        break;
      case 142:
        wood->setParam1(finite(rb->getDouble(), 0.0));
        break;
      case 143:
        wood->setParam2(finite(rb->getDouble(), 0.0));
        break;
      default:
        wood->setParam3(finite(rb->getDouble(), 0.0));
        break;
      }
      wood->setColor1(c1);
      wood->setColor2(c2);
    } else {
      VyGiMaterialColor c1 = marble->color1();
      VyGiMaterialColor c2 = marble->color2();
      switch (code) {
      case 280:
        c1.setMethod(static_cast<int32_t>(vyDbRtIntOf(rb)));
        break;
      case 281:
        c2.setMethod(static_cast<int32_t>(vyDbRtIntOf(rb)));
        break;
      case 145:
        c1.setFactor(finite(rb->getDouble(), 1.0));
        break;
      case 146:
        c2.setFactor(finite(rb->getDouble(), 1.0));
        break;
      case 97:
        c1.setColor(dbMatSaveColorOf(vyDbRtIntOf(rb)));
        break;
      case 98:
        c2.setColor(dbMatSaveColorOf(vyDbRtIntOf(rb)));
        break;
      case 147:
        marble->setParam1(finite(rb->getDouble(), 0.0));
        break;
      default:
        marble->setParam2(finite(rb->getDouble(), 0.0));
        break;
      }
      marble->setColor1(c1);
      marble->setColor2(c2);
    }
  }
  return made;
}

// ---- Saving -------------------------------------------------------------------------------------

void VyDbMaterialImpl::saveChannelTexture(VyDbObject* object, int32_t channel, int32_t version) {
  VyGiTextureMap& stored = m_stored[channel];
  stored = m_current[channel];
  const VyString key(vyDbMaterialChannelName(channel));
  if (vyDwgAfter(version, VyDwgRelease::kR12) && dbMatSaveHasDictionary(object))
    vyDbRtRemoveEntry(object, key);
  if (stored.source() != VyGiTextureMap::kProcedural || !stored.texture())
    return;
  if (vyDwgAtMost(version, VyDwgRelease::kR12)) {
    dbMatSaveDropTexture(stored);
    return;
  }
  const VyGiProceduralTexture* proc = VyGiProceduralTexture::cast(stored.texture().get());
  const bool generic = !proc || proc->proceduralKind() == VyGiProceduralTexture::kGeneric;
  // A wood or marble texture on the diffuse channel has its place in the object's own fields.
  if (channel == VyDbMaterial::kDiffuse && !generic)
    return;
  if (!generic && dbMatSaveResident(object)) {
    VyDbRoundTripItems items;
    items.append(vyDbRtText(300, VyString(kDbMatSaveContainer)));
    items.append(vyDbRtInt(vyDbMaterialChannelSourceCode(channel), VyGiTextureMap::kProcedural));
    vyDbAppendProceduralTextureResBufs(items, stored.texture().get());
    vyDbRtWriteXrecord(object, key, items);
  }
  // A generic texture's definition has no record form here: it stays in the current map only.
  dbMatSaveDropTexture(stored);
}

void VyDbMaterialImpl::saveChannelTiling(VyDbObject* object, int32_t channel, int32_t version) {
  if (vyDwgAtMost(version, VyDwgRelease::kR12))
    return;
  const VyString key = dbMatSaveTileKey(channel);
  if (dbMatSaveHasDictionary(object))
    vyDbRtRemoveEntry(object, key);
  const VyGiTextureMapper& mapper = m_stored[channel].mapper();
  if (mapper.uTiling == mapper.vTiling || !dbMatSaveResident(object))
    return;
  VyDbRoundTripItems items;
  items.append(vyDbRtInt(270, mapper.uTiling));
  items.append(vyDbRtInt(271, mapper.vTiling));
  vyDbRtWriteXrecord(object, key, items);
}

void VyDbMaterialImpl::saveAdvanced(VyDbObject* object, int32_t version) {
  if (vyDwgAtMost(version, VyDwgRelease::kR12))
    return;
  if (dbMatSaveHasDictionary(object))
    vyDbRtRemoveEntry(object, VyString(kDbMatSaveAdvancedKey));
  if (!m_bAdvanced || !dbMatSaveResident(object))
    return;
  VyDbRoundTripItems items;
  items.append(vyDbRtReal(460, m_colorBleedScale));
  items.append(vyDbRtReal(461, m_indirectBumpScale));
  items.append(vyDbRtReal(462, m_reflectanceScale));
  items.append(vyDbRtReal(463, m_transmittanceScale));
  items.append(vyDbRtInt(290, m_bTwoSided ? 1 : 0));
  items.append(vyDbRtInt(270, m_luminanceMode));
  items.append(vyDbRtReal(464, m_luminance));
  items.append(vyDbRtInt(293, m_bAnonymous ? 1 : 0));
  items.append(vyDbRtInt(272, m_globalIllumination));
  items.append(vyDbRtInt(273, m_finalGather));
  vyDbRtWriteXrecord(object, VyString(kDbMatSaveAdvancedKey), items);
}

void VyDbMaterialImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch)
    saveChannelTexture(object, ch, version);
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch)
    saveChannelTiling(object, ch, version);
  saveAdvanced(object, version);
  VyDbDatabase* db = object->database();
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::k2004) && db &&
      dbMatSaveResident(object) && db->getHostServices() &&
      db->getHostServices()->getSaveRoundTrip()) {
    VyDbRoundTripItems items;
    items.append(vyDbRtText(102, VyString(kDbMatSaveSection)));
    items.append(vyDbRtReal(148, m_translucence));
    items.append(vyDbRtReal(149, m_selfIllumination));
    items.append(vyDbRtReal(149, m_reflectivity));
    items.append(vyDbRtInt(93, m_illuminationModel));
    items.append(vyDbRtInt(94, m_channelFlags));
    items.append(vyDbRtInt(282, m_mode));
    for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
      const VyGiTextureMap& map = m_stored[ch];
      items.append(vyDbRtInt(vyDbMaterialChannelSourceCode(ch), map.source()));
      if (map.source() == VyGiTextureMap::kProcedural)
        vyDbAppendProceduralTextureResBufs(items, map.texture().get());
    }
    vyDbRtWriteXrecord(object, VyString(kVyDbRoundTripKey), items);
  }
  VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  VyGiTextureMap& diffuse = m_stored[VyDbMaterial::kDiffuse];
  if (vyDwgAtMost(version, VyDwgRelease::k2004) &&
      diffuse.source() == VyGiTextureMap::kProcedural) {
    // The texture stays attached but these versions do not write it.
    diffuse.setSource(VyGiTextureMap::kFile);
  }
}

// ---- Loading ------------------------------------------------------------------------------------

void VyDbMaterialImpl::restoreRoundTripSection(VyDbObject* object) {
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(object, VyString(kVyDbRoundTripKey), false);
  if (!x)
    return;
  VyResult decoded = eOk;
  const VyDbRoundTripItems items = vyDbRtItemsOf(x->rbChain(m_pDatabase, &decoded).get());
  const int32_t at = vyDbRtFindKey(items, VyString(kDbMatSaveSection));
  if (at < 0)
    return;
  uint32_t pos = static_cast<uint32_t>(at) + 1;
  // Each value in table order; a missing or foreign item ends the section where it breaks.
  auto next = [&](int32_t code) -> const VyResBuf* {
    if (pos >= items.length() || items[pos]->restype() != code)
      return nullptr;
    return items[pos++].get();
  };
  auto real = [](const VyResBuf* rb, double& field) {
    if (std::isfinite(rb->getDouble()))
      field = rb->getDouble();
  };
  const VyResBuf* rb = nullptr;
  if (!(rb = next(148)))
    return;
  real(rb, m_translucence);
  if (!(rb = next(149)))
    return;
  real(rb, m_selfIllumination);
  if (!(rb = next(149)))
    return;
  real(rb, m_reflectivity);
  if (!(rb = next(93)))
    return;
  m_illuminationModel = static_cast<int32_t>(vyDbRtIntOf(rb));
  if (!(rb = next(94)))
    return;
  m_channelFlags = static_cast<int32_t>(vyDbRtIntOf(rb));
  if (!(rb = next(282)))
    return;
  m_mode = static_cast<int32_t>(vyDbRtIntOf(rb));
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
    if (!(rb = next(vyDbMaterialChannelSourceCode(ch))))
      return;
    const int32_t source = static_cast<int32_t>(vyDbRtIntOf(rb));
    m_stored[ch].setSource(source);
    if (source == VyGiTextureMap::kProcedural) {
      VySmartPtr<VyGiMaterialTexture> texture = vyDbReadProceduralTextureResBufs(items, pos);
      m_stored[ch].setTexture(texture.get());
    }
  }
  x.release();
  vyDbRtRemoveEntry(object, VyString(kVyDbRoundTripKey));
}

void VyDbMaterialImpl::restoreAdvanced(VyDbObject* object) {
  const VyDbRoundTripItems items = vyDbRtReadXrecord(object, VyString(kDbMatSaveAdvancedKey));
  if (vyDbRtOpenXrecord(object, VyString(kDbMatSaveAdvancedKey), false).isNull()) {
    vyDbRtDropEmptyDictionary(object);
    return;
  }
  auto real = [](const VyResBuf* rb, double& field) {
    if (std::isfinite(rb->getDouble()))
      field = rb->getDouble();
  };
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyResBuf* rb = items[i].get();
    switch (rb->restype()) {
    case 270:
      m_luminanceMode = static_cast<int32_t>(vyDbRtIntOf(rb));
      break;
    case 272:
      m_globalIllumination = static_cast<int32_t>(vyDbRtIntOf(rb));
      break;
    case 273:
      m_finalGather = static_cast<int32_t>(vyDbRtIntOf(rb));
      break;
    case 290:
      m_bTwoSided = vyDbRtIntOf(rb) != 0;
      break;
    case 293:
      m_bAnonymous = vyDbRtIntOf(rb) != 0;
      break;
    case 460:
      real(rb, m_colorBleedScale);
      break;
    case 461:
      real(rb, m_indirectBumpScale);
      break;
    case 462:
      real(rb, m_reflectanceScale);
      break;
    case 463:
      real(rb, m_transmittanceScale);
      break;
    case 464:
      real(rb, m_luminance);
      break;
    default:
      break;
    }
  }
  vyDbRtRemoveEntry(object, VyString(kDbMatSaveAdvancedKey));
  m_bAdvanced = true;
}

void VyDbMaterialImpl::restoreChannelTiling(VyDbObject* object, int32_t channel) {
  const VyString key = dbMatSaveTileKey(channel);
  if (vyDbRtOpenXrecord(object, key, false).isNull()) {
    vyDbRtDropEmptyDictionary(object);
    return;
  }
  const VyDbRoundTripItems items = vyDbRtReadXrecord(object, key);
  VyGiTextureMapper& mapper = m_stored[channel].mapper();
  for (uint32_t i = 0; i < items.length(); ++i) {
    if (items[i]->restype() == 270)
      mapper.uTiling = static_cast<int32_t>(vyDbRtIntOf(items[i].get()));
    else if (items[i]->restype() == 271)
      mapper.vTiling = static_cast<int32_t>(vyDbRtIntOf(items[i].get()));
  }
  vyDbRtRemoveEntry(object, key);
}

void VyDbMaterialImpl::restoreChannelTexture(VyDbObject* object, int32_t channel) {
  m_current[channel] = m_stored[channel];
  if (!dbMatSaveHasDictionary(object))
    return;
  const VyString key(vyDbMaterialChannelName(channel));
  const VyDbRoundTripItems items = vyDbRtReadXrecord(object, key);
  uint32_t pos = 0;
  while (pos < items.length() && !(items[pos]->restype() == 300 &&
                                   items[pos]->getString().compare(kDbMatSaveContainer) == 0))
    ++pos;
  if (pos >= items.length()) {
    vyDbRtDropEmptyDictionary(object);
    return;
  }
  ++pos;
  // The channel's source code comes first; its value is not checked.
  bool sourceFirst = false;
  if (pos < items.length()) {
    const int32_t code = items[pos]->restype();
    for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch)
      sourceFirst = sourceFirst || code == vyDbMaterialChannelSourceCode(ch);
  }
  if (!sourceFirst) {
    // A generic texture's definition has no record form here: the record stays as it is.
    return;
  }
  ++pos;
  VySmartPtr<VyGiMaterialTexture> texture = vyDbReadProceduralTextureResBufs(items, pos);
  if (!texture)
    return;
  m_current[channel].setTexture(texture.get());
  m_current[channel].setSource(VyGiTextureMap::kProcedural);
  vyDbRtRemoveEntry(object, key);
}

void VyDbMaterialImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  if (dbMatSaveHasDictionary(object) && m_pDatabase) {
    if (vyDwgAtMost(version, VyDwgRelease::k2004))
      restoreRoundTripSection(object);
    restoreAdvanced(object);
    for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch)
      restoreChannelTiling(object, ch);
  }
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch)
    restoreChannelTexture(object, ch);
}
