// Geometry of single-line text: corner points, transformation (uniform only, mirroring with and
// without MIRRTEXT), transformed copies and drawing into a recording world draw, including a
// text whose style changed after its alignment was computed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/kit/entities/GiRecorder.h"
#include "tests/kit/entities/TextTestSupport.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGeScale3d.h"

namespace {

class TextGeometryTest : public TextTestBase {
protected:
  // "ABCD" of height 2 at (1, 1): 4 wide with the test measurer.
  static VySmartPtr<VyDbText> sample() {
    VySmartPtr<VyDbText> t = newText();
    t->setTextString(VyString(u"ABCD"));
    t->setHeight(2.0);
    t->setPosition(VyGePoint3d(1, 1, 0));
    return t;
  }
  VyDbObjectId addSample() {
    VySmartPtr<VyDbText> t = sample();
    const VyDbObjectId id = addText(t.get());
    t.release();
    return id;
  }
};

TEST_F(TextGeometryTest, BoundingPointsAreTheBoxCornersTurnedWithTheText) {
  VySmartPtr<VyDbText> t = sample();
  VyGePoint3dArray points;
  t->getBoundingPoints(points);
  ASSERT_EQ(points.length(), 4u);
  textTestExpectNear(points[0], VyGePoint3d(1, 3, 0));
  textTestExpectNear(points[1], VyGePoint3d(5, 3, 0));
  textTestExpectNear(points[2], VyGePoint3d(1, 1, 0));
  textTestExpectNear(points[3], VyGePoint3d(5, 1, 0));

  t->setRotation(90.0 * kTextTestDeg);
  t->getBoundingPoints(points);
  textTestExpectNear(points[0], VyGePoint3d(-1, 1, 0));
  textTestExpectNear(points[3], VyGePoint3d(1, 5, 0));

  installMeasurer(false);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->getBoundingPoints(points); }), eNotImplementedYet);
}

TEST_F(TextGeometryTest, NonUniformScalingIsRefused) {
  VySmartPtr<VyDbText> t = sample();
  VyGeMatrix3d m;
  m.setToScaling(VyGeScale3d(2, 1, 1));
  EXPECT_EQ(t->applyTransform(m), eCannotTransformByNonUniformScaling);
  textTestExpectNear(t->position(), VyGePoint3d(1, 1, 0));
  EXPECT_EQ(t->height(), 2.0);
}

TEST_F(TextGeometryTest, RigidAndUniformTransformsMoveTurnAndScale) {
  VySmartPtr<VyDbText> t = sample();
  t->setAlignmentPoint(VyGePoint3d(2, 1, 0));
  t->setOblique(15.0 * kTextTestDeg);
  t->setWidthFactor(0.5);

  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(3, 4, 5))), eOk);
  textTestExpectNear(t->position(), VyGePoint3d(4, 5, 5));
  textTestExpectNear(t->alignmentPoint(), VyGePoint3d(5, 5, 5));

  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeRotation(kTextTestPi / 2, VyGeVector3d::kZAxis)),
            eOk);
  textTestExpectNear(t->position(), VyGePoint3d(-5, 4, 5));
  EXPECT_NEAR(t->rotation(), kTextTestPi / 2, 1e-12);
  EXPECT_NEAR(t->oblique(), 15.0 * kTextTestDeg, 1e-12);
  EXPECT_NEAR(t->height(), 2.0, 1e-12);
  EXPECT_NEAR(t->widthFactor(), 0.5, 1e-12);

  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeScaling(2.0)), eOk);
  EXPECT_NEAR(t->height(), 4.0, 1e-12);
  EXPECT_NEAR(t->widthFactor(), 0.5, 1e-12);
  textTestExpectNear(t->position(), VyGePoint3d(-10, 8, 10));
}

TEST_F(TextGeometryTest, TiltingTheTextMovesItsPlane) {
  VySmartPtr<VyDbText> t = sample();
  t->setThickness(1.0);
  ASSERT_EQ(t->applyTransform(VyGeMatrix3d::makeRotation(kTextTestPi / 2, VyGeVector3d::kXAxis)),
            eOk);
  EXPECT_TRUE(t->normal().isEqualTo(VyGeVector3d(0, -1, 0)));
  textTestExpectNear(t->position(), VyGePoint3d(1, 0, 1));
  EXPECT_NEAR(t->thickness(), 1.0, 1e-12);
  EXPECT_NEAR(t->height(), 2.0, 1e-12);
}

TEST_F(TextGeometryTest, MirroringKeepsTextReadableUnlessMirrtextIsOn) {
  VyGeMatrix3d aboutY;
  aboutY.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis));
  VyGeMatrix3d aboutX;
  aboutX.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d::kYAxis));

  m_db->setMIRRTEXT(false);
  {
    // About the Y axis: turned by π and moved left by its width, reading left to right again.
    VySmartPtr<VyDbText> t = openText(addSample(), kVyDbForWrite);
    ASSERT_EQ(t->applyTransform(aboutY), eOk);
    EXPECT_NEAR(std::fmod(t->rotation(), 2 * kTextTestPi), 0.0, 1e-9);
    textTestExpectNear(t->position(), VyGePoint3d(-5, 1, 0));
    EXPECT_FALSE(t->isMirroredInX());
  }
  {
    // About the X axis: the rotation stays and the baseline moves by the box's top and bottom.
    VySmartPtr<VyDbText> t = openText(addSample(), kVyDbForWrite);
    ASSERT_EQ(t->applyTransform(aboutX), eOk);
    EXPECT_NEAR(t->rotation(), 0.0, 1e-12);
    textTestExpectNear(t->position(), VyGePoint3d(1, -3, 0));
    EXPECT_FALSE(t->isMirroredInY());
    EXPECT_NEAR(t->height(), 2.0, 1e-12);
    EXPECT_NEAR(t->oblique(), 0.0, 1e-12);
  }
  m_db->setMIRRTEXT(true);
  {
    VySmartPtr<VyDbText> t = openText(addSample(), kVyDbForWrite);
    ASSERT_EQ(t->applyTransform(aboutY), eOk);
    EXPECT_TRUE(t->isMirroredInX());
    textTestExpectNear(t->position(), VyGePoint3d(-1, 1, 0));
    EXPECT_NEAR(t->rotation(), 0.0, 1e-12);
  }
}

TEST_F(TextGeometryTest, MirroringWithoutAMeasurerFailsAndLeavesTheText) {
  m_db->setMIRRTEXT(false);
  VySmartPtr<VyDbText> t = openText(addSample(), kVyDbForWrite);
  installMeasurer(false);
  VyGeMatrix3d aboutY;
  aboutY.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis));
  EXPECT_EQ(dbObjTestErrorCode([&] { t->applyTransform(aboutY); }), eNotImplementedYet);
  textTestExpectNear(t->position(), VyGePoint3d(1, 1, 0));
  EXPECT_EQ(t->rotation(), 0.0);
}

TEST_F(TextGeometryTest, TransformedCopyLeavesTheOriginal) {
  VySmartPtr<VyDbText> t = sample();
  VySmartPtr<VyDbEntity> copy;
  ASSERT_EQ(t->transformedCopy(VyGeMatrix3d::makeScaling(3.0), copy), eOk);
  VyDbText* c = VyDbText::cast(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->height(), 6.0, 1e-12);
  textTestExpectNear(c->position(), VyGePoint3d(3, 3, 0));
  EXPECT_EQ(c->textString().toUtf8(), "ABCD");
  EXPECT_EQ(t->height(), 2.0);
  textTestExpectNear(t->position(), VyGePoint3d(1, 1, 0));
}

TEST_F(TextGeometryTest, DrawsOneTextPrimitive) {
  VySmartPtr<VyDbText> t = sample();
  t->setRotation(30.0 * kTextTestDeg);
  t->setWidthFactor(0.75);
  t->setOblique(10.0 * kTextTestDeg);
  GiRecordingDraw draw;
  EXPECT_TRUE(t->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  const GiRecordedPrimitive& p = draw.primitives()[0];
  EXPECT_EQ(p.kind, "text");
  EXPECT_EQ(p.text, std::u16string(u"ABCD"));
  textTestExpectNear(p.center, VyGePoint3d(1, 1, 0));
  EXPECT_TRUE(p.normal.isEqualTo(VyGeVector3d::kZAxis));
  EXPECT_NEAR(p.direction.x, std::cos(30.0 * kTextTestDeg), 1e-12);
  EXPECT_NEAR(p.direction.y, std::sin(30.0 * kTextTestDeg), 1e-12);
  EXPECT_EQ(p.height, 2.0);
  EXPECT_EQ(p.widthFactor, 0.75);
  EXPECT_NEAR(p.oblique, 10.0 * kTextTestDeg, 1e-12);
  EXPECT_FALSE(p.raw);
}

TEST_F(TextGeometryTest, DrawsAndClosesWithoutFontServices) {
  vyrxSystemRegistry()->remove(vyrxFontServicesName());
  VySmartPtr<VyDbText> t = openText(addSample(), kVyDbForWrite);
  t->setTextStyle(m_notes);
  t->setHorizontalMode(kVyDbTextCenter);
  t->setAlignmentPoint(VyGePoint3d(5, 1, 0));
  t->adjustAlignment();
  textTestExpectNear(t->position(), VyGePoint3d(3, 1, 0));
  GiRecordingDraw draw;
  EXPECT_TRUE(t->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  EXPECT_EQ(draw.primitives()[0].height, 2.0);
}

TEST_F(TextGeometryTest, TiltedTextDrawsInItsPlane) {
  VySmartPtr<VyDbText> t = sample();
  t->setNormal(VyGeVector3d(0, 0, -1));
  t->setPosition(VyGePoint3d(2, 3, 4));
  GiRecordingDraw draw;
  t->worldDraw(&draw);
  ASSERT_EQ(draw.primitives().size(), 1u);
  const GiRecordedPrimitive& p = draw.primitives()[0];
  textTestExpectNear(p.center, VyGePoint3d(2, 3, 4));
  EXPECT_TRUE(p.normal.isEqualTo(VyGeVector3d(0, 0, -1)));
  // The plane's X axis for the normal (0, 0, -1) is the world's -X.
  EXPECT_TRUE(p.direction.isEqualTo(VyGeVector3d(-1, 0, 0)));
}

TEST_F(TextGeometryTest, DrawingAfterAStyleChangePlacesTheTextWithoutWritingIt) {
  VyDbObjectId id;
  {
    VySmartPtr<VyDbText> t = sample();
    t->setHorizontalMode(kVyDbTextRight);
    t->setAlignmentPoint(VyGePoint3d(10, 1, 0));
    id = addText(t.get());
  }
  textTestExpectNear(openText(id, kVyDbForRead)->position(), VyGePoint3d(6, 1, 0));

  // The style's font changes: its characters are now twice as wide.
  m_measurer->cellWidth = 1.0;
  {
    VySmartPtr<VyDbObject> o = m_standard.openOrThrow(kVyDbForWrite);
    VyDbTextStyleTableRecord::cast(o.get())->setXScale(1.0);
  }
  VySmartPtr<VyDbText> t = openText(id, kVyDbForRead);
  GiRecordingDraw draw;
  EXPECT_TRUE(t->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  textTestExpectNear(draw.primitives()[0].center, VyGePoint3d(2, 1, 0));
  textTestExpectNear(t->position(), VyGePoint3d(6, 1, 0));
  EXPECT_FALSE(t->isModified());

  // Without a measurer the text is drawn where it is stored.
  installMeasurer(false);
  GiRecordingDraw stored;
  t->worldDraw(&stored);
  textTestExpectNear(stored.primitives()[0].center, VyGePoint3d(6, 1, 0));
}

} // namespace
