// The drawn text of real and hand-written drawings: every curve of model space comes out once,
// traits resolve from the layer and the enclosing block reference, entities on layers that are
// off or frozen stay out, block contents land where the reference places them, and the DWG and
// DXF files of one drawing draw alike.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"
#include "tests/support/FixtureDrawings.h"
#include "tests/tools/draw-dump/DrawDump.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "tests/tools/drawing-dump/DrawingFacts.h"

namespace {

// ---- The drawn text read back ----

struct DrawDumpTestPrimitive {
  std::string kind;                          // "polyline", "circle", ...
  std::map<std::string, std::string> traits; // color, layer, linetype, lineweight
  std::string geometry;                      // everything after ": "
};

struct DrawDumpTestEntity {
  std::string cls;
  std::vector<DrawDumpTestPrimitive> primitives;
};

DrawDumpTestPrimitive drawDumpTestPrimitive(const std::string& line) {
  DrawDumpTestPrimitive p;
  const size_t colon = line.find(": ");
  const std::string head = line.substr(0, colon);
  p.geometry = colon == std::string::npos ? std::string() : line.substr(colon + 2);
  size_t pos = head.find_first_not_of(' ');
  size_t end = head.find(' ', pos);
  p.kind = head.substr(pos, end - pos);
  while (end != std::string::npos) {
    pos = end + 1;
    const size_t eq = head.find('=', pos);
    if (eq == std::string::npos)
      break;
    size_t valueEnd = eq + 1;
    if (valueEnd < head.size() && head[valueEnd] == '"') {
      valueEnd = head.find('"', valueEnd + 1);
      valueEnd = valueEnd == std::string::npos ? head.size() : valueEnd + 1;
    } else {
      valueEnd = head.find(' ', valueEnd);
      if (valueEnd == std::string::npos)
        valueEnd = head.size();
    }
    p.traits[head.substr(pos, eq - pos)] = head.substr(eq + 1, valueEnd - eq - 1);
    end = valueEnd < head.size() ? valueEnd : std::string::npos;
  }
  return p;
}

std::vector<DrawDumpTestEntity> drawDumpTestEntities(const std::string& text) {
  std::vector<DrawDumpTestEntity> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty())
      continue;
    if (line[0] != ' ') {
      out.push_back({line, {}});
    } else if (!out.empty()) {
      out.back().primitives.push_back(drawDumpTestPrimitive(line));
    } else {
      ADD_FAILURE() << "a primitive before any entity: " << line;
    }
  }
  return out;
}

// The numbers of a "(x,y,z)" group, or of several such groups in a row.
std::vector<double> drawDumpTestNumbers(const std::string& text) {
  std::vector<double> out;
  size_t pos = 0;
  while ((pos = text.find_first_of("-0123456789", pos)) != std::string::npos) {
    size_t end = text.find_first_not_of("-+.0123456789e", pos);
    if (end == std::string::npos)
      end = text.size();
    const std::string number = text.substr(pos, end - pos);
    const char* stop = nullptr;
    out.push_back(vyStrtod(number.c_str(), &stop));
    EXPECT_EQ(stop, number.c_str() + number.size()) << text;
    pos = end;
  }
  return out;
}

// The value after "key=" in a dump line: a parenthesised group or one word.
std::string drawDumpTestField(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos)
    return std::string();
  const size_t start = at + key.size() + 2;
  const size_t end = line[start] == '(' ? line.find(')', start) + 1 : line.find(' ', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- Drawings written by the tests ----

using DrawDumpTestGroups = std::vector<std::pair<int, std::string>>;

std::string drawDumpTestNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string drawDumpTestDxf(const DrawDumpTestGroups& groups) {
  std::string text;
  for (const auto& [code, value] : groups)
    text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

struct DrawDumpTestInsert {
  const char* name;
  double position[3]; // in the reference's own coordinate system, as the file keeps it
  double scale[3];
  double rotation; // degrees
  double normal[3];
};

// A release 12 drawing: layers 0 (white), RED, OFF (switched off), FROZEN and BLUE; block "B"
// based at (1,2,3) with a ByBlock line on layer 0, a ByLayer line on RED, a ByLayer line on 0, a
// line on OFF and a circle on 0; in model space lines on RED (ByLayer and green), on OFF, on
// FROZEN and a ByBlock line on 0, then a reference to "B" in magenta on BLUE placed as given and
// a ByLayer reference on BLUE at the origin.
std::string drawDumpTestLayeredDrawing(const DrawDumpTestInsert& insert) {
  DrawDumpTestGroups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1009"},
                          {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"},   {0, "TABLE"},
                          {2, "LAYER"},   {70, "5"}};
  const char* layers[][3] = {{"0", "0", "7"},
                             {"RED", "0", "1"},
                             {"OFF", "0", "-3"},
                             {"FROZEN", "1", "4"},
                             {"BLUE", "0", "5"}};
  for (const auto& l : layers)
    g.insert(g.end(), {{0, "LAYER"}, {2, l[0]}, {70, l[1]}, {62, l[2]}, {6, "CONTINUOUS"}});
  auto line = [&g](const char* layer, const char* color, double x1, double y1, double z1, double x2,
                   double y2, double z2) {
    g.insert(g.end(), {{0, "LINE"}, {8, layer}});
    if (color)
      g.push_back({62, color});
    g.insert(g.end(), {{10, drawDumpTestNumber(x1)},
                       {20, drawDumpTestNumber(y1)},
                       {30, drawDumpTestNumber(z1)},
                       {11, drawDumpTestNumber(x2)},
                       {21, drawDumpTestNumber(y2)},
                       {31, drawDumpTestNumber(z2)}});
  };
  g.insert(g.end(), {{0, "ENDTAB"},
                     {0, "ENDSEC"},
                     {0, "SECTION"},
                     {2, "BLOCKS"},
                     {0, "BLOCK"},
                     {8, "0"},
                     {2, "B"},
                     {70, "0"},
                     {10, "1"},
                     {20, "2"},
                     {30, "3"}});
  line("0", "0", 1, 2, 3, 2, 2, 3);
  line("RED", nullptr, 1, 2, 3, 1, 3, 3);
  line("0", nullptr, 1, 2, 3, 1, 2, 4);
  line("OFF", nullptr, 0, 0, 0, 9, 9, 9);
  g.insert(g.end(), {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}, {40, "0.5"}});
  g.insert(g.end(), {{0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  line("RED", nullptr, 0, 0, 0, 1, 0, 0);
  line("RED", "3", 0, 0, 0, 2, 0, 0);
  line("OFF", nullptr, 0, 0, 0, 3, 0, 0);
  line("FROZEN", nullptr, 0, 0, 0, 4, 0, 0);
  line("0", "0", 0, 0, 0, 5, 0, 0);
  g.insert(g.end(), {{0, "INSERT"},
                     {8, "BLUE"},
                     {2, insert.name},
                     {62, "6"},
                     {10, drawDumpTestNumber(insert.position[0])},
                     {20, drawDumpTestNumber(insert.position[1])},
                     {30, drawDumpTestNumber(insert.position[2])},
                     {41, drawDumpTestNumber(insert.scale[0])},
                     {42, drawDumpTestNumber(insert.scale[1])},
                     {43, drawDumpTestNumber(insert.scale[2])},
                     {50, drawDumpTestNumber(insert.rotation)},
                     {210, drawDumpTestNumber(insert.normal[0])},
                     {220, drawDumpTestNumber(insert.normal[1])},
                     {230, drawDumpTestNumber(insert.normal[2])}});
  g.insert(g.end(), {{0, "INSERT"}, {8, "BLUE"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}});
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return drawDumpTestDxf(g);
}

constexpr DrawDumpTestInsert kDrawDumpTestPlainInsert = {"B", {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}};

// ---- Fixture ----

class DrawDumpTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }

  DrawDumpResult drawFile(const std::filesystem::path& path) {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
    return drawDumpModelSpace(db.get(), DrawDumpOptions());
  }
  DrawDumpResult drawBytes(const std::string& bytes) {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
    return drawDumpModelSpace(db.get(), DrawDumpOptions());
  }

  std::unique_ptr<DrawingDumpKit> m_kit;
};

// ---- Real drawings ----

struct DrawDumpTestCurve {
  const char* dxfType;
  const char* cls;
  const char* primitive;
};
constexpr DrawDumpTestCurve kDrawDumpTestCurves[] = {{"LINE", "AcDbLine", "polyline"},
                                                     {"ARC", "AcDbArc", "arc"},
                                                     {"CIRCLE", "AcDbCircle", "circle"},
                                                     {"LWPOLYLINE", "AcDbPolyline", "pline"}};

// Each LINE, ARC, CIRCLE and LWPOLYLINE of model space comes out exactly once, as one primitive
// of its kind: as many as the drawing's facts count, no more. A line or circle sits where the
// drawing dump says it is.
TEST_F(DrawDumpTest, EveryCurveOfModelSpaceIsDrawnOnce) {
  const char* files[] = {
      "r11/entities-2d.dxf", "2000/entities-2d.dwg", "2000/entities-2d.dxf", "2000/Line.dwg",
      "2000/circle.dwg",     "2004/Line.dwg",        "2004/circle.dwg",      "2007/Arc.dwg",
      "2007/Arc.dxf",        "2007/Line.dxf",        "2007/circle.dwg",      "2007/Polyline.dwg",
      "2007/Donut.dxf",      "2010/Line.dwg",        "2010/circle.dwg",      "2013/Line.dwg",
      "2013/circle.dwg",     "2018/Line.dwg",        "2018/circle.dwg",      "2018/Arc.dwg",
      "2018/Polyline.dwg",   "2018/Donut.dwg"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = fixtureDrawing(name);
    ASSERT_FALSE(path.empty());
    m_kit->host()->clearWarnings();
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
    const DrawingFacts facts = drawingFactsOf(db.get(), m_kit->host()->warnings());
    const std::string dump = drawingDumpText(db.get());
    const DrawDumpResult result = drawDumpModelSpace(db.get(), DrawDumpOptions());
    const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);

    uint32_t curves = 0;
    for (const DrawDumpTestCurve& curve : kDrawDumpTestCurves) {
      const auto known = facts.entities.find(curve.dxfType);
      const uint32_t expected = known == facts.entities.end() ? 0 : known->second;
      uint32_t seen = 0;
      for (const DrawDumpTestEntity& e : drawn) {
        if (e.cls != curve.cls)
          continue;
        ++seen;
        ASSERT_EQ(e.primitives.size(), 1u) << result.text;
        EXPECT_EQ(e.primitives[0].kind, curve.primitive) << result.text;
      }
      EXPECT_EQ(seen, expected) << curve.dxfType << "\n" << result.text;
      EXPECT_EQ(result.skipped.count(curve.cls), 0u);
      curves += seen;
    }
    EXPECT_GT(curves, 0u) << result.text;

    // Lines and circles of model space in their order, as the drawing dump gives them.
    std::vector<std::string> lines, circles;
    bool inModelSpace = false;
    std::string entity;
    size_t pos = 0;
    while (pos < dump.size()) {
      size_t end = dump.find('\n', pos);
      const std::string line = dump.substr(pos, end - pos);
      pos = end == std::string::npos ? dump.size() : end + 1;
      if (line.rfind("block ", 0) == 0)
        inModelSpace = line.rfind("block \"*Model_Space\"", 0) == 0;
      if (!inModelSpace)
        continue;
      if (line.rfind("  entity ", 0) == 0)
        entity = line.substr(9, line.find(' ', 9) - 9);
      else if (line.rfind("    ", 0) == 0 && line[4] != ' ' && entity == "AcDbLine")
        lines.push_back(drawDumpTestField(line, "start") + " " + drawDumpTestField(line, "end"));
      else if (line.rfind("    ", 0) == 0 && line[4] != ' ' && entity == "AcDbCircle")
        circles.push_back("center=" + drawDumpTestField(line, "center") +
                          " radius=" + drawDumpTestField(line, "radius"));
    }
    std::vector<std::string> drawnLines, drawnCircles;
    for (const DrawDumpTestEntity& e : drawn) {
      if (e.cls == "AcDbLine" && !e.primitives.empty())
        drawnLines.push_back(e.primitives[0].geometry);
      if (e.cls == "AcDbCircle" && !e.primitives.empty()) {
        const std::string& g = e.primitives[0].geometry;
        drawnCircles.push_back(g.substr(0, g.find(" normal=")));
      }
    }
    EXPECT_EQ(drawnLines, lines);
    EXPECT_EQ(drawnCircles, circles);
  }
}

// The DWG file and the DXF file of one drawing give the same drawn text (and the same skips; a
// drawing of classes the kit does not read yet draws nothing from either file).
TEST_F(DrawDumpTest, DwgAndDxfTwinsDrawAlike) {
  int drawnTwins = 0;
  for (const char* folder : {"2000", "2007"}) {
    for (const std::filesystem::path& dwg : fixtureDrawingsIn(folder, ".dwg")) {
      std::filesystem::path dxf = dwg;
      dxf.replace_extension(".dxf");
      if (!std::filesystem::exists(dxf))
        continue;
      SCOPED_TRACE(dwg.string());
      const DrawDumpResult a = drawFile(dwg);
      const DrawDumpResult b = drawFile(dxf);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.skipped, b.skipped);
      if (!a.text.empty())
        ++drawnTwins;
    }
  }
  EXPECT_GE(drawnTwins, 7);
}

// ---- Traits ----

// ByLayer takes the layer's colour, an explicit colour stays, ByBlock outside a reference is the
// foreground; inside a reference ByBlock takes the reference's colour and contents on layer 0
// take its layer; lines on layers that are off or frozen do not come out, at the top level or
// inside a block.
TEST_F(DrawDumpTest, TraitsResolveFromLayerAndBlockReference) {
  const DrawDumpResult result = drawBytes(drawDumpTestLayeredDrawing(kDrawDumpTestPlainInsert));
  const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);
  struct Expected {
    const char* cls;
    std::vector<std::pair<std::string, std::string>> colorAndLayer;
  };
  const std::vector<Expected> expected = {
      {"AcDbLine", {{"i1", "\"RED\""}}},
      {"AcDbLine", {{"i3", "\"RED\""}}},
      {"AcDbLine", {{"fg", "\"0\""}}},
      {"AcDbBlockReference",
       {{"i6", "\"BLUE\""}, {"i1", "\"RED\""}, {"i5", "\"BLUE\""}, {"i5", "\"BLUE\""}}},
      {"AcDbBlockReference",
       {{"i5", "\"BLUE\""}, {"i1", "\"RED\""}, {"i5", "\"BLUE\""}, {"i5", "\"BLUE\""}}}};
  ASSERT_EQ(drawn.size(), expected.size()) << result.text;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].cls, expected[i].cls);
    ASSERT_EQ(drawn[i].primitives.size(), expected[i].colorAndLayer.size()) << result.text;
    for (size_t k = 0; k < drawn[i].primitives.size(); ++k) {
      const DrawDumpTestPrimitive& p = drawn[i].primitives[k];
      EXPECT_EQ(p.traits.at("color"), expected[i].colorAndLayer[k].first) << result.text;
      EXPECT_EQ(p.traits.at("layer"), expected[i].colorAndLayer[k].second) << result.text;
      EXPECT_EQ(p.traits.at("linetype"), "\"ByLayer\"");
    }
  }
  // Nothing of the layers that are off or frozen, not even the line inside the block.
  EXPECT_EQ(result.text.find("OFF"), std::string::npos);
  EXPECT_EQ(result.text.find("FROZEN"), std::string::npos);
  EXPECT_EQ(result.text.find("(9,9,9)"), std::string::npos);
  EXPECT_TRUE(result.skipped.empty());
}

// ---- Block transform ----

// The world point of a block point under a reference, computed from the numbers of the drawing
// dump: base point, scale, rotation about the normal, the reference's own axes (the arbitrary
// axis rule), then its position.
struct DrawDumpTestPlacement {
  double position[3], scale[3], rotation, normal[3], origin[3];

  std::vector<double> place(const std::vector<double>& q) const {
    double v[3] = {(q[0] - origin[0]) * scale[0], (q[1] - origin[1]) * scale[1],
                   (q[2] - origin[2]) * scale[2]};
    const double r = rotation * M_PI / 180.0;
    const double x = v[0] * std::cos(r) - v[1] * std::sin(r);
    const double y = v[0] * std::sin(r) + v[1] * std::cos(r);
    const double* n = normal;
    double ax[3];
    if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64)
      ax[0] = n[2], ax[1] = 0, ax[2] = -n[0]; // world Y x N
    else
      ax[0] = -n[1], ax[1] = n[0], ax[2] = 0; // world Z x N
    const double len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
    for (double& c : ax)
      c /= len;
    const double ay[3] = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2],
                          n[0] * ax[1] - n[1] * ax[0]};
    std::vector<double> w(3);
    for (int i = 0; i < 3; ++i)
      w[i] = position[i] + ax[i] * x + ay[i] * y + n[i] * v[2];
    return w;
  }
};

void drawDumpTestExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 2e-6) << "coordinate " << i;
}

// Block contents land where the reference puts them, for references with scale, rotation and
// normals along and against Z and tilted: the line's ends, the circle's centre and (under a
// uniform scale) its radius.
TEST_F(DrawDumpTest, BlockContentsLandWhereTheReferencePlacesThem) {
  const DrawDumpTestInsert cases[] = {
      {"B", {4, 5, 6}, {1, 1, 1}, 0, {0, 0, 1}},
      {"B", {4, 5, 6}, {2, 2, 2}, 30, {0, 0, 1}},
      {"B", {4, 5, 6}, {2, 3, 1.5}, 30, {0.48, -0.6, 0.64}},
      {"B", {-1, 2, 0.5}, {0.5, 0.5, 0.5}, 120, {0, 0, -1}},
      {"B", {3, 0, 0}, {2, 2, 2}, 45, {1, 0, 0}},
      {"B", {0, 0, 7}, {-1, 1, 1}, 10, {0.005, 0.003, 0.99998}},
  };
  for (const DrawDumpTestInsert& c : cases) {
    SCOPED_TRACE(drawDumpTestNumber(c.rotation) + " " + drawDumpTestNumber(c.normal[0]) + "," +
                 drawDumpTestNumber(c.normal[1]) + "," + drawDumpTestNumber(c.normal[2]));
    const std::string bytes = drawDumpTestLayeredDrawing(c);
    VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
    const std::string dump = drawingDumpText(db.get());
    const DrawDumpResult result = drawDumpModelSpace(db.get(), DrawDumpOptions());

    // The placement as the drawing dump reads it (the position in world coordinates).
    DrawDumpTestPlacement placement{};
    const size_t ref = dump.find("block=\"B\" position=");
    ASSERT_NE(ref, std::string::npos) << dump;
    const std::string refLine = " " + dump.substr(ref, dump.find('\n', ref) - ref);
    const std::vector<double> pos = drawDumpTestNumbers(drawDumpTestField(refLine, "position"));
    const std::vector<double> scale = drawDumpTestNumbers(drawDumpTestField(refLine, "scale"));
    const std::vector<double> normal = drawDumpTestNumbers(drawDumpTestField(refLine, "normal"));
    const std::vector<double> rotation =
        drawDumpTestNumbers(drawDumpTestField(refLine, "rotation"));
    ASSERT_TRUE(pos.size() == 3 && scale.size() == 3 && normal.size() == 3 && rotation.size() == 1)
        << refLine;
    const size_t block = dump.find("block \"B\" ");
    ASSERT_NE(block, std::string::npos);
    const std::string blockLine = dump.substr(block, dump.find('\n', block) - block);
    const std::vector<double> origin = drawDumpTestNumbers(drawDumpTestField(blockLine, "origin"));
    ASSERT_EQ(origin.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      placement.position[i] = pos[i];
      placement.scale[i] = scale[i];
      placement.normal[i] = normal[i];
      placement.origin[i] = origin[i];
    }
    placement.rotation = rotation[0];
    // The first line of the block, and its circle.
    const size_t firstLine = dump.find("start=", block);
    ASSERT_NE(firstLine, std::string::npos);
    const std::string lineText =
        " " + dump.substr(firstLine, dump.find('\n', firstLine) - firstLine);
    const std::vector<double> start = drawDumpTestNumbers(drawDumpTestField(lineText, "start"));
    const std::vector<double> end = drawDumpTestNumbers(drawDumpTestField(lineText, "end"));
    const size_t circleAt = dump.find("center=", block);
    ASSERT_NE(circleAt, std::string::npos);
    const std::string circleText =
        " " + dump.substr(circleAt, dump.find('\n', circleAt) - circleAt);
    const std::vector<double> center = drawDumpTestNumbers(drawDumpTestField(circleText, "center"));
    const std::vector<double> radius = drawDumpTestNumbers(drawDumpTestField(circleText, "radius"));
    ASSERT_EQ(radius.size(), 1u);

    const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);
    ASSERT_EQ(drawn.size(), 5u) << result.text;
    const DrawDumpTestEntity& placed = drawn[3];
    ASSERT_EQ(placed.cls, "AcDbBlockReference");
    ASSERT_EQ(placed.primitives.size(), 4u) << result.text;
    const DrawDumpTestPrimitive& line = placed.primitives[0];
    ASSERT_EQ(line.kind, "polyline");
    std::vector<double> want = placement.place(start);
    const std::vector<double> wantEnd = placement.place(end);
    want.insert(want.end(), wantEnd.begin(), wantEnd.end());
    drawDumpTestExpectNear(drawDumpTestNumbers(line.geometry), want);

    const DrawDumpTestPrimitive& circle = placed.primitives[3];
    const std::string centerText = drawDumpTestField(" " + circle.geometry, "center");
    drawDumpTestExpectNear(drawDumpTestNumbers(centerText), placement.place(center));
    const bool uniform = std::fabs(std::fabs(scale[0]) - std::fabs(scale[1])) < 1e-12;
    EXPECT_EQ(circle.kind, uniform ? "circle" : "ellipse") << result.text;
    if (uniform) {
      const std::vector<double> r =
          drawDumpTestNumbers(drawDumpTestField(" " + circle.geometry, "radius"));
      ASSERT_EQ(r.size(), 1u);
      EXPECT_NEAR(r[0], radius[0] * std::fabs(scale[0]), 1e-9);
    }
  }
}

// ---- Attribute definitions ----

// A definition in model space shows its tag; in a block only a constant definition shows, as its
// value, when ATTMODE is 2, or 1 and it is not invisible; a variable one never does (its
// attributes stand for it).
TEST_F(DrawDumpTest, AttributeDefinitionsShowTagInLayoutAndConstantValueInBlock) {
  struct Case {
    int attmode;
    std::vector<std::string> inBlock;
  };
  const Case cases[] = {{0, {}}, {1, {"\"constant\""}}, {2, {"\"constant\"", "\"hidden\""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attmode);
    DrawDumpTestGroups g = {{0, "SECTION"}, {2, "HEADER"},   {9, "$ACADVER"},
                            {1, "AC1009"},  {9, "$ATTMODE"}, {70, std::to_string(c.attmode)},
                            {0, "ENDSEC"},  {0, "SECTION"},  {2, "BLOCKS"},
                            {0, "BLOCK"},   {8, "0"},        {2, "A"},
                            {70, "2"},      {10, "0"},       {20, "0"},
                            {30, "0"}};
    // Variable, constant, constant and invisible.
    const char* defs[][4] = {
        {"FREE", "free", "0", "0"}, {"CV", "constant", "2", "1"}, {"CI", "hidden", "3", "2"}};
    for (const auto& d : defs)
      g.insert(g.end(), {{0, "ATTDEF"},
                         {8, "0"},
                         {10, d[3]},
                         {20, "0"},
                         {30, "0"},
                         {40, "1"},
                         {1, d[1]},
                         {3, "prompt"},
                         {2, d[0]},
                         {70, d[2]}});
    g.insert(g.end(), {{0, "ENDBLK"}, {8, "0"},      {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                       {0, "ATTDEF"}, {8, "0"},      {10, "5"},     {20, "5"},      {30, "0"},
                       {40, "1"},     {1, "value"},  {3, "prompt"}, {2, "TOP"},     {70, "0"},
                       {0, "INSERT"}, {8, "0"},      {2, "A"},      {10, "10"},     {20, "0"},
                       {30, "0"},     {0, "ENDSEC"}, {0, "EOF"}});
    const DrawDumpResult result = drawBytes(drawDumpTestDxf(g));
    const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);
    ASSERT_EQ(drawn.size(), c.inBlock.empty() ? 1u : 2u) << result.text;
    EXPECT_EQ(drawn[0].cls, "AcDbAttributeDefinition");
    ASSERT_EQ(drawn[0].primitives.size(), 1u);
    EXPECT_EQ(drawn[0].primitives[0].geometry, "(5,5,0) u=(1,0,0) v=(0,1,0) \"TOP\"");
    std::vector<std::string> texts;
    if (drawn.size() > 1)
      for (const DrawDumpTestPrimitive& p : drawn[1].primitives)
        texts.push_back(p.geometry.substr(p.geometry.rfind(' ') + 1));
    EXPECT_EQ(texts, c.inBlock) << result.text;
    EXPECT_TRUE(result.skipped.empty());
  }
}

// ---- Skipped classes ----

// A class whose drawing is not built yet is named once with its count, and the entities after it
// are still drawn; an empty text draws (nothing to see) and is no skip.
TEST_F(DrawDumpTest, ClassesNotDrawnYetAreCountedAndTheRestIsDrawn) {
  std::string bytes = drawDumpTestLayeredDrawing(kDrawDumpTestPlainInsert);
  const std::string more =
      drawDumpTestDxf({{0, "MTEXT"}, {8, "0"},     {10, "1"},   {20, "1"},   {30, "0"}, {40, "1"},
                       {1, "Hello"}, {0, "MTEXT"}, {8, "0"},    {10, "2"},   {20, "1"}, {30, "0"},
                       {40, "1"},    {1, "again"}, {0, "TEXT"}, {8, "0"},    {10, "0"}, {20, "0"},
                       {30, "0"},    {40, "1"},    {1, ""},     {0, "LINE"}, {8, "0"},  {10, "0"},
                       {20, "0"},    {30, "0"},    {11, "7"},   {21, "0"},   {31, "0"}});
  const size_t at = bytes.rfind("0\nENDSEC\n");
  ASSERT_NE(at, std::string::npos);
  bytes.insert(at, more);
  const DrawDumpResult result = drawBytes(bytes);
  EXPECT_EQ(result.skipped, (std::map<std::string, uint32_t>{{"AcDbMText", 2}}));
  EXPECT_EQ(drawDumpSkippedText(result), "skipped: AcDbMText (2)\n");
  const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[drawn.size() - 2].cls, "AcDbText");
  EXPECT_EQ(drawn.back().cls, "AcDbLine");
  ASSERT_EQ(drawn.back().primitives.size(), 1u);
  EXPECT_EQ(drawn.back().primitives[0].geometry, "(0,0,0) (7,0,0)");
}

// ---- Command line ----

TEST(DrawDumpArgumentsTest, OptionsAndFiles) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    double deviation;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"a.dxf"}, true, 0.0, {"a.dxf"}},
      {{"a.dxf", "b.dwg"}, true, 0.0, {"a.dxf", "b.dwg"}},
      {{"--deviation", "0.25", "a.dxf"}, true, 0.25, {"a.dxf"}},
      {{"a.dxf", "--deviation", "1e-3"}, true, 0.001, {"a.dxf"}},
      {{}, false, 0.0, {}},
      {{"--deviation", "0.5"}, false, 0.0, {}},
      {{"a.dxf", "--deviation"}, false, 0.0, {}},
      {{"--deviation", "0", "a.dxf"}, false, 0.0, {}},
      {{"--deviation", "-1", "a.dxf"}, false, 0.0, {}},
      {{"--deviation", "0.5x", "a.dxf"}, false, 0.0, {}},
      {{"--deviation", "nan", "a.dxf"}, false, 0.0, {}},
      {{"--plot", "a.dxf"}, false, 0.0, {}},
  };
  for (const Case& c : cases) {
    DrawDumpOptions options;
    std::vector<std::string> files;
    std::string error;
    const bool ok = drawDumpParseArguments(c.args, options, files, error);
    std::string joined;
    for (const std::string& a : c.args)
      joined += a + " ";
    EXPECT_EQ(ok, c.ok) << joined << error;
    if (ok) {
      EXPECT_EQ(options.deviation, c.deviation) << joined;
      EXPECT_EQ(files, c.files) << joined;
    } else {
      EXPECT_FALSE(error.empty()) << joined;
    }
  }
}

// With a deviation the geometry simplifier samples curves: every point of a circle or an arc lies
// on it, every chord stays within the deviation, an arc runs from its start to its end, a finer
// deviation takes more points, and lines stay as they are.
TEST_F(DrawDumpTest, DeviationSamplesCurvesWithinIt) {
  const std::string bytes = drawDumpTestDxf(
      {{0, "SECTION"}, {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"},   {8, "0"},      {10, "1"},
       {20, "2"},      {30, "0"},       {40, "10"},      {0, "ARC"},    {8, "0"},
       {10, "0"},      {20, "0"},       {30, "0"},       {40, "5"},     {50, "0"},
       {51, "90"},     {0, "LINE"},     {8, "0"},        {10, "0"},     {20, "0"},
       {30, "0"},      {11, "3"},       {21, "4"},       {31, "0"},     {0, "ENDSEC"},
       {0, "EOF"}});
  struct Curve {
    double cx, cy, r;
  };
  const Curve curves[] = {{1, 2, 10}, {0, 0, 5}};
  size_t previous[2] = {0, 0};
  for (double deviation : {1.0, 0.1, 0.01}) {
    SCOPED_TRACE(deviation);
    VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
    DrawDumpOptions options;
    options.deviation = deviation;
    const DrawDumpResult result = drawDumpModelSpace(db.get(), options);
    const std::vector<DrawDumpTestEntity> drawn = drawDumpTestEntities(result.text);
    ASSERT_EQ(drawn.size(), 3u) << result.text;
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(drawn[k].primitives.size(), 1u) << result.text;
      const DrawDumpTestPrimitive& p = drawn[k].primitives[0];
      EXPECT_EQ(p.kind, "polyline");
      const std::vector<double> xyz = drawDumpTestNumbers(p.geometry);
      ASSERT_EQ(xyz.size() % 3, 0u);
      const size_t n = xyz.size() / 3;
      ASSERT_GE(n, 2u);
      const Curve& c = curves[k];
      for (size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(std::hypot(xyz[3 * i] - c.cx, xyz[3 * i + 1] - c.cy), c.r, 2e-6) << i;
        if (i + 1 < n) {
          const double mx = (xyz[3 * i] + xyz[3 * i + 3]) / 2 - c.cx;
          const double my = (xyz[3 * i + 1] + xyz[3 * i + 4]) / 2 - c.cy;
          EXPECT_LE(c.r - std::hypot(mx, my), deviation + 2e-6) << i;
        }
      }
      EXPECT_GT(n, previous[k]);
      previous[k] = n;
    }
    // The arc from (5,0) to (0,5).
    const std::vector<double> arc = drawDumpTestNumbers(drawn[1].primitives[0].geometry);
    EXPECT_NEAR(arc[0], 5, 1e-6);
    EXPECT_NEAR(arc[1], 0, 1e-6);
    EXPECT_NEAR(arc[arc.size() - 3], 0, 1e-6);
    EXPECT_NEAR(arc[arc.size() - 2], 5, 1e-6);
    ASSERT_EQ(drawn[2].primitives.size(), 1u);
    EXPECT_EQ(drawn[2].primitives[0].geometry, "(0,0,0) (3,4,0)");
  }
}

} // namespace
