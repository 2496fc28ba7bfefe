#pragma once
// The layout and plot-settings extensions of the database core. Layouts and plot settings are
// objects of the layouts library, above this one, so the core reads and writes them through two
// interfaces that the layouts library implements and registers on its own class records:
//   VyDbLayoutDataPE       reads a layout's fields into a plain record;
//   VyDbSetPlotSettingsPE  the plot-settings object's own setters.
// VyDbBaseLayoutPEImpl and VyDbSetBasePlotSettingsPEImpl (the database-neutral extensions that
// graphics code calls) are built on them.
#include <cstdint>

#include "kit/database/services/VyDbBasePE.h"
#include "kit/geometry/core/VyGePoint3d.h"

class VyRxClass;

// What the core needs of a layout and its plot settings.
struct VyDbLayoutData {
  VyString layoutName;
  VyDbObjectId blockTableRecordId;
  int16_t tabOrder = 0;
  // The layout's own flags (bit value 1: paper-space linetype scaling).
  int16_t layoutFlags = 0;
  // The first (overall) paper-space viewport; null when the layout has none.
  VyDbObjectId overallViewportId;
  // Empty extents until the layout has content.
  VyGePoint3d extentsMin{1e20, 1e20, 1e20};
  VyGePoint3d extentsMax{-1e20, -1e20, -1e20};

  // Plot settings.
  bool printLineweights = false;
  bool showPlotStyles = false;
  bool plotPlotStyles = false;
  bool plotCentered = false;
  bool useStandardScale = false;
  VyString canonicalMediaName;
  VyString plotViewName;
  VyString currentStyleSheet;
  double paperWidth = 0.0;  // millimetres
  double paperHeight = 0.0; // millimetres
  double marginLeft = 0.0;
  double marginBottom = 0.0;
  double marginRight = 0.0;
  double marginTop = 0.0;
  double originX = 0.0;
  double originY = 0.0;
  double imageOriginX = 0.0;
  double imageOriginY = 0.0;
  double windowXMin = 0.0;
  double windowYMin = 0.0;
  double windowXMax = 0.0;
  double windowYMax = 0.0;
  double customNumerator = 1.0;
  double customDenominator = 1.0;
  double stdScale = 1.0;
  int32_t stdScaleType = 0;
  int32_t plotType = 0;       // 0 display, 1 extents, 2 limits, 3 view, 4 window, 5 layout
  int32_t plotRotation = 0;   // quarter turns, 0 to 3
  int32_t plotPaperUnits = 0; // 0 inches, 1 millimetres, 2 pixels
};

// Reads a layout. Registered by the layouts library on its layout class record.
class VyDbLayoutDataPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayoutDataPE);
  // Fills out from the layout; 61 "Not opened for read" when the layout is not open.
  virtual void readLayoutData(const VyRxObject* layout, VyDbLayoutData& out) const = 0;
};

// The plot-settings object's setters, registered by the layouts library on its plot-settings
// class record. Each answers 0 or the code of what failed; the object must be open for write
// (62 "Not opened for write" otherwise).
class VyDbSetPlotSettingsPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbSetPlotSettingsPE);
  virtual VyResult setPlotConfigurationName(VyRxObject* settings, const VyString& name) const = 0;
  virtual VyResult setPlotLayoutFlags(VyRxObject* settings, int16_t flags) const = 0;
  virtual VyResult setPlotPaperMargins(VyRxObject* settings, double left, double bottom,
                                       double right, double top) const = 0;
  virtual VyResult setPlotPaperSize(VyRxObject* settings, double width, double height) const = 0;
  virtual VyResult setCanonicalMediaName(VyRxObject* settings, const VyString& name) const = 0;
  virtual VyResult setPlotOrigin(VyRxObject* settings, double x, double y) const = 0;
  virtual VyResult setPlotPaperUnits(VyRxObject* settings, int32_t units) const = 0;
  virtual VyResult setPlotRotation(VyRxObject* settings, int32_t rotation) const = 0;
  virtual VyResult setPlotType(VyRxObject* settings, int32_t type) const = 0;
  virtual VyResult setPlotWindowArea(VyRxObject* settings, double xmin, double ymin, double xmax,
                                     double ymax) const = 0;
  virtual VyResult setPlotViewId(VyRxObject* settings, const VyDbObjectId& viewId) const = 0;
  virtual VyResult setCustomPrintScale(VyRxObject* settings, double numerator,
                                       double denominator) const = 0;
  virtual VyResult setCurrentStyleSheet(VyRxObject* settings, const VyString& name) const = 0;
  virtual VyResult setStdScaleType(VyRxObject* settings, int32_t type) const = 0;
  virtual VyResult setStdScale(VyRxObject* settings, double factor) const = 0;
};

// Reads layouts through their VyDbLayoutDataPE. Every operation converts its first argument by
// query (VyError_NotThatKindOfClass for an object without that extension; 20 "Null object
// pointer" for null) and passes on the reader's read check (61).
class VyDbBaseLayoutPEImpl : public VyBaseLayoutPEImpl {
public:
  VyString layoutName(const VyRxObject* layout) const override;
  bool isModelLayout(const VyRxObject* layout) const override;
  bool printLineweights(const VyRxObject* layout) const override;
  bool showPlotStyles(const VyRxObject* layout) const override;
  VyString canonicalMediaName(const VyRxObject* layout) const override;
  void plotPaperSize(const VyRxObject* layout, double& width, double& height) const override;
  int32_t plotRotation(const VyRxObject* layout) const override;
  double topMargin(const VyRxObject* layout) const override;
  double rightMargin(const VyRxObject* layout) const override;
  double bottomMargin(const VyRxObject* layout) const override;
  double leftMargin(const VyRxObject* layout) const override;
  bool overallViewportMissing(const VyRxObject* layout) const override;
  VyResult geometricExtents(const VyRxObject* layout, VyGeExtents3d& extents) const override;
  bool useStandardScale(const VyRxObject* layout) const override;
  void standardScale(const VyRxObject* layout, double& value) const override;
  void customPrintScale(const VyRxObject* layout, double& numerator,
                        double& denominator) const override;
  int32_t plotType(const VyRxObject* layout) const override;
  VyString plotViewName(const VyRxObject* layout) const override;
  void plotWindowArea(const VyRxObject* layout, double& xmin, double& ymin, double& xmax,
                      double& ymax) const override;
  void plotOrigin(const VyRxObject* layout, double& x, double& y) const override;
  void paperSize(const VyRxObject* layout, double& width, double& height) const override;
  int32_t plotPaperUnits(const VyRxObject* layout) const override;
  VyDbObjectId blockTableRecordId(const VyRxObject* layout) const override;
  bool paperLinetypeScaling(const VyRxObject* layout) const override;
  bool layoutExtents(const VyRxObject* layout, VyGePoint3d& minimum,
                     VyGePoint3d& maximum) const override;
  VyResult standardScaleType(const VyRxObject* layout, int32_t& value) const override;
};

// Forwards every setter to the object's VyDbSetPlotSettingsPE: 417 "Null Ptr" when the object
// has none (it is no plot-settings object). The object is reopened for write first when it is
// open only for read (it stays open for write), except for setCustomPrintScale, whose write check
// then fails with 62.
class VyDbSetBasePlotSettingsPEImpl : public VySetBasePlotSettingsPEImpl {
public:
  VyResult setPlotConfigurationName(VyRxObject* layout, const VyString& name) const override;
  VyResult setPlotLayoutFlags(VyRxObject* layout, int16_t flags) const override;
  VyResult setPlotPaperMargins(VyRxObject* layout, double left, double bottom, double right,
                               double top) const override;
  VyResult setPlotPaperSize(VyRxObject* layout, double width, double height) const override;
  VyResult setCanonicalMediaName(VyRxObject* layout, const VyString& name) const override;
  VyResult setPlotOrigin(VyRxObject* layout, double x, double y) const override;
  VyResult setPlotPaperUnits(VyRxObject* layout, int32_t units) const override;
  VyResult setPlotRotation(VyRxObject* layout, int32_t rotation) const override;
  VyResult setPlotType(VyRxObject* layout, int32_t type) const override;
  VyResult setPlotWindowArea(VyRxObject* layout, double xmin, double ymin, double xmax,
                             double ymax) const override;
  VyResult setPlotViewId(VyRxObject* layout, const VyDbObjectId& viewId) const override;
  VyResult setCustomPrintScale(VyRxObject* layout, double numerator,
                               double denominator) const override;
  VyResult setCurrentStyleSheet(VyRxObject* layout, const VyString& name) const override;
  VyResult setStdScaleType(VyRxObject* layout, int32_t type) const override;
  VyResult setStdScale(VyRxObject* layout, double factor) const override;
};

// The one instance of each.
VyDbBaseLayoutPEImpl* vyDbBaseLayoutPE();
VyDbSetBasePlotSettingsPEImpl* vyDbSetBasePlotSettingsPE();

// Class records of the two reader/writer interfaces (313 / 255 as usual).
void vyDbRegisterLayoutDataPEClasses();
void vyDbUnregisterLayoutDataPEClasses();

// Attaches the two layout extensions to the layout class record (the layouts library calls this
// once its layout class exists) and takes them off again.
void vyDbAttachLayoutPEs(VyRxClass* layoutClass);
void vyDbDetachLayoutPEs(VyRxClass* layoutClass);

// A layout's data through its reader; VyError_NotThatKindOfClass for an object without one,
// 20 "Null object pointer" for null.
void vyDbReadLayoutData(const VyRxObject* layout, VyDbLayoutData& out);
