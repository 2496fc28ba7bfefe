#pragma once
// A world geometry that takes every primitive and does nothing with it, keeping only the stack of
// modelling transforms. Takers that care about a few primitives (extents, collectors, tests)
// derive from it and override those.
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyGiGeometry.h"

class VyGiNullWorldGeometry : public VyGiWorldGeometry {
public:
  void getModelToWorldTransform(VyGeMatrix3d& matrix) const override;
  void getWorldToModelTransform(VyGeMatrix3d& matrix) const override;
  void pushModelTransform(const VyGeMatrix3d& matrix) override;
  void pushModelTransform(const VyGeVector3d& normal) override;
  void popModelTransform() override;

  void circle(const VyGePoint3d&, const VyGePoint3d&, const VyGePoint3d&) override {}
  void circle(const VyGePoint3d&, double, const VyGeVector3d&) override {}
  void circularArc(const VyGePoint3d&, const VyGePoint3d&, const VyGePoint3d&,
                   VyGiArcType) override {}
  void circularArc(const VyGePoint3d&, double, const VyGeVector3d&, const VyGeVector3d&, double,
                   VyGiArcType) override {}
  void polyline(int32_t, const VyGePoint3d*, const VyGeVector3d*, int32_t) override {}
  void polygon(int32_t, const VyGePoint3d*, const VyGeVector3d*) override {}
  void polygon(int32_t, const VyGePoint3d*) override {}
  void pline(const VyGiPolyline&, uint32_t, uint32_t) override {}
  void mesh(int32_t, int32_t, const VyGePoint3d*, const VyGiEdgeData*, const VyGiFaceData*,
            const VyGiVertexData*) override {}
  void shell(int32_t, const VyGePoint3d*, int32_t, const int32_t*, const VyGiEdgeData*,
             const VyGiFaceData*, const VyGiVertexData*) override {}
  void text(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, const char16_t*, int32_t,
            bool, const VyGiTextStyle&) override {}
  void text(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, double, double, double,
            const VyString&) override {}
  void xline(const VyGePoint3d&, const VyGePoint3d&) override {}
  void ray(const VyGePoint3d&, const VyGePoint3d&) override {}
  void nurbs(const VyGeNurbCurve3d&) override {}
  void ellipArc(const VyGeEllipArc3d&, const VyGePoint3d*, VyGiArcType) override {}
  void draw(const VyGiDrawable*) override {}
  void pushClipBoundary(VyGiClipBoundary*, VyGiAbstractClipBoundary*) override {}
  void pushClipBoundary(VyGiClipBoundary*) override {}
  void popClipBoundary() override {}
  void worldLine(const VyGePoint3d[2]) override {}
  void image(const VyGiImageBGRA32&, const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
             VyGiTransparencyMode) override {}
  void edge(const VyArray<VyGeCurve2d*>&) override {}
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  using VyGiGeometry::polypoint;
  void polypoint(int32_t, const VyGePoint3d*, const VyCmEntityColor*, const uint32_t*,
                 const VyGeVector3d*, const int32_t*, int32_t) override {}
  void rowOfDots(int32_t, const VyGePoint3d&, const VyGeVector3d&) override {}
  void setExtents(const VyGePoint3d*) override {}
  void startAttributesSegment() override {}

protected:
  std::vector<VyGeMatrix3d> m_transforms;
};
