#pragma once
// File search of the host services for names that drawings supply, and its path helpers.
// Names may hold "\" or "/" separators and a drive letter; the search works on '/' paths.
#include <cstdint>

#include "kit/runtime/VyString.h"

// The kinds of file asked of the host's file search.
enum FindFileHint : int32_t {
  kFontFile = 1,
  kCompiledShapeFile = 2,
  kTrueTypeFontFile = 3,
  kEmbeddedImageFile = 4,
  kXRefDrawing = 5,
  kPatternFile = 6,
  kPhotometricWebFile = 9,
  kUnderlayFile = 10,
  kDataFile = 11,
};

// A drawing's name on this system: "\" becomes "/" and a leading drive letter ("C:") goes.
VyString vyDbHostPathFromDrawing(const VyString& name);

// Resolves "/./" and "/../" in a '/' path; false (path unchanged) when a "/../" has no folder
// before it.
bool vyNormalizePath(VyString& path);

class VyDbHostAppServices;

// The replacement the host's font map gives a font name (kind 1 text style font, 2 big font, 3
// TrueType face). Kind 3 and names the map does not list answer the empty text. The map is
// loaded once per process from the host's fontMapFileName (lines "name;replacement"); a file
// that cannot be read leaves it unloaded, to be tried again on the next call.
VyString vyDbMappedFontName(VyDbHostAppServices* host, const VyString& fontName, int32_t fontKind);
// Forgets the loaded font map (a new map file is read on the next lookup).
void vyDbResetFontMap();

// The kind of font that asks for a face able to show a character.
enum VyDbCharacterFontKind : int32_t {
  kVyDbCharacterFontOther = 0,
  kVyDbCharacterFontTrueType = 1,
  kVyDbCharacterFontShx = 2,
};
// The typeface of an installed face that has a glyph for the character: the face "Arial" selects
// when it has one, else the best installed face for it; "Gulim" for Hangul syllables
// (U+AC00..U+D7AF) and "SimSun" for anything else no face has. Empty for other font kinds.
VyString vyDbFontForCharacter(VyDbCharacterFontKind fontKind, char32_t ch);
