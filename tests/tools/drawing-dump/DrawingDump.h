#pragma once
// The canonical text of a drawing: what a loaded database holds, printed line by line in a fixed
// order and with reals at a fixed precision, so that two files of the same drawing (ASCII and
// binary DXF today, DWG later) give the same text. Nothing in it depends on the file format: no
// file offsets, no fields only one format carries.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbHostAppServices;

// Starts the kit for a program or a test (runtime, database core classes, layouts, the entity
// module, the DXF filers, adapters, classes and loader) and stops it again, in reverse order, when
// it goes. One at a time per process; a second one while the first lives throws 313 "Extended
// error". Databases must be released before the kit stops.
class DrawingDumpKit {
public:
  DrawingDumpKit();
  ~DrawingDumpKit();
  DrawingDumpKit(const DrawingDumpKit&) = delete;
  DrawingDumpKit& operator=(const DrawingDumpKit&) = delete;

  // The host services the loaded databases use.
  VyDbHostAppServices* host() const;

private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Loads the drawing file (a regular file only: anything else throws 48) into a new database. A DXF
// file is told by its first bytes: the binary sentinel selects the binary reader, anything else the
// ASCII one. Throws VyError (a file that cannot be read, a damaged file, a drawing the kit cannot
// hold yet). Needs a live DrawingDumpKit.
VySmartPtr<VyDbDatabase> drawingDumpLoad(const std::string& path);
// The same from bytes in memory.
VySmartPtr<VyDbDatabase> drawingDumpLoadBytes(const std::string& bytes);

// The error's text on one line: "error N: text", its chain of earlier errors joined with "; ".
class VyError;
std::string drawingDumpErrorLine(const VyError& error);

// The canonical text of the database (UTF-8, lines ending in '\n').
std::string drawingDumpText(VyDbDatabase* database);

// A short view of a database: its release name, layer count and the number of model-space
// entities of each class.
struct DrawingDumpSummary {
  std::string release;
  uint32_t layerCount = 0;
  uint32_t modelSpaceEntityCount = 0;
  std::map<std::string, uint32_t> modelSpaceClassCounts; // class name -> count
};
DrawingDumpSummary drawingDumpSummarize(VyDbDatabase* database);
// One line: "release R, N layers, M entities (AcDbLine 3, ...)" without the file name.
std::string drawingDumpSummaryLine(const DrawingDumpSummary& summary);

// The number text of the dump: six decimals after rounding, no trailing zeros, and -0 (also a
// value that rounds to zero) written "0"; from 1e15 on, ten significant digits with an exponent
// ("1e+020"); "NaN", "Infinity" and "-Infinity" for the values that are no numbers.
std::string drawingDumpReal(double value);
