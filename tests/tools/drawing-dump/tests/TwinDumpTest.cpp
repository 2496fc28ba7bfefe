// A DWG file and the DXF file of the same name beside it hold one drawing: their dumps must be
// the same text. Where the two files themselves differ (a value one format rounds, a record the
// authoring program made anew when it wrote the second file), a named tolerance accepts exactly
// that line and says why; a tolerance that no longer finds its difference fails too, so that
// the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"

namespace {

std::filesystem::path twinDumpDataFolder() {
  return std::filesystem::path(PLOTMELD_SOURCE_DIR) / ".." / "shared" / "data" / "drawings";
}

// ---- Lines split into their fields ----

// A dump line as its words before the first "key=value" field (kind and quoted name) and its
// fields. Quoted names may hold blanks; field values never do.
struct TwinDumpLine {
  std::string head;
  std::map<std::string, std::string> fields;
};

TwinDumpLine twinDumpParse(const std::string& text) {
  TwinDumpLine out;
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && quoted && i + 1 < text.size()) {
      word += c;
      word += text[++i];
      continue;
    }
    if (c == '"')
      quoted = !quoted;
    if (c == ' ' && !quoted) {
      if (!word.empty())
        words.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty())
    words.push_back(word);
  for (const std::string& w : words) {
    const size_t eq = w.find('=');
    if (eq != std::string::npos && w[0] != '"' && out.fields.count(w.substr(0, eq)) == 0) {
      out.fields[w.substr(0, eq)] = w.substr(eq + 1);
      continue;
    }
    if (!out.fields.empty()) {
      // A word after the fields ("invisible") is a field of its own.
      out.fields[w] = std::string();
      continue;
    }
    if (!out.head.empty())
      out.head += ' ';
    out.head += w;
  }
  return out;
}

// Whether the two lines agree in head and in every field but the ones named.
bool twinDumpSameBut(const TwinDumpLine& a, const TwinDumpLine& b,
                     const std::set<std::string>& except) {
  if (a.head != b.head)
    return false;
  auto without = [&](const TwinDumpLine& l) {
    std::map<std::string, std::string> f = l.fields;
    for (const std::string& e : except)
      f.erase(e);
    return f;
  };
  return without(a) == without(b);
}

// The number text of the dump back as a number; false for anything else.
bool twinDumpNumber(const std::string& text, double& value) {
  if (text.empty())
    return false;
  const char* end = nullptr;
  value = vyStrtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// "(x,y)" or "(x,y,z)" as numbers.
bool twinDumpPoint(const std::string& text, std::vector<double>& out) {
  out.clear();
  if (text.size() < 2 || text.front() != '(' || text.back() != ')')
    return false;
  size_t pos = 1;
  while (pos < text.size() - 1) {
    size_t end = text.find(',', pos);
    if (end == std::string::npos)
      end = text.size() - 1;
    double v = 0.0;
    if (!twinDumpNumber(text.substr(pos, end - pos), v))
      return false;
    out.push_back(v);
    pos = end + 1;
  }
  return !out.empty();
}

bool twinDumpIsActiveViewport(const TwinDumpLine& l) { return l.head == "vport \"*Active\""; }

// The dump prints six decimals: two printed values of one number differ by at most this.
constexpr double kTwinDumpPrintStep = 1e-6;

// ---- The tolerances ----

struct TwinDumpTolerance {
  const char* name;
  const char* reason;
  std::vector<std::string> twins; // "folder/name" of the twins it applies to
  bool (*accepts)(const TwinDumpLine& dwg, const TwinDumpLine& dxf);
};

bool twinDumpAcceptActiveHandle(const TwinDumpLine& dwg, const TwinDumpLine& dxf) {
  return twinDumpIsActiveViewport(dwg) && twinDumpSameBut(dwg, dxf, {"handle"});
}

bool twinDumpAcceptDimStyleAppHandle(const TwinDumpLine& dwg, const TwinDumpLine& dxf) {
  return dwg.head.rfind("appid \"ACAD_DSTYLE_", 0) == 0 && twinDumpSameBut(dwg, dxf, {"handle"});
}

bool twinDumpAcceptRatioWidth(const TwinDumpLine& dwg, const TwinDumpLine& dxf) {
  if (!twinDumpIsActiveViewport(dwg) || !twinDumpSameBut(dwg, dxf, {"width"}))
    return false;
  double height = 0.0, a = 0.0, b = 0.0;
  if (!twinDumpNumber(dwg.fields.at("height"), height) ||
      !twinDumpNumber(dwg.fields.at("width"), a) || !twinDumpNumber(dxf.fields.at("width"), b))
    return false;
  // The width-to-height ratio carries six decimals: half a unit of the sixth, times the height.
  return std::fabs(a - b) <= std::fabs(height) * 0.5e-6 + kTwinDumpPrintStep;
}

bool twinDumpAcceptExtents(const TwinDumpLine& dwg, const TwinDumpLine& dxf) {
  const std::string name = dwg.head.substr(0, dwg.head.find(' '));
  return (name == "$EXTMIN" || name == "$EXTMAX") && dxf.head.rfind(name + " ", 0) == 0;
}

bool twinDumpAcceptActiveWindow(const TwinDumpLine& dwg, const TwinDumpLine& dxf) {
  if (!twinDumpIsActiveViewport(dwg) || !twinDumpSameBut(dwg, dxf, {"center", "height"}))
    return false;
  std::vector<double> c1, c2;
  double h1 = 0.0, h2 = 0.0;
  if (!twinDumpPoint(dwg.fields.at("center"), c1) || !twinDumpPoint(dxf.fields.at("center"), c2) ||
      c1.size() != 2 || c2.size() != 2 || !twinDumpNumber(dwg.fields.at("height"), h1) ||
      !twinDumpNumber(dxf.fields.at("height"), h2))
    return false;
  // Same width, same horizontal centre and same lower edge: only the window's height differs.
  return std::fabs(c1[0] - c2[0]) <= kTwinDumpPrintStep &&
         std::fabs((c1[1] - h1 / 2) - (c2[1] - h2 / 2)) <= 2 * kTwinDumpPrintStep;
}

const std::vector<TwinDumpTolerance>& twinDumpTolerances() {
  static const std::vector<TwinDumpTolerance> list = {
      {"active-viewport-handle",
       "The DXF file gives its \"*Active\" viewport record a handle one above the DWG's (and a "
       "$HANDSEED one higher): the authoring program makes the active viewport record anew "
       "whenever it writes a drawing, and the DXF was written after the DWG.",
       {"2000/entities-2d", "2000/entities-3d"},
       twinDumpAcceptActiveHandle},
      {"dimension-style-appid-handles",
       "The DXF file registers the four ACAD_DSTYLE_* applications with the handles 3E3-3E6, the "
       "DWG with 388-38B: the program that wrote the DXF made these records again while it wrote "
       "the dimension styles' extended data.",
       {"2000/PolyLine2D"},
       twinDumpAcceptDimStyleAppHandle},
      {"view-ratio-six-decimals",
       "A DXF file stores a viewport's width as its width-to-height ratio (group 41) with six "
       "decimals, a "
       "DWG file stores the full value: the width read back from the DXF is off by up to half a "
       "unit of the sixth decimal times the height.",
       {"2000/PolyLine2D"},
       twinDumpAcceptRatioWidth},
      {"stale-extents",
       "$EXTMIN/$EXTMAX are a cache the authoring program refreshes only when it regenerates the "
       "drawing; the DWG twins keep older extents (or the empty ones of a new drawing), while the "
       "DXF twins hold the extents of their entities. The DWG files of these drawings in the "
       "2000, 2004, 2007 and 2010 folders, read by four different loaders, all give the same "
       "older extents.",
       {"2007/Arc", "2007/Donut", "2007/Ellipse", "2007/Helix", "2007/Line", "2007/Polygon",
        "2007/Polyline", "2007/Text", "2007/circle"},
       twinDumpAcceptExtents},
      {"active-viewport-window-height",
       "The DWG and DXF twins were written from windows of different heights: the \"*Active\" "
       "viewport has the same width, horizontal centre and lower edge in both, only its height "
       "(and so its vertical centre) differs.",
       {"2007/Arc", "2007/ConstructionLine", "2007/Donut", "2007/Ellipse", "2007/Helix",
        "2007/Line", "2007/Polygon", "2007/Polyline", "2007/RAY", "2007/Text", "2007/circle"},
       twinDumpAcceptActiveWindow},
  };
  return list;
}

// ---- The twins ----

struct TwinDumpCase {
  const char* twin; // folder/name without extension
  // A file of the pair that this kit does not read at all, with the error it gives and why.
  int32_t dxfError = 0;
  const char* dxfErrorReason = nullptr;
};

const std::vector<TwinDumpCase>& twinDumpCases() {
  static const char* kRelease1 = "release 1 interchange files (\"NAME,count\" lines) are not read";
  static const std::vector<TwinDumpCase> list = {
      {"2000/PolyLine2D"},
      {"2000/PolyLine3D"},
      {"2000/entities-2d"},
      {"2000/entities-3d"},
      {"2007/Arc"},
      {"2007/ConstructionLine"},
      {"2007/Donut"},
      {"2007/Ellipse"},
      {"2007/Helix"},
      {"2007/Line"},
      {"2007/Polygon"},
      {"2007/Polyline"},
      {"2007/RAY"},
      {"2007/Text"},
      {"2007/circle"},
      {"r11/entities-2d"},
      {"r11/entities-3d"},
      {"r10/entities"},
      {"r10/tmp_line"},
      {"r9/entities"},
      {"r2.10/block"},
      {"r2.10/entities"},
      {"r2.6/dim"},
      {"r2.6/entities"},
      {"r1.4/entities", 42, kRelease1},
  };
  return list;
}

std::vector<std::string> twinDumpSplit(const std::string& dump) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < dump.size()) {
    size_t end = dump.find('\n', pos);
    if (end == std::string::npos)
      end = dump.size();
    const size_t first = dump.find_first_not_of(' ', pos);
    lines.push_back(first < end ? dump.substr(first, end - first) : std::string());
    pos = end + 1;
  }
  return lines;
}

class TwinDumpTest : public ::testing::TestWithParam<TwinDumpCase> {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_P(TwinDumpTest, DwgAndDxfDumpAlike) {
  const TwinDumpCase& c = GetParam();
  const std::filesystem::path folder = twinDumpDataFolder();
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no shared drawings at " << folder.string();
  const std::filesystem::path base = folder / c.twin;
  const std::filesystem::path dwgPath = base.string() + ".dwg";
  const std::filesystem::path dxfPath = base.string() + ".dxf";
  ASSERT_TRUE(std::filesystem::is_regular_file(dwgPath)) << dwgPath.string();
  ASSERT_TRUE(std::filesystem::is_regular_file(dxfPath)) << dxfPath.string();

  std::string dxfText;
  try {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(dxfPath.string());
    dxfText = drawingDumpText(db.get());
    EXPECT_EQ(c.dxfError, 0) << "the DXF now loads: drop its expected error";
  } catch (const VyError& e) {
    ASSERT_EQ(e.code(), c.dxfError) << e.description().toUtf8();
    std::cout << "[ NOTE     ] " << c.twin << ".dxf not compared: " << c.dxfErrorReason << "\n";
    return;
  }
  std::string dwgText;
  try {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(dwgPath.string());
    dwgText = drawingDumpText(db.get());
  } catch (const VyError& e) {
    // The one error accepted: no loader for the DWG file's release yet. The pair is compared as
    // soon as one is there.
    ASSERT_EQ(e.code(), eNotInitializedYet) << e.description().toUtf8();
    GTEST_SKIP() << c.twin << ".dwg: no loader for its release yet: " << e.description().toUtf8();
  }

  const std::vector<std::string> dwgLines = twinDumpSplit(dwgText);
  const std::vector<std::string> dxfLines = twinDumpSplit(dxfText);
  ASSERT_EQ(dwgLines.size(), dxfLines.size())
      << "the dumps differ in length; first difference at line "
      << (std::mismatch(dwgLines.begin(), dwgLines.end(), dxfLines.begin(), dxfLines.end()).first -
          dwgLines.begin()) +
             1;

  std::vector<const TwinDumpTolerance*> mine;
  for (const TwinDumpTolerance& t : twinDumpTolerances())
    if (std::find(t.twins.begin(), t.twins.end(), c.twin) != t.twins.end())
      mine.push_back(&t);
  std::set<const TwinDumpTolerance*> used;
  for (size_t i = 0; i < dwgLines.size(); ++i) {
    if (dwgLines[i] == dxfLines[i])
      continue;
    const TwinDumpLine a = twinDumpParse(dwgLines[i]);
    const TwinDumpLine b = twinDumpParse(dxfLines[i]);
    const TwinDumpTolerance* accepted = nullptr;
    for (const TwinDumpTolerance* t : mine)
      if (t->accepts(a, b)) {
        accepted = t;
        break;
      }
    if (accepted) {
      used.insert(accepted);
      continue;
    }
    ADD_FAILURE() << "line " << i + 1 << " differs\n  dwg: " << dwgLines[i]
                  << "\n  dxf: " << dxfLines[i];
  }
  for (const TwinDumpTolerance* t : mine) {
    if (used.count(t))
      std::cout << "[ NOTE     ] " << c.twin << ": " << t->name << ": " << t->reason << "\n";
    else
      ADD_FAILURE() << "tolerance \"" << t->name << "\" found no difference in " << c.twin
                    << ": drop it from that twin";
  }
}

std::string twinDumpCaseName(const ::testing::TestParamInfo<TwinDumpCase>& info) {
  std::string name;
  for (const char* p = info.param.twin; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, TwinDumpTest, ::testing::ValuesIn(twinDumpCases()),
                         twinDumpCaseName);

// Every pair in the shared folders is in the table, so that a new twin is compared too.
TEST(TwinDumpTableTest, ListsEveryTwinOfTheSharedDrawings) {
  const std::filesystem::path folder = twinDumpDataFolder();
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no shared drawings at " << folder.string();
  std::set<std::string> listed;
  for (const TwinDumpCase& c : twinDumpCases())
    listed.insert(c.twin);
  for (const auto& release : std::filesystem::directory_iterator(folder)) {
    if (!release.is_directory())
      continue;
    for (const auto& file : std::filesystem::directory_iterator(release.path())) {
      if (file.path().extension() != ".dxf")
        continue;
      std::filesystem::path dwg = file.path();
      dwg.replace_extension(".dwg");
      if (!std::filesystem::is_regular_file(dwg))
        continue;
      const std::string twin =
          release.path().filename().string() + "/" + file.path().stem().string();
      EXPECT_TRUE(listed.count(twin)) << twin << " is a twin the table does not list";
    }
  }
}

// The line splitting and the tolerances on small lines: a tolerance accepts its difference and
// nothing beside it.
TEST(TwinDumpToleranceTest, AcceptsOnlyItsOwnDifference) {
  auto find = [](const char* name) {
    for (const TwinDumpTolerance& t : twinDumpTolerances())
      if (std::string(t.name) == name)
        return &t;
    return static_cast<const TwinDumpTolerance*>(nullptr);
  };
  const char* vport = "vport \"*Active\" handle=52 center=(5,4) height=10 width=20 "
                      "target=(0,0,0) direction=(0,0,1) lower=(0,0) upper=(1,1)";
  const struct {
    const char* tolerance;
    const char* dwg;
    const char* dxf;
    bool accepted;
  } cases[] = {
      {"active-viewport-handle", vport,
       "vport \"*Active\" handle=53 center=(5,4) height=10 width=20 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       true},
      // Another field differing as well is not the handle's difference.
      {"active-viewport-handle", vport,
       "vport \"*Active\" handle=53 center=(5,4.5) height=10 width=20 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       false},
      {"active-viewport-handle", "vport \"Other\" handle=52", "vport \"Other\" handle=53", false},
      {"dimension-style-appid-handles", "appid \"ACAD_DSTYLE_DIM_LINETYPE\" handle=389",
       "appid \"ACAD_DSTYLE_DIM_LINETYPE\" handle=3E4", true},
      {"dimension-style-appid-handles", "appid \"ACAD\" handle=12", "appid \"ACAD\" handle=13",
       false},
      // Height 10: half a unit of the sixth decimal of the ratio is 5e-6 in the width.
      {"view-ratio-six-decimals", vport,
       "vport \"*Active\" handle=52 center=(5,4) height=10 width=20.000005 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       true},
      {"view-ratio-six-decimals", vport,
       "vport \"*Active\" handle=52 center=(5,4) height=10 width=20.00002 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       false},
      {"stale-extents", "$EXTMAX (0,0,0)", "$EXTMAX (1,2,0)", true},
      {"stale-extents", "$EXTMAX (0,0,0)", "$EXTMIN (1,2,0)", false},
      {"stale-extents", "$LIMMAX (0,0)", "$LIMMAX (1,2)", false},
      // Taller by 2 with the same lower edge: the centre moves up by 1.
      {"active-viewport-window-height", vport,
       "vport \"*Active\" handle=52 center=(5,5) height=12 width=20 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       true},
      {"active-viewport-window-height", vport,
       "vport \"*Active\" handle=52 center=(5,6) height=12 width=20 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       false},
      {"active-viewport-window-height", vport,
       "vport \"*Active\" handle=52 center=(5,5) height=12 width=21 target=(0,0,0) "
       "direction=(0,0,1) lower=(0,0) upper=(1,1)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tolerance) + ": " + c.dxf);
    const TwinDumpTolerance* t = find(c.tolerance);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->accepts(twinDumpParse(c.dwg), twinDumpParse(c.dxf)), c.accepted);
  }
  // A quoted name with blanks and an equals sign stays in the head.
  const TwinDumpLine l = twinDumpParse("layer \"A = B\" handle=10 off=0");
  EXPECT_EQ(l.head, "layer \"A = B\"");
  EXPECT_EQ(l.fields.size(), 2u);
  EXPECT_EQ(l.fields.at("handle"), "10");
}

} // namespace
