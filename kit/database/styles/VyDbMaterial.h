#pragma once
// A material: how a surface renders (colours, six texture channels, render properties). Materials
// live in the "ACAD_MATERIAL" dictionary of the named-objects dictionary; every database holds the
// three standard materials "ByLayer", "ByBlock" and "Global".
#include <cstdint>

#include "kit/database/styles/VyDbMaterialMap.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyString.h"

class VyDbMaterialImpl;

class VyDbMaterial : public VyDbObject {
public:
  // Registered as "AcDbMaterial" (DXF name "MATERIAL").
  VY_RX_DECLARE_MEMBERS(VyDbMaterial);

  // The render enumerations; stored as given, never range-checked.
  enum Mode : int32_t { kRealistic = 0, kAdvanced = 1 };
  enum IlluminationModel : int32_t { kBlinnShader = 0, kMetalShader = 1 };
  enum ChannelFlags : int32_t {
    kNone = 0,
    kUseDiffuse = 0x1,
    kUseSpecular = 0x2,
    kUseReflection = 0x4,
    kUseOpacity = 0x8,
    kUseBump = 0x10,
    kUseRefraction = 0x20,
    kUseNormalMap = 0x40,
    kUseEmission = 0x80,
    kUseTint = 0x100,
    kUseAll = 0x7F
  };
  enum LuminanceMode : int32_t { kSelfIllumination = 0, kLuminance = 1, kEmissionColor = 2 };
  // Global illumination and final gather: none 0, cast 1, receive 2, cast and receive 3.
  enum CastReceiveMode : int32_t {
    kNoCastReceive = 0,
    kCast = 1,
    kReceive = 2,
    kCastAndReceive = 3
  };

  // The channels in their fixed order.
  enum Channel : int32_t {
    kDiffuse = 0,
    kSpecular = 1,
    kReflection = 2,
    kOpacity = 3,
    kBump = 4,
    kRefraction = 5,
    kChannelCount = 6
  };

  // The defaults of a new material; open for write, not resident.
  VyDbMaterial();
  ~VyDbMaterial() override;
  // Through the class record (255 before it is registered).
  static VySmartPtr<VyDbMaterial> create() { return createObject(); }

  // The key under which the owner dictionary holds the material, else the stored name.
  VyString name() const;
  // Renames the owner dictionary's entry first; the stored name changes only when the
  // dictionary took the new key (38 "Invalid key" otherwise, nothing changed). An owner that is
  // no dictionary: the name is stored, result 0.
  VyResult setName(const VyString& name);
  VyString description() const;
  void setDescription(const VyString& description);

  // Getters need the material open for read (61), setters open for write (62). Map setters set
  // the current and the stored map.
  void ambient(VyGiMaterialColor& color) const;
  void setAmbient(const VyGiMaterialColor& color);
  void diffuse(VyGiMaterialColor& color, VyGiTextureMap& map) const;
  void setDiffuse(const VyGiMaterialColor& color, const VyGiTextureMap& map);
  void specular(VyGiMaterialColor& color, VyGiTextureMap& map, double& gloss) const;
  void setSpecular(const VyGiMaterialColor& color, const VyGiTextureMap& map, double gloss);
  void reflection(VyGiTextureMap& map) const;
  void setReflection(const VyGiTextureMap& map);
  void opacity(double& opacity, VyGiTextureMap& map) const;
  void setOpacity(double opacity, const VyGiTextureMap& map);
  void bump(VyGiTextureMap& map) const;
  void setBump(const VyGiTextureMap& map);
  void refraction(double& index, VyGiTextureMap& map) const;
  void setRefraction(double index, const VyGiTextureMap& map);

  double translucence() const;
  void setTranslucence(double value);
  double selfIllumination() const;
  void setSelfIllumination(double value);
  double reflectivity() const;
  void setReflectivity(double value);
  int32_t mode() const;
  void setMode(int32_t mode);
  int32_t channelFlags() const;
  void setChannelFlags(int32_t flags);
  int32_t illuminationModel() const;
  void setIlluminationModel(int32_t model);
  double gloss() const;
  void setGloss(double gloss);

  // The advanced properties: each setter also sets the advanced flag, which decides whether
  // they are saved.
  double colorBleedScale() const;
  void setColorBleedScale(double value);
  double indirectBumpScale() const;
  void setIndirectBumpScale(double value);
  double reflectanceScale() const;
  void setReflectanceScale(double value);
  double transmittanceScale() const;
  void setTransmittanceScale(double value);
  bool twoSided() const;
  void setTwoSided(bool on);
  int32_t luminanceMode() const;
  void setLuminanceMode(int32_t mode);
  double luminance() const;
  void setLuminance(double value);
  bool isAnonymous() const;
  void setAnonymous(bool on);
  int32_t globalIllumination() const;
  void setGlobalIllumination(int32_t mode);
  int32_t finalGather() const;
  void setFinalGather(int32_t mode);
  bool hasAdvancedProperties() const;

  // The normal map, its method and strength (stored; no file form carries them).
  void normalMap(VyGiTextureMap& map, int32_t& method, double& strength) const;
  void setNormalMap(const VyGiTextureMap& map, int32_t method, double strength);

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbMaterialImpl* materialImpl() const;

protected:
  // The database's current material cannot be erased (116).
  VyResult subErase(bool erasing) override;
  // 0x20000 for the ByBlock material, 0x40000 for the ByLayer material.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
};

// "DIFFUSE", "SPECULAR", "REFLECTION", "OPACITY", "BUMP", "REFRACTION"; empty outside 0..5.
const char16_t* vyDbMaterialChannelName(int32_t channel);
// The DXF source group of a channel: 72, 77, 171, 175, 179, 273; 0 outside 0..5.
int32_t vyDbMaterialChannelSourceCode(int32_t channel);

// Grey ambient, diffuse and specular colours (maps and gloss kept).
void vyDbInitStandardMaterialColors(VyDbMaterial* material);

// ---- The database's materials ----
// A new "ACAD_MATERIAL" dictionary with "ByLayer", "ByBlock" and "Global" (standard colours);
// records their ids and makes "ByLayer" current. 63 when the named-objects dictionary is none.
void vyDbCreateStandardMaterials(VyDbDatabase* db);
// Adds what is missing or erased of the dictionary and the three materials (defaults of a new
// material), records the ids, and makes "ByLayer" current only when the current material is
// missing or erased. 63 when the named-objects dictionary or the entry is no dictionary.
void vyDbEnsureStandardMaterials(VyDbDatabase* db);
// The material dictionary; with create and no dictionary, the standard materials are created.
VyDbObjectId vyDbMaterialDictionaryId(VyDbDatabase* db, bool create = false);
// The recorded standard materials; a missing or erased one runs vyDbEnsureStandardMaterials.
VyDbObjectId vyDbByLayerMaterialId(VyDbDatabase* db);
VyDbObjectId vyDbByBlockMaterialId(VyDbDatabase* db);
VyDbObjectId vyDbGlobalMaterialId(VyDbDatabase* db);
// The current material ("CMATERIAL").
VyDbObjectId vyDbCurrentMaterialId(const VyDbDatabase* db);
void vyDbSetCurrentMaterialId(VyDbDatabase* db, const VyDbObjectId& id);
