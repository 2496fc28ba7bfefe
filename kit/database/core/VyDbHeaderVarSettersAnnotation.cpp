// The current annotation scale (CANNOSCALE) and the current multileader style (CMLEADERSTYLE),
// whose setters do more than the common protocol: the scale is an object compared by name and
// also announced to the annotation-scale reactors, and a multileader style brings its own
// MLEADERSCALE along.
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbAnnotationScaleReactor.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHeaderVarSettersSteps.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/scales/VyDbScaleList.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int16_t kHvAnnoMLeaderStyleUndoCode = 138;
constexpr int16_t kHvAnnoScaleUndoCode = 139;

// The MLEADERSCALE a multileader style brings: 0.0 for an annotative style, else the style's own
// scale. False when the id does not open or is no multileader style, and for a style whose scale
// this kit cannot read (the multileader style class is not built: only an annotative style, which
// its annotative protocol tells, gives a value); MLEADERSCALE then stays.
bool hvAnnoStyleScale(const VyDbObjectId& id, double& scale) {
  if (id.isNull())
    return false;
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead);
  if (!object)
    return false;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  VyRxClass* styleClass =
      classes ? VyRxClass::cast(classes->getAt(VyString(u"AcDbMLeaderStyle")).get()) : nullptr;
  if (!styleClass || !object->isKindOf(styleClass))
    return false;
  VySmartPtr<VyDbAnnotativeObjectPE> annotative;
  if (VyDbAnnotativeObjectPE::desc())
    annotative = VySmartPtr<VyDbAnnotativeObjectPE>::query(object.get());
  if (!annotative || !annotative->annotative(object.get()))
    return false;
  scale = 0.0;
  return true;
}

VyDbHvNotifiers hvAnnoMLeaderStyleNotifiers() {
  VyDbHvNotifiers n;
  n.reactorWill = &VyDbDatabaseReactor::headerVar_CMLEADERSTYLE_WillChange;
  n.reactorChanged = &VyDbDatabaseReactor::headerVar_CMLEADERSTYLE_Changed;
  return n;
}

VyDbHvNotifiers hvAnnoScaleNotifiers() {
  VyDbHvNotifiers n;
  n.implWill = &VyDbDatabaseImpl::notify_CANNOSCALE_WillChange;
  n.implChanged = &VyDbDatabaseImpl::notify_CANNOSCALE_Changed;
  return n;
}

} // namespace

// ---- CMLEADERSTYLE
// -------------------------------------------------------------------------------

void VyDbDatabase::setCMLEADERSTYLE(const VyDbObjectId& value) {
  // The style is stored and announced first; a scale that MLEADERSCALE refuses leaves it so.
  assignCMLEADERSTYLE(value);
  double scale = 0.0;
  if (hvAnnoStyleScale(value, scale))
    setMLEADERSCALE(scale);
}

void VyDbDatabase::assignCMLEADERSTYLE(const VyDbObjectId& value) {
  const VyString name(u"CMLEADERSTYLE");
  if (!isUndoing())
    vyDbHvCheckMLeaderStyle(this, value);
  // No comparison: choosing the current style again is announced and recorded as a change.
  VyDbDatabaseImpl* impl = dbImpl();
  const VyDbHvNotifiers notifiers = hvAnnoMLeaderStyleNotifiers();
  vyDbHvFireWillChange(this, name, notifiers);
  checkWritable(false, true);
  if (VyDbUndoFiler* filer = vyDbHvBeginUndo(this, kHvAnnoMLeaderStyleUndoCode))
    filer->writeHardPointerId(impl->m_hvCMLEADERSTYLE);
  impl->m_hvCMLEADERSTYLE = value;
  vyDbHvFireChanged(this, name, notifiers);
}

// ---- CANNOSCALE
// ----------------------------------------------------------------------------------

void VyDbDatabase::setCANNOSCALE(VyDbAnnotationScale* value) {
  // In a paper-space layout the scale belongs to the layout's active viewport when that viewport
  // opens, and to the database otherwise. The viewports are objects of the layouts library, which
  // offers this library no way to the active one yet, so the database takes the scale in every
  // space.
  assignCurrentAnnotationScale(value);
}

void VyDbDatabase::assignCurrentAnnotationScale(VyDbAnnotationScale* value) {
  // The annotation scales are brought up to date from the scale list first (a database without a
  // named-objects dictionary has none to load).
  if (!namedObjectsDictionaryId().isNull())
    vyDbLoadAnnotationScaleCollections(scaleListDictionaryId(true));
  VyDbDatabaseImpl* impl = dbImpl();
  const VySmartPtr<VyDbAnnotationScale> old(
      VyDbAnnotationScale::cast(impl->m_currentAnnoScale.get()));
  const VyString oldName = old ? old->getName() : VyString();
  if (value && old && value->getName().compare(oldName) == 0) {
    // The same scale by name: the new object is kept, quietly.
    impl->m_currentAnnoScale = VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(value));
    return;
  }
  const VyString name(u"CANNOSCALE");
  const VyDbHvNotifiers notifiers = hvAnnoScaleNotifiers();
  vyDbHvFireWillChange(this, name, notifiers);
  checkWritable(false, true);
  if (VyDbUndoFiler* filer = vyDbHvBeginUndo(this, kHvAnnoScaleUndoCode))
    filer->writeString(oldName);
  impl->m_currentAnnoScale = VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(value));
  vyDbFireAnnotationScaleChanged(this, nullptr, value, !old);
  vyDbHvFireChanged(this, name, notifiers);
}
