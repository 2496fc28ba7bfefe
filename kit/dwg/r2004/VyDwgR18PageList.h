#pragma once
// The pages and gaps of a paged DWG file in memory: the page list in file order and the tree of
// gaps ordered by size, from which new pages take their place.
#include <cstdint>
#include <list>
#include <memory>

namespace IncSaveNamespace {

struct GapsTreeNode;

// A page (id 0 or more) of the page list.
struct PagesMapEntry {
  PagesMapEntry(int32_t pageId, uint32_t pageSize, int64_t pageAddress)
      : id(pageId), size(pageSize), address(pageAddress) {}
  virtual ~PagesMapEntry() = default;
  bool isGap() const { return id < 0; }
  int32_t id;
  uint32_t size;   // bytes in the file
  int64_t address; // file address
};

// A gap (negative id) with its node in the gaps tree.
struct GapsMapEntry : PagesMapEntry {
  using PagesMapEntry::PagesMapEntry;
  GapsTreeNode* node = nullptr;
};

using PagesMapEntryPtr = std::shared_ptr<PagesMapEntry>;
using PagesList = std::list<PagesMapEntryPtr>;
using PagesListPos = PagesList::iterator;

struct GapsTreeNode {
  uint32_t key;
  PagesListPos pos; // the gap's entry
  GapsTreeNode* left = nullptr;
  GapsTreeNode* right = nullptr;
  GapsTreeNode* parent = nullptr;
};

// An unbalanced binary search tree keyed by gap size; equal keys go right.
class GapsTree {
public:
  GapsTree() = default;
  ~GapsTree();
  GapsTree(const GapsTree&) = delete;
  GapsTree& operator=(const GapsTree&) = delete;

  // Adds a node for the gap at pos; also links the gap entry to it.
  GapsTreeNode* insert(uint32_t size, PagesListPos pos);
  // Unlinks and frees the node.
  void erase(GapsTreeNode* node);
  // Down the right spine from the root: the first node whose key is at least size.
  GapsTreeNode* firstFit(uint32_t size) const;
  // The sum of the sizes of all gaps.
  uint64_t total() const;
  GapsTreeNode* largest() const;
  GapsTreeNode* smallest() const;
  GapsTreeNode* root() const { return m_pRoot; }
  uint32_t count() const { return m_nCount; }
  void clear();

private:
  GapsTreeNode* m_pRoot = nullptr;
  uint32_t m_nCount = 0;
};

} // namespace IncSaveNamespace
