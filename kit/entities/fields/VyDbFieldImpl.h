#pragma once
// The data record of a field.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/entities/fields/VyFieldValue.h"
#include "kit/runtime/VyString.h"

class VyDbField;

struct VyDbFieldDataItem {
  VyString key;
  VyFieldValue value;
};

class VyDbFieldImpl : public VyDbObjectImpl {
public:
  VyString m_evaluatorId;
  VyString m_fieldCode;
  VyArray<VyDbObjectId> m_childFieldIds;
  VyArray<VyDbObjectId> m_objectIds;
  VyString m_format;
  int32_t m_evaluationOption = 0;
  uint32_t m_filingOption = 0;
  uint32_t m_state = 4;
  uint32_t m_evaluationStatus = 1;
  int32_t m_evaluationErrorCode = 0;
  VyString m_evaluationErrorMessage;
  VyFieldValue m_value;
  VyString m_valueKey = VyString(u"ACFD_FIELD_VALUE");
  VyString m_cachedText;
  VyArray<VyDbFieldDataItem> m_dataSet;

  // Finds, initializes and compiles the evaluator. Without a field engine no evaluator is found:
  // the status becomes 4.
  void compile(VyDbField* field);
  // Takes the format string from the code: the quoted text after "\f".
  void extractFormat();
  // The value's format for its text: the field's format, with the drawing's precision for reals
  // and points.
  void ensurePrecisionFormat(VyDbField* field);
  // Older formats: from release 13 with round-trip data kept (or after 2000) the object's own
  // step; otherwise the field leaves its owner dictionary, since those files have no fields.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  // Index of the first data item with the key (exact comparison), -1 when none.
  int64_t findData(const VyString& key) const;
};
