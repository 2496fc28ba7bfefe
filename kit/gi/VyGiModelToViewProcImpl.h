#pragma once
// The model-to-view processor: it owns the view's transforms, the modelling and clip stacks and
// the deviations, and configures six inner nodes: the model and eye transform nodes that take
// the two inputs, the clipper, the output transform node behind it and the two connectors that
// carry section and cut geometry. While no boundary is pushed the model and eye nodes feed the
// destination directly; with boundaries they feed the clipper, whose output passes the output
// node. Which node carries which part of the transform depends on the clipping space.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/gi/VyGiDeviationImpl.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/gi/VyGiOrthoClipperStandIn.h"
#include "kit/gi/VyGiXformImpl.h"

class VyStreamBuf;

class VyGiModelToViewProcImpl : public VyGiModelToViewProc,
                                public VyGiDeviation,
                                public VyGiConveyorOutput {
public:
  // Bits of flags().
  enum Flags : uint32_t {
    kEyeToWorldValid = 0x1,
    kEyeToModelValid = 0x2,
    kWorldToEyeSet = 0x4, // world-to-eye differs from the identity
    kWorldToModelValid = 0x8,
    kSectionConnected = 0x10,
    kSectionOutputEnabled = 0x20,
    kSectionAttached = 0x40,
    kCutAttached = 0x80
  };

  VyGiModelToViewProcImpl();
  ~VyGiModelToViewProcImpl() override;
  VyGiModelToViewProcImpl(const VyGiModelToViewProcImpl&) = delete;
  VyGiModelToViewProcImpl& operator=(const VyGiModelToViewProcImpl&) = delete;

  void setDrawContext(VyGiConveyorContext* context) override;
  VyGiConveyorInput& modelInput() override { return m_modelNode.input(); }
  VyGiConveyorInput& eyeInput() override { return m_eyeNode.input(); }
  VyGiConveyorOutput& output() override { return *this; }
  void setEyeToOutputTransform(const VyGeMatrix3d& matrix) override;
  const VyGeMatrix3d& eyeToOutputTransform() const override { return m_eyeToOutput; }
  void setEyeCoordinateSystem(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                              const VyGeVector3d& yAxis, const VyGeVector3d& zAxis) override;
  void setWorldToEyeTransform(const VyGeMatrix3d& matrix) override;
  const VyGeMatrix3d& worldToEyeTransform() const override { return m_worldToEye; }
  const VyGeMatrix3d& eyeToWorldTransform() const override;
  const VyGeMatrix3d& modelToEyeTransform() const override { return m_modelToEye; }
  const VyGeMatrix3d& eyeToModelTransform() const override;
  void pushModelTransform(const VyGeMatrix3d& matrix) override;
  void popModelTransform() override;
  bool isModelTransformStackEmpty() const override { return m_modelStack.isEmpty(); }
  const VyGeMatrix3d& modelToWorldTransform() const override;
  const VyGeMatrix3d& worldToModelTransform() const override;
  VyGiXform& modelTransformNode() override { return m_modelNode; }
  VyGiXform& eyeTransformNode() override { return m_eyeNode; }
  void pushClipBoundary(VyGiClipBoundary* boundary, VyGiAbstractClipBoundary* clipInfo) override;
  void pushClipBoundary(VyGiClipBoundary* boundary) override;
  void popClipBoundary() override;
  bool hasClipBoundary() const override { return m_pFirstClip != nullptr; }
  bool isClipBoundarySuppressed() const override;
  void setDeviation(const VyArray<double>& deviations) override;
  void setDeviation(const VyGiDeviation* deviation) override;
  const VyGiDeviation& currentDeviation() const override { return *m_pCurrentDeviation; }
  const VyGiDeviation& modelDeviation() const override { return m_modelDeviation; }
  const VyGiDeviation& eyeDeviation() const override { return m_eyeDeviation; }
  void setClipSpace(ClipSpace space) override { m_clipSpace = space; }
  ClipSpace clipSpace() const override { return m_clipSpace; }
  void setClipperOption(bool option) override { m_clipper.setClipOption(option); }
  bool clipperOption() const override { return m_clipper.clipOption(); }
  // Only the file name of the path is used: the trace goes to the kit's temporary folder.
  void startClipTrace(const VyString& path) override;
  void stopClipTrace() override;
  bool isClipTraceActive() const override { return m_pTrace != nullptr; }
  void enableSectionOutput(bool enable) override;
  bool isSectionOutputEnabled() const override;

  // The processor's own deviation: 0 for every kind and point.
  double deviation(int32_t kind, const VyGePoint3d& point) const override;

  // The processor's output: where the transformed geometry goes.
  void setDestination(VyGiConveyorGeometry& destination) override;
  VyGiConveyorGeometry& destination() const override { return *m_pDestination; }

  // Inner nodes and state, for the view's conveyor and for checks.
  VyGiXform& outputTransformNode() { return m_outputNode; }
  VyGiOrthoClipperExImpl& clipper() { return m_clipper; }
  VyGiClippedGeometryConnectorImpl& sectionConnector() { return m_sectionConnector; }
  VyGiClippedGeometryConnectorImpl& cutConnector() { return m_cutConnector; }
  uint32_t flags() const { return m_flags; }
  // The suppression count of the innermost boundary; 0 without boundaries.
  int32_t clipSuppressionCount() const;
  const VyArray<double>& deviationValues() const { return m_deviationValues; }

  static VySmartPtr<VyRxObject> pseudoConstructor();

private:
  struct ClipRecord;
  class ClipRecordPool;

  void updateTransforms();
  // Sets or clears the world-to-eye flag; false when world-to-eye was and stays the identity.
  bool noteWorldToEyeChange();
  void invalidateEyeToModel(const VyGeMatrix3d& eyeToWorld);
  void setSectionOutputs(VyGiSectionGeometryOutput* section, VyGiCuttedGeometryOutput* cut);
  void updateSectionConnections();
  void flushSections();
  void takeSectionOutputs(ClipRecord& record, const VyGiAbstractClipBoundary& clipInfo);

  VyGiModelDeviationImpl m_modelDeviation;
  const VyGiDeviation* m_pCurrentDeviation;
  VyArray<double> m_deviationValues;
  VyGiEyeDeviationImpl m_eyeDeviation;
  VyStaticRxObject<VyGiXformImpl> m_modelNode;
  VyStaticRxObject<VyGiXformImpl> m_eyeNode;
  VyGeMatrix3d m_eyeToOutput;
  VyGeMatrix3d m_worldToEye;
  mutable VyGeMatrix3d m_eyeToWorld;
  VyGeMatrix3d m_modelToEye;
  mutable VyGeMatrix3d m_eyeToModel;
  // Each element is the accumulated model-to-world transform of its level.
  VyArray<VyGeMatrix3d> m_modelStack;
  mutable VyGeMatrix3d m_worldToModel;
  mutable uint32_t m_flags = kEyeToWorldValid | kEyeToModelValid | kWorldToModelValid;
  VyStaticRxObject<VyGiOrthoClipperExImpl> m_clipper;
  VyStaticRxObject<VyGiXformImpl> m_outputNode;
  VyStaticRxObject<VyGiClippedGeometryConnectorImpl> m_sectionConnector;
  VyStaticRxObject<VyGiClippedGeometryConnectorImpl> m_cutConnector;
  std::unique_ptr<ClipRecordPool> m_pPool;
  VyGiSectionGeometryOutput* m_pSectionOutput = nullptr;
  VyGiCuttedGeometryOutput* m_pCuttedOutput = nullptr;
  ClipRecord* m_pFirstClip = nullptr;
  ClipRecord* m_pLastClip = nullptr;
  ClipSpace m_clipSpace = kEyeSpace;
  VySmartPtr<VyStreamBuf> m_pTrace;
  VyGiConveyorGeometry* m_pDestination;
  VyGiConveyorContext* m_pDrawContext = nullptr;
};
