// The current text style and text size: choosing a style makes its last used height the current
// text size, and setting the text size records it as the current style's last used height.
// Everything that can refuse the call is checked before the first notification, so a refusal
// never leaves the variable changed.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHeaderVarSettersSteps.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int16_t kHvTextStyleUndoCode = 9;
constexpr int16_t kHvTextSizeUndoCode = 10;
constexpr double kHvTextSizeTolerance = 1e-10;

// The style opened in the mode; the not-that-kind-of-class error for another object.
VySmartPtr<VyDbTextStyleTableRecord> hvTextOpenStyle(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  const VyRxClass* styleClass = vyDbClassForFixedType(VyDbFixedType::kTextStyleTableRecord);
  if (!styleClass || !object->isKindOf(styleClass))
    throw VyError_NotThatKindOfClass(object->runtimeClass(), styleClass);
  return VySmartPtr<VyDbTextStyleTableRecord>(static_cast<VyDbTextStyleTableRecord*>(object.get()));
}

VyDbHvNotifiers hvTextNotifiers(bool style) {
  VyDbHvNotifiers n;
  if (style) {
    n.implWill = &VyDbDatabaseImpl::notify_TEXTSTYLE_WillChange;
    n.implChanged = &VyDbDatabaseImpl::notify_TEXTSTYLE_Changed;
  } else {
    n.implWill = &VyDbDatabaseImpl::notify_TEXTSIZE_WillChange;
    n.implChanged = &VyDbDatabaseImpl::notify_TEXTSIZE_Changed;
  }
  return n;
}

} // namespace

void VyDbDatabase::setTEXTSTYLE(const VyDbObjectId& value) {
  if (!isUndoing())
    vyDbHvCheckTextStyle(this, value);
  VyDbDatabaseImpl* impl = dbImpl();
  if (value.isSameObject(impl->m_hvTEXTSTYLE))
    return;
  // The style must give its height before anything changes (a restore may put back a null id,
  // which has no height to give).
  if (!value.isNull())
    (void)hvTextOpenStyle(value, kVyDbForRead);

  const VyString name(u"TEXTSTYLE");
  const VyDbHvNotifiers notifiers = hvTextNotifiers(true);
  vyDbHvFireWillChange(this, name, notifiers);
  checkWritable(false, true);
  if (VyDbUndoFiler* filer = vyDbHvBeginUndo(this, kHvTextStyleUndoCode))
    filer->writeHardPointerId(impl->m_hvTEXTSTYLE);
  impl->m_hvTEXTSTYLE = value;
  vyDbHvFireChanged(this, name, notifiers);

  // The style's last used height becomes the text size, quietly.
  const VyDbObjectId current = getTEXTSTYLE();
  if (!current.isNull())
    impl->m_hvTEXTSIZE = hvTextOpenStyle(current, kVyDbForRead)->priorSize();
}

void VyDbDatabase::setTEXTSIZE(double value) {
  VyDbDatabaseImpl* impl = dbImpl();
  const double difference = impl->m_hvTEXTSIZE - value;
  if (difference >= -kHvTextSizeTolerance && difference <= kHvTextSizeTolerance)
    return;
  if (!isUndoing())
    vyDbHvCheckTextSize(this, value);
  // The current style takes the height as its last used one and refuses what is not above 0 (NaN
  // included), even while undo restores: refused here, before the variable changes.
  const VyDbObjectId style = getTEXTSTYLE();
  if (!style.isNull()) {
    (void)hvTextOpenStyle(style, kVyDbForRead);
    if (!(value > 0.0) || !vyDbHvIsFinite(value))
      throw VyError(eInvalidInput);
  }

  const VyString name(u"TEXTSIZE");
  const VyDbHvNotifiers notifiers = hvTextNotifiers(false);
  vyDbHvFireWillChange(this, name, notifiers);
  checkWritable(false, true);
  if (VyDbUndoFiler* filer = vyDbHvBeginUndo(this, kHvTextSizeUndoCode))
    filer->writeDouble(impl->m_hvTEXTSIZE);
  impl->m_hvTEXTSIZE = value;
  vyDbHvFireChanged(this, name, notifiers);

  const VyDbObjectId current = getTEXTSTYLE();
  if (!current.isNull())
    hvTextOpenStyle(current, kVyDbForWrite)->setPriorSize(value);
}
