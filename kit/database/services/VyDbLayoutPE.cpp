#include "kit/database/services/VyDbLayoutPE.h"

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbLayoutDataPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbSetPlotSettingsPE, VyRxObject, nullptr)

namespace {

VyStaticRxObject<VyDbBaseLayoutPEImpl> s_layoutPEInstance;
VyStaticRxObject<VyDbSetBasePlotSettingsPEImpl> s_setPlotSettingsPEInstance;

VyDbLayoutData layoutPERead(const VyRxObject* layout) {
  VyDbLayoutData data;
  vyDbReadLayoutData(layout, data);
  return data;
}

// The model layout is the one whose block is the database's model space.
bool layoutPEIsModel(const VyRxObject* layout, const VyDbLayoutData& data) {
  const VyDbObject* object = VyDbObject::cast(layout);
  VyDbDatabase* db = object ? object->database() : nullptr;
  if (!db || data.blockTableRecordId.isNull())
    return false;
  return db->modelSpaceId() == data.blockTableRecordId;
}

// The setter's target: the object's own plot-settings setters (null when it is no plot-settings
// object), reopened for write when asked.
template <class F> VyResult layoutPEForward(VyRxObject* layout, bool reopen, F call) {
  if (!layout)
    return eNullPtr;
  VySmartPtr<VyDbSetPlotSettingsPE> setter = VySmartPtr<VyDbSetPlotSettingsPE>::query(layout);
  if (!setter)
    return eNullPtr;
  if (reopen) {
    VyDbObject* object = VyDbObject::cast(layout);
    if (object && object->isReadEnabled() && !object->isWriteEnabled())
      object->promoteToWrite();
  }
  return call(setter.get());
}

} // namespace

void vyDbReadLayoutData(const VyRxObject* layout, VyDbLayoutData& out) {
  if (!layout)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbLayoutDataPE> reader = VySmartPtr<VyDbLayoutDataPE>::query(layout);
  if (!reader)
    vyrxThrowNotThatKindOfClass(layout, VyDbLayoutDataPE::desc());
  reader->readLayoutData(layout, out);
}

VyDbBaseLayoutPEImpl* vyDbBaseLayoutPE() { return &s_layoutPEInstance; }
VyDbSetBasePlotSettingsPEImpl* vyDbSetBasePlotSettingsPE() { return &s_setPlotSettingsPEInstance; }

void vyDbRegisterLayoutDataPEClasses() {
  VyDbLayoutDataPE::rxInit();
  try {
    VyDbSetPlotSettingsPE::rxInit();
  } catch (...) {
    VyDbLayoutDataPE::rxUninit();
    throw;
  }
}

void vyDbUnregisterLayoutDataPEClasses() {
  VyDbSetPlotSettingsPE::rxUninit();
  VyDbLayoutDataPE::rxUninit();
}

void vyDbAttachLayoutPEs(VyRxClass* layoutClass) {
  if (!layoutClass)
    throw VyError(eInvalidInput);
  layoutClass->addExtension(VyDbBaseLayoutPE::desc(), &s_layoutPEInstance);
  layoutClass->addExtension(VyDbSetBasePlotSettingsPE::desc(), &s_setPlotSettingsPEInstance);
}

void vyDbDetachLayoutPEs(VyRxClass* layoutClass) {
  if (!layoutClass)
    return;
  layoutClass->removeExtension(VyDbSetBasePlotSettingsPE::desc());
  layoutClass->removeExtension(VyDbBaseLayoutPE::desc());
}

// ---- Getters ----------------------------------------------------------------------------------------

VyString VyDbBaseLayoutPEImpl::layoutName(const VyRxObject* layout) const {
  return layoutPERead(layout).layoutName;
}

bool VyDbBaseLayoutPEImpl::isModelLayout(const VyRxObject* layout) const {
  return layoutPEIsModel(layout, layoutPERead(layout));
}

bool VyDbBaseLayoutPEImpl::printLineweights(const VyRxObject* layout) const {
  return layoutPERead(layout).printLineweights;
}

bool VyDbBaseLayoutPEImpl::showPlotStyles(const VyRxObject* layout) const {
  return layoutPERead(layout).showPlotStyles;
}

VyString VyDbBaseLayoutPEImpl::canonicalMediaName(const VyRxObject* layout) const {
  return layoutPERead(layout).canonicalMediaName;
}

void VyDbBaseLayoutPEImpl::plotPaperSize(const VyRxObject* layout, double& width,
                                         double& height) const {
  const VyDbLayoutData data = layoutPERead(layout);
  width = data.paperWidth;
  height = data.paperHeight;
}

int32_t VyDbBaseLayoutPEImpl::plotRotation(const VyRxObject* layout) const {
  return layoutPERead(layout).plotRotation;
}

double VyDbBaseLayoutPEImpl::topMargin(const VyRxObject* layout) const {
  return layoutPERead(layout).marginTop;
}

double VyDbBaseLayoutPEImpl::rightMargin(const VyRxObject* layout) const {
  return layoutPERead(layout).marginRight;
}

double VyDbBaseLayoutPEImpl::bottomMargin(const VyRxObject* layout) const {
  return layoutPERead(layout).marginBottom;
}

double VyDbBaseLayoutPEImpl::leftMargin(const VyRxObject* layout) const {
  return layoutPERead(layout).marginLeft;
}

bool VyDbBaseLayoutPEImpl::overallViewportMissing(const VyRxObject* layout) const {
  const VyDbObjectId id = layoutPERead(layout).overallViewportId;
  return id.isNull() || id.isErased();
}

VyResult VyDbBaseLayoutPEImpl::geometricExtents(const VyRxObject* layout,
                                                VyGeExtents3d& extents) const {
  const VyDbObjectId blockId = layoutPERead(layout).blockTableRecordId;
  VySmartPtr<VyDbObject> object = blockId.openOrThrow(kVyDbForRead);
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get());
  if (!block)
    vyrxThrowNotThatKindOfClass(object.get(), VyDbBlockTableRecord::desc());
  return block->geomExtents(extents);
}

bool VyDbBaseLayoutPEImpl::useStandardScale(const VyRxObject* layout) const {
  return layoutPERead(layout).useStandardScale;
}

void VyDbBaseLayoutPEImpl::standardScale(const VyRxObject* layout, double& value) const {
  value = layoutPERead(layout).stdScale;
}

void VyDbBaseLayoutPEImpl::customPrintScale(const VyRxObject* layout, double& numerator,
                                            double& denominator) const {
  const VyDbLayoutData data = layoutPERead(layout);
  numerator = data.customNumerator;
  denominator = data.customDenominator;
}

int32_t VyDbBaseLayoutPEImpl::plotType(const VyRxObject* layout) const {
  return layoutPERead(layout).plotType;
}

VyString VyDbBaseLayoutPEImpl::plotViewName(const VyRxObject* layout) const {
  return layoutPERead(layout).plotViewName;
}

void VyDbBaseLayoutPEImpl::plotWindowArea(const VyRxObject* layout, double& xmin, double& ymin,
                                          double& xmax, double& ymax) const {
  const VyDbLayoutData data = layoutPERead(layout);
  xmin = data.windowXMin;
  ymin = data.windowYMin;
  xmax = data.windowXMax;
  ymax = data.windowYMax;
}

void VyDbBaseLayoutPEImpl::plotOrigin(const VyRxObject* layout, double& x, double& y) const {
  const VyDbLayoutData data = layoutPERead(layout);
  x = data.originX;
  y = data.originY;
}

void VyDbBaseLayoutPEImpl::paperSize(const VyRxObject* layout, double& width,
                                     double& height) const {
  plotPaperSize(layout, width, height);
}

int32_t VyDbBaseLayoutPEImpl::plotPaperUnits(const VyRxObject* layout) const {
  return layoutPERead(layout).plotPaperUnits;
}

VyDbObjectId VyDbBaseLayoutPEImpl::blockTableRecordId(const VyRxObject* layout) const {
  return layoutPERead(layout).blockTableRecordId;
}

bool VyDbBaseLayoutPEImpl::paperLinetypeScaling(const VyRxObject* layout) const {
  return (layoutPERead(layout).layoutFlags & 1) != 0;
}

bool VyDbBaseLayoutPEImpl::layoutExtents(const VyRxObject* layout, VyGePoint3d& minimum,
                                         VyGePoint3d& maximum) const {
  const VyDbLayoutData data = layoutPERead(layout);
  if (layoutPEIsModel(layout, data)) {
    const VyDbDatabase* db = VyDbObject::cast(layout)->database();
    minimum = db->getEXTMIN();
    maximum = db->getEXTMAX();
  } else {
    minimum = data.extentsMin;
    maximum = data.extentsMax;
  }
  return minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z;
}

VyResult VyDbBaseLayoutPEImpl::standardScaleType(const VyRxObject* layout, int32_t& value) const {
  value = layoutPERead(layout).stdScaleType;
  return eOk;
}

// ---- Setters ----------------------------------------------------------------------------------------

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotConfigurationName(VyRxObject* layout,
                                                                 const VyString& name) const {
  const VyString copy = name;
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setPlotConfigurationName(layout, copy);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotLayoutFlags(VyRxObject* layout,
                                                           int16_t flags) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setPlotLayoutFlags(layout, flags); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotPaperMargins(VyRxObject* layout, double left,
                                                            double bottom, double right,
                                                            double top) const {
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setPlotPaperMargins(layout, left, bottom, right, top);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotPaperSize(VyRxObject* layout, double width,
                                                         double height) const {
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setPlotPaperSize(layout, width, height);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setCanonicalMediaName(VyRxObject* layout,
                                                              const VyString& name) const {
  const VyString copy = name;
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setCanonicalMediaName(layout, copy);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotOrigin(VyRxObject* layout, double x,
                                                      double y) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setPlotOrigin(layout, x, y); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotPaperUnits(VyRxObject* layout,
                                                          int32_t units) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setPlotPaperUnits(layout, units); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotRotation(VyRxObject* layout,
                                                        int32_t rotation) const {
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setPlotRotation(layout, rotation);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotType(VyRxObject* layout, int32_t type) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setPlotType(layout, type); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotWindowArea(VyRxObject* layout, double xmin,
                                                          double ymin, double xmax,
                                                          double ymax) const {
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setPlotWindowArea(layout, xmin, ymin, xmax, ymax);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setPlotViewId(VyRxObject* layout,
                                                      const VyDbObjectId& viewId) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setPlotViewId(layout, viewId); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setCustomPrintScale(VyRxObject* layout, double numerator,
                                                            double denominator) const {
  // Not reopened: the setter's own write check decides.
  return layoutPEForward(layout, false, [&](VyDbSetPlotSettingsPE* s) {
    return s->setCustomPrintScale(layout, numerator, denominator);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setCurrentStyleSheet(VyRxObject* layout,
                                                             const VyString& name) const {
  const VyString copy = name;
  return layoutPEForward(layout, true, [&](VyDbSetPlotSettingsPE* s) {
    return s->setCurrentStyleSheet(layout, copy);
  });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setStdScaleType(VyRxObject* layout, int32_t type) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setStdScaleType(layout, type); });
}

VyResult VyDbSetBasePlotSettingsPEImpl::setStdScale(VyRxObject* layout, double factor) const {
  return layoutPEForward(layout, true,
                         [&](VyDbSetPlotSettingsPE* s) { return s->setStdScale(layout, factor); });
}
