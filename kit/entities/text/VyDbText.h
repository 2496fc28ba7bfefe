#pragma once
// A single-line text ("TEXT", class "AcDbText", fixed type 1): one line of characters placed at a
// point of a plane and drawn with the fonts of a text style. Points are stored in the object
// coordinate system (OCS) of the normal and handed out in world coordinates. Which of the two
// points (insertion or alignment) decides the placement depends on the alignment modes: for any
// mode other than left/baseline the alignment point is the one the user gives and the insertion
// point is recomputed from it (adjustAlignment).
//
// The attribute and attribute definition derive from this class and from its implementation
// record (VyDbTextImpl.h).
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbTextImpl;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyDbDatabase;
class VyGePlane;
class VyGePoint3d;
class VyGeVector3d;
class VyGeMatrix3d;

// Horizontal alignment modes.
enum VyDbTextHorzMode : int32_t {
  kVyDbTextLeft = 0,
  kVyDbTextCenter = 1,
  kVyDbTextRight = 2,
  kVyDbTextAlign = 3,
  kVyDbTextMid = 4,
  kVyDbTextFit = 5
};
// Vertical alignment modes.
enum VyDbTextVertMode : int32_t {
  kVyDbTextBase = 0,
  kVyDbTextBottom = 1,
  kVyDbTextVertMid = 2,
  kVyDbTextTop = 3
};

class VyDbText : public VyDbEntity {
public:
  // Registered as "AcDbText" (DXF "TEXT", fixed type 1).
  VY_RX_DECLARE_MEMBERS(VyDbText);

  // Height 0, width factor 1, normal (0, 0, 1), empty text, left/baseline, no style.
  VyDbText();
  // A text with position, text, style, height and rotation.
  VyDbText(const VyGePoint3d& position, const VyString& text,
           const VyDbObjectId& style = VyDbObjectId(), double height = 0.0, double rotation = 0.0);
  ~VyDbText() override;

  // ---- Properties (getters 61 unless open for read, setters 62 unless open for write) ----
  // World coordinates; the current annotation-scale context data first when it counts.
  VyGePoint3d position() const;
  void setPosition(const VyGePoint3d& position);
  VyGePoint3d alignmentPoint() const;
  void setAlignmentPoint(const VyGePoint3d& point);
  VyGeVector3d normal() const;
  // 5 "Invalid input" for a vector not longer than 1e-10 (nothing changes).
  void setNormal(const VyGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);
  // Radians in (-π, π]; magnitudes above 85 degrees throw 5.
  double oblique() const;
  void setOblique(double angle);
  // A value above 1e16 is stored as 0.
  double rotation() const;
  void setRotation(double angle);
  // Annotative texts answer the height of the current annotation scale.
  double height() const;
  // 5 for a height not greater than 0.
  virtual void setHeight(double height);
  double widthFactor() const;
  void setWidthFactor(double factor);
  bool isMirroredInX() const;
  void mirrorInX(bool mirror);
  bool isMirroredInY() const;
  void mirrorInY(bool mirror);
  VyDbTextHorzMode horizontalMode() const;
  void setHorizontalMode(VyDbTextHorzMode mode);
  VyDbTextVertMode verticalMode() const;
  void setVerticalMode(VyDbTextVertMode mode);
  // Left/baseline, and middle (4) with any vertical mode.
  bool isDefaultAlignment() const;
  VyString textString() const;
  // "\U+XXXX" escapes are decoded; a "TEXT" field of the entity is removed.
  virtual void setTextString(const VyString& text);
  // Fields: after the object's own attach, a plain-text field ("_text" with children) gives the
  // text its evaluated text; before the object's own removal, such a field leaves its evaluated
  // text behind.
  VyDbObjectId setField(const VyString& propertyName, VyDbObject* field) override;
  VyResult removeField(const VyDbObjectId& fieldId) override;
  using VyDbObject::removeField;
  // Resolves a null style to the first live text style of the drawing first.
  VyDbObjectId textStyle() const;
  virtual void setTextStyle(const VyDbObjectId& styleId);

  // ---- Alignment and geometry ----
  // Recomputes the insertion point (or, for aligned and fit text, the rotation, height or width
  // factor) from the alignment point. 122 "No Database" (thrown) when neither the argument nor
  // the entity has a database; invalid modes do nothing. Measuring needs the text's fonts.
  virtual void adjustAlignment(const VyDbDatabase* database = nullptr);
  // The four corners of the text box in world coordinates: upper left, upper right, lower left,
  // lower right.
  void getBoundingPoints(VyGePoint3dArray& points) const;

  bool isPlanar() const override { return true; }
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  void setDatabaseDefaultsHook(VyDbDatabase* database, bool doSubents) override;

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  VyDbTextImpl* textImpl() const;

protected:
  explicit VyDbText(VyDbTextImpl* impl);

  // Recomputes the alignment of a modified text and takes a "TEXT" field's evaluated text.
  void subClose() override;

  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;
  // Draws the string in the text's place, size and style (the text string itself in worldDraw).
  void drawString(VyGiWorldDraw* worldDraw, const VyString& text) const;

  // 137 "Cannot transform by non-uniform scaling matrix" (nothing changed) for a matrix whose
  // axes are not of equal length and perpendicular.
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;
};
