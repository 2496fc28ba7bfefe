#pragma once
// Shared by the protocol-extension tests: a started runtime with the core class group, the
// extension classes and their attachments; a small database (layer and linetype tables, a
// named-objects dictionary, a block table with model space); and a stand-in layout class that
// answers the layout reader, since layouts live in a library above the database.
#include <gtest/gtest.h>

#include <cstdint>

#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDatabasePE.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

// The code of the VyError that f throws, or -1 when it throws none.
template <class F> int32_t dbPETestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

// A layout stand-in: a database object of its own class that keeps a VyDbLayoutData.
class DbPETestLayout : public VyDbObject {
public:
  DbPETestLayout() : VyDbObject(new VyDbObjectImpl()) {}
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override {
    bool handled = false;
    VyRxObject* r = vyrxQueryProtocolStep(this, s_pDesc, protocolClass, handled);
    return handled ? r : VyDbObject::queryProtocol(protocolClass);
  }
  VyDbLayoutData data;
};

// Reads the stand-in with the object's read check, as the real reader does.
class DbPETestLayoutReaderBase : public VyDbLayoutDataPE {
public:
  void readLayoutData(const VyRxObject* layout, VyDbLayoutData& out) const override {
    const DbPETestLayout* l = static_cast<const DbPETestLayout*>(layout);
    l->assertReadEnabled();
    out = l->data;
  }
};

// Records the setters it receives.
class DbPETestPlotSetterBase : public VyDbSetPlotSettingsPE {
public:
  mutable int calls = 0;
  mutable bool sawWritable = false;
  VyResult note(VyRxObject* s) const {
    ++calls;
    const VyDbObject* o = VyDbObject::cast(s);
    sawWritable = o && o->isWriteEnabled();
    return eOk;
  }
  VyResult setPlotConfigurationName(VyRxObject* s, const VyString&) const override { return note(s); }
  VyResult setPlotLayoutFlags(VyRxObject* s, int16_t) const override { return note(s); }
  VyResult setPlotPaperMargins(VyRxObject* s, double, double, double, double) const override {
    return note(s);
  }
  VyResult setPlotPaperSize(VyRxObject* s, double, double) const override { return note(s); }
  VyResult setCanonicalMediaName(VyRxObject* s, const VyString&) const override { return note(s); }
  VyResult setPlotOrigin(VyRxObject* s, double, double) const override { return note(s); }
  VyResult setPlotPaperUnits(VyRxObject* s, int32_t) const override { return note(s); }
  VyResult setPlotRotation(VyRxObject* s, int32_t) const override { return note(s); }
  VyResult setPlotType(VyRxObject* s, int32_t) const override { return note(s); }
  VyResult setPlotWindowArea(VyRxObject* s, double, double, double, double) const override {
    return note(s);
  }
  VyResult setPlotViewId(VyRxObject* s, const VyDbObjectId&) const override { return note(s); }
  // Checks for write as the plot settings' own setter does.
  VyResult setCustomPrintScale(VyRxObject* s, double, double) const override {
    const VyDbObject* o = VyDbObject::cast(s);
    if (!o || !o->isWriteEnabled())
      return eNotOpenedForWrite;
    return note(s);
  }
  VyResult setCurrentStyleSheet(VyRxObject* s, const VyString&) const override { return note(s); }
  VyResult setStdScaleType(VyRxObject* s, int32_t) const override { return note(s); }
  VyResult setStdScale(VyRxObject* s, double) const override { return note(s); }
};

using DbPETestLayoutReader = VyStaticRxObject<DbPETestLayoutReaderBase>;
using DbPETestPlotSetter = VyStaticRxObject<DbPETestPlotSetterBase>;

class DbPETestBase : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    vyDbRegisterBasePEClasses();
    vyDbRegisterLayoutDataPEClasses();
    vyDbAttachCorePEs();
    vyrxInitClass(DbPETestLayout::s_pDesc, u"DbPETestLayout", VyDbObject::desc());
    DbPETestLayout::s_pDesc->addExtension(VyDbLayoutDataPE::desc(), &m_reader);
    DbPETestLayout::s_pDesc->addExtension(VyDbSetPlotSettingsPE::desc(), &m_setter);
    vyDbAttachLayoutPEs(DbPETestLayout::s_pDesc);

    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_nod = addRoot(new VyDbDictionary(), VyDbDatabase::kNamedObjectsDictionary);
    m_layerTable = addRoot(VyDbLayerTable::desc(), VyDbDatabase::kLayerTable);
    m_linetypeTable = addRoot(VyDbLinetypeTable::desc(), VyDbDatabase::kLinetypeTable);
    m_blockTable = addRoot(new VyDbBlockTable(), VyDbDatabase::kBlockTable);
    m_modelSpace = addBlock(u"*Model_Space");
    m_byBlock = addLinetype(u"ByBlock");
    m_byLayer = addLinetype(u"ByLayer");
    m_continuous = addLinetype(u"Continuous");
  }
  void TearDown() override {
    m_db = nullptr;
    vyDbDetachLayoutPEs(DbPETestLayout::s_pDesc);
    vyrxUninitClass(DbPETestLayout::s_pDesc);
    vyDbDetachCorePEs();
    vyDbUnregisterLayoutDataPEClasses();
    vyDbUnregisterBasePEClasses();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  VyDbObjectId addRoot(VyDbObject* object, VyDbDatabase::RootObject slot) {
    VySmartPtr<VyDbObject> held(object, kVyRxObjAttach);
    const VyDbObjectId id = m_db->registerObject(object, m_db->objectId());
    m_db->setRootObjectId(slot, id);
    return id;
  }
  VyDbObjectId addRoot(VyRxClass* cls, VyDbDatabase::RootObject slot) {
    VySmartPtr<VyRxObject> made = cls->create();
    VyDbObject* object = VyDbObject::cast(made.get());
    const VyDbObjectId id = m_db->registerObject(object, m_db->objectId());
    m_db->setRootObjectId(slot, id);
    return id;
  }
  template <class T> static VySmartPtr<T> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode, true);
    return VySmartPtr<T>(T::cast(o.get()));
  }
  VyDbObjectId addToTable(const VyDbObjectId& tableId, VyDbSymbolTableRecord* record) {
    VySmartPtr<VyDbSymbolTable> table = open<VyDbSymbolTable>(tableId, kVyDbForWrite);
    return table->add(record);
  }
  VyDbObjectId addLayer(const char16_t* name) {
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    layer->setName(VyString(name));
    return addToTable(m_layerTable, layer.get());
  }
  // A linetype with dashes of the lengths given (count 0: none) and the pattern length.
  VyDbObjectId addLinetype(const char16_t* name, int32_t count = 0, const double* dashes = nullptr,
                           double patternLength = 0.0) {
    VySmartPtr<VyDbLinetypeTableRecord> lt(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
    lt->setName(VyString(name));
    lt->setNumDashes(count);
    for (int32_t i = 0; i < count; ++i)
      lt->setDashLengthAt(i, dashes[i]);
    if (count > 0)
      lt->setPatternLength(patternLength);
    return addToTable(m_linetypeTable, lt.get());
  }
  VyDbObjectId addBlock(const char16_t* name) {
    VySmartPtr<VyDbBlockTableRecord> block = VyDbBlockTableRecord::createNew();
    block->setName(VyString(name));
    return addToTable(m_blockTable, block.get());
  }
  // A stand-in layout in the layout dictionary under the key.
  VyDbObjectId addLayout(const char16_t* key, int16_t tabOrder, const VyDbObjectId& blockId) {
    VySmartPtr<DbPETestLayout> layout(new DbPETestLayout(), kVyRxObjAttach);
    layout->data.layoutName = VyString(key);
    layout->data.tabOrder = tabOrder;
    layout->data.blockTableRecordId = blockId;
    VySmartPtr<VyDbDictionary> dict =
        open<VyDbDictionary>(m_db->layoutDictionaryId(true), kVyDbForWrite);
    const VyDbObjectId id = dict->putEntry(VyString(key), layout.get());
    if (!blockId.isNull())
      open<VyDbBlockTableRecord>(blockId, kVyDbForWrite)->setLayoutId(id);
    return id;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  DbPETestLayoutReader m_reader;
  DbPETestPlotSetter m_setter;
  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_nod, m_layerTable, m_linetypeTable, m_blockTable, m_modelSpace;
  VyDbObjectId m_byBlock, m_byLayer, m_continuous;
};
