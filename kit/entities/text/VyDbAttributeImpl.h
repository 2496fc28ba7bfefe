#pragma once
// The implementation records of the attribute and the attribute definition: the attribute data
// on top of the single-line text's record, and the embedded multiline text of the multiline form.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyString.h"

class VyDbAttribute;
class VyDbAttributeDefinition;
class VyDbAuditInfo;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbMText;
class VyGeMatrix3d;

class VyDbAttributeImpl : public VyDbTextImpl {
public:
  // The low four flag bits (invisible, constant, verifiable, preset).
  static constexpr uint8_t kLowFlagMask = 0x0F;
  static constexpr uint8_t kLockPositionBit = 0x10;
  // The size of the fixed annotative data block of a multiline attribute in DWG.
  static constexpr uint32_t kAnnotativeBlockSize = 41;

  explicit VyDbAttributeImpl(VyDbText* text);
  ~VyDbAttributeImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbAttributeImpl* getImpl(const VyDbText* text);

  virtual uint8_t flags() const { return uint8_t(m_attributeFlags & kLowFlagMask); }
  // Replaces the low four bits; the lock bit (and the bits above) stay.
  virtual void setFlags(uint8_t flags) {
    m_attributeFlags = uint8_t((m_attributeFlags & ~kLowFlagMask) | (flags & kLowFlagMask));
  }
  virtual bool isMText() const { return m_pEmbeddedMText != nullptr; }
  // 1 single-line, 2 multiline attribute (the definition answers 4 for its multiline form).
  virtual int32_t attributeType() const { return isMText() ? 2 : 1; }
  bool isMultilineForm() const override { return isMText(); }

  bool flagBit(uint8_t bit) const { return (m_attributeFlags & bit) != 0; }
  void setFlagBit(uint8_t bit, bool on) {
    m_attributeFlags = on ? uint8_t(m_attributeFlags | bit) : uint8_t(m_attributeFlags & ~bit);
  }

  // ---- The embedded multiline text ----
  VyDbMText* embeddedMText() const { return m_pEmbeddedMText; }
  // Brings the embedded multiline text along with a transform the single-line part took. A
  // resident attribute updates it at close, so only a mirror is applied here, and the single-line
  // alignment follows the mirrored text.
  VyResult transformEmbeddedMText(const VyGeMatrix3d& matrix, bool resident);
  // Holds the multiline text (one reference added); the previous one is released. The same
  // object again changes nothing.
  void setEmbeddedMText(VyDbMText* mtext);
  void releaseEmbeddedMText();
  // A new multiline text held as the embedded one (the previous one released).
  VyDbMText* createEmbeddedMText();
  // Brings the multiline text in step with the single-line data, creating it when none is held.
  // entity is the attribute or definition this record belongs to.
  void updateMText(VyDbText* entity);
  // The single-line form of the multiline contents (paragraph breaks kept, field mode off); the
  // stored text string when single-line.
  VyString displayTextString() const;
  VyString textString() const override { return displayTextString(); }

  // ---- Filing parts (after the text part) ----
  // The DWG attribute part. A failed read of the embedded multiline text releases it (the
  // attribute stays single-line) and passes the failure on.
  void readDwgAttributePart(VyDbText* entity, VyDbDwgFiler* filer);
  void writeDwgAttributePart(const VyDbText* entity, VyDbDwgFiler* filer) const;
  // The DXF items after the subclass part that both classes share: type, 72, alignment point and
  // the embedded object.
  void writeDxfMultilineItems(const VyDbText* entity, VyDbDxfFiler* filer) const;
  // Reads the embedded object when the filer stands at one (file and group-list filers only).
  void readDxfEmbeddedObject(VyDbText* entity, VyDbDxfFiler* filer);
  // The text groups of a release-12 record (the vertical mode goes in 74, not 73).
  void writeDxfR12TextPart(VyDbDxfFiler* filer) const;
  // The release-12 reader shared by both classes; isAttribute selects the attribute's rules.
  void readDxfR12(VyDbText* entity, VyDbDxfFiler* filer, bool isAttribute);

  // The annotative decomposition runs for attributes only when it is switched on.
  void annotativeDecomposition(VyDbObject* object, bool on) override {
    if (on)
      VyDbTextImpl::annotativeDecomposition(object, on);
  }

  // ---- Steps around older formats ----
  // The lock flag from the "AcDbAttr" extended data of an older file; the data is removed. A
  // damaged chain is removed and reported for this object (to the audit information when there
  // is one, else as a host warning) and the load goes on.
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType, int32_t version,
                                    VyDbAuditInfo* audit) override;
  void restoreLockFromXData(VyDbObject* object, int32_t version, VyDbAuditInfo* audit);

  VyGePoint3d m_firstLinePosition;
  VyString m_tag;
  VyDbMText* m_pEmbeddedMText = nullptr;
  int16_t m_fieldLength = 0;
  uint8_t m_classVersion = 0;
  VyDbObjectId m_annotationAppId;
  bool m_bComposedFromRoundTrip = false;
  uint8_t m_attributeFlags = 0;
};

class VyDbAttributeDefinitionImpl : public VyDbAttributeImpl {
public:
  explicit VyDbAttributeDefinitionImpl(VyDbText* text);
  ~VyDbAttributeDefinitionImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbAttributeDefinitionImpl* getImpl(const VyDbText* text);

  int32_t attributeType() const override { return isMText() ? 4 : 1; }

  VyString m_prompt;
  uint8_t m_definitionClassVersion = 0;
};
