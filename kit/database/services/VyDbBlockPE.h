#pragma once
// The block, block-reference and draw-order extensions of the database core, and the attribute
// iterator wrapper. Every getter converts its argument by query (VyError_NotThatKindOfClass for
// another class) and reads it with its read check (61 "Not opened for read").
#include "kit/database/services/VyDbBasePE.h"

class VyDbBaseBlockPEImpl : public VyDbBaseBlockPE {
public:
  // Bit value 16 of the block flags (the block reference list changed); read without the check.
  bool hasStatusFlag16(const VyRxObject* block) const override;
  bool isFromExternalReference(const VyRxObject* block) const override;
  VyRxObject* xrefDatabase(const VyRxObject* block) const override;
  // The layout of a layout block; null for any other block.
  VyDbObjectId layoutIdOfBlock(const VyRxObject* block) const override;
  bool isAnonymous(const VyRxObject* block) const override;
  VyString blockName(const VyRxObject* block) const override;
};

class VyDbBaseBlockRefPEImpl : public VyDbBaseBlockRefPE {
public:
  VyDbObjectId blockId(const VyRxObject* reference) const override;
  void blockTransform(const VyRxObject* reference, VyGeMatrix3d& matrix) const override;
  VySmartPtr<VyRxIterator> newAttribIterator(const VyRxObject* reference,
                                             bool skipErased) const override;
  // Class tests: the attribute class (fixed type 2) and its derivatives; exactly the multiple
  // insert class (fixed type 8); exactly the block reference class. False for null and while the
  // class is not registered.
  bool isAttribute(const VyRxObject* object) const override;
  bool alwaysTrueQuery(const VyRxObject* object) const override;
  bool isMultipleInsert(const VyRxObject* object) const override;
  bool isPlainBlockReference(const VyRxObject* object) const override;
};

class VyDbBaseSortEntsPEImpl : public VyDbBaseSortEntsPE {
public:
  VyDbObjectId blockIdOfSortents(const VyRxObject* table) const override;
};

// The attributes of a block reference as a plain iterator; the ids are taken when it is made.
// object() answers the current attribute opened for read (erased ones too when they are not
// skipped).
class VyDbAttribIteratorWrapper : public VyRxIterator {
public:
  VyDbAttribIteratorWrapper(const VyDbIdList& ids, bool skipErased);

  bool done() const override;
  bool next() override;
  VySmartPtr<VyRxObject> object() const override;

private:
  void skip();
  VyDbIdList m_ids;
  uint32_t m_position = 0;
  bool m_bSkipErased;
};

VyDbBaseBlockPEImpl* vyDbBaseBlockPE();
VyDbBaseBlockRefPEImpl* vyDbBaseBlockRefPE();
VyDbBaseSortEntsPEImpl* vyDbBaseSortEntsPE();
