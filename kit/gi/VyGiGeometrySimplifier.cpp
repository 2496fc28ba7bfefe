#include "kit/gi/VyGiGeometrySimplifier.h"

#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiGeometrySimplifierImpl.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiViewport.h"
#include "kit/runtime/VyGsView.h"

namespace {

constexpr uint32_t kDrawFlagSecondaryFill = 0x8000;
constexpr uint32_t kDrawFlagFillEdges = 0x100000;
constexpr uint32_t kDrawFlagPolygonOutput = 0x800000;
constexpr uint32_t kDrawFlagFillWhenFillModeOff = 0x2000000;
constexpr uint32_t kDrawFlagWireframeFill = 0x10;
constexpr uint32_t kDrawFlagNoShellEdges = 0x8;
constexpr uint32_t kDrawFlagHiddenNoEdges = 0x1000000;

// Puts the previous base marker back on every exit.
class SimplifierMarkerScope {
public:
  SimplifierMarkerScope(int32_t& marker, int32_t value) : m_marker(marker), m_saved(marker) {
    m_marker = value;
  }
  ~SimplifierMarkerScope() { m_marker = m_saved; }
  SimplifierMarkerScope(const SimplifierMarkerScope&) = delete;
  SimplifierMarkerScope& operator=(const SimplifierMarkerScope&) = delete;

private:
  int32_t& m_marker;
  int32_t m_saved;
};

bool simplifierHasLength(const VyGeVector3d* extrusion) {
  return extrusion && !extrusion->isZeroLength(gTol);
}

} // namespace

VyGiArcWidthEval::VyGiArcWidthEval(const VyArray<VyGePoint3d>& points, double startWidth,
                                   double endWidth, double radius, const VyGePoint3d& center)
    : m_points(points), m_firstFactor(startWidth * 0.5 / radius), m_factorStep(0.0),
      m_center(center) {
  if (points.length() > 1)
    m_factorStep = (endWidth - startWidth) * 0.5 / radius / double(points.length() - 1);
}

VyGeVector3d VyGiArcWidthEval::offsetAt(uint32_t sampleIndex) const {
  if (sampleIndex >= m_points.length())
    throw VyError_InvalidIndex();
  return (m_points[sampleIndex] - m_center) * (m_firstFactor + double(sampleIndex) * m_factorStep);
}

VyGiGeometrySimplifier::VyGiGeometrySimplifier() { m_deviations.resize(5, 0.0); }

VyGiGeometrySimplifier::~VyGiGeometrySimplifier() = default;

void VyGiGeometrySimplifier::setDrawContext(VyGiConveyorContext* context) {
  m_pDrawCtx = context;
  m_renderMode = 0;
  if (!context) {
    m_pTraits = nullptr;
    return;
  }
  if (VyGsView* view = context->gsView())
    m_renderMode = int32_t(view->mode());
  m_pTraits = &context->subEntityTraits();
  if (context->giContext().fillMode())
    m_simplFlags &= ~uint32_t(kFillModeOff);
  else
    m_simplFlags |= kFillModeOff;
}

void VyGiGeometrySimplifier::setDeviation(const VyGiDeviation* deviation) {
  m_pDeviation = deviation;
}

void VyGiGeometrySimplifier::setDeviation(const VyArray<double>& deviations) {
  m_deviations = deviations;
  m_pDeviation = nullptr;
}

double VyGiGeometrySimplifier::deviation(int32_t kind, const VyGePoint3d& pointOnCurve) const {
  if (m_pDeviation)
    return m_pDeviation->deviation(kind, pointOnCurve);
  if (kind < 0 || uint32_t(kind) >= m_deviations.length())
    throw VyError_InvalidIndex();
  return m_deviations[uint32_t(kind)];
}

void VyGiGeometrySimplifier::setVertexData(int32_t count, const VyGePoint3d* vertices,
                                           const VyGiVertexData* data) {
  m_nVertexCount = count;
  m_pVertexList = vertices;
  m_pVertexData = data;
}

bool VyGiGeometrySimplifier::decideFill(bool& drawEdges, bool& secondary) const {
  drawEdges = true;
  secondary = false;
  if (!m_pDrawCtx)
    return false;
  const VyGiSubEntityTraitsData& traits = m_pDrawCtx->effectiveTraits();
  const uint32_t flags = m_renderMode == -1 ? 0u : traits.drawFlags;
  const bool always = traits.fillType == VyGiSubEntityTraits::kFillAlways;
  if (flags & (kDrawFlagSecondaryFill | kDrawFlagFillEdges)) {
    const bool fill = always;
    if (flags & kDrawFlagSecondaryFill) {
      drawEdges = !fill;
      secondary = fill;
    } else {
      drawEdges = !(m_renderMode == 0 && fill);
    }
    return fill;
  }
  switch (m_renderMode) {
  case 0:
    if (always && (!(m_simplFlags & kFillModeOff) || (flags & kDrawFlagFillWhenFillModeOff))) {
      drawEdges = false;
      return true;
    }
    return false;
  case 1:
    if ((flags & kDrawFlagWireframeFill) && always) {
      drawEdges = false;
      return true;
    }
    return false;
  case 2:
    return !(flags & kDrawFlagWireframeFill) && always;
  case 3:
  case 4:
    drawEdges = !always;
    return always;
  case 5:
  case 6:
    return always;
  default:
    return false;
  }
}

bool VyGiGeometrySimplifier::decideFill() const {
  bool drawEdges = false, secondary = false;
  return decideFill(drawEdges, secondary);
}

bool VyGiGeometrySimplifier::decideShellFill(bool& drawEdges, bool& secondary) const {
  drawEdges = true;
  secondary = false;
  VyGiSubEntityTraits* traits = m_pTraits;
  if (!traits && m_pDrawCtx)
    traits = &m_pDrawCtx->subEntityTraits();
  const uint32_t flags = traits ? traits->drawFlags() : 0u;
  if (flags & (kDrawFlagSecondaryFill | kDrawFlagFillEdges | kDrawFlagPolygonOutput))
    return decideFill(drawEdges, secondary);
  switch (m_renderMode) {
  case 0:
    return decideFill(drawEdges, secondary);
  case 1:
    drawEdges = !(flags & kDrawFlagNoShellEdges);
    return (flags & kDrawFlagWireframeFill) != 0;
  case 2:
    drawEdges = !(flags & (kDrawFlagHiddenNoEdges | kDrawFlagNoShellEdges));
    return !(flags & kDrawFlagWireframeFill);
  case 3:
  case 4:
    drawEdges = (flags & kDrawFlagWireframeFill) && !(flags & kDrawFlagNoShellEdges);
    return true;
  case 5:
  case 6:
    drawEdges = !(flags & kDrawFlagNoShellEdges);
    return true;
  default:
    return false;
  }
}

bool VyGiGeometrySimplifier::decideShellFill() const {
  bool drawEdges = false, secondary = false;
  return decideShellFill(drawEdges, secondary);
}

void VyGiGeometrySimplifier::polylineProc(int32_t count, const VyGePoint3d* points,
                                          const VyGeVector3d* normal, const VyGeVector3d* extrusion,
                                          int32_t baseSubEntMarker) {
  if (count <= 0 || !points)
    return;
  if (!simplifierHasLength(extrusion)) {
    SimplifierMarkerScope marker(m_baseSubEntMarker, baseSubEntMarker);
    polylineOut(count, points);
    return;
  }
  if (count == 1 || (count == 2 && points[0].isEqualTo(points[1], gTol))) {
    const VyGePoint3d segment[2] = {points[0], points[0] + *extrusion};
    polylineOut(2, segment);
    return;
  }
  VyArray<VyGePoint3d> grid;
  grid.resize(uint32_t(count) * 2u);
  VyGePoint3d* out = grid.asArrayPtr();
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = points[i];
    out[2 * i + 1] = points[i] + *extrusion;
  }
  meshProc(count, 2, out, nullptr, nullptr, nullptr);
}

void VyGiGeometrySimplifier::polygonProc(int32_t count, const VyGePoint3d* points,
                                         const VyGeVector3d* normal,
                                         const VyGeVector3d* extrusion) {
  if (count <= 0 || !points)
    return;
  VyGiDrawFlagsScope polygonFlag(m_pDrawCtx, m_pTraits, kDrawFlagPolygonOutput);
  if (!simplifierHasLength(extrusion)) {
    const uint32_t flags = m_pTraits ? m_pTraits->drawFlags() : 0u;
    if ((flags & kDrawFlagSecondaryFill) && decideFill() && m_renderMode != 2) {
      {
        // The fill takes the secondary colour; the outline keeps the primary one.
        const VyCmEntityColor primary = m_pTraits->trueColor();
        m_pTraits->setTrueColor(m_pTraits->secondaryTrueColor());
        if (m_pDrawCtx)
          m_pDrawCtx->onTraitsModified();
        struct Restore {
          VyGiGeometrySimplifier& s;
          VyCmEntityColor color;
          ~Restore() {
            s.m_pTraits->setTrueColor(color);
            if (s.m_pDrawCtx)
              s.m_pDrawCtx->onTraitsModified();
          }
        } restore{*this, primary};
        polygonOut(count, points, normal);
      }
      VyArray<VyGePoint3d> outline;
      outline.resize(uint32_t(count) + 1u);
      for (int32_t i = 0; i < count; ++i)
        outline[uint32_t(i)] = points[i];
      outline[uint32_t(count)] = points[0];
      polylineOut(count + 1, outline.asArrayPtr());
      return;
    }
    polygonOut(count, points, normal);
    return;
  }
  // A prism: the polygon, the polygon moved by the extrusion, and the sides between them.
  VyArray<VyGePoint3d> vertices;
  vertices.resize(uint32_t(count) * 2u);
  VyGePoint3d* v = vertices.asArrayPtr();
  for (int32_t i = 0; i < count; ++i) {
    v[i] = points[i];
    v[count + i] = points[i] + *extrusion;
  }
  VyArray<int32_t> faces;
  faces.reserve(uint32_t(7 * count + 2));
  faces.append(count);
  for (int32_t i = 0; i < count; ++i)
    faces.append(i);
  faces.append(count);
  for (int32_t i = 2 * count - 1; i >= count; --i)
    faces.append(i);
  for (int32_t i = 0; i + 1 < count; ++i) {
    for (int32_t index : {4, i + 1, i, count + i, count + i + 1})
      faces.append(index);
  }
  for (int32_t index : {4, 0, count - 1, 2 * count - 1, count})
    faces.append(index);
  shellProc(2 * count, v, int32_t(faces.length()), faces.asArrayPtr(), nullptr, nullptr, nullptr);
}

void VyGiGeometrySimplifier::polypointProc(int32_t count, const VyGePoint3d* points,
                                           const VyCmEntityColor* colors,
                                           const uint32_t* transparencies,
                                           const VyGeVector3d* normals,
                                           const VyGeVector3d* extrusions,
                                           const int32_t* subEntMarkers, int32_t) {
  if (count <= 0 || !points)
    return;
  const bool perPointTraits =
      m_pDrawCtx && m_pTraits && (colors || transparencies || subEntMarkers);
  // The per-point traits last only for this primitive.
  struct Saved {
    VyGiGeometrySimplifier* s = nullptr;
    VyCmEntityColor color;
    uint32_t transparency = 0;
    ~Saved() {
      if (!s)
        return;
      s->m_pTraits->setTrueColor(color);
      s->m_pTraits->setTransparency(transparency);
      s->m_pDrawCtx->onTraitsModified();
    }
  } saved;
  if (perPointTraits) {
    saved.color = m_pTraits->trueColor();
    saved.transparency = m_pTraits->transparency();
    saved.s = this;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t marker = -1;
    if (perPointTraits) {
      if (colors)
        m_pTraits->setTrueColor(colors[i]);
      if (transparencies)
        m_pTraits->setTransparency(transparencies[i]);
      if (subEntMarkers)
        m_pTraits->setSelectionMarker(subEntMarkers[i]);
      m_pDrawCtx->onTraitsModified();
    } else if (subEntMarkers && !m_pDrawCtx) {
      marker = subEntMarkers[i];
    }
    const VyGePoint3d dot[2] = {points[i], points[i]};
    polylineProc(2, dot, normals ? &normals[i] : nullptr, extrusions ? &extrusions[i] : nullptr,
                 marker);
  }
}

void VyGiGeometrySimplifier::rowOfDotsProc(int32_t count, const VyGePoint3d& start,
                                           const VyGeVector3d& step) {
  for (int32_t i = 0; i < count; ++i) {
    const VyGePoint3d p = start + step * double(i);
    const VyGePoint3d dot[2] = {p, p};
    polylineProc(2, dot, nullptr, nullptr, -1);
  }
}

void VyGiGeometrySimplifier::polylineOut(int32_t count, const int32_t* vertexIndices) {
  if (count <= 0 || !vertexIndices)
    return;
  m_indexPoints.resize(uint32_t(count));
  VyGePoint3d* out = m_indexPoints.asArrayPtr();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = vertexIndices[i];
    if (index < 0 || index >= m_nVertexCount || !m_pVertexList)
      throw VyError_InvalidIndex();
    out[i] = m_pVertexList[index];
  }
  polylineOut(count, out);
}

void VyGiGeometrySimplifier::polygonOut(int32_t count, const VyGePoint3d* points,
                                        const VyGeVector3d* normal) {
  if (count <= 0 || !points)
    return;
  if (count <= 2) {
    polylineOut(count, points);
    return;
  }
  if (m_inPolygonRoute) {
    // The face generation came back here: no derived class takes the fill over, so the
    // outline is all that can be drawn.
    VyArray<VyGePoint3d> outline;
    outline.resize(uint32_t(count) + 1u);
    for (int32_t i = 0; i < count; ++i)
      outline[uint32_t(i)] = points[i];
    outline[uint32_t(count)] = points[0];
    polylineOut(count + 1, outline.asArrayPtr());
    return;
  }
  VyArray<int32_t> faces;
  faces.resize(uint32_t(count) + 1u);
  faces[0] = count;
  for (int32_t i = 0; i < count; ++i)
    faces[uint32_t(i) + 1u] = i;
  VyGiFaceData faceData;
  faceData.normals = normal;
  struct Route {
    bool& flag;
    explicit Route(bool& f) : flag(f) { flag = true; }
    ~Route() { flag = false; }
  } route(m_inPolygonRoute);
  shellProc(count, points, count + 1, faces.asArrayPtr(), nullptr, normal ? &faceData : nullptr,
            nullptr);
}

bool VyGiGeometrySimplifier::passArcsAsCurves(uint32_t drawContextFlags) const {
  return (drawContextFlags & kVyGiDrawContextArcsAsCurves) != 0;
}

VyGeLineSeg2d& VyGiGeometrySimplifier::tempLineSeg2d(int index) {
  if (index < 0 || index >= 3)
    throw VyError_InvalidIndex();
  if (!m_lineSegs[index])
    m_lineSegs[index] = std::make_unique<VyGeLineSeg2d>();
  return *m_lineSegs[index];
}

VyGeLine2d& VyGiGeometrySimplifier::tempLine2d(int index) {
  if (index < 0 || index >= 4)
    throw VyError_InvalidIndex();
  if (!m_lines[index])
    m_lines[index] = std::make_unique<VyGeLine2d>();
  return *m_lines[index];
}

VyGeCircArc2d& VyGiGeometrySimplifier::tempCircArc2d() {
  if (!m_circArc2d)
    m_circArc2d = std::make_unique<VyGeCircArc2d>();
  return *m_circArc2d;
}

VyGeCircArc3d& VyGiGeometrySimplifier::tempCircArc3d() {
  if (!m_circArc3d)
    m_circArc3d = std::make_unique<VyGeCircArc3d>();
  return *m_circArc3d;
}

VyGeEllipArc3d& VyGiGeometrySimplifier::tempEllipArc3d() {
  if (!m_ellipArc3d)
    m_ellipArc3d = std::make_unique<VyGeEllipArc3d>();
  return *m_ellipArc3d;
}
