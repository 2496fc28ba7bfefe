// The material's DWG and DXF fields and the forms of the value records it holds.
#include "kit/database/styles/VyDbMaterialFiling.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbMaterialImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiVariant.h"

namespace {

bool dbMatInMemory(const VyDbFiler* filer) { return filer->filerKind() != kVyDbFileFiler; }

// A value that is no finite number becomes the field's default, so that nothing non-finite
// reaches a renderer.
double dbMatFinite(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

// A colour word from a file goes through the validating setter; a word no setter accepts is by
// layer, as a bad colour anywhere else in a drawing, and a file read tells the host.
VyCmEntityColor dbMatRepairedColor(uint32_t word, const VyDbFiler* filer) {
  VyCmEntityColor color;
  try {
    color.setColor(word);
    return color;
  } catch (const VyError&) {
  }
  if (filer && !dbMatInMemory(filer)) {
    VyDbDatabase* db = filer->database();
    VyDbHostAppServices* host = db ? db->getHostServices() : vyDbDefaultHostServices();
    VyString text = host->formatMessage(eColorMethod, int(word >> 24));
    text += u": ";
    text += host->formatMessage(eSetToByLayer);
    host->warning(text);
  }
  return VyCmEntityColor(); // by layer
}

void dbMatIdentity(double (&m)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m[r][c] = r == c ? 1.0 : 0.0;
}

bool dbMatAllFinite(const double (&m)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m[r][c]))
        return false;
  return true;
}

// The next group of the object's own data; false (pushed back) at its end or at extended data.
bool dbMatNextData(VyDbDxfFiler* filer, int32_t& code) {
  code = filer->nextItem();
  if (code == 0 || code == 1001 || code == -1) {
    filer->pushBackItem();
    return false;
  }
  return true;
}

} // namespace

bool vyGiMapperIsIdentity(const VyGiTextureMapper& mapper) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(mapper.transform[r][c] - (r == c ? 1.0 : 0.0)) <= 1e-10))
        return false;
  return true;
}

bool vyGiMapperEquals(const VyGiTextureMapper& a, const VyGiTextureMapper& b) {
  if (a.projection != b.projection || a.autoTransform != b.autoTransform ||
      a.uTiling != b.uTiling || a.vTiling != b.vTiling)
    return false;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.transform[r][c] != b.transform[r][c])
        return false;
  return true;
}

// ---- Colours ------------------------------------------------------------------------------------

void vyDbWriteMaterialColorDwg(VyDbDwgFiler* filer, const VyGiMaterialColor& color) {
  filer->writeUInt8(static_cast<uint8_t>(color.method()));
  filer->writeDouble(color.factor());
  if (color.method() == 1)
    filer->writeInt32(static_cast<int32_t>(color.color().color()));
}

void vyDbReadMaterialColorDwg(VyDbDwgFiler* filer, VyGiMaterialColor& color) {
  color.setMethod(filer->readUInt8());
  color.setFactor(dbMatFinite(filer->readDouble(), 1.0));
  if (color.method() == 1)
    color.setColor(dbMatRepairedColor(static_cast<uint32_t>(filer->readInt32()), filer));
}

// ---- Mappers and maps ---------------------------------------------------------------------------

void vyDbWriteMatrixDwg(VyDbDwgFiler* filer, const double (&matrix)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      filer->writeDouble(matrix[r][c]);
}

void vyDbReadMatrixDwg(VyDbDwgFiler* filer, double (&matrix)[4][4]) {
  double m[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m[r][c] = filer->readDouble();
  if (!dbMatAllFinite(m))
    dbMatIdentity(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      matrix[r][c] = m[r][c];
}

void vyDbWriteTextureMapperDwg(VyDbDwgFiler* filer, const VyGiTextureMapper& mapper) {
  filer->writeUInt8(static_cast<uint8_t>(mapper.projection));
  filer->writeUInt8(static_cast<uint8_t>(mapper.uTiling));
  if (dbMatInMemory(filer))
    filer->writeUInt8(static_cast<uint8_t>(mapper.vTiling));
  filer->writeUInt8(static_cast<uint8_t>(mapper.autoTransform));
  vyDbWriteMatrixDwg(filer, mapper.transform);
}

void vyDbReadTextureMapperDwg(VyDbDwgFiler* filer, VyGiTextureMapper& mapper) {
  mapper.projection = filer->readUInt8();
  mapper.uTiling = filer->readUInt8();
  mapper.vTiling = dbMatInMemory(filer) ? filer->readUInt8() : mapper.uTiling;
  mapper.autoTransform = filer->readUInt8();
  vyDbReadMatrixDwg(filer, mapper.transform);
}

void vyDbWriteTextureMapDwg(VyDbDwgFiler* filer, const VyGiTextureMap& map) {
  filer->writeDouble(map.blendFactor());
  vyDbWriteTextureMapperDwg(filer, map.mapper());
  filer->writeUInt8(static_cast<uint8_t>(map.source()));
  if (map.source() == VyGiTextureMap::kFile)
    filer->writeString(map.fileName());
  else if (map.source() == VyGiTextureMap::kProcedural)
    vyDbWriteProceduralTextureDwg(filer, map);
}

void vyDbReadTextureMapDwg(VyDbDwgFiler* filer, VyGiTextureMap& map) {
  map.setBlendFactor(dbMatFinite(filer->readDouble(), 1.0));
  vyDbReadTextureMapperDwg(filer, map.mapper());
  map.setSource(filer->readUInt8());
  if (map.source() == VyGiTextureMap::kFile)
    map.setFileName(filer->readString());
  else if (map.source() == VyGiTextureMap::kProcedural)
    vyDbReadProceduralTextureDwg(filer, map);
}

// ---- Procedural textures in DWG -----------------------------------------------------------------

void vyDbWriteProceduralTextureDwg(VyDbDwgFiler* filer, const VyGiTextureMap& map) {
  const VyGiProceduralTexture* proc = VyGiProceduralTexture::cast(map.texture().get());
  if (!proc) {
    // The reader always expects a type: -1 is none of them.
    filer->writeInt16(-1);
    return;
  }
  filer->writeInt16(static_cast<int16_t>(proc->proceduralKind()));
  if (const VyGiWoodTexture* wood = VyGiWoodTexture::cast(proc)) {
    vyDbWriteMaterialColorDwg(filer, wood->color1());
    vyDbWriteMaterialColorDwg(filer, wood->color2());
    filer->writeDouble(wood->param1());
    filer->writeDouble(wood->param2());
    filer->writeDouble(wood->param3());
  } else if (const VyGiMarbleTexture* marble = VyGiMarbleTexture::cast(proc)) {
    vyDbWriteMaterialColorDwg(filer, marble->color1());
    vyDbWriteMaterialColorDwg(filer, marble->color2());
    filer->writeDouble(marble->param1());
    filer->writeDouble(marble->param2());
  } else if (const VyGiGenericTexture* generic = VyGiGenericTexture::cast(proc)) {
    // Files never carry the definition here (the reader of a file does not expect it).
    if (dbMatInMemory(filer)) {
      VySmartPtr<VyGiVariant> definition;
      generic->definition(definition);
      vyDbWriteVariantDwg(filer, *definition);
    }
  }
}

void vyDbReadProceduralTextureDwg(VyDbDwgFiler* filer, VyGiTextureMap& map) {
  const int16_t type = filer->readInt16();
  if (type == VyGiProceduralTexture::kWood) {
    VySmartPtr<VyGiWoodTexture> wood = VyGiWoodTexture::createObject();
    VyGiMaterialColor c1, c2;
    vyDbReadMaterialColorDwg(filer, c1);
    vyDbReadMaterialColorDwg(filer, c2);
    wood->setColor1(c1);
    wood->setColor2(c2);
    wood->setParam1(dbMatFinite(filer->readDouble(), 0.0));
    wood->setParam2(dbMatFinite(filer->readDouble(), 0.0));
    wood->setParam3(dbMatFinite(filer->readDouble(), 0.0));
    map.setTexture(wood.get());
  } else if (type == VyGiProceduralTexture::kMarble) {
    VySmartPtr<VyGiMarbleTexture> marble = VyGiMarbleTexture::createObject();
    VyGiMaterialColor c1, c2;
    vyDbReadMaterialColorDwg(filer, c1);
    vyDbReadMaterialColorDwg(filer, c2);
    marble->setColor1(c1);
    marble->setColor2(c2);
    marble->setParam1(dbMatFinite(filer->readDouble(), 0.0));
    marble->setParam2(dbMatFinite(filer->readDouble(), 0.0));
    map.setTexture(marble.get());
  } else if (type == VyGiProceduralTexture::kGeneric) {
    VySmartPtr<VyGiGenericTexture> generic = VyGiGenericTexture::createObject();
    if (dbMatInMemory(filer)) {
      VySmartPtr<VyGiVariant> definition = VyGiVariant::createObject();
      vyDbReadVariantDwg(filer, *definition);
      generic->setDefinition(*definition);
    }
    map.setTexture(generic.get());
  } else {
    map.clearTexture();
  }
}

// ---- Variant trees ------------------------------------------------------------------------------

namespace {

void dbMatWriteVariantDwg(VyDbDwgFiler* filer, const VyGiVariant& value, int32_t depth) {
  if (depth > kVyDbMaterialVariantDepth)
    throw VyError(eInvalidInput);
  filer->writeInt16(static_cast<int16_t>(value.type()));
  switch (value.type()) {
  case VyGiVariant::kBoolean:
    filer->writeBool(value.asBoolean());
    break;
  case VyGiVariant::kInteger:
    filer->writeInt16(static_cast<int16_t>(value.asInt()));
    break;
  case VyGiVariant::kDouble:
    filer->writeDouble(value.asDouble());
    break;
  case VyGiVariant::kColor: {
    VyCmColor color;
    try {
      color.setColor(value.asColor().color());
    } catch (const VyError&) {
    }
    color.writeDwg(filer);
    break;
  }
  case VyGiVariant::kString:
    filer->writeString(value.asString());
    break;
  case VyGiVariant::kTable: {
    const int32_t count = value.getElemCount();
    filer->writeInt16(static_cast<int16_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      VyString key;
      VySmartPtr<VyGiVariant> elem = value.getElemAt(i, key);
      filer->writeString(key);
      if (elem)
        dbMatWriteVariantDwg(filer, *elem, depth + 1);
      else
        filer->writeInt16(VyGiVariant::kUndefined);
    }
    break;
  }
  default:
    break;
  }
}

void dbMatReadVariantDwg(VyDbDwgFiler* filer, VyGiVariant& value, int32_t depth) {
  if (depth > kVyDbMaterialVariantDepth)
    throw VyError(eObjectImproperlyRead);
  const int16_t type = filer->readInt16();
  switch (type) {
  case VyGiVariant::kBoolean:
    value.set(filer->readBool());
    break;
  case VyGiVariant::kInteger:
    value.set(static_cast<int32_t>(filer->readInt16()));
    break;
  case VyGiVariant::kDouble:
    value.set(dbMatFinite(filer->readDouble(), 0.0));
    break;
  case VyGiVariant::kColor: {
    VyCmColor color;
    color.readDwg(filer);
    value.set(color.toEntityColor());
    break;
  }
  case VyGiVariant::kString:
    value.set(filer->readString());
    break;
  case VyGiVariant::kTable: {
    const int16_t count = filer->readInt16();
    if (count < 0)
      throw VyError(eObjectImproperlyRead);
    // Each element reads at least its key and type from the data, so a count beyond the data
    // ends in the stream's own 83 before anything unbounded happens.
    for (int16_t i = 0; i < count; ++i) {
      const VyString key = filer->readString();
      VySmartPtr<VyGiVariant> elem = VyGiVariant::createObject();
      dbMatReadVariantDwg(filer, *elem, depth + 1);
      value.setElem(key, *elem);
    }
    break;
  }
  default:
    break;
  }
}

void dbMatWriteVariantDxf(VyDbDxfFiler* filer, const VyGiVariant& value, int32_t depth) {
  if (depth > kVyDbMaterialVariantDepth)
    throw VyError(eInvalidInput);
  switch (value.type()) {
  case VyGiVariant::kBoolean:
    filer->writeBool(291, value.asBoolean());
    break;
  case VyGiVariant::kInteger:
    filer->writeInt16(271, static_cast<int16_t>(value.asInt()));
    break;
  case VyGiVariant::kDouble:
    filer->writeDouble(469, value.asDouble());
    break;
  case VyGiVariant::kColor: {
    VyCmColor color;
    try {
      color.setColor(value.asColor().color());
    } catch (const VyError&) {
    }
    color.writeDxf(filer);
    filer->writeBool(291, false);
    break;
  }
  case VyGiVariant::kString:
    filer->writeString(301, value.asString());
    break;
  case VyGiVariant::kTable: {
    const int32_t count = value.getElemCount();
    for (int32_t i = 0; i < count; ++i) {
      VyString key;
      VySmartPtr<VyGiVariant> elem = value.getElemAt(i, key);
      filer->writeString(300, key);
      if (elem)
        dbMatWriteVariantDxf(filer, *elem, depth + 1);
      else
        filer->writeBool(292, false);
    }
    filer->writeBool(292, false);
    break;
  }
  default:
    // An empty value still ends, so that a reader does not take the groups after it.
    filer->writeBool(292, false);
    break;
  }
}

void dbMatReadVariantDxf(VyDbDxfFiler* filer, VyGiVariant& value, int32_t depth) {
  if (depth > kVyDbMaterialVariantDepth)
    throw VyError(eBadDxfSequence);
  int32_t code = 0;
  // Every pass consumes a group; the end of the object ends the tree.
  while (dbMatNextData(filer, code)) {
    switch (code) {
    case 62:
    case 420:
    case 430: {
      filer->pushBackItem();
      VyCmColor color;
      color.readDxf(filer);
      value.set(color.toEntityColor());
      if (dbMatNextData(filer, code) && code != 291)
        filer->pushBackItem();
      return;
    }
    case 271:
      value.set(static_cast<int32_t>(filer->readInt16()));
      return;
    case 291:
      value.set(filer->readBool());
      return;
    case 301:
      value.set(filer->readString());
      return;
    case 469:
      value.set(dbMatFinite(filer->readDouble(), 0.0));
      return;
    case 292:
      return;
    case 300: {
      const VyString key = filer->readString();
      VySmartPtr<VyGiVariant> elem = VyGiVariant::createObject();
      dbMatReadVariantDxf(filer, *elem, depth + 1);
      value.setElem(key, *elem);
      break;
    }
    default:
      break;
    }
  }
}

} // namespace

void vyDbWriteVariantDwg(VyDbDwgFiler* filer, const VyGiVariant& value) {
  dbMatWriteVariantDwg(filer, value, 0);
}
void vyDbReadVariantDwg(VyDbDwgFiler* filer, VyGiVariant& value) {
  dbMatReadVariantDwg(filer, value, 0);
}
void vyDbWriteVariantDxf(VyDbDxfFiler* filer, const VyGiVariant& value) {
  dbMatWriteVariantDxf(filer, value, 0);
}
void vyDbReadVariantDxf(VyDbDxfFiler* filer, VyGiVariant& value) {
  dbMatReadVariantDxf(filer, value, 0);
}

// ---- DXF matrices and textures ------------------------------------------------------------------

void vyDbWriteMatrixDxf(VyDbDxfFiler* filer, int32_t code, const double (&matrix)[4][4]) {
  bool identity = true;
  for (int r = 0; r < 4 && identity; ++r)
    for (int c = 0; c < 4 && identity; ++c)
      identity = std::fabs(matrix[r][c] - (r == c ? 1.0 : 0.0)) <= 1e-10;
  if (identity)
    return;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      filer->writeDouble(code, matrix[r][c]);
}

void vyDbReadMatrixDxf(VyDbDxfFiler* filer, int32_t code, double (&matrix)[4][4]) {
  double m[4][4];
  m[0][0] = filer->readDouble();
  for (int i = 1; i < 16; ++i) {
    if (filer->nextItem() != code) {
      filer->pushBackItem();
      dbMatIdentity(matrix);
      return;
    }
    m[i / 4][i % 4] = filer->readDouble();
  }
  if (!dbMatAllFinite(m))
    dbMatIdentity(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      matrix[r][c] = m[r][c];
}

namespace {

void dbMatWriteColorDxf(VyDbDxfFiler* filer, bool eightBit, int32_t methodCode, int32_t factorCode,
                        int32_t wordCode, const VyGiMaterialColor& color) {
  if (eightBit)
    filer->writeUInt8(methodCode, static_cast<uint8_t>(color.method()));
  else
    filer->writeUInt16(methodCode, static_cast<uint16_t>(color.method()));
  filer->writeDouble(factorCode, color.factor());
  filer->writeUInt32(wordCode, color.color().color());
}

// A procedural colour by position: the method from the group just read, the factor and the word
// from the two groups after it, whatever their codes. False when the object ends first.
bool dbMatReadColorDxf(VyDbDxfFiler* filer, bool eightBit, VyGiMaterialColor& color) {
  color.setMethod(eightBit ? int32_t(filer->readUInt8()) : int32_t(filer->readUInt16()));
  int32_t code = 0;
  if (!dbMatNextData(filer, code))
    return false;
  color.setFactor(dbMatFinite(filer->readDouble(), 1.0));
  if (!dbMatNextData(filer, code))
    return false;
  color.setColor(dbMatRepairedColor(filer->readUInt32(), filer));
  return true;
}

// The colour group at hand and its two partners, read into a colour of the texture or, without
// one, passed over.
bool dbMatReadTextureColorDxf(VyDbDxfFiler* filer, bool eightBit, VyGiMaterialColor& color,
                              bool wanted) {
  VyGiMaterialColor read = color;
  const bool complete = dbMatReadColorDxf(filer, eightBit, read);
  if (wanted)
    color = read;
  return complete;
}

} // namespace

void vyDbWriteProceduralTextureDxf(VyDbDxfFiler* filer, const VyGiTextureMap& map,
                                   int32_t channel) {
  const VyGiProceduralTexture* proc = VyGiProceduralTexture::cast(map.texture().get());
  if (!proc)
    return;
  const bool inMemory = dbMatInMemory(filer);
  if (inMemory) {
    filer->writeBool(292, true);
    filer->writeInt16(277, static_cast<int16_t>(channel));
  }
  filer->writeInt16UnlessDefault(277, static_cast<int16_t>(proc->proceduralKind()), -1);
  if (const VyGiWoodTexture* wood = VyGiWoodTexture::cast(proc)) {
    dbMatWriteColorDxf(filer, false, 278, 460, 95, wood->color1());
    dbMatWriteColorDxf(filer, false, 279, 461, 96, wood->color2());
    filer->writeDoubleUnlessDefault(462, wood->param1(), 0.0);
    filer->writeDoubleUnlessDefault(463, wood->param2(), 0.0);
    filer->writeDoubleUnlessDefault(464, wood->param3(), 0.0);
  } else if (const VyGiMarbleTexture* marble = VyGiMarbleTexture::cast(proc)) {
    dbMatWriteColorDxf(filer, true, 280, 465, 97, marble->color1());
    dbMatWriteColorDxf(filer, true, 281, 466, 98, marble->color2());
    filer->writeDoubleUnlessDefault(466, marble->param1(), 0.0);
    filer->writeDoubleUnlessDefault(467, marble->param2(), 0.0);
  } else if (const VyGiGenericTexture* generic = VyGiGenericTexture::cast(proc)) {
    // Files carry a generic definition in the material's extension records, never here: its
    // groups would be read as the material's own.
    if (inMemory) {
      VySmartPtr<VyGiVariant> definition;
      generic->definition(definition);
      vyDbWriteVariantDxf(filer, *definition);
    }
  }
}

VySmartPtr<VyGiMaterialTexture> vyDbReadProceduralTextureDxf(VyDbDxfFiler* filer, int32_t type) {
  int32_t code = 0;
  if (type == VyGiProceduralTexture::kWood || type == VyGiProceduralTexture::kMarble) {
    const bool wood = type == VyGiProceduralTexture::kWood;
    VyGiMaterialColor colors[2];
    for (VyGiMaterialColor& color : colors)
      if (!dbMatNextData(filer, code) || !dbMatReadColorDxf(filer, !wood, color))
        break;
    double params[3] = {0.0, 0.0, 0.0};
    const int32_t firstParam = wood ? 462 : 466;
    const int32_t paramCount = wood ? 3 : 2;
    // Parameters at their default are left out: take those whose codes follow.
    while (dbMatNextData(filer, code)) {
      if (code < firstParam || code >= firstParam + paramCount) {
        filer->pushBackItem();
        break;
      }
      params[code - firstParam] = dbMatFinite(filer->readDouble(), 0.0);
    }
    if (wood) {
      VySmartPtr<VyGiWoodTexture> t = VyGiWoodTexture::createObject();
      t->setColor1(colors[0]);
      t->setColor2(colors[1]);
      t->setParam1(params[0]);
      t->setParam2(params[1]);
      t->setParam3(params[2]);
      return VySmartPtr<VyGiMaterialTexture>(t.get());
    }
    VySmartPtr<VyGiMarbleTexture> t = VyGiMarbleTexture::createObject();
    t->setColor1(colors[0]);
    t->setColor2(colors[1]);
    t->setParam1(params[0]);
    t->setParam2(params[1]);
    return VySmartPtr<VyGiMaterialTexture>(t.get());
  }
  if (type == VyGiProceduralTexture::kGeneric) {
    VySmartPtr<VyGiGenericTexture> t = VyGiGenericTexture::createObject();
    if (dbMatInMemory(filer)) {
      VySmartPtr<VyGiVariant> definition = VyGiVariant::createObject();
      vyDbReadVariantDxf(filer, *definition);
      t->setDefinition(*definition);
    }
    return VySmartPtr<VyGiMaterialTexture>(t.get());
  }
  return VySmartPtr<VyGiMaterialTexture>();
}

// ---- The material's DWG fields ------------------------------------------------------------------

void VyDbMaterialImpl::writeAdvancedDwg(VyDbDwgFiler* filer) const {
  filer->writeBool(m_bAdvanced);
  filer->writeDouble(m_colorBleedScale);
  filer->writeDouble(m_indirectBumpScale);
  filer->writeDouble(m_reflectanceScale);
  filer->writeDouble(m_transmittanceScale);
  filer->writeBool(m_bTwoSided);
  filer->writeInt16(static_cast<int16_t>(m_luminanceMode));
  filer->writeDouble(m_luminance);
  filer->writeBool(m_bAnonymous);
  filer->writeInt16(static_cast<int16_t>(m_globalIllumination));
  filer->writeInt16(static_cast<int16_t>(m_finalGather));
}

void VyDbMaterialImpl::readAdvancedDwg(VyDbDwgFiler* filer) {
  m_bAdvanced = filer->readBool();
  m_colorBleedScale = dbMatFinite(filer->readDouble(), 100.0);
  m_indirectBumpScale = dbMatFinite(filer->readDouble(), 100.0);
  m_reflectanceScale = dbMatFinite(filer->readDouble(), 100.0);
  m_transmittanceScale = dbMatFinite(filer->readDouble(), 100.0);
  m_bTwoSided = filer->readBool();
  m_luminanceMode = filer->readInt16();
  m_luminance = dbMatFinite(filer->readDouble(), 0.0);
  m_bAnonymous = filer->readBool();
  m_globalIllumination = filer->readInt16();
  m_finalGather = filer->readInt16();
}

void VyDbMaterialImpl::writeDwg(const VyDbMaterial* material, VyDbDwgFiler* filer) const {
  filer->writeString(material->name());
  filer->writeString(m_description);
  vyDbWriteMaterialColorDwg(filer, m_ambient);
  vyDbWriteMaterialColorDwg(filer, m_diffuse);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kDiffuse]);
  vyDbWriteMaterialColorDwg(filer, m_specular);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kSpecular]);
  filer->writeDouble(m_gloss);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kReflection]);
  filer->writeDouble(m_opacity);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kOpacity]);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kBump]);
  filer->writeDouble(m_refractionIndex);
  vyDbWriteTextureMapDwg(filer, m_stored[VyDbMaterial::kRefraction]);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004)) {
    filer->writeDouble(m_translucence);
    filer->writeDouble(m_selfIllumination);
    filer->writeDouble(m_reflectivity);
    filer->writeInt32(m_illuminationModel);
    filer->writeInt32(m_channelFlags);
    filer->writeInt32(m_mode);
  }
  if (dbMatInMemory(filer))
    writeAdvancedDwg(filer);
}

VyResult VyDbMaterialImpl::readDwg(VyDbMaterial*, VyDbDwgFiler* filer) {
  m_name = filer->readString();
  m_description = filer->readString();
  vyDbReadMaterialColorDwg(filer, m_ambient);
  vyDbReadMaterialColorDwg(filer, m_diffuse);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kDiffuse]);
  vyDbReadMaterialColorDwg(filer, m_specular);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kSpecular]);
  m_gloss = dbMatFinite(filer->readDouble(), 0.5);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kReflection]);
  m_opacity = dbMatFinite(filer->readDouble(), 1.0);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kOpacity]);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kBump]);
  m_refractionIndex = dbMatFinite(filer->readDouble(), 1.0);
  vyDbReadTextureMapDwg(filer, m_stored[VyDbMaterial::kRefraction]);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004)) {
    m_translucence = dbMatFinite(filer->readDouble(), 0.0);
    m_selfIllumination = dbMatFinite(filer->readDouble(), 0.0);
    m_reflectivity = dbMatFinite(filer->readDouble(), 0.0);
    m_illuminationModel = filer->readInt32();
    m_channelFlags = filer->readInt32();
    m_mode = filer->readInt32();
  }
  if (dbMatInMemory(filer))
    readAdvancedDwg(filer);
  return eOk;
}

VyResult VyDbMaterial::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbMaterialImpl* d = materialImpl();
  const VyResult own = d->readDwg(this, filer);
  if (own == eOk && dbMatInMemory(filer))
    d->takeStoredMaps();
  return own;
}

void VyDbMaterial::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbObject::writeDwgFields(filer);
  VyDbMaterialImpl* d = materialImpl();
  if (dbMatInMemory(filer))
    d->storeCurrentMaps();
  d->writeDwg(this, filer);
}

// ---- The material's DXF groups ------------------------------------------------------------------

namespace {

// The groups of one channel's map, in written order.
struct DbMatMapCodes {
  int16_t blend, source, fileName, projection, tiling, autoTransform, matrix;
};
constexpr DbMatMapCodes kDbMatMapCodes[VyDbMaterial::kChannelCount] = {
    {42, 72, 3, 73, 74, 75, 43},       {46, 77, 4, 78, 79, 170, 47},
    {48, 171, 6, 172, 173, 174, 49},   {141, 175, 7, 176, 177, 178, 142},
    {143, 179, 8, 270, 271, 272, 144}, {146, 273, 9, 274, 275, 276, 147}};

void dbMatWriteMaterialColorDxf(VyDbDxfFiler* filer, int32_t methodCode, int32_t factorCode,
                                int32_t wordCode, const VyGiMaterialColor& color) {
  filer->writeInt16UnlessDefault(methodCode, static_cast<int16_t>(color.method()), 0);
  filer->writeDoubleUnlessDefault(factorCode, color.factor(), 1.0);
  if (color.method() == 1)
    filer->writeInt32(wordCode, static_cast<int32_t>(color.color().color()));
}

void dbMatWriteTilingDxf(VyDbDxfFiler* filer, int32_t code, const VyGiTextureMapper& mapper) {
  if (!dbMatInMemory(filer)) {
    filer->writeInt16UnlessDefault(code, static_cast<int16_t>(mapper.uTiling), 1);
    return;
  }
  if (mapper.uTiling == mapper.vTiling) {
    filer->writeInt16UnlessDefault(code, static_cast<int16_t>(mapper.uTiling), 1);
    filer->writeInt16UnlessDefault(code, static_cast<int16_t>(mapper.vTiling), 1);
  } else {
    filer->writeInt16(code, static_cast<int16_t>(mapper.uTiling));
    filer->writeInt16(code, static_cast<int16_t>(mapper.vTiling));
  }
}

void dbMatReadTilingDxf(VyDbDxfFiler* filer, int32_t code, VyGiTextureMapper& mapper) {
  mapper.uTiling = filer->readInt16();
  mapper.vTiling = mapper.uTiling;
  if (!dbMatInMemory(filer))
    return;
  if (filer->nextItem() == code)
    mapper.vTiling = filer->readInt16();
  else
    filer->pushBackItem();
}

void dbMatWriteMapDxf(VyDbDxfFiler* filer, const VyGiTextureMap& map, int32_t channel,
                      bool sourceAlways) {
  const DbMatMapCodes& codes = kDbMatMapCodes[channel];
  filer->writeDoubleUnlessDefault(codes.blend, map.blendFactor(), 1.0);
  const int16_t sourceDefault = channel == VyDbMaterial::kRefraction ? 0 : 1;
  if (sourceAlways)
    filer->writeInt16(codes.source, static_cast<int16_t>(map.source()));
  else
    filer->writeInt16UnlessDefault(codes.source, static_cast<int16_t>(map.source()), sourceDefault);
  filer->writeStringUnlessEmpty(codes.fileName, map.fileName());
  filer->writeInt16UnlessDefault(codes.projection, static_cast<int16_t>(map.mapper().projection),
                                 1);
  dbMatWriteTilingDxf(filer, codes.tiling, map.mapper());
  filer->writeInt16UnlessDefault(codes.autoTransform,
                                 static_cast<int16_t>(map.mapper().autoTransform), 1);
  vyDbWriteMatrixDxf(filer, codes.matrix, map.mapper().transform);
}

// A group of one of the channel maps: applied and true, or false when the code is none of them.
bool dbMatReadMapGroupDxf(VyDbDxfFiler* filer, int32_t code, VyGiTextureMap* maps) {
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
    const DbMatMapCodes& codes = kDbMatMapCodes[ch];
    VyGiTextureMap& map = maps[ch];
    if (code == codes.blend)
      map.setBlendFactor(dbMatFinite(filer->readDouble(), 1.0));
    else if (code == codes.source)
      map.setSource(filer->readInt16());
    else if (code == codes.fileName)
      map.setFileName(filer->readString());
    else if (code == codes.projection)
      map.mapper().projection = filer->readInt16();
    else if (code == codes.tiling)
      dbMatReadTilingDxf(filer, code, map.mapper());
    else if (code == codes.autoTransform)
      map.mapper().autoTransform = filer->readInt16();
    else if (code == codes.matrix)
      vyDbReadMatrixDxf(filer, code, map.mapper().transform);
    else
      continue;
    return true;
  }
  return false;
}

} // namespace

void VyDbMaterialImpl::writeAdvancedDxf(VyDbDxfFiler* filer) const {
  filer->writeBool(291, m_bAdvanced);
  filer->writeDouble(460, m_colorBleedScale);
  filer->writeDouble(461, m_indirectBumpScale);
  filer->writeDouble(462, m_reflectanceScale);
  filer->writeDouble(463, m_transmittanceScale);
  filer->writeBool(290, m_bTwoSided);
  filer->writeInt16(270, static_cast<int16_t>(m_luminanceMode));
  filer->writeDouble(464, m_luminance);
  filer->writeBool(293, m_bAnonymous);
  filer->writeInt16(272, static_cast<int16_t>(m_globalIllumination));
  filer->writeInt16(273, static_cast<int16_t>(m_finalGather));
}

void VyDbMaterialImpl::readAdvancedDxf(VyDbDxfFiler* filer) {
  int32_t code = 0;
  // By position; a block cut short keeps the values read so far.
  if (!dbMatNextData(filer, code))
    return;
  m_bAdvanced = filer->readBool();
  double* const scales[4] = {&m_colorBleedScale, &m_indirectBumpScale, &m_reflectanceScale,
                             &m_transmittanceScale};
  for (double* s : scales) {
    if (!dbMatNextData(filer, code))
      return;
    *s = dbMatFinite(filer->readDouble(), 100.0);
  }
  if (!dbMatNextData(filer, code))
    return;
  m_bTwoSided = filer->readBool();
  if (!dbMatNextData(filer, code))
    return;
  m_luminanceMode = filer->readInt16();
  if (!dbMatNextData(filer, code))
    return;
  m_luminance = dbMatFinite(filer->readDouble(), 0.0);
  if (!dbMatNextData(filer, code))
    return;
  m_bAnonymous = filer->readBool();
  if (!dbMatNextData(filer, code))
    return;
  m_globalIllumination = filer->readInt16();
  if (!dbMatNextData(filer, code))
    return;
  m_finalGather = filer->readInt16();
}

void VyDbMaterialImpl::writeDxf(const VyDbMaterial* material, VyDbDxfFiler* filer) const {
  const bool inMemory = dbMatInMemory(filer);
  const bool renderFields = vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004);
  filer->writeSubclassMarker(VyString(u"AcDbMaterial"));
  filer->writeString(1, material->name());
  filer->writeStringUnlessEmpty(2, m_description);
  dbMatWriteMaterialColorDxf(filer, 70, 40, 90, m_ambient);
  dbMatWriteMaterialColorDxf(filer, 71, 41, 91, m_diffuse);
  dbMatWriteMapDxf(filer, m_stored[VyDbMaterial::kDiffuse], VyDbMaterial::kDiffuse, renderFields);
  if (renderFields)
    vyDbWriteProceduralTextureDxf(filer, m_stored[VyDbMaterial::kDiffuse], VyDbMaterial::kDiffuse);
  filer->writeDoubleUnlessDefault(44, m_gloss, 0.5);
  dbMatWriteMaterialColorDxf(filer, 76, 45, 92, m_specular);
  for (int32_t ch = VyDbMaterial::kSpecular; ch < VyDbMaterial::kChannelCount; ++ch) {
    if (ch == VyDbMaterial::kOpacity)
      filer->writeDoubleUnlessDefault(140, m_opacity, 1.0);
    else if (ch == VyDbMaterial::kRefraction)
      filer->writeDoubleUnlessDefault(145, m_refractionIndex, 1.0);
    dbMatWriteMapDxf(filer, m_stored[ch], ch, false);
    if (inMemory)
      vyDbWriteProceduralTextureDxf(filer, m_stored[ch], ch);
  }
  if (renderFields) {
    filer->writeDoubleUnlessDefault(148, m_translucence, 0.0);
    filer->writeDoubleUnlessDefault(149, m_selfIllumination, 0.0);
    filer->writeDoubleUnlessDefault(468, m_reflectivity, 0.0);
    filer->writeInt32UnlessDefault(93, m_illuminationModel, 0);
    filer->writeInt32UnlessDefault(94, m_channelFlags, 0);
    filer->writeInt8UnlessDefault(282, static_cast<int8_t>(m_mode), 0);
  }
  if (inMemory)
    writeAdvancedDxf(filer);
}

VyResult VyDbMaterialImpl::readDxf(VyDbMaterial*, VyDbDxfFiler* filer) {
  if (!filer->atSubclassData(u"AcDbMaterial"))
    return eOk;
  const bool inMemory = dbMatInMemory(filer);
  const bool renderFields = vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004);
  VyGiTextureMap& diffuseMap = m_stored[VyDbMaterial::kDiffuse];
  int32_t code = 0;
  // Every pass consumes at least one group; the end of the object or its extended data ends it.
  while (dbMatNextData(filer, code)) {
    if (dbMatReadMapGroupDxf(filer, code, m_stored))
      continue;
    switch (code) {
    case 1:
      m_name = filer->readString();
      break;
    case 2:
      m_description = filer->readString();
      break;
    case 70:
      m_ambient.setMethod(filer->readInt16());
      break;
    case 40:
      m_ambient.setFactor(dbMatFinite(filer->readDouble(), 1.0));
      break;
    case 90:
      m_ambient.setColor(dbMatRepairedColor(filer->readUInt32(), filer));
      break;
    case 71:
      m_diffuse.setMethod(filer->readInt16());
      break;
    case 41:
      m_diffuse.setFactor(dbMatFinite(filer->readDouble(), 1.0));
      break;
    case 91:
      m_diffuse.setColor(dbMatRepairedColor(filer->readUInt32(), filer));
      break;
    case 76:
      m_specular.setMethod(filer->readInt16());
      break;
    case 45:
      m_specular.setFactor(dbMatFinite(filer->readDouble(), 1.0));
      break;
    case 92:
      m_specular.setColor(dbMatRepairedColor(filer->readUInt32(), filer));
      break;
    case 44:
      m_gloss = dbMatFinite(filer->readDouble(), 0.5);
      break;
    case 140:
      m_opacity = dbMatFinite(filer->readDouble(), 1.0);
      break;
    case 145:
      m_refractionIndex = dbMatFinite(filer->readDouble(), 1.0);
      break;
    case 148:
      m_translucence = dbMatFinite(filer->readDouble(), 0.0);
      break;
    case 149:
      m_selfIllumination = dbMatFinite(filer->readDouble(), 0.0);
      break;
    case 468:
      m_reflectivity = dbMatFinite(filer->readDouble(), 0.0);
      break;
    case 93:
      m_illuminationModel = filer->readInt32();
      break;
    case 94:
      m_channelFlags = filer->readInt32();
      break;
    case 282:
      m_mode = filer->readInt8();
      break;
    case 277: {
      const int16_t type = filer->readInt16();
      VySmartPtr<VyGiMaterialTexture> texture;
      if (type == VyGiProceduralTexture::kWood)
        texture = VyGiWoodTexture::createObject().get();
      else if (type == VyGiProceduralTexture::kMarble)
        texture = VyGiMarbleTexture::createObject().get();
      else if (type == VyGiProceduralTexture::kGeneric)
        texture = vyDbReadProceduralTextureDxf(filer, type);
      diffuseMap.setTexture(texture.get());
      break;
    }
    case 278:
    case 279:
    case 280:
    case 281: {
      // A colour group that comes before (or does not match) the texture it belongs to is
      // passed over with its partners: one damaged texture does not lose the material.
      const bool marbleGroup = code >= 280;
      VyGiWoodTexture* wood = VyGiWoodTexture::cast(diffuseMap.texture().get());
      VyGiMarbleTexture* marble = VyGiMarbleTexture::cast(diffuseMap.texture().get());
      const bool wanted = marbleGroup ? marble != nullptr : wood != nullptr;
      if (!renderFields)
        break;
      const bool first = code == 278 || code == 280;
      VyGiMaterialColor color = wanted
                                    ? (marbleGroup ? (first ? marble->color1() : marble->color2())
                                                   : (first ? wood->color1() : wood->color2()))
                                    : VyGiMaterialColor();
      dbMatReadTextureColorDxf(filer, marbleGroup, color, wanted);
      if (!wanted)
        break;
      if (marbleGroup)
        first ? marble->setColor1(color) : marble->setColor2(color);
      else
        first ? wood->setColor1(color) : wood->setColor2(color);
      break;
    }
    case 462:
    case 463:
    case 464:
      if (VyGiWoodTexture* wood = VyGiWoodTexture::cast(diffuseMap.texture().get())) {
        const double v = dbMatFinite(filer->readDouble(), 0.0);
        code == 462 ? wood->setParam1(v) : code == 463 ? wood->setParam2(v) : wood->setParam3(v);
      }
      break;
    case 466:
    case 467:
      if (VyGiMarbleTexture* marble = VyGiMarbleTexture::cast(diffuseMap.texture().get())) {
        const double v = dbMatFinite(filer->readDouble(), 0.0);
        code == 466 ? marble->setParam1(v) : marble->setParam2(v);
      }
      break;
    case 291:
      if (inMemory) {
        filer->pushBackItem();
        readAdvancedDxf(filer);
      }
      break;
    case 292: {
      if (!inMemory || !dbMatNextData(filer, code))
        break;
      const int32_t channel = filer->readInt16();
      if (!dbMatNextData(filer, code))
        break;
      VySmartPtr<VyGiMaterialTexture> texture =
          vyDbReadProceduralTextureDxf(filer, filer->readInt16());
      // A channel index from the data selects a map only inside the six.
      if (channel >= 0 && channel < VyDbMaterial::kChannelCount)
        m_stored[channel].setTexture(texture.get());
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}

VyResult VyDbMaterial::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  VyDbMaterialImpl* d = materialImpl();
  r = d->readDxf(this, filer);
  if (r != eOk)
    return r;
  if (dbMatInMemory(filer))
    d->takeStoredMaps();
  return eOk;
}

void VyDbMaterial::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbObject::writeDxfFields(filer);
  VyDbMaterialImpl* d = materialImpl();
  if (dbMatInMemory(filer))
    d->storeCurrentMaps();
  d->writeDxf(this, filer);
}
