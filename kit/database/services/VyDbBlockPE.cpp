#include "kit/database/services/VyDbBlockPE.h"

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyStaticRxObject<VyDbBaseBlockPEImpl> s_blockPEInstance;
VyStaticRxObject<VyDbBaseBlockRefPEImpl> s_blockRefPEInstance;
VyStaticRxObject<VyDbBaseSortEntsPEImpl> s_sortEntsPEInstance;

// The served object converted by query; null and other classes throw (these extensions give no
// null answers).
template <class T> T* blockPEConvert(const VyRxObject* object) {
  T* converted = T::cast(object);
  if (!converted) {
    if (!object)
      throw VyError(eNullObjectPointer);
    vyrxThrowNotThatKindOfClass(object, T::desc());
  }
  return converted;
}

} // namespace

VyDbBaseBlockPEImpl* vyDbBaseBlockPE() { return &s_blockPEInstance; }
VyDbBaseBlockRefPEImpl* vyDbBaseBlockRefPE() { return &s_blockRefPEInstance; }
VyDbBaseSortEntsPEImpl* vyDbBaseSortEntsPE() { return &s_sortEntsPEInstance; }

// ---- Block
// ------------------------------------------------------------------------------------------

bool VyDbBaseBlockPEImpl::hasStatusFlag16(const VyRxObject* object) const {
  const VyDbBlockTableRecord* block = blockPEConvert<VyDbBlockTableRecord>(object);
  return (block->blockFlags() & VyDbBlockTableRecord::kReferencesChanged) != 0;
}

bool VyDbBaseBlockPEImpl::isFromExternalReference(const VyRxObject* object) const {
  return blockPEConvert<VyDbBlockTableRecord>(object)->isFromExternalReference();
}

VyRxObject* VyDbBaseBlockPEImpl::xrefDatabase(const VyRxObject* object) const {
  return blockPEConvert<VyDbBlockTableRecord>(object)->xrefDatabase();
}

VyDbObjectId VyDbBaseBlockPEImpl::layoutIdOfBlock(const VyRxObject* object) const {
  const VyDbBlockTableRecord* block = blockPEConvert<VyDbBlockTableRecord>(object);
  return block->isLayout() ? block->layoutId() : VyDbObjectId();
}

bool VyDbBaseBlockPEImpl::isAnonymous(const VyRxObject* object) const {
  return blockPEConvert<VyDbBlockTableRecord>(object)->isAnonymous();
}

VyString VyDbBaseBlockPEImpl::blockName(const VyRxObject* object) const {
  return blockPEConvert<VyDbBlockTableRecord>(object)->getName();
}

// ---- Block reference
// --------------------------------------------------------------------------------

VyDbObjectId VyDbBaseBlockRefPEImpl::blockId(const VyRxObject* object) const {
  return blockPEConvert<VyDbBlockReference>(object)->blockTableRecord();
}

void VyDbBaseBlockRefPEImpl::blockTransform(const VyRxObject* object, VyGeMatrix3d& matrix) const {
  matrix = blockPEConvert<VyDbBlockReference>(object)->blockTransform();
}

VySmartPtr<VyRxIterator> VyDbBaseBlockRefPEImpl::newAttribIterator(const VyRxObject* object,
                                                                   bool skipErased) const {
  const VyDbBlockReference* reference = blockPEConvert<VyDbBlockReference>(object);
  VyArray<VyDbObjectId> owned;
  reference->ownedAttributeIds(owned);
  VyDbIdList ids;
  for (uint32_t i = 0; i < owned.length(); ++i)
    ids.append(owned[i]);
  return VySmartPtr<VyRxIterator>(new VyRxObjectImpl<VyDbAttribIteratorWrapper>(ids, skipErased),
                                  kVyRxObjAttach);
}

bool VyDbBaseBlockRefPEImpl::isAttribute(const VyRxObject* object) const {
  const VyRxClass* attributeClass = vyDbClassForFixedType(VyDbFixedType::kAttribute);
  return object && attributeClass && object->isKindOf(attributeClass);
}

bool VyDbBaseBlockRefPEImpl::alwaysTrueQuery(const VyRxObject*) const { return true; }

bool VyDbBaseBlockRefPEImpl::isMultipleInsert(const VyRxObject* object) const {
  const VyRxClass* minsertClass = vyDbClassForFixedType(VyDbFixedType::kMInsertBlock);
  return object && minsertClass && object->runtimeClass() == minsertClass;
}

bool VyDbBaseBlockRefPEImpl::isPlainBlockReference(const VyRxObject* object) const {
  return object && VyDbBlockReference::desc() &&
         object->runtimeClass() == VyDbBlockReference::desc();
}

// ---- Draw order
// -------------------------------------------------------------------------------------

VyDbObjectId VyDbBaseSortEntsPEImpl::blockIdOfSortents(const VyRxObject* object) const {
  return blockPEConvert<VyDbSortentsTable>(object)->blockId();
}

// ---- Attribute iterator
// -----------------------------------------------------------------------------

VyDbAttribIteratorWrapper::VyDbAttribIteratorWrapper(const VyDbIdList& ids, bool skipErased)
    : m_ids(ids), m_bSkipErased(skipErased) {
  skip();
}

void VyDbAttribIteratorWrapper::skip() {
  if (!m_bSkipErased)
    return;
  while (m_position < m_ids.length() && m_ids[m_position].isErased())
    ++m_position;
}

bool VyDbAttribIteratorWrapper::done() const { return m_position >= m_ids.length(); }

bool VyDbAttribIteratorWrapper::next() {
  if (done())
    return false;
  ++m_position;
  skip();
  return !done();
}

VySmartPtr<VyRxObject> VyDbAttribIteratorWrapper::object() const {
  if (done())
    return VySmartPtr<VyRxObject>();
  VySmartPtr<VyDbObject> attribute = m_ids[m_position].tryOpenObject(kVyDbForRead, !m_bSkipErased);
  return VySmartPtr<VyRxObject>(attribute.detach(), kVyRxObjAttach);
}
