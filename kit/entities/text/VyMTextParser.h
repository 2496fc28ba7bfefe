#pragma once
// The formatting-code parser of the text layout engine: turns a text with multiline text codes
// (or a plain single-line text, word by word) into fragments, and the character iterator under
// it.
#include <cstdint>
#include <deque>
#include <list>

#include "kit/runtime/VyCodePage.h"
#include "kit/entities/text/VyDbMTextFragment.h"
#include "kit/runtime/VyString.h"
#include "kit/fonts/VyTextIterator.h"

class VyDbDatabase;

using VyMTextFragmentList = std::list<TextProps>;
// Deepest nesting of "{" groups the brace stack holds; deeper groups are counted only.
constexpr size_t kVyMTextMaxBraceDepth = 256;
using VyMTextBraceStack = std::deque<TextProps>;

// The text the parser reads, kept alive for the fragments that point into it. A base of the
// parser so that it exists before the character walker that reads it is built.
struct VyMTextSource {
  explicit VyMTextSource(const VyString& text);
  VyString m_source;
  const char16_t* m_begin = nullptr;
  const char16_t* m_end = nullptr; // the first zero unit or the end of the string
};

// The parser reads codes through the font layer's character walker: the main loop with its
// decoding read (VyTextIterator::nextChar: "\U+", "\M+" and, unless switched off, "%%" codes),
// the number readers and font codes with the plain read below, which remembers where the
// character began.
class VyMTextIterator : private VyMTextSource, public VyTextIterator {
public:
  VyMTextIterator(VyDbDatabase* database, const VyString& text, VyCodePageId codePage, VyFont* font,
                  VyFont* bigFont);
  ~VyMTextIterator() override;

  // The next source unit without any interpretation (0 at the end); `lastPosition` becomes its
  // position.
  char16_t nextRaw() override;
  // In the parser a plain read is the raw one; the decoding read is VyTextIterator::nextChar.
  char16_t nextChar() { return nextRaw(); }

  const char16_t* textBegin() const { return m_begin; }
  const char16_t* textEnd() const { return m_end; }
  bool atEnd() const { return position() >= m_end; }
  // The unit at an offset from the read pointer, 0 outside the text.
  char16_t peek(int32_t offset = 0) const;
  // `raw` true: "%%" codes are left to the parser.
  void setRaw(bool raw) { setExpandPercentCodes(!raw); }

  // Parses the whole text. `braceStack` holds the initial format as its only element.
  // Returns true when a zero character inside the text was met (never: the iterator ends the
  // text at its first zero).
  bool parse(VyMTextFragmentList& fragments, VyMTextBraceStack& braceStack,
             VyMTextParagraphFormatArray& paragraphFormats, bool plainWordMode);

  // Number readers; each leaves the iterator so that the next nextChar() returns the character
  // after the code.
  VyString readNumberText();
  VyString readPlainNumberText();
  // A number that does not convert to a finite value sets `ok` false.
  double readReal(bool* ok = nullptr);
  uint32_t readUnsigned();
  // Code handlers reading after the code letter.
  void parseHeight(TextProps& top);
  void parseWidthFactor(TextProps& top);
  void parseAlignment(TextProps& top);
  char16_t parseFont(TextProps& top, bool isFileCode);
  char16_t parseStack(VyMTextFragmentList& fragments, TextProps& top);
  char16_t parseParagraphFormat(VyMTextFragmentList& fragments, TextProps& top,
                                VyMTextParagraphFormat& format);

  // Fragment closing.
  void closeFragment(VyMTextFragmentList& fragments, TextProps& top, bool asEndMarker);
  void appendLineBreak(VyMTextFragmentList& fragments, TextProps& top);
  void appendTab(VyMTextFragmentList& fragments, TextProps& top);
  void appendParagraphBreak(VyMTextFragmentList& fragments, TextProps& top,
                            VyMTextParagraphFormatArray& paragraphFormats);
  void appendColumnBreak(VyMTextFragmentList& fragments, TextProps& top,
                         VyMTextParagraphFormatArray& paragraphFormats);

  static VyString degreeSign();
  static VyString plusMinusSign();

  // true: fonts are not loaded and markers keep their raw spans (code-page conversion).
  bool conversionMode = false;
  bool recognizeFields = false;
  bool splitEastAsian = true;
  double currentHeight = 0.0;
  int32_t lineSpacingKind = 0;
  VyDbDatabase* database = nullptr;
  const char16_t* lastPosition = nullptr;

private:
  void parsePlainWord(VyMTextFragmentList& fragments, VyMTextBraceStack& braceStack);
  void parseFull(VyMTextFragmentList& fragments, VyMTextBraceStack& braceStack,
                 VyMTextParagraphFormatArray& paragraphFormats);
  bool startField(VyMTextFragmentList& fragments, TextProps& top, const char16_t* percent,
                  bool fullMode);
  void endField(VyMTextFragmentList& fragments, TextProps& top);
  void appendSymbol(TextProps& top, const char16_t* codeStart, char16_t symbol);
  char16_t diameterSign(const TextProps& top) const;
  void giveBack() { setPosition(lastPosition); }
  void keepClosingCode(TextProps& top, const char16_t* at);

  bool m_inField = false;
  int32_t m_overflowDepth = 0;
};
