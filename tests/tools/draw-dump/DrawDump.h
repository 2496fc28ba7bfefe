#pragma once
// The drawn text of a drawing: every model-space entity is drawn through the base vectorizer into
// a recording sink at its output, and each primitive that comes out is printed on a line of its
// own with its resolved traits and its world coordinates. Nothing in the text depends on the file
// format of the drawing, so that the files of one drawing give the same text.
//
//   AcDbLine
//     polyline color=i1 layer="0" linetype="ByLayer" lineweight=0: (0,0,0) (10,0,0)
//
// An entity's class name starts its block, without indentation; an entity that gives no
// primitive (on a layer that is off or frozen, invisible) has no block at all.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;

struct DrawDumpOptions {
  // Curves come out as the geometry simplifier's polylines, sampled to this chord deviation
  // (0: every primitive as it arrives).
  double deviation = 0.0;
};

// Reads the command line (without the program name) into options and file names. False with the
// reason in `error` for an unknown option, a missing or bad value, or no file.
bool drawDumpParseArguments(const std::vector<std::string>& arguments, DrawDumpOptions& options,
                            std::vector<std::string>& files, std::string& error);

struct DrawDumpResult {
  std::string text;
  // Class name -> how many entities of the class could not be drawn because their drawing is
  // not built yet (it gave no primitive, transform or nested drawable at all, or answered "Not
  // implemented yet").
  std::map<std::string, uint32_t> skipped;
  // Class name -> how many entities of the class gave at least one primitive.
  std::map<std::string, uint32_t> drawn;
};

// Draws the model space of the database. Throws VyError for a database that cannot be drawn.
DrawDumpResult drawDumpModelSpace(VyDbDatabase* database, const DrawDumpOptions& options);

// "skipped: CLASSNAME (n)" for each skipped class, one per line, by name.
std::string drawDumpSkippedText(const DrawDumpResult& result);
