#pragma once
// The arithmetic behind setting a device up for plotting a layout or for zooming to a drawing's
// extents: from the layout's plot settings, the device resolution and the view that is plotted, it
// works out the camera, the clip rectangle and the device rectangle. It touches no device: the
// database extension reads the settings and the view source, calls this and hands the results to
// the layout helper.
//
// Every pixel value is converted with a clamp to the 32-bit range (a NaN becomes 0), a custom
// print scale with a zero denominator plots at scale 1, and a resolution of 0 dpi gives empty
// rectangles rather than infinities.
#include <cstdint>

#include "kit/database/services/VyDbBasePE.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

struct VyDbLayoutData;
class VyGeExtents3d;

// The view that is plotted: a named view, the "*Active" viewport record or a layout's overall
// viewport, read through its abstract-view extension.
struct VyDbPlotViewSource {
  VyGePoint3d referencePoint; // the source's own target point (R)
  VyGePoint3d target;         // the view target: R moved by the view centre (T)
  VyGeVector3d direction{0.0, 0.0, 1.0};
  VyGeVector3d upVector{0.0, 1.0, 0.0};
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;
  bool perspective = false;
  VyGeMatrix3d eyeToWorld;
  // The content extents in eye coordinates, when they could be computed.
  bool hasExtents = false;
  VyGePoint3d extentsMin;
  VyGePoint3d extentsMax;
};

struct VyDbPlotViewCamera {
  VyGePoint3d position;
  VyGePoint3d target;
  VyGeVector3d upVector;
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;
  bool perspective = false;
};

struct VyDbPlotViewResult {
  VyDbPlotViewCamera camera;
  VyDbPixelRect clipRect;
  // As the layout helper's onSize receives it (x1, y1, x2, y2 in left, bottom, right, top).
  VyDbPixelRect deviceRect;
  // The plot scale in effect (paper millimetres per drawing unit after the unit conversion).
  double scale = 1.0;
};

// The camera, clip rectangle and device rectangle of a plot of the settings at the resolution.
// limitsMin/limitsMax are the drawing's LIMMIN/LIMMAX (used by a limits plot in a plan view).
VyDbPlotViewResult vyDbComputePlotView(const VyDbLayoutData& settings, uint32_t dpi,
                                       const VyDbPlotViewSource& source,
                                       const VyGePoint2d& limitsMin, const VyGePoint2d& limitsMax);

// The zoom factor of a zoom to extents: with the margin rule (flags bit value 1) (m + 0.5) / m
// for the larger field size m of the view, at most 1.001 (also without a view or with no usable
// field size); without it 1.02.
double vyDbZoomExtentsFactor(bool marginRule, bool hasView, double fieldWidth, double fieldHeight);

// Enlarges the extents by the factor about their own centre, so that the result still contains
// the original box wherever it lies. Invalid extents are left alone.
void vyDbScaleExtentsAboutCentre(VyGeExtents3d& extents, double factor);

// Double to 32-bit integer: truncated towards zero, or rounded half away from zero; clamped to
// -2147483648 .. 2147483647; a NaN gives 0.
int32_t vyDbTruncToInt32(double value);
int32_t vyDbRoundToInt32(double value);
