#pragma once
// Overrules: replacements of a piece of behaviour for every object of a class and of its derived
// classes, registered per class record in ten kinds, tried in list order, each deciding for itself
// whether it applies, and switched on and off for the whole process.
//
// An overrulable operation finds its overrule through a VyRxOverruleCall on its own stack, which
// also remembers where in the list the chosen overrule stands. An overrule's default operation
// passes the call on from exactly that place, so nested, recursive and concurrent calls through
// one overrule object each follow their own chain.
//
// Lifetime: every list node holds one reference to its overrule, so a counted overrule lives until
// it is removed from every list. An overrule that is destroyed while still registered (a static
// or embedded one, whose counting does nothing) takes itself out of every list first. A node
// removed while an overruled call runs on the removing thread is skipped from then on and freed
// when that thread's outermost overruled call returns. Registration, removal and destruction of
// registered overrules must not run while other threads are inside overrulable operations.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"

class VyRxClass;
struct VyRxOverruleNode;

class VyGiDrawable;
class VyGiDrawableTraits;
class VyGiWorldDraw;
class VyGiViewportDraw;

namespace vyrx_overrule_detail {
extern std::atomic<bool> g_overrulingOn;
}

class VyRxOverrule : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxOverrule);

  // The kind is decided by the name of the overrule's ancestor that derives directly from
  // VyRxOverrule; kNone has no lists.
  enum OverruleKind : int32_t {
    kDrawable = 0,
    kObject = 1,
    kProperties = 2,
    kGeometry = 3,
    kHighlight = 4,
    kSubentity = 5,
    kGrip = 6,
    kTransform = 7,
    kOsnap = 8,
    kVisibility = 9,
    kNone = 10
  };

  VyRxOverrule() = default;
  // A copy is a new, unregistered overrule.
  VyRxOverrule(const VyRxOverrule&) : VyRxObject() {}
  VyRxOverrule& operator=(const VyRxOverrule&) { return *this; }
  ~VyRxOverrule() override;

  // Whether the overrule wants to handle the object.
  virtual bool appliesTo(const VyRxObject* subject) const = 0;

  // Registers the overrule on the class and every class derived from it that the class dictionary
  // knows: at the head of each list, or after its last node when atEnd is true. 5 "Invalid input"
  // for a null class or overrule, 4 "Not applicable" for an overrule of no kind; otherwise 0.
  // Allocation failure throws and leaves every list as it was.
  static VyResult attachOverrule(VyRxClass* cls, VyRxOverrule* overrule, bool atEnd = false);
  // Removes the first node of the overrule from the list of the class and of every derived class.
  // 5 "Invalid input" for a null argument; 26 "Key not found" when no list held it; otherwise 0.
  static VyResult detachOverrule(VyRxClass* cls, VyRxOverrule* overrule);

  static void setOverruling(bool on);
  static bool overruling() {
    return vyrx_overrule_detail::g_overrulingOn.load(std::memory_order_relaxed);
  }

  // The number of list nodes that name this overrule.
  uint32_t registrationCount() const { return m_nNodes; }

private:
  friend struct VyRxOverruleRegistry;
  uint32_t m_nNodes = 0;
};

// One overruled call in progress: the overrule chosen for an object and its place in the list.
// Create it on the stack of the overrulable operation (or of an overrule's default operation);
// while it has chosen an overrule it is the current call of its thread. One object chooses once:
// a second first() or next() on it throws 4 "Not applicable".
class VyRxOverruleCall {
public:
  VyRxOverruleCall() = default;
  ~VyRxOverruleCall() {
    if (m_pOverrule)
      leave();
  }
  VyRxOverruleCall(const VyRxOverruleCall&) = delete;
  VyRxOverruleCall& operator=(const VyRxOverruleCall&) = delete;

  // The first overrule of the kind, in the list of the object's own class, that applies to the
  // object; null when overruling is off or none applies. A call chooses at most once.
  VyRxOverrule* first(const VyRxObject* subject, int kind);
  // For the default operation of `current`: the next applicable overrule after it in the chain of
  // the call that chose `current` for this object. When that call is not the current one of this
  // thread (`current` was called directly), the chain goes on after current's first node in the
  // object's list. Null when no further overrule applies: the caller then runs the object's own
  // implementation.
  VyRxOverrule* next(const VyRxOverrule* current, const VyRxObject* subject, int kind);

  VyRxOverrule* chosen() const { return m_pOverrule; }

private:
  VyRxOverrule* choose(VyRxOverruleNode* from, const VyRxObject* subject);
  void leave();

  VyRxOverrule* m_pOverrule = nullptr;
  const VyRxObject* m_pSubject = nullptr;
  VyRxOverruleNode* m_pNext = nullptr;
  VyRxOverruleCall* m_pOuter = nullptr;
};

// The first applicable overrule of the kind for the object, or null (always null with overruling
// off). A query only: calls that chain should use VyRxOverruleCall.
VyRxOverrule* vyrxFindOverrule(const VyRxObject* subject, int kind);
// The kind of an overrule class record, 0 to 10.
int vyrxOverruleKind(const VyRxClass* overruleClass);
// Empties every overrule list of every class record; the overrules themselves stay.
void vyrxDetachAllOverrules();
// Empties the lists of one class record; for the removal of a record.
void vyrxDetachClassOverrules(VyRxClass* cls);

// Drawable overrules (kind 0). Each default operation hands the call to the next applicable
// drawable overrule of the drawable's class, or to the drawable's own implementation; an override
// that wants the standard behaviour around its own work calls the default.
class VyGiDrawableOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDrawableOverrule);

  virtual uint32_t setAttributes(const VyGiDrawable* drawable, VyGiDrawableTraits* traits);
  virtual bool worldDraw(const VyGiDrawable* drawable, VyGiWorldDraw* worldDraw);
  virtual void viewportDraw(const VyGiDrawable* drawable, VyGiViewportDraw* viewportDraw);
  virtual uint32_t viewportDrawFlags(const VyGiDrawable* drawable, VyGiViewportDraw* viewportDraw);
  virtual uint32_t classDrawFlags(const VyGiDrawable* drawable);
};
