// The stored forms of the lightweight polyline: DWG fields (with the packed vertex form of
// release 2004 and later bit streams) and the DXF groups of the current and release-12 forms.
#include <algorithm>
#include <cmath>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/polylines/VyDbPolylineImpl.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr double kLwPolyFileHugeBulge = 1e16;
// Fewest bits each item of the lists can take in a DWG bit stream: a packed vertex two 2-bit
// defaulted doubles, a bulge one bit double, an identifier one bit long, a width pair two bit
// doubles.
constexpr uint64_t kLwPolyFileMinVertexBits = 4;
constexpr uint64_t kLwPolyFileMinBulgeBits = 2;
constexpr uint64_t kLwPolyFileMinIdBits = 2;
constexpr uint64_t kLwPolyFileMinWidthBits = 4;
// A DXF vertex count only pre-sizes the list; no more than this is reserved from it.
constexpr uint32_t kLwPolyFileDxfReserveCap = 4096;

enum LwPolyDwgFlag : int16_t {
  kLwPolyDwgNormal = 0x01,
  kLwPolyDwgThickness = 0x02,
  kLwPolyDwgConstWidth = 0x04,
  kLwPolyDwgElevation = 0x08,
  kLwPolyDwgBulges = 0x10,
  kLwPolyDwgWidths = 0x20,
  kLwPolyDwgPlinegen = 0x100,
  kLwPolyDwgClosed = 0x200,
  kLwPolyDwgIdentifiers = 0x400,
};

// The stream the packed vertex form applies to; null for every other filer.
VyDwgStream* lwPolyFilePackedStream(VyDbDwgFiler* filer, bool packedAllowed) {
  if (!packedAllowed || vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR14))
    return nullptr;
  return dynamic_cast<VyDwgStream*>(filer);
}

// A count read from the data: negative counts are damage.
uint32_t lwPolyFileCount(int32_t count) {
  if (count < 0)
    throw VyError(eObjectImproperlyRead);
  return uint32_t(count);
}

// A normal read from a file: made unit length (or (0,0,1) when it has no direction); a repair is
// reported for the object.
VyGeVector3d lwPolyFileCheckedNormal(const VyDbFiler* filer, const VyDbObject* object,
                                     const VyGeVector3d& v) {
  bool repaired = false;
  const VyGeVector3d n = vyDbCheckNormal(v, &repaired);
  if (!repaired)
    return n;
  const bool reset = !(std::isfinite(v.length()) && v.length() >= 2e-8);
  VyDbHostAppServices* host = vyDbFilerHostServices(filer);
  vyDbReportRepairedValue(filer, object, host->formatMessage(eNormalDirection, v.x, v.y, v.z),
                          host->formatMessage(eInvalid),
                          host->formatMessage(reset ? eSetToUnitZ : eNormalized));
  return n;
}

// The widths as DXF writes them: uniform (one width h for every vertex) or per vertex.
struct LwPolyFileWidthRule {
  bool uniform = true;
  double h = 0.0;
  bool write43 = false;
};

LwPolyFileWidthRule lwPolyFileWidthRule(const VyDbPolylineImpl* d) {
  LwPolyFileWidthRule r;
  const uint32_t n = d->vertexCount();
  if (!d->hasWidth()) {
    r.h = d->m_constantWidth;
    // Zero entries of the list under a non-zero constant width are widths of their own; one
    // width for all would lose them.
    if (!d->m_widths.isEmpty() && std::fabs(d->m_constantWidth) > 1e-10)
      r.uniform = false;
  } else {
    const VyGePoint2d first = d->m_widths[0];
    r.uniform = std::fabs(first.x - first.y) <= 1e-10;
    for (uint32_t i = 1; r.uniform && i < d->m_widths.length(); ++i)
      r.uniform = d->m_widths[i].isEqualTo(first);
    r.h = first.x;
  }
  r.write43 =
      r.uniform && (d->m_widths.length() == n || std::fabs(r.h - d->m_constantWidth) <= 1e-10);
  return r;
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbPolylineImpl::writeDwg(VyDbDwgFiler* filer, bool packedPointsAllowed) const {
  const int32_t version = filer->dwgVersion();
  const uint32_t n = m_vertices.length();
  const bool ids = vyDwgAfter(version, VyDwgRelease::k2007) && hasVertexIdentifiers();
  const bool widths = hasWidth();
  int16_t flags = 0;
  if (widths)
    flags |= kLwPolyDwgWidths;
  else if (m_constantWidth >= 1e-10)
    flags |= kLwPolyDwgConstWidth;
  if (std::fabs(m_elevation) >= 1e-10)
    flags |= kLwPolyDwgElevation;
  if (std::fabs(m_thickness) >= 1e-10)
    flags |= kLwPolyDwgThickness;
  if (!hasDefaultNormal())
    flags |= kLwPolyDwgNormal;
  if (hasBulges())
    flags |= kLwPolyDwgBulges;
  if (m_bPlinegen)
    flags |= kLwPolyDwgPlinegen;
  if (m_bClosed)
    flags |= kLwPolyDwgClosed;
  if (ids)
    flags |= kLwPolyDwgIdentifiers;

  filer->writeInt16(flags);
  if (flags & kLwPolyDwgConstWidth)
    filer->writeDouble(m_constantWidth);
  if (flags & kLwPolyDwgElevation)
    filer->writeDouble(m_elevation);
  if (flags & kLwPolyDwgThickness)
    filer->writeDouble(m_thickness);
  if (flags & kLwPolyDwgNormal)
    vyDbWriteNormal(filer, m_normal);
  filer->writeInt32(int32_t(n));
  if (flags & kLwPolyDwgBulges)
    filer->writeInt32(int32_t(n));
  if (flags & kLwPolyDwgIdentifiers)
    filer->writeInt32(int32_t(n));
  if (flags & kLwPolyDwgWidths)
    filer->writeInt32(int32_t(n));

  if (VyDwgStream* stream = lwPolyFilePackedStream(filer, packedPointsAllowed)) {
    for (uint32_t i = 0; i < n; ++i) {
      if (i == 0) {
        stream->writePoint2d(m_vertices[0]);
        continue;
      }
      stream->writeDoubleWithDefault(m_vertices[i].x, m_vertices[i - 1].x);
      stream->writeDoubleWithDefault(m_vertices[i].y, m_vertices[i - 1].y);
    }
  } else {
    for (uint32_t i = 0; i < n; ++i)
      filer->writePoint2d(m_vertices[i]);
  }
  if (flags & kLwPolyDwgBulges)
    for (uint32_t i = 0; i < n; ++i)
      filer->writeDouble(bulgeAt(i));
  if (flags & kLwPolyDwgIdentifiers)
    for (uint32_t i = 0; i < n; ++i)
      filer->writeInt32(identifierAt(i));
  if (flags & kLwPolyDwgWidths) {
    for (uint32_t i = 0; i < n; ++i) {
      double s = 0.0, e = 0.0;
      widthsAt(i, s, e);
      filer->writeDouble(s);
      filer->writeDouble(e);
    }
  }
}

void VyDbPolylineImpl::readDwg(VyDbPolyline* polyline, VyDbDwgFiler* filer,
                               bool packedPointsAllowed) {
  const int32_t version = filer->dwgVersion();
  const int16_t flags = filer->readInt16();
  double constantWidth = 0.0, elevation = 0.0, thickness = 0.0;
  VyGeVector3d normal = VyGeVector3d::kZAxis;
  if (flags & kLwPolyDwgConstWidth)
    constantWidth = filer->readDouble();
  if (flags & kLwPolyDwgElevation)
    elevation = filer->readDouble();
  if (flags & kLwPolyDwgThickness)
    thickness = filer->readDouble();
  if (flags & kLwPolyDwgNormal)
    normal = lwPolyFileCheckedNormal(filer, polyline, vyDbReadNormal(filer));
  const uint32_t nv = lwPolyFileCount(filer->readInt32());
  uint32_t nb = 0, ni = 0, nw = 0;
  if (flags & kLwPolyDwgBulges)
    nb = lwPolyFileCount(filer->readInt32());
  if (vyDwgAfter(version, VyDwgRelease::k2007) && (flags & kLwPolyDwgIdentifiers))
    ni = lwPolyFileCount(filer->readInt32());
  if (flags & kLwPolyDwgWidths)
    nw = lwPolyFileCount(filer->readInt32());

  // A bit stream knows how much data is left: counts that cannot fit are damage, found before
  // anything is sized from them. Other filers run out of data item by item.
  VyDwgStream* stream = dynamic_cast<VyDwgStream*>(filer);
  if (stream) {
    const uint64_t left =
        stream->sizeInBits() - std::min(stream->sizeInBits(), stream->bitPosition());
    const uint64_t needed = nv * kLwPolyFileMinVertexBits + nb * kLwPolyFileMinBulgeBits +
                            ni * kLwPolyFileMinIdBits + nw * kLwPolyFileMinWidthBits;
    if (needed > left)
      throw VyError(eObjectImproperlyRead);
  }

  VyArray<VyGePoint2d> vertices;
  VyArray<double> bulges;
  VyArray<int32_t> identifiers;
  VyArray<VyGePoint2d> widths;
  if (stream) {
    vertices.reserve(nv);
    bulges.reserve(nb);
    identifiers.reserve(ni);
    widths.reserve(nw);
  }
  if (VyDwgStream* packed = lwPolyFilePackedStream(filer, packedPointsAllowed)) {
    for (uint32_t i = 0; i < nv; ++i) {
      if (i == 0) {
        vertices.append(packed->readPoint2d());
        continue;
      }
      const VyGePoint2d prev = vertices[i - 1];
      const double x = packed->readDoubleWithDefault(prev.x);
      const double y = packed->readDoubleWithDefault(prev.y);
      vertices.append(VyGePoint2d(x, y));
    }
  } else {
    for (uint32_t i = 0; i < nv; ++i)
      vertices.append(filer->readPoint2d());
  }
  for (uint32_t i = 0; i < nb; ++i) {
    const double b = filer->readDouble();
    // Huge (or non-numeric) bulges have no usable arc.
    bulges.append(std::fabs(b) < kLwPolyFileHugeBulge ? b : 0.0);
  }
  for (uint32_t i = 0; i < ni; ++i)
    identifiers.append(filer->readInt32());
  for (uint32_t i = 0; i < nw; ++i) {
    const double s = filer->readDouble();
    const double e = filer->readDouble();
    widths.append(VyGePoint2d(s, e));
  }

  // Values that are no numbers would reach every drawing and query: the record is damaged.
  bool finite =
      std::isfinite(constantWidth) && std::isfinite(elevation) && std::isfinite(thickness);
  for (const VyGePoint2d& v : vertices)
    finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
  for (const VyGePoint2d& w : widths)
    finite = finite && std::isfinite(w.x) && std::isfinite(w.y);
  if (!finite)
    throw VyError(eObjectImproperlyRead);

  m_constantWidth = constantWidth;
  m_elevation = elevation;
  m_thickness = thickness;
  m_normal = normal;
  m_bClosed = (flags & kLwPolyDwgClosed) != 0;
  m_bPlinegen = (flags & kLwPolyDwgPlinegen) != 0;
  m_vertices = std::move(vertices);
  m_bulges = std::move(bulges);
  m_identifiers = std::move(identifiers);
  m_widths = std::move(widths);
  if (filer->filerType() == kVyDbFileFiler)
    ensureTwoVertices();
}

void VyDbPolyline::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDwgFields(filer);
  const VyDbFilerKind kind = filer->filerType();
  if (kind == kVyDbIdXlateFiler || kind == kVyDbIdFiler || kind == kVyDbPurgeFiler)
    return;
  polylineImpl()->writeDwg(filer, true);
}

VyResult VyDbPolyline::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  const VyDbFilerKind kind = filer->filerType();
  if (kind == kVyDbIdXlateFiler || kind == kVyDbIdFiler || kind == kVyDbPurgeFiler)
    return eOk;
  polylineImpl()->readDwg(this, filer, true);
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbPolylineImpl::writeDxf(VyDbDxfFiler* filer) const {
  const bool bag = filer->filerType() == kVyDbBagFiler;
  const bool defaults = filer->includesDefaultValues();
  const int32_t version = filer->dwgVersion();
  const uint32_t n = m_vertices.length();
  filer->writeSubclassMarker(VyString(u"AcDbPolyline"));
  filer->writeInt32(90, int32_t(n));
  filer->writeInt16(70, int16_t((m_bClosed ? 1 : 0) | (m_bPlinegen ? 128 : 0)));
  const LwPolyFileWidthRule rule = lwPolyFileWidthRule(this);
  if (rule.write43)
    filer->writeDouble(43, rule.h);
  if (bag || defaults || m_elevation != 0.0)
    filer->writeDouble(38, m_elevation);
  if (bag || defaults || m_thickness != 0.0)
    filer->writeDouble(39, m_thickness);
  const bool perVertexWidths = !rule.write43 || bag;
  for (uint32_t i = 0; i < n; ++i) {
    filer->writePoint2d(10, m_vertices[i]);
    if (perVertexWidths) {
      double s = 0.0, e = 0.0;
      widthsAt(i, s, e);
      filer->writeDouble(40, s);
      filer->writeDouble(41, e);
    }
    const double b = bulgeAt(i);
    if (bag || defaults || b != 0.0)
      filer->writeDouble(42, b);
    if (vyDwgAfter(version, VyDwgRelease::k2007)) {
      const int32_t id = identifierAt(i);
      if (id != 0 || bag)
        filer->writeInt32(91, id);
    }
  }
  if (bag || defaults || !hasDefaultNormal())
    filer->writeVector3d(210, m_normal, 16);
}

void VyDbPolylineImpl::readDxf(VyDbPolyline* polyline, VyDbDxfFiler* filer) {
  m_vertices.clear();
  m_bulges.clear();
  m_identifiers.clear();
  m_widths.clear();
  const bool bag = filer->filerType() == kVyDbBagFiler;
  int64_t current = -1;
  double pendingStart = 0.0, pendingEnd = 0.0;
  bool hasStart = false, hasEnd = false, constantWidthGiven = false;
  auto settleWidths = [&]() {
    if (current < 0 || !hasStart || !hasEnd || (bag && constantWidthGiven))
      return;
    if (std::fabs(pendingStart - m_constantWidth) > 1e-10 ||
        std::fabs(pendingEnd - m_constantWidth) > 1e-10)
      setWidthsAt(uint32_t(current), pendingStart, pendingEnd);
  };
  // Every pass consumes one group, so the loop ends with the data.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      settleWidths();
      m_vertices.append(filer->readPoint2d());
      ++current;
      hasStart = hasEnd = false;
      break;
    case 38:
      m_elevation = filer->readDouble();
      break;
    case 39:
      setThickness(filer->readDouble());
      break;
    case 43:
      m_constantWidth = filer->readDouble();
      constantWidthGiven = true;
      break;
    case 40:
      pendingStart = filer->readDouble();
      hasStart = true;
      break;
    case 41:
      pendingEnd = filer->readDouble();
      hasEnd = true;
      break;
    case 42: {
      const double b = filer->readDouble();
      if (current >= 0 && std::fabs(b) < kLwPolyFileHugeBulge)
        setBulgeAt(uint32_t(current), b);
      break;
    }
    case 70: {
      const int16_t flags = filer->readInt16();
      m_bClosed = (flags & 1) != 0;
      m_bPlinegen = (flags & 128) != 0;
      break;
    }
    case 90: {
      const int32_t count = filer->readInt32();
      if (count > 0)
        m_vertices.reserve(std::min(uint32_t(count), kLwPolyFileDxfReserveCap));
      break;
    }
    case 91: {
      const int32_t id = filer->readInt32();
      if (current >= 0)
        setVertexIdentifierAt(uint32_t(current), id);
      break;
    }
    case 210:
      m_normal = lwPolyFileCheckedNormal(filer, polyline, filer->readVector3d());
      break;
    default:
      polyline->readOtherDxfGroup(filer, code);
      break;
    }
  }
  settleWidths();
  if (filer->filerType() == kVyDbFileFiler)
    ensureTwoVertices();
}

void VyDbPolyline::readOtherDxfGroup(VyDbDxfFiler* filer, int32_t code) {
  VyUInt8Array dropped;
  readDxfGroup(filer, code, dropped);
}

void VyDbPolyline::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFields(filer);
  polylineImpl()->writeDxf(filer);
}

VyResult VyDbPolyline::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbPolyline"))
    return eOk;
  polylineImpl()->readDxf(this, filer);
  return eOk;
}

VyResult VyDbPolyline::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  polylineImpl()->readDxf(this, filer);
  return eOk;
}
