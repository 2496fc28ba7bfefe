#pragma once
// Polygon tessellator: cuts a planar polygon with holes into convex pieces.
//
// The caller builds a chain of contours (outer contour first, then the holes); each contour is a
// ring of vertices naming points of the caller's array by index. tessellate() bridges every hole
// into the outer contour, then splits along diagonals until no vertex is reflex, and returns the
// pieces as a chain. All records come from a MemoryHolder that frees them all at once.
#include <cstdint>
#include <vector>

class VyGeTolerance;

namespace VyGeTess2 {

class Contour;
class MemoryHolder;

// One ring member. edgeData is the caller's value for the edge from this vertex to the next;
// bridge and diagonal edges made by the tessellator carry 0.
struct Vertex {
  Contour* contour; // the contour whose point array this vertex indexes (its ring's owner)
  Vertex* next;
  Vertex* prev;
  int32_t pointIndex;
  int32_t edgeData;
};

class Contour {
public:
  enum Flags : uint32_t {
    kIs2d = 1,      // points are two doubles (else three; only x and y are read)
    kClockwise = 2, // the ring runs clockwise in a y-up frame
    kDegenerate = 4 // area within the area tolerance; during decomposition: a reflex vertex met
  };

  enum TessFlags : uint32_t {
    kWorkOnCopy = 1, // leave the caller's chain unchanged
    kNoHoles = 4     // take the chain as separate polygons, no hole merging
  };

  MemoryHolder* holder;
  Vertex* head;
  Contour* next;
  const void* points; // first point of the caller's array
  uint32_t flags;
  double tolerance;

  // A new contour from the holder over the given points (two doubles per point when is2d,
  // else three). Every contour of one chain must index the same point array.
  static Contour* create(const void* points, bool is2d, MemoryHolder* holder);

  // Appends a vertex at the end of the ring (before the head).
  Vertex* addVertex(int pointIndex, int edgeData);

  // Decomposes the chain starting at this (outer) contour; returns the first piece. tolerance is
  // relative to the outer contour's size; a value <= 0 means 1e-9.
  Contour* tessellate(uint32_t tessFlags, double tolerance);

  bool is2d() const { return (flags & kIs2d) != 0; }
  // Number of vertices in the ring.
  uint32_t vertexCount() const;
  // The 2D coordinates of a vertex's point.
  double x(const Vertex* v) const;
  double y(const Vertex* v) const;

  // Signed area: positive for a clockwise ring in a y-up frame.
  double signedArea() const;
};

// Abstract supplier of records.
class MemoryHolder {
public:
  virtual Vertex* newVertex() = 0;
  virtual void releaseVertex(Vertex* v) = 0;
  virtual Contour* newContour() = 0;
  virtual void releaseContour(Contour* c) = 0;
  virtual ~MemoryHolder();
};

// Hands out records from fixed-size blocks and frees every block when destroyed.
class OptimizedHolder : public MemoryHolder {
public:
  OptimizedHolder(uint32_t vertexBlockSize, uint32_t contourBlockSize);
  ~OptimizedHolder() override;
  OptimizedHolder(const OptimizedHolder&) = delete;
  OptimizedHolder& operator=(const OptimizedHolder&) = delete;

  Vertex* newVertex() override;
  void releaseVertex(Vertex*) override {}
  Contour* newContour() override;
  void releaseContour(Contour*) override {}

  // Records handed out so far (for bounds on work driven by the input).
  uint64_t verticesMade() const { return m_vertices.made; }
  uint64_t contoursMade() const { return m_contours.made; }

private:
  template <class T> struct Pool {
    uint32_t blockSize = 0;
    T* firstBlock = nullptr;
    std::vector<T*> blocks; // further blocks
    bool firstIsCurrent = true;
    uint32_t used = 0; // records used in the current block
    uint64_t made = 0;
  };
  template <class T> static T* takeRecord(Pool<T>& pool);
  template <class T> static void freePool(Pool<T>& pool);

  Pool<Vertex> m_vertices;
  Pool<Contour> m_contours;
};

} // namespace VyGeTess2

// Helpers of the tessellator over its records (shared with the older tessellator's callers).

// Over the contour's points: writes the extents' diagonal length and returns the largest of the
// corners' absolute coordinates and that diagonal.
double vyGeTessContourScale(const VyGeTess2::Contour* contour, double& diagonal);
// Whether q's point lies in the cone of p's two edges (prev -> p -> next).
bool vyGeTessInCone(const VyGeTess2::Vertex* p, const VyGeTess2::Vertex* q);
bool vyGeTessIsTriangle(const VyGeTess2::Contour* contour);
bool vyGeTessRingAtMostTwo(const VyGeTess2::Contour* contour);
// A parameter u along a segment of squared length l is accepted when the point lies before the
// far end by more than the tolerance, or within the tolerance before the start.
bool vyGeTessParamAccepted(double l, double u, double t2);
// Whether the segment from a to the point (bx, by), of squared length l, crosses the edge c -> d;
// u receives the parameter along the segment.
bool vyGeTessPointCrossing(const VyGeTess2::Vertex* a, double bx, double by, double l,
                           const VyGeTess2::Vertex* c, const VyGeTess2::Vertex* d, double& u,
                           double t2);
// The ray of a vertex into the polygon, of length rayLength; false when the vertex has none.
bool vyGeTessVertexRay(const VyGeTess2::Vertex* p, double& outX, double& outY, double rayLength,
                       const VyGeTolerance& tol);
