#include "kit/database/objects/VyHandleTree.h"

#include <cstring>
#include <new>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"

VyHandleTree::VyHandleTree(VyDbStubFactory* factory) : m_pFactory(factory) {}

VyHandleTree::~VyHandleTree() {
  if (!m_pRoot)
    return;
  // A pending list instead of recursion: the depth is small, but the list keeps it flat.
  std::vector<Node*> pending;
  pending.push_back(m_pRoot);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i <= node->count; ++i) {
      if (node->children[i])
        pending.push_back(node->children[i]);
    }
    for (int32_t i = 0; i < node->count; ++i)
      vyDbFreeStub(m_pFactory, node->keys[i]);
    delete node;
  }
  m_pRoot = nullptr;
}

VyHandleTree::Node* VyHandleTree::newNode() {
  Node* node = new Node;
  std::memset(node, 0, sizeof(Node));
  return node;
}

int32_t VyHandleTree::position(const Node* node, uint64_t handle) {
  // From the back: appending ascending handles costs one comparison.
  int32_t i = node->count;
  while (i > 0 && node->keys[i - 1]->handle().value() >= handle)
    --i;
  return i;
}

bool VyHandleTree::locate(uint64_t handle, Node*& node, int32_t& pos) const {
  Node* at = m_pRoot;
  while (at) {
    const int32_t i = position(at, handle);
    if (i < at->count && at->keys[i]->handle().value() == handle) {
      node = at;
      pos = i;
      return true;
    }
    at = at->children[i];
  }
  return false;
}

VyDbStub* VyHandleTree::findStub(const VyDbHandle& handle) const {
  Node* node = nullptr;
  int32_t pos = 0;
  return locate(handle.value(), node, pos) ? node->keys[pos] : nullptr;
}

void VyHandleTree::insertAt(Node* node, int32_t pos, VyDbStub* key, Node* right) {
  for (int32_t i = node->count; i > pos; --i) {
    node->keys[i] = node->keys[i - 1];
    node->children[i + 1] = node->children[i];
  }
  node->keys[pos] = key;
  node->children[pos + 1] = right;
  ++node->count;
}

bool VyHandleTree::insertInto(Node* node, VyDbStub* stub, VyDbStub*& upKey, Node*& upRight) {
  upKey = nullptr;
  upRight = nullptr;
  const uint64_t handle = stub->handle().value();
  const int32_t pos = position(node, handle);
  if (pos < node->count && node->keys[pos]->handle().value() == handle)
    return false;
  VyDbStub* key = stub;
  Node* right = nullptr;
  if (node->children[pos]) {
    VyDbStub* childKey = nullptr;
    Node* childRight = nullptr;
    if (!insertInto(node->children[pos], stub, childKey, childRight))
      return false;
    if (!childKey)
      return true;
    key = childKey;
    right = childRight;
  }
  if (node->count < kMaxKeys) {
    insertAt(node, pos, key, right);
    return true;
  }
  // Split: of the 23 keys in order the first 11 stay, the 12th goes up, the last 11 move.
  VyDbStub* keys[kMaxKeys + 1];
  Node* children[kMaxKeys + 2];
  for (int32_t i = 0, k = 0; i <= kMaxKeys; ++i) {
    if (i == pos) {
      keys[i] = key;
    } else {
      keys[i] = node->keys[k++];
    }
  }
  for (int32_t i = 0, k = 0; i <= kMaxKeys + 1; ++i) {
    if (i == pos + 1) {
      children[i] = right;
    } else {
      children[i] = node->children[k++];
    }
  }
  Node* sibling = newNode();
  constexpr int32_t kKeep = kMaxKeys / 2;
  std::memset(node, 0, sizeof(Node));
  node->count = kKeep;
  for (int32_t i = 0; i < kKeep; ++i)
    node->keys[i] = keys[i];
  for (int32_t i = 0; i <= kKeep; ++i)
    node->children[i] = children[i];
  sibling->count = kMaxKeys - kKeep;
  for (int32_t i = 0; i < sibling->count; ++i)
    sibling->keys[i] = keys[kKeep + 1 + i];
  for (int32_t i = 0; i <= sibling->count; ++i)
    sibling->children[i] = children[kKeep + 1 + i];
  upKey = keys[kKeep];
  upRight = sibling;
  return true;
}

VyDbStub* VyHandleTree::createStub(VyDbDatabase* database, const VyDbHandle& handle) {
  const uint64_t value = handle.value();
  if (findStub(handle))
    throw VyError(eHandleAlreadyExists);
  VyDbStub* stub = m_pFactory->createStub(database, handle);
  if (!stub)
    throw std::bad_alloc();
  try {
    if (!m_pRoot) {
      m_pRoot = newNode();
      m_pRoot->count = 1;
      m_pRoot->keys[0] = stub;
    } else {
      VyDbStub* upKey = nullptr;
      Node* upRight = nullptr;
      insertInto(m_pRoot, stub, upKey, upRight);
      if (upKey) {
        Node* root = newNode();
        root->count = 1;
        root->keys[0] = upKey;
        root->children[0] = m_pRoot;
        root->children[1] = upRight;
        m_pRoot = root;
      }
    }
  } catch (...) {
    m_pFactory->freeStub(stub);
    throw;
  }
  ++m_nCount;
  // The largest handle does not move the next handle: one above it would wrap to 0 and hand out
  // the database's own handle, then handles that are taken.
  if (value >= m_nextHandle && value != UINT64_MAX)
    m_nextHandle = value + 1;
  return stub;
}

void VyHandleTree::swapHandles(const VyDbHandle& a, const VyDbHandle& b) {
  Node* nodeA = nullptr;
  Node* nodeB = nullptr;
  int32_t posA = 0;
  int32_t posB = 0;
  if (!locate(a.value(), nodeA, posA) || !locate(b.value(), nodeB, posB))
    return;
  VyDbStub* stubA = nodeA->keys[posA];
  VyDbStub* stubB = nodeB->keys[posB];
  nodeA->keys[posA] = stubB;
  nodeB->keys[posB] = stubA;
  VyDbDatabase::swapStubHandles(stubA, stubB);
}

void VyHandleTree::Iterator::descend(const Node* node) {
  while (node) {
    m_stack.push_back(Frame{node, 0});
    node = node->children[0];
  }
  const Frame top = m_stack.back();
  m_stack.pop_back();
  m_pNode = top.node;
  m_nPos = 0;
}

// Climbs while the position is past the node's keys.
void VyHandleTree::Iterator::settle() {
  while (m_pNode && m_nPos >= m_pNode->count) {
    if (m_stack.empty()) {
      m_pNode = nullptr;
      return;
    }
    const Frame top = m_stack.back();
    m_stack.pop_back();
    m_pNode = top.node;
    m_nPos = top.pos;
  }
}

void VyHandleTree::Iterator::start(const VyHandleTree& tree) {
  m_stack.clear();
  m_pNode = nullptr;
  m_nPos = 0;
  if (tree.m_pRoot && tree.m_pRoot->count > 0)
    descend(tree.m_pRoot);
}

void VyHandleTree::Iterator::next() {
  if (!m_pNode)
    return;
  ++m_nPos;
  const Node* child = m_pNode->children[m_nPos];
  if (child) {
    // The keys of the child come before the key at the new position of this node.
    m_stack.push_back(Frame{m_pNode, m_nPos});
    descend(child);
    return;
  }
  settle();
}

void vyDbFreeStub(VyDbStubFactory* factory, VyDbStub* stub) {
  if (!stub || !factory)
    return;
  factory->freeStub(stub);
}
