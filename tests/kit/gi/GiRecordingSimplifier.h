#pragma once
// A geometry simplifier for tests that records what reaches a chosen set of its operations. A
// recorded operation ends there unless its name is in `forward`, in which case the simplifier's
// own version runs after the record is made. polylineOut records the base marker in `marker`.
#include <set>
#include <string>
#include <vector>

#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "tests/kit/gi/GiRecordingSink.h"

class GiRecordingSimplifier : public VyGiGeometrySimplifier {
public:
  std::vector<GiSinkCall> calls;
  // Operation names whose own versions run after recording: "polylineProc", "polygonProc",
  // "polygonOut", "shellProc", "meshProc", "circularArcProc", "ellipArcProc".
  std::set<std::string> forward;
  // Operation names that run their own versions without being recorded.
  std::set<std::string> quiet;
  // The answer of wideArcOut.
  bool drawsWideArcs = false;
  // Answers passArcsAsCurves with this when set to 0 or 1.
  int arcsAsCurves = -1;
  // With captureTraits, the traits' true colour and draw flags at each record.
  bool captureTraits = false;
  std::vector<VyCmEntityColor> colorAt;
  std::vector<uint32_t> flagsAt;

  void setRenderModeForTest(int32_t mode) { m_renderMode = mode; }

  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const GiSinkCall& c : calls)
      out.push_back(c.op);
    return out;
  }
  std::vector<GiSinkCall> callsOf(const std::string& op) const {
    std::vector<GiSinkCall> out;
    for (const GiSinkCall& c : calls)
      if (c.op == op)
        out.push_back(c);
    return out;
  }

  void polylineOut(int32_t count, const VyGePoint3d* points) override {
    GiSinkCall& c = add("polylineOut");
    c.points.assign(points, points + count);
    c.marker = baseSubEntMarker();
  }
  using VyGiGeometrySimplifier::polylineOut;
  void polygonOut(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) override {
    GiSinkCall& c = add("polygonOut");
    c.points.assign(points, points + count);
    setNormal(c, normal);
    if (passes("polygonOut"))
      VyGiGeometrySimplifier::polygonOut(count, points, normal);
  }
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t marker) override {
    m_sink.polylineProc(count, points, normal, extrusion, marker);
    take("polylineProc");
    if (passes("polylineProc"))
      VyGiGeometrySimplifier::polylineProc(count, points, normal, extrusion, marker);
  }
  void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                   const VyGeVector3d* extrusion) override {
    m_sink.polygonProc(count, points, normal, extrusion);
    take("polygonProc");
    if (passes("polygonProc"))
      VyGiGeometrySimplifier::polygonProc(count, points, normal, extrusion);
  }
  void shellProc(int32_t count, const VyGePoint3d* vertices, int32_t faceListSize,
                 const int32_t* faceList, const VyGiEdgeData* edges, const VyGiFaceData* faces,
                 const VyGiVertexData* verts) override {
    m_sink.shellProc(count, vertices, faceListSize, faceList, edges, faces, verts);
    GiSinkCall& c = take("shellProc");
    if (faces && faces->normals)
      setNormal(c, faces->normals);
    if (passes("shellProc"))
      VyGiGeometrySimplifier::shellProc(count, vertices, faceListSize, faceList, edges, faces,
                                        verts);
  }
  void meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                const VyGiEdgeData* edges, const VyGiFaceData* faces,
                const VyGiVertexData* verts) override {
    m_sink.meshProc(rows, columns, vertices, edges, faces, verts);
    GiSinkCall& c = take("meshProc");
    if (faces && faces->selectionMarkers)
      c.faceList.assign(faces->selectionMarkers, faces->selectionMarkers + (rows - 1));
    if (passes("meshProc"))
      VyGiGeometrySimplifier::meshProc(rows, columns, vertices, edges, faces, verts);
  }
  void circularArcProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                       const VyGeVector3d& start, double sweep, VyGiArcType type,
                       const VyGeVector3d* extrusion) override {
    m_sink.circularArcProc(center, radius, normal, start, sweep, type, extrusion);
    take("circularArcProc");
    if (passes("circularArcProc"))
      VyGiGeometrySimplifier::circularArcProc(center, radius, normal, start, sweep, type,
                                              extrusion);
  }
  using VyGiGeometrySimplifier::circularArcProc;
  void ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* ends, VyGiArcType type,
                    const VyGeVector3d* extrusion) override {
    m_sink.ellipArcProc(arc, ends, type, extrusion);
    take("ellipArcProc");
    if (passes("ellipArcProc"))
      VyGiGeometrySimplifier::ellipArcProc(arc, ends, type, extrusion);
  }
  bool wideArcOut(const VyGeCircArc3d& arc, double width) override {
    GiSinkCall& c = add("wideArcOut");
    c.center = arc.center();
    c.radius = arc.radius();
    c.sweep = width;
    return drawsWideArcs;
  }
  bool passArcsAsCurves(uint32_t flags) const override {
    return arcsAsCurves < 0 ? VyGiGeometrySimplifier::passArcsAsCurves(flags) : arcsAsCurves == 1;
  }

  // Widened for tests.
  using VyGiGeometrySimplifier::joinWideLines;
  using VyGiGeometrySimplifier::wideArcOutline;
  using VyGiGeometrySimplifier::wideSegmentCorners;

private:
  // Fills the records of the operations that the plain recording sink knows.
  GiRecordingSink m_sink;
  GiSinkCall m_unrecorded;
  GiSinkCall& take(const char* op) {
    GiSinkCall& c = add(op);
    const std::string name = c.op;
    c = m_sink.calls.back();
    c.op = name;
    m_sink.calls.clear();
    return c;
  }
  bool passes(const char* op) const { return forward.count(op) || quiet.count(op); }
  GiSinkCall& add(const char* op) {
    if (quiet.count(op)) {
      m_unrecorded = GiSinkCall();
      return m_unrecorded;
    }
    if (captureTraits && traits()) {
      colorAt.push_back(traits()->trueColor());
      flagsAt.push_back(traits()->drawFlags());
    }
    calls.emplace_back();
    calls.back().op = op;
    return calls.back();
  }
  static void setNormal(GiSinkCall& c, const VyGeVector3d* normal) {
    c.hasNormal = normal != nullptr;
    if (normal)
      c.normal = *normal;
  }
};
