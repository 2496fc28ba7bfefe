#include "kit/gi/VyGiTranslationXformImpl.h"

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiXformImpl.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiTranslationXform, VyGiXformOptimizer,
                     vyrxPseudoConstructor<VyGiTranslationXformImpl>)

VyGiTranslationXformImpl::VyGiTranslationXformImpl() = default;
VyGiTranslationXformImpl::~VyGiTranslationXformImpl() = default;

void VyGiTranslationXformImpl::setActive(bool active) {
  if (active == m_bActive)
    return;
  m_bActive = active;
  relinkSources(entryGeometry());
}

void VyGiTranslationXformImpl::setTransform(const VyGeMatrix3d& matrix) {
  setTranslation(matrix.translationPart());
}

VyGeMatrix3d VyGiTranslationXformImpl::transform() const {
  return VyGeMatrix3d::makeTranslation(m_translation);
}

void VyGiTranslationXformImpl::followXform(VyGiXformImpl* node) {
  m_pFollowed = node;
  if (node) {
    m_translation = node->matrix().translationPart();
    m_shift.setToTranslationBy(m_translation);
  }
  setActive(node != nullptr);
}

VyGiConveyorGeometry& VyGiTranslationXformImpl::entryGeometry() {
  if (m_pFollowed) {
    m_pDestination = &m_pFollowed->destination();
    return *this;
  }
  return m_bActive ? static_cast<VyGiConveyorGeometry&>(*this) : *m_pDestination;
}

void VyGiTranslationXformImpl::setTranslation(const VyGeVector3d& translation) {
  m_pFollowed = nullptr;
  m_translation = translation;
  m_shift.setToTranslationBy(translation);
  setActive(!translation.isZeroLength());
}

void VyGiTranslationXformImpl::attachSource(VyGiConveyorOutput& source) {
  if (m_pFollowed)
    m_pFollowed->attachSource(source);
  else
    VyGiConveyorNodeImpl::attachSource(source);
}

void VyGiTranslationXformImpl::detachSource(VyGiConveyorOutput& source) {
  if (m_pFollowed)
    m_pFollowed->detachSource(source);
  else
    VyGiConveyorNodeImpl::detachSource(source);
}

void VyGiTranslationXformImpl::setDestination(VyGiConveyorGeometry& destination) {
  if (m_pFollowed)
    m_pFollowed->setDestination(destination);
  else
    VyGiConveyorNodeImpl::setDestination(destination);
}

VyGiConveyorGeometry& VyGiTranslationXformImpl::destination() const {
  return m_pFollowed ? m_pFollowed->destination() : *m_pDestination;
}

const VyGePoint3d* VyGiTranslationXformImpl::movePoints(int32_t count, const VyGePoint3d* points) {
  if (count <= 0 || !points)
    return points;
  m_points.resize(uint32_t(count));
  VyGePoint3d* out = m_points.asArrayPtr();
  for (int32_t i = 0; i < count; ++i)
    out[i] = move(points[i]);
  return out;
}

VyGeBoundBlock3d VyGiTranslationXformImpl::moveBlock(const VyGeBoundBlock3d& block) const {
  VyGeBoundBlock3d moved(block);
  moved.transformBy(m_shift);
  return moved;
}

const VyGeMatrix3d& VyGiTranslationXformImpl::combined(const VyGeMatrix3d* given) {
  if (!given)
    return m_shift;
  m_combined = m_shift * *given;
  return m_combined;
}

void VyGiTranslationXformImpl::plineProc(const VyGiPolyline& polyline,
                                         const VyGeMatrix3d* transform, uint32_t fromIndex,
                                         uint32_t segmentBound) {
  dest().plineProc(polyline, &combined(transform), fromIndex, segmentBound);
}

void VyGiTranslationXformImpl::polylineProc(int32_t count, const VyGePoint3d* points,
                                            const VyGeVector3d* normal,
                                            const VyGeVector3d* extrusion,
                                            int32_t baseSubEntMarker) {
  dest().polylineProc(count, movePoints(count, points), normal, extrusion, baseSubEntMarker);
}

void VyGiTranslationXformImpl::polygonProc(int32_t count, const VyGePoint3d* points,
                                           const VyGeVector3d* normal,
                                           const VyGeVector3d* extrusion) {
  dest().polygonProc(count, movePoints(count, points), normal, extrusion);
}

void VyGiTranslationXformImpl::xlineProc(const VyGePoint3d& first, const VyGePoint3d& second) {
  dest().xlineProc(move(first), move(second));
}

void VyGiTranslationXformImpl::rayProc(const VyGePoint3d& base, const VyGePoint3d& through) {
  dest().rayProc(move(base), move(through));
}

void VyGiTranslationXformImpl::meshProc(int32_t rows, int32_t columns,
                                        const VyGePoint3d* vertices, const VyGiEdgeData* edgeData,
                                        const VyGiFaceData* faceData,
                                        const VyGiVertexData* vertexData) {
  const int64_t count = rows > 0 && columns > 0 ? int64_t(rows) * columns : 0;
  dest().meshProc(rows, columns, movePoints(count > INT32_MAX ? 0 : int32_t(count), vertices),
                  edgeData, faceData, vertexData);
}

void VyGiTranslationXformImpl::shellProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                         int32_t faceListSize, const int32_t* faceList,
                                         const VyGiEdgeData* edgeData,
                                         const VyGiFaceData* faceData,
                                         const VyGiVertexData* vertexData) {
  dest().shellProc(vertexCount, movePoints(vertexCount, vertices), faceListSize, faceList,
                   edgeData, faceData, vertexData);
}

void VyGiTranslationXformImpl::circleProc(const VyGePoint3d& first, const VyGePoint3d& second,
                                          const VyGePoint3d& third,
                                          const VyGeVector3d* extrusion) {
  dest().circleProc(move(first), move(second), move(third), extrusion);
}

void VyGiTranslationXformImpl::circleProc(const VyGePoint3d& center, double radius,
                                          const VyGeVector3d& normal,
                                          const VyGeVector3d* extrusion) {
  dest().circleProc(move(center), radius, normal, extrusion);
}

void VyGiTranslationXformImpl::circleProc2(const VyGePoint3d& center, double radius,
                                           const VyGeVector3d& normal,
                                           const VyGeVector3d& startVector,
                                           const VyGeVector3d* extrusion) {
  dest().circleProc2(move(center), radius, normal, startVector, extrusion);
}

void VyGiTranslationXformImpl::circularArcProc(const VyGePoint3d& start, const VyGePoint3d& point,
                                               const VyGePoint3d& end, VyGiArcType arcType,
                                               const VyGeVector3d* extrusion) {
  dest().circularArcProc(move(start), move(point), move(end), arcType, extrusion);
}

void VyGiTranslationXformImpl::circularArcProc(const VyGePoint3d& center, double radius,
                                               const VyGeVector3d& normal,
                                               const VyGeVector3d& startVector,
                                               double sweepAngle, VyGiArcType arcType,
                                               const VyGeVector3d* extrusion) {
  dest().circularArcProc(move(center), radius, normal, startVector, sweepAngle, arcType,
                         extrusion);
}

void VyGiTranslationXformImpl::ellipArcProc(const VyGeEllipArc3d& arc,
                                            const VyGePoint3d* endPointOverrides,
                                            VyGiArcType arcType, const VyGeVector3d* extrusion) {
  if (!m_pEllipse)
    m_pEllipse = std::make_unique<VyGeEllipArc3d>();
  *m_pEllipse = arc;
  m_pEllipse->setCenter(move(arc.center()));
  VyGePoint3d ends[2];
  if (endPointOverrides) {
    ends[0] = move(endPointOverrides[0]);
    ends[1] = move(endPointOverrides[1]);
  }
  dest().ellipArcProc(*m_pEllipse, endPointOverrides ? ends : nullptr, arcType, extrusion);
}

void VyGiTranslationXformImpl::nurbsProc(const VyGeNurbCurve3d& curve) {
  if (!m_pNurbs)
    m_pNurbs = std::make_unique<VyGeNurbCurve3d>();
  vyGiTransformNurbs(curve, m_shift, *m_pNurbs);
  dest().nurbsProc(*m_pNurbs);
}

void VyGiTranslationXformImpl::textProc(const VyGePoint3d& position,
                                        const VyGeVector3d& direction,
                                        const VyGeVector3d& upVector, const char16_t* chars,
                                        int32_t length, bool raw, const VyGiTextStyle* style,
                                        const VyGeVector3d* extrusion) {
  dest().textProc(move(position), direction, upVector, chars, length, raw, style, extrusion);
}

void VyGiTranslationXformImpl::textProc2(const VyGePoint3d& position,
                                         const VyGeVector3d& direction,
                                         const VyGeVector3d& upVector, const char16_t* chars,
                                         int32_t length, bool raw, const VyGiTextStyle* style,
                                         const VyGeVector3d* extrusion,
                                         const VyGeExtents3d* extents) {
  dest().textProc2(move(position), direction, upVector, chars, length, raw, style, extrusion,
                   extents);
}

void VyGiTranslationXformImpl::shapeProc(const VyGePoint3d& position,
                                         const VyGeVector3d& direction,
                                         const VyGeVector3d& upVector, int32_t shapeNumber,
                                         const VyGiTextStyle* style,
                                         const VyGeVector3d* extrusion) {
  dest().shapeProc(move(position), direction, upVector, shapeNumber, style, extrusion);
}

void VyGiTranslationXformImpl::rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                               const VyGeVector3d& v,
                                               const VyGiRasterImage* image,
                                               const VyGePoint2d* boundary,
                                               uint32_t boundaryCount, bool transparency,
                                               double brightness, double contrast, double fade) {
  dest().rasterImageProc(move(origin), u, v, image, boundary, boundaryCount, transparency,
                         brightness, contrast, fade);
}

void VyGiTranslationXformImpl::metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                                            const VyGeVector3d& v, const VyGiMetafile* metafile,
                                            bool dcAligned, bool allowClipping) {
  dest().metafileProc(move(origin), u, v, metafile, dcAligned, allowClipping);
}

void VyGiTranslationXformImpl::xlineProc2(const VyGePoint3d& base,
                                          const VyGeVector3d& direction) {
  dest().xlineProc2(move(base), direction);
}

void VyGiTranslationXformImpl::rayProc2(const VyGePoint3d& base, const VyGeVector3d& direction) {
  dest().rayProc2(move(base), direction);
}

void VyGiTranslationXformImpl::extentsProc(const VyGePoint3d* newExtents, bool transform) {
  if (!transform || !newExtents) {
    dest().extentsProc(newExtents, false);
    return;
  }
  const VyGePoint3d moved[2] = {move(newExtents[0]), move(newExtents[1])};
  dest().extentsProc(moved, true);
}

int32_t VyGiTranslationXformImpl::boundsTestMode() const { return dest().boundsTestMode(); }

bool VyGiTranslationXformImpl::boundsTestProc(int32_t value, const VyGePoint3d& point,
                                              const VyGeBoundBlock3d* block) {
  if (!block)
    return dest().boundsTestProc(value, move(point), nullptr);
  const VyGeBoundBlock3d moved = moveBlock(*block);
  return dest().boundsTestProc(value, move(point), &moved);
}

void VyGiTranslationXformImpl::ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                               int32_t faceListSize, const int32_t* faceList,
                                               const uint8_t* pointKinds,
                                               const VyGiFaceData* faceData) {
  dest().ttfPolyDrawProc(vertexCount, movePoints(vertexCount, vertices), faceListSize, faceList,
                         pointKinds, faceData);
}

void VyGiTranslationXformImpl::boundaryInfoProc(const VyGeBoundBlock3d& block,
                                                uint32_t& outputFlags) {
  if (!m_bActive) {
    dest().boundaryInfoProc(block, outputFlags);
    return;
  }
  outputFlags |= kVyGiBoundaryTransformed;
  dest().boundaryInfoProc(moveBlock(block), outputFlags);
}

void VyGiTranslationXformImpl::polypointProc(int32_t count, const VyGePoint3d* points,
                                             const VyCmEntityColor* colors,
                                             const uint32_t* transparencies,
                                             const VyGeVector3d* normals,
                                             const VyGeVector3d* extrusions,
                                             const int32_t* subEntMarkers, int32_t pointSize) {
  dest().polypointProc(count, movePoints(count, points), colors, transparencies, normals,
                       extrusions, subEntMarkers, pointSize);
}

void VyGiTranslationXformImpl::rowOfDotsProc(int32_t count, const VyGePoint3d& start,
                                             const VyGeVector3d& step) {
  dest().rowOfDotsProc(count, move(start), step);
}

void VyGiTranslationXformImpl::edgeProc(const VyArray<VyGeCurve2d*>& edges,
                                        const VyGeMatrix3d* transform) {
  dest().edgeProc(edges, &combined(transform));
}
