// After a read in another code page than the system's, the symbol tables order their names anew.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// System services whose code page the test chooses.
class DbLoadingNamesServices : public RxSystemServicesImpl {
public:
  int32_t m_codePage = 30;
  int32_t systemCodePage() const override { return m_codePage; }
};

class DbLoadingNamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    VyDbObject::rxInit();
    VyDbDatabase::rxInit();
    vyDbRegisterSymbolTableClasses();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    VySmartPtr<VyDbLayerTable> layers(new VyDbLayerTable(), kVyRxObjAttach);
    m_layersId = m_db->registerObject(layers.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kLayerTable, m_layersId);
  }
  void TearDown() override {
    m_db = nullptr;
    vyDbUnregisterSymbolTableClasses();
    VyDbDatabase::rxUninit();
    VyDbObject::rxUninit();
    vyrxUninitialize();
  }
  bool layersSorted() {
    VySmartPtr<VyDbObject> table = m_layersId.openOrThrow(kVyDbForRead);
    return VyDbSymbolTable::cast(table.get())->tableImpl()->m_bSorted;
  }

  VyStaticRxObject<DbLoadingNamesServices> m_services;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_layersId;
};

} // namespace

TEST_F(DbLoadingNamesTest, OnlyAnotherCodePageReordersTheNames) {
  VyDbFilerController ctl;
  ctl.refreshSymbolTableNames(); // no database: nothing
  ctl.startDbLoading(m_db.get(), nullptr);
  m_services.m_codePage = static_cast<int32_t>(m_db->getDWGCODEPAGE());
  ctl.refreshSymbolTableNames();
  EXPECT_TRUE(layersSorted());
  m_services.m_codePage = static_cast<int32_t>(m_db->getDWGCODEPAGE()) + 1;
  ctl.refreshSymbolTableNames();
  EXPECT_FALSE(layersSorted());
}
