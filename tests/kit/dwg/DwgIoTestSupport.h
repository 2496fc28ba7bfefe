#pragma once
// Helpers of the DWG container tests: memory streams made from and read back into byte vectors,
// and the result code of a thrown kit error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

using DwgIoBytes = std::vector<uint8_t>;

inline VySmartPtr<VyMemoryStream> dwgIoStream(const DwgIoBytes& bytes) {
  VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
  if (!bytes.empty())
    s->writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  s->rewind();
  return s;
}

inline VySmartPtr<VyMemoryStream> dwgIoStream(const std::string& text) {
  return dwgIoStream(DwgIoBytes(text.begin(), text.end()));
}

// Every byte of the stream, from the start; the position is left at the end.
inline DwgIoBytes dwgIoContent(VyStreamBuf* s) {
  DwgIoBytes out(static_cast<size_t>(s->length()));
  s->rewind();
  if (!out.empty())
    s->readBytes(out.data(), static_cast<uint32_t>(out.size()));
  return out;
}

// The code of the VyError that f throws (-1 without one); the text goes to message when given.
template <class F> int32_t dwgIoErrorCode(F f, std::string* message = nullptr) {
  try {
    f();
  } catch (const VyError& e) {
    if (message)
      *message = e.description().toUtf8();
    return e.code();
  }
  return -1;
}

inline void dwgIoAppendUInt32(DwgIoBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A started runtime (streams and error texts need it).
class DwgIoRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override { vyrxInitialize(&m_services); }
  void TearDown() override { vyrxUninitialize(); }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
};
