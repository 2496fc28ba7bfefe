#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiTestSupport.h"

namespace {

struct Output {
  bool polygon = false; // else a polyline
  std::vector<VyGePoint3d> points;
  VyCmEntityColor color;
  bool hasNormal = false;
  VyGeVector3d normal;
  // The vertex normals the simplifier held when the output came.
  bool vertexNormals = false;
  std::vector<int32_t> edges; // of indexedPolygonOut
};

// A device-like simplifier: polygons and polylines are recorded with the colour they got.
class RecordingSimplifier : public VyGiGeometrySimplifier {
public:
  using VyGiGeometrySimplifier::polylineOut;
  std::vector<Output> out;
  std::vector<std::vector<int32_t>> shellFaceLists;
  std::vector<std::vector<uint8_t>> shellEdgeVisibility;
  bool recordShells = false;

  void polylineOut(int32_t count, const VyGePoint3d* points) override {
    out.push_back(record(false, count, points, nullptr));
  }
  void polygonOut(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) override {
    out.push_back(record(true, count, points, normal));
  }
  void indexedPolygonOut(const int32_t* face, const int32_t* edges,
                         const VyGeVector3d* normal) override {
    VyGiGeometrySimplifier::indexedPolygonOut(face, edges, normal);
    out.back().edges.assign(edges, edges + face[0]);
  }
  void shellProc(int32_t count, const VyGePoint3d* vertices, int32_t size, const int32_t* list,
                 const VyGiEdgeData* edges, const VyGiFaceData* faces,
                 const VyGiVertexData* verts) override {
    if (recordShells) {
      shellFaceLists.emplace_back(list, list + size);
      std::vector<uint8_t> visibility;
      if (edges && edges->visibility)
        for (int32_t i = 0; i < size / 5 * 4; ++i)
          visibility.push_back(edges->visibility[i]);
      shellEdgeVisibility.push_back(visibility);
      return;
    }
    VyGiGeometrySimplifier::shellProc(count, vertices, size, list, edges, faces, verts);
  }

  std::vector<Output> polygons() const { return only(true); }
  std::vector<Output> polylines() const { return only(false); }

private:
  Output record(bool polygon, int32_t count, const VyGePoint3d* points,
                const VyGeVector3d* normal) const {
    Output o;
    o.polygon = polygon;
    o.points.assign(points, points + count);
    o.color = traits() ? traits()->trueColor() : VyCmEntityColor();
    o.hasNormal = normal != nullptr;
    if (normal)
      o.normal = *normal;
    o.vertexNormals = vertexData() && vertexData()->normals;
    return o;
  }
  std::vector<Output> only(bool polygon) const {
    std::vector<Output> r;
    for (const Output& o : out)
      if (o.polygon == polygon)
        r.push_back(o);
    return r;
  }
};

VyCmEntityColor rgb(uint8_t r, uint8_t g, uint8_t b) {
  VyCmEntityColor c;
  c.setRGB(r, g, b);
  return c;
}

class GiSimplifierShells : public ::testing::Test {
protected:
  GiFakeConveyorContext context;
  GiFakeGsView view;
  RecordingSimplifier simplifier;

  // Binds the simplifier in a render mode; faces are filled.
  void bind(int32_t mode) {
    view.renderMode = VyGsView::RenderMode(mode);
    context.view = &view;
    context.traits.setFillType(VyGiSubEntityTraits::kFillAlways);
    simplifier.setDrawContext(&context);
  }
};

double triangleArea(const Output& o) {
  return 0.5 * (o.points[1] - o.points[0]).crossProduct(o.points[2] - o.points[0]).length();
}

double totalArea(const std::vector<Output>& triangles) {
  double sum = 0;
  for (const Output& t : triangles)
    sum += triangleArea(t);
  return sum;
}

bool sameTriangle(const Output& o, const VyGePoint3d& a, const VyGePoint3d& b,
                  const VyGePoint3d& c) {
  if (o.points.size() != 3)
    return false;
  std::vector<VyGePoint3d> want = {a, b, c};
  for (const VyGePoint3d& p : o.points) {
    auto it = std::find_if(want.begin(), want.end(), [&](const VyGePoint3d& q) { return q == p; });
    if (it == want.end())
      return false;
    want.erase(it);
  }
  return true;
}

TEST_F(GiSimplifierShells, SingleRowOrColumnMeshesHaveNoFaces) {
  bind(VyGsView::kFlatShadedWithWireframe);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
  simplifier.meshProc(1, 4, pts, nullptr, nullptr, nullptr);
  EXPECT_TRUE(simplifier.polygons().empty());
  // The grid of one row is that row as one polyline.
  ASSERT_EQ(simplifier.polylines().size(), 1u);
  EXPECT_EQ(simplifier.polylines()[0].points, std::vector<VyGePoint3d>(pts, pts + 4));

  simplifier.out.clear();
  simplifier.meshProc(4, 1, pts, nullptr, nullptr, nullptr);
  EXPECT_TRUE(simplifier.polygons().empty());
  EXPECT_FALSE(simplifier.polylines().empty());
}

TEST_F(GiSimplifierShells, MeshCellsBecomeTwoTrianglesEach) {
  bind(VyGsView::kFlatShaded);
  // 3 x 3 grid, unit cells.
  std::vector<VyGePoint3d> pts;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      pts.emplace_back(c, r, 0);
  simplifier.meshProc(3, 3, pts.data(), nullptr, nullptr, nullptr);
  const auto tris = simplifier.polygons();
  ASSERT_EQ(tris.size(), 8u);
  // The first cell: (q0, q1, q2) then (q3, q2, q1).
  EXPECT_EQ(tris[0].points, (std::vector<VyGePoint3d>{pts[0], pts[1], pts[3]}));
  EXPECT_EQ(tris[1].points, (std::vector<VyGePoint3d>{pts[4], pts[3], pts[1]}));
  EXPECT_NEAR(totalArea(tris), 4.0, 1e-12);
}

TEST_F(GiSimplifierShells, FaceWithHoleGoesToTheTessellator) {
  bind(VyGsView::kFlatShaded);
  const VyGePoint3d pts[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                              {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  const int32_t faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  simplifier.shellProc(8, pts, 10, faces, nullptr, nullptr, nullptr);
  const auto tris = simplifier.polygons();
  ASSERT_GT(tris.size(), 2u);
  for (const Output& t : tris)
    ASSERT_EQ(t.points.size(), 3u);
  EXPECT_NEAR(totalArea(tris), 12.0, 1e-9);
  // Nothing covers the hole's middle.
  for (const Output& t : tris) {
    const VyGePoint3d c((t.points[0].x + t.points[1].x + t.points[2].x) / 3,
                        (t.points[0].y + t.points[1].y + t.points[2].y) / 3, 0);
    EXPECT_FALSE(c.x > 1 && c.x < 3 && c.y > 1 && c.y < 3);
  }
}

TEST_F(GiSimplifierShells, QuadsSplitAlongTheFirstDiagonalOnlyWhenItLiesInside) {
  const struct {
    const char* name;
    VyGePoint3d p[4];
    bool alongP0P2;
    double area;
  } cases[] = {
      {"convex", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, 4.0},
      {"convex tilted in 3D",
       {{0, 0, 0}, {2, 0, 1}, {2, 2, 1}, {0, 2, 0}},
       true,
       4.0 * std::sqrt(1.25)},
      // P1 and P3 on the same side of P0-P2.
      {"dart, P1 and P3 on one side", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3, 1, 0}}, false, 4.0},
      // P1-P3 meets the diagonal's line beyond P2: the tessellator finds the same cut, the one
      // from the reflex corner.
      {"arrowhead notched at P2", {{0, 0, 0}, {4, -2, 0}, {2, 0, 0}, {4, 2, 0}}, true, 4.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simplifier.out.clear();
    bind(VyGsView::kFlatShaded);
    const int32_t face[] = {4, 0, 1, 2, 3};
    simplifier.shellProc(4, c.p, 5, face, nullptr, nullptr, nullptr);
    const auto tris = simplifier.polygons();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_NEAR(totalArea(tris), c.area, 1e-9);
    const bool split = sameTriangle(tris[0], c.p[0], c.p[1], c.p[2]) &&
                       sameTriangle(tris[1], c.p[0], c.p[2], c.p[3]);
    EXPECT_EQ(split, c.alongP0P2);
  }
}

TEST_F(GiSimplifierShells, DegenerateFacesGiveNothing) {
  bind(VyGsView::kFlatShaded);
  const VyGePoint3d line[5] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  const int32_t quad[] = {4, 0, 1, 2, 3};
  const int32_t pentagon[] = {5, 0, 1, 2, 3, 4};
  const int32_t coincident[] = {4, 2, 2, 2, 2};
  simplifier.shellProc(5, line, 5, quad, nullptr, nullptr, nullptr);
  simplifier.shellProc(5, line, 6, pentagon, nullptr, nullptr, nullptr);
  simplifier.shellProc(5, line, 5, coincident, nullptr, nullptr, nullptr);
  EXPECT_TRUE(simplifier.polygons().empty());
}

TEST_F(GiSimplifierShells, ConcaveFacesAndTheirMirrorsCutIntoAsManyTriangles) {
  const struct {
    const char* name;
    std::vector<VyGePoint3d> points;
    double area;
  } cases[] = {
      {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 3.0},
      {"notched", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 1, 0}, {0, 3, 0}}, 8.0},
      {"comb",
       {{0, 0, 0},
        {5, 0, 0},
        {5, 2, 0},
        {4, 2, 0},
        {4, 1, 0},
        {3, 1, 0},
        {3, 2, 0},
        {2, 2, 0},
        {2, 1, 0},
        {1, 1, 0},
        {1, 2, 0},
        {0, 2, 0}},
       8.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.points.size());
    std::vector<int32_t> face = {n};
    for (int32_t i = 0; i < n; ++i)
      face.push_back(i);
    std::vector<VyGePoint3d> mirrored;
    for (const VyGePoint3d& p : c.points)
      mirrored.emplace_back(-p.x, p.y, p.z);

    bind(VyGsView::kFlatShaded);
    simplifier.out.clear();
    simplifier.shellProc(n, c.points.data(), n + 1, face.data(), nullptr, nullptr, nullptr);
    const auto plain = simplifier.polygons();
    simplifier.out.clear();
    simplifier.shellProc(n, mirrored.data(), n + 1, face.data(), nullptr, nullptr, nullptr);
    const auto mirror = simplifier.polygons();

    EXPECT_EQ(plain.size(), size_t(n - 2));
    EXPECT_EQ(mirror.size(), plain.size());
    EXPECT_NEAR(totalArea(plain), c.area, 1e-9);
    EXPECT_NEAR(totalArea(mirror), c.area, 1e-9);
  }
}

TEST_F(GiSimplifierShells, ShadedModesComputeMeshVertexNormals) {
  const struct {
    int32_t mode;
    bool computed;
  } cases[] = {{3, false}, {4, true}, {5, false}, {6, true}};
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    simplifier.out.clear();
    bind(c.mode);
    EXPECT_EQ(simplifier.needsVertexNormals(nullptr), c.computed);
    simplifier.meshProc(2, 2, pts, nullptr, nullptr, nullptr);
    const auto tris = simplifier.polygons();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].vertexNormals, c.computed);
  }

  // Given normals are kept.
  bind(4);
  const VyGeVector3d given[4] = {VyGeVector3d::kXAxis, VyGeVector3d::kXAxis, VyGeVector3d::kXAxis,
                                 VyGeVector3d::kXAxis};
  VyGiVertexData data;
  data.normals = given;
  EXPECT_FALSE(simplifier.needsVertexNormals(&data));
}

TEST_F(GiSimplifierShells, MeshVertexNormalsAreUnitAndWrapClosedMeshes) {
  VyArray<VyGeVector3d> normals;
  // Flat 2 x 3 grid: every normal is the plane's.
  const VyGePoint3d flat[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  VyGiGeometrySimplifier::meshVertexNormals(2, 3, flat, normals);
  ASSERT_EQ(normals.length(), 6u);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_TRUE(normals[i].isParallelTo(VyGeVector3d::kZAxis)) << i;

  // A square tube around z, closed along its columns: the seam vertex gets the normal that
  // points straight out, as a vertex in the middle of a face would.
  std::vector<VyGePoint3d> tube;
  const VyGePoint3d ring[5] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
  for (int r = 0; r < 2; ++r)
    for (const VyGePoint3d& p : ring)
      tube.emplace_back(p.x, p.y, r);
  VyGiGeometrySimplifier::meshVertexNormals(2, 5, tube.data(), normals);
  ASSERT_EQ(normals.length(), 10u);
  const VyGeVector3d seam = normals[0];
  EXPECT_NEAR(seam.length(), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(seam.x), std::fabs(seam.y), 1e-12);
  EXPECT_NEAR(seam.z, 0.0, 1e-12);
  EXPECT_TRUE(seam.isEqualTo(normals[4])) << "both ends of the seam agree";
}

TEST_F(GiSimplifierShells, SecondaryColourFillsFacesAndPrimaryDrawsEdges) {
  bind(VyGsView::k2DOptimized);
  const VyCmEntityColor primary = rgb(10, 20, 30);
  const VyCmEntityColor secondary = rgb(200, 100, 0);
  context.traits.setTrueColor(primary);
  context.traits.setSecondaryTrueColor(secondary);
  context.traits.setDrawFlags(0x8000);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int32_t face[] = {4, 0, 1, 2, 3};
  simplifier.shellProc(4, pts, 5, face, nullptr, nullptr, nullptr);
  const auto tris = simplifier.polygons();
  const auto lines = simplifier.polylines();
  ASSERT_EQ(tris.size(), 2u);
  ASSERT_FALSE(lines.empty());
  for (const Output& t : tris)
    EXPECT_EQ(t.color, secondary);
  for (const Output& l : lines)
    EXPECT_EQ(l.color, primary);
  EXPECT_EQ(context.traits.trueColor(), primary);
  // Faces come first, in the secondary colour.
  EXPECT_TRUE(simplifier.out.front().polygon);
}

TEST_F(GiSimplifierShells, BadIndicesAreRefused) {
  bind(VyGsView::kFlatShaded);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const struct {
    const char* name;
    std::vector<int32_t> faces;
  } cases[] = {
      {"triangle index equal to the count", {3, 0, 1, 4}},
      {"quad index negative", {4, 0, 1, 2, -1}},
      {"hole index beyond", {4, 0, 1, 2, 3, -3, 0, 1, 9}},
      {"record runs past the list", {5, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      simplifier.shellProc(4, pts, int32_t(c.faces.size()), c.faces.data(), nullptr, nullptr,
                           nullptr);
      ADD_FAILURE() << "no error";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
  }
}

TEST_F(GiSimplifierShells, FaceDataColoursAndHidesFacesThenRestores) {
  bind(VyGsView::kFlatShaded);
  const VyCmEntityColor own = rgb(1, 2, 3);
  context.traits.setTrueColor(own);
  const VyGePoint3d pts[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  const int32_t faces[] = {3, 0, 1, 3, 3, 1, 2, 3, 3, 1, 4, 2};
  const VyCmEntityColor colors[3] = {rgb(255, 0, 0), rgb(255, 0, 0), rgb(0, 255, 0)};
  const uint8_t visibility[3] = {1, 0, 1};
  VyGiFaceData data;
  data.trueColors = colors;
  data.visibility = visibility;
  const int before = context.traitsModifiedCount;
  simplifier.shellProc(5, pts, 12, faces, nullptr, &data, nullptr);
  const auto tris = simplifier.polygons();
  ASSERT_EQ(tris.size(), 2u);
  EXPECT_EQ(tris[0].color, colors[0]);
  EXPECT_EQ(tris[1].color, colors[2]);
  EXPECT_TRUE(sameTriangle(tris[1], pts[1], pts[4], pts[2]));
  EXPECT_EQ(context.traits.trueColor(), own);
  // One notice per colour change and one for the restore.
  EXPECT_EQ(context.traitsModifiedCount - before, 3);
}

// A layer drawable that answers the flags it is given, like a layer of the database only to
// layer traits.
class FlagLayer : public VyGiDrawableImpl<> {
public:
  uint32_t flags = 0;
  mutable int opened = 0;
  bool isPersistent() const override { return true; }
  VyDbStub* persistentId() const override { return nullptr; }

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override {
    ++opened;
    return traits && VyGiLayerTraits::cast(traits) ? flags : 0u;
  }
  bool worldDrawHook(VyGiWorldDraw*) const override { return true; }
  void viewportDrawHook(VyGiViewportDraw*) const override {}
};

class LayerContext : public VyGiDummyContext<> {
public:
  using Layer = VyStaticRxObject<FlagLayer>;
  Layer zero;
  Layer other;
  VyDbStub* zeroId = reinterpret_cast<VyDbStub*>(uintptr_t(0x100));
  VyDbStub* otherId = reinterpret_cast<VyDbStub*>(uintptr_t(0x200));
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const override {
    if (id == zeroId)
      return VySmartPtr<VyGiDrawable>(static_cast<VyGiDrawable*>(const_cast<Layer*>(&zero)));
    if (id == otherId)
      return VySmartPtr<VyGiDrawable>(static_cast<VyGiDrawable*>(const_cast<Layer*>(&other)));
    return VySmartPtr<VyGiDrawable>();
  }
};

TEST_F(GiSimplifierShells, FacesOnTheZeroLayerTakeTheShellsLayer) {
  // The layers tell layer traits apart from others through the class dictionary.
  struct Runtime {
    VyStaticRxObject<RxSystemServicesImpl> services;
    Runtime() { vyrxInitialize(&services); }
    ~Runtime() { vyrxUninitialize(); }
  } runtime;
  VyStaticRxObject<LayerContext> gi;
  gi.zero.flags = 0x20000;
  context.context = &gi;
  auto* own = reinterpret_cast<VyDbStub*>(uintptr_t(0x300));
  context.traits.setLayer(own);
  bind(VyGsView::kFlatShaded);

  std::vector<VyDbStub*> seen;
  struct LayerSink : RecordingSimplifier {
    std::vector<VyDbStub*>* seen;
    void polygonOut(int32_t, const VyGePoint3d*, const VyGeVector3d*) override {
      seen->push_back(traits()->layer());
    }
  } sink;
  sink.seen = &seen;
  sink.setDrawContext(&context);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int32_t faces[] = {3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 1, 3};
  VyDbStub* const layers[3] = {gi.zeroId, gi.otherId, gi.zeroId};
  VyGiFaceData data;
  data.layerIds = layers;
  sink.shellProc(4, pts, 12, faces, nullptr, &data, nullptr);
  EXPECT_EQ(seen, (std::vector<VyDbStub*>{own, gi.otherId, own}));
  EXPECT_EQ(gi.zero.opened, 1) << "each layer is opened once";
  EXPECT_EQ(context.traits.layer(), own);
}

TEST_F(GiSimplifierShells, RegenAbortEndsFaceGeneration) {
  bind(VyGsView::kFlatShaded);
  context.abort = true;
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int32_t face[] = {4, 0, 1, 2, 3};
  simplifier.shellProc(4, pts, 5, face, nullptr, nullptr, nullptr);
  EXPECT_TRUE(simplifier.polygons().empty());
}

TEST_F(GiSimplifierShells, ShellEdgesSkipInvisibleEdges) {
  bind(VyGsView::kWireframe);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int32_t face[] = {4, 0, 1, 2, 3};
  // Without edge data a quad is one closed polyline of five points.
  simplifier.shellProc(4, pts, 5, face, nullptr, nullptr, nullptr);
  ASSERT_EQ(simplifier.polylines().size(), 1u);
  EXPECT_EQ(simplifier.polylines()[0].points,
            (std::vector<VyGePoint3d>{pts[0], pts[1], pts[2], pts[3], pts[0]}));

  simplifier.out.clear();
  const uint8_t visibility[4] = {kVyGiEdgeVisible, kVyGiEdgeInvisible, kVyGiEdgeSilhouette,
                                 kVyGiEdgeVisible};
  VyGiEdgeData edges;
  edges.visibility = visibility;
  simplifier.shellProc(4, pts, 5, face, &edges, nullptr, nullptr);
  const auto lines = simplifier.polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<VyGePoint3d>{pts[0], pts[1]}));
  EXPECT_EQ(lines[1].points, (std::vector<VyGePoint3d>{pts[2], pts[3]}));
  EXPECT_EQ(lines[2].points, (std::vector<VyGePoint3d>{pts[3], pts[0]}));
}

TEST_F(GiSimplifierShells, MeshEdgesAreNumberedRowsFirst) {
  bind(VyGsView::kWireframe);
  std::vector<VyGePoint3d> pts;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      pts.emplace_back(c, r, 0);
  // Only edge 6, the first column edge, is visible.
  uint8_t visibility[12] = {};
  visibility[6] = kVyGiEdgeVisible;
  VyGiEdgeData edges;
  edges.visibility = visibility;
  simplifier.meshProc(3, 3, pts.data(), &edges, nullptr, nullptr);
  const auto lines = simplifier.polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, (std::vector<VyGePoint3d>{pts[0], pts[3]}));

  // Without data: the rows whole, the columns segment by segment.
  simplifier.out.clear();
  simplifier.meshProc(3, 3, pts.data(), nullptr, nullptr, nullptr);
  size_t rows = 0, segments = 0;
  for (const Output& l : simplifier.polylines())
    (l.points.size() == 3 ? rows : segments) += 1;
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(segments, 6u);
}

TEST_F(GiSimplifierShells, MeshToShellKeepsEachFacesEdgeData) {
  bind(VyGsView::kWireframe);
  simplifier.recordShells = true;
  const VyGePoint3d pts[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  // Row edges 0..3, column edges 4..6 (from vertices 0, 1, 2 down).
  const uint8_t visibility[7] = {1, 0, 1, 1, 0, 1, 2};
  VyGiEdgeData edges;
  edges.visibility = visibility;
  simplifier.meshToShell(2, 3, pts, &edges, nullptr, nullptr);
  ASSERT_EQ(simplifier.shellFaceLists.size(), 1u);
  EXPECT_EQ(simplifier.shellFaceLists[0], (std::vector<int32_t>{4, 0, 1, 4, 3, 4, 1, 2, 5, 4}));
  // Face 0: edges 0, 5, 2, 4; face 1: edges 1, 6, 3, 5.
  EXPECT_EQ(simplifier.shellEdgeVisibility[0], (std::vector<uint8_t>{1, 1, 1, 0, 0, 2, 1, 1}));

  // No visibility in the mesh's data: every edge visible.
  VyGiEdgeData plain;
  const int32_t markers[7] = {1, 2, 3, 4, 5, 6, 7};
  plain.selectionMarkers = markers;
  simplifier.meshToShell(2, 3, pts, &plain, nullptr, nullptr);
  EXPECT_EQ(simplifier.shellEdgeVisibility[1], std::vector<uint8_t>(8, 1));
}

TEST_F(GiSimplifierShells, PolygonFacesOutCutsLargeFacesAndNumbersTheirEdges) {
  bind(VyGsView::kFlatShaded);
  const VyGePoint3d pts[9] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},   {0, 1, 0}, {2, 0, 0},
                              {3, 0, 0}, {3, 1, 0}, {2.5, 2, 0}, {2, 1, 0}};
  const int32_t faces[] = {4, 0, 1, 2, 3, 5, 4, 5, 6, 7, 8};
  simplifier.setVertexData(9, pts, nullptr);
  simplifier.polygonFacesOut(11, faces, nullptr, 4);
  const auto polys = simplifier.polygons();
  ASSERT_EQ(polys.size(), 4u);
  EXPECT_EQ(polys[0].points.size(), 4u);
  EXPECT_EQ(polys[0].edges, (std::vector<int32_t>{0, 1, 2, 3}));
  // The pentagon's three triangles carry its edges 4..8 once each, two cuts twice each.
  std::vector<int32_t> numbers;
  for (size_t i = 1; i < polys.size(); ++i) {
    EXPECT_EQ(polys[i].points.size(), 3u);
    numbers.insert(numbers.end(), polys[i].edges.begin(), polys[i].edges.end());
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int32_t>{-1, -1, -1, -1, 4, 5, 6, 7, 8}));
}

TEST_F(GiSimplifierShells, PolygonFacesOutSetsEachFacesTraitsAndRestoresThem) {
  bind(VyGsView::kFlatShaded);
  context.traits.setFillType(VyGiSubEntityTraits::kFillNever);
  const VyCmEntityColor own = rgb(7, 7, 7);
  context.traits.setTrueColor(own);
  std::vector<VyGiSubEntityTraits::FillType> fills;
  struct FillSink : RecordingSimplifier {
    std::vector<VyGiSubEntityTraits::FillType>* fills;
    void polygonOut(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal) override {
      fills->push_back(traits()->fillType());
      RecordingSimplifier::polygonOut(count, points, normal);
    }
  } sink;
  sink.fills = &fills;
  sink.setDrawContext(&context);
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int32_t faces[] = {3, 0, 1, 2, 3, 0, 2, 3};
  const uint8_t visibility[2] = {1, 0};
  const VyCmEntityColor colors[2] = {rgb(1, 0, 0), rgb(0, 1, 0)};
  VyGiFaceData data;
  data.visibility = visibility;
  data.trueColors = colors;
  sink.setVertexData(4, pts, nullptr);
  sink.polygonFacesOut(8, faces, &data, 4);
  ASSERT_EQ(sink.polygons().size(), 2u);
  EXPECT_EQ(fills, (std::vector<VyGiSubEntityTraits::FillType>{VyGiSubEntityTraits::kFillAlways,
                                                               VyGiSubEntityTraits::kFillNever}));
  EXPECT_EQ(sink.polygons()[1].color, colors[1]);
  EXPECT_EQ(context.traits.fillType(), VyGiSubEntityTraits::kFillNever);
  EXPECT_EQ(context.traits.trueColor(), own);
}

} // namespace
