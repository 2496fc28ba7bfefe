// The vertex cache of a 2D polyline: building it from the vertices, the drawing data read from
// it, its refresh when a vertex changes and its removal when the polyline changes.
#include "kit/entities/polylines/VyDb2dPolylineCache.h"

#include <cmath>

#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dPolylineImpl.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDb2dVertexImpl.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// One vertex's values as the cache stores them.
struct Poly2dCacheValues {
  uint8_t flags = 0;
  VyGePoint2d point;
  double z = 0.0;
  double startWidth = 0.0, endWidth = 0.0;
  double bulge = 0.0;
  double tangent = 0.0;
  int32_t identifier = 0;
};

Poly2dCacheValues poly2dCacheValuesOf(const VyDb2dVertex* vertex) {
  const VyDb2dVertexImpl* v = VyDb2dVertexImpl::getImpl(vertex);
  Poly2dCacheValues out;
  out.flags = v->m_flags;
  out.point = VyGePoint2d(v->m_position.x, v->m_position.y);
  out.z = v->m_position.z;
  out.startWidth = v->m_startWidth;
  out.endWidth = v->m_endWidth;
  out.bulge = v->m_bulge;
  out.tangent = v->m_tangent;
  out.identifier = v->m_vertexId;
  return out;
}

// Starts an array for entry i when needed: the entries before it get the default.
template <class T>
void poly2dCacheStart(VyArray<T>& array, uint32_t i, uint32_t reserve, const T& defaultValue) {
  array.reserve(reserve);
  array.resize(i, defaultValue);
}

// Stores entry i of an array that may not have been started: started (with defaults before)
// when the value is not the default; an index beyond a started array throws 28.
template <class T>
void poly2dCacheSet(VyArray<T>& array, uint32_t i, uint32_t count, const T& value, bool isDefault,
                    const T& defaultValue) {
  if (array.isEmpty()) {
    if (isDefault)
      return;
    if (i >= count)
      throw VyError_InvalidIndex();
    array.resize(count, defaultValue);
  }
  if (i >= array.length())
    throw VyError_InvalidIndex();
  array[i] = value;
}

} // namespace

// Stands in for a released vertex: asked for a database object, it rebuilds the vertex from its
// polyline's cache. The stub holds it until then.
class VyPlineCacheResolver : public VyRxObject {
public:
  VyPlineCacheResolver(VyDbStub* stub, uint32_t index) : m_pStub(stub), m_index(index) {}

  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override {
    const VyRxClass* objectClass = VyDbObject::desc();
    if (protocolClass && objectClass && protocolClass->derivesFrom(objectClass))
      return rebuild();
    return VyRxObject::queryProtocol(protocolClass);
  }

private:
  VyRxObject* rebuild() const {
    VySmartPtr<VyDbObject> owner = m_pStub->ownerId().openOrThrow(kVyDbForRead, true);
    const VyDb2dPolyline* polyline = VyDb2dPolyline::cast(owner.get());
    if (!polyline)
      throw VyError_NotThatKindOfClass(owner->runtimeClass(), VyDb2dPolyline::desc());
    const VyDb2dPolylineCache* cache = VyDb2dPolylineImpl::getImpl(polyline)->cache();
    if (!cache || m_index >= cache->m_points.length())
      throw VyError_InvalidIndex();
    const uint32_t i = m_index;
    VySmartPtr<VyDb2dVertex> vertex = VyDb2dVertex::createNew();
    vertex->copyPropertiesFrom(polyline, false);
    VyDb2dVertexImpl* v = VyDb2dVertexImpl::getImpl(vertex.get());
    v->m_position = VyGePoint3d(cache->m_points[i].x, cache->m_points[i].y,
                                i < cache->m_z.length() ? cache->m_z[i] : 0.0);
    if (i < cache->m_flags.length())
      v->m_flags = cache->m_flags[i];
    if (2 * i + 1 < cache->m_widths.length()) {
      v->m_startWidth = cache->m_widths[2 * i];
      v->m_endWidth = cache->m_widths[2 * i + 1];
    } else {
      v->m_startWidth = v->m_endWidth = cache->m_constantWidth;
    }
    if (i < cache->m_bulges.length())
      v->m_bulge = cache->m_bulges[i];
    if (i < cache->m_tangents.length())
      v->m_tangent = cache->m_tangents[i];
    if (i < cache->m_identifiers.length())
      v->m_vertexId = cache->m_identifiers[i];
    // Not new and not open: the opener that asked opens it.
    VyDbObjectImpl* state = v;
    state->m_flags &=
        ~static_cast<uint32_t>(VyDbObjectImpl::kCloseResetMask | VyDbObjectImpl::kNewObject |
                               VyDbObjectImpl::kReadEnabled | VyDbObjectImpl::kWriteEnabled |
                               VyDbObjectImpl::kNotifyEnabled);
    VyDb2dVertex* out = vertex.get();
    out->addReference();
    return out;
  }

  VyDbStub* m_pStub;
  uint32_t m_index;
};

VyDb2dPolylineCache::VyDb2dPolylineCache() = default;
VyDb2dPolylineCache::~VyDb2dPolylineCache() = default;

void VyDb2dPolylineCache::build(VyDb2dPolyline* polyline) {
  polyline->checkReadable();
  VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(polyline);
  VyArray<VyDbObjectId> ids;
  VySmartPtr<VyDbObjectIterator> it = d->newIterator(true, true);
  if (it->done())
    return;
  const uint32_t n = uint32_t(d->entityCount() > 0 ? d->entityCount() : d->pendingCount());
  VySmartPtr<VyDb2dPolylineCache> cache(new VyRxObjectImpl<VyDb2dPolylineCache>(), kVyRxObjAttach);
  VyDb2dPolylineCache& c = *cache;
  c.m_points.reserve(n);
  bool first = true;
  const bool resident = !d->m_id.isNull() && d->holdsIds();
  // The vertices that may be released once all are read (no extended data, no dictionary).
  VyArray<VyDbObjectId> releasable;
  VyArray<uint32_t> releasableIndex;
  uint32_t kept = 0;
  for (uint32_t i = 0; !it->done(); it->step(), ++i) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead, false);
    const VyDb2dVertex* vertex = VyDb2dVertex::cast(entity.get());
    if (!vertex)
      throw VyError_NotThatKindOfClass(entity.isNull() ? nullptr : entity->runtimeClass(),
                                       VyDb2dVertex::desc());
    const Poly2dCacheValues v = poly2dCacheValuesOf(vertex);
    if (first) {
      c.m_constantWidth = v.startWidth;
      first = false;
    }
    c.m_points.append(v.point);
    const VyDbObjectImpl* state = VyDbObjectImpl::getImpl(vertex);
    if (!resident || state->m_pXData || !state->m_extDictId.isNull()) {
      ++kept;
    } else {
      releasable.append(it->objectId());
      releasableIndex.append(i);
    }
    if (!c.m_flags.isEmpty() || v.flags != 0) {
      if (c.m_flags.isEmpty())
        poly2dCacheStart<uint8_t>(c.m_flags, i, n, 0);
      c.m_flags.append(v.flags);
    }
    if (!c.m_z.isEmpty() || v.z != 0.0) {
      if (c.m_z.isEmpty())
        poly2dCacheStart(c.m_z, i, n, 0.0);
      c.m_z.append(v.z);
    }
    if (!c.m_widths.isEmpty() || v.startWidth != c.m_constantWidth ||
        v.endWidth != c.m_constantWidth) {
      if (c.m_widths.isEmpty())
        poly2dCacheStart(c.m_widths, 2 * i, 2 * n, c.m_constantWidth);
      c.m_widths.append(v.startWidth);
      c.m_widths.append(v.endWidth);
    }
    if (!c.m_bulges.isEmpty() || std::fabs(v.bulge) > 1e-10) {
      if (c.m_bulges.isEmpty())
        poly2dCacheStart(c.m_bulges, i, n, 0.0);
      c.m_bulges.append(v.bulge);
    }
    if (!c.m_tangents.isEmpty() || std::fabs(v.tangent) > 1e-10) {
      if (c.m_tangents.isEmpty())
        poly2dCacheStart(c.m_tangents, i, n, 0.0);
      c.m_tangents.append(v.tangent);
    }
    if (!c.m_identifiers.isEmpty() || v.identifier != 0) {
      if (c.m_identifiers.isEmpty())
        poly2dCacheStart(c.m_identifiers, i, n, 0);
      c.m_identifiers.append(v.identifier);
    }
  }
  it.release();
  d->setCache(cache.get());
  const VyDbObjectId polylineId = d->m_id;
  for (uint32_t k = 0; k < releasable.length(); ++k) {
    VyDbStub* stub = releasable[k].stub();
    VyDbObject* object = stub ? stub->loadedObject() : nullptr;
    // Only a vertex that nobody else holds goes; the others stay objects.
    if (!object || object->referenceCount() != 1) {
      ++kept;
      continue;
    }
    if (stub->ownerId() != polylineId)
      stub->setOwnerId(polylineId);
    VyRxObject* resolver = new VyRxObjectImpl<VyPlineCacheResolver>(stub, releasableIndex[k]);
    stub->setFlags(VyDbStub::kUnloadedPlaceholder);
    stub->setPlaceholder(resolver, VyDbStub::kUnloadedPlaceholder);
    resolver->releaseReference();
  }
  if (kept > n / 2) {
    drop(polyline, true);
    return;
  }
  polyline->addReactor(cache.get());
}

void VyDb2dPolylineCache::drop(const VyDb2dPolyline* polyline, bool notListening) {
  VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(polyline);
  VyDb2dPolylineCache* cache = d ? d->cache() : nullptr;
  if (!cache)
    return;
  // Held until the end: removing it from the reactors may release another reference.
  VySmartPtr<VyDb2dPolylineCache> keep(cache);
  // Released vertices are rebuilt from the cache before it goes.
  if (!d->m_id.isNull() && d->holdsIds()) {
    for (VyDbIdLinkedArray::Position p = d->entityIds().begin(); !p.isEnd();
         VyDbIdLinkedArray::advance(p)) {
      VyDbStub* stub = p.id().stub();
      if (stub && stub->hasFlags(VyDbStub::kUnloadedPlaceholder))
        p.id().tryOpenObject(kVyDbForRead, true);
    }
  }
  if (!notListening)
    polyline->removeReactor(cache);
  d->setCache(nullptr);
}

void VyDb2dPolylineCache::openedForModify(const VyDbObject* object) {
  const VyDb2dPolyline* polyline = VyDb2dPolyline::cast(object);
  if (polyline && !VyDb2dPolylineImpl::getImpl(polyline)->m_bAnnouncingVertex)
    drop(polyline);
}

void VyDb2dPolylineCache::fillDrawData(const VyDb2dPolyline* polyline,
                                       VyDb2dPolylineDrawData& out) const {
  const VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(polyline);
  const uint32_t n = m_points.length();
  const bool hasWidths = m_widths.length() >= 2 * n && n > 0;
  const bool negativeConstant = m_constantWidth < 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    // Control vertices are left out with their entries.
    if (i < m_flags.length() && (m_flags[i] & VyDb2dVertex::kSplineControl))
      continue;
    const uint32_t at = out.points.length();
    out.points.append(m_points[i]);
    if (!m_bulges.isEmpty()) {
      out.bulges.resize(at, 0.0);
      out.bulges.append(i < m_bulges.length() ? m_bulges[i] : 0.0);
    }
    if (!m_identifiers.isEmpty()) {
      out.identifiers.resize(at, 0);
      out.identifiers.append(i < m_identifiers.length() ? m_identifiers[i] : 0);
    }
    if (hasWidths) {
      double sw = m_widths[2 * i], ew = m_widths[2 * i + 1];
      if (sw < 0.0)
        sw = d->m_defaultStartWidth;
      if (ew < 0.0)
        ew = d->m_defaultEndWidth;
      out.startWidths.append(sw);
      out.endWidths.append(ew);
    } else if (negativeConstant) {
      out.startWidths.append(d->m_defaultStartWidth);
      out.endWidths.append(d->m_defaultEndWidth);
    }
  }
  if (!hasWidths && !negativeConstant)
    out.constantWidth = m_constantWidth;
}

void VyDb2dPolylineCache::update(const VyDb2dPolyline* polyline, const VyDb2dVertex* vertex) {
  VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(polyline);
  const int64_t index = d->indexOf(vertex->objectId());
  const uint32_t m = m_points.length();
  if (index < 0 || uint64_t(index) >= m)
    throw VyError_InvalidIndex();
  const uint32_t i = uint32_t(index);
  const Poly2dCacheValues v = poly2dCacheValuesOf(vertex);
  m_points[i] = v.point;
  poly2dCacheSet<uint8_t>(m_flags, i, m, v.flags, v.flags == 0, 0);
  poly2dCacheSet(m_z, i, m, v.z, v.z == 0.0, 0.0);
  const bool widthDefault = v.startWidth == m_constantWidth && v.endWidth == m_constantWidth;
  if (m_widths.isEmpty() && !widthDefault)
    m_widths.resize(2 * m, m_constantWidth);
  if (!m_widths.isEmpty()) {
    if (2 * i + 1 >= m_widths.length())
      throw VyError_InvalidIndex();
    m_widths[2 * i] = v.startWidth;
    m_widths[2 * i + 1] = v.endWidth;
  }
  poly2dCacheSet(m_bulges, i, m, v.bulge, !(std::fabs(v.bulge) > 1e-10), 0.0);
  poly2dCacheSet(m_tangents, i, m, v.tangent, !(std::fabs(v.tangent) > 1e-10), 0.0);
  poly2dCacheSet(m_identifiers, i, m, v.identifier, v.identifier == 0, 0);
}

// ---- The polyline's side ------------------------------------------------------------------------

void VyDb2dPolylineImpl::subObjectModified(VyDbObject* object, const VyDbObject* subObject) {
  const VyDb2dPolyline* polyline = VyDb2dPolyline::cast(object);
  const VyDb2dVertex* vertex = VyDb2dVertex::cast(subObject);
  if (m_pCache && polyline && vertex)
    m_pCache->update(polyline, vertex);
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_bAnnouncingVertex};
  m_bAnnouncingVertex = true;
  VyPolylineBaseImpl::subObjectModified(object, subObject);
}

// ---- Save and load steps ------------------------------------------------------------------------

void VyDb2dPolylineImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  VyDbStub* stub = m_id.stub();
  const bool handled = stub && stub->hasFlags(VyDbStub::kHandledInSave);
  VyPolylineBaseImpl::prepareForOlderSave(object, saveType, version);
  // A polyline outside a database (a replacement being made) has no vertex records to keep.
  if (handled || vyDwgAtMost(version, VyDwgRelease::kR12) ||
      vyDwgAfter(version, VyDwgRelease::k2007) || m_id.isNull() || !holdsIds())
    return;
  VyDbHostAppServices* host = m_pDatabase ? m_pDatabase->getHostServices() : nullptr;
  if (!host)
    host = vyDbDefaultHostServices();
  if (!host->getSaveRoundTrip())
    return;
  VyArray<VyDbObjectId> ids;
  for (VySmartPtr<VyDbObjectIterator> it = newIterator(true, true); !it->done(); it->step())
    ids.append(it->objectId());
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> object = ids[i].tryOpenObject(kVyDbForWrite, false);
    VyDb2dVertex* vertex = VyDb2dVertex::cast(object.get());
    if (vertex && VyDb2dVertexImpl::getImpl(vertex)->m_vertexId != 0)
      vertex->storeIdentifierRoundTrip();
  }
}

void VyDb2dPolylineImpl::restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType,
                                                      int32_t version, VyDbAuditInfo* audit) {
  VyPolylineBaseImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDb2dPolyline* polyline = VyDb2dPolyline::cast(object);
  if (!polyline)
    return;
  polyline->checkVertexCount(audit);
  VyArray<VyDbObjectId> ids;
  for (VySmartPtr<VyDbObjectIterator> it = newIterator(true, true); !it->done(); it->step())
    ids.append(it->objectId());
  if (vyDwgAtMost(version, VyDwgRelease::k2007) && saveType != 0) {
    for (uint32_t i = 0; i < ids.length(); ++i) {
      VySmartPtr<VyDbObject> object = ids[i].tryOpenObject(kVyDbForWrite, false);
      if (VyDb2dVertex* vertex = VyDb2dVertex::cast(object.get()))
        vertex->restoreIdentifierRoundTrip();
    }
  }
  VyDbHostAppServices* host = m_pDatabase ? m_pDatabase->getHostServices() : nullptr;
  if (!host)
    host = vyDbDefaultHostServices();
  // Release 14 and older: a lightweight polyline takes the place of one that converts.
  if (vyDwgAtMost(version, VyDwgRelease::kR14) && host->getPLINETYPE() == 2 &&
      VyDbPolyline::desc() && !m_id.isNull()) {
    VySmartPtr<VyDbPolyline> light = VyDbPolyline::createNew();
    if (light->convertFrom2dPolyline(polyline, true) == eOk) {
      for (uint32_t i = 0; i < ids.length(); ++i) {
        VySmartPtr<VyDbObject> vertex = ids[i].tryOpenObject(kVyDbForWrite, false);
        if (!vertex.isNull())
          vertex->erase();
      }
      return;
    }
  }
  if (host->getPLINECACHE() != 0)
    VyDb2dPolylineCache::build(polyline);
}
