#pragma once
// The general transform node. Its matrix is classified when it is set; per primitive the node then
// takes the cheapest correct road (see VyGiXform.h).
#include <cstdint>
#include <memory>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiFaceList.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/gi/VyGiXform.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyCmEntityColor.h"

class VyGeBoundBlock3d;
class VyGeCircArc3d;
class VyGeCurve3d;

// The curve under the matrix, written into result; under a projective matrix the divisors join
// the weights, so the image is exact.
void vyGiTransformNurbs(const VyGeNurbCurve3d& curve, const VyGeMatrix3d& matrix,
                        VyGeNurbCurve3d& result);

class VyGiXformImpl : public VyGiConveyorNodeImpl<VyGiXformImpl, VyGiXform>,
                      public VyGiConveyorGeometry {
public:
  enum Kind : int32_t {
    kIdentity = 0,
    // Orthogonal axes of equal length: circles stay circles.
    kSimilarity = 1,
    // Orthogonal axes of different lengths.
    kOrthogonal = 2,
    kSkew = 3,
    // An axis of zero length or two parallel axes.
    kDegenerate = 4,
    // Identity linear part with a translation: handed to the companion translation node.
    kTranslation = 5
  };

  VyGiXformImpl();
  ~VyGiXformImpl() override;

  // VyGiXform
  void setTransform(const VyGeMatrix3d& matrix) override;
  VyGeMatrix3d transform() const override { return m_matrix; }
  void setFlatOutput(bool flat) override { m_bFlatOutput = flat; }
  bool flatOutput() const override { return m_bFlatOutput; }
  VyGiConveyorGeometry& entryGeometry() override;
  // The companion translation node follows the destination and the context too.
  void setDestinationDirect(VyGiConveyorGeometry& destination) override;
  void setDrawContext(VyGiConveyorContext* context) override;

  const VyGeMatrix3d& matrix() const { return m_matrix; }
  Kind kind() const { return m_kind; }
  bool isMirror() const { return m_bMirror; }
  bool isProjective() const { return m_bProjective; }
  bool isDiagonal() const { return m_bDiagonal; }
  // The uniform scale of a similarity.
  double scale() const { return m_scale; }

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
  void classifyLinear();
  // Circles and arcs keep their form only under a similarity (a translation or the identity
  // reaching this geometry directly counts as one).
  bool keepsCircles() const { return m_kind <= kSimilarity || m_kind == kTranslation; }

  VyGePoint3d xformPoint(const VyGePoint3d& p) const;
  VyGePoint3d xformPointFlat(const VyGePoint3d& p) const;
  VyGeVector3d xformVector(const VyGeVector3d& v) const;
  // Into the point scratch array; flat output applies when asked.
  const VyGePoint3d* xformPoints(int32_t count, const VyGePoint3d* points, bool flat);
  // Transformed and normalised, or null when it vanishes.
  const VyGeVector3d* xformNormal(const VyGeVector3d* normal);
  // Transformed, not normalised, or null when it vanishes.
  const VyGeVector3d* xformExtrusion(const VyGeVector3d* extrusion);
  // The normals into dst (count of them), each normalised when it does not vanish.
  const VyGeVector3d* xformNormals(int32_t count, const VyGeVector3d* normals,
                                   VyArray<VyGeVector3d>& dst) const;
  // Copies of the records with their normals transformed, or the records as given.
  const VyGiFaceData* xformFaceData(int32_t faceCount, const VyGiFaceData* faceData);
  const VyGiVertexData* xformVertexData(int32_t vertexCount, const VyGiVertexData* vertexData);
  VyGeBoundBlock3d xformBlock(const VyGeBoundBlock3d& block) const;
  // The matrix handed on with lightweight polylines and 2D edges.
  const VyGeMatrix3d& combined(const VyGeMatrix3d* given);
  // The sampled curve through the node's own polylineProc (projective matrices).
  void drawSampled(const VyGeCurve3d& curve, double from, double to, const VyGeVector3d& normal,
                   const VyGeVector3d* extrusion, const VyGePoint3d* endPointOverrides,
                   VyGiArcType arcType, const VyGePoint3d* center);
  // A degenerate curve as a polyline (or polygon when closed) of its model points.
  void drawDegenerate(int32_t count, const VyGePoint3d* points, bool closed,
                      const VyGeVector3d* extrusion);
  // A copy of the arc as an elliptic arc, transformed.
  const VyGeEllipArc3d& toEllipse(const VyGeCircArc3d& arc);
  // The scratch ellipse under the matrix, with its principal axes.
  void transformEllipse();
  VyGeCircArc3d& scratchArc();
  // A full circle under a matrix that does not keep circles (startVector may be null).
  void circleAsCurve(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                     const VyGeVector3d* startVector, const VyGeVector3d* extrusion);

  VyGeMatrix3d m_matrix;
  // Kept at the identity: no operation of the node reads it.
  VyGeMatrix3d m_secondMatrix;
  VyGeMatrix3d m_combined;
  double m_scale = 1.0;
  Kind m_kind = kIdentity;
  bool m_bMirror = false;
  bool m_bProjective = false;
  bool m_bDiagonal = true;
  bool m_bFlatOutput = false;

  VyArray<VyGePoint3d> m_points;
  VyArray<VyGePoint3d> m_samples;
  VyArray<VyGeVector3d> m_faceNormals;
  VyArray<VyGeVector3d> m_vertexNormals;
  VyArray<VyGeVector3d> m_extrusions;
  VyArray<int32_t> m_faceList;
  VyGiFaceData m_faceData;
  VyGiVertexData m_vertexData;
  VyGiEdgeDataScratch m_edges;
  VyGeVector3d m_normal;
  VyGeVector3d m_extrusion;
  std::unique_ptr<VyGeCircArc3d> m_pArc;
  std::unique_ptr<VyGeEllipArc3d> m_pEllipse;
  std::unique_ptr<VyGeNurbCurve3d> m_pNurbs;

  VySmartPtr<VyGiTranslationXform> m_pCompanion;
  Kind m_companionKind = kIdentity;
};
