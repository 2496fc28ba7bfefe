#pragma once
// Conveyor nodes and their ports. A chain A -> B is made with B.input().attachSource(A.output());
// every output points straight at the geometry that receives its primitives, so a node with
// nothing to do is wired out of the chain (its sources point at its destination) instead of
// forwarding calls. Outputs that are not connected feed the one shared empty geometry.
#include <cstdint>

#include "kit/gi/VyGiConveyorGeometry.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"

class VyGiConveyorContext;
class VyGiConveyorOutput;

class VyGiConveyorInput {
public:
  virtual ~VyGiConveyorInput() = default;
  virtual void attachSource(VyGiConveyorOutput& source) = 0;
  // A source that is not attached is left alone.
  virtual void detachSource(VyGiConveyorOutput& source) = 0;
};

class VyGiConveyorOutput {
public:
  virtual ~VyGiConveyorOutput() = default;
  virtual void setDestination(VyGiConveyorGeometry& destination) = 0;
  virtual VyGiConveyorGeometry& destination() const = 0;
};

// The sink that ignores everything; the destination of every output that is not connected.
class VyGiEmptyGeometry : public VyGiConveyorGeometry {
public:
  static VyGiEmptyGeometry& instance();
  // True for the shared instance: an output is "connected" when it feeds anything else.
  static bool isEmpty(const VyGiConveyorGeometry& geometry) { return &geometry == &instance(); }

  void plineProc(const VyGiPolyline&, const VyGeMatrix3d*, uint32_t, uint32_t) override {}
  void polylineProc(int32_t, const VyGePoint3d*, const VyGeVector3d*, const VyGeVector3d*,
                    int32_t) override {}
  void polygonProc(int32_t, const VyGePoint3d*, const VyGeVector3d*,
                   const VyGeVector3d*) override {}
  void xlineProc(const VyGePoint3d&, const VyGePoint3d&) override {}
  void rayProc(const VyGePoint3d&, const VyGePoint3d&) override {}
  void meshProc(int32_t, int32_t, const VyGePoint3d*, const VyGiEdgeData*, const VyGiFaceData*,
                const VyGiVertexData*) override {}
  void shellProc(int32_t, const VyGePoint3d*, int32_t, const int32_t*, const VyGiEdgeData*,
                 const VyGiFaceData*, const VyGiVertexData*) override {}
  void circleProc(const VyGePoint3d&, const VyGePoint3d&, const VyGePoint3d&,
                  const VyGeVector3d*) override {}
  void circleProc(const VyGePoint3d&, double, const VyGeVector3d&, const VyGeVector3d*) override {}
  void circleProc2(const VyGePoint3d&, double, const VyGeVector3d&, const VyGeVector3d&,
                   const VyGeVector3d*) override {}
  void circularArcProc(const VyGePoint3d&, const VyGePoint3d&, const VyGePoint3d&, VyGiArcType,
                       const VyGeVector3d*) override {}
  void circularArcProc(const VyGePoint3d&, double, const VyGeVector3d&, const VyGeVector3d&,
                       double, VyGiArcType, const VyGeVector3d*) override {}
  void ellipArcProc(const VyGeEllipArc3d&, const VyGePoint3d*, VyGiArcType,
                    const VyGeVector3d*) override {}
  void nurbsProc(const VyGeNurbCurve3d&) override {}
  void textProc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, const char16_t*,
                int32_t, bool, const VyGiTextStyle*, const VyGeVector3d*) override {}
  void textProc2(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, const char16_t*,
                 int32_t, bool, const VyGiTextStyle*, const VyGeVector3d*,
                 const VyGeExtents3d*) override {}
  void shapeProc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&, int32_t,
                 const VyGiTextStyle*, const VyGeVector3d*) override {}
  void rasterImageProc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                       const VyGiRasterImage*, const VyGePoint2d*, uint32_t, bool, double, double,
                       double) override {}
  void metafileProc(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                    const VyGiMetafile*, bool, bool) override {}
  void xlineProc2(const VyGePoint3d&, const VyGeVector3d&) override {}
  void rayProc2(const VyGePoint3d&, const VyGeVector3d&) override {}
  void ttfPolyDrawProc(int32_t, const VyGePoint3d*, int32_t, const int32_t*, const uint8_t*,
                       const VyGiFaceData*) override {}
  void polypointProc(int32_t, const VyGePoint3d*, const VyCmEntityColor*, const uint32_t*,
                     const VyGeVector3d*, const VyGeVector3d*, const int32_t*, int32_t) override {}
  void rowOfDotsProc(int32_t, const VyGePoint3d&, const VyGeVector3d&) override {}
  void edgeProc(const VyArray<VyGeCurve2d*>&, const VyGeMatrix3d*) override {}
};

// The start of a chain: its owner draws by calling primitives on destination().
class VyGiConveyorEntryPoint : public VyGiConveyorOutput {
public:
  void setDestination(VyGiConveyorGeometry& destination) override { m_pDestination = &destination; }
  VyGiConveyorGeometry& destination() const override { return *m_pDestination; }

private:
  VyGiConveyorGeometry* m_pDestination = &VyGiEmptyGeometry::instance();
};

// A fixed junction: every source points straight at the connector's destination, and
// re-targeting the connector re-points them all.
class VyGiConveyorConnector : public VyGiConveyorInput, public VyGiConveyorOutput {
public:
  void attachSource(VyGiConveyorOutput& source) override;
  // Only forgets the source: it keeps feeding the connector's destination until re-pointed.
  void detachSource(VyGiConveyorOutput& source) override;
  void setDestination(VyGiConveyorGeometry& destination) override;
  VyGiConveyorGeometry& destination() const override { return *m_pDestination; }

private:
  VyArray<VyGiConveyorOutput*> m_sources;
  VyGiConveyorGeometry* m_pDestination = &VyGiEmptyGeometry::instance();
};

class VyGiConveyorNode : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiConveyorNode);

  virtual VyGiConveyorInput& input() = 0;
  virtual VyGiConveyorOutput& output() = 0;
  // Every node: the conveyor context it works for, and storing a destination without
  // re-pointing the sources.
  virtual void setDrawContext(VyGiConveyorContext* context) = 0;
  virtual void setDestinationDirect(VyGiConveyorGeometry& destination) = 0;
};

// The common state and port behaviour of every node. Impl derives from this and from
// VyGiConveyorGeometry (directly or through the geometry simplifier): that geometry is the
// node's own. Impl overrides entryGeometry() when the node can be inactive.
template <class Impl, class Interface>
class VyGiConveyorNodeImpl : public Interface, public VyGiConveyorInput, public VyGiConveyorOutput {
public:
  VyGiConveyorInput& input() override { return *this; }
  VyGiConveyorOutput& output() override { return *this; }

  void attachSource(VyGiConveyorOutput& source) override {
    m_sources.push_back(&source);
    source.setDestination(entryGeometry());
  }
  void detachSource(VyGiConveyorOutput& source) override {
    for (uint32_t i = 0; i < m_sources.size(); ++i) {
      if (m_sources[i] == &source) {
        m_sources.removeAt(i);
        source.setDestination(VyGiEmptyGeometry::instance());
        return;
      }
    }
  }
  void setDestination(VyGiConveyorGeometry& destination) override {
    m_pDestination = &destination;
    relinkSources(entryGeometry());
  }
  VyGiConveyorGeometry& destination() const override { return *m_pDestination; }
  void setDestinationDirect(VyGiConveyorGeometry& destination) override {
    m_pDestination = &destination;
  }
  void setDrawContext(VyGiConveyorContext* context) override { m_pDrawContext = context; }
  VyGiConveyorContext* drawContext() const { return m_pDrawContext; }

  // Where the sources point: the node's own geometry while it is active, else its destination.
  virtual VyGiConveyorGeometry& entryGeometry() { return static_cast<Impl&>(*this); }

protected:
  void relinkSources(VyGiConveyorGeometry& entry) {
    for (uint32_t i = 0; i < m_sources.size(); ++i)
      m_sources[i]->setDestination(entry);
  }
  const VyArray<VyGiConveyorOutput*>& sources() const { return m_sources; }

  VyArray<VyGiConveyorOutput*> m_sources;
  VyGiConveyorContext* m_pDrawContext = nullptr;
  VyGiConveyorGeometry* m_pDestination = &VyGiEmptyGeometry::instance();
};
