#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyResultTable.h"

namespace {

std::string resultNamesSourceDir() {
  if (const char* dir = std::getenv("PLOTMELD_SOURCE_DIR"))
    return dir;
  return PLOTMELD_SOURCE_DIR;
}

struct ResultNamesEnumerator {
  std::string name;
  int32_t value;
};

// The enumerators as the header spells them, read from the source so that a name missing from
// the list, or a value given twice, shows up here rather than only at a use site.
std::vector<ResultNamesEnumerator> resultNamesFromHeader() {
  std::ifstream in(resultNamesSourceDir() + "/kit/runtime/VyResult.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  const size_t open = src.find("enum VyResult");
  const size_t close = src.find("};", open);
  std::vector<ResultNamesEnumerator> out;
  if (open == std::string::npos || close == std::string::npos)
    return out;
  const std::string body = src.substr(open, close - open);
  static const std::regex enumerator(R"(^\s*(e[A-Za-z0-9]*)\s*=\s*([0-9]+)\s*,)");
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, enumerator))
      out.push_back({m[1], std::stoi(m[2])});
  }
  return out;
}

TEST(ResultNamesTest, EveryCodeHasExactlyOneName) {
  const std::vector<ResultNamesEnumerator> names = resultNamesFromHeader();
  ASSERT_FALSE(names.empty()) << "no enumerators read from kit/runtime/VyResult.h";
  std::map<int32_t, std::vector<std::string>> byValue;
  std::set<std::string> seen;
  for (const ResultNamesEnumerator& e : names) {
    EXPECT_TRUE(seen.insert(e.name).second) << e.name << " is declared twice";
    byValue[e.value].push_back(e.name);
  }
  for (int32_t code = 0; code < kVyResultCodeCount; ++code) {
    auto it = byValue.find(code);
    ASSERT_NE(it, byValue.end()) << "code " << code << " has no name";
    EXPECT_EQ(it->second.size(), 1u) << "code " << code << " is named " << it->second.front()
                                     << " and " << it->second.back();
  }
  for (const auto& [value, list] : byValue)
    EXPECT_TRUE(value >= 0 && value < kVyResultCodeCount)
        << list.front() << " = " << value << " has no text in the table";
}

// The list is in code order, so that the header reads as the table does.
TEST(ResultNamesTest, NamesFollowTheTableOrder) {
  const std::vector<ResultNamesEnumerator> names = resultNamesFromHeader();
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i].value, int32_t(i)) << names[i].name;
}

struct ResultNamesSpot {
  VyResult code;
  int32_t value;
  const char16_t* text;
};

// A name says what its text says; shared texts keep distinct names.
const ResultNamesSpot kResultNamesSpots[] = {
    {eOk, 0, u"No error"},
    {eInvalidOpenState, 12, u"Invalid open state"},
    {eHandleAlreadyExists, 15, u"Handle already exists"},
    {eHandleExists, 339, u"Handle exists"},
    {eNullObjectPointer, 20, u"Null object pointer"},
    {eUnexpectedEndOfFile, 46, u"Unexpected end of file"},
    {eInvalidGroupCode, 67, u"Invalid group code"},
    {eCrcDoesNotMatch, 81, u"CRC does not match"},
    {eCrcDoesNotMatchAlt, 331, u"CRC does not match"},
    {eObjectImproperlyRead, 83, u"Object improperly read"},
    {eNoDatabase, 122, u"No Database"},
    {eDwgFileNeedsRecovery, 169, u".dwg file needs recovery"},
    {eInetFileNotFound, 349, u"FileNotFound               "},
    {eFileNotFound, 57, u"File not found"},
    {eInetOk, 386, u"OK                             "},
    {eSetToInteger, 532, u"Set to %d"},
    {eSetToIntegerAlt, 535, u"Set to %d"},
    {eNotPositive, 516, u"Not >0"},
    {eErrorUnloadingModule, 829, u"Error unloading module \"%ls\"\nVyError: %ls"},
    {eNullObjectIdsFound, 880, u"null object id(s) found"},
};

TEST(ResultNamesTest, SpotNamesMatchTheirTexts) {
  for (const ResultNamesSpot& s : kResultNamesSpots) {
    EXPECT_EQ(int32_t(s.code), s.value);
    const char16_t* text = vyResultText(s.code);
    ASSERT_NE(text, nullptr) << s.value;
    EXPECT_EQ(std::u16string(text), std::u16string(s.text)) << "code " << s.value;
  }
}

} // namespace
