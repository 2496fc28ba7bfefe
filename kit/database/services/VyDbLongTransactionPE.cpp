// The long-transaction extension and its work-set iterator wrapper.
#include "kit/database/services/VyDbLongTransactionPE.h"

#include "kit/database/core/VyDbLongTransaction.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyStaticRxObject<VyDbBaseLongTransactionPEImpl> s_longTransactionPEInstance;

// The served object as a long transaction: null gives 20, another class 63.
const VyDbLongTransaction* ltpeConvert(const VyRxObject* object) {
  const VyDbLongTransaction* transaction = VyDbLongTransaction::cast(object);
  if (!transaction) {
    if (!object)
      throw VyError(eNullObjectPointer);
    vyrxThrowNotThatKindOfClass(object, VyDbLongTransaction::desc());
  }
  return transaction;
}

} // namespace

VyDbBaseLongTransactionPEImpl* vyDbBaseLongTransactionPE() { return &s_longTransactionPEInstance; }

VyDbObjectId VyDbBaseLongTransactionPEImpl::destinationBlockId(const VyRxObject* object) const {
  return ltpeConvert(object)->destinationBlockId();
}

VyRxObject* VyDbBaseLongTransactionPEImpl::transactionDatabase(const VyRxObject* object) const {
  return ltpeConvert(object)->database();
}

bool VyDbBaseLongTransactionPEImpl::isInWorkSet(const VyRxObject* object,
                                                const VyDbObjectId& id) const {
  return ltpeConvert(object)->workSetHas(id);
}

VySmartPtr<VyRxIterator>
VyDbBaseLongTransactionPEImpl::newWorkSetIterator(const VyRxObject* object, bool includeErased,
                                                  bool includeSecondary) const {
  VySmartPtr<VyDbLongTransWorkSetIterator> inner =
      ltpeConvert(object)->newWorkSetIterator(includeErased, includeSecondary);
  return VySmartPtr<VyRxIterator>(new VyRxObjectImpl<LongTransWorkSetIteratorWrapper>(inner.get()),
                                  kVyRxObjAttach);
}

// ---- Work-set iterator wrapper ----------------------------------------------------------------

LongTransWorkSetIteratorWrapper::LongTransWorkSetIteratorWrapper(
    VyDbLongTransWorkSetIterator* inner)
    : m_pInner(inner) {
  if (m_pInner)
    m_pInner->addReference();
}

LongTransWorkSetIteratorWrapper::~LongTransWorkSetIteratorWrapper() {
  if (m_pInner)
    m_pInner->releaseReference();
}

bool LongTransWorkSetIteratorWrapper::done() const { return !m_pInner || m_pInner->done(); }

bool LongTransWorkSetIteratorWrapper::next() {
  if (done())
    return false;
  m_pInner->next();
  return !m_pInner->done();
}

VySmartPtr<VyRxObject> LongTransWorkSetIteratorWrapper::object() const {
  if (done())
    return VySmartPtr<VyRxObject>();
  VySmartPtr<VyDbObject> current = m_pInner->objectId().tryOpenObject(kVyDbForRead, true);
  return VySmartPtr<VyRxObject>(current.detach(), kVyRxObjAttach);
}
