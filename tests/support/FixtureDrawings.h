#pragma once
// The real drawings the tests read: a small set kept in the tree (tests/fixtures/drawings, whose
// README says where each file comes from), so that a clone runs every test. A drawing or folder
// that is missing fails the test that wanted it, naming the path; no test is skipped for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

inline std::filesystem::path fixtureDrawingsRoot() {
  return std::filesystem::path(PLOTMELD_SOURCE_DIR) / "tests" / "fixtures" / "drawings";
}

// The path of one drawing below the fixture folder ("2004/Line.dwg"). A missing file fails the
// running test and gives an empty path, so that the caller can stop: ASSERT_FALSE(p.empty()).
inline std::filesystem::path fixtureDrawing(const std::string& relative) {
  const std::filesystem::path path = fixtureDrawingsRoot() / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    ADD_FAILURE() << "missing fixture drawing " << path.string();
    return {};
  }
  return path;
}

inline std::string fixtureDrawingsLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The drawings of one fixture folder ("2004") with the extension (".dwg", any letter case),
// sorted by path. A folder that is missing or holds no such file fails the running test.
inline std::vector<std::filesystem::path> fixtureDrawingsIn(const std::string& folder,
                                                            const std::string& extension) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = fixtureDrawingsRoot() / folder;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file() &&
        fixtureDrawingsLower(entry.path().extension().string()) == extension)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty())
    ADD_FAILURE() << "no fixture drawings *" << extension << " in " << dir.string();
  return files;
}

// Every drawing below the fixture folder, in every subfolder, with the extension (".dxf"; an
// empty extension takes .dwg and .dxf files), sorted by path. None at all fails the running test.
inline std::vector<std::filesystem::path> fixtureDrawingsAll(const std::string& extension = "") {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(fixtureDrawingsRoot(), ec)) {
    if (!entry.is_regular_file())
      continue;
    const std::string ext = fixtureDrawingsLower(entry.path().extension().string());
    if (extension.empty() ? (ext == ".dwg" || ext == ".dxf") : ext == extension)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty())
    ADD_FAILURE() << "no fixture drawings under " << fixtureDrawingsRoot().string();
  return files;
}
