#pragma once
// Helpers of the material tests: a database with a named-objects dictionary and the material
// class registered, and short ways to make, open and file materials.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbMaterialImpl.h"
#include "kit/runtime/VyGiMaterialTexture.h"

class DbMaterialTestBase : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbMaterial::rxInit();
    m_db = newDatabase();
    VySmartPtr<VyDbDictionary> named(new VyDbDictionary(), kVyRxObjAttach);
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(named.get()));
  }
  void TearDown() override {
    m_db.release();
    VyDbMaterial::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbMaterial> newMaterial() {
    return VySmartPtr<VyDbMaterial>(new VyDbMaterial(), kVyRxObjAttach);
  }
  static VySmartPtr<VyDbMaterial> openMaterial(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbMaterial>(VyDbMaterial::cast(o.get()));
  }
  static VySmartPtr<VyDbDictionary> openDictionary(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(o.get()));
  }
  // The material dictionary entry of the key, or null.
  VyDbObjectId materialByKey(const char16_t* key) {
    const VyDbObjectId dictId = vyDbMaterialDictionaryId(m_db.get());
    if (dictId.isNull())
      return VyDbObjectId();
    return openDictionary(dictId, kVyDbForRead)->getIdByKey(VyString(key));
  }

  static VySmartPtr<VyGiWoodTexture> wood(double p1, double p2, double p3) {
    VySmartPtr<VyGiWoodTexture> t = VyGiWoodTexture::createObject();
    t->setParam1(p1);
    t->setParam2(p2);
    t->setParam3(p3);
    return t;
  }
  static VySmartPtr<VyGiMarbleTexture> marble(double p1, double p2) {
    VySmartPtr<VyGiMarbleTexture> t = VyGiMarbleTexture::createObject();
    t->setParam1(p1);
    t->setParam2(p2);
    return t;
  }
  static VyGiTextureMap proceduralMap(VyGiMaterialTexture* texture) {
    VyGiTextureMap map;
    map.setSource(VyGiTextureMap::kProcedural);
    map.setTexture(texture);
    return map;
  }

  VySmartPtr<VyDbDatabase> m_db;
};
