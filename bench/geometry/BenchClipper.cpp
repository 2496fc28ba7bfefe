// Polygon clipper: union and intersection of two overlapping star polygons, and the triangle
// strips of one star, for 10, 1,000 and 100,000 vertices per polygon. Items are input vertices.
// The stars are seven-pointed flowers sampled evenly, so a horizontal line meets a bounded number
// of edges whatever the vertex count; a star whose every other vertex is a spike would make the
// active edge list (and any scanline sweep) grow with the vertex count.
#include "kit/geometry/tess/VyGeClipper.h"

#include "kit/runtime/VyMemory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

// A seven-pointed star outline of n vertices, turned by phase and moved by (cx, cy).
void benchClipperStar(VyClipPolygon& p, int n, double cx, double cy, double phase) {
  p.numContours = 1;
  p.holes = static_cast<int*>(vyAllocMemory(sizeof(int)));
  p.holes[0] = 0;
  p.contours = static_cast<VyClipVertexList*>(vyAllocMemory(sizeof(VyClipVertexList)));
  p.contours[0].numVertices = n;
  p.contours[0].vertices =
      static_cast<VyClipVertex*>(vyAllocMemory(static_cast<uint32_t>(sizeof(VyClipVertex) * n)));
  const double step = 2.0 * M_PI / n;
  for (int i = 0; i < n; ++i) {
    const double a = phase + i * step;
    const double r = 100.0 + 35.0 * std::sin(7.0 * a);
    p.contours[0].vertices[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
  }
}

struct BenchClipperPair {
  VyClipPolygon a = {0, nullptr, nullptr};
  VyClipPolygon b = {0, nullptr, nullptr};
  explicit BenchClipperPair(int n) {
    benchClipperStar(a, n, 0.0, 0.0, 0.0);
    benchClipperStar(b, n, 37.0, 21.0, 0.3 / n);
  }
  ~BenchClipperPair() {
    vyFreeClipPolygon(&a);
    vyFreeClipPolygon(&b);
  }
};

void benchClipperOp(benchmark::State& state, VyClipOp op) {
  const int n = static_cast<int>(state.range(0));
  BenchClipperPair pair(n);
  for (auto _ : state) {
    VyClipPolygon result = {0, nullptr, nullptr};
    vyClipPolygons(op, &pair.a, &pair.b, &result);
    benchmark::DoNotOptimize(result.numContours);
    vyFreeClipPolygon(&result);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}

void BM_ClipperUnion(benchmark::State& state) { benchClipperOp(state, kClipUnion); }
void BM_ClipperIntersection(benchmark::State& state) { benchClipperOp(state, kClipInt); }

void BM_ClipperTristrip(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchClipperPair pair(n);
  VyClipPolygon empty = {0, nullptr, nullptr};
  for (auto _ : state) {
    VyClipTristrip strips = {0, nullptr};
    vyClipToTristrip(kClipXor, &empty, &pair.a, &strips);
    benchmark::DoNotOptimize(strips.numStrips);
    vyFreeClipTristrip(&strips);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(BM_ClipperUnion)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipperIntersection)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipperTristrip)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
