#pragma once
// Shared helpers of the object model tests: a started runtime with the object classes registered,
// and a database object whose hooks count their calls and can be told to refuse.
#include <gtest/gtest.h>

#include <cstdint>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

// The result code of the VyError that f throws, or -1 when it throws none.
template <class F> int32_t dbObjTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

class DbObjTestRuntime : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    VyDbObject::rxInit();
    VyDbDatabase::rxInit();
  }
  void TearDown() override {
    VyDbDatabase::rxUninit();
    VyDbObject::rxUninit();
    vyrxUninitialize();
  }

  // A bare database held by the test.
  static VySmartPtr<VyDbDatabase> newDatabase() {
    return VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

// An implementation record that can forbid erasing for good.
class DbObjTestImpl : public VyDbObjectImpl {
public:
  bool m_bEraseForGood = true;
  bool canEraseForGood() const override { return m_bEraseForGood; }
};

class DbObjTestObject : public VyDbObject {
public:
  DbObjTestObject() : VyDbObject(new DbObjTestImpl()) {}
  ~DbObjTestObject() override { ++s_nDestroyed; }

  static VySmartPtr<DbObjTestObject> make() {
    return VySmartPtr<DbObjTestObject>(new DbObjTestObject(), kVyRxObjAttach);
  }
  DbObjTestImpl* testImpl() const { return static_cast<DbObjTestImpl*>(impl()); }
  uint32_t& flagWord() const { return impl()->m_flags; }

  int m_nOpens = 0;
  int m_nCloses = 0;
  int m_nErases = 0;
  int m_nNotifies = 0;
  VyResult m_openRefusal = eOk;
  VyDbOpenMode m_refusedMode = kVyDbForWrite;
  VyResult m_eraseRefusal = eOk;
  static inline int s_nDestroyed = 0;

  void notifyChanges() override { ++m_nNotifies; }

protected:
  VyResult subOpen(VyDbOpenMode mode) override {
    ++m_nOpens;
    return mode == m_refusedMode ? m_openRefusal : eOk;
  }
  void subClose() override {
    ++m_nCloses;
    VyDbObject::subClose();
  }
  VyResult subErase(bool) override {
    ++m_nErases;
    return m_eraseRefusal;
  }
};

// Opens an id and answers the result code.
inline VyResult dbObjTestOpen(const VyDbObjectId& id, VyDbOpenMode mode, bool openErased = false) {
  VySmartPtr<VyDbObject> out;
  return id.openObjectCore(out, mode, openErased);
}
