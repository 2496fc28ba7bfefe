// The plain preface of a paged file, for the versions before and from the one that widened its
// release fields.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18FilePreface.h"

TEST(R2004PrefaceTest, WriterLaysOutEveryByte) {
  VyDwgR18FilePreface p;
  std::memcpy(p.versionText, "AC1018", 7);
  p.maintenanceRelease = 2;
  p.codePage = 30;
  p.securityFlags = 0x10; // neither of the two low bits: written as 0
  p.previewAddress = 0x1C0;
  p.summaryInfoAddress = 0x2E0;
  p.vbaProjectAddress = 0;
  p.appInfoAddress = 0x3A0;
  uint8_t b[VyDwgR18FilePreface::kSize];
  p.write(b, 25);
  R2004Bytes expected(VyDwgR18FilePreface::kSize, 0);
  std::memcpy(expected.data(), "AC1018", 6);
  expected[0x0B] = 2;
  expected[0x0C] = 3;
  expected[0x0D] = 0xC0;
  expected[0x0E] = 0x01;
  expected[0x11] = 0x21;
  expected[0x12] = 0x37;
  expected[0x13] = 30;
  expected[0x20] = 0xE0;
  expected[0x21] = 0x02;
  expected[0x28] = 0x80;
  expected[0x2C] = 0xA0;
  expected[0x2D] = 0x03;
  EXPECT_EQ(R2004Bytes(b, b + sizeof(b)), expected);

  p.securityFlags = 0x11;
  p.write(b, 25);
  EXPECT_EQ(r2004Get32(b + 0x18), 0x11u);
}

TEST(R2004PrefaceTest, ReleasesComeFromTheFieldsOfTheFilesVersion) {
  uint8_t b[VyDwgR18FilePreface::kSize] = {};
  std::memcpy(b, "AC1032", 6);
  b[0x0B] = 1;
  b[0x12] = 2;
  b[0x3C] = 0x0A;
  b[0x40] = 0x0B;
  b[0x13] = 0xFE; // code page -2: sign-extended
  b[0x14] = 0xFF;
  VyDwgR18FilePreface v33;
  v33.read(b, 33);
  EXPECT_STREQ(v33.versionText, "AC1032");
  EXPECT_EQ(v33.maintenanceRelease, 0x0A);
  EXPECT_EQ(v33.appMaintenance, 0x0B);
  EXPECT_EQ(v33.codePage, -2);
  VyDwgR18FilePreface v31;
  v31.read(b, 31);
  EXPECT_EQ(v31.maintenanceRelease, 1);
  EXPECT_EQ(v31.appMaintenance, 2);

  // The writer of version 33 puts them back where the reader looks.
  VyDwgR18FilePreface out = v33;
  uint8_t w[VyDwgR18FilePreface::kSize];
  out.write(w, 33);
  VyDwgR18FilePreface back;
  back.read(w, 33);
  EXPECT_EQ(back.maintenanceRelease, 0x0A);
  EXPECT_EQ(back.appMaintenance, 0x37);
  EXPECT_EQ(back.codePage, -2);
}
