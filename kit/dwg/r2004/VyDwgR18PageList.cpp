#include "kit/dwg/r2004/VyDwgR18PageList.h"

namespace IncSaveNamespace {

GapsTree::~GapsTree() { clear(); }

void GapsTree::clear() {
  // Rotates left children up so that the tree empties without recursion, however deep it is.
  GapsTreeNode* node = m_pRoot;
  while (node) {
    if (node->left) {
      GapsTreeNode* l = node->left;
      node->left = l->right;
      l->right = node;
      node = l;
    } else {
      GapsTreeNode* next = node->right;
      delete node;
      node = next;
    }
  }
  m_pRoot = nullptr;
  m_nCount = 0;
}

GapsTreeNode* GapsTree::insert(uint32_t size, PagesListPos pos) {
  GapsTreeNode* node = new GapsTreeNode;
  node->key = size;
  node->pos = pos;
  GapsTreeNode** link = &m_pRoot;
  GapsTreeNode* parent = nullptr;
  while (*link) {
    parent = *link;
    link = size < parent->key ? &parent->left : &parent->right;
  }
  node->parent = parent;
  *link = node;
  ++m_nCount;
  if (GapsMapEntry* gap = dynamic_cast<GapsMapEntry*>(pos->get()))
    gap->node = node;
  return node;
}

void GapsTree::erase(GapsTreeNode* node) {
  if (!node)
    return;
  GapsTreeNode* replacement;
  if (!node->right) {
    replacement = node->left;
  } else if (!node->left) {
    replacement = node->right;
  } else {
    replacement = node->right;
    GapsTreeNode* leftmost = replacement;
    while (leftmost->left)
      leftmost = leftmost->left;
    leftmost->left = node->left;
    node->left->parent = leftmost;
  }
  if (replacement)
    replacement->parent = node->parent;
  if (!node->parent)
    m_pRoot = replacement;
  else if (node->parent->left == node)
    node->parent->left = replacement;
  else
    node->parent->right = replacement;
  if (GapsMapEntry* gap = dynamic_cast<GapsMapEntry*>(node->pos->get()))
    if (gap->node == node)
      gap->node = nullptr;
  delete node;
  --m_nCount;
}

GapsTreeNode* GapsTree::firstFit(uint32_t size) const {
  for (GapsTreeNode* n = m_pRoot; n; n = n->right)
    if (n->key >= size)
      return n;
  return nullptr;
}

uint64_t GapsTree::total() const {
  // In-order walk over the parent links: no stack, whatever the depth.
  uint64_t sum = 0;
  GapsTreeNode* n = m_pRoot;
  GapsTreeNode* prev = nullptr;
  while (n) {
    if (prev == n->parent) {
      prev = n;
      if (n->left) {
        n = n->left;
        continue;
      }
      sum += (*n->pos)->size;
      n = n->right ? n->right : n->parent;
    } else if (prev == n->left) {
      prev = n;
      sum += (*n->pos)->size;
      n = n->right ? n->right : n->parent;
    } else {
      prev = n;
      n = n->parent;
    }
  }
  return sum;
}

GapsTreeNode* GapsTree::largest() const {
  GapsTreeNode* n = m_pRoot;
  while (n && n->right)
    n = n->right;
  return n;
}

GapsTreeNode* GapsTree::smallest() const {
  GapsTreeNode* n = m_pRoot;
  while (n && n->left)
    n = n->left;
  return n;
}

} // namespace IncSaveNamespace
