// The layout extensions this library attaches for the database core: reading a layout through the
// database-neutral layout extension, the plain plot-settings setters with their write rules and
// file dependencies, and the class records registered without placeholders.
#include <gtest/gtest.h>

#include "tests/kit/layouts/LayoutsTestSupport.h"
#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/layouts/VyDbLayoutImpl.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

class LayoutsPETest : public LayoutsTestRuntime {
protected:
  bool registersLayouts() const override { return false; }
  void SetUp() override {
    LayoutsTestRuntime::SetUp();
    vyDbRegisterBasePEClasses();
    vyDbRegisterLayoutDataPEClasses();
    vyDbLayoutsRegisterClasses();
    m_db = vyDbCreateDatabase(nullptr, true, 0);
  }
  void TearDown() override {
    m_db.release();
    vyDbLayoutsUnregisterClasses();
    vyDbUnregisterLayoutDataPEClasses();
    vyDbUnregisterBasePEClasses();
    LayoutsTestRuntime::TearDown();
  }
  VySmartPtr<VyDbLayout> sheet(VyDbOpenMode mode) {
    if (m_sheetId.isNull())
      m_sheetId = m_db->createLayout(VyString(u"Sheet"));
    return openAs<VyDbLayout>(m_sheetId, mode);
  }
  static VySmartPtr<VyDbSetBasePlotSettingsPE> setter(VyRxObject* object) {
    return VySmartPtr<VyDbSetBasePlotSettingsPE>::query(object);
  }
  static VySmartPtr<VyDbBaseLayoutPE> reader(VyRxObject* object) {
    return VySmartPtr<VyDbBaseLayoutPE>::query(object);
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_sheetId;
};

} // namespace

TEST_F(LayoutsPETest, TheLayoutClassAnswersTheCoreExtensions) {
  VySmartPtr<VyDbLayout> layout = sheet(kVyDbForWrite);
  VyDbPlotSettingsImpl* d = layout->plotSettingsImpl();
  d->m_paperWidth = 297.0;
  d->m_paperHeight = 210.0;
  d->m_plotRotation = VyDbPlotSettings::k90degrees;
  d->m_leftMargin = 1.0;
  d->m_bottomMargin = 2.0;
  d->m_rightMargin = 3.0;
  d->m_topMargin = 4.0;
  d->m_canonicalMediaName = VyString(u"ISO_A4_(297.00_x_210.00_MM)");
  d->m_plotWindowMin = VyGePoint2d(1.0, 2.0);
  d->m_plotWindowMax = VyGePoint2d(3.0, 4.0);
  VySmartPtr<VyDbBaseLayoutPE> pe = reader(layout.get());
  ASSERT_TRUE(pe);
  EXPECT_EQ(utf8(pe->layoutName(layout.get())), "Sheet");
  EXPECT_FALSE(pe->isModelLayout(layout.get()));
  double w = 0.0, h = 0.0;
  pe->plotPaperSize(layout.get(), w, h);
  EXPECT_DOUBLE_EQ(w, 297.0);
  EXPECT_DOUBLE_EQ(h, 210.0);
  EXPECT_EQ(pe->plotRotation(layout.get()), 1);
  EXPECT_DOUBLE_EQ(pe->leftMargin(layout.get()), 1.0);
  EXPECT_DOUBLE_EQ(pe->bottomMargin(layout.get()), 2.0);
  EXPECT_DOUBLE_EQ(pe->rightMargin(layout.get()), 3.0);
  EXPECT_DOUBLE_EQ(pe->topMargin(layout.get()), 4.0);
  EXPECT_EQ(utf8(pe->canonicalMediaName(layout.get())), "ISO_A4_(297.00_x_210.00_MM)");
  double x0, y0, x1, y1;
  pe->plotWindowArea(layout.get(), x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x1, 3.0);
  EXPECT_DOUBLE_EQ(y0, 2.0);
  EXPECT_EQ(pe->blockTableRecordId(layout.get()), layout->getBlockTableRecordId());
  // A paper layout without content has no extents.
  layout->layoutImpl()->m_extentsMin = VyGePoint3d(1e20, 1e20, 1e20);
  layout->layoutImpl()->m_extentsMax = VyGePoint3d(-1e20, -1e20, -1e20);
  VyGePoint3d lo, hi;
  EXPECT_FALSE(pe->layoutExtents(layout.get(), lo, hi));
  layout->layoutImpl()->m_extentsMin = VyGePoint3d(0, 0, 0);
  layout->layoutImpl()->m_extentsMax = VyGePoint3d(5, 5, 0);
  EXPECT_TRUE(pe->layoutExtents(layout.get(), lo, hi));
  EXPECT_DOUBLE_EQ(hi.x, 5.0);

  // The model layout is recognised from its block.
  VyDbObjectId modelLayoutId;
  {
    VySmartPtr<VyDbObject> ms = m_db->modelSpaceId().openOrThrow(kVyDbForRead);
    modelLayoutId = VyDbBlockTableRecord::cast(ms.get())->layoutId();
  }
  VySmartPtr<VyDbLayout> model = openAs<VyDbLayout>(modelLayoutId, kVyDbForRead);
  EXPECT_TRUE(pe->isModelLayout(model.get()));
}

TEST_F(LayoutsPETest, ReadingAClosedLayoutAnswersNotOpenForRead) {
  VySmartPtr<VyDbLayout> loose(new VyDbLayout(), kVyRxObjAttach);
  VySmartPtr<VyDbBaseLayoutPE> pe = reader(loose.get());
  ASSERT_TRUE(pe);
  loose->impl()->setOpenMode(kVyDbNotOpen);
  int32_t value = 77;
  EXPECT_EQ(pe->plotTypeChecked(loose.get(), value), eNotOpenedForRead);
  EXPECT_EQ(value, 77);
  loose->impl()->setOpenMode(kVyDbForWrite);
}

TEST_F(LayoutsPETest, SettersStoreExactlyWhatTheyAreGiven) {
  VySmartPtr<VyDbLayout> layout = sheet(kVyDbForWrite);
  VySmartPtr<VyDbSetBasePlotSettingsPE> pe = setter(layout.get());
  ASSERT_TRUE(pe);
  layout->plotSettingsImpl()->m_stdScale = 0.25;
  const int16_t flagsBefore = layout->plotFlags();
  EXPECT_EQ(pe->setPlotWindowArea(layout.get(), 10, 10, 0, 0), eOk);
  EXPECT_EQ(pe->setStdScaleType(layout.get(), 5), eOk);
  EXPECT_EQ(pe->setCanonicalMediaName(layout.get(), VyString(u"No_Such_Paper")), eOk);
  EXPECT_EQ(pe->setPlotPaperMargins(layout.get(), 1, 2, 3, 4), eOk);
  EXPECT_EQ(pe->setPlotOrigin(layout.get(), -5, 6), eOk);
  EXPECT_EQ(pe->setPlotRotation(layout.get(), 7), eOk); // not range-checked
  double x0, y0, x1, y1;
  layout->plotWindowArea(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 10.0); // not sorted
  EXPECT_DOUBLE_EQ(y0, 10.0);
  EXPECT_DOUBLE_EQ(x1, 0.0);
  EXPECT_DOUBLE_EQ(y1, 0.0);
  EXPECT_EQ(static_cast<int32_t>(layout->stdScaleType()), 5);
  EXPECT_DOUBLE_EQ(layout->stdScale(), 0.25); // the scale value is left alone
  EXPECT_EQ(layout->plotFlags(), flagsBefore);
  EXPECT_EQ(utf8(layout->canonicalMediaName()), "No_Such_Paper");
  double l, b, r, t;
  layout->plotPaperMargins(l, b, r, t);
  EXPECT_DOUBLE_EQ(l + 10 * b + 100 * r + 1000 * t, 4321.0);
  double ox, oy;
  layout->plotOrigin(ox, oy);
  EXPECT_DOUBLE_EQ(ox, -5.0);
  EXPECT_DOUBLE_EQ(oy, 6.0);
  EXPECT_EQ(layout->plotSettingsImpl()->m_plotRotation, 7);
}

TEST_F(LayoutsPETest, ALayoutOpenForReadIsReopenedExceptForTheCustomScale) {
  VySmartPtr<VyDbLayout> layout = sheet(kVyDbForRead);
  VySmartPtr<VyDbSetBasePlotSettingsPE> pe = setter(layout.get());
  ASSERT_TRUE(pe);
  EXPECT_EQ(layoutsTestErrorCode([&] { pe->setCustomPrintScale(layout.get(), 1.0, 2.0); }),
            eNotOpenedForWrite);
  EXPECT_FALSE(layout->isWriteEnabled());
  EXPECT_EQ(pe->setPlotRotation(layout.get(), 2), eOk);
  EXPECT_TRUE(layout->isWriteEnabled());
  EXPECT_EQ(static_cast<int32_t>(layout->plotRotation()), 2);
}

TEST_F(LayoutsPETest, ObjectsThatAreNoPlotSettingsAnswerNullPtr) {
  VySmartPtr<VyDbLayout> layout = sheet(kVyDbForWrite);
  VySmartPtr<VyDbSetPlotSettingsPE> own = VySmartPtr<VyDbSetPlotSettingsPE>::query(layout.get());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->setPlotType(nullptr, 1), eNullPtr);
  VySmartPtr<VyDbObject> dict = m_db->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite);
  EXPECT_EQ(own->setPlotType(dict.get(), 1), eNullPtr);
  // The core's forwarder finds no setter on an object of another class.
  EXPECT_FALSE(setter(dict.get()));
}

TEST_F(LayoutsPETest, DeviceAndStyleFilesFollowTheNamesInTheDependencyList) {
  VySmartPtr<VyDbLayout> layout = sheet(kVyDbForWrite);
  VySmartPtr<VyDbSetBasePlotSettingsPE> pe = setter(layout.get());
  VyFileDependencyManager* files = m_db->fileDependencyManager();
  const VyString device(u"Acad:PlotConfig"), style(u"Acad:PlotStyle");
  EXPECT_EQ(pe->setPlotConfigurationName(layout.get(), VyString(u"Plotter.PC3")), eOk);
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Plotter.PC3")), 1u);
  EXPECT_EQ(pe->setPlotConfigurationName(layout.get(), VyString(u"Other.pc3")), eOk);
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Plotter.PC3")), 0u);
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Other.pc3")), 1u);
  // A printer name is no file: the entry stays as it was.
  EXPECT_EQ(pe->setPlotConfigurationName(layout.get(), VyString(u"None")), eOk);
  EXPECT_EQ(utf8(layout->plotConfigurationName()), "None");
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Other.pc3")), 1u);
  // Style tables follow every name.
  EXPECT_EQ(pe->setCurrentStyleSheet(layout.get(), VyString(u"mono.ctb")), eOk);
  EXPECT_EQ(files->referenceCountOf(style, VyString(u"mono.ctb")), 1u);
  EXPECT_EQ(pe->setCurrentStyleSheet(layout.get(), VyString()), eOk);
  EXPECT_EQ(files->referenceCountOf(style, VyString(u"mono.ctb")), 0u);
  // Erasing drops the device entry (also past the close that follows); un-erasing makes it
  // again. Inside a transaction the erased layout is kept, so that it can come back.
  m_db->beginTransaction();
  ASSERT_EQ(layout->erase(true), eOk);
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Other.pc3")), 0u);
  layout = nullptr;
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Other.pc3")), 0u);
  VySmartPtr<VyDbObject> again;
  ASSERT_EQ(m_sheetId.openObjectCore(again, kVyDbForWrite, true), eOk);
  ASSERT_EQ(again->erase(false), eOk);
  again = nullptr;
  m_db->endTransaction();
  EXPECT_EQ(files->referenceCountOf(device, VyString(u"Other.pc3")), 1u);
}

// Without the database core's extension classes the layouts still register, with no extension.
class LayoutsPEWithoutCoreTest : public LayoutsTestRuntime {};

TEST_F(LayoutsPEWithoutCoreTest, RegistersPlainlyAndAttachesNothing) {
  ASSERT_TRUE(vyDbLayoutsClassesRegistered());
  VyRxClass* layout = VyDbLayout::desc();
  ASSERT_NE(layout, nullptr);
  EXPECT_NE(layout->constructor(), nullptr);
  EXPECT_TRUE(layout->derivesFrom(VyDbPlotSettings::desc()));
  VySmartPtr<VyDbLayout> object(new VyDbLayout(), kVyRxObjAttach);
  EXPECT_FALSE(VySmartPtr<VyDbBaseLayoutPE>::query(object.get()));
  // Gone again after the stop: no placeholder takes the names back.
  vyDbLayoutsUnregisterClasses();
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  ASSERT_NE(classes, nullptr);
  EXPECT_FALSE(classes->has(VyString(u"AcDbLayout")));
  EXPECT_FALSE(classes->has(VyString(u"AcDbPlotSettings")));
}
