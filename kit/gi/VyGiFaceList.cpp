#include "kit/gi/VyGiFaceList.h"

#include <cstdlib>

namespace {

// Calls visit(offset of the first index, vertex count, is a face) for every whole record.
template <class Visit> void walkLoops(int32_t faceListSize, const int32_t* faceList, Visit visit) {
  if (!faceList || faceListSize <= 0)
    return;
  int64_t i = 0;
  while (i < faceListSize) {
    const int64_t n = faceList[i];
    const int64_t count = n < 0 ? -n : n;
    if (i + 1 + count > faceListSize)
      return;
    visit(int32_t(i + 1), int32_t(count), n > 0);
    i += 1 + count;
  }
}

// Reverses each loop's stretch of a per-edge array into dst.
template <class T>
const T* reverseEdgeArray(int32_t faceListSize, const int32_t* faceList, const T* src,
                          VyArray<T>& dst) {
  if (!src)
    return nullptr;
  dst.resize(uint32_t(vyGiEdgeCount(faceListSize, faceList)));
  T* out = dst.asArrayPtr();
  int32_t edge = 0;
  walkLoops(faceListSize, faceList, [&](int32_t, int32_t count, bool) {
    for (int32_t j = 0; j < count; ++j)
      out[edge + j] = src[edge + count - 1 - j];
    edge += count;
  });
  return out;
}

} // namespace

int32_t vyGiFaceCount(int32_t faceListSize, const int32_t* faceList) {
  int32_t faces = 0;
  walkLoops(faceListSize, faceList, [&](int32_t, int32_t, bool isFace) { faces += isFace; });
  return faces;
}

int32_t vyGiEdgeCount(int32_t faceListSize, const int32_t* faceList) {
  int32_t edges = 0;
  walkLoops(faceListSize, faceList, [&](int32_t, int32_t count, bool) { edges += count; });
  return edges;
}

const int32_t* vyGiReverseFaceLoops(int32_t faceListSize, const int32_t* faceList,
                                    VyArray<int32_t>& out) {
  if (!faceList || faceListSize <= 0)
    return faceList;
  out.resize(uint32_t(faceListSize));
  int32_t* list = out.asArrayPtr();
  for (int32_t i = 0; i < faceListSize; ++i)
    list[i] = faceList[i];
  walkLoops(faceListSize, faceList, [&](int32_t first, int32_t count, bool) {
    for (int32_t j = 1; j < count; ++j)
      list[first + j] = faceList[first + count - j];
  });
  return list;
}

const VyGiEdgeData* vyGiReverseEdgeData(int32_t faceListSize, const int32_t* faceList,
                                        const VyGiEdgeData& edges, VyGiEdgeDataScratch& scratch) {
  VyGiEdgeData& d = scratch.data;
  d.colors = reverseEdgeArray(faceListSize, faceList, edges.colors, scratch.colors);
  d.trueColors = reverseEdgeArray(faceListSize, faceList, edges.trueColors, scratch.trueColors);
  d.layerIds = reverseEdgeArray(faceListSize, faceList, edges.layerIds, scratch.layerIds);
  d.linetypeIds = reverseEdgeArray(faceListSize, faceList, edges.linetypeIds, scratch.linetypeIds);
  d.selectionMarkers =
      reverseEdgeArray(faceListSize, faceList, edges.selectionMarkers, scratch.selectionMarkers);
  d.visibility = reverseEdgeArray(faceListSize, faceList, edges.visibility, scratch.visibility);
  return &d;
}
