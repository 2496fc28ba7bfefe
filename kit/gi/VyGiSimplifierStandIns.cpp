// Text, shapes, TrueType outlines, raster images and 2D edges in their simplest form: text and
// shapes go back to the drawing context with the simplifier as the receiving sink, images reach
// the two hooks of a derived class, outlines become shells, and edges draw nothing.
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/runtime/VyGiContext.h"

void VyGiGeometrySimplifier::textProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                                      const VyGeVector3d& upVector, const char16_t* chars,
                                      int32_t length, bool raw, const VyGiTextStyle* style,
                                      const VyGeVector3d* extrusion) {
  if (!m_pDrawCtx)
    return;
  m_pDrawCtx->onTextBasis(position, direction, upVector);
  m_pDrawCtx->giContext().drawTextToGeometry(this, position, direction, upVector, chars, length,
                                             raw, style, extrusion);
}

void VyGiGeometrySimplifier::textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                                       const VyGeVector3d& upVector, const char16_t* chars,
                                       int32_t length, bool raw, const VyGiTextStyle* style,
                                       const VyGeVector3d* extrusion, const VyGeExtents3d*) {
  textProc(position, direction, upVector, chars, length, raw, style, extrusion);
}

void VyGiGeometrySimplifier::shapeProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                                       const VyGeVector3d& upVector, int32_t shapeNumber,
                                       const VyGiTextStyle* style, const VyGeVector3d* extrusion) {
  if (!m_pDrawCtx)
    return;
  m_pDrawCtx->onTextBasis(position, direction, upVector);
  m_pDrawCtx->giContext().drawShapeToGeometry(this, position, direction, upVector, shapeNumber,
                                              style, extrusion);
}

void VyGiGeometrySimplifier::rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                             const VyGeVector3d& v, const VyGiRasterImage* image,
                                             const VyGePoint2d* boundary, uint32_t boundaryCount,
                                             bool transparency, double brightness, double contrast,
                                             double fade) {
  rasterImageOut(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast,
                 fade);
  rasterImageEnd();
}

void VyGiGeometrySimplifier::ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                             int32_t faceListSize, const int32_t* faceList,
                                             const uint8_t* pointKinds,
                                             const VyGiFaceData* faceData) {
  VyGiConveyorGeometry::ttfPolyDrawProc(vertexCount, vertices, faceListSize, faceList, pointKinds,
                                        faceData);
}

void VyGiGeometrySimplifier::edgeProc(const VyArray<VyGeCurve2d*>&, const VyGeMatrix3d*) {}
