#include "kit/database/services/VyDbPlotViewSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/geometry/core/VyGeExtents3d.h"

namespace {

constexpr double kPlotViewMmPerInch = 25.4;
constexpr double kPlotViewTiny = 1e-10;

int32_t plotViewClamp(double value) {
  if (std::isnan(value))
    return 0;
  if (value <= -2147483648.0)
    return INT32_MIN;
  if (value >= 2147483647.0)
    return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A finite value, or the fallback.
double plotViewFinite(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

} // namespace

int32_t vyDbTruncToInt32(double value) { return plotViewClamp(std::trunc(value)); }

int32_t vyDbRoundToInt32(double value) { return plotViewClamp(std::round(value)); }

VyDbPlotViewResult vyDbComputePlotView(const VyDbLayoutData& settings, uint32_t dpi,
                                       const VyDbPlotViewSource& source,
                                       const VyGePoint2d& limitsMin, const VyGePoint2d& limitsMax) {
  VyDbPlotViewResult result;

  // 1. Dots per millimetre.
  const double d = static_cast<double>(dpi) / kPlotViewMmPerInch;

  // 4. The settings.
  bool scaleToFit = settings.useStandardScale && settings.stdScaleType == 0;
  bool centred = settings.plotCentered;
  const bool metric = settings.plotPaperUnits != 0;
  const int32_t rotation = settings.plotRotation & 3;
  double paperW = settings.paperWidth;
  double paperH = settings.paperHeight;
  double originX = settings.originX;
  double originY = settings.originY;
  double imageX = settings.imageOriginX;
  double imageY = settings.imageOriginY;
  double left = settings.marginLeft;
  double bottom = settings.marginBottom;
  double right = settings.marginRight;
  double top = settings.marginTop;
  const int32_t plotType = settings.plotType;
  const bool layoutMode = plotType == 5;

  // 5. A quarter turn turns the margins one place and swaps the paper and the origin.
  if (rotation == 1 || rotation == 3) {
    const double oldLeft = left, oldBottom = bottom, oldRight = right, oldTop = top;
    left = oldTop;
    bottom = oldLeft;
    right = oldBottom;
    top = oldRight;
    std::swap(paperW, paperH);
    std::swap(originX, originY);
  }

  // 6. The scale; a custom scale with a zero denominator plots at scale 1 instead of dividing.
  double s = 1.0;
  if (settings.useStandardScale) {
    s = settings.stdScale;
  } else if (std::fabs(settings.customDenominator) > kPlotViewTiny) {
    s = settings.customNumerator / settings.customDenominator;
  }
  s = plotViewFinite(s, 1.0);
  if (std::fabs(s) <= kPlotViewTiny)
    s = 1.0;

  // 7. The printable area on paper in millimetres (taken in millimetres directly, so that a
  // resolution of 0 does not divide by zero), and the margins in pixels.
  double x0 = left;
  double x1 = paperW - right;
  double y0 = bottom;
  double y1 = paperH - top;
  const double paperWPx = paperW * d;
  const double paperHPx = paperH * d;
  const double leftPx = left * d;
  const double bottomPx = bottom * d;
  const double rightPx = right * d;
  const double topPx = top * d;

  // 9. The source as read.
  VyGePoint3d centre = source.target;
  double w = source.fieldWidth;
  double h = source.fieldHeight;
  VyGeVector3d dirUnit = source.direction;
  const double dirLength = dirUnit.length();
  const bool dirUsable = std::isfinite(dirLength) && dirLength > kPlotViewTiny;
  if (dirUsable)
    dirUnit *= 1.0 / dirLength;
  const bool planView = dirUsable && VyGeVector3d(0.0, 0.0, 1.0).isEqualTo(dirUnit);

  // 10. The plot area.
  auto windowArea = [&](double xmin, double ymin, double xmax, double ymax) {
    w = xmax - xmin;
    h = ymax - ymin;
    VyGePoint3d c((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, 0.0);
    c.transformBy(source.eyeToWorld);
    centre = c - (source.target - source.referencePoint);
  };
  auto extentsArea = [&]() {
    if (!source.hasExtents)
      return;
    w = std::fabs(source.extentsMax.x - source.extentsMin.x);
    h = std::fabs(source.extentsMax.y - source.extentsMin.y);
    VyGePoint3d mid((source.extentsMin.x + source.extentsMax.x) / 2.0,
                    (source.extentsMin.y + source.extentsMax.y) / 2.0,
                    (source.extentsMin.z + source.extentsMax.z) / 2.0);
    mid.transformBy(source.eyeToWorld);
    centre = mid;
  };
  switch (plotType) {
  case 0:
  case 3:
    break;
  case 2:
    if (planView)
      windowArea(limitsMin.x, limitsMin.y, limitsMax.x, limitsMax.y);
    else
      extentsArea();
    break;
  case 4:
    windowArea(settings.windowXMin, settings.windowYMin, settings.windowXMax, settings.windowYMax);
    break;
  case 1:
    extentsArea();
    break;
  case 5:
    w = (x1 - x0) / s;
    h = (y1 - y0) / s;
    centre = VyGePoint3d(w / 2.0 - imageX - originX / s, h / 2.0 - imageY - originY / s, 0.0);
    if (!metric) {
      centre = VyGePoint3d(centre.x / kPlotViewMmPerInch, centre.y / kPlotViewMmPerInch,
                           centre.z / kPlotViewMmPerInch);
      w /= kPlotViewMmPerInch;
      h /= kPlotViewMmPerInch;
    }
    imageX = imageY = 0.0;
    originX = originY = 0.0;
    centred = false;
    scaleToFit = false;
    break;
  default:
    break;
  }

  // 11. Onto the plane through R perpendicular to the direction (a zero direction has no plane).
  if (plotType != 3 && dirUsable) {
    const double along = (centre - source.referencePoint).dotProduct(dirUnit);
    centre = centre - dirUnit * along;
  }

  // 12. The camera.
  result.camera.position = centre + source.direction;
  result.camera.target = centre;
  result.camera.upVector = source.upVector;
  result.camera.fieldWidth = w;
  result.camera.fieldHeight = h;
  result.camera.perspective = source.perspective;

  // 13. The plotted field on paper.
  double W = w;
  double H = h;
  if (!metric) {
    W *= kPlotViewMmPerInch;
    H *= kPlotViewMmPerInch;
  }

  // 14, 15.
  if (scaleToFit)
    s = std::fabs(W) > kPlotViewTiny && std::fabs(H) > kPlotViewTiny
            ? std::min((x1 - x0) / W, (y1 - y0) / H)
            : 0.0;
  if (centred) {
    originX = ((x1 - x0) - s * W) / 2.0;
    originY = ((y1 - y0) - s * H) / 2.0;
  }
  result.scale = s;

  // 16. The plotted rectangle on paper.
  const bool turnedOver = rotation == 2 || rotation == 3;
  if (turnedOver) {
    x0 = x1 - s * W;
    y0 = y1 - s * H;
    originX = -originX;
    originY = -originY;
  } else {
    x1 = x0 + s * W;
    y1 = y0 + s * H;
  }

  // 17. The clip rectangle.
  VyDbPixelRect clip;
  clip.left = vyDbTruncToInt32(leftPx);
  clip.bottom = vyDbTruncToInt32(bottomPx);
  clip.right = vyDbRoundToInt32(paperWPx - rightPx);
  clip.top = vyDbRoundToInt32(paperHPx - topPx);
  if (!layoutMode) {
    const double ox = originX * d;
    const double oy = originY * d;
    const double fieldWPx = s * W * d;
    const double fieldHPx = s * H * d;
    VyDbPixelRect plotted;
    if (!turnedOver) {
      plotted.left = vyDbTruncToInt32(clip.left + ox);
      plotted.bottom = vyDbTruncToInt32(clip.bottom + oy);
      plotted.right = vyDbTruncToInt32(clip.left + fieldWPx + ox);
      plotted.top = vyDbTruncToInt32(clip.bottom + fieldHPx + oy);
    } else {
      plotted.left = vyDbTruncToInt32(clip.right - fieldWPx + ox);
      plotted.bottom = vyDbTruncToInt32(clip.top - fieldHPx + oy);
      plotted.right = vyDbTruncToInt32(clip.right + ox);
      plotted.top = vyDbTruncToInt32(clip.top + oy);
    }
    clip.left = std::max(clip.left, plotted.left);
    clip.bottom = std::max(clip.bottom, plotted.bottom);
    clip.right = std::min(clip.right, plotted.right);
    clip.top = std::min(clip.top, plotted.top);
  }
  result.clipRect = clip;

  // 19. The device rectangle.
  const int32_t xa = vyDbTruncToInt32((x0 + originX) * d);
  const int32_t xb = vyDbTruncToInt32((x1 + originX) * d);
  const int32_t ya = vyDbTruncToInt32((y0 + originY) * d);
  const int32_t yb = vyDbTruncToInt32((y1 + originY) * d);
  if (!turnedOver)
    result.deviceRect = VyDbPixelRect{xa, ya, xb, yb};
  else
    result.deviceRect = VyDbPixelRect{xb, yb, xa, ya};
  return result;
}

double vyDbZoomExtentsFactor(bool marginRule, bool hasView, double fieldWidth,
                             double fieldHeight) {
  if (!marginRule)
    return 1.02;
  if (!hasView)
    return 1.001;
  const double m = std::max(fieldWidth, fieldHeight);
  // A view without a usable size would divide by zero: keep the cap.
  if (!std::isfinite(m) || m <= 0.0)
    return 1.001;
  return std::min((m + 0.5) / m, 1.001);
}

void vyDbScaleExtentsAboutCentre(VyGeExtents3d& extents, double factor) {
  if (!extents.isValidExtents() || !std::isfinite(factor))
    return;
  const VyGePoint3d c = extents.center();
  const VyGeVector3d half = extents.diagonal() * (factor / 2.0);
  extents.comparingSet(c - half, c + half);
}
