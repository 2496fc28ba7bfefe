#pragma once
// The multiline text entity ("MTEXT", class "AcDbMText", fixed type 44): a block of formatted text
// (contents with inline format codes) laid out in a frame given by an insertion point, a plane
// normal, a text direction, a reference width, a defined height and an attachment point, with
// paragraph settings, an optional background fill or text frame and column settings.
//
// Getters require the object open for read (61), setters open for write (62). Scale-dependent
// properties read and write the current annotation context data when the entity is annotative.
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbMTextImpl;
class VyDbMTextObjectContextData;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyCmColor;
class VyGeMatrix3d;
class VyGePlane;

class VyDbMText : public VyDbEntity {
public:
  // Registered as "AcDbMText" (DXF "MTEXT", fixed type 44).
  VY_RX_DECLARE_MEMBERS(VyDbMText);
  // Allocates a multiline text with its record; one reference.
  static VySmartPtr<VyRxObject> pseudoConstructor();
  // A checked cast: null for null; an object of another class throws 63 "Not that kind of class".
  static VySmartPtr<VyDbMText> checkedCast(VyRxObject* object);

  enum AttachmentPoint : int32_t {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };
  enum FlowDirection : int32_t { kLtoR = 1, kTtoB = 3, kByStyle = 5 };
  enum ColumnType : int32_t { kNoColumns = 0, kStaticColumns = 1, kDynamicColumns = 2 };
  enum LineSpacingStyle : int32_t { kAtLeast = 1, kExactly = 2 };

  // Inline format codes for callers that build contents.
  static const char16_t* const overlineOn;
  static const char16_t* const overlineOff;
  static const char16_t* const underlineOn;
  static const char16_t* const underlineOff;
  static const char16_t* const strikethroughOn;
  static const char16_t* const strikethroughOff;
  static const char16_t* const heightChange;
  static const char16_t* const widthChange;
  static const char16_t* const obliqueChange;
  static const char16_t* const trackChange;
  static const char16_t* const paragraph;
  static const char16_t* const lineBreak;
  static const char16_t* const stackStart;
  static const char16_t* const alignChange;
  static const char16_t* const blockBegin;
  static const char16_t* const blockEnd;

  // A new multiline text: text height 0, no style, entity colour None (index 257).
  VyDbMText();
  ~VyDbMText() override;

  // ---- Frame ----
  VyGePoint3d location() const;
  void setLocation(const VyGePoint3d& location);
  VyGeVector3d normal() const;
  // 5 for a vector not longer than 1e-10; stored normalized.
  void setNormal(const VyGeVector3d& normal);
  VyGeVector3d direction() const;
  // 5 for a zero vector; stored normalized.
  void setDirection(const VyGeVector3d& direction);
  // The direction's angle in the plane of the normal, in [0, 2π).
  double rotation() const;
  void setRotation(double angle);
  // The total column width while columns are on, else the reference width.
  double width() const;
  // Values not above 1e-10 are stored as 0; no effect on the own data while columns are on.
  void setWidth(double width);
  double definedHeight() const;
  void setDefinedHeight(double height);
  double textHeight() const;
  // 5 for a height not above 0 (before the write check).
  void setTextHeight(double height);
  VyDbObjectId textStyle() const;
  void setTextStyle(const VyDbObjectId& styleId);
  int32_t attachment() const;
  // 5 outside 1..9.
  void setAttachment(int32_t attachment);
  // 0 left, 1 centre, 2 right.
  int32_t horizontalMode() const;
  // 4 for another value.
  void setHorizontalMode(int32_t mode);
  // 1 bottom, 2 middle, 3 top.
  int32_t verticalMode() const;
  // 4 for another value.
  void setVerticalMode(int32_t mode);
  int32_t flowDirection() const;
  // 5 unless 1, 3 or 5.
  void setFlowDirection(int32_t direction);

  // ---- Contents ----
  VyString contents() const;
  // Decodes "\U+XXXX" escapes, drops the "TEXT" field; answers the length in UTF-16 units.
  int32_t setContents(const VyString& text);
  // Fields: after the object's own attach, a plain-text field ("_text" with children) gives the
  // contents its evaluated text.
  VyDbObjectId setField(const VyString& propertyName, VyDbObject* field) override;
  // The contents without format codes.
  VyString text() const;

  // ---- Paragraph settings ----
  int32_t lineSpacingStyle() const;
  // 5 unless 1 or 2.
  void setLineSpacingStyle(int32_t style);
  double lineSpacingFactor() const;
  // 5 outside 0.25..4.0.
  void setLineSpacingFactor(double factor);

  // ---- Background and frame ----
  bool backgroundFillOn() const;
  void setBackgroundFill(bool on);
  VyCmColor backgroundFillColor() const;
  void setBackgroundFillColor(const VyCmColor& color);
  bool useBackgroundColor() const;
  void setUseBackgroundColor(bool on);
  double backgroundScaleFactor() const;
  // 1.0..5.0, or -1.1, -2.2, -1.25, -2.5 (within 1e-10); anything else 5.
  void setBackgroundScaleFactor(double factor);
  uint32_t backgroundTransparency() const;
  void setBackgroundTransparency(uint32_t transparency);
  bool showBorders() const;
  void setShowBorders(bool on);

  // ---- Columns ----
  int32_t columnType() const;
  void setColumnType(int32_t type);
  void setDynamicColumns(double columnWidth, double gutter, bool autoHeight);
  void setStaticColumns(double columnWidth, double gutter, int32_t count);
  bool columnAutoHeight() const;
  // 4 unless the column type is 2.
  void setColumnAutoHeight(bool on);
  int32_t columnCount() const;
  // 5 outside 1..100; 4 without columns.
  void setColumnCount(int32_t count);
  double columnWidth() const;
  // 5 not above 1e-10; 4 without columns.
  void setColumnWidth(double width);
  double columnGutterWidth() const;
  // 5 below 0; 4 without columns.
  void setColumnGutterWidth(double gutter);
  bool columnFlowReversed() const;
  // 4 without columns.
  void setColumnFlowReversed(bool on);
  // The height of a column; 28 outside the heights.
  double columnHeight(int32_t index) const;
  // 28 outside the heights.
  void setColumnHeight(int32_t index, double height);

  // ---- Annotation scaling ----
  // The entity's annotation marker and context data (the text height then scales).
  bool isAnnotative() const;
  // The current context data when the entity is annotative and has one; 63 when it is of another
  // class.
  VySmartPtr<VyDbMTextObjectContextData> currentContextData() const;

  // ---- Layout results ----
  double actualHeight() const;
  double actualWidth() const;

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // ---- Entity services ----
  bool isPlanar() const override { return true; }
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  // The plane-to-world matrix of the normal.
  void coordinateSystem(VyGeMatrix3d& matrix) const override;
  void getEcs(VyGeMatrix3d& matrix) const { coordinateSystem(matrix); }
  void setDatabaseDefaultsHook(VyDbDatabase* database, bool doSubents) override;
  void audit(VyDbAuditInfo* audit) override;

  VyDbMTextImpl* mtextImpl() const;

protected:
  friend class VyDbMTextImpl;
  explicit VyDbMText(VyDbMTextImpl* impl);

  void subClose() override;
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  VyResult subExplode(VyRxObjectPtrArray& entities) const override;
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;
};
