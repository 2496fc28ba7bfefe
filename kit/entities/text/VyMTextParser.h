#pragma once
// The formatting-code parser of the text layout engine: turns a text with multiline text codes
// (or a plain single-line text, word by word) into fragments, and the character iterator under
// it, which decodes "\U+XXXX" and "\M+nXXXX" escapes and, when asked, "%%" codes.
#include <cstdint>
#include <deque>
#include <list>

#include "VyCodePage.h"
#include "VyDbMTextFragment.h"
#include "VyString.h"

class VyDbDatabase;
class VyFont;

using VyMTextFragmentList = std::list<TextProps>;
// Deepest nesting of "{" groups the brace stack holds; deeper groups are counted only.
constexpr size_t kVyMTextMaxBraceDepth = 256;
using VyMTextBraceStack = std::deque<TextProps>;

// Walks a wide text one character at a time. The text is shared, not copied; positions handed
// out point into it.
class VyTextIterator {
public:
  // `length` -1: the text ends at its first zero unit. `raw` true: "%%" codes are not
  // interpreted.
  VyTextIterator(const VyString& text, int32_t length, bool raw, VyCodePageId codePage,
                 VyFont* font, VyFont* bigFont);
  virtual ~VyTextIterator();
  VyTextIterator(const VyTextIterator&) = delete;
  VyTextIterator& operator=(const VyTextIterator&) = delete;

  // The next source unit without any interpretation; 0 at the end.
  virtual char16_t nextChar();
  // The next character with "\U+", "\M+" (and, unless raw, "%%") decoded; 0 at the end.
  char16_t nextInterpreted();
  // The character read last (reads one when none was read).
  char16_t currentChar();

  const char16_t* textBegin() const { return m_begin; }
  const char16_t* textEnd() const { return m_end; }
  const char16_t* position() const { return m_pos; }
  // `p` must lie within the text.
  void setPosition(const char16_t* p);
  bool atEnd() const { return m_pos >= m_end; }
  // The unit at an offset from the current position, 0 outside the text.
  char16_t peek(int32_t offset = 0) const;

  void setRaw(bool raw) { m_raw = raw; }
  bool isRaw() const { return m_raw; }
  bool isEastAsian() const { return m_eastAsian; }
  VyCodePageId codePage() const { return m_codePage; }
  void setCodePage(VyCodePageId codePage) { m_codePage = codePage; }
  VyFont* font() const { return m_font; }
  VyFont* bigFont() const { return m_bigFont; }
  void setFont(VyFont* font) { m_font = font; }
  void setBigFont(VyFont* bigFont) { m_bigFont = bigFont; }
  // "%%u", "%%o" and "%%k" toggle these while "%%" codes are interpreted.
  bool underlineOn() const { return m_underline; }
  bool overlineOn() const { return m_overline; }
  bool strikeOn() const { return m_strike; }

  // The characters' East-Asian ranges (not the ideographic space U+3000).
  static bool isEastAsianChar(char16_t ch);

protected:
  VyString m_text;
  const char16_t* m_begin = nullptr;
  const char16_t* m_end = nullptr;
  const char16_t* m_pos = nullptr;
  VyCodePageId m_codePage = 0;
  VyFont* m_font = nullptr;
  VyFont* m_bigFont = nullptr;
  char16_t m_current = 0;
  bool m_hasCurrent = false;
  bool m_raw = true;
  bool m_eastAsian = false;
  bool m_underline = false;
  bool m_overline = false;
  bool m_strike = false;
};

class VyMTextIterator : public VyTextIterator {
public:
  VyMTextIterator(VyDbDatabase* database, const VyString& text, VyCodePageId codePage, VyFont* font,
                  VyFont* bigFont);
  ~VyMTextIterator() override;

  char16_t nextChar() override;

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

  bool m_inField = false;
  int32_t m_overflowDepth = 0;
};
