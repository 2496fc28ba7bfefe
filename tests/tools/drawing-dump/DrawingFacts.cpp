// The facts of a drawing as the kit read it, the committed table of another reader's facts, and
// the comparison of the two.
#include "tests/tools/drawing-dump/DrawingFacts.h"

#include <algorithm>
#include <filesystem>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// Kit entity classes and the DXF type each is written as; the fixed type names the class in the
// loader's "object type N" messages. A DXF type with several classes (POLYLINE, DIMENSION, INSERT)
// is built when any of them is.
struct DrawingFactsClass {
  const char* kitClass;
  const char* dxfType;
  int32_t fixedType; // -1: none
};
const DrawingFactsClass kDrawingFactsClasses[] = {
    {"AcDbText", "TEXT", VyDbFixedType::kText},
    {"AcDbAttributeDefinition", "ATTDEF", VyDbFixedType::kAttributeDefinition},
    {"AcDbBlockReference", "INSERT", VyDbFixedType::kBlockReference},
    {"AcDbMInsertBlock", "INSERT", VyDbFixedType::kMInsertBlock},
    {"AcDb2dPolyline", "POLYLINE", VyDbFixedType::k2dPolyline},
    {"AcDb3dPolyline", "POLYLINE", VyDbFixedType::k3dPolyline},
    {"AcDbPolyFaceMesh", "POLYLINE", VyDbFixedType::kPolyFaceMesh},
    {"AcDbPolygonMesh", "POLYLINE", VyDbFixedType::kPolygonMesh},
    {"AcDbArc", "ARC", VyDbFixedType::kArc},
    {"AcDbCircle", "CIRCLE", VyDbFixedType::kCircle},
    {"AcDbLine", "LINE", VyDbFixedType::kLine},
    {"AcDbOrdinateDimension", "DIMENSION", VyDbFixedType::kOrdinateDimension},
    {"AcDbRotatedDimension", "DIMENSION", VyDbFixedType::kRotatedDimension},
    {"AcDbAlignedDimension", "DIMENSION", VyDbFixedType::kAlignedDimension},
    {"AcDb3PointAngularDimension", "DIMENSION", VyDbFixedType::k3PointAngularDimension},
    {"AcDb2LineAngularDimension", "DIMENSION", VyDbFixedType::k2LineAngularDimension},
    {"AcDbRadialDimension", "DIMENSION", VyDbFixedType::kRadialDimension},
    {"AcDbDiametricDimension", "DIMENSION", VyDbFixedType::kDiametricDimension},
    {"AcDbArcDimension", "ARC_DIMENSION", -1},
    {"AcDbRadialDimensionLarge", "LARGE_RADIAL_DIMENSION", -1},
    {"AcDbPoint", "POINT", VyDbFixedType::kPoint},
    {"AcDbFace", "3DFACE", VyDbFixedType::kFace},
    {"AcDbSolid", "SOLID", VyDbFixedType::kSolid},
    {"AcDbTrace", "TRACE", VyDbFixedType::kTrace},
    {"AcDbShape", "SHAPE", VyDbFixedType::kShape},
    {"AcDbViewport", "VIEWPORT", VyDbFixedType::kViewport},
    {"AcDbEllipse", "ELLIPSE", VyDbFixedType::kEllipse},
    {"AcDbSpline", "SPLINE", VyDbFixedType::kSpline},
    {"AcDbRegion", "REGION", VyDbFixedType::kRegion},
    {"AcDb3dSolid", "3DSOLID", VyDbFixedType::k3dSolid},
    {"AcDbBody", "BODY", VyDbFixedType::kBody},
    {"AcDbRay", "RAY", VyDbFixedType::kRay},
    {"AcDbXline", "XLINE", VyDbFixedType::kXline},
    {"AcDbOleFrame", "OLEFRAME", VyDbFixedType::kOleFrame},
    {"AcDbOle2Frame", "OLE2FRAME", VyDbFixedType::kOle2Frame},
    {"AcDbMText", "MTEXT", VyDbFixedType::kMText},
    {"AcDbLeader", "LEADER", VyDbFixedType::kLeader},
    {"AcDbFcf", "TOLERANCE", VyDbFixedType::kFcf},
    {"AcDbMline", "MLINE", VyDbFixedType::kMline},
    {"AcDbPolyline", "LWPOLYLINE", VyDbFixedType::kPolyline},
    {"AcDbHatch", "HATCH", VyDbFixedType::kHatch},
    {"AcDbMPolygon", "MPOLYGON", -1},
    {"AcDbRasterImage", "IMAGE", -1},
    {"AcDbWipeout", "WIPEOUT", -1},
    {"AcDbTable", "ACAD_TABLE", -1},
    {"AcDbMLeader", "MULTILEADER", -1},
    {"AcDbHelix", "HELIX", -1},
    {"AcDbSurface", "SURFACE", -1},
    {"AcDbExtrudedSurface", "EXTRUDEDSURFACE", -1},
    {"AcDbLoftedSurface", "LOFTEDSURFACE", -1},
    {"AcDbRevolvedSurface", "REVOLVEDSURFACE", -1},
    {"AcDbSweptSurface", "SWEPTSURFACE", -1},
    {"AcDbPlaneSurface", "PLANESURFACE", -1},
    {"AcDbSection", "SECTIONOBJECT", -1},
    {"AcDbLight", "LIGHT", -1},
    {"AcDbUnderlayReference", "UNDERLAY", -1},
    {"AcDbPdfReference", "PDFUNDERLAY", -1},
    {"AcDbDwfReference", "DWFUNDERLAY", -1},
    {"AcDbDgnReference", "DGNUNDERLAY", -1},
    {"AcDbSubDMesh", "MESH", -1},
    {"AcDbPointCloud", "ACAD_POINTCLOUD", -1},
};

const char kDrawingFactsReader[] = "ezdxf";

std::string drawingFactsUnescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::string drawingFactsEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::vector<std::string> drawingFactsSplit(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      return fields;
    start = end + 1;
  }
}

std::vector<std::string> drawingFactsLines(const std::string& text) {
  std::vector<std::string> lines = drawingFactsSplit(text, '\n');
  for (std::string& l : lines)
    if (!l.empty() && l.back() == '\r')
      l.pop_back();
  return lines;
}

bool drawingFactsCount(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 9)
    return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + uint32_t(c - '0');
  }
  value = v;
  return true;
}

VySmartPtr<VyDbObject> drawingFactsOpen(const VyDbObjectId& id) {
  if (id.isNull())
    return VySmartPtr<VyDbObject>();
  try {
    return id.openOrThrow(kVyDbForRead);
  } catch (const VyError&) {
    return VySmartPtr<VyDbObject>();
  }
}

// The DXF type a loader's name for a left-out record stands for: a DXF type itself, a kit class
// name, or "object type N" with a fixed type.
std::string drawingFactsSkippedType(const std::string& name) {
  const std::string prefix = "object type ";
  if (name.compare(0, prefix.size(), prefix) == 0) {
    uint32_t type = 0;
    if (drawingFactsCount(name.substr(prefix.size()), type))
      for (const DrawingFactsClass& c : kDrawingFactsClasses)
        if (c.fixedType >= 0 && uint32_t(c.fixedType) == type)
          return c.dxfType;
    return name;
  }
  for (const DrawingFactsClass& c : kDrawingFactsClasses)
    if (name == c.kitClass || name == c.dxfType)
      return c.dxfType;
  return name;
}

bool drawingFactsIsDxfType(const std::string& name) {
  for (const DrawingFactsClass& c : kDrawingFactsClasses)
    if (name == c.dxfType)
      return true;
  return false;
}

// "DWG: 2 AcDbHelix record(s) skipped: the class is not available" -> ("AcDbHelix", 2).
bool drawingFactsSkipWarning(const std::string& text, std::string& name, uint32_t& count) {
  const std::string tail = " record(s) skipped: the class is not available";
  if (text.size() < 5 + tail.size() || (text.compare(0, 5, "DWG: ") && text.compare(0, 5, "DXF: ")))
    return false;
  if (text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string middle = text.substr(5, text.size() - 5 - tail.size());
  const size_t blank = middle.find(' ');
  if (blank == std::string::npos || !drawingFactsCount(middle.substr(0, blank), count))
    return false;
  name = middle.substr(blank + 1);
  return true;
}

std::string drawingFactsQuoted(const std::string& name) { return "\"" + name + "\""; }

} // namespace

const char* drawingFactsDxfType(const std::string& kitClass) {
  for (const DrawingFactsClass& c : kDrawingFactsClasses)
    if (kitClass == c.kitClass)
      return c.dxfType;
  return nullptr;
}

bool drawingFactsTypeBuilt(const std::string& dxfType) {
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (!classes)
    return false;
  for (const DrawingFactsClass& c : kDrawingFactsClasses)
    if (dxfType == c.dxfType && classes->has(VyString::fromUtf8(c.kitClass)))
      return true;
  return false;
}

DrawingFacts drawingFactsOf(VyDbDatabase* database, const VyArray<VyString>& warnings) {
  if (!database)
    throw VyError(eInvalidInput, "no database to take facts from");
  DrawingFacts facts;
  VySmartPtr<VyDbObject> layersObj = drawingFactsOpen(database->layerTableId());
  if (VyDbSymbolTable* layers = VyDbSymbolTable::cast(layersObj.get())) {
    for (VySmartPtr<VyDbSymbolTableIterator> it = layers->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbObject> rec = drawingFactsOpen(it->recordId());
      if (VyDbSymbolTableRecord* r = VyDbSymbolTableRecord::cast(rec.get()))
        facts.layers.insert(r->getName().toUtf8());
    }
  }
  VySmartPtr<VyDbObject> blocksObj = drawingFactsOpen(database->blockTableId());
  if (VyDbBlockTable* blocks = VyDbBlockTable::cast(blocksObj.get())) {
    for (VySmartPtr<VyDbSymbolTableIterator> it = blocks->createIterator(); !it->done();
         it->step()) {
      VySmartPtr<VyDbObject> rec = drawingFactsOpen(it->recordId());
      if (VyDbBlockTableRecord* r = VyDbBlockTableRecord::cast(rec.get())) {
        const std::string name = r->getName().toUtf8();
        if (!name.empty() && name[0] != '*')
          ++facts.namedBlocks;
      }
    }
  }
  VySmartPtr<VyDbObject> ms = drawingFactsOpen(database->modelSpaceId());
  if (VyDbBlockTableRecord* rec = VyDbBlockTableRecord::cast(ms.get())) {
    for (VySmartPtr<VyDbObjectIterator> it = rec->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbObject> obj = drawingFactsOpen(it->objectId());
      VyRxClass* cls = obj ? obj->runtimeClass() : nullptr;
      const std::string name = cls ? cls->name().toUtf8() : std::string("?");
      if (const char* type = drawingFactsDxfType(name))
        ++facts.entities[type];
      else
        ++facts.unmapped[name];
    }
  }
  for (uint32_t i = 0; i < warnings.size(); ++i) {
    std::string name;
    uint32_t count = 0;
    if (drawingFactsSkipWarning(warnings[i].toUtf8(), name, count))
      facts.skipped[drawingFactsSkippedType(name)] += count;
  }
  return facts;
}

std::string drawingFactsText(const std::string& path, const DrawingFacts& facts) {
  const std::string key = drawingFactsEscape(path);
  std::vector<std::string> lines;
  for (const std::string& layer : facts.layers)
    lines.push_back(key + "\tlayer\t" + drawingFactsEscape(layer));
  lines.push_back(key + "\tblocks\t" + std::to_string(facts.namedBlocks));
  for (const auto& [type, count] : facts.entities)
    lines.push_back(key + "\tentity\t" + type + "\t" + std::to_string(count));
  std::sort(lines.begin(), lines.end());
  for (const auto& [name, count] : facts.unmapped)
    lines.push_back(key + "\tunmapped\t" + drawingFactsEscape(name) + "\t" + std::to_string(count));
  for (const auto& [name, count] : facts.skipped)
    lines.push_back(key + "\tskipped\t" + drawingFactsEscape(name) + "\t" + std::to_string(count));
  std::string out;
  for (const std::string& l : lines)
    out += l + "\n";
  return out;
}

DrawingFactsTable drawingFactsParseTable(const std::string& text) {
  DrawingFactsTable table;
  const std::vector<std::string> lines = drawingFactsLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string> f = drawingFactsSplit(line, '\t');
    auto bad = [&]() {
      return VyError(eInvalidInput, "facts table line %u: not a fact: %s", unsigned(n + 1),
                     line.c_str());
    };
    if (f.size() < 3)
      throw bad();
    DrawingFactsRecord& r = table[drawingFactsUnescape(f[0])];
    const std::string& kind = f[1];
    uint32_t count = 0;
    if (kind == "source" && f.size() == 3)
      r.source = drawingFactsUnescape(f[2]);
    else if (kind == "refused" && f.size() == 3)
      r.refused = drawingFactsUnescape(f[2]);
    else if (kind == "layer" && f.size() == 3)
      r.layers.insert(drawingFactsUnescape(f[2]));
    else if (kind == "layer-not-in-file" && f.size() == 3)
      r.layersNotInFile.insert(drawingFactsUnescape(f[2]));
    else if (kind == "layer-used-not-in-table" && f.size() == 3)
      r.layersUsedOnly.insert(drawingFactsUnescape(f[2]));
    else if (kind == "blocks" && f.size() == 3 && drawingFactsCount(f[2], count))
      r.blocks = count;
    else if (kind == "blocks-not-in-file" && f.size() == 3 && drawingFactsCount(f[2], count))
      r.blocksNotInFile = count;
    else if (kind == "entity" && f.size() == 4 && drawingFactsCount(f[3], count))
      r.entities[f[2]] = count;
    else
      throw bad();
  }
  return table;
}

std::vector<DrawingFactsKnown> drawingFactsParseKnown(const std::string& text) {
  std::vector<DrawingFactsKnown> known;
  const std::vector<std::string> lines = drawingFactsLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string> f = drawingFactsSplit(line, '\t');
    if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty())
      throw VyError(eInvalidInput, "known differences line %u: needs PATH, FACT and REASON: %s",
                    unsigned(n + 1), line.c_str());
    known.push_back(DrawingFactsKnown{f[0], f[1], f[2]});
  }
  return known;
}

bool drawingFactsMatch(const std::string& pattern, const std::string& text) {
  // Iterative match with one backtrack point: linear enough for short patterns.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

DrawingFactsCheck drawingFactsCompare(const std::string& path, const DrawingFacts* kit,
                                      const std::string& failure, const DrawingFactsTable& table,
                                      const std::vector<DrawingFactsKnown>& known) {
  DrawingFactsCheck check;
  const auto found = table.find(path);
  const DrawingFactsRecord* record = found == table.end() ? nullptr : &found->second;
  const std::string reader = kDrawingFactsReader;
  // A difference goes to the known ones when the list names it for this drawing.
  auto differ = [&](const std::string& fact, const std::string& text) {
    for (const DrawingFactsKnown& k : known) {
      if (drawingFactsMatch(k.pathPattern, path) && drawingFactsMatch(k.fact, fact)) {
        check.known.push_back(text + " (" + k.reason + ")");
        return;
      }
    }
    check.differences.push_back(text);
  };
  std::string source;
  if (record && !record->source.empty() && record->source != reader)
    source = " (" + record->source + ")";

  if (!kit) {
    if (record && !record->refused.empty()) {
      check.outcome = DrawingFactsCheck::kRefused;
      check.headline = "failed: " + failure + "; " + reader + " refuses it too";
      return check;
    }
    differ("load", "load failed");
    if (check.differences.empty()) {
      check.outcome = DrawingFactsCheck::kRefused;
      check.headline = "failed as expected: " + failure;
    } else {
      check.differences.clear();
      check.outcome = DrawingFactsCheck::kFailed;
      check.headline = "failed: " + failure;
    }
    return check;
  }
  auto noteKitOnly = [&]() {
    for (const auto& [name, count] : kit->unmapped)
      check.notCompared.push_back("kit class " + name + " " + std::to_string(count) +
                                  " (no DXF type)");
  };
  if (!record) {
    check.outcome = DrawingFactsCheck::kNotListed;
    check.headline = "loaded, not in the facts table (regenerate it with scripts/drawing-facts)";
    return check;
  }
  if (!record->hasFacts()) {
    check.outcome = DrawingFactsCheck::kNoFacts;
    check.headline = record->refused.empty()
                         ? "loaded, no facts (a DWG without a DXF twin)"
                         : "loaded, no facts (" + reader + " refuses it: " + record->refused + ")";
    noteKitOnly();
    return check;
  }

  for (const std::string& layer : record->layers)
    if (!kit->layers.count(layer))
      differ("layer " + layer, "layer " + drawingFactsQuoted(layer) + ": " + reader + " only");
  for (const std::string& layer : record->layersNotInFile)
    if (!kit->layers.count(layer))
      differ("layer-not-in-file " + layer, "layer " + drawingFactsQuoted(layer) + ": " + reader +
                                               " only; the file does not name it");
  for (const std::string& layer : kit->layers) {
    if (record->layers.count(layer) || record->layersNotInFile.count(layer))
      continue;
    if (record->layersUsedOnly.count(layer))
      differ("layer-used-not-in-table " + layer,
             "layer " + drawingFactsQuoted(layer) +
                 ": kit only; entities name it, the file's layer table does not");
    else
      differ("layer " + layer, "layer " + drawingFactsQuoted(layer) + ": kit only");
  }
  if (int64_t(kit->namedBlocks) != record->blocks) {
    const std::string counts = "named blocks: kit " + std::to_string(kit->namedBlocks) + ", " +
                               reader + " " + std::to_string(record->blocks);
    if (record->blocksNotInFile &&
        int64_t(kit->namedBlocks) + record->blocksNotInFile == record->blocks)
      differ("blocks-not-in-file", counts + ", of which " + std::to_string(record->blocksNotInFile) +
                                       " not in the file");
    else
      differ("blocks", counts);
  }

  std::set<std::string> types;
  for (const auto& [type, count] : record->entities)
    types.insert(type);
  for (const auto& [type, count] : kit->entities)
    types.insert(type);
  for (const std::string& type : types) {
    const auto r = record->entities.find(type);
    const auto k = kit->entities.find(type);
    const uint32_t theirs = r == record->entities.end() ? 0 : r->second;
    const uint32_t ours = k == kit->entities.end() ? 0 : k->second;
    const auto s = kit->skipped.find(type);
    const uint32_t skipped = s == kit->skipped.end() ? 0 : s->second;
    const std::string counts =
        "kit " + std::to_string(ours) + ", " + reader + " " + std::to_string(theirs);
    if (!drawingFactsTypeBuilt(type)) {
      check.notCompared.push_back(type + ": " + counts + " (class not built" +
                                  (skipped ? ", " + std::to_string(skipped) + " skipped" : "") +
                                  ")");
    } else if (skipped && ours <= theirs && theirs <= ours + skipped) {
      // Some classes of the type are built, others not: the count can only be bounded.
      check.notCompared.push_back(type + ": " + counts + " (" + std::to_string(skipped) +
                                  " records of classes not built skipped)");
    } else if (ours != theirs) {
      differ("entity " + type, "entity " + type + ": " + counts);
    }
  }
  // Entities left out elsewhere (in blocks, paper space); other objects are no facts here.
  for (const auto& [type, count] : kit->skipped)
    if (!types.count(type) && drawingFactsIsDxfType(type))
      check.notCompared.push_back(type + ": " + std::to_string(count) +
                                  " records skipped, none in model space");
  noteKitOnly();
  check.outcome = check.differences.empty() ? DrawingFactsCheck::kAgree : DrawingFactsCheck::kDiffer;
  check.headline = check.differences.empty()
                       ? "loaded, facts agree" + source
                       : "loaded, " + std::to_string(check.differences.size()) +
                             (check.differences.size() == 1 ? " difference" : " differences") +
                             source;
  return check;
}

std::string drawingFactsReport(const std::string& path, const DrawingFactsCheck& check) {
  std::string out = path + ": " + check.headline + "\n";
  for (const std::string& d : check.differences)
    out += "  differs: " + d + "\n";
  for (const std::string& k : check.known)
    out += "  known: " + k + "\n";
  for (const std::string& n : check.notCompared)
    out += "  not compared: " + n + "\n";
  return out;
}

DrawingFactsCheck drawingFactsCheckFile(DrawingDumpKit& kit, const std::string& file,
                                        const std::string& path, const DrawingFactsTable& table,
                                        const std::vector<DrawingFactsKnown>& known) {
  kit.host()->clearWarnings();
  try {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(file);
    const DrawingFacts facts = drawingFactsOf(db.get(), kit.host()->warnings());
    return drawingFactsCompare(path, &facts, std::string(), table, known);
  } catch (const VyError& e) {
    return drawingFactsCompare(path, nullptr, drawingDumpErrorLine(e), table, known);
  }
}

std::string drawingFactsKey(const std::string& file, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(folder), ec);
  const fs::path full = fs::weakly_canonical(fs::path(file), ec);
  fs::path rel = full.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..")
    rel = fs::path(file);
  return rel.generic_string();
}
