// The plot settings object: fields, accessors and its DWG and DXF records.
#include "kit/layouts/VyDbPlotSettings.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

const char16_t* const kPlotSettingsNoDevice = u"none_device";

struct PlotSettingsStdScaleRow {
  double numerator;
  double denominator;
  double scale;
};

// The standard scales; the rounded values are the ones the format keeps.
constexpr PlotSettingsStdScaleRow kPlotSettingsStdScales[VyDbPlotSettings::kStdScaleCount] = {
    {1, 1, 1.0},
    {1, 1536, 0.0006510416666667},
    {1, 768, 0.0013020833333333},
    {1, 384, 0.0026041666666667},
    {1, 192, 0.0052083333333333},
    {1, 128, 0.0078125},
    {1, 96, 0.0104166666666667},
    {1, 64, 0.015625},
    {1, 48, 0.0208333333333333},
    {1, 32, 0.03125},
    {1, 24, 0.0416666666666667},
    {1, 16, 0.0625},
    {1, 12, 0.0833333333333333},
    {1, 4, 0.25},
    {1, 2, 0.5},
    {1, 1, 1.0},
    {1, 1, 1.0},
    {1, 2, 0.5},
    {1, 4, 0.25},
    {1, 5, 0.2},
    {1, 8, 0.125},
    {1, 10, 0.1},
    {1, 16, 0.0625},
    {1, 20, 0.05},
    {1, 30, 0.03333333333333},
    {1, 40, 0.025},
    {1, 50, 0.02},
    {1, 100, 0.01},
    {2, 1, 2.0},
    {4, 1, 4.0},
    {8, 1, 8.0},
    {10, 1, 10.0},
    {100, 1, 100.0},
    {1000, 1, 1000.0},
    {1, 8, 0.125},
};

VySmartPtr<VyRxObject> plotSettingsPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbPlotSettings()), kVyRxObjAttach);
}

const VyDbPlotSettingsImpl* plotSettingsReadable(const VyDbPlotSettings* p) {
  return static_cast<const VyDbPlotSettingsImpl*>(p->checkReadable());
}

VyDbPlotSettingsImpl* plotSettingsWritable(VyDbPlotSettings* p) {
  p->checkWritable();
  return p->plotSettingsImpl();
}

bool plotSettingsFlag(const VyDbPlotSettings* p, int16_t bit) {
  return (plotSettingsReadable(p)->m_flags & bit) != 0;
}

void plotSettingsSetFlag(VyDbPlotSettings* p, int16_t bit, bool on) {
  VyDbPlotSettingsImpl* d = plotSettingsWritable(p);
  d->m_flags = static_cast<int16_t>(on ? (d->m_flags | bit) : (d->m_flags & ~bit));
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbPlotSettings, VyDbObject, u"AcDbPlotSettings",
                           plotSettingsPseudoConstructor, vyDwgNumber(VyDwgRelease::k2000Beta), 42,
                           0x8000, u"PLOTSETTINGS", u"ObjectDBX Classes", 384)

// ---- Implementation -----------------------------------------------------------------------------

VyDbPlotSettingsImpl::VyDbPlotSettingsImpl() : m_plotConfigurationName(kPlotSettingsNoDevice) {}
VyDbPlotSettingsImpl::~VyDbPlotSettingsImpl() = default;

bool VyDbPlotSettingsImpl::isModelType() const {
  return (m_flags & VyDbPlotSettings::kModelType) != 0;
}

VyString VyDbPlotSettingsImpl::plotViewNameFromId() const {
  if (m_plotViewId.isNull())
    return VyString();
  VySmartPtr<VyDbObject> object;
  if (m_plotViewId.openObjectCore(object, kVyDbForRead, false) != eOk || !object)
    return VyString();
  VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
  return record ? record->getName() : VyString();
}

void VyDbPlotSettingsImpl::updatePlotConfigDependency(VyDbDatabase* database) {
  const VyString& name = m_plotConfigurationName;
  const int32_t n = static_cast<int32_t>(name.length());
  if (n < 4 || name.mid(n - 4).iCompare(u".pc3") != 0)
    return;
  m_plotConfigDependency.update(name, database, true);
}

void VyDbPlotSettingsImpl::updateStyleSheetDependency(VyDbDatabase* database) {
  m_styleSheetDependency.update(m_currentStyleSheet, database, true);
}

void VyDbPlotSettingsImpl::plotViewIdFromName(VyDbDatabase* database, const VyString& name) {
  if (!database)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> object = database->viewTableId().openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  if (!table)
    throw VyError(eNotThatKindOfClass);
  m_plotViewId = table->getIdByName(name);
}

// ---- Construction -------------------------------------------------------------------------------

VyDbPlotSettings::VyDbPlotSettings() : VyDbObject(new VyDbPlotSettingsImpl()) {}

VyDbPlotSettings::VyDbPlotSettings(bool modelType) : VyDbObject(new VyDbPlotSettingsImpl()) {
  if (modelType)
    plotSettingsImpl()->m_flags |= kModelType;
}

VyDbPlotSettings::VyDbPlotSettings(VyDbPlotSettingsImpl* impl) : VyDbObject(impl) {}

VyDbPlotSettings::~VyDbPlotSettings() = default;

VyDbPlotSettingsImpl* VyDbPlotSettings::plotSettingsImpl() const {
  return static_cast<VyDbPlotSettingsImpl*>(impl());
}

bool VyDbPlotSettings::stdScaleTableRow(int32_t type, double& numerator, double& denominator,
                                        double& scale) {
  if (type < 0 || type >= kStdScaleCount)
    return false;
  numerator = kPlotSettingsStdScales[type].numerator;
  denominator = kPlotSettingsStdScales[type].denominator;
  scale = kPlotSettingsStdScales[type].scale;
  return true;
}

// ---- Readers ------------------------------------------------------------------------------------

VyString VyDbPlotSettings::plotSettingsName() const {
  return plotSettingsReadable(this)->m_plotSettingsName;
}

VyString VyDbPlotSettings::plotConfigurationName() const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  if (d->m_plotConfigurationName.iCompare(kPlotSettingsNoDevice) == 0)
    return VyString(u"None");
  return d->m_plotConfigurationName;
}

VyString VyDbPlotSettings::canonicalMediaName() const {
  return plotSettingsReadable(this)->m_canonicalMediaName;
}

void VyDbPlotSettings::plotPaperMargins(double& left, double& bottom, double& right,
                                        double& top) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  left = d->m_leftMargin;
  bottom = d->m_bottomMargin;
  right = d->m_rightMargin;
  top = d->m_topMargin;
}

void VyDbPlotSettings::plotPaperSize(double& width, double& height) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  width = d->m_paperWidth;
  height = d->m_paperHeight;
}

void VyDbPlotSettings::plotOrigin(double& x, double& y) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  x = d->m_plotOrigin.x;
  y = d->m_plotOrigin.y;
}

VyDbPlotSettings::PlotPaperUnits VyDbPlotSettings::plotPaperUnits() const {
  return static_cast<PlotPaperUnits>(plotSettingsReadable(this)->m_plotPaperUnits);
}
VyDbPlotSettings::PlotRotation VyDbPlotSettings::plotRotation() const {
  return static_cast<PlotRotation>(plotSettingsReadable(this)->m_plotRotation);
}
VyDbPlotSettings::PlotType VyDbPlotSettings::plotType() const {
  return static_cast<PlotType>(plotSettingsReadable(this)->m_plotType);
}

void VyDbPlotSettings::plotWindowArea(double& xmin, double& ymin, double& xmax,
                                      double& ymax) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  xmin = d->m_plotWindowMin.x;
  ymin = d->m_plotWindowMin.y;
  xmax = d->m_plotWindowMax.x;
  ymax = d->m_plotWindowMax.y;
}

VyDbObjectId VyDbPlotSettings::plotViewId() const {
  return plotSettingsReadable(this)->m_plotViewId;
}

VyString VyDbPlotSettings::plotViewName() const {
  return plotSettingsReadable(this)->plotViewNameFromId();
}

void VyDbPlotSettings::customPrintScale(double& numerator, double& denominator) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  numerator = d->m_customScaleNumerator;
  denominator = d->m_customScaleDenominator;
}

VyString VyDbPlotSettings::currentStyleSheet() const {
  return plotSettingsReadable(this)->m_currentStyleSheet;
}
VyDbPlotSettings::StdScaleType VyDbPlotSettings::stdScaleType() const {
  return static_cast<StdScaleType>(plotSettingsReadable(this)->m_stdScaleType);
}
void VyDbPlotSettings::getStdScale(double& scale) const {
  scale = plotSettingsReadable(this)->m_stdScale;
}
double VyDbPlotSettings::stdScale() const { return plotSettingsReadable(this)->m_stdScale; }

void VyDbPlotSettings::paperImageOrigin(double& x, double& y) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  x = d->m_paperImageOrigin.x;
  y = d->m_paperImageOrigin.y;
}

VyDbPlotSettings::ShadePlotType VyDbPlotSettings::shadePlot() const {
  return static_cast<ShadePlotType>(plotSettingsReadable(this)->m_shadePlot);
}
VyDbPlotSettings::ShadePlotResLevel VyDbPlotSettings::shadePlotResLevel() const {
  return static_cast<ShadePlotResLevel>(plotSettingsReadable(this)->m_shadePlotResLevel);
}
uint16_t VyDbPlotSettings::shadePlotCustomDpi() const {
  return static_cast<uint16_t>(plotSettingsReadable(this)->m_shadePlotCustomDpi);
}
VyDbObjectId VyDbPlotSettings::shadePlotId() const {
  return plotSettingsReadable(this)->m_shadePlotId;
}
int16_t VyDbPlotSettings::plotFlags() const { return plotSettingsReadable(this)->m_flags; }

bool VyDbPlotSettings::plotViewportBorders() const {
  return plotSettingsFlag(this, kPlotViewportBorders);
}
bool VyDbPlotSettings::showPlotStyles() const { return plotSettingsFlag(this, kShowPlotStyles); }
bool VyDbPlotSettings::plotCentered() const { return plotSettingsFlag(this, kPlotCentered); }
bool VyDbPlotSettings::plotHidden() const { return plotSettingsFlag(this, kPlotHidden); }
bool VyDbPlotSettings::useStandardScale() const {
  return plotSettingsFlag(this, kUseStandardScale);
}
bool VyDbPlotSettings::plotPlotStyles() const { return plotSettingsFlag(this, kPlotPlotStyles); }
bool VyDbPlotSettings::scaleLineweights() const {
  return plotSettingsFlag(this, kScaleLineweights);
}
bool VyDbPlotSettings::printLineweights() const {
  return plotSettingsFlag(this, kPrintLineweights);
}
bool VyDbPlotSettings::drawViewportsFirst() const {
  return plotSettingsFlag(this, kDrawViewportsFirst);
}
bool VyDbPlotSettings::modelType() const { return plotSettingsReadable(this)->isModelType(); }

// ---- Writers ------------------------------------------------------------------------------------

void VyDbPlotSettings::setPlotSettingsName(const VyString& name) {
  plotSettingsWritable(this)->m_plotSettingsName = name;
}
void VyDbPlotSettings::setPlotViewportBorders(bool on) {
  plotSettingsSetFlag(this, kPlotViewportBorders, on);
}
void VyDbPlotSettings::setShowPlotStyles(bool on) {
  plotSettingsSetFlag(this, kShowPlotStyles, on);
}
void VyDbPlotSettings::setPlotHidden(bool on) { plotSettingsSetFlag(this, kPlotHidden, on); }
void VyDbPlotSettings::setPlotPlotStyles(bool on) {
  plotSettingsSetFlag(this, kPlotPlotStyles, on);
}
void VyDbPlotSettings::setScaleLineweights(bool on) {
  plotSettingsSetFlag(this, kScaleLineweights, on);
}
void VyDbPlotSettings::setPrintLineweights(bool on) {
  plotSettingsSetFlag(this, kPrintLineweights, on);
}
void VyDbPlotSettings::setDrawViewportsFirst(bool on) {
  plotSettingsSetFlag(this, kDrawViewportsFirst, on);
}
void VyDbPlotSettings::setModelType(bool on) { plotSettingsSetFlag(this, kModelType, on); }

VyResult VyDbPlotSettings::setShadePlot(ShadePlotType type) {
  if (type == kVisualStyle || type == kRenderPreset)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = plotSettingsWritable(this);
  d->m_shadePlot = type;
  d->m_shadePlotId = VyDbObjectId();
  return eOk;
}

VyResult VyDbPlotSettings::setShadePlot(ShadePlotType type, const VyDbObjectId& shadePlotId) {
  VyDbPlotSettingsImpl* d = plotSettingsWritable(this);
  d->m_shadePlot = type;
  d->m_shadePlotId = (type == kVisualStyle || type == kRenderPreset) ? shadePlotId : VyDbObjectId();
  return eOk;
}

void VyDbPlotSettings::setShadePlotResLevel(ShadePlotResLevel level) {
  plotSettingsWritable(this)->m_shadePlotResLevel = level;
}

void VyDbPlotSettings::setShadePlotCustomDpi(int16_t dpi) {
  checkWritable();
  VyDbPlotSettingsImpl* d = plotSettingsImpl();
  if (d->m_shadePlotResLevel != kCustom)
    throw VyError(eNotApplicable);
  if (dpi < 100)
    throw VyError(eInvalidInput);
  d->m_shadePlotCustomDpi = dpi;
}

void VyDbPlotSettings::setPaperImageOrigin(const VyGePoint2d& origin) {
  checkReadable();
  plotSettingsImpl()->m_paperImageOrigin = origin;
}

void VyDbPlotSettings::addToPlotSettingsDictionary(VyDbDatabase* database) {
  if (!database)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> object =
      database->plotSettingsDictionaryId(true).openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> dictionary(object.get());
  dictionary->putEntry(plotSettingsName(), this);
}

// ---- DWG record ---------------------------------------------------------------------------------

VyResult VyDbPlotSettings::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbPlotSettingsImpl* d = plotSettingsImpl();
  const int32_t version = filer->dwgVersion();
  if (filer->filerType() != kVyDbFileFiler)
    d->m_requestedMediaName = filer->readString();
  d->m_plotSettingsName = filer->readString();
  d->m_plotConfigurationName = filer->readString();
  if (filer->filerType() == kVyDbFileFiler)
    d->updatePlotConfigDependency(filer->database());
  d->m_flags = filer->readInt16();
  d->m_leftMargin = filer->readDouble();
  d->m_bottomMargin = filer->readDouble();
  d->m_rightMargin = filer->readDouble();
  d->m_topMargin = filer->readDouble();
  d->m_paperWidth = filer->readDouble();
  d->m_paperHeight = filer->readDouble();
  d->m_canonicalMediaName = filer->readString();
  d->m_plotOrigin.x = filer->readDouble();
  d->m_plotOrigin.y = filer->readDouble();
  d->m_plotPaperUnits = filer->readInt16();
  d->m_plotRotation = filer->readInt16();
  d->m_plotType = filer->readInt16();
  d->m_plotWindowMin.x = filer->readDouble();
  d->m_plotWindowMin.y = filer->readDouble();
  d->m_plotWindowMax.x = filer->readDouble();
  d->m_plotWindowMax.y = filer->readDouble();
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    const VyString viewName = filer->readString();
    d->m_plotViewId = VyDbObjectId();
    // A name without a view table to look it up in names no view.
    VyDbDatabase* db = filer->database();
    if (!viewName.isEmpty() && db && !db->viewTableId().isNull())
      d->plotViewIdFromName(db, viewName);
  } else {
    d->m_plotViewId = filer->readHardPointerId();
  }
  d->m_customScaleNumerator = filer->readDouble();
  d->m_customScaleDenominator = filer->readDouble();
  d->m_currentStyleSheet = filer->readString();
  if (filer->filerType() == kVyDbFileFiler)
    d->updateStyleSheetDependency(filer->database());
  d->m_stdScaleType = filer->readInt16();
  d->m_stdScale = filer->readDouble();
  d->m_paperImageOrigin.x = filer->readDouble();
  d->m_paperImageOrigin.y = filer->readDouble();
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    d->m_shadePlot = filer->readInt16();
    d->m_shadePlotResLevel = filer->readInt16();
    d->m_shadePlotCustomDpi = filer->readInt16();
  } else {
    d->m_shadePlot = kAsDisplayed;
    d->m_shadePlotResLevel = kNormal;
    d->m_shadePlotCustomDpi = 300;
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    d->m_shadePlotId = filer->readSoftPointerId();
  return eOk;
}

void VyDbPlotSettings::writeDwgFields(VyDbDwgFiler* filer) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  VyDbObject::writeDwgFields(filer);
  const int32_t version = filer->dwgVersion();
  if (filer->filerType() != kVyDbFileFiler)
    filer->writeString(d->m_requestedMediaName);
  filer->writeString(d->m_plotSettingsName);
  filer->writeString(d->m_plotConfigurationName);
  filer->writeInt16(d->m_flags);
  filer->writeDouble(d->m_leftMargin);
  filer->writeDouble(d->m_bottomMargin);
  filer->writeDouble(d->m_rightMargin);
  filer->writeDouble(d->m_topMargin);
  filer->writeDouble(d->m_paperWidth);
  filer->writeDouble(d->m_paperHeight);
  filer->writeString(d->m_canonicalMediaName);
  filer->writeDouble(d->m_plotOrigin.x);
  filer->writeDouble(d->m_plotOrigin.y);
  filer->writeInt16(d->m_plotPaperUnits);
  filer->writeInt16(d->m_plotRotation);
  filer->writeInt16(d->m_plotType);
  filer->writeDouble(d->m_plotWindowMin.x);
  filer->writeDouble(d->m_plotWindowMin.y);
  filer->writeDouble(d->m_plotWindowMax.x);
  filer->writeDouble(d->m_plotWindowMax.y);
  if (vyDwgAtMost(version, VyDwgRelease::k2000))
    filer->writeString(d->plotViewNameFromId());
  else
    filer->writeHardPointerId(d->m_plotViewId);
  filer->writeDouble(d->m_customScaleNumerator);
  filer->writeDouble(d->m_customScaleDenominator);
  filer->writeString(d->m_currentStyleSheet);
  filer->writeInt16(d->m_stdScaleType);
  filer->writeDouble(d->m_stdScale);
  filer->writeDouble(d->m_paperImageOrigin.x);
  filer->writeDouble(d->m_paperImageOrigin.y);
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    filer->writeInt16(d->m_shadePlot);
    filer->writeInt16(d->m_shadePlotResLevel);
    filer->writeInt16(d->m_shadePlotCustomDpi);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    filer->writeSoftPointerId(d->m_shadePlotId);
}

// ---- DXF record ---------------------------------------------------------------------------------

VyResult VyDbPlotSettings::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbPlotSettings"))
    return eOk;
  VyDbPlotSettingsImpl* d = plotSettingsImpl();
  d->m_shadePlot = kAsDisplayed;
  d->m_shadePlotResLevel = kNormal;
  d->m_shadePlotCustomDpi = 300;
  // Every pass consumes one group; the end of the subclass, the object or its extended data ends
  // the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 1:
      d->m_plotSettingsName = filer->readString();
      break;
    case 2:
      d->m_plotConfigurationName = filer->readString();
      if (filer->filerType() == kVyDbFileFiler)
        d->updatePlotConfigDependency(filer->database());
      break;
    case 4:
      d->m_canonicalMediaName = filer->readString();
      break;
    case 6: {
      const VyString viewName = filer->readString();
      // An empty name names no view; any other needs the database to look it up in.
      if (viewName.isEmpty()) {
        d->m_plotViewId = VyDbObjectId();
        break;
      }
      VyDbDatabase* db = filer->database();
      if (!db)
        throw VyError(eNoDatabase);
      d->plotViewIdFromName(db, viewName);
      break;
    }
    case 7:
      d->m_currentStyleSheet = filer->readString();
      if (filer->filerType() == kVyDbFileFiler)
        d->updateStyleSheetDependency(filer->database());
      break;
    case 40:
      d->m_leftMargin = filer->readDouble();
      break;
    case 41:
      d->m_bottomMargin = filer->readDouble();
      break;
    case 42:
      d->m_rightMargin = filer->readDouble();
      break;
    case 43:
      d->m_topMargin = filer->readDouble();
      break;
    case 44:
      d->m_paperWidth = filer->readDouble();
      break;
    case 45:
      d->m_paperHeight = filer->readDouble();
      break;
    case 46:
      d->m_plotOrigin.x = filer->readDouble();
      break;
    case 47:
      d->m_plotOrigin.y = filer->readDouble();
      break;
    case 48:
      d->m_plotWindowMin.x = filer->readDouble();
      break;
    case 49:
      d->m_plotWindowMin.y = filer->readDouble();
      break;
    case 140:
      d->m_plotWindowMax.x = filer->readDouble();
      break;
    case 141:
      d->m_plotWindowMax.y = filer->readDouble();
      break;
    case 142:
      d->m_customScaleNumerator = filer->readDouble();
      break;
    case 143:
      d->m_customScaleDenominator = filer->readDouble();
      break;
    case 147:
      d->m_stdScale = filer->readDouble();
      break;
    case 148:
      d->m_paperImageOrigin.x = filer->readDouble();
      break;
    case 149:
      d->m_paperImageOrigin.y = filer->readDouble();
      break;
    case 70:
      d->m_flags = filer->readInt16();
      break;
    case 72:
      d->m_plotPaperUnits = filer->readInt16();
      break;
    case 73:
      d->m_plotRotation = filer->readInt16();
      break;
    case 74:
      d->m_plotType = filer->readInt16();
      break;
    case 75:
      d->m_stdScaleType = filer->readInt16();
      break;
    case 76:
      d->m_shadePlot = filer->readInt16();
      break;
    case 77:
      d->m_shadePlotResLevel = filer->readInt16();
      break;
    case 78:
      d->m_shadePlotCustomDpi = filer->readInt16();
      break;
    case 333:
      d->m_shadePlotId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void VyDbPlotSettings::writeDxfFields(VyDbDxfFiler* filer) const {
  const VyDbPlotSettingsImpl* d = plotSettingsReadable(this);
  VyDbObject::writeDxfFields(filer);
  const int32_t version = filer->dwgVersion();
  filer->writeSubclassMarker(VyString(u"AcDbPlotSettings"));
  filer->writeString(1, d->m_plotSettingsName);
  filer->writeString(2, d->m_plotConfigurationName);
  filer->writeString(4, d->m_canonicalMediaName);
  filer->writeString(6, d->plotViewNameFromId());
  filer->writeDouble(40, d->m_leftMargin);
  filer->writeDouble(41, d->m_bottomMargin);
  filer->writeDouble(42, d->m_rightMargin);
  filer->writeDouble(43, d->m_topMargin);
  filer->writeDouble(44, d->m_paperWidth);
  filer->writeDouble(45, d->m_paperHeight);
  filer->writeDouble(46, d->m_plotOrigin.x);
  filer->writeDouble(47, d->m_plotOrigin.y);
  filer->writeDouble(48, d->m_plotWindowMin.x);
  filer->writeDouble(49, d->m_plotWindowMin.y);
  filer->writeDouble(140, d->m_plotWindowMax.x);
  filer->writeDouble(141, d->m_plotWindowMax.y);
  filer->writeDouble(142, d->m_customScaleNumerator);
  filer->writeDouble(143, d->m_customScaleDenominator);
  filer->writeInt16(70, d->m_flags);
  filer->writeInt16(72, d->m_plotPaperUnits);
  filer->writeInt16(73, d->m_plotRotation);
  filer->writeInt16(74, d->m_plotType);
  filer->writeString(7, d->m_currentStyleSheet);
  filer->writeInt16(75, d->m_stdScaleType);
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    filer->writeInt16(76, d->m_shadePlot);
    filer->writeInt16(77, d->m_shadePlotResLevel);
    filer->writeInt16(78, d->m_shadePlotCustomDpi);
  }
  filer->writeDouble(147, d->m_stdScale);
  filer->writeDouble(148, d->m_paperImageOrigin.x);
  filer->writeDouble(149, d->m_paperImageOrigin.y);
  if (vyDwgAfter(version, VyDwgRelease::k2004) && !d->m_shadePlotId.isNull())
    filer->writeObjectId(333, d->m_shadePlotId);
}

// ---- Dependency hooks ---------------------------------------------------------------------------

void VyDbPlotSettings::subClose() {
  // An erased object's entry was dropped by the erase; its close must not make it again.
  if (!isErased())
    plotSettingsImpl()->m_plotConfigDependency.onClose(database());
  VyDbObject::subClose();
}

VyResult VyDbPlotSettings::subErase(bool erasing) {
  plotSettingsImpl()->m_plotConfigDependency.onErase(erasing, database());
  return eOk;
}

void VyDbPlotSettings::subHandOverTo(VyDbObject* newObject) {
  plotSettingsImpl()->m_plotConfigDependency.onErase(true, database());
  VyDbObject::subHandOverTo(newObject);
}
