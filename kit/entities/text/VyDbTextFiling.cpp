// The stored forms of a single-line text: the compact and the full DWG layouts, the DXF groups and
// the release-12 DXF groups, with the repairs made while reading.
#include <cmath>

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
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/fonts/VyTextIterator.h"
#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr double kTextFileTol = 1e-10;

// Data flags of the compact DWG form: set when the field is at its default and left out.
enum TextFileDataFlag : uint8_t {
  kTextFileNoElevation = 0x01,
  kTextFileNoAlignment = 0x02,
  kTextFileNoOblique = 0x04,
  kTextFileNoRotation = 0x08,
  kTextFileNoWidth = 0x10,
  kTextFileNoGeneration = 0x20,
  kTextFileNoHorizontal = 0x40,
  kTextFileNoVertical = 0x80,
};

bool textFileIsZero(double v) { return std::fabs(v) <= kTextFileTol; }

bool textFileIsZAxis(const VyGeVector3d& n) {
  return textFileIsZero(n.x) && textFileIsZero(n.y) && textFileIsZero(n.z - 1.0);
}

// The compact form is that of DWG file streams from version 22 on.
VyDwgStream* textFileCompactStream(VyDbDwgFiler* filer) {
  if (filer->filerType() != kVyDbFileFiler || vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR14))
    return nullptr;
  return dynamic_cast<VyDwgStream*>(filer);
}

// A normal read from a file: made a unit vector, or (0, 0, 1) without direction; the repair is
// reported.
VyGeVector3d textFileCheckNormal(VyDbFiler* filer, const VyDbObject* object,
                                 const VyGeVector3d& v) {
  bool repaired = false;
  const VyGeVector3d n = vyDbCheckNormal(v, &repaired);
  if (repaired) {
    VyDbHostAppServices* texts = vyDbFilerHostServices(filer);
    const bool reset = !(std::isfinite(v.length()) && v.length() > kTextFileTol);
    vyDbReportRepairedValue(filer, object, texts->formatMessage(eNormalDirection, v.x, v.y, v.z),
                            texts->formatMessage(eInvalid),
                            texts->formatMessage(reset ? eSetToUnitZ : eNormalized));
  }
  return n;
}

// Values read from a file that are no finite numbers make the record unreadable: no placement
// could be computed from them.
void textFileRequireFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v))
      throw VyError(eObjectImproperlyRead);
}

double textFileRotationRead(double angle) { return angle > 1e16 ? 0.0 : angle; }

// TEXTSIZE of the database the data belongs to; 0 without one.
double textFileDefaultSize(VyDbFiler* filer, const VyDbObject* object) {
  VyDbDatabase* db = filer->database() ? filer->database() : object->database();
  return db ? db->getTEXTSIZE() : 0.0;
}

// Whether the style is the table's first (left out of DXF unless defaults are written).
bool textFileIsDefaultStyle(const VyDbTextImpl* d) {
  return d->m_pDatabase ? d->isDefaultTextStyle() : d->resolveTextStyle().isNull();
}

// The big-font file name of the text's style; empty without one.
VyString textFileBigFontName(const VyDbTextImpl* d) {
  const VyDbObjectId& styleId = d->resolveTextStyle();
  if (styleId.isNull())
    return VyString();
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject();
  const VyDbTextStyleTableRecord* style = VyDbTextStyleTableRecord::cast(object.get());
  return style ? style->bigFontFileName() : VyString();
}

// The drawing's code page as the DWG filer writes text in it.
VyCodePageId textFileDwgCodePage(const VyDbFiler* filer, const VyDbDatabase* db) {
  if (const VyDwgStream* stream = dynamic_cast<const VyDwgStream*>(filer))
    return stream->codePage();
  if (db)
    return static_cast<VyCodePageId>(db->getDWGCODEPAGE());
  return vyAnsiCodePage();
}

// The text of a style with a big font, as files up to version 26 hold it: ASCII as it is, every
// other character in the big font's code page (the drawing's when the big font is not a known
// one), what that code page lacks as "\U+XXXX". The result carries these bytes so that the
// filer, which writes text in `fileCodePage`, puts them into the file unchanged. A style without
// a big font keeps the stored text: the filer converts it into its code page itself.
VyString textFileNarrowed(const VyDbTextImpl* d, VyCodePageId fileCodePage) {
  if (d->m_text.isEmpty())
    return d->m_text;
  const VyString bigFont = textFileBigFontName(d);
  if (bigFont.isEmpty())
    return d->m_text;
  VyCodePageId target = vyCodePageForBigFont(bigFont);
  if (target == 0)
    target = fileCodePage;
  VyTextIterator characters(d->m_text.c_str(), d->m_text.length(), false, fileCodePage, nullptr,
                            nullptr);
  VyAnsiString narrow;
  characters.toCodePage(narrow, target);
  VyString bytes;
  if (vyNarrowBytesAsWide(narrow.c_str(), narrow.length(), fileCodePage, bytes))
    return bytes;
  // Only a DWG stream of the same code page writes these bytes as they are.
  narrow.setCodePage(fileCodePage);
  return VyString(narrow);
}

} // namespace

// ---- Text for older files -----------------------------------------------------------------------

VyString VyDbTextImpl::textForOlderFile(int32_t version) const {
  if (vyDwgAtLeast(version, VyDwgRelease::k2007))
    return m_text;
  return textFileNarrowed(this, textFileDwgCodePage(nullptr, m_pDatabase));
}

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbText::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  const VyDbTextImpl* d = textImpl();
  const int32_t version = filer->dwgVersion();
  const VyString text =
      (filer->filerType() == kVyDbFileFiler && vyDwgBefore(version, VyDwgRelease::k2007))
          ? textFileNarrowed(d, textFileDwgCodePage(filer, filer->database() ? filer->database()
                                                                             : d->m_pDatabase))
          : d->m_text;
  const uint8_t generation = d->m_generationFlags & VyDbTextImpl::kValidGenerationBits;
  if (VyDwgStream* stream = textFileCompactStream(filer)) {
    uint8_t flags = 0;
    if (textFileIsZero(d->m_elevation))
      flags |= kTextFileNoElevation;
    if (textFileIsZero(d->m_alignmentPoint.x) && textFileIsZero(d->m_alignmentPoint.y))
      flags |= kTextFileNoAlignment;
    if (textFileIsZero(d->m_oblique))
      flags |= kTextFileNoOblique;
    if (textFileIsZero(d->m_rotation))
      flags |= kTextFileNoRotation;
    if (textFileIsZero(d->m_widthFactor - 1.0))
      flags |= kTextFileNoWidth;
    if (generation == 0)
      flags |= kTextFileNoGeneration;
    if (d->m_horizontalMode == 0)
      flags |= kTextFileNoHorizontal;
    if (d->m_verticalMode == 0)
      flags |= kTextFileNoVertical;
    stream->writeRawByte(flags);
    if (!(flags & kTextFileNoElevation))
      stream->writeRawDouble(d->m_elevation);
    stream->writePoint2d(d->m_position);
    if (!(flags & kTextFileNoAlignment)) {
      stream->writeDoubleWithDefault(d->m_alignmentPoint.x, d->m_position.x);
      stream->writeDoubleWithDefault(d->m_alignmentPoint.y, d->m_position.y);
    }
    stream->writeExtrusion(d->normal());
    stream->writeThickness(d->thickness());
    if (!(flags & kTextFileNoOblique))
      stream->writeRawDouble(d->m_oblique);
    if (!(flags & kTextFileNoRotation))
      stream->writeRawDouble(d->m_rotation);
    stream->writeRawDouble(d->m_height);
    if (!(flags & kTextFileNoWidth))
      stream->writeRawDouble(d->m_widthFactor);
    stream->writeString(text);
    if (!(flags & kTextFileNoGeneration))
      stream->writeInt16(generation);
    if (!(flags & kTextFileNoHorizontal))
      stream->writeInt16(d->m_horizontalMode);
    if (!(flags & kTextFileNoVertical))
      stream->writeInt16(d->m_verticalMode);
    stream->writeHardPointerId(d->resolveTextStyle());
    return;
  }
  filer->writeDouble(d->m_elevation);
  filer->writePoint2d(d->m_position);
  filer->writePoint2d(d->m_alignmentPoint);
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    filer->writeExtrusion(d->normal());
    filer->writeThickness(d->thickness());
  } else {
    filer->writeVector3d(d->normal());
    filer->writeDouble(d->thickness());
  }
  filer->writeDouble(d->m_oblique);
  filer->writeDouble(d->m_rotation);
  filer->writeDouble(d->m_height);
  filer->writeDouble(d->m_widthFactor);
  filer->writeString(text);
  filer->writeInt16(generation);
  filer->writeInt16(d->m_horizontalMode);
  filer->writeInt16(d->m_verticalMode);
  filer->writeHardPointerId(d->resolveTextStyle());
}

VyResult VyDbText::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbTextImpl* d = textImpl();
  const int32_t version = filer->dwgVersion();
  double elevation = 0.0, oblique = 0.0, rotation = 0.0, height = 0.0, widthFactor = 1.0;
  double thickness = 0.0;
  VyGePoint2d position, alignment;
  VyGeVector3d normal;
  VyString text;
  int16_t generation = 0, horizontal = 0, vertical = 0;
  if (VyDwgStream* stream = textFileCompactStream(filer)) {
    // What the flags leave out is at its default.
    const uint8_t flags = stream->readRawByte();
    if (!(flags & kTextFileNoElevation))
      elevation = stream->readRawDouble();
    position = stream->readPoint2d();
    if (!(flags & kTextFileNoAlignment)) {
      alignment.x = stream->readDoubleWithDefault(position.x);
      alignment.y = stream->readDoubleWithDefault(position.y);
    }
    normal = stream->readExtrusion();
    thickness = stream->readThickness();
    if (!(flags & kTextFileNoOblique))
      oblique = stream->readRawDouble();
    if (!(flags & kTextFileNoRotation))
      rotation = stream->readRawDouble();
    height = stream->readRawDouble();
    if (!(flags & kTextFileNoWidth))
      widthFactor = stream->readRawDouble();
    text = stream->readString();
    if (!(flags & kTextFileNoGeneration))
      generation = stream->readInt16();
    if (!(flags & kTextFileNoHorizontal))
      horizontal = stream->readInt16();
    if (!(flags & kTextFileNoVertical))
      vertical = stream->readInt16();
  } else {
    elevation = filer->readDouble();
    position = filer->readPoint2d();
    alignment = filer->readPoint2d();
    if (vyDwgAfter(version, VyDwgRelease::kR14)) {
      normal = filer->readExtrusion();
      thickness = filer->readThickness();
    } else {
      normal = filer->readVector3d();
      thickness = filer->readDouble();
    }
    oblique = filer->readDouble();
    rotation = filer->readDouble();
    height = filer->readDouble();
    widthFactor = filer->readDouble();
    text = filer->readString();
    generation = filer->readInt16();
    horizontal = filer->readInt16();
    vertical = filer->readInt16();
  }
  VyDbObjectId styleId;
  bool styleRead = true;
  try {
    styleId = filer->readHardPointerId();
  } catch (const VyError& e) {
    // A style handle that leads nowhere leaves the style to be resolved later.
    if (e.code() != eInvalidKey)
      throw;
    styleRead = false;
  }
  textFileRequireFinite({elevation, position.x, position.y, alignment.x, alignment.y, thickness,
                         oblique, rotation, height, widthFactor});

  d->m_elevation = elevation;
  d->m_position = position;
  d->m_alignmentPoint = alignment;
  d->setNormalUnchecked(textFileCheckNormal(filer, this, normal));
  d->setThickness(thickness);
  d->m_oblique = oblique;
  d->m_rotation = textFileRotationRead(rotation);
  d->m_height = height;
  d->m_widthFactor = widthFactor;
  d->m_text = text;
  d->m_generationFlags = uint8_t(generation);
  d->m_horizontalMode = uint8_t(horizontal);
  d->m_verticalMode = uint8_t(vertical);
  d->setTextStyleId(styleRead ? styleId : VyDbObjectId());
  if (filer->filerType() == kVyDbWblockCloneFiler)
    d->m_styleRevision = 0xFFFF; // the next drawing recomputes the alignment
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbTextImpl::writeDxfTextPart(const VyDbText* text, VyDbDxfFiler* filer) const {
  const bool bag = filer->filerType() == kVyDbBagFiler;
  const bool all = filer->includesDefaultValues() || bag;
  filer->writeSubclassMarker(VyString(u"AcDbText"));
  if (filer->includesDefaultValues() || m_thickness != 0.0)
    filer->writeDouble(39, m_thickness);
  filer->writePoint3d(10, VyGePoint3d(m_position.x, m_position.y, m_elevation));
  filer->writeDouble(40, bag ? text->height() : m_height);
  const int32_t version = filer->dwgVersion();
  // DXF files from version 26 on hold UTF-8, which needs no narrowing.
  filer->writeString(
      1, filer->filerType() == kVyDbFileFiler && vyDwgAtMost(version, VyDwgRelease::k2004)
             ? textFileNarrowed(
                   this, vyDbSymtabCodePage(filer->database() ? filer->database() : m_pDatabase))
             : m_text);
  if (all || m_rotation != 0.0)
    filer->writeAngle(50, m_rotation);
  if (all || m_widthFactor != 1.0)
    filer->writeDouble(41, m_widthFactor);
  if (all || m_oblique != 0.0)
    filer->writeAngle(51, m_oblique);
  if (all || !textFileIsDefaultStyle(this))
    filer->writeString(7, textStyleName());
  const int16_t generation = m_generationFlags & kValidGenerationBits;
  if (all || generation != 0)
    filer->writeInt16(71, generation);
  if (all || m_horizontalMode != 0)
    filer->writeInt16(72, m_horizontalMode);
  if (bag || m_horizontalMode != 0 || m_verticalMode != 0)
    filer->writePoint3d(11, VyGePoint3d(m_alignmentPoint.x, m_alignmentPoint.y, m_elevation));
  if (all || !textFileIsZAxis(m_normal))
    filer->writeVector3d(210, m_normal, 16);
}

void VyDbText::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  const VyDbTextImpl* d = textImpl();
  d->writeDxfTextPart(this, filer);
  filer->writeSubclassMarker(VyString(u"AcDbText"));
  if (filer->includesDefaultValues() || filer->filerType() == kVyDbBagFiler ||
      d->m_verticalMode != 0)
    filer->writeInt16(73, d->m_verticalMode);
}

VyResult VyDbText::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbText"))
    return eOk;
  VyDbTextImpl* d = textImpl();
  const bool bag = filer->filerType() == kVyDbBagFiler;
  double elevation = d->m_elevation;
  // Groups of the entity part that come inside the text's own go to the entity.
  VyUInt8Array unused;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 1:
      if (bag)
        setTextString(filer->readString());
      else
        d->m_text = filer->readString();
      break;
    case 7:
      d->setTextStyleByName(filer->readString(), filer, this);
      break;
    case 10: {
      const VyGePoint3d p = filer->readPoint3d();
      textFileRequireFinite({p.x, p.y, p.z});
      d->m_position.set(p.x, p.y);
      elevation = p.z;
      break;
    }
    case 11: {
      const VyGePoint3d p = filer->readPoint3d();
      textFileRequireFinite({p.x, p.y, p.z});
      d->m_alignmentPoint.set(p.x, p.y);
      if (!bag)
        elevation = p.z;
      break;
    }
    case 39: {
      const double t = filer->readDouble();
      textFileRequireFinite({t});
      d->setThickness(t);
      break;
    }
    case 40: {
      const double h = filer->readDouble();
      textFileRequireFinite({h});
      if (bag)
        setHeight(h);
      else
        d->m_height = h;
      break;
    }
    case 41: {
      const double w = filer->readDouble();
      textFileRequireFinite({w});
      d->m_widthFactor = w;
      break;
    }
    case 50: {
      const double a = filer->readAngle();
      textFileRequireFinite({a});
      d->m_rotation = textFileRotationRead(a);
      break;
    }
    case 51: {
      const double a = filer->readAngle();
      textFileRequireFinite({a});
      d->m_oblique = a;
      break;
    }
    case 71:
      d->m_generationFlags = uint8_t(filer->readInt16());
      break;
    case 72:
      d->m_horizontalMode = uint8_t(filer->readInt16());
      break;
    case 73:
      d->m_verticalMode = uint8_t(filer->readInt16());
      break;
    case 210:
      d->setNormalUnchecked(textFileCheckNormal(filer, this, filer->readVector3d()));
      break;
    default:
      readDxfGroup(filer, code, unused);
      break;
    }
  }
  d->m_elevation = elevation;
  if (!(d->m_height > 0.0) && filer->filerType() == kVyDbFileFiler) {
    const double size = textFileDefaultSize(filer, this);
    if (size > 0.0 && std::isfinite(size))
      d->m_height = size;
  }
  if (filer->atSubclassData(u"AcDbText")) {
    while (vyDbDxfNextField(filer, code, true)) {
      if (code == 73)
        d->m_verticalMode = uint8_t(filer->readInt16());
      else
        readDxfGroup(filer, code, unused);
    }
  }
  return eOk;
}

// ---- Release-12 DXF -----------------------------------------------------------------------------

void VyDbText::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDbTextImpl* d = textImpl();
  const int32_t version = filer->dwgVersion();
  const bool all = filer->includesDefaultValues();
  const bool flat = vyDwgAtMost(version, VyDwgRelease::kR9);
  if (all || d->thickness() != 0.0)
    filer->writeDouble(39, d->thickness());
  if (flat && (all || d->m_elevation != 0.0))
    filer->writeDouble(38, d->m_elevation);
  if (flat)
    filer->writePoint2d(10, d->m_position);
  else
    filer->writePoint3d(10, VyGePoint3d(d->m_position.x, d->m_position.y, d->m_elevation));
  filer->writeDouble(40, d->m_height);
  filer->writeString(1, d->m_text);
  if (all || d->m_rotation != 0.0)
    filer->writeAngle(50, d->m_rotation);
  if (all || d->m_widthFactor != 1.0)
    filer->writeDouble(41, d->m_widthFactor);
  if (all || d->m_oblique != 0.0)
    filer->writeAngle(51, d->m_oblique);
  if (all || !textFileIsDefaultStyle(d))
    filer->writeString(7, d->textStyleName());
  const int16_t generation = d->m_generationFlags & VyDbTextImpl::kValidGenerationBits;
  if (all || generation != 0)
    filer->writeInt16(71, generation);
  if (all || d->m_horizontalMode != 0)
    filer->writeInt16(72, d->m_horizontalMode);
  if (d->m_horizontalMode != 0 ||
      (d->m_verticalMode != 0 && vyDwgAfter(version, VyDwgRelease::kR10))) {
    if (flat)
      filer->writePoint2d(11, d->m_alignmentPoint);
    else
      filer->writePoint3d(
          11, VyGePoint3d(d->m_alignmentPoint.x, d->m_alignmentPoint.y, d->m_elevation));
  }
  if (vyDwgAfter(version, VyDwgRelease::kR9) && (all || !textFileIsZAxis(d->normal())))
    filer->writeVector3d(210, d->normal(), 16);
  if (vyDwgAfter(version, VyDwgRelease::kR10) && (all || d->m_verticalMode != 0))
    filer->writeInt16(73, d->m_verticalMode);
}

VyResult VyDbText::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbTextImpl* d = textImpl();
  VyGePoint3d position(d->m_position.x, d->m_position.y, d->m_elevation);
  VyGePoint3d alignment(d->m_alignmentPoint.x, d->m_alignmentPoint.y, d->m_elevation);
  VyGeVector3d normal(0.0, 0.0, 0.0);
  double elevation = d->m_elevation;
  double groupElevation = 0.0;
  bool zGiven = false;
  // Release-12 records mix the entity's groups with the text's.
  VyUInt8Array unused;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 1:
      d->m_text = filer->readString();
      break;
    case 7:
      d->setTextStyleByName(filer->readString(), filer, this);
      break;
    case 10:
      position.x = filer->readDouble();
      break;
    case 20:
      position.y = filer->readDouble();
      break;
    case 30:
      position.z = filer->readDouble();
      elevation = position.z;
      zGiven = true;
      break;
    case 11:
      alignment.x = filer->readDouble();
      break;
    case 21:
      alignment.y = filer->readDouble();
      break;
    case 31:
      alignment.z = filer->readDouble();
      elevation = alignment.z;
      break;
    case 38:
      groupElevation = filer->readDouble();
      break;
    case 39:
      d->setThickness(filer->readDouble());
      break;
    case 40:
      d->m_height = filer->readDouble();
      break;
    case 41:
      d->m_widthFactor = filer->readDouble();
      break;
    case 50:
      d->m_rotation = textFileRotationRead(filer->readAngle());
      break;
    case 51:
      d->m_oblique = filer->readAngle();
      break;
    case 71:
      d->m_generationFlags = uint8_t(filer->readInt16());
      break;
    case 72:
      d->m_horizontalMode = uint8_t(filer->readInt16());
      break;
    case 73:
      d->m_verticalMode = uint8_t(filer->readInt16());
      break;
    case 210:
      normal.x = filer->readDouble();
      break;
    case 220:
      normal.y = filer->readDouble();
      break;
    case 230:
      normal.z = filer->readDouble();
      break;
    default:
      readDxfGroup(filer, code, unused);
      break;
    }
  }
  if (groupElevation != 0.0 && !zGiven)
    elevation = groupElevation;
  textFileRequireFinite({position.x, position.y, alignment.x, alignment.y, elevation,
                         d->thickness(), d->m_height, d->m_widthFactor, d->m_rotation,
                         d->m_oblique});
  if (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0)
    d->setNormalUnchecked(textFileCheckNormal(filer, this, normal));
  d->m_position.set(position.x, position.y);
  d->m_alignmentPoint.set(alignment.x, alignment.y);
  d->m_elevation = elevation;
  if (!(d->m_height > 0.0)) {
    const double size = textFileDefaultSize(filer, this);
    if (size > 0.0 && std::isfinite(size))
      d->m_height = size;
  }
  return eOk;
}
