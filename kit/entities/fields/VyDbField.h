#pragma once
// A field: a text the drawing computes. It keeps the field code, the id of the evaluator
// that computes it, its last value and the text shown for it, the state of the last evaluation,
// the child fields it owns, the objects its code refers to and keyed data of the evaluators.
// Fields hang off the objects that show them ("ACAD_FIELD" of their extension dictionary) and
// are listed in the drawing's field list. Evaluators are not part of this build: compiling and
// evaluating report that no evaluator was found.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyDbFieldImpl;
class VyFieldValue;
template <class T, class A> class VyArray;
template <class T> struct VyObjectsAllocator;

class VyDbField : public VyDbObject {
public:
  // Registered as "AcDbField" (DXF name "FIELD", application "ObjectDBX Classes").
  VY_RX_DECLARE_MEMBERS(VyDbField);

  // State bits.
  enum State : uint32_t {
    kInitialized = 1,
    kCompiled = 2,
    kModified = 4,
    kEvaluated = 8,
    kHasCachedValue = 16,
    kHasFormattedString = 32
  };
  // Evaluation status values.
  enum EvalStatus : uint32_t {
    kNotYetEvaluated = 1,
    kSuccess = 2,
    kEvaluatorNotFound = 4,
    kInvalidCode = 8,
    kEvaluationError = 64
  };
  // getFieldCode flags.
  enum FieldCodeFlag : uint32_t {
    kFieldCode = 0x0001,
    kEvaluatedText = 0x0002,
    kEvaluatedChildren = 0x0004,
    kObjectReference = 0x0008,
    kAddMarkers = 0x0010,
    kStripOptions = 0x0040,
    kForExpression = 0x0800,
    kEvaluatedPlain = 0x1000
  };
  // setFieldCode flags.
  enum SetFieldCodeFlag : uint32_t { kPreserveFields = 0x0080, kTextField = 0x0100 };

  // State 4, status 1, no evaluator, no value; open for write, not resident.
  VyDbField();
  ~VyDbField() override;

  // ---- Field code (61 "Not opened for read" / 62 "Not opened for write") ----
  VyString getFieldCode(uint32_t flags) const;
  // Stores the code, keeps or drops the children, attaches the given children (setField with an
  // empty name) and compiles. Answers 0.
  VyResult
  setFieldCode(const VyString& code, uint32_t flags = 0,
               const VyArray<VyDbField*, VyObjectsAllocator<VyDbField*>>* children = nullptr);

  // ---- Evaluation ----
  // Counts the field as found, skips it when the context shares no bit with the evaluation
  // option, else asks the field engine; without one the status becomes 4 and 0 is answered.
  VyResult evaluate(int32_t context, VyDbDatabase* database = nullptr, int32_t* found = nullptr,
                    int32_t* evaluated = nullptr);
  uint32_t state() const;
  uint32_t evaluationStatus() const;
  int32_t evaluationErrorCode() const;
  VyString evaluationErrorMessage() const;
  int32_t evaluationOption() const;
  // 4 "Not applicable" above 63 (nothing stored).
  VyResult setEvaluationOption(int32_t option);
  uint32_t filingOption() const;
  void setFilingOption(uint32_t option);

  // ---- Value and format ----
  // 4 "Not applicable" when the value has no data type.
  VyResult getValue(VyFieldValue& out) const;
  // The format string, taken from the code first when empty.
  VyString getFormat();
  void setFormat(const VyString& format);
  VyString getEvaluatorId() const;
  void setEvaluatorId(const VyString& id);
  // The evaluator id is "_text" and the field has children.
  bool isTextField() const;
  // The text shown after the last evaluation or formatting.
  VyString cachedText() const;

  // ---- Children and referenced objects ----
  uint32_t childCount() const;
  VyDbObjectId childId(uint32_t index) const;
  // Null past the end, for an erased id, or for an object that is no field; an id that does not
  // open throws its open error.
  VySmartPtr<VyDbField> getChild(uint32_t index, VyDbOpenMode mode) const;
  uint32_t objectCount() const;
  VyDbObjectId objectIdAt(uint32_t index) const;
  // Appends an object the code refers to by index (not owned).
  void addObjectId(const VyDbObjectId& id);

  // ---- Keyed data of the evaluators ----
  // A copy of the first item's value; an empty value when there is none.
  VyFieldValue getData(const VyString& key) const;
  // A value with a data type replaces the first item's value or is appended; a value without
  // data type removes the first item with the key. Answers 0.
  VyResult setData(const VyString& key, const VyFieldValue& value);
  uint32_t dataCount() const;

  // ---- Database ----
  // Registers the field as an object without owner; 31 "Already in Database" with an id.
  virtual VyResult postInDatabase(VyDbDatabase* database);

  // A field given to a field becomes its child: resident, appended to the child list, owned by
  // this field and listed in the drawing's field list.
  VyDbObjectId setField(const VyString& propertyName, VyDbObject* field) override;
  // The child loses its owner and leaves the child list.
  VyResult removeField(const VyDbObjectId& fieldId) override;
  using VyDbObject::removeField;

  // ---- Filing ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbFieldImpl* fieldImpl() const;

protected:
  // Lists a new field in the field list; a modified text field takes its evaluated text and
  // tells the object that shows it.
  void subClose() override;
};

// The field's code enclosed in "%<" and ">%", unless it is already (at least two characters, the
// first "%" or the second "<").
VyString vyDbFieldAddMarkers(const VyString& text);
// The sum over the characters of the 16-bit code times the one-based position.
double vyTextChecksum(const VyString& text);
// Copies the field, stores the copy as the target's "TEXT" field and copies the children; null
// for a null field.
VySmartPtr<VyDbField> vyDbFieldCopyAsTextField(const VyDbField* field, VyDbObject* target);
// Copies each child of the source (and its children) into the new field.
void vyDbFieldCopyChildren(const VyDbField* source, VyDbField* newField);
