#pragma once
// The material's data part, shared by the object, its file forms and its save and load steps.
#include <cstdint>

#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbMaterialMap.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyString.h"

class VyDbDwgFiler;
class VyDbDxfFiler;
class VyResBuf;

class VyDbMaterialImpl : public VyDbObjectImpl {
public:
  VyDbMaterialImpl();
  ~VyDbMaterialImpl() override;

  // The steps around file saves and loads.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  // Their parts: the extension records of the channel textures, the channel tilings, the advanced
  // properties and (versions 17 to 25) the round-trip section.
  void saveChannelTexture(VyDbObject* object, int32_t channel, int32_t version);
  void saveChannelTiling(VyDbObject* object, int32_t channel, int32_t version);
  void saveAdvanced(VyDbObject* object, int32_t version);
  void restoreRoundTripSection(VyDbObject* object);
  void restoreAdvanced(VyDbObject* object);
  void restoreChannelTiling(VyDbObject* object, int32_t channel);
  void restoreChannelTexture(VyDbObject* object, int32_t channel);

  // Current maps over stored maps, and back.
  void storeCurrentMaps();
  void takeStoredMaps();

  // The object's own fields (after the object base's).
  VyResult readDwg(VyDbMaterial* material, VyDbDwgFiler* filer);
  void writeDwg(const VyDbMaterial* material, VyDbDwgFiler* filer) const;
  VyResult readDxf(VyDbMaterial* material, VyDbDxfFiler* filer);
  void writeDxf(const VyDbMaterial* material, VyDbDxfFiler* filer) const;
  void readAdvancedDwg(VyDbDwgFiler* filer);
  void writeAdvancedDwg(VyDbDwgFiler* filer) const;
  void readAdvancedDxf(VyDbDxfFiler* filer);
  void writeAdvancedDxf(VyDbDxfFiler* filer) const;

  VyString m_name;
  VyString m_description;
  VyGiMaterialColor m_ambient;
  VyGiMaterialColor m_diffuse;
  VyGiMaterialColor m_specular;
  double m_gloss = 0.5;
  double m_opacity = 1.0;
  double m_refractionIndex = 1.0;
  double m_translucence = 0.0;
  double m_selfIllumination = 0.0;
  double m_reflectivity = 0.0;
  int32_t m_mode = VyDbMaterial::kRealistic;
  int32_t m_channelFlags = VyDbMaterial::kUseAll;
  int32_t m_illuminationModel = VyDbMaterial::kBlinnShader;
  double m_colorBleedScale = 100.0;
  double m_indirectBumpScale = 100.0;
  double m_reflectanceScale = 100.0;
  double m_transmittanceScale = 100.0;
  bool m_bTwoSided = true;
  int32_t m_luminanceMode = VyDbMaterial::kSelfIllumination;
  double m_luminance = 0.0;
  VyGiTextureMap m_normalMap;
  int32_t m_normalMapMethod = 0;
  double m_normalMapStrength = 1.0;
  bool m_bAnonymous = false;
  int32_t m_globalIllumination = VyDbMaterial::kCastAndReceive;
  int32_t m_finalGather = VyDbMaterial::kCastAndReceive;
  bool m_bAdvanced = false;
  // Indexed by VyDbMaterial::Channel. The refraction maps start with source 0.
  VyGiTextureMap m_stored[VyDbMaterial::kChannelCount];
  VyGiTextureMap m_current[VyDbMaterial::kChannelCount];
};

// The groups of a wood or marble texture as result buffers, from the type (277) on; false (nothing
// appended) for other textures.
bool vyDbAppendProceduralTextureResBufs(VyArray<VySmartPtr<VyResBuf>>& items,
                                        const VyGiMaterialTexture* texture);
// Reads such a texture from the position on, up to the first item of another code, where pos
// ends. A colour or parameter before its type: 20 "Null object pointer". Null when no type made a
// wood or marble texture.
VySmartPtr<VyGiMaterialTexture> vyDbReadProceduralTextureResBufs(
    const VyArray<VySmartPtr<VyResBuf>>& items, uint32_t& pos);
