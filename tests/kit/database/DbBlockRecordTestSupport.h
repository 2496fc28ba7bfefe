#pragma once
// Helpers of the block table, block record and block begin/end tests: a runtime with the block
// classes registered, a database with a block table, records made resident in it, a plain entity
// with known extents, and an attribute-definition stand-in at its fixed type.
#include <gtest/gtest.h>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbLayerTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockBegin.h"
#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbIdBuffer.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

// An entity whose extents are a fixed box and which counts its draws; it may draw a block record
// inside its own draw (as a nested reference would).
class DbBlkRecTestEntity : public VyDbEntity {
public:
  static VySmartPtr<DbBlkRecTestEntity> make() {
    return VySmartPtr<DbBlkRecTestEntity>(new DbBlkRecTestEntity(), kVyRxObjAttach);
  }
  VyGeExtents3d m_box{VyGePoint3d(0, 0, 0), VyGePoint3d(10, 10, 10)};
  mutable int m_nDraws = 0;
  VyDbObjectId m_nestedBlock;

protected:
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override {
    extents = m_box;
    return eOk;
  }
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override {
    ++m_nDraws;
    if (!m_nestedBlock.isNull()) {
      VySmartPtr<VyDbObject> block = m_nestedBlock.openOrThrow(kVyDbForRead);
      block->worldDraw(worldDraw);
    }
    return true;
  }
};

// Stands for the attribute definition class (fixed type 3) that the entity library supplies.
class DbBlkRecTestAttdef : public VyDbEntity {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override {
    if (protocolClass && protocolClass == s_pDesc) {
      // A protocol query hands out a reference of its own.
      auto* self = const_cast<DbBlkRecTestAttdef*>(this);
      self->addReference();
      return self;
    }
    return VyDbEntity::queryProtocol(protocolClass);
  }
  static VySmartPtr<VyRxObject> ctor() {
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new DbBlkRecTestAttdef()),
                                  kVyRxObjAttach);
  }
  static VySmartPtr<DbBlkRecTestAttdef> make() {
    return VySmartPtr<DbBlkRecTestAttdef>(new DbBlkRecTestAttdef(), kVyRxObjAttach);
  }
};

class DbBlkRecFixture : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyResBuf::rxInit();
    vyDbIdMappingRxInit();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
    VyDbIdBuffer::rxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbBlockTableRecord::rxInit();
    VyDbBlockBegin::rxInit();
    VyDbBlockEnd::rxInit();
    VyDbBlockTableIterator::rxInit();
    VyDbSortentsTable::rxInit();
    DbBlkRecTestAttdef::s_pDesc = VyDbFixedTypeClassMap::registerClass(
        3, VyDbEntity::desc(), DbBlkRecTestAttdef::ctor, VyString(u"AcDbAttributeDefinition"),
        VyString(u"ATTDEF"), 19, 0, 0, 387);
    m_db = newDatabase();
    m_db->setHostServices(&m_host);
    VySmartPtr<VyDbBlockTable> table(new VyDbBlockTable(), kVyRxObjAttach);
    m_tableId = m_db->registerObject(table.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kBlockTable, m_tableId);
  }
  void TearDown() override {
    m_db = nullptr;
    VyDbFixedTypeClassMap::unregisterClass(3);
    DbBlkRecTestAttdef::s_pDesc = nullptr;
    VyDbSortentsTable::rxUninit();
    VyDbBlockTableIterator::rxUninit();
    VyDbBlockEnd::rxUninit();
    VyDbBlockBegin::rxUninit();
    VyDbBlockTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    VyDbIdBuffer::rxUninit();
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    vyDbIdMappingRxUninit();
    VyResBuf::rxUninit();
    DbEntTestRuntime::TearDown();
  }

  VySmartPtr<VyDbBlockTable> table(VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> obj = m_tableId.openOrThrow(mode);
    return VySmartPtr<VyDbBlockTable>(VyDbBlockTable::cast(obj.get()));
  }
  static VySmartPtr<VyDbBlockTableRecord> open(const VyDbObjectId& id,
                                               VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(mode, true);
    return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(obj.get()));
  }
  static VySmartPtr<VyDbBlockTableRecord> newRecord(const char16_t* name = nullptr) {
    VySmartPtr<VyDbBlockTableRecord> r = VyDbBlockTableRecord::createNew();
    if (name)
      r->setName(VyString(name));
    return r;
  }
  // A record of the name added to the block table; the record is closed afterwards.
  VyDbObjectId addBlock(const char16_t* name) {
    VySmartPtr<VyDbBlockTableRecord> r = newRecord(name);
    return table()->add(r.get());
  }
  // A resident test entity appended to the block.
  VyDbObjectId addEntity(const VyDbObjectId& blockId, VyDbEntity* entity = nullptr) {
    VySmartPtr<VyDbEntity> e(entity ? entity : DbBlkRecTestEntity::make().get());
    return open(blockId)->appendEntity(e.get());
  }
  // The ids the block's list holds, in order.
  static std::vector<VyDbObjectId> listed(const VyDbObjectId& blockId) {
    std::vector<VyDbObjectId> out;
    VySmartPtr<VyDbBlockTableRecord> r = open(blockId, kVyDbForRead);
    const VyDbIdLinkedArray& ids = r->entityContainer()->entityIds();
    for (VyDbIdLinkedArray::Position p = ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
      out.push_back(p.id());
    return out;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbHostAppServices m_host;
  VyDbObjectId m_tableId;
};

// The code of the VyError that f throws, -1 for none.
template <class F> int32_t dbBlkRecErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
