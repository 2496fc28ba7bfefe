// draw-dump [--deviation D] FILE...
// Loads each drawing, draws its model space and prints every primitive with its resolved traits
// and world coordinates. The classes whose drawing is not built yet are named on stderr
// ("skipped: CLASS (n)"). Exit status 0 when every drawing loaded and drew, 1 otherwise, 2 for a
// wrong command line.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"
#include "platform/PlSystem.h"
#include "tests/tools/draw-dump/DrawDump.h"
#include "tests/tools/drawing-dump/DrawingDump.h"

int main(int argc, char** argv) {
  plPreferLargeHeapPages();
  DrawDumpOptions options;
  std::vector<std::string> files;
  std::string error;
  if (!drawDumpParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, files,
                              error)) {
    std::fprintf(stderr, "draw-dump: %s\nusage: draw-dump [--deviation D] FILE...\n",
                 error.c_str());
    return 2;
  }
  int status = 0;
  try {
    DrawingDumpKit kit;
    for (const std::string& file : files) {
      try {
        DrawDumpResult result;
        {
          VySmartPtr<VyDbDatabase> db = drawingDumpLoad(file);
          result = drawDumpModelSpace(db.get(), options);
        }
        std::fwrite(result.text.data(), 1, result.text.size(), stdout);
        std::fflush(stdout);
        const std::string skipped = drawDumpSkippedText(result);
        std::fwrite(skipped.data(), 1, skipped.size(), stderr);
      } catch (const VyError& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), drawingDumpErrorLine(e).c_str());
        status = 1;
      }
    }
  } catch (const VyError& e) {
    std::fprintf(stderr, "draw-dump: %s\n", drawingDumpErrorLine(e).c_str());
    return 1;
  }
  return status;
}
