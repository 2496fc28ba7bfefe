#pragma once
// Scoped trait changes the simplifier makes for the duration of one output: each puts the traits
// back on every exit, exceptions included, and tells the draw context after setting and after
// restoring.
#include <cstdint>

#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"

// Adds draw-flag bits while it lives.
class VyGiDrawFlagsScope {
public:
  VyGiDrawFlagsScope(VyGiConveyorContext* context, VyGiSubEntityTraits* traits, uint32_t bits)
      : m_context(context), m_traits(traits) {
    if (!m_traits)
      return;
    m_saved = m_traits->drawFlags();
    if ((m_saved & bits) == bits)
      return;
    m_traits->setDrawFlags(m_saved | bits);
    m_changed = true;
    if (m_context)
      m_context->onTraitsModified();
  }
  ~VyGiDrawFlagsScope() {
    if (!m_changed)
      return;
    m_traits->setDrawFlags(m_saved);
    if (m_context)
      m_context->onTraitsModified();
  }
  VyGiDrawFlagsScope(const VyGiDrawFlagsScope&) = delete;
  VyGiDrawFlagsScope& operator=(const VyGiDrawFlagsScope&) = delete;

private:
  VyGiConveyorContext* m_context;
  VyGiSubEntityTraits* m_traits;
  uint32_t m_saved = 0;
  bool m_changed = false;
};

// Saves the lineweight, the fill type and the fill plane, and puts back what differs at the end.
class VyGiFillTraitsScope {
public:
  VyGiFillTraitsScope(VyGiConveyorContext* context, VyGiSubEntityTraits* traits)
      : m_context(context), m_traits(traits) {
    if (!m_traits)
      return;
    m_lineWeight = m_traits->lineWeight();
    m_fillType = m_traits->fillType();
    m_hasPlane = m_traits->fillPlane(m_plane);
  }
  ~VyGiFillTraitsScope() { restore(); }
  VyGiFillTraitsScope(const VyGiFillTraitsScope&) = delete;
  VyGiFillTraitsScope& operator=(const VyGiFillTraitsScope&) = delete;

  bool hasTraits() const { return m_traits != nullptr; }
  VyGiSubEntityTraits::FillType savedFillType() const { return m_fillType; }

  // Fill type never, no fill plane.
  void setNoFill() {
    if (!m_traits)
      return;
    VyGeVector3d plane;
    if (m_traits->fillType() == VyGiSubEntityTraits::kFillNever && !m_traits->fillPlane(plane))
      return;
    m_traits->setFillType(VyGiSubEntityTraits::kFillNever);
    m_traits->setFillPlane(nullptr);
    notify();
  }
  // Fill type always with the saved fill plane.
  void setSavedFill() {
    if (!m_traits)
      return;
    VyGeVector3d plane;
    const bool hasPlane = m_traits->fillPlane(plane);
    if (m_traits->fillType() == VyGiSubEntityTraits::kFillAlways && hasPlane == m_hasPlane &&
        (!hasPlane || plane.isEqualTo(m_plane)))
      return;
    m_traits->setFillType(VyGiSubEntityTraits::kFillAlways);
    m_traits->setFillPlane(m_hasPlane ? &m_plane : nullptr);
    notify();
  }
  void restore() {
    if (!m_traits)
      return;
    bool changed = false;
    if (m_traits->lineWeight() != m_lineWeight) {
      m_traits->setLineWeight(m_lineWeight);
      changed = true;
    }
    if (m_traits->fillType() != m_fillType) {
      m_traits->setFillType(m_fillType);
      changed = true;
    }
    VyGeVector3d plane;
    if (m_traits->fillPlane(plane) != m_hasPlane) {
      m_traits->setFillPlane(m_hasPlane ? &m_plane : nullptr);
      changed = true;
    }
    if (changed && m_context)
      m_context->onTraitsModified();
  }

private:
  void notify() {
    if (m_context)
      m_context->onTraitsModified();
  }

  VyGiConveyorContext* m_context;
  VyGiSubEntityTraits* m_traits;
  int32_t m_lineWeight = 0;
  VyGiSubEntityTraits::FillType m_fillType = VyGiSubEntityTraits::kFillNever;
  VyGeVector3d m_plane;
  bool m_hasPlane = false;
};
