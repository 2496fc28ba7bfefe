#pragma once
// Boolean operations on planar polygons (difference, intersection, exclusive-or, union) by a
// sweep over the horizontal scanbeams between vertex heights, with output as contours carrying
// hole flags or as triangle strips. Plain records and free functions: callers fill the records
// themselves, and every array a result holds is released with the matching free function.
//
// The inside of a polygon is the even-odd region of all its contours together; input hole flags
// do not take part in the clipping. Contours are implicitly closed. A contour with a coordinate
// that is not finite or whose magnitude exceeds 1e300 is ignored as a whole.
//
// Memory comes from vyAllocMemory; when it runs out the call throws VyError(eOutOfMemory) and
// leaves no partial result.

struct VyClipVertex {
  double x;
  double y;
};

// A contour or a triangle strip; the vertex array belongs to the record.
struct VyClipVertexList {
  int numVertices;
  VyClipVertex* vertices;
};

struct VyClipPolygon {
  int numContours;
  int* holes; // one flag per contour, nonzero for a hole
  VyClipVertexList* contours;
};

// Every three consecutive vertices of a strip form a triangle; the winding alternates.
struct VyClipTristrip {
  int numStrips;
  VyClipVertexList* strips;
};

enum VyClipOp {
  kClipDiff = 0, // subject minus clip
  kClipInt = 1,
  kClipXor = 2,
  kClipUnion = 3
};

// Fills result with op(subject, clip). The result may be the subject or the clip record: that
// input is released before the result is filled. Returns 1 only when detect is nonzero, op is
// kClipInt and the single clip contour came through the intersection unchanged (no edge crossing,
// one result contour equal to it as a cycle, same hole flag); otherwise 0. Null pointers or an
// unknown op change nothing and return 0.
int vyClipPolygonsEx(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                     VyClipPolygon* result, int detect);
// vyClipPolygonsEx without detection; returns 0.
int vyClipPolygons(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip, VyClipPolygon* result);
// vyClipPolygonsEx with detection.
int vyClipPolygonsCheckContained(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                                 VyClipPolygon* result);

// Fills result with triangle strips covering op(subject, clip). Null pointers or an unknown op
// change nothing.
void vyClipToTristrip(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                      VyClipTristrip* result);

// Release the arrays of a record and leave it empty; null is ignored.
void vyFreeClipPolygon(VyClipPolygon* polygon);
void vyFreeClipTristrip(VyClipTristrip* tristrip);
