#include "kit/gi/VyGiConveyorNode.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiConveyorNode, VyRxObject, nullptr)

VyGiEmptyGeometry& VyGiEmptyGeometry::instance() {
  static VyGiEmptyGeometry s_empty;
  return s_empty;
}

void VyGiConveyorConnector::attachSource(VyGiConveyorOutput& source) {
  m_sources.push_back(&source);
  source.setDestination(*m_pDestination);
}

void VyGiConveyorConnector::detachSource(VyGiConveyorOutput& source) {
  for (uint32_t i = 0; i < m_sources.size(); ++i) {
    if (m_sources[i] == &source) {
      m_sources.removeAt(i);
      return;
    }
  }
}

void VyGiConveyorConnector::setDestination(VyGiConveyorGeometry& destination) {
  m_pDestination = &destination;
  for (uint32_t i = 0; i < m_sources.size(); ++i)
    m_sources[i]->setDestination(destination);
}
