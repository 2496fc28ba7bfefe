#pragma once
// The plot settings of a sheet: device, paper, plot area, scale, rotation, offset, plot style
// table, shaded-plot options and a word of plot flags. A named page setup is a plot settings object
// in the database's plot settings dictionary; every layout is one too. The object keeps and files
// its values; consistent changes (device and paper lists, scale tables) belong to a validator that
// writes the fields directly.
#include "kit/database/services/VyDbInterfaceClasses.h"
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyDbPlotSettingsImpl;
class VyGePoint2d;

class VyDbPlotSettings : public VyDbObject {
public:
  // Registered as "AcDbPlotSettings" (DXF name "PLOTSETTINGS").
  VY_RX_DECLARE_MEMBERS(VyDbPlotSettings);

  enum PlotPaperUnits : int16_t { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum PlotRotation : int16_t { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType : int16_t {
    kDisplay = 0,
    kExtents = 1,
    kLimits = 2,
    kView = 3,
    kWindow = 4,
    kLayout = 5
  };
  enum ShadePlotType : int16_t {
    kAsDisplayed = 0,
    kWireframe = 1,
    kHidden = 2,
    kRendered = 3,
    kVisualStyle = 4,
    kRenderPreset = 5
  };
  enum ShadePlotResLevel : int16_t {
    kDraft = 0,
    kPreview = 1,
    kNormal = 2,
    kPresentation = 3,
    kMaximum = 4,
    kCustom = 5
  };
  // The standard scales: the one list of the plot services, reachable here by their names.
  using StdScaleType = VyDbStdScaleTypes::Type;
  using enum VyDbStdScaleTypes::Type;
  static constexpr int32_t kStdScaleCount = 35;

  // Flag bits of the plot flag word.
  enum Flags : int16_t {
    kPlotViewportBorders = 1,
    kShowPlotStyles = 2,
    kPlotCentered = 4,
    kPlotHidden = 8,
    kUseStandardScale = 16,
    kPlotPlotStyles = 32,
    kScaleLineweights = 64,
    kPrintLineweights = 128,
    kDrawViewportsFirst = 512,
    kModelType = 1024,
    kZoomToPaperOnUpdate = 4096
  };

  // With the defaults: flags 688, layout plot, scale 1:1, device "none_device".
  VyDbPlotSettings();
  // Whether the settings belong to model space (answered by the layout from its block).
  explicit VyDbPlotSettings(bool modelType);
  ~VyDbPlotSettings() override;

  // ---- Readers (61 "Not opened for read" unless open) ----
  VyString plotSettingsName() const;
  // A stored "none_device" (any letter case) reads "None".
  VyString plotConfigurationName() const;
  VyString canonicalMediaName() const;
  void plotPaperMargins(double& left, double& bottom, double& right, double& top) const;
  void plotPaperSize(double& width, double& height) const;
  void plotOrigin(double& x, double& y) const;
  PlotPaperUnits plotPaperUnits() const;
  PlotRotation plotRotation() const;
  PlotType plotType() const;
  void plotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const;
  VyDbObjectId plotViewId() const;
  // The name of the view record of the plot view id; empty when none or it does not open.
  VyString plotViewName() const;
  void customPrintScale(double& numerator, double& denominator) const;
  VyString currentStyleSheet() const;
  StdScaleType stdScaleType() const;
  void getStdScale(double& scale) const;
  double stdScale() const;
  void paperImageOrigin(double& x, double& y) const;
  ShadePlotType shadePlot() const;
  ShadePlotResLevel shadePlotResLevel() const;
  uint16_t shadePlotCustomDpi() const;
  VyDbObjectId shadePlotId() const;
  int16_t plotFlags() const;

  bool plotViewportBorders() const;
  bool showPlotStyles() const;
  bool plotCentered() const;
  bool plotHidden() const;
  bool useStandardScale() const;
  bool plotPlotStyles() const;
  bool scaleLineweights() const;
  bool printLineweights() const;
  bool drawViewportsFirst() const;
  // Asks the object: a layout answers from its block.
  bool modelType() const;

  // ---- Writers (62 "Not opened for write" unless open for write) ----
  void setPlotSettingsName(const VyString& name);
  void setPlotViewportBorders(bool on);
  void setShowPlotStyles(bool on);
  void setPlotHidden(bool on);
  void setPlotPlotStyles(bool on);
  void setScaleLineweights(bool on);
  void setPrintLineweights(bool on);
  void setDrawViewportsFirst(bool on);
  void setModelType(bool on);
  // kVisualStyle and kRenderPreset need an id: 5 "Invalid input" (nothing changed). Any other type
  // is stored with a null shade plot id.
  VyResult setShadePlot(ShadePlotType type);
  // Stores the type; the id only for kVisualStyle and kRenderPreset, else a null id.
  VyResult setShadePlot(ShadePlotType type, const VyDbObjectId& shadePlotId);
  void setShadePlotResLevel(ShadePlotResLevel level);
  // 4 "Not applicable" unless the level is kCustom; 5 "Invalid input" below 100.
  void setShadePlotCustomDpi(int16_t dpi);
  // Read access suffices (no undo record).
  void setPaperImageOrigin(const VyGePoint2d& origin);

  // Puts the object into the database's plot settings dictionary under its name.
  void addToPlotSettingsDictionary(VyDbDatabase* database);

  // The standard scale table: ratio numerator : denominator and the scale value of each type.
  static bool stdScaleTableRow(int32_t type, double& numerator, double& denominator, double& scale);

  // ---- Direct field access for the validator and the protocol extensions (no checks) ----
  VyDbPlotSettingsImpl* plotSettingsImpl() const;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

protected:
  explicit VyDbPlotSettings(VyDbPlotSettingsImpl* impl);
  // The device file's dependency entry follows the object's close, erasing and hand-over.
  void subClose() override;
  VyResult subErase(bool erasing) override;
  void subHandOverTo(VyDbObject* newObject) override;
};
