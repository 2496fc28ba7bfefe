#pragma once
// The implementation record of a single-line text (and, through derivation, of the attribute
// and the attribute definition). Points are held in the object coordinate system of the normal;
// the position and the alignment point share one elevation, that of the point set last.
#include <cstdint>

#include "kit/entities/text/TextStyleRef.h"
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDwgFiler;
class VyDbDxfFiler;
class VyGiTextStyle;
class VyGeMatrix3d;
class VyDbTextObjectContextData;
struct VyDbTextMeasurement;

class VyDbTextImpl : public TextStyleRef<VyDbEntityImpl>, public VyDb2dEntityImpl {
public:
  // Generation flag bits.
  static constexpr uint8_t kMirroredInX = 2;
  static constexpr uint8_t kMirroredInY = 4;
  static constexpr uint8_t kValidGenerationBits = kMirroredInX | kMirroredInY;

  explicit VyDbTextImpl(VyDbText* text);
  ~VyDbTextImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbTextImpl* getImpl(const VyDbText* text);

  // The entity's checks, then height, width factor, oblique angle, style and generation flags.
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;

  // The planar part's thickness serves as the entity's thickness.
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  VyDbText* text() const { return m_pText; }
  // The text as it reads; a multiline attribute answers its contents as single-line text.
  virtual VyString textString() const { return m_text; }
  // Stores the position (OCS) and the elevation (its Z).
  void setPosition(const VyGePoint3d& ocsPoint);
  void setAlignmentPoint(const VyGePoint3d& ocsPoint);
  // "\U+XXXX" escapes are decoded on the way in.
  void setTextString(const VyString& text);
  // Transforms the text's own fields; always 0 (eOk).
  virtual VyResult transformData(const VyGeMatrix3d& matrix, bool mirrorText, bool upsideDown);
  // Whether the record stands for a multiline attribute; a text never does.
  virtual bool isMultilineForm() const { return false; }
  // Transforms every per-scale context data (none are held yet: see the .cpp).
  virtual void transformContextData(VyDbText* text, const VyGeMatrix3d& matrix, bool mirrorText,
                                    bool upsideDown);

  // ---- Annotation scales ----
  // The context data of the drawing's current annotation scale, for an annotative text (one
  // whose context-data manager holds annotation-scale data and whose extended data marks it
  // annotative); null otherwise. Another class there throws the wrong-class error.
  VySmartPtr<VyDbTextObjectContextData> currentContextData(const VyDbText* text) const;
  // Whether the current context data exists and is not the default one: only then its values
  // count instead of the own fields.
  static bool counts(const VyDbTextObjectContextData* data);
  // The scale factors of an annotative text's height: the current context data's and the default
  // one's (1 without one). False when the own height counts unchanged.
  bool heightScales(const VyDbText* text, double& current, double& standard) const;
  // The OCS position or alignment point in force: the current context data's when it counts,
  // else the own field, at the elevation.
  VyGePoint3d effectivePoint(const VyDbText* text, bool alignmentPoint) const;
  double effectiveRotation(const VyDbText* text) const;
  int32_t effectiveHorizontalMode(const VyDbText* text) const;
  // Stores an OCS point: in the current context data when there is one, and in the own field
  // when there is none or it is the default one; the elevation takes the point's Z.
  void storePoint(const VyDbText* text, const VyGePoint3d& ocsPoint, bool alignmentPoint);
  // Loads the text's placement from a context data; the height is rescaled by
  // scale(reference) / scale(data) when both scales read and are not zero.
  void applyContextData(const VyDbTextObjectContextData* data,
                        const VyDbTextObjectContextData* reference);

  // ---- Alignment support ----
  // The working style: the style record's text style with the given oblique angle, text size and
  // X scale, upside down and backward from the generation flags or the style.
  void buildWorkingStyle(VyGiTextStyle& style, double oblique, double textSize,
                         double xScale) const;
  // Measures the whole text at height × factor (see VyDbText::getBoundingPoints).
  void measureText(double heightFactor, VyGePoint3d& minimum, VyGePoint3d& maximum,
                   double& boxHeight, double& boxWidth, double& descent) const;
  // The OCS position and rotation the text is drawn with: for a text whose style changed since
  // its alignment was computed, the adjusted position computed without touching the entity.
  void drawPlacement(VyGePoint3d& ocsPosition, double& rotation, double& height,
                     double& widthFactor) const;

  // ---- Filing parts the attribute entities reuse ----
  // The DXF writer part from the first "AcDbText" marker to group 210.
  void writeDxfTextPart(const VyDbText* text, VyDbDxfFiler* filer) const;
  // The text as a file filer of a release up to 26 stores it: narrowed to the code page of the
  // style's big font, else the drawing's code page.
  VyString textForOlderFile(int32_t version) const;

  // Copies the text data of another text (block-reference explode of attributes), with the
  // other text's annotation-scale data.
  void copyTextDataFrom(const VyDbTextImpl& other);
  // Adds a copy of each annotation-scale data of the other text (same scale, placement and
  // default flag); nothing when the other text has none.
  void copyContextDataFrom(const VyDbTextImpl& other);

  bool isMirroredInX() const { return (m_generationFlags & kMirroredInX) != 0; }
  bool isMirroredInY() const { return (m_generationFlags & kMirroredInY) != 0; }

  VyDbText* m_pText;
  double m_elevation = 0.0;
  double m_height = 0.0;
  double m_rotation = 0.0;
  double m_widthFactor = 1.0;
  double m_oblique = 0.0;
  VyGePoint2d m_position;
  VyGePoint2d m_alignmentPoint;
  VyString m_text;
  uint32_t m_styleRevision = 0;
  uint8_t m_generationFlags = 0;
  uint8_t m_horizontalMode = 0;
  uint8_t m_verticalMode = 0;
};
