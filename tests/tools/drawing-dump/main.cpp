// drawing-dump [--summary | --facts] [--root DIR] FILE...
// drawing-dump --check TABLE [--known LIST] [--root DIR] FILE...
// Loads each drawing and prints its canonical text; with --summary one line per drawing; with
// --facts its facts in the facts-table form (paths relative to --root); with --check the
// comparison of its facts with the table. Exit status 0 when every drawing loaded (with --check:
// when every check passed), 1 otherwise, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "tests/tools/drawing-dump/DrawingFacts.h"
#include "platform/PlSystem.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"

namespace {

int drawingDumpUsage() {
  std::fputs("usage: drawing-dump [--summary | --facts] [--root DIR] FILE...\n"
             "       drawing-dump --check TABLE [--known LIST] [--root DIR] FILE...\n",
             stderr);
  return 2;
}

std::string drawingDumpReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw VyError(eCantOpenFile, "cannot open %s", path.c_str());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void drawingDumpWrite(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  // A drawing database is many small blocks: large pages spare the fresh process most of its
  // page faults.
  plPreferLargeHeapPages();
  bool summary = false, facts = false;
  std::string tablePath, knownPath, root = ".";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--summary")
      summary = true;
    else if (arg == "--facts")
      facts = true;
    else if (arg == "--check" && hasValue)
      tablePath = argv[++i];
    else if (arg == "--known" && hasValue)
      knownPath = argv[++i];
    else if (arg == "--root" && hasValue)
      root = argv[++i];
    else if (arg == "--help" || arg == "-h")
      return drawingDumpUsage();
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-")
      return drawingDumpUsage();
    else
      files.push_back(arg);
  }
  const bool check = !tablePath.empty();
  if (files.empty() || int(summary) + int(facts) + int(check) > 1 || (!knownPath.empty() && !check))
    return drawingDumpUsage();

  int status = 0;
  try {
    DrawingFactsTable table;
    std::vector<DrawingFactsKnown> known;
    if (check) {
      table = drawingFactsParseTable(drawingDumpReadFile(tablePath));
      if (!knownPath.empty())
        known = drawingFactsParseKnown(drawingDumpReadFile(knownPath));
    }
    DrawingDumpKit kit;
    for (const std::string& file : files) {
      if (check) {
        const std::string key = drawingFactsKey(file, root);
        const DrawingFactsCheck result = drawingFactsCheckFile(kit, file, key, table, known);
        drawingDumpWrite(drawingFactsReport(key, result));
        if (!result.ok())
          status = 1;
        continue;
      }
      try {
        kit.host()->clearWarnings();
        VySmartPtr<VyDbDatabase> db = drawingDumpLoad(file);
        std::string text;
        if (facts)
          text = drawingFactsText(drawingFactsKey(file, root),
                                  drawingFactsOf(db.get(), kit.host()->warnings()));
        else if (summary)
          text = file + ": " + drawingDumpSummaryLine(drawingDumpSummarize(db.get())) + "\n";
        else
          text = drawingDumpText(db.get());
        drawingDumpWrite(text);
      } catch (const VyError& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), drawingDumpErrorLine(e).c_str());
        status = 1;
      }
    }
  } catch (const VyError& e) {
    std::fprintf(stderr, "drawing-dump: %s\n", drawingDumpErrorLine(e).c_str());
    return 1;
  }
  return status;
}
