// The attribute and attribute definition: data model, properties, class records, the conversions
// between single-line text and multiline contents, and the multiline form.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "tests/kit/entities/AttribTestSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

using AttribModelTest = AttribTestBase;

std::string attribUtf8(const VyString& s) { return s.toUtf8(); }

} // namespace

TEST_F(AttribModelTest, NewAttributeIsEmptySingleLine) {
  auto a = newAttribute();
  EXPECT_TRUE(a->tag().isEmpty());
  EXPECT_EQ(a->fieldLength(), 0);
  EXPECT_FALSE(a->isInvisible());
  EXPECT_FALSE(a->isConstant());
  EXPECT_FALSE(a->isVerifiable());
  EXPECT_FALSE(a->isPreset());
  EXPECT_FALSE(a->lockPositionInBlock());
  EXPECT_FALSE(a->isMTextAttribute());
  EXPECT_TRUE(a->getMTextAttribute().isNull());
  EXPECT_EQ(a->attributeImpl()->attributeType(), 1);

  auto d = newDefinition();
  EXPECT_TRUE(d->tag().isEmpty());
  EXPECT_TRUE(d->prompt().isEmpty());
  EXPECT_FALSE(d->isMTextAttributeDefinition());
  EXPECT_EQ(d->definitionImpl()->m_definitionClassVersion, 0);
}

TEST_F(AttribModelTest, ClassRecordsSitAtTheirFixedTypes) {
  VyRxClass* attribute = vyDbClassForFixedType(2);
  VyRxClass* definition = vyDbClassForFixedType(3);
  ASSERT_EQ(attribute, VyDbAttribute::desc());
  ASSERT_EQ(definition, VyDbAttributeDefinition::desc());
  EXPECT_EQ(attribute->name(), VyString(u"AcDbAttribute"));
  EXPECT_EQ(attribute->dxfName(), VyString(u"ATTRIB"));
  EXPECT_EQ(definition->name(), VyString(u"AcDbAttributeDefinition"));
  EXPECT_EQ(definition->dxfName(), VyString(u"ATTDEF"));
  EXPECT_EQ(attribute->myParent(), VyDbText::desc());
  EXPECT_EQ(definition->myParent(), VyDbText::desc());
  EXPECT_EQ(attribute->customFlags(), 387u);
  EXPECT_EQ(attribute->classVersion(), 19);
  EXPECT_EQ(attribute->appName(), VyString(u"ObjectDBX Classes"));

  VySmartPtr<VyRxObject> made = attribute->create();
  ASSERT_NE(VyDbAttribute::cast(made.get()), nullptr);
  EXPECT_EQ(VyDbAttributeDefinition::cast(made.get()), nullptr);
  made = definition->create();
  ASSERT_NE(VyDbAttributeDefinition::cast(made.get()), nullptr);
  EXPECT_NE(VyDbText::cast(made.get()), nullptr);
}

TEST_F(AttribModelTest, ProtocolQueryAnswersItselfForItsOwnClasses) {
  auto a = newAttribute();
  for (VyRxClass* cls : {VyDbAttribute::desc(), VyDbText::desc(), VyDbEntity::desc()}) {
    VyRxObject* r = a->queryProtocol(cls);
    EXPECT_EQ(r, static_cast<VyRxObject*>(a.get()));
    if (r)
      r->releaseReference();
  }
  // An unrelated class without an extension falls back to the text's answer: none.
  EXPECT_EQ(a->queryProtocol(VyDbAttributeDefinition::desc()), nullptr);
}

TEST_F(AttribModelTest, SetFlagsReplacesTheLowFourBitsOnly) {
  struct Case {
    uint8_t before, set, after;
  };
  const Case cases[] = {
      {0x00, 0x0F, 0x0F}, {0x10, 0x01, 0x11}, {0x10, 0xFF, 0x1F},
      {0x1F, 0x00, 0x10}, {0xE5, 0x02, 0xE2}, {0x00, 0x10, 0x00},
  };
  auto a = newAttribute();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.before) * 256 + c.set);
    VyDbAttributeImpl* impl = a->attributeImpl();
    impl->m_attributeFlags = c.before;
    impl->setFlags(c.set);
    EXPECT_EQ(impl->m_attributeFlags, c.after);
    EXPECT_EQ(impl->flags(), c.after & 0x0F);
  }
}

TEST_F(AttribModelTest, EachPropertyOwnsOneBit) {
  auto d = newDefinition();
  d->setInvisible(true);
  d->setConstant(true);
  d->setVerifiable(true);
  d->setPreset(true);
  d->setLockPositionInBlock(true);
  EXPECT_EQ(d->definitionImpl()->m_attributeFlags, 0x1F);
  d->setConstant(false);
  d->setPreset(false);
  EXPECT_EQ(d->definitionImpl()->m_attributeFlags, 0x15);
  EXPECT_TRUE(d->isInvisible());
  EXPECT_TRUE(d->isVerifiable());
  EXPECT_TRUE(d->lockPositionInBlock());

  auto a = newAttribute();
  a->setTag(VyString(u"name tag"));
  a->setFieldLength(-3);
  a->setLockPositionInBlock(true);
  EXPECT_EQ(a->tag(), VyString(u"name tag")); // stored as given
  EXPECT_EQ(a->fieldLength(), -3);
  EXPECT_EQ(a->attributeImpl()->m_attributeFlags, 0x10);
}

TEST_F(AttribModelTest, AccessorsCheckTheOpenState) {
  auto a = newAttribute();
  const VyDbObjectId id = m_db->registerObject(a.get());
  ASSERT_FALSE(id.isNull());
  a.release();
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  VyDbAttribute* attribute = VyDbAttribute::cast(reader.get());
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { attribute->setTag(VyString(u"X")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { attribute->setInvisible(true); }), eNotOpenedForWrite);
  EXPECT_TRUE(attribute->tag().isEmpty());
  // Closed: the stub keeps the object, which no longer answers.
  reader.release();
  EXPECT_EQ(dbObjTestErrorCode([&] { attribute->tag(); }), eNotOpenedForRead);
}

TEST_F(AttribModelTest, SetMTextAttributeHoldsReplacesAndReleases) {
  auto a = newAttribute();
  auto m = newMText();
  a->setMTextAttribute(m.get());
  EXPECT_TRUE(a->isMTextAttribute());
  EXPECT_EQ(a->attributeImpl()->attributeType(), 2);
  EXPECT_EQ(m->referenceCount(), 2u);
  // The same object again changes nothing.
  a->setMTextAttribute(m.get());
  EXPECT_EQ(m->referenceCount(), 2u);
  EXPECT_EQ(a->getMTextAttribute().get(), m.get());
  a->setMTextAttribute(nullptr);
  EXPECT_FALSE(a->isMTextAttribute());
  EXPECT_EQ(m->referenceCount(), 1u);

  auto d = newDefinition();
  d->setMTextAttributeDefinition(m.get());
  EXPECT_EQ(d->definitionImpl()->attributeType(), 4);
  d.release(); // the definition's reference goes with it
  EXPECT_EQ(m->referenceCount(), 1u);
}

// ---- Conversions --------------------------------------------------------------------------------

TEST(AttribConvertTest, SingleLineToContentsKeepsEachToggleApart) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"%%Uab%%U", u"{\\Lab}"},
      // Each toggle closes its own run; the group closes when both are off.
      {u"%%Oab%%O", u"{\\Oab}"},
      {u"%%Ua%%Ob%%Uc%%O", u"{\\La\\Ob\\lc}"},
      {u"%%Ua%%Ob%%Oc%%U", u"{\\La\\Ob\\oc}"},
      // A run still open at the end is closed there.
      {u"%%Uabc", u"{\\Labc}"},
      {u"%%u%%o50%%d", u"%%u%%o50%%d"},
      {u"a%%%Ub", u"a%{\\Lb}"},
      {u"100%", u"100%"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.in).toUtf8());
    EXPECT_EQ(attribUtf8(vyDbAttributeTextToMTextContents(VyString(c.in))),
              VyString(c.out).toUtf8());
  }
}

TEST(AttribConvertTest, ContentsToSingleLineGivesTheSameRuns) {
  struct Case {
    const char16_t* in;
    bool keepParagraphs;
    bool fieldMode;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"{\\Lab}", true, false, u"%%Uab"},
      // The run ends with its group.
      {u"{\\Lab}cd", true, false, u"%%Uab%%Ucd"},
      {u"{\\Lab}{\\Lcd}", true, false, u"%%Uabcd"},
      {u"\\La\\lb", true, false, u"%%Ua%%Ub"},
      {u"{\\La{\\Ob}c}d", true, false, u"%%Ua%%Ob%%Oc%%Ud"},
      {u"a\\Pb", true, false, u"a\\Pb"},
      {u"a\\Pb", false, false, u"ab"},
      // Each line of single-line text opens its own runs.
      {u"{\\Lab\\Pcd}", true, false, u"%%Uab\\P%%Ucd"},
      {u"{\\H2.5;big}", true, false, u"big"},
      {u"\\pxi-3;text", true, false, u"text"},
      {u"{\\S1^2;}", true, false, u"\\P1\\P2"},
      {u"{\\S1/2;}x", true, false, u"\\P1\\P2\\Px"},
      // Stacked parts are lines of their own, each opening its runs again.
      {u"{\\L{\\S1^2;}}", true, false, u"\\P%%U1\\P%%U2\\P"},
      {u"100%", true, false, u"100%%%"},
      {u"a\\\\b\\{c\\}", true, false, u"a\\b{c}"},
      {u"\\Kstruck\\k", true, false, u"struck"},
      {u"tail\\", true, false, u"tail\\"},
      // Field mode closes the runs at each group end and copies paragraph codes.
      {u"{\\Lab}", true, true, u"%%Uab%%U"},
      {u"a\\Pb", true, true, u"a\\Pb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.in).toUtf8());
    EXPECT_EQ(
        attribUtf8(vyDbAttributeMTextContentsToText(VyString(c.in), c.keepParagraphs, c.fieldMode)),
        VyString(c.out).toUtf8());
  }
}

TEST(AttribConvertTest, UnclosedCodesEndWithTheText) {
  // Codes whose end never comes stop at the end of the text.
  for (const char16_t* in : {u"\\H2.5", u"{\\S1^2", u"{{{{", u"}}}}", u"\\"}) {
    SCOPED_TRACE(VyString(in).toUtf8());
    EXPECT_NO_THROW(vyDbAttributeMTextContentsToText(VyString(in), true, false));
  }
  EXPECT_EQ(attribUtf8(vyDbAttributeMTextContentsToText(VyString(u"\\H2.5"), true, false)), "");
}

TEST(AttribConvertTest, RoundTripKeepsTheRuns) {
  for (const char16_t* text : {u"%%Uab%%U cd", u"x%%Oy%%O", u"%%Ua%%Ob%%Uc%%Od", u"plain"}) {
    SCOPED_TRACE(VyString(text).toUtf8());
    const VyString contents = vyDbAttributeTextToMTextContents(VyString(text));
    const VyString back = vyDbAttributeMTextContentsToText(contents, true, false);
    // The same contents again: the runs survived.
    EXPECT_EQ(attribUtf8(vyDbAttributeTextToMTextContents(back)), attribUtf8(contents));
  }
}

TEST(AttribConvertTest, WidthCodeFollowsTheWidthFactor) {
  struct Case {
    const char16_t* in;
    double factor;
    const char16_t* out;
    bool changed;
  };
  const Case cases[] = {
      {u"\\W0.80000;abc", 1.0, u"abc", true},
      {u"abc", 0.8, u"\\W0.80000;abc", true},
      {u"abc", 1.0, u"abc", false},
      {u"abc", 1.0 + 1e-12, u"abc", false},
      {u"\\W0.8;abc", 0.8, u"\\W0.80000;abc", true},
      {u"\\W2;abc", 1.25, u"\\W1.25000;abc", true},
      // A code without its end is left as it is.
      {u"\\Wabc", 1.0, u"\\Wabc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.in).toUtf8());
    bool changed = !c.changed;
    EXPECT_EQ(attribUtf8(vyDbAttributeSyncWidthCode(VyString(c.in), c.factor, changed)),
              VyString(c.out).toUtf8());
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(AttribConvertTest, AttachmentFromAlignment) {
  const int32_t expected[6][4] = {{1, 7, 4, 1}, {1, 8, 5, 2}, {1, 9, 6, 3},
                                  {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  for (int32_t h = 0; h < 6; ++h)
    for (int32_t v = 0; v < 4; ++v)
      EXPECT_EQ(vyDbAttributeAttachmentFor(h, v), expected[h][v]) << h << "," << v;
  EXPECT_EQ(vyDbAttributeAttachmentFor(-1, 2), 1);
  EXPECT_EQ(vyDbAttributeAttachmentFor(1, 9), 1);
}

TEST(AttribConvertTest, FlattenDropsCodesAndUnescapesBraces) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"a\\Pb", u"ab"},   {u"\\{x\\}", u"{x}"}, {u"{\\Lab\\l}cd", u"abcd"},
      {u"{\\Oab}", u"ab"}, {u"a\\\\b", u"a\\b"}, {u"{", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.in).toUtf8());
    EXPECT_EQ(attribUtf8(vyDbAttributeFlattenMTextContents(VyString(c.in))),
              VyString(c.out).toUtf8());
  }
}

TEST(AttribConvertTest, WidthCodeIgnoresTheProcessLocale) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  const std::string saved = current ? current : "C";
  if (!std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no comma-decimal locale installed";
  bool changed = false;
  const VyString result = vyDbAttributeSyncWidthCode(VyString(u"x"), 0.75, changed);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(attribUtf8(result), "\\W0.75000;x");
}
