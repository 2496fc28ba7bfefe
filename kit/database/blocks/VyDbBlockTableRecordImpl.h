#pragma once
// The data part of a block record (not a public interface): the symbol table record part, the
// block's entity list and the block's own fields.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbBlockTable;
class VyDbBlockTableRecord;
class VyDbBlockChangeRecord;
class VyDbDatabase;

// The block's entity list: the container's rules plus the block's class test and the block's
// bookkeeping when an entity joins.
class VyDbBlockRecordContainer : public VyEntityContainer {
public:
  explicit VyDbBlockRecordContainer(VyDbBlockTableRecord* owner);
  // Entities, except block begin and end, sequence ends, vertices, face records and attributes.
  bool isAllowedEntityClass(const VyRxClass* cls) const override;
  // The container's rule, then: a layout block's entity becomes the database's last entity of a
  // layout, and the draw order is due for synchronising.
  VyDbObjectId ownEntity(VyDbEntity* entity) override;
};

class VyDbBlockTableRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  VyDbBlockTableRecordImpl();
  ~VyDbBlockTableRecordImpl() override;

  static VyDbBlockTableRecordImpl* getImpl(const VyDbBlockTableRecord* record);

  // The record part keeps the key name; the table's name index and the stored forms use the full
  // name. Setting the name raw sets the full name and its key. DXF output writes no group 70
  // there.
  void getNameInto(VyString& out) const override {
    out = m_fullName.isEmpty() ? m_name : m_fullName;
  }
  void setNameRaw(const VyString& name) override;
  bool writesDxfFlags() const override { return false; }
  VyEntityContainer* entityContainer() override { return m_pContainer; }
  VyString xrefBlockPath() const override { return m_pathName; }
  void auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit) override;
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // A changed entity of a block with indexes joins the block's change record, when there is one
  // (the record exists only while the database maintains indexes).
  void subObjectModified(VyDbObject* object, const VyDbObject* subObject) override;

  // The container, made by the record's constructor (it needs the record as owner).
  VyDbBlockRecordContainer* m_pContainer = nullptr;
  uint16_t m_blockFlags = 0x0008;
  VyDbObjectId m_layoutId;
  VyGePoint3d m_origin;
  VyString m_description;
  VyString m_fullName;
  VyArray<uint8_t> m_preview;
  VyArray<VyDbObjectId> m_blockRefs;
  VyDbObjectId m_blockBeginId;
  VyDbObjectId m_blockEndId;
  // The external-reference path as read or set (the path record of the file dependencies is the
  // database's; the record keeps the text).
  VyString m_pathName;
  VyArray<VyDbObjectId> m_secondRefs;
  // Counted: one reference while attached.
  VyDbDatabase* m_pXrefDatabase = nullptr;
  VyDbBlockChangeRecord* m_pChangeRecord = nullptr;
  int16_t m_insertUnits = 0;
  uint8_t m_blockScaling = 0;
  bool m_explodable = true;
};

// The database's block table, opened for read; null without a database or when the table does
// not open as one.
VySmartPtr<VyDbBlockTable> vyDbBlkRecOpenBlockTable(VyDbDatabase* database);
