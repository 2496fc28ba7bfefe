#pragma once
// The embranchment node. Its own geometry forwards every primitive to both outputs; NURBS curves
// and text may first be broken down by the geometry simplifier it derives from, whose output
// comes back through the node's own primitives and so reaches both outputs.
#include "kit/gi/VyGiConveyorEmbranchment.h"
#include "kit/gi/VyGiGeometrySimplifier.h"

class VyGiConveyorEmbranchmentImpl
    : public VyGiConveyorNodeImpl<VyGiConveyorEmbranchmentImpl, VyGiConveyorEmbranchment>,
      public VyGiConveyorSecondOutputImpl,
      public VyGiGeometrySimplifier {
public:
  // VyGiConveyorEmbranchment
  VyGiConveyorOutput& secondOutput() override {
    return static_cast<VyGiConveyorSecondOutputImpl&>(*this);
  }
  bool hasContextFlags(uint32_t mask) const override;
  void setDrawContext(VyGiConveyorContext* context) override;
  void setDeviation(const VyGiDeviation* deviation) override;
  void setDeviation(const VyArray<double>& deviations) override;
  // The main output when the second is not connected, the second when only it is, else the
  // node's own geometry.
  VyGiConveyorGeometry& entryGeometry() override;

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

protected:
  void secondDestinationChanged() override { relinkSources(entryGeometry()); }

private:
  VyGiConveyorGeometry& mainOut() const { return *m_pDestination; }
  VyGiConveyorGeometry& secondOut() const { return *m_pSecondDestination; }
};
