#pragma once
// The data part of a linetype record.
#include <cstdint>
#include <vector>

#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/runtime/VyString.h"

class VyDbLinetypeTableRecord;

// One dash of a pattern.
struct VyDbLinetypeDash {
  double length = 0.0;
  double shapeScale = 0.0;
  double shapeRotation = 0.0;
  int16_t flags = 0;
  // The shape number; while a DWG file is read, the text's position in the text area.
  int16_t shapeNumber = 0;
  VyGeVector2d offset;
  VyString text;
  VyDbObjectId shapeStyleId;
};

class VyDbLinetypeTableRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  // The linetype flag that marks the stored pattern length valid.
  static constexpr uint32_t kPatternLengthValid = 4;
  static constexpr uint8_t kAlignNormal = 'A';
  static constexpr uint8_t kAlignScaled = 'S';

  VyDbLinetypeTableRecordImpl();
  ~VyDbLinetypeTableRecordImpl() override;

  static VyDbLinetypeTableRecordImpl* getImpl(const VyDbLinetypeTableRecord* linetype);

  // The pattern length rule: the stored value while valid, else the sum of the absolute dash
  // lengths (stored, and marked valid).
  double patternLength();
  // The value the rule gives without storing it.
  double patternLengthValue() const;
  void setPatternLength(double length);

  // Renaming the continuous, by-layer or by-block record to another name throws 5.
  void setName(VyDbSymbolTableRecord* record, const VyString& name) override;
  // Shape-file styles of the dashes that depend on an external reference follow the linetype.
  void setXrefBlockIdFromName(const VyDbSymbolTable* blockTable) override;
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  VyString m_description;
  uint8_t m_alignment = kAlignNormal;
  uint32_t m_linetypeFlags = kPatternLengthValid;
  double m_patternLength = 0.0;
  std::vector<VyDbLinetypeDash> m_dashes;
};

// The continuous, by-layer and by-block linetypes of the database (null ids where absent).
struct VyDbLinetypeSpecialIds {
  VyDbObjectId continuous;
  VyDbObjectId byLayer;
  VyDbObjectId byBlock;
};
VyDbLinetypeSpecialIds vyDbLinetypeSpecialIds(VyDbDatabase* db);
