#pragma once
// The code page of a big font, known by its file name: the ten big fonts every installation
// ships, and any that an application registers at run time.
#include <cstdint>

#include "kit/runtime/VyCodePage.h"

class VyString;

// Kinds of big font, by the code page their double-byte codes belong to.
enum VyBigFontKind : int32_t {
  kVyBigFontNone = 0,
  kVyBigFontJapanese = 1,           // ansi_932
  kVyBigFontTraditionalChinese = 2, // ansi_950
  kVyBigFontKorean = 3,             // ansi_949
  kVyBigFontKoreanJohab = 4,        // ansi_1361
  kVyBigFontSimplifiedChinese = 5,  // ansi_936
};

// The code page of a kind; 0 for kinds outside 1..5.
VyCodePageId vyCodePageOfBigFontKind(int32_t kind);

// The code page of a big-font file name: ".shx" is added when the name has no extension, a
// leading folder (either separator) and drive are ignored, and the name is compared without
// regard to case with the registered names. 0 when none matches or the name is empty.
VyCodePageId vyCodePageForBigFont(const VyString& bigFontFileName);

// Registers a big-font file name (".shx" added when it has no extension) with a kind; a name
// already registered, built-in ones included, takes the new kind. Returns false, registering
// nothing, for an empty name or a kind outside 1..5.
bool vyRegisterBigFont(const VyString& bigFontFileName, int32_t kind);
// Removes a name registered at run time; the built-in names stay. True when one was removed.
bool vyUnregisterBigFont(const VyString& bigFontFileName);
