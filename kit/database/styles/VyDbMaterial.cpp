// The material object: class record, fields and accessors, its name kept equal to its dictionary
// key, erase protection of the current material, drawing traits, and the database's standard
// materials.
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/styles/VyDbMaterialImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> dbMaterialPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbMaterial()), kVyRxObjAttach);
}

const VyDbMaterialImpl* dbMaterialReadable(const VyDbMaterial* m) {
  return static_cast<const VyDbMaterialImpl*>(m->checkReadable());
}
VyDbMaterialImpl* dbMaterialWritable(VyDbMaterial* m) {
  m->checkWritable();
  return static_cast<VyDbMaterialImpl*>(m->impl());
}

// A map setter writes the current map, then the stored map, so that both agree after an edit.
void dbMaterialSetMap(VyDbMaterialImpl* d, int32_t channel, const VyGiTextureMap& map) {
  d->m_current[channel] = map;
  d->m_stored[channel] = d->m_current[channel];
}

constexpr const char16_t* kDbMaterialDictionaryKey = u"ACAD_MATERIAL";
constexpr const char16_t* kDbMaterialStandardNames[3] = {u"ByLayer", u"ByBlock", u"Global"};

// The database keeps the ids of its standard materials and its current material. Until its data
// part has fields of their own they sit in the spare root-id slots after the root objects.
enum DbMaterialSlot : int32_t { kDbMatByLayer = 0, kDbMatByBlock, kDbMatGlobal, kDbMatCurrent };
static_assert(sizeof(VyDbDatabaseImpl::m_rootIds) / sizeof(VyDbObjectId) >=
                  VyDbDatabase::kRootObjectCount + 4,
              "the database has no room for its material ids");

VyDbObjectId& dbMaterialSlotRef(const VyDbDatabase* db, DbMaterialSlot slot) {
  return db->dbImpl()->m_rootIds[int32_t(VyDbDatabase::kRootObjectCount) + int32_t(slot)];
}

bool dbMaterialIdIsLive(const VyDbObjectId& id) { return !id.isNull() && !id.isErased(); }

// The named-objects dictionary open in the mode; 63 when there is none.
VySmartPtr<VyDbObject> dbMaterialNamedObjects(VyDbDatabase* db, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> obj = db->namedObjectsDictionaryId().tryOpenObject(mode);
  if (!VyDbDictionary::cast(obj.get()))
    throw VyError(eNotThatKindOfClass);
  return obj;
}

VyDbObjectId dbMaterialRecordedId(VyDbDatabase* db, DbMaterialSlot slot) {
  if (!db)
    return VyDbObjectId();
  if (!dbMaterialIdIsLive(dbMaterialSlotRef(db, slot)))
    vyDbEnsureStandardMaterials(db);
  return dbMaterialSlotRef(db, slot);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbMaterial, VyDbObject, u"AcDbMaterial", dbMaterialPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::k2000), 14, 0x481, u"MATERIAL",
                           u"ObjectDBX Classes", 0x180)

// ---- Construction -------------------------------------------------------------------------------

VyDbMaterialImpl::VyDbMaterialImpl() {
  m_stored[VyDbMaterial::kRefraction].setSource(VyGiTextureMap::kScene);
  m_current[VyDbMaterial::kRefraction].setSource(VyGiTextureMap::kScene);
}

VyDbMaterialImpl::~VyDbMaterialImpl() = default;

VyDbMaterial::VyDbMaterial() : VyDbObject(new VyDbMaterialImpl()) {}

VyDbMaterial::~VyDbMaterial() = default;

VyDbMaterialImpl* VyDbMaterial::materialImpl() const {
  return static_cast<VyDbMaterialImpl*>(impl());
}

void VyDbMaterialImpl::storeCurrentMaps() {
  for (int32_t i = 0; i < VyDbMaterial::kChannelCount; ++i)
    m_stored[i] = m_current[i];
}

void VyDbMaterialImpl::takeStoredMaps() {
  for (int32_t i = 0; i < VyDbMaterial::kChannelCount; ++i)
    m_current[i] = m_stored[i];
}

// ---- Name ---------------------------------------------------------------------------------------

VyString VyDbMaterial::name() const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  const VyDbObjectId owner = getOwnerId();
  if (!owner.isNull()) {
    VySmartPtr<VyDbObject> obj = owner.tryOpenObject(kVyDbForRead);
    if (const VyDbDictionary* dict = VyDbDictionary::cast(obj.get()))
      return dict->keyOfId(objectId());
  }
  return d->m_name;
}

VyResult VyDbMaterial::setName(const VyString& name) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  const VyDbObjectId owner = getOwnerId();
  VySmartPtr<VyDbObject> obj;
  if (!owner.isNull())
    obj = owner.tryOpenObject(kVyDbForWrite);
  VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  if (dict) {
    const VyString key = dict->keyOfId(objectId());
    // The name is stored only once the dictionary holds the material under it, so that the
    // object and its entry never disagree.
    if (key.compare(name) != 0 && !dict->renameEntry(key, name))
      return eInvalidKey;
  }
  d->m_name = name;
  return eOk;
}

VyString VyDbMaterial::description() const { return dbMaterialReadable(this)->m_description; }
void VyDbMaterial::setDescription(const VyString& description) {
  dbMaterialWritable(this)->m_description = description;
}

// ---- Colours and maps ---------------------------------------------------------------------------

void VyDbMaterial::ambient(VyGiMaterialColor& color) const {
  color = dbMaterialReadable(this)->m_ambient;
}
void VyDbMaterial::setAmbient(const VyGiMaterialColor& color) {
  dbMaterialWritable(this)->m_ambient = color;
}

void VyDbMaterial::diffuse(VyGiMaterialColor& color, VyGiTextureMap& map) const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  color = d->m_diffuse;
  map = d->m_current[kDiffuse];
}
void VyDbMaterial::setDiffuse(const VyGiMaterialColor& color, const VyGiTextureMap& map) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  d->m_diffuse = color;
  dbMaterialSetMap(d, kDiffuse, map);
}

void VyDbMaterial::specular(VyGiMaterialColor& color, VyGiTextureMap& map, double& gloss) const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  color = d->m_specular;
  map = d->m_current[kSpecular];
  gloss = d->m_gloss;
}
void VyDbMaterial::setSpecular(const VyGiMaterialColor& color, const VyGiTextureMap& map,
                               double gloss) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  d->m_specular = color;
  dbMaterialSetMap(d, kSpecular, map);
  d->m_gloss = gloss;
}

void VyDbMaterial::reflection(VyGiTextureMap& map) const {
  map = dbMaterialReadable(this)->m_current[kReflection];
}
void VyDbMaterial::setReflection(const VyGiTextureMap& map) {
  dbMaterialSetMap(dbMaterialWritable(this), kReflection, map);
}

void VyDbMaterial::opacity(double& opacity, VyGiTextureMap& map) const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  opacity = d->m_opacity;
  map = d->m_current[kOpacity];
}
void VyDbMaterial::setOpacity(double opacity, const VyGiTextureMap& map) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  d->m_opacity = opacity;
  dbMaterialSetMap(d, kOpacity, map);
}

void VyDbMaterial::bump(VyGiTextureMap& map) const {
  map = dbMaterialReadable(this)->m_current[kBump];
}
void VyDbMaterial::setBump(const VyGiTextureMap& map) {
  dbMaterialSetMap(dbMaterialWritable(this), kBump, map);
}

void VyDbMaterial::refraction(double& index, VyGiTextureMap& map) const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  index = d->m_refractionIndex;
  map = d->m_current[kRefraction];
}
void VyDbMaterial::setRefraction(double index, const VyGiTextureMap& map) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  d->m_refractionIndex = index;
  dbMaterialSetMap(d, kRefraction, map);
}

// ---- Render properties --------------------------------------------------------------------------

double VyDbMaterial::translucence() const { return dbMaterialReadable(this)->m_translucence; }
void VyDbMaterial::setTranslucence(double value) {
  dbMaterialWritable(this)->m_translucence = value;
}
double VyDbMaterial::selfIllumination() const {
  return dbMaterialReadable(this)->m_selfIllumination;
}
void VyDbMaterial::setSelfIllumination(double value) {
  dbMaterialWritable(this)->m_selfIllumination = value;
}
double VyDbMaterial::reflectivity() const { return dbMaterialReadable(this)->m_reflectivity; }
void VyDbMaterial::setReflectivity(double value) {
  dbMaterialWritable(this)->m_reflectivity = value;
}
int32_t VyDbMaterial::mode() const { return dbMaterialReadable(this)->m_mode; }
void VyDbMaterial::setMode(int32_t mode) { dbMaterialWritable(this)->m_mode = mode; }
int32_t VyDbMaterial::channelFlags() const { return dbMaterialReadable(this)->m_channelFlags; }
void VyDbMaterial::setChannelFlags(int32_t flags) {
  dbMaterialWritable(this)->m_channelFlags = flags;
}
int32_t VyDbMaterial::illuminationModel() const {
  return dbMaterialReadable(this)->m_illuminationModel;
}
void VyDbMaterial::setIlluminationModel(int32_t model) {
  dbMaterialWritable(this)->m_illuminationModel = model;
}
double VyDbMaterial::gloss() const { return dbMaterialReadable(this)->m_gloss; }
void VyDbMaterial::setGloss(double gloss) { dbMaterialWritable(this)->m_gloss = gloss; }

// ---- Advanced properties ------------------------------------------------------------------------

namespace {
VyDbMaterialImpl* dbMaterialAdvancedWritable(VyDbMaterial* m) {
  VyDbMaterialImpl* d = dbMaterialWritable(m);
  d->m_bAdvanced = true;
  return d;
}
} // namespace

double VyDbMaterial::colorBleedScale() const { return dbMaterialReadable(this)->m_colorBleedScale; }
void VyDbMaterial::setColorBleedScale(double value) {
  dbMaterialAdvancedWritable(this)->m_colorBleedScale = value;
}
double VyDbMaterial::indirectBumpScale() const {
  return dbMaterialReadable(this)->m_indirectBumpScale;
}
void VyDbMaterial::setIndirectBumpScale(double value) {
  dbMaterialAdvancedWritable(this)->m_indirectBumpScale = value;
}
double VyDbMaterial::reflectanceScale() const {
  return dbMaterialReadable(this)->m_reflectanceScale;
}
void VyDbMaterial::setReflectanceScale(double value) {
  dbMaterialAdvancedWritable(this)->m_reflectanceScale = value;
}
double VyDbMaterial::transmittanceScale() const {
  return dbMaterialReadable(this)->m_transmittanceScale;
}
void VyDbMaterial::setTransmittanceScale(double value) {
  dbMaterialAdvancedWritable(this)->m_transmittanceScale = value;
}
bool VyDbMaterial::twoSided() const { return dbMaterialReadable(this)->m_bTwoSided; }
void VyDbMaterial::setTwoSided(bool on) { dbMaterialAdvancedWritable(this)->m_bTwoSided = on; }
int32_t VyDbMaterial::luminanceMode() const { return dbMaterialReadable(this)->m_luminanceMode; }
void VyDbMaterial::setLuminanceMode(int32_t mode) {
  dbMaterialAdvancedWritable(this)->m_luminanceMode = mode;
}
double VyDbMaterial::luminance() const { return dbMaterialReadable(this)->m_luminance; }
void VyDbMaterial::setLuminance(double value) {
  dbMaterialAdvancedWritable(this)->m_luminance = value;
}
bool VyDbMaterial::isAnonymous() const { return dbMaterialReadable(this)->m_bAnonymous; }
void VyDbMaterial::setAnonymous(bool on) { dbMaterialAdvancedWritable(this)->m_bAnonymous = on; }
int32_t VyDbMaterial::globalIllumination() const {
  return dbMaterialReadable(this)->m_globalIllumination;
}
void VyDbMaterial::setGlobalIllumination(int32_t mode) {
  dbMaterialAdvancedWritable(this)->m_globalIllumination = mode;
}
int32_t VyDbMaterial::finalGather() const { return dbMaterialReadable(this)->m_finalGather; }
void VyDbMaterial::setFinalGather(int32_t mode) {
  dbMaterialAdvancedWritable(this)->m_finalGather = mode;
}
bool VyDbMaterial::hasAdvancedProperties() const { return dbMaterialReadable(this)->m_bAdvanced; }

void VyDbMaterial::normalMap(VyGiTextureMap& map, int32_t& method, double& strength) const {
  const VyDbMaterialImpl* d = dbMaterialReadable(this);
  map = d->m_normalMap;
  method = d->m_normalMapMethod;
  strength = d->m_normalMapStrength;
}
void VyDbMaterial::setNormalMap(const VyGiTextureMap& map, int32_t method, double strength) {
  VyDbMaterialImpl* d = dbMaterialWritable(this);
  d->m_normalMap = map;
  d->m_normalMapMethod = method;
  d->m_normalMapStrength = strength;
}

// ---- Erasing and drawing ------------------------------------------------------------------------

VyResult VyDbMaterial::subErase(bool erasing) {
  if (erasing) {
    const VyDbDatabase* db = database();
    const VyDbObjectId own = objectId();
    if (db && !own.isNull() && vyDbCurrentMaterialId(db).isSameObject(own))
      return eObjectCantBeErased;
  }
  return VyDbObject::subErase(erasing);
}

uint32_t VyDbMaterial::setAttributesHook(VyGiDrawableTraits* traits) const {
  checkReadable();
  uint32_t flags = VyDbObject::setAttributesHook(traits);
  if (VyDbDatabase* db = database()) {
    const VyDbObjectId own = objectId();
    if (vyDbByBlockMaterialId(db).isSameObject(own))
      flags |= 0x20000;
    else
      flags &= ~0x20000u;
    if (vyDbByLayerMaterialId(db).isSameObject(own))
      flags |= 0x40000;
    else
      flags &= ~0x40000u;
  }
  VyGiMaterialTraits* mt = VyGiMaterialTraits::cast(traits);
  if (!mt)
    return flags;
  VyGiMaterialColor color;
  VyGiTextureMap map;
  double value = 0.0;
  ambient(color);
  mt->setAmbient(color);
  diffuse(color, map);
  mt->setDiffuse(color, map);
  specular(color, map, value);
  mt->setSpecular(color, map, value);
  reflection(map);
  mt->setReflection(map);
  opacity(value, map);
  mt->setOpacity(value, map);
  bump(map);
  mt->setBump(map);
  refraction(value, map);
  mt->setRefraction(value, map);
  mt->setTranslucence(translucence());
  mt->setSelfIllumination(selfIllumination());
  mt->setReflectivity(reflectivity());
  mt->setIlluminationModel(illuminationModel());
  mt->setChannelFlags(channelFlags());
  mt->setMode(mode());
  mt->setColorBleedScale(colorBleedScale());
  mt->setIndirectBumpScale(indirectBumpScale());
  mt->setReflectanceScale(reflectanceScale());
  mt->setTransmittanceScale(transmittanceScale());
  mt->setTwoSided(twoSided());
  mt->setLuminanceMode(luminanceMode());
  mt->setLuminance(luminance());
  int32_t method = 0;
  normalMap(map, method, value);
  mt->setNormalMap(map, method, value);
  mt->setGlobalIllumination(globalIllumination());
  mt->setFinalGather(finalGather());
  return flags;
}

// ---- Channels -----------------------------------------------------------------------------------

const char16_t* vyDbMaterialChannelName(int32_t channel) {
  static constexpr const char16_t* kNames[VyDbMaterial::kChannelCount] = {
      u"DIFFUSE", u"SPECULAR", u"REFLECTION", u"OPACITY", u"BUMP", u"REFRACTION"};
  return channel >= 0 && channel < VyDbMaterial::kChannelCount ? kNames[channel] : u"";
}

int32_t vyDbMaterialChannelSourceCode(int32_t channel) {
  static constexpr int32_t kCodes[VyDbMaterial::kChannelCount] = {72, 77, 171, 175, 179, 273};
  return channel >= 0 && channel < VyDbMaterial::kChannelCount ? kCodes[channel] : 0;
}

// ---- Standard materials -------------------------------------------------------------------------

void vyDbInitStandardMaterialColors(VyDbMaterial* material) {
  VyGiMaterialColor grey;
  grey.setMethod(0);
  grey.setFactor(1.0);
  grey.setColor(VyCmEntityColor(128, 128, 128));
  VyGiMaterialColor color;
  VyGiTextureMap map;
  double gloss = 0.0;
  material->diffuse(color, map);
  material->setDiffuse(grey, map);
  material->specular(color, map, gloss);
  material->setSpecular(grey, map, gloss);
  material->setAmbient(grey);
}

void vyDbCreateStandardMaterials(VyDbDatabase* db) {
  VySmartPtr<VyDbObject> namedObj = dbMaterialNamedObjects(db, kVyDbForWrite);
  VyDbDictionary* named = VyDbDictionary::cast(namedObj.get());
  VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
  named->putEntry(VyString(kDbMaterialDictionaryKey), dict.get());
  VyDbObjectId ids[3];
  for (int i = 0; i < 3; ++i) {
    VySmartPtr<VyDbMaterial> material = VyDbMaterial::create();
    material->setName(VyString(kDbMaterialStandardNames[i]));
    vyDbInitStandardMaterialColors(material.get());
    ids[i] = dict->putEntry(VyString(kDbMaterialStandardNames[i]), material.get());
  }
  dbMaterialSlotRef(db, kDbMatByLayer) = ids[0];
  dbMaterialSlotRef(db, kDbMatByBlock) = ids[1];
  dbMaterialSlotRef(db, kDbMatGlobal) = ids[2];
  dbMaterialSlotRef(db, kDbMatCurrent) = ids[0];
}

void vyDbEnsureStandardMaterials(VyDbDatabase* db) {
  VySmartPtr<VyDbObject> namedObj = dbMaterialNamedObjects(db, kVyDbForWrite);
  VyDbDictionary* named = VyDbDictionary::cast(namedObj.get());
  const VyString dictKey(kDbMaterialDictionaryKey);
  VyDbObjectId dictId = named->getIdByKey(dictKey);
  if (!dbMaterialIdIsLive(dictId)) {
    VySmartPtr<VyDbDictionary> fresh(new VyDbDictionary(), kVyRxObjAttach);
    dictId = named->putEntry(dictKey, fresh.get());
  }
  namedObj.release();
  VySmartPtr<VyDbObject> dictObj = dictId.tryOpenObject(kVyDbForWrite);
  VyDbDictionary* dict = VyDbDictionary::cast(dictObj.get());
  if (!dict)
    throw VyError(eNotThatKindOfClass);
  VyDbObjectId ids[3];
  for (int i = 0; i < 3; ++i) {
    const VyString name(kDbMaterialStandardNames[i]);
    ids[i] = dict->getIdByKey(name);
    if (dbMaterialIdIsLive(ids[i]))
      continue;
    VySmartPtr<VyDbMaterial> material = VyDbMaterial::create();
    material->setName(name);
    ids[i] = dict->putEntry(name, material.get());
  }
  dbMaterialSlotRef(db, kDbMatByLayer) = ids[0];
  dbMaterialSlotRef(db, kDbMatByBlock) = ids[1];
  dbMaterialSlotRef(db, kDbMatGlobal) = ids[2];
  if (!dbMaterialIdIsLive(dbMaterialSlotRef(db, kDbMatCurrent)))
    dbMaterialSlotRef(db, kDbMatCurrent) = ids[0];
}

VyDbObjectId vyDbMaterialDictionaryId(VyDbDatabase* db, bool create) {
  if (!db)
    return VyDbObjectId();
  auto lookup = [db]() {
    VySmartPtr<VyDbObject> obj = db->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
    const VyDbDictionary* named = VyDbDictionary::cast(obj.get());
    return named ? named->getIdByKey(VyString(kDbMaterialDictionaryKey)) : VyDbObjectId();
  };
  VyDbObjectId id = lookup();
  if (id.isNull() && create) {
    vyDbCreateStandardMaterials(db);
    id = lookup();
  }
  return id;
}

VyDbObjectId vyDbByLayerMaterialId(VyDbDatabase* db) {
  return dbMaterialRecordedId(db, kDbMatByLayer);
}
VyDbObjectId vyDbByBlockMaterialId(VyDbDatabase* db) {
  return dbMaterialRecordedId(db, kDbMatByBlock);
}
VyDbObjectId vyDbGlobalMaterialId(VyDbDatabase* db) {
  return dbMaterialRecordedId(db, kDbMatGlobal);
}

VyDbObjectId vyDbCurrentMaterialId(const VyDbDatabase* db) {
  return db ? dbMaterialSlotRef(db, kDbMatCurrent) : VyDbObjectId();
}

void vyDbSetCurrentMaterialId(VyDbDatabase* db, const VyDbObjectId& id) {
  if (db)
    dbMaterialSlotRef(db, kDbMatCurrent) = id;
}
