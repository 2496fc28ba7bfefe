// The arithmetic that maps a layout's plot settings onto a device: camera, clip rectangle and
// device rectangle; and the zoom-to-extents factor and enlargement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/database/services/VyDbPlotViewSetup.h"
#include "kit/geometry/core/VyGeExtents3d.h"

namespace {

// 200 x 100 mm metric paper without margins, plotted 1:1 at 254 dpi (10 dots per millimetre),
// a display plot of a 100 x 50 view around the origin.
VyDbLayoutData plotViewSettings() {
  VyDbLayoutData s;
  s.paperWidth = 200.0;
  s.paperHeight = 100.0;
  s.plotPaperUnits = 1;
  s.customNumerator = 1.0;
  s.customDenominator = 1.0;
  return s;
}

VyDbPlotViewSource plotViewSource() {
  VyDbPlotViewSource v;
  v.fieldWidth = 100.0;
  v.fieldHeight = 50.0;
  return v;
}

VyDbPlotViewResult plotViewRun(const VyDbLayoutData& s,
                               const VyDbPlotViewSource& v = plotViewSource(),
                               uint32_t dpi = 254) {
  return vyDbComputePlotView(s, dpi, v, VyGePoint2d(0.0, 0.0), VyGePoint2d(12.0, 9.0));
}

void plotViewExpectRect(const VyDbPixelRect& r, int32_t left, int32_t bottom, int32_t right,
                        int32_t top, const char* what) {
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.bottom, bottom) << what;
  EXPECT_EQ(r.right, right) << what;
  EXPECT_EQ(r.top, top) << what;
}

} // namespace

TEST(DbPlotViewTest, DisplayPlotAtOneToOne) {
  const VyDbPlotViewResult r = plotViewRun(plotViewSettings());
  EXPECT_DOUBLE_EQ(r.scale, 1.0);
  plotViewExpectRect(r.clipRect, 0, 0, 1000, 500, "clip");
  plotViewExpectRect(r.deviceRect, 0, 0, 1000, 500, "device");
  EXPECT_EQ(r.camera.target, VyGePoint3d(0.0, 0.0, 0.0));
  EXPECT_EQ(r.camera.position, VyGePoint3d(0.0, 0.0, 1.0));
  EXPECT_DOUBLE_EQ(r.camera.fieldWidth, 100.0);
  EXPECT_DOUBLE_EQ(r.camera.fieldHeight, 50.0);
}

TEST(DbPlotViewTest, QuarterTurnSwapsPaperAndOriginAndTurnsTheMargins) {
  VyDbLayoutData s = plotViewSettings();
  s.plotRotation = 1;
  s.marginLeft = 1.0;
  s.marginBottom = 2.0;
  s.marginRight = 3.0;
  s.marginTop = 4.0;
  s.originX = 5.0;
  s.originY = 7.0;
  const VyDbPlotViewResult r = plotViewRun(s);
  // Left 4 (old top), bottom 1 (old left), right 2, top 3 on 100 x 200 paper; origin (7, 5).
  plotViewExpectRect(r.clipRect, 110, 60, 980, 560, "clip");
  plotViewExpectRect(r.deviceRect, 110, 60, 1110, 560, "device");
}

TEST(DbPlotViewTest, HalfTurnAnchorsAtTheTopRightAndReversesTheDeviceRectangle) {
  VyDbLayoutData s = plotViewSettings();
  s.plotRotation = 2;
  const VyDbPlotViewResult r = plotViewRun(s);
  plotViewExpectRect(r.deviceRect, 2000, 1000, 1000, 500, "device");
  EXPECT_GT(r.deviceRect.left, r.deviceRect.right);
  EXPECT_GT(r.deviceRect.bottom, r.deviceRect.top);
  plotViewExpectRect(r.clipRect, 1000, 500, 2000, 1000, "clip");
}

TEST(DbPlotViewTest, CustomScalesThatCannotBeUsedPlotAtOne) {
  struct Case {
    const char* what;
    double numerator;
    double denominator;
  };
  const Case cases[] = {
      {"numerator 0", 0.0, 1.0},
      {"denominator 0", 5.0, 0.0},
      {"both 0", 0.0, 0.0},
      {"tiny denominator", 1.0, 1e-12},
      {"NaN numerator", std::numeric_limits<double>::quiet_NaN(), 1.0},
  };
  for (const Case& c : cases) {
    VyDbLayoutData s = plotViewSettings();
    s.customNumerator = c.numerator;
    s.customDenominator = c.denominator;
    const VyDbPlotViewResult r = plotViewRun(s);
    EXPECT_DOUBLE_EQ(r.scale, 1.0) << c.what;
    plotViewExpectRect(r.deviceRect, 0, 0, 1000, 500, c.what);
  }
  // A usable custom scale applies: 1:2 halves the plotted field.
  VyDbLayoutData s = plotViewSettings();
  s.customDenominator = 2.0;
  plotViewExpectRect(plotViewRun(s).deviceRect, 0, 0, 500, 250, "1:2");
}

TEST(DbPlotViewTest, LayoutPlotWithADenominatorOfZeroStaysFinite) {
  VyDbLayoutData s = plotViewSettings();
  s.plotType = 5;
  s.customNumerator = 1.0;
  s.customDenominator = 0.0;
  const VyDbPlotViewResult r = plotViewRun(s);
  EXPECT_TRUE(std::isfinite(r.camera.fieldWidth));
  EXPECT_TRUE(std::isfinite(r.camera.target.x));
  EXPECT_DOUBLE_EQ(r.camera.fieldWidth, 200.0);
  EXPECT_DOUBLE_EQ(r.camera.fieldHeight, 100.0);
  EXPECT_EQ(r.camera.target, VyGePoint3d(100.0, 50.0, 0.0));
}

TEST(DbPlotViewTest, ScaleToFitWithAnEmptyFieldGivesScaleZero) {
  VyDbLayoutData s = plotViewSettings();
  s.useStandardScale = true;
  s.stdScaleType = 0;
  VyDbPlotViewSource v = plotViewSource();
  v.fieldWidth = 0.0;
  const VyDbPlotViewResult r = plotViewRun(s, v);
  EXPECT_EQ(r.scale, 0.0);
  // A field with a size fits the printable area.
  const VyDbPlotViewResult fitted = plotViewRun(s);
  EXPECT_DOUBLE_EQ(fitted.scale, 2.0);
  plotViewExpectRect(fitted.deviceRect, 0, 0, 2000, 1000, "fitted");
}

TEST(DbPlotViewTest, CentredPlotSharesTheFreeSpace) {
  VyDbLayoutData s = plotViewSettings();
  s.plotCentered = true;
  plotViewExpectRect(plotViewRun(s).deviceRect, 500, 250, 1500, 750, "centred");
}

TEST(DbPlotViewTest, OnlyLayoutPlotsKeepTheWholePrintableAreaAsClip) {
  VyDbLayoutData s = plotViewSettings();
  s.marginLeft = s.marginBottom = s.marginRight = s.marginTop = 10.0;
  s.plotType = 5;
  plotViewExpectRect(plotViewRun(s).clipRect, 100, 100, 1900, 900, "layout");
  for (int32_t type : {0, 1, 3, 4}) {
    s.plotType = type;
    VyDbPlotViewSource v = plotViewSource();
    if (type == 4) {
      s.windowXMin = 0.0, s.windowYMin = 0.0, s.windowXMax = 100.0, s.windowYMax = 50.0;
    }
    const VyDbPlotViewResult r = plotViewRun(s, v);
    plotViewExpectRect(r.clipRect, 100, 100, 1100, 600, "other types");
  }
}

TEST(DbPlotViewTest, PixelValuesBeyondThe32BitRangeAreClamped) {
  VyDbLayoutData s = plotViewSettings();
  s.plotType = 5;
  s.paperWidth = 1e12;
  s.paperHeight = 1e15;
  const VyDbPlotViewResult r = plotViewRun(s);
  EXPECT_EQ(r.clipRect.right, 2147483647);
  EXPECT_EQ(r.clipRect.top, 2147483647);
  EXPECT_EQ(r.deviceRect.right, 2147483647);
  // Far negative origins clamp at the other end.
  VyDbLayoutData n = plotViewSettings();
  n.originX = -1e300;
  EXPECT_EQ(plotViewRun(n).deviceRect.left, -2147483647 - 1);
}

TEST(DbPlotViewTest, ZeroResolutionAndNaNSettingsGiveNoGarbage) {
  const VyDbPlotViewResult r = plotViewRun(plotViewSettings(), plotViewSource(), 0);
  plotViewExpectRect(r.clipRect, 0, 0, 0, 0, "0 dpi clip");
  plotViewExpectRect(r.deviceRect, 0, 0, 0, 0, "0 dpi device");
  VyDbLayoutData s = plotViewSettings();
  s.paperWidth = std::numeric_limits<double>::quiet_NaN();
  s.plotType = 5;
  EXPECT_EQ(plotViewRun(s).clipRect.right, 0);
}

TEST(DbPlotViewTest, WindowPlotCentresOnTheWindowMovedByTheViewCentre) {
  VyDbLayoutData s = plotViewSettings();
  s.plotType = 4;
  s.windowXMin = 10.0, s.windowYMin = 20.0, s.windowXMax = 30.0, s.windowYMax = 60.0;
  VyDbPlotViewSource v = plotViewSource();
  v.target = VyGePoint3d(5.0, 5.0, 0.0);
  const VyDbPlotViewResult r = plotViewRun(s, v);
  EXPECT_DOUBLE_EQ(r.camera.fieldWidth, 20.0);
  EXPECT_DOUBLE_EQ(r.camera.fieldHeight, 40.0);
  EXPECT_EQ(r.camera.target, VyGePoint3d(15.0, 35.0, 0.0));
}

TEST(DbPlotViewTest, ExtentsAndLimitsPlots) {
  VyDbPlotViewSource v = plotViewSource();
  v.hasExtents = true;
  v.extentsMin = VyGePoint3d(1e6, 1e6, 0.0);
  v.extentsMax = VyGePoint3d(1e6 + 10.0, 1e6 + 20.0, 0.0);
  VyDbLayoutData s = plotViewSettings();
  s.plotType = 1;
  VyDbPlotViewResult r = plotViewRun(s, v);
  EXPECT_DOUBLE_EQ(r.camera.fieldWidth, 10.0);
  EXPECT_DOUBLE_EQ(r.camera.fieldHeight, 20.0);
  EXPECT_EQ(r.camera.target, VyGePoint3d(1e6 + 5.0, 1e6 + 10.0, 0.0));
  // Limits in a plan view plot LIMMIN..LIMMAX (0,0)-(12,9).
  s.plotType = 2;
  r = plotViewRun(s, v);
  EXPECT_DOUBLE_EQ(r.camera.fieldWidth, 12.0);
  EXPECT_EQ(r.camera.target, VyGePoint3d(6.0, 4.5, 0.0));
  // Limits in a side view fall back to the extents; without extents the view stays as read.
  v.direction = VyGeVector3d(1.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(plotViewRun(s, v).camera.fieldWidth, 10.0);
  v.hasExtents = false;
  EXPECT_DOUBLE_EQ(plotViewRun(s, v).camera.fieldWidth, 100.0);
}

TEST(DbPlotViewTest, InchPaperUnitsScaleThePlottedField) {
  VyDbLayoutData s = plotViewSettings();
  s.plotPaperUnits = 0;
  VyDbPlotViewSource v = plotViewSource();
  v.fieldWidth = 1.0;
  v.fieldHeight = 2.0;
  // 1 x 2 inches of field at 1:1 are 25.4 x 50.8 mm, 254 x 508 dots (within a dot's rounding).
  const VyDbPixelRect r = plotViewRun(s, v).deviceRect;
  EXPECT_EQ(r.left, 0);
  EXPECT_NEAR(r.right, 254, 1);
  EXPECT_NEAR(r.top, 508, 1);
}

TEST(DbPlotViewTest, ZoomFactor) {
  struct Case {
    bool marginRule;
    bool hasView;
    double w;
    double h;
    double factor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {false, true, 10.0, 10.0, 1.02}, {true, false, 10.0, 10.0, 1.001},
      {true, true, 1000.0, 10.0, 1.0005}, {true, true, 100.0, 10.0, 1.001},
      {true, true, 0.0, 0.0, 1.001},     {true, true, nan, nan, 1.001},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(vyDbZoomExtentsFactor(c.marginRule, c.hasView, c.w, c.h), c.factor)
        << c.marginRule << c.hasView << c.w;
}

TEST(DbPlotViewTest, EnlargedExtentsOfADrawingFarFromTheOriginStillContainIt) {
  const VyGeExtents3d original(VyGePoint3d(1e6, 1e6, 0.0), VyGePoint3d(1e6 + 10.0, 1e6 + 10.0, 10.0));
  VyGeExtents3d e = original;
  vyDbScaleExtentsAboutCentre(e, 1.02);
  EXPECT_TRUE(e.contains(original));
  EXPECT_NEAR(e.maxPoint().x - e.minPoint().x, 10.2, 1e-6);
  EXPECT_NEAR(e.center().x, original.center().x, 1e-6);
  // Extents that were never set stay as they are.
  VyGeExtents3d empty;
  vyDbScaleExtentsAboutCentre(empty, 1.02);
  EXPECT_FALSE(empty.isValidExtents());
}
