// What the first bytes of a file say, and which loader each DWG version is read with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/dbio/VyDbIoReadEntry.h"

namespace {

VyDbIoDetection dwgIoDetectText(const std::string& head) {
  return vyDbIoDetect(reinterpret_cast<const uint8_t*>(head.data()), head.size());
}

struct DwgIoVersionCase {
  const char* text;
  int32_t version;
};

TEST(DwgIoDetect, EveryVersionTextOfTheTable) {
  const DwgIoVersionCase cases[] = {
      {"AC1.2", 0},   {"AC1.40", 0},  {"AC1.50", 0},  {"AC2.10", 5},  {"AC2.21", 6},
      {"AC2.22", 7},  {"AC1001", 8},  {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11},
      {"AC1005", 12}, {"AC1006", 13}, {"AC1007", 14}, {"AC1008", 15}, {"AC1009", 16},
      {"AC1010", 17}, {"AC1011", 18}, {"AC1012", 19}, {"AC1013", 20}, {"AC1014", 21},
      {"AC1500", 22}, {"AC1015", 23}, {"AC402b", 25}, {"AC1018", 25}, {"AC701a", 26},
      {"AC1021", 27}, {"AC1024", 29}, {"AC1027", 31}, {"AC1032", 33},
  };
  for (const DwgIoVersionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The text as a file starts: followed by more header bytes (a zero after a 5-letter text).
    std::string head(c.text);
    head.push_back('\0');
    head.append(std::string(24 - head.size(), '\x01'));
    const VyDbIoDetection d = dwgIoDetectText(head);
    EXPECT_EQ(d.kind, VyDbIoFileKind::kDwg);
    EXPECT_EQ(d.version, c.version);
    EXPECT_STREQ(d.versionText, c.text);
  }
}

TEST(DwgIoDetect, UnknownAndShortVersionTexts) {
  const char* texts[] = {"AC1033", "AC1016", "ac1015", "AC", "AC10", "AC1.2X", "AC1015junk"};
  const char* expectedText[] = {"AC1033", "AC1016", nullptr, "AC", "AC10", "AC1.2X", "AC1015"};
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    SCOPED_TRACE(texts[i]);
    const VyDbIoDetection d = dwgIoDetectText(texts[i]);
    if (!expectedText[i]) {
      // Lower-case "ac" is no DWG file: it is read as text.
      EXPECT_EQ(d.kind, VyDbIoFileKind::kAsciiDxf);
      continue;
    }
    EXPECT_STREQ(d.versionText, expectedText[i]);
    // Only the first six characters count, so "AC1015junk" is release 2000.
    if (std::strcmp(expectedText[i], "AC1015") == 0) {
      EXPECT_EQ(d.kind, VyDbIoFileKind::kDwg);
      EXPECT_EQ(d.version, 23);
    } else {
      EXPECT_EQ(d.kind, VyDbIoFileKind::kUnknownDwg);
      EXPECT_EQ(d.version, 32766);
    }
  }
}

TEST(DwgIoDetect, DxfKinds) {
  struct Case {
    const char* name;
    std::string head;
    VyDbIoFileKind kind;
    int32_t width;
  };
  const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  const Case cases[] = {
      {"binary, two-byte codes", sentinel + std::string("\0\0", 2), VyDbIoFileKind::kBinaryDxf, 2},
      {"binary, one-byte codes", sentinel + std::string("\0SECTION", 8), VyDbIoFileKind::kBinaryDxf,
       1},
      {"binary in lower case", "autocad binary dxf" + std::string("\r\n\x1a\0\0\0", 6),
       VyDbIoFileKind::kBinaryDxf, 2},
      {"binary sentinel alone", "AUTOCAD BINARY DXF", VyDbIoFileKind::kBinaryDxf, 2},
      {"ASCII DXF", "  0\nSECTION\n  2\nHEADER\n", VyDbIoFileKind::kAsciiDxf, 0},
      {"any other text", "hello, world", VyDbIoFileKind::kAsciiDxf, 0},
      {"almost the sentinel", "AutoCAD Binary DX", VyDbIoFileKind::kAsciiDxf, 0},
      {"one byte", "A", VyDbIoFileKind::kAsciiDxf, 0},
      {"empty", "", VyDbIoFileKind::kAsciiDxf, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VyDbIoDetection d = dwgIoDetectText(c.head);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.dxfCodeWidth, c.width);
    EXPECT_EQ(d.version, 0);
  }
  EXPECT_EQ(vyDbIoDetect(nullptr, 24).kind, VyDbIoFileKind::kAsciiDxf);
}

TEST(DwgIoDetect, LoaderPerVersionAndRecovery) {
  struct Case {
    int32_t version;
    const char16_t* normal;
    const char16_t* recover;
  };
  const Case cases[] = {
      {33, u"VyDwgR24FileLoader", u"VyDwgR24FileLoader"},
      {29, u"VyDwgR24FileLoader", u"VyDwgR24FileLoader"},
      {28, u"VyDwgR24FileLoader", u"VyDwgR24FileLoader"},
      {27, u"VyDwgR21FileLoader", u"VyDwgR21FileLoader"},
      {26, u"VyDwgR21FileLoader", u"VyDwgR21FileLoader"},
      {25, u"VyDwgR18FileLoader", u"VyDwgR18FileLoader"},
      {24, u"VyDwgR18FileLoader", u"VyDwgR18FileLoader"},
      {23, u"VyDwgFileLoader", u"VyDwgRecover"},
      {17, u"VyDwgFileLoader", u"VyDwgRecover"},
      {16, u"VyDwgR12FileLoader", u"VyDwgR12Recover"},
      {0, u"VyDwgR12FileLoader", u"VyDwgR12Recover"},
      {32766, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const char16_t* normal = vyDbIoLoaderClassName(c.version, false);
    const char16_t* recover = vyDbIoLoaderClassName(c.version, true);
    if (!c.normal) {
      EXPECT_EQ(normal, nullptr);
      EXPECT_EQ(recover, nullptr);
      continue;
    }
    EXPECT_EQ(std::u16string(normal), std::u16string(c.normal));
    EXPECT_EQ(std::u16string(recover), std::u16string(c.recover));
  }
}

TEST(DwgIoDetect, ReleaseNames) {
  EXPECT_EQ(std::u16string(vyDbIoReleaseName("AC1009")), u"12");
  EXPECT_EQ(std::u16string(vyDbIoReleaseName("AC1.40")), u"1.4");
  EXPECT_EQ(std::u16string(vyDbIoReleaseName("AC1018")), u"2004");
  EXPECT_EQ(vyDbIoReleaseName("AC1500"), nullptr);
  EXPECT_EQ(vyDbIoReleaseName(nullptr), nullptr);
}

} // namespace
