#pragma once
// Reactors told when the annotation scale of a drawing or of one of its viewports changes, and
// the service that holds them. The service is found in the service dictionary under
// "ANNOTATION_SCALE_REACTOR_MANAGER" while the database core is up.
#include <vector>

#include "kit/runtime/VyRxObject.h"

class VyDbAnnotationScale;
class VyDbDatabase;
class VyDbObject;

class VyDbAnnotationScaleReactor {
public:
  virtual ~VyDbAnnotationScaleReactor() = default;
  // viewport is null when the drawing's own scale (CANNOSCALE) changed.
  virtual void annotationScaleChanged(const VyDbDatabase* database, const VyDbObject* viewport,
                                      const VyDbAnnotationScale* scale, bool flag) = 0;
};

class VyDbAnnotationScaleReactorMgr : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleReactorMgr);
  // A reactor is held once (not counted); adding it again changes nothing.
  void addReactor(VyDbAnnotationScaleReactor* reactor);
  void removeReactor(VyDbAnnotationScaleReactor* reactor);
  size_t reactorCount() const { return m_reactors.size(); }
  // Tells every reactor of a snapshot of the list that is still listed at its turn; an error a
  // reactor raises is dropped and the next one is told.
  void fireAnnotationScaleChanged(const VyDbDatabase* database, const VyDbObject* viewport,
                                  const VyDbAnnotationScale* scale, bool flag);

private:
  std::vector<VyDbAnnotationScaleReactor*> m_reactors;
};

// The registered service, or null.
VyDbAnnotationScaleReactorMgr* vyDbAnnotationScaleReactorMgr();
// Registers the class record and puts a new service into the service dictionary (313 when it is
// there already); the stop removes both (255 when not registered).
void vyDbRegisterAnnotationScaleReactorMgr();
void vyDbUnregisterAnnotationScaleReactorMgr();
// Tells the service's reactors; nothing without the service.
void vyDbFireAnnotationScaleChanged(const VyDbDatabase* database, const VyDbObject* viewport,
                                    const VyDbAnnotationScale* scale, bool flag);
