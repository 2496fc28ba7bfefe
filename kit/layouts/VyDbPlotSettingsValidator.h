#pragma once
// The plot settings validator: changes plot settings so that they stay consistent. It knows the
// plot devices and, for the current device, its papers (media) with sizes, margins and units,
// and the plot style tables. Devices, papers and tables beyond the built-in device "None" come
// from an optional protocol extension that a host registers on the validator's class.
//
// Every operation takes the validator's (recursive) lock. A null plot settings object gives 5
// "Invalid input" unless said otherwise; read and write checks of the plot settings raise 61 and
// 62. Operations that end by recomputing the derived values answer the recomputation's result.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbHostAppServices;
class VyDbPlotSettings;

// One paper of a device. Margins of negative infinity are not known yet; units are the plot
// settings' paper units (1 millimetres by default).
struct VyDbPlotMediaRecord {
  VyString canonicalName;
  VyString localeName;
  double width = 0.0;
  double height = 0.0;
  double leftMargin;
  double topMargin;
  double rightMargin;
  double bottomMargin;
  int32_t units = 1;
  VyDbPlotMediaRecord();
};
using VyDbPlotMediaList = VyArray<VyDbPlotMediaRecord>;

// What a host may supply: devices, their papers and margins, and plot style tables.
class VyDbPlotSettingsValidatorPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbPlotSettingsValidatorPE);
  virtual void appendDeviceNames(VyArray<VyString>& names) = 0;
  // Non-zero means failure.
  virtual VyResult fillMediaList(const VyString& device, VyDbPlotMediaList& list, int32_t flag) = 0;
  // The device's default paper as a locale name.
  virtual void defaultMediaName(const VyString& device, VyString& localeName) = 0;
  virtual VyResult fillMediaMargins(const VyString& device, VyDbPlotMediaRecord& record) = 0;
  virtual void appendPlotStyleSheets(VyArray<VyString>& names, VyDbHostAppServices* host) = 0;
};

class VyDbPlotSettingsValidator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbPlotSettingsValidator);

  virtual VyResult setPlotConfigurationName(VyDbPlotSettings* ps, const VyString& device,
                                            const VyString& mediaName) = 0;
  virtual VyResult setCanonicalMediaName(VyDbPlotSettings* ps, const VyString& mediaName) = 0;
  virtual VyResult setPlotOrigin(VyDbPlotSettings* ps, double x, double y) = 0;
  virtual VyResult setPlotPaperUnits(VyDbPlotSettings* ps, int32_t units) = 0;
  virtual VyResult setPlotRotation(VyDbPlotSettings* ps, int32_t rotation) = 0;
  virtual VyResult setPlotCentered(VyDbPlotSettings* ps, bool centered) = 0;
  virtual VyResult setPlotType(VyDbPlotSettings* ps, int32_t type) = 0;
  // The corners are stored sorted.
  virtual VyResult setPlotWindowArea(VyDbPlotSettings* ps, double x1, double y1, double x2,
                                     double y2) = 0;
  // Raises 122 "No Database" for plot settings outside a database.
  virtual VyResult setPlotViewName(VyDbPlotSettings* ps, const VyString& viewName) = 0;
  virtual VyResult setUseStandardScale(VyDbPlotSettings* ps, bool on) = 0;
  virtual VyResult setCustomPrintScale(VyDbPlotSettings* ps, double numerator,
                                       double denominator) = 0;
  virtual VyResult setCurrentStyleSheet(VyDbPlotSettings* ps, const VyString& name) = 0;
  virtual VyResult setStdScaleType(VyDbPlotSettings* ps, int32_t type) = 0;
  virtual VyResult setStdScale(VyDbPlotSettings* ps, double value) = 0;
  // The lists hand out pointers into the validator's own names, valid until its lists change.
  virtual void plotDeviceList(VyArray<const char16_t*>& names) = 0;
  virtual VyResult canonicalMediaNameList(VyDbPlotSettings* ps,
                                          VyArray<const char16_t*>& names) = 0;
  // A negative index raises 28 "Invalid index"; an index past the list gives an empty name.
  virtual VyString localeMediaName(VyDbPlotSettings* ps, int32_t index) = 0;
  virtual VyString localeMediaName(VyDbPlotSettings* ps, const VyString& canonicalName) = 0;
  // Picks the paper closest to the size; width, height and units become the paper's.
  virtual VyResult setClosestMediaName(VyDbPlotSettings* ps, double& width, double& height,
                                       int32_t& units, bool matchPrintableArea) = 0;
  virtual VyResult plotStyleSheetList(VyArray<const char16_t*>& names) = 0;
  virtual void refreshLists(VyDbPlotSettings* ps) = 0;
  virtual VyResult setZoomToPaperOnUpdate(VyDbPlotSettings* ps, bool on) = 0;
  virtual VyResult setDefaultPlotConfig(VyDbPlotSettings* ps) = 0;
  // Brings the fitted scale, paper image origin and centred origin back in line.
  virtual VyResult recomputePlotData(VyDbPlotSettings* ps) = 0;
  virtual VyResult applyMediaName(VyDbPlotSettings* ps, const VyString& mediaName,
                                  bool explicitName) = 0;
};

// A new validator (count one, empty lists, no current device: refreshLists makes "None").
VySmartPtr<VyDbPlotSettingsValidator> vyDbCreatePlotSettingsValidator();

// The class records "VyDbPlotSettingsValidator" and "VyDbPlotSettingsValidatorPE" (313 when
// registered already, 255 when removed without being registered).
void vyDbRegisterPlotSettingsValidatorClasses();
void vyDbUnregisterPlotSettingsValidatorClasses();
