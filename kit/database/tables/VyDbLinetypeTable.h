#pragma once
// The linetype table's own behaviour. The two special linetypes "ByBlock" and "ByLayer" are not
// ordinary entries of the name index: the table keeps their ids in two slots, which every lookup
// answers first, which its iterator visits before the ordinary records, which its DWG form
// stores after the ordinary list and which its audit repairs together with "Continuous".
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"

class VyDbAuditInfo;
class VyDbLinetypeTableIterator;

// The 16-bit linetype indexes of the special records.
constexpr uint16_t kVyDbLinetypeIndexByLayer = 32767;
constexpr uint16_t kVyDbLinetypeIndexByBlock = 32766;

// Whether a name is "ByBlock" / "ByLayer" (letter case ignored).
bool vyDbIsByBlockLinetypeName(const VyString& name);
bool vyDbIsByLayerLinetypeName(const VyString& name);

class VyDbLinetypeTableImpl : public VyDbSymbolTableImpl {
public:
  VyDbLinetypeTableImpl() = default;
  ~VyDbLinetypeTableImpl() override;

  // The special indexes and names first, then the name index.
  VyDbObjectId idAt(uint16_t index) const override;
  uint16_t indexOfId(const VyDbObjectId& id) const override;
  VyString nameAt(uint16_t index) const override;
  uint16_t indexOfName(const VyString& name) override;
  bool isRecordClass(const VyRxClass* recordClass) const override;
  VyString dxfTableName() const override;
  VyRxClass* recordClass() const override;

  // The records in the slots take part in the save and load steps too.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // The common audit, then the slots and "Continuous".
  void audit(VyDbSymbolTable* table, VyDbAuditInfo* audit) override;

  VyDbObjectId m_byBlockId;
  VyDbObjectId m_byLayerId;
};

// Walks ByBlock, ByLayer, then the ordinary records (backwards: the reverse order). The ids of
// the special records are answered even when null; skipping erased records applies to the
// ordinary ones only.
class VyDbLinetypeTableIterator : public VyDbSymbolTableIterator {
public:
  // Created as "VyDbLinetypeTableIterator"; a second creation throws 313, removing it when
  // absent 255.
  VY_RX_DECLARE_MEMBERS(VyDbLinetypeTableIterator);

  explicit VyDbLinetypeTableIterator(const VyDbLinetypeTable* table);
  ~VyDbLinetypeTableIterator() override;

  void start(bool atStart = true, bool skipErased = true) override;
  bool done() const override;
  VyDbObjectId recordId() const override;
  void step(bool forward = true, bool skipErased = true) override;
  bool seekId(const VyDbObjectId& id) override;

private:
  enum State : int32_t { kAtByBlock = 0, kAtByLayer = 1, kInOrdinary = 2, kFinished = 3 };
  bool inside(int32_t p) const;
  void skip(int32_t dir);

  VyArray<VyDbObjectId> m_items;
  VyDbObjectId m_byBlockId;
  VyDbObjectId m_byLayerId;
  int32_t m_pos = 0;
  int32_t m_state = kAtByBlock;
  bool m_bSkipErased = true;
  bool m_bFromStart = true;
};
