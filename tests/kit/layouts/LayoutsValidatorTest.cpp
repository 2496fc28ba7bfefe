// The plot settings validator: the built-in device and its papers, the checked setters, paper
// selection by name and by size, the standard scales, a host's device extension and the
// recomputation's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/kit/layouts/LayoutsTestSupport.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/layouts/VyDbPlotSettingsValidator.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr double kValTestNaN = std::numeric_limits<double>::quiet_NaN();

class LayoutsValidatorTest : public LayoutsTestRuntime {
protected:
  void SetUp() override {
    LayoutsTestRuntime::SetUp();
    m_validator = vyDbCreatePlotSettingsValidator();
    m_validator->refreshLists(nullptr);
    m_ps = VySmartPtr<VyDbPlotSettings>(new VyDbPlotSettings(), kVyRxObjAttach);
  }
  void TearDown() override {
    m_ps.release();
    m_validator.release();
    m_db.release();
    LayoutsTestRuntime::TearDown();
  }
  VyDbPlotSettingsImpl* d() const { return m_ps->plotSettingsImpl(); }
  static std::vector<std::string> names(const VyArray<const char16_t*>& list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.length(); ++i)
      out.push_back(VyString(list[i]).toUtf8());
    return out;
  }
  VyDbObjectId layoutOf(const VyDbObjectId& blockId) {
    VySmartPtr<VyDbObject> block = blockId.openOrThrow(kVyDbForRead);
    return VyDbBlockTableRecord::cast(block.get())->layoutId();
  }

  VySmartPtr<VyDbPlotSettingsValidator> m_validator;
  VySmartPtr<VyDbPlotSettings> m_ps; // outside a database: recomputing answers 122
  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(LayoutsValidatorTest, ANewValidatorKnowsNoDeviceUntilRefreshed) {
  VySmartPtr<VyDbPlotSettingsValidator> fresh = vyDbCreatePlotSettingsValidator();
  VyArray<const char16_t*> devices;
  fresh->plotDeviceList(devices);
  EXPECT_TRUE(devices.isEmpty());
  EXPECT_EQ(fresh->setCanonicalMediaName(m_ps.get(), VyString(u"ISO_A4_(210.00_x_297.00_MM)")),
            eInvalidInput);
  fresh->refreshLists(nullptr);
  fresh->plotDeviceList(devices);
  EXPECT_EQ(names(devices), std::vector<std::string>{"None"});
}

TEST_F(LayoutsValidatorTest, TheDeviceNoneListsItsPapersInOrderAndNoStyleTables) {
  VyArray<const char16_t*> papers;
  ASSERT_EQ(m_validator->canonicalMediaNameList(m_ps.get(), papers), eOk);
  const std::vector<std::string> list = names(papers);
  ASSERT_EQ(list.size(), 46u);
  EXPECT_EQ(list.front(), "Letter_(8.50_x_11.00_Inches)");
  EXPECT_EQ(list[20], "ISO_A4_(210.00_x_297.00_MM)");
  EXPECT_EQ(list.back(), "Sun_Standard_(900.00_x_1152.00_Pixels)");
  EXPECT_EQ(m_validator->localeMediaName(m_ps.get(), 0).toUtf8(), "Letter (8.50 x 11.00 Inches)");
  EXPECT_EQ(
      m_validator->localeMediaName(m_ps.get(), VyString(u"iso_a4_(210.00_x_297.00_mm)")).toUtf8(),
      "ISO A4 (210.00 x 297.00 MM)");
  EXPECT_TRUE(m_validator->localeMediaName(m_ps.get(), 46).isEmpty());
  EXPECT_EQ(layoutsTestErrorCode([&] { m_validator->localeMediaName(m_ps.get(), -1); }),
            eInvalidIndex);
  EXPECT_TRUE(m_validator->localeMediaName(nullptr, 0).isEmpty());

  VyArray<const char16_t*> styles;
  EXPECT_EQ(m_validator->plotStyleSheetList(styles), eOk);
  EXPECT_TRUE(styles.isEmpty());
  EXPECT_EQ(m_validator->setCurrentStyleSheet(m_ps.get(), VyString(u"mono.ctb")), eInvalidInput);
  EXPECT_EQ(m_validator->setCurrentStyleSheet(m_ps.get(), VyString()), eOk);
}

TEST_F(LayoutsValidatorTest, ChoosingTheDeviceNoneGivesLetterPaperInMillimetres) {
  d()->m_plotConfigurationName = VyString(u"Old.pc3");
  // The change is stored; outside a database the recomputation then answers 122.
  EXPECT_EQ(m_validator->setPlotConfigurationName(m_ps.get(), VyString(u"none"), VyString()),
            eNoDatabase);
  EXPECT_EQ(d()->m_plotConfigurationName.toUtf8(), "none_device");
  EXPECT_EQ(utf8(m_ps->plotConfigurationName()), "None");
  EXPECT_EQ(utf8(m_ps->canonicalMediaName()), "Letter_(8.50_x_11.00_Inches)");
  double w, h, l, b, r, t;
  m_ps->plotPaperSize(w, h);
  m_ps->plotPaperMargins(l, b, r, t);
  EXPECT_DOUBLE_EQ(w, 215.9);
  EXPECT_DOUBLE_EQ(h, 279.4);
  EXPECT_DOUBLE_EQ(l, 6.35);
  EXPECT_DOUBLE_EQ(b, 6.35);
  EXPECT_DOUBLE_EQ(r, 0.2500002 * 25.4);
  EXPECT_DOUBLE_EQ(t, 0.2500002 * 25.4);
  // Without a database the paper's own units are taken.
  EXPECT_EQ(m_ps->plotPaperUnits(), VyDbPlotSettings::kInches);
  // Not explicit: the requested paper stays as it was.
  EXPECT_TRUE(d()->m_requestedMediaName.isEmpty());

  // A requested paper of the device is preferred to Letter.
  d()->m_requestedMediaName = VyString(u"ISO_A3_(297.00_x_420.00_MM)");
  m_validator->setPlotConfigurationName(m_ps.get(), VyString(u"None"), VyString());
  EXPECT_EQ(utf8(m_ps->canonicalMediaName()), "ISO_A3_(297.00_x_420.00_MM)");
  EXPECT_EQ(m_ps->plotPaperUnits(), VyDbPlotSettings::kMillimeters);
}

TEST_F(LayoutsValidatorTest, UnknownDevicesAndPapersAreRefused) {
  m_validator->setPlotConfigurationName(m_ps.get(), VyString(u"None"),
                                        VyString(u"ISO_A4_(210.00_x_297.00_MM)"));
  struct Case {
    const char* name;
    VyResult expected;
    std::function<VyResult()> call;
  };
  const Case cases[] = {
      {"the stored form of the device name", eInvalidInput,
       [&] {
         return m_validator->setPlotConfigurationName(m_ps.get(), VyString(u"none_device"),
                                                      VyString());
       }},
      {"empty device", eInvalidInput,
       [&] { return m_validator->setPlotConfigurationName(m_ps.get(), VyString(), VyString()); }},
      {"unknown paper", eInvalidInput,
       [&] { return m_validator->setCanonicalMediaName(m_ps.get(), VyString(u"A4")); }},
      {"null settings", eInvalidInput,
       [&] { return m_validator->setCanonicalMediaName(nullptr, VyString(u"A4")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.expected);
    double w, h;
    m_ps->plotPaperSize(w, h);
    EXPECT_DOUBLE_EQ(w, 210.0);
    EXPECT_DOUBLE_EQ(h, 297.0);
    EXPECT_EQ(utf8(m_ps->canonicalMediaName()), "ISO_A4_(210.00_x_297.00_MM)");
  }
  // A locale name is accepted and kept as given.
  m_validator->setCanonicalMediaName(m_ps.get(), VyString(u"ISO A3 (420.00 x 297.00 MM)"));
  EXPECT_EQ(utf8(m_ps->canonicalMediaName()), "ISO A3 (420.00 x 297.00 MM)");
  EXPECT_EQ(d()->m_requestedMediaName.toUtf8(), "ISO A3 (420.00 x 297.00 MM)");
  double w, h;
  m_ps->plotPaperSize(w, h);
  EXPECT_DOUBLE_EQ(w, 420.0);
}

TEST_F(LayoutsValidatorTest, TheClosestPaperPrefersALaterUnturnedMatch) {
  struct Case {
    double width, height;
    int32_t units;
    const char* expected;
  };
  const Case cases[] = {
      {297, 210, VyDbPlotSettings::kMillimeters, "ISO_A4_(297.00_x_210.00_MM)"},
      {210, 297, VyDbPlotSettings::kMillimeters, "ISO_A4_(210.00_x_297.00_MM)"},
      {8.5, 14, VyDbPlotSettings::kInches, "Legal_(8.50_x_14.0_Inches)"},
      {801, 599, VyDbPlotSettings::kPixels, "Super_VGA_(600.00_x_800.00_Pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    d()->m_plotRotation = VyDbPlotSettings::k0degrees;
    double w = c.width, h = c.height;
    int32_t units = c.units;
    m_validator->setClosestMediaName(m_ps.get(), w, h, units, false);
    EXPECT_EQ(utf8(m_ps->canonicalMediaName()), c.expected);
    EXPECT_EQ(units, c.units == VyDbPlotSettings::kPixels ? 2 : c.units);
  }
  // The pixel paper matched only turned: the settings are turned a quarter.
  EXPECT_EQ(m_ps->plotRotation(), VyDbPlotSettings::k90degrees);
  double w = 210, h = 297;
  int32_t units = 3;
  EXPECT_EQ(m_validator->setClosestMediaName(m_ps.get(), w, h, units, false), eInvalidInput);
  // A size that is no number finds no paper.
  w = kValTestNaN;
  units = VyDbPlotSettings::kMillimeters;
  EXPECT_EQ(m_validator->setClosestMediaName(m_ps.get(), w, h, units, false), eInvalidInput);
  EXPECT_EQ(units, VyDbPlotSettings::kMillimeters);
}

TEST_F(LayoutsValidatorTest, StandardScalesByValueAndByType) {
  struct Case {
    double value;
    int32_t result;
    int32_t type;
  };
  const Case cases[] = {{0.125, 122, 34},
                        {1.0, 122, 16},
                        {0.003, eInvalidInput, -1},
                        {kValTestNaN, eInvalidInput, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    d()->m_stdScaleType = 99;
    EXPECT_EQ(static_cast<int32_t>(m_validator->setStdScale(m_ps.get(), c.value)), c.result);
    if (c.type >= 0) {
      EXPECT_EQ(static_cast<int32_t>(m_ps->stdScaleType()), c.type);
      EXPECT_TRUE(m_ps->useStandardScale());
    } else {
      EXPECT_EQ(d()->m_stdScaleType, 99);
    }
  }
  EXPECT_EQ(m_validator->setStdScaleType(m_ps.get(), 35), eInvalidInput);
  m_validator->setStdScaleType(m_ps.get(), VyDbPlotSettings::k1_2);
  EXPECT_DOUBLE_EQ(m_ps->stdScale(), 0.5);
  double n, den;
  m_ps->customPrintScale(n, den);
  EXPECT_DOUBLE_EQ(n / den, 0.5);
}

TEST_F(LayoutsValidatorTest, SettersRefuseValuesOutOfRange) {
  d()->m_plotType = VyDbPlotSettings::kDisplay;
  EXPECT_EQ(m_validator->setPlotType(m_ps.get(), VyDbPlotSettings::kWindow), eInvalidInput);
  EXPECT_EQ(m_validator->setPlotType(m_ps.get(), 6), eInvalidInput);
  EXPECT_EQ(m_validator->setPlotType(m_ps.get(), VyDbPlotSettings::kLimits), eInvalidInput);
  m_ps->setModelType(true);
  EXPECT_EQ(m_validator->setPlotType(m_ps.get(), VyDbPlotSettings::kLayout), eInvalidInput);
  EXPECT_EQ(m_ps->plotType(), VyDbPlotSettings::kDisplay);
  EXPECT_EQ(m_validator->setPlotRotation(m_ps.get(), 4), eInvalidInput);
  EXPECT_EQ(m_validator->setCustomPrintScale(m_ps.get(), 1, 0), eInvalidInput);
  EXPECT_EQ(m_validator->setCustomPrintScale(m_ps.get(), kValTestNaN, 1), eInvalidInput);
  EXPECT_EQ(m_validator->setCustomPrintScale(m_ps.get(), 1, HUGE_VAL), eInvalidInput);
  EXPECT_TRUE(m_ps->useStandardScale());
  m_validator->setCustomPrintScale(m_ps.get(), 1, 4);
  EXPECT_FALSE(m_ps->useStandardScale());

  // The window is stored sorted; then a window plot is allowed.
  m_validator->setPlotWindowArea(m_ps.get(), 10, 10, 0, -5);
  double x0, y0, x1, y1;
  m_ps->plotWindowArea(x0, y0, x1, y1);
  EXPECT_EQ(x0 + 10 * y0 + 100 * x1 + 1000 * y1, 0 - 50 + 1000 + 10000);
  m_validator->setPlotType(m_ps.get(), VyDbPlotSettings::kWindow);
  EXPECT_EQ(m_ps->plotType(), VyDbPlotSettings::kWindow);

  // Settings open for read only are refused by their write check.
  m_ps->impl()->setOpenMode(kVyDbNotOpen);
  m_ps->impl()->setOpenMode(kVyDbForRead);
  EXPECT_EQ(layoutsTestErrorCode([&] { m_validator->setPlotRotation(m_ps.get(), 1); }),
            eNotOpenedForWrite);
  m_ps->impl()->setOpenMode(kVyDbForWrite);
}

TEST_F(LayoutsValidatorTest, APlotAsLayoutResetsAFittedScaleAndCentring) {
  m_validator->setStdScaleType(m_ps.get(), VyDbPlotSettings::kScaleToFit);
  d()->m_stdScale = 0.25;
  m_validator->setPlotCentered(m_ps.get(), true);
  EXPECT_TRUE(m_ps->plotCentered());
  m_validator->setPlotType(m_ps.get(), VyDbPlotSettings::kLayout);
  EXPECT_FALSE(m_ps->plotCentered());
  EXPECT_DOUBLE_EQ(m_ps->stdScale(), 1.0);
}

TEST_F(LayoutsValidatorTest, ThePreviousUserPaperStaysChoosable) {
  d()->m_plotConfigurationName = VyString(u"none_device");
  d()->m_canonicalMediaName = VyString(u"none_user_media");
  d()->m_plotPaperUnits = VyDbPlotSettings::kInches;
  d()->m_paperWidth = 254.0;
  d()->m_paperHeight = 127.0;
  EXPECT_EQ(m_validator->localeMediaName(m_ps.get(), VyString(u"none_user_media")).toUtf8(),
            "Previous paper size (10.00 x 5.00 Inches)");
  m_validator->setCanonicalMediaName(m_ps.get(), VyString(u"none_user_media"));
  double w, h;
  m_ps->plotPaperSize(w, h);
  EXPECT_DOUBLE_EQ(w, 254.0);
  EXPECT_DOUBLE_EQ(h, 127.0);
  // Leaving it takes the new paper, and the previous one is gone from the list.
  m_validator->setCanonicalMediaName(m_ps.get(), VyString(u"ISO_A4_(210.00_x_297.00_MM)"));
  VyArray<const char16_t*> papers;
  m_validator->canonicalMediaNameList(m_ps.get(), papers);
  EXPECT_EQ(papers.length(), 46u);
}

TEST_F(LayoutsValidatorTest, DefaultPlotConfigAndZoomFlag) {
  d()->m_paperWidth = 5.0;
  d()->m_plotSettingsName = VyString(u"Setup");
  const int16_t flags = m_ps->plotFlags();
  EXPECT_EQ(m_validator->setDefaultPlotConfig(m_ps.get()), eOk);
  EXPECT_EQ(d()->m_plotConfigurationName.toUtf8(), "none_device");
  EXPECT_DOUBLE_EQ(d()->m_paperWidth, 0.0);
  EXPECT_TRUE(m_ps->plotSettingsName().isEmpty());
  EXPECT_EQ(m_ps->plotType(), VyDbPlotSettings::kDisplay);
  EXPECT_EQ(m_ps->plotFlags(), flags);
  EXPECT_EQ(m_validator->setZoomToPaperOnUpdate(m_ps.get(), true), eOk);
  EXPECT_NE(m_ps->plotFlags() & VyDbPlotSettings::kZoomToPaperOnUpdate, 0);
}

TEST_F(LayoutsValidatorTest, RecomputingAnswersWhatItCanFindOut) {
  EXPECT_EQ(m_validator->recomputePlotData(m_ps.get()), eNoDatabase);
  m_db = vyDbCreateDatabase(nullptr, true, 0);
  // A paper layout without its overall viewport has no view to measure against.
  VySmartPtr<VyDbLayout> paper =
      openAs<VyDbLayout>(layoutOf(m_db->paperSpaceVportId()), kVyDbForWrite);
  ASSERT_TRUE(paper);
  EXPECT_EQ(m_validator->recomputePlotData(paper.get()), eNullObjectId);
  // The model view exists; measuring it needs the viewport view data.
  VySmartPtr<VyDbLayout> model = openAs<VyDbLayout>(layoutOf(m_db->modelSpaceId()), kVyDbForWrite);
  ASSERT_TRUE(model);
  model->plotSettingsImpl()->m_plotType = VyDbPlotSettings::kDisplay;
  EXPECT_EQ(m_validator->recomputePlotData(model.get()), eNotImplementedYet);
  // Setting the view by name needs a database.
  EXPECT_EQ(layoutsTestErrorCode([&] { m_validator->setPlotViewName(m_ps.get(), VyString(u"V")); }),
            eNoDatabase);
  // A view plot of a view that does not exist has nothing to measure.
  model->plotSettingsImpl()->m_plotType = VyDbPlotSettings::kView;
  EXPECT_EQ(m_validator->setPlotViewName(model.get(), VyString(u"NoSuchView")), eNullObjectId);
  EXPECT_TRUE(model->plotViewId().isNull());
}

// ---- A host's devices
// -----------------------------------------------------------------------------

namespace {

class LayoutsValidatorTestDevices : public VyDbPlotSettingsValidatorPE {
public:
  int marginCalls = 0;
  void appendDeviceNames(VyArray<VyString>& names) override { names.append(VyString(u"Plotter")); }
  VyResult fillMediaList(const VyString&, VyDbPlotMediaList& list, int32_t) override {
    VyDbPlotMediaRecord roll;
    roll.canonicalName = VyString(u"Roll_914");
    roll.localeName = VyString(u"Roll 914 mm");
    roll.width = 914;
    roll.height = 1219;
    VyDbPlotMediaRecord sheet = roll;
    sheet.canonicalName = VyString(u"Sheet_A1");
    sheet.localeName = VyString(u"Sheet A1");
    list.append(sheet);
    list.append(roll);
    return eOk;
  }
  void defaultMediaName(const VyString&, VyString& localeName) override {
    localeName = VyString(u"roll 914 MM");
  }
  VyResult fillMediaMargins(const VyString&, VyDbPlotMediaRecord& record) override {
    ++marginCalls;
    record.leftMargin = record.rightMargin = record.topMargin = record.bottomMargin = 5.0;
    return eOk;
  }
  void appendPlotStyleSheets(VyArray<VyString>& names, VyDbHostAppServices*) override {
    names.append(VyString(u"mono.ctb"));
  }
};

} // namespace

TEST_F(LayoutsValidatorTest, AHostExtensionAddsDevicesPapersAndStyleTables) {
  VyStaticRxObject<LayoutsValidatorTestDevices> devices;
  VyDbPlotSettingsValidator::desc()->addExtension(VyDbPlotSettingsValidatorPE::desc(), &devices);
  m_validator->refreshLists(nullptr);
  VyArray<const char16_t*> list;
  m_validator->plotDeviceList(list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"None", "Plotter"}));
  m_validator->setPlotConfigurationName(m_ps.get(), VyString(u"plotter"), VyString());
  EXPECT_EQ(utf8(m_ps->plotConfigurationName()), "plotter");
  EXPECT_EQ(utf8(m_ps->canonicalMediaName()), "Roll_914");
  double l, b, r, t;
  m_ps->plotPaperMargins(l, b, r, t);
  EXPECT_DOUBLE_EQ(l, 5.0);
  EXPECT_EQ(devices.marginCalls, 1);
  EXPECT_EQ(m_validator->setCurrentStyleSheet(m_ps.get(), VyString(u"MONO.ctb")), eOk);
  EXPECT_EQ(utf8(m_ps->currentStyleSheet()), "MONO.ctb");
  VyDbPlotSettingsValidator::desc()->removeExtension(VyDbPlotSettingsValidatorPE::desc());
}

TEST_F(LayoutsValidatorTest, TheClassRecordsComeWithTheLayoutsRegistration) {
  ASSERT_NE(VyDbPlotSettingsValidator::desc(), nullptr);
  ASSERT_NE(VyDbPlotSettingsValidatorPE::desc(), nullptr);
  EXPECT_EQ(layoutsTestErrorCode([] { vyDbRegisterPlotSettingsValidatorClasses(); }),
            eExtendedError);
  EXPECT_EQ(VyDbPlotSettingsValidator::cast(m_validator.get()), m_validator.get());
}
