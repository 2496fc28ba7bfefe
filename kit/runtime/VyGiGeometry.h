#pragma once
// The geometry sinks a drawable draws into. The vectorizer implements them, and so does every
// object that must look like a vectorizer to a drawable (extents calculators, collectors,
// recorders). Geometry types are passed by reference so that the runtime needs none of them.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"

class VyGeMatrix3d;
class VyGePoint3d;
class VyGePoint2d;
class VyGeVector3d;
class VyGeNurbCurve3d;
class VyGeEllipArc3d;
class VyGeCurve2d;
class VyString;
class VyCmEntityColor;
class VyGiPolyline;
class VyGiEdgeData;
class VyGiFaceData;
class VyGiVertexData;
class VyGiTextStyle;
class VyGiDrawable;
struct VyGiClipBoundary;
class VyGiAbstractClipBoundary;
class VyGiImageBGRA32;
class VyGiRasterImage;
class VyGiMetafile;
class VyGiSelfGdiDrawable;
class VyGiPathNode;

// How an arc is closed: open, a sector through the centre, or a chord.
enum VyGiArcType : int32_t { kVyGiArcSimple = 0, kVyGiArcSector = 1, kVyGiArcChord = 2 };

// How the transparency of an image applies.
enum VyGiTransparencyMode : int32_t {
  kVyGiTransparencyDefault = 0,
  kVyGiTransparencyOff = 1,
  kVyGiTransparency1Bit = 2,
  kVyGiTransparency8Bit = 3
};

// A selection marker that names no sub-entity.
inline constexpr int32_t kVyGiNoMarker = -1;

class VyGiGeometry : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiGeometry);

  // The product of all pushed modelling transforms, and its inverse.
  virtual void getModelToWorldTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void getWorldToModelTransform(VyGeMatrix3d& matrix) const = 0;
  virtual void pushModelTransform(const VyGeMatrix3d& matrix) = 0;
  // Pushes the transform that maps the XY plane onto the plane with this normal.
  virtual void pushModelTransform(const VyGeVector3d& normal) = 0;
  virtual void popModelTransform() = 0;

  virtual void circle(const VyGePoint3d& first, const VyGePoint3d& second,
                      const VyGePoint3d& third) = 0;
  virtual void circle(const VyGePoint3d& center, double radius, const VyGeVector3d& normal) = 0;
  virtual void circularArc(const VyGePoint3d& start, const VyGePoint3d& point,
                           const VyGePoint3d& end, VyGiArcType arcType = kVyGiArcSimple) = 0;
  virtual void circularArc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                           const VyGeVector3d& startVector, double sweepAngle,
                           VyGiArcType arcType = kVyGiArcSimple) = 0;
  virtual void polyline(int32_t count, const VyGePoint3d* points,
                        const VyGeVector3d* normal = nullptr,
                        int32_t baseSubEntMarker = kVyGiNoMarker) = 0;
  virtual void polygon(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) = 0;
  virtual void polygon(int32_t count, const VyGePoint3d* points) = 0;
  // Segment count 0 draws to the end: n - 1 segments when open, n when closed.
  virtual void pline(const VyGiPolyline& polyline, uint32_t fromIndex = 0,
                     uint32_t numSegments = 0) = 0;
  // Vertices in row order; faces in row order; edges along each row first, then each column.
  virtual void mesh(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                    const VyGiEdgeData* edgeData = nullptr, const VyGiFaceData* faceData = nullptr,
                    const VyGiVertexData* vertexData = nullptr) = 0;
  // The face list holds per face its corner count and that many zero-based vertex numbers; a
  // negative count starts a hole of the face before it.
  virtual void shell(int32_t vertexCount, const VyGePoint3d* vertices, int32_t faceListSize,
                     const int32_t* faceList, const VyGiEdgeData* edgeData = nullptr,
                     const VyGiFaceData* faceData = nullptr,
                     const VyGiVertexData* vertexData = nullptr) = 0;
  virtual void text(const VyGePoint3d& position, const VyGeVector3d& normal,
                    const VyGeVector3d& direction, const char16_t* chars, int32_t length, bool raw,
                    const VyGiTextStyle& style) = 0;
  virtual void text(const VyGePoint3d& position, const VyGeVector3d& normal,
                    const VyGeVector3d& direction, double height, double widthFactor,
                    double obliquingAngle, const VyString& chars) = 0;
  virtual void xline(const VyGePoint3d& first, const VyGePoint3d& second) = 0;
  virtual void ray(const VyGePoint3d& base, const VyGePoint3d& through) = 0;
  virtual void nurbs(const VyGeNurbCurve3d& curve) = 0;
  // The optional pair overrides the arc's end points.
  virtual void ellipArc(const VyGeEllipArc3d& arc, const VyGePoint3d* endPointOverrides = nullptr,
                        VyGiArcType arcType = kVyGiArcSimple) = 0;
  virtual void draw(const VyGiDrawable* drawable) = 0;
  virtual void pushClipBoundary(VyGiClipBoundary* boundary,
                                VyGiAbstractClipBoundary* abstractBoundary) = 0;
  virtual void pushClipBoundary(VyGiClipBoundary* boundary) = 0;
  virtual void popClipBoundary() = 0;
  // Two points in world coordinates.
  virtual void worldLine(const VyGePoint3d points[2]) = 0;
  virtual void image(const VyGiImageBGRA32& image, const VyGePoint3d& origin,
                     const VyGeVector3d& uVector, const VyGeVector3d& vVector,
                     VyGiTransparencyMode mode = kVyGiTransparency8Bit) = 0;
  virtual void edge(const VyArray<VyGeCurve2d*>& edges) = 0;
  virtual const VyGiPathNode* currentGiPath() const = 0;
  // The first two forms end in the third with the missing arrays null and point size 0.
  virtual void polypoint(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normals,
                         const int32_t* subEntMarkers);
  virtual void polypoint(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                         const VyGeVector3d* normals, const int32_t* subEntMarkers);
  virtual void polypoint(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                         const uint32_t* transparencies, const VyGeVector3d* normals,
                         const int32_t* subEntMarkers, int32_t pointSize) = 0;
  virtual void rowOfDots(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) = 0;
  virtual bool hasCapability(int32_t capability) const { return false; }
};

class VyGiWorldGeometry : public VyGiGeometry {
public:
  VY_RX_DECLARE_MEMBERS(VyGiWorldGeometry);

  // The minimum and maximum of the drawable in model space, without drawing.
  virtual void setExtents(const VyGePoint3d* newExtents) = 0;
  virtual void startAttributesSegment() = 0;
};

class VyGiViewportGeometry : public VyGiGeometry {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewportGeometry);

  virtual void polylineEye(int32_t count, const VyGePoint3d* points) = 0;
  virtual void polygonEye(int32_t count, const VyGePoint3d* points) = 0;
  virtual void polylineDc(int32_t count, const VyGePoint3d* points) = 0;
  virtual void polygonDc(int32_t count, const VyGePoint3d* points) = 0;
  virtual void rasterImageDc(const VyGePoint3d& origin, const VyGeVector3d& u,
                             const VyGeVector3d& v, const VyGiRasterImage* image,
                             const VyGePoint2d* boundary, uint32_t boundaryCount, bool transparency,
                             double brightness, double contrast, double fade) = 0;
  virtual void metafileDc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                          const VyGiMetafile* metafile, bool dcAligned = true,
                          bool allowClipping = false) = 0;
  virtual void ownerDrawDc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                           const VyGiSelfGdiDrawable* drawable, bool dcAligned = true,
                           bool allowClipping = false) = 0;
};
