#pragma once
// The fields of plot settings, shared with the layout and with the code that writes them
// directly.
#include <cstdint>

#include "kit/database/core/VyDbFileDependencyRef.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;

class VyDbPlotSettingsImpl : public VyDbObjectImpl {
public:
  VyDbPlotSettingsImpl();
  ~VyDbPlotSettingsImpl() override;

  // Flag bit kModelType here; the layout answers from its block.
  virtual bool isModelType() const;

  // The view record's name, or empty; and the id of a view record looked up by name in the
  // database's view table (null when absent).
  VyString plotViewNameFromId() const;
  void plotViewIdFromName(VyDbDatabase* database, const VyString& name);
  // Keeps the device file's entry in the database's dependency list in step with the stored
  // name: only names ending in ".pc3" (any letter case) are files; others leave the entry.
  void updatePlotConfigDependency(VyDbDatabase* database);
  // The plot style table's entry follows every new name.
  void updateStyleSheetDependency(VyDbDatabase* database);

  VyString m_requestedMediaName;
  VyString m_plotSettingsName;
  VyString m_plotConfigurationName;
  int16_t m_flags = 688;
  double m_leftMargin = 0.0;
  double m_bottomMargin = 0.0;
  double m_rightMargin = 0.0;
  double m_topMargin = 0.0;
  double m_paperWidth = 0.0;
  double m_paperHeight = 0.0;
  VyString m_canonicalMediaName;
  VyGePoint2d m_plotOrigin;
  int16_t m_plotPaperUnits = VyDbPlotSettings::kInches;
  int16_t m_plotRotation = VyDbPlotSettings::k0degrees;
  int16_t m_plotType = VyDbPlotSettings::kLayout;
  VyGePoint2d m_plotWindowMin;
  VyGePoint2d m_plotWindowMax;
  VyDbObjectId m_plotViewId;
  double m_customScaleNumerator = 1.0;
  double m_customScaleDenominator = 1.0;
  VyString m_currentStyleSheet;
  int16_t m_stdScaleType = VyDbPlotSettings::k1_1;
  double m_stdScale = 1.0;
  VyGePoint2d m_paperImageOrigin;
  int16_t m_shadePlot = VyDbPlotSettings::kAsDisplayed;
  int16_t m_shadePlotResLevel = VyDbPlotSettings::kNormal;
  int16_t m_shadePlotCustomDpi = 300;
  VyDbObjectId m_shadePlotId;
  VyDbFileDependencyRef m_plotConfigDependency{VyString(u"Acad:PlotConfig")};
  VyDbFileDependencyRef m_styleSheetDependency{VyString(u"Acad:PlotStyle")};
};
