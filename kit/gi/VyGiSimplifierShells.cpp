// The geometry simplifier's shells and meshes: faces to triangles, edges to polylines.
#include <cstdlib>
#include <vector>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/tess/VyGeTess2.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiFaceDataApplier.h"
#include "kit/gi/VyGiFaceNormal.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawableTraits.h"

static_assert(sizeof(VyGePoint2d) == 2 * sizeof(double), "the tessellator reads packed pairs");

namespace {

// One face of a face list with the holes that follow it.
struct FaceRecord {
  int32_t offset = 0;    // of the face's count in the list
  int32_t size = 0;      // integers of the face and its holes
  int32_t number = -1;   // face number (holes do not count)
  int32_t firstEdge = 0; // number of the face's first edge
};

// Walks a face list record by record. A record that runs past the end of the list is refused
// (28 "Invalid index"); a hole with no face before it and an empty record are stepped over,
// their edges still numbered.
class FaceWalker {
public:
  FaceWalker(int32_t size, const int32_t* list) : m_size(list ? size : 0), m_list(list) {}

  bool next(FaceRecord& face) {
    while (m_pos < m_size) {
      const int32_t n = m_list[m_pos];
      if (n > 0)
        break;
      skipLoop();
    }
    if (m_pos >= m_size)
      return false;
    face.offset = m_pos;
    face.number = ++m_faces;
    face.firstEdge = m_edges;
    skipLoop();
    while (m_pos < m_size && m_list[m_pos] < 0)
      skipLoop();
    face.size = m_pos - face.offset;
    return true;
  }

  int32_t faceCount() {
    FaceRecord face;
    while (next(face)) {
    }
    return m_faces + 1;
  }
  int32_t edgeCount() const { return m_edges; }

private:
  void skipLoop() {
    const int64_t n = std::llabs(int64_t(m_list[m_pos]));
    if (m_pos + 1 + n > m_size)
      throw VyError(eInvalidIndex);
    m_edges += int32_t(n);
    m_pos += int32_t(1 + n);
  }

  int32_t m_size;
  const int32_t* m_list;
  int32_t m_pos = 0;
  int32_t m_faces = -1;
  int32_t m_edges = 0;
};

int32_t faceCountOf(int32_t size, const int32_t* list) {
  return FaceWalker(size, list).faceCount();
}

void checkVertexIndices(int32_t count, const int32_t* indices, int32_t vertexCount) {
  for (int32_t i = 0; i < count; ++i)
    if (indices[i] < 0 || indices[i] >= vertexCount)
      throw VyError(eInvalidIndex);
}

// Checks every index of a face record and its holes.
void checkFaceIndices(int32_t size, const int32_t* face, int32_t vertexCount) {
  for (int32_t pos = 0; pos < size;) {
    const int32_t n = std::abs(face[pos]);
    checkVertexIndices(n, face + pos + 1, vertexCount);
    pos += 1 + n;
  }
}

// Whether the quad P0..P3 splits along its diagonal P0-P2 into two triangles that cover it:
// P1 and P3 lie on opposite sides of the diagonal and P1-P3 crosses it between P0 and P2.
bool quadSplitsAlongFirstDiagonal(const VyGePoint3d* v, const int32_t* q,
                                  const VyGeVector3d& normal) {
  const VyGePoint3d& p0 = v[q[0]];
  const VyGeVector3d diagonal = v[q[2]] - p0;
  const VyGeVector3d across = normal.crossProduct(diagonal);
  if (diagonal.isZeroLength(gTol) || across.isZeroLength(gTol))
    return false;
  const double scale = across.length();
  const double side1 = (v[q[1]] - p0).dotProduct(across) / scale;
  const double side3 = (v[q[3]] - p0).dotProduct(across) / scale;
  const double tol = gTol.equalPoint();
  if (!((side1 > tol && side3 < -tol) || (side1 < -tol && side3 > tol)))
    return false;
  // Where P1-P3 meets the diagonal's line, as a fraction of the diagonal.
  const double t = side1 / (side1 - side3);
  const VyGePoint3d crossing = v[q[1]] + (v[q[3]] - v[q[1]]) * t;
  const double length = diagonal.length();
  const double along = (crossing - p0).dotProduct(diagonal) / length;
  return along > tol && along < length - tol;
}

// Cuts a face with holes, projected along the normal, into triangles. Each triangle comes with
// the face-relative numbers of the face's edges it lies on (-1 for a cut through the face).
template <class Take>
void tessellateFace(const VyGePoint3d* vertices, int32_t vertexCount, int32_t size,
                    const int32_t* face, const VyGeVector3d& normal, VyArray<VyGePoint2d>& work,
                    Take&& take) {
  VyGeVector3d u = normal.perpendicularVector();
  const VyGeVector3d v = normal.crossProduct(u).normalized();
  u = v.crossProduct(normal).normalized();
  work.resize(uint32_t(vertexCount));
  for (int32_t pos = 0; pos < size;) {
    const int32_t n = std::abs(face[pos]);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = face[pos + 1 + k];
      const VyGeVector3d d = vertices[i] - VyGePoint3d::kOrigin;
      work[i] = VyGePoint2d(d.dotProduct(u), d.dotProduct(v));
    }
    pos += 1 + n;
  }

  using namespace VyGeTess2;
  // Room for every vertex and piece a face of this size can give; a face has at least two
  // integers, which keeps the blocks from being empty.
  const uint32_t blocks = uint32_t(size > 2 ? size : 2);
  OptimizedHolder holder(3 * blocks - 3, 2 * blocks - 2);
  Contour* first = nullptr;
  Contour* last = nullptr;
  int32_t edge = 0;
  for (int32_t pos = 0; pos < size;) {
    const int32_t n = std::abs(face[pos]);
    Contour* c = Contour::create(work.asArrayPtr(), true, &holder);
    // Edge data 0 marks the tessellator's own cuts, so face edges are stored one higher.
    for (int32_t k = 0; k < n; ++k)
      c->addVertex(face[pos + 1 + k], ++edge);
    if (last)
      last->next = c;
    else
      first = c;
    last = c;
    pos += 1 + n;
  }

  std::vector<const Vertex*> ring;
  for (const Contour* piece = first->tessellate(0, -1.0); piece; piece = piece->next) {
    ring.clear();
    if (const Vertex* h = piece->head) {
      const Vertex* p = h;
      do {
        ring.push_back(p);
        p = p->next;
      } while (p != h && ring.size() <= holder.verticesMade());
    }
    if (ring.size() < 3)
      continue;
    // A convex piece becomes a fan from its first vertex.
    const size_t m = ring.size();
    for (size_t k = 1; k + 1 < m; ++k) {
      const int32_t tri[3] = {ring[0]->pointIndex, ring[k]->pointIndex, ring[k + 1]->pointIndex};
      const int32_t edges[3] = {k == 1 ? ring[0]->edgeData - 1 : -1, ring[k]->edgeData - 1,
                                k + 2 == m ? ring[k + 1]->edgeData - 1 : -1};
      take(tri, edges);
    }
  }
}

// The normal handed on with a face's triangles and the one its plane is projected along; false
// for a degenerate face.
bool faceNormals(const VyGePoint3d* vertices, const int32_t* face, const VyGeVector3d* given,
                 VyGeVector3d& handed, VyGeVector3d& projection) {
  VyGeVector3d computed;
  vyGiFaceNormal(face[0], vertices, face + 1, computed);
  if (computed.isZeroLength(gTol))
    return false;
  if (!given || given->isZeroLength(gTol)) {
    handed = given ? *given : computed;
    projection = computed;
    return true;
  }
  handed = *given;
  projection = given->dotProduct(computed) < 0.0 ? computed : given->normalized();
  return true;
}

// Sets the colour for a scope and puts it back on every exit, telling the draw context both times.
class ColorScope {
public:
  ColorScope(VyGiConveyorContext& context, VyGiSubEntityTraits& traits,
             const VyCmEntityColor& color)
      : m_context(context), m_traits(traits), m_saved(traits.trueColor()) {
    m_traits.setTrueColor(color);
    m_context.onTraitsModified();
  }
  ~ColorScope() {
    m_traits.setTrueColor(m_saved);
    m_context.onTraitsModified();
  }
  ColorScope(const ColorScope&) = delete;
  ColorScope& operator=(const ColorScope&) = delete;

private:
  VyGiConveyorContext& m_context;
  VyGiSubEntityTraits& m_traits;
  VyCmEntityColor m_saved;
};

// Faces and edges of a shell as the fill decision asks; faces in the secondary colour when it
// says so, the edges then in the primary one.
void drawShellPlain(VyGiGeometrySimplifier& simplifier, int32_t faceListSize,
                    const int32_t* faceList, const VyGiEdgeData* edgeData,
                    const VyGiFaceData* faceData) {
  bool drawEdges = false;
  bool secondary = false;
  const bool fill = simplifier.decideShellFill(drawEdges, secondary);
  if (secondary) {
    VyGiSubEntityTraits& traits = *simplifier.traits();
    {
      ColorScope scope(*simplifier.drawContext(), traits, traits.secondaryTrueColor());
      simplifier.generateShellFaces(faceListSize, faceList, edgeData, faceData);
    }
    simplifier.generateShellEdges(faceListSize, faceList, edgeData, faceData);
    return;
  }
  if (fill)
    simplifier.generateShellFaces(faceListSize, faceList, edgeData, faceData);
  if (drawEdges)
    simplifier.generateShellEdges(faceListSize, faceList, edgeData, faceData);
}

bool hasPerFaceArrays(const VyGiFaceData* data) {
  return data && (data->colors || data->trueColors || data->layerIds || data->selectionMarkers ||
                  data->visibility || data->materials || data->mappers || data->transparencies);
}

} // namespace

void VyGiGeometrySimplifier::meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                                      const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                                      const VyGiVertexData* vertexData) {
  if (rows <= 0 || columns <= 0 || int64_t(rows) * columns > INT32_MAX)
    return;
  VyGiVertexData computed;
  VyArray<VyGeVector3d> normals;
  if (needsVertexNormals(vertexData)) {
    meshVertexNormals(rows, columns, vertices, normals);
    if (vertexData)
      computed = *vertexData;
    computed.normals = normals.asArrayPtr();
    computed.orientationFlag = -1;
    vertexData = &computed;
  }
  setVertexData(rows * columns, vertices, vertexData);
  if (!m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  bool drawEdges = false;
  bool secondary = false;
  if (decideShellFill(drawEdges, secondary))
    generateMeshFaces(rows, columns, faceData);
  if (drawEdges)
    generateMeshEdges(rows, columns, edgeData, faceData);
}

void VyGiGeometrySimplifier::shellProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                       int32_t faceListSize, const int32_t* faceList,
                                       const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                                       const VyGiVertexData* vertexData) {
  setVertexData(vertexCount, vertices, vertexData);
  if (!m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  if (m_pTraits->fill()) {
    fillShell(faceListSize, faceList, edgeData, faceData);
    return;
  }
  drawShellPlain(*this, faceListSize, faceList, edgeData, faceData);
}

void VyGiGeometrySimplifier::fillShell(int32_t faceListSize, const int32_t* faceList,
                                       const VyGiEdgeData* edgeData, const VyGiFaceData* faceData) {
  // Pattern strokes are not drawn yet: the shell is drawn as if it had no fill.
  drawShellPlain(*this, faceListSize, faceList, edgeData, faceData);
}

void VyGiGeometrySimplifier::generateShellFill(int32_t, const int32_t*, const VyGiEdgeData*,
                                               const VyGiFaceData*) {}

void VyGiGeometrySimplifier::generateMeshFaces(int32_t rows, int32_t columns,
                                               const VyGiFaceData* faceData) {
  if (rows < 2 || columns < 2 || !m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  VyGiFaceDataApplier faces(*m_pDrawCtx, faceData, (rows - 1) * (columns - 1));
  for (int32_t r = 0; r + 1 < rows; ++r) {
    for (int32_t c = 0; c + 1 < columns; ++c) {
      if (m_pDrawCtx->regenAbort())
        return;
      const int32_t face = r * (columns - 1) + c;
      if (!faces.apply(face))
        continue;
      const int32_t i = r * columns + c;
      const int32_t quad[4] = {i, i + 1, i + columns, i + columns + 1};
      meshFaceOut(quad, faces.normal(face));
    }
  }
}

void VyGiGeometrySimplifier::meshFaceOut(const int32_t* faceList, const VyGeVector3d* normal) {
  const int32_t first[3] = {faceList[0], faceList[1], faceList[2]};
  const int32_t second[3] = {faceList[3], faceList[2], faceList[1]};
  triangleOut(first, normal);
  triangleOut(second, normal);
}

void VyGiGeometrySimplifier::meshVertexNormals(int32_t rows, int32_t columns,
                                               const VyGePoint3d* vertices,
                                               VyArray<VyGeVector3d>& normals) {
  normals.resize(0);
  if (rows <= 0 || columns <= 0 || !vertices)
    return;
  normals.resize(uint32_t(rows * columns), VyGeVector3d::kIdentity);
  if (rows < 2 || columns < 2)
    return;
  auto at = [&](int32_t r, int32_t c) -> const VyGePoint3d& { return vertices[r * columns + c]; };
  auto unit = [](VyGeVector3d v) {
    v.normalizeGetLength();
    return v;
  };
  auto triangle = [&](const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c) {
    return unit((b - a).crossProduct(c - a));
  };
  const int32_t cellColumns = columns - 1;
  std::vector<VyGeVector3d> cells(size_t(rows - 1) * size_t(cellColumns));
  for (int32_t r = 0; r + 1 < rows; ++r)
    for (int32_t c = 0; c + 1 < columns; ++c)
      cells[size_t(r) * cellColumns + c] =
          unit(triangle(at(r, c), at(r, c + 1), at(r + 1, c)) +
               triangle(at(r + 1, c + 1), at(r + 1, c), at(r, c + 1)));

  bool closedColumns = true;
  for (int32_t r = 0; r < rows && closedColumns; ++r)
    closedColumns = at(r, 0).isEqualTo(at(r, columns - 1), gTol);
  bool closedRows = true;
  for (int32_t c = 0; c < columns && closedRows; ++c)
    closedRows = at(0, c).isEqualTo(at(rows - 1, c), gTol);

  // The cells around a vertex: those above-left, above, left and its own; along a closed
  // direction a border vertex takes the cell across the seam.
  auto wrap = [](int32_t i, int32_t count, bool closed) {
    if (i < 0)
      return closed ? count - 1 : -1;
    if (i >= count)
      return closed ? 0 : -1;
    return i;
  };
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      VyGeVector3d sum = VyGeVector3d::kIdentity;
      for (int32_t dr = -1; dr <= 0; ++dr) {
        const int32_t cr = wrap(r + dr, rows - 1, closedRows);
        for (int32_t dc = -1; dc <= 0 && cr >= 0; ++dc) {
          const int32_t cc = wrap(c + dc, cellColumns, closedColumns);
          if (cc >= 0)
            sum += cells[size_t(cr) * cellColumns + cc];
        }
      }
      normals[uint32_t(r * columns + c)] = unit(sum);
    }
  }
}

bool VyGiGeometrySimplifier::needsVertexNormals(const VyGiVertexData* vertexData) const {
  return (m_renderMode == 4 || m_renderMode == 6) && (!vertexData || !vertexData->normals);
}

void VyGiGeometrySimplifier::generateShellFaces(int32_t faceListSize, const int32_t* faceList,
                                                const VyGiEdgeData*, const VyGiFaceData* faceData) {
  if (!m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  const bool perFace = hasPerFaceArrays(faceData);
  VyGiFaceDataApplier faces(*m_pDrawCtx, faceData, faceCountOf(faceListSize, faceList));
  // Without per-face traits one answer holds for every face.
  if (!perFace && !faces.apply(0))
    return;
  FaceWalker walker(faceListSize, faceList);
  FaceRecord face;
  while (walker.next(face)) {
    if (m_pDrawCtx->regenAbort())
      return;
    if (perFace && !faces.apply(face.number))
      continue;
    shellFaceOut(face.size, faceList + face.offset, faces.normal(face.number));
  }
}

void VyGiGeometrySimplifier::shellFaceOut(int32_t faceListSize, const int32_t* faceList,
                                          const VyGeVector3d* normal) {
  if (faceListSize <= 0 || !faceList || faceList[0] <= 0)
    return;
  const int32_t n = faceList[0];
  if (n == 3 && faceListSize == 4) {
    triangleOut(faceList + 1, normal);
    return;
  }
  checkFaceIndices(faceListSize, faceList, m_nVertexCount);
  VyGeVector3d handed, projection;
  if (!faceNormals(m_pVertexList, faceList, normal, handed, projection))
    return;
  const VyGeVector3d* out = normal ? normal : &handed;
  const int32_t* q = faceList + 1;
  if (n == 4 && faceListSize == 5 && quadSplitsAlongFirstDiagonal(m_pVertexList, q, projection)) {
    const int32_t first[3] = {q[0], q[1], q[2]};
    const int32_t second[3] = {q[0], q[2], q[3]};
    triangleOut(first, out);
    triangleOut(second, out);
    return;
  }
  tessellateFace(m_pVertexList, m_nVertexCount, faceListSize, faceList, projection, m_2dPoints,
                 [&](const int32_t* triangle, const int32_t*) { triangleOut(triangle, out); });
}

void VyGiGeometrySimplifier::triangleOut(const int32_t* vertexIndices, const VyGeVector3d* normal) {
  checkVertexIndices(3, vertexIndices, m_nVertexCount);
  m_indexPoints.resize(3);
  for (int32_t k = 0; k < 3; ++k)
    m_indexPoints[k] = m_pVertexList[vertexIndices[k]];
  polygonOut(3, m_indexPoints.asArrayPtr(), normal);
}

void VyGiGeometrySimplifier::indexedPolygonOut(const int32_t* faceList, const int32_t*,
                                               const VyGeVector3d* normal) {
  const int32_t count = faceList[0];
  if (count <= 0)
    return;
  checkVertexIndices(count, faceList + 1, m_nVertexCount);
  m_indexPoints.resize(uint32_t(count));
  for (int32_t k = 0; k < count; ++k)
    m_indexPoints[k] = m_pVertexList[faceList[1 + k]];
  polygonOut(count, m_indexPoints.asArrayPtr(), normal);
}

namespace {

// Traits that polygonFacesOut sets per face, put back when it ends.
class FaceTraitsScope {
public:
  FaceTraitsScope(VyGiConveyorContext* context, VyGiSubEntityTraits* traits, bool active)
      : m_context(active ? context : nullptr), m_traits(traits) {
    if (!m_context)
      return;
    m_color = traits->trueColor();
    m_layer = traits->layer();
    m_fillType = traits->fillType();
    m_material = traits->material();
    if (const VyGiMapper* mapper = traits->mapper()) {
      m_hasMapper = true;
      m_mapper = *mapper;
    }
    m_transparency = traits->transparency();
  }
  ~FaceTraitsScope() {
    if (!m_context)
      return;
    m_traits->setTrueColor(m_color);
    m_traits->setLayer(m_layer);
    m_traits->setFillType(m_fillType);
    m_traits->setMaterial(m_material);
    m_traits->setMapper(m_hasMapper ? &m_mapper : nullptr);
    m_traits->setTransparency(m_transparency);
    m_context->onTraitsModified();
  }
  FaceTraitsScope(const FaceTraitsScope&) = delete;
  FaceTraitsScope& operator=(const FaceTraitsScope&) = delete;

private:
  VyGiConveyorContext* m_context;
  VyGiSubEntityTraits* m_traits;
  VyCmEntityColor m_color;
  VyDbStub* m_layer = nullptr;
  VyGiSubEntityTraits::FillType m_fillType = VyGiSubEntityTraits::kFillNever;
  VyDbStub* m_material = nullptr;
  bool m_hasMapper = false;
  VyGiMapper m_mapper;
  uint32_t m_transparency = 0;
};

} // namespace

void VyGiGeometrySimplifier::polygonFacesOut(int32_t faceListSize, const int32_t* faceList,
                                             const VyGiFaceData* faceData,
                                             int32_t maxDirectVertices) {
  if (faceData && m_pDrawCtx && !m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  const bool setTraits = hasPerFaceArrays(faceData) && m_pDrawCtx;
  FaceTraitsScope scope(m_pDrawCtx, m_pTraits, setTraits);
  std::vector<int32_t> edges;
  FaceWalker walker(faceListSize, faceList);
  FaceRecord face;
  while (walker.next(face)) {
    const int32_t f = face.number;
    if (setTraits) {
      VyGiSubEntityTraits& t = *m_pTraits;
      if (faceData->colors)
        t.setColor(faceData->colors[f]);
      if (faceData->trueColors)
        t.setTrueColor(faceData->trueColors[f]);
      if (faceData->layerIds)
        t.setLayer(faceData->layerIds[f]);
      if (faceData->selectionMarkers)
        t.setSelectionMarker(faceData->selectionMarkers[f]);
      if (faceData->visibility)
        t.setFillType(faceData->visibility[f] ? VyGiSubEntityTraits::kFillAlways
                                              : VyGiSubEntityTraits::kFillNever);
      if (faceData->materials)
        t.setMaterial(faceData->materials[f]);
      if (faceData->mappers)
        t.setMapper(&faceData->mappers[f]);
      if (faceData->transparencies)
        t.setTransparency(faceData->transparencies[f]);
      m_pDrawCtx->onTraitsModified();
    }
    const VyGeVector3d* normal = faceData && faceData->normals ? &faceData->normals[f] : nullptr;
    const int32_t* record = faceList + face.offset;
    const int32_t n = record[0];
    if (n > maxDirectVertices || face.size > n + 1) {
      checkFaceIndices(face.size, record, m_nVertexCount);
      VyGeVector3d handed, projection;
      if (!faceNormals(m_pVertexList, record, normal, handed, projection))
        continue;
      tessellateFace(m_pVertexList, m_nVertexCount, face.size, record, projection, m_2dPoints,
                     [&](const int32_t* triangle, const int32_t* local) {
                       const int32_t polygon[4] = {3, triangle[0], triangle[1], triangle[2]};
                       int32_t numbers[3];
                       for (int k = 0; k < 3; ++k)
                         numbers[k] = local[k] < 0 ? -1 : face.firstEdge + local[k];
                       indexedPolygonOut(polygon, numbers, normal);
                     });
      continue;
    }
    edges.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k)
      edges[size_t(k)] = face.firstEdge + k;
    indexedPolygonOut(record, edges.data(), normal);
  }
}

void VyGiGeometrySimplifier::meshToShell(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                                         const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                                         const VyGiVertexData* vertexData) {
  if (rows <= 0 || columns <= 0 || int64_t(rows) * columns > INT32_MAX)
    return;
  const int32_t faces = (rows - 1) * (columns - 1);
  std::vector<int32_t> faceList;
  faceList.reserve(size_t(faces) * 5);
  // Each face's edges in its own order, as numbers of the mesh's edges.
  std::vector<int32_t> meshEdges;
  meshEdges.reserve(size_t(faces) * 4);
  const int32_t rowEdges = rows * (columns - 1);
  auto rowEdge = [&](int32_t r, int32_t c) { return r * (columns - 1) + c; };
  auto columnEdge = [&](int32_t r, int32_t c) { return rowEdges + c * (rows - 1) + r; };
  for (int32_t r = 0; r + 1 < rows; ++r) {
    for (int32_t c = 0; c + 1 < columns; ++c) {
      const int32_t i = r * columns + c;
      faceList.insert(faceList.end(), {4, i, i + 1, i + columns + 1, i + columns});
      meshEdges.insert(meshEdges.end(),
                       {rowEdge(r, c), columnEdge(r, c + 1), rowEdge(r + 1, c), columnEdge(r, c)});
    }
  }

  VyGiEdgeData shellEdges;
  std::vector<uint16_t> colors;
  std::vector<VyCmEntityColor> trueColors;
  std::vector<VyDbStub*> layers, linetypes;
  std::vector<int32_t> markers;
  std::vector<uint8_t> visibility;
  if (edgeData) {
    auto remap = [&](auto* source, auto& target) {
      if (!source)
        return;
      target.reserve(meshEdges.size());
      for (int32_t e : meshEdges)
        target.push_back(source[e]);
    };
    remap(edgeData->colors, colors);
    remap(edgeData->trueColors, trueColors);
    remap(edgeData->layerIds, layers);
    remap(edgeData->linetypeIds, linetypes);
    remap(edgeData->selectionMarkers, markers);
    if (edgeData->visibility)
      remap(edgeData->visibility, visibility);
    else
      visibility.assign(meshEdges.size(), kVyGiEdgeVisible);
    shellEdges.colors = edgeData->colors ? colors.data() : nullptr;
    shellEdges.trueColors = edgeData->trueColors ? trueColors.data() : nullptr;
    shellEdges.layerIds = edgeData->layerIds ? layers.data() : nullptr;
    shellEdges.linetypeIds = edgeData->linetypeIds ? linetypes.data() : nullptr;
    shellEdges.selectionMarkers = edgeData->selectionMarkers ? markers.data() : nullptr;
    shellEdges.visibility = visibility.data();
  }
  shellProc(rows * columns, vertices, int32_t(faceList.size()), faceList.data(),
            edgeData ? &shellEdges : nullptr, faceData, vertexData);
}

// Edges are drawn plainly for now: every edge the data does not hide, silhouettes included.
void VyGiGeometrySimplifier::generateShellEdges(int32_t faceListSize, const int32_t* faceList,
                                                const VyGiEdgeData* edgeData,
                                                const VyGiFaceData* faceData) {
  if (!m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  FaceWalker counter(faceListSize, faceList);
  const int32_t faceCount = counter.faceCount();
  VyGiEdgeDataApplier edges(*m_pDrawCtx, edgeData, counter.edgeCount());
  FaceWalker walker(faceListSize, faceList);
  FaceRecord face;
  int32_t closed[6];
  while (walker.next(face)) {
    if (m_pDrawCtx->regenAbort())
      return;
    if (faceData && faceData->visibility && face.number < faceCount &&
        faceData->visibility[face.number] == 0)
      continue;
    int32_t edge = face.firstEdge;
    for (int32_t pos = face.offset; pos < face.offset + face.size;) {
      const int32_t n = std::abs(faceList[pos]);
      const int32_t* loop = faceList + pos + 1;
      pos += 1 + n;
      if (!edgeData) {
        if (n == 3 || n == 4) {
          for (int32_t k = 0; k < n; ++k)
            closed[k] = loop[k];
          closed[n] = loop[0];
          polylineOut(n + 1, closed);
        } else {
          polylineOut(n, loop);
          if (n > 2) {
            const int32_t closing[2] = {loop[n - 1], loop[0]};
            polylineOut(2, closing);
          }
        }
        edge += n;
        continue;
      }
      for (int32_t k = 0; k < n; ++k, ++edge) {
        if (m_pDrawCtx->regenAbort())
          return;
        if (!edges.apply(edge))
          continue;
        const int32_t segment[2] = {loop[k], loop[(k + 1) % n]};
        polylineOut(2, segment);
      }
    }
  }
}

// Mesh edges drawn plainly for now: edge by edge with edge data, else the grid.
void VyGiGeometrySimplifier::generateMeshEdges(int32_t rows, int32_t columns,
                                               const VyGiEdgeData* edgeData, const VyGiFaceData*) {
  if (rows <= 0 || columns <= 0 || !m_pDrawCtx)
    return;
  if (!m_pTraits)
    m_pTraits = &m_pDrawCtx->subEntityTraits();
  const int32_t rowEdges = rows * (columns - 1);
  if (edgeData) {
    VyGiEdgeDataApplier edges(*m_pDrawCtx, edgeData, rowEdges + (rows - 1) * columns);
    auto draw = [&](int32_t edge, int32_t from, int32_t to) {
      if (m_pDrawCtx->regenAbort())
        return false;
      if (edges.apply(edge)) {
        const int32_t segment[2] = {from, to};
        polylineOut(2, segment);
      }
      return true;
    };
    auto rowEdge = [&](int32_t r, int32_t c) {
      const int32_t i = r * columns + c;
      return draw(r * (columns - 1) + c, i, i + 1);
    };
    auto columnEdge = [&](int32_t r, int32_t c) {
      const int32_t i = r * columns + c;
      return draw(rowEdges + c * (rows - 1) + r, i, i + columns);
    };
    for (int32_t r = 0; r + 1 < rows; ++r)
      for (int32_t c = 0; c + 1 < columns; ++c)
        if (!rowEdge(r, c) || !columnEdge(r, c))
          return;
    for (int32_t c = 0; c + 1 < columns; ++c)
      if (!rowEdge(rows - 1, c))
        return;
    for (int32_t r = 0; r + 1 < rows; ++r)
      if (!columnEdge(r, columns - 1))
        return;
    return;
  }
  std::vector<int32_t> row(size_t(columns), 0);
  for (int32_t r = 0; r < rows; ++r) {
    if (m_pDrawCtx->regenAbort())
      return;
    const int32_t first = r * columns;
    if (r + 1 < rows) {
      for (int32_t c = 0; c < columns; ++c) {
        const int32_t segment[2] = {first + c, first + c + columns};
        polylineOut(2, segment);
      }
    }
    for (int32_t c = 0; c < columns; ++c)
      row[size_t(c)] = first + c;
    polylineOut(columns, row.data());
  }
}
