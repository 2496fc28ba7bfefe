// The layout reader and the plot-settings setters that the database core reaches through its
// extension interfaces.
#include "kit/layouts/VyDbLayoutDataPEImpl.h"

#include "kit/layouts/VyDbLayout.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class LayoutsDataReader : public VyDbLayoutDataPE {
public:
  void readLayoutData(const VyRxObject* object, VyDbLayoutData& out) const override {
    const VyDbLayout* layout = VyDbLayout::cast(object);
    if (!layout)
      vyrxThrowNotThatKindOfClass(object, VyDbLayout::desc());
    out.layoutName = layout->getLayoutName(); // the read check comes first
    out.blockTableRecordId = layout->getBlockTableRecordId();
    out.tabOrder = static_cast<int16_t>(layout->getTabOrder());
    out.layoutFlags = layout->layoutFlags();
    out.overallViewportId = layout->overallVportId();
    out.extentsMin = layout->getExtentsMin();
    out.extentsMax = layout->getExtentsMax();

    out.printLineweights = layout->printLineweights();
    out.showPlotStyles = layout->showPlotStyles();
    out.plotPlotStyles = layout->plotPlotStyles();
    out.plotCentered = layout->plotCentered();
    out.useStandardScale = layout->useStandardScale();
    out.canonicalMediaName = layout->canonicalMediaName();
    out.plotViewName = layout->plotViewName();
    out.currentStyleSheet = layout->currentStyleSheet();
    layout->plotPaperSize(out.paperWidth, out.paperHeight);
    layout->plotPaperMargins(out.marginLeft, out.marginBottom, out.marginRight, out.marginTop);
    layout->plotOrigin(out.originX, out.originY);
    layout->paperImageOrigin(out.imageOriginX, out.imageOriginY);
    layout->plotWindowArea(out.windowXMin, out.windowYMin, out.windowXMax, out.windowYMax);
    layout->customPrintScale(out.customNumerator, out.customDenominator);
    out.stdScale = layout->stdScale();
    out.stdScaleType = static_cast<int32_t>(layout->stdScaleType());
    out.plotType = layout->plotType();
    out.plotRotation = layout->plotRotation();
    out.plotPaperUnits = layout->plotPaperUnits();
  }
};

// Each setter stores exactly what it is given: no range check, nothing recomputed. The object's
// write check raises 62; a null object answers 417.
class LayoutsPlotSettingsSetter : public VyDbSetPlotSettingsPE {
public:
  VyResult setPlotConfigurationName(VyRxObject* settings, const VyString& name) const override {
    return store(settings, [&](VyDbPlotSettings* ps, VyDbPlotSettingsImpl* d) {
      d->m_plotConfigurationName = name;
      d->updatePlotConfigDependency(ps->database());
    });
  }
  VyResult setPlotLayoutFlags(VyRxObject* settings, int16_t flags) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) { d->m_flags = flags; });
  }
  VyResult setPlotPaperMargins(VyRxObject* settings, double left, double bottom, double right,
                               double top) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_leftMargin = left;
      d->m_bottomMargin = bottom;
      d->m_rightMargin = right;
      d->m_topMargin = top;
    });
  }
  VyResult setPlotPaperSize(VyRxObject* settings, double width, double height) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_paperWidth = width;
      d->m_paperHeight = height;
    });
  }
  VyResult setCanonicalMediaName(VyRxObject* settings, const VyString& name) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_canonicalMediaName = name;
    });
  }
  VyResult setPlotOrigin(VyRxObject* settings, double x, double y) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_plotOrigin = VyGePoint2d(x, y);
    });
  }
  VyResult setPlotPaperUnits(VyRxObject* settings, int32_t units) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_plotPaperUnits = static_cast<int16_t>(units);
    });
  }
  VyResult setPlotRotation(VyRxObject* settings, int32_t rotation) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_plotRotation = static_cast<int16_t>(rotation);
    });
  }
  VyResult setPlotType(VyRxObject* settings, int32_t type) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_plotType = static_cast<int16_t>(type);
    });
  }
  VyResult setPlotWindowArea(VyRxObject* settings, double xmin, double ymin, double xmax,
                             double ymax) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_plotWindowMin = VyGePoint2d(xmin, ymin);
      d->m_plotWindowMax = VyGePoint2d(xmax, ymax);
    });
  }
  VyResult setPlotViewId(VyRxObject* settings, const VyDbObjectId& viewId) const override {
    return store(settings,
                 [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) { d->m_plotViewId = viewId; });
  }
  VyResult setCustomPrintScale(VyRxObject* settings, double numerator,
                               double denominator) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_customScaleNumerator = numerator;
      d->m_customScaleDenominator = denominator;
    });
  }
  VyResult setCurrentStyleSheet(VyRxObject* settings, const VyString& name) const override {
    return store(settings, [&](VyDbPlotSettings* ps, VyDbPlotSettingsImpl* d) {
      d->m_currentStyleSheet = name;
      d->updateStyleSheetDependency(ps->database());
    });
  }
  VyResult setStdScaleType(VyRxObject* settings, int32_t type) const override {
    return store(settings, [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) {
      d->m_stdScaleType = static_cast<int16_t>(type);
    });
  }
  VyResult setStdScale(VyRxObject* settings, double factor) const override {
    return store(settings,
                 [&](VyDbPlotSettings*, VyDbPlotSettingsImpl* d) { d->m_stdScale = factor; });
  }

private:
  template <class F> static VyResult store(VyRxObject* settings, F change) {
    VyDbPlotSettings* ps = VyDbPlotSettings::cast(settings);
    if (!ps)
      return eNullPtr;
    ps->checkWritable(true, true);
    change(ps, ps->plotSettingsImpl());
    return eOk;
  }
};

VyStaticRxObject<LayoutsDataReader> s_layoutsDataReader;
VyStaticRxObject<LayoutsPlotSettingsSetter> s_layoutsPlotSettingsSetter;

} // namespace

void vyDbLayoutsAttachPEs() {
  VyRxClass* layoutClass = VyDbLayout::desc();
  VyRxClass* settingsClass = VyDbPlotSettings::desc();
  if (!layoutClass || !settingsClass)
    vyrxThrowNotInitialized();
  if (!VyDbLayoutDataPE::desc() || !VyDbSetPlotSettingsPE::desc())
    return; // the database core's extension classes are not up
  layoutClass->addExtension(VyDbLayoutDataPE::desc(), &s_layoutsDataReader);
  settingsClass->addExtension(VyDbSetPlotSettingsPE::desc(), &s_layoutsPlotSettingsSetter);
  if (VyDbBaseLayoutPE::desc() && VyDbSetBasePlotSettingsPE::desc())
    vyDbAttachLayoutPEs(layoutClass);
}

void vyDbLayoutsDetachPEs() {
  VyRxClass* layoutClass = VyDbLayout::desc();
  VyRxClass* settingsClass = VyDbPlotSettings::desc();
  if (layoutClass) {
    if (VyDbBaseLayoutPE::desc() && VyDbSetBasePlotSettingsPE::desc())
      vyDbDetachLayoutPEs(layoutClass);
    if (VyDbLayoutDataPE::desc())
      layoutClass->removeExtension(VyDbLayoutDataPE::desc());
  }
  if (settingsClass && VyDbSetPlotSettingsPE::desc())
    settingsClass->removeExtension(VyDbSetPlotSettingsPE::desc());
}
