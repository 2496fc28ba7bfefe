#pragma once
// The stubs of one database ordered by handle: a B-tree of fixed-size nodes, cheap to append to
// since handles are mostly created in ascending order.
#include <cstdint>
#include <vector>

#include "kit/database/objects/VyDbHandle.h"

class VyDbStub;
class VyDbStubFactory;
class VyDbDatabase;

class VyHandleTree {
public:
  static constexpr int kMaxKeys = 22;

  struct Node {
    int32_t count;
    VyDbStub* keys[kMaxKeys];
    Node* children[kMaxKeys + 1];
  };

  // The tree frees its stubs through the factory, which it does not own.
  explicit VyHandleTree(VyDbStubFactory* factory);
  virtual ~VyHandleTree();
  VyHandleTree(const VyHandleTree&) = delete;
  VyHandleTree& operator=(const VyHandleTree&) = delete;

  // Makes the stub of the handle and enters it; 15 "Handle already exists" when the handle is
  // present (the tree is unchanged). The all-ones handle does not move the next handle.
  VyDbStub* createStub(VyDbDatabase* database, const VyDbHandle& handle);
  VyDbStub* findStub(const VyDbHandle& handle) const;
  // Exchanges the two stubs' places and handles; nothing when either handle is absent.
  void swapHandles(const VyDbHandle& a, const VyDbHandle& b);

  VyDbHandle nextHandle() const { return VyDbHandle(m_nextHandle); }
  uint32_t count() const { return m_nCount; }
  const Node* root() const { return m_pRoot; }

  // Walks the stubs in ascending handle order.
  class Iterator {
  public:
    explicit Iterator(const VyHandleTree& tree) { start(tree); }
    void start(const VyHandleTree& tree);
    bool done() const { return m_pNode == nullptr; }
    VyDbStub* current() const { return done() ? nullptr : m_pNode->keys[m_nPos]; }
    void next();

  private:
    void descend(const Node* node);
    void settle();
    struct Frame {
      const Node* node;
      int32_t pos;
    };
    const Node* m_pNode = nullptr;
    int32_t m_nPos = 0;
    std::vector<Frame> m_stack;
  };

private:
  // The position of the handle in a node: one past the last key below it.
  static int32_t position(const Node* node, uint64_t handle);
  static void insertAt(Node* node, int32_t pos, VyDbStub* key, Node* right);
  // Inserts into the subtree; a split hands up a key and a new right node.
  bool insertInto(Node* node, VyDbStub* stub, VyDbStub*& upKey, Node*& upRight);
  Node* newNode();
  // The node and position of the handle's key; false when absent.
  bool locate(uint64_t handle, Node*& node, int32_t& pos) const;

  VyDbStubFactory* m_pFactory;
  Node* m_pRoot = nullptr;
  uint64_t m_nextHandle = 1;
  uint32_t m_nCount = 0;
};

// Releases the stub's object, frees its extra records unless it keeps a single value, and frees
// the stub through the factory.
void vyDbFreeStub(VyDbStubFactory* factory, VyDbStub* stub);
