// The single-line text entity: class record, defaults, property checks, the text style that a
// null id stands for, open-mode guards, database defaults and the audit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "tests/kit/entities/TextTestSupport.h"

namespace {

class TextEntityTest : public TextTestBase {};

std::string textEntityUtf8(const VyString& s) { return s.toUtf8(); }

TEST_F(TextEntityTest, RegisteredAtFixedTypeOneAsAcDbText) {
  VyRxClass* cls = vyDbClassForFixedType(VyDbFixedType::kText);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, VyDbText::desc());
  EXPECT_EQ(textEntityUtf8(cls->name()), "AcDbText");
  EXPECT_EQ(textEntityUtf8(cls->dxfName()), "TEXT");
  EXPECT_TRUE(cls->derivesFrom(VyDbEntity::desc()));
  VySmartPtr<VyRxObject> made = cls->create();
  EXPECT_NE(VyDbText::cast(made.get()), nullptr);
}

TEST_F(TextEntityTest, NewTextHasDefaultsAndTakesFirstStyleInDatabase) {
  VySmartPtr<VyDbText> text = newText();
  EXPECT_EQ(text->height(), 0.0);
  EXPECT_EQ(text->widthFactor(), 1.0);
  EXPECT_TRUE(text->normal().isEqualTo(VyGeVector3d::kZAxis));
  EXPECT_TRUE(text->textString().isEmpty());
  EXPECT_EQ(text->horizontalMode(), kVyDbTextLeft);
  EXPECT_EQ(text->verticalMode(), kVyDbTextBase);
  EXPECT_TRUE(text->textStyle().isNull());
  EXPECT_FALSE(text->isMirroredInX());

  const VyDbObjectId id = addText(text.get());
  text.release();
  VySmartPtr<VyDbText> resident = openText(id, kVyDbForRead);
  EXPECT_EQ(resident->textStyle(), m_standard);
}

TEST_F(TextEntityTest, TextOutsideADatabaseTakesTheDatabaseOfItsStyle) {
  VySmartPtr<VyDbText> text = newText();
  EXPECT_EQ(text->database(), nullptr);
  text->setTextStyle(m_notes);
  EXPECT_EQ(text->database(), m_db.get());
  // With a database its style resolves in it, so a later null id stands for the first style.
  EXPECT_EQ(text->textStyle(), m_notes);
  text->setTextStyle(VyDbObjectId());
  EXPECT_EQ(text->textStyle(), m_standard);
}

TEST_F(TextEntityTest, ObliqueIsNormalisedAndLimitedTo85Degrees) {
  struct Case {
    double degrees;
    bool accepted;
    double storedDegrees;
  };
  const Case cases[] = {{85.0, true, 85.0},    {85.0001, false, 0.0}, {275.0, true, -85.0},
                        {350.0, true, -10.0},  {-30.0, true, -30.0},  {180.0, false, 0.0},
                        {-85.0001, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    VySmartPtr<VyDbText> text = newText();
    const int32_t code = dbObjTestErrorCode([&] { text->setOblique(c.degrees * kTextTestDeg); });
    if (c.accepted) {
      EXPECT_EQ(code, -1);
      EXPECT_NEAR(text->oblique(), c.storedDegrees * kTextTestDeg, 1e-12);
    } else {
      EXPECT_EQ(code, eInvalidInput);
      EXPECT_EQ(text->oblique(), 0.0);
    }
  }
  VySmartPtr<VyDbText> text = newText();
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setOblique(std::nan("")); }), eInvalidInput);
}

TEST_F(TextEntityTest, HeightMustBePositiveAndWidthFactorIsLeftToTheAudit) {
  VySmartPtr<VyDbText> text = newText();
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(dbObjTestErrorCode([&] { text->setHeight(bad); }), eInvalidInput) << bad;
  EXPECT_EQ(text->height(), 0.0);
  text->setHeight(2.5);
  EXPECT_EQ(text->height(), 2.5);
  text->setWidthFactor(0.0);
  EXPECT_EQ(text->widthFactor(), 0.0);
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setWidthFactor(std::nan("")); }), eInvalidInput);
}

TEST_F(TextEntityTest, HugeRotationIsStoredAsZeroAndNaNIsRefused) {
  VySmartPtr<VyDbText> text = newText();
  text->setRotation(1.0);
  text->setRotation(1e17);
  EXPECT_EQ(text->rotation(), 0.0);
  text->setRotation(-2.0);
  EXPECT_EQ(text->rotation(), -2.0);
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setRotation(std::nan("")); }), eInvalidInput);
  EXPECT_EQ(text->rotation(), -2.0);
}

TEST_F(TextEntityTest, BothPointsShareTheElevationOfThePointSetLast) {
  VySmartPtr<VyDbText> text = newText();
  text->setPosition(VyGePoint3d(1, 2, 3));
  text->setAlignmentPoint(VyGePoint3d(4, 5, 7));
  textTestExpectNear(text->position(), VyGePoint3d(1, 2, 7));
  textTestExpectNear(text->alignmentPoint(), VyGePoint3d(4, 5, 7));
  text->setPosition(VyGePoint3d(1, 2, -1));
  textTestExpectNear(text->alignmentPoint(), VyGePoint3d(4, 5, -1));
}

TEST_F(TextEntityTest, PointsOfATiltedTextAreStoredInItsPlane) {
  VySmartPtr<VyDbText> text = newText();
  text->setNormal(VyGeVector3d(0, 0, 2));
  EXPECT_TRUE(text->normal().isEqualTo(VyGeVector3d::kZAxis));
  text->setNormal(VyGeVector3d(1, 0, 0));
  const VyGePoint3d p(3, -4, 5);
  text->setPosition(p);
  textTestExpectNear(text->position(), p);
  // The stored point is in the plane's coordinates: its Z is the distance along the normal.
  EXPECT_NEAR(text->textImpl()->m_elevation, 3.0, 1e-12);
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setNormal(VyGeVector3d(0, 0, 1e-11)); }), eInvalidInput);
  EXPECT_TRUE(text->normal().isEqualTo(VyGeVector3d::kXAxis));

  VyGePlane plane;
  int32_t kind = 0;
  EXPECT_EQ(text->getPlane(plane, kind), eOk);
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d::kXAxis));
}

TEST_F(TextEntityTest, UnicodeEscapesAreDecodedWhenTheTextIsSet) {
  VySmartPtr<VyDbText> text = newText();
  text->setTextString(VyString(u"\\U+0041BC"));
  EXPECT_EQ(textEntityUtf8(text->textString()), "ABC");
  text->setTextString(VyString(u"plain \\P text"));
  EXPECT_EQ(textEntityUtf8(text->textString()), "plain \\P text");
}

TEST_F(TextEntityTest, DefaultAlignmentIsLeftBaselineOrMiddle) {
  struct Case {
    VyDbTextHorzMode h;
    VyDbTextVertMode v;
    bool isDefault;
  };
  const Case cases[] = {
      {kVyDbTextLeft, kVyDbTextBase, true},    {kVyDbTextMid, kVyDbTextTop, true},
      {kVyDbTextMid, kVyDbTextBase, true},     {kVyDbTextLeft, kVyDbTextTop, false},
      {kVyDbTextCenter, kVyDbTextBase, false}, {kVyDbTextFit, kVyDbTextBase, false}};
  VySmartPtr<VyDbText> text = newText();
  for (const Case& c : cases) {
    text->setHorizontalMode(c.h);
    text->setVerticalMode(c.v);
    EXPECT_EQ(text->isDefaultAlignment(), c.isDefault) << c.h << "/" << c.v;
  }
}

TEST_F(TextEntityTest, GettersNeedReadAndSettersNeedWrite) {
  VySmartPtr<VyDbText> fresh = newText();
  const VyDbObjectId id = addText(fresh.get());
  fresh.release();
  VySmartPtr<VyDbText> text = openText(id, kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setHeight(1.0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { text->setTextString(VyString(u"x")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { (void)text->height(); }), -1);
}

TEST_F(TextEntityTest, DatabaseDefaultsGiveStyleAndHeight) {
  // Choosing a style brings its last height along, so the size is set after it.
  m_db->setTEXTSTYLE(m_notes);
  m_db->setTEXTSIZE(3.5);
  VySmartPtr<VyDbText> text = newText();
  text->applyDatabaseDefaults(m_db.get());
  EXPECT_EQ(text->height(), 3.5);
  EXPECT_EQ(text->textStyle(), m_notes);

  VySmartPtr<VyDbText> tall = newText();
  tall->setHeight(1.0);
  tall->setTextStyle(m_standard);
  tall->applyDatabaseDefaults(m_db.get());
  EXPECT_EQ(tall->height(), 1.0);
  EXPECT_EQ(tall->textStyle(), m_standard);
}

class TextFieldTest : public TextTestBase {
protected:
  void SetUp() override {
    TextTestBase::SetUp();
    if (!VyDbDictionary::desc()) {
      VyDbDictionary::rxInit();
      m_ownsDictionaryClass = true;
    }
  }
  void TearDown() override {
    m_db.release();
    if (m_ownsDictionaryClass)
      VyDbDictionary::rxUninit();
    TextTestBase::TearDown();
  }
  VyDbObjectId addDictionary() {
    VySmartPtr<VyDbDictionary> d(new VyDbDictionary(), kVyRxObjAttach);
    return m_db->registerObject(d.get());
  }
  static void put(const VyDbObjectId& dictId, const char16_t* key, const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> d = dictId.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    VyDbDictionary::cast(d.get())->putEntry(VyString(key), o.get());
  }
  bool m_ownsDictionaryClass = false;
};

TEST_F(TextFieldTest, SettingTheTextRemovesTheTextField) {
  VySmartPtr<VyDbText> fresh = newText();
  const VyDbObjectId textId = addText(fresh.get());
  fresh.release();
  VyDbObjectId extId;
  {
    VySmartPtr<VyDbText> t = openText(textId, kVyDbForWrite);
    t->impl()->ensureExtensionDictionary();
    extId = t->impl()->m_extDictId;
  }
  const VyDbObjectId fieldDictId = addDictionary();
  put(extId, u"ACAD_FIELD", fieldDictId);
  VySmartPtr<DbObjTestObject> field = DbObjTestObject::make();
  const VyDbObjectId fieldId = m_db->registerObject(field.get());
  field.release();
  put(fieldDictId, u"TEXT", fieldId);
  {
    VySmartPtr<VyDbText> t = openText(textId, kVyDbForRead);
    ASSERT_FALSE(t->getField(VyString(u"TEXT")).isNull());
  }
  VySmartPtr<VyDbText> t = openText(textId, kVyDbForWrite);
  t->setTextString(VyString(u"plain"));
  EXPECT_TRUE(t->getField(VyString(u"TEXT")).isNull());
  EXPECT_EQ(textEntityUtf8(t->textString()), "plain");
  EXPECT_TRUE(fieldId.isErased());
}

TEST_F(TextEntityTest, CopiedTextDataMatches) {
  VySmartPtr<VyDbText> a = newText();
  a->setPosition(VyGePoint3d(1, 2, 3));
  a->setAlignmentPoint(VyGePoint3d(4, 5, 3));
  a->setHeight(2.0);
  a->setRotation(0.5);
  a->setWidthFactor(0.7);
  a->setOblique(0.1);
  a->setTextString(VyString(u"copied"));
  a->mirrorInY(true);
  a->setHorizontalMode(kVyDbTextFit);
  a->setVerticalMode(kVyDbTextTop);
  a->setTextStyle(m_notes);
  a->setNormal(VyGeVector3d(0, 1, 0));
  a->setThickness(0.25);
  a->setColorIndex(5);
  VySmartPtr<VyDbText> b = newText();
  b->textImpl()->copyTextDataFrom(*a->textImpl());
  textTestExpectNear(b->position(), a->position());
  textTestExpectNear(b->alignmentPoint(), a->alignmentPoint());
  EXPECT_EQ(b->height(), 2.0);
  EXPECT_EQ(b->rotation(), 0.5);
  EXPECT_EQ(b->widthFactor(), 0.7);
  EXPECT_EQ(b->oblique(), 0.1);
  EXPECT_EQ(textEntityUtf8(b->textString()), "copied");
  EXPECT_TRUE(b->isMirroredInY());
  EXPECT_EQ(b->horizontalMode(), kVyDbTextFit);
  EXPECT_EQ(b->verticalMode(), kVyDbTextTop);
  EXPECT_EQ(b->textStyle(), m_notes);
  EXPECT_TRUE(b->normal().isEqualTo(VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(b->thickness(), 0.25);
  EXPECT_EQ(b->colorIndex(), 5);
}

// An audit fixture: a resident text whose fields are damaged directly.
class TextAuditTest : public TextTestBase {
protected:
  VyDbObjectId addDamaged(double height, double width, uint8_t flags, double oblique = 0.0,
                          const VyDbObjectId& style = VyDbObjectId()) {
    VySmartPtr<VyDbText> text = newText();
    text->setTextStyle(style.isNull() ? m_standard : style);
    VyDbTextImpl* d = text->textImpl();
    d->m_height = height;
    d->m_widthFactor = width;
    d->m_generationFlags = flags;
    d->m_oblique = oblique;
    return addText(text.get());
  }
  void runAudit(const VyDbObjectId& id, VyDbAuditInfo& info) {
    VySmartPtr<VyDbText> text = openText(id, kVyDbForWrite);
    text->audit(&info);
  }
};

TEST_F(TextAuditTest, EveryRepairIsCountedIncludingInvalidMirroringBits) {
  m_db->setTEXTSIZE(0.3);
  const VyDbObjectId id = addDamaged(0.0, 0.0, 1);
  VyDbAuditInfo info(true);
  runAudit(id, info);
  ASSERT_EQ(info.messages().length(), 3u);
  EXPECT_EQ(info.numErrors(), 3);
  EXPECT_EQ(info.numFixes(), 3);
  VySmartPtr<VyDbText> text = openText(id, kVyDbForRead);
  EXPECT_EQ(text->height(), 0.3);
  EXPECT_EQ(text->widthFactor(), 1.0);
  EXPECT_EQ(text->textImpl()->m_generationFlags, 0);
}

TEST_F(TextAuditTest, ReportingWithoutFixingLeavesTheText) {
  const VyDbObjectId id = addDamaged(0.0, 1.0, 0x0A, 86.0 * kTextTestDeg);
  VyDbAuditInfo info(false);
  runAudit(id, info);
  EXPECT_EQ(info.messages().length(), 3u); // height, oblique, mirroring bits
  EXPECT_EQ(info.numErrors(), 3);
  EXPECT_EQ(info.numFixes(), 0);
  VySmartPtr<VyDbText> text = openText(id, kVyDbForRead);
  EXPECT_EQ(text->height(), 0.0);
  EXPECT_EQ(text->textImpl()->m_generationFlags, 0x0A);
}

TEST_F(TextAuditTest, ObliqueNear360IsValidAndAStyleThatIsNoStyleIsReplaced) {
  // -80 degrees held as 280 is within the limit.
  const VyDbObjectId fine = addDamaged(1.0, 1.0, 4, 280.0 * kTextTestDeg);
  VyDbAuditInfo clean(true);
  runAudit(fine, clean);
  EXPECT_EQ(clean.numErrors(), 0);

  m_db->setTEXTSTYLE(m_notes);
  const VyDbObjectId wrong = addDamaged(1.0, 1.0, 0, 0.0, m_table); // the table is no style
  VyDbAuditInfo info(true);
  runAudit(wrong, info);
  EXPECT_EQ(info.numErrors(), 1);
  EXPECT_EQ(info.numFixes(), 1);
  EXPECT_EQ(openText(wrong, kVyDbForRead)->textStyle(), m_notes);
}

} // namespace
