#pragma once
// The per-annotation-scale data of a single-line text ("AcDbTextObjectContextData") and of an
// attribute or attribute definition ("AcDbMTextAttributeObjectContextData"): the placement that
// differs between the scales an annotative text is shown at. Points are in the object coordinate
// system of the text's normal. The records live in the entity's context-data manager and, in a
// drawing, as objects of their own in the entity's extension dictionary.
#include <cstdint>

#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyDbMTextObjectContextData;
class VyDbText;
class VyDbTextObjectContextDataImpl;

class VyDbTextObjectContextData : public VyDbAnnotScaleObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTextObjectContextData);
  VyDbTextObjectContextData();
  ~VyDbTextObjectContextData() override;

  VyGePoint2d position() const;
  void setPosition(const VyGePoint2d& position);
  VyGePoint2d alignmentPoint() const;
  void setAlignmentPoint(const VyGePoint2d& point);
  double rotation() const;
  void setRotation(double angle);
  int32_t horizontalMode() const;
  void setHorizontalMode(int32_t mode);

  // Takes the text's own placement (position, alignment point, rotation, horizontal mode).
  void copyFromText(const VyDbText* text);

  // After the common part: horizontal mode, rotation, position, alignment point.
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;
  // After the common groups: 70 horizontal mode, 50 rotation, 10 position, 11 alignment point.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // Same class: the ordinary object copy. A single-line text: its placement. Anything else:
  // nothing. The common part (version, default flag, scale) never changes here.
  void copyFrom(const VyRxObject* other) override;

protected:
  explicit VyDbTextObjectContextData(VyDbTextObjectContextDataImpl* impl);
};

// The data of an attribute or attribute definition. A multiline attribute carries the data of
// its multiline text as well ("embedded" data, filed inside this record).
class VyDbMTextAttributeObjectContextData : public VyDbTextObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbMTextAttributeObjectContextData);
  VyDbMTextAttributeObjectContextData();
  ~VyDbMTextAttributeObjectContextData() override;

  // Needs no open mode; null for a single-line attribute.
  VySmartPtr<VyDbMTextObjectContextData> embeddedMTextData() const;
  // Write guard first.
  void setEmbeddedMTextData(VyDbMTextObjectContextData* data);

  // The own step, then the embedded data's with the same context.
  void setContext(VyDbObjectContext* context) override;

  // The text fields, a has-embedded-data bit and, when set, the embedded record's whole DWG
  // form. The bit is only set when the embedded data have a context.
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;
  // The text groups, 290 and, with embedded data, group 101 and the embedded record's groups.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // Same class: the ordinary object copy. An attribute (else an attribute definition): its
  // placement; a multiline one also fills the embedded data from its multiline text.
  void copyFrom(const VyRxObject* other) override;
};
