// The stored forms of the multiline text: DWG fields and DXF groups.
#include "kit/entities/text/VyDbMText.h"

#include <cmath>
#include <string>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/entities/text/VyMTextCodes.h"
#include "kit/fonts/VyTextIterator.h"
#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyTextConv.h"

namespace {

// Contents of this many UTF-16 units or more go out in pieces.
constexpr int32_t kMTextFilePieceLength = 250;

double mtextFileFinite(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}
VyGePoint3d mtextFileFinitePoint(const VyGePoint3d& p, const VyGePoint3d& fallback) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? p : fallback;
}

VyDbHostAppServices* mtextFileHost(const VyDbFiler* filer) { return vyDbFilerHostServices(filer); }

// The normal read from a file: a unit vector stays; a vector too short for a direction becomes
// (0,0,1), any other is normalized; each repair is reported.
VyGeVector3d mtextFileCheckNormal(const VyDbFiler* filer, const VyDbObject* object,
                                  const VyGeVector3d& normal) {
  bool repaired = false;
  const VyGeVector3d checked = vyDbCheckNormal(normal, &repaired);
  if (!repaired)
    return checked;
  VyDbHostAppServices* host = mtextFileHost(filer);
  const bool toZ = !(normal.lengthSqrd() >= 2e-8) || !std::isfinite(normal.lengthSqrd());
  vyDbReportRepairedValue(
      filer, object, host->formatMessage(eNormalDirection, normal.x, normal.y, normal.z),
      host->formatMessage(eInvalid), host->formatMessage(toZ ? eSetToUnitZ : eNormalized));
  return checked;
}

// Whether `count` items of at least `bitsPerItem` bits each still fit in the data of the filer;
// filers that cannot tell pass (their reads throw at the end of the data).
bool mtextFileCountFits(VyDbDwgFiler* filer, uint32_t count, uint64_t bitsPerItem) {
  VyDwgStream* stream = VyDwgStream::cast(filer);
  if (!stream)
    return true;
  const uint64_t size = stream->sizeInBits();
  const uint64_t pos = stream->bitPosition();
  const uint64_t left = pos < size ? size - pos : 0;
  return uint64_t(count) * bitsPerItem <= left;
}

// The drawing's code page: the stream's own, else DWGCODEPAGE of the database, else the process
// setting.
VyCodePageId mtextFileCodePage(const VyDbFiler* filer, const VyDbDatabase* db) {
  if (const VyDwgStream* stream = VyDwgStream::cast(filer))
    return stream->codePage();
  if (db && db->getDWGCODEPAGE() != 0)
    return VyCodePageId(db->getDWGCODEPAGE());
  return vyAnsiCodePage();
}

VyString mtextFileBigFontOf(const VyDbObjectId& styleId) {
  if (styleId.isNull())
    return VyString();
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject();
  const VyDbTextStyleTableRecord* style = VyDbTextStyleTableRecord::cast(object.get());
  return style ? style->bigFontFileName() : VyString();
}

// The contents in the narrow form of releases before "AC1021".
VyAnsiString mtextFileNarrowContents(const VyDbMTextImpl* d, VyCodePageId codePage) {
  return vyMTextToCodePage(d->m_data.contents, codePage,
                           mtextFileBigFontOf(d->storedTextStyleId()));
}

// The length of the character starting at p (units left: avail): a surrogate pair, a "\U+XXXX"
// or "\M+nXXXX" escape is one character.
int32_t mtextFileWideCharLength(const char16_t* p, int32_t avail) {
  if (avail >= 7 && p[0] == u'\\' && (p[1] == u'U' || p[1] == u'u') && p[2] == u'+') {
    char16_t ch = 0;
    if (vyDecodeWideUnicodeEscape(p, ch, avail))
      return 7;
  }
  if (avail >= 8 && p[0] == u'\\' && (p[1] == u'M' || p[1] == u'm') && p[2] == u'+')
    return 8;
  if (avail >= 2 && p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
    return 2;
  return 1;
}

int32_t mtextFileNarrowCharLength(const char* p, int32_t avail, VyCodePageId codePage) {
  if (vyIsUnicodeEscape(p, avail))
    return 7;
  if (vyIsMultiByteEscape(p, avail))
    return 8;
  if (avail >= 2 && vyIsLeadByte(uint8_t(p[0]), codePage))
    return 2;
  return 1;
}

// Writes the contents as groups 3 (every piece but the last) and 1 (the last piece).
void mtextFileWriteContents(VyDbDxfFiler* filer, const VyDbMTextImpl* d, int32_t version) {
  if (vyDwgAtLeast(version, VyDwgRelease::k2007)) {
    const VyString& text = d->m_data.contents;
    const int32_t n = text.length();
    const char16_t* p = text.c_str();
    int32_t start = 0;
    while (n - start > 0) {
      int32_t end = start;
      while (end < n && end - start < kMTextFilePieceLength)
        end += mtextFileWideCharLength(p + end, n - end);
      if (end > n)
        end = n;
      if (end >= n) {
        filer->writeString(1, VyString(p + start, n - start));
        return;
      }
      filer->writeString(3, VyString(p + start, end - start));
      start = end;
    }
    filer->writeString(1, VyString());
    return;
  }
  VyDbDatabase* db = filer->database() ? filer->database() : d->m_pDatabase;
  const VyCodePageId codePage = mtextFileCodePage(filer, db);
  // The code page the DXF filer writes text in: the pieces carry their bytes as characters of
  // it, so that the bytes (those of a big font's code page, and "\U+XXXX" escapes) reach the
  // file as they are.
  const VyCodePageId fileCodePage = vyDbSymtabCodePage(db);
  const VyAnsiString narrow = mtextFileNarrowContents(d, codePage);
  const char* p = narrow.c_str();
  const int32_t n = narrow.length();
  int32_t start = 0;
  while (n - start > 0) {
    int32_t end = start;
    while (end < n && end - start < kMTextFilePieceLength)
      end += mtextFileNarrowCharLength(p + end, n - end, codePage);
    if (end > n)
      end = n;
    VyString piece;
    if (!vyNarrowBytesAsWide(p + start, end - start, fileCodePage, piece))
      piece = VyString(p + start, end - start, codePage);
    if (end >= n) {
      filer->writeString(1, piece);
      return;
    }
    filer->writeString(3, piece);
    start = end;
  }
  filer->writeString(1, VyString());
}

// A zero text height read from a file becomes the database's TEXTSIZE (reported to the audit
// information when there is one).
void mtextFileRepairHeight(VyDbMText* m, VyDbMTextImpl* d, const VyDbFiler* filer) {
  if (d->m_data.textHeight != 0.0)
    return;
  VyDbDatabase* db = m->database() ? m->database() : filer->database();
  double size = db ? db->getTEXTSIZE() : 0.2;
  if (!(size > 0.0) || !std::isfinite(size))
    size = 0.2;
  if (VyDbAuditInfo* audit = vyDbFilerAuditInfo(filer)) {
    VyDbHostAppServices* host = mtextFileHost(filer);
    audit->printError(m, host->formatMessage(eTextHeight, d->m_data.textHeight),
                      host->formatMessage(eNotPositive), host->formatMessage(eSetToReal, size));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  d->m_data.textHeight = size;
}

// Consumes group 101 "Embedded Object" when it comes next; any other group stays.
bool mtextFileAtEmbeddedObject(VyDbDxfFiler* filer) {
  if (filer->nextItem() == 101 && filer->readString() == VyString(kVyDxfEmbeddedObjectName))
    return true;
  filer->pushBackItem();
  return false;
}

// Group 7: the style of that name; an unknown name keeps the style in use and is reported with
// its name.
void mtextFileStyleByName(VyDbMTextImpl* d, VyDbMText* m, VyDbDxfFiler* filer,
                          const VyString& name) {
  VyDbDatabase* db = d->m_pDatabase ? d->m_pDatabase : filer->database();
  if (!db)
    throw VyError(eNoDatabase);
  VyDbObjectId found;
  if (vyDbTextStyleIdByName(db, nullptr, m, name, found)) {
    d->setTextStyleId(found);
    return;
  }
  if (VyDbAuditInfo* audit = vyDbFilerAuditInfo(filer)) {
    VyDbHostAppServices* host = mtextFileHost(filer);
    audit->printError(m, host->formatMessage(eTextStyle, name.c_str()),
                      host->formatMessage(eInvalid), d->textStyleName());
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
}

bool mtextFileNearVector(const VyGeVector3d& a, const VyGeVector3d& b) {
  return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10 &&
         std::fabs(a.z - b.z) <= 1e-10;
}

} // namespace

// ---- Direction check ----------------------------------------------------------------------------

bool VyDbMTextData::setDirectionChecked(const VyGeVector3d& value, const VyDbFiler* filer,
                                        const VyDbObject* object) {
  direction = value;
  const double sq = value.lengthSqrd();
  if (std::isfinite(sq) &&
      (std::fabs(sq - 1.0) <= 1e-20 || std::fabs(std::sqrt(sq) - 1.0) <= 1e-10))
    return false;
  const bool toX = !std::isfinite(sq) || std::sqrt(sq) < 1e-20;
  direction = toX ? VyGeVector3d(1.0, 0.0, 0.0) : value / std::sqrt(sq);
  VyDbHostAppServices* host = mtextFileHost(filer);
  vyDbReportRepairedValue(filer, object, host->formatMessage(eXAxisDirection),
                          host->formatMessage(eInvalid),
                          toX ? VyString(u"1.0 0.0 0.0") : host->formatMessage(eNormalized));
  return true;
}

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbMTextImpl::readDwg(VyDbMText* m, VyDbDwgFiler* filer) {
  const int32_t version = filer->dwgVersion();
  VyDbMTextData& data = m_data;
  data.location = mtextFileFinitePoint(filer->readPoint3d(), VyGePoint3d());
  data.normal = mtextFileCheckNormal(filer, m, vyDbReadNormal(filer));
  data.setDirectionChecked(filer->readVector3d(), filer, m);
  data.width = mtextFileFinite(filer->readDouble(), 0.0);
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    data.definedHeight = mtextFileFinite(filer->readDouble(), 0.0);
  data.textHeight = mtextFileFinite(filer->readDouble(), 0.0);
  data.attachment = uint8_t(filer->readInt16());
  data.flowDirection = uint8_t(filer->readInt16());
  data.actualHeight = mtextFileFinite(filer->readDouble(), 0.0);
  data.actualWidth = mtextFileFinite(filer->readDouble(), 0.0);
  data.contents = filer->readString();
  m_textStyleId = filer->readHardPointerId();
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    data.lineSpacingStyle = filer->readInt16();
    data.lineSpacingFactor = mtextFileFinite(filer->readDouble(), 1.0);
    filer->readBool();
  }
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    m_backgroundFlags = uint8_t(filer->readInt32());
    if ((m_backgroundFlags & kBackgroundFill) ||
        (vyDwgAfter(version, VyDwgRelease::k2013) && (m_backgroundFlags & kBackgroundFrame))) {
      m_backgroundScaleFactor = mtextFileFinite(filer->readDouble(), 1.5);
      m_backgroundColor.readDwg(filer, m);
      m_backgroundTransparency = uint32_t(filer->readInt32());
    }
  }
  VyDbMTextColumnData& cols = m_columns;
  cols.columnType = 0;
  if (vyDwgAfter(version, VyDwgRelease::k2013) && filer->readBool()) {
    m_embeddedDataVersion = filer->readInt16();
    m_bEmbeddedDataDefault = filer->readBool();
    m_embeddedAppId = filer->readHardPointerId();
    filer->readInt32();    // attachment, kept from above
    filer->readVector3d(); // direction
    filer->readPoint3d();  // location
    filer->readDouble();   // width
    filer->readDouble();   // defined height
    filer->readDouble();   // actual width
    filer->readDouble();   // actual height
    cols.columnType = filer->readInt16();
    // Text without columns ends with its type: the column fields follow only for columns.
    if (cols.columnType != 0) {
      cols.columnCount = filer->readInt32();
      cols.columnWidth = mtextFileFinite(filer->readDouble(), 0.0);
      cols.gutter = mtextFileFinite(filer->readDouble(), 0.0);
      cols.autoHeight = filer->readBool();
      cols.flowReversed = filer->readBool();
    }
    if (!cols.autoHeight && cols.columnType == 2 && cols.columnCount != 0) {
      const uint32_t count = uint32_t(cols.columnCount) & 0xFFFFu;
      // Each height takes at least two bits: a count beyond the data is a damaged record.
      if (!mtextFileCountFits(filer, count, 2))
        throw VyError(eObjectImproperlyRead);
      VyArray<double> heights;
      for (uint32_t i = 0; i < count; ++i)
        heights.append(mtextFileFinite(filer->readDouble(), 0.0));
      cols.columnHeights = heights;
    }
  }
  if (filer->filerType() == kVyDbFileFiler)
    mtextFileRepairHeight(m, this, filer);
}

void VyDbMTextImpl::writeDwg(const VyDbMText* m, VyDbDwgFiler* filer) const {
  const int32_t version = filer->dwgVersion();
  const VyDbMTextData& data = m_data;
  filer->writePoint3d(data.location);
  vyDbWriteNormal(filer, data.normal);
  filer->writeVector3d(data.direction);
  filer->writeDouble(data.width);
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    filer->writeDouble(data.definedHeight);
  filer->writeDouble(data.textHeight);
  filer->writeInt16(data.attachment);
  filer->writeInt16(data.flowDirection);
  filer->writeDouble(data.actualHeight);
  filer->writeDouble(data.actualWidth);
  if (vyDwgBefore(version, VyDwgRelease::k2007)) {
    resolveTextStyle();
    const VyAnsiString narrow =
        mtextFileNarrowContents(this, mtextFileCodePage(filer, filer->database()));
    filer->writeString(VyString(narrow));
  } else {
    filer->writeString(data.contents);
  }
  filer->writeHardPointerId(resolveTextStyle());
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    filer->writeInt16(data.lineSpacingStyle);
    filer->writeDouble(data.lineSpacingFactor);
    filer->writeBool(false);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    filer->writeInt32(m_backgroundFlags);
    if ((m_backgroundFlags & kBackgroundFill) ||
        (vyDwgAfter(version, VyDwgRelease::k2013) && (m_backgroundFlags & kBackgroundFrame))) {
      filer->writeDouble(m_backgroundScaleFactor);
      m_backgroundColor.writeDwg(filer);
      filer->writeInt32(int32_t(m_backgroundTransparency));
    }
  }
  if (vyDwgAtMost(version, VyDwgRelease::k2013))
    return;
  const bool present = !(m->isAnnotative() && filer->filerType() == kVyDbFileFiler);
  filer->writeBool(present);
  if (!present)
    return;
  const VyDbMTextColumnData& cols = m_columns;
  filer->writeInt16(m_embeddedDataVersion);
  filer->writeBool(m_bEmbeddedDataDefault);
  filer->writeHardPointerId(m_embeddedAppId);
  filer->writeInt32(data.attachment);
  filer->writeVector3d(data.direction);
  filer->writePoint3d(data.location);
  filer->writeDouble(data.width);
  filer->writeDouble(data.definedHeight);
  filer->writeDouble(data.actualWidth);
  filer->writeDouble(data.actualHeight);
  filer->writeInt16(int16_t(cols.columnType));
  const bool heightsFollow = !cols.autoHeight && cols.columnType == 2;
  const uint32_t heightCount = cols.columnHeights.length() & 0xFFFFu;
  if (cols.columnType == 0)
    return;
  filer->writeInt32(heightsFollow ? int32_t(heightCount) : cols.columnCount);
  filer->writeDouble(cols.columnWidth);
  filer->writeDouble(cols.gutter);
  filer->writeBool(cols.autoHeight);
  filer->writeBool(cols.flowReversed);
  if (heightsFollow)
    for (uint32_t i = 0; i < heightCount; ++i)
      filer->writeDouble(cols.columnHeights[i]);
}

VyResult VyDbMText::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbMTextImpl* d = mtextImpl();
  d->clearLayoutCache();
  d->readDwg(this, filer);
  return eOk;
}

void VyDbMText::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDwgFields(filer);
  mtextImpl()->writeDwg(this, filer);
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbMTextImpl::readDxf(VyDbMText* m, VyDbDxfFiler* filer) {
  const bool bag = filer->filerType() == kVyDbBagFiler;
  VyDbMTextData& data = m_data;
  data.contents = VyString();
  std::u16string contents;
  VyUInt8Array dropped;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 1:
    case 3: {
      const VyString piece = filer->readString();
      contents.append(piece.c_str(), size_t(piece.length()));
      break;
    }
    case 7:
      mtextFileStyleByName(this, m, filer, filer->readString());
      break;
    case 10: {
      const VyGePoint3d p = mtextFileFinitePoint(filer->readPoint3d(), data.location);
      if (bag)
        m->setLocation(p);
      else
        data.location = p;
      break;
    }
    case 11: {
      const VyGeVector3d v = filer->readVector3d();
      if (bag)
        m->setDirection(v);
      else
        data.setDirectionChecked(v, filer, m);
      break;
    }
    case 40: {
      const double h = mtextFileFinite(filer->readDouble(), 0.0);
      if (bag)
        m->setTextHeight(h);
      else
        data.textHeight = h;
      break;
    }
    case 41: {
      const double w = mtextFileFinite(filer->readDouble(), 0.0);
      if (bag)
        m->setWidth(w);
      else
        data.width = w;
      break;
    }
    case 42: {
      const double v = mtextFileFinite(filer->readDouble(), 0.0);
      if (!bag)
        data.actualWidth = v;
      break;
    }
    case 43: {
      const double v = mtextFileFinite(filer->readDouble(), 0.0);
      if (!bag)
        data.actualHeight = v;
      break;
    }
    case 44:
      data.lineSpacingFactor = mtextFileFinite(filer->readDouble(), 1.0);
      break;
    case 45:
      m_backgroundScaleFactor = mtextFileFinite(filer->readDouble(), 1.5);
      break;
    case 46: {
      const double h = mtextFileFinite(filer->readDouble(), 0.0);
      if (bag)
        m->setDefinedHeight(h);
      else
        data.definedHeight = h;
      break;
    }
    case 50: {
      const double angle = mtextFileFinite(filer->readAngle(), 0.0);
      if (bag) {
        m->setRotation(angle);
      } else {
        const VyGeVector3d inPlane(std::cos(angle), std::sin(angle), 0.0);
        data.direction =
            VyGeVector3d(inPlane).transformBy(VyGeMatrix3d::planeToWorldFrame(data.normal));
      }
      break;
    }
    case 63:
      filer->pushBackItem();
      m_backgroundColor.readDxf(filer, 1, m);
      break;
    case 71: {
      uint8_t a = uint8_t(filer->readInt16());
      if (a == 0 || a > 9)
        a = 1;
      if (bag)
        m->setAttachment(a);
      else
        data.attachment = a;
      break;
    }
    case 72: {
      uint8_t f = uint8_t(filer->readInt16());
      if (f == 0 || f > 5)
        f = 5;
      data.flowDirection = f;
      break;
    }
    case 73:
      data.lineSpacingStyle = filer->readInt16();
      break;
    case 75:
      if (bag)
        m->setColumnType(filer->readInt16());
      else
        m->readDxfGroup(filer, code, dropped);
      break;
    case 90:
      m_backgroundFlags = uint8_t(filer->readInt32());
      break;
    case 210:
      data.normal = mtextFileCheckNormal(filer, m, filer->readVector3d());
      break;
    case 441:
      m_backgroundTransparency = uint32_t(filer->readInt32());
      break;
    default:
      m->readDxfGroup(filer, code, dropped);
      break;
    }
  }
  data.contents = VyString(contents.data(), int32_t(contents.size()));
  if (bag)
    return;
  if (filer->filerType() == kVyDbFileFiler && mtextFileAtEmbeddedObject(filer))
    readDxfEmbeddedObject(filer);
  if (data.textHeight == 0.0) {
    if (filer->filerType() == kVyDbFileFiler) {
      mtextFileRepairHeight(m, this, filer);
    } else {
      VyDbDatabase* db = m->database() ? m->database() : filer->database();
      const double size = db ? db->getTEXTSIZE() : 0.0;
      if (size > 0.0 && std::isfinite(size))
        data.textHeight = size;
    }
  }
}

void VyDbMTextImpl::readDxfEmbeddedObject(VyDbDxfFiler* filer) {
  VyDbMTextColumnData& cols = m_columns;
  int32_t code = 0;
  // Every pass consumes one group; the heights grow by one group each, so they stay within the
  // groups the file holds.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      filer->readVector3d();
      break;
    case 11:
      filer->readPoint3d();
      break;
    case 40:
    case 41:
    case 42:
    case 43:
      filer->readDouble();
      break;
    case 44:
      cols.columnWidth = mtextFileFinite(filer->readDouble(), 0.0);
      break;
    case 45:
      cols.gutter = mtextFileFinite(filer->readDouble(), 0.0);
      break;
    case 46:
      cols.columnHeights.append(mtextFileFinite(filer->readDouble(), 0.0));
      break;
    case 70:
      filer->readInt16();
      break;
    case 71:
      cols.columnType = filer->readInt16();
      break;
    case 72:
      cols.columnCount = int32_t(filer->readUInt16());
      cols.columnHeights.clear();
      break;
    case 73:
      cols.autoHeight = filer->readInt16() != 0;
      break;
    case 74:
      cols.flowReversed = filer->readInt16() != 0;
      break;
    default:
      break;
    }
  }
}

void VyDbMTextImpl::writeDxfEmbeddedObject(VyDbDxfFiler* filer) const {
  const VyDbMTextData& data = m_data;
  const VyDbMTextColumnData& cols = m_columns;
  filer->writeInt16(70, 1);
  filer->writeVector3d(10, data.direction);
  filer->writePoint3d(11, data.location);
  filer->writeDouble(40, data.width);
  filer->writeDouble(41, data.definedHeight);
  filer->writeDouble(42, data.actualWidth);
  filer->writeDouble(43, data.actualHeight);
  filer->writeInt16(71, int16_t(cols.columnType));
  const int32_t count =
      cols.columnType == 1 ? cols.columnCount : int32_t(cols.columnHeights.length());
  filer->writeInt16(72, int16_t(count));
  filer->writeDouble(44, cols.columnWidth);
  filer->writeDouble(45, cols.gutter);
  filer->writeInt16(73, cols.autoHeight ? 1 : 0);
  filer->writeInt16(74, cols.flowReversed ? 1 : 0);
  for (uint32_t i = 0; i < cols.columnHeights.length(); ++i)
    filer->writeDouble(46, cols.columnHeights[i]);
}

void VyDbMTextImpl::writeDxf(const VyDbMText* m, VyDbDxfFiler* filer) const {
  const int32_t version = filer->dwgVersion();
  const VyDbFilerKind kind = filer->filerType();
  const bool bag = kind == kVyDbBagFiler;
  const VyDbMTextData& data = m_data;
  if (bag) {
    filer->writePoint3d(10, m->location());
    const double h = m->textHeight();
    filer->writeDouble(40, h < 1e-16 ? 0.0 : h);
    filer->writeDouble(41, m->width());
    filer->writeDouble(46, m->definedHeight());
    filer->writeInt16(71, int16_t(m->attachment()));
  } else {
    filer->writePoint3d(10, data.location);
    filer->writeDouble(40, data.textHeight < 1e-16 ? 0.0 : data.textHeight);
    filer->writeDouble(41, data.width);
    if (vyDwgAfter(version, VyDwgRelease::k2004))
      filer->writeDouble(46, data.definedHeight);
    filer->writeInt16(71, data.attachment);
  }
  filer->writeInt16(72, data.flowDirection);
  mtextFileWriteContents(filer, this, version);
  if (filer->includesDefaultValues() || !isDefaultTextStyle())
    filer->writeString(7, textStyleName());
  if (bag) {
    filer->writeVector3d(210, data.normal);
    filer->writeVector3d(11, m->direction());
    filer->writeDouble(42, m->actualWidth());
    filer->writeDouble(43, m->actualHeight());
    filer->writeAngle(50, m->rotation());
  } else {
    const bool defaults = filer->includesDefaultValues();
    if (defaults || !mtextFileNearVector(data.normal, VyGeVector3d(0.0, 0.0, 1.0)))
      filer->writeVector3d(210, data.normal);
    if (defaults || !mtextFileNearVector(data.direction, VyGeVector3d(1.0, 0.0, 0.0)))
      filer->writeVector3d(11, data.direction);
  }
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    filer->writeInt16(73, data.lineSpacingStyle);
    filer->writeDouble(44, data.lineSpacingFactor);
    if (bag)
      filer->writeInt16(75, int16_t(m->columnType()));
  }
  if (vyDwgAfter(version, VyDwgRelease::k2007) && m_backgroundFlags != 0) {
    filer->writeInt32(90, m_backgroundFlags);
    const bool withColor =
        (bag && m_backgroundFlags != 2) || kind == kVyDbCopyFiler ||
        (m_backgroundFlags & kBackgroundFill) ||
        (vyDwgAfter(version, VyDwgRelease::k2013) && (m_backgroundFlags & kBackgroundFrame));
    if (withColor) {
      m_backgroundColor.writeDxf(filer, 1);
      filer->writeDouble(45, m_backgroundScaleFactor);
      filer->writeInt32(441, int32_t(m_backgroundTransparency));
    }
  }
  if (!bag && vyDwgAfter(version, VyDwgRelease::k2013) && m_columns.columnType != 0 &&
      kind == kVyDbFileFiler) {
    filer->writeEmbeddedObjectStart();
    writeDxfEmbeddedObject(filer);
  }
}

VyResult VyDbMText::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbMText"))
    return eOk;
  VyDbMTextImpl* d = mtextImpl();
  // The construction's None marks a colour the file did not give.
  const VyCmEntityColor color = VyCmEntityColor::fromRawWord(d->m_color);
  if (color.colorMethod() == VyCmEntityColor::kNone ||
      (color.colorMethod() == VyCmEntityColor::kByACI &&
       VyCmEntityColor::colorIndex(d->m_color) == VyCmEntityColor::kACInone))
    VyCmEntityColor::setColorIndex(d->m_color, VyCmEntityColor::kACIbyLayer);
  d->clearLayoutCache();
  d->readDxf(this, filer);
  return eOk;
}

void VyDbMText::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbMText"));
  mtextImpl()->writeDxf(this, filer);
}
