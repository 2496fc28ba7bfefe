#pragma once
// An attribute definition ("ATTDEF", class "AcDbAttributeDefinition", fixed type 3): a text entity
// in a block definition that describes a named value each insertion of the block carries: its
// tag, prompt, default value (the text string) and flags. Like an attribute it may carry an
// embedded multiline text.
//
// Getters require the object open for read (61), setters open for write (62).
#include <cstdint>

#include "kit/entities/text/VyDbText.h"

class VyDbAttributeDefinitionImpl;
class VyDbMText;

class VyDbAttributeDefinition : public VyDbText {
public:
  // Registered as "AcDbAttributeDefinition" (DXF "ATTDEF", fixed type 3, parent the text class).
  VY_RX_DECLARE_MEMBERS(VyDbAttributeDefinition);
  // Allocates a definition with its record; one reference.
  static VySmartPtr<VyRxObject> pseudoConstructor();

  // Empty tag and prompt, field length 0, no flags, single-line.
  VyDbAttributeDefinition();
  ~VyDbAttributeDefinition() override;

  virtual bool isConstant() const;
  void setConstant(bool on);

  // The text entity's operation; a multiline definition's contents follow the new string.
  void setTextString(const VyString& text) override;

  VyString tag() const;
  void setTag(const VyString& tag);
  VyString prompt() const;
  void setPrompt(const VyString& prompt);
  bool isInvisible() const;
  void setInvisible(bool on);
  bool isVerifiable() const;
  void setVerifiable(bool on);
  bool isPreset() const;
  void setPreset(bool on);
  bool lockPositionInBlock() const;
  void setLockPositionInBlock(bool on);
  int16_t fieldLength() const;
  void setFieldLength(int16_t length);

  // ---- Multiline form ----
  bool isMTextAttributeDefinition() const;
  VySmartPtr<VyDbMText> getMTextAttributeDefinition() const;
  // Replaces the embedded multiline text (null makes the definition single-line).
  void setMTextAttributeDefinition(VyDbMText* mtext);
  // Rebuilds the embedded multiline text from the single-line data (creating it when needed).
  void updateMTextAttributeDefinition();
  // true: single-line to multiline (nothing when already multiline); false: multiline to
  // single-line (nothing when single-line).
  void convertIntoMTextAttributeDefinition(bool toMultiline);

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  VyDbAttributeDefinitionImpl* definitionImpl() const;

protected:
  explicit VyDbAttributeDefinition(VyDbAttributeDefinitionImpl* impl);

  void subClose() override;
  // A definition in a block definition is invisible, except a constant one that ATTMODE shows.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  // In a layout (or without an owner) the tag is drawn; in a block definition the value of a
  // constant definition that ATTMODE shows, and nothing for any other.
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
};
