#pragma once
// A runtime with the id mapping classes registered and a database holding six plain objects: what
// the id map and clone filer tests pair and queue.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/filers/VyDbIdMapping.h"

class DbIdMapTestRuntime : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbIdMappingRxInit();
    m_db = newDatabase();
    for (int i = 0; i < 6; ++i) {
      VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
      m_ids.push_back(m_db->registerObject(obj.get()));
    }
  }
  void TearDown() override {
    m_ids.clear();
    m_db = nullptr;
    vyDbIdMappingRxUninit();
    DbObjTestRuntime::TearDown();
  }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<VyDbObjectId> m_ids;
};
