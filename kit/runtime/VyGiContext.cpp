#include "kit/runtime/VyGiContext.h"

#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyGiContext, VyRxObject, nullptr)

VyDbBaseDatabase* VyGiContext::database() const { return nullptr; }
VySmartPtr<VyGiDrawable> VyGiContext::openDrawable(VyDbStub*) const {
  return VySmartPtr<VyGiDrawable>();
}
uint32_t VyGiContext::hostOptions() const { return 0; }
double VyGiContext::linetypeScale() const { return 1.0; }
void VyGiContext::defaultTextStyle(VyGiTextStyle&) const {}
void VyGiContext::drawShapeToGeometry(VyGiConveyorGeometry*, const VyGePoint3d&,
                                      const VyGeVector3d&, const VyGeVector3d&, int32_t,
                                      const VyGiTextStyle*, const VyGeVector3d*) const {}
void VyGiContext::drawShapeToDraw(VyGiCommonDraw*, VyGePoint3d*, int32_t,
                                  const VyGiTextStyle*) const {}
void VyGiContext::drawTextToGeometry(VyGiConveyorGeometry*, const VyGePoint3d&, const VyGeVector3d&,
                                     const VyGeVector3d&, const char16_t*, int32_t, bool,
                                     const VyGiTextStyle*, const VyGeVector3d*) const {}
void VyGiContext::drawPlainText(VyGiCommonDraw*, const VyGePoint3d&, double, int64_t, int64_t,
                                const VyString&) const {}
void VyGiContext::drawTextToDraw(VyGiCommonDraw*, VyGePoint3d*, const char16_t*, int32_t,
                                 const VyGiTextStyle*, uint32_t) const {}
void VyGiContext::textExtents(const VyGiTextStyle&, const char16_t*, int32_t, uint32_t,
                              VyGePoint3d&, VyGePoint3d&, VyGePoint3d*) const {}
void VyGiContext::shapeExtents(const VyGiTextStyle&, int32_t, VyGePoint3d&, VyGePoint3d&) const {}
uint32_t VyGiContext::circleZoomPercent(VyDbStub*) const { return 100; }
bool VyGiContext::isPlotGeneration() const { return false; }
uint32_t VyGiContext::paletteBackground() const { return 0; }
bool VyGiContext::hostTextOption() const { return true; }
uint32_t VyGiContext::numberOfIsolines() const { return 4; }
bool VyGiContext::fillMode() const { return true; }
bool VyGiContext::quickTextMode() const { return false; }
uint32_t VyGiContext::textQuality() const { return 50; }
uint32_t VyGiContext::imageQuality() const { return 1; }
uint32_t VyGiContext::fadingIntensity(uint32_t fadingType) const {
  return fadingType == 2 ? 70 : 50;
}
uint32_t VyGiContext::secondaryFading(uint32_t fadingType) const {
  return fadingType == 1 ? 50 : 0;
}
uint32_t VyGiContext::fadingMode(uint32_t value) const { return value ? 2 : 1; }
uint32_t VyGiContext::hasDrawableData(VyDbStub*) const { return 0; }
uint32_t VyGiContext::isModelDocumentationEntity(uint32_t, uint32_t, uint32_t) const { return 0; }
bool VyGiContext::textOutlineHint() const { return false; }
bool VyGiContext::isReservedMode() const { return false; }
uint32_t VyGiContext::plotStyleType() const { return 0; }
void VyGiContext::plotStyleById(VyDbStub*, VyPsPlotStyleData&) const {}
void VyGiContext::plotStyleByIndex(int32_t, VyPsPlotStyleData&) const {}
VyDbStub* VyGiContext::idForHandle(uint64_t) const { return nullptr; }
uint64_t VyGiContext::handleOfId(VyDbStub*) const { return 0; }
VyDbBaseDatabase* VyGiContext::databaseOfId(VyDbStub*) const { return nullptr; }
VyDbStub* VyGiContext::ownerOfId(VyDbStub*) const { return nullptr; }
VyDbStub* VyGiContext::materialIdByName(VyDbBaseDatabase*, const VyString&) const {
  return nullptr;
}
VyDbStub* VyGiContext::idForHandleInDatabase(VyDbBaseDatabase*, const uint64_t* handle) const {
  return handle ? idForHandle(*handle) : nullptr;
}
uint32_t VyGiContext::displayOptionBits() const { return 0; }
VySmartPtr<VyRxObject> VyGiContext::sectionGeometryManager() const {
  return VySmartPtr<VyRxObject>();
}
uint32_t VyGiContext::hostDisplayOption() const { return 0; }
bool VyGiContext::xrefPropertiesOverride() const { return false; }
bool VyGiContext::isSpecialPlotMode() const { return false; }

VyGiContext* vyGiDummyContext() {
  static VyStaticRxObject<VyGiDummyContext<VyGiContext>> dummy;
  return &dummy;
}
