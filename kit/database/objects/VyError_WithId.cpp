#include "kit/database/objects/VyError_WithId.h"

#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

class ErrorWithIdContext : public VyDefaultErrorContext {
public:
  // The object's part of the text is made here: the error may outlive the database (a failed
  // load prints it after the database is gone), so the text never looks at the id again.
  ErrorWithIdContext(VyResult code, const VyDbObjectId& id, const VyString& className)
      : VyDefaultErrorContext(code), m_id(id), m_className(className),
        m_objectText(errorText(id, className)) {}

  // The code's text, a new line and the object's class and handle.
  VyString description() const override {
    VyString text = VyDefaultErrorContext::description();
    text += u"\n";
    text += m_objectText;
    return text;
  }

  VyDbObjectId m_id;
  VyString m_className;
  VyString m_objectText;

private:
  static VyString errorText(const VyDbObjectId& id, const VyString& className) {
    if (className.isEmpty())
      return vyDbIdToHandleText(id);
    VyString text = className;
    text += u"(";
    text += id.getHandleRef().ascii();
    text += u")";
    return text;
  }
};

// The class of the object the id holds in memory; empty when it holds none.
VyString errorWithIdClassName(const VyDbObjectId& id) {
  VyDbStub* stub = id.stub();
  VyDbObject* object = stub ? stub->loadedObject() : nullptr;
  VyRxClass* cls = object ? object->runtimeClass() : nullptr;
  return cls ? cls->name() : VyString();
}

VyErrorContextPtr errorWithIdMakeContext(VyResult code, const VyDbObjectId& id,
                                         const VyString& className) {
  return VyRxObjectImpl<ErrorWithIdContext, VyErrorContext>::createObject(code, id, className);
}

} // namespace

VyError_WithId::VyError_WithId(VyResult code, const VyDbObjectId& id)
    : VyError(errorWithIdMakeContext(code, id, errorWithIdClassName(id))) {}

VyError_WithId::VyError_WithId(VyResult code, const VyDbObjectId& id, const VyString& className)
    : VyError(errorWithIdMakeContext(code, id, className)) {}

VyDbObjectId VyError_WithId::objectId() const {
  return static_cast<const ErrorWithIdContext*>(m_pContext.get())->m_id;
}

VyString VyError_WithId::className() const {
  return static_cast<const ErrorWithIdContext*>(m_pContext.get())->m_className;
}

void vyDbThrowErrorWithId(VyResult code, const VyDbObjectId& id) { throw VyError_WithId(code, id); }
