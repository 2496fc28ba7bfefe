#pragma once
// The texture map a material channel holds: where its image comes from (scene, file or a
// procedural texture), the file name as the drawing stores it, the blend factor, the mapper and
// the shared texture object. Plain data: nothing here opens a file or renders.
#include <cstdint>

#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiMaterialTexture.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

// The mapper of a texture map is the vectorizer's mapper record: projection, auto-transform and
// the two tilings (1 each) and the row-major 4 x 4 transform (identity).
using VyGiTextureMapper = VyGiMapper;

class VyGiTextureMap {
public:
  enum Source : int32_t { kScene = 0, kFile = 1, kProcedural = 2 };

  VyGiTextureMap() = default;
  explicit VyGiTextureMap(int32_t source) : m_source(source) {}

  int32_t source() const { return m_source; }
  void setSource(int32_t source) { m_source = source; }
  // Kept exactly as stored (drawings hold Windows paths); never resolved here.
  const VyString& fileName() const { return m_fileName; }
  void setFileName(const VyString& fileName) { m_fileName = fileName; }
  double blendFactor() const { return m_blendFactor; }
  void setBlendFactor(double factor) { m_blendFactor = factor; }
  const VyGiTextureMapper& mapper() const { return m_mapper; }
  VyGiTextureMapper& mapper() { return m_mapper; }
  void setMapper(const VyGiTextureMapper& mapper) { m_mapper = mapper; }
  // The texture is shared between copies of a map (counted).
  const VySmartPtr<VyGiMaterialTexture>& texture() const { return m_texture; }
  void setTexture(VyGiMaterialTexture* texture) { m_texture = texture; }
  void clearTexture() { m_texture.release(); }

private:
  int32_t m_source = kFile;
  VyString m_fileName;
  double m_blendFactor = 1.0;
  VyGiTextureMapper m_mapper;
  VySmartPtr<VyGiMaterialTexture> m_texture;
};

// The mapper's transform is the identity within 1e-10 per entry.
bool vyGiMapperIsIdentity(const VyGiTextureMapper& mapper);
// Every field equal (transform entries exactly).
bool vyGiMapperEquals(const VyGiTextureMapper& a, const VyGiTextureMapper& b);
