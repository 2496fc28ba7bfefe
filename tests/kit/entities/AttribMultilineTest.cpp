// The multiline form of attributes and definitions: the embedded multiline text built and kept in
// step with the single-line data, the conversion of a definition between the two forms, the text
// string of a multiline attribute and its transformation.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/entities/AttribTestSupport.h"
#include "tests/kit/entities/GiRecorder.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

constexpr double kAttribMlPi = 3.14159265358979323846;

class AttribMultilineTest : public AttribTestBase {
protected:
  // A left-baseline attribute at (1, 2, 0), height 2.
  static VySmartPtr<VyDbAttribute> placedAttribute() {
    auto a = newAttribute();
    a->setTextString(VyString(u"value"));
    a->setTag(VyString(u"TAG"));
    a->setPosition(VyGePoint3d(1.0, 2.0, 0.0));
    a->setHeight(2.0);
    return a;
  }
};

} // namespace

TEST_F(AttribMultilineTest, LeftBaselineTextSitsOneHeightAboveTheInsertionPoint) {
  auto a = placedAttribute();
  a->updateMTextAttribute();
  ASSERT_TRUE(a->isMTextAttribute());
  VySmartPtr<VyDbMText> m = a->getMTextAttribute();
  EXPECT_EQ(m->contents(), VyString(u"value"));
  textTestExpectNear(m->location(), VyGePoint3d(1.0, 4.0, 0.0));
  EXPECT_EQ(m->attachment(), 1);
  EXPECT_DOUBLE_EQ(m->textHeight(), 2.0);
  EXPECT_TRUE(m->normal().isEqualTo(VyGeVector3d(0.0, 0.0, 1.0)));
  // A second update keeps the same multiline text.
  a->updateMTextAttribute();
  EXPECT_EQ(a->getMTextAttribute().get(), m.get());
}

TEST_F(AttribMultilineTest, AlignedTextSitsAtTheAlignmentPointWithItsAttachment) {
  struct Case {
    VyDbTextHorzMode h;
    VyDbTextVertMode v;
    int32_t attachment;
  };
  const Case cases[] = {
      {kVyDbTextCenter, kVyDbTextBase, 1},
      {kVyDbTextRight, kVyDbTextTop, 3},
      {kVyDbTextFit, kVyDbTextBase, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.h) * 10 + int(c.v));
    auto a = placedAttribute();
    VyDbAttributeImpl* impl = a->attributeImpl();
    impl->m_horizontalMode = uint8_t(c.h);
    impl->m_verticalMode = uint8_t(c.v);
    impl->setAlignmentPoint(VyGePoint3d(5.0, 6.0, 0.0));
    a->updateMTextAttribute();
    VySmartPtr<VyDbMText> m = a->getMTextAttribute();
    EXPECT_EQ(m->attachment(), c.attachment);
    if (c.attachment == 1)
      textTestExpectNear(m->location(), VyGePoint3d(5.0, 6.0, 0.0));
  }
}

TEST_F(AttribMultilineTest, MirroredTextGetsTheNegatedNormal) {
  auto a = placedAttribute();
  a->attributeImpl()->m_generationFlags = VyDbTextImpl::kMirroredInX;
  a->updateMTextAttribute();
  VySmartPtr<VyDbMText> m = a->getMTextAttribute();
  EXPECT_TRUE(m->normal().isEqualTo(VyGeVector3d(0.0, 0.0, -1.0)));
  // The reading direction stays the world's -X: the text still runs backwards on the page.
  EXPECT_TRUE(m->direction().isEqualTo(VyGeVector3d(-1.0, 0.0, 0.0), VyGeTolerance(1e-9, 1e-9)))
      << m->direction().x << " " << m->direction().y << " " << m->direction().z;
}

TEST_F(AttribMultilineTest, WidthFactorIsWrittenIntoTheContents) {
  auto a = placedAttribute();
  a->setWidthFactor(0.8);
  a->updateMTextAttribute();
  EXPECT_EQ(a->getMTextAttribute()->contents(), VyString(u"\\W0.80000;value"));
  a->setWidthFactor(1.0);
  a->updateMTextAttribute();
  EXPECT_EQ(a->getMTextAttribute()->contents(), VyString(u"value"));
}

TEST_F(AttribMultilineTest, DefinitionContentsStartAsItsTag) {
  auto d = newDefinition();
  d->setTag(VyString(u"PART_NO"));
  d->setTextString(VyString(u"default"));
  d->setHeight(1.0);
  d->updateMTextAttributeDefinition();
  ASSERT_TRUE(d->isMTextAttributeDefinition());
  EXPECT_EQ(d->getMTextAttributeDefinition()->contents(), VyString(u"PART_NO"));
}

TEST_F(AttribMultilineTest, DefinitionConvertsToMultilineAtTheTopOfItsText) {
  auto d = newDefinition();
  d->setTag(VyString(u"TAG"));
  d->setPosition(VyGePoint3d(1.0, 1.0, 0.0));
  d->setHeight(2.0);
  d->setRotation(kAttribMlPi / 2.0);
  VyDbAttributeDefinitionImpl* impl = d->definitionImpl();
  impl->m_horizontalMode = kVyDbTextFit;
  impl->m_verticalMode = kVyDbTextBase;
  d->convertIntoMTextAttributeDefinition(true);
  ASSERT_TRUE(d->isMTextAttributeDefinition());
  EXPECT_EQ(impl->m_horizontalMode, 0);
  EXPECT_EQ(impl->m_verticalMode, 3);
  // One height along the rotated up axis (-X).
  EXPECT_NEAR(impl->m_alignmentPoint.x, -1.0, 1e-9);
  EXPECT_NEAR(impl->m_alignmentPoint.y, 1.0, 1e-9);
  EXPECT_EQ(d->getMTextAttributeDefinition()->attachment(), 1);
  // Converting again changes nothing.
  VyDbMText* held = impl->embeddedMText();
  d->convertIntoMTextAttributeDefinition(true);
  EXPECT_EQ(impl->embeddedMText(), held);
}

TEST_F(AttribMultilineTest, DefinitionConvertsBackToSingleLine) {
  struct Case {
    const char16_t* contents;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"ab\\Pcd", u"abcd"},
      {u"\\{x\\}", u"{x}"},
      {u"{\\Lunder}line", u"underline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    auto d = newDefinition();
    auto m = newMText();
    m->setContents(VyString(c.contents));
    d->setMTextAttributeDefinition(m.get());
    d->convertIntoMTextAttributeDefinition(false);
    EXPECT_FALSE(d->isMTextAttributeDefinition());
    EXPECT_EQ(d->definitionImpl()->m_text, VyString(c.text));
    EXPECT_EQ(m->referenceCount(), 1u);
  }
  // A single-line definition stays as it is.
  auto d = newDefinition();
  d->setTextString(VyString(u"plain"));
  d->convertIntoMTextAttributeDefinition(false);
  EXPECT_EQ(d->definitionImpl()->m_text, VyString(u"plain"));
}

TEST_F(AttribMultilineTest, TextStringOfAMultilineAttributeRewritesItsContents) {
  auto a = placedAttribute();
  a->updateMTextAttribute();
  a->setTextString(VyString(u"%%Uab%%U cd"));
  EXPECT_EQ(a->getMTextAttribute()->contents(), VyString(u"{\\Lab} cd"));
  EXPECT_EQ(a->displayTextString(), VyString(u"%%Uab%%U cd"));
  a->getMTextAttribute()->setContents(VyString(u"one\\Ptwo"));
  EXPECT_EQ(a->displayTextString(), VyString(u"one\\Ptwo"));
  // Read as any text, the attribute answers the same.
  const VyDbText* asText = a.get();
  EXPECT_EQ(asText->textString(), VyString(u"one\\Ptwo"));
}

TEST_F(AttribMultilineTest, FreeAttributeTransformsItsMTextWithTheSameMatrix) {
  auto a = placedAttribute();
  a->updateMTextAttribute();
  const VyGePoint3d before = a->getMTextAttribute()->location();
  ASSERT_EQ(a->applyTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(10.0, 0.0, 0.0))), eOk);
  textTestExpectNear(a->getMTextAttribute()->location(), before + VyGeVector3d(10.0, 0.0, 0.0));
  textTestExpectNear(a->position(), VyGePoint3d(11.0, 2.0, 0.0));
}

TEST_F(AttribMultilineTest, ClosingAModifiedResidentAttributeBringsItsMTextInStep) {
  auto a = placedAttribute();
  a->updateMTextAttribute();
  const VyDbObjectId id = m_db->registerObject(a.get());
  a.release();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    VyDbAttribute::cast(writer.get())->setPosition(VyGePoint3d(3.0, 4.0, 0.0));
  }
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  VyDbAttribute* back = VyDbAttribute::cast(reader.get());
  textTestExpectNear(back->getMTextAttribute()->location(), VyGePoint3d(3.0, 6.0, 0.0));
  EXPECT_FALSE(back->attributeImpl()->m_bComposedFromRoundTrip);
}

TEST_F(AttribMultilineTest, DisplayModeAndInvisibleFlagDecideWhatIsDrawn) {
  struct Case {
    int16_t mode;
    bool invisible;
    bool drawn;
  };
  const Case cases[] = {
      {0, false, false}, {0, true, false}, {1, false, true}, {1, true, false}, {2, true, true},
  };
  auto text = newText();
  text->setTextString(VyString(u"value"));
  text->setPosition(VyGePoint3d(1.0, 2.0, 0.0));
  text->setHeight(2.0);
  GiRecordingDraw plain;
  text->worldDraw(&plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + int(c.invisible));
    m_db->setATTMODE(c.mode);
    auto a = placedAttribute();
    a->setInvisible(c.invisible);
    const VyDbObjectId id = m_db->registerObject(a.get());
    a.release();
    VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
    GiRecordingDraw draw;
    EXPECT_TRUE(reader->worldDraw(&draw));
    if (!c.drawn) {
      EXPECT_TRUE(draw.primitives().empty());
      continue;
    }
    // A single-line attribute draws as the text with its properties does.
    ASSERT_EQ(draw.primitives().size(), plain.primitives().size());
    for (size_t i = 0; i < plain.primitives().size(); ++i) {
      EXPECT_EQ(draw.primitives()[i].kind, plain.primitives()[i].kind);
      EXPECT_EQ(draw.primitives()[i].text, plain.primitives()[i].text);
    }
  }
  m_db->setATTMODE(1);
}

TEST_F(AttribMultilineTest, R12RecordsRoundTrip) {
  auto a = placedAttribute();
  a->attributeImpl()->setFlags(0x05);
  a->attributeImpl()->m_verticalMode = 2;
  a->setFieldLength(6);
  auto d = newDefinition();
  d->setTag(VyString(u"DT"));
  d->setPrompt(VyString(u"Prompt"));
  d->setHeight(1.5);
  for (int32_t version : {12, 16}) {
    SCOPED_TRACE(version);
    DbDxfRecorder rec(version, kVyDbFileFiler);
    a->writeDxfFieldsR12(&rec);
    rec.add(0);
    d->writeDxfFieldsR12(&rec);
    auto a2 = newAttribute();
    auto d2 = newDefinition();
    EXPECT_EQ(a2->readDxfFieldsR12(&rec), eOk);
    EXPECT_EQ(rec.nextItem(), 0);
    EXPECT_EQ(d2->readDxfFieldsR12(&rec), eOk);
    EXPECT_EQ(a2->tag(), VyString(u"TAG"));
    EXPECT_EQ(a2->textString(), VyString(u"value"));
    EXPECT_EQ(a2->attributeImpl()->flags(), 0x05);
    EXPECT_EQ(a2->attributeImpl()->m_verticalMode, 2);
    // Group 73 is the field length in these records, never the vertical mode.
    EXPECT_EQ(a2->fieldLength(), 0);
    EXPECT_DOUBLE_EQ(a2->attributeImpl()->m_height, 2.0);
    EXPECT_EQ(d2->tag(), VyString(u"DT"));
    EXPECT_EQ(d2->prompt(), VyString(u"Prompt"));
    EXPECT_DOUBLE_EQ(d2->definitionImpl()->m_height, 1.5);
  }
}

TEST_F(AttribMultilineTest, ResidentAttributeFollowsItsMirroredMText) {
  auto a = placedAttribute();
  a->updateMTextAttribute();
  const VyDbObjectId id = m_db->registerObject(a.get());
  a.release();
  VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
  VyDbAttribute* attribute = VyDbAttribute::cast(writer.get());
  const VyGeMatrix3d mirror = VyGeMatrix3d::makeScaling(VyGeScale3d(-1.0, 1.0, 1.0));
  ASSERT_EQ(attribute->applyTransform(mirror), eOk);
  VySmartPtr<VyDbMText> m = attribute->getMTextAttribute();
  const int32_t index = m->attachment() - 1;
  VyDbAttributeImpl* impl = attribute->attributeImpl();
  EXPECT_EQ(impl->m_horizontalMode, index % 3);
  EXPECT_EQ(impl->m_verticalMode, 3 - index / 3);
  textTestExpectNear(attribute->alignmentPoint(), m->location());
}
