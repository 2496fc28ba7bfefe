// Alignment of single-line text: the insertion point (or, for aligned and fit text, the rotation,
// height or width) recomputed from the alignment point with the measured text, for horizontal
// and vertical styles, with SHX and TrueType fonts, and the close hook that runs it.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/entities/TextTestSupport.h"

namespace {

class TextAlignTest : public TextTestBase {
protected:
  // A text of height 2 aligned at (10, 20).
  static VySmartPtr<VyDbText> aligned(const char16_t* chars, VyDbTextHorzMode h,
                                      VyDbTextVertMode v) {
    VySmartPtr<VyDbText> t = newText();
    t->setTextString(VyString(chars));
    t->setHeight(2.0);
    t->setHorizontalMode(h);
    t->setVerticalMode(v);
    t->setAlignmentPoint(VyGePoint3d(10, 20, 0));
    return t;
  }
};

TEST_F(TextAlignTest, LeftBaselineResetsTheAlignmentPointAndKeepsThePosition) {
  VySmartPtr<VyDbText> t = newText();
  t->setPosition(VyGePoint3d(3, 4, 1));
  t->setAlignmentPoint(VyGePoint3d(7, 8, 1));
  t->adjustAlignment(m_db.get());
  textTestExpectNear(t->alignmentPoint(), VyGePoint3d(0, 0, 1));
  textTestExpectNear(t->position(), VyGePoint3d(3, 4, 1));
  EXPECT_EQ(m_measurer->calls, 0);
}

TEST_F(TextAlignTest, InsertionPointFollowsTheModes) {
  // Cells of 0.5 × height: "ABCD" at height 2 is 4 wide and 2 high; the font's descent is 0.25.
  struct Case {
    const char* name;
    const char16_t* chars;
    VyDbTextHorzMode h;
    VyDbTextVertMode v;
    bool shx;
    double rotationDegrees;
    bool backward;
    VyGePoint3d expected;
  };
  const Case cases[] = {
      {"left middle", u"ABCD", kVyDbTextLeft, kVyDbTextVertMid, false, 0, false, {10, 19, 0}},
      {"left top", u"ABCD", kVyDbTextLeft, kVyDbTextTop, false, 0, false, {10, 18, 0}},
      {"left top turned", u"ABCD", kVyDbTextLeft, kVyDbTextTop, false, 90, false, {12, 20, 0}},
      {"left bottom", u"ABCD", kVyDbTextLeft, kVyDbTextBottom, false, 0, false, {10, 20.5, 0}},
      {"center", u"ABCD", kVyDbTextCenter, kVyDbTextBase, false, 0, false, {8, 20, 0}},
      {"center top", u"ABCD", kVyDbTextCenter, kVyDbTextTop, false, 0, false, {8, 18, 0}},
      {"middle", u"ABCD", kVyDbTextMid, kVyDbTextBase, false, 0, false, {8, 19, 0}},
      {"right truetype space",
       u"ABCD ",
       kVyDbTextRight,
       kVyDbTextBase,
       false,
       0,
       false,
       {5, 20, 0}},
      {"right shx space", u"ABCD ", kVyDbTextRight, kVyDbTextBase, true, 0, false, {5, 20, 0}},
      {"right shx", u"ABCD", kVyDbTextRight, kVyDbTextBase, true, 0, false, {6, 20, 0}},
      {"center shx space", u"ABCD ", kVyDbTextCenter, kVyDbTextBase, true, 0, false, {7.5, 20, 0}},
      {"right backward", u"ABCD", kVyDbTextRight, kVyDbTextBase, false, 0, true, {14, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_measurer->shx = c.shx;
    VySmartPtr<VyDbText> t = aligned(c.chars, c.h, c.v);
    t->setRotation(c.rotationDegrees * kTextTestDeg);
    t->mirrorInX(c.backward);
    t->adjustAlignment(m_db.get());
    textTestExpectNear(t->position(), c.expected);
    textTestExpectNear(t->alignmentPoint(), VyGePoint3d(10, 20, 0));
  }
}

TEST_F(TextAlignTest, AlignedTextTakesItsHeightFromTheTwoPoints) {
  m_measurer->cellWidth = 1.0; // "ABCD" is 4 wide at size 1
  VySmartPtr<VyDbText> t = newText();
  t->setTextString(VyString(u"ABCD"));
  t->setHeight(1.0);
  t->setWidthFactor(3.0);
  t->setHorizontalMode(kVyDbTextAlign);
  t->setPosition(VyGePoint3d(0, 0, 0));
  t->setAlignmentPoint(VyGePoint3d(10, 0, 0));
  t->adjustAlignment(m_db.get());
  EXPECT_NEAR(t->height(), 2.5, 1e-12);
  EXPECT_EQ(t->rotation(), 0.0);
  EXPECT_EQ(t->widthFactor(), 1.0);
  textTestExpectNear(t->position(), VyGePoint3d(0, 0, 0));

  t->setAlignmentPoint(VyGePoint3d(0, 8, 0));
  t->adjustAlignment(m_db.get());
  EXPECT_NEAR(t->rotation(), 90.0 * kTextTestDeg, 1e-12);
  EXPECT_NEAR(t->height(), 2.0, 1e-12);
}

TEST_F(TextAlignTest, FitTextTakesItsWidthFactorFromTheTwoPoints) {
  VySmartPtr<VyDbText> t = newText();
  t->setTextString(VyString(u"ABCD"));
  t->setHeight(2.0);
  t->setHorizontalMode(kVyDbTextFit);
  t->setPosition(VyGePoint3d(1, 1, 0));
  t->setAlignmentPoint(VyGePoint3d(11, 1, 0));
  t->adjustAlignment(m_db.get());
  EXPECT_NEAR(t->widthFactor(), 2.5, 1e-12);
  EXPECT_EQ(t->height(), 2.0);

  // Coinciding points: no direction, no width.
  t->setRotation(1.0);
  t->setAlignmentPoint(VyGePoint3d(1, 1, 0));
  t->adjustAlignment(m_db.get());
  EXPECT_EQ(t->rotation(), 0.0);
  EXPECT_EQ(t->widthFactor(), 1.0);
  textTestExpectNear(t->position(), VyGePoint3d(1, 1, 0));

  // An empty text has no width: fit gives width factor 1, aligned keeps its height.
  t->setTextString(VyString());
  t->setAlignmentPoint(VyGePoint3d(5, 1, 0));
  t->adjustAlignment(m_db.get());
  EXPECT_EQ(t->widthFactor(), 1.0);
  t->setHorizontalMode(kVyDbTextAlign);
  t->adjustAlignment(m_db.get());
  EXPECT_EQ(t->height(), 2.0);
}

TEST_F(TextAlignTest, VerticalStylesStackDownwards) {
  {
    VySmartPtr<VyDbObject> o = m_notes.openOrThrow(kVyDbForWrite);
    VyDbTextStyleTableRecord::cast(o.get())->setIsVertical(true);
  }
  const VyDbObjectId id = [&] {
    VySmartPtr<VyDbText> t = aligned(u"ABCD", kVyDbTextCenter, kVyDbTextBase);
    t->setTextStyle(m_notes);
    return addText(t.get());
  }();
  VySmartPtr<VyDbText> t = openText(id, kVyDbForWrite);
  t->adjustAlignment();
  textTestExpectNear(t->position(), VyGePoint3d(10, 19, 0));
  t->setHorizontalMode(kVyDbTextRight);
  t->adjustAlignment();
  textTestExpectNear(t->position(), VyGePoint3d(10, 18, 0));
  t->setHorizontalMode(kVyDbTextFit);
  t->adjustAlignment();
  textTestExpectNear(t->position(), VyGePoint3d(10, 20, 0));
}

TEST_F(TextAlignTest, ModesOutOfRangeChangeNothing) {
  VySmartPtr<VyDbText> t = aligned(u"ABCD", kVyDbTextLeft, kVyDbTextBase);
  t->setPosition(VyGePoint3d(1, 2, 0));
  t->setHorizontalMode(VyDbTextHorzMode(6));
  t->adjustAlignment(m_db.get());
  textTestExpectNear(t->position(), VyGePoint3d(1, 2, 0));
  t->setHorizontalMode(kVyDbTextRight);
  t->setVerticalMode(VyDbTextVertMode(4));
  t->adjustAlignment(nullptr); // out of range first: no database needed
  textTestExpectNear(t->position(), VyGePoint3d(1, 2, 0));
}

TEST_F(TextAlignTest, NeedsADatabaseAndAWayToMeasure) {
  VySmartPtr<VyDbText> t = aligned(u"ABCD", kVyDbTextRight, kVyDbTextBase);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->adjustAlignment(); }), eNoDatabase);
  installMeasurer(false);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->adjustAlignment(m_db.get()); }), eNotImplementedYet);
  // Placements that need no measuring still work.
  t->setHorizontalMode(kVyDbTextLeft);
  t->setVerticalMode(kVyDbTextTop);
  t->adjustAlignment(m_db.get());
  textTestExpectNear(t->position(), VyGePoint3d(10, 18, 0));
}

TEST_F(TextAlignTest, ClosingAModifiedTextPlacesIt) {
  VySmartPtr<VyDbText> fresh = aligned(u"ABCD", kVyDbTextCenter, kVyDbTextBase);
  const VyDbObjectId id = addText(fresh.get());
  fresh.release();
  {
    VySmartPtr<VyDbText> t = openText(id, kVyDbForWrite);
    t->setAlignmentPoint(VyGePoint3d(30, 40, 0));
  }
  textTestExpectNear(openText(id, kVyDbForRead)->position(), VyGePoint3d(28, 40, 0));

  // Without a measurer the close leaves the insertion point where it was.
  installMeasurer(false);
  {
    VySmartPtr<VyDbText> t = openText(id, kVyDbForWrite);
    t->setAlignmentPoint(VyGePoint3d(50, 40, 0));
  }
  textTestExpectNear(openText(id, kVyDbForRead)->position(), VyGePoint3d(28, 40, 0));
}

} // namespace
