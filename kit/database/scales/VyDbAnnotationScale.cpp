// Annotation-scale contexts, their collections and iterators.
#include "kit/database/scales/VyDbAnnotationScale.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VySmartPtr.h"

namespace {

// A context's values are reachable through its scale object only when the id is valid.
VySmartPtr<VyDbScale> annoScaleOpenScale(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  VyDbScale* scale = VyDbScale::cast(object.get());
  if (!scale)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbScale>(scale);
}

bool annoScaleIsPositiveLength(double units) { return std::isfinite(units) && units > 0.0; }

int64_t annoScaleIdAsInteger(const VyDbObjectId& id) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(id.stub()));
}

} // namespace

VyDbAnnotationScaleCollection* vyDbAnnotationScaleCollectionOf(const VyDbDatabase* db, bool view) {
  VyDbObjectContextManager* manager = vyDbExistingObjectContextManager(db);
  if (!manager)
    return nullptr;
  VyDbObjectContextCollection* c = manager->contextCollection(
      VyString(view ? u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION" : u"ACDB_ANNOTATIONSCALES"));
  // The view collection's record is no child of the plain one's: both are asked for by class.
  const VyRxClass* wanted =
      view ? VyDbAnnotationScaleViewCollection::desc() : VyDbAnnotationScaleCollection::desc();
  if (!c || !wanted || !c->runtimeClass() || !c->runtimeClass()->derivesFrom(wanted))
    return nullptr;
  return static_cast<VyDbAnnotationScaleCollection*>(c);
}

// ---- Class records ------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbAnnotationScale, VyDbObjectContext,
                     vyrxPseudoConstructor<VyDbAnnotationScale>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleView, VyDbAnnotationScale,
                     vyrxPseudoConstructor<VyDbAnnotationScaleView>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleCollection, VyDbObjectContextCollection,
                     vyrxPseudoConstructor<VyDbAnnotationScaleCollection>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleViewCollection, VyDbObjectContextCollection,
                     vyrxPseudoConstructor<VyDbAnnotationScaleViewCollection>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleCollectionIterator, VyDbObjectContextCollectionIterator,
                     vyrxPseudoConstructor<VyDbAnnotationScaleCollectionIterator>)
VY_RX_DEFINE_MEMBERS(VyDbAnnotationScaleViewCollectionIterator, VyDbObjectContextCollectionIterator,
                     vyrxPseudoConstructor<VyDbAnnotationScaleViewCollectionIterator>)

// ---- Contexts -----------------------------------------------------------------------------------

VyString VyDbAnnotationScale::getName() const {
  if (m_name.isEmpty() && m_scaleId.isValid())
    return annoScaleOpenScale(m_scaleId, kVyDbForRead)->scaleName();
  return m_name;
}

VyResult VyDbAnnotationScale::setName(const VyString& name) {
  m_name = name;
  if (m_scaleId.isValid())
    annoScaleOpenScale(m_scaleId, kVyDbForWrite)->setScaleName(name);
  return eOk;
}

int64_t VyDbAnnotationScale::uniqueIdentifier() const { return annoScaleIdAsInteger(m_scaleId); }

bool VyDbAnnotationScale::matchesIdentifier(int64_t id) const {
  return id == annoScaleIdAsInteger(m_scaleId);
}

const char16_t* VyDbAnnotationScale::collectionName() const { return u"ACDB_ANNOTATIONSCALES"; }

const char16_t* VyDbAnnotationScaleView::collectionName() const {
  return u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION";
}

double VyDbAnnotationScale::getPaperUnits() const {
  if (m_scaleId.isValid())
    return annoScaleOpenScale(m_scaleId, kVyDbForRead)->paperUnits();
  return m_paperUnits;
}

double VyDbAnnotationScale::getDrawingUnits() const {
  if (m_scaleId.isValid())
    return annoScaleOpenScale(m_scaleId, kVyDbForRead)->drawingUnits();
  return m_drawingUnits;
}

VyResult VyDbAnnotationScale::setPaperUnits(double units) {
  if (!annoScaleIsPositiveLength(units))
    return eInvalidInput;
  m_paperUnits = units;
  if (m_scaleId.isValid())
    annoScaleOpenScale(m_scaleId, kVyDbForWrite)->setPaperUnits(units);
  return eOk;
}

VyResult VyDbAnnotationScale::setDrawingUnits(double units) {
  if (!annoScaleIsPositiveLength(units))
    return eInvalidInput;
  m_drawingUnits = units;
  if (m_scaleId.isValid())
    annoScaleOpenScale(m_scaleId, kVyDbForWrite)->setDrawingUnits(units);
  return eOk;
}

VyResult VyDbAnnotationScale::getScale(double& scale) const {
  if (m_scaleId.isValid()) {
    VySmartPtr<VyDbObject> object = m_scaleId.tryOpenObject(kVyDbForRead);
    if (object) {
      VyDbScale* attached = VyDbScale::cast(object.get());
      if (!attached)
        throw VyError(eNotThatKindOfClass);
      // The scale object answers 0.0 for a degenerate or overflowing quotient.
      scale = attached->ratio();
      return eOk;
    }
  }
  if (!(std::fabs(m_drawingUnits) > 1e-10))
    return eArithmeticOverflow;
  const double r = m_paperUnits / m_drawingUnits;
  if (!std::isfinite(r))
    return eArithmeticOverflow;
  scale = r;
  return eOk;
}

bool VyDbAnnotationScale::isTemporaryScale() const { return m_bTemporary; }

void VyDbAnnotationScale::copyFrom(const VyRxObject* source) {
  if (!source)
    return;
  if (const VyDbAnnotationScale* other = VyDbAnnotationScale::cast(source)) {
    m_name = other->m_name;
    m_paperUnits = other->m_paperUnits;
    m_drawingUnits = other->m_drawingUnits;
    m_bUnitScale = other->m_bUnitScale;
    m_bTemporary = other->m_bTemporary;
    m_scaleId = other->m_scaleId;
    return;
  }
  if (VyDbScale::desc() && source->runtimeClass() == VyDbScale::desc()) {
    const VyDbScale* scale = static_cast<const VyDbScale*>(source);
    m_name = scale->scaleName();
    m_paperUnits = scale->paperUnits();
    m_drawingUnits = scale->drawingUnits();
    m_bUnitScale = scale->isUnitScale();
    m_bTemporary = scale->isTemporaryScale();
    m_scaleId = VyDbObjectId();
  }
}

// ---- Collections --------------------------------------------------------------------------------

struct VyDbAnnotationScaleCollectionEntry {
  VyString name;
  VySmartPtr<VyDbAnnotationScale> context;
};

// Entries sorted by exact 16-bit comparison of their names.
class VyDbAnnotationScaleCollectionData {
public:
  VyDbDatabase* m_pDb = nullptr;
  VySmartPtr<VyDbAnnotationScale> m_current;
  std::vector<VyDbAnnotationScaleCollectionEntry> m_entries;

  // The first entry whose name is not below the name.
  size_t lowerBound(const VyString& name) const {
    size_t lo = 0, hi = m_entries.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (m_entries[mid].name.compare(name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // The index of the entry with the name, or the entry count.
  size_t find(const VyString& name) const {
    const size_t at = lowerBound(name);
    return at < m_entries.size() && m_entries[at].name.compare(name) == 0 ? at : m_entries.size();
  }
};

namespace {
// A new scale object in the database's scale list for the context, which is then attached to it
// and entered in the collection.
VyResult annoScaleAddScaleObject(VyDbAnnotationScaleCollection* collection,
                                 const VyDbAnnotationScale* context, const VyString& name) {
  VyDbDatabase* db = collection->database();
  const VyDbObjectId listId = db->scaleListId(true);
  VySmartPtr<VyDbObject> listObject = listId.openOrThrow(kVyDbForWrite);
  VyDbDictionary* list = VyDbDictionary::cast(listObject.get());
  if (!list)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbScale> scale(new VyDbScale(), kVyRxObjAttach);
  scale->setDrawingUnits(context->getDrawingUnits());
  scale->setPaperUnits(context->getPaperUnits());
  scale->setIsUnitScale(false);
  scale->assignScaleName(name);
  VyDbObjectId scaleId;
  const VyResult r = list->setAt(VyString(u"*A"), scale.get(), scaleId);
  if (r != eOk)
    return r;
  // The caller's context becomes the entry, attached to its new scale.
  VyDbAnnotationScale* entry = const_cast<VyDbAnnotationScale*>(context);
  entry->setScaleId(scaleId);
  collection->putContext(entry);
  return eOk;
}
} // namespace

VyDbAnnotationScaleCollection::VyDbAnnotationScaleCollection()
    : m_pData(new VyDbAnnotationScaleCollectionData()) {}

VyDbAnnotationScaleCollection::~VyDbAnnotationScaleCollection() { delete m_pData; }

void VyDbAnnotationScaleCollection::clearCurrentContextIf(int64_t identifier) {
  if (m_pData->m_current && m_pData->m_current->matchesIdentifier(identifier))
    m_pData->m_current = VySmartPtr<VyDbAnnotationScale>();
}

const char16_t* VyDbAnnotationScaleCollection::collectionName() const {
  return u"ACDB_ANNOTATIONSCALES";
}
const char16_t* VyDbAnnotationScaleViewCollection::collectionName() const {
  return u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION";
}

const VyRxClass* VyDbAnnotationScaleCollection::contextClass() const {
  return VyDbAnnotationScale::desc();
}
const VyRxClass* VyDbAnnotationScaleViewCollection::contextClass() const {
  return VyDbAnnotationScaleView::desc();
}

VyDbDatabase* VyDbAnnotationScaleCollection::database() const { return m_pData->m_pDb; }
void VyDbAnnotationScaleCollection::setDatabase(VyDbDatabase* db) { m_pData->m_pDb = db; }

VySmartPtr<VyDbObjectContext>
VyDbAnnotationScaleCollection::currentContext(const VyRxObject*) const {
  if (!m_pData->m_current) {
    if (!m_pData->m_pDb)
      throw VyError(eNoDatabase);
    m_pData->m_current = m_pData->m_pDb->currentAnnotationScale();
  }
  return VySmartPtr<VyDbObjectContext>(m_pData->m_current.get());
}

VySmartPtr<VyDbObjectContext>
VyDbAnnotationScaleViewCollection::currentContext(const VyRxObject*) const {
  if (!m_pData->m_current) {
    if (!m_pData->m_pDb)
      throw VyError(eNoDatabase);
    VySmartPtr<VyDbAnnotationScale> current = m_pData->m_pDb->currentAnnotationScale();
    if (current) {
      const size_t at = m_pData->find(current->getName());
      if (at < m_pData->m_entries.size())
        m_pData->m_current = m_pData->m_entries[at].context;
    }
  }
  return VySmartPtr<VyDbObjectContext>(m_pData->m_current.get());
}

VyResult VyDbAnnotationScaleCollection::setCurrentContext(const VyDbObjectContext* context) {
  if (!context)
    return eInvalidInput;
  const VyString name = context->getName();
  if (name.isEmpty())
    return eInvalidInput;
  const size_t at = m_pData->find(name);
  if (at == m_pData->m_entries.size())
    return eKeyNotFound;
  m_pData->m_current = m_pData->m_entries[at].context;
  return eOk;
}

VyResult VyDbAnnotationScaleCollection::addContext(const VyDbObjectContext* context) {
  const VyRxClass* wanted = contextClass();
  if (!context || !wanted || !context->isKindOf(wanted))
    return eInvalidInput;
  const VyDbAnnotationScale* scaleContext = static_cast<const VyDbAnnotationScale*>(context);
  const VyString name = context->getName();
  if (name.isEmpty())
    return eInvalidInput;
  // One scale per name: an existing entry is kept and no second scale object is made.
  if (hasContext(name))
    return eOk;
  if (!m_pData->m_pDb)
    return eNoDatabase;
  return annoScaleAddScaleObject(this, scaleContext, name);
}

VyResult VyDbAnnotationScaleCollection::removeContext(const VyString& name) {
  if (m_pData->m_current && m_pData->m_current->getName().compare(name) == 0)
    m_pData->m_current = VySmartPtr<VyDbAnnotationScale>();
  const size_t at = m_pData->find(name);
  if (at == m_pData->m_entries.size())
    return eKeyNotFound;
  const VyDbObjectId scaleId = m_pData->m_entries[at].context->scaleId();
  if (scaleId.isValid()) {
    VySmartPtr<VyDbScale> scale = annoScaleOpenScale(scaleId, kVyDbForWrite);
    const VyResult r = scale->setErased(true);
    if (r != eOk)
      return r;
    // The scale's erase hook cannot reach this collection yet: the entry goes here.
    const size_t still = m_pData->find(name);
    if (still < m_pData->m_entries.size())
      m_pData->m_entries.erase(m_pData->m_entries.begin() + ptrdiff_t(still));
    return eOk;
  }
  m_pData->m_entries.erase(m_pData->m_entries.begin() + ptrdiff_t(at));
  return eOk;
}

VySmartPtr<VyDbAnnotationScale>
VyDbAnnotationScaleCollection::getAnnotationScale(const VyString& name) const {
  const size_t at = m_pData->find(name);
  return at < m_pData->m_entries.size() ? m_pData->m_entries[at].context
                                        : VySmartPtr<VyDbAnnotationScale>();
}

VySmartPtr<VyDbObjectContext>
VyDbAnnotationScaleCollection::getContext(const VyString& name) const {
  return VySmartPtr<VyDbObjectContext>(getAnnotationScale(name).get());
}

bool VyDbAnnotationScaleCollection::hasContext(const VyString& name) const {
  return m_pData->find(name) < m_pData->m_entries.size();
}

uint32_t VyDbAnnotationScaleCollection::contextCount() const {
  return static_cast<uint32_t>(m_pData->m_entries.size());
}

void VyDbAnnotationScaleCollection::putContext(VyDbAnnotationScale* context) {
  if (!context)
    throw VyError(eInvalidInput);
  const VyString name = context->getName();
  const size_t at = m_pData->lowerBound(name);
  VySmartPtr<VyDbAnnotationScale> held(context);
  if (at < m_pData->m_entries.size() && m_pData->m_entries[at].name.compare(name) == 0) {
    m_pData->m_entries[at].context = held;
    return;
  }
  m_pData->m_entries.insert(m_pData->m_entries.begin() + ptrdiff_t(at),
                            VyDbAnnotationScaleCollectionEntry{name, held});
}

VySmartPtr<VyDbAnnotationScale> VyDbAnnotationScaleCollection::takeContext(const VyString& name) {
  const size_t at = m_pData->find(name);
  if (at == m_pData->m_entries.size())
    return VySmartPtr<VyDbAnnotationScale>();
  VySmartPtr<VyDbAnnotationScale> out = m_pData->m_entries[at].context;
  m_pData->m_entries.erase(m_pData->m_entries.begin() + ptrdiff_t(at));
  return out;
}

namespace {
template <class TIterator>
VySmartPtr<VyDbObjectContextCollectionIterator>
annoScaleMakeIterator(const VyDbAnnotationScaleCollection* collection) {
  VySmartPtr<TIterator> made = TIterator::createObject();
  if (!made)
    throw VyError(eNotThatKindOfClass);
  made->attach(collection);
  return VySmartPtr<VyDbObjectContextCollectionIterator>(
      static_cast<VyDbObjectContextCollectionIterator*>(made.get()));
}
} // namespace

VySmartPtr<VyDbObjectContextCollectionIterator> VyDbAnnotationScaleCollection::newIterator() const {
  return annoScaleMakeIterator<VyDbAnnotationScaleCollectionIterator>(this);
}

VySmartPtr<VyDbObjectContextCollectionIterator>
VyDbAnnotationScaleViewCollection::newIterator() const {
  return annoScaleMakeIterator<VyDbAnnotationScaleViewCollectionIterator>(this);
}

// ---- Iterators ----------------------------------------------------------------------------------

void VyDbAnnotationScaleCollectionIterator::attach(
    const VyDbAnnotationScaleCollection* collection) {
  m_pCollection = collection;
  m_index = 0;
}

void VyDbAnnotationScaleCollectionIterator::start() { m_index = 0; }

bool VyDbAnnotationScaleCollectionIterator::done() const {
  return !m_pCollection || m_index >= m_pCollection->contextCount();
}

bool VyDbAnnotationScaleCollectionIterator::next() {
  if (done())
    return false;
  ++m_index;
  return true;
}

VySmartPtr<VyDbObjectContext> VyDbAnnotationScaleCollectionIterator::getContext() const {
  if (done())
    return VySmartPtr<VyDbObjectContext>();
  return VySmartPtr<VyDbObjectContext>(m_pCollection->m_pData->m_entries[m_index].context.get());
}

// ---- Creation -----------------------------------------------------------------------------------

VySmartPtr<VyDbAnnotationScaleCollection> vyDbCreateAnnotationScaleCollection(VyDbDatabase* db) {
  VySmartPtr<VyDbAnnotationScaleCollection> c = VyDbAnnotationScaleCollection::createObject();
  c->setDatabase(db);
  return c;
}

VySmartPtr<VyDbAnnotationScaleViewCollection>
vyDbCreateAnnotationScaleViewCollection(VyDbDatabase* db) {
  VySmartPtr<VyDbAnnotationScaleViewCollection> c =
      VyDbAnnotationScaleViewCollection::createObject();
  c->setDatabase(db);
  return c;
}
