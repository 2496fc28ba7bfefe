#include "kit/entities/text/VyMTextParser.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFontCodePage.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr double kMTextParserPi = 3.14159265358979323846;

// Characters that stay with the East-Asian unit before them.
constexpr char16_t kMTextParserNoBreakBefore[] = {
    0x002C, 0x002E, 0x003A, 0x003B, 0x3001, 0x3002, 0x17D6, 0x203C, 0x203D, 0x2047,
    0x2048, 0x2049, 0x3005, 0x301C, 0x303C, 0x303B, 0x309C, 0x309D, 0x309E, 0x30A0,
    0x30FB, 0x30FD, 0x30FE, 0xFE54, 0xFE55, 0xFF1A, 0xFF1B, 0xFF65, 0xFF70, 0xFF9E,
    0xFF9F, 0xFE11, 0xFE12, 0xFE50, 0xFE51, 0xFF0C, 0xFE0E, 0xFF61, 0xFF64};

bool mtextParserIsNoBreakBefore(char16_t ch) {
  for (char16_t c : kMTextParserNoBreakBefore)
    if (c == ch)
      return true;
  return false;
}

bool mtextParserIsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

bool mtextParserEndsWithX(const VyString& text) {
  const int32_t n = text.length();
  return n > 0 && (text.getAt(n - 1) == u'x' || text.getAt(n - 1) == u'X');
}

// The number at the start of the text; false when none converts to a finite value.
bool mtextParserToDouble(const VyString& text, double& value) {
  const char16_t* begin = text.c_str();
  const char16_t* end = begin;
  const double v = vyStrtod(begin, &end);
  if (end == begin || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

// A decimal integer text (optional sign, digits) saturated to the 32-bit range.
int64_t mtextParserToInteger(const VyString& text) {
  const char16_t* p = text.c_str();
  while (*p == u' ' || *p == u'\t')
    ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-')
    negative = *p++ == u'-';
  int64_t value = 0;
  for (; mtextParserIsDigit(*p); ++p)
    if (value < INT64_C(0x100000000))
      value = value * 10 + (*p - u'0');
  return negative ? -value : value;
}

// The name's extension is one of the font files the kit loads by file name.
bool mtextParserHasFontFileExtension(const VyString& name) {
  const int32_t n = name.length();
  if (n < 4)
    return false;
  VyString ext = name.right(4);
  ext.makeUpper();
  return ext.compare(u".SHX") == 0 || ext.compare(u".TTF") == 0 || ext.compare(u".TTC") == 0 ||
         ext.compare(u".OTF") == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// VyMTextIterator

VyMTextSource::VyMTextSource(const VyString& text) : m_source(text) {
  m_begin = m_source.c_str();
  const int32_t n = m_source.length();
  int32_t length = 0;
  while (length < n && m_begin[length] != 0)
    ++length;
  m_end = m_begin + length;
}

VyMTextIterator::VyMTextIterator(VyDbDatabase* db, const VyString& text, VyCodePageId codePage,
                                 VyFont* font, VyFont* bigFont)
    : VyMTextSource(text), VyTextIterator(m_begin, static_cast<int32_t>(m_end - m_begin), false,
                                          codePage, font, bigFont),
      database(db) {
  lastPosition = m_begin;
}

VyMTextIterator::~VyMTextIterator() = default;

char16_t VyMTextIterator::nextRaw() {
  lastPosition = position();
  return VyTextIterator::nextRaw();
}

char16_t VyMTextIterator::peek(int32_t offset) const {
  const std::ptrdiff_t at = (position() - m_begin) + offset;
  return (at >= 0 && at < m_end - m_begin) ? m_begin[at] : char16_t(0);
}

VyString VyMTextIterator::degreeSign() { return vyMTextDegreeSign(); }
VyString VyMTextIterator::plusMinusSign() { return vyMTextPlusMinusSign(); }

char16_t VyMTextIterator::diameterSign(const TextProps& top) const {
  // The Latin letter is in every font; the diameter sign itself only in some.
  const VyFont* font = top.style.font();
  return (font && font->containsCharacter(0x2205)) ? char16_t(0x2205) : char16_t(0x00D8);
}

// --- number readers ---------------------------------------------------------------------------

VyString VyMTextIterator::readNumberText() {
  VyString text;
  char16_t ch = nextChar();
  while (ch == u' ' || ch == u'\t')
    ch = nextChar();
  if (ch == u'+' || ch == u'-') {
    text += ch;
    ch = nextChar();
  }
  bool seenDotOrExpOrX = false;
  bool seenExp = false;
  bool seenX = false;
  for (; ch != 0; ch = nextChar()) {
    if (mtextParserIsDigit(ch) || ch == u'-') {
      text += ch;
      continue;
    }
    if (ch == u'.') {
      if (seenDotOrExpOrX)
        break;
      seenDotOrExpOrX = true;
      text += ch;
      continue;
    }
    if (ch == u'e' || ch == u'E') {
      if (seenExp)
        break;
      seenExp = seenDotOrExpOrX = true;
      text += ch;
      continue;
    }
    if (ch == u'x' || ch == u'X') {
      if (seenX)
        break;
      seenX = seenDotOrExpOrX = true;
      text += ch;
      continue;
    }
    break;
  }
  if (ch != u';' && ch != 0)
    giveBack();
  return text;
}

VyString VyMTextIterator::readPlainNumberText() {
  VyString text;
  bool seenDot = false;
  for (char16_t ch = nextChar();; ch = nextChar()) {
    if (ch == 0)
      break;
    if (ch == u'+' || ch == u'-' || ch == u'e' || mtextParserIsDigit(ch) ||
        (ch == u'.' && !seenDot)) {
      seenDot = seenDot || ch == u'.';
      text += ch;
      continue;
    }
    giveBack();
    break;
  }
  return text;
}

double VyMTextIterator::readReal(bool* ok) {
  double value = 0.0;
  const bool converted = mtextParserToDouble(readNumberText(), value);
  if (ok)
    *ok = converted;
  return converted ? value : 0.0;
}

uint32_t VyMTextIterator::readUnsigned() {
  uint32_t value = 0;
  for (char16_t ch = nextChar();; ch = nextChar()) {
    if (ch == 0 || ch == u';' || ch == u'|')
      break;
    if (!mtextParserIsDigit(ch)) {
      giveBack();
      break;
    }
    value = value * 10u + static_cast<uint32_t>(ch - u'0');
  }
  return value;
}

void VyMTextIterator::parseAlignment(TextProps& top) {
  VyString text;
  for (char16_t ch = nextChar();; ch = nextChar()) {
    if (ch == 0 || ch == u';' || ch == u'|')
      break;
    if (!mtextParserIsDigit(ch) && ch != u'-') {
      giveBack();
      break;
    }
    text += ch;
  }
  int64_t value = mtextParserToInteger(text);
  if (value < 0)
    value = 0;
  if (value > INT32_MAX)
    value = INT32_MAX;
  top.alignment = static_cast<int32_t>(value);
}

void VyMTextIterator::parseHeight(TextProps& top) {
  const VyString text = readNumberText();
  double value = 0.0;
  if (!mtextParserToDouble(text, value))
    return;
  if (mtextParserEndsWithX(text))
    value *= top.style.textSize();
  // Sizes that are not positive (or overflow) leave the size as it is.
  if (value > 0.0 && std::isfinite(value))
    top.style.setTextSize(value);
}

void VyMTextIterator::parseWidthFactor(TextProps& top) {
  const VyString text = readNumberText();
  // No number reads as 0 and an overflow as infinity: the clamp below bounds both.
  double value = vyStrtod(text.c_str());
  if (mtextParserEndsWithX(text))
    value *= top.style.xScale();
  if (std::isnan(value))
    return;
  if (value < 0.1)
    value = 0.1;
  if (value > 10.0)
    value = 10.0;
  top.style.setXScale(value);
}

// --- font codes -------------------------------------------------------------------------------

char16_t VyMTextIterator::parseFont(TextProps& top, bool isFileCode) {
  const VyString keptFileName = top.style.fileName();
  const VyString keptBigFontFileName = top.style.bigFontFileName();
  VyString keptTypeface;
  bool keptBold = false;
  bool keptItalic = false;
  int keptCharset = 0;
  int keptPitch = 0;
  top.style.ttfDescriptor(keptTypeface, keptBold, keptItalic, keptCharset, keptPitch);
  keptTypeface = top.style.typeface();
  VySmartPtr<VyFont> savedBigFont(bigFont());
  setBigFont(nullptr);

  VyString name;
  VyString bigFontName;
  char16_t ch = nextChar();
  for (; ch != 0 && ch != u',' && ch != u';' && ch != u'|'; ch = nextChar())
    if (ch != u'\r' && ch != u'\n')
      name += ch;
  if (ch == 0) {
    // A name that runs to the end of the text is no font code.
    setBigFont(savedBigFont.get());
    return 0;
  }
  if (ch == u',') {
    for (ch = nextChar(); ch != 0 && ch != u';' && ch != u'|'; ch = nextChar())
      if (ch != u'\r' && ch != u'\n')
        bigFontName += ch;
  }
  bool bold = false;
  bool italic = false;
  uint32_t charset = 0;
  uint32_t pitch = 0;
  if (ch == u'|') {
    // Options "<letter><number>" separated by '|', ended by ';'.
    for (ch = nextChar(); ch != 0 && ch != u';'; ch = nextChar()) {
      if (ch == u'\r' || ch == u'\n' || ch == u'|')
        continue;
      const char16_t option = ch;
      uint32_t value = 0;
      for (ch = nextChar(); mtextParserIsDigit(ch); ch = nextChar())
        value = value * 10u + static_cast<uint32_t>(ch - u'0');
      if (option == u'b')
        bold = value != 0;
      else if (option == u'i')
        italic = value != 0;
      else if (option == u'c')
        charset = value;
      else if (option == u'p')
        pitch = value;
      if (ch == 0 || ch == u';')
        break;
      if (ch != u'|')
        giveBack();
    }
    if (charset != 0) {
      const VyCodePageId codePage = vyFontCharsetToCodePage(charset & 0xFFu);
      if (codePage != 0)
        top.codePage = codePage;
    }
  }

  // Names may come with a folder (either separator); the file name alone names the font.
  const VyString fontName = vyFileNamePart(name);
  if (!fontName.isEmpty()) {
    if (mtextParserHasFontFileExtension(fontName))
      top.style.setFileName(fontName);
    else if (isFileCode)
      top.style.setFileName(fontName);
    else
      top.style.setTtfDescriptor(fontName, bold, italic, static_cast<int>(charset & 0xFFu),
                                 static_cast<int>(pitch & 0xFFu));
  } else if (!keptTypeface.isEmpty()) {
    top.style.setTtfDescriptor(keptTypeface, keptBold, keptItalic, keptCharset, keptPitch);
  } else {
    top.style.setFileName(keptFileName);
  }
  top.style.setShapeFile(false);
  const VyString bigFontFileName = vyFileNamePart(bigFontName);
  if (!bigFontFileName.isEmpty())
    top.style.setBigFontFileName(bigFontFileName);

  if (!conversionMode) {
    top.style.loadStyleRecord(database);
    setFont(top.style.font());
  }
  if (bigFontFileName.isEmpty() && top.style.isShxFont()) {
    top.style.setBigFontFileName(keptBigFontFileName);
    top.style.setBigFont(savedBigFont.get());
  }
  setBigFont(conversionMode ? savedBigFont.get() : top.style.bigFont());
  return ch;
}

// --- stacks and paragraph codes: kept as written ----------------------------------------------

char16_t VyMTextIterator::parseStack(VyMTextFragmentList& fragments, TextProps& top) {
  const char16_t* start = position();
  char16_t ch = nextChar();
  for (; ch != 0 && ch != u';'; ch = nextChar()) {
    if (ch == u'\\' && nextChar() == 0) {
      ch = 0;
      break;
    }
  }
  const char16_t* end = (ch == u';') ? lastPosition : position();
  TextProps stacked = top;
  stacked.isStacked = true;
  stacked.startsNewFormat = true;
  stacked.text.clear();
  stacked.textStart = start;
  stacked.textLength = static_cast<int32_t>(end - start);
  if (stacked.rawStart)
    stacked.rawLength = static_cast<int32_t>(position() - stacked.rawStart);
  fragments.push_back(stacked);
  top.textStart = nullptr;
  top.textLength = 0;
  top.rawLength = 0;
  top.rawStart = position();
  top.startsNewFormat = true;
  return ch;
}

char16_t VyMTextIterator::parseParagraphFormat(VyMTextFragmentList&, TextProps&,
                                               VyMTextParagraphFormat& format) {
  const char16_t* codeStart = position() - 2; // the "\p" before
  char16_t ch = nextChar();
  while (ch != 0 && ch != u';')
    ch = nextChar();
  format.rawCodes.appendChars(static_cast<int32_t>(position() - codeStart), codeStart);
  return ch;
}

// --- fragments ---------------------------------------------------------------------------------

void VyMTextIterator::closeFragment(VyMTextFragmentList& fragments, TextProps& top,
                                    bool asEndMarker) {
  if (!top.textStart && top.text.isEmpty()) {
    if (!asEndMarker)
      return;
  } else {
    const int32_t spanLength =
        top.textStart ? static_cast<int32_t>(lastPosition - top.textStart) : 0;
    if (!top.text.isEmpty()) {
      if (spanLength > 0)
        top.text.appendChars(spanLength, top.textStart);
      top.textStart = top.text.c_str();
      top.textLength = top.text.length();
    } else {
      top.textLength = spanLength > 0 ? spanLength : 0;
    }
  }
  if (top.rawStart)
    top.rawLength =
        lastPosition > top.rawStart ? static_cast<int32_t>(lastPosition - top.rawStart) : 0;
  top.isEndMarker = asEndMarker;
  if (top.source.isEmpty())
    top.source = m_source;
  fragments.push_back(top);
  top.startsNewFormat = false;
  top.text.clear();
  top.textStart = nullptr;
  top.textLength = 0;
  top.rawStart = lastPosition;
  top.rawLength = 0;
  top.isEndMarker = false;
  top.isBreakableUnit = false;
}

namespace {

// A marker fragment: the format in force, no characters, the raw span up to `rawEnd`.
void mtextParserAppendMarker(VyMTextFragmentList& fragments, TextProps& top, const char16_t* rawEnd,
                             const VyString& source) {
  TextProps marker = top;
  marker.text.clear();
  marker.textStart = nullptr;
  marker.textLength = 0;
  marker.rawLength = (marker.rawStart && rawEnd > marker.rawStart)
                         ? static_cast<int32_t>(rawEnd - marker.rawStart)
                         : 0;
  if (marker.source.isEmpty())
    marker.source = source;
  fragments.push_back(marker);
}

} // namespace

void VyMTextIterator::appendLineBreak(VyMTextFragmentList& fragments, TextProps& top) {
  top.isLineBreak = true;
  mtextParserAppendMarker(fragments, top, position(), m_source);
  top.isLineBreak = false;
  top.rawStart = position();
}

void VyMTextIterator::appendTab(VyMTextFragmentList& fragments, TextProps& top) {
  top.isTab = true;
  top.startsNewFormat = true;
  mtextParserAppendMarker(fragments, top, conversionMode ? position() : lastPosition, m_source);
  top.isTab = false;
  top.rawStart = position();
}

void VyMTextIterator::appendParagraphBreak(VyMTextFragmentList& fragments, TextProps& top,
                                           VyMTextParagraphFormatArray& paragraphFormats) {
  top.isLineBreak = true;
  top.isParagraphBreak = true;
  mtextParserAppendMarker(fragments, top, position(), m_source);
  top.isLineBreak = false;
  top.isParagraphBreak = false;
  top.rawStart = position();
  VyMTextParagraphFormat next = paragraphFormats.last();
  next.rawCodes.clear();
  paragraphFormats.append(next);
}

void VyMTextIterator::appendColumnBreak(VyMTextFragmentList& fragments, TextProps& top,
                                        VyMTextParagraphFormatArray& paragraphFormats) {
  top.isLineBreak = true;
  top.isColumnBreak = true;
  mtextParserAppendMarker(fragments, top, position(), m_source);
  top.isLineBreak = false;
  top.isColumnBreak = false;
  top.rawStart = position();
  lineSpacingKind = 0;
  VyMTextParagraphFormat next = paragraphFormats.last();
  next.rawCodes.clear();
  paragraphFormats.append(next);
}

void VyMTextIterator::appendSymbol(TextProps& top, const char16_t* codeStart, char16_t symbol) {
  if (top.textStart && codeStart > top.textStart)
    top.text.appendChars(static_cast<int32_t>(codeStart - top.textStart), top.textStart);
  top.text += symbol;
  top.textStart = position();
}

// --- fields ------------------------------------------------------------------------------------

bool VyMTextIterator::startField(VyMTextFragmentList& fragments, TextProps& top,
                                 const char16_t* percent, bool fullMode) {
  if (!recognizeFields || m_inField || peek(0) != u'<')
    return false;
  // The field runs to ">%"; the search stops at the end or at another "%<".
  const char16_t* p = percent + 2;
  bool found = false;
  for (; p + 1 < m_end; ++p) {
    if (p[0] == u'>' && p[1] == u'%') {
      found = true;
      break;
    }
    if (p[0] == u'%' && p[1] == u'<')
      break;
  }
  if (!found)
    return false;
  lastPosition = percent;
  closeFragment(fragments, top, false);
  setPosition(percent + 2);
  if (fullMode && peek(0) == u'\\')
    setPosition(position() + 1);
  top.rawStart = percent;
  top.textStart = position();
  top.isField = true;
  top.startsNewFormat = true;
  m_inField = true;
  return true;
}

void VyMTextIterator::endField(VyMTextFragmentList& fragments, TextProps& top) {
  top.isField = true;
  if (!top.textStart)
    top.textStart = lastPosition;
  closeFragment(fragments, top, false);
  setPosition(position() + 1); // the '%'
  top.rawStart = lastPosition;
  m_inField = false;
  top.isField = false;
}

// --- the parse ---------------------------------------------------------------------------------

void VyMTextIterator::keepClosingCode(TextProps& top, const char16_t* at) {
  // A code closing the text (a "%%" or a decoration code as its last units) yields no character,
  // but its units are still part of the source and stay in the last fragment.
  if (position() <= at)
    return;
  if (!top.textStart)
    top.textStart = at;
  lastPosition = position();
}

bool VyMTextIterator::parse(VyMTextFragmentList& fragments, VyMTextBraceStack& braceStack,
                            VyMTextParagraphFormatArray& paragraphFormats, bool plainWordMode) {
  if (braceStack.empty())
    braceStack.emplace_back();
  TextProps& initial = braceStack.back();
  initial.source = m_source;
  currentHeight = initial.style.textSize();
  setPosition(m_begin);
  lastPosition = position();
  m_inField = false;
  m_overflowDepth = 0;
  VyMTextParagraphFormat first;
  first.defaultTabInterval = 4.0 * currentHeight;
  paragraphFormats.append(first);
  initial.rawStart = lastPosition;

  if (plainWordMode)
    parsePlainWord(fragments, braceStack);
  else
    parseFull(fragments, braceStack, paragraphFormats);

  TextProps& top = braceStack.back();
  if (!top.textStart && top.text.isEmpty())
    top.textStart = lastPosition;
  closeFragment(fragments, top, false);
  return false;
}

void VyMTextIterator::parsePlainWord(VyMTextFragmentList& fragments,
                                     VyMTextBraceStack& braceStack) {
  TextProps& top = braceStack.back();
  for (;;) {
    const char16_t* at = position();
    const char16_t ch = VyTextIterator::nextChar();
    lastPosition = at;
    if (ch == 0) {
      keepClosingCode(top, at);
      break;
    }
    if (m_inField) {
      if (ch == u'>' && peek(0) == u'%')
        endField(fragments, top);
      continue;
    }
    switch (ch) {
    case u' ':
      if (!top.textStart)
        top.textStart = at;
      lastPosition = position();
      closeFragment(fragments, top, false);
      break;
    case u'\n':
      closeFragment(fragments, top, false);
      break;
    case u'\r':
      closeFragment(fragments, top, false);
      appendLineBreak(fragments, top);
      break;
    case u'%':
      if (startField(fragments, top, at, false))
        break;
      if (!top.textStart)
        top.textStart = at;
      break;
    default:
      if (!top.textStart)
        top.textStart = at;
      break;
    }
  }
}

void VyMTextIterator::parseFull(VyMTextFragmentList& fragments, VyMTextBraceStack& braceStack,
                                VyMTextParagraphFormatArray& paragraphFormats) {
  int16_t noBreakCount = 0;
  for (;;) {
    TextProps& top = braceStack.back();
    const char16_t* at = position();
    char16_t ch = VyTextIterator::nextChar();
    const bool eastAsian = isEastAsian();
    lastPosition = at;
    if (ch == 0) {
      keepClosingCode(top, at);
      break;
    }
    if (m_inField) {
      // Codes are not interpreted inside a field.
      if (ch == u'>' && peek(0) == u'%')
        endField(fragments, top);
      if (noBreakCount > 0)
        --noBreakCount;
      continue;
    }
    switch (ch) {
    case u'\t':
      top.startsNewFormat = true;
      closeFragment(fragments, top, false);
      appendTab(fragments, top);
      top.rawStart = position();
      break;
    case u'\n':
      closeFragment(fragments, top, false);
      appendLineBreak(fragments, top);
      break;
    case u'\r':
    case 0x200E:
    case 0x200F:
      closeFragment(fragments, top, false);
      break;
    case u' ':
      if (!top.textStart)
        top.textStart = at;
      while (peek(0) == u' ')
        setPosition(position() + 1);
      lastPosition = position();
      closeFragment(fragments, top, false);
      break;
    case u'{': {
      closeFragment(fragments, top, false);
      // Nesting beyond the limit only counts its groups, so that the stack stays bounded.
      if (braceStack.size() >= kVyMTextMaxBraceDepth) {
        ++m_overflowDepth;
        top.startsNewFormat = true;
        break;
      }
      braceStack.push_back(top);
      braceStack.back().startsNewFormat = true;
      break;
    }
    case u'}': {
      closeFragment(fragments, top, false);
      if (m_overflowDepth > 0) {
        --m_overflowDepth;
      } else if (braceStack.size() > 1) {
        const char16_t* rawStart = top.rawStart;
        braceStack.pop_back();
        braceStack.back().rawStart = rawStart;
      }
      TextProps& outer = braceStack.back();
      outer.startsNewFormat = true;
      setFont(outer.style.font());
      setBigFont(outer.style.bigFont());
      break;
    }
    case u'%':
      if (startField(fragments, top, at, true))
        break;
      if (!conversionMode && peek(0) == u'%') {
        const char16_t code = peek(1);
        char16_t symbol = 0;
        if (code == u'c' || code == u'C')
          symbol = diameterSign(top);
        else if (code == u'd' || code == u'D')
          symbol = 0x00B0;
        else if (code == u'p' || code == u'P')
          symbol = 0x00B1;
        if (symbol) {
          setPosition(position() + 2);
          appendSymbol(top, at, symbol);
          break;
        }
      }
      if (!top.textStart)
        top.textStart = at;
      break;
    case u'\\': {
      closeFragment(fragments, top, false);
      const char16_t letter = nextChar();
      if (letter != u'P')
        top.startsNewFormat = true;
      bool checkSameFormat = false;
      switch (letter) {
      case u'%':
        top.startsNewFormat = false;
        top.textStart = at;
        closeFragment(fragments, top, false); // the backslash alone, up to the '%'
        if (startField(fragments, top, lastPosition, true))
          break;
        if (!conversionMode && peek(0) == u'%') {
          const char16_t code = peek(1);
          char16_t symbol = 0;
          if (code == u'c' || code == u'C')
            symbol = diameterSign(top);
          else if (code == u'd' || code == u'D')
            symbol = 0x00B0;
          else if (code == u'p' || code == u'P')
            symbol = 0x00B1;
          if (symbol) {
            const char16_t* percent = lastPosition;
            setPosition(position() + 2);
            appendSymbol(top, percent, symbol);
            break;
          }
        }
        top.textStart = lastPosition;
        break;
      case u'A':
      case u'a':
        parseAlignment(top);
        break;
      case u'C': {
        const int64_t index = mtextParserToInteger(readNumberText());
        try {
          if (index < 0 || index > 257)
            throw VyError(eInvalidInput);
          top.color.setColorIndex(static_cast<int16_t>(index));
        } catch (const VyError&) {
          top.color.setColorIndex(VyCmEntityColor::kACIbyLayer);
        }
        checkSameFormat = true;
        break;
      }
      case u'c': {
        const uint32_t rgb = readUnsigned();
        top.color.setRGB(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb >> 16));
        checkSameFormat = true;
        break;
      }
      case u'F':
        parseFont(top, true);
        break;
      case u'f':
        parseFont(top, false);
        break;
      case u'H':
      case u'h':
        parseHeight(top);
        break;
      case u'K':
      case u'k':
        top.style.setStrikethrough(letter == u'K');
        break;
      case u'L':
      case u'l':
        top.style.setUnderlined(letter == u'L');
        break;
      case u'O':
      case u'o':
        top.style.setOverlined(letter == u'O');
        break;
      case u'N':
        appendColumnBreak(fragments, top, paragraphFormats);
        top.rawStart = position();
        break;
      case u'P':
        appendParagraphBreak(fragments, top, paragraphFormats);
        top.rawStart = position();
        break;
      case u'Q':
      case u'q': {
        bool ok = false;
        const double degrees = readReal(&ok);
        if (ok)
          top.style.setObliquingAngle(degrees * kMTextParserPi / 180.0);
        checkSameFormat = true;
        break;
      }
      case u'S':
      case u's':
        parseStack(fragments, top);
        break;
      case u'T':
      case u't': {
        bool ok = false;
        const double tracking = readReal(&ok);
        if (ok)
          top.style.setTracking(tracking);
        break;
      }
      case u'W':
      case u'w':
        parseWidthFactor(top);
        break;
      case u'\\':
      case u'{':
      case u'}':
        top.textStart = lastPosition;
        lastPosition = position();
        closeFragment(fragments, top, false);
        top.startsNewFormat = true;
        break;
      case u'p':
        parseParagraphFormat(fragments, top, paragraphFormats.last());
        if (!conversionMode)
          top.rawStart = position();
        break;
      default:
        // No code: the backslash and the letter are text.
        top.textStart = at;
        if (letter == 0)
          lastPosition = position();
        break;
      }
      if (checkSameFormat && !fragments.empty() && top.isSameFormat(fragments.back(), true))
        top.startsNewFormat = false;
      break;
    }
    default: {
      bool startsHere = false;
      if (!top.textStart) {
        top.textStart = at;
        startsHere = true;
      }
      if (splitEastAsian) {
        if (eastAsian && noBreakCount != 1) {
          if (!startsHere)
            closeFragment(fragments, top, false);
          top.textStart = at;
          top.isBreakableUnit = true;
        } else if (ch == 0x00A0) {
          noBreakCount = 2;
        } else if (!mtextParserIsNoBreakBefore(ch) && top.isBreakableUnit && noBreakCount != 1) {
          closeFragment(fragments, top, false);
          top.textStart = at;
          top.isBreakableUnit = false;
        }
      }
      break;
    }
    }
    if (noBreakCount > 0)
      --noBreakCount;
  }
}
