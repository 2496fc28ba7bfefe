// The lightweight polyline: class record, construction, vertex lists and accessors, and audit.
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypes.h"

#include <cmath>

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/polylines/VyDbPolylineImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kLwPolyArcBulge = 1e-10;

VySmartPtr<VyRxObject> lwPolyPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbPolyline()), kVyRxObjAttach);
}

VyDbPolylineImpl* lwPolyReadable(const VyDbPolyline* p) {
  return static_cast<VyDbPolylineImpl*>(static_cast<VyDbEntityImpl*>(p->checkReadable()));
}

VyDbPolylineImpl* lwPolyWritable(VyDbPolyline* p) {
  p->checkWritable();
  return VyDbPolylineImpl::getImpl(p);
}

void lwPolyCheckIndex(const VyDbPolylineImpl* d, uint32_t index) {
  if (index >= d->vertexCount())
    throw VyError_InvalidIndex();
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbPolyline, VyDbCurve, VyDbFixedType::kPolyline,
                                       lwPolyPseudoConstructor, u"AcDbPolyline", u"LWPOLYLINE",
                                       vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0x8000, 387)

VySmartPtr<VyDbPolyline> VyDbPolyline::createNew() {
  VySmartPtr<VyRxObject> object =
      vyDbCreateByFixedType(VyDbFixedType::kPolyline, g_pDesc, u"VyDbPolyline");
  return VySmartPtr<VyDbPolyline>(VyDbPolyline::cast(object.get()));
}

// ---- Construction -------------------------------------------------------------------------------

VyDbPolylineImpl::VyDbPolylineImpl() = default;
VyDbPolylineImpl::~VyDbPolylineImpl() = default;

VyDbPolylineImpl* VyDbPolylineImpl::getImpl(const VyDbPolyline* polyline) {
  return polyline ? static_cast<VyDbPolylineImpl*>(static_cast<VyDbEntityImpl*>(polyline->impl()))
                  : nullptr;
}

VyDbPolyline::VyDbPolyline() : VyDbCurve(new VyDbPolylineImpl()) {}
VyDbPolyline::VyDbPolyline(VyDbPolylineImpl* impl) : VyDbCurve(impl) {}
VyDbPolyline::~VyDbPolyline() = default;

VyDbPolylineImpl* VyDbPolyline::polylineImpl() const { return VyDbPolylineImpl::getImpl(this); }

// ---- Implementation record: lists -------------------------------------------------------------

void VyDbPolylineImpl::widthsAt(uint32_t index, double& startWidth, double& endWidth) const {
  if (index < m_widths.length()) {
    startWidth = m_widths[index].x;
    endWidth = m_widths[index].y;
  } else {
    startWidth = endWidth = m_constantWidth;
  }
}

void VyDbPolylineImpl::setBulgeAt(uint32_t index, double bulge) {
  if (index >= m_bulges.length())
    m_bulges.resize(index + 1, 0.0);
  m_bulges[index] = bulge;
}

void VyDbPolylineImpl::setWidthsAt(uint32_t index, double startWidth, double endWidth) {
  if (index >= m_widths.length())
    m_widths.resize(index + 1, VyGePoint2d(m_constantWidth, m_constantWidth));
  m_widths[index] = VyGePoint2d(startWidth, endWidth);
}

void VyDbPolylineImpl::setVertexIdentifierAt(uint32_t index, int32_t identifier) {
  if (index >= m_identifiers.length())
    m_identifiers.resize(index + 1, 0);
  m_identifiers[index] = identifier;
}

void VyDbPolylineImpl::addVertexAt(uint32_t index, const VyGePoint2d& point, double bulge,
                                   double startWidth, double endWidth, int32_t identifier) {
  if (index > m_vertices.length())
    throw VyError_InvalidIndex();
  m_vertices.insertAt(index, point);

  if (index < m_bulges.length()) {
    m_bulges.insertAt(index, bulge);
  } else if (std::fabs(bulge) > kLwPolyArcBulge) {
    m_bulges.resize(index, 0.0);
    m_bulges.append(bulge);
  }

  if (index < m_identifiers.length() || identifier != 0) {
    if (index > m_identifiers.length())
      m_identifiers.resize(index, 0);
    m_identifiers.insertAt(index, identifier);
  }

  if (index >= m_widths.length() && !(startWidth > 0.0) && !(endWidth > 0.0))
    return;
  if (index > m_widths.length())
    m_widths.resize(index, VyGePoint2d(m_constantWidth, m_constantWidth));
  m_widths.insertAt(
      index, VyGePoint2d(startWidth > 0.0 ? startWidth : 0.0, endWidth > 0.0 ? endWidth : 0.0));
}

void VyDbPolylineImpl::reset(bool keep, uint32_t count) {
  if (!keep)
    count = 0;
  m_bClosed = false;
  // Added vertices get a defined position: the origin of the ECS.
  if (count > m_vertices.length())
    m_vertices.resize(count, VyGePoint2d(0.0, 0.0));
  else
    m_vertices.resize(count);
  if (m_bulges.length() > count)
    m_bulges.resize(count);
  if (m_widths.length() > count)
    m_widths.resize(count);
  if (m_identifiers.length() > count)
    m_identifiers.resize(count);
}

void VyDbPolylineImpl::ensureTwoVertices() {
  if (m_vertices.length() > 1)
    return;
  if (m_vertices.isEmpty())
    addVertexAt(0, VyGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0, 0);
  const VyGePoint2d first = m_vertices[0];
  addVertexAt(m_vertices.length(), first, 0.0, 0.0, 0.0, 0);
}

bool VyDbPolylineImpl::hasBulges() const {
  for (double b : m_bulges)
    if (b != 0.0)
      return true;
  return false;
}

bool VyDbPolylineImpl::hasWidth() const {
  for (const VyGePoint2d& w : m_widths)
    if (w.x != 0.0 || w.y != 0.0)
      return true;
  return false;
}

bool VyDbPolylineImpl::hasVertexIdentifiers() const {
  for (int32_t id : m_identifiers)
    if (id != 0)
      return true;
  return false;
}

bool VyDbPolylineImpl::hasDefaultNormal() const {
  return m_normal.isEqualTo(VyGeVector3d::kZAxis, VyGeTolerance(1e-10, 1e-10));
}

bool VyDbPolylineImpl::nextVertex(uint32_t index, uint32_t& next) const {
  const uint32_t n = m_vertices.length();
  if (index >= n)
    return false;
  if (index + 1 < n) {
    next = index + 1;
    return true;
  }
  if (m_bClosed) {
    next = 0;
    return true;
  }
  return false;
}

VyGeMatrix3d VyDbPolylineImpl::planeToWorld() const {
  return hasDefaultNormal() ? VyGeMatrix3d::kIdentity : VyGeMatrix3d::planeToWorldFrame(m_normal);
}

// ---- Accessors ----------------------------------------------------------------------------------

uint32_t VyDbPolyline::vertexCount() const { return lwPolyReadable(this)->vertexCount(); }

void VyDbPolyline::pointAt2d(uint32_t index, VyGePoint2d& point) const {
  const VyDbPolylineImpl* d = lwPolyReadable(this);
  lwPolyCheckIndex(d, index);
  point = d->m_vertices[index];
}

VyGePoint2d VyDbPolyline::pointAt2d(uint32_t index) const {
  VyGePoint2d p;
  pointAt2d(index, p);
  return p;
}

void VyDbPolyline::pointAt(uint32_t index, VyGePoint3d& point) const {
  const VyDbPolylineImpl* d = lwPolyReadable(this);
  lwPolyCheckIndex(d, index);
  const VyGePoint2d& p = d->m_vertices[index];
  point.set(p.x, p.y, d->m_elevation);
  if (!d->hasDefaultNormal())
    point.transformBy(VyGeMatrix3d::planeToWorldFrame(d->normal()));
}

void VyDbPolyline::setPointAt(uint32_t index, const VyGePoint2d& point) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  lwPolyCheckIndex(d, index);
  d->m_vertices[index] = point;
}

double VyDbPolyline::bulgeAt(uint32_t index) const {
  const VyDbPolylineImpl* d = lwPolyReadable(this);
  lwPolyCheckIndex(d, index);
  return d->bulgeAt(index);
}

void VyDbPolyline::setBulgeAt(uint32_t index, double bulge) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  lwPolyCheckIndex(d, index);
  d->setBulgeAt(index, bulge);
}

void VyDbPolyline::widthsAt(uint32_t index, double& startWidth, double& endWidth) const {
  lwPolyReadable(this)->widthsAt(index, startWidth, endWidth);
}

void VyDbPolyline::setWidthsAt(uint32_t index, double startWidth, double endWidth) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  lwPolyCheckIndex(d, index);
  if (!(startWidth >= 0.0) || !(endWidth >= 0.0))
    throw VyError(eInvalidInput);
  d->setWidthsAt(index, startWidth, endWidth);
}

int32_t VyDbPolyline::vertexIdentifierAt(uint32_t index) const {
  const VyDbPolylineImpl* d = lwPolyReadable(this);
  lwPolyCheckIndex(d, index);
  return d->identifierAt(index);
}

void VyDbPolyline::setVertexIdentifierAt(uint32_t index, int32_t identifier) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  lwPolyCheckIndex(d, index);
  d->setVertexIdentifierAt(index, identifier);
}

void VyDbPolyline::addVertexAt(uint32_t index, const VyGePoint2d& point, double bulge,
                               double startWidth, double endWidth, int32_t identifier) {
  lwPolyWritable(this)->addVertexAt(index, point, bulge, startWidth, endWidth, identifier);
}

void VyDbPolyline::removeVertexAt(uint32_t index) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  lwPolyCheckIndex(d, index);
  d->m_vertices.removeAt(index);
  if (index < d->m_bulges.length())
    d->m_bulges.removeAt(index);
  if (index < d->m_widths.length())
    d->m_widths.removeAt(index);
  if (index < d->m_identifiers.length())
    d->m_identifiers.removeAt(index);
}

void VyDbPolyline::reset(bool keep, uint32_t count) { lwPolyWritable(this)->reset(keep, count); }

bool VyDbPolyline::isClosed() const { return lwPolyReadable(this)->m_bClosed; }
bool VyDbPolyline::isPeriodic() const { return lwPolyReadable(this)->m_bClosed; }
void VyDbPolyline::setClosed(bool closed) { lwPolyWritable(this)->m_bClosed = closed; }
bool VyDbPolyline::isPlinegen() const { return lwPolyReadable(this)->m_bPlinegen; }
void VyDbPolyline::setPlinegen(bool on) { lwPolyWritable(this)->m_bPlinegen = on; }
double VyDbPolyline::elevation() const { return lwPolyReadable(this)->m_elevation; }
void VyDbPolyline::setElevation(double elevation) { lwPolyWritable(this)->m_elevation = elevation; }
double VyDbPolyline::thickness() const { return lwPolyReadable(this)->thickness(); }
void VyDbPolyline::setThickness(double thickness) { lwPolyWritable(this)->setThickness(thickness); }
VyGeVector3d VyDbPolyline::normal() const { return lwPolyReadable(this)->normal(); }
void VyDbPolyline::setNormal(const VyGeVector3d& normal) {
  lwPolyWritable(this)->VyDb2dEntityImpl::setNormal(normal);
}
double VyDbPolyline::constantWidth() const { return lwPolyReadable(this)->m_constantWidth; }
void VyDbPolyline::setConstantWidth(double width) {
  VyDbPolylineImpl* d = lwPolyWritable(this);
  if (!(width >= 0.0))
    throw VyError(eInvalidInput);
  d->m_constantWidth = width;
  d->m_widths.clear();
}
bool VyDbPolyline::hasBulges() const { return lwPolyReadable(this)->hasBulges(); }
bool VyDbPolyline::hasWidth() const { return lwPolyReadable(this)->hasWidth(); }
bool VyDbPolyline::isOnlyLines() const {
  const VyDbPolylineImpl* d = lwPolyReadable(this);
  return !d->hasBulges() && !d->hasWidth();
}
bool VyDbPolyline::hasVertexIdentifiers() const {
  return lwPolyReadable(this)->hasVertexIdentifiers();
}

VyResult VyDbPolyline::startPoint(VyGePoint3d& point) const {
  if (lwPolyReadable(this)->vertexCount() == 0)
    return eDegenerateGeometry;
  pointAt(0, point);
  return eOk;
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbPolylineImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbEntityImpl::auditObject(object, audit);
  if (!audit)
    return;
  const bool fix = audit->fixErrors();
  const int32_t n = int32_t(m_vertices.length());
  if (n < 2) {
    audit->countErrorsFound(1);
    audit->printError(object, VyString().format(u"Has only %d vertices", n),
                      VyString().format(u"Not >= %d", 2),
                      VyString().format(u"%d vertices added", 2 - n));
    if (fix) {
      while (m_vertices.length() < 2) {
        const VyGePoint2d p = m_vertices.isEmpty() ? VyGePoint2d(0.0, 0.0) : m_vertices[0];
        addVertexAt(m_vertices.length(), p, 0.0, 0.0, 0.0, 0);
      }
      audit->countErrorsFixed(1);
    }
  }
  // Lists longer than the vertex list: each is cut to the vertex count.
  struct LwPolyListCheck {
    uint32_t length;
    const char16_t* value;
    const char16_t* validation;
    const char16_t* remedy;
    int which;
  };
  const uint32_t count = m_vertices.length();
  const LwPolyListCheck checks[] = {
      {m_bulges.length(), u"Has %d vertices, but %d bulges", u"num bulges > num vertices",
       u"Set num bulges to num vertices", 0},
      {m_widths.length(), u"Has %d vertices, but %d widths", u"num widths > num vertices",
       u"Set num widths to num vertices", 1},
      {m_identifiers.length(), u"Has %d vertices, but %d vertex identifiers",
       u"num identifiers > num vertices", u"Set num identifiers to num vertices", 2},
  };
  for (const LwPolyListCheck& c : checks) {
    if (c.length <= count)
      continue;
    audit->countErrorsFound(1);
    audit->printError(object, VyString().format(c.value, int32_t(count), int32_t(c.length)),
                      VyString(c.validation), VyString(c.remedy));
    if (!fix)
      continue;
    if (c.which == 0)
      m_bulges.resize(count);
    else if (c.which == 1)
      m_widths.resize(count);
    else
      m_identifiers.resize(count);
    audit->countErrorsFixed(1);
  }
}
