#include "kit/database/services/VyDbHyperlink.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

const char16_t* const kHyperlinkApp = u"PE_URL";

// The object argument as a database object: a null object stays null, another class throws.
const VyDbObject* hyperlinkAsObject(const VyRxObject* object) {
  if (!object)
    return nullptr;
  const VyDbObject* dbObject = VyDbObject::cast(object);
  if (!dbObject)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbObject::desc());
  return dbObject;
}

const VyDbObject* hyperlinkReadable(const VyRxObject* object) {
  const VyDbObject* dbObject = hyperlinkAsObject(object);
  if (!dbObject)
    throw VyError(eNotOpenedForRead);
  dbObject->checkReadable();
  return dbObject;
}

VyXDataLayout hyperlinkLayoutOf(const VyDbObject* object) {
  const VyDbXDataBuffer* buffer = object->impl()->m_pXData;
  return buffer ? buffer->layout() : VyXDataLayout::kR21;
}

// A cursor over the items of the object's "PE_URL" group (the application item itself is not
// among them).
class HyperlinkItemCursor {
public:
  explicit HyperlinkItemCursor(const VyDbObject* object) {
    VyUInt8Array items;
    if (!object->xDataGroup(VyString(kHyperlinkApp), items) || items.isEmpty())
      return;
    m_it = VyXDataIterator::create(hyperlinkLayoutOf(object), items);
  }
  bool hasItem() const { return m_it && !m_it->atEnd(); }
  int32_t code() const { return m_it->restype(); }
  VyString text() const { return m_it->getString(); }
  // The flags of an integer item (a 16-bit one sign-extended); any other item: 68.
  int32_t integer() const {
    switch (code()) {
    case 1070:
      return m_it->getInt16();
    case 1071:
      return m_it->getInt32();
    default:
      throw VyError(eInvalidResBuf);
    }
  }
  void advance() { m_it->next(); }
  void drop() { m_it = VySmartPtr<VyXDataIterator>(); }

private:
  VySmartPtr<VyXDataIterator> m_it;
};

struct HyperlinkRecord {
  VyString name;
  VyString description;
  VyString subLocation;
  int32_t flags = 0;
};

// Reads one record at the cursor. A failure leaves the cursor either at the end or dropped, so
// that the reading stops after it.
bool hyperlinkReadRecord(HyperlinkItemCursor& c, HyperlinkRecord& r) {
  if (!c.hasItem())
    return false;
  if (c.code() != 1000) {
    c.drop();
    return false;
  }
  r.name = c.text();
  c.advance();
  if (!c.hasItem() || c.code() != 1002)
    return true;
  c.advance();
  if (!c.hasItem())
    return false;
  if (c.code() == 1000) {
    r.description = c.text();
    c.advance();
    if (!c.hasItem())
      return false;
    if (c.code() == 1000) {
      r.subLocation = c.text();
      c.advance();
      if (!c.hasItem())
        return false;
    }
    if (c.code() == 1002 && c.text().compare(u"{") == 0) {
      c.advance();
      if (!c.hasItem())
        return false;
      r.flags = c.integer();
      c.advance();
    }
  }
  if (!c.hasItem())
    return false;
  c.advance();
  return true;
}

// Appends one text item; the iterator moves on to the end.
void hyperlinkPutText(VyXDataIterator* it, int32_t code, const VyString& text) {
  it->setString(code, text);
  it->next();
}

// Appends the items of one hyperlink. Everything the reader takes back is written: a
// sub-location without description keeps an empty description in front of it, and flags other
// than 0 go into a flags group that also closes the record.
void hyperlinkWriteRecord(VyXDataIterator* it, const VyDbHyperlink* link) {
  hyperlinkPutText(it, 1000, link->name());
  const VyString description = link->description();
  const VyString subLocation = link->subLocation();
  const int32_t flags = link->flags();
  if (description.isEmpty() && subLocation.isEmpty() && flags == 0)
    return;
  hyperlinkPutText(it, 1002, VyString(u"{"));
  hyperlinkPutText(it, 1000, description);
  if (!subLocation.isEmpty())
    hyperlinkPutText(it, 1000, subLocation);
  if (flags != 0) {
    hyperlinkPutText(it, 1002, VyString(u"{"));
    it->setInt32(1071, flags);
    it->next();
  }
  hyperlinkPutText(it, 1002, VyString(u"}"));
}

VyStaticRxObject<VyDbEntityHyperlinkPEImpl> g_hyperlinkPE;

} // namespace

// ---- Hyperlink ----------------------------------------------------------------------------------

VyDbHyperlink::~VyDbHyperlink() = default;
VyDbHyperlinkImpl::~VyDbHyperlinkImpl() = default;

VyString VyDbHyperlinkImpl::displayString() const {
  if (!m_description.isEmpty())
    return m_description;
  if (m_subLocation.isEmpty())
    return m_name;
  VyString text = m_name;
  text += u" - ";
  text += m_subLocation;
  return text;
}

// ---- Collection ---------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbHyperlinkCollection, VyRxObject,
                     vyrxPseudoConstructor<VyDbHyperlinkCollectionImpl>)

VyDbHyperlinkCollectionImpl::VyDbHyperlinkCollectionImpl() = default;
VyDbHyperlinkCollectionImpl::~VyDbHyperlinkCollectionImpl() = default;

VySmartPtr<VyDbHyperlinkCollection> VyDbHyperlinkCollectionImpl::createObject() {
  return VySmartPtr<VyDbHyperlinkCollection>(
      static_cast<VyDbHyperlinkCollection*>(new VyRxObjectImpl<VyDbHyperlinkCollectionImpl>()),
      kVyRxObjAttach);
}

void VyDbHyperlinkCollectionImpl::addFirst(const VyString& name, const VyString& description,
                                           const VyString& subLocation) {
  m_links.insertAt(0, VyDbHyperlinkImpl(name, description, subLocation));
}

void VyDbHyperlinkCollectionImpl::addLast(const VyString& name, const VyString& description,
                                          const VyString& subLocation) {
  m_links.append(VyDbHyperlinkImpl(name, description, subLocation));
}

void VyDbHyperlinkCollectionImpl::insertAt(int32_t index, const VyString& name,
                                           const VyString& description,
                                           const VyString& subLocation) {
  if (index < 0)
    throw VyError_InvalidIndex();
  if (static_cast<uint32_t>(index) > m_links.length())
    return;
  m_links.insertAt(static_cast<uint32_t>(index), VyDbHyperlinkImpl(name, description, subLocation));
}

void VyDbHyperlinkCollectionImpl::removeFirst() { removeAt(0); }

void VyDbHyperlinkCollectionImpl::removeLast() {
  if (m_links.isEmpty())
    throw VyError_InvalidIndex();
  removeAt(m_links.length() - 1);
}

void VyDbHyperlinkCollectionImpl::removeAt(uint32_t index) {
  if (index >= m_links.length())
    throw VyError_InvalidIndex();
  m_links.removeAt(index);
}

uint32_t VyDbHyperlinkCollectionImpl::count() const { return m_links.length(); }

VyDbHyperlink* VyDbHyperlinkCollectionImpl::itemAt(uint32_t index) const {
  if (index >= m_links.length())
    throw VyError_InvalidIndex();
  return &m_links.at(index);
}

// ---- Protocol extension -------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbEntityHyperlinkPE, VyRxObject, nullptr)

void VyDbEntityHyperlinkPEImpl::readHyperlinks(const VyDbObject* object,
                                               VyDbHyperlinkCollection* collection, bool oneOnly) {
  HyperlinkItemCursor cursor(object);
  while (cursor.hasItem()) {
    HyperlinkRecord record;
    if (hyperlinkReadRecord(cursor, record)) {
      collection->addLast(record.name, record.description, record.subLocation);
      collection->itemAt(collection->count() - 1)->setFlags(record.flags);
    }
    if (oneOnly)
      break;
  }
}

VySmartPtr<VyDbHyperlinkCollection>
VyDbEntityHyperlinkPEImpl::getHyperlinks(const VyRxObject* object, bool oneOnly, bool) const {
  const VyDbObject* dbObject = hyperlinkReadable(object);
  VySmartPtr<VyDbHyperlinkCollection> collection = VyDbHyperlinkCollectionImpl::createObject();
  readHyperlinks(dbObject, collection.get(), oneOnly);
  return collection;
}

VySmartPtr<VyDbHyperlinkCollection>
VyDbEntityHyperlinkPEImpl::getHyperlinksOfIds(const VyArray<VyDbObjectId>& ids, bool oneOnly,
                                              bool) const {
  VySmartPtr<VyDbHyperlinkCollection> collection = VyDbHyperlinkCollectionImpl::createObject();
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> object = ids[i].openOrThrow(kVyDbForRead, false);
    readHyperlinks(object.get(), collection.get(), oneOnly);
    if (oneOnly && collection->count() != 0)
      break;
  }
  return collection;
}

void VyDbEntityHyperlinkPEImpl::setHyperlinks(VyRxObject* object,
                                              const VyDbHyperlinkCollection* collection) const {
  VyDbObject* dbObject = const_cast<VyDbObject*>(hyperlinkAsObject(object));
  if (!dbObject)
    throw VyError(eNotOpenedForWrite);
  dbObject->assertWriteEnabled();
  if (!collection)
    throw VyError(eInvalidInput, "no hyperlink collection");
  const VyString app(kHyperlinkApp);
  VyDbDatabase* db = dbObject->database();
  if (db && !db->regAppTableId().isNull())
    vyDbRegisterAppName(db, app);
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(hyperlinkLayoutOf(dbObject));
  for (uint32_t i = 0; i < collection->count(); ++i)
    hyperlinkWriteRecord(it.get(), collection->itemAt(i));
  dbObject->setXDataGroup(app, it->buffer());
}

uint32_t VyDbEntityHyperlinkPEImpl::getHyperlinkCount(const VyRxObject* object, bool) const {
  return getHyperlinks(object, false, true)->count();
}

uint32_t VyDbEntityHyperlinkPEImpl::getHyperlinkCountOfIds(const VyArray<VyDbObjectId>& ids,
                                                           bool) const {
  uint32_t total = 0;
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> object = ids[i].openOrThrow(kVyDbForRead, false);
    total += getHyperlinkCount(object.get(), true);
  }
  return total;
}

bool VyDbEntityHyperlinkPEImpl::hasHyperlink(const VyRxObject* object, bool) const {
  const VyDbObject* dbObject = hyperlinkReadable(object);
  HyperlinkItemCursor cursor(dbObject);
  if (!cursor.hasItem())
    return false;
  HyperlinkRecord record;
  return hyperlinkReadRecord(cursor, record);
}

bool VyDbEntityHyperlinkPEImpl::hasHyperlinkInIds(const VyArray<VyDbObjectId>& ids, bool) const {
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> object = ids[i].openOrThrow(kVyDbForRead, false);
    if (hasHyperlink(object.get(), true))
      return true;
  }
  return false;
}

VyDbEntityHyperlinkPE* vyDbEntityHyperlinkPE() { return &g_hyperlinkPE; }

void vyDbRegisterEntityHyperlinkPE() {
  if (!VyDbEntityHyperlinkPE::desc())
    vyrxThrowNotInitialized();
  if (VyRxClass* entity = VyDbEntity::desc())
    entity->addExtension(VyDbEntityHyperlinkPE::desc(), &g_hyperlinkPE);
  if (VyRxClass* blockRecord = vyDbClassForFixedType(VyDbFixedType::kBlockTableRecord))
    blockRecord->addExtension(VyDbEntityHyperlinkPE::desc(), &g_hyperlinkPE);
}

void vyDbUnregisterEntityHyperlinkPE() {
  if (!VyDbEntityHyperlinkPE::desc())
    return;
  if (VyRxClass* entity = VyDbEntity::desc())
    entity->removeExtension(VyDbEntityHyperlinkPE::desc());
  if (VyRxClass* blockRecord = vyDbClassForFixedType(VyDbFixedType::kBlockTableRecord))
    blockRecord->removeExtension(VyDbEntityHyperlinkPE::desc());
}

// ---- Link addresses -----------------------------------------------------------------------------

bool vyDbIsSafeHyperlinkTarget(const VyString& name) {
  const char16_t* p = name.c_str();
  const int32_t n = name.length();
  // Control characters could hide a scheme from this test but not from a viewer.
  for (int32_t i = 0; i < n; ++i)
    if (p[i] < 0x20 || p[i] == 0x7F)
      return false;
  int32_t start = 0, end = n;
  while (start < end && p[start] == u' ')
    ++start;
  while (end > start && p[end - 1] == u' ')
    --end;
  if (start == end)
    return false;
  // A network path, or a path from a drive's root ("\dir"), names a file outside the drawing's
  // folder.
  if (p[start] == u'/' && start + 1 < end && (p[start + 1] == u'/' || p[start + 1] == u'\\'))
    return false;
  if (p[start] == u'\\')
    return false;
  // A colon before the first '/', '?' or '#' ends a scheme (or a drive letter): only the listed
  // schemes pass.
  int32_t colon = -1;
  for (int32_t i = start; i < end; ++i) {
    const char16_t ch = p[i];
    if (ch == u'/' || ch == u'?' || ch == u'#' || ch == u'\\')
      break;
    if (ch == u':') {
      colon = i;
      break;
    }
  }
  if (colon < 0)
    return true;
  const VyString scheme(p + start, colon - start);
  return scheme.iCompare(u"http") == 0 || scheme.iCompare(u"https") == 0 ||
         scheme.iCompare(u"mailto") == 0;
}
