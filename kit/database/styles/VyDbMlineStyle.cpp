#include "kit/database/styles/VyDbMlineStyle.h"

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VyRxClass* VyDbMlineStyle::desc() { return vyDbClassForFixedType(VyDbFixedType::kMlineStyle); }

VyDbMlineStyle* VyDbMlineStyle::cast(const VyRxObject* p) {
  const VyRxClass* own = desc();
  return own && p && p->runtimeClass() && p->runtimeClass()->derivesFrom(own)
             ? static_cast<VyDbMlineStyle*>(const_cast<VyRxObject*>(p))
             : nullptr;
}

VyRxClass* VyDbMlineStyle::runtimeClass() const { return desc(); }

VyRxObject* VyDbMlineStyle::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, desc(), protocolClass, handled);
  return handled ? r : VyDbObject::queryProtocol(protocolClass);
}

VyDbMlineStyle::VyDbMlineStyle(VyDbObjectImpl* impl) : VyDbObject(impl) {}

VyDbMlineStyle::~VyDbMlineStyle() = default;

VySmartPtr<VyDbMlineStyle> VyDbMlineStyle::createNew() {
  VyRxClass* cls = desc();
  if (!cls)
    throw VyError(VyString(u"VyDbMlineStyle is not loaded"));
  VySmartPtr<VyRxObject> made = cls->create();
  VyDbMlineStyle* style = cast(made.get());
  if (!style)
    throw VyError_NotThatKindOfClass(made ? made->runtimeClass() : nullptr, cls);
  return VySmartPtr<VyDbMlineStyle>(style);
}

VySmartPtr<VyDbMlineStyle> VyDbMlineStyle::createStandard(const VyDbObjectId& linetypeId) {
  VySmartPtr<VyDbMlineStyle> style = createNew();
  const VyResult named = style->setName(VyString(u"Standard"));
  if (named != eOk)
    throw VyError(named);
  const VyCmColor byLayer(VyCmEntityColor::kByLayer);
  for (double offset : {0.5, -0.5})
    if (style->addElement(offset, byLayer, linetypeId) < 0)
      throw VyError(eInvalidInput);
  return style;
}

VyString VyDbMlineStyle::name() const {
  checkReadable();
  return VyString();
}
