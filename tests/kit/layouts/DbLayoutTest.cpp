// The layout object: defaults, name and tab-order rules, the layout dictionary and its DWG and DXF
// records.
#include <gtest/gtest.h>

#include <vector>

#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/layouts/VyDbLayoutImpl.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/layouts/LayoutsTestSupport.h"

namespace {

class DbLayoutTest : public LayoutsTestRuntime {
protected:
  void TearDown() override {
    m_db.release();
    LayoutsTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbLayout> newLayout() {
    return VySmartPtr<VyDbLayout>(new VyDbLayout(), kVyRxObjAttach);
  }

  void createDatabase() { m_db = vyDbCreateDatabase(nullptr, true, 0); }

  // A resident paper layout "name" on a new block, through the database.
  VyDbObjectId addSheet(const char16_t* name) { return m_db->createLayout(VyString(name)); }

  static void layoutFill(VyDbLayout* l, const VyDbObjectId& block, const VyDbObjectId& ucs) {
    VyDbLayoutImpl* d = l->layoutImpl();
    d->m_layoutName = VyString(u"Sheet 7");
    d->m_blockTableRecordId = block;
    d->m_tabOrder = 7;
    d->m_layoutFlags = 2;
    d->m_insertionBase = VyGePoint3d(1.0, 2.0, 3.0);
    d->m_limitsMin = VyGePoint2d(-5.0, -6.0);
    d->m_limitsMax = VyGePoint2d(50.0, 60.0);
    d->m_ucsOrigin = VyGePoint3d(4.0, 5.0, 6.0);
    d->m_ucsXAxis = VyGeVector3d(0.0, 1.0, 0.0);
    d->m_ucsYAxis = VyGeVector3d(-1.0, 0.0, 0.0);
    d->m_elevation = 2.5;
    d->m_orthographicUcsType = 3;
    d->m_extentsMin = VyGePoint3d(-1.0, -1.0, 0.0);
    d->m_extentsMax = VyGePoint3d(9.0, 9.0, 0.0);
    d->m_baseUcsId = ucs;
    d->m_namedUcsId = ucs;
  }

  VyArray<uint8_t> writeDwg(VyDbLayout* l, int32_t version, VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.m_kind = kind;
    st.openWrite();
    l->writeDwgFields(&st);
    return st.closeWrite();
  }
  VyResult readDwg(VyDbLayout* l, const VyArray<uint8_t>& bytes, int32_t version,
                   VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.m_kind = kind;
    st.openReadBytes(bytes);
    return l->readDwgFields(&st);
  }

  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(DbLayoutTest, NewLayoutHasTheDocumentedDefaults) {
  VySmartPtr<VyDbLayout> l = newLayout();
  EXPECT_EQ(l->getTabOrder(), 0);
  EXPECT_EQ(l->layoutFlags(), 1);
  EXPECT_TRUE(l->getPsLtScale());
  EXPECT_FALSE(l->getLimCheck());
  EXPECT_FALSE(l->getTabSelected());
  EXPECT_EQ(l->getLayoutName(), VyString());
  EXPECT_TRUE(l->getBlockTableRecordId().isNull());
  EXPECT_TRUE(l->getViewportArray().isEmpty());
  EXPECT_TRUE(l->overallVportId().isNull());
  EXPECT_EQ(l->getLimitsMax().x, 0.0);
  EXPECT_EQ(l->getExtentsMin().x, 0.0);
  EXPECT_EQ(l->ucsXAxis().x, 1.0);
  EXPECT_EQ(l->ucsYAxis().y, 1.0);
  // A layout is plot settings with their defaults.
  EXPECT_EQ(l->plotFlags(), 688);
  EXPECT_EQ(l->plotConfigurationName(), VyString(u"None"));
  EXPECT_FALSE(l->isModelLayout());
  EXPECT_EQ(VyDbLayout::desc()->myParent(), VyDbPlotSettings::desc());
  EXPECT_EQ(vyDbClassForFixedType(82), VyDbLayout::desc());
}

TEST_F(DbLayoutTest, TabOrderKeepsTheLowSixteenBitsSignExtended) {
  struct Case {
    int32_t in, out;
  };
  for (const Case c :
       {Case{70000, 4464}, Case{65535, -1}, Case{5, 5}, Case{-2, -2}, Case{32768, -32768}}) {
    SCOPED_TRACE(c.in);
    VySmartPtr<VyDbLayout> l = newLayout();
    l->setTabOrder(c.in);
    EXPECT_EQ(l->getTabOrder(), c.out);
  }
}

TEST_F(DbLayoutTest, LayoutNameCharacters) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  const Case cases[] = {{u"Sheet 1", true}, {u"", true},      {u"A<B", false},  {u"A>B", false},
                        {u"A/B", false},    {u"A\\B", false}, {u"A\"B", false}, {u"A:B", false},
                        {u"A;B", false},    {u"A?B", false},  {u"A*B", false},  {u"A|B", false},
                        {u"A,B", false},    {u"A=B", false},  {u"A`B", false},  {u"A-B_(c)", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(VyString(c.name)));
    EXPECT_EQ(vyDbIsValidLayoutName(VyString(c.name)), c.valid);
  }
}

TEST_F(DbLayoutTest, NameRulesDependOnResidenceAndTheModelLayout) {
  // Not in a database: any name.
  VySmartPtr<VyDbLayout> loose = newLayout();
  loose->setLayoutName(VyString(u"A:B"));
  EXPECT_EQ(loose->getLayoutName(), VyString(u"A:B"));

  createDatabase();
  const VyDbObjectId sheet = m_db->findLayoutNamed(VyString(u"Layout1"));
  VySmartPtr<VyDbLayout> l = openAs<VyDbLayout>(sheet, kVyDbForWrite);
  EXPECT_EQ(layoutsTestErrorCode([&] { l->setLayoutName(VyString(u"A:B")); }), eInvalidLayoutName);
  EXPECT_EQ(layoutsTestErrorCode([&] { l->setLayoutName(VyString(u"Layout2")); }),
            eLayoutAlreadyExists);
  EXPECT_EQ(l->getLayoutName(), VyString(u"Layout1"));
  l->setLayoutName(VyString(u"Front view"));
  l.release();
  EXPECT_EQ(m_db->findLayoutNamed(VyString(u"Front view")), sheet);
  EXPECT_TRUE(m_db->findLayoutNamed(VyString(u"Layout1")).isNull());

  VySmartPtr<VyDbLayout> model =
      openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(u"Model")), kVyDbForWrite);
  for (const char16_t* name : {u"Other", u"Model", u"A:B"})
    EXPECT_EQ(layoutsTestErrorCode([&] { model->setLayoutName(VyString(name)); }),
              eModelSpaceLayoutCantBeRenamed);
}

TEST_F(DbLayoutTest, AddingToTheDictionaryKeepsNamesUniqueAndSetsTabOrders) {
  createDatabase();
  // The dictionary holds Model, Layout1 and Layout2; "X" is free.
  const VyDbObjectId first = addSheet(u"X");
  VySmartPtr<VyDbLayout> l = openAs<VyDbLayout>(first, kVyDbForRead);
  EXPECT_EQ(l->getLayoutName(), VyString(u"X"));
  EXPECT_EQ(l->getTabOrder(), 3);
  l.release();
  // A second "X" takes "Layout<n>" with n the entry count (4).
  const VyDbObjectId second = addSheet(u"X");
  l = openAs<VyDbLayout>(second, kVyDbForRead);
  EXPECT_EQ(l->getLayoutName(), VyString(u"Layout4"));
  EXPECT_EQ(l->getTabOrder(), 4);
  EXPECT_EQ(m_db->findLayoutNamed(VyString(u"Layout4")), second);
  EXPECT_EQ(m_db->countLayouts(), 5u);
}

TEST_F(DbLayoutTest, LimitsOfTheModelLayoutGoThroughTheHeaderAndComeBack) {
  createDatabase();
  VySmartPtr<VyDbLayout> model =
      openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(u"Model")), kVyDbForWrite);
  model->setLimitsMax(VyGePoint2d(100.0, 50.0));
  EXPECT_EQ(m_db->getLIMMAX().x, 100.0);
  model.release();
  model = openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(u"Model")), kVyDbForRead);
  EXPECT_EQ(model->getLimitsMax().y, 50.0);
  // A header change reaches the layout of the paper-space block.
  m_db->setPEXTMAX(VyGePoint3d(7.0, 8.0, 0.0));
  VySmartPtr<VyDbLayout> sheet =
      openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(u"Layout1")), kVyDbForRead);
  EXPECT_EQ(sheet->getExtentsMax().x, 7.0);
  // Layout2 is not on the paper-space block: its own field changes and the header does not.
  VySmartPtr<VyDbLayout> other =
      openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(u"Layout2")), kVyDbForWrite);
  other->setLimitsMin(VyGePoint2d(-3.0, -4.0));
  EXPECT_EQ(other->getLimitsMin().x, -3.0);
  EXPECT_EQ(m_db->getPLIMMIN().x, 0.0);
  other->setPsLtScale(false);
  EXPECT_FALSE(other->getPsLtScale());
  EXPECT_TRUE(m_db->getPSLTSCALE());
}

TEST_F(DbLayoutTest, DwgRoundTripByFilerKind) {
  createDatabase();
  const VyDbObjectId block = dbFilingAddPlain(m_db.get());
  const VyDbObjectId ucs = dbFilingAddPlain(m_db.get());
  const VyDbObjectId vp1 = dbFilingAddPlain(m_db.get());
  const VyDbObjectId vp2 = dbFilingAddPlain(m_db.get());
  struct Case {
    int32_t version;
    VyDbFilerKind kind;
  };
  for (const Case c : {Case{33, kVyDbFileFiler}, Case{33, kVyDbCopyFiler}, Case{27, kVyDbUndoFiler},
                       Case{23, kVyDbFileFiler}, Case{33, kVyDbPurgeFiler}}) {
    SCOPED_TRACE(c.version * 10 + c.kind);
    VySmartPtr<VyDbLayout> src = newLayout();
    layoutFill(src.get(), block, ucs);
    src->layoutImpl()->m_viewportIds = VyArray<VyDbObjectId>();
    src->layoutImpl()->m_viewportIds.append(vp1);
    src->layoutImpl()->m_viewportIds.append(vp2);
    // vp2 was active last.
    src->layoutImpl()->m_viewportStack.append(vp2);
    src->layoutImpl()->m_viewportStack.append(vp1);
    const VyArray<uint8_t> bytes = writeDwg(src.get(), c.version, c.kind);
    VySmartPtr<VyDbLayout> dst = newLayout();
    ASSERT_EQ(readDwg(dst.get(), bytes, c.version, c.kind), eOk);
    const VyDbLayoutImpl* d = dst->layoutImpl();
    EXPECT_EQ(d->m_layoutName, VyString(u"Sheet 7"));
    EXPECT_EQ(d->m_blockTableRecordId, block);
    EXPECT_EQ(d->m_tabOrder, 7);
    EXPECT_EQ(d->m_layoutFlags, 2);
    EXPECT_EQ(d->m_insertionBase.z, 3.0);
    EXPECT_EQ(d->m_limitsMin.y, -6.0);
    EXPECT_EQ(d->m_limitsMax.x, 50.0);
    EXPECT_EQ(d->m_ucsOrigin.y, 5.0);
    EXPECT_EQ(d->m_ucsXAxis.y, 1.0);
    EXPECT_EQ(d->m_ucsYAxis.x, -1.0);
    EXPECT_EQ(d->m_elevation, 2.5);
    EXPECT_EQ(d->m_orthographicUcsType, 3);
    EXPECT_EQ(d->m_extentsMax.y, 9.0);
    EXPECT_EQ(d->m_baseUcsId, ucs);
    EXPECT_EQ(d->m_namedUcsId, ucs);
    if (vyDwgAtMost(c.version, VyDwgRelease::k2000)) {
      // No lists in the file: the stack holds the last active viewport until a rebuild.
      EXPECT_TRUE(d->m_viewportIds.isEmpty());
      ASSERT_EQ(d->m_viewportStack.length(), 1u);
      EXPECT_EQ(d->m_viewportStack[0], vp2);
    } else {
      ASSERT_EQ(d->m_viewportIds.length(), 2u);
      EXPECT_EQ(d->m_viewportIds[0], vp1);
      ASSERT_EQ(d->m_viewportStack.length(), 2u);
      EXPECT_EQ(d->m_viewportStack[0], vp2);
      EXPECT_EQ(d->m_viewportStack[1], vp1);
    }
  }
}

TEST_F(DbLayoutTest, ErasedViewportsAreDroppedByAllButTheUndoFiler) {
  createDatabase();
  const VyDbObjectId vp1 = dbFilingAddPlain(m_db.get());
  const VyDbObjectId vp2 = dbFilingAddPlain(m_db.get());
  vp2.openOrThrow(kVyDbForWrite)->erase(true);
  for (VyDbFilerKind kind : {kVyDbCopyFiler, kVyDbUndoFiler}) {
    SCOPED_TRACE(kind);
    VySmartPtr<VyDbLayout> src = newLayout();
    src->layoutImpl()->m_viewportIds.append(vp1);
    src->layoutImpl()->m_viewportIds.append(vp2);
    src->layoutImpl()->m_viewportStack.append(vp2);
    src->layoutImpl()->m_viewportStack.append(vp1);
    VySmartPtr<VyDbLayout> dst = newLayout();
    ASSERT_EQ(readDwg(dst.get(), writeDwg(src.get(), 33, kind), 33, kind), eOk);
    const uint32_t expected = kind == kVyDbUndoFiler ? 2u : 1u;
    EXPECT_EQ(dst->layoutImpl()->m_viewportIds.length(), expected);
    EXPECT_EQ(dst->layoutImpl()->m_viewportStack.length(), expected);
    // Readers see only the live viewports.
    EXPECT_EQ(dst->getViewportArray().length(), 1u);
  }
}

TEST_F(DbLayoutTest, DwgViewportCountBeyondReasonIsRefused) {
  createDatabase();
  VySmartPtr<VyDbLayout> src = newLayout();
  // Hand-made record: a plot settings part, the layout fields and a negative viewport count.
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.m_kind = kVyDbCopyFiler;
  st.openWrite();
  src->VyDbPlotSettings::writeDwgFields(&st);
  st.writeString(VyString(u"Bad"));
  st.writeSoftPointerId(VyDbObjectId());
  st.writeInt32(1);
  st.writeInt16(1);
  st.writePoint3d(VyGePoint3d());
  st.writePoint2d(VyGePoint2d());
  st.writePoint2d(VyGePoint2d());
  st.writePoint3d(VyGePoint3d());
  st.writeVector3d(VyGeVector3d(1.0, 0.0, 0.0));
  st.writeVector3d(VyGeVector3d(0.0, 1.0, 0.0));
  st.writeDouble(0.0);
  st.writeInt16(0);
  st.writePoint3d(VyGePoint3d());
  st.writePoint3d(VyGePoint3d());
  st.writeHardPointerId(VyDbObjectId());
  st.writeHardPointerId(VyDbObjectId());
  st.writeInt32(-1);
  const VyArray<uint8_t> bytes = st.closeWrite();
  VySmartPtr<VyDbLayout> dst = newLayout();
  EXPECT_EQ(layoutsTestErrorCode([&] { readDwg(dst.get(), bytes, 33, kVyDbCopyFiler); }),
            eDwgFileNeedsRecovery);
  EXPECT_TRUE(dst->layoutImpl()->m_viewportIds.isEmpty());
}

TEST_F(DbLayoutTest, DxfWritesTheLayoutGroupsAfterThePlotSettings) {
  createDatabase();
  const VyDbObjectId ucs = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbLayout> l = newLayout();
  layoutFill(l.get(), VyDbObjectId(), ucs);
  DbDxfRecorder rec;
  l->writeDxfFields(&rec);
  std::vector<int32_t> codes;
  bool inLayout = false;
  for (const DbDxfRecItem& item : rec.items) {
    if (item.code == 100 && item.text == VyString(u"AcDbLayout"))
      inLayout = true;
    if (inLayout)
      codes.push_back(item.code);
  }
  // No active viewport: group 331 is left out; 345 and 346 hold the UCS.
  EXPECT_EQ(codes, (std::vector<int32_t>{100, 1, 70, 71, 10, 11, 12, 14, 15, 146, 13, 16, 17, 76,
                                         330, 345, 346}));
}

TEST_F(DbLayoutTest, DxfReadTakesTheGroupsAndAWithoutSubclassRecordKeepsDefaults) {
  createDatabase();
  const VyDbObjectId vp = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbLayout> l = newLayout();
  DbDxfRecorder rec(33, kVyDbCopyFiler);
  rec.add(100).text = VyString(u"AcDbPlotSettings");
  rec.add(100).text = VyString(u"AcDbLayout");
  rec.add(1).text = VyString(u"Read me");
  rec.add(71).integer = 4;
  rec.add(72).integer = 1;
  rec.add(146).real = 1.25;
  rec.add(331).id = vp;
  rec.add(12).point = VyGePoint3d(1.0, 2.0, 3.0);
  ASSERT_EQ(l->readDxfFields(&rec), eOk);
  EXPECT_EQ(l->getLayoutName(), VyString(u"Read me"));
  EXPECT_EQ(l->getTabOrder(), 4);
  EXPECT_EQ(l->plotPaperUnits(), VyDbPlotSettings::kMillimeters);
  EXPECT_EQ(l->elevation(), 1.25);
  EXPECT_EQ(l->getInsertionBase().y, 2.0);
  ASSERT_EQ(l->layoutImpl()->m_viewportStack.length(), 1u);
  EXPECT_EQ(l->layoutImpl()->m_viewportStack[0], vp);

  VySmartPtr<VyDbLayout> plain = newLayout();
  DbDxfRecorder other;
  other.add(100).text = VyString(u"AcDbPlotSettings");
  other.add(1).text = VyString(u"Page");
  ASSERT_EQ(plain->readDxfFields(&other), eOk);
  EXPECT_EQ(plain->plotSettingsName(), VyString(u"Page"));
  EXPECT_EQ(plain->getLayoutName(), VyString());
  EXPECT_EQ(plain->layoutFlags(), 1);
}

TEST_F(DbLayoutTest, AuditSetsTheModelTypeFlagToMatchTheBlock) {
  createDatabase();
  struct Case {
    const char16_t* name;
    bool model;
  };
  for (const Case c : {Case{u"Model", true}, Case{u"Layout1", false}}) {
    SCOPED_TRACE(utf8(VyString(c.name)));
    VySmartPtr<VyDbLayout> l =
        openAs<VyDbLayout>(m_db->findLayoutNamed(VyString(c.name)), kVyDbForWrite);
    // Flip the flag so that it disagrees with the block.
    l->plotSettingsImpl()->m_flags =
        static_cast<int16_t>(l->plotSettingsImpl()->m_flags ^ VyDbPlotSettings::kModelType);
    VyDbAuditInfo check(false);
    l->audit(&check);
    EXPECT_EQ(check.numErrors(), 1);
    EXPECT_EQ(check.numFixes(), 0);
    ASSERT_EQ(check.messages().length(), 1u);
    EXPECT_EQ(check.messages()[0].value, VyString(u"Layout has invalid ModelType flag"));
    EXPECT_EQ(check.messages()[0].defaultValue,
              VyString(c.model ? u"Set to True" : u"Set to False"));
    VyDbAuditInfo fix(true);
    l->audit(&fix);
    EXPECT_EQ(fix.numFixes(), 1);
    EXPECT_EQ((l->plotFlags() & VyDbPlotSettings::kModelType) != 0, c.model);
    VyDbAuditInfo again(true);
    l->audit(&again);
    EXPECT_EQ(again.numErrors(), 0);
  }
}
