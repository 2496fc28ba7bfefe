#pragma once
// The optional per-edge, per-face and per-vertex arrays that accompany a shell or mesh. Each
// array may be null; a present one holds an entry for every edge (in face-list order, one per
// face corner), face or vertex. The arrays belong to the caller.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"

class VyDbStub;
class VyGeVector3d;
class VyGePoint3d;

class VyGiEdgeData {
public:
  const uint16_t* colors = nullptr;
  const VyCmEntityColor* trueColors = nullptr;
  VyDbStub* const* layerIds = nullptr;
  VyDbStub* const* linetypeIds = nullptr;
  const int32_t* selectionMarkers = nullptr;
  // 0 visible, 1 invisible, 2 silhouette.
  const uint8_t* visibility = nullptr;
};

class VyGiFaceData {
public:
  const uint16_t* colors = nullptr;
  const VyCmEntityColor* trueColors = nullptr;
  VyDbStub* const* layerIds = nullptr;
  const int32_t* selectionMarkers = nullptr;
  const VyGeVector3d* normals = nullptr;
  const uint8_t* visibility = nullptr;
  VyDbStub* const* materials = nullptr;
  const uint32_t* transparencies = nullptr;
};

class VyGiVertexData {
public:
  const VyGeVector3d* normals = nullptr;
  const VyCmEntityColor* trueColors = nullptr;
  // Mapping coordinates as points (u, v, w).
  const VyGePoint3d* mappingCoords = nullptr;
  // 0 the normals are as given, 1 clockwise faces, 2 counter-clockwise.
  int32_t orientationFlag = 0;
};
