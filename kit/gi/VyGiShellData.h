#pragma once
// The optional per-edge, per-face and per-vertex arrays that accompany a shell or mesh. Each
// array may be null; a present one holds an entry for every edge, face or vertex. The arrays
// belong to the caller: nodes pass them on or substitute scratch copies.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"

class VyDbStub;
class VyGeVector3d;
class VyGePoint3d;
struct VyGiMapper;

// Edge visibility values.
enum VyGiEdgeVisibility : uint8_t {
  kVyGiEdgeInvisible = 0,
  kVyGiEdgeVisible = 1,
  kVyGiEdgeSilhouette = 2
};

// Edges are numbered in face-list order, one per consecutive vertex pair of each face and hole
// (the closing pair included); a mesh numbers its row edges first, then its column edges.
class VyGiEdgeData {
public:
  const uint16_t* colors = nullptr;
  const VyCmEntityColor* trueColors = nullptr;
  VyDbStub* const* layerIds = nullptr;
  VyDbStub* const* linetypeIds = nullptr;
  const int32_t* selectionMarkers = nullptr;
  const uint8_t* visibility = nullptr;
};

// Faces are numbered in face-list order (holes do not count); a mesh numbers them row by row.
class VyGiFaceData {
public:
  const uint16_t* colors = nullptr;
  const VyCmEntityColor* trueColors = nullptr;
  VyDbStub* const* layerIds = nullptr;
  const int32_t* selectionMarkers = nullptr;
  // 0 hides the face.
  const uint8_t* visibility = nullptr;
  const VyGeVector3d* normals = nullptr;
  VyDbStub* const* materials = nullptr;
  const VyGiMapper* mappers = nullptr;
  const uint32_t* transparencies = nullptr;
};

class VyGiVertexData {
public:
  const VyGeVector3d* normals = nullptr;
  // 0 the normals are as given, 1 clockwise faces, 2 counter-clockwise; -1 computed.
  int32_t orientationFlag = 0;
  const VyCmEntityColor* trueColors = nullptr;
  // Mapping coordinates as points (u, v, w).
  const VyGePoint3d* mappingCoords = nullptr;
};
