// A binary DXF file and its ASCII twin, written here from the same groups, load to the same
// canonical dump: the reader, not the encoding, decides what the database holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

namespace {

struct DxfBinaryTwinGroup {
  int code;
  const char* value;
};
using DxfBinaryTwinGroups = std::vector<DxfBinaryTwinGroup>;

enum class DxfBinaryTwinKind { kText, kReal, kInt16, kInt32, kInt64, kBool };

// The value kind of a group code in a binary file.
DxfBinaryTwinKind dxfBinaryTwinKind(int code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
    return DxfBinaryTwinKind::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
    return DxfBinaryTwinKind::kInt16;
  if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
    return DxfBinaryTwinKind::kInt32;
  if (in(160, 169))
    return DxfBinaryTwinKind::kInt64;
  if (in(290, 299))
    return DxfBinaryTwinKind::kBool;
  return DxfBinaryTwinKind::kText;
}

void dxfBinaryTwinLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string dxfBinaryTwinAscii(const DxfBinaryTwinGroups& groups) {
  std::string text;
  for (const DxfBinaryTwinGroup& g : groups) {
    const std::string code = std::to_string(g.code);
    text.append(code.size() < 3 ? 3 - code.size() : 0, ' ');
    text += code;
    text += "\r\n";
    text += g.value;
    text += "\r\n";
  }
  return text;
}

// The binary form: the sentinel, then per group its code (2 bytes, or 1 byte with 255 leading a
// 2-byte code for the old form) and its value (text ending in a zero byte, reals of 8 bytes,
// integers of 2, 4 or 8 bytes, booleans of one byte), all little-endian.
std::string dxfBinaryTwinBinary(const DxfBinaryTwinGroups& groups, int codeWidth) {
  std::string bytes("AutoCAD Binary DXF\r\n\x1a", 21);
  bytes += '\0';
  for (const DxfBinaryTwinGroup& g : groups) {
    if (codeWidth == 1 && g.code < 255) {
      bytes += static_cast<char>(g.code);
    } else {
      if (codeWidth == 1)
        bytes += static_cast<char>(0xFF);
      dxfBinaryTwinLittleEndian(bytes, static_cast<uint16_t>(g.code), 2);
    }
    const char* v = g.value;
    const char* end = v + std::strlen(v);
    switch (dxfBinaryTwinKind(g.code)) {
    case DxfBinaryTwinKind::kText:
      bytes.append(v, end);
      bytes += '\0';
      break;
    case DxfBinaryTwinKind::kReal: {
      double d = 0.0;
      const auto r = std::from_chars(v, end, d);
      EXPECT_EQ(r.ptr, end) << "group " << g.code << " value " << v;
      uint64_t bits = 0;
      std::memcpy(&bits, &d, 8);
      dxfBinaryTwinLittleEndian(bytes, bits, 8);
      break;
    }
    default: {
      int64_t n = 0;
      const auto r = std::from_chars(v, end, n);
      EXPECT_EQ(r.ptr, end) << "group " << g.code << " value " << v;
      const DxfBinaryTwinKind kind = dxfBinaryTwinKind(g.code);
      const int width = kind == DxfBinaryTwinKind::kBool    ? 1
                        : kind == DxfBinaryTwinKind::kInt16 ? 2
                        : kind == DxfBinaryTwinKind::kInt32 ? 4
                                                            : 8;
      dxfBinaryTwinLittleEndian(bytes, static_cast<uint64_t>(n), width);
    }
    }
  }
  return bytes;
}

void dxfBinaryTwinAppend(DxfBinaryTwinGroups& to, const DxfBinaryTwinGroups& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A release-2000 drawing with handles and subclass markers: layers (one not plotted), a dashed
// linetype, two text styles, a block with an attribute definition, and model-space entities of
// every class the dump describes, with a true colour, a lineweight and an attribute.
DxfBinaryTwinGroups dxfBinaryTwinDrawing2000() {
  DxfBinaryTwinGroups g = {
      {0, "SECTION"},
      {2, "HEADER"},
      {9, "$ACADVER"},
      {1, "AC1015"},
      {9, "$HANDSEED"},
      {5, "80"},
      {9, "$DWGCODEPAGE"},
      {3, "ANSI_1252"},
      {9, "$EXTMIN"},
      {10, "-1.5"},
      {20, "0.25"},
      {30, "0.0"},
      {9, "$EXTMAX"},
      {10, "40.0"},
      {20, "30.125"},
      {30, "0.0"},
      {9, "$LIMMAX"},
      {10, "420.0"},
      {20, "297.0"},
      {9, "$LTSCALE"},
      {40, "2.5"},
      {9, "$TEXTSIZE"},
      {40, "3.5"},
      {9, "$CLAYER"},
      {8, "Walls"},
      {9, "$TEXTSTYLE"},
      {7, "Notes"},
      {9, "$INSUNITS"},
      {70, "4"},
      {0, "ENDSEC"},
      // Tables.
      {0, "SECTION"},
      {2, "TABLES"},
      {0, "TABLE"},
      {2, "LTYPE"},
      {5, "5"},
      {330, "0"},
      {100, "AcDbSymbolTable"},
      {70, "4"},
  };
  auto ltype = [&](const char* h, const char* name, const char* desc, bool dashed) {
    dxfBinaryTwinAppend(g, {{0, "LTYPE"},
                            {5, h},
                            {330, "5"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbLinetypeTableRecord"},
                            {2, name},
                            {70, "0"},
                            {3, desc},
                            {72, "65"}});
    if (dashed)
      dxfBinaryTwinAppend(
          g, {{73, "2"}, {40, "0.75"}, {49, "0.5"}, {74, "0"}, {49, "-0.25"}, {74, "0"}});
    else
      dxfBinaryTwinAppend(g, {{73, "0"}, {40, "0.0"}});
  };
  ltype("14", "ByBlock", "", false);
  ltype("15", "ByLayer", "", false);
  ltype("16", "Continuous", "Solid line", false);
  ltype("17", "DASHED", "Dashed __ __", true);
  dxfBinaryTwinAppend(g, {{0, "ENDTAB"},
                          {0, "TABLE"},
                          {2, "LAYER"},
                          {5, "2"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "3"}});
  auto layer = [&](const char* h, const char* name, const char* color, const char* lt,
                   const char* plot) {
    dxfBinaryTwinAppend(g, {{0, "LAYER"},
                            {5, h},
                            {330, "2"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbLayerTableRecord"},
                            {2, name},
                            {70, "0"},
                            {62, color},
                            {6, lt},
                            {290, plot},
                            {370, "-3"}});
  };
  layer("10", "0", "7", "Continuous", "1");
  layer("20", "Walls", "1", "Continuous", "1");
  layer("21", "Draft", "-5", "DASHED", "0");
  dxfBinaryTwinAppend(g, {{0, "ENDTAB"},
                          {0, "TABLE"},
                          {2, "STYLE"},
                          {5, "3"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "2"}});
  auto style = [&](const char* h, const char* name, const char* font, const char* width) {
    dxfBinaryTwinAppend(g, {{0, "STYLE"},
                            {5, h},
                            {330, "3"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbTextStyleTableRecord"},
                            {2, name},
                            {70, "0"},
                            {40, "0.0"},
                            {41, width},
                            {50, "0.0"},
                            {71, "0"},
                            {42, "2.5"},
                            {3, font},
                            {4, ""}});
  };
  style("11", "Standard", "txt", "1.0");
  style("12", "Notes", "romans.shx", "0.75");
  dxfBinaryTwinAppend(g, {{0, "ENDTAB"},
                          {0, "TABLE"},
                          {2, "APPID"},
                          {5, "9"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "1"},
                          {0, "APPID"},
                          {5, "13"},
                          {330, "9"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbRegAppTableRecord"},
                          {2, "ACAD"},
                          {70, "0"},
                          {0, "ENDTAB"},
                          {0, "TABLE"},
                          {2, "BLOCK_RECORD"},
                          {5, "1"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "3"}});
  auto blockRecord = [&](const char* h, const char* name) {
    dxfBinaryTwinAppend(g, {{0, "BLOCK_RECORD"},
                            {5, h},
                            {330, "1"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbBlockTableRecord"},
                            {2, name}});
  };
  blockRecord("1F", "*Model_Space");
  blockRecord("1B", "*Paper_Space");
  blockRecord("40", "TAG");
  dxfBinaryTwinAppend(g, {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  auto blockBegin = [&](const char* h, const char* owner, const char* name, const char* flags) {
    dxfBinaryTwinAppend(g, {{0, "BLOCK"},
                            {5, h},
                            {330, owner},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockBegin"},
                            {2, name},
                            {70, flags},
                            {10, "0.0"},
                            {20, "0.0"},
                            {30, "0.0"},
                            {3, name},
                            {1, ""}});
  };
  auto blockEnd = [&](const char* h, const char* owner) {
    dxfBinaryTwinAppend(g, {{0, "ENDBLK"},
                            {5, h},
                            {330, owner},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockEnd"}});
  };
  blockBegin("1C", "1F", "*Model_Space", "0");
  blockEnd("1D", "1F");
  blockBegin("1E", "1B", "*Paper_Space", "0");
  blockEnd("23", "1B");
  blockBegin("41", "40", "TAG", "2");
  dxfBinaryTwinAppend(g, {{0, "CIRCLE"},
                          {5, "42"},
                          {330, "40"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbCircle"},
                          {10, "0.0"},
                          {20, "0.0"},
                          {30, "0.0"},
                          {40, "2.0"},
                          {0, "ATTDEF"},
                          {5, "43"},
                          {330, "40"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbText"},
                          {10, "-1.0"},
                          {20, "-0.5"},
                          {30, "0.0"},
                          {40, "1.0"},
                          {1, "?"},
                          {7, "Standard"},
                          {100, "AcDbAttributeDefinition"},
                          {3, "Room number"},
                          {2, "ROOM"},
                          {70, "0"}});
  blockEnd("44", "40");
  dxfBinaryTwinAppend(g, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  dxfBinaryTwinAppend(g, {
                             {0, "LINE"},
                             {5, "30"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "Walls"},
                             {62, "3"},
                             {420, "2130175"},
                             {370, "35"},
                             {100, "AcDbLine"},
                             {10, "1.5"},
                             {20, "2.25"},
                             {30, "0.0"},
                             {11, "4.0"},
                             {21, "6.0"},
                             {31, "0.0"},
                             {0, "CIRCLE"},
                             {5, "31"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "Draft"},
                             {6, "DASHED"},
                             {100, "AcDbCircle"},
                             {10, "10.0"},
                             {20, "10.0"},
                             {30, "0.0"},
                             {40, "0.1"},
                             {0, "ARC"},
                             {5, "32"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {62, "0"},
                             {100, "AcDbCircle"},
                             {10, "0.0"},
                             {20, "0.0"},
                             {30, "0.0"},
                             {40, "3.0"},
                             {100, "AcDbArc"},
                             {50, "30.0"},
                             {51, "300.0"},
                             {0, "LWPOLYLINE"},
                             {5, "33"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "Walls"},
                             {100, "AcDbPolyline"},
                             {90, "3"},
                             {70, "1"},
                             {43, "0.0"},
                             {10, "0.0"},
                             {20, "0.0"},
                             {10, "20.0"},
                             {20, "0.0"},
                             {42, "-0.414214"},
                             {10, "20.0"},
                             {20, "15.0"},
                             {0, "TEXT"},
                             {5, "34"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {100, "AcDbText"},
                             {10, "2.0"},
                             {20, "25.0"},
                             {30, "0.0"},
                             {40, "3.5"},
                             {1, "Say \"hi\" \\ there"},
                             {50, "15.0"},
                             {7, "Notes"},
                             {100, "AcDbText"},
                             {0, "MTEXT"},
                             {5, "35"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {100, "AcDbMText"},
                             {10, "2.0"},
                             {20, "20.0"},
                             {30, "0.0"},
                             {40, "2.0"},
                             {41, "30.0"},
                             {71, "1"},
                             {72, "1"},
                             {1, "Two\\Plines"},
                             {7, "Standard"},
                             {0, "INSERT"},
                             {5, "36"},
                             {330, "1F"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {100, "AcDbBlockReference"},
                             {66, "1"},
                             {2, "TAG"},
                             {10, "30.0"},
                             {20, "5.0"},
                             {30, "0.0"},
                             {41, "2.0"},
                             {42, "2.0"},
                             {43, "1.0"},
                             {50, "90.0"},
                             {0, "ATTRIB"},
                             {5, "37"},
                             {330, "36"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {100, "AcDbText"},
                             {10, "31.0"},
                             {20, "3.0"},
                             {30, "0.0"},
                             {40, "2.0"},
                             {1, "R-101"},
                             {50, "90.0"},
                             {7, "Standard"},
                             {100, "AcDbAttribute"},
                             {2, "ROOM"},
                             {70, "0"},
                             {0, "SEQEND"},
                             {5, "38"},
                             {330, "36"},
                             {100, "AcDbEntity"},
                             {8, "0"},
                             {0, "ENDSEC"},
                             {0, "EOF"},
                         });
  return g;
}

// A release-12 drawing: no handles, no subclass markers, a 2D polyline with its vertices.
DxfBinaryTwinGroups dxfBinaryTwinDrawingR12() {
  return {
      {0, "SECTION"},   {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1009"},   {9, "$DWGCODEPAGE"},
      {3, "ANSI_1252"}, {9, "$EXTMIN"}, {10, "0.0"},     {20, "0.0"},     {30, "0.0"},
      {9, "$EXTMAX"},   {10, "30.0"},   {20, "20.0"},    {30, "0.0"},     {0, "ENDSEC"},
      {0, "SECTION"},   {2, "TABLES"},  {0, "TABLE"},    {2, "LAYER"},    {70, "2"},
      {0, "LAYER"},     {2, "0"},       {70, "0"},       {62, "7"},       {6, "CONTINUOUS"},
      {0, "LAYER"},     {2, "SITE"},    {70, "0"},       {62, "3"},       {6, "CONTINUOUS"},
      {0, "ENDTAB"},    {0, "ENDSEC"},  {0, "SECTION"},  {2, "ENTITIES"}, {0, "POLYLINE"},
      {8, "SITE"},      {66, "1"},      {10, "0.0"},     {20, "0.0"},     {30, "0.0"},
      {70, "1"},        {0, "VERTEX"},  {8, "SITE"},     {10, "0.0"},     {20, "0.0"},
      {30, "0.0"},      {0, "VERTEX"},  {8, "SITE"},     {10, "30.0"},    {20, "0.0"},
      {30, "0.0"},      {42, "0.25"},   {0, "VERTEX"},   {8, "SITE"},     {10, "30.0"},
      {20, "20.0"},     {30, "0.0"},    {0, "SEQEND"},   {8, "SITE"},     {0, "LINE"},
      {8, "0"},         {62, "1"},      {10, "5.0"},     {20, "5.0"},     {30, "0.0"},
      {11, "25.0"},     {21, "15.0"},   {31, "0.0"},     {0, "TEXT"},     {8, "SITE"},
      {10, "1.0"},      {20, "21.0"},   {30, "0.0"},     {40, "1.0"},     {1, "Site plan"},
      {0, "ENDSEC"},    {0, "EOF"},
  };
}

// The lines of a dump without their indentation.
std::vector<std::string> dxfBinaryTwinLines(const std::string& dump) {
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

class DxfBinaryTwinTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }

  // The dump of the bytes; the error's code and text fail the test.
  static std::string dumpOf(const std::string& bytes) {
    try {
      VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
      return drawingDumpText(db.get());
    } catch (const VyError& e) {
      ADD_FAILURE() << "load failed: " << e.code() << " " << e.description().toUtf8();
      return std::string();
    }
  }

  std::unique_ptr<DrawingDumpKit> m_kit;
};

struct DxfBinaryTwinCase {
  const char* name;
  DxfBinaryTwinGroups (*drawing)();
  int codeWidth;
  std::vector<const char*> expectedLines; // lines (without indentation) the dump must hold
};

TEST_F(DxfBinaryTwinTest, BinaryFileDumpsLikeItsAsciiTwin) {
  const DxfBinaryTwinCase cases[] = {
      {"release 2000, 2-byte codes",
       dxfBinaryTwinDrawing2000,
       2,
       {"release AC1015", "codepage ansi_1252", "$LTSCALE 2.5", "$CLAYER \"Walls\"",
        "$TEXTSTYLE \"Notes\"", "$EXTMAX (40,30.125,0)",
        "layer \"Draft\" handle=21 color=aci:5 linetype=\"DASHED\" lineweight=-3 off=1 "
        "frozen=0 locked=0 plot=0",
        "linetype \"DASHED\" handle=17 description=\"Dashed __ __\" length=0.75 dashes=2 "
        "[0.5 -0.25]",
        "entity AcDbLine handle=30 owner=1F layer=\"Walls\" color=rgb:32,128,255 "
        "linetype=\"ByLayer\" lineweight=35 ltscale=1",
        "start=(1.5,2.25,0) end=(4,6,0) thickness=0 normal=(0,0,1)",
        "center=(10,10,0) radius=0.1 thickness=0 normal=(0,0,1)",
        "center=(0,0,0) radius=3 start=30 end=300 thickness=0 normal=(0,0,1)",
        "vertex (20,0) bulge=-0.414214 widths=0,0",
        "block=\"TAG\" position=(30,5,0) scale=(2,2,1) rotation=90 normal=(0,0,1)",
        "tag=\"ROOM\" invisible=0 constant=0"}},
      {"release 12, 1-byte codes",
       dxfBinaryTwinDrawingR12,
       1,
       {"release AC1009", "codepage ansi_1252",
        "block \"*Model_Space\" handle=1F origin=(0,0,0) entities=3",
        // The older drawing's 2D polyline is a lightweight one after the load.
        "vertices=3 closed=1 elevation=0 width=0 thickness=0 normal=(0,0,1)",
        "vertex (30,0) bulge=0.25 widths=0,0"}},
  };
  for (const DxfBinaryTwinCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DxfBinaryTwinGroups groups = c.drawing();
    const std::string ascii = dumpOf(dxfBinaryTwinAscii(groups));
    const std::string binary = dumpOf(dxfBinaryTwinBinary(groups, c.codeWidth));
    ASSERT_FALSE(ascii.empty());
    EXPECT_EQ(ascii, binary);
    const std::vector<std::string> lines = dxfBinaryTwinLines(ascii);
    for (const char* expected : c.expectedLines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << "missing line: " << expected << "\n"
          << ascii;
  }
}

TEST_F(DxfBinaryTwinTest, TextValuesKeepTheirCharactersEscapedOnOneLine) {
  const std::string dump = dumpOf(dxfBinaryTwinBinary(dxfBinaryTwinDrawing2000(), 2));
  // The quote and the backslash of the text are escaped; the MTEXT paragraph code is kept.
  EXPECT_NE(dump.find("text=\"Say \\\"hi\\\" \\\\ there\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("contents=\"Two\\\\Plines\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("rotation=15 "), std::string::npos) << dump;
}

// A binary file that ends inside a group is an error, never a partial drawing.
TEST_F(DxfBinaryTwinTest, TruncatedBinaryFileIsRefused) {
  const std::string whole = dxfBinaryTwinBinary(dxfBinaryTwinDrawing2000(), 2);
  // Just the sentinel; in the header's first real; halfway; one byte short of the end.
  const size_t cuts[] = {22, 60, whole.size() / 2, whole.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    int32_t code = -1;
    try {
      VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(whole.substr(0, cut));
    } catch (const VyError& e) {
      code = e.code();
    }
    EXPECT_NE(code, -1);
  }
}

} // namespace
