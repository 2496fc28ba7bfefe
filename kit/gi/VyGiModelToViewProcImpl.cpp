#include "kit/gi/VyGiModelToViewProcImpl.h"

#include <cmath>

#include "kit/gi/VyGiClipBoundary.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyGiModelToViewProc, VyRxObject, VyGiModelToViewProcImpl::pseudoConstructor)

VySmartPtr<VyGiModelToViewProc> vyGiCreateModelToViewProc() {
  return VyGiModelToViewProc::createObject();
}

VySmartPtr<VyRxObject> VyGiModelToViewProcImpl::pseudoConstructor() {
  return vyrxPseudoConstructor<VyGiModelToViewProcImpl>();
}

namespace {

// Every entry exactly equal: a world-to-eye that is the identity costs nothing.
bool isExactIdentity(const VyGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.entry[r][c] != VyGeMatrix3d::kIdentity.entry[r][c])
        return false;
  return true;
}

// The inverse of m into result; a singular (or non-finite) m leaves result as it was, so that
// no NaN reaches the nodes.
void invertInto(const VyGeMatrix3d& m, VyGeMatrix3d& result) {
  VyGeMatrix3d inverse;
  if (!m.inverse(inverse, 1e-300))
    return;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(inverse.entry[r][c]))
        return;
  result = inverse;
}

VyGeMatrix3d inverseOr(const VyGeMatrix3d& m, const VyGeMatrix3d& fallback) {
  VyGeMatrix3d result = fallback;
  invertInto(m, result);
  return result;
}

} // namespace

// One pushed clip boundary. Records are pooled: one whose last reference goes returns to the
// pool's free list with its outputs released.
struct VyGiModelToViewProcImpl::ClipRecord {
  VyGeMatrix3d matrixA;
  VyGeMatrix3d matrixB;
  // 0 while the boundary is in force; above 0 it leaves nothing visible, and nested boundaries
  // are only counted.
  int32_t suppressionCount = 0;
  VySmartPtr<VyGiSectionGeometryOutput> sectionOutput;
  VySmartPtr<VyGiCuttedGeometryOutput> cuttedOutput;
  ClipRecord* previous = nullptr;
  ClipRecord* next = nullptr;
  ClipRecordPool* pool = nullptr;
  int32_t references = 0;

  void addReference() { ++references; }
  void releaseReference();
};

class VyGiModelToViewProcImpl::ClipRecordPool {
public:
  ClipRecord* take() {
    if (m_free.empty()) {
      m_records.push_back(std::make_unique<ClipRecord>());
      m_records.back()->pool = this;
      return m_records.back().get();
    }
    ClipRecord* record = m_free.back();
    m_free.pop_back();
    return record;
  }
  void giveBack(ClipRecord* record) { m_free.push_back(record); }

private:
  std::vector<std::unique_ptr<ClipRecord>> m_records;
  std::vector<ClipRecord*> m_free;
};

void VyGiModelToViewProcImpl::ClipRecord::releaseReference() {
  if (--references > 0)
    return;
  sectionOutput = nullptr;
  cuttedOutput = nullptr;
  suppressionCount = 0;
  previous = next = nullptr;
  pool->giveBack(this);
}

VyGiModelToViewProcImpl::VyGiModelToViewProcImpl()
    : m_pCurrentDeviation(this), m_pPool(std::make_unique<ClipRecordPool>()),
      m_pDestination(&VyGiEmptyGeometry::instance()) {
  m_deviationValues.resize(VyGiDeviationImpl::kKindCount);
  m_modelDeviation.setModelStack(&m_modelStack);
  m_eyeDeviation.setProcessor(this);
  m_outputNode.input().attachSource(m_clipper.output());
  m_outputNode.input().attachSource(m_sectionConnector.output());
  m_outputNode.input().attachSource(m_cutConnector.output());
  m_sectionConnector.setClippedGeometryOutput(&m_clipper.clippedGeometryOutput());
  m_cutConnector.setClippedGeometryOutput(&m_clipper.clippedGeometryOutput());
}

VyGiModelToViewProcImpl::~VyGiModelToViewProcImpl() {
  while (ClipRecord* record = m_pLastClip) {
    m_pLastClip = record->previous;
    record->releaseReference();
  }
  m_pFirstClip = nullptr;
  m_clipper.resetClipStages(true);
  if (m_pTrace)
    m_clipper.stopTrace();
  m_pTrace = nullptr;
}

void VyGiModelToViewProcImpl::setDrawContext(VyGiConveyorContext* context) {
  m_pDrawContext = context;
  m_modelNode.setDrawContext(context);
  m_eyeNode.setDrawContext(context);
  m_clipper.setDrawContext(context);
  m_outputNode.setDrawContext(context);
  m_sectionConnector.setDrawContext(context);
  m_cutConnector.setDrawContext(context);
}

void VyGiModelToViewProcImpl::setDestination(VyGiConveyorGeometry& destination) {
  m_pDestination = &destination;
  if (hasClipBoundary()) {
    m_outputNode.output().setDestination(destination);
  } else {
    m_modelNode.output().setDestination(destination);
    m_eyeNode.output().setDestination(destination);
  }
}

double VyGiModelToViewProcImpl::deviation(int32_t, const VyGePoint3d&) const { return 0.0; }

// Transforms

void VyGiModelToViewProcImpl::setEyeToOutputTransform(const VyGeMatrix3d& matrix) {
  m_eyeToOutput = matrix;
  updateTransforms();
}

const VyGeMatrix3d& VyGiModelToViewProcImpl::eyeToWorldTransform() const {
  if (!(m_flags & kEyeToWorldValid)) {
    invertInto(m_worldToEye, m_eyeToWorld);
    m_flags |= kEyeToWorldValid;
  }
  return m_eyeToWorld;
}

const VyGeMatrix3d& VyGiModelToViewProcImpl::eyeToModelTransform() const {
  if (!(m_flags & kEyeToModelValid)) {
    invertInto(m_modelToEye, m_eyeToModel);
    m_flags |= kEyeToModelValid;
  }
  return m_eyeToModel;
}

const VyGeMatrix3d& VyGiModelToViewProcImpl::modelToWorldTransform() const {
  return m_modelStack.isEmpty() ? VyGeMatrix3d::kIdentity : m_modelStack.last();
}

const VyGeMatrix3d& VyGiModelToViewProcImpl::worldToModelTransform() const {
  if (!(m_flags & kWorldToModelValid)) {
    if (m_modelStack.isEmpty())
      m_worldToModel = VyGeMatrix3d::kIdentity;
    else
      invertInto(m_modelStack.last(), m_worldToModel);
    m_flags |= kWorldToModelValid;
  }
  return m_worldToModel;
}

bool VyGiModelToViewProcImpl::noteWorldToEyeChange() {
  const bool wasSet = (m_flags & kWorldToEyeSet) != 0;
  if (isExactIdentity(m_worldToEye))
    m_flags &= ~kWorldToEyeSet;
  else
    m_flags |= kWorldToEyeSet;
  return wasSet || (m_flags & kWorldToEyeSet);
}

void VyGiModelToViewProcImpl::invalidateEyeToModel(const VyGeMatrix3d& eyeToWorld) {
  // With a modelling transform the inverse waits until asked for; without one eye-to-model is
  // eye-to-world, known now.
  if (!m_modelStack.isEmpty()) {
    m_flags &= ~kEyeToModelValid;
  } else {
    m_eyeToModel = eyeToWorld;
    m_flags |= kEyeToModelValid;
  }
}

void VyGiModelToViewProcImpl::setEyeCoordinateSystem(const VyGePoint3d& origin,
                                                     const VyGeVector3d& xAxis,
                                                     const VyGeVector3d& yAxis,
                                                     const VyGeVector3d& zAxis) {
  m_eyeToWorld.setAxesAndOrigin(origin, xAxis, yAxis, zAxis);
  m_flags |= kEyeToWorldValid;
  invertInto(m_eyeToWorld, m_worldToEye);
  if (!noteWorldToEyeChange())
    return;
  invalidateEyeToModel(m_eyeToWorld);
  updateTransforms();
}

void VyGiModelToViewProcImpl::setWorldToEyeTransform(const VyGeMatrix3d& matrix) {
  m_worldToEye = matrix;
  if (!noteWorldToEyeChange())
    return;
  const bool viewSet = (m_flags & kWorldToEyeSet) != 0;
  invalidateEyeToModel(viewSet ? inverseOr(m_worldToEye, m_eyeToModel) : VyGeMatrix3d::kIdentity);
  if (viewSet) {
    m_flags &= ~kEyeToWorldValid;
  } else {
    m_eyeToWorld = VyGeMatrix3d::kIdentity;
    m_flags |= kEyeToWorldValid;
  }
  updateTransforms();
}

void VyGiModelToViewProcImpl::pushModelTransform(const VyGeMatrix3d& matrix) {
  const VyGeMatrix3d top = m_modelStack.isEmpty() ? matrix : m_modelStack.last() * matrix;
  m_modelStack.append(top);
  m_flags &= ~(kEyeToModelValid | kWorldToModelValid);
  updateTransforms();
}

void VyGiModelToViewProcImpl::popModelTransform() {
  if (m_modelStack.isEmpty())
    throw VyError_InvalidIndex();
  m_modelStack.removeLast();
  m_flags &= ~(kEyeToModelValid | kWorldToModelValid);
  updateTransforms();
}

void VyGiModelToViewProcImpl::updateTransforms() {
  const bool viewSet = (m_flags & kWorldToEyeSet) != 0;
  if (!m_modelStack.isEmpty())
    m_modelToEye = viewSet ? m_worldToEye * m_modelStack.last() : m_modelStack.last();
  else
    m_modelToEye = viewSet ? m_worldToEye : VyGeMatrix3d::kIdentity;
  const VyGeMatrix3d& eyeToWorld = eyeToWorldTransform();
  if (!hasClipBoundary()) {
    m_modelNode.setTransform(m_eyeToOutput * m_modelToEye);
    m_eyeNode.setTransform(m_eyeToOutput);
    return;
  }
  switch (m_clipSpace) {
  case kEyeSpace:
    m_modelNode.setTransform(m_modelToEye);
    m_eyeNode.setTransform(VyGeMatrix3d::kIdentity);
    m_outputNode.setTransform(m_eyeToOutput);
    break;
  case kWorldSpace:
    m_modelNode.setTransform(eyeToWorld * m_modelToEye);
    m_eyeNode.setTransform(eyeToWorld);
    m_outputNode.setTransform(m_eyeToOutput * m_worldToEye);
    break;
  case kOutputSpace:
    m_modelNode.setTransform(m_eyeToOutput * m_modelToEye);
    m_eyeNode.setTransform(m_eyeToOutput);
    m_outputNode.setTransform(VyGeMatrix3d::kIdentity);
    break;
  default:
    break;
  }
}

// Clip boundaries

bool VyGiModelToViewProcImpl::isClipBoundarySuppressed() const {
  return m_pLastClip && m_pLastClip->suppressionCount > 0;
}

int32_t VyGiModelToViewProcImpl::clipSuppressionCount() const {
  return m_pLastClip ? m_pLastClip->suppressionCount : 0;
}

void VyGiModelToViewProcImpl::pushClipBoundary(VyGiClipBoundary* boundary) {
  pushClipBoundary(boundary, nullptr);
}

void VyGiModelToViewProcImpl::pushClipBoundary(VyGiClipBoundary* boundary,
                                               VyGiAbstractClipBoundary* clipInfo) {
  if (!boundary)
    throw VyError(eInvalidInput);
  // Inside a boundary that leaves nothing visible, further boundaries are only counted.
  if (isClipBoundarySuppressed()) {
    ++m_pLastClip->suppressionCount;
    return;
  }
  const VyGeMatrix3d blockRef = inverseOr(boundary->inverseBlockTransform, VyGeMatrix3d());
  const VyGeMatrix3d fromClipSpace = inverseOr(boundary->toClipSpace, VyGeMatrix3d());

  ClipRecord* record = m_pPool->take();
  record->matrixA = boundary->toClipSpace * blockRef * worldToModelTransform();
  record->matrixB =
      m_modelStack.isEmpty()
          ? boundary->inverseBlockTransform * fromClipSpace
          : (m_modelStack.last() * boundary->inverseBlockTransform) * fromClipSpace;

  VyGeMatrix3d clipMatrix;
  switch (m_clipSpace) {
  case kEyeSpace:
    clipMatrix = m_worldToEye * record->matrixB;
    break;
  case kWorldSpace:
    clipMatrix = record->matrixB;
    break;
  case kOutputSpace:
    clipMatrix = m_eyeToOutput * m_worldToEye * record->matrixB;
    break;
  default:
    break;
  }
  m_clipper.pushClipStage(*boundary, clipInfo, clipMatrix);

  record->previous = m_pLastClip;
  record->next = nullptr;
  if (m_pLastClip)
    m_pLastClip->next = record;
  else
    m_pFirstClip = record;
  m_pLastClip = record;
  record->addReference();

  if (m_clipper.isEmptyClip())
    record->suppressionCount = 1;
  if (record->suppressionCount > 0)
    return;

  if (clipInfo && clipInfo->type() == VyGiAbstractClipBoundary::kSectionOutputs &&
      (clipInfo->sectionOutput() || clipInfo->cuttedOutput())) {
    takeSectionOutputs(*record, *clipInfo);
    setSectionOutputs(record->sectionOutput.get(), record->cuttedOutput.get());
  }

  if (record == m_pFirstClip) {
    m_clipper.input().attachSource(m_modelNode.output());
    m_clipper.input().attachSource(m_eyeNode.output());
    m_outputNode.output().setDestination(*m_pDestination);
    m_clipper.setDeviation(&m_eyeDeviation);
    updateTransforms();
  }
}

void VyGiModelToViewProcImpl::takeSectionOutputs(ClipRecord& record,
                                                 const VyGiAbstractClipBoundary& clipInfo) {
  VyGiSectionGeometryOutput* section = clipInfo.sectionOutput();
  VyGiCuttedGeometryOutput* cut = clipInfo.cuttedOutput();
  // Several drawing threads each keep private outputs.
  if (vyThreadsCounter().threadCount() > 1) {
    if (section)
      record.sectionOutput = VySmartPtr<VyGiSectionGeometryOutput>(section->clone());
    if (cut)
      record.cuttedOutput = VySmartPtr<VyGiCuttedGeometryOutput>(cut->clone());
  } else {
    record.sectionOutput = section;
    record.cuttedOutput = cut;
  }
}

void VyGiModelToViewProcImpl::popClipBoundary() {
  if (!m_pLastClip)
    throw VyError(eNotApplicable);
  ClipRecord* record = m_pLastClip;
  if (record->suppressionCount > 1) {
    --record->suppressionCount;
    return;
  }

  // The outputs of the boundary that goes give way to those of the nearest older one. A
  // boundary that brought no outputs leaves the current ones alone.
  if (record->sectionOutput || record->cuttedOutput) {
    const bool sectionMatches = m_pSectionOutput == record->sectionOutput.get();
    const bool cutMatches = m_pCuttedOutput == record->cuttedOutput.get();
    if (sectionMatches || cutMatches) {
      VyGiSectionGeometryOutput* section = nullptr;
      VyGiCuttedGeometryOutput* cut = nullptr;
      for (ClipRecord* older = record->previous; older; older = older->previous) {
        if (sectionMatches && !section && older->sectionOutput)
          section = older->sectionOutput.get();
        if (cutMatches && !cut && older->cuttedOutput)
          cut = older->cuttedOutput.get();
      }
      setSectionOutputs(section, cut);
    }
  }

  if (record == m_pFirstClip) {
    m_clipper.input().detachSource(m_modelNode.output());
    m_clipper.input().detachSource(m_eyeNode.output());
    m_modelNode.output().setDestination(*m_pDestination);
    m_eyeNode.output().setDestination(*m_pDestination);
  }

  m_clipper.popClipStage();
  m_pLastClip = record->previous;
  if (m_pLastClip)
    m_pLastClip->next = nullptr;
  else
    m_pFirstClip = nullptr;
  record->releaseReference();
  updateTransforms();
}

// Section and cut outputs

bool VyGiModelToViewProcImpl::isSectionOutputEnabled() const {
  return (m_flags & kSectionOutputEnabled) && (m_pSectionOutput || m_pCuttedOutput);
}

void VyGiModelToViewProcImpl::enableSectionOutput(bool enable) {
  const bool was = (m_flags & kSectionOutputEnabled) != 0;
  if (enable)
    m_flags |= kSectionOutputEnabled;
  else
    m_flags &= ~kSectionOutputEnabled;
  if (was != enable && (m_pSectionOutput || m_pCuttedOutput))
    updateSectionConnections();
}

void VyGiModelToViewProcImpl::flushSections() {
  m_clipper.flushSectionGeometry(m_sectionConnector.isSectionRequested(),
                                 m_sectionConnector.isCapRequested(), true);
}

void VyGiModelToViewProcImpl::setSectionOutputs(VyGiSectionGeometryOutput* section,
                                                VyGiCuttedGeometryOutput* cut) {
  if (isSectionOutputEnabled() && section && (m_flags & kSectionAttached))
    flushSections();
  m_pSectionOutput = section;
  m_pCuttedOutput = cut;
  m_sectionConnector.setGeometryOutput(section);
  m_cutConnector.setGeometryOutput(cut);
  updateSectionConnections();
}

void VyGiModelToViewProcImpl::updateSectionConnections() {
  const bool enabled = (m_flags & kSectionOutputEnabled) != 0;
  bool wantSection = false;
  if (enabled && m_pSectionOutput) {
    m_pSectionOutput->update();
    wantSection = (m_pSectionOutput->flags() & VyGiSectionGeometryOutput::kEnabled) != 0;
  }
  bool wantCut = false;
  if (enabled && m_pCuttedOutput) {
    m_pCuttedOutput->update();
    wantCut = (m_pCuttedOutput->flags() & VyGiCuttedGeometryOutput::kEnabled) != 0;
  }

  if (wantSection != ((m_flags & kSectionAttached) != 0)) {
    if (!wantSection) {
      if (m_pSectionOutput)
        flushSections();
      m_sectionConnector.input().detachSource(m_clipper.sectionOutput());
      m_flags &= ~kSectionAttached;
    } else {
      m_sectionConnector.input().attachSource(m_clipper.sectionOutput());
      m_flags |= kSectionAttached;
    }
  }
  if (wantCut != ((m_flags & kCutAttached) != 0)) {
    if (!wantCut) {
      m_cutConnector.input().detachSource(m_clipper.cuttingOutput());
      m_flags &= ~kCutAttached;
    } else {
      m_cutConnector.input().attachSource(m_clipper.cuttingOutput());
      m_flags |= kCutAttached;
    }
  }
  if (wantSection || wantCut)
    m_flags |= kSectionConnected;
  else
    m_flags &= ~kSectionConnected;
}

// Deviations

void VyGiModelToViewProcImpl::setDeviation(const VyArray<double>& deviations) {
  m_eyeDeviation.setValues(deviations);
  m_modelDeviation.setValues(deviations);
  m_pCurrentDeviation = this;
  m_deviationValues = deviations;
}

void VyGiModelToViewProcImpl::setDeviation(const VyGiDeviation* deviation) {
  m_eyeDeviation.setSource(deviation);
  m_modelDeviation.setSource(deviation);
  m_pCurrentDeviation = deviation ? deviation : this;
}

// Clip trace

void VyGiModelToViewProcImpl::startClipTrace(const VyString& path) {
  if (m_pTrace)
    return;
  // Only the last component of the path names the file: a caller cannot direct the trace (which
  // truncates an existing file) anywhere but the temporary folder.
  const int32_t slash = path.reverseFind(u'/');
  const int32_t backslash = path.reverseFind(u'\\');
  const int32_t cut = slash > backslash ? slash : backslash;
  const VyString name = path.mid(cut + 1, path.length() - cut - 1);
  if (name.isEmpty() || name == VyString(u".") || name == VyString(u".."))
    throw VyError(eInvalidInput);
  VyRxSystemServices* services = vyrxSystemServices();
  if (!services)
    throw VyError(eNotInitializedYet);
  const VyString folder = services->tempPath();
  if (folder.isEmpty())
    throw VyError(eNoFileName);
  VySmartPtr<VyStreamBuf> stream =
      services->createFile(folder + name, kVyFileWrite, kVyShareDenyWrite, kVyCreateAlways);
  if (!stream)
    return;
  m_pTrace = stream;
  m_clipper.startTrace(m_pTrace.get(), m_pTrace.get());
}

void VyGiModelToViewProcImpl::stopClipTrace() {
  if (!m_pTrace)
    return;
  m_clipper.stopTrace();
  m_pTrace = nullptr;
}
