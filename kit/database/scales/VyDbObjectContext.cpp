// Object context interfaces, the object context manager and the database's manager.
#include "kit/database/scales/VyDbObjectContext.h"

#include <map>
#include <mutex>

#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

// ---- Class records ------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbObjectContext, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbObjectContextCollection, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbObjectContextCollectionIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbObjectContextManager, VyRxObject,
                     vyrxPseudoConstructor<VyDbObjectContextManager>)

// ---- Manager ------------------------------------------------------------------------------------

namespace {
struct ObjCtxNameLess {
  bool operator()(const VyString& a, const VyString& b) const { return a.compare(b) < 0; }
};
} // namespace

class VyDbObjectContextManagerImpl {
public:
  std::map<VyString, VySmartPtr<VyDbObjectContextCollection>, ObjCtxNameLess> m_collections;
};

VyDbObjectContextManager::VyDbObjectContextManager()
    : m_pImpl(new VyDbObjectContextManagerImpl()) {}

VyDbObjectContextManager::~VyDbObjectContextManager() { delete m_pImpl; }

VyResult
VyDbObjectContextManager::registerContextCollection(const VyString& name,
                                                    VyDbObjectContextCollection* collection) {
  if (name.isEmpty() || !collection)
    return eInvalidInput;
  // The first collection registered under a name stays.
  m_pImpl->m_collections.try_emplace(name, collection);
  return eOk;
}

VyDbObjectContextCollection*
VyDbObjectContextManager::contextCollection(const VyString& name) const {
  auto it = m_pImpl->m_collections.find(name);
  return it == m_pImpl->m_collections.end() ? nullptr : it->second.get();
}

uint32_t VyDbObjectContextManager::collectionCount() const {
  return static_cast<uint32_t>(m_pImpl->m_collections.size());
}

// ---- The database's manager ---------------------------------------------------------------------

namespace {
std::mutex& objCtxManagerCreationMutex() {
  static std::mutex m;
  return m;
}
} // namespace

VyDbObjectContextManager* VyDbDatabase::objectContextManager() const {
  VyDbDatabaseImpl* d = dbImpl();
  std::lock_guard<std::mutex> lock(objCtxManagerCreationMutex());
  if (!d->m_objectContextManager) {
    VyDbDatabase* self = const_cast<VyDbDatabase*>(this);
    // Both collections first: a class that is not registered (255) leaves no half-made manager.
    VySmartPtr<VyDbAnnotationScaleCollection> plain = vyDbCreateAnnotationScaleCollection(self);
    VySmartPtr<VyDbAnnotationScaleViewCollection> view =
        vyDbCreateAnnotationScaleViewCollection(self);
    VySmartPtr<VyDbObjectContextManager> manager(
        static_cast<VyDbObjectContextManager*>(new VyRxObjectImpl<VyDbObjectContextManager>()),
        kVyRxObjAttach);
    manager->registerContextCollection(VyString(plain->collectionName()), plain.get());
    manager->registerContextCollection(VyString(view->collectionName()), view.get());
    d->m_objectContextManager = static_cast<VyRxObject*>(manager.get());
  }
  return static_cast<VyDbObjectContextManager*>(d->m_objectContextManager.get());
}

VyDbObjectContextManager* vyDbExistingObjectContextManager(const VyDbDatabase* db) {
  if (!db)
    return nullptr;
  std::lock_guard<std::mutex> lock(objCtxManagerCreationMutex());
  return static_cast<VyDbObjectContextManager*>(db->dbImpl()->m_objectContextManager.get());
}
