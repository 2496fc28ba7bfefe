#pragma once
// A linetype: an entry of the linetype table that entities and layers name for their dash
// pattern. It holds a description, an alignment code, a pattern length and up to 127 dashes; a
// dash may carry a shape of a shape-file text style or a text.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyRxObject.h"

class VyDbLinetypeTableRecordImpl;
class VyDbAuditInfo;
class VyGeVector2d;
class VyGiDrawableTraits;

class VyDbLinetypeTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbLinetypeTableRecord" (DXF name "LTYPE") at DWG fixed type 57.
  VY_RX_DECLARE_MEMBERS(VyDbLinetypeTableRecord);

  // The most dashes a linetype holds.
  static constexpr int32_t kMaxDashes = 127;
  // Element flags of a dash.
  enum : int16_t { kDashUcsOriented = 0x1, kDashText = 0x2, kDashShape = 0x4, kDashFlag8 = 0x8 };

  // No description, alignment 'A', no dashes, pattern length 0 (computed from the dashes);
  // open for write, not resident.
  VyDbLinetypeTableRecord();
  ~VyDbLinetypeTableRecord() override;

  // Getters require the record open for read (61), setters open for write (62); an index
  // outside 0..numDashes()-1 throws 28 "Invalid index".
  VyString comments() const;
  void setComments(const VyString& text);
  bool isScaledToFit() const;
  void setIsScaledToFit(bool scaledToFit);
  // The stored length while it is valid; otherwise the sum of the absolute dash lengths, which
  // is then stored.
  double patternLength() const;
  // A length whose absolute value is 1e-10 or less means: compute it from the dashes.
  void setPatternLength(double length);

  int32_t numDashes() const;
  // 5 "Invalid input" outside 0..127; every dash, kept or new, becomes the empty dash.
  void setNumDashes(int32_t count);
  double dashLengthAt(int32_t index) const;
  void setDashLengthAt(int32_t index, double length);
  VyDbObjectId shapeStyleAt(int32_t index) const;
  void setShapeStyleAt(int32_t index, const VyDbObjectId& id);
  // The number only while the dash holds a shape, else 0.
  int16_t shapeNumberAt(int32_t index) const;
  // Stores the number and makes the dash a shape dash (not a text dash).
  void setShapeNumberAt(int32_t index, int16_t number);
  VyGeVector2d shapeOffsetAt(int32_t index) const;
  void setShapeOffsetAt(int32_t index, const VyGeVector2d& offset);
  double shapeScaleAt(int32_t index) const;
  void setShapeScaleAt(int32_t index, double scale);
  double shapeRotationAt(int32_t index) const;
  void setShapeRotationAt(int32_t index, double rotation);
  bool shapeIsUcsOrientedAt(int32_t index) const;
  void setShapeIsUcsOrientedAt(int32_t index, bool ucsOriented);
  void setShapeFlag8At(int32_t index, bool on);
  // The raw element flags of a dash.
  int16_t dashFlagsAt(int32_t index) const;
  VyString textAt(int32_t index) const;
  // A non-empty text makes the dash a text dash (not a shape dash); an empty one clears the text
  // flag.
  void setTextAt(int32_t index, const VyString& text);

  // The file forms.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  // The record base's audits, then the dash count, the element flags, the pattern length of a
  // continuous linetype and the description.
  void audit(VyDbAuditInfo* audit) override;

  VyDbLinetypeTableRecordImpl* linetypeImpl() const;

protected:
  // The continuous, by-layer and by-block linetypes are refused with 116 "Object can't be erased".
  VyResult subErase(bool erasing) override;
  // 0x80000 continuous, 0x20000 by block, 0x40000 by layer; otherwise, for linetype traits,
  // 0x100000 when scaled to fit.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
};

// The protocol extension through which a module may take over the drawing attributes of
// linetypes. Nothing attaches one here, so the linetype's own attributes always apply.
class VyDbDgnLSPE : public VyRxObject {
public:
  // Created as "VyDbDgnLSPE"; a second creation throws 313, removing it when absent 255.
  VY_RX_DECLARE_MEMBERS(VyDbDgnLSPE);
  // True when the extension set the flags itself.
  virtual bool setAttributes(const VyDbLinetypeTableRecord* linetype, uint32_t& flags,
                             VyGiDrawableTraits* traits) const;
};

// The block of a round trip of the element flags through an older format: count + 1, then each
// dash's flags, as little-endian 32-bit integers.
VyArray<uint8_t> vyDbLinetypeFlagsBlock(const VyDbLinetypeTableRecord* linetype);
// Gives the dashes their flags back from such a block: with n the first integer, at most n - 1
// integers, never more than the dashes or the integers the block holds. The number of dashes
// set.
int32_t vyDbLinetypeApplyFlagsBlock(VyDbLinetypeTableRecord* linetype,
                                    const VyArray<uint8_t>& block);
