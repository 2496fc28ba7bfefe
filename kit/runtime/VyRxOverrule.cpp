#include "kit/runtime/VyRxOverrule.h"

#include <algorithm>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

// One entry of an overrule list. `overrule` is null once the node has been removed (walkers skip
// it); `held` is the reference the node owns, released when the node is freed.
struct VyRxOverruleNode {
  VyRxOverrule* overrule;
  VyRxOverruleNode* next;
  VyRxOverrule* held;
  VyRxOverruleNode* retiredNext;
};

namespace vyrx_overrule_detail {
std::atomic<bool> g_overrulingOn{false};
}

namespace {

// A class record with at least one non-empty list. The registry holds one reference to it, so a
// record deleted while it still has nodes stays readable until its nodes are gone.
struct OverruleOwnerEntry {
  VyRxClass* cls;
  OverruleOwnerEntry* next;
};

// Plain pointers only: static overrules destroyed at exit may still walk them.
OverruleOwnerEntry* g_overruleOwners = nullptr;

// The innermost overruled call of this thread, and the nodes this thread removed while it had one
// or while it was inside a registry operation.
thread_local VyRxOverruleCall* t_overruleTop = nullptr;
thread_local VyRxOverruleNode* t_overruleRetired = nullptr;
thread_local int t_overruleBusy = 0;

constexpr int kOverruleListCount = kVyOverruleKindCount;

VyRxOverruleNode* overruleHead(VyRxClass* cls, int kind) {
  return static_cast<VyRxOverruleNode*>(cls->overruleChain(kind));
}

bool overruleHasLists(VyRxClass* cls) {
  for (int k = 0; k < kOverruleListCount; ++k)
    if (cls->overruleChain(k))
      return true;
  return false;
}

void overruleFreeNode(VyRxOverruleNode* node) {
  VyRxOverrule* held = node->held;
  vyFreeMemory(node);
  if (held)
    held->releaseReference();
}

// A node already unlinked from its list: freed now, or, while this thread is inside an overruled
// call that may still walk through it, kept until its outermost call returns. Inside a registry
// operation it waits for the end of the operation, so that no overrule's destructor runs while
// the lists are being changed.
void overruleDropNode(VyRxOverruleNode* node) {
  node->overrule = nullptr;
  if (t_overruleTop || t_overruleBusy) {
    node->retiredNext = t_overruleRetired;
    t_overruleRetired = node;
  } else {
    overruleFreeNode(node);
  }
}

void overruleFreeRetired() {
  while (VyRxOverruleNode* list = t_overruleRetired) {
    t_overruleRetired = nullptr;
    while (list) {
      VyRxOverruleNode* n = list;
      list = n->retiredNext;
      overruleFreeNode(n);
    }
  }
}

// Marks a registry operation; at its end the nodes it dropped are freed unless an overruled call
// of this thread still runs.
class OverruleBusyScope {
public:
  OverruleBusyScope() { ++t_overruleBusy; }
  ~OverruleBusyScope() {
    if (--t_overruleBusy == 0 && !t_overruleTop)
      overruleFreeRetired();
  }
  OverruleBusyScope(const OverruleBusyScope&) = delete;
  OverruleBusyScope& operator=(const OverruleBusyScope&) = delete;
};

// Unlinks the nodes of one list for which pred(node) is true (only the first one when firstOnly)
// and hands each to dropNode; answers how many went.
template <class Pred, class Drop>
int overruleUnlinkIf(VyRxClass* cls, int kind, bool firstOnly, Pred pred, Drop dropNode) {
  int removed = 0;
  VyRxOverruleNode* prev = nullptr;
  VyRxOverruleNode* n = overruleHead(cls, kind);
  while (n) {
    VyRxOverruleNode* next = n->next;
    if (pred(n)) {
      if (prev)
        prev->next = next;
      else
        cls->overruleChain(kind) = next;
      dropNode(n);
      ++removed;
      if (firstOnly)
        break;
    } else {
      prev = n;
    }
    n = next;
  }
  return removed;
}

} // namespace

// The registry's operations; a friend of VyRxOverrule for its node count.
struct VyRxOverruleRegistry {
  static void decrementNodes(VyRxOverrule* o) { --o->m_nNodes; }
  static void incrementNodes(VyRxOverrule* o) { ++o->m_nNodes; }

  // Unlinks and drops every node of a record's lists.
  static void emptyLists(VyRxClass* cls) {
    for (int k = 0; k < kOverruleListCount; ++k) {
      VyRxOverruleNode* n = overruleHead(cls, k);
      cls->overruleChain(k) = nullptr;
      while (n) {
        VyRxOverruleNode* next = n->next;
        if (n->overrule)
          decrementNodes(n->overrule);
        overruleDropNode(n);
        n = next;
      }
    }
  }

  // Removes an owner entry (link points at it) and lets go of the record.
  static void dropOwner(OverruleOwnerEntry** link) {
    OverruleOwnerEntry* e = *link;
    *link = e->next;
    VyRxClass* cls = e->cls;
    vyFreeMemory(e);
    cls->releaseReference();
  }

  // Records that nobody but the registry still holds have been deleted: their lists go now,
  // before anything walks their parent chain.
  static void purgeDeletedRecords() {
    for (OverruleOwnerEntry** link = &g_overruleOwners; *link;) {
      VyRxClass* cls = (*link)->cls;
      if (cls != VyRxObject::desc() && cls->referenceCount() <= 1) {
        emptyLists(cls);
        dropOwner(link);
      } else {
        link = &(*link)->next;
      }
    }
  }

  static VyResult attach(VyRxClass* cls, VyRxOverrule* overrule, bool atEnd);
  static VyResult detach(VyRxClass* cls, VyRxOverrule* overrule);
  static void forget(VyRxOverrule* overrule);
};

VyResult VyRxOverruleRegistry::attach(VyRxClass* cls, VyRxOverrule* overrule, bool atEnd) {
  const int kind = vyrxOverruleKind(overrule->runtimeClass());
  if (kind < 0 || kind >= kOverruleListCount)
    return eNotApplicable;
  OverruleBusyScope busy;
  purgeDeletedRecords();

  // The class itself always takes the overrule, also when the dictionary does not know it.
  std::vector<VyRxClass*> targets;
  targets.push_back(cls);
  if (VyRxDictionary* classes = vyrxCachedClassDictionary()) {
    VySmartPtr<VyRxDictionaryIterator> it = classes->newIterator(kVyDictIdUp);
    for (; it && !it->done(); it->next()) {
      VySmartPtr<VyRxObject> entry = it->object();
      VyRxClass* c = VyRxClass::cast(entry.get());
      if (c && c->derivesFrom(cls) && std::find(targets.begin(), targets.end(), c) == targets.end())
        targets.push_back(c);
    }
  }

  // Everything is allocated before any list changes, so a failure leaves no partial registration.
  const size_t count = targets.size();
  std::vector<VyRxOverruleNode*> nodes(count, nullptr);
  std::vector<OverruleOwnerEntry*> owners(count, nullptr);
  bool failed = false;
  for (size_t i = 0; i < count && !failed; ++i) {
    nodes[i] = static_cast<VyRxOverruleNode*>(vyAllocMemory(sizeof(VyRxOverruleNode)));
    failed = !nodes[i];
    if (!failed && !overruleHasLists(targets[i])) {
      owners[i] = static_cast<OverruleOwnerEntry*>(vyAllocMemory(sizeof(OverruleOwnerEntry)));
      failed = !owners[i];
    }
  }
  if (failed) {
    for (size_t i = 0; i < count; ++i) {
      vyFreeMemory(nodes[i]);
      vyFreeMemory(owners[i]);
    }
    throw VyBadAlloc();
  }

  for (size_t i = 0; i < count; ++i) {
    VyRxClass* c = targets[i];
    VyRxOverruleNode* node = nodes[i];
    *node = VyRxOverruleNode{overrule, nullptr, overrule, nullptr};
    overrule->addReference();
    incrementNodes(overrule);
    if (owners[i]) {
      c->addReference();
      *owners[i] = OverruleOwnerEntry{c, g_overruleOwners};
      g_overruleOwners = owners[i];
    }
    void*& head = c->overruleChain(kind);
    VyRxOverruleNode* first = static_cast<VyRxOverruleNode*>(head);
    if (!atEnd || !first) {
      node->next = first;
      head = node;
    } else {
      VyRxOverruleNode* last = first;
      while (last->next)
        last = last->next;
      last->next = node;
    }
  }
  return eOk;
}

VyResult VyRxOverruleRegistry::detach(VyRxClass* cls, VyRxOverrule* overrule) {
  const int kind = vyrxOverruleKind(overrule->runtimeClass());
  if (kind < 0 || kind >= kOverruleListCount)
    return eKeyNotFound;
  OverruleBusyScope busy;
  purgeDeletedRecords();
  bool found = false;
  for (OverruleOwnerEntry** link = &g_overruleOwners; *link;) {
    VyRxClass* c = (*link)->cls;
    if (c->derivesFrom(cls)) {
      found |=
          overruleUnlinkIf(
              c, kind, true, [overrule](VyRxOverruleNode* n) { return n->overrule == overrule; },
              [](VyRxOverruleNode* n) {
                decrementNodes(n->overrule);
                overruleDropNode(n);
              }) != 0;
      if (!overruleHasLists(c)) {
        dropOwner(link);
        continue;
      }
    }
    link = &(*link)->next;
  }
  return found ? eOk : eKeyNotFound;
}

// A registered overrule that is being destroyed: every node that names it goes, without touching
// the dying object's reference count.
void VyRxOverruleRegistry::forget(VyRxOverrule* overrule) {
  OverruleBusyScope busy;
  for (OverruleOwnerEntry** link = &g_overruleOwners; *link;) {
    VyRxClass* c = (*link)->cls;
    for (int k = 0; k < kOverruleListCount; ++k)
      overruleUnlinkIf(
          c, k, false, [overrule](VyRxOverruleNode* n) { return n->overrule == overrule; },
          [](VyRxOverruleNode* n) {
            n->held = nullptr;
            overruleDropNode(n);
          });
    if (!overruleHasLists(c))
      dropOwner(link);
    else
      link = &(*link)->next;
  }
  for (VyRxOverruleNode* n = t_overruleRetired; n; n = n->retiredNext)
    if (n->held == overrule)
      n->held = nullptr;
  overrule->m_nNodes = 0;
}

VY_RX_DEFINE_MEMBERS(VyRxOverrule, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiDrawableOverrule, VyRxOverrule, nullptr)

VyRxOverrule::~VyRxOverrule() {
  if (m_nNodes)
    VyRxOverruleRegistry::forget(this);
}

VyResult VyRxOverrule::attachOverrule(VyRxClass* cls, VyRxOverrule* overrule, bool atEnd) {
  if (!cls || !overrule)
    return eInvalidInput;
  return VyRxOverruleRegistry::attach(cls, overrule, atEnd);
}

VyResult VyRxOverrule::detachOverrule(VyRxClass* cls, VyRxOverrule* overrule) {
  if (!cls || !overrule)
    return eInvalidInput;
  return VyRxOverruleRegistry::detach(cls, overrule);
}

void VyRxOverrule::setOverruling(bool on) {
  vyrx_overrule_detail::g_overrulingOn.store(on, std::memory_order_relaxed);
}

VyRxOverrule* VyRxOverruleCall::choose(VyRxOverruleNode* from, const VyRxObject* subject) {
  for (VyRxOverruleNode* n = from; n; n = n->next) {
    VyRxOverrule* o = n->overrule;
    if (o && o->appliesTo(subject)) {
      m_pOverrule = o;
      m_pSubject = subject;
      m_pNext = n->next;
      m_pOuter = t_overruleTop;
      t_overruleTop = this;
      return o;
    }
  }
  return nullptr;
}

void VyRxOverruleCall::leave() {
  t_overruleTop = m_pOuter;
  m_pOverrule = nullptr;
  if (!t_overruleTop && !t_overruleBusy && t_overruleRetired)
    overruleFreeRetired();
}

VyRxOverrule* VyRxOverruleCall::first(const VyRxObject* subject, int kind) {
  if (m_pOverrule)
    throw VyError(eNotApplicable);
  if (!subject || kind < 0 || kind >= kOverruleListCount || !VyRxOverrule::overruling())
    return nullptr;
  VyRxClass* cls = subject->runtimeClass();
  return cls ? choose(overruleHead(cls, kind), subject) : nullptr;
}

VyRxOverrule* VyRxOverruleCall::next(const VyRxOverrule* current, const VyRxObject* subject,
                                     int kind) {
  if (m_pOverrule)
    throw VyError(eNotApplicable);
  if (!subject || kind < 0 || kind >= kOverruleListCount || !VyRxOverrule::overruling())
    return nullptr;
  VyRxOverruleCall* top = t_overruleTop;
  if (top && top->m_pOverrule == current && top->m_pSubject == subject)
    return choose(top->m_pNext, subject);
  VyRxClass* cls = subject->runtimeClass();
  if (!cls)
    return nullptr;
  for (VyRxOverruleNode* n = overruleHead(cls, kind); n; n = n->next)
    if (n->overrule == current)
      return choose(n->next, subject);
  return nullptr;
}

VyRxOverrule* vyrxFindOverrule(const VyRxObject* subject, int kind) {
  if (!subject || kind < 0 || kind >= kOverruleListCount || !VyRxOverrule::overruling())
    return nullptr;
  VyRxClass* cls = subject->runtimeClass();
  if (!cls)
    return nullptr;
  for (VyRxOverruleNode* n = overruleHead(cls, kind); n; n = n->next)
    if (n->overrule && n->overrule->appliesTo(subject))
      return n->overrule;
  return nullptr;
}

int vyrxOverruleKind(const VyRxClass* overruleClass) {
  const VyRxClass* base = VyRxOverrule::desc();
  if (!overruleClass || !base)
    return VyRxOverrule::kNone;
  const VyRxClass* c = overruleClass;
  while (c && c->myParent() != base)
    c = c->myParent();
  if (!c)
    return VyRxOverrule::kNone;
  struct KindName {
    const char16_t* name;
    int kind;
  };
  static const KindName kKindNames[] = {
      {u"VyGiDrawableOverrule", VyRxOverrule::kDrawable},
      {u"VyDbObjectOverrule", VyRxOverrule::kObject},
      {u"VyDgElementOverrule", VyRxOverrule::kObject},
      {u"VyDbPropertiesOverrule", VyRxOverrule::kProperties},
      {u"VyDgPropertiesOverrule", VyRxOverrule::kProperties},
      {u"VyDbGeometryOverrule", VyRxOverrule::kGeometry},
      {u"VyDgGeometryOverrule", VyRxOverrule::kGeometry},
      {u"VyDbHighlightOverrule", VyRxOverrule::kHighlight},
      {u"VyDgHighlightOverrule", VyRxOverrule::kHighlight},
      {u"VyDbVisibilityOverrule", VyRxOverrule::kVisibility},
      {u"VyDbSubentityOverrule", VyRxOverrule::kSubentity},
      {u"VyDgSubentityOverrule", VyRxOverrule::kSubentity},
      {u"VyDbGripOverrule", VyRxOverrule::kGrip},
      {u"VyDgGripOverrule", VyRxOverrule::kGrip},
      {u"VyDbTransformOverrule", VyRxOverrule::kTransform},
      {u"VyDgTransformOverrule", VyRxOverrule::kTransform},
      {u"VyDbOsnapOverrule", VyRxOverrule::kOsnap},
      {u"VyDgOsnapOverrule", VyRxOverrule::kOsnap},
  };
  const VyString name = c->name();
  for (const KindName& k : kKindNames)
    if (name.compare(k.name) == 0)
      return k.kind;
  return VyRxOverrule::kNone;
}

void vyrxDetachAllOverrules() {
  // Taken off the registry first: releases below may run code that registers or removes.
  OverruleBusyScope busy;
  OverruleOwnerEntry* owners = g_overruleOwners;
  g_overruleOwners = nullptr;
  while (owners) {
    VyRxClass* cls = owners->cls;
    OverruleOwnerEntry* next = owners->next;
    vyFreeMemory(owners);
    VyRxOverruleRegistry::emptyLists(cls);
    cls->releaseReference();
    owners = next;
  }
}

void vyrxDetachClassOverrules(VyRxClass* cls) {
  OverruleBusyScope busy;
  for (OverruleOwnerEntry** link = &g_overruleOwners; *link; link = &(*link)->next) {
    if ((*link)->cls == cls) {
      VyRxOverruleRegistry::emptyLists(cls);
      VyRxOverruleRegistry::dropOwner(link);
      return;
    }
  }
}

// Default chaining of the drawable overrule's operations.

uint32_t VyGiDrawableOverrule::setAttributes(const VyGiDrawable* drawable,
                                             VyGiDrawableTraits* traits) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, drawable, kDrawable))
    return static_cast<VyGiDrawableOverrule*>(o)->setAttributes(drawable, traits);
  return drawable->setAttributesHook(traits);
}

bool VyGiDrawableOverrule::worldDraw(const VyGiDrawable* drawable, VyGiWorldDraw* worldDraw) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, drawable, kDrawable))
    return static_cast<VyGiDrawableOverrule*>(o)->worldDraw(drawable, worldDraw);
  return drawable->worldDrawHook(worldDraw);
}

void VyGiDrawableOverrule::viewportDraw(const VyGiDrawable* drawable,
                                        VyGiViewportDraw* viewportDraw) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, drawable, kDrawable))
    return static_cast<VyGiDrawableOverrule*>(o)->viewportDraw(drawable, viewportDraw);
  drawable->viewportDrawHook(viewportDraw);
}

uint32_t VyGiDrawableOverrule::viewportDrawFlags(const VyGiDrawable* drawable,
                                                 VyGiViewportDraw* viewportDraw) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, drawable, kDrawable))
    return static_cast<VyGiDrawableOverrule*>(o)->viewportDrawFlags(drawable, viewportDraw);
  return drawable->viewportDrawFlagsHook(viewportDraw);
}

uint32_t VyGiDrawableOverrule::classDrawFlags(const VyGiDrawable* drawable) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, drawable, kDrawable))
    return static_cast<VyGiDrawableOverrule*>(o)->classDrawFlags(drawable);
  return drawable->classDrawFlagsHook();
}
