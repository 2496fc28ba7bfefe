#pragma once
// The compact copy of a 2D polyline's vertex data: flag bytes, points, z values, widths,
// bulges, tangents and identifiers in arrays that stay empty while every vertex has the default.
// Drawing reads the arrays instead of opening each vertex. Opening the polyline for write drops
// the cache; a changed vertex refreshes its entries.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyDb2dPolyline;
class VyDb2dVertex;
struct VyDb2dPolylineDrawData;

class VyDb2dPolylineCache : public VyDbObjectReactor {
public:
  VyDb2dPolylineCache();
  ~VyDb2dPolylineCache() override;

  // Builds the cache of the polyline (open for read at least) from its live vertices and hands it
  // to the polyline; nothing without vertices. The vertices without extended data or extension
  // dictionary that nothing else holds are released: their ids stay and a resolver rebuilds each
  // from the cache when it is opened. When more than half of them have to stay objects the cache
  // is dropped at once.
  static void build(VyDb2dPolyline* polyline);
  // Rebuilds the released vertices and takes the cache away from the polyline (notListening: the
  // cache is not among its reactors yet).
  static void drop(const VyDb2dPolyline* polyline, bool notListening = false);

  // A polyline that is about to change loses its cache.
  void openedForModify(const VyDbObject* object) override;

  // The drawing data of the geometric vertices (control vertices left out).
  void fillDrawData(const VyDb2dPolyline* polyline, VyDb2dPolylineDrawData& out) const;
  // Refreshes the entries of a changed vertex; 28 "Invalid index" when its index lies beyond an
  // array.
  void update(const VyDb2dPolyline* polyline, const VyDb2dVertex* vertex);

  uint32_t numPoints() const { return m_points.length(); }

  VyArray<uint8_t> m_flags;
  VyArray<VyGePoint2d> m_points;
  VyArray<double> m_z;
  VyArray<double> m_widths; // start and end, two per vertex
  double m_constantWidth = 0.0;
  VyArray<double> m_bulges;
  VyArray<double> m_tangents;
  VyArray<int32_t> m_identifiers;
};
