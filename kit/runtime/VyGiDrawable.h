#pragma once
// Anything that can be vectorized. Vectorizers call the public drawing operations; each of them
// first offers the call to the drawable overrules registered for the drawable's class and only
// then runs the drawable's own protected hook.
#include <cstdint>

#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"

class VyGiDrawableTraits;
class VyGiWorldDraw;
class VyGiViewportDraw;
class VyGiDrawableOverrule;
class VyGeExtents3d;
class VyDbStub;

class VyGiDrawable : public VyRxObject {
public:
  // Registered as "AcGiDrawable".
  VY_RX_DECLARE_MEMBERS(VyGiDrawable);

  enum DrawableType : int32_t {
    kGeometry = 0,
    kDistantLight = 1,
    kPointLight = 2,
    kSpotLight = 3,
    kAmbientLight = 4,
    kSolidBackground = 5,
    kGradientBackground = 6,
    kImageBackground = 7,
    kGroundPlaneBackground = 8,
    kViewport = 9,
    kWebLight = 10,
    kSkyBackground = 11,
    kImageBasedLightingBackground = 12
  };

  virtual DrawableType drawableType() const { return kGeometry; }
  // Fills the traits; answers flags for the vectorizer. The traits may be null.
  virtual uint32_t setAttributes(VyGiDrawableTraits* traits) const;
  // True when the drawable is complete; false to be asked for its viewport draw.
  virtual bool worldDraw(VyGiWorldDraw* worldDraw) const;
  virtual void viewportDraw(VyGiViewportDraw* viewportDraw) const;
  virtual bool isPersistent() const = 0;
  // The id stub of a persistent drawable, null otherwise.
  virtual VyDbStub* persistentId() const = 0;
  virtual void attachCacheNode(VyGsCache* node) = 0;
  virtual VyGsCache* cacheNode() const = 0;
  virtual uint32_t viewportDrawFlags(VyGiViewportDraw* viewportDraw) const;
  // 35 "Invalid extents", extents untouched, unless a drawable knows better.
  virtual VyResult geomExtents(VyGeExtents3d& extents) const;
  virtual uint32_t classDrawFlags() const;

protected:
  friend class VyGiDrawableOverrule;

  virtual uint32_t setAttributesHook(VyGiDrawableTraits* traits) const = 0;
  virtual bool worldDrawHook(VyGiWorldDraw* worldDraw) const = 0;
  virtual void viewportDrawHook(VyGiViewportDraw* viewportDraw) const = 0;
  virtual uint32_t viewportDrawFlagsHook(VyGiViewportDraw* viewportDraw) const;
  // The low four bits of the custom flags of the drawable's class record.
  virtual uint32_t classDrawFlagsHook() const;
};

// The default implementation of the bookkeeping part of a drawable: not persistent, and one cache
// node pointer that it does not own. On destruction an attached node is told to forget the
// drawable. T is VyGiDrawable or an interface derived from it.
template <class T = VyGiDrawable> class VyGiDrawableImpl : public T {
public:
  VyGiDrawableImpl() = default;
  // A copy is a new drawable: the node belongs to the original.
  VyGiDrawableImpl(const VyGiDrawableImpl& other) : T(other) {}
  VyGiDrawableImpl& operator=(const VyGiDrawableImpl& other) {
    T::operator=(other);
    return *this;
  }
  ~VyGiDrawableImpl() override {
    if (m_pGsNode)
      m_pGsNode->setDrawableNull();
  }

  bool isPersistent() const override { return false; }
  VyDbStub* persistentId() const override { return nullptr; }
  void attachCacheNode(VyGsCache* node) override { m_pGsNode = node; }
  VyGsCache* cacheNode() const override { return m_pGsNode; }

protected:
  void viewportDrawHook(VyGiViewportDraw*) const override {}

private:
  VyGsCache* m_pGsNode = nullptr;
};
