#pragma once
// Shared helpers of the layouts tests: a started runtime with the database core classes and the
// layouts classes registered, and small helpers to open objects.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/layouts/VyDbLayout.h"
#include "kit/layouts/VyDbLayoutsModule.h"
#include "kit/layouts/VyDbPlotSettings.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

class LayoutsTestRuntime : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    if (registersLayouts())
      vyDbLayoutsRegisterClasses();
  }
  void TearDown() override {
    if (vyDbLayoutsClassesRegistered())
      vyDbLayoutsUnregisterClasses();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }
  virtual bool registersLayouts() const { return true; }

  template <class T> static VySmartPtr<T> openAs(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
    return VySmartPtr<T>(T::cast(object.get()));
  }

  static std::string utf8(const VyString& text) { return text.toUtf8(); }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

// The result code of the VyError that f throws, or -1 when it throws none.
template <class F> int32_t layoutsTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
