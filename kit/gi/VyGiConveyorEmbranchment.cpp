#include "kit/gi/VyGiConveyorEmbranchment.h"

#include <cmath>

#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiConveyorEmbranchmentImpl.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiConveyorEmbranchment, VyGiConveyorNode,
                     vyrxPseudoConstructor<VyGiConveyorEmbranchmentImpl>)

namespace {

// The flag of VyGiContext::textExtents for text measured without control-code processing.
constexpr uint32_t kTextExtentsRaw = 0x4;

bool isEmptyBox(const VyGeExtents3d& box) {
  return box.minPoint().x > box.maxPoint().x || box.minPoint().y > box.maxPoint().y ||
         box.minPoint().z > box.maxPoint().z;
}

} // namespace

bool VyGiConveyorEmbranchmentImpl::hasContextFlags(uint32_t mask) const {
  return m_pDrawContext && (m_pDrawContext->drawContextFlags() & mask) != 0;
}

void VyGiConveyorEmbranchmentImpl::setDrawContext(VyGiConveyorContext* context) {
  m_pDrawContext = context;
  VyGiGeometrySimplifier::setDrawContext(context);
}

void VyGiConveyorEmbranchmentImpl::setDeviation(const VyGiDeviation* deviation) {
  VyGiGeometrySimplifier::setDeviation(deviation);
}

void VyGiConveyorEmbranchmentImpl::setDeviation(const VyArray<double>& deviations) {
  VyGiGeometrySimplifier::setDeviation(deviations);
}

VyGiConveyorGeometry& VyGiConveyorEmbranchmentImpl::entryGeometry() {
  if (VyGiEmptyGeometry::isEmpty(secondOut()))
    return mainOut();
  if (VyGiEmptyGeometry::isEmpty(mainOut()))
    return secondOut();
  return static_cast<VyGiGeometrySimplifier&>(*this);
}

void VyGiConveyorEmbranchmentImpl::plineProc(const VyGiPolyline& polyline,
                                             const VyGeMatrix3d* transform, uint32_t fromIndex,
                                             uint32_t segmentBound) {
  mainOut().plineProc(polyline, transform, fromIndex, segmentBound);
  secondOut().plineProc(polyline, transform, fromIndex, segmentBound);
}

void VyGiConveyorEmbranchmentImpl::polylineProc(int32_t count, const VyGePoint3d* points,
                                                const VyGeVector3d* normal,
                                                const VyGeVector3d* extrusion,
                                                int32_t baseSubEntMarker) {
  mainOut().polylineProc(count, points, normal, extrusion, baseSubEntMarker);
  secondOut().polylineProc(count, points, normal, extrusion, baseSubEntMarker);
}

void VyGiConveyorEmbranchmentImpl::polygonProc(int32_t count, const VyGePoint3d* points,
                                               const VyGeVector3d* normal,
                                               const VyGeVector3d* extrusion) {
  mainOut().polygonProc(count, points, normal, extrusion);
  secondOut().polygonProc(count, points, normal, extrusion);
}

void VyGiConveyorEmbranchmentImpl::xlineProc(const VyGePoint3d& first,
                                             const VyGePoint3d& second) {
  mainOut().xlineProc(first, second);
  secondOut().xlineProc(first, second);
}

void VyGiConveyorEmbranchmentImpl::rayProc(const VyGePoint3d& base, const VyGePoint3d& through) {
  mainOut().rayProc(base, through);
  secondOut().rayProc(base, through);
}

void VyGiConveyorEmbranchmentImpl::meshProc(int32_t rows, int32_t columns,
                                            const VyGePoint3d* vertices,
                                            const VyGiEdgeData* edgeData,
                                            const VyGiFaceData* faceData,
                                            const VyGiVertexData* vertexData) {
  mainOut().meshProc(rows, columns, vertices, edgeData, faceData, vertexData);
  secondOut().meshProc(rows, columns, vertices, edgeData, faceData, vertexData);
}

void VyGiConveyorEmbranchmentImpl::shellProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                             int32_t faceListSize, const int32_t* faceList,
                                             const VyGiEdgeData* edgeData,
                                             const VyGiFaceData* faceData,
                                             const VyGiVertexData* vertexData) {
  mainOut().shellProc(vertexCount, vertices, faceListSize, faceList, edgeData, faceData,
                      vertexData);
  secondOut().shellProc(vertexCount, vertices, faceListSize, faceList, edgeData, faceData,
                        vertexData);
}

void VyGiConveyorEmbranchmentImpl::circleProc(const VyGePoint3d& first, const VyGePoint3d& second,
                                              const VyGePoint3d& third,
                                              const VyGeVector3d* extrusion) {
  mainOut().circleProc(first, second, third, extrusion);
  secondOut().circleProc(first, second, third, extrusion);
}

void VyGiConveyorEmbranchmentImpl::circleProc(const VyGePoint3d& center, double radius,
                                              const VyGeVector3d& normal,
                                              const VyGeVector3d* extrusion) {
  mainOut().circleProc(center, radius, normal, extrusion);
  secondOut().circleProc(center, radius, normal, extrusion);
}

void VyGiConveyorEmbranchmentImpl::circleProc2(const VyGePoint3d& center, double radius,
                                               const VyGeVector3d& normal,
                                               const VyGeVector3d& startVector,
                                               const VyGeVector3d* extrusion) {
  mainOut().circleProc2(center, radius, normal, startVector, extrusion);
  secondOut().circleProc2(center, radius, normal, startVector, extrusion);
}

void VyGiConveyorEmbranchmentImpl::circularArcProc(const VyGePoint3d& start,
                                                   const VyGePoint3d& point,
                                                   const VyGePoint3d& end, VyGiArcType arcType,
                                                   const VyGeVector3d* extrusion) {
  mainOut().circularArcProc(start, point, end, arcType, extrusion);
  secondOut().circularArcProc(start, point, end, arcType, extrusion);
}

void VyGiConveyorEmbranchmentImpl::circularArcProc(const VyGePoint3d& center, double radius,
                                                   const VyGeVector3d& normal,
                                                   const VyGeVector3d& startVector,
                                                   double sweepAngle, VyGiArcType arcType,
                                                   const VyGeVector3d* extrusion) {
  mainOut().circularArcProc(center, radius, normal, startVector, sweepAngle, arcType, extrusion);
  secondOut().circularArcProc(center, radius, normal, startVector, sweepAngle, arcType,
                              extrusion);
}

void VyGiConveyorEmbranchmentImpl::ellipArcProc(const VyGeEllipArc3d& arc,
                                                const VyGePoint3d* endPointOverrides,
                                                VyGiArcType arcType,
                                                const VyGeVector3d* extrusion) {
  mainOut().ellipArcProc(arc, endPointOverrides, arcType, extrusion);
  secondOut().ellipArcProc(arc, endPointOverrides, arcType, extrusion);
}

void VyGiConveyorEmbranchmentImpl::nurbsProc(const VyGeNurbCurve3d& curve) {
  if (hasContextFlags(kVyGiDrawContextTessellateNurbs)) {
    VyGiGeometrySimplifier::nurbsProc(curve);
    return;
  }
  mainOut().nurbsProc(curve);
  secondOut().nurbsProc(curve);
}

void VyGiConveyorEmbranchmentImpl::textProc(const VyGePoint3d& position,
                                            const VyGeVector3d& direction,
                                            const VyGeVector3d& upVector, const char16_t* chars,
                                            int32_t length, bool raw, const VyGiTextStyle* style,
                                            const VyGeVector3d* extrusion) {
  if (hasContextFlags(kVyGiDrawContextVectorizeText)) {
    VyGiGeometrySimplifier::textProc(position, direction, upVector, chars, length, raw, style,
                                     extrusion);
    return;
  }
  // The box travels with the text when the context can measure it.
  VyGeExtents3d rawBox;
  VyGePoint3d end;
  if (m_pDrawContext && style) {
    VyGePoint3d lo = rawBox.minPoint(), hi = rawBox.maxPoint();
    m_pDrawContext->giContext().textExtents(*style, chars, length, raw ? kTextExtentsRaw : 0, lo,
                                            hi, &end);
    rawBox = VyGeExtents3d(lo, hi);
  }
  const bool measured = !isEmptyBox(rawBox) &&
                        !rawBox.minPoint().isEqualTo(rawBox.maxPoint());
  if (!measured) {
    mainOut().textProc(position, direction, upVector, chars, length, raw, style, extrusion);
    secondOut().textProc(position, direction, upVector, chars, length, raw, style, extrusion);
    return;
  }
  // The text is boxed by its advance and its height; the measured height stands for the font's
  // own extents. Text that does not advance along x (vertical text) keeps the measured box.
  VyGeExtents3d box = rawBox;
  if (std::fabs(end.x) > 1e-10) {
    box = VyGeExtents3d(VyGePoint3d(0.0, rawBox.minPoint().y, rawBox.minPoint().z),
                        VyGePoint3d(end.x, rawBox.maxPoint().y, rawBox.maxPoint().z));
  }
  textProc2(position, direction, upVector, chars, length, raw, style, extrusion, &box);
}

void VyGiConveyorEmbranchmentImpl::textProc2(const VyGePoint3d& position,
                                             const VyGeVector3d& direction,
                                             const VyGeVector3d& upVector, const char16_t* chars,
                                             int32_t length, bool raw, const VyGiTextStyle* style,
                                             const VyGeVector3d* extrusion,
                                             const VyGeExtents3d* extents) {
  mainOut().textProc2(position, direction, upVector, chars, length, raw, style, extrusion,
                      extents);
  secondOut().textProc2(position, direction, upVector, chars, length, raw, style, extrusion,
                        extents);
}

void VyGiConveyorEmbranchmentImpl::shapeProc(const VyGePoint3d& position,
                                             const VyGeVector3d& direction,
                                             const VyGeVector3d& upVector, int32_t shapeNumber,
                                             const VyGiTextStyle* style,
                                             const VyGeVector3d* extrusion) {
  mainOut().shapeProc(position, direction, upVector, shapeNumber, style, extrusion);
  secondOut().shapeProc(position, direction, upVector, shapeNumber, style, extrusion);
}

void VyGiConveyorEmbranchmentImpl::rasterImageProc(
    const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
    const VyGiRasterImage* image, const VyGePoint2d* boundary, uint32_t boundaryCount,
    bool transparency, double brightness, double contrast, double fade) {
  mainOut().rasterImageProc(origin, u, v, image, boundary, boundaryCount, transparency,
                            brightness, contrast, fade);
  secondOut().rasterImageProc(origin, u, v, image, boundary, boundaryCount, transparency,
                              brightness, contrast, fade);
}

void VyGiConveyorEmbranchmentImpl::metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                                const VyGeVector3d& v,
                                                const VyGiMetafile* metafile, bool dcAligned,
                                                bool allowClipping) {
  mainOut().metafileProc(origin, u, v, metafile, dcAligned, allowClipping);
  secondOut().metafileProc(origin, u, v, metafile, dcAligned, allowClipping);
}

void VyGiConveyorEmbranchmentImpl::xlineProc2(const VyGePoint3d& base,
                                              const VyGeVector3d& direction) {
  mainOut().xlineProc2(base, direction);
  secondOut().xlineProc2(base, direction);
}

void VyGiConveyorEmbranchmentImpl::rayProc2(const VyGePoint3d& base,
                                            const VyGeVector3d& direction) {
  mainOut().rayProc2(base, direction);
  secondOut().rayProc2(base, direction);
}

void VyGiConveyorEmbranchmentImpl::extentsProc(const VyGePoint3d* newExtents, bool transform) {
  mainOut().extentsProc(newExtents, transform);
  secondOut().extentsProc(newExtents, transform);
}

void VyGiConveyorEmbranchmentImpl::ttfPolyDrawProc(int32_t vertexCount,
                                                   const VyGePoint3d* vertices,
                                                   int32_t faceListSize, const int32_t* faceList,
                                                   const uint8_t* pointKinds,
                                                   const VyGiFaceData* faceData) {
  mainOut().ttfPolyDrawProc(vertexCount, vertices, faceListSize, faceList, pointKinds, faceData);
  secondOut().ttfPolyDrawProc(vertexCount, vertices, faceListSize, faceList, pointKinds,
                              faceData);
}

void VyGiConveyorEmbranchmentImpl::boundaryInfoProc(const VyGeBoundBlock3d& block,
                                                    uint32_t& outputFlags) {
  mainOut().boundaryInfoProc(block, outputFlags);
  secondOut().boundaryInfoProc(block, outputFlags);
}

void VyGiConveyorEmbranchmentImpl::polypointProc(int32_t count, const VyGePoint3d* points,
                                                 const VyCmEntityColor* colors,
                                                 const uint32_t* transparencies,
                                                 const VyGeVector3d* normals,
                                                 const VyGeVector3d* extrusions,
                                                 const int32_t* subEntMarkers,
                                                 int32_t pointSize) {
  mainOut().polypointProc(count, points, colors, transparencies, normals, extrusions,
                          subEntMarkers, pointSize);
  secondOut().polypointProc(count, points, colors, transparencies, normals, extrusions,
                            subEntMarkers, pointSize);
}

void VyGiConveyorEmbranchmentImpl::rowOfDotsProc(int32_t count, const VyGePoint3d& start,
                                                 const VyGeVector3d& step) {
  mainOut().rowOfDotsProc(count, start, step);
  secondOut().rowOfDotsProc(count, start, step);
}

void VyGiConveyorEmbranchmentImpl::edgeProc(const VyArray<VyGeCurve2d*>& edges,
                                            const VyGeMatrix3d* transform) {
  mainOut().edgeProc(edges, transform);
  secondOut().edgeProc(edges, transform);
}
