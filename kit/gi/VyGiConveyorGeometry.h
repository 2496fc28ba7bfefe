#pragma once
// The primitive sink every stage of the vectorization conveyor speaks: nodes receive primitives
// through it and pass them on to the sink connected behind them. Its operations and their order
// are fixed: recorded geometry replays them by place.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyGiGeometry.h"

class VyGeMatrix3d;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;
class VyGeEllipArc3d;
class VyGeNurbCurve3d;
class VyGeCurve2d;
class VyGeExtents3d;
class VyGeBoundBlock3d;
class VyCmEntityColor;
class VyGiPolyline;
class VyGiEdgeData;
class VyGiFaceData;
class VyGiVertexData;
class VyGiTextStyle;
class VyGiRasterImage;
class VyGiMetafile;

// Bits a transform node adds to the flag word of boundaryInfoProc.
enum VyGiBoundaryInfoFlags : uint32_t {
  // The block was transformed on its way.
  kVyGiBoundaryTransformed = 0x1,
  // ... by a matrix that does not keep circles.
  kVyGiBoundaryNotSimilar = 0x2,
  // ... by a degenerate or projective matrix.
  kVyGiBoundaryFlattened = 0x4
};

class VyGiConveyorGeometry {
public:
  virtual ~VyGiConveyorGeometry() = default;

  // Segments fromIndex up to, not including, segmentBound are drawn; a bound of 0 is the
  // polyline's own segment count (vertex count, one less when open). The matrix applies to
  // everything drawn.
  virtual void plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform = nullptr,
                         uint32_t fromIndex = 0, uint32_t segmentBound = 0) = 0;
  // Keeps its place in the order; nothing uses it.
  virtual void reservedProc(void*, void*, void*, void*, void*) {}
  virtual void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                            const VyGeVector3d* extrusion, int32_t baseSubEntMarker) = 0;
  virtual void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                           const VyGeVector3d* extrusion) = 0;
  virtual void xlineProc(const VyGePoint3d& first, const VyGePoint3d& second) = 0;
  virtual void rayProc(const VyGePoint3d& base, const VyGePoint3d& through) = 0;
  virtual void meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                        const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                        const VyGiVertexData* vertexData) = 0;
  // Face list records: a signed count n and |n| vertex indices; a negative n is a hole of the
  // face before it.
  virtual void shellProc(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
                         const int32_t* faceList, const VyGiEdgeData* edgeData,
                         const VyGiFaceData* faceData, const VyGiVertexData* vertexData) = 0;
  virtual void circleProc(const VyGePoint3d& first, const VyGePoint3d& second,
                          const VyGePoint3d& third, const VyGeVector3d* extrusion) = 0;
  virtual void circleProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                          const VyGeVector3d* extrusion) = 0;
  // Without a sink of its own, the start vector is dropped.
  virtual void circleProc2(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                           const VyGeVector3d& startVector, const VyGeVector3d* extrusion) {
    circleProc(center, radius, normal, extrusion);
  }
  virtual void circularArcProc(const VyGePoint3d& start, const VyGePoint3d& point,
                               const VyGePoint3d& end, VyGiArcType arcType,
                               const VyGeVector3d* extrusion) = 0;
  virtual void circularArcProc(const VyGePoint3d& center, double radius,
                               const VyGeVector3d& normal, const VyGeVector3d& startVector,
                               double sweepAngle, VyGiArcType arcType,
                               const VyGeVector3d* extrusion) = 0;
  // endPointOverrides: null, or the exact start and end points to use.
  virtual void ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides,
                            VyGiArcType arcType, const VyGeVector3d* extrusion) = 0;
  virtual void nurbsProc(const VyGeNurbCurve3d& curve) = 0;
  // raw: no control-code processing.
  virtual void textProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                        const VyGeVector3d& upVector, const char16_t* chars, int32_t length,
                        bool raw, const VyGiTextStyle* style, const VyGeVector3d* extrusion) = 0;
  // Without a sink of its own, the box is dropped.
  virtual void textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                         const VyGeVector3d& upVector, const char16_t* chars, int32_t length,
                         bool raw, const VyGiTextStyle* style, const VyGeVector3d* extrusion,
                         const VyGeExtents3d* extents) {
    textProc(position, direction, upVector, chars, length, raw, style, extrusion);
  }
  virtual void shapeProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                         const VyGeVector3d& upVector, int32_t shapeNumber,
                         const VyGiTextStyle* style, const VyGeVector3d* extrusion) = 0;
  // u steps one pixel along a row, v one pixel along a column.
  virtual void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                               const VyGeVector3d& v, const VyGiRasterImage* image,
                               const VyGePoint2d* boundary, uint32_t boundaryCount,
                               bool transparency, double brightness, double contrast,
                               double fade) = 0;
  virtual void metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u,
                            const VyGeVector3d& v, const VyGiMetafile* metafile,
                            bool dcAligned = true, bool allowClipping = false) = 0;
  virtual void xlineProc2(const VyGePoint3d& base, const VyGeVector3d& direction);
  virtual void rayProc2(const VyGePoint3d& base, const VyGeVector3d& direction);
  // newExtents: the minimum and the maximum.
  virtual void extentsProc(const VyGePoint3d* newExtents, bool transform) {}
  virtual int32_t boundsTestMode() const { return 0; }
  virtual bool boundsTestProc(int32_t value, const VyGePoint3d& point,
                              const VyGeBoundBlock3d* block) {
    return false;
  }
  // The point kinds are Bezier control-point kinds; without a sink of its own the outline is
  // a shell and the kinds are dropped.
  virtual void ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices,
                               int32_t faceListSize, const int32_t* faceList,
                               const uint8_t* pointKinds, const VyGiFaceData* faceData) {
    shellProc(vertexCount, vertices, faceListSize, faceList, nullptr, faceData, nullptr);
  }
  // Nodes on the way add VyGiBoundaryInfoFlags to outputFlags.
  virtual void boundaryInfoProc(const VyGeBoundBlock3d& block, uint32_t& outputFlags) {}
  virtual void polypointProc(int32_t count, const VyGePoint3d* points,
                             const VyCmEntityColor* colors, const uint32_t* transparencies,
                             const VyGeVector3d* normals, const VyGeVector3d* extrusions,
                             const int32_t* subEntMarkers, int32_t pointSize) = 0;
  virtual void rowOfDotsProc(int32_t count, const VyGePoint3d& start,
                             const VyGeVector3d& step) = 0;
  virtual void edgeProc(const VyArray<VyGeCurve2d*>& edges,
                        const VyGeMatrix3d* transform = nullptr) = 0;
};
