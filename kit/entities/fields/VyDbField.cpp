// The field object: class record, field code, evaluation state, children, data items and the
// close hook.
#include "kit/entities/fields/VyDbField.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <charconv>
#include <string>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/entities/fields/VyDbFieldImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

const char16_t kFieldTextEvaluator[] = u"_text";
const char16_t kFieldChecksumKey[] = u"ACFD_FIELDTEXT_CHECKSUM";
const char16_t kFieldPropertyIdKey[] = u"ObjectPropertyId";
const char16_t kFieldNoText[] = u"----";

VySmartPtr<VyRxObject> fieldPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbField()), kVyRxObjAttach);
}

VyDbFieldImpl* fieldData(const VyDbField* f) { return static_cast<VyDbFieldImpl*>(f->impl()); }

VyDbFieldImpl* fieldReadable(const VyDbField* f) {
  return static_cast<VyDbFieldImpl*>(f->checkReadable());
}

VyDbFieldImpl* fieldWritable(VyDbField* f) {
  f->checkReadable();
  f->checkWritable();
  return fieldData(f);
}

VyString fieldDecimal(uint64_t n) {
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, n);
  VyString text;
  for (const char* p = buffer; p < r.ptr; ++p)
    text += char16_t(*p);
  return text;
}

// The numeric value of an id in placeholders: its handle, stable for the drawing.
uint64_t fieldIdNumber(const VyDbObjectId& id) { return id.isNull() ? 0 : id.handle().value(); }

VyString fieldPlaceholder(const char16_t* kind, uint64_t n) {
  VyString text(u"%<\\");
  text += kind;
  text += u' ';
  text += fieldDecimal(n);
  text += u">%";
  return text;
}

// Fields nest through their children; a drawing may make a field its own descendant. Beyond
// this depth children are neither expanded nor copied, so a cycle ends instead of recursing on.
// Children shared between several placeholders multiply the work, so one outermost call
// expands (or copies) at most this many children in all.
constexpr int32_t kFieldMaxNesting = 64;
constexpr int32_t kFieldMaxExpansions = 4096;
thread_local int32_t t_fieldNesting = 0;
thread_local int32_t t_fieldExpansions = 0;

struct FieldNestingGuard {
  const bool allowed;
  FieldNestingGuard() : allowed(enter()) {}
  ~FieldNestingGuard() { --t_fieldNesting; }
  FieldNestingGuard(const FieldNestingGuard&) = delete;
  FieldNestingGuard& operator=(const FieldNestingGuard&) = delete;
  // One more child may be expanded within the outermost call.
  static bool takeExpansion() { return ++t_fieldExpansions <= kFieldMaxExpansions; }

private:
  static bool enter() {
    if (t_fieldNesting++ == 0)
      t_fieldExpansions = 0;
    return t_fieldNesting <= kFieldMaxNesting;
  }
};

// Every child placeholder of the text replaced by the child's code in the children's form. The
// text is scanned once, so that a child's code is never searched again for placeholders of the
// parent (a child's unexpanded placeholder stays its own).
VyString fieldSubstituteChildCodes(const VyDbFieldImpl* d, const VyString& text,
                                   uint32_t childFlags) {
  const FieldNestingGuard nesting;
  const uint32_t count = d->m_childFieldIds.length();
  if (!nesting.allowed || count == 0)
    return text;
  // Children in order, as far as the work allows; an erased child (or one beyond the work
  // limit) keeps its placeholder.
  VyArray<VyString> codes;
  VyArray<uint8_t> expanded;
  codes.resize(count);
  expanded.resize(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = d->m_childFieldIds.at(i);
    if (id.isErased())
      continue;
    if (!FieldNestingGuard::takeExpansion())
      break;
    VySmartPtr<VyDbObject> opened = id.openOrThrow(kVyDbForRead);
    VyDbField* child = VyDbField::cast(opened.get());
    if (!child)
      throw VyError(eNotOpenedForRead);
    codes.at(i) = child->getFieldCode(childFlags);
    expanded.at(i) = 1;
  }
  static const char16_t kOpen[] = u"%<\\_FldIdx ";
  constexpr int32_t kOpenLength = 11;
  const char16_t* s = text.c_str();
  const int32_t n = text.length();
  std::u16string out;
  out.reserve(size_t(n));
  int32_t i = 0;
  while (i < n) {
    const int32_t at = text.find(kOpen, i);
    if (at < 0) {
      out.append(s + i, size_t(n - i));
      break;
    }
    out.append(s + i, size_t(at - i));
    // The index: decimal digits, then ">%".
    int32_t k = at + kOpenLength;
    uint64_t index = 0;
    bool digits = false;
    while (k < n && s[k] >= u'0' && s[k] <= u'9' && index <= count) {
      index = index * 10 + uint64_t(s[k] - u'0');
      digits = true;
      ++k;
    }
    const bool closed = digits && k + 1 < n && s[k] == u'>' && s[k + 1] == u'%';
    if (closed && index < count && expanded.at(uint32_t(index))) {
      const VyString& code = codes.at(uint32_t(index));
      out.append(code.c_str(), size_t(code.length()));
      i = k + 2;
    } else {
      out.append(s + at, size_t(kOpenLength));
      i = at + kOpenLength;
    }
  }
  return VyString(out.c_str(), int32_t(out.size()));
}

// The value's text; without the format language, the text of the last evaluation stands in for
// values that need it.
VyString fieldValueText(const VyFieldValue& value, const VyString& cached) {
  try {
    return value.formattedText();
  } catch (const VyError& e) {
    if (e.code() != eNotImplementedYet)
      throw;
    return cached;
  }
}

bool fieldIsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbField, VyDbObject, u"AcDbField", fieldPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::k2004), 0, 1152, u"FIELD",
                           u"ObjectDBX Classes", 384)

// ---- Construction -------------------------------------------------------------------------------

VyDbField::VyDbField() : VyDbObject(new VyDbFieldImpl()) {}

VyDbField::~VyDbField() = default;

VyDbFieldImpl* VyDbField::fieldImpl() const { return fieldData(this); }

// ---- The implementation's steps -----------------------------------------------------------------

void VyDbFieldImpl::compile(VyDbField*) {
  // No field engine is part of this build, so no evaluator is found for any code.
  m_evaluationStatus = VyDbField::kEvaluatorNotFound;
}

void VyDbFieldImpl::extractFormat() {
  const int32_t f = m_fieldCode.find(u"\\f");
  if (f < 0)
    return;
  const int32_t a = m_fieldCode.find(u'"', f + 1);
  if (a < 0)
    return;
  const char16_t* s = m_fieldCode.c_str();
  const int32_t n = m_fieldCode.length();
  for (int32_t b = a + 1; b < n; ++b) {
    if (s[b] == u'"' && s[b - 1] != u'\\') {
      m_format = m_fieldCode.mid(a + 1, b - a - 1);
      return;
    }
  }
}

void VyDbFieldImpl::ensurePrecisionFormat(VyDbField*) {
  if (m_format.isEmpty() && m_fieldCode.find(u"\\f") >= 0)
    extractFormat();
  if (m_value.flags() & VyFieldValue::kFlagTextFinal)
    return;
  VyString format = m_format;
  const int32_t type = m_value.dataType();
  const bool real = type == VyFieldValue::kTypeDouble || type == VyFieldValue::kTypePoint2d ||
                    type == VyFieldValue::kTypePoint3d;
  if (real && format.find(u"%pr") < 0 && m_pDatabase) {
    format += u"%pr";
    format += fieldDecimal(
        uint64_t(m_value.unitType() == 2 ? m_pDatabase->getAUPREC() : m_pDatabase->getLUPREC()));
  }
  m_value.setFormat(format);
}

void VyDbFieldImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  // Asking the evaluator for its formatted text needs the field engine, which is not built: the
  // cached text stays as it is.
  if (vyDbFieldObjectKeptForOlderSave(object, version))
    VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
}

int64_t VyDbFieldImpl::findData(const VyString& key) const {
  for (uint32_t i = 0; i < m_dataSet.length(); ++i)
    if (m_dataSet.at(i).key.compare(key) == 0)
      return int64_t(i);
  return -1;
}

// ---- Field code ---------------------------------------------------------------------------------

VyString VyDbField::getFieldCode(uint32_t flags) const {
  VyDbFieldImpl* d = fieldReadable(this);
  uint32_t own = flags;
  uint32_t childFlags = flags;
  if (flags & kForExpression) {
    childFlags = (flags & ~uint32_t(kForExpression)) | kObjectReference;
    own &= ~uint32_t(kObjectReference);
  } else if ((flags & kEvaluatedChildren) && !(flags & kObjectReference)) {
    childFlags = (flags & ~uint32_t(kEvaluatedChildren)) | kEvaluatedText;
  }
  if (d->m_evaluatorId.compare(kFieldTextEvaluator) == 0)
    return fieldSubstituteChildCodes(d, d->m_fieldCode, childFlags);

  VyString result;
  if (own & kEvaluatedText) {
    switch (d->m_evaluationStatus) {
    case kNotYetEvaluated:
    case kSuccess:
      if (own & kEvaluatedPlain) {
        result = fieldValueText(d->m_value, d->m_cachedText);
      } else {
        // No evaluator formats the value here (no field engine): the value's own text.
        if (d->m_value.getFormat().isEmpty())
          d->ensurePrecisionFormat(const_cast<VyDbField*>(this));
        d->m_cachedText = fieldValueText(d->m_value, d->m_cachedText);
        result = d->m_cachedText;
      }
      break;
    case kEvaluatorNotFound:
      result = fieldValueText(d->m_value, d->m_cachedText);
      break;
    default:
      result = d->m_cachedText;
      break;
    }
    if (result.isEmpty())
      result = VyString(kFieldNoText);
  } else if (own & kObjectReference) {
    result = fieldPlaceholder(u"_FldId", fieldIdNumber(d->m_id));
  } else {
    result = d->m_fieldCode;
    if (own & kStripOptions) {
      VyString keyword(u"\\");
      keyword += d->m_evaluatorId;
      keyword += u' ';
      result.replace(keyword.c_str(), u"");
      int32_t cut = result.find(u" \\f ");
      if (cut >= 0)
        result = result.left(cut);
      cut = result.find(u" \\href ");
      if (cut >= 0)
        result = result.left(cut);
      int32_t end = result.length();
      while (end > 0 && fieldIsBlank(result.getAt(end - 1)))
        --end;
      int32_t start = 0;
      while (start < end && fieldIsBlank(result.getAt(start)))
        ++start;
      result = result.mid(start, end - start);
    }
    for (uint32_t i = 0; i < d->m_objectIds.length(); ++i) {
      const uint64_t n = fieldIdNumber(d->m_objectIds.at(i));
      const VyString with =
          (own & (kFieldCode | kForExpression)) ? fieldPlaceholder(u"_ObjId", n) : fieldDecimal(n);
      result.replace(fieldPlaceholder(u"_ObjIdx", i).c_str(), with.c_str());
    }
    result = fieldSubstituteChildCodes(d, result, childFlags);
  }
  if ((own & kAddMarkers) && ((own & kEvaluatedText) || !(own & kForExpression)))
    result = vyDbFieldAddMarkers(result);
  return result;
}

VyResult
VyDbField::setFieldCode(const VyString& code, uint32_t flags,
                        const VyArray<VyDbField*, VyObjectsAllocator<VyDbField*>>* children) {
  VyDbFieldImpl* d = fieldWritable(this);
  d->m_fieldCode = code;
  const bool textField = (flags & kTextField) != 0;
  if (textField)
    d->m_evaluatorId = VyString(kFieldTextEvaluator);
  if (!(flags & kPreserveFields))
    d->m_childFieldIds.setPhysicalLength(0);
  const bool noChildren = !children || children->length() == 0;
  if (!textField && noChildren && !code.isEmpty() && code.getAt(0) == u'\\') {
    const int32_t p = code.find(u"\\f ");
    if (p >= 0) {
      VyString format = code.mid(p + 3);
      if (!format.isEmpty() && format.getAt(0) == u'"')
        format = format.mid(1);
      if (!format.isEmpty() && format.getAt(format.length() - 1) == u'"')
        format = format.left(format.length() - 1);
      d->m_format = format;
      d->m_value.setFormat(format);
    }
  }
  for (uint32_t i = d->m_dataSet.length(); i-- > 0;) {
    if (d->m_dataSet.at(i).key.compare(kFieldPropertyIdKey) != 0)
      d->m_dataSet.removeAt(i);
  }
  if (textField)
    setData(VyString(kFieldChecksumKey), VyFieldValue(0.0));
  if (children) {
    for (uint32_t i = 0; i < children->length(); ++i)
      setField(VyString(), children->at(i));
  }
  d->m_state = kModified;
  d->compile(this);
  return eOk;
}

// ---- Evaluation ---------------------------------------------------------------------------------

VyResult VyDbField::evaluate(int32_t context, VyDbDatabase*, int32_t* found, int32_t*) {
  VyDbFieldImpl* d = fieldWritable(this);
  if (found)
    ++*found;
  if (context != 0 && (context & d->m_evaluationOption) == 0)
    return eOk;
  // No field engine is part of this build: no evaluator is found.
  d->m_evaluationStatus = kEvaluatorNotFound;
  return eOk;
}

uint32_t VyDbField::state() const { return fieldReadable(this)->m_state; }
uint32_t VyDbField::evaluationStatus() const { return fieldReadable(this)->m_evaluationStatus; }
int32_t VyDbField::evaluationErrorCode() const {
  return fieldReadable(this)->m_evaluationErrorCode;
}
VyString VyDbField::evaluationErrorMessage() const {
  return fieldReadable(this)->m_evaluationErrorMessage;
}
int32_t VyDbField::evaluationOption() const { return fieldReadable(this)->m_evaluationOption; }

VyResult VyDbField::setEvaluationOption(int32_t option) {
  VyDbFieldImpl* d = fieldWritable(this);
  if (option > 63)
    return eNotApplicable;
  d->m_evaluationOption = option;
  return eOk;
}

uint32_t VyDbField::filingOption() const { return fieldReadable(this)->m_filingOption; }
void VyDbField::setFilingOption(uint32_t option) { fieldWritable(this)->m_filingOption = option; }

// ---- Value and format ---------------------------------------------------------------------------

VyResult VyDbField::getValue(VyFieldValue& out) const {
  const VyDbFieldImpl* d = fieldReadable(this);
  if (!d->m_value.isValid())
    return eNotApplicable;
  out = d->m_value;
  return eOk;
}

VyString VyDbField::getFormat() {
  VyDbFieldImpl* d = fieldReadable(this);
  if (d->m_format.isEmpty())
    d->extractFormat();
  return d->m_format;
}

void VyDbField::setFormat(const VyString& format) {
  VyDbFieldImpl* d = fieldWritable(this);
  d->m_format = format;
  d->m_value.setFormat(format);
}

VyString VyDbField::getEvaluatorId() const { return fieldReadable(this)->m_evaluatorId; }
void VyDbField::setEvaluatorId(const VyString& id) { fieldWritable(this)->m_evaluatorId = id; }

bool VyDbField::isTextField() const {
  const VyDbFieldImpl* d = fieldReadable(this);
  return d->m_evaluatorId.compare(kFieldTextEvaluator) == 0 && d->m_childFieldIds.length() != 0;
}

VyString VyDbField::cachedText() const { return fieldReadable(this)->m_cachedText; }

// ---- Children and referenced objects ------------------------------------------------------------

uint32_t VyDbField::childCount() const { return fieldReadable(this)->m_childFieldIds.length(); }

VyDbObjectId VyDbField::childId(uint32_t index) const {
  const VyDbFieldImpl* d = fieldReadable(this);
  return index < d->m_childFieldIds.length() ? d->m_childFieldIds.at(index) : VyDbObjectId();
}

VySmartPtr<VyDbField> VyDbField::getChild(uint32_t index, VyDbOpenMode mode) const {
  const VyDbObjectId id = childId(index);
  if (id.isNull() || id.isErased())
    return VySmartPtr<VyDbField>();
  VySmartPtr<VyDbObject> opened = id.openOrThrow(mode);
  VyDbField* child = VyDbField::cast(opened.get());
  return child ? VySmartPtr<VyDbField>(child) : VySmartPtr<VyDbField>();
}

uint32_t VyDbField::objectCount() const { return fieldReadable(this)->m_objectIds.length(); }

VyDbObjectId VyDbField::objectIdAt(uint32_t index) const {
  const VyDbFieldImpl* d = fieldReadable(this);
  if (index >= d->m_objectIds.length())
    throw VyError(eInvalidIndex);
  return d->m_objectIds.at(index);
}

void VyDbField::addObjectId(const VyDbObjectId& id) { fieldWritable(this)->m_objectIds.append(id); }

// ---- Keyed data ---------------------------------------------------------------------------------

VyFieldValue VyDbField::getData(const VyString& key) const {
  const VyDbFieldImpl* d = fieldReadable(this);
  const int64_t at = d->findData(key);
  return at < 0 ? VyFieldValue() : d->m_dataSet.at(uint32_t(at)).value;
}

VyResult VyDbField::setData(const VyString& key, const VyFieldValue& value) {
  VyDbFieldImpl* d = fieldWritable(this);
  const int64_t at = d->findData(key);
  if (!value.isValid()) {
    if (at >= 0)
      d->m_dataSet.removeAt(uint32_t(at));
  } else if (at >= 0) {
    d->m_dataSet.at(uint32_t(at)).value = value;
  } else {
    d->m_dataSet.append(VyDbFieldDataItem{key, value});
  }
  return eOk;
}

uint32_t VyDbField::dataCount() const { return fieldReadable(this)->m_dataSet.length(); }

// ---- Database -----------------------------------------------------------------------------------

VyResult VyDbField::postInDatabase(VyDbDatabase* database) {
  if (!fieldData(this)->m_id.isNull())
    return eAlreadyInDatabase;
  if (!database)
    return eInvalidInput;
  database->registerObject(this);
  return eOk;
}

VyDbObjectId VyDbField::setField(const VyString&, VyDbObject* field) {
  VyDbFieldImpl* d = fieldWritable(this);
  if (!field)
    throw VyError(eInvalidInput);
  VyDbDatabase* db = d->m_pDatabase;
  const bool resident = !d->m_id.isNull();
  if (db && resident && field->impl()->m_id.isNull()) {
    if (VyDbField* child = VyDbField::cast(field))
      child->postInDatabase(db);
    else
      db->registerObject(field);
  }
  const VyDbObjectId fieldId = field->impl()->m_id;
  if (resident && !fieldId.isNull()) {
    d->m_childFieldIds.append(fieldId);
    field->setOwnerId(d->m_id);
  }
  if (db && !fieldId.isNull() && fieldId.database() == db) {
    if (VySmartPtr<VyDbFieldList> list = vyDbOpenFieldList(db, true))
      list->addField(fieldId);
  }
  field->checkReadable();
  return fieldId;
}

VyResult VyDbField::removeField(const VyDbObjectId& fieldId) {
  if (fieldId.isNull())
    return eInvalidInput;
  VyDbFieldImpl* d = fieldWritable(this);
  VySmartPtr<VyDbObject> child = fieldId.openOrThrow(kVyDbForWrite);
  child->setOwnerId(VyDbObjectId());
  child.release();
  uint32_t at = 0;
  if (d->m_childFieldIds.find(fieldId, at))
    d->m_childFieldIds.removeAt(at);
  return eOk;
}

// ---- Close hook ---------------------------------------------------------------------------------

void VyDbField::subClose() {
  VyDbObject::subClose();
  VyDbFieldImpl* d = fieldData(this);
  VyDbDatabase* db = d->m_pDatabase;
  if (!isWriteEnabled() || !isModified() || isUndoing() || isErased())
    return;
  if (db && db->isRecomputeSuppressed())
    return;
  if (db && !d->m_id.isNull() && isNewObject()) {
    if (VySmartPtr<VyDbFieldList> list = vyDbOpenFieldList(db, true))
      list->addField(d->m_id);
  }
  if (!isTextField())
    return;
  const VyString text = getFieldCode(kEvaluatedText);
  d->m_cachedText = text;
  d->m_value.set(text);
  d->m_state = kEvaluated;
  const VyFieldValue checksum(vyTextChecksum(text));
  const int64_t at = d->findData(VyString(kFieldChecksumKey));
  if (at >= 0)
    d->m_dataSet.at(uint32_t(at)).value = checksum;
  else
    d->m_dataSet.append(VyDbFieldDataItem{VyString(kFieldChecksumKey), checksum});

  // The object that shows the field takes the new text at its own close: its owner chain is the
  // "ACAD_FIELD" dictionary, then the extension dictionary, then the object.
  const VyDbObjectId ownerId = getOwnerId();
  if (ownerId.isNull())
    return;
  VySmartPtr<VyDbObject> owner = ownerId.tryOpenObject(kVyDbForRead);
  if (!VyDbDictionary::cast(owner.get()))
    return;
  const VyDbObjectId extDictId = owner->getOwnerId();
  owner.release();
  VySmartPtr<VyDbObject> extDict = extDictId.tryOpenObject(kVyDbForWrite);
  if (!VyDbDictionary::cast(extDict.get()))
    return;
  VySmartPtr<VyDbObject> shown = extDict->getOwnerId().tryOpenObject(kVyDbForWrite);
  if (!shown) {
    extDict->checkWritable();
    return;
  }
  VyRxClass* cls = shown->runtimeClass();
  if (!cls || cls->name().compare(u"AcDbMLeader") != 0)
    shown->checkWritable();
}

// ---- Free functions -----------------------------------------------------------------------------

VyString vyDbFieldAddMarkers(const VyString& text) {
  if (text.length() >= 2 && (text.getAt(0) == u'%' || text.getAt(1) == u'<'))
    return text;
  VyString marked(u"%<");
  marked += text;
  marked += u">%";
  return marked;
}

double vyTextChecksum(const VyString& text) {
  double sum = 0.0;
  const char16_t* s = text.c_str();
  const int32_t n = text.length();
  for (int32_t i = 0; i < n; ++i)
    sum += double(uint16_t(s[i])) * double(i + 1);
  return sum;
}

namespace {

// A copy of the field (no id); a copy that is no field: 63 "Not that kind of class".
VySmartPtr<VyDbField> fieldCopyOf(const VyDbField* field) {
  VySmartPtr<VyRxObject> copy = field->clone();
  VyDbField* f = VyDbField::cast(copy.get());
  if (!f)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbField>(f);
}

} // namespace

void vyDbFieldCopyChildren(const VyDbField* source, VyDbField* newField) {
  const FieldNestingGuard nesting;
  if (!nesting.allowed)
    return;
  const uint32_t n = source->childCount();
  for (uint32_t i = 0; i < n; ++i) {
    VySmartPtr<VyDbField> child = source->getChild(i, kVyDbForWrite);
    if (!child)
      continue;
    if (!FieldNestingGuard::takeExpansion())
      break;
    VySmartPtr<VyDbField> copy = fieldCopyOf(child.get());
    // The copy keeps no child ids of its own: its children are copied into it below.
    fieldData(copy.get())->m_childFieldIds.setPhysicalLength(0);
    newField->setField(VyString(), copy.get());
    vyDbFieldCopyChildren(child.get(), copy.get());
  }
}

VySmartPtr<VyDbField> vyDbFieldCopyAsTextField(const VyDbField* field, VyDbObject* target) {
  if (!field)
    return VySmartPtr<VyDbField>();
  VySmartPtr<VyDbField> copy = fieldCopyOf(field);
  fieldData(copy.get())->m_childFieldIds.setPhysicalLength(0);
  target->setField(VyString(u"TEXT"), copy.get());
  vyDbFieldCopyChildren(field, copy.get());
  return copy;
}
