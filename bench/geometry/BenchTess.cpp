// Triangles per second of the polygon tessellator and of the clipper-based triangulation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/tess/VyGeSelfIntersect.h"
#include "kit/geometry/tess/VyGeTess2.h"

namespace {

struct BenchTessLoop {
  std::vector<VyGePoint2d> pts;
  std::vector<std::pair<int, int>> loops; // first point, count; the outer loop first
};

// A clockwise star: radii alternate, so every other vertex is reflex.
void benchTessStar(BenchTessLoop& s, int n, double r0, double r1) {
  const int first = int(s.pts.size());
  for (int i = 0; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;
    const double r = (i & 1) ? r1 : r0;
    s.pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  s.loops.emplace_back(first, n);
}

// A clockwise circle with gentle waves: a long outline without sharp notches.
void benchTessWavy(BenchTessLoop& s, int n) {
  const int first = int(s.pts.size());
  for (int i = 0; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;
    const double r = 10.0 + 0.5 * std::sin(200.0 * a);
    s.pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  s.loops.emplace_back(first, n);
}

BenchTessLoop benchTessSquareWithHoles(int perSide) {
  BenchTessLoop s;
  const double size = 3.0 * perSide + 1.0;
  s.pts = {{0, 0}, {0, size}, {size, size}, {size, 0}};
  s.loops.emplace_back(0, 4);
  for (int i = 0; i < perSide; ++i)
    for (int j = 0; j < perSide; ++j) {
      const int first = int(s.pts.size());
      const double x = 1.0 + 3.0 * i, y = 1.0 + 3.0 * j;
      s.pts.insert(s.pts.end(), {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}});
      s.loops.emplace_back(first, 4);
    }
  return s;
}

void benchTessRun(benchmark::State& state, const BenchTessLoop& shape) {
  int64_t triangles = 0;
  for (auto _ : state) {
    VyGeTess2::OptimizedHolder holder(uint32_t(shape.pts.size() * 3), 64);
    VyGeTess2::Contour* first = nullptr;
    VyGeTess2::Contour* last = nullptr;
    int edge = 1;
    for (auto [start, count] : shape.loops) {
      VyGeTess2::Contour* c = VyGeTess2::Contour::create(shape.pts.data(), true, &holder);
      for (int k = 0; k < count; ++k)
        c->addVertex(start + k, edge++);
      if (last)
        last->next = c;
      else
        first = c;
      last = c;
    }
    VyGeTess2::Contour* pieces = first->tessellate(0, -1.0);
    for (VyGeTess2::Contour* c = pieces; c; c = c->next) {
      const int64_t k = c->vertexCount();
      if (k >= 3)
        triangles += k - 2;
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["triangles/s"] =
      benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
  state.counters["triangles"] = benchmark::Counter(double(triangles) / double(state.iterations()));
}

void BM_TessStar1000(benchmark::State& state) {
  BenchTessLoop s;
  benchTessStar(s, 1000, 10.0, 7.0);
  benchTessRun(state, s);
}
BENCHMARK(BM_TessStar1000)->Unit(benchmark::kMillisecond);

void BM_TessSquareWith100Holes(benchmark::State& state) {
  benchTessRun(state, benchTessSquareWithHoles(10));
}
BENCHMARK(BM_TessSquareWith100Holes)->Unit(benchmark::kMillisecond);

void BM_TessStar100000(benchmark::State& state) {
  BenchTessLoop s;
  benchTessStar(s, 100000, 10.0, 9.0);
  benchTessRun(state, s);
}
BENCHMARK(BM_TessStar100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TessWavy100000(benchmark::State& state) {
  BenchTessLoop s;
  benchTessWavy(s, 100000);
  benchTessRun(state, s);
}
BENCHMARK(BM_TessWavy100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ClipperTriangulateStar1000(benchmark::State& state) {
  BenchTessLoop s;
  benchTessStar(s, 1000, 10.0, 7.0);
  VyIntArray faces;
  VyGePoint3dArray verts;
  int64_t triangles = 0;
  for (auto _ : state)
    triangles +=
        vyGeTriangulatePolygon(s.pts.data(), int(s.pts.size()), faces, verts, VyGeMatrix3d());
  state.counters["triangles/s"] =
      benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipperTriangulateStar1000)->Unit(benchmark::kMillisecond);

void BM_ClipperTriangulateStar100000(benchmark::State& state) {
  BenchTessLoop s;
  benchTessStar(s, 100000, 10.0, 9.0);
  VyIntArray faces;
  VyGePoint3dArray verts;
  int64_t triangles = 0;
  for (auto _ : state)
    triangles +=
        vyGeTriangulatePolygon(s.pts.data(), int(s.pts.size()), faces, verts, VyGeMatrix3d());
  state.counters["triangles/s"] =
      benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipperTriangulateStar100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
