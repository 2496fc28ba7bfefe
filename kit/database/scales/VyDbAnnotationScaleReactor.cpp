#include "kit/database/scales/VyDbAnnotationScaleReactor.h"

#include <algorithm>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleReactorMgr, VyRxObject, nullptr)

namespace {

const char16_t kAnnoScaleMgrKey[] = u"ANNOTATION_SCALE_REACTOR_MANAGER";

} // namespace

void VyDbAnnotationScaleReactorMgr::addReactor(VyDbAnnotationScaleReactor* reactor) {
  if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
    m_reactors.push_back(reactor);
}

void VyDbAnnotationScaleReactorMgr::removeReactor(VyDbAnnotationScaleReactor* reactor) {
  auto it = std::find(m_reactors.begin(), m_reactors.end(), reactor);
  if (it != m_reactors.end())
    m_reactors.erase(it);
}

void VyDbAnnotationScaleReactorMgr::fireAnnotationScaleChanged(const VyDbDatabase* database,
                                                               const VyDbObject* viewport,
                                                               const VyDbAnnotationScale* scale,
                                                               bool flag) {
  const std::vector<VyDbAnnotationScaleReactor*> snapshot = m_reactors;
  for (VyDbAnnotationScaleReactor* reactor : snapshot) {
    if (std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
      continue; // removed by an earlier one
    try {
      reactor->annotationScaleChanged(database, viewport, scale, flag);
    } catch (const VyError&) {
      // One reactor's failure does not keep the others from hearing of the change.
    }
  }
}

VyDbAnnotationScaleReactorMgr* vyDbAnnotationScaleReactorMgr() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services)
    return nullptr;
  VySmartPtr<VyRxObject> entry = services->getAt(VyString(kAnnoScaleMgrKey));
  // The dictionary holds the service; the pointer stays valid while it is registered.
  return VyDbAnnotationScaleReactorMgr::cast(entry.get());
}

void vyDbRegisterAnnotationScaleReactorMgr() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services)
    vyrxThrowNotInitialized();
  if (VyDbAnnotationScaleReactorMgr::desc() || services->has(VyString(kAnnoScaleMgrKey)))
    throw VyError(eExtendedError);
  VyDbAnnotationScaleReactorMgr::rxInit();
  VySmartPtr<VyRxObject> service(
      static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbAnnotationScaleReactorMgr>()),
      kVyRxObjAttach);
  services->putByKey(VyString(kAnnoScaleMgrKey), service.get());
}

void vyDbUnregisterAnnotationScaleReactorMgr() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!VyDbAnnotationScaleReactorMgr::desc())
    vyrxThrowNotInitialized();
  if (services)
    services->removeByKey(VyString(kAnnoScaleMgrKey));
  VyDbAnnotationScaleReactorMgr::rxUninit();
}

void vyDbFireAnnotationScaleChanged(const VyDbDatabase* database, const VyDbObject* viewport,
                                    const VyDbAnnotationScale* scale, bool flag) {
  if (VyDbAnnotationScaleReactorMgr* manager = vyDbAnnotationScaleReactorMgr())
    manager->fireAnnotationScaleChanged(database, viewport, scale, flag);
}
