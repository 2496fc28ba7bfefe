#pragma once
// The drawing context a vectorization runs under: which database is drawn, how drawables are
// opened by id, the display settings, and how text and shapes are vectorized and measured. The
// interface's own answers are the neutral ones of a context without a drawing behind it; hosts
// derive from it and answer from their database.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyString;
class VyGiDrawable;
class VyGiGeometry;
// The sink that receives vectorized text: the conveyor geometry of the caller.
class VyGiConveyorGeometry;
class VyGiCommonDraw;
class VyGiTextStyle;
class VyGePoint3d;
class VyGeVector3d;
class VyPsPlotStyleData;
// A drawing database as the drawing interfaces see it: any runtime object, which drawing code
// converts to the database class it knows.
using VyDbBaseDatabase = VyRxObject;
class VyDbStub;

class VyGiContext : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiContext);

  // The database being drawn (null).
  virtual VyDbBaseDatabase* database() const;
  // Opens a drawable by object id (null).
  virtual VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const;
  virtual uint32_t hostOptions() const;
  virtual double linetypeScale() const;
  virtual void defaultTextStyle(VyGiTextStyle& style) const;

  // Text and shape vectorization (nothing without a drawing).
  virtual void drawShapeToGeometry(VyGiConveyorGeometry* sink, const VyGePoint3d& position,
                                   const VyGeVector3d& u, const VyGeVector3d& v,
                                   int32_t shapeNumber, const VyGiTextStyle* style,
                                   const VyGeVector3d* extrusion) const;
  virtual void drawShapeToDraw(VyGiCommonDraw* draw, VyGePoint3d* endPosition, int32_t shapeNumber,
                               const VyGiTextStyle* style) const;
  // length -1: up to the terminating zero.
  virtual void drawTextToGeometry(VyGiConveyorGeometry* sink, const VyGePoint3d& position,
                                  const VyGeVector3d& u, const VyGeVector3d& v,
                                  const char16_t* chars, int32_t length, bool raw,
                                  const VyGiTextStyle* style, const VyGeVector3d* extrusion) const;
  virtual void drawPlainText(VyGiCommonDraw* draw, const VyGePoint3d& position, double height,
                             int64_t reserved1, int64_t reserved2, const VyString& text) const;
  virtual void drawTextToDraw(VyGiCommonDraw* draw, VyGePoint3d* endPosition, const char16_t* chars,
                              int32_t length, const VyGiTextStyle* style, uint32_t flags) const;
  virtual void textExtents(const VyGiTextStyle& style, const char16_t* chars, int32_t length,
                           uint32_t flags, VyGePoint3d& minimum, VyGePoint3d& maximum,
                           VyGePoint3d* endPosition) const;
  virtual void shapeExtents(const VyGiTextStyle& style, int32_t shapeNumber, VyGePoint3d& minimum,
                            VyGePoint3d& maximum) const;

  // Display settings.
  virtual uint32_t circleZoomPercent(VyDbStub* viewportId) const;
  // Plot output mode.
  virtual bool isPlotGeneration() const;
  virtual uint32_t paletteBackground() const;
  virtual bool hostTextOption() const;
  virtual uint32_t numberOfIsolines() const;
  virtual bool fillMode() const;
  virtual bool quickTextMode() const;
  virtual uint32_t textQuality() const;
  virtual uint32_t imageQuality() const;
  // Fading percent for the fading type 0, 1 or 2.
  virtual uint32_t fadingIntensity(uint32_t fadingType) const;
  virtual uint32_t secondaryFading(uint32_t fadingType) const;
  virtual uint32_t fadingMode(uint32_t value) const;
  virtual uint32_t hasDrawableData(VyDbStub* id) const;
  virtual uint32_t isModelDocumentationEntity(uint32_t a, uint32_t b, uint32_t c) const;
  virtual bool textOutlineHint() const;
  // True when the host asks the drawing to stop.
  virtual bool isReservedMode() const;
  // 0 none, 1 colour-dependent, 2 named.
  virtual uint32_t plotStyleType() const;
  virtual void plotStyleById(VyDbStub* plotStyleNameId, VyPsPlotStyleData& data) const;
  // penIndex counts from 1.
  virtual void plotStyleByIndex(int32_t penIndex, VyPsPlotStyleData& data) const;

  // Object ids.
  virtual VyDbStub* idForHandle(uint64_t handle) const;
  virtual uint64_t handleOfId(VyDbStub* id) const;
  virtual VyDbBaseDatabase* databaseOfId(VyDbStub* id) const;
  virtual VyDbStub* ownerOfId(VyDbStub* id) const;
  // database null: the context's own.
  virtual VyDbStub* materialIdByName(VyDbBaseDatabase* database, const VyString& name) const;
  // idForHandle of the handle the pointer points to; null for a null pointer.
  virtual VyDbStub* idForHandleInDatabase(VyDbBaseDatabase* database, const uint64_t* handle) const;

  virtual uint32_t displayOptionBits() const;
  // A new section-geometry manager (the vectorization core's class), or null.
  virtual VySmartPtr<VyRxObject> sectionGeometryManager() const;
  virtual uint32_t hostDisplayOption() const;
  virtual bool xrefPropertiesOverride() const;
  virtual bool isSpecialPlotMode() const;
};

// A context with no drawing behind it: every operation answers the neutral value of VyGiContext
// itself, whatever T (a VyGiContext) would answer. Wrap it for lifetime (VyStaticRxObject or
// VyRxObjectImpl).
template <class T = VyGiContext> class VyGiDummyContext : public T {
public:
  VyDbBaseDatabase* database() const override { return nullptr; }
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const override {
    return VyGiContext::openDrawable(id);
  }
  uint32_t hostOptions() const override { return VyGiContext::hostOptions(); }
  double linetypeScale() const override { return VyGiContext::linetypeScale(); }
  void defaultTextStyle(VyGiTextStyle&) const override {}
  void drawShapeToGeometry(VyGiConveyorGeometry*, const VyGePoint3d&, const VyGeVector3d&,
                           const VyGeVector3d&, int32_t, const VyGiTextStyle*,
                           const VyGeVector3d*) const override {}
  void drawShapeToDraw(VyGiCommonDraw*, VyGePoint3d*, int32_t,
                       const VyGiTextStyle*) const override {}
  void drawTextToGeometry(VyGiConveyorGeometry*, const VyGePoint3d&, const VyGeVector3d&,
                          const VyGeVector3d&, const char16_t*, int32_t, bool, const VyGiTextStyle*,
                          const VyGeVector3d*) const override {}
  void drawPlainText(VyGiCommonDraw*, const VyGePoint3d&, double, int64_t, int64_t,
                     const VyString&) const override {}
  void drawTextToDraw(VyGiCommonDraw*, VyGePoint3d*, const char16_t*, int32_t, const VyGiTextStyle*,
                      uint32_t) const override {}
  void textExtents(const VyGiTextStyle&, const char16_t*, int32_t, uint32_t, VyGePoint3d&,
                   VyGePoint3d&, VyGePoint3d*) const override {}
  void shapeExtents(const VyGiTextStyle&, int32_t, VyGePoint3d&, VyGePoint3d&) const override {}
  uint32_t circleZoomPercent(VyDbStub* id) const override {
    return VyGiContext::circleZoomPercent(id);
  }
  bool isPlotGeneration() const override { return VyGiContext::isPlotGeneration(); }
  uint32_t paletteBackground() const override { return VyGiContext::paletteBackground(); }
  bool hostTextOption() const override { return VyGiContext::hostTextOption(); }
  uint32_t numberOfIsolines() const override { return VyGiContext::numberOfIsolines(); }
  bool fillMode() const override { return VyGiContext::fillMode(); }
  bool quickTextMode() const override { return VyGiContext::quickTextMode(); }
  uint32_t textQuality() const override { return VyGiContext::textQuality(); }
  uint32_t imageQuality() const override { return VyGiContext::imageQuality(); }
  uint32_t fadingIntensity(uint32_t t) const override { return VyGiContext::fadingIntensity(t); }
  uint32_t secondaryFading(uint32_t t) const override { return VyGiContext::secondaryFading(t); }
  uint32_t fadingMode(uint32_t v) const override { return VyGiContext::fadingMode(v); }
  uint32_t hasDrawableData(VyDbStub* id) const override { return VyGiContext::hasDrawableData(id); }
  uint32_t isModelDocumentationEntity(uint32_t a, uint32_t b, uint32_t c) const override {
    return VyGiContext::isModelDocumentationEntity(a, b, c);
  }
  bool textOutlineHint() const override { return VyGiContext::textOutlineHint(); }
  bool isReservedMode() const override { return VyGiContext::isReservedMode(); }
  uint32_t plotStyleType() const override { return VyGiContext::plotStyleType(); }
  void plotStyleById(VyDbStub*, VyPsPlotStyleData&) const override {}
  void plotStyleByIndex(int32_t, VyPsPlotStyleData&) const override {}
  VyDbStub* idForHandle(uint64_t) const override { return nullptr; }
  uint64_t handleOfId(VyDbStub*) const override { return 0; }
  VyDbBaseDatabase* databaseOfId(VyDbStub*) const override { return nullptr; }
  VyDbStub* ownerOfId(VyDbStub*) const override { return nullptr; }
  VyDbStub* materialIdByName(VyDbBaseDatabase*, const VyString&) const override { return nullptr; }
  VyDbStub* idForHandleInDatabase(VyDbBaseDatabase* db, const uint64_t* handle) const override {
    return VyGiContext::idForHandleInDatabase(db, handle);
  }
  uint32_t displayOptionBits() const override { return VyGiContext::displayOptionBits(); }
  VySmartPtr<VyRxObject> sectionGeometryManager() const override {
    return VyGiContext::sectionGeometryManager();
  }
  uint32_t hostDisplayOption() const override { return VyGiContext::hostDisplayOption(); }
  bool xrefPropertiesOverride() const override { return VyGiContext::xrefPropertiesOverride(); }
  bool isSpecialPlotMode() const override { return VyGiContext::isSpecialPlotMode(); }
};

// The process-wide dummy context (not counted); it stands in where no context is given.
VyGiContext* vyGiDummyContext();
