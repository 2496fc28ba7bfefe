// Stand-in shell and mesh operations of the simplifier, the smallest that keeps the routing whole:
// a mesh becomes a shell of quadrilaterals, a filled shell face becomes a fan of triangles that
// reach polygonOut, and the edges of every face loop reach polylineOut. The full versions (holes,
// per-face traits, edge data, silhouettes, vertex normals) replace this file.
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiShellData.h"

void VyGiGeometrySimplifier::meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                                      const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                                      const VyGiVertexData* vertexData) {
  meshToShell(rows, columns, vertices, edgeData, faceData, vertexData);
}

void VyGiGeometrySimplifier::meshToShell(int32_t rows, int32_t columns, const VyGePoint3d* vertices,
                                         const VyGiEdgeData*, const VyGiFaceData*,
                                         const VyGiVertexData* vertexData) {
  if (rows < 2 || columns < 2 || !vertices)
    return;
  VyArray<int32_t> faces;
  for (int32_t r = 0; r + 1 < rows; ++r) {
    for (int32_t c = 0; c + 1 < columns; ++c) {
      const int32_t q = r * columns + c;
      for (int32_t index : {4, q, q + 1, q + columns + 1, q + columns})
        faces.append(index);
    }
  }
  shellProc(rows * columns, vertices, int32_t(faces.length()), faces.asArrayPtr(), nullptr, nullptr,
            vertexData);
}

void VyGiGeometrySimplifier::shellProc(int32_t vertexCount, const VyGePoint3d* vertices,
                                       int32_t faceListSize, const int32_t* faceList,
                                       const VyGiEdgeData* edgeData, const VyGiFaceData* faceData,
                                       const VyGiVertexData* vertexData) {
  setVertexData(vertexCount, vertices, vertexData);
  bool drawEdges = true, secondary = false;
  if (decideShellFill(drawEdges, secondary))
    generateShellFaces(faceListSize, faceList, edgeData, faceData);
  if (drawEdges)
    generateShellEdges(faceListSize, faceList, edgeData, faceData);
}

void VyGiGeometrySimplifier::generateShellFaces(int32_t faceListSize, const int32_t* faceList,
                                                const VyGiEdgeData*, const VyGiFaceData* faceData) {
  int32_t face = 0;
  for (int32_t pos = 0; pos < faceListSize;) {
    const int32_t n = faceList[pos];
    const int32_t size = (n < 0 ? -n : n) + 1;
    if (n > 0) {
      const VyGeVector3d* normal =
          faceData && faceData->normals ? &faceData->normals[face] : nullptr;
      shellFaceOut(size, faceList + pos, normal);
      ++face;
    }
    pos += size;
  }
}

void VyGiGeometrySimplifier::shellFaceOut(int32_t faceListSize, const int32_t* faceList,
                                          const VyGeVector3d* normal) {
  if (faceListSize < 4)
    return;
  const int32_t n = faceList[0];
  for (int32_t k = 2; k < n; ++k) {
    const int32_t triangle[3] = {faceList[1], faceList[k], faceList[k + 1]};
    triangleOut(triangle, normal);
  }
}

void VyGiGeometrySimplifier::triangleOut(const int32_t* vertexIndices, const VyGeVector3d* normal) {
  const VyGePoint3d points[3] = {m_pVertexList[vertexIndices[0]], m_pVertexList[vertexIndices[1]],
                                 m_pVertexList[vertexIndices[2]]};
  polygonOut(3, points, normal);
}

void VyGiGeometrySimplifier::generateShellEdges(int32_t faceListSize, const int32_t* faceList,
                                                const VyGiEdgeData*, const VyGiFaceData*) {
  VyArray<int32_t> loop;
  for (int32_t pos = 0; pos < faceListSize;) {
    const int32_t n = faceList[pos] < 0 ? -faceList[pos] : faceList[pos];
    loop.resize(uint32_t(n) + 1);
    for (int32_t k = 0; k < n; ++k)
      loop[uint32_t(k)] = faceList[pos + 1 + k];
    if (n > 0) {
      loop[uint32_t(n)] = loop[0];
      polylineOut(n + 1, loop.asArrayPtr());
    }
    pos += n + 1;
  }
}

void VyGiGeometrySimplifier::generateMeshEdges(int32_t, int32_t, const VyGiEdgeData*,
                                               const VyGiFaceData*) {}
void VyGiGeometrySimplifier::generateMeshFaces(int32_t, int32_t, const VyGiFaceData*) {}
void VyGiGeometrySimplifier::meshFaceOut(const int32_t*, const VyGeVector3d*) {}
void VyGiGeometrySimplifier::fillShell(int32_t, const int32_t*, const VyGiEdgeData*,
                                       const VyGiFaceData*) {}
void VyGiGeometrySimplifier::polygonFacesOut(int32_t, const int32_t*, const VyGiFaceData*,
                                             int32_t) {}
void VyGiGeometrySimplifier::indexedPolygonOut(const int32_t*, const int32_t*,
                                               const VyGeVector3d*) {}
void VyGiGeometrySimplifier::generateShellFill(int32_t, const int32_t*, const VyGiEdgeData*,
                                               const VyGiFaceData*) {}
bool VyGiGeometrySimplifier::needsVertexNormals(const VyGiVertexData*) const { return false; }
void VyGiGeometrySimplifier::meshVertexNormals(int32_t, int32_t, const VyGePoint3d*,
                                               VyArray<VyGeVector3d>& normals) {
  normals.clear();
}
