// The material's steps around file saves and loads: the stored maps that its file forms carry are
// made from the current maps before a save, and the current maps from the stored maps after a
// load (every load, DWG included).
#include "VyDbMaterialImpl.h"

namespace {

constexpr int32_t kDbMatSaveLastVersionWithoutTextures = 16;
constexpr int32_t kDbMatSaveLastVersionWithoutRenderFields = 25;

// A procedural texture that the target version cannot hold in the object's own fields leaves the
// stored map, which then names a file instead.
void dbMatSaveDropTexture(VyGiTextureMap& stored) {
  stored.clearTexture();
  stored.setSource(VyGiTextureMap::kFile);
}

} // namespace

void VyDbMaterialImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
    VyGiTextureMap& stored = m_stored[ch];
    stored = m_current[ch];
    if (stored.source() != VyGiTextureMap::kProcedural || !stored.texture())
      continue;
    if (version <= kDbMatSaveLastVersionWithoutTextures) {
      dbMatSaveDropTexture(stored);
      continue;
    }
    // Only a wood or marble texture on the diffuse channel has a place in the object's fields;
    // any other stays in the current map and is not written.
    const VyGiProceduralTexture* proc = VyGiProceduralTexture::cast(stored.texture().get());
    const bool ownFields = ch == VyDbMaterial::kDiffuse && proc &&
                           proc->proceduralKind() != VyGiProceduralTexture::kGeneric;
    if (!ownFields)
      dbMatSaveDropTexture(stored);
  }
  VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  VyGiTextureMap& diffuse = m_stored[VyDbMaterial::kDiffuse];
  if (version <= kDbMatSaveLastVersionWithoutRenderFields &&
      diffuse.source() == VyGiTextureMap::kProcedural) {
    // The texture stays attached but these versions do not write it.
    diffuse.setSource(VyGiTextureMap::kFile);
  }
}

void VyDbMaterialImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  takeStoredMaps();
}
