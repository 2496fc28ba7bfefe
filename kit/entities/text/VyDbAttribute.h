#pragma once
// An attribute ("ATTRIB", class "AcDbAttribute", fixed type 2): the value of a named block
// attribute, a single-line text owned by a block reference. It may instead carry an embedded
// multiline text (a multiline attribute); the single-line data stays the master for position,
// height, rotation, style, alignment and the text string, and the multiline text is kept in step
// with it.
//
// Getters require the object open for read (61), setters open for write (62).
#include <cstdint>

#include "kit/entities/text/VyDbText.h"

class VyDbAttributeImpl;
class VyDbAttributeDefinition;
class VyDbMText;
class VyGeMatrix3d;

// Attribute flag bits.
enum VyDbAttributeFlag : uint8_t {
  kVyDbAttributeInvisible = 0x01,
  kVyDbAttributeConstant = 0x02,
  kVyDbAttributeVerifiable = 0x04,
  kVyDbAttributePreset = 0x08,
  kVyDbAttributeLockPosition = 0x10
};

class VyDbAttribute : public VyDbText {
public:
  // Registered as "AcDbAttribute" (DXF "ATTRIB", fixed type 2, parent the text class).
  VY_RX_DECLARE_MEMBERS(VyDbAttribute);
  // Allocates an attribute with its record; one reference.
  static VySmartPtr<VyRxObject> pseudoConstructor();

  // Empty tag, field length 0, no flags, single-line.
  VyDbAttribute();
  ~VyDbAttribute() override;

  virtual bool isInvisible() const;
  // Fills the attribute from its definition and places it by the block transform.
  virtual void setAttributeFromBlock(const VyDbAttributeDefinition* definition,
                                     const VyGeMatrix3d& blockTransform);

  // The text entity's operation; a multiline attribute's contents follow the new string.
  void setTextString(const VyString& text) override;
  // The text string as it reads and draws: for a multiline attribute its contents converted to
  // single-line text (paragraph breaks kept).
  VyString displayTextString() const;

  VyString tag() const;
  // Stored unchanged (no validation, no upper-casing).
  void setTag(const VyString& tag);
  void setInvisible(bool on);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  bool lockPositionInBlock() const;
  void setLockPositionInBlock(bool on);
  int16_t fieldLength() const;
  void setFieldLength(int16_t length);

  // ---- Multiline form ----
  bool isMTextAttribute() const;
  // A new reference to the embedded multiline text; null when single-line.
  VySmartPtr<VyDbMText> getMTextAttribute() const;
  // Replaces the embedded multiline text (null makes the attribute single-line); the same object
  // again changes nothing. The attribute takes one reference.
  void setMTextAttribute(VyDbMText* mtext);
  // Rebuilds the embedded multiline text from the single-line data (creating it when needed).
  void updateMTextAttribute();

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  VyDbAttributeImpl* attributeImpl() const;

protected:
  // The record reads the entity's common groups of a release-12 record through the attribute.
  friend class VyDbAttributeImpl;
  explicit VyDbAttribute(VyDbAttributeImpl* impl);

  void subClose() override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
};

// ---- Conversions between the single-line and the multiline encodings ----
// Single-line text ("%%U" underline, "%%O" overline toggles) to multiline contents: the first
// toggle opens a group ("{\L" or "{\O"), each toggle keeps its own state ("\L"/"\l",
// "\O"/"\o"), and the group closes ("}") when both are off again or at the end of the text.
// "%%u" and "%%o" are copied unchanged.
VyString vyDbAttributeTextToMTextContents(const VyString& text);
// Multiline contents to single-line text with the same underlined and overlined runs: a group
// end restores the toggles of its start, and every line starts without toggles. keepParagraphs
// writes "\P" for each paragraph break; fieldMode copies "\P" unchanged and writes the closing
// toggles right at each group end. Argument codes are dropped, stacks become lines of their own.
VyString vyDbAttributeMTextContentsToText(const VyString& contents, bool keepParagraphs,
                                          bool fieldMode);
// The multiline contents with a leading width code brought in step with the width factor: an
// existing leading "\W...;" is removed and, when the factor differs from 1 by more than 1e-10,
// "\W<factor with 5 decimals>;" is put in front. changed tells whether the text changed.
VyString vyDbAttributeSyncWidthCode(const VyString& contents, double widthFactor, bool& changed);
// The multiline attachment (1..9) for single-line alignment modes.
int32_t vyDbAttributeAttachmentFor(int32_t horizontalMode, int32_t verticalMode);
// Multiline contents to a single-line string: "\P", "\L" and "\O" removed, unescaped braces
// dropped, "\\", "\{" and "\}" unescaped.
VyString vyDbAttributeFlattenMTextContents(const VyString& contents);
