// drawing-dump [--summary] FILE...: loads each drawing and prints its canonical text (or, with
// --summary, one line per drawing). Exit status 0 when every drawing loaded, 1 otherwise, 2 for
// a wrong command line.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "platform/PlSystem.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

namespace {

// The error's text on one line: its chain of earlier errors joined with "; ".
std::string drawingDumpErrorText(const VyError& e) {
  std::string text = e.description().toUtf8();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      out += "; ";
      while (i + 1 < text.size() && text[i + 1] == ' ')
        ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int drawingDumpUsage() {
  std::fputs("usage: drawing-dump [--summary] FILE...\n", stderr);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  // A drawing database is many small blocks: large pages spare the fresh process most of its
  // page faults.
  plPreferLargeHeapPages();
  bool summary = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--summary")
      summary = true;
    else if (arg == "--help" || arg == "-h")
      return drawingDumpUsage();
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-")
      return drawingDumpUsage();
    else
      files.push_back(arg);
  }
  if (files.empty())
    return drawingDumpUsage();

  int status = 0;
  try {
    DrawingDumpKit kit;
    for (const std::string& file : files) {
      try {
        VySmartPtr<VyDbDatabase> db = drawingDumpLoad(file);
        const std::string text =
            summary ? file + ": " + drawingDumpSummaryLine(drawingDumpSummarize(db.get())) + "\n"
                    : drawingDumpText(db.get());
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
      } catch (const VyError& e) {
        std::fprintf(stderr, "%s: error %d: %s\n", file.c_str(), static_cast<int>(e.code()),
                     drawingDumpErrorText(e).c_str());
        status = 1;
      }
    }
  } catch (const VyError& e) {
    std::fprintf(stderr, "drawing-dump: error %d: %s\n", static_cast<int>(e.code()),
                 drawingDumpErrorText(e).c_str());
    return 1;
  }
  return status;
}
