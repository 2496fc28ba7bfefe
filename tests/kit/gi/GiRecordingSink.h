#pragma once
// A conveyor sink that records every primitive it receives, for tests of nodes, the simplifier
// and the vectorizer. Points, vectors and curves are copied; the caller's arrays are not kept.
#include <string>
#include <vector>

#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiConveyorGeometry.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyCmEntityColor.h"

struct GiSinkCall {
  // The operation's name: "pline", "polyline", "polygon", "xline", "ray", "mesh", "shell",
  // "circle3", "circle", "circle2", "arc3", "arc", "ellipArc", "nurbs", "text", "text2", "shape",
  // "image", "metafile", "xline2", "ray2", "extents", "ttf", "boundaryInfo", "polypoint",
  // "rowOfDots", "edge".
  std::string op;
  std::vector<VyGePoint3d> points;
  VyGePoint3d center;
  double radius = 0.0;
  VyGeVector3d normal;
  bool hasNormal = false;
  VyGeVector3d extrusion;
  bool hasExtrusion = false;
  VyGeVector3d startVector;
  VyGeVector3d direction;
  VyGeVector3d upVector;
  double sweep = 0.0;
  int32_t arcType = 0;
  int32_t marker = -1;
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<int32_t> faceList;
  const VyGiEdgeData* edgeData = nullptr;
  const VyGiFaceData* faceData = nullptr;
  const VyGiVertexData* vertexData = nullptr;
  VyGeEllipArc3d ellipse;
  bool hasEndPoints = false;
  VyGeMatrix3d matrix;
  bool hasMatrix = false;
  const void* object = nullptr;
  uint32_t fromIndex = 0;
  uint32_t bound = 0;
  std::u16string text;
  bool raw = false;
  bool transform = false;
  int32_t count = 0;
  // The box handed with text2.
  VyGeExtents3d extents;
  bool hasExtents = false;
};

class GiRecordingSink : public VyGiConveyorGeometry {
public:
  std::vector<GiSinkCall> calls;

  void clear() { calls.clear(); }
  // The operation names in order, for quick comparisons.
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const GiSinkCall& c : calls)
      out.push_back(c.op);
    return out;
  }

  void plineProc(const VyGiPolyline& polyline, const VyGeMatrix3d* transform, uint32_t fromIndex,
                 uint32_t bound) override {
    GiSinkCall& c = add("pline");
    c.object = &polyline;
    setMatrix(c, transform);
    c.fromIndex = fromIndex;
    c.bound = bound;
  }
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t marker) override {
    GiSinkCall& c = add("polyline");
    setPoints(c, count, points);
    setNormal(c, normal);
    setExtrusion(c, extrusion);
    c.marker = marker;
  }
  void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                   const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("polygon");
    setPoints(c, count, points);
    setNormal(c, normal);
    setExtrusion(c, extrusion);
  }
  void xlineProc(const VyGePoint3d& a, const VyGePoint3d& b) override {
    add("xline").points = {a, b};
  }
  void rayProc(const VyGePoint3d& a, const VyGePoint3d& b) override { add("ray").points = {a, b}; }
  void meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                const VyGiEdgeData* edges, const VyGiFaceData* faces,
                const VyGiVertexData* verts) override {
    GiSinkCall& c = add("mesh");
    c.rows = rows;
    c.columns = columns;
    setPoints(c, rows > 0 && columns > 0 ? rows * columns : 0, vertices);
    c.edgeData = edges;
    c.faceData = faces;
    c.vertexData = verts;
  }
  void shellProc(int32_t count, const VyGePoint3d* vertices, int32_t faceListSize,
                 const int32_t* faceList, const VyGiEdgeData* edges, const VyGiFaceData* faces,
                 const VyGiVertexData* verts) override {
    GiSinkCall& c = add("shell");
    setPoints(c, count, vertices);
    if (faceList && faceListSize > 0)
      c.faceList.assign(faceList, faceList + faceListSize);
    c.edgeData = edges;
    c.faceData = faces;
    c.vertexData = verts;
  }
  void circleProc(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& d,
                  const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("circle3");
    c.points = {a, b, d};
    setExtrusion(c, extrusion);
  }
  void circleProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                  const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("circle");
    c.center = center;
    c.radius = radius;
    setNormal(c, &normal);
    setExtrusion(c, extrusion);
  }
  void circleProc2(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& start, const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("circle2");
    c.center = center;
    c.radius = radius;
    setNormal(c, &normal);
    c.startVector = start;
    setExtrusion(c, extrusion);
  }
  void circularArcProc(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& d,
                       VyGiArcType type, const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("arc3");
    c.points = {a, b, d};
    c.arcType = type;
    setExtrusion(c, extrusion);
  }
  void circularArcProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                       const VyGeVector3d& start, double sweep, VyGiArcType type,
                       const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("arc");
    c.center = center;
    c.radius = radius;
    setNormal(c, &normal);
    c.startVector = start;
    c.sweep = sweep;
    c.arcType = type;
    setExtrusion(c, extrusion);
  }
  void ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* ends, VyGiArcType type,
                    const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("ellipArc");
    c.ellipse = arc;
    c.hasEndPoints = ends != nullptr;
    if (ends)
      c.points = {ends[0], ends[1]};
    c.arcType = type;
    setExtrusion(c, extrusion);
  }
  void nurbsProc(const VyGeNurbCurve3d& curve) override {
    GiSinkCall& c = add("nurbs");
    c.object = &curve;
  }
  void textProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                const VyGeVector3d& up, const char16_t* chars, int32_t length, bool raw,
                const VyGiTextStyle* style, const VyGeVector3d* extrusion) override {
    setText(add("text"), position, direction, up, chars, length, raw, style, extrusion);
  }
  void textProc2(const VyGePoint3d& position, const VyGeVector3d& direction,
                 const VyGeVector3d& up, const char16_t* chars, int32_t length, bool raw,
                 const VyGiTextStyle* style, const VyGeVector3d* extrusion,
                 const VyGeExtents3d* extents) override {
    GiSinkCall& c = add("text2");
    setText(c, position, direction, up, chars, length, raw, style, extrusion);
    c.hasExtents = extents != nullptr;
    if (extents)
      c.extents = *extents;
  }
  void shapeProc(const VyGePoint3d& position, const VyGeVector3d& direction,
                 const VyGeVector3d& up, int32_t shape, const VyGiTextStyle* style,
                 const VyGeVector3d* extrusion) override {
    GiSinkCall& c = add("shape");
    c.points = {position};
    c.direction = direction;
    c.upVector = up;
    c.count = shape;
    c.object = style;
    setExtrusion(c, extrusion);
  }
  void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                       const VyGiRasterImage* image, const VyGePoint2d*, uint32_t count, bool,
                       double, double, double) override {
    GiSinkCall& c = add("image");
    c.points = {origin};
    c.direction = u;
    c.upVector = v;
    c.object = image;
    c.count = int32_t(count);
  }
  void metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                    const VyGiMetafile* metafile, bool, bool) override {
    GiSinkCall& c = add("metafile");
    c.points = {origin};
    c.direction = u;
    c.upVector = v;
    c.object = metafile;
  }
  void extentsProc(const VyGePoint3d* extents, bool transform) override {
    GiSinkCall& c = add("extents");
    if (extents)
      c.points = {extents[0], extents[1]};
    c.transform = transform;
  }
  void polypointProc(int32_t count, const VyGePoint3d* points, const VyCmEntityColor*,
                     const uint32_t*, const VyGeVector3d*, const VyGeVector3d*,
                     const int32_t* markers, int32_t pointSize) override {
    GiSinkCall& c = add("polypoint");
    setPoints(c, count, points);
    c.marker = markers && count > 0 ? markers[0] : -1;
    c.count = pointSize;
  }
  void rowOfDotsProc(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) override {
    GiSinkCall& c = add("rowOfDots");
    c.count = count;
    c.points = {start};
    c.direction = step;
  }
  void edgeProc(const VyArray<VyGeCurve2d*>& edges, const VyGeMatrix3d* transform) override {
    GiSinkCall& c = add("edge");
    c.count = int32_t(edges.size());
    setMatrix(c, transform);
  }

private:
  GiSinkCall& add(const char* op) {
    calls.emplace_back();
    calls.back().op = op;
    return calls.back();
  }
  static void setPoints(GiSinkCall& c, int32_t count, const VyGePoint3d* points) {
    if (points && count > 0)
      c.points.assign(points, points + count);
  }
  static void setNormal(GiSinkCall& c, const VyGeVector3d* normal) {
    c.hasNormal = normal != nullptr;
    if (normal)
      c.normal = *normal;
  }
  static void setExtrusion(GiSinkCall& c, const VyGeVector3d* extrusion) {
    c.hasExtrusion = extrusion != nullptr;
    if (extrusion)
      c.extrusion = *extrusion;
  }
  static void setMatrix(GiSinkCall& c, const VyGeMatrix3d* matrix) {
    c.hasMatrix = matrix != nullptr;
    if (matrix)
      c.matrix = *matrix;
  }
  static void setText(GiSinkCall& c, const VyGePoint3d& position, const VyGeVector3d& direction,
                      const VyGeVector3d& up, const char16_t* chars, int32_t length, bool raw,
                      const VyGiTextStyle* style, const VyGeVector3d* extrusion) {
    c.points = {position};
    c.direction = direction;
    c.upVector = up;
    if (chars)
      c.text = length < 0 ? std::u16string(chars) : std::u16string(chars, size_t(length));
    c.raw = raw;
    c.object = style;
    setExtrusion(c, extrusion);
  }
};
