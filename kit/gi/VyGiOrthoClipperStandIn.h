#pragma once
// Stand-ins for the clipping node and the clipped-geometry connectors that the model-to-view
// processor wires. They do NOT clip: geometry passes on unclipped (each node is wired out of the
// chain, its sources feeding its destination), except that clip stages which leave nothing
// visible send everything to the empty geometry. The clip stages are recorded so that the
// processor's bookkeeping can be followed; section and cut geometry are never produced.
#include <cstdint>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/runtime/VySmartPtr.h"

class VyGiAbstractClipBoundary;
struct VyGiClipBoundary;
class VyGiDeviation;
class VyStreamBuf;

// The flag word of the section and cut output objects: bit 0 enables the output.
class VyGiGeometryOutputFlags {
public:
  enum Flags : uint32_t { kEnabled = 1 };
  uint32_t flags() const { return m_flags; }
  void setFlags(uint32_t flags) { m_flags = flags; }

private:
  uint32_t m_flags = kEnabled;
};

// An output object that receives the section caps of a section clip; update() brings its flags
// up to date.
class VyGiSectionGeometryOutput : public VyRxObject, public VyGiGeometryOutputFlags {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSectionGeometryOutput);
  virtual void update() {}
};

// An output object that receives the geometry that section clipping cuts away.
class VyGiCuttedGeometryOutput : public VyRxObject, public VyGiGeometryOutputFlags {
public:
  VY_RX_DECLARE_MEMBERS(VyGiCuttedGeometryOutput);
  virtual void update() {}
};

// What a clipper tells the connectors about the geometry it clipped.
class VyGiClippedGeometryOutput {
public:
  virtual ~VyGiClippedGeometryOutput() = default;
};

class VyGiOrthoClipperExImpl
    : public VyGiConveyorNodeImpl<VyGiOrthoClipperExImpl, VyGiConveyorNode>,
      public VyGiEmptyGeometry {
public:
  struct ClipStage {
    // The boundary's points, front and back settings are copied; the matrix carries incoming
    // coordinates into the boundary's clip space.
    std::vector<VyGePoint2d> points;
    bool clipFront = false;
    bool clipBack = false;
    double frontClipDistance = 0.0;
    double backClipDistance = 0.0;
    int32_t kind = 0;
    VyGeMatrix3d clipMatrix;
    bool empty = false;
  };

  VyGiOrthoClipperExImpl();
  VyGiOrthoClipperExImpl(const VyGiOrthoClipperExImpl&) = delete;
  VyGiOrthoClipperExImpl& operator=(const VyGiOrthoClipperExImpl&) = delete;

  // The destination, or the empty geometry while the stages leave nothing visible.
  VyGiConveyorGeometry& entryGeometry() override;

  void pushClipStage(const VyGiClipBoundary& boundary, const VyGiAbstractClipBoundary* clipInfo,
                     const VyGeMatrix3d& clipMatrix);
  // False when there is no stage.
  bool popClipStage();
  // Every stage is kept; true when one of them leaves nothing visible: a boundary polygon of one
  // point, two corners of a rectangle without area, or front and back planes that cross.
  bool isEmptyClip() const;
  void resetClipStages(bool dropSectionData);
  const std::vector<ClipStage>& clipStages() const { return m_stages; }

  void setClipOption(bool option) { m_bClipOption = option; }
  bool clipOption() const { return m_bClipOption; }
  void setDeviation(const VyGiDeviation* deviation) { m_pDeviation = deviation; }
  const VyGiDeviation* deviation() const { return m_pDeviation; }

  void startTrace(VyStreamBuf* first, VyStreamBuf* second);
  void stopTrace();
  bool isTracing() const { return m_pTraceFirst != nullptr; }

  // Emits the section geometry collected so far; the stand-in collects none.
  void flushSectionGeometry(bool sections, bool caps, bool final);
  int32_t flushCount() const { return m_nFlushes; }

  VyGiConveyorOutput& sectionOutput() { return m_sectionOutput; }
  VyGiConveyorOutput& cuttingOutput() { return m_cuttingOutput; }
  VyGiClippedGeometryOutput& clippedGeometryOutput() { return m_clippedOutput; }

private:
  void relinkAfterChange(bool wasEmpty);

  std::vector<ClipStage> m_stages;
  bool m_bClipOption = false;
  const VyGiDeviation* m_pDeviation = nullptr;
  VySmartPtr<VyStreamBuf> m_pTraceFirst;
  VySmartPtr<VyStreamBuf> m_pTraceSecond;
  int32_t m_nFlushes = 0;
  VyGiConveyorEntryPoint m_sectionOutput;
  VyGiConveyorEntryPoint m_cuttingOutput;
  VyGiClippedGeometryOutput m_clippedOutput;
};

// Carries section or cut geometry from a clipper to an output object; the stand-in forwards
// what reaches it unchanged.
class VyGiClippedGeometryConnectorImpl
    : public VyGiConveyorNodeImpl<VyGiClippedGeometryConnectorImpl, VyGiConveyorNode>,
      public VyGiEmptyGeometry {
public:
  VyGiClippedGeometryConnectorImpl() = default;
  VyGiClippedGeometryConnectorImpl(const VyGiClippedGeometryConnectorImpl&) = delete;
  VyGiClippedGeometryConnectorImpl& operator=(const VyGiClippedGeometryConnectorImpl&) = delete;

  VyGiConveyorGeometry& entryGeometry() override { return destination(); }

  // Null or a VyGiSectionGeometryOutput / VyGiCuttedGeometryOutput.
  void setGeometryOutput(VyRxObject* output) { m_pOutput = output; }
  VyRxObject* geometryOutput() const { return m_pOutput.get(); }
  void setClippedGeometryOutput(VyGiClippedGeometryOutput* output) { m_pClipped = output; }
  VyGiClippedGeometryOutput* clippedGeometryOutput() const { return m_pClipped; }
  bool isSectionRequested() const { return m_pOutput != nullptr; }
  bool isCapRequested() const { return m_pOutput != nullptr; }

private:
  VySmartPtr<VyRxObject> m_pOutput;
  VyGiClippedGeometryOutput* m_pClipped = nullptr;
};
