// Fields shown by texts: a plain-text field with children gives the single-line text and the
// multiline text their text when it is attached, and the single-line text keeps the field's
// text when the field is removed.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/entities/FieldTestSupport.h"

namespace {

class FieldTextTest : public FieldTestFixture {
protected:
  // A resident text field "Len <child>" whose one child shows the number; closed.
  VyDbObjectId addLengthField(int32_t number) {
    m_childId = addNumberField(number);
    VySmartPtr<VyDbField> parent = newField();
    const VyDbObjectId id = m_db->registerObject(parent.get());
    VySmartPtr<VyDbField> child = openField(m_childId, kVyDbForWrite);
    VyArray<VyDbField*> children;
    children.append(child.get());
    parent->setFieldCode(VyString(u"Len %<\\_FldIdx 0>%"), VyDbField::kTextField, &children);
    return id;
  }
  VyDbObjectId addText(const char16_t* text) {
    VySmartPtr<VyDbText> t(new VyDbText(), kVyRxObjAttach);
    t->setTextString(VyString(text));
    return m_db->registerObject(t.get(), m_db->objectId());
  }
  static VySmartPtr<VyDbText> openText(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbText>(VyDbText::cast(o.get()));
  }
  // Attaches the field under "TEXT"; answers the text afterwards.
  std::string attach(const VyDbObjectId& textId, const VyDbObjectId& fieldId) {
    VySmartPtr<VyDbText> t = openText(textId, kVyDbForWrite);
    VySmartPtr<VyDbField> f = openField(fieldId, kVyDbForWrite);
    EXPECT_EQ(t->setField(VyString(u"TEXT"), f.get()), fieldId);
    return t->textString().toUtf8();
  }

  VyDbObjectId m_childId;
};

TEST_F(FieldTextTest, TextFieldWithChildrenReplacesTheText) {
  const VyDbObjectId textId = addText(u"plain");
  const VyDbObjectId fieldId = addLengthField(42);
  EXPECT_EQ(attach(textId, fieldId), "Len 42");
  VySmartPtr<VyDbText> t = openText(textId, kVyDbForRead);
  EXPECT_TRUE(t->hasFields());
  VySmartPtr<VyDbObject> stored = t->getField(VyString(u"TEXT"));
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored->objectId(), fieldId);
  stored.release();
  t.release();
  EXPECT_EQ(listedFields(), (std::vector<VyDbObjectId>{m_childId, fieldId}));
}

TEST_F(FieldTextTest, OtherFieldsLeaveTheTextAloneUntilItCloses) {
  // A field with an evaluator, and a "_text" field without children.
  const VyDbObjectId number = addNumberField(3);
  VySmartPtr<VyDbField> empty = newField();
  empty->setFieldCode(VyString(u"no children"), VyDbField::kTextField);
  const VyDbObjectId emptyId = m_db->registerObject(empty.get());
  empty.release();
  const VyDbObjectId first = addText(u"plain");
  const VyDbObjectId second = addText(u"plain");
  EXPECT_EQ(attach(first, number), "plain");
  EXPECT_EQ(attach(second, emptyId), "plain");
  // Closed after the change, each text shows its field's text: the value's, or the code of a
  // "_text" field without children.
  EXPECT_EQ(openText(first, kVyDbForRead)->textString().toUtf8(), "3");
  EXPECT_EQ(openText(second, kVyDbForRead)->textString().toUtf8(), "no children");
}

TEST_F(FieldTextTest, RemovingTheFieldKeepsItsLatestText) {
  const VyDbObjectId textId = addText(u"plain");
  const VyDbObjectId fieldId = addLengthField(42);
  attach(textId, fieldId);
  // The child's value changes after the text took it.
  openField(m_childId, kVyDbForWrite)->fieldImpl()->m_value.set(int32_t(43));

  VySmartPtr<VyDbText> t = openText(textId, kVyDbForWrite);
  EXPECT_EQ(t->removeField(VyDbObjectId()), eInvalidInput);
  EXPECT_EQ(t->textString().toUtf8(), "Len 42");
  EXPECT_EQ(t->removeField(VyString(u"TEXT")), eOk);
  EXPECT_EQ(t->textString().toUtf8(), "Len 43");
  EXPECT_FALSE(t->hasFields());
  t.release();
  EXPECT_EQ(listedFields(), std::vector<VyDbObjectId>{m_childId});
}

TEST_F(FieldTextTest, ClosingAChangedTextTakesTheFieldsLatestText) {
  const VyDbObjectId textId = addText(u"plain");
  const VyDbObjectId fieldId = addLengthField(42);
  attach(textId, fieldId);
  openField(m_childId, kVyDbForWrite)->fieldImpl()->m_value.set(int32_t(43));
  // Opened for read and closed: nothing changes.
  EXPECT_EQ(openText(textId, kVyDbForRead)->textString().toUtf8(), "Len 42");
  openText(textId, kVyDbForWrite)->setHeight(3.0);
  EXPECT_EQ(openText(textId, kVyDbForRead)->textString().toUtf8(), "Len 43");
}

TEST_F(FieldTextTest, CopyAsTextFieldCopiesTheChildrenToo) {
  const VyDbObjectId fieldId = addLengthField(42);
  const VyDbObjectId targetId = addText(u"plain");
  VyDbObjectId copyId;
  {
    VySmartPtr<VyDbField> source = openField(fieldId, kVyDbForRead);
    VySmartPtr<VyDbText> target = openText(targetId, kVyDbForWrite);
    VySmartPtr<VyDbField> copy = vyDbFieldCopyAsTextField(source.get(), target.get());
    ASSERT_FALSE(copy.isNull());
    copyId = copy->objectId();
    EXPECT_TRUE(vyDbFieldCopyAsTextField(nullptr, target.get()).isNull());
  }
  ASSERT_FALSE(copyId.isNull());
  EXPECT_NE(copyId, fieldId);
  VySmartPtr<VyDbField> copy = openField(copyId, kVyDbForRead);
  ASSERT_EQ(copy->childCount(), 1u);
  EXPECT_NE(copy->childId(0), m_childId);
  EXPECT_EQ(copy->childId(0).stub()->ownerId(), copyId);
  EXPECT_EQ(copy->getFieldCode(VyDbField::kEvaluatedText).toUtf8(), "Len 42");
  copy.release();
  // The target shows the copy under "TEXT" and took its text when it closed.
  VySmartPtr<VyDbText> target = openText(targetId, kVyDbForRead);
  VySmartPtr<VyDbObject> stored = target->getField(VyString(u"TEXT"));
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored->objectId(), copyId);
  EXPECT_EQ(target->textString().toUtf8(), "Len 42");
}

TEST_F(FieldTextTest, MultilineTextTakesTheFieldTextAsContents) {
  VySmartPtr<VyDbMText> m = residentMText(u"abc");
  const VyDbObjectId fieldId = addLengthField(12);
  {
    VySmartPtr<VyDbField> f = openField(fieldId, kVyDbForWrite);
    EXPECT_EQ(m->setField(VyString(u"TEXT"), f.get()), fieldId);
  }
  EXPECT_EQ(m->contents().toUtf8(), "Len 12");
  EXPECT_TRUE(m->hasFields());
  // The plain text shows each field value in its markers.
  EXPECT_EQ(m->text().toUtf8(), "Len %<12>%");
  // A changed multiline text takes the field's latest text when it closes.
  openField(m_childId, kVyDbForWrite)->fieldImpl()->m_value.set(int32_t(13));
  const VyDbObjectId mtextId = m->objectId();
  m->setTextHeight(4.0);
  m.release();
  m = VySmartPtr<VyDbMText>(VyDbMText::cast(mtextId.openOrThrow(kVyDbForWrite).get()));
  EXPECT_EQ(m->contents().toUtf8(), "Len 13");
  // Explicit contents win over the field.
  m->setContents(VyString(u"typed"));
  EXPECT_TRUE(m->getField(VyString(u"TEXT")).isNull());
  EXPECT_EQ(m->contents().toUtf8(), "typed");
}

} // namespace
