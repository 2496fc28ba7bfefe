// Errors of system variables and their contexts.
#include "kit/database/core/VyError_InvalidSysvarValue.h"

#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyResultTable.h"

namespace {

VySmartPtr<VyResBuf> sysvarErrCopyLimit(const VyResBuf* limit) {
  if (limit == nullptr)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> copy = VyResBuf::createWithType(limit->restype());
  copy->copyFrom(limit);
  return copy;
}

VySmartPtr<VyResBuf> sysvarErrIntLimit(int32_t value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5010);
  rb->setInt32(value);
  return rb;
}

VySmartPtr<VyResBuf> sysvarErrRealLimit(double value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5001);
  rb->setDouble(value);
  return rb;
}

} // namespace

VyErrorContextUnknownSysvar::VyErrorContextUnknownSysvar(const VyString& name)
    : VyErrorContext(nullptr), m_name(name) {}

VyString VyErrorContextUnknownSysvar::description() const {
  return vyFormatErrorText(vyResultText(eUnknownSystemVariable), {m_name});
}

VyInvalidSysvarValueErrCtx::VyInvalidSysvarValueErrCtx(const VyString& name,
                                                       const VySmartPtr<VyResBuf>& lower,
                                                       const VySmartPtr<VyResBuf>& upper)
    : VyErrorContext(nullptr), m_name(name), m_lower(lower), m_upper(upper) {}

VyInvalidSysvarValueErrCtx::~VyInvalidSysvarValueErrCtx() = default;

VyString VyInvalidSysvarValueErrCtx::description() const {
  if (!m_lower || !m_upper)
    return vyResultMessage(eInvalidInput);
  switch (m_lower->valueKind()) {
  case kindInt8:
  case kindInt16:
  case kindInt32: {
    // Both limits are read as 32-bit values; a limit of another kind reads as the generic text.
    int32_t lower = 0;
    int32_t upper = 0;
    try {
      lower = m_lower->getInt32();
      upper = m_upper->getInt32();
    } catch (const VyError&) {
      return vyResultMessage(eInvalidInput);
    }
    const bool twoValues = int64_t(upper) == int64_t(lower) + 1;
    return vyFormatErrorText(vyResultText(twoValues ? eRequiresOneOfTwo : eRequiresIntegerInRange),
                             {lower, upper});
  }
  case kindReal:
  case kindAngle: {
    double lower = 0.0;
    double upper = 0.0;
    try {
      lower = m_lower->getDouble();
      upper = m_upper->getDouble();
    } catch (const VyError&) {
      return vyResultMessage(eInvalidInput);
    }
    return vyFormatErrorText(vyResultText(eRequiresRealInRange), {lower, upper});
  }
  default:
    return vyResultMessage(eInvalidInput);
  }
}

VyInvalidSysvarValueDefErrCtx::VyInvalidSysvarValueDefErrCtx(const VyString& name)
    : VyInvalidSysvarValueErrCtx(name, VySmartPtr<VyResBuf>(), VySmartPtr<VyResBuf>()) {}

VyString VyInvalidSysvarValueDefErrCtx::description() const {
  return vyFormatErrorText(vyResultText(eCannotSetToThatValue), {name()});
}

VyError_InvalidSysvarValue::VyError_InvalidSysvarValue(const VyString& name,
                                                       const VyResBuf* lower,
                                                       const VyResBuf* upper) {
  m_pContext = VyRxObjectImpl<VyInvalidSysvarValueErrCtx, VyErrorContext>::createObject(
      name, sysvarErrCopyLimit(lower), sysvarErrCopyLimit(upper));
}

VyError_InvalidSysvarValue::VyError_InvalidSysvarValue(const VyString& name, int32_t lower,
                                                       int32_t upper) {
  m_pContext = VyRxObjectImpl<VyInvalidSysvarValueErrCtx, VyErrorContext>::createObject(
      name, sysvarErrIntLimit(lower), sysvarErrIntLimit(upper));
}

VyError_InvalidSysvarValue::VyError_InvalidSysvarValue(const VyString& name, double lower,
                                                       double upper) {
  m_pContext = VyRxObjectImpl<VyInvalidSysvarValueErrCtx, VyErrorContext>::createObject(
      name, sysvarErrRealLimit(lower), sysvarErrRealLimit(upper));
}

VyError_InvalidSysvarValue::VyError_InvalidSysvarValue(const VyString& name) {
  m_pContext =
      VyRxObjectImpl<VyInvalidSysvarValueDefErrCtx, VyErrorContext>::createObject(name);
}

VyString VyError_InvalidSysvarValue::name() const {
  // The context is always one of the two invalid-value contexts built above.
  const auto* ctx = static_cast<const VyInvalidSysvarValueErrCtx*>(m_pContext.get());
  return ctx != nullptr ? ctx->name() : VyString();
}

VyError_UnknownSysvar::VyError_UnknownSysvar(const VyString& name) {
  m_pContext = VyRxObjectImpl<VyErrorContextUnknownSysvar, VyErrorContext>::createObject(name);
}
