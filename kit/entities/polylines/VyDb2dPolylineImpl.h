#pragma once
// The implementation record of a 2D polyline: the polyline base (vertex list, flag word, curve
// type), the planar part (normal, thickness), the default widths, the elevation and the vertex
// cache while one exists.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/entities/polylines/VyPolylineBaseImpl.h"

class VyDb2dPolylineCache;
class VyDb2dVertex;

// The geometric vertices of a 2D polyline (control vertices left out) with what drawing needs:
// the same data a lightweight polyline would hold.
struct VyDb2dPolylineDrawData {
  VyArray<VyGePoint2d> points;
  VyArray<double> bulges;                 // empty: all 0
  VyArray<double> startWidths, endWidths; // empty: the constant width everywhere
  VyArray<int32_t> identifiers;           // empty: all 0
  double constantWidth = 0.0;
  double elevation = 0.0;
  double thickness = 0.0;
  VyGeVector3d normal = VyGeVector3d::kZAxis;
  bool closed = false;
  bool plinegen = false;

  void clear();
  double bulgeAt(uint32_t i) const { return i < bulges.length() ? bulges[i] : 0.0; }
  double startWidthAt(uint32_t i) const {
    return i < startWidths.length() ? startWidths[i] : constantWidth;
  }
  double endWidthAt(uint32_t i) const {
    return i < endWidths.length() ? endWidths[i] : constantWidth;
  }
};

class VyDb2dPolylineImpl : public VyPolylineBaseImpl, public VyDb2dEntityImpl {
public:
  explicit VyDb2dPolylineImpl(VyDbObject* owner);
  ~VyDb2dPolylineImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDb2dPolylineImpl* getImpl(const VyDb2dPolyline* polyline);

  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  // Only 2D vertices (and classes derived from them) join the list.
  bool isAllowedEntityClass(const VyRxClass* cls) const override;
  // The common audit, then the vertex count (VyDb2dPolyline::checkVertexCount).
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;
  // Saving for R13 to R2007 with SAVEROUNDTRIP on: vertices with an identifier keep it in their
  // round-trip record.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  // After a load: the base step, the vertex count, the vertex identifiers of older files, the
  // replacement by a lightweight polyline (release 14 and older with PLINETYPE 2) and the cache
  // (PLINECACHE on).
  void restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType, int32_t version,
                                    VyDbAuditInfo* audit) override;
  // Refreshes the cache from the changed vertex, then the polyline base's notification.
  void subObjectModified(VyDbObject* object, const VyDbObject* subObject) override;

  // Inserts after the vertex (front when null): negative widths become the default widths and
  // the vertex takes the polyline's common properties. 5 for a null vertex.
  VyDbObjectId insertVertexAfter(VyDb2dPolyline* polyline, const VyDb2dVertex* after,
                                 VyDb2dVertex* vertex);
  // The same for several vertices, inserted in their order; 5 for an empty list.
  void insertVerticesAfter(VyDb2dPolyline* polyline, const VyDb2dVertex* after,
                           VyDb2dVertex* const* vertices, uint32_t count,
                           VyDbObjectId* outIds = nullptr);
  virtual void applyDefaultWidths(VyDb2dPolyline* polyline);

  // The geometric vertices and the header's drawing data, from the cache when there is one.
  void collectDrawData(const VyDb2dPolyline* polyline, VyDb2dPolylineDrawData& out) const;

  VyDb2dPolylineCache* cache() const { return m_pCache; }
  // Holds the cache (one reference); null drops it.
  void setCache(VyDb2dPolylineCache* cache);

  double m_defaultStartWidth = 0.0;
  double m_defaultEndWidth = 0.0;
  double m_elevation = 0.0;
  // Set while a changed vertex is being announced: the polyline is then made writable for the
  // notice only, which must not drop the cache that the notice has just refreshed.
  bool m_bAnnouncingVertex = false;

private:
  VyDb2dPolylineCache* m_pCache = nullptr;
};
