#pragma once
// Neutral implementations of the draw contexts, the geometry interfaces and the viewport, for
// objects that must look like a vectorizer to a drawable but care about little of what it draws
// (traits takers, calculators, collectors). Each template completes the interface it derives
// from; the object that uses it overrides what it answers differently.
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiNullWorldGeometry.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyGiViewport.h"

// A viewport looking down on the XY plane, eye and world coordinates alike; T is VyGiViewport
// or a class derived from it. Wrap it for lifetime (VyStaticRxObject or VyRxObjectImpl).
template <class T = VyGiViewport> class VyGiDummyViewport : public T {
public:
  void getModelToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToModelTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getWorldToEyeTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getEyeToWorldTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  void getDeviceToWorldLengthTransform(VyGeMatrix3d& m) const override { m.setToIdentity(); }
  bool isPerspective() const override { return false; }
  void viewDir(VyGeVector3d& d) const override { d = VyGeVector3d::kZAxis; }
  void upVector(VyGeVector3d& u) const override { u = VyGeVector3d::kYAxis; }
  void cameraLocation(VyGePoint3d& p) const override { p = VyGePoint3d(0, 0, 1); }
  void cameraTarget(VyGePoint3d& p) const override { p = VyGePoint3d::kOrigin; }
  void getViewportDcCorners(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(100, 100);
  }
  void viewRectangle(VyGePoint2d& lo, VyGePoint2d& hi) const override {
    lo = VyGePoint2d(0, 0);
    hi = VyGePoint2d(100, 100);
  }
  bool pixelsPerUnit(const VyGePoint3d&, VyGePoint2d& pixels) const override {
    pixels = VyGePoint2d(1, 1);
    return true;
  }
  VyDbStub* viewportObjectId() const override { return nullptr; }
  uint32_t viewportId() const override { return 0; }
};

// The common draw answers of a draw without a drawing behind it: regeneration type 2, never
// aborted or dragged, deviation 0, four isolines, no context and no path. T is a draw context.
template <class T> class VyGiDummyCommonDraw : public T {
public:
  int32_t regenType() const override { return 2; }
  bool regenAbort() const override { return false; }
  bool isDragging() const override { return false; }
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
  uint32_t numberOfIsolines() const override { return 4; }
  VyGiContext* context() const override { return nullptr; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
};

// A world draw that is its own world geometry and ignores every primitive (keeping only the
// stack of modelling transforms). T is a world draw.
template <class T> class VyGiDummyWorldGeometry : public T, public VyGiNullWorldGeometry {
public:
  VyGiWorldGeometry& geometry() const override {
    return const_cast<VyGiDummyWorldGeometry&>(*this);
  }
  VyGiGeometry& rawGeometry() const override { return const_cast<VyGiDummyWorldGeometry&>(*this); }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
};

template <class T> class VyGiDummyWorldDraw : public VyGiDummyCommonDraw<T> {};

// A viewport draw that is its own viewport geometry: the primitives both geometries share go to
// the wrapped geometry (none: ignored), those in eye and device coordinates are ignored. T is a
// viewport draw.
template <class T> class VyGiWrapperViewportGeometry : public T, public VyGiViewportGeometry {
public:
  void setWrappedGeometry(VyGiGeometry* geometry) { m_pWrapped = geometry; }
  VyGiGeometry* wrappedGeometry() const { return m_pWrapped; }

  VyGiViewportGeometry& geometry() const override {
    return const_cast<VyGiWrapperViewportGeometry&>(*this);
  }
  VyGiGeometry& rawGeometry() const override {
    return const_cast<VyGiWrapperViewportGeometry&>(*this);
  }
  const VyGiPathNode* currentGiPath() const override {
    return m_pWrapped ? m_pWrapped->currentGiPath() : nullptr;
  }

  void getModelToWorldTransform(VyGeMatrix3d& m) const override {
    if (m_pWrapped)
      m_pWrapped->getModelToWorldTransform(m);
    else
      m.setToIdentity();
  }
  void getWorldToModelTransform(VyGeMatrix3d& m) const override {
    if (m_pWrapped)
      m_pWrapped->getWorldToModelTransform(m);
    else
      m.setToIdentity();
  }
  void pushModelTransform(const VyGeMatrix3d& m) override {
    if (m_pWrapped)
      m_pWrapped->pushModelTransform(m);
  }
  void pushModelTransform(const VyGeVector3d& n) override {
    if (m_pWrapped)
      m_pWrapped->pushModelTransform(n);
  }
  void popModelTransform() override {
    if (m_pWrapped)
      m_pWrapped->popModelTransform();
  }
  void circle(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c) override {
    if (m_pWrapped)
      m_pWrapped->circle(a, b, c);
  }
  void circle(const VyGePoint3d& c, double r, const VyGeVector3d& n) override {
    if (m_pWrapped)
      m_pWrapped->circle(c, r, n);
  }
  void circularArc(const VyGePoint3d& s, const VyGePoint3d& p, const VyGePoint3d& e,
                   VyGiArcType t) override {
    if (m_pWrapped)
      m_pWrapped->circularArc(s, p, e, t);
  }
  void circularArc(const VyGePoint3d& c, double r, const VyGeVector3d& n, const VyGeVector3d& s,
                   double sweep, VyGiArcType t) override {
    if (m_pWrapped)
      m_pWrapped->circularArc(c, r, n, s, sweep, t);
  }
  void polyline(int32_t n, const VyGePoint3d* p, const VyGeVector3d* normal,
                int32_t marker) override {
    if (m_pWrapped)
      m_pWrapped->polyline(n, p, normal, marker);
  }
  void polygon(int32_t n, const VyGePoint3d* p, const VyGeVector3d* normal) override {
    if (m_pWrapped)
      m_pWrapped->polygon(n, p, normal);
  }
  void polygon(int32_t n, const VyGePoint3d* p) override {
    if (m_pWrapped)
      m_pWrapped->polygon(n, p);
  }
  void pline(const VyGiPolyline& pl, uint32_t from, uint32_t count) override {
    if (m_pWrapped)
      m_pWrapped->pline(pl, from, count);
  }
  void mesh(int32_t rows, int32_t cols, const VyGePoint3d* v, const VyGiEdgeData* e,
            const VyGiFaceData* f, const VyGiVertexData* vd) override {
    if (m_pWrapped)
      m_pWrapped->mesh(rows, cols, v, e, f, vd);
  }
  void shell(int32_t n, const VyGePoint3d* v, int32_t size, const int32_t* faces,
             const VyGiEdgeData* e, const VyGiFaceData* f, const VyGiVertexData* vd) override {
    if (m_pWrapped)
      m_pWrapped->shell(n, v, size, faces, e, f, vd);
  }
  void text(const VyGePoint3d& p, const VyGeVector3d& n, const VyGeVector3d& d,
            const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle& s) override {
    if (m_pWrapped)
      m_pWrapped->text(p, n, d, chars, length, raw, s);
  }
  void text(const VyGePoint3d& p, const VyGeVector3d& n, const VyGeVector3d& d, double h, double w,
            double a, const VyString& s) override {
    if (m_pWrapped)
      m_pWrapped->text(p, n, d, h, w, a, s);
  }
  void xline(const VyGePoint3d& a, const VyGePoint3d& b) override {
    if (m_pWrapped)
      m_pWrapped->xline(a, b);
  }
  void ray(const VyGePoint3d& a, const VyGePoint3d& b) override {
    if (m_pWrapped)
      m_pWrapped->ray(a, b);
  }
  void nurbs(const VyGeNurbCurve3d& c) override {
    if (m_pWrapped)
      m_pWrapped->nurbs(c);
  }
  void ellipArc(const VyGeEllipArc3d& a, const VyGePoint3d* ends, VyGiArcType t) override {
    if (m_pWrapped)
      m_pWrapped->ellipArc(a, ends, t);
  }
  void draw(const VyGiDrawable* d) override {
    if (m_pWrapped)
      m_pWrapped->draw(d);
  }
  void pushClipBoundary(VyGiClipBoundary* b, VyGiAbstractClipBoundary* info) override {
    if (m_pWrapped)
      m_pWrapped->pushClipBoundary(b, info);
  }
  void pushClipBoundary(VyGiClipBoundary* b) override {
    if (m_pWrapped)
      m_pWrapped->pushClipBoundary(b);
  }
  void popClipBoundary() override {
    if (m_pWrapped)
      m_pWrapped->popClipBoundary();
  }
  void worldLine(const VyGePoint3d p[2]) override {
    if (m_pWrapped)
      m_pWrapped->worldLine(p);
  }
  void image(const VyGiImageBGRA32& img, const VyGePoint3d& o, const VyGeVector3d& u,
             const VyGeVector3d& v, VyGiTransparencyMode m) override {
    if (m_pWrapped)
      m_pWrapped->image(img, o, u, v, m);
  }
  void edge(const VyArray<VyGeCurve2d*>& e) override {
    if (m_pWrapped)
      m_pWrapped->edge(e);
  }
  using VyGiViewportGeometry::polypoint;
  void polypoint(int32_t n, const VyGePoint3d* p, const VyCmEntityColor* c, const uint32_t* t,
                 const VyGeVector3d* normals, const int32_t* markers, int32_t size) override {
    if (m_pWrapped)
      m_pWrapped->polypoint(n, p, c, t, normals, markers, size);
  }
  void rowOfDots(int32_t n, const VyGePoint3d& s, const VyGeVector3d& step) override {
    if (m_pWrapped)
      m_pWrapped->rowOfDots(n, s, step);
  }

  void polylineEye(int32_t, const VyGePoint3d*) override {}
  void polygonEye(int32_t, const VyGePoint3d*) override {}
  void polylineDc(int32_t, const VyGePoint3d*) override {}
  void polygonDc(int32_t, const VyGePoint3d*) override {}
  void rasterImageDc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                     const VyGiRasterImage*, const VyGePoint2d*, uint32_t, bool, double, double,
                     double) override {}
  void metafileDc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, const VyGiMetafile*,
                  bool, bool) override {}
  void ownerDrawDc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                   const VyGiSelfGdiDrawable*, bool, bool) override {}

private:
  VyGiGeometry* m_pWrapped = nullptr;
};

// A viewport draw for a draw without a viewport: it answers its own dummy viewport (TViewport's
// neutral form), sequence number 0, no valid ids and no viewport object. T is a viewport draw.
template <class T, class TViewport = VyGiViewport>
class VyGiDummyViewportDraw : public VyGiDummyCommonDraw<T> {
public:
  VyGiViewport& viewport() const override {
    return const_cast<VyStaticRxObject<VyGiDummyViewport<TViewport>>&>(m_dummyViewport);
  }
  uint32_t sequenceNumber() const override { return 0; }
  bool isValidId(uint32_t) const override { return false; }
  VyDbStub* viewportObjectId() const override { return nullptr; }

protected:
  VyStaticRxObject<VyGiDummyViewport<TViewport>> m_dummyViewport;
};

// Lets one object implement both draw contexts: the viewport draw's geometry() is answered by
// viewportGeometry(), so that the world draw's geometry() keeps its own name. T is a viewport
// draw.
template <class T> class VyGiViewportDrawBridge : public T {
public:
  VyGiViewportGeometry& geometry() const final { return viewportGeometry(); }
  virtual VyGiViewportGeometry& viewportGeometry() const = 0;
};
