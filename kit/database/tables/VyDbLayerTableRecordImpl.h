#pragma once
// The data part of a layer record.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"

class VyDbLayerTableRecord;

class VyDbLayerTableRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  // Bits of the record's flag byte that the layer uses.
  enum : uint8_t { kFrozen = 0x01, kFrozenInNewViewports = 0x02, kLocked = 0x04 };
  // Bits of the override cache.
  enum : uint8_t { kOverridesKnown = 0x01, kHasOverrides = 0x02 };
  // The lineweight code of the default lineweight.
  static constexpr uint8_t kDefaultLineweightCode = 31;

  VyDbLayerTableRecordImpl();
  ~VyDbLayerTableRecordImpl() override;

  static VyDbLayerTableRecordImpl* getImpl(const VyDbLayerTableRecord* layer);

  // Hidden layers have names that start with "*".
  int32_t findInvalidChar(const VyString& name) const override;

  // The resolving getters: an unset linetype becomes the database's continuous linetype, an
  // unset material the database's global material (both kept once found).
  virtual VyDbObjectId linetypeId(const VyDbLayerTableRecord* layer);
  virtual void setLinetypeId(const VyDbObjectId& id);
  virtual VyDbObjectId materialId(const VyDbLayerTableRecord* layer);

  // The record base's step, with duplicates ignored while the destination keeps the layer
  // settings of external references (VISRETAIN) and replaced otherwise.
  bool addAsResolved(VyDbIdPair& pair, VyDbSymbolTable* table, VyDbIdMapping& idMap,
                     VyDbSymbolTableRecord* record) override;

  // Drops the cached transparency, so that the next read takes it from the extended data.
  void dropTransparencyCache() { m_bTransparencyCached = false; }

  // The older-format steps: hidden names, round-trip data, special layer names.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  VyDbObjectId m_plotStyleNameId;
  VyDbObjectId m_linetypeId;
  VyDbObjectId m_materialId;
  VyCmColor m_color;
  // The transparency cache: one value, valid while the flag is set.
  uint32_t m_transparency = 0;
  bool m_bTransparencyCached = false;
  VyDbObjectId m_extraReferenceId;
  // A linetype named by DXF before the linetype table was read: looked up when the linetype is
  // next asked for.
  VyString m_pendingLinetypeName;
  uint8_t m_lineweightCode = kDefaultLineweightCode;
  uint8_t m_overrideCache = 0;
  bool m_bPlottable = true;
  bool m_bOff = false;
  bool m_bInUse = true;
};
