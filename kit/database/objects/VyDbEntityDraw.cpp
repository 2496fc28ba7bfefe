// The entity's drawing traits, stored-graphics drawing, the base answers of its geometric
// operations, the material mapper kept in extended data, and highlighting through a graphics
// node. Each public operation asks the first applicable overrule of its kind before it runs the
// entity's own body.
#include <cmath>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/database/objects/VyDbEntityPE.h"
#include "kit/database/objects/VyDbGsPath.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxModule.h"

namespace {

constexpr uint32_t kDbEntDrawAttrAlways = 0x01;
constexpr uint32_t kDbEntDrawAttrInvisible = 0x10;

const char16_t* const kDbEntDrawMapperApp = u"ACAD_MATERIAL_MAPPER";
const char16_t* const kDbEntDrawMapper2App = u"ACAD_MATERIAL_MAPPER_2";
const char16_t* const kDbEntDrawAnnotativeApp = u"AcadAnnotative";

VyDbEntityImpl* dbEntDrawReadable(const VyDbEntity* e) {
  return static_cast<VyDbEntityImpl*>(e->checkReadable());
}

template <class T> VySmartPtr<T> dbEntDrawExtensionOf(const VyRxObject* object) {
  if (!object || !T::desc())
    return VySmartPtr<T>();
  return VySmartPtr<T>::query(object);
}

VyXDataLayout dbEntDrawLayout(const VyDbObjectImpl* impl) {
  return impl->m_pXData ? impl->m_pXData->layout() : VyDbXDataBuffer().layout();
}

// The mapper record of the extended data; false when there is none or it is not in the form the
// mapper is written in.
bool dbEntDrawReadMapper(const VyDbEntity* e, VyDbMaterialMapperData& out) {
  VyUInt8Array items;
  if (!e->xDataGroup(VyString(kDbEntDrawMapperApp), items) || items.isEmpty())
    return false;
  const VyXDataLayout layout = dbEntDrawLayout(e->impl());
  try {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layout, items);
    it->start();
    int32_t words[3];
    for (int32_t& w : words) {
      if (it->atEnd() || it->restype() != 1070)
        return false;
      w = it->getInt16();
      it->next();
    }
    VyGePoint3d p[4];
    for (VyGePoint3d& pt : p) {
      if (it->atEnd() || it->restype() != 1011)
        return false;
      pt = it->getPoint3d();
      it->next();
    }
    VyDbMaterialMapperData d;
    d.projection = words[0];
    d.uTiling = d.vTiling = words[1];
    d.autoTransform = words[2];
    for (int axis = 0; axis < 3; ++axis) {
      const VyGeVector3d v = p[axis + 1] - p[0];
      d.transform.entry[0][axis] = v.x;
      d.transform.entry[1][axis] = v.y;
      d.transform.entry[2][axis] = v.z;
    }
    d.transform.entry[0][3] = p[0].x;
    d.transform.entry[1][3] = p[0].y;
    d.transform.entry[2][3] = p[0].z;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        if (!std::isfinite(d.transform.entry[r][c]))
          return false;
    items.clear();
    if (e->xDataGroup(VyString(kDbEntDrawMapper2App), items) && !items.isEmpty()) {
      VySmartPtr<VyXDataIterator> it2 = VyXDataIterator::create(layout, items);
      it2->start();
      if (!it2->atEnd() && it2->restype() == 1070) {
        const int32_t u = it2->getInt16();
        it2->next();
        if (!it2->atEnd() && it2->restype() == 1070) {
          d.uTiling = u;
          d.vTiling = it2->getInt16();
        }
      }
    }
    out = d;
    return true;
  } catch (const VyError&) {
    // Damaged items: the entity has no usable mapper.
    return false;
  }
}

void dbEntDrawWriteMapper(VyDbEntity* e, const VyDbMaterialMapperData* m) {
  if (!m) {
    e->setXDataGroup(VyString(kDbEntDrawMapperApp), VyUInt8Array());
    e->setXDataGroup(VyString(kDbEntDrawMapper2App), VyUInt8Array());
    return;
  }
  const VyXDataLayout layout = dbEntDrawLayout(e->impl());
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layout);
  auto step = [&it] { it->setPosition(it->buffer().length()); };
  it->setInt16(1070, int16_t(m->projection));
  step();
  it->setInt16(1070, int16_t(m->uTiling));
  step();
  it->setInt16(1070, int16_t(m->autoTransform));
  step();
  const VyGeMatrix3d& t = m->transform;
  const VyGePoint3d origin(t.entry[0][3], t.entry[1][3], t.entry[2][3]);
  it->setPoint3d(1011, origin);
  step();
  for (int axis = 0; axis < 3; ++axis) {
    it->setPoint3d(1011,
                   origin + VyGeVector3d(t.entry[0][axis], t.entry[1][axis], t.entry[2][axis]));
    step();
  }
  e->setXDataGroup(VyString(kDbEntDrawMapperApp), it->buffer());
  if (m->uTiling != m->vTiling) {
    VySmartPtr<VyXDataIterator> it2 = VyXDataIterator::create(layout);
    it2->setInt16(1070, int16_t(m->uTiling));
    it2->setPosition(it2->buffer().length());
    it2->setInt16(1070, int16_t(m->vTiling));
    e->setXDataGroup(VyString(kDbEntDrawMapper2App), it2->buffer());
  } else {
    e->setXDataGroup(VyString(kDbEntDrawMapper2App), VyUInt8Array());
  }
}

// The whole extended data of an entity, application by application.
void dbEntDrawTakeXData(const VyDbEntity* e, VyDbEntityXDataGroups& out) {
  VyArray<VyString> apps;
  e->xDataApplications(apps);
  for (uint32_t i = 0; i < apps.length(); ++i) {
    VyDbEntityXDataGroup g;
    g.appName = apps[i];
    e->xDataGroup(apps[i], g.items);
    out.append(g);
  }
}

// Appends the pieces to the block's list; ids receives the new ids.
void dbEntDrawAppendPieces(const VyDbEntity* source, VyRxObjectPtrArray& pieces,
                           VyEntityContainer& block, VyArray<VyDbObjectId>* ids,
                           const VyDbEntityXDataGroups* xdata) {
  for (uint32_t i = 0; i < pieces.length(); ++i) {
    VyDbEntity* piece = VyDbEntity::cast(pieces[i].get());
    if (!piece)
      throw VyError_NotThatKindOfClass(pieces[i].get() ? pieces[i]->runtimeClass() : nullptr,
                                       VyDbEntity::desc());
    if (xdata)
      source->entityImpl()->applyXDataToExploded(piece, *xdata);
    const VyDbObjectId id = block.appendAndList(piece);
    if (ids)
      ids->append(id);
  }
  pieces.clear();
}

} // namespace

// Each public operation: the first applicable overrule of the kind takes the call, else the body.
#define VY_DB_ENT_OVERRULED(OverruleClass, Kind, Call, Body)                                       \
  VyRxOverruleCall call;                                                                           \
  if (VyRxOverrule* o = call.first(this, VyRxOverrule::Kind))                                      \
    return static_cast<OverruleClass*>(o)->Call;                                                   \
  return Body

// ---- Extensions ---------------------------------------------------------------------------------

VySmartPtr<VyDbEntityWithGrDataPE> vyDbEntityWithGrDataPEOf(const VyDbEntity* entity) {
  return dbEntDrawExtensionOf<VyDbEntityWithGrDataPE>(entity);
}
VySmartPtr<VyDbGripPointsPE> vyDbGripPointsPEOf(const VyDbEntity* entity) {
  return dbEntDrawExtensionOf<VyDbGripPointsPE>(entity);
}
VySmartPtr<VyDbDgnLSModifiersPE> vyDbDgnLSModifiersPEOf(const VyDbEntity* entity) {
  return dbEntDrawExtensionOf<VyDbDgnLSModifiersPE>(entity);
}
VySmartPtr<VyDbEntityIntersectionPE> vyDbEntityIntersectionPEOf(const VyDbEntity* entity) {
  return dbEntDrawExtensionOf<VyDbEntityIntersectionPE>(entity);
}

// ---- Traits and world draw ----------------------------------------------------------------------

void VyDbEntityImpl::evaluateLineStyleModifiers(const VyDbEntity* entity,
                                                VyGiDrawableTraits* traits) {
  if (m_propertyBits & kModifiersEvaluated) {
    if (m_propertyBits & kHasModifiers) {
      VySmartPtr<VyDbDgnLSModifiersPE> pe = vyDbDgnLSModifiersPEOf(entity);
      if (!pe || !pe->hasModifiers(entity, traits))
        m_propertyBits &= uint8_t(~kHasModifiers);
    }
  } else {
    m_propertyBits &= uint8_t(~kHasModifiers);
    if (m_pXData && !m_pXData->isEmpty()) {
      VySmartPtr<VyDbDgnLSModifiersPE> pe = vyDbDgnLSModifiersPEOf(entity);
      if (pe && pe->hasModifiers(entity, traits))
        m_propertyBits |= kHasModifiers;
    }
  }
  m_propertyBits |= kModifiersEvaluated;
}

uint32_t VyDbEntity::setAttributesHook(VyGiDrawableTraits* traits) const {
  uint32_t flags = VyDbObject::setAttributesHook(traits) | kDbEntDrawAttrAlways;
  VyGiSubEntityTraits* t =
      traits && VyGiSubEntityTraits::desc() ? VyGiSubEntityTraits::cast(traits) : nullptr;
  if (t) {
    VyDbEntityImpl* impl = dbEntDrawReadable(this);
    const uint32_t mode = t->traitsCapabilities();
    t->setLayer(layerId().stub());
    VyCmEntityColor color;
    color.setColor(impl->m_color);
    t->setTrueColor(color);
    // An entity read without a linetype reference stands for its standard linetype (ByLayer,
    // ByBlock or Continuous): the traits name that record.
    t->setLineType(impl->resolvedLinetypeId().stub());
    t->setLineTypeScale(impl->m_linetypeScale);
    if (!(impl->m_propertyBits & VyDbEntityImpl::kModifiersEvaluated) ||
        (impl->m_propertyBits & VyDbEntityImpl::kHasModifiers))
      impl->evaluateLineStyleModifiers(this, traits);
    if (mode & VyGiSubEntityTraits::kWantsMaterial) {
      t->setMaterial(impl->resolvedMaterialId().stub());
      VyDbMaterialMapperData data;
      if (materialMapper(data)) {
        VyGiMapper mapper;
        mapper.projection = data.projection;
        mapper.autoTransform = data.autoTransform;
        mapper.uTiling = data.uTiling;
        mapper.vTiling = data.vTiling;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            mapper.transform[r][c] = data.transform.entry[r][c];
        t->setMapper(&mapper);
      } else {
        t->setMapper(nullptr);
      }
      // The file keeps "does not receive" in bit 0 and "does not cast" in bit 1; the traits
      // take them the other way round.
      const uint8_t bits = impl->m_propertyBits;
      t->setShadowFlags(uint8_t(((bits & VyDbEntityImpl::kNoReceiveShadows) << 1) |
                                ((bits & VyDbEntityImpl::kNoCastShadows) >> 1)));
    }
    t->setLineWeight(vyDbLineweightFromCode(impl->m_lineweightIndex));
    t->setThickness(impl->thickness());
    t->setTransparency(impl->m_transparency);
    if (mode & VyGiSubEntityTraits::kWantsPlotStyle) {
      const int32_t type = impl->m_plotStyleType;
      if (type <= 0)
        t->setPlotStyleName(0, nullptr);
      else if (type == 3)
        t->setPlotStyleName(3, plotStyleNameId().stub());
      else
        t->setPlotStyleName(type, nullptr);
    }
    if (!impl->m_visualStyleIds[0].isNull())
      t->setVisualStyle(impl->m_visualStyleIds[0].stub());
  }
  if (visibility() == kVyDbInvisible)
    flags |= kDbEntDrawAttrInvisible;
  return flags;
}

bool VyDbEntity::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  if (VySmartPtr<VyDbEntityWithGrDataPE> pe = vyDbEntityWithGrDataPEOf(this))
    return pe->worldDraw(this, worldDraw);
  return true;
}

bool VyDbEntity::drawForWorld(VyGiWorldDraw* worldDraw) const { return this->worldDraw(worldDraw); }

// ---- Material mapper ----------------------------------------------------------------------------

bool VyDbEntity::materialMapper(VyDbMaterialMapperData& out) const {
  VyDbEntityImpl* impl = dbEntDrawReadable(this);
  if (!(impl->m_propertyBits & VyDbEntityImpl::kMapperCached)) {
    VyDbMaterialMapperData data;
    impl->setMapper(dbEntDrawReadMapper(this, data) ? &data : nullptr);
    impl->m_propertyBits |= VyDbEntityImpl::kMapperCached;
  }
  const VyDbMaterialMapperData* m = impl->mapper();
  if (!m)
    return false;
  out = *m;
  return true;
}

VyResult VyDbEntity::setMaterialMapper(const VyDbMaterialMapperData* mapper, bool) {
  writableImpl();
  dbEntDrawWriteMapper(this, mapper);
  // The extended data written mark the entity modified, which drops the cache: set it again.
  VyDbEntityImpl* impl = entityImpl();
  impl->setMapper(mapper);
  impl->m_propertyBits |= VyDbEntityImpl::kMapperCached;
  return eOk;
}

// ---- Transform and explode ----------------------------------------------------------------------

VyResult VyDbEntity::applyTransform(const VyGeMatrix3d& matrix) {
  VY_DB_ENT_OVERRULED(VyDbTransformOverrule, kTransform, applyTransform(this, matrix),
                      subTransformBy(matrix));
}

VyResult VyDbEntity::transformedCopy(const VyGeMatrix3d& matrix,
                                     VySmartPtr<VyDbEntity>& copy) const {
  VY_DB_ENT_OVERRULED(VyDbTransformOverrule, kTransform, transformedCopy(this, matrix, copy),
                      subGetTransformedCopy(matrix, copy));
}

VyResult VyDbEntity::explode(VyRxObjectPtrArray& entities) const {
  VY_DB_ENT_OVERRULED(VyDbTransformOverrule, kTransform, explode(this, entities),
                      subExplode(entities));
}

bool VyDbEntity::transformFlagA() const {
  VY_DB_ENT_OVERRULED(VyDbTransformOverrule, kTransform, transformFlagA(this), subTransformFlagA());
}

bool VyDbEntity::transformFlagB() const {
  VY_DB_ENT_OVERRULED(VyDbTransformOverrule, kTransform, transformFlagB(this), subTransformFlagB());
}

VyResult VyDbEntity::subTransformBy(const VyGeMatrix3d& matrix) {
  return matrix.hasUniformScaleOrthogonalAxes() ? eNotApplicable
                                                : eCannotTransformByNonUniformScaling;
}

VyResult VyDbEntity::subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                           VySmartPtr<VyDbEntity>& copy) const {
  copy = nullptr;
  VySmartPtr<VyRxObject> cloned = clone();
  VyDbEntity* entity = VyDbEntity::cast(cloned.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(cloned.get() ? cloned->runtimeClass() : runtimeClass(),
                                     VyDbEntity::desc());
  VySmartPtr<VyDbEntity> result(entity);
  cloned = nullptr;
  const VyResult r = result->applyTransform(matrix);
  if (r != eOk)
    return r;
  copy = result;
  return eOk;
}

VyResult VyDbEntity::subExplode(VyRxObjectPtrArray&) const { return eNotApplicable; }

VyResult VyDbEntity::explodeIntoBlock(VyEntityContainer& block, VyArray<VyDbObjectId>* ids) {
  VyRxObjectPtrArray pieces;
  const VyResult r = explode(pieces);
  if (r != eOk)
    return r;
  VyDbEntityXDataGroups xdata;
  dbEntDrawTakeXData(this, xdata);
  dbEntDrawAppendPieces(this, pieces, block, ids, &xdata);
  return r;
}

VyResult VyDbEntity::explodeToGeometry(VyRxObjectPtrArray& entities) const {
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  if (!linker)
    return eNotImplementedYet;
  VyRxModulePtr module = linker->loadModule(VyString(u"WX_DbEntities"), true);
  auto* service = dynamic_cast<VyDbEntitiesModuleInterface*>(module.get());
  if (!service)
    return eNotImplementedYet;
  return service->explodeToGeometry(this, entities);
}

VyResult VyDbEntity::explodeGeometryIntoBlock(VyEntityContainer& block,
                                              VyArray<VyDbObjectId>* ids) {
  VyRxObjectPtrArray pieces;
  const VyResult r = explodeToGeometry(pieces);
  if (r != eOk)
    return r;
  dbEntDrawAppendPieces(this, pieces, block, ids, nullptr);
  return r;
}

void VyDbEntityImpl::applyXDataToExploded(VyDbEntity* piece,
                                          const VyDbEntityXDataGroups& xdata) const {
  for (uint32_t i = 0; i < xdata.length(); ++i)
    piece->setXDataGroup(xdata[i].appName, xdata[i].items);
  VyUInt8Array items;
  if (!piece->xDataGroup(VyString(kDbEntDrawAnnotativeApp), items) || items.isEmpty())
    return;
  // After the application name come a text and a brace; the fourth and fifth items are the
  // version and the annotative flag, which an exploded piece does not keep.
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(dbEntDrawLayout(piece->impl()), items);
  it->start();
  for (int skip = 0; skip < 2 && !it->atEnd(); ++skip)
    it->next();
  if (it->atEnd() || it->restype() != 1070)
    return;
  it->next();
  if (it->atEnd() || it->restype() != 1070)
    return;
  it->setInt16(1070, 0);
  piece->setXDataGroup(VyString(kDbEntDrawAnnotativeApp), it->buffer());
}

void VyDbEntity::coordinateSystem(VyGeMatrix3d& matrix) const { matrix.setToIdentity(); }

// ---- Extents and intersections ------------------------------------------------------------------

VyResult VyDbEntity::geomExtents(VyGeExtents3d& extents) const {
  VY_DB_ENT_OVERRULED(VyDbGeometryOverrule, kGeometry, geomExtents(this, extents),
                      subGetGeomExtents(extents));
}

VyResult VyDbEntity::subGetGeomExtents(VyGeExtents3d&) const {
  // The extents are found by drawing the entity into an extents collector, which the
  // vectorization core provides; without it nothing can be measured.
  checkReadable();
  return eNotImplementedYet;
}

VyResult VyDbEntity::intersect(const VyDbEntity* other, int32_t kind, const VyGePlane& plane,
                               VyGePoint3dArray& points, int32_t thisMarker,
                               int32_t otherMarker) const {
  VY_DB_ENT_OVERRULED(VyDbGeometryOverrule, kGeometry,
                      intersect(this, other, kind, plane, points, thisMarker, otherMarker),
                      subIntersect(other, kind, plane, points, thisMarker, otherMarker));
}

VyResult VyDbEntity::intersectAlt(const VyDbEntity* other, int32_t kind, VyGePoint3dArray& points,
                                  int32_t thisMarker, int32_t otherMarker) const {
  VY_DB_ENT_OVERRULED(VyDbGeometryOverrule, kGeometry,
                      intersectAlt(this, other, kind, points, thisMarker, otherMarker),
                      subIntersectAlt(other, kind, points, thisMarker, otherMarker));
}

VyResult VyDbEntity::subIntersect(const VyDbEntity* other, int32_t kind, const VyGePlane& plane,
                                  VyGePoint3dArray& points, int32_t thisMarker,
                                  int32_t otherMarker) const {
  if (VySmartPtr<VyDbEntityIntersectionPE> pe = vyDbEntityIntersectionPEOf(this))
    return pe->intersect(this, other, kind, plane, points, thisMarker, otherMarker);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subIntersectAlt(const VyDbEntity* other, int32_t kind,
                                     VyGePoint3dArray& points, int32_t thisMarker,
                                     int32_t otherMarker) const {
  if (VySmartPtr<VyDbEntityIntersectionPE> pe = vyDbEntityIntersectionPEOf(this))
    return pe->intersectAlt(this, other, kind, points, thisMarker, otherMarker);
  return eNotImplementedYet;
}

void VyDbEntity::entityPropertiesQuery() const {
  // The properties overrule kind has no class of its own yet: only the hook runs.
  entityPropertiesHook();
}

// ---- Snap points and grips ----------------------------------------------------------------------

VyResult VyDbEntity::snapPoints(int32_t osnapMode, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                const VyGePoint3d& lastPoint, const VyGeMatrix3d& viewXform,
                                VyGePoint3dArray& points,
                                const VyGeMatrix3d& insertionXform) const {
  VY_DB_ENT_OVERRULED(
      VyDbOsnapOverrule, kOsnap,
      snapPoints(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points,
                 insertionXform),
      subSnapPoints(osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points, insertionXform));
}

VyResult VyDbEntity::snapPointsAlt(int32_t osnapMode, int32_t gsMarker,
                                   const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                   const VyGeMatrix3d& viewXform, VyGePoint3dArray& points) const {
  VY_DB_ENT_OVERRULED(
      VyDbOsnapOverrule, kOsnap,
      snapPointsAlt(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points),
      subSnapPointsAlt(osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points));
}

bool VyDbEntity::snapsToContent() const {
  VY_DB_ENT_OVERRULED(VyDbOsnapOverrule, kOsnap, snapsToContent(this), subSnapsToContent());
}

VyResult VyDbEntity::gripData(VyDbGripDataPtrArray& grips, double curViewUnitSize, int32_t gripSize,
                              const VyGeVector3d& curViewDir, int32_t bitFlags) const {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip,
                      gripData(this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags),
                      subGripData(grips, curViewUnitSize, gripSize, curViewDir, bitFlags));
}

VyResult VyDbEntity::gripPoints(VyGePoint3dArray& points) const {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, gripPoints(this, points), subGripPoints(points));
}

VyResult VyDbEntity::moveGripData(const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                  int32_t bitFlags) {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, moveGripData(this, grips, offset, bitFlags),
                      subMoveGripData(grips, offset, bitFlags));
}

VyResult VyDbEntity::moveGripPoints(const VyIntArray& indices, const VyGeVector3d& offset) {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, moveGripPoints(this, indices, offset),
                      subMoveGripPoints(indices, offset));
}

VyResult VyDbEntity::secondaryPoints(VyGePoint3dArray& points) const {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, secondaryPoints(this, points),
                      subSecondaryPoints(points));
}

VyResult VyDbEntity::moveSecondaryPoints(const VyIntArray& indices, const VyGeVector3d& offset) {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, moveSecondaryPoints(this, indices, offset),
                      subMoveSecondaryPoints(indices, offset));
}

void VyDbEntity::gripStateChanged(int32_t state) {
  VY_DB_ENT_OVERRULED(VyDbGripOverrule, kGrip, gripStateChanged(this, state),
                      subGripStateChanged(state));
}

VyResult VyDbEntity::subSnapPoints(int32_t osnapMode, int32_t gsMarker,
                                   const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                   const VyGeMatrix3d& viewXform, VyGePoint3dArray& points,
                                   const VyGeMatrix3d& insertionXform) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->snapPoints(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points,
                          insertionXform);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subSnapPointsAlt(int32_t osnapMode, int32_t gsMarker,
                                      const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                      const VyGeMatrix3d& viewXform,
                                      VyGePoint3dArray& points) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->snapPointsAlt(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subGripData(VyDbGripDataPtrArray& grips, double curViewUnitSize,
                                 int32_t gripSize, const VyGeVector3d& curViewDir,
                                 int32_t bitFlags) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->gripData(this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subGripPoints(VyGePoint3dArray& points) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->gripPoints(this, points);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subMoveGripData(const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                     int32_t bitFlags) {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->moveGripData(this, grips, offset, bitFlags);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subMoveGripPoints(const VyIntArray& indices, const VyGeVector3d& offset) {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->moveGripPoints(this, indices, offset);
  if (indices.isEmpty())
    return eInvalidInput;
  // Without grips of its own the entity moves as a whole.
  return applyTransform(VyGeMatrix3d::makeTranslation(offset));
}

VyResult VyDbEntity::subSecondaryPoints(VyGePoint3dArray& points) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->secondaryPoints(this, points);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subMoveSecondaryPoints(const VyIntArray& indices, const VyGeVector3d& offset) {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->moveSecondaryPoints(this, indices, offset);
  return indices.isEmpty() ? eInvalidInput : eNotImplementedYet;
}

// ---- Sub-entities -------------------------------------------------------------------------------

VyResult VyDbEntity::subentityTransform(const VyDbFullSubentPath& path,
                                        VyGeMatrix3d& matrix) const {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityTransform(this, path, matrix),
                      subSubentityTransform(path, matrix));
}

VyResult VyDbEntity::subentityOperation1(const VyDbFullSubentPathArray& paths) {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation1(this, paths),
                      subSubentityOperation1(paths));
}

VyResult VyDbEntity::subentityOperation2(const VyDbFullSubentPathArray& paths) {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation2(this, paths),
                      subSubentityOperation2(paths));
}

VyResult VyDbEntity::subentityOperation3(const VyDbFullSubentPathArray& paths,
                                         const VyGeMatrix3d& matrix) {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation3(this, paths, matrix),
                      subSubentityOperation3(paths, matrix));
}

VyResult VyDbEntity::subentityOperation6(int32_t type, int32_t gsMarker,
                                         const VyGePoint3d& pickPoint,
                                         const VyGeMatrix3d& viewXform,
                                         VyDbFullSubentPathArray& paths,
                                         const VyArray<VyDbObjectId>* insertStack) const {
  VY_DB_ENT_OVERRULED(
      VyDbSubentityOverrule, kSubentity,
      subentityOperation6(this, type, gsMarker, pickPoint, viewXform, paths, insertStack),
      subSubentityOperation6(type, gsMarker, pickPoint, viewXform, paths, insertStack));
}

VyResult VyDbEntity::markersForPath(const VyDbFullSubentPath& path, VyIntArray& markers) const {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, markersForPath(this, path, markers),
                      subMarkersForPath(path, markers));
}

VyResult VyDbEntity::subentityGripData(const VyDbFullSubentPath& path, VyDbGripDataPtrArray& grips,
                                       double curViewUnitSize, int32_t gripSize,
                                       const VyGeVector3d& curViewDir, int32_t bitFlags) const {
  VY_DB_ENT_OVERRULED(
      VyDbSubentityOverrule, kSubentity,
      subentityGripData(this, path, grips, curViewUnitSize, gripSize, curViewDir, bitFlags),
      subSubentityGripData(path, grips, curViewUnitSize, gripSize, curViewDir, bitFlags));
}

VyResult VyDbEntity::moveSubentityGripData(const VyDbFullSubentPathArray& paths,
                                           const VyDbVoidPtrArray& grips,
                                           const VyGeVector3d& offset, int32_t bitFlags) {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity,
                      moveSubentityGripData(this, paths, grips, offset, bitFlags),
                      subMoveSubentityGripData(paths, grips, offset, bitFlags));
}

VySmartPtr<VyDbEntity> VyDbEntity::entityForPath(const VyDbFullSubentPath& path) const {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, entityForPath(this, path),
                      subEntityForPath(path));
}

VyResult VyDbEntity::subentityOperation10(const VyDbFullSubentPath& path,
                                          VyGeExtents3d& extents) const {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation10(this, path, extents),
                      subSubentityOperation10(path, extents));
}

void VyDbEntity::subentityOperation11(int32_t state, const VyDbFullSubentPath& path) {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation11(this, state, path),
                      subSubentityOperation11(state, path));
}

VyResult VyDbEntity::subentityOperation12(const VyDbFullSubentPath& path, VyRxClass*& cls) const {
  VY_DB_ENT_OVERRULED(VyDbSubentityOverrule, kSubentity, subentityOperation12(this, path, cls),
                      subSubentityOperation12(path, cls));
}

VyResult VyDbEntity::subSubentityTransform(const VyDbFullSubentPath&, VyGeMatrix3d& matrix) const {
  checkReadable();
  matrix.setToIdentity();
  return eNotApplicable;
}

VyResult VyDbEntity::subSubentityOperation1(const VyDbFullSubentPathArray&) {
  return eNotApplicable;
}
VyResult VyDbEntity::subSubentityOperation2(const VyDbFullSubentPathArray&) {
  return eNotApplicable;
}
VyResult VyDbEntity::subSubentityOperation3(const VyDbFullSubentPathArray&, const VyGeMatrix3d&) {
  return eNotApplicable;
}
VyResult VyDbEntity::subSubentityOperation6(int32_t, int32_t, const VyGePoint3d&,
                                            const VyGeMatrix3d&, VyDbFullSubentPathArray&,
                                            const VyArray<VyDbObjectId>*) const {
  return eNotApplicable;
}
VyResult VyDbEntity::subMarkersForPath(const VyDbFullSubentPath&, VyIntArray&) const {
  return eNotApplicable;
}
VyResult VyDbEntity::subSubentityOperation10(const VyDbFullSubentPath&, VyGeExtents3d&) const {
  return eNotApplicable;
}
VyResult VyDbEntity::subSubentityOperation12(const VyDbFullSubentPath&, VyRxClass*&) const {
  return eNotApplicable;
}
VySmartPtr<VyDbEntity> VyDbEntity::subEntityForPath(const VyDbFullSubentPath&) const {
  return VySmartPtr<VyDbEntity>();
}

VyResult VyDbEntity::subSubentityGripData(const VyDbFullSubentPath& path,
                                          VyDbGripDataPtrArray& grips, double curViewUnitSize,
                                          int32_t gripSize, const VyGeVector3d& curViewDir,
                                          int32_t bitFlags) const {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->subentityGripData(this, path, grips, curViewUnitSize, gripSize, curViewDir,
                                 bitFlags);
  return eNotImplementedYet;
}

VyResult VyDbEntity::subMoveSubentityGripData(const VyDbFullSubentPathArray& paths,
                                              const VyDbVoidPtrArray& grips,
                                              const VyGeVector3d& offset, int32_t bitFlags) {
  if (VySmartPtr<VyDbGripPointsPE> pe = vyDbGripPointsPEOf(this))
    return pe->moveSubentityGripData(this, paths, grips, offset, bitFlags);
  return eNotImplementedYet;
}

// ---- Highlighting -------------------------------------------------------------------------------

void VyDbEntity::highlight(const VyDbFullSubentPath* path, bool on, bool extra) const {
  VY_DB_ENT_OVERRULED(VyDbHighlightOverrule, kHighlight, highlight(this, path, on, extra),
                      subHighlight(path, on, extra));
}

void VyDbEntity::subHighlight(const VyDbFullSubentPath* path, bool on, bool) const {
  VyGsCache* node = gsNode();
  if (!node && isDatabaseResident()) {
    // Ending the write session lets the graphics cache take the entity up.
    VyDbEntity* self = const_cast<VyDbEntity*>(this);
    const bool wasWrite = isWriteEnabled();
    self->downgradeToRead();
    node = gsNode();
    if (wasWrite)
      self->promoteToWrite();
  }
  if (!node)
    return;
  auto* target = dynamic_cast<VyDbGsNodeHighlight*>(node);
  VyDbGsPath gsPath;
  if (path) {
    VyIntArray markers;
    markersForPath(*path, markers);
    if (markers.isEmpty())
      markers.append(0);
    const VyArray<VyDbObjectId>& ids = path->objectIds();
    for (uint32_t m = 0; m < markers.length(); ++m) {
      if (ids.isEmpty())
        throw VyError(eInvalidInput);
      {
        VySmartPtr<VyDbObject> outer = ids[0].openOrThrow(kVyDbForRead);
        gsPath.addNode(outer->ownerId());
      }
      for (uint32_t i = 0; i + 1 < ids.length(); ++i)
        gsPath.addNode(ids[i]);
      gsPath.addNode(ids[ids.length() - 1], nullptr, markers[m]);
      if (target)
        target->highlight(*gsPath.head(), on);
      gsPath.clear();
    }
    return;
  }
  gsPath.addNode(ownerId());
  gsPath.addNode(this, 0);
  if (target)
    target->highlight(*gsPath.head(), on);
}

#undef VY_DB_ENT_OVERRULED

VyDbDatabase* vyDbDatabaseOfDraw(const VyGiCommonDraw* draw) {
  VyGiContext* context = draw ? draw->context() : nullptr;
  VyDbBaseDatabase* base = context ? context->database() : nullptr;
  if (!base)
    return nullptr;
  VyDbDatabase* db = VyDbDatabase::cast(base);
  if (!db)
    throw VyError_NotThatKindOfClass(base->runtimeClass(), VyDbDatabase::desc());
  return db;
}
