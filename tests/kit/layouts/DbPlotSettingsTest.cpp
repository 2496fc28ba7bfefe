// The plot settings object: defaults, flag and shade-plot rules, standard scales and its DWG and
// DXF records.
#include <gtest/gtest.h>

#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/layouts/VyDbPlotSettingsImpl.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/layouts/LayoutsTestSupport.h"

namespace {

class DbPlotSettingsTest : public LayoutsTestRuntime {
protected:
  void SetUp() override {
    LayoutsTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  }
  void TearDown() override {
    m_db.release();
    LayoutsTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbPlotSettings> newSettings() {
    return VySmartPtr<VyDbPlotSettings>(new VyDbPlotSettings(), kVyRxObjAttach);
  }

  // Every field set to a value other than its default.
  static void plotSettingsFill(VyDbPlotSettings* p, const VyDbObjectId& shadeId) {
    VyDbPlotSettingsImpl* d = p->plotSettingsImpl();
    d->m_requestedMediaName = VyString(u"req");
    d->m_plotSettingsName = VyString(u"Setup A");
    d->m_plotConfigurationName = VyString(u"plotter.pc3");
    d->m_flags = 0x1235;
    d->m_leftMargin = 1.5;
    d->m_bottomMargin = 2.5;
    d->m_rightMargin = 3.5;
    d->m_topMargin = 4.5;
    d->m_paperWidth = 297.0;
    d->m_paperHeight = 210.0;
    d->m_canonicalMediaName = VyString(u"ISO_A4");
    d->m_plotOrigin = VyGePoint2d(7.0, 8.0);
    d->m_plotPaperUnits = VyDbPlotSettings::kMillimeters;
    d->m_plotRotation = VyDbPlotSettings::k270degrees;
    d->m_plotType = VyDbPlotSettings::kWindow;
    d->m_plotWindowMin = VyGePoint2d(-1.0, -2.0);
    d->m_plotWindowMax = VyGePoint2d(10.0, 20.0);
    d->m_customScaleNumerator = 3.0;
    d->m_customScaleDenominator = 7.0;
    d->m_currentStyleSheet = VyString(u"mono.ctb");
    d->m_stdScaleType = VyDbPlotSettings::k1_50;
    d->m_stdScale = 0.02;
    d->m_paperImageOrigin = VyGePoint2d(0.25, 0.75);
    d->m_shadePlot = VyDbPlotSettings::kVisualStyle;
    d->m_shadePlotResLevel = VyDbPlotSettings::kCustom;
    d->m_shadePlotCustomDpi = 600;
    d->m_shadePlotId = shadeId;
  }

  VyArray<uint8_t> writeDwg(VyDbPlotSettings* p, int32_t version, VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.m_kind = kind;
    st.openWrite();
    p->writeDwgFields(&st);
    return st.closeWrite();
  }
  void readDwg(VyDbPlotSettings* p, const VyArray<uint8_t>& bytes, int32_t version,
               VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.m_kind = kind;
    st.openReadBytes(bytes);
    ASSERT_EQ(p->readDwgFields(&st), eOk);
  }

  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(DbPlotSettingsTest, NewObjectHasTheDocumentedDefaults) {
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  EXPECT_EQ(p->plotFlags(), 688);
  EXPECT_TRUE(p->useStandardScale());
  EXPECT_TRUE(p->plotPlotStyles());
  EXPECT_TRUE(p->printLineweights());
  EXPECT_TRUE(p->drawViewportsFirst());
  EXPECT_FALSE(p->plotCentered());
  EXPECT_FALSE(p->modelType());
  EXPECT_EQ(p->plotType(), VyDbPlotSettings::kLayout);
  EXPECT_EQ(p->stdScaleType(), VyDbPlotSettings::k1_1);
  EXPECT_EQ(p->stdScale(), 1.0);
  double num = 0, den = 0;
  p->customPrintScale(num, den);
  EXPECT_EQ(num, 1.0);
  EXPECT_EQ(den, 1.0);
  double w = -1, h = -1;
  p->plotPaperSize(w, h);
  EXPECT_EQ(w, 0.0);
  EXPECT_EQ(h, 0.0);
  double l = -1, b = -1, r = -1, t = -1;
  p->plotPaperMargins(l, b, r, t);
  EXPECT_EQ(l + b + r + t, 0.0);
  EXPECT_EQ(p->shadePlot(), VyDbPlotSettings::kAsDisplayed);
  EXPECT_EQ(p->shadePlotResLevel(), VyDbPlotSettings::kNormal);
  EXPECT_EQ(p->shadePlotCustomDpi(), 300);
  EXPECT_TRUE(p->shadePlotId().isNull());
  // "none_device" is stored, "None" is what readers see.
  EXPECT_EQ(p->plotSettingsImpl()->m_plotConfigurationName, VyString(u"none_device"));
  EXPECT_EQ(p->plotConfigurationName(), VyString(u"None"));
  p->plotSettingsImpl()->m_plotConfigurationName = VyString(u"NONE_Device");
  EXPECT_EQ(p->plotConfigurationName(), VyString(u"None"));
  p->plotSettingsImpl()->m_plotConfigurationName = VyString(u"DWG To PDF.pc3");
  EXPECT_EQ(p->plotConfigurationName(), VyString(u"DWG To PDF.pc3"));
}

TEST_F(DbPlotSettingsTest, FlagSettersChangeOnlyTheirOwnBit) {
  struct Case {
    void (VyDbPlotSettings::*set)(bool);
    bool (VyDbPlotSettings::*get)() const;
    int16_t bit;
  };
  const Case cases[] = {
      {&VyDbPlotSettings::setPlotViewportBorders, &VyDbPlotSettings::plotViewportBorders, 1},
      {&VyDbPlotSettings::setShowPlotStyles, &VyDbPlotSettings::showPlotStyles, 2},
      {&VyDbPlotSettings::setPlotHidden, &VyDbPlotSettings::plotHidden, 8},
      {&VyDbPlotSettings::setPlotPlotStyles, &VyDbPlotSettings::plotPlotStyles, 32},
      {&VyDbPlotSettings::setScaleLineweights, &VyDbPlotSettings::scaleLineweights, 64},
      {&VyDbPlotSettings::setPrintLineweights, &VyDbPlotSettings::printLineweights, 128},
      {&VyDbPlotSettings::setDrawViewportsFirst, &VyDbPlotSettings::drawViewportsFirst, 512},
      {&VyDbPlotSettings::setModelType, &VyDbPlotSettings::modelType, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    VySmartPtr<VyDbPlotSettings> p = newSettings();
    const bool before = ((*p).*c.get)();
    ((*p).*c.set)(!before);
    EXPECT_EQ(((*p).*c.get)(), !before);
    EXPECT_EQ(p->plotFlags(), static_cast<int16_t>(688 ^ c.bit));
  }
}

TEST_F(DbPlotSettingsTest, SetShadePlotNeedsAnIdOnlyForStylesAndPresets) {
  const VyDbObjectId shadeId = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  // Without an id a style or preset is refused and nothing changes.
  ASSERT_EQ(p->setShadePlot(VyDbPlotSettings::kHidden), eOk);
  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kVisualStyle), eInvalidInput);
  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kRenderPreset), eInvalidInput);
  EXPECT_EQ(p->shadePlot(), VyDbPlotSettings::kHidden);

  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kVisualStyle, shadeId), eOk);
  EXPECT_EQ(p->shadePlot(), VyDbPlotSettings::kVisualStyle);
  EXPECT_EQ(p->shadePlotId(), shadeId);
  // Any other type drops the id, also when one is given.
  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kHidden, shadeId), eOk);
  EXPECT_TRUE(p->shadePlotId().isNull());
  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kRenderPreset, shadeId), eOk);
  EXPECT_EQ(p->shadePlotId(), shadeId);
  EXPECT_EQ(p->setShadePlot(VyDbPlotSettings::kWireframe), eOk);
  EXPECT_TRUE(p->shadePlotId().isNull());
}

TEST_F(DbPlotSettingsTest, CustomDpiNeedsCustomLevelAndAtLeastOneHundred) {
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setShadePlotCustomDpi(600); }), eNotApplicable);
  p->setShadePlotResLevel(VyDbPlotSettings::kCustom);
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setShadePlotCustomDpi(99); }), eInvalidInput);
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setShadePlotCustomDpi(-5); }), eInvalidInput);
  EXPECT_EQ(p->shadePlotCustomDpi(), 300);
  p->setShadePlotCustomDpi(100);
  EXPECT_EQ(p->shadePlotCustomDpi(), 100);
  p->setShadePlotCustomDpi(32767);
  EXPECT_EQ(p->shadePlotCustomDpi(), 32767);
}

TEST_F(DbPlotSettingsTest, WritersNeedWriteAccessButPaperImageOriginNeedsOnlyRead) {
  VySmartPtr<VyDbPlotSettings> made = newSettings();
  const VyDbObjectId id = m_db->registerObject(made.get());
  made.release();
  VySmartPtr<VyDbPlotSettings> p = openAs<VyDbPlotSettings>(id, kVyDbForRead);
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setPlotSettingsName(VyString(u"x")); }),
            eNotOpenedForWrite);
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setPlotHidden(true); }), eNotOpenedForWrite);
  EXPECT_EQ(layoutsTestErrorCode([&] { p->setShadePlot(VyDbPlotSettings::kHidden); }),
            eNotOpenedForWrite);
  EXPECT_EQ(p->plotSettingsName(), VyString());
  p->setPaperImageOrigin(VyGePoint2d(3.0, 4.0));
  double x = 0, y = 0;
  p->paperImageOrigin(x, y);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 4.0);
}

TEST_F(DbPlotSettingsTest, StandardScaleTableKeepsItsRoundedValues) {
  struct Row {
    int32_t type;
    double numerator, denominator, scale;
  };
  const Row rows[] = {{0, 1, 1, 1.0},
                      {1, 1, 1536, 0.0006510416666667},
                      {12, 1, 12, 0.0833333333333333},
                      {16, 1, 1, 1.0},
                      {24, 1, 30, 0.03333333333333},
                      {28, 2, 1, 2.0},
                      {33, 1000, 1, 1000.0},
                      {34, 1, 8, 0.125}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    double n = 0, d = 0, s = 0;
    ASSERT_TRUE(VyDbPlotSettings::stdScaleTableRow(row.type, n, d, s));
    EXPECT_EQ(n, row.numerator);
    EXPECT_EQ(d, row.denominator);
    EXPECT_EQ(s, row.scale);
  }
  double n = 0, d = 0, s = 0;
  EXPECT_FALSE(VyDbPlotSettings::stdScaleTableRow(-1, n, d, s));
  EXPECT_FALSE(VyDbPlotSettings::stdScaleTableRow(35, n, d, s));
}

TEST_F(DbPlotSettingsTest, DwgRoundTripByFilerKindAndVersion) {
  const VyDbObjectId shadeId = dbFilingAddPlain(m_db.get());
  struct Case {
    int32_t version;
    VyDbFilerKind kind;
    bool keepsRequestedMedia;
    bool keepsShadeValues;
    bool keepsShadeId;
  };
  const Case cases[] = {
      {33, kVyDbFileFiler, false, true, true},
      {33, kVyDbCopyFiler, true, true, true},
      {25, kVyDbFileFiler, false, true, false},
      {23, kVyDbFileFiler, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 10 + c.kind);
    VySmartPtr<VyDbPlotSettings> src = newSettings();
    plotSettingsFill(src.get(), shadeId);
    const VyArray<uint8_t> bytes = writeDwg(src.get(), c.version, c.kind);
    VySmartPtr<VyDbPlotSettings> dst = newSettings();
    // Values the reader must overwrite or reset.
    dst->plotSettingsImpl()->m_shadePlot = VyDbPlotSettings::kRendered;
    dst->plotSettingsImpl()->m_shadePlotCustomDpi = 150;
    readDwg(dst.get(), bytes, c.version, c.kind);
    const VyDbPlotSettingsImpl* s = src->plotSettingsImpl();
    const VyDbPlotSettingsImpl* d = dst->plotSettingsImpl();
    EXPECT_EQ(d->m_requestedMediaName, c.keepsRequestedMedia ? VyString(u"req") : VyString());
    EXPECT_EQ(d->m_plotSettingsName, s->m_plotSettingsName);
    EXPECT_EQ(d->m_plotConfigurationName, s->m_plotConfigurationName);
    EXPECT_EQ(d->m_flags, s->m_flags);
    EXPECT_EQ(d->m_leftMargin, 1.5);
    EXPECT_EQ(d->m_bottomMargin, 2.5);
    EXPECT_EQ(d->m_rightMargin, 3.5);
    EXPECT_EQ(d->m_topMargin, 4.5);
    EXPECT_EQ(d->m_paperWidth, 297.0);
    EXPECT_EQ(d->m_paperHeight, 210.0);
    EXPECT_EQ(d->m_canonicalMediaName, s->m_canonicalMediaName);
    EXPECT_EQ(d->m_plotOrigin.x, 7.0);
    EXPECT_EQ(d->m_plotOrigin.y, 8.0);
    EXPECT_EQ(d->m_plotPaperUnits, s->m_plotPaperUnits);
    EXPECT_EQ(d->m_plotRotation, s->m_plotRotation);
    EXPECT_EQ(d->m_plotType, s->m_plotType);
    EXPECT_EQ(d->m_plotWindowMin.y, -2.0);
    EXPECT_EQ(d->m_plotWindowMax.x, 10.0);
    EXPECT_EQ(d->m_customScaleNumerator, 3.0);
    EXPECT_EQ(d->m_customScaleDenominator, 7.0);
    EXPECT_EQ(d->m_currentStyleSheet, s->m_currentStyleSheet);
    EXPECT_EQ(d->m_stdScaleType, s->m_stdScaleType);
    EXPECT_EQ(d->m_stdScale, 0.02);
    EXPECT_EQ(d->m_paperImageOrigin.y, 0.75);
    if (c.keepsShadeValues) {
      EXPECT_EQ(d->m_shadePlot, VyDbPlotSettings::kVisualStyle);
      EXPECT_EQ(d->m_shadePlotResLevel, VyDbPlotSettings::kCustom);
      EXPECT_EQ(d->m_shadePlotCustomDpi, 600);
    } else {
      EXPECT_EQ(d->m_shadePlot, 0);
      EXPECT_EQ(d->m_shadePlotResLevel, 2);
      EXPECT_EQ(d->m_shadePlotCustomDpi, 300);
    }
    EXPECT_EQ(d->m_shadePlotId, c.keepsShadeId ? shadeId : VyDbObjectId());
  }
}

TEST_F(DbPlotSettingsTest, OlderDwgNamesTheViewAndAnUnknownNameGivesNoView) {
  // The database has a view table without the named view: the reader finds none.
  VySmartPtr<VyDbObject> viewTable = vyDbCreateFromClassRecord(VyDbViewTable::desc());
  m_db->setRootObjectId(VyDbDatabase::kViewTable, m_db->registerObject(viewTable.get()));
  viewTable.release();
  VySmartPtr<VyDbPlotSettings> src = newSettings();
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.m_version = 23;
  st.openWrite();
  src->writeDwgFields(&st);
  VyArray<uint8_t> bytes = st.closeWrite();
  VySmartPtr<VyDbPlotSettings> dst = newSettings();
  dst->plotSettingsImpl()->m_plotViewId = dbFilingAddPlain(m_db.get());
  readDwg(dst.get(), bytes, 23, kVyDbFileFiler);
  EXPECT_TRUE(dst->plotViewId().isNull());
  EXPECT_EQ(dst->plotViewName(), VyString());
}

TEST_F(DbPlotSettingsTest, TruncatedDwgRecordThrowsInsteadOfReadingPastTheEnd) {
  VySmartPtr<VyDbPlotSettings> src = newSettings();
  plotSettingsFill(src.get(), VyDbObjectId());
  VyArray<uint8_t> bytes = writeDwg(src.get(), 33, kVyDbFileFiler);
  bytes.resize(bytes.length() / 2);
  VySmartPtr<VyDbPlotSettings> dst = newSettings();
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openReadBytes(bytes);
  EXPECT_NE(layoutsTestErrorCode([&] { dst->readDwgFields(&st); }), -1);
}

TEST_F(DbPlotSettingsTest, DxfWritesTheGroupsInOrderPerVersion) {
  const VyDbObjectId shadeId = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  plotSettingsFill(p.get(), shadeId);
  struct Case {
    int32_t version;
    std::vector<int32_t> tail;
  };
  const Case cases[] = {
      {33, {75, 76, 77, 78, 147, 148, 149, 333}},
      {25, {75, 76, 77, 78, 147, 148, 149}},
      {23, {75, 147, 148, 149}},
  };
  const std::vector<int32_t> head = {100, 1,  2,  4,   6,   40,  41,  42, 43, 44, 45, 46,
                                     47,  48, 49, 140, 141, 142, 143, 70, 72, 73, 74, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    DbDxfRecorder rec(c.version);
    p->writeDxfFields(&rec);
    std::vector<int32_t> codes;
    bool inSubclass = false;
    for (const DbDxfRecItem& item : rec.items) {
      if (item.code == 100 && item.text == VyString(u"AcDbPlotSettings"))
        inSubclass = true;
      if (inSubclass)
        codes.push_back(item.code);
    }
    std::vector<int32_t> expected = head;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(codes, expected);
  }
}

TEST_F(DbPlotSettingsTest, DxfReadResetsShadeValuesAndReadsOriginPartsIndependently) {
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  VyDbPlotSettingsImpl* d = p->plotSettingsImpl();
  d->m_shadePlot = VyDbPlotSettings::kHidden;
  d->m_shadePlotResLevel = VyDbPlotSettings::kDraft;
  d->m_shadePlotCustomDpi = 444;
  d->m_plotOrigin = VyGePoint2d(5.0, 6.0);
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbPlotSettings");
  rec.add(1).text = VyString(u"Page");
  rec.add(46).real = 12.0;
  rec.add(70).integer = 16;
  rec.add(999).text = VyString(u"unknown group");
  rec.add(147).real = 0.5;
  ASSERT_EQ(p->readDxfFields(&rec), eOk);
  EXPECT_EQ(d->m_plotSettingsName, VyString(u"Page"));
  EXPECT_EQ(d->m_plotOrigin.x, 12.0);
  EXPECT_EQ(d->m_plotOrigin.y, 6.0);
  EXPECT_EQ(d->m_flags, 16);
  EXPECT_EQ(d->m_stdScale, 0.5);
  EXPECT_EQ(d->m_shadePlot, 0);
  EXPECT_EQ(d->m_shadePlotResLevel, 2);
  EXPECT_EQ(d->m_shadePlotCustomDpi, 300);
}

TEST_F(DbPlotSettingsTest, DxfReadWithoutSubclassKeepsEveryField) {
  VySmartPtr<VyDbPlotSettings> p = newSettings();
  p->plotSettingsImpl()->m_shadePlot = VyDbPlotSettings::kHidden;
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbSomethingElse");
  rec.add(1).text = VyString(u"Page");
  ASSERT_EQ(p->readDxfFields(&rec), eOk);
  EXPECT_EQ(p->plotSettingsName(), VyString());
  EXPECT_EQ(p->shadePlot(), VyDbPlotSettings::kHidden);
}

TEST_F(DbPlotSettingsTest, DxfRoundTripThroughTheRecorderKeepsTheValues) {
  VySmartPtr<VyDbPlotSettings> src = newSettings();
  plotSettingsFill(src.get(), VyDbObjectId());
  src->plotSettingsImpl()->m_shadePlot = VyDbPlotSettings::kHidden;
  DbDxfRecorder rec;
  src->writeDxfFields(&rec);
  rec.readIndex = 0;
  VySmartPtr<VyDbPlotSettings> dst = newSettings();
  ASSERT_EQ(dst->readDxfFields(&rec), eOk);
  const VyDbPlotSettingsImpl* s = src->plotSettingsImpl();
  const VyDbPlotSettingsImpl* d = dst->plotSettingsImpl();
  EXPECT_EQ(d->m_plotSettingsName, s->m_plotSettingsName);
  EXPECT_EQ(d->m_flags, s->m_flags);
  EXPECT_EQ(d->m_plotRotation, s->m_plotRotation);
  EXPECT_EQ(d->m_plotWindowMax.y, 20.0);
  EXPECT_EQ(d->m_shadePlot, VyDbPlotSettings::kHidden);
  EXPECT_EQ(d->m_shadePlotCustomDpi, 600);
  EXPECT_EQ(d->m_paperImageOrigin.x, 0.25);
}

TEST_F(DbPlotSettingsTest, CopyFromTakesEveryFieldAndTheSourceDatabase) {
  const VyDbObjectId shadeId = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbPlotSettings> made = newSettings();
  plotSettingsFill(made.get(), shadeId);
  const VyDbObjectId sourceId = m_db->registerObject(made.get());
  made.release();
  VySmartPtr<VyDbPlotSettings> source = openAs<VyDbPlotSettings>(sourceId, kVyDbForRead);
  VySmartPtr<VyDbPlotSettings> copy = newSettings();
  copy->copyFrom(source.get());
  EXPECT_EQ(copy->database(), m_db.get());
  const VyDbPlotSettingsImpl* d = copy->plotSettingsImpl();
  // The copy goes through an in-memory filer, so the requested media name comes along.
  EXPECT_EQ(d->m_requestedMediaName, VyString(u"req"));
  EXPECT_EQ(d->m_plotSettingsName, VyString(u"Setup A"));
  EXPECT_EQ(d->m_shadePlotId, shadeId);
  EXPECT_EQ(d->m_stdScale, 0.02);
  EXPECT_EQ(layoutsTestErrorCode([&] { copy->copyFrom(nullptr); }), eNullObjectPointer);
  const VyDbObjectId plain = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbObject> other = plain.openOrThrow(kVyDbForRead);
  EXPECT_EQ(layoutsTestErrorCode([&] { copy->copyFrom(other.get()); }), eWrongObjectType);
}
