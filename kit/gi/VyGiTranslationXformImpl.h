#pragma once
// The translation node: moves every position by a vector and leaves directions, radii and normals
// alone. Used on its own, or as the companion of a general transform node whose matrix is a pure
// translation; while it follows such a node its ports act for the general node's ports.
#include <cstdint>
#include <memory>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiXform.h"
#include "kit/runtime/VyArray.h"

class VyGeBoundBlock3d;

class VyGiTranslationXformImpl
    : public VyGiConveyorNodeImpl<VyGiTranslationXformImpl, VyGiTranslationXform>,
      public VyGiConveyorGeometry {
public:
  VyGiTranslationXformImpl();
  ~VyGiTranslationXformImpl() override;

  // VyGiTranslationXform
  void setTransform(const VyGeMatrix3d& matrix) override;
  VyGeMatrix3d transform() const override;
  void followXform(VyGiXformImpl* node) override;
  VyGiConveyorGeometry& entryGeometry() override;
  void setTranslation(const VyGeVector3d& translation) override;
  VyGeVector3d translation() const override { return m_translation; }

  bool isActive() const { return m_bActive; }
  VyGiXformImpl* followed() const { return m_pFollowed; }

  // Ports: while following, those of the followed node.
  void attachSource(VyGiConveyorOutput& source) override;
  void detachSource(VyGiConveyorOutput& source) override;
  void setDestination(VyGiConveyorGeometry& destination) override;
  VyGiConveyorGeometry& destination() const override;

  // VyGiConveyorGeometry
  void plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform, uint32_t fromIndex,
                 uint32_t segmentBound) override;
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t baseSubEntMarker) override;
  void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                   const VyGeVector3d* extrusion) override;
  void xlineProc(const VyGePoint3d& first, const VyGePoint3d& second) override;
  void rayProc(const VyGePoint3d& base, const VyGePoint3d& through) override;
  void meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                const VyGiVertexData* vertexData) override;
  void shellProc(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
                 const int32_t* faceList, const VyGiEdgeData* edgeData,
                 const VyGiFaceData* faceData, const VyGiVertexData* vertexData) override;
  void circleProc(const VyGePoint3d& first, const VyGePoint3d& second, const VyGePoint3d& third,
                  const VyGeVector3d* extrusion) override;
  void circleProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                  const VyGeVector3d* extrusion) override;
  void circleProc2(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& startVector, const VyGeVector3d* extrusion) override;
  void circularArcProc(const VyGePoint3d& start, const VyGePoint3d& point, const VyGePoint3d& end,
                       VyGiArcType arcType, const VyGeVector3d* extrusion) override;
  void circularArcProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                       const VyGeVector3d& startVector, double sweepAngle, VyGiArcType arcType,
                       const VyGeVector3d* extrusion) override;
  void ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides,
                    VyGiArcType arcType, const VyGeVector3d* extrusion) override;
  void nurbsProc(const VyGeNurbCurve3d& curve) override;
  void textProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                const VyGeVector3d& upVector, const char16_t* chars, int32_t length, bool raw,
                const VyGiTextStyle* style, const VyGeVector3d* extrusion) override;
  void textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                 const VyGeVector3d& upVector, const char16_t* chars, int32_t length, bool raw,
                 const VyGiTextStyle* style, const VyGeVector3d* extrusion,
                 const VyGeExtents3d* extents) override;
  void shapeProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                 const VyGeVector3d& upVector, int32_t shapeNumber, const VyGiTextStyle* style,
                 const VyGeVector3d* extrusion) override;
  void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                       const VyGiRasterImage* image, const VyGePoint2d* boundary,
                       uint32_t boundaryCount, bool transparency, double brightness,
                       double contrast, double fade) override;
  void metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                    const VyGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void xlineProc2(const VyGePoint3d& base, const VyGeVector3d& direction) override;
  void rayProc2(const VyGePoint3d& base, const VyGeVector3d& direction) override;
  void extentsProc(const VyGePoint3d* newExtents, bool transform) override;
  int32_t boundsTestMode() const override;
  bool boundsTestProc(int32_t value, const VyGePoint3d& point,
                      const VyGeBoundBlock3d* block) override;
  void ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
                       const int32_t* faceList, const uint8_t* pointKinds,
                       const VyGiFaceData* faceData) override;
  void boundaryInfoProc(const VyGeBoundBlock3d& block, uint32_t& outputFlags) override;
  void polypointProc(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                     const uint32_t* transparencies, const VyGeVector3d* normals,
                     const VyGeVector3d* extrusions, const int32_t* subEntMarkers,
                     int32_t pointSize) override;
  void rowOfDotsProc(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) override;
  void edgeProc(const VyArray<VyGeCurve2d*>& edges, const VyGeMatrix3d* transform) override;

private:
  VyGiConveyorGeometry& dest() const { return *m_pDestination; }
  // Relinks the own sources when the node goes active or inactive.
  void setActive(bool active);
  VyGePoint3d move(const VyGePoint3d& p) const { return p + m_translation; }
  const VyGePoint3d* movePoints(int32_t count, const VyGePoint3d* points);
  VyGeBoundBlock3d moveBlock(const VyGeBoundBlock3d& block) const;
  const VyGeMatrix3d& combined(const VyGeMatrix3d* given);

  bool m_bActive = false;
  VyGeVector3d m_translation;
  VyGiXformImpl* m_pFollowed = nullptr;
  VyGeMatrix3d m_shift;
  VyGeMatrix3d m_combined;
  VyArray<VyGePoint3d> m_points;
  std::unique_ptr<VyGeEllipArc3d> m_pEllipse;
  std::unique_ptr<VyGeNurbCurve3d> m_pNurbs;
};
