#pragma once
// The DWG and DXF forms of a material's value records: material colours, mappers, texture maps,
// procedural textures and the variant trees of generic textures. In-memory filers (any kind but
// the file filer) carry more than files do.
#include <cstdint>

#include "kit/database/styles/VyDbMaterialMap.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDwgFiler;
class VyDbDxfFiler;
class VyGiVariant;

// Method (8-bit), factor, and the colour word only when the method is 1. A word whose method
// byte no colour setter accepts is read as by layer (reported to the host for file filers).
void vyDbWriteMaterialColorDwg(VyDbDwgFiler* filer, const VyGiMaterialColor& color);
void vyDbReadMaterialColorDwg(VyDbDwgFiler* filer, VyGiMaterialColor& color);

// Projection, u tiling, v tiling (in-memory filers only; files read it equal to u), auto-transform
// (8-bit each) and 16 doubles row by row. A transform with a non-finite entry reads as identity.
void vyDbWriteTextureMapperDwg(VyDbDwgFiler* filer, const VyGiTextureMapper& mapper);
void vyDbReadTextureMapperDwg(VyDbDwgFiler* filer, VyGiTextureMapper& mapper);
void vyDbWriteMatrixDwg(VyDbDwgFiler* filer, const double (&matrix)[4][4]);
void vyDbReadMatrixDwg(VyDbDwgFiler* filer, double (&matrix)[4][4]);

// Blend factor, mapper, source (8-bit), the file name for source 1, the procedural texture for
// source 2.
void vyDbWriteTextureMapDwg(VyDbDwgFiler* filer, const VyGiTextureMap& map);
void vyDbReadTextureMapDwg(VyDbDwgFiler* filer, VyGiTextureMap& map);
// The 16-bit type (-1 for a map without procedural texture) and the texture's fields; a generic
// texture's definition travels only through in-memory filers.
void vyDbWriteProceduralTextureDwg(VyDbDwgFiler* filer, const VyGiTextureMap& map);
void vyDbReadProceduralTextureDwg(VyDbDwgFiler* filer, VyGiTextureMap& map);

// Variant trees. Tables nest at most kVyDbMaterialVariantDepth deep; deeper data, or a negative
// element count, is refused with 83 "Object improperly read" (DWG) or 69 "Bad Dxf sequence" (DXF).
constexpr int32_t kVyDbMaterialVariantDepth = 32;
void vyDbWriteVariantDwg(VyDbDwgFiler* filer, const VyGiVariant& value);
void vyDbReadVariantDwg(VyDbDwgFiler* filer, VyGiVariant& value);
void vyDbWriteVariantDxf(VyDbDxfFiler* filer, const VyGiVariant& value);
void vyDbReadVariantDxf(VyDbDxfFiler* filer, VyGiVariant& value);

// A transform equal to the identity within 1e-10 is not written; otherwise 16 doubles under the
// code. Reading starts at the current group; a run broken by another code gives the identity and
// that group is pushed back.
void vyDbWriteMatrixDxf(VyDbDxfFiler* filer, int32_t code, const double (&matrix)[4][4]);
void vyDbReadMatrixDxf(VyDbDxfFiler* filer, int32_t code, double (&matrix)[4][4]);

// The groups of a procedural texture (nothing when the map holds none); in-memory filers first
// write 292 true and 277 with the channel index.
void vyDbWriteProceduralTextureDxf(VyDbDxfFiler* filer, const VyGiTextureMap& map, int32_t channel);
// The texture whose type group was just read, by position (colours always, parameters as far as
// their codes follow). Null for a type that is no texture.
VySmartPtr<VyGiMaterialTexture> vyDbReadProceduralTextureDxf(VyDbDxfFiler* filer, int32_t type);
