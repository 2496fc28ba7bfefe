// The text style record's DWG and DXF forms and its audit.
#include <cmath>

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/runtime/VyError.h"

namespace {

// Generation flags of the file forms.
constexpr uint8_t kTextStyleGenBackwards = 2;
constexpr uint8_t kTextStyleGenUpsideDown = 4;

VyDbTextStyleTableRecordImpl* textStyleFileData(const VyDbTextStyleTableRecord* r) {
  return static_cast<VyDbTextStyleTableRecordImpl*>(r->impl());
}

uint8_t textStyleGenerationFlags(const VyDbTextStyleTableRecordImpl* d) {
  return static_cast<uint8_t>((d->isBackward() ? kTextStyleGenBackwards : 0) |
                              (d->isUpsideDown() ? kTextStyleGenUpsideDown : 0));
}

void textStyleSetGenerationFlags(VyDbTextStyleTableRecordImpl* d, int32_t flags) {
  d->setBackward((flags & kTextStyleGenBackwards) != 0);
  d->setUpsideDown((flags & kTextStyleGenUpsideDown) != 0);
}

// One DXF group of the record's subclass; groups the record does not take are skipped.
void textStyleReadDxfGroup(VyDbTextStyleTableRecordImpl* d, VyDbDxfFiler* filer, int32_t code) {
  switch (code) {
  case 2:
    d->setNameRaw(filer->readString());
    break;
  case 3:
    d->setFontFileRaw(filer->readString());
    break;
  case 4:
    d->setBigFontFileName(filer->readString());
    break;
  case 40:
    d->setTextSize(filer->readDouble());
    break;
  case 41:
    d->setXScale(filer->readDouble());
    break;
  case 42:
    d->m_priorSize = filer->readDouble();
    break;
  case 50:
    d->setObliquingAngle(filer->readAngle());
    break;
  case 70:
    d->setFlags(static_cast<uint8_t>(filer->readInt16()));
    break;
  case 71:
    textStyleSetGenerationFlags(d, filer->readInt16());
    break;
  default:
    break;
  }
}

void textStyleWriteDxfGroups(const VyDbTextStyleTableRecordImpl* d, VyDbDxfFiler* filer) {
  filer->writeDouble(40, d->textSize(), -1);
  filer->writeDouble(41, d->xScale(), -1);
  filer->writeAngle(50, d->obliquingAngle(), -1);
  filer->writeInt16(71, textStyleGenerationFlags(d));
  filer->writeDouble(42, d->m_priorSize, -1);
  filer->writeString(3, d->fileName());
  filer->writeString(4, d->bigFontFileName());
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDbTextStyleTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbTextStyleTableRecordImpl* d = textStyleFileData(this);
  d->setShapeFile(filer->readBool());
  d->setVertical(filer->readBool());
  d->setTextSize(filer->readDouble());
  d->setXScale(filer->readDouble());
  d->setObliquingAngle(filer->readDouble());
  textStyleSetGenerationFlags(d, filer->readUInt8());
  d->m_priorSize = filer->readDouble();
  d->setFontFileRaw(filer->readString());
  d->setBigFontFileName(filer->readString());
  if (filer->filerType() != kVyDbFileFiler) {
    const uint32_t word = static_cast<uint32_t>(filer->readInt32());
    d->setTypeface(filer->readString(), word);
  } else {
    takeTypefaceFromXData();
  }
  d->updateDependencyNames(database());
  return eOk;
}

void VyDbTextStyleTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  const VyDbTextStyleTableRecordImpl* d =
      static_cast<const VyDbTextStyleTableRecordImpl*>(checkReadable());
  filer->writeBool(d->isShapeFile());
  filer->writeBool(d->isVertical());
  filer->writeDouble(d->textSize());
  filer->writeDouble(d->xScale());
  filer->writeDouble(d->obliquingAngle());
  filer->writeUInt8(textStyleGenerationFlags(d));
  filer->writeDouble(d->m_priorSize);
  filer->writeString(d->fileName());
  filer->writeString(d->bigFontFileName());
  if (filer->filerType() != kVyDbFileFiler) {
    filer->writeInt32(static_cast<int32_t>(d->m_ttfDescriptor));
    filer->writeString(d->m_typeface);
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyDbTextStyleTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbTextStyleTableRecord"))
    return eOk;
  VyDbTextStyleTableRecordImpl* d = textStyleFileData(this);
  // Every pass consumes one group; the end of the object's data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    textStyleReadDxfGroup(d, filer, code);
  }
  d->updateDependencyNames(database());
  return eOk;
}

void VyDbTextStyleTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFields(filer);
  textStyleWriteDxfGroups(static_cast<const VyDbTextStyleTableRecordImpl*>(checkReadable()), filer);
}

VyResult VyDbTextStyleTableRecord::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbTextStyleTableRecordImpl* d = textStyleFileData(this);
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    textStyleReadDxfGroup(d, filer, code);
  }
  d->updateDependencyNames(database());
  return eOk;
}

void VyDbTextStyleTableRecord::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFieldsR12(filer);
  textStyleWriteDxfGroups(static_cast<const VyDbTextStyleTableRecordImpl*>(checkReadable()), filer);
}

VyResult VyDbTextStyleTableRecord::dxfIn(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::dxfIn(filer);
  if (r != eOk)
    return r;
  if (filer->filerType() == kVyDbFileFiler)
    takeTypefaceFromXData();
  return eOk;
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbTextStyleTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbSymbolTableRecord::audit(audit);
  if (!audit)
    return;
  VyDbTextStyleTableRecordImpl* d = static_cast<VyDbTextStyleTableRecordImpl*>(checkReadable());
  const bool fix = audit->fixErrors();
  auto writable = [&] {
    promoteToWrite();
    return textStyleFileData(this);
  };
  // Each check is written so that a value that is no number fails it too.
  if (!(d->m_priorSize > 0.0)) {
    // The drawing's MEASUREMENT is not held by the database yet: imperial.
    const double height = 0.2;
    vyDbSymtabAuditReport(audit, this, VyString().format(u"Last height %g", d->m_priorSize),
                          VyString(u"Not >0"), VyString().format(u"Set to %g", height));
    if (fix)
      writable()->m_priorSize = height;
  }
  const double xScale = d->xScale();
  if (!(xScale >= 0.01 && xScale <= 100.0)) {
    vyDbSymtabAuditReport(audit, this, VyString().format(u"Scale factor %g not in range", xScale),
                          VyString().format(u"Not %g..%g", 0.01, 100.0),
                          VyString().format(u"Set to %g", 1.0));
    if (fix)
      writable()->setXScale(1.0);
  }
  const double size = d->textSize();
  if (!(size == 0.0 || size > 1e-10)) {
    vyDbSymtabAuditReport(audit, this, VyString().format(u"Text size %g not in range", size),
                          VyString(u"Not >=0"), VyString().format(u"Set to %g", 0.0));
    if (fix)
      writable()->setTextSize(0.0);
  }
}
