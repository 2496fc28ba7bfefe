#pragma once
// Walks over the face lists of shells and TrueType outlines: records of a signed count n and |n|
// vertex indices, a negative n being a hole of the face before it. A record that runs past the
// end of the list ends the walk; what follows is left as it is.
#include <cstdint>

#include "kit/gi/VyGiShellData.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyCmEntityColor.h"

// Scratch copies of the per-edge arrays of a shell whose loops were reordered, and the record
// that points at them.
struct VyGiEdgeDataScratch {
  VyArray<uint16_t> colors;
  VyArray<VyCmEntityColor> trueColors;
  VyArray<VyDbStub*> layerIds;
  VyArray<VyDbStub*> linetypeIds;
  VyArray<int32_t> selectionMarkers;
  VyArray<uint8_t> visibility;
  VyGiEdgeData data;
};

// The number of faces (records with a positive count).
int32_t vyGiFaceCount(int32_t faceListSize, const int32_t* faceList);
// The number of edges: one per vertex of every face and hole.
int32_t vyGiEdgeCount(int32_t faceListSize, const int32_t* faceList);
// The list with every loop v0 v1 ... vn-1 turned into v0 vn-1 ... v1 (the orientation flips, the
// first vertex stays), written into out; returns out's data.
const int32_t* vyGiReverseFaceLoops(int32_t faceListSize, const int32_t* faceList,
                                    VyArray<int32_t>& out);
// The edge data that matches the loops reversed by vyGiReverseFaceLoops: each present per-edge
// array is reversed within every loop. Returns &scratch.data.
const VyGiEdgeData* vyGiReverseEdgeData(int32_t faceListSize, const int32_t* faceList,
                                        const VyGiEdgeData& edges, VyGiEdgeDataScratch& scratch);
