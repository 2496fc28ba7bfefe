// The plot settings validator: device and paper selection, the checked setters and the
// recomputation of the derived plot values.
#include "kit/layouts/VyDbPlotSettingsValidatorImpl.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/layouts/VyDbLayout.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbPlotSettingsValidator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbPlotSettingsValidatorPE, VyRxObject, nullptr)

namespace {

constexpr int16_t kValidatorFlagCentered = VyDbPlotSettings::kPlotCentered;
constexpr int16_t kValidatorFlagStdScale = VyDbPlotSettings::kUseStandardScale;
constexpr int16_t kValidatorFlagZoomToPaper = VyDbPlotSettings::kZoomToPaperOnUpdate;

const char16_t kValidatorNoneDevice[] = u"None";
const char16_t kValidatorNoneDeviceStored[] = u"none_device";
const char16_t kValidatorUserMedia[] = u"none_user_media";
const char16_t kValidatorLetter[] = u"Letter_(8.50_x_11.00_Inches)";

constexpr double kValidatorMmPerInch = 25.4;

VyDbPlotSettingsImpl* validatorWritable(VyDbPlotSettings* ps) {
  ps->checkWritable(true, true);
  return ps->plotSettingsImpl();
}

void validatorSetFlag(VyDbPlotSettingsImpl* d, int16_t flag, bool on) {
  d->m_flags = static_cast<int16_t>(on ? (d->m_flags | flag) : (d->m_flags & ~flag));
}

// Two decimals, whatever the process locale.
VyString validatorFixed2(double value) {
  char buffer[64];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
  std::u16string text(buffer, r.ptr);
  return VyString(text.c_str());
}

// Margins that are not known (or not numbers) are stored as none.
double validatorMargin(double value, double factor) {
  return std::isfinite(value) ? value * factor : 0.0;
}

} // namespace

VyDbPlotMediaRecord::VyDbPlotMediaRecord()
    : leftMargin(-std::numeric_limits<double>::infinity()),
      topMargin(-std::numeric_limits<double>::infinity()),
      rightMargin(-std::numeric_limits<double>::infinity()),
      bottomMargin(-std::numeric_limits<double>::infinity()) {}

VySmartPtr<VyDbPlotSettingsValidator> vyDbCreatePlotSettingsValidator() {
  return VySmartPtr<VyDbPlotSettingsValidator>(
      static_cast<VyDbPlotSettingsValidator*>(new VyRxObjectImpl<VyDbPlotSettingsValidatorImpl>()),
      kVyRxObjAttach);
}

void vyDbRegisterPlotSettingsValidatorClasses() {
  if (VyDbPlotSettingsValidator::desc() || VyDbPlotSettingsValidatorPE::desc())
    throw VyError(eExtendedError);
  VyDbPlotSettingsValidator::rxInit();
  try {
    VyDbPlotSettingsValidatorPE::rxInit();
  } catch (...) {
    VyDbPlotSettingsValidator::rxUninit();
    throw;
  }
}

void vyDbUnregisterPlotSettingsValidatorClasses() {
  if (!VyDbPlotSettingsValidator::desc() || !VyDbPlotSettingsValidatorPE::desc())
    vyrxThrowNotInitialized();
  VyDbPlotSettingsValidatorPE::rxUninit();
  VyDbPlotSettingsValidator::rxUninit();
}

// ---- Look-ups -----------------------------------------------------------------------------------

int32_t VyDbPlotSettingsValidatorImpl::findDevice(const VyString& name) const {
  for (uint32_t i = 0; i < m_deviceNames.length(); ++i)
    if (m_deviceNames[i].iCompare(name) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

int32_t VyDbPlotSettingsValidatorImpl::findMediaByCanonicalName(const VyString& name) const {
  for (uint32_t i = 0; i < m_mediaList.length(); ++i)
    if (m_mediaList[i].canonicalName.iCompare(name) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

int32_t VyDbPlotSettingsValidatorImpl::findMediaByLocaleName(const VyString& name) const {
  for (uint32_t i = 0; i < m_mediaList.length(); ++i)
    if (m_mediaList[i].localeName.iCompare(name) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

const VyDbPlotMediaRecord* VyDbPlotSettingsValidatorImpl::currentMedia() const {
  if (m_currentMediaIndex < 0 || static_cast<uint32_t>(m_currentMediaIndex) >= m_mediaList.length())
    return nullptr;
  return &m_mediaList[static_cast<uint32_t>(m_currentMediaIndex)];
}

bool VyDbPlotSettingsValidatorImpl::currentMediaMatches(const VyString& name) const {
  const VyDbPlotMediaRecord* media = currentMedia();
  return media &&
         (media->canonicalName.iCompare(name) == 0 || media->localeName.iCompare(name) == 0);
}

VyDbPlotSettingsValidatorPE* VyDbPlotSettingsValidatorImpl::validatorPE() const {
  if (!VyDbPlotSettingsValidatorPE::desc() || !VyDbPlotSettingsValidator::desc())
    return nullptr;
  VySmartPtr<VyRxObject> found =
      VyDbPlotSettingsValidator::desc()->findExtension(VyDbPlotSettingsValidatorPE::desc());
  if (!found)
    return nullptr;
  VyDbPlotSettingsValidatorPE* pe = VyDbPlotSettingsValidatorPE::cast(found.get());
  if (!pe)
    vyrxThrowNotThatKindOfClass(found.get(), VyDbPlotSettingsValidatorPE::desc());
  return pe; // the class record holds it
}

// ---- Device and paper selection -----------------------------------------------------------------

void VyDbPlotSettingsValidatorImpl::emptyMediaList() {
  m_mediaList.clear();
  m_currentMediaIndex = -1;
}

VyResult VyDbPlotSettingsValidatorImpl::selectDevice(VyDbPlotSettings* ps, const VyString& name) {
  if (m_currentDeviceIndex < 0 ||
      m_deviceNames[static_cast<uint32_t>(m_currentDeviceIndex)].iCompare(name) != 0) {
    const int32_t index = findDevice(name);
    if (index < 0)
      return eInvalidInput;
    m_currentDeviceIndex = index;
    // The paper of another device means nothing for this one.
    m_currentMediaIndex = -1;
    if (loadMediaList(ps) != eOk)
      return eInvalidInput;
  }
  if (!m_mediaList.isEmpty())
    return eOk;
  return loadMediaList(ps) != eOk ? eInvalidInput : eOk;
}

VyResult VyDbPlotSettingsValidatorImpl::loadMediaList(VyDbPlotSettings* ps) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_currentDeviceIndex < 0)
    return eInvalidInput;
  const VyString device = m_deviceNames[static_cast<uint32_t>(m_currentDeviceIndex)];
  if (device.compare(kValidatorNoneDevice) == 0) {
    fillNoneMedia();
    VyDbPlotSettingsImpl* d = ps ? ps->plotSettingsImpl() : nullptr;
    if (d && d->m_canonicalMediaName.iCompare(kValidatorUserMedia) == 0) {
      // The paper the settings have now stays choosable as the previous paper.
      VyDbPlotMediaRecord r;
      r.canonicalName = VyString(kValidatorUserMedia);
      r.units = d->m_plotPaperUnits;
      const double f = r.units == VyDbPlotSettings::kInches ? 1.0 / kValidatorMmPerInch : 1.0;
      r.width = d->m_paperWidth * f;
      r.height = d->m_paperHeight * f;
      r.leftMargin = d->m_leftMargin * f;
      r.topMargin = d->m_topMargin * f;
      r.rightMargin = d->m_rightMargin * f;
      r.bottomMargin = d->m_bottomMargin * f;
      const char16_t* unitWord = r.units == VyDbPlotSettings::kInches        ? u"Inches"
                                 : r.units == VyDbPlotSettings::kMillimeters ? u"Millimeters"
                                                                             : u"Pixels";
      VyString shown(u"Previous paper size (");
      shown += validatorFixed2(r.width);
      shown += VyString(u" x ");
      shown += validatorFixed2(r.height);
      shown += VyString(u" ");
      shown += VyString(unitWord);
      shown += VyString(u")");
      r.localeName = shown;
      m_mediaList.append(r);
    }
  } else if (VyDbPlotSettingsValidatorPE* pe = validatorPE()) {
    emptyMediaList();
    if (pe->fillMediaList(device, m_mediaList, 0) != eOk)
      return eInvalidInput;
  }
  if (!currentMedia())
    m_currentMediaIndex = -1;
  return m_mediaList.isEmpty() ? eInvalidInput : eOk;
}

VyResult VyDbPlotSettingsValidatorImpl::selectMedia(const VyString& name) {
  if (currentMediaMatches(name))
    return eOk;
  int32_t index = findMediaByCanonicalName(name);
  if (index < 0)
    index = findMediaByLocaleName(name);
  if (index < 0)
    return eInvalidInput;
  m_currentMediaIndex = index;
  return eOk;
}

VyResult VyDbPlotSettingsValidatorImpl::refreshFromPlotSettings(VyDbPlotSettings* ps,
                                                                bool withMedia) {
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return eInvalidInput;
  if (withMedia && selectMedia(ps->canonicalMediaName()) != eOk)
    return eInvalidInput;
  return eOk;
}

VyString VyDbPlotSettingsValidatorImpl::findClosestMedia(double& width, double& height,
                                                         int32_t& units, bool matchPrintable,
                                                         bool& rotated) const {
  const double b = units == VyDbPlotSettings::kInches ? kValidatorMmPerInch : 1.0;
  double best = std::numeric_limits<double>::infinity();
  int32_t index = -1;
  rotated = false;
  const bool wantPixels = units == VyDbPlotSettings::kPixels;
  for (uint32_t i = 0; i < m_mediaList.length(); ++i) {
    const VyDbPlotMediaRecord& r = m_mediaList[i];
    if (wantPixels != (r.units == VyDbPlotSettings::kPixels))
      continue;
    const double e = r.units == VyDbPlotSettings::kInches ? kValidatorMmPerInch : 1.0;
    double w = e * r.width, h = e * r.height;
    if (matchPrintable) {
      w = e * (r.width - r.rightMargin - r.leftMargin);
      h = e * (r.height - r.topMargin - r.bottomMargin);
    }
    const double g = std::fabs(height * b - h) + std::fabs(width * b - w);
    const double f = std::fabs(width * b - h) + std::fabs(height * b - w);
    if (g <= best || f < best) {
      index = static_cast<int32_t>(i);
      rotated = f < g;
      best = rotated ? f : g;
    }
  }
  if (index < 0)
    return VyString();
  const VyDbPlotMediaRecord& found = m_mediaList[static_cast<uint32_t>(index)];
  width = found.width;
  height = found.height;
  units = found.units;
  return found.canonicalName;
}

int32_t VyDbPlotSettingsValidatorImpl::findStdScaleRow(double value) {
  for (int32_t type = VyDbPlotSettings::kStdScaleCount - 1; type >= 0; --type) {
    double numerator = 0.0, denominator = 0.0, scale = 0.0;
    if (!VyDbPlotSettings::stdScaleTableRow(type, numerator, denominator, scale))
      continue;
    const double diff = value - scale;
    if (diff >= -1e-5 && diff <= 1e-5)
      return type;
  }
  return -1;
}

// ---- Media operations ---------------------------------------------------------------------------

VyResult VyDbPlotSettingsValidatorImpl::applyMediaName(VyDbPlotSettings* ps,
                                                       const VyString& mediaName,
                                                       bool explicitName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || mediaName.isEmpty())
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  const bool nameIsUser = mediaName.compare(kValidatorUserMedia) == 0;
  const bool storedIsUser = d->m_canonicalMediaName.compare(kValidatorUserMedia) == 0;
  if (nameIsUser && !storedIsUser) {
    d->m_canonicalMediaName = mediaName;
    emptyMediaList();
  } else if (!nameIsUser && storedIsUser) {
    d->m_canonicalMediaName = VyString();
    emptyMediaList();
  } else if (nameIsUser && storedIsUser) {
    emptyMediaList();
  }
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return eInvalidInput;
  if (selectMedia(mediaName) != eOk)
    return eInvalidInput;
  if (explicitName)
    d->m_requestedMediaName = mediaName;
  d->m_canonicalMediaName = mediaName;
  VyDbPlotMediaRecord& media = m_mediaList[static_cast<uint32_t>(m_currentMediaIndex)];
  if (std::isinf(media.topMargin) && media.topMargin < 0.0) {
    if (VyDbPlotSettingsValidatorPE* pe = validatorPE()) {
      const VyResult r =
          pe->fillMediaMargins(m_deviceNames[static_cast<uint32_t>(m_currentDeviceIndex)], media);
      if (r != eOk)
        return r;
    }
  }
  VyDbDatabase* db = ps->database();
  const bool pixelPaper = media.units == VyDbPlotSettings::kPixels;
  if (!db) {
    d->m_plotPaperUnits = static_cast<int16_t>(media.units);
  } else if (d->m_plotPaperUnits == VyDbPlotSettings::kPixels && !pixelPaper) {
    d->m_plotPaperUnits = static_cast<int16_t>(static_cast<int32_t>(db->getMEASUREMENT()) != 0
                                                   ? VyDbPlotSettings::kMillimeters
                                                   : VyDbPlotSettings::kInches);
  } else if ((d->m_plotPaperUnits == VyDbPlotSettings::kInches ||
              d->m_plotPaperUnits == VyDbPlotSettings::kMillimeters) &&
             pixelPaper) {
    d->m_plotPaperUnits = VyDbPlotSettings::kPixels;
  }
  const double f = media.units == VyDbPlotSettings::kInches ? kValidatorMmPerInch : 1.0;
  d->m_paperWidth = media.width * f;
  d->m_paperHeight = media.height * f;
  d->m_topMargin = validatorMargin(media.topMargin, f);
  d->m_rightMargin = validatorMargin(media.rightMargin, f);
  d->m_bottomMargin = validatorMargin(media.bottomMargin, f);
  d->m_leftMargin = validatorMargin(media.leftMargin, f);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotConfigurationName(VyDbPlotSettings* ps,
                                                                 const VyString& device,
                                                                 const VyString& mediaName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || device.isEmpty())
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  if (selectDevice(ps, device) != eOk)
    return eInvalidInput;
  const bool none = device.iCompare(kValidatorNoneDevice) == 0;
  d->m_plotConfigurationName = none ? VyString(kValidatorNoneDeviceStored) : device;
  d->updatePlotConfigDependency(ps->database());

  VyString paper = mediaName;
  if (paper.isEmpty() && !d->m_requestedMediaName.isEmpty() &&
      findMediaByCanonicalName(d->m_requestedMediaName) >= 0)
    paper = d->m_requestedMediaName;
  if (paper.isEmpty() && none)
    paper = VyString(kValidatorLetter);
  if (paper.isEmpty()) {
    if (VyDbPlotSettingsValidatorPE* pe = validatorPE()) {
      VyString shown;
      pe->defaultMediaName(device, shown);
      const int32_t index = findMediaByLocaleName(shown);
      if (index >= 0)
        paper = m_mediaList[static_cast<uint32_t>(index)].canonicalName;
    }
  }
  if (paper.isEmpty() && !m_mediaList.isEmpty())
    paper = m_mediaList[0].canonicalName;
  return applyMediaName(ps, paper, !mediaName.isEmpty());
}

VyResult VyDbPlotSettingsValidatorImpl::setCanonicalMediaName(VyDbPlotSettings* ps,
                                                              const VyString& mediaName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return applyMediaName(ps, mediaName, true);
}

VyResult VyDbPlotSettingsValidatorImpl::setClosestMediaName(VyDbPlotSettings* ps, double& width,
                                                            double& height, int32_t& units,
                                                            bool matchPrintableArea) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || units < 0 || units > 2)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return eInvalidInput;
  bool rotated = false;
  const VyString name = findClosestMedia(width, height, units, matchPrintableArea, rotated);
  if (rotated)
    d->m_plotRotation = VyDbPlotSettings::k90degrees;
  return applyMediaName(ps, name, true);
}

void VyDbPlotSettingsValidatorImpl::plotDeviceList(VyArray<const char16_t*>& names) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (uint32_t i = 0; i < m_deviceNames.length(); ++i)
    names.append(m_deviceNames[i].c_str());
}

VyResult VyDbPlotSettingsValidatorImpl::canonicalMediaNameList(VyDbPlotSettings* ps,
                                                               VyArray<const char16_t*>& names) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  ps->checkReadable();
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return eInvalidInput;
  for (uint32_t i = 0; i < m_mediaList.length(); ++i)
    names.append(m_mediaList[i].canonicalName.c_str());
  return eOk;
}

VyString VyDbPlotSettingsValidatorImpl::localeMediaName(VyDbPlotSettings* ps, int32_t index) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return VyString();
  ps->checkReadable();
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return VyString();
  if (index < 0)
    throw VyError(eInvalidIndex);
  if (static_cast<uint32_t>(index) < m_mediaList.length())
    return m_mediaList[static_cast<uint32_t>(index)].localeName;
  return VyString();
}

VyString VyDbPlotSettingsValidatorImpl::localeMediaName(VyDbPlotSettings* ps,
                                                        const VyString& canonicalName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || canonicalName.isEmpty())
    return VyString();
  ps->checkReadable();
  if (selectDevice(ps, ps->plotConfigurationName()) != eOk)
    return VyString();
  const int32_t index = findMediaByCanonicalName(canonicalName);
  return index < 0 ? VyString() : m_mediaList[static_cast<uint32_t>(index)].localeName;
}

VyResult VyDbPlotSettingsValidatorImpl::plotStyleSheetList(VyArray<const char16_t*>& names) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (uint32_t i = 0; i < m_plotStyleSheets.length(); ++i)
    names.append(m_plotStyleSheets[i].c_str());
  return eOk;
}

void VyDbPlotSettingsValidatorImpl::refreshLists(VyDbPlotSettings* ps) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (ps)
    ps->checkReadable();
  m_deviceNames.clear();
  m_deviceNames.append(VyString(kValidatorNoneDevice));
  emptyMediaList();
  m_currentDeviceIndex = -1;
  VyDbPlotSettingsValidatorPE* pe = validatorPE();
  if (!pe)
    return; // the style tables stay as they were
  pe->appendDeviceNames(m_deviceNames);
  if (ps)
    refreshFromPlotSettings(ps, true);
  m_plotStyleSheets.clear();
  VyDbDatabase* db = ps ? ps->database() : nullptr;
  pe->appendPlotStyleSheets(m_plotStyleSheets, db ? db->getHostServices() : nullptr);
}

// ---- Plain setters ------------------------------------------------------------------------------

VyResult VyDbPlotSettingsValidatorImpl::setPlotOrigin(VyDbPlotSettings* ps, double x, double y) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  validatorWritable(ps)->m_plotOrigin = VyGePoint2d(x, y);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotPaperUnits(VyDbPlotSettings* ps, int32_t units) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  const bool inRange = units >= 0 && units <= 2;
  if (refreshFromPlotSettings(ps, true) != eOk) {
    if (inRange)
      d->m_plotPaperUnits = static_cast<int16_t>(units);
    return eInvalidInput;
  }
  const VyDbPlotMediaRecord* media = currentMedia();
  if (!media || m_currentDeviceIndex < 0 || !inRange)
    return eInvalidInput;
  const bool pixelPaper = media->units == VyDbPlotSettings::kPixels;
  if (pixelPaper != (units == VyDbPlotSettings::kPixels))
    return eInvalidInput;
  d->m_plotPaperUnits = static_cast<int16_t>(units);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotRotation(VyDbPlotSettings* ps, int32_t rotation) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || rotation < 0 || rotation > 3)
    return eInvalidInput;
  validatorWritable(ps)->m_plotRotation = static_cast<int16_t>(rotation);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotCentered(VyDbPlotSettings* ps, bool centered) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  validatorSetFlag(validatorWritable(ps), kValidatorFlagCentered, centered);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotType(VyDbPlotSettings* ps, int32_t type) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || type < VyDbPlotSettings::kDisplay || type > VyDbPlotSettings::kLayout)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = ps->plotSettingsImpl();
  ps->checkReadable();
  if (type == VyDbPlotSettings::kWindow && d->m_plotWindowMin.x == 0.0 &&
      d->m_plotWindowMin.y == 0.0 && d->m_plotWindowMax.x == 0.0 && d->m_plotWindowMax.y == 0.0)
    return eInvalidInput;
  const bool model = ps->modelType();
  if ((model && type == VyDbPlotSettings::kLayout) || (!model && type == VyDbPlotSettings::kLimits))
    return eInvalidInput;
  validatorWritable(ps);
  d->m_plotType = static_cast<int16_t>(type);
  if (type == VyDbPlotSettings::kLayout) {
    validatorSetFlag(d, kValidatorFlagCentered, false);
    if ((d->m_flags & kValidatorFlagStdScale) &&
        d->m_stdScaleType == VyDbPlotSettings::kScaleToFit) {
      d->m_stdScale = 1.0;
      d->m_customScaleNumerator = 1.0;
      d->m_customScaleDenominator = 1.0;
    }
  }
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotWindowArea(VyDbPlotSettings* ps, double x1,
                                                          double y1, double x2, double y2) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  d->m_plotWindowMin = VyGePoint2d(std::fmin(x1, x2), std::fmin(y1, y2));
  d->m_plotWindowMax = VyGePoint2d(std::fmax(x1, x2), std::fmax(y1, y2));
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setPlotViewName(VyDbPlotSettings* ps,
                                                        const VyString& viewName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  VyDbDatabase* db = ps->database();
  if (!db)
    throw VyError(eNoDatabase);
  validatorWritable(ps)->plotViewIdFromName(db, viewName);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setUseStandardScale(VyDbPlotSettings* ps, bool on) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  validatorSetFlag(validatorWritable(ps), kValidatorFlagStdScale, on);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setCustomPrintScale(VyDbPlotSettings* ps, double numerator,
                                                            double denominator) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Written so that NaN and infinities are refused as well.
  if (!ps || !(numerator > 0.0) || !(denominator > 0.0) || !std::isfinite(numerator) ||
      !std::isfinite(denominator))
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  d->m_customScaleNumerator = numerator;
  d->m_customScaleDenominator = denominator;
  validatorSetFlag(d, kValidatorFlagStdScale, false);
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setCurrentStyleSheet(VyDbPlotSettings* ps,
                                                             const VyString& name) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  if (name.isEmpty()) {
    d->m_currentStyleSheet = VyString();
    // A fresh reference; the old entry stays in the database's list.
    d->m_styleSheetDependency = VyDbFileDependencyRef(VyString(u"Acad:PlotStyle"));
    return eOk;
  }
  bool known = false;
  for (uint32_t i = 0; i < m_plotStyleSheets.length() && !known; ++i)
    known = m_plotStyleSheets[i].iCompare(name) == 0;
  if (!known)
    return eInvalidInput;
  d->m_currentStyleSheet = name;
  d->updateStyleSheetDependency(ps->database());
  return eOk;
}

VyResult VyDbPlotSettingsValidatorImpl::applyStdScaleRow(VyDbPlotSettings* ps, int32_t type) {
  double numerator = 1.0, denominator = 1.0, scale = 1.0;
  if (!VyDbPlotSettings::stdScaleTableRow(type, numerator, denominator, scale))
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  validatorSetFlag(d, kValidatorFlagStdScale, true);
  d->m_stdScaleType = static_cast<int16_t>(type);
  d->m_stdScale = scale;
  d->m_customScaleNumerator = numerator;
  d->m_customScaleDenominator = denominator;
  return recomputePlotData(ps);
}

VyResult VyDbPlotSettingsValidatorImpl::setStdScaleType(VyDbPlotSettings* ps, int32_t type) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps || type < 0 || type >= VyDbPlotSettings::kStdScaleCount)
    return eInvalidInput;
  return applyStdScaleRow(ps, type);
}

VyResult VyDbPlotSettingsValidatorImpl::setStdScale(VyDbPlotSettings* ps, double value) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  validatorWritable(ps);
  const int32_t type = findStdScaleRow(value);
  if (type < 0)
    return eInvalidInput;
  return applyStdScaleRow(ps, type);
}

VyResult VyDbPlotSettingsValidatorImpl::setZoomToPaperOnUpdate(VyDbPlotSettings* ps, bool on) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  validatorSetFlag(validatorWritable(ps), kValidatorFlagZoomToPaper, on);
  return eOk;
}

VyResult VyDbPlotSettingsValidatorImpl::setDefaultPlotConfig(VyDbPlotSettings* ps) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!ps)
    return eInvalidInput;
  VyDbPlotSettingsImpl* d = validatorWritable(ps);
  d->m_paperImageOrigin = VyGePoint2d(0.0, 0.0);
  d->m_stdScale = 1.0;
  d->m_stdScaleType = VyDbPlotSettings::kScaleToFit;
  d->m_currentStyleSheet = VyString();
  d->m_customScaleNumerator = 1.0;
  d->m_customScaleDenominator = 1.0;
  d->m_plotType = VyDbPlotSettings::kDisplay;
  d->m_plotRotation = VyDbPlotSettings::k0degrees;
  d->m_plotPaperUnits = VyDbPlotSettings::kInches;
  d->m_plotWindowMin = VyGePoint2d(0.0, 0.0);
  d->m_plotWindowMax = VyGePoint2d(0.0, 0.0);
  d->m_plotOrigin = VyGePoint2d(0.0, 0.0);
  d->m_paperWidth = d->m_paperHeight = 0.0;
  d->m_leftMargin = d->m_bottomMargin = d->m_rightMargin = d->m_topMargin = 0.0;
  d->m_canonicalMediaName = VyString();
  d->m_plotConfigurationName = VyString(kValidatorNoneDeviceStored);
  d->m_plotSettingsName = VyString();
  return eOk;
}

// ---- Recomputation ------------------------------------------------------------------------------

namespace {

template <class T> VySmartPtr<T> validatorOpenAs(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForRead);
  T* typed = T::cast(object.get());
  if (!typed)
    vyrxThrowNotThatKindOfClass(object.get(), T::desc());
  return VySmartPtr<T>(typed);
}

// The object whose view the settings plot; null id (21) when there is none.
VyDbObjectId validatorSourceView(VyDbPlotSettings* ps, VyDbDatabase* db, bool model,
                                 int32_t plotType) {
  if (plotType == VyDbPlotSettings::kView) {
    if (db->viewTableId().isNull())
      return VyDbObjectId();
    VySmartPtr<VyDbSymbolTable> views = validatorOpenAs<VyDbSymbolTable>(db->viewTableId());
    return views->getIdByName(ps->plotViewName());
  }
  if (model) {
    if (db->viewportTableId().isNull())
      return VyDbObjectId();
    VySmartPtr<VyDbViewportTable> table = validatorOpenAs<VyDbViewportTable>(db->viewportTableId());
    return table->activeRecordId();
  }
  const VyDbObjectId paperBlockId = db->paperSpaceVportId();
  if (paperBlockId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbBlockTableRecord> block = validatorOpenAs<VyDbBlockTableRecord>(paperBlockId);
  if (block->layoutId().isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbLayout> layout = validatorOpenAs<VyDbLayout>(block->layoutId());
  return layout->overallVportId();
}

} // namespace

VyResult VyDbPlotSettingsValidatorImpl::recomputePlotData(VyDbPlotSettings* ps) {
  if (!ps)
    return eInvalidInput;
  validatorWritable(ps);
  try {
    VyDbDatabase* db = ps->database();
    if (!db)
      return eNoDatabase;
    const int32_t plotType = ps->plotType();
    const bool model = ps->modelType();
    if (validatorSourceView(ps, db, model, plotType).isNull())
      return eNullObjectId;
    // A paper layout plotted as a layout has nothing derived to bring in line.
    if (!model && plotType == VyDbPlotSettings::kLayout)
      return eOk;
    // Measuring the plot area needs the view data of viewports and view records (field size,
    // direction, eye transform and extents), which the viewport classes supply.
    return eNotImplementedYet;
  } catch (const VyError& e) {
    return e.code();
  } catch (...) {
    return eInvalidInput;
  }
}
