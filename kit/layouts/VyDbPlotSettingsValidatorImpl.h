#pragma once
// The validator's implementation: its lists, the current device and paper, and the steps its
// operations share.
#include <mutex>
#include <string>

#include "kit/layouts/VyDbPlotSettingsValidator.h"

class VyDbPlotSettingsImpl;

class VyDbPlotSettingsValidatorImpl : public VyDbPlotSettingsValidator {
public:
  static constexpr uint32_t kNoneMediaCount = 46;

  VyResult setPlotConfigurationName(VyDbPlotSettings* ps, const VyString& device,
                                    const VyString& mediaName) override;
  VyResult setCanonicalMediaName(VyDbPlotSettings* ps, const VyString& mediaName) override;
  VyResult setPlotOrigin(VyDbPlotSettings* ps, double x, double y) override;
  VyResult setPlotPaperUnits(VyDbPlotSettings* ps, int32_t units) override;
  VyResult setPlotRotation(VyDbPlotSettings* ps, int32_t rotation) override;
  VyResult setPlotCentered(VyDbPlotSettings* ps, bool centered) override;
  VyResult setPlotType(VyDbPlotSettings* ps, int32_t type) override;
  VyResult setPlotWindowArea(VyDbPlotSettings* ps, double x1, double y1, double x2,
                             double y2) override;
  VyResult setPlotViewName(VyDbPlotSettings* ps, const VyString& viewName) override;
  VyResult setUseStandardScale(VyDbPlotSettings* ps, bool on) override;
  VyResult setCustomPrintScale(VyDbPlotSettings* ps, double numerator, double denominator) override;
  VyResult setCurrentStyleSheet(VyDbPlotSettings* ps, const VyString& name) override;
  VyResult setStdScaleType(VyDbPlotSettings* ps, int32_t type) override;
  VyResult setStdScale(VyDbPlotSettings* ps, double value) override;
  void plotDeviceList(VyArray<const char16_t*>& names) override;
  VyResult canonicalMediaNameList(VyDbPlotSettings* ps, VyArray<const char16_t*>& names) override;
  VyString localeMediaName(VyDbPlotSettings* ps, int32_t index) override;
  VyString localeMediaName(VyDbPlotSettings* ps, const VyString& canonicalName) override;
  VyResult setClosestMediaName(VyDbPlotSettings* ps, double& width, double& height, int32_t& units,
                               bool matchPrintableArea) override;
  VyResult plotStyleSheetList(VyArray<const char16_t*>& names) override;
  void refreshLists(VyDbPlotSettings* ps) override;
  VyResult setZoomToPaperOnUpdate(VyDbPlotSettings* ps, bool on) override;
  VyResult setDefaultPlotConfig(VyDbPlotSettings* ps) override;
  VyResult recomputePlotData(VyDbPlotSettings* ps) override;
  VyResult applyMediaName(VyDbPlotSettings* ps, const VyString& mediaName,
                          bool explicitName) override;

  // The current paper, or null.
  const VyDbPlotMediaRecord* currentMedia() const;
  // The paper list of the current device.
  const VyDbPlotMediaList& mediaList() const { return m_mediaList; }

private:
  int32_t findDevice(const VyString& name) const;
  int32_t findMediaByCanonicalName(const VyString& name) const;
  int32_t findMediaByLocaleName(const VyString& name) const;
  bool currentMediaMatches(const VyString& name) const;
  VyResult selectDevice(VyDbPlotSettings* ps, const VyString& name);
  VyResult loadMediaList(VyDbPlotSettings* ps);
  VyResult selectMedia(const VyString& name);
  VyResult refreshFromPlotSettings(VyDbPlotSettings* ps, bool withMedia);
  VyString findClosestMedia(double& width, double& height, int32_t& units, bool matchPrintable,
                            bool& rotated) const;
  static int32_t findStdScaleRow(double value);
  VyResult applyStdScaleRow(VyDbPlotSettings* ps, int32_t type);
  VyDbPlotSettingsValidatorPE* validatorPE() const;
  void fillNoneMedia();
  void emptyMediaList();

  std::recursive_mutex m_lock;
  VyArray<VyString> m_plotStyleSheets;
  VyArray<VyString> m_deviceNames;
  VyDbPlotMediaList m_mediaList;
  int32_t m_currentMediaIndex = -1;
  int32_t m_currentDeviceIndex = -1;
};
