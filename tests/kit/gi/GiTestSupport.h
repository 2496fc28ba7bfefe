#pragma once
// Shared by the vectorization-core tests that need the runtime: a fixture that starts and stops
// it, and the result code a call throws.
#include <gtest/gtest.h>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

// The code of the VyError the call throws; eOk when it throws none.
template <class F> int32_t giTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

// A started runtime (class dictionary, system registry, dynamic linker) for each test.
class GiRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(vyrxInitialize(&m_services)); }
  void TearDown() override { vyrxUninitialize(); }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};
