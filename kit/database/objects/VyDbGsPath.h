#pragma once
// The path from a root object to a nested drawable, as highlighting hands it to a graphics node:
// a singly linked list whose head is the innermost drawable and whose nodes lead outwards to
// their containers. New nodes go to the front.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyGiDrawableTraits.h"

class VyDbObject;

class VyDbGsPath {
public:
  class Node : public VyGiPathNode {
  public:
    const VyGiPathNode* parent() const override { return m_pNext; }
    VyDbStub* persistentDrawableId() const override { return m_pId; }
    const VyGiDrawable* transientDrawable() const override { return m_pDrawable; }
    int32_t selectionMarker() const override { return m_marker; }

  private:
    friend class VyDbGsPath;
    Node* m_pNext = nullptr;
    VyDbStub* m_pId = nullptr;
    VyGiDrawable* m_pDrawable = nullptr; // one reference held, or null
    int32_t m_marker = 0;
  };

  VyDbGsPath() = default;
  ~VyDbGsPath() { clear(); }
  VyDbGsPath(const VyDbGsPath&) = delete;
  VyDbGsPath& operator=(const VyDbGsPath&) = delete;

  // Puts a node in front; a transient drawable, when given, is held with one reference.
  void addNode(const VyDbObjectId& id, VyGiDrawable* transient = nullptr, int32_t marker = 0);
  // A node for the object: its id, and the object itself when it is not persistent.
  void addNode(const VyDbObject* object, int32_t marker = 0);
  // Releases every node's drawable and frees the nodes.
  void clear();

  const Node* head() const { return m_pHead; }
  bool isEmpty() const { return m_pHead == nullptr; }

private:
  Node* m_pHead = nullptr;
};

// What a graphics node offers for highlighting. The graphics system's nodes implement it; a
// node without it cannot highlight.
class VyDbGsNodeHighlight {
public:
  virtual ~VyDbGsNodeHighlight() = default;
  virtual void highlight(const VyGiPathNode& path, bool on) = 0;
};
