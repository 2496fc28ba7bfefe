// The field object: defaults and accessors, the forms of its code, text fields with children,
// children attached and detached, and the stored forms of the field and its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/entities/fields/VyFieldValue.h"
#include "tests/kit/entities/FieldTestSupport.h"

namespace {

class FieldObjectTest : public FieldTestFixture {};

TEST_F(FieldObjectTest, NewFieldStateAndAccessors) {
  VySmartPtr<VyDbField> f = newField();
  EXPECT_EQ(f->state(), uint32_t(VyDbField::kModified));
  EXPECT_EQ(f->evaluationStatus(), uint32_t(VyDbField::kNotYetEvaluated));
  EXPECT_TRUE(f->getEvaluatorId().isEmpty());
  VyFieldValue value;
  EXPECT_EQ(f->getValue(value), eNotApplicable);
  // No value and no text yet.
  EXPECT_EQ(f->getFieldCode(VyDbField::kEvaluatedText).compare(u"----"), 0);

  EXPECT_EQ(f->setEvaluationOption(64), eNotApplicable);
  EXPECT_EQ(f->evaluationOption(), 0);
  EXPECT_EQ(f->setEvaluationOption(63), eOk);
  EXPECT_EQ(f->evaluationOption(), 63);

  // Data items: replaced in place, removed by a value without data type, keys exact.
  f->setData(VyString(u"Key"), VyFieldValue(int32_t(1)));
  f->setData(VyString(u"Other"), VyFieldValue(VyString(u"x")));
  f->setData(VyString(u"Key"), VyFieldValue(int32_t(2)));
  EXPECT_EQ(f->dataCount(), 2u);
  int32_t n = 0;
  EXPECT_TRUE(f->getData(VyString(u"Key")).get(n));
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(f->getData(VyString(u"key")).isValid());
  f->setData(VyString(u"Key"), VyFieldValue());
  EXPECT_EQ(f->dataCount(), 1u);
  EXPECT_FALSE(f->getData(VyString(u"Key")).isValid());
}

TEST_F(FieldObjectTest, EvaluationCountsSkipsByOptionAndFindsNoEvaluator) {
  VySmartPtr<VyDbField> f = newField();
  f->setFieldCode(VyString(u"\\AcVar Date"));
  // No field engine: compiling finds no evaluator.
  EXPECT_EQ(f->evaluationStatus(), uint32_t(VyDbField::kEvaluatorNotFound));
  f->fieldImpl()->m_evaluationStatus = VyDbField::kNotYetEvaluated;
  int32_t found = 0;
  // Option 0 skips every non-zero context, but the field still counts as found.
  EXPECT_EQ(f->evaluate(16, nullptr, &found), eOk);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(f->evaluationStatus(), uint32_t(VyDbField::kNotYetEvaluated));
  // Context 0 evaluates whatever the option is.
  EXPECT_EQ(f->evaluate(0, nullptr, &found), eOk);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(f->evaluationStatus(), uint32_t(VyDbField::kEvaluatorNotFound));

  // Changes need the field open for write.
  const VyDbObjectId id = m_db->registerObject(f.get());
  f.release();
  VySmartPtr<VyDbField> read = openField(id, kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { read->evaluate(0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { read->setFieldCode(VyString(u"x")); }), eNotOpenedForWrite);
}

TEST_F(FieldObjectTest, CodeFormsAndFormatString) {
  VySmartPtr<VyDbField> f = newField();
  const VyString code(u"\\AcVar Date \\f \"M/d/yyyy\"");
  f->setFieldCode(code);
  f->setEvaluatorId(VyString(u"AcVar"));
  EXPECT_EQ(f->getFormat().compare(u"M/d/yyyy"), 0);
  struct Case {
    uint32_t flags;
    const char16_t* expected;
  };
  const Case cases[] = {
      {0, u"\\AcVar Date \\f \"M/d/yyyy\""},
      {VyDbField::kStripOptions, u"Date"},
      {VyDbField::kAddMarkers, u"%<\\AcVar Date \\f \"M/d/yyyy\">%"},
      // Inside a formula the code gets no markers.
      {VyDbField::kAddMarkers | VyDbField::kForExpression, u"\\AcVar Date \\f \"M/d/yyyy\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f->getFieldCode(c.flags).toUtf8(), VyString(c.expected).toUtf8()) << c.flags;

  // A code that already carries markers is left as it is.
  struct MarkerCase {
    const char16_t* text;
    const char16_t* expected;
  };
  const MarkerCase markers[] = {
      {u"%<\\AcVar Date>%", u"%<\\AcVar Date>%"},
      {u"a<b", u"a<b"},
      {u"x", u"%<x>%"},
      {u"", u"%<>%"},
  };
  for (const MarkerCase& m : markers)
    EXPECT_EQ(vyDbFieldAddMarkers(VyString(m.text)).toUtf8(), VyString(m.expected).toUtf8());
  EXPECT_EQ(vyTextChecksum(VyString(u"abc")), 590.0);

  // Object placeholders: the bare number, or the id placeholder for the raw code.
  const VyDbObjectId target = m_db->registerObject(newField().get());
  VySmartPtr<VyDbField> g = newField();
  g->setFieldCode(VyString(u"\\AcObjProp Object(%<\\_ObjIdx 0>%).Length"));
  g->addObjectId(target);
  const std::string n = std::to_string(target.handle().value());
  EXPECT_EQ(g->getFieldCode(0).toUtf8(), "\\AcObjProp Object(" + n + ").Length");
  EXPECT_EQ(g->getFieldCode(VyDbField::kFieldCode).toUtf8(),
            "\\AcObjProp Object(%<\\_ObjId " + n + ">%).Length");
}

TEST_F(FieldObjectTest, TextFieldShowsItsChildrensText) {
  const VyDbObjectId first = addNumberField(42);
  const VyDbObjectId second = addNumberField(7);
  VySmartPtr<VyDbField> parent = newField();
  const VyDbObjectId parentId = m_db->registerObject(parent.get());
  {
    VySmartPtr<VyDbField> a = openField(first, kVyDbForWrite);
    VySmartPtr<VyDbField> b = openField(second, kVyDbForWrite);
    VyArray<VyDbField*> children;
    children.append(a.get());
    children.append(b.get());
    parent->setFieldCode(VyString(u"W %<\\_FldIdx 0>% x %<\\_FldIdx 1>% mm"), VyDbField::kTextField,
                         &children);
  }
  ASSERT_TRUE(parent->isTextField());
  ASSERT_EQ(parent->childCount(), 2u);
  EXPECT_EQ(parent->childId(0), first);
  EXPECT_EQ(first.stub()->ownerId(), parentId);
  EXPECT_EQ(second.stub()->ownerId(), parentId);
  EXPECT_EQ(parent->getFieldCode(VyDbField::kEvaluatedText).toUtf8(), "W 42 x 7 mm");
  // Each child's text gets the markers; the text field's own result never does.
  EXPECT_EQ(parent->getFieldCode(VyDbField::kEvaluatedText | VyDbField::kAddMarkers).toUtf8(),
            "W %<42>% x %<7>% mm");
  EXPECT_EQ(listedFields(), (std::vector<VyDbObjectId>{first, second}));

  // An erased child keeps its placeholder.
  openField(second, kVyDbForWrite)->erase();
  EXPECT_EQ(parent->getFieldCode(VyDbField::kEvaluatedText).toUtf8(), "W 42 x %<\\_FldIdx 1>% mm");

  // Closing the modified text field stores its text, value and checksum.
  parent.release();
  VySmartPtr<VyDbField> closed = openField(parentId, kVyDbForRead);
  EXPECT_EQ(closed->state(), uint32_t(VyDbField::kEvaluated));
  EXPECT_EQ(closed->cachedText().toUtf8(), "W 42 x %<\\_FldIdx 1>% mm");
  double checksum = 0.0;
  EXPECT_TRUE(closed->getData(VyString(u"ACFD_FIELDTEXT_CHECKSUM")).get(checksum));
  EXPECT_EQ(checksum, vyTextChecksum(closed->cachedText()));
}

TEST_F(FieldObjectTest, FieldThatIsItsOwnChildEndsInsteadOfRecursing) {
  VySmartPtr<VyDbField> f = newField();
  const VyDbObjectId id = m_db->registerObject(f.get());
  f->setFieldCode(VyString(u"A%<\\_FldIdx 0>%"), VyDbField::kTextField);
  f->fieldImpl()->m_childFieldIds.append(id);
  f.release();
  VySmartPtr<VyDbField> read = openField(id, kVyDbForRead);
  const std::string text = read->getFieldCode(VyDbField::kEvaluatedText).toUtf8();
  // Its own "A", one more per level of the nesting limit, then the placeholder stays.
  EXPECT_EQ(text.find_first_not_of('A'), 65u);
  EXPECT_EQ(text.substr(65), "%<\\_FldIdx 0>%");
  read.release();

  // Two placeholders of itself would double the work at every level: the work is bounded.
  VySmartPtr<VyDbField> twice = newField();
  const VyDbObjectId twiceId = m_db->registerObject(twice.get());
  twice->setFieldCode(VyString(u"(%<\\_FldIdx 0>%,%<\\_FldIdx 1>%)"), VyDbField::kTextField);
  twice->fieldImpl()->m_childFieldIds.append(twiceId);
  twice->fieldImpl()->m_childFieldIds.append(twiceId);
  twice.release();
  const std::string wide =
      openField(twiceId, kVyDbForRead)->getFieldCode(VyDbField::kEvaluatedText).toUtf8();
  EXPECT_NE(wide.find("%<\\_FldIdx"), std::string::npos);
  EXPECT_LT(wide.size(), 200000u);
}

TEST_F(FieldObjectTest, ChildThatIsNoFieldIsRefused) {
  VySmartPtr<DbObjTestObject> other = DbObjTestObject::make();
  const VyDbObjectId otherId = m_db->registerObject(other.get());
  other.release();
  VySmartPtr<VyDbField> f = newField();
  f->setFieldCode(VyString(u"x %<\\_FldIdx 0>%"), VyDbField::kTextField);
  f->fieldImpl()->m_childFieldIds.append(otherId);
  EXPECT_TRUE(f->getChild(0, kVyDbForRead).isNull());
  EXPECT_TRUE(f->getChild(1, kVyDbForRead).isNull());
  EXPECT_EQ(dbObjTestErrorCode([&] { f->getFieldCode(VyDbField::kEvaluatedText); }),
            eNotOpenedForRead);
}

TEST_F(FieldObjectTest, ChildGivenToAFieldAndTakenBack) {
  const VyDbObjectId parentId = m_db->registerObject(newField().get());
  VySmartPtr<VyDbField> child = newField();
  VyDbObjectId childId;
  {
    VySmartPtr<VyDbField> parent = openField(parentId, kVyDbForWrite);
    // A child outside the database joins it.
    childId = parent->setField(VyString(), child.get());
    ASSERT_FALSE(childId.isNull());
    EXPECT_EQ(parent->childId(0), childId);
  }
  child.release();
  EXPECT_EQ(childId.stub()->ownerId(), parentId);
  VySmartPtr<VyDbField> parent = openField(parentId, kVyDbForWrite);
  EXPECT_EQ(parent->removeField(VyDbObjectId()), eInvalidInput);
  EXPECT_EQ(parent->removeField(childId), eOk);
  EXPECT_EQ(parent->childCount(), 0u);
  EXPECT_TRUE(childId.stub()->ownerId().isNull());
  EXPECT_TRUE(parent->getChild(0, kVyDbForRead).isNull());
}

TEST_F(FieldObjectTest, OlderFormatsWithoutFieldsDropThemFromTheirDictionaries) {
  const VyDbObjectId textId = [&] {
    VySmartPtr<VyDbText> t(new VyDbText(), kVyRxObjAttach);
    return m_db->registerObject(t.get(), m_db->objectId());
  }();
  const VyDbObjectId fieldId = addNumberField(1);
  {
    VySmartPtr<VyDbObject> t = textId.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbField> f = openField(fieldId, kVyDbForWrite);
    t->setField(VyString(u"TEXT"), f.get());
  }
  const VyDbObjectId fieldsId = textId.openOrThrow(kVyDbForRead)->fieldDictionaryId();
  const VyDbObjectId listId = vyDbOpenFieldList(m_db.get(), false)->objectId();
  auto prepare = [](const VyDbObjectId& id, int32_t version) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    o->impl()->prepareForOlderSave(o.get(), 0, version);
  };
  auto inDict = [](const VyDbObjectId& dictId, const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> o = dictId.openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(o.get())->hasId(id);
  };
  // 2004 files keep both.
  prepare(fieldId, 25);
  prepare(listId, 25);
  EXPECT_TRUE(inDict(fieldsId, fieldId));
  EXPECT_TRUE(inDict(m_nod, listId));
  // Release 12 files have neither.
  for (const VyDbObjectId& id : {fieldId, listId})
    id.stub()->clearFlags(VyDbStub::kHandledInSave);
  prepare(fieldId, 16);
  prepare(listId, 16);
  EXPECT_FALSE(inDict(fieldsId, fieldId));
  EXPECT_FALSE(inDict(m_nod, listId));
}

// ---- Stored forms -------------------------------------------------------------------------------

class FieldFilingTest : public FieldTestFixture {
protected:
  // A field with every member away from its default, a child and an object reference.
  VyDbObjectId addPopulated(const VyString& code) {
    m_child = addNumberField(5);
    m_object = m_db->registerObject(newField().get());
    VySmartPtr<VyDbField> f = newField();
    const VyDbObjectId id = m_db->registerObject(f.get());
    {
      VySmartPtr<VyDbField> c = openField(m_child, kVyDbForWrite);
      f->setField(VyString(), c.get());
    }
    f->setFieldCode(code, VyDbField::kPreserveFields);
    f->setEvaluatorId(VyString(u"AcVar"));
    f->addObjectId(m_object);
    f->setFormat(VyString(u"%lu2"));
    f->setEvaluationOption(17);
    f->setFilingOption(3);
    VyDbFieldImpl* d = f->fieldImpl();
    d->m_state = 27;
    d->m_evaluationStatus = 64;
    d->m_evaluationErrorCode = -3;
    d->m_evaluationErrorMessage = VyString(u"bad");
    d->m_value.set(2.5);
    d->m_cachedText = VyString(u"2.50");
    f->setData(VyString(u"ObjectPropertyId"), VyFieldValue(VyString(u"Length")));
    f->setData(VyString(u"Count"), VyFieldValue(int32_t(9)));
    return id;
  }
  static void expectSame(VyDbField* a, VyDbField* b, bool formatFiled) {
    const VyDbFieldImpl* x = a->fieldImpl();
    const VyDbFieldImpl* y = b->fieldImpl();
    EXPECT_EQ(x->m_evaluatorId.toUtf8(), y->m_evaluatorId.toUtf8());
    EXPECT_EQ(x->m_fieldCode.toUtf8(), y->m_fieldCode.toUtf8());
    EXPECT_EQ(x->m_childFieldIds, y->m_childFieldIds);
    EXPECT_EQ(x->m_objectIds, y->m_objectIds);
    EXPECT_EQ(y->m_format.toUtf8(), formatFiled ? x->m_format.toUtf8() : std::string());
    EXPECT_EQ(x->m_evaluationOption, y->m_evaluationOption);
    EXPECT_EQ(x->m_filingOption, y->m_filingOption);
    EXPECT_EQ(x->m_state, y->m_state);
    EXPECT_EQ(x->m_evaluationStatus, y->m_evaluationStatus);
    EXPECT_EQ(x->m_evaluationErrorCode, y->m_evaluationErrorCode);
    EXPECT_EQ(x->m_evaluationErrorMessage.toUtf8(), y->m_evaluationErrorMessage.toUtf8());
    double v = 0.0;
    EXPECT_TRUE(y->m_value.get(v));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(y->m_value.getFormat().toUtf8(), "%lu2");
    EXPECT_EQ(x->m_cachedText.toUtf8(), y->m_cachedText.toUtf8());
    ASSERT_EQ(y->m_dataSet.length(), 2u);
    EXPECT_EQ(y->m_dataSet.at(0).key.toUtf8(), "ObjectPropertyId");
    EXPECT_EQ(y->m_dataSet.at(1).key.toUtf8(), "Count");
    int32_t n = 0;
    EXPECT_TRUE(y->m_dataSet.at(1).value.get(n));
    EXPECT_EQ(n, 9);
  }

  VyDbObjectId m_child, m_object;
};

TEST_F(FieldFilingTest, DwgRoundTripOfEachFormatLayout) {
  const VyDbObjectId id = addPopulated(VyString(u"\\AcVar Length \\f \"%lu2\""));
  // Version 25 files the format string; later versions keep it in the value only.
  for (int32_t version : {25, 27, 33}) {
    SCOPED_TRACE(version);
    DbFilingTestStream s;
    s.m_db = m_db.get();
    s.m_version = version;
    s.openWrite();
    openField(id, kVyDbForRead)->writeDwgFields(&s);
    const VyArray<uint8_t> bytes = s.closeWrite();
    VySmartPtr<VyDbField> copy = newField();
    s.openReadBytes(bytes);
    ASSERT_EQ(copy->readDwgFields(&s), eOk);
    VySmartPtr<VyDbField> original = openField(id, kVyDbForRead);
    expectSame(original.get(), copy.get(), vyDwgAtMost(version, VyDwgRelease::k2004));
    EXPECT_EQ(copy->fieldImpl()->m_valueKey.toUtf8(), "ACFD_FIELD_VALUE");
  }
}

TEST_F(FieldFilingTest, DwgRecordCutShortIsAnErrorNotAnOverread) {
  const VyDbObjectId id = addPopulated(VyString(u"\\AcVar Length"));
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openWrite();
  openField(id, kVyDbForRead)->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  bytes.resize(bytes.length() / 2);
  VySmartPtr<VyDbField> copy = newField();
  s.openReadBytes(bytes);
  EXPECT_EQ(dbObjTestErrorCode([&] { copy->readDwgFields(&s); }), eObjectImproperlyRead);
}

TEST_F(FieldFilingTest, DxfRoundTripSplitsLongCodes) {
  // 600 characters: two chunks of 250 as group 3, the rest as group 2.
  std::u16string longCode(u"\\AcVar ");
  while (longCode.size() < 600)
    longCode += u'a' + char16_t(longCode.size() % 26);
  const VyString code(longCode.c_str());
  const VyDbObjectId id = addPopulated(code);
  for (int32_t version : {25, 33}) {
    SCOPED_TRACE(version);
    DbDxfRecorder rec(version);
    openField(id, kVyDbForRead)->writeDxfFields(&rec);
    std::vector<size_t> chunks;
    std::vector<int32_t> chunkCodes;
    for (const DbDxfRecItem& item : rec.items) {
      if (item.code == 3 || item.code == 2) {
        chunkCodes.push_back(item.code);
        chunks.push_back(size_t(item.text.length()));
      }
    }
    EXPECT_EQ(chunkCodes, (std::vector<int32_t>{3, 3, 2}));
    EXPECT_EQ(chunks, (std::vector<size_t>{250, 250, 100}));
    rec.readIndex = 0;
    VySmartPtr<VyDbField> copy = newField();
    ASSERT_EQ(copy->readDxfFields(&rec), eOk);
    VySmartPtr<VyDbField> original = openField(id, kVyDbForRead);
    expectSame(original.get(), copy.get(), vyDwgAtMost(version, VyDwgRelease::k2004));
  }
}

TEST_F(FieldFilingTest, DxfChildrenBeyondTheirCountAndStrayGroupsAreIgnored) {
  // The common part of a real field, then groups of our own after the marker.
  const VyDbObjectId source = m_db->registerObject(newField().get());
  DbDxfRecorder rec(33);
  openField(source, kVyDbForRead)->writeDxfFields(&rec);
  size_t marker = 0;
  while (marker < rec.items.size() &&
         !(rec.items[marker].code == 100 && rec.items[marker].text.compare(u"AcDbField") == 0))
    ++marker;
  ASSERT_LT(marker, rec.items.size());
  rec.items.resize(marker + 1);
  auto add = [&](int32_t code) -> DbDxfRecItem& {
    rec.items.push_back(DbDxfRecItem());
    rec.items.back().code = code;
    return rec.items.back();
  };
  add(360).id = m_db->registerObject(newField().get()); // before any count
  add(90).integer = 1;
  const VyDbObjectId kept = m_db->registerObject(newField().get());
  add(360).id = kept;
  add(360).id = m_db->registerObject(newField().get()); // past the count
  add(3).text = VyString(u"a");
  add(3).text = VyString(u"b");
  add(2).text = VyString(u"c");
  add(999).text = VyString(u"ignored");
  // A value that ends at its marker; the groups after it are the field's again.
  add(7).text = VyString(u"MyKey");
  add(93).integer = 0;
  add(90).integer = VyFieldValue::kTypeLong;
  add(91).integer = 12;
  add(94).integer = 0;
  add(304).text = VyString(u"ACVALUE_END");
  add(301).text = VyString(u"12");

  VySmartPtr<VyDbField> f = newField();
  ASSERT_EQ(f->readDxfFields(&rec), eOk);
  const VyDbFieldImpl* d = f->fieldImpl();
  ASSERT_EQ(d->m_childFieldIds.length(), 1u);
  EXPECT_EQ(d->m_childFieldIds.at(0), kept);
  EXPECT_EQ(d->m_fieldCode.toUtf8(), "abc");
  EXPECT_EQ(d->m_valueKey.toUtf8(), "MyKey");
  int32_t n = 0;
  EXPECT_TRUE(d->m_value.get(n));
  EXPECT_EQ(n, 12);
  EXPECT_EQ(d->m_cachedText.toUtf8(), "12");
}

} // namespace
