#pragma once
// The facts of a drawing that an independent reader can confirm: its layer names, its count of
// named blocks and its model-space entities counted by DXF type. The kit's side is taken from a
// loaded database; the other side is a committed table (one fact a line, written by
// scripts/drawing-facts); the comparison tells agreement, differences, and the known differences
// of a committed list, each with its reason.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyString.h"

class DrawingDumpKit;
class VyDbDatabase;

// The DXF type of a kit entity class ("AcDbLine" -> "LINE"); null for a class with none here.
const char* drawingFactsDxfType(const std::string& kitClass);
// Whether some class of the kit that builds entities of the DXF type is registered.
bool drawingFactsTypeBuilt(const std::string& dxfType);

// What the kit read.
struct DrawingFacts {
  std::set<std::string> layers;
  // Block definitions whose names do not start with '*' (no layouts, no anonymous blocks).
  uint32_t namedBlocks = 0;
  // Model-space entities, top level only, by DXF type.
  std::map<std::string, uint32_t> entities;
  // Model-space entities of kit classes that have no DXF type in the table (proxies among them).
  std::map<std::string, uint32_t> unmapped;
  // Records the load left out because their class is not built, by DXF type where one is known,
  // else by the name the loader gave ("object type 99").
  std::map<std::string, uint32_t> skipped;
};

// The facts of a loaded database; the warnings are the host's warnings of the load (the records
// left out are counted from them).
DrawingFacts drawingFactsOf(VyDbDatabase* database, const VyArray<VyString>& warnings);

// The facts in the table's line form, for the path (sorted lines; "skipped" lines last).
std::string drawingFactsText(const std::string& path, const DrawingFacts& facts);

// One drawing in the committed table.
struct DrawingFactsRecord {
  std::string source;  // "ezdxf", "recover", "twin NAME.dxf", "none"
  std::string refused; // the reader's message when it refused the file
  std::set<std::string> layers;
  std::set<std::string> layersNotInFile; // layers the reader made that the file does not hold
  std::set<std::string> layersUsedOnly;  // layers entities name that the layer table lacks
  int64_t blocks = -1;
  uint32_t blocksNotInFile = 0; // of blocks, those the reader made that the file does not hold
  std::map<std::string, uint32_t> entities;
  bool hasFacts() const { return refused.empty() && blocks >= 0; }
};
using DrawingFactsTable = std::map<std::string, DrawingFactsRecord>;
// Parses a table; a line that is no fact throws VyError naming its line number.
DrawingFactsTable drawingFactsParseTable(const std::string& text);

// One known difference: drawings whose path matches the pattern, the difference ("layer-not-in-file
// Defpoints", "layer NAME", "layer-used-not-in-table NAME", "blocks-not-in-file", "blocks", "entity LINE", "load"; a pattern too) and why it is the reader's, not the
// kit's, or why the file is refused by design. Patterns take '*' (any text) and '?'.
struct DrawingFactsKnown {
  std::string pathPattern;
  std::string fact;
  std::string reason;
};
// Lines "PATH-PATTERN<TAB>FACT<TAB>REASON"; '#' starts a comment line. A line without the three
// fields throws VyError.
std::vector<DrawingFactsKnown> drawingFactsParseKnown(const std::string& text);
bool drawingFactsMatch(const std::string& pattern, const std::string& text);

struct DrawingFactsCheck {
  enum Outcome {
    kAgree,    // loaded, and every compared fact agrees (or differs as a known case)
    kDiffer,   // loaded, and a fact differs
    kFailed,   // the load failed where it should not
    kRefused,  // the load failed, as expected (both readers refuse, or a known case)
    kNoFacts,  // loaded, but the table has no facts to compare (DWG without twin, reader refused)
    kNotListed // loaded, but the table does not hold the drawing
  };
  Outcome outcome = kAgree;
  std::string headline;                 // "loaded, facts agree (twin X.dxf)"
  std::vector<std::string> differences; // "entity LINE: kit 3, ezdxf 4"
  std::vector<std::string> known;       // "layer-not-in-file Defpoints: ... (reason)"
  std::vector<std::string> notCompared; // "HELIX: ezdxf 1 (class not built)"
  bool ok() const { return outcome != kDiffer && outcome != kFailed && outcome != kNotListed; }
};

// Compares what the kit read (null when the load failed, with its message) with the table.
DrawingFactsCheck drawingFactsCompare(const std::string& path, const DrawingFacts* kit,
                                      const std::string& failure, const DrawingFactsTable& table,
                                      const std::vector<DrawingFactsKnown>& known);
// The check as lines: "PATH: headline" and indented details.
std::string drawingFactsReport(const std::string& path, const DrawingFactsCheck& check);

// Loads the file with the kit, takes its facts and compares them with the table under the path
// key; a failed load is compared as such, with the kit's message. Needs the live kit.
DrawingFactsCheck drawingFactsCheckFile(DrawingDumpKit& kit, const std::string& file,
                                        const std::string& path, const DrawingFactsTable& table,
                                        const std::vector<DrawingFactsKnown>& known);
// The key of a file in a table of the folder: its path relative to the folder, '/' separated.
std::string drawingFactsKey(const std::string& file, const std::string& folder);
