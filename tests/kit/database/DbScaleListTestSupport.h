#pragma once
// A runtime with dictionaries, scale objects and the annotation-scale context classes registered,
// and a database with a named-objects dictionary: what the scale list, the scale cloning and the
// save and load steps need.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"

// Registers the scale object, the context interfaces and the annotation-scale context classes,
// parents first; the uninit undoes it in reverse order.
inline void dbScaleTestInitScaleClasses() {
  VyDbScale::rxInit();
  VyDbObjectContext::rxInit();
  VyDbObjectContextCollection::rxInit();
  VyDbObjectContextCollectionIterator::rxInit();
  VyDbAnnotationScale::rxInit();
  VyDbAnnotationScaleView::rxInit();
  VyDbAnnotationScaleCollection::rxInit();
  VyDbAnnotationScaleViewCollection::rxInit();
  VyDbAnnotationScaleCollectionIterator::rxInit();
  VyDbAnnotationScaleViewCollectionIterator::rxInit();
}
inline void dbScaleTestUninitScaleClasses() {
  VyDbAnnotationScaleViewCollectionIterator::rxUninit();
  VyDbAnnotationScaleCollectionIterator::rxUninit();
  VyDbAnnotationScaleViewCollection::rxUninit();
  VyDbAnnotationScaleCollection::rxUninit();
  VyDbAnnotationScaleView::rxUninit();
  VyDbAnnotationScale::rxUninit();
  VyDbObjectContextCollectionIterator::rxUninit();
  VyDbObjectContextCollection::rxUninit();
  VyDbObjectContext::rxUninit();
  VyDbScale::rxUninit();
}

class DbScaleListTestRuntime : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbDictionaryIterator::rxInit();
    dbScaleTestInitScaleClasses();
    m_db = newDatabase();
    VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
    root->setTreatElementsAsHard(true);
    m_rootId = m_db->registerObject(root.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_rootId);
  }
  void TearDown() override {
    m_db.release();
    dbScaleTestUninitScaleClasses();
    VyDbDictionaryIterator::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // An object of the id opened in the mode as T (null when it is of another class).
  template <class T> static VySmartPtr<T> openAs(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<T>(T::cast(o.get()));
  }
  // A new scale object with the values (not resident, open for write).
  static VySmartPtr<VyDbScale> makeScale(const char16_t* name, double paper, double drawing) {
    VySmartPtr<VyDbScale> s(new VyDbScale(), kVyRxObjAttach);
    s->setScaleName(VyString(name));
    s->setPaperUnits(paper);
    s->setDrawingUnits(drawing);
    return s;
  }
  // A new dictionary stored under the key of the named-objects dictionary.
  VyDbObjectId addRootDictionary(const char16_t* key) {
    VySmartPtr<VyDbDictionary> root = openAs<VyDbDictionary>(m_rootId, kVyDbForWrite);
    VySmartPtr<VyDbDictionary> d(new VyDbDictionary(), kVyRxObjAttach);
    return root->setAt(VyString(key), d.get());
  }
  // Stores the object in the dictionary under the key; its id.
  static VyDbObjectId putInto(const VyDbObjectId& dictId, const char16_t* key, VyDbObject* object) {
    VySmartPtr<VyDbDictionary> d = openAs<VyDbDictionary>(dictId, kVyDbForWrite);
    return d->setAt(VyString(key), object);
  }
  static uint32_t entryCount(const VyDbObjectId& dictId) {
    return openAs<VyDbDictionary>(dictId, kVyDbForRead)->numEntries();
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_rootId;
};

// "AnnotativeData" { 1 1 }: the extended data that marks an object annotative.
inline VyUInt8Array dbScaleTestAnnotativeMarker() {
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
  it->setString(1000, VyString(u"AnnotativeData"));
  it->setPosition(it->buffer().length());
  it->setString(1002, VyString(u"{"));
  it->setPosition(it->buffer().length());
  for (int i = 0; i < 2; ++i) {
    it->setInt16(1070, 1);
    it->setPosition(it->buffer().length());
  }
  it->setString(1002, VyString(u"}"));
  it->setPosition(it->buffer().length());
  return it->buffer();
}
