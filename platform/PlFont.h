#pragma once
// The installed fonts of the system (fontconfig): the fonts folders, font files by name, and the
// face that can show a character. Paths are UTF-8; nothing here raises.
#include <string>
#include <vector>

// The folders in which the system keeps its fonts (fontconfig's font directories, sub-folders
// included). Empty when fontconfig has no configuration.
std::vector<std::string> plFontDirectories();

// The path of an installed font file whose file name equals the name without regard to the case
// of ASCII letters (an exact match wins). The list of installed files is read once.
bool plFindInstalledFontFile(const char* fileName, std::string& path);

// Whether the installed face that the family name selects has a glyph for the character.
// Answered from a cache of the face's character set after the first call for a family.
bool plFontFamilyHasCharacter(const char* family, char32_t ch);

// The family of an installed face that has a glyph for the character: the face that the
// preferred family selects when it has one, else the best face fontconfig offers for it. Empty
// when no installed face has the character.
std::string plFontFamilyForCharacter(const char* preferredFamily, char32_t ch);
