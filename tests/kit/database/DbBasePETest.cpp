// The base protocol-extension classes and the layout and plot-settings extensions built on the
// layout reader and the plot-settings setters.
#include <gtest/gtest.h>

#include "tests/kit/database/DbDatabasePETestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbBlockPE.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

class DbBasePETest : public DbPETestBase {};

// A protocol of the test's own, to see what the extension answers for it.
class DbBasePETestProtocol : public VyRxObject {
public:
  static inline VyRxClass* s_pDesc = nullptr;
};

} // namespace

TEST_F(DbBasePETest, RootModuleClassesSitBetweenInterfaceAndConcreteExtension) {
  VyRxClass* cls = vyDbDatabasePE()->runtimeClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name().toUtf8(), "VyBaseDatabasePEImpl");
  EXPECT_EQ(cls->myParent(), VyDbBaseDatabasePE::desc());
  EXPECT_EQ(VyBaseLayoutPEImpl::desc()->myParent(), VyDbBaseLayoutPE::desc());
  EXPECT_EQ(VySetBasePlotSettingsPEImpl::desc()->myParent(), VyDbSetBasePlotSettingsPE::desc());
  EXPECT_EQ(vyDbBaseLayoutPE()->runtimeClass()->name().toUtf8(), "VyBaseLayoutPEImpl");
  // Static instances: counting does nothing.
  vyDbDatabasePE()->addReference();
  EXPECT_EQ(vyDbDatabasePE()->referenceCount(), 1u);
}

TEST_F(DbBasePETest, RegisteringTwiceFailsAndLeavesTheRecordsAlone) {
  EXPECT_EQ(dbPETestErrorCode([] { vyDbRegisterBasePEClasses(); }), eExtendedError);
  EXPECT_NE(VyBaseDatabasePEImpl::desc(), nullptr);
  EXPECT_NE(VyDbBaseLongTransactionPE::desc(), nullptr);
  // Taking them off twice: the second time there is nothing to take off.
  vyDbDetachCorePEs();
  vyDbDetachLayoutPEs(DbPETestLayout::s_pDesc);
  vyDbUnregisterBasePEClasses();
  EXPECT_EQ(VyBaseDatabasePEImpl::desc(), nullptr);
  EXPECT_EQ(dbPETestErrorCode([] { vyDbUnregisterBasePEClasses(); }), eNotInitializedYet);
  vyDbRegisterBasePEClasses();
  vyDbAttachCorePEs();
  vyDbAttachLayoutPEs(DbPETestLayout::s_pDesc);
}

TEST_F(DbBasePETest, ProtocolQueryAnswersItselfAndWhatIsRegisteredOnItsRecord) {
  VyDbDatabasePE* pe = vyDbDatabasePE();
  EXPECT_EQ(pe->queryProtocol(nullptr), nullptr);
  VyRxObject* self = pe->queryProtocol(VyBaseDatabasePEImpl::desc());
  EXPECT_EQ(self, pe);
  EXPECT_EQ(pe->queryProtocol(VyDbBaseDatabasePE::desc()), pe);
  vyrxInitClass(DbBasePETestProtocol::s_pDesc, u"DbBasePETestProtocol", VyRxObject::desc());
  EXPECT_EQ(pe->queryProtocol(DbBasePETestProtocol::s_pDesc), nullptr);
  VyStaticRxObject<VyDbBaseSortEntsPEImpl> registered;
  VyBaseDatabasePEImpl::desc()->addExtension(DbBasePETestProtocol::s_pDesc, &registered);
  EXPECT_EQ(pe->queryProtocol(DbBasePETestProtocol::s_pDesc), &registered);
  VyBaseDatabasePEImpl::desc()->removeExtension(DbBasePETestProtocol::s_pDesc);
  vyrxUninitClass(DbBasePETestProtocol::s_pDesc);
}

TEST_F(DbBasePETest, OpenForWriteThatCannotBeGrantedIsNotApplicable) {
  VySmartPtr<DbObjTestObject> object = DbObjTestObject::make();
  object->m_refusedMode = kVyDbForWrite;
  object->m_openRefusal = eWasOpenForWrite;
  const VyDbObjectId id = m_db->registerObject(object.get());
  object = nullptr;
  EXPECT_TRUE(vyDbDatabasePE()->openObject(id, false));
  EXPECT_EQ(dbPETestErrorCode([&] { vyDbDatabasePE()->openObject(id, true); }), eNotApplicable);
}

// ---- Layout extension ----

TEST_F(DbBasePETest, LayoutGettersReadTheLayoutData) {
  const VyDbObjectId id = addLayout(u"Layout1", 1, VyDbObjectId());
  {
    VySmartPtr<DbPETestLayout> w = open<DbPETestLayout>(id, kVyDbForWrite);
    VyDbLayoutData& d = w->data;
    d.paperWidth = 297.0, d.paperHeight = 210.0;
    d.marginLeft = 1.0, d.marginBottom = 2.0, d.marginRight = 3.0, d.marginTop = 4.0;
    d.plotRotation = 3, d.plotType = 4, d.plotPaperUnits = 1, d.stdScaleType = 16;
    d.customNumerator = 1.0, d.customDenominator = 50.0, d.layoutFlags = 1;
    d.plotViewName = VyString(u"North");
  }
  VySmartPtr<VyDbObject> layout = id.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbBaseLayoutPE> pe = VySmartPtr<VyDbBaseLayoutPE>::query(layout.get());
  ASSERT_EQ(pe.get(), vyDbBaseLayoutPE());
  double w = 0, h = 0, pw = 0, ph = 0, n = 0, dd = 0;
  pe->paperSize(layout.get(), w, h);
  pe->plotPaperSize(layout.get(), pw, ph);
  EXPECT_EQ(w, 297.0);
  EXPECT_EQ(w, pw);
  EXPECT_EQ(h, ph);
  EXPECT_EQ(pe->leftMargin(layout.get()), 1.0);
  EXPECT_EQ(pe->topMargin(layout.get()), 4.0);
  EXPECT_EQ(pe->plotRotation(layout.get()), 3);
  pe->customPrintScale(layout.get(), n, dd);
  EXPECT_EQ(dd, 50.0);
  int32_t type = -1;
  EXPECT_EQ(pe->plotTypeChecked(layout.get(), type), eOk);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(pe->standardScaleType(layout.get(), type), eOk);
  EXPECT_EQ(type, 16);
  EXPECT_EQ(pe->plotViewName(layout.get()).toUtf8(), "North");
  EXPECT_TRUE(pe->paperLinetypeScaling(layout.get()));
  EXPECT_FALSE(pe->isModelLayout(layout.get()));
  EXPECT_TRUE(pe->overallViewportMissing(layout.get()));
}

TEST_F(DbBasePETest, CheckedLayoutQueriesTurnErrorsIntoCodesAndLeaveTheValue) {
  VyDbBaseLayoutPEImpl* pe = vyDbBaseLayoutPE();
  int32_t value = 77;
  // No layout at all.
  EXPECT_EQ(pe->plotTypeChecked(m_db.get(), value), eNotThatKindOfClass);
  EXPECT_EQ(pe->plotPaperUnitsChecked(m_db.get(), value), eNotThatKindOfClass);
  EXPECT_EQ(pe->plotTypeChecked(nullptr, value), eNullObjectPointer);
  EXPECT_EQ(value, 77);
  // A layout that is not open.
  DbPETestLayout* closed = nullptr;
  const VyDbObjectId id = addLayout(u"Layout1", 1, VyDbObjectId());
  {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
    closed = static_cast<DbPETestLayout*>(o.get());
  }
  ASSERT_FALSE(closed->isReadEnabled());
  EXPECT_EQ(pe->plotTypeChecked(closed, value), eNotOpenedForRead);
  EXPECT_EQ(value, 77);
}

TEST_F(DbBasePETest, LayoutExtentsOfModelAndPaperLayouts) {
  const VyDbObjectId model = addLayout(u"Model", 0, m_modelSpace);
  const VyDbObjectId paper = addLayout(u"Layout1", 1, VyDbObjectId());
  VyGePoint3d lo, hi;
  // An empty paper layout still has its +1e20 / -1e20 extents.
  EXPECT_FALSE(vyDbBaseLayoutPE()->layoutExtents(paper.openOrThrow().get(), lo, hi));
  // The model layout reads EXTMIN / EXTMAX of the drawing.
  m_db->dbImpl()->m_hvEXTMIN = VyGePoint3d(1.0, 2.0, 0.0);
  m_db->dbImpl()->m_hvEXTMAX = VyGePoint3d(5.0, 6.0, 0.0);
  VySmartPtr<VyDbObject> m = model.openOrThrow();
  EXPECT_TRUE(vyDbBaseLayoutPE()->isModelLayout(m.get()));
  EXPECT_TRUE(vyDbBaseLayoutPE()->layoutExtents(m.get(), lo, hi));
  EXPECT_EQ(lo, VyGePoint3d(1.0, 2.0, 0.0));
  EXPECT_EQ(hi, VyGePoint3d(5.0, 6.0, 0.0));
}

TEST_F(DbBasePETest, SettersReopenForWriteExceptTheCustomScale) {
  const VyDbObjectId id = addLayout(u"Layout1", 1, VyDbObjectId());
  VyDbSetBasePlotSettingsPEImpl* pe = vyDbSetBasePlotSettingsPE();
  VySmartPtr<VyDbObject> layout = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(pe->setCustomPrintScale(layout.get(), 1.0, 2.0), eNotOpenedForWrite);
  EXPECT_EQ(m_setter.calls, 0);
  EXPECT_EQ(pe->setPlotRotation(layout.get(), 1), eOk);
  EXPECT_TRUE(m_setter.sawWritable);
  EXPECT_TRUE(layout->isWriteEnabled());
  EXPECT_EQ(pe->setCustomPrintScale(layout.get(), 1.0, 2.0), eOk);
  EXPECT_EQ(m_setter.calls, 2);
  // An object that is no plot-settings object.
  EXPECT_EQ(pe->setPlotType(m_db.get(), 1), eNullPtr);
  EXPECT_EQ(pe->setPlotType(nullptr, 1), eNullPtr);
}
