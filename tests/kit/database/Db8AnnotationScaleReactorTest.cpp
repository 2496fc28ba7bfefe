// The annotation scale reactors: the service in the system registry, the delivery rule of the
// fan-out and its tolerance of failing reactors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScaleReactor.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class Db8AnnoScaleReactor : public VyDbAnnotationScaleReactor {
public:
  Db8AnnoScaleReactor(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_bThrow = false;
  VyDbAnnotationScaleReactor* m_removeOnCall = nullptr;
  const VyDbDatabase* m_lastDb = nullptr;
  bool m_lastFlag = false;

  void annotationScaleChanged(const VyDbDatabase* database, const VyDbObject*,
                              const VyDbAnnotationScale*, bool flag) override {
    m_log->push_back(m_name);
    m_lastDb = database;
    m_lastFlag = flag;
    if (m_removeOnCall)
      vyDbAnnotationScaleReactorMgr()->removeReactor(m_removeOnCall);
    if (m_bThrow)
      throw VyError(eInvalidInput);
  }
};

class Db8AnnotationScaleReactorTest : public DbObjTestRuntime {
protected:
  void TearDown() override {
    if (VyDbAnnotationScaleReactorMgr::desc())
      vyDbUnregisterAnnotationScaleReactorMgr();
    DbObjTestRuntime::TearDown();
  }
  std::vector<std::string> m_log;
};

} // namespace

TEST_F(Db8AnnotationScaleReactorTest, WithoutTheServiceNobodyIsTold) {
  EXPECT_EQ(vyDbAnnotationScaleReactorMgr(), nullptr);
  EXPECT_NO_THROW(vyDbFireAnnotationScaleChanged(nullptr, nullptr, nullptr, false));
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbUnregisterAnnotationScaleReactorMgr(); }),
            eNotInitializedYet);
}

TEST_F(Db8AnnotationScaleReactorTest, EveryListedReactorHearsEvenAfterAFailingOne) {
  vyDbRegisterAnnotationScaleReactorMgr();
  VyDbAnnotationScaleReactorMgr* manager = vyDbAnnotationScaleReactorMgr();
  ASSERT_NE(manager, nullptr);
  Db8AnnoScaleReactor first(&m_log, "first"), second(&m_log, "second"), third(&m_log, "third");
  manager->addReactor(&first);
  manager->addReactor(&second);
  manager->addReactor(&third);
  manager->addReactor(&first); // listed once
  EXPECT_EQ(manager->reactorCount(), 3u);
  first.m_bThrow = true;
  VySmartPtr<VyDbDatabase> db = newDatabase();
  vyDbFireAnnotationScaleChanged(db.get(), nullptr, nullptr, true);
  EXPECT_EQ(m_log, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(third.m_lastDb, db.get());
  EXPECT_TRUE(third.m_lastFlag);

  // A reactor taken off by an earlier one during the delivery is not told.
  m_log.clear();
  first.m_bThrow = false;
  first.m_removeOnCall = &third;
  vyDbFireAnnotationScaleChanged(db.get(), nullptr, nullptr, false);
  EXPECT_EQ(m_log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(manager->reactorCount(), 2u);
}

TEST_F(Db8AnnotationScaleReactorTest, TheServiceIsRegisteredOnce) {
  vyDbRegisterAnnotationScaleReactorMgr();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterAnnotationScaleReactorMgr(); }), eExtendedError);
  vyDbUnregisterAnnotationScaleReactorMgr();
  EXPECT_EQ(vyDbAnnotationScaleReactorMgr(), nullptr);
  EXPECT_EQ(VyDbAnnotationScaleReactorMgr::desc(), nullptr);
}
