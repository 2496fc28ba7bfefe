#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CDrawingProbe.h"
#include "tests/support/FixtureDrawings.h"

namespace {

CDrawingProbe probeText(const std::string& s) {
  return probeDrawing(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

struct ProbeCase {
  const char* name;
  std::string bytes;
  CDrawingProbe::Format format;
  const char* release;
  bool supported;
};

TEST(DrawingProbe, TableOfHeads) {
  const std::string dxf2000 = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n";
  const ProbeCase cases[] = {
      {"dwg 2018", std::string("AC1032\0\0\0\0\0", 11), CDrawingProbe::kDwg, "2018", true},
      {"dwg r14", "AC1014xxxxxxxx", CDrawingProbe::kDwg, "R14", true},
      {"dwg r12", "AC1009", CDrawingProbe::kDwg, "R11/R12", true},
      {"dwg r2.10 refused", "AC2.10", CDrawingProbe::kDwg, "R2.10", false},
      {"dwg r10 refused", "AC1006", CDrawingProbe::kDwg, "R10", false},
      {"dwg unknown version", "AC9999", CDrawingProbe::kDwg, "", false},
      {"dxf 2000", dxf2000, CDrawingProbe::kDxfAscii, "2000", true},
      {"dxf r10 refused", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1006\n", CDrawingProbe::kDxfAscii,
       "R10", false},
      {"dxf without version", "  0\nSECTION\n  2\nENTITIES\n", CDrawingProbe::kDxfAscii, "", true},
      {"dxf cut in the value", "0\nSECTION\n9\n$ACADVER\n1\nAC10", CDrawingProbe::kDxfAscii, "",
       true},
      {"binary dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 25), CDrawingProbe::kDxfBinary,
       "", true},
      {"empty file", "", CDrawingProbe::kUnknown, "", false},
      {"short file", "AC", CDrawingProbe::kUnknown, "", false},
      {"pdf", "%PDF-1.7\n", CDrawingProbe::kUnknown, "", false},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawingProbe p = probeText(c.bytes);
    EXPECT_EQ(p.format, c.format);
    EXPECT_EQ(p.releaseName, c.release);
    EXPECT_EQ(p.supported, c.supported);
    EXPECT_EQ(p.message.empty(), c.supported);
  }
}

// Every real fixture drawing: releases before 12 are refused, the rest accepted.
TEST(DrawingProbe, FixtureDrawings) {
  namespace fs = std::filesystem;
  int seen = 0;
  for (const fs::path& file : fixtureDrawingsAll()) {
    const std::string folder = file.parent_path().filename().string();
    std::ifstream in(file, std::ios::binary);
    std::string head(65536, '\0');
    in.read(head.data(), head.size());
    head.resize(static_cast<size_t>(in.gcount()));
    CDrawingProbe p = probeText(head);
    const bool old = folder.size() > 1 && folder[0] == 'r' &&
                     (folder == "r1.4" || folder == "r2.10" || folder == "r2.6" ||
                      folder == "r9" || folder == "r10");
    SCOPED_TRACE(file.string());
    if (old) {
      // Some of these are not even DXF (older interchange files): refused or unknown either way.
      if (!p.versionString.empty()) {
        EXPECT_FALSE(p.supported);
      }
    } else {
      EXPECT_NE(p.format, CDrawingProbe::kUnknown);
      EXPECT_TRUE(p.supported) << p.message;
    }
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

} // namespace
