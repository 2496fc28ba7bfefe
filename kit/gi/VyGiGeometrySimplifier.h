#pragma once
// The sink at the end of the conveyor that reduces every primitive to polylines, polygons,
// triangles and shell faces: curves are sampled within the allowed chord deviation, wide
// polylines become filled quadrilaterals, shells and meshes become faces and edges. Devices and
// several nodes derive from it and take over the outputs they draw natively. A derived class
// supplies at least polylineOut and usually breaks the route polygonOut -> shellProc ->
// polygonOut (devices replace polygonOut; recorders replace shellProc); where none does, the
// faces that come back to polygonOut are drawn as their closed outlines.
#include <cstdint>
#include <memory>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorGeometry.h"
#include "kit/runtime/VyArray.h"

class VyGiConveyorContext;
class VyGiSubEntityTraits;
class VyGiDeviation;
class VyGeLineSeg2d;
class VyGeLine2d;
class VyGeCircArc2d;
class VyGeCircArc3d;
class VyGeEllipArc3d;

// Gives the offset of a wide curve's edge from its centre line at each sample.
class VyGiWidthEvaluator {
public:
  virtual ~VyGiWidthEvaluator() = default;
  virtual VyGeVector3d offsetAt(uint32_t sampleIndex) const = 0;
};

// Half the width along the radius of a sampled arc, varying linearly from the start width at the
// first sample to the end width at the last.
class VyGiArcWidthEval : public VyGiWidthEvaluator {
public:
  VyGiArcWidthEval(const VyArray<VyGePoint3d>& points, double startWidth, double endWidth,
                   double radius, const VyGePoint3d& center);
  // Throws the invalid-index error beyond the samples.
  VyGeVector3d offsetAt(uint32_t sampleIndex) const override;

private:
  const VyArray<VyGePoint3d>& m_points;
  double m_firstFactor;
  double m_factorStep;
  VyGePoint3d m_center;
};

class VyGiGeometrySimplifier : public VyGiConveyorGeometry {
public:
  // Bits of the simplifier's own flag word.
  enum Flags : uint32_t {
    // Set while text with a TrueType font is handed to the drawing context.
    kTrueTypeTextInProgress = 0x1,
    // The drawing context's fill mode is off (taken at setDrawContext).
    kFillModeOff = 0x2,
    // The silhouette test looks along (0, 0, -1) instead of the viewport's direction.
    kFixedSilhouetteDirection = 0x4
  };

  VyGiGeometrySimplifier();
  ~VyGiGeometrySimplifier() override;
  VyGiGeometrySimplifier(const VyGiGeometrySimplifier&) = delete;
  VyGiGeometrySimplifier& operator=(const VyGiGeometrySimplifier&) = delete;

  // Conveyor operations.
  void plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform = nullptr,
                 uint32_t fromIndex = 0, uint32_t segmentBound = 0) override;
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t baseSubEntMarker) override;
  void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                   const VyGeVector3d* extrusion) override;
  // Unbounded lines produce no output here; they reach a device only through a derived class.
  void xlineProc(const VyGePoint3d&, const VyGePoint3d&) override {}
  void rayProc(const VyGePoint3d&, const VyGePoint3d&) override {}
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
  void metafileProc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                    const VyGiMetafile*, bool, bool) override {}
  void ttfPolyDrawProc(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
                       const int32_t* faceList, const uint8_t* pointKinds,
                       const VyGiFaceData* faceData) override;
  void polypointProc(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                     const uint32_t* transparencies, const VyGeVector3d* normals,
                     const VyGeVector3d* extrusions, const int32_t* subEntMarkers,
                     int32_t pointSize) override;
  void rowOfDotsProc(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) override;
  void edgeProc(const VyArray<VyGeCurve2d*>& edges,
                const VyGeMatrix3d* transform = nullptr) override;

  // The simplifier's own virtual operations.
  virtual int32_t reservedQuery(void*, void*, void*, void*) { return 0; }
  // Arcs of lightweight polylines pass on as arcs when this answers true (bit 0x200).
  virtual bool passArcsAsCurves(uint32_t drawContextFlags) const;
  // Index form: the points of the current vertex list at the indices.
  virtual void polylineOut(int32_t count, const int32_t* vertexIndices);
  virtual void polylineOut(int32_t count, const VyGePoint3d* points) {}
  // Routes to shellProc with more than two points, else to polylineOut; reached again from the
  // face generation it started, it draws the closed outline through polylineOut.
  virtual void polygonOut(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal);
  virtual void generateMeshEdges(int32_t rows, int32_t columns, const VyGiEdgeData* edgeData,
                                 const VyGiFaceData* faceData);
  virtual void generateMeshFaces(int32_t rows, int32_t columns, const VyGiFaceData* faceData);
  // Two triangles (q0, q1, q2) and (q3, q2, q1).
  virtual void meshFaceOut(const int32_t* faceList, const VyGeVector3d* normal);
  virtual void fillShell(int32_t faceListSize, const int32_t* faceList,
                         const VyGiEdgeData* edgeData, const VyGiFaceData* faceData);
  virtual void generateShellEdges(int32_t faceListSize, const int32_t* faceList,
                                  const VyGiEdgeData* edgeData, const VyGiFaceData* faceData);
  virtual void generateShellFaces(int32_t faceListSize, const int32_t* faceList,
                                  const VyGiEdgeData* edgeData, const VyGiFaceData* faceData);
  // One face with its holes; size counts the integers of faceList.
  virtual void shellFaceOut(int32_t faceListSize, const int32_t* faceList,
                            const VyGeVector3d* normal);
  virtual void triangleOut(const int32_t* vertexIndices, const VyGeVector3d* normal);
  virtual void polygonFacesOut(int32_t faceListSize, const int32_t* faceList,
                               const VyGiFaceData* faceData, int32_t maxDirectVertices);
  // faceList: a count and that many indices; edgeIndices: the number of each edge (-1 interior).
  virtual void indexedPolygonOut(const int32_t* faceList, const int32_t* edgeIndices,
                                 const VyGeVector3d* normal);
  // True when a derived class drew the wide arc itself.
  virtual bool wideArcOut(const VyGeCircArc3d& arc, double width) { return false; }
  virtual void rasterImageOut(const VyGePoint3d& origin, const VyGeVector3d& u,
                              const VyGeVector3d& v, const VyGiRasterImage* image,
                              const VyGePoint2d* boundary, uint32_t boundaryCount,
                              bool transparency, double brightness, double contrast, double fade) {}
  virtual void rasterImageEnd() {}
  virtual void generateShellFill(int32_t faceListSize, const int32_t* faceList,
                                 const VyGiEdgeData* edgeData, const VyGiFaceData* faceData);

  // Binding and configuration.
  void setDrawContext(VyGiConveyorContext* context);
  VyGiConveyorContext* drawContext() const { return m_pDrawCtx; }
  VyGiSubEntityTraits* traits() const { return m_pTraits; }
  // Keeps the values as they are.
  void setDeviation(const VyGiDeviation* deviation);
  // Shares the values and clears the deviation object.
  void setDeviation(const VyArray<double>& deviations);
  // The deviation object's answer, else the stored value of the kind (28 "Invalid index"
  // beyond them).
  double deviation(int32_t kind, const VyGePoint3d& pointOnCurve) const;
  void setVertexData(int32_t count, const VyGePoint3d* vertices, const VyGiVertexData* data);
  int32_t vertexDataCount() const { return m_nVertexCount; }
  const VyGePoint3d* vertexDataList() const { return m_pVertexList; }
  const VyGiVertexData* vertexData() const { return m_pVertexData; }
  int32_t renderMode() const { return m_renderMode; }
  uint32_t simplifierFlags() const { return m_simplFlags; }
  void setSimplifierFlags(uint32_t flags) { m_simplFlags = flags; }
  int32_t baseSubEntMarker() const { return m_baseSubEntMarker; }

  // Whether a closed figure is filled, whether its edges are drawn and whether the fill takes
  // the secondary colour.
  bool decideFill(bool& drawEdges, bool& secondary) const;
  bool decideFill() const;
  bool decideShellFill(bool& drawEdges, bool& secondary) const;
  bool decideShellFill() const;

  // Scratch curves, created on first use and kept.
  VyGeLineSeg2d& tempLineSeg2d(int index);
  VyGeLine2d& tempLine2d(int index);
  VyGeCircArc2d& tempCircArc2d();
  VyGeCircArc3d& tempCircArc3d();
  VyGeEllipArc3d& tempEllipArc3d();

  // Shells and meshes.
  void meshToShell(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                   const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                   const VyGiVertexData* vertexData);
  bool needsVertexNormals(const VyGiVertexData* vertexData) const;
  // Vertex normals of a rows x columns grid, closed along a direction where its border points
  // coincide.
  static void meshVertexNormals(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                                VyArray<VyGeVector3d>& normals);

protected:
  // Wide polylines: the four corners of a wide straight segment at the elevation.
  void wideSegmentCorners(const VyGiPolyline& polyline, uint32_t index, double startWidth,
                          double endWidth, VyGePoint3d corners[4]) const;
  // Joins at the vertex between segment i and segment j: on success corners 2 and 3 of
  // segment i (plane coordinates at the elevation) are replaced.
  bool joinWideLines(const VyGiPolyline& polyline, uint32_t i, uint32_t j, VyGePoint3d corners[4]);
  bool joinWideLineArc(const VyGiPolyline& polyline, uint32_t i, uint32_t j,
                       VyGePoint3d corners[4]);
  // The arc i followed by the line j: on success corners 0 and 1 of the line are replaced.
  bool joinWideArcLine(const VyGiPolyline& polyline, uint32_t i, uint32_t j,
                       VyGePoint3d corners[4]);
  // The long edges of the straight segment cut by the radius through the joint with the arc
  // (arcFollows: the line runs into the arc); left and right receive the cuts.
  bool joinLineWithArc(const VyGiPolyline& polyline, uint32_t line, uint32_t arcIndex,
                       bool arcFollows, VyGePoint3d& left, VyGePoint3d& right);
  // Turns the sampled points into a closed band: the outer edge, then the inner edge reversed.
  static void applyArcWidths(const VyArray<VyGePoint3d>& points,
                             const VyGiWidthEvaluator& evaluator, VyArray<VyGePoint3d>& band);
  // Curve outputs: the arc-type closing, a closed figure filled or outlined, and the scratch
  // circle sampled whole.
  void arcTypeOut(VyArray<VyGePoint3d>& points, const VyGePoint3d& center,
                  const VyGeVector3d* normal, const VyGeVector3d* extrusion, VyGiArcType arcType);
  void closedCurveOut(VyArray<VyGePoint3d>& points, const VyGeVector3d* normal,
                      const VyGeVector3d* extrusion);
  // Sets the scratch circular arc through the points; collinear points are drawn as they are
  // and answer false.
  bool setScratchArcThrough(const VyGePoint3d& first, const VyGePoint3d& second,
                            const VyGePoint3d& third, const VyGeVector3d* extrusion);
  void sampledCircleOut(const VyGePoint3d& deviationPoint, const VyGeVector3d* normal,
                        const VyGeVector3d* extrusion);
  // One wide straight segment from its corners in plane coordinates: a quadrilateral, a box
  // with the extrusion, or two triangles when the widths change sign.
  void wideSegmentOut(const VyGePoint3d planeCorners[4], const VyGeMatrix3d& plane,
                      const VyGeVector3d* extrusion, double startWidth, double endWidth);
  // Offers a constant-width arc to wideArcOut, placed by the transform when that keeps it round.
  bool wideArcByHook(const VyGeCircArc3d& circle, const VyGeMatrix3d* transform,
                     const VyGeMatrix3d& plane, const VyGeVector3d* normal, double width);
  static void wideArcOutline(const VyArray<VyGePoint3d>& points, double startWidth, double endWidth,
                             double radius, const VyGePoint3d& center, VyArray<VyGePoint3d>& band);

  VyGiConveyorContext* m_pDrawCtx = nullptr;
  VyGiSubEntityTraits* m_pTraits = nullptr;
  int32_t m_baseSubEntMarker = -1;
  uint32_t m_simplFlags = 0;
  int32_t m_nVertexCount = 0;
  const VyGePoint3d* m_pVertexList = nullptr;
  const VyGiVertexData* m_pVertexData = nullptr;
  VyArray<VyGePoint2d> m_2dPoints;
  VyArray<VyGePoint3d> m_curvePoints;
  VyArray<VyGePoint3d> m_indexPoints;
  const VyGiDeviation* m_pDeviation = nullptr;
  VyArray<double> m_deviations;
  int32_t m_renderMode = 0;

private:
  // Set while the default polygonOut waits for the face generation it started.
  bool m_inPolygonRoute = false;
  std::unique_ptr<VyGeLineSeg2d> m_lineSegs[3];
  std::unique_ptr<VyGeLine2d> m_lines[4];
  std::unique_ptr<VyGeCircArc2d> m_circArc2d;
  std::unique_ptr<VyGeCircArc3d> m_circArc3d;
  std::unique_ptr<VyGeEllipArc3d> m_ellipArc3d;
};
