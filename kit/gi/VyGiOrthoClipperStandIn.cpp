#include "kit/gi/VyGiOrthoClipperStandIn.h"

#include "kit/gi/VyGiClipBoundary.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyGiSectionGeometryOutput, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiCuttedGeometryOutput, VyRxObject, nullptr)

namespace {

bool leavesNothingVisible(const VyGiOrthoClipperExImpl::ClipStage& stage) {
  // One point encloses no area; two points are the opposite corners of a rectangle, empty when
  // they share an x or a y. No points at all means no polygon.
  if (stage.points.size() == 1)
    return true;
  if (stage.points.size() == 2)
    return stage.points[0].x == stage.points[1].x || stage.points[0].y == stage.points[1].y;
  // Visible depths lie between the back plane and the front plane.
  return stage.clipFront && stage.clipBack &&
         stage.frontClipDistance < stage.backClipDistance;
}

} // namespace

VyGiOrthoClipperExImpl::VyGiOrthoClipperExImpl() = default;

VyGiConveyorGeometry& VyGiOrthoClipperExImpl::entryGeometry() {
  return isEmptyClip() ? VyGiEmptyGeometry::instance() : destination();
}

void VyGiOrthoClipperExImpl::relinkAfterChange(bool wasEmpty) {
  if (wasEmpty != isEmptyClip())
    relinkSources(entryGeometry());
}

void VyGiOrthoClipperExImpl::pushClipStage(const VyGiClipBoundary& boundary,
                                           const VyGiAbstractClipBoundary* clipInfo,
                                           const VyGeMatrix3d& clipMatrix) {
  const bool wasEmpty = isEmptyClip();
  ClipStage stage;
  stage.points.assign(boundary.points.begin(), boundary.points.end());
  stage.clipFront = boundary.clipFront;
  stage.clipBack = boundary.clipBack;
  stage.frontClipDistance = boundary.frontClipZ;
  stage.backClipDistance = boundary.backClipZ;
  stage.kind = clipInfo ? int32_t(clipInfo->type()) : 0;
  stage.clipMatrix = clipMatrix;
  stage.empty = leavesNothingVisible(stage);
  m_stages.push_back(std::move(stage));
  relinkAfterChange(wasEmpty);
}

bool VyGiOrthoClipperExImpl::popClipStage() {
  if (m_stages.empty())
    return false;
  const bool wasEmpty = isEmptyClip();
  m_stages.pop_back();
  relinkAfterChange(wasEmpty);
  return true;
}

bool VyGiOrthoClipperExImpl::isEmptyClip() const {
  for (const ClipStage& stage : m_stages)
    if (stage.empty)
      return true;
  return false;
}

void VyGiOrthoClipperExImpl::resetClipStages(bool) {
  const bool wasEmpty = isEmptyClip();
  m_stages.clear();
  relinkAfterChange(wasEmpty);
}

void VyGiOrthoClipperExImpl::startTrace(VyStreamBuf* first, VyStreamBuf* second) {
  m_pTraceFirst = first;
  m_pTraceSecond = second;
}

void VyGiOrthoClipperExImpl::stopTrace() {
  m_pTraceFirst = nullptr;
  m_pTraceSecond = nullptr;
}

void VyGiOrthoClipperExImpl::flushSectionGeometry(bool, bool, bool) { ++m_nFlushes; }
