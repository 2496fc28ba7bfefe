#pragma once
// A world draw that records what a drawable emits: every primitive with the traits in force when
// it arrived. Entity tests draw into it and compare the primitives.
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyString.h"

struct GiRecordedPrimitive {
  // "polyline", "polygon", "circle", "circle3", "arc", "arc3", "pline", "mesh", "shell", "text",
  // "xline", "ray", "nurbs", "ellipArc", "draw", "setExtents", "polypoint", "rowOfDots",
  // "pushTransform", "popTransform", "edge", "worldLine", "image", "pushClip", "popClip",
  // "attributesSegment".
  std::string kind;
  std::vector<VyGePoint3d> points;
  VyGePoint3d center;
  double radius = 0;
  VyGeVector3d normal;
  bool hasNormal = false;
  VyGeVector3d startVector;
  VyGeVector3d direction;
  double sweep = 0;
  int32_t arcType = 0;
  int32_t marker = kVyGiNoMarker;
  // text
  std::u16string text;
  bool raw = false;
  double height = 0, widthFactor = 0, oblique = 0;
  // pline: its vertices, bulges and widths as read through the interface
  std::vector<VyGePoint2d> plinePoints;
  std::vector<double> bulges, startWidths, endWidths;
  bool closed = false;
  double elevation = 0, thickness = 0, constantWidth = 0;
  uint32_t fromIndex = 0, numSegments = 0;
  // mesh and shell
  int32_t rows = 0, columns = 0;
  std::vector<int32_t> faceList;
  bool hasEdgeData = false, hasFaceData = false, hasVertexData = false;
  // ellipArc / nurbs
  VyGeEllipArc3d ellipse;
  VyGeMatrix3d matrix;
  const VyGiDrawable* drawable = nullptr;
  // The traits and selection marker in force when the primitive arrived.
  VyGiSubEntityTraitsData traits;
  int32_t traitsMarker = kVyGiNoMarker;
};

class GiRecordingTraits : public VyStaticRxObject<VyGiSubEntityTraitsStore> {};

class GiRecordingGeometry : public VyGiWorldGeometry {
public:
  std::vector<GiRecordedPrimitive> primitives;
  GiRecordingTraits* traits = nullptr;
  std::vector<VyGeMatrix3d> transforms;

  void addReference() override {}
  void releaseReference() override {}

  GiRecordedPrimitive& add(const char* kind) {
    primitives.emplace_back();
    GiRecordedPrimitive& p = primitives.back();
    p.kind = kind;
    if (traits) {
      p.traits = traits->data();
      p.traitsMarker = traits->selectionMarker();
    }
    return p;
  }
  // The primitives of one kind, in order.
  std::vector<const GiRecordedPrimitive*> ofKind(const std::string& kind) const {
    std::vector<const GiRecordedPrimitive*> out;
    for (const auto& p : primitives)
      if (p.kind == kind)
        out.push_back(&p);
    return out;
  }

  void getModelToWorldTransform(VyGeMatrix3d& m) const override {
    m = VyGeMatrix3d::kIdentity;
    for (const auto& t : transforms)
      m = m * t;
  }
  void getWorldToModelTransform(VyGeMatrix3d& m) const override {
    getModelToWorldTransform(m);
    m = m.inverted();
  }
  void pushModelTransform(const VyGeMatrix3d& m) override {
    transforms.push_back(m);
    add("pushTransform").matrix = m;
  }
  void pushModelTransform(const VyGeVector3d& n) override {
    const VyGeMatrix3d m = VyGeMatrix3d::planeToWorldFrame(n);
    transforms.push_back(m);
    add("pushTransform").matrix = m;
  }
  void popModelTransform() override {
    if (!transforms.empty())
      transforms.pop_back();
    add("popTransform");
  }
  void circle(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c) override {
    add("circle3").points = {a, b, c};
  }
  void circle(const VyGePoint3d& center, double radius, const VyGeVector3d& normal) override {
    auto& p = add("circle");
    p.center = center;
    p.radius = radius;
    p.normal = normal;
    p.hasNormal = true;
  }
  void circularArc(const VyGePoint3d& s, const VyGePoint3d& m, const VyGePoint3d& e,
                   VyGiArcType type) override {
    auto& p = add("arc3");
    p.points = {s, m, e};
    p.arcType = type;
  }
  void circularArc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& startVector, double sweep, VyGiArcType type) override {
    auto& p = add("arc");
    p.center = center;
    p.radius = radius;
    p.normal = normal;
    p.hasNormal = true;
    p.startVector = startVector;
    p.sweep = sweep;
    p.arcType = type;
  }
  void polyline(int32_t n, const VyGePoint3d* pts, const VyGeVector3d* normal,
                int32_t marker) override {
    auto& p = add("polyline");
    p.points.assign(pts, pts + (n > 0 ? n : 0));
    if (normal) {
      p.normal = *normal;
      p.hasNormal = true;
    }
    p.marker = marker;
  }
  void polygon(int32_t n, const VyGePoint3d* pts, const VyGeVector3d* normal) override {
    auto& p = add("polygon");
    p.points.assign(pts, pts + (n > 0 ? n : 0));
    if (normal) {
      p.normal = *normal;
      p.hasNormal = true;
    }
  }
  void polygon(int32_t n, const VyGePoint3d* pts) override { polygon(n, pts, nullptr); }
  void pline(const VyGiPolyline& pl, uint32_t from, uint32_t count) override {
    auto& p = add("pline");
    p.fromIndex = from;
    p.numSegments = count;
    p.closed = pl.isClosed();
    p.elevation = pl.elevation();
    p.thickness = pl.thickness();
    p.constantWidth = pl.getConstantWidth();
    pl.normal(p.normal);
    p.hasNormal = true;
    for (uint32_t i = 0; i < pl.numVerts(); ++i) {
      VyGePoint2d pt;
      double bulge = 0, sw = 0, ew = 0;
      pl.getPointAt(i, pt);
      pl.getBulgeAt(i, bulge);
      pl.getWidthsAt(i, sw, ew);
      p.plinePoints.push_back(pt);
      p.bulges.push_back(bulge);
      p.startWidths.push_back(sw);
      p.endWidths.push_back(ew);
    }
  }
  void mesh(int32_t rows, int32_t columns, const VyGePoint3d* v, const VyGiEdgeData* e,
            const VyGiFaceData* f, const VyGiVertexData* vd) override {
    auto& p = add("mesh");
    p.rows = rows;
    p.columns = columns;
    if (rows > 0 && columns > 0)
      p.points.assign(v, v + rows * columns);
    p.hasEdgeData = e != nullptr;
    p.hasFaceData = f != nullptr;
    p.hasVertexData = vd != nullptr;
  }
  void shell(int32_t nv, const VyGePoint3d* v, int32_t nf, const int32_t* faces,
             const VyGiEdgeData* e, const VyGiFaceData* f, const VyGiVertexData* vd) override {
    auto& p = add("shell");
    p.points.assign(v, v + (nv > 0 ? nv : 0));
    p.faceList.assign(faces, faces + (nf > 0 ? nf : 0));
    p.hasEdgeData = e != nullptr;
    p.hasFaceData = f != nullptr;
    p.hasVertexData = vd != nullptr;
  }
  void text(const VyGePoint3d& pos, const VyGeVector3d& normal, const VyGeVector3d& dir,
            const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle& style) override {
    auto& p = add("text");
    p.center = pos;
    p.normal = normal;
    p.hasNormal = true;
    p.direction = dir;
    if (length < 0)
      p.text = chars ? std::u16string(chars) : std::u16string();
    else
      p.text.assign(chars, chars + length);
    p.raw = raw;
    p.height = style.textSize();
    p.widthFactor = style.xScale();
    p.oblique = style.obliquingAngle();
  }
  void text(const VyGePoint3d& pos, const VyGeVector3d& normal, const VyGeVector3d& dir,
            double height, double widthFactor, double oblique, const VyString& chars) override {
    auto& p = add("text");
    p.center = pos;
    p.normal = normal;
    p.hasNormal = true;
    p.direction = dir;
    p.text.assign(chars.c_str(), chars.c_str() + chars.length());
    p.height = height;
    p.widthFactor = widthFactor;
    p.oblique = oblique;
  }
  void xline(const VyGePoint3d& a, const VyGePoint3d& b) override { add("xline").points = {a, b}; }
  void ray(const VyGePoint3d& a, const VyGePoint3d& b) override { add("ray").points = {a, b}; }
  void nurbs(const VyGeNurbCurve3d& curve) override {
    auto& p = add("nurbs");
    for (int i = 0; i < curve.numControlPoints(); ++i)
      p.points.push_back(curve.controlPointAt(i));
  }
  void ellipArc(const VyGeEllipArc3d& arc, const VyGePoint3d* ends, VyGiArcType type) override {
    auto& p = add("ellipArc");
    p.ellipse = arc;
    p.arcType = type;
    if (ends)
      p.points = {ends[0], ends[1]};
  }
  void draw(const VyGiDrawable* d) override { add("draw").drawable = d; }
  void pushClipBoundary(VyGiClipBoundary*, VyGiAbstractClipBoundary*) override { add("pushClip"); }
  void pushClipBoundary(VyGiClipBoundary*) override { add("pushClip"); }
  void popClipBoundary() override { add("popClip"); }
  void worldLine(const VyGePoint3d pts[2]) override { add("worldLine").points = {pts[0], pts[1]}; }
  void image(const VyGiImageBGRA32&, const VyGePoint3d& origin, const VyGeVector3d&,
             const VyGeVector3d&, VyGiTransparencyMode) override {
    add("image").center = origin;
  }
  void edge(const VyArray<VyGeCurve2d*>& edges) override {
    add("edge").rows = int32_t(edges.size());
  }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  void polypoint(int32_t n, const VyGePoint3d* pts, const VyCmEntityColor*, const uint32_t*,
                 const VyGeVector3d*, const int32_t*, int32_t) override {
    add("polypoint").points.assign(pts, pts + (n > 0 ? n : 0));
  }
  using VyGiGeometry::polypoint;
  void rowOfDots(int32_t n, const VyGePoint3d& start, const VyGeVector3d& step) override {
    auto& p = add("rowOfDots");
    p.rows = n;
    p.center = start;
    p.direction = step;
  }
  void setExtents(const VyGePoint3d* ext) override {
    auto& p = add("setExtents");
    if (ext)
      p.points = {ext[0], ext[1]};
  }
  void startAttributesSegment() override { add("attributesSegment"); }
};

// The world draw: regeneration type 2 (display) unless a test sets another, never aborted.
class GiRecordingDraw : public VyGiWorldDraw {
public:
  GiRecordingDraw() { geom.traits = &traits; }

  mutable GiRecordingTraits traits;
  mutable GiRecordingGeometry geom;
  int32_t regen = 2;
  bool aborted = false;
  bool dragging = false;
  double deviationValue = 0.0;
  uint32_t isolines = 4;
  VyGiContext* giContext = nullptr;

  void addReference() override {}
  void releaseReference() override {}

  int32_t regenType() const override { return regen; }
  bool regenAbort() const override { return aborted; }
  VyGiSubEntityTraits& subEntityTraits() const override { return traits; }
  VyGiGeometry& rawGeometry() const override { return geom; }
  bool isDragging() const override { return dragging; }
  double deviation(int32_t, const VyGePoint3d&) const override { return deviationValue; }
  uint32_t numberOfIsolines() const override { return isolines; }
  VyGiContext* context() const override { return giContext; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  VyGiWorldGeometry& geometry() const override { return geom; }

  const std::vector<GiRecordedPrimitive>& primitives() const { return geom.primitives; }
};

// A drawing context whose database is the given drawing database (or none).
class GiRecordingContext : public VyStaticRxObject<VyGiDummyContext<>> {
public:
  explicit GiRecordingContext(VyRxObject* database = nullptr) : m_database(database) {}
  VyDbBaseDatabase* database() const override { return m_database; }

private:
  VyRxObject* m_database;
};
