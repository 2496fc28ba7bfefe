// Folder lookups behind the file search of names that drawings supply.
#include "platform/PlFolderSearch.h"

#include <filesystem>
#include <system_error>

#include "platform/PlFiles.h"

bool plIsReadableRegularFile(const char* path) {
  if (!path || !*path)
    return false;
  PlFileStatus status;
  return plFileStatus(path, status) && status.isRegular && plAccess(path, true, false);
}

namespace {
bool plFolderSearchEqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z')
      x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}
// A folder with more entries than this is not searched further (input never drives an
// unbounded walk).
constexpr size_t kPlFolderSearchMaxEntries = 100000;
} // namespace

bool plFindFileNoCase(const char* folder, const char* name, std::string& found) {
  if (!folder || !name || !*name)
    return false;
  const std::string wanted(name);
  if (wanted.find('/') != std::string::npos)
    return false;
  std::string base(*folder ? folder : ".");
  if (base.back() != '/')
    base += '/';
  if (plIsReadableRegularFile((base + wanted).c_str())) {
    found = wanted;
    return true;
  }
  std::error_code ec;
  std::filesystem::directory_iterator it(base, ec);
  if (ec)
    return false;
  size_t seen = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec || ++seen > kPlFolderSearchMaxEntries)
      return false;
    const std::string entry = it->path().filename().string();
    if (plFolderSearchEqualNoCase(entry, wanted) && plIsReadableRegularFile((base + entry).c_str())) {
      found = entry;
      return true;
    }
  }
  return false;
}
