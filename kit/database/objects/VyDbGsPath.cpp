#include "kit/database/objects/VyDbGsPath.h"

#include "kit/database/objects/VyDbObject.h"

void VyDbGsPath::addNode(const VyDbObjectId& id, VyGiDrawable* transient, int32_t marker) {
  Node* node = new Node();
  node->m_pId = id.stub();
  node->m_marker = marker;
  if (transient) {
    transient->addReference();
    node->m_pDrawable = transient;
  }
  node->m_pNext = m_pHead;
  m_pHead = node;
}

void VyDbGsPath::addNode(const VyDbObject* object, int32_t marker) {
  if (!object)
    return addNode(VyDbObjectId(), nullptr, marker);
  VyDbObjectId id = object->objectId();
  addNode(id, object->isPersistent() ? nullptr : const_cast<VyDbObject*>(object), marker);
}

void VyDbGsPath::clear() {
  Node* node = m_pHead;
  m_pHead = nullptr;
  while (node) {
    Node* next = node->m_pNext;
    if (node->m_pDrawable)
      node->m_pDrawable->releaseReference();
    delete node;
    node = next;
  }
}
