// Installed fonts through the platform layer (fontconfig).
#include <gtest/gtest.h>

#include <string>

#include "platform/PlFiles.h"
#include "platform/PlFont.h"

namespace {

// DejaVu Sans is installed with the project's dependencies; a machine without it skips.
bool plFontTestHasDejaVu(std::string& path) {
  return plFindInstalledFontFile("DejaVuSans.ttf", path);
}

} // namespace

TEST(PlFontTest, FontFoldersAreFontconfigsDirectories) {
  std::string dejavu;
  if (!plFontTestHasDejaVu(dejavu))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::vector<std::string> folders = plFontDirectories();
  ASSERT_FALSE(folders.empty());
  bool holdsDejaVu = false;
  for (const std::string& folder : folders) {
    EXPECT_TRUE(plIsDirectory(folder.c_str()) || !plAccess(folder.c_str(), false, false)) << folder;
    if (dejavu.compare(0, folder.size(), folder) == 0)
      holdsDejaVu = true;
  }
  EXPECT_TRUE(holdsDejaVu) << dejavu;
}

TEST(PlFontTest, InstalledFilesAreFoundByNameInAnyLetterCase) {
  std::string exact;
  if (!plFontTestHasDejaVu(exact))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  EXPECT_EQ(exact.substr(exact.rfind('/') + 1), "DejaVuSans.ttf");
  const char* spellings[] = {"dejavusans.ttf", "DEJAVUSANS.TTF", "DejaVuSans.TTF"};
  for (const char* name : spellings) {
    std::string found;
    EXPECT_TRUE(plFindInstalledFontFile(name, found)) << name;
    EXPECT_EQ(found, exact) << name;
  }
  const char* absent[] = {"", "DejaVuSans", "no-such-font.ttf", "romans.shx"};
  for (const char* name : absent) {
    std::string found;
    EXPECT_FALSE(plFindInstalledFontFile(name, found)) << name;
    EXPECT_TRUE(found.empty()) << name;
  }
  std::string found;
  EXPECT_FALSE(plFindInstalledFontFile(nullptr, found));
}

TEST(PlFontTest, FacesForCharactersComeFromTheirCharacterSets) {
  std::string dejavu;
  if (!plFontTestHasDejaVu(dejavu))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  EXPECT_TRUE(plFontFamilyHasCharacter("DejaVu Sans", U'A'));
  // A private-use code point of plane 16 is in no installed face.
  EXPECT_FALSE(plFontFamilyHasCharacter("DejaVu Sans", U'\U0010FFFD'));
  EXPECT_FALSE(plFontFamilyHasCharacter(nullptr, U'A'));
  // The preferred face answers when it has the glyph; asked twice, the cached set answers alike.
  EXPECT_EQ(plFontFamilyForCharacter("DejaVu Sans", U'A'), "DejaVu Sans");
  EXPECT_EQ(plFontFamilyForCharacter("DejaVu Sans", U'A'), "DejaVu Sans");
  EXPECT_FALSE(plFontFamilyForCharacter(nullptr, U'A').empty());
  EXPECT_TRUE(plFontFamilyForCharacter("DejaVu Sans", U'\U0010FFFD').empty());
}
