// The draw dump's vectorizer: nesting of drawables, trait resolution and the hand-over of world
// primitives to the recording sink.
#include "tests/tools/draw-dump/DrawDumpVectorizer.h"

#include <cmath>

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiConveyorGeometry.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kDrawDumpTiny = 1e-10;
constexpr uint32_t kDrawDumpByBlockTransparency = 1;
constexpr uint32_t kDrawDumpDefaultTransparency = 0x020000FF;

// A viewport without a view: identity transforms, a unit rectangle.
class DrawDumpViewport : public VyStaticRxObject<VyGiViewport> {
public:
  void getModelToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToModelTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getWorldToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToWorldTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getDeviceToWorldLengthTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  bool isPerspective() const override { return false; }
  void viewDir(VyGeVector3d& d) const override { d = VyGeVector3d::kZAxis; }
  void upVector(VyGeVector3d& u) const override { u = VyGeVector3d::kYAxis; }
  void cameraLocation(VyGePoint3d& p) const override { p = VyGePoint3d(0, 0, 1); }
  void cameraTarget(VyGePoint3d& p) const override { p = VyGePoint3d::kOrigin; }
  void getViewportDcCorners(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(1, 1);
  }
  void viewRectangle(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(1, 1);
  }
  bool pixelsPerUnit(const VyGePoint3d&, VyGePoint2d& pixels) const override {
    pixels = VyGePoint2d(1, 1);
    return true;
  }
  VyDbStub* viewportObjectId() const override { return nullptr; }
  uint32_t viewportId() const override { return 0; }
};

class DrawDumpNoDeviation : public VyGiDeviation {
public:
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
};

const DrawDumpViewport& drawDumpViewport() {
  static const DrawDumpViewport viewport;
  return viewport;
}
const DrawDumpNoDeviation& drawDumpNoDeviation() {
  static const DrawDumpNoDeviation deviation;
  return deviation;
}

// Collects what a layer hands over.
class DrawDumpLayerTaker : public VyStaticRxObject<VyGiLayerTraits> {
public:
  DrawDumpLayerTraits traits;
  void setColor(const VyCmEntityColor& color) override { traits.color = color; }
  void setPlotStyleName(int32_t type, VyDbStub* id) override {
    traits.plotStyleNameType = type;
    traits.plotStyleNameId = id;
  }
  void setLineType(VyDbStub* id) override { traits.lineType = id; }
  void setLineWeight(int32_t lineweight) override { traits.lineWeight = lineweight; }
  void setMaterial(VyDbStub* id) override { traits.material = id; }
  void setTransparency(uint32_t transparency) override { traits.transparency = transparency; }
};

VyGeVector3d drawDumpLinear(const VyGeMatrix3d& m, const VyGeVector3d& v) {
  return VyGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}

bool drawDumpIsIdentity(const VyGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.entry[r][c] != (r == c ? 1.0 : 0.0))
        return false;
  return true;
}

bool drawDumpNearlyEqual(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

// ---- Geometry -----------------------------------------------------------------------------------

// The world geometry a drawable draws into: every primitive passes the visibility test, is
// brought into world coordinates and goes to the sink.
class DrawDumpVectorizer::Geometry : public VyStaticRxObject<VyGiNullWorldGeometry> {
public:
  explicit Geometry(DrawDumpVectorizer& owner) : m_owner(owner) {}

  void getModelToWorldTransform(VyGeMatrix3d& matrix) const override { matrix = world(); }
  void getWorldToModelTransform(VyGeMatrix3d& matrix) const override {
    matrix = world().inverted();
  }
  void pushModelTransform(const VyGeMatrix3d& matrix) override {
    m_owner.m_transforms.push_back(world() * matrix);
  }
  void pushModelTransform(const VyGeVector3d& normal) override {
    m_owner.m_transforms.push_back(world() * VyGeMatrix3d::planeToWorldFrame(normal));
  }
  void popModelTransform() override {
    if (!m_owner.m_transforms.empty())
      m_owner.m_transforms.pop_back();
  }

  void circle(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c) override {
    if (!begin())
      return;
    out().circleProc(point(a), point(b), point(c), extrusionOf3(a, b, c));
  }
  void circle(const VyGePoint3d& center, double radius, const VyGeVector3d& normal) override {
    if (!begin())
      return;
    const VyGeVector3d ref = VyGeMatrix3d::planeToWorldFrame(normal).xAxis();
    circleOrArc(center, radius, normal, ref, 0.0, kVyGiArcSimple, true);
  }
  void circularArc(const VyGePoint3d& start, const VyGePoint3d& mid, const VyGePoint3d& end,
                   VyGiArcType type) override {
    if (!begin())
      return;
    out().circularArcProc(point(start), point(mid), point(end), type,
                          extrusionOf3(start, mid, end));
  }
  void circularArc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& startVector, double sweep, VyGiArcType type) override {
    if (!begin())
      return;
    circleOrArc(center, radius, normal, startVector, sweep, type, false);
  }
  void polyline(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                int32_t marker) override {
    if (count <= 0 || !points || !begin())
      return;
    const std::vector<VyGePoint3d> pts = transformed(count, points);
    VyGeVector3d n, e;
    const VyGeVector3d* ext = normal ? extrusionOf(*normal, e) : nullptr;
    if (normal)
      n = direction(*normal);
    out().polylineProc(count, pts.data(), normal ? &n : nullptr, ext, marker);
  }
  void polygon(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) override {
    if (count <= 0 || !points || !begin())
      return;
    const std::vector<VyGePoint3d> pts = transformed(count, points);
    VyGeVector3d n;
    if (normal)
      n = direction(*normal);
    out().polygonProc(count, pts.data(), normal ? &n : nullptr, nullptr);
  }
  void polygon(int32_t count, const VyGePoint3d* points) override {
    polygon(count, points, nullptr);
  }
  void pline(const VyGiPolyline& polyline, uint32_t fromIndex, uint32_t numSegments) override {
    if (!begin())
      return;
    // The world geometry counts segments; the conveyor takes an exclusive bound.
    const uint32_t bound = numSegments == 0 ? 0 : fromIndex + numSegments;
    const VyGeMatrix3d& m = world();
    out().plineProc(polyline, drawDumpIsIdentity(m) ? nullptr : &m, fromIndex, bound);
  }
  void mesh(int32_t rows, int32_t columns, const VyGePoint3d* vertices, const VyGiEdgeData* e,
            const VyGiFaceData* f, const VyGiVertexData* v) override {
    if (rows <= 0 || columns <= 0 || !vertices || !begin())
      return;
    const std::vector<VyGePoint3d> pts = transformed(rows * columns, vertices);
    out().meshProc(rows, columns, pts.data(), e, f, v);
  }
  void shell(int32_t count, const VyGePoint3d* vertices, int32_t faceListSize,
             const int32_t* faceList, const VyGiEdgeData* e, const VyGiFaceData* f,
             const VyGiVertexData* v) override {
    if (count <= 0 || !vertices || !begin())
      return;
    const std::vector<VyGePoint3d> pts = transformed(count, vertices);
    out().shellProc(count, pts.data(), faceListSize, faceList, e, f, v);
  }
  void text(const VyGePoint3d& position, const VyGeVector3d& normal, const VyGeVector3d& dir,
            const char16_t* chars, int32_t length, bool raw,
            const VyGiTextStyle& style) override {
    if (!begin())
      return;
    VyGeVector3d u, v;
    textBasis(normal, dir, style.textSize(), style.xScale(), style.obliquingAngle(),
              style.isBackward(), style.isUpsideDown(), u, v);
    VyGiTextStyle& scratch = m_owner.m_textStyle;
    scratch = style;
    scratch.setTextSize(1.0);
    scratch.setXScale(1.0);
    scratch.setObliquingAngle(0.0);
    scratch.setBackward(false);
    scratch.setUpsideDown(false);
    VyGeVector3d e;
    out().textProc(point(position), direction(u, false), direction(v, false), chars, length, raw,
                   &scratch, extrusionOf(normal, e));
  }
  void text(const VyGePoint3d& position, const VyGeVector3d& normal, const VyGeVector3d& dir,
            double height, double widthFactor, double oblique, const VyString& chars) override {
    if (!begin())
      return;
    VyGiTextStyle& scratch = m_owner.m_textStyle;
    scratch = VyGiTextStyle();
    m_owner.m_context->defaultTextStyle(scratch);
    VyGeVector3d u, v;
    textBasis(normal, dir, height, widthFactor, oblique, scratch.isBackward(),
              scratch.isUpsideDown(), u, v);
    scratch.setTextSize(1.0);
    VyGeVector3d e;
    out().textProc(point(position), direction(u, false), direction(v, false), chars.c_str(),
                   int32_t(chars.length()), true, &scratch, extrusionOf(normal, e));
  }
  void xline(const VyGePoint3d& a, const VyGePoint3d& b) override {
    if (!begin())
      return;
    out().xlineProc2(point(a), direction(b - a, false));
  }
  void ray(const VyGePoint3d& a, const VyGePoint3d& b) override {
    if (!begin())
      return;
    out().rayProc2(point(a), direction(b - a, false));
  }
  void nurbs(const VyGeNurbCurve3d& curve) override {
    if (!begin())
      return;
    VyGeNurbCurve3d copy(curve);
    copy.transformBy(world());
    out().nurbsProc(copy);
  }
  void ellipArc(const VyGeEllipArc3d& arc, const VyGePoint3d* ends, VyGiArcType type) override {
    if (!begin())
      return;
    VyGeEllipArc3d copy(arc);
    copy.transformBy(world());
    VyGePoint3d pair[2];
    if (ends) {
      pair[0] = point(ends[0]);
      pair[1] = point(ends[1]);
    }
    out().ellipArcProc(copy, ends ? pair : nullptr, type, nullptr);
  }
  void draw(const VyGiDrawable* drawable) override { m_owner.drawNested(drawable); }
  void worldLine(const VyGePoint3d points[2]) override {
    if (!begin())
      return;
    out().polylineProc(2, points, nullptr, nullptr, kVyGiNoMarker);
  }
  void edge(const VyArray<VyGeCurve2d*>& edges) override {
    if (edges.isEmpty() || !begin())
      return;
    const VyGeMatrix3d& m = world();
    out().edgeProc(edges, drawDumpIsIdentity(m) ? nullptr : &m);
  }
  using VyGiGeometry::polypoint;
  void polypoint(int32_t count, const VyGePoint3d* points, const VyCmEntityColor* colors,
                 const uint32_t* transparencies, const VyGeVector3d* normals,
                 const int32_t* markers, int32_t pointSize) override {
    if (count <= 0 || !points || !begin())
      return;
    const std::vector<VyGePoint3d> pts = transformed(count, points);
    out().polypointProc(count, pts.data(), colors, transparencies, nullptr, nullptr, markers,
                        pointSize);
  }
  void rowOfDots(int32_t count, const VyGePoint3d& start, const VyGeVector3d& step) override {
    if (count <= 0 || !begin())
      return;
    out().rowOfDotsProc(count, point(start), direction(step, false));
  }

private:
  DrawDumpVectorizer& m_owner;

  VyGiConveyorGeometry& out() const { return *m_owner.m_output; }
  const VyGeMatrix3d& world() const {
    static const VyGeMatrix3d identity;
    return m_owner.m_transforms.empty() ? identity : m_owner.m_transforms.back();
  }
  bool begin() {
    m_owner.m_geometryAsked = true;
    return m_owner.beginPrimitive();
  }
  VyGePoint3d point(const VyGePoint3d& p) const { return world() * p; }
  // A direction in world coordinates; a normal is made unit length.
  VyGeVector3d direction(const VyGeVector3d& v, bool unit = true) const {
    VyGeVector3d w = drawDumpLinear(world(), v);
    if (unit && !w.isZeroLength())
      w.normalize();
    return w;
  }
  std::vector<VyGePoint3d> transformed(int32_t count, const VyGePoint3d* points) const {
    std::vector<VyGePoint3d> out(points, points + count);
    if (!drawDumpIsIdentity(world()))
      for (VyGePoint3d& p : out)
        p = world() * p;
    return out;
  }
  // The extrusion of the thickness along the normal, in world coordinates; null without one.
  const VyGeVector3d* extrusionOf(const VyGeVector3d& normal, VyGeVector3d& storage) const {
    const double t = m_owner.m_effective.thickness;
    const double len = normal.length();
    if (std::fabs(t) <= kDrawDumpTiny || len <= kDrawDumpTiny)
      return nullptr;
    storage = direction(normal * (t / len), false);
    return &storage;
  }
  const VyGeVector3d* extrusionOf3(const VyGePoint3d& a, const VyGePoint3d& b,
                                   const VyGePoint3d& c) {
    const VyGeVector3d n = (b - a).crossProduct(c - a);
    if (n.isZeroLength())
      return nullptr;
    return extrusionOf(n, m_extrusion);
  }

  // A circle or an arc about the normal from the start vector; a transform that does not keep
  // it round makes it an elliptical arc.
  void circleOrArc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d& startVector, double sweep, VyGiArcType type, bool full) {
    VyGeVector3d n = normal;
    if (n.isZeroLength())
      n = VyGeVector3d::kZAxis;
    n.normalize();
    VyGeVector3d s = startVector.orthoProject(n);
    if (s.isZeroLength())
      s = VyGeMatrix3d::planeToWorldFrame(n).xAxis();
    s.normalize();
    const VyGeVector3d t = n.crossProduct(s);
    const VyGeVector3d su = direction(s, false), tv = direction(t, false);
    VyGeVector3d e;
    const VyGeVector3d* ext = extrusionOf(normal, e);
    const double ls = su.length(), lt = tv.length();
    if (drawDumpNearlyEqual(ls, lt) && std::fabs(su.dotProduct(tv)) <= 1e-9 * ls * lt &&
        ls > kDrawDumpTiny) {
      VyGeVector3d wn = su.crossProduct(tv);
      wn.normalize();
      if (full)
        out().circleProc2(point(center), radius * ls, wn, su * (1.0 / ls), ext);
      else
        out().circularArcProc(point(center), radius * ls, wn, su * (1.0 / ls), sweep, type, ext);
      return;
    }
    // Clockwise is counter-clockwise about the other side.
    const VyGeVector3d minor = sweep < 0 ? -t : t;
    VyGeEllipArc3d arc = full ? VyGeEllipArc3d(center, s, minor, radius, radius)
                              : VyGeEllipArc3d(center, s, minor, radius, radius, 0.0,
                                               std::fabs(sweep));
    arc.transformBy(world());
    out().ellipArcProc(arc, nullptr, type, ext);
  }

  // The text basis: u along the baseline, v up, scaled by the height and width factor, sheared
  // by the obliquing angle (within 85 degrees).
  static void textBasis(const VyGeVector3d& normal, const VyGeVector3d& dir, double h, double w,
                        double a, bool backward, bool upsideDown, VyGeVector3d& u,
                        VyGeVector3d& v) {
    if (std::fabs(h) <= kDrawDumpTiny) {
      h = 1.1e-10;
      w = 1.0;
    } else if (std::fabs(w) <= kDrawDumpTiny) {
      w = 1.0;
    }
    u = dir;
    if (!u.isZeroLength())
      u.normalize();
    v = normal.crossProduct(dir);
    if (!v.isZeroLength())
      v.normalize();
    v = v * h;
    u = u * (h * w);
    if (backward)
      u = -u;
    if (upsideDown)
      v = -v;
    const double limit = 1.4835298641951802;
    if (std::fabs(a) > kDrawDumpTiny && (a <= limit || 2 * M_PI - a <= limit))
      v = v + u * (std::tan(a) / w);
  }

  VyGeVector3d m_extrusion;
};

// ---- Vectorizer ---------------------------------------------------------------------------------

DrawDumpVectorizer::DrawDumpVectorizer(VyGiContext* context, VyGiConveyorGeometry* output)
    : m_context(context ? context : vyGiDummyContext()), m_output(output),
      m_geometry(new Geometry(*this)) {}

DrawDumpVectorizer::~DrawDumpVectorizer() { delete m_geometry; }

bool DrawDumpVectorizer::regenAbort() const { return m_context->isReservedMode(); }
VyGiSubEntityTraits& DrawDumpVectorizer::subEntityTraits() const { return m_traits; }
VyGiGeometry& DrawDumpVectorizer::rawGeometry() const {
  const_cast<DrawDumpVectorizer*>(this)->m_geometryAsked = true;
  return *m_geometry;
}
VyGiWorldGeometry& DrawDumpVectorizer::geometry() const {
  const_cast<DrawDumpVectorizer*>(this)->m_geometryAsked = true;
  return *m_geometry;
}
uint32_t DrawDumpVectorizer::numberOfIsolines() const { return m_context->numberOfIsolines(); }

const VyGiSubEntityTraitsData& DrawDumpVectorizer::effectiveTraits() const {
  refreshEffectiveTraits();
  return m_effective;
}

const VyGiSubEntityTraitsData&
DrawDumpVectorizer::setEffectiveTraits(const VyGiSubEntityTraitsData& t, const VyGeVector3d*) {
  m_traits.setTrueColor(t.color);
  m_traits.setFillType(t.fillType);
  m_traits.setLayer(t.layer);
  m_traits.setLineType(t.lineType);
  m_traits.setLineTypeScale(t.lineTypeScale);
  m_traits.setLineWeight(t.lineWeight);
  m_traits.setPlotStyleName(t.plotStyleNameType, t.plotStyleNameId);
  m_traits.setMaterial(t.material);
  m_traits.setThickness(t.thickness);
  m_traits.setTransparency(t.transparency);
  m_traits.setDrawFlags(t.drawFlags);
  return effectiveTraits();
}

bool DrawDumpVectorizer::effectivelyVisible() const {
  return effectiveTraits().visibilityFlags == 0;
}

const VyGiDrawable* DrawDumpVectorizer::currentDrawable() const {
  return m_current ? m_current->drawable : nullptr;
}
const VyGiViewport& DrawDumpVectorizer::giViewport() const { return drawDumpViewport(); }
const VyGiDeviation& DrawDumpVectorizer::giDeviation() const { return drawDumpNoDeviation(); }
const VyGiDeviation& DrawDumpVectorizer::modelDeviation() const { return drawDumpNoDeviation(); }
const VyGiDeviation& DrawDumpVectorizer::eyeDeviation() const { return drawDumpNoDeviation(); }
void DrawDumpVectorizer::getModelToWorldTransform(VyGeMatrix3d& m) const {
  m_geometry->getModelToWorldTransform(m);
}
void DrawDumpVectorizer::getWorldToModelTransform(VyGeMatrix3d& m) const {
  m_geometry->getWorldToModelTransform(m);
}

void DrawDumpVectorizer::draw(const VyGiDrawable* drawable) {
  m_current = nullptr;
  m_resetTraits = true;
  drawNested(drawable);
}

uint32_t DrawDumpVectorizer::setAttributes(const VyGiDrawable* drawable) {
  if (m_resetTraits) {
    m_resetTraits = false;
    m_traits.reset();
  } else {
    // What belongs to one drawable only does not carry over to the next.
    m_traits.setSelectionFlags(0);
    m_traits.setSelectionGeom(false);
    m_traits.setSectionable(false);
    m_traits.setFillType(VyGiSubEntityTraits::kFillNever);
    m_traits.setLineStyleModifiers(nullptr);
    m_traits.setPlotStyleName(m_traits.plotStyleNameType(), nullptr);
    m_traits.setDrawFlags(m_traits.drawFlags() & 0x102F00A5u);
    if (m_traits.extraFlags() > 31)
      m_traits.setExtraFlags(m_traits.extraFlags() & 0x1F);
  }
  return drawable->setAttributes(&m_traits);
}

bool DrawDumpVectorizer::checkDrawableVisible(uint32_t flags) {
  if (flags & kDrawDumpHidden)
    return false;
  const VyGiSubEntityTraitsData& t = effectiveTraits();
  if (t.visibilityFlags & 0x2)
    return false;
  if (flags & (kDrawDumpExemptFromLayerOff | kDrawDumpContentsByBlock))
    return true;
  return (t.visibilityFlags & 0x1) == 0;
}

void DrawDumpVectorizer::drawNested(const VyGiDrawable* drawable) {
  if (!drawable || regenAbort())
    return;
  Nesting desc;
  desc.parent = m_current;
  desc.drawable = drawable;
  m_current = &desc;
  struct Restore {
    DrawDumpVectorizer& v;
    const Nesting* parent;
    ~Restore() { v.m_current = parent; }
  } restore{*this, desc.parent};

  uint32_t flags = 0;
  if (desc.parent && (desc.parent->flags & kDrawDumpContentsByBlock)) {
    // The contents of a block reference: its traits, resolved, stand for "by block".
    const VyGiSubEntityTraitsData savedSet = m_traits.data();
    const VyGiSubEntityTraitsData savedEffective = m_effective;
    const VyGiSubEntityTraitsData* savedByBlock = m_byBlock;
    VyGiSubEntityTraitsData byBlock = savedSet;
    affectTraits(m_byBlock, byBlock);
    m_byBlock = &byBlock;
    try {
      flags = setAttributes(drawable);
      desc.flags = flags;
      if (checkDrawableVisible(flags))
        doDraw(drawable);
    } catch (...) {
      m_byBlock = savedByBlock;
      throw;
    }
    m_byBlock = savedByBlock;
    m_traits.reset();
    const VyGiSubEntityTraitsData& d = savedSet;
    m_traits.setTrueColor(d.color);
    m_traits.setLayer(d.layer);
    m_traits.setLineType(d.lineType);
    m_traits.setLineTypeScale(d.lineTypeScale);
    m_traits.setLineWeight(d.lineWeight);
    m_traits.setThickness(d.thickness);
    m_traits.setPlotStyleName(d.plotStyleNameType, d.plotStyleNameId);
    m_traits.setMaterial(d.material);
    m_traits.setTransparency(d.transparency);
    m_traits.setDrawFlags(d.drawFlags);
    m_traits.setExtraFlags(d.extraFlags);
    m_traits.setFillType(d.fillType);
    m_effective = savedEffective;
    m_traits.clearChangedFlags();
  } else {
    flags = setAttributes(drawable);
    desc.flags = flags;
    if (checkDrawableVisible(flags))
      doDraw(drawable);
  }
  if (m_lastFlags & kDrawDumpContentsByBlock)
    m_resetTraits = true;
  m_lastFlags = flags;
}

// World draw only: a viewport pass needs a view.
void DrawDumpVectorizer::doDraw(const VyGiDrawable* drawable) {
  const bool asked = m_geometryAsked;
  const size_t depth = m_transforms.size();
  m_geometryAsked = false;
  bool skipped = false;
  try {
    drawable->worldDraw(this);
  } catch (const VyError& e) {
    m_geometryAsked = m_geometryAsked || asked;
    if (e.code() != eNotImplementedYet)
      throw;
    m_transforms.resize(depth);
    skipped = true;
  }
  skipped = skipped || !m_geometryAsked;
  m_geometryAsked = m_geometryAsked || asked;
  if (skipped && m_skipNotice)
    m_skipNotice(drawable);
}

void DrawDumpVectorizer::refreshEffectiveTraits() const {
  if (m_traits.changedFlags() == 0)
    return;
  m_effective = m_traits.data();
  const_cast<DrawDumpVectorizer*>(this)->affectTraits(m_byBlock, m_effective);
  m_traits.clearChangedFlags();
}

bool DrawDumpVectorizer::beginPrimitive() {
  if (!effectivelyVisible() || regenAbort())
    return false;
  ++m_primitives;
  return true;
}

const DrawDumpLayerTraits& DrawDumpVectorizer::layerTraits(VyDbStub* layerId) {
  auto found = m_layers.find(layerId);
  if (found != m_layers.end())
    return found->second;
  DrawDumpLayerTaker taker;
  if (layerId) {
    if (VySmartPtr<VyGiDrawable> layer = m_context->openDrawable(layerId))
      taker.traits.flags = layer->setAttributes(&taker);
  }
  return m_layers.emplace(layerId, taker.traits).first->second;
}

uint32_t DrawDumpVectorizer::materialFlags(VyDbStub* materialId) {
  if (!materialId)
    return 0;
  auto found = m_materials.find(materialId);
  if (found != m_materials.end())
    return found->second;
  uint32_t flags = 0;
  if (VySmartPtr<VyGiDrawable> material = m_context->openDrawable(materialId))
    flags = material->setAttributes(nullptr);
  m_materials.emplace(materialId, flags);
  return flags;
}

void DrawDumpVectorizer::affectTraits(const VyGiSubEntityTraitsData* byBlock,
                                      VyGiSubEntityTraitsData& t) {
  constexpr uint32_t kMaterialByBlock = 0x20000, kMaterialByLayer = 0x40000;
  const bool plot = m_context->isPlotGeneration();
  auto layerFlags = [&]() {
    const uint32_t f = layerTraits(t.layer).flags;
    t.visibilityFlags = uint16_t(
        ((f & kDrawDumpLayerFrozen) || (!(f & kDrawDumpLayerPlottable) && plot) ? 0x2 : 0) |
        ((f & kDrawDumpLayerOff) ? 0x1 : 0));
    return f;
  };
  uint32_t f = layerFlags();
  uint32_t mf = materialFlags(t.material);
  const VyCmEntityColor foreground = VyCmEntityColor::fromRawWord(0xC5000000u);
  if (byBlock) {
    const uint32_t e = byBlock->extraFlags;
    if (((e & 0x10) || !(e & 0x20)) && ((f & kDrawDumpLayerZero) || (e & 0x10))) {
      t.layer = byBlock->layer;
      f = layerFlags();
    }
  }
  const uint32_t e = byBlock ? byBlock->extraFlags : 0;
  auto isByBlockColor = [](const VyCmEntityColor& c) {
    return c.isByBlock() || (c.isByACI() && c.colorIndex() == VyCmEntityColor::kACIbyBlock);
  };
  if (isByBlockColor(t.color) || (e & 0x1))
    t.color = byBlock ? byBlock->color : foreground;
  if ((t.drawFlags & 0x8000) && (isByBlockColor(t.secondaryColor) || (e & 0x1)))
    t.secondaryColor = byBlock ? byBlock->secondaryColor : foreground;
  if (t.lineWeight == -2 || (e & 0x2))
    t.lineWeight = byBlock ? byBlock->lineWeight : -3;
  if (t.plotStyleNameType == 1) {
    t.plotStyleNameType = byBlock ? byBlock->plotStyleNameType : 2;
    t.plotStyleNameId = byBlock ? byBlock->plotStyleNameId : nullptr;
  }
  if ((mf & kMaterialByBlock) && byBlock) {
    t.material = byBlock->material;
    mf = materialFlags(t.material);
  }
  if (!t.mapper && byBlock && byBlock->mapper)
    t.mapper = byBlock->mapper;
  if ((t.transparency >> 24) == kDrawDumpByBlockTransparency)
    t.transparency = byBlock ? byBlock->transparency : kDrawDumpDefaultTransparency;

  const DrawDumpLayerTraits& L = layerTraits(t.layer);
  auto isByLayerColor = [](const VyCmEntityColor& c) {
    return c.isByLayer() || (c.isByACI() && c.colorIndex() == VyCmEntityColor::kACIbyLayer);
  };
  if (isByLayerColor(t.color))
    t.color = L.color;
  if ((t.drawFlags & 0x8000) && isByLayerColor(t.secondaryColor))
    t.secondaryColor = L.color;
  if (t.lineWeight == -1)
    t.lineWeight = L.lineWeight == -1 ? -3 : L.lineWeight;
  if (t.lineWeight == -3)
    t.lineWeight = int32_t(m_context->hostOptions());
  if (t.plotStyleNameType == 0) {
    t.plotStyleNameType = L.plotStyleNameType;
    t.plotStyleNameId = L.plotStyleNameId;
  }
  if (mf & kMaterialByLayer)
    t.material = L.material;
  if ((t.transparency >> 24) == 0)
    t.transparency = L.transparency;
}
