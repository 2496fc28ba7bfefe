// How a block reference draws itself (its block under the block transform, then its attributes),
// its extents and plane, and its transformations in place and as a transformed copy.
#include <cmath>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockReferenceImpl.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr double kBlkRefDrawTwoPi = 6.283185307179586476925286766559;
constexpr double kBlkRefDrawPi = 3.14159265358979323846264338327950;

constexpr uint32_t kBlkRefDrawHasChildren = 0x4;
constexpr uint32_t kBlkRefDrawHasAttributes = 0x20;
constexpr uint32_t kBlkRefDrawFromXref = 0x2000;

constexpr int32_t kBlkRefDrawRegenForExplode = 5;
constexpr int32_t kBlkRefDrawRegenForExtents = 7;

// Nested references deeper than this are not drawn or measured: the stack stays bounded even
// for a chain of distinct blocks that a damaged file makes arbitrarily long.
constexpr int32_t kBlkRefDrawMaxDepth = 128;

// The blocks being drawn (or measured) by the references of the current call chain, innermost
// last. A reference whose block is already among them is not drawn again, so a block that
// inserts itself, directly or through other blocks, is drawn once.
struct BlkRefDrawChain {
  const void* blocks[kBlkRefDrawMaxDepth];
  int32_t depth = 0;
  bool contains(const void* block) const {
    for (int32_t i = 0; i < depth; ++i)
      if (blocks[i] == block)
        return true;
    return false;
  }
};
thread_local BlkRefDrawChain t_blkRefDrawChain;
thread_local BlkRefDrawChain t_blkRefExtentsChain;

// Enters a block into a chain for the scope; entered() is false when it is there already or the
// chain is full.
class BlkRefDrawChainEntry {
public:
  BlkRefDrawChainEntry(BlkRefDrawChain& chain, const void* block) : m_chain(chain) {
    if (chain.depth >= kBlkRefDrawMaxDepth || chain.contains(block))
      return;
    chain.blocks[chain.depth++] = block;
    m_bEntered = true;
  }
  ~BlkRefDrawChainEntry() {
    if (m_bEntered)
      --m_chain.depth;
  }
  BlkRefDrawChainEntry(const BlkRefDrawChainEntry&) = delete;
  BlkRefDrawChainEntry& operator=(const BlkRefDrawChainEntry&) = delete;
  bool entered() const { return m_bEntered; }

private:
  BlkRefDrawChain& m_chain;
  bool m_bEntered = false;
};

// Pops what it pushed, also when an exception passes.
class BlkRefDrawTransformScope {
public:
  BlkRefDrawTransformScope(VyGiGeometry* sink, const VyGeMatrix3d& m) : m_pSink(sink) {
    sink->pushModelTransform(m);
  }
  ~BlkRefDrawTransformScope() { m_pSink->popModelTransform(); }
  BlkRefDrawTransformScope(const BlkRefDrawTransformScope&) = delete;
  BlkRefDrawTransformScope& operator=(const BlkRefDrawTransformScope&) = delete;

private:
  VyGiGeometry* m_pSink;
};

class BlkRefDrawClipScope {
public:
  BlkRefDrawClipScope(VyGiGeometry* sink, bool pushed) : m_pSink(sink), m_bPushed(pushed) {}
  ~BlkRefDrawClipScope() {
    if (m_bPushed)
      m_pSink->popClipBoundary();
  }
  BlkRefDrawClipScope(const BlkRefDrawClipScope&) = delete;
  BlkRefDrawClipScope& operator=(const BlkRefDrawClipScope&) = delete;

private:
  VyGiGeometry* m_pSink;
  bool m_bPushed;
};

VySmartPtr<VyDbBlockTableRecord> blkRefDrawOpenBlock(const VyDbObjectId& id) {
  if (id.isNull() || !VyDbBlockTableRecord::desc())
    return VySmartPtr<VyDbBlockTableRecord>();
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, kVyDbForRead) != eOk || object.isNull())
    return VySmartPtr<VyDbBlockTableRecord>();
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get());
  if (!block)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbBlockTableRecord::desc());
  return VySmartPtr<VyDbBlockTableRecord>(block);
}

VySmartPtr<VyDbEntity> blkRefDrawOpenEntity(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object;
  if (id.isNull() || id.openObjectCore(object, mode) != eOk || object.isNull())
    return VySmartPtr<VyDbEntity>();
  VyDbEntity* entity = VyDbEntity::cast(object.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
  return VySmartPtr<VyDbEntity>(entity);
}

// The geometry of the world or viewport draw; null without a draw of that kind.
VyGiGeometry* blkRefDrawSinkOf(VyGiCommonDraw* draw, bool viewportDraw) {
  if (!draw)
    return nullptr;
  if (viewportDraw) {
    VyGiViewportDraw* vd = VyGiViewportDraw::cast(draw);
    return vd ? &vd->geometry() : nullptr;
  }
  VyGiWorldDraw* wd = VyGiWorldDraw::cast(draw);
  return wd ? &wd->geometry() : nullptr;
}

// An external reference (or overlay) that was never resolved: loading it would read a file,
// which drawing never does.
bool blkRefDrawIsUnloadedXref(const VyDbBlockTableRecord* block) {
  if (!block->isFromExternalReference() && !block->isFromOverlayReference())
    return false;
  const uint16_t flags = block->blockFlags();
  const uint16_t managed = VyDbBlockTableRecord::kLoaderManaged | VyDbBlockTableRecord::kUnloaded |
                           VyDbBlockTableRecord::kFileNotFound;
  return (flags & managed) == 0 && !block->xrefDatabase();
}

bool blkRefDrawAxesPerpendicular(const VyGeMatrix3d& m) {
  const VyGeVector3d x = m.xAxis(), y = m.yAxis(), z = m.zAxis();
  if (x.isZeroLength() || y.isZeroLength() || z.isZeroLength())
    return false;
  return x.isPerpendicularTo(y) && y.isPerpendicularTo(z) && x.isPerpendicularTo(z);
}

bool blkRefDrawIsInvisible(const VyDbEntity* entity) {
  return entity->visibility() == kVyDbInvisible;
}

bool blkRefDrawIsAttributeDefinition(const VyDbEntity* entity) {
  const VyRxClass* cls = entity->runtimeClass();
  // Attribute definitions are not part of what an exploded reference shows.
  for (; cls; cls = cls->myParent())
    if (cls->name().compare(u"AcDbAttributeDefinition") == 0)
      return true;
  return false;
}

} // namespace

// ---- Drawing ------------------------------------------------------------------------------------

uint32_t VyDbBlockReference::setAttributesHook(VyGiDrawableTraits* traits) const {
  uint32_t flags = VyDbEntity::setAttributesHook(traits) | kBlkRefDrawHasChildren;
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  VySmartPtr<VyDbBlockTableRecord> block = blkRefDrawOpenBlock(d->blockId());
  if (!block)
    return flags;
  if (block->isFromExternalReference())
    flags |= kBlkRefDrawFromXref;
  if (d->entityCount() > 0 || d->pendingCount() > 0)
    flags |= kBlkRefDrawHasAttributes;
  return flags;
}

bool VyDbBlockReference::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  checkReadable();
  // An annotative reference is drawn per viewport, at the scales that viewport shows.
  if (worldDraw && worldDraw->regenType() < kBlkRefDrawRegenForExtents && isAnnotative())
    return false;
  drawBlock(worldDraw, false);
  return true;
}

void VyDbBlockReference::viewportDrawHook(VyGiViewportDraw* viewportDraw) const {
  checkReadable();
  drawBlock(viewportDraw, true);
}

void VyDbBlockReference::drawBlock(VyGiCommonDraw* draw, bool viewportDraw) const {
  VyGiGeometry* sink = blkRefDrawSinkOf(draw, viewportDraw);
  if (!sink)
    return;
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  VySmartPtr<VyDbBlockTableRecord> block = blkRefDrawOpenBlock(d->blockId());
  if (!block)
    return; // a missing block draws nothing
  if (blkRefDrawIsUnloadedXref(block.get()))
    return; // external drawings are never loaded from inside a regeneration
  BlkRefDrawChainEntry entry(t_blkRefDrawChain, block->objectId().stub());
  if (!entry.entered())
    return; // the block is being drawn by an enclosing reference already

  VyGeMatrix3d m = d->computeBlockTransform();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m.entry[r][c]) <= 1e-20)
        m.entry[r][c] = 0.0;
  // The correction for blocks whose orientation follows the layout needs the viewport's view;
  // without it the attributes keep the identity.
  const VyGeMatrix3d k;

  const int32_t regen = draw->regenType();
  const int32_t status = block->xrefStatus();
  bool clipped = false;
  sink->pushModelTransform(m);
  try {
    clipped = (status == 0 || status == 1) && applyClipBoundary(draw);
    if (status < 4) {
      sink->draw(block.get());
    } else if (regen == 2 || regen == 3 || regen == 4 || regen == kBlkRefDrawRegenForExtents) {
      // The entities that were found are drawn one by one.
      VyEntityContainer* list = block->entityContainer();
      for (VyDbIdLinkedArray::Position p = list ? list->entityIds().begin()
                                                : VyDbIdLinkedArray::Position();
           !p.isEnd() && !draw->regenAbort(); VyDbIdLinkedArray::advance(p)) {
        if (p.id().isErased())
          continue;
        if (VySmartPtr<VyDbEntity> entity = blkRefDrawOpenEntity(p.id(), kVyDbForRead))
          sink->draw(entity.get());
      }
    }
  } catch (...) {
    sink->popModelTransform();
    if (clipped)
      sink->popClipBoundary();
    throw;
  }
  sink->popModelTransform();
  // The attributes are drawn while the clip boundary is still in force.
  BlkRefDrawClipScope clipScope(sink, clipped);
  if (regen == kBlkRefDrawRegenForExplode)
    return;
  BlkRefDrawTransformScope attributeScope(sink, k);
  // Only a world draw marks where the attributes start.
  VyGiWorldDraw* worldDraw = viewportDraw ? nullptr : VyGiWorldDraw::cast(draw);
  bool noticeGiven = worldDraw == nullptr;
  for (VyDbIdLinkedArray::Position p = d->entityIds().begin(); !p.isEnd() && !draw->regenAbort();
       VyDbIdLinkedArray::advance(p)) {
    if (p.id().isNull() || p.id().isErased())
      continue;
    VySmartPtr<VyDbEntity> attribute = blkRefDrawOpenEntity(p.id(), kVyDbForRead);
    if (!attribute)
      continue;
    if (!noticeGiven) {
      worldDraw->geometry().startAttributesSegment();
      noticeGiven = true;
    }
    sink->draw(attribute.get());
  }
}

bool VyDbBlockReference::applyClipBoundary(VyGiCommonDraw* draw) const {
  const VyDbObjectId extDictId = getExtensionDictionaryId();
  if (extDictId.isNull() || objectId().isNull())
    return false;
  VySmartPtr<VyDbObject> object;
  if (extDictId.openObjectCore(object, kVyDbForRead) != eOk || object.isNull())
    return false;
  VyDbDictionary* extDict = VyDbDictionary::cast(object.get());
  if (!extDict)
    return false;
  VySmartPtr<VyDbObject> filters;
  if (extDict->getAt(VyString(u"ACAD_FILTER"), filters, kVyDbForRead) != eOk || filters.isNull())
    return false;
  VyDbDictionary* filterDict = VyDbDictionary::cast(filters.get());
  if (!filterDict)
    return false;
  VySmartPtr<VyDbObject> entry;
  if (filterDict->getAt(VyString(u"SPATIAL"), entry, kVyDbForRead) != eOk || entry.isNull())
    return false;
  const VyDbSpatialFilter* filter = VyDbSpatialFilter::cast(entry.get());
  if (!filter)
    throw VyError_NotThatKindOfClass(entry->runtimeClass(), VyDbSpatialFilter::desc());
  VyGiGeometry* sink = blkRefDrawSinkOf(draw, VyGiViewportDraw::cast(draw) != nullptr);
  if (!sink || !filter->isEnabled())
    return false;
  const bool forPlot = draw->context() && draw->context()->isPlotGeneration();
  try {
    VyGiClipBoundary boundary;
    bool enabled = false;
    try {
      filter->getDefinition(boundary, enabled, forPlot);
    } catch (const VyError& e) {
      if (e.code() != eNotImplementedYet)
        throw;
      // The drawing's frame setting is not available yet: the clip is drawn without its frame.
      filter->getDefinitionWithFrame(boundary, enabled, forPlot, 0);
    }
    if (filter->isInverted()) {
      VyArray<VyGePoint2d> points;
      VyGeVector3d normal;
      double elevation = 0.0, front = 0.0, back = 0.0;
      bool on = false;
      filter->getDefinitionData(points, normal, elevation, front, back, on);
      // The record carries the inverted outline; the filter's own boundary goes with it.
      VyGiInvertedClipBoundary inverted(points);
      sink->pushClipBoundary(&boundary, &inverted);
    } else {
      sink->pushClipBoundary(&boundary);
    }
  } catch (const VyError&) {
    // A boundary that cannot be made leaves the reference unclipped.
    return false;
  }
  return true;
}

// ---- Extents and plane --------------------------------------------------------------------------

VyResult VyDbBlockReference::subGetGeomExtents(VyGeExtents3d& extents) const {
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  checkReadable();
  VySmartPtr<VyDbBlockTableRecord> block = blkRefDrawOpenBlock(d->blockId());
  if (!block)
    return eInvalidExtents;
  const int32_t status = block->xrefStatus();
  if (status == 4 || status == 5)
    return VyDbEntity::subGetGeomExtents(extents);
  VyResult result = eInvalidExtents;
  VyGeExtents3d total;
  {
    BlkRefDrawChainEntry entry(t_blkRefExtentsChain, block->objectId().stub());
    VyGeExtents3d blockExtents;
    if (entry.entered() && block->geomExtents(blockExtents) == eOk &&
        blockExtents.isValidExtents()) {
      VyGeMatrix3d m = d->computeBlockTransform();
      m *= VyGeMatrix3d::makeTranslation(block->origin().asVector());
      blockExtents.transformBy(m);
      total.addExt(blockExtents);
      result = eOk;
    }
  }
  for (VyDbIdLinkedArray::Position p = d->entityIds().begin(); !p.isEnd();
       VyDbIdLinkedArray::advance(p)) {
    if (p.id().isNull() || p.id().isErased())
      continue;
    VySmartPtr<VyDbEntity> attribute = blkRefDrawOpenEntity(p.id(), kVyDbForRead);
    if (!attribute || blkRefDrawIsInvisible(attribute.get()))
      continue;
    VyGeExtents3d a;
    if (attribute->geomExtents(a) == eOk && a.isValidExtents()) {
      total.addExt(a);
      result = eOk;
    }
  }
  if (result == eOk)
    extents = total;
  return result;
}

VyResult VyDbBlockReference::explodedGeomExtents(VyGeExtents3d& extents,
                                                 const VyGeMatrix3d& matrix) const {
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  checkReadable();
  VySmartPtr<VyDbBlockTableRecord> block = blkRefDrawOpenBlock(d->blockId());
  if (!block)
    return eInvalidExtents;
  const int32_t status = block->xrefStatus();
  if (status >= 4) {
    VyGeExtents3d own;
    const VyResult r = geomExtents(own);
    if (r == eOk)
      extents.addExt(own.transformBy(matrix));
    return r;
  }
  BlkRefDrawChainEntry entry(t_blkRefExtentsChain, block->objectId().stub());
  if (!entry.entered())
    return eOk; // measured once already by an enclosing reference
  const VyGeMatrix3d placed = matrix * d->computeBlockTransform();
  VyEntityContainer* list = block->entityContainer();
  if (!list)
    return eOk;
  for (VyDbIdLinkedArray::Position p = list->entityIds().begin(); !p.isEnd();
       VyDbIdLinkedArray::advance(p)) {
    if (p.id().isNull() || p.id().isErased())
      continue;
    VySmartPtr<VyDbEntity> entity = blkRefDrawOpenEntity(p.id(), kVyDbForRead);
    if (!entity || blkRefDrawIsAttributeDefinition(entity.get()))
      continue;
    if (const VyDbBlockReference* nested = VyDbBlockReference::cast(entity.get())) {
      nested->explodedGeomExtents(extents, placed);
      continue;
    }
    VyGeExtents3d e;
    if (entity->geomExtents(e) == eOk && e.isValidExtents())
      extents.addExt(e.transformBy(placed));
  }
  return eOk;
}

VyResult VyDbBlockReference::getPlane(VyGePlane& plane, int32_t& kind) const {
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  checkReadable();
  if (!blkRefDrawOpenBlock(d->blockId()))
    return eNotApplicable;
  // The plane passes through the insertion point itself.
  plane = VyGePlane(d->m_position, d->m_normal);
  kind = 1;
  return eOk;
}

// ---- Transformations ----------------------------------------------------------------------------

VyResult VyDbBlockReference::subTransformBy(const VyGeMatrix3d& t) {
  if (!t.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  checkWritable();
  VyDbBlockReferenceImpl* d = blockRefImpl();
  blkRefDrawOpenBlock(d->blockId()); // a record of another class throws here
  const VyGeScale3d old = d->m_scale;
  const double theta = d->m_rotation;
  const VyGeVector3d x = std::fabs(theta) > 1e-10
                             ? VyGeVector3d(old.sx * std::cos(theta), old.sx * std::sin(theta), 0.0)
                             : VyGeVector3d(old.sx, 0.0, 0.0);
  const VyGeVector3d y(0.0, old.sy, 0.0), z(0.0, 0.0, old.sz);
  const VyGeMatrix3d w = t * VyGeMatrix3d::planeToWorldFrame(d->m_normal);
  const VyGeVector3d wx = VyGeVector3d(x).transformBy(w);
  auto snap = [](double v) { return std::fabs(v - 1.0) <= 1e-8 ? 1.0 : v; };
  double sx = snap(wx.length());
  double sy = snap(VyGeVector3d(y).transformBy(w).length());
  double sz = snap(VyGeVector3d(z).transformBy(w).length());
  if (!(old.sy > 0.0))
    sy = -sy;
  if (!(old.sz > 0.0))
    sz = -sz;
  VyGePoint3d position = d->m_position;
  position.transformBy(t);
  VyGeVector3d normal = VyGeVector3d(d->m_normal).transformBy(t);
  if (normal.isZeroLength() || !std::isfinite(normal.length()))
    return eCannotTransformByNonUniformScaling;
  normal.normalize();
  const VyGeVector3d ocsX = VyGeVector3d(wx).transformBy(VyGeMatrix3d::worldToPlaneFrame(normal));
  double angle = std::atan2(ocsX.y, ocsX.x);
  const double det = t.determinant3x3();
  if ((old.sx > 0.0 && det < 0.0) || (!(old.sx > 0.0) && det >= 0.0)) {
    angle += kBlkRefDrawPi;
    sx = -sx;
  }
  if (angle < 0.0)
    angle += kBlkRefDrawTwoPi;
  else if (angle >= kBlkRefDrawTwoPi)
    angle -= kBlkRefDrawTwoPi;
  if (!vyDbScaleFactorsValid(VyGeScale3d(sx, sy, sz)) || !std::isfinite(angle))
    return eCannotTransformByNonUniformScaling;
  d->m_scale = VyGeScale3d(sx, sy, sz);
  d->m_position = position;
  d->m_normal = normal;
  d->m_rotation = angle;

  for (VyDbIdLinkedArray::Position p = d->entityIds().begin(); !p.isEnd();
       VyDbIdLinkedArray::advance(p)) {
    if (VySmartPtr<VyDbEntity> attribute = blkRefDrawOpenEntity(p.id(), kVyDbForWrite)) {
      attribute->applyTransform(t);
      attribute->downgradeToRead();
    }
  }
  transformXData(t);
  return eOk;
}

VyResult VyDbBlockReference::subGetTransformedCopy(const VyGeMatrix3d& t,
                                                   VySmartPtr<VyDbEntity>& copy) const {
  copy = nullptr;
  if (!blkRefDrawAxesPerpendicular(t))
    return eInvalidInput;
  if (!t.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  VySmartPtr<VyRxObject> cloned = clone();
  VyDbBlockReference* reference = VyDbBlockReference::cast(cloned.get());
  if (!reference)
    throw VyError_NotThatKindOfClass(cloned.get() ? cloned->runtimeClass() : runtimeClass(),
                                     VyDbBlockReference::desc());
  VySmartPtr<VyDbBlockReference> result(reference);
  cloned = nullptr;
  const VyResult r = result->setBlockTransform(t * result->blockTransform());
  if (r != eOk)
    return r;
  result->transformXData(t);
  copy = VySmartPtr<VyDbEntity>(result.get());
  return eOk;
}
