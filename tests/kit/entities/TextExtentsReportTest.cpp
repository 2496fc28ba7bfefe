// Without a text extents service, texts that need measuring keep their stored placement; the
// drawing's host hears about it once per database, and never while a service is registered.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/entities/GiRecorder.h"
#include "tests/kit/entities/TextTestSupport.h"

namespace {

class TextExtentsReportTest : public TextTestBase {
protected:
  // How often the host was told that texts cannot be measured.
  int reports() const {
    int n = 0;
    for (const VyString& w : m_db->getHostServices()->warnings())
      if (w == vyDbNoTextExtentsServiceWarning())
        ++n;
    return n;
  }

  // A right-aligned text of height 2 at (10, 1), placed while the measurer is there.
  VyDbObjectId addRightAligned(VyDbDatabase* db) {
    VySmartPtr<VyDbText> t = newText();
    t->setTextString(VyString(u"ABCD"));
    t->setHeight(2.0);
    t->setHorizontalMode(kVyDbTextRight);
    t->setAlignmentPoint(VyGePoint3d(10, 1, 0));
    return db->registerObject(t.get());
  }

  // Moves the alignment point; the close places the text again.
  static void moveAndClose(const VyDbObjectId& id) {
    VySmartPtr<VyDbText> t = openText(id, kVyDbForWrite);
    t->setAlignmentPoint(t->alignmentPoint() + VyGeVector3d(10, 0, 0));
  }

  // Changes the text style after the placement, then draws: drawing places the text anew.
  void restyleAndDraw(const VyDbObjectId& id) {
    {
      VySmartPtr<VyDbObject> o = m_standard.openOrThrow(kVyDbForWrite);
      VyDbTextStyleTableRecord* style = VyDbTextStyleTableRecord::cast(o.get());
      style->setXScale(style->xScale() + 0.5);
    }
    GiRecordingDraw draw;
    openText(id, kVyDbForRead)->worldDraw(&draw);
  }

  // The action on a placed text: with the measurer no report; without it one report, the
  // placement kept as stored, and no second report for the same or another text.
  void expectReportedOnlyWithoutAService(const std::function<void(const VyDbObjectId&)>& action) {
    const VyDbObjectId id = addRightAligned(m_db.get());
    m_db->getHostServices()->clearWarnings();
    const int calls = m_measurer->calls;
    action(id);
    EXPECT_GT(m_measurer->calls, calls);
    EXPECT_EQ(reports(), 0);

    installMeasurer(false);
    const VyGePoint3d stored = openText(id, kVyDbForRead)->position();
    action(id);
    EXPECT_EQ(reports(), 1);
    textTestExpectNear(openText(id, kVyDbForRead)->position(), stored);
    action(id);
    action(addRightAligned(m_db.get()));
    EXPECT_EQ(reports(), 1);
  }
};

TEST_F(TextExtentsReportTest, ClosingAChangedTextIsReportedOnlyWithoutAService) {
  expectReportedOnlyWithoutAService([](const VyDbObjectId& id) { moveAndClose(id); });
}

TEST_F(TextExtentsReportTest, DrawingARestyledTextIsReportedOnlyWithoutAService) {
  expectReportedOnlyWithoutAService([this](const VyDbObjectId& id) { restyleAndDraw(id); });
}

TEST_F(TextExtentsReportTest, EachDatabaseIsReportedOnce) {
  VySmartPtr<VyDbDatabase> other = newDatabase();
  ASSERT_EQ(other->getHostServices(), m_db->getHostServices());
  const VyDbObjectId first = addRightAligned(m_db.get());
  const VyDbObjectId second = addRightAligned(other.get());
  installMeasurer(false);
  m_db->getHostServices()->clearWarnings();
  moveAndClose(first);
  moveAndClose(first);
  EXPECT_EQ(reports(), 1);
  moveAndClose(second);
  EXPECT_EQ(reports(), 2);
}

TEST_F(TextExtentsReportTest, TextsThatNeedNoMeasuringAreNotReported) {
  installMeasurer(false);
  VySmartPtr<VyDbText> t = newText();
  t->setTextString(VyString(u"ABCD"));
  t->setPosition(VyGePoint3d(3, 4, 0));
  const VyDbObjectId id = addText(t.get());
  t.release();
  {
    VySmartPtr<VyDbText> open = openText(id, kVyDbForWrite);
    open->setPosition(VyGePoint3d(5, 4, 0));
  }
  GiRecordingDraw draw;
  openText(id, kVyDbForRead)->worldDraw(&draw);
  EXPECT_EQ(reports(), 0);
}

} // namespace
