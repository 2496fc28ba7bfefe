#pragma once
// The text fragment of the text layout engine: a run of characters sharing one format, or a
// marker (line, paragraph or column break, tab, end of text). Fragments are plain values: the
// parser copies them into its list and onto its brace stack. Also the paragraph format record
// the parser keeps one of per paragraph.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;

// The stacked-fraction part of a fragment. While the stack is not yet split by the layout, the
// parser keeps the code's raw characters (between "\S" and ";") in the fragment's text.
struct VyMTextStackPart {
  const char16_t* topText = nullptr;
  int32_t topLength = 0;
  const char16_t* bottomText = nullptr;
  int32_t bottomLength = 0;
  char16_t separator = 0; // '/', '#' or '^'; 0 while parsing
  double topInkWidth = 0.0;
  double bottomInkWidth = 0.0;
  double topAdvance = 0.0;
  double bottomAdvance = 0.0;
  double stackWidth = 0.0;
  double stackHeight = 0.0;
  double bottomHeight = 0.0;
  double topHeight = 0.0;
  double topLeft = 0.0;
  double bottomLeft = 0.0;
  double topRight = 0.0;
  char16_t alignChar = 0;
  double alignOffset = 0.0;
};

class TextProps {
public:
  TextProps();

  // Same colour, alignment, decorations (style flags with `compareStyleFlags`, else the segment
  // flags), slant, tracking, width, size within 1e-10, the same font objects and equal font
  // names. Stack parts never match.
  bool isSameFormat(const TextProps& other, bool compareStyleFlags) const;
  // "\F<file>;" for an SHX font, "\f<face>|b..|i..|c..|p..;" for any other, empty without a name.
  VyString fontCode() const;
  // The codes that turn `previous`'s format into this one.
  VyString formatChangeCodes(const TextProps& previous) const;
  // This fragment's codes and characters ('\', '{' and '}' escaped). `openGroup` is the fragment
  // whose "{" group is open, or null; it is updated.
  VyString toCodes(const TextProps*& openGroup, const TextProps& previous) const;

  // The fragment's characters as a string.
  VyString chars() const;
  // The source characters the fragment was parsed from, codes included.
  VyString rawChars() const;

  VyGiTextStyle style;
  VyGePoint3d position;
  VyString text;
  VyCmEntityColor color;
  double width = 0.0;
  double height = 0.0;
  VyGePoint3d extentsMin;
  VyGePoint3d extentsMax;
  double endX = 0.0;
  bool isStackTop = false;
  bool isStackBottom = false;
  bool hasUnderlineSegment = false;
  bool hasOverlineSegment = false;
  bool hasStrikeSegment = false;
  VyGePoint3d underlineSegment[2];
  VyGePoint3d overlineSegment[2];
  VyGePoint3d strikeSegment[2];
  bool boxDone = false;
  bool isLineBreak = false;
  bool isTab = false;
  bool isParagraphBreak = false;
  bool isColumnBreak = false;
  bool isField = false;
  int32_t alignment = 0;
  // Measures, filled by the measurement.
  double advance = 0.0;
  double cellHeight = 0.0;
  double inkWidth = 0.0;
  double lineHeight = 0.0;
  double trailingBlankWidth = 0.0;
  VyGePoint3d inkMin;
  VyGePoint3d inkMax;
  double verticalRight = 0.0;
  double verticalLeft = 0.0;
  VyGePoint3d endPosition;
  VyMTextStackPart stack;
  bool isEndMarker = false;
  bool isStacked = false;
  bool startsNewFormat = false;
  bool isBreakableUnit = false;
  int32_t layoutIndex = 0; // owned by the multiline text layout
  int16_t layoutFlags = 0; // owned by the multiline text layout
  // The characters: a span of the source, or of `text` when they were assembled.
  const char16_t* textStart = nullptr;
  int32_t textLength = 0;
  // The source span the fragment was parsed from, codes included.
  const char16_t* rawStart = nullptr;
  int32_t rawLength = 0;
  double leftOverhang = 0.0;
  double rightOverhang = 0.0;
  double underlineStart = 0.0;
  double underlineEnd = 0.0;
  double overlineStart = 0.0;
  double overlineEnd = 0.0;
  // The code page of the format (the character set of a "\f" code); 0 when none was given.
  VyCodePageId codePage = 0;
  // Keeps the parsed source alive as long as a fragment points into it.
  VyString source;
};

struct VyMTextTabStop {
  double position = 0.0;
  int32_t kind = 0; // 0 left, 1 center, 2 right, 3 decimal ".", 4 decimal ",", 5 decimal blank
  bool isExplicit = false;
};

struct VyMTextParagraphFormat {
  double firstIndent = 0.0;
  double leftIndent = 0.0;
  double rightIndent = 0.0;
  double defaultTabInterval = 0.0;
  VyArray<VyMTextTabStop> tabStops;
  bool heightUnits = false;
  int32_t alignmentKind = 0;
  double spaceBefore = 0.0;
  double spaceAfter = 0.0;
  int32_t lineSpacingKind = 0;
  double lineSpacingFactor = 0.0;
  bool hasAlignment = false;
  bool hasSpaceBefore = false;
  bool hasSpaceAfter = false;
  bool hasLineSpacing = false;
  bool hasIndents = false;
  // The "\p" codes met for this paragraph, kept as written until they are interpreted.
  VyString rawCodes;

  // The "\px" (or with `absoluteForm` the "\p") code of the format, or empty.
  VyString toCodes(bool absoluteForm) const;
};

class VyMTextParagraphFormatArray {
public:
  void append(const VyMTextParagraphFormat& format) { m_formats.append(format); }
  // VyError 28 "Invalid index" when empty.
  VyMTextParagraphFormat& last();
  int32_t length() const { return static_cast<int32_t>(m_formats.length()); }
  const VyMTextParagraphFormat& at(int32_t index) const;
  VyMTextParagraphFormat& at(int32_t index);
  void clear() { m_formats.clear(); }

private:
  VyArray<VyMTextParagraphFormat> m_formats;
};

// Plain symbols of the formatting codes.
VyString vyMTextDegreeSign();
VyString vyMTextPlusMinusSign();
