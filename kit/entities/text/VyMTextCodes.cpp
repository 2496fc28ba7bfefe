#include "kit/entities/text/VyMTextCodes.h"

#include <cmath>
#include <string>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/entities/text/VyDbMTextFragment.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFontCodePage.h"
#include "kit/entities/text/VyMTextParser.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr double kMTextCodesMinWidth = 1e-5;

VyString mtextCodesFixed5(double value) {
  VyString text;
  vyFormatDouble(text, value, 'f', 5, 0);
  return text;
}

bool mtextCodesIsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A font code ("\f" or "\F") starts at byte i, the backslash not being escaped itself.
bool mtextCodesIsFontCodeAt(const char* bytes, int32_t n, int32_t i) {
  return i + 1 < n && bytes[i] == '\\' && (bytes[i + 1] == 'f' || bytes[i + 1] == 'F');
}

// Steps over one character of narrow text in a code page: two bytes for a lead byte of a
// double-byte code page, else one.
int32_t mtextCodesCharSize(const char* bytes, int32_t n, int32_t i, VyCodePageId codePage) {
  if (i + 1 < n && vyIsDoubleByteCodePage(vyCodePageAlias(codePage)) &&
      vyIsLeadByte(static_cast<uint8_t>(bytes[i]), vyCodePageAlias(codePage)))
    return 2;
  return 1;
}

// The next font code at or after `from` (n when none). An escaped backslash ("\\") is skipped
// so that "\\f" is text.
int32_t mtextCodesNextFontCode(const char* bytes, int32_t n, int32_t from, VyCodePageId codePage) {
  int32_t i = from;
  while (i < n) {
    if (bytes[i] == '\\') {
      if (mtextCodesIsFontCodeAt(bytes, n, i))
        return i;
      i += (i + 1 < n) ? 2 : 1;
      continue;
    }
    i += mtextCodesCharSize(bytes, n, i, codePage);
  }
  return n;
}

void mtextCodesAppendWide(std::u16string& out, const char* bytes, int32_t n,
                          VyCodePageId codePage) {
  if (n <= 0)
    return;
  std::u16string chunk;
  vyMultiByteToWide(codePage, bytes, n, chunk);
  out += chunk;
}

void mtextCodesAppendNarrow(std::string& out, const char16_t* chars, int32_t n,
                            VyCodePageId codePage) {
  if (!chars || n <= 0)
    return;
  std::string chunk;
  vyWideToMultiByte(codePage, chars, n, chunk);
  out += chunk;
}

VyString mtextCodesWide(const std::u16string& text) {
  return VyString(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace

VyString vyTrimNumberText(const VyString& numberText) {
  if (numberText.find(u'.') < 0)
    return numberText;
  VyString text = numberText;
  text.trimRight(u'0');
  text.trimRight(u'.');
  text += u',';
  return text;
}

VyString vyMTextSpacesForWidth(double blankWidth, double distance) {
  if (!std::isfinite(blankWidth) || !std::isfinite(distance))
    return VyString();
  const double target = distance - blankWidth / 2.0;
  if (!(blankWidth > kMTextCodesMinWidth) || !(target > kMTextCodesMinWidth))
    return VyString();
  // The fewest blanks n with n x width >= target; at least one, and never more than the bound.
  double count = std::ceil(target / blankWidth);
  if (count < 1.0)
    count = 1.0;
  if (count > kVyMTextMaxFillBlanks)
    count = kVyMTextMaxFillBlanks;
  return VyString(static_cast<int32_t>(count), u' ');
}

VyString vyMTextSpacesForWidth(const VyGiTextStyle&, double, VyDbDatabase*) {
  // Measuring a blank needs the fragment measurement, which is not in this build.
  throw VyError(eNotImplementedYet);
}

VyString vyMTextIndentCode(const VyGiTextStyle& style, double blankWidth, double distance,
                           bool asBlanks) {
  if (!(blankWidth > kMTextCodesMinWidth) || !std::isfinite(blankWidth) || !std::isfinite(distance))
    return VyString();
  VyString code;
  if (!asBlanks) {
    code = u"\\pi";
    code += mtextCodesFixed5(distance);
    code += u';';
    return code;
  }
  const double c = distance / blankWidth;
  if (!(c >= 0.1))
    return VyString();
  TextProps withStyle;
  withStyle.style = style;
  code = u"{";
  code += withStyle.fontCode();
  code += u"\\W";
  if (c >= 10.0) {
    // Several blanks share the widening, which the reader limits to 10.
    double count = std::floor(c / 10.0) + 1.0;
    if (count > kVyMTextMaxFillBlanks)
      count = kVyMTextMaxFillBlanks;
    const int32_t n = static_cast<int32_t>(count);
    const double together = blankWidth * n;
    // The reader takes no factor above 10.
    const double factor = distance / together;
    code += mtextCodesFixed5(factor > 10.0 ? 10.0 : factor);
    code += u';';
    code += VyString(n, u' ');
  } else {
    code += mtextCodesFixed5(c);
    code += u"; ";
  }
  code += u'}';
  return code;
}

VyString vyMTextIndentCode(const VyGiTextStyle&, double, VyDbDatabase*, bool) {
  // Measuring a blank needs the fragment measurement, which is not in this build.
  throw VyError(eNotImplementedYet);
}

VyString vyMTextRelativeHeights(const VyString& contents, double referenceHeight) {
  if (!(referenceHeight > 0.0) || !std::isfinite(referenceHeight))
    return contents;
  VyMTextIterator reader(nullptr, contents, 0, nullptr, nullptr);
  VyString out;
  const char16_t* copied = reader.textBegin();
  while (!reader.atEnd()) {
    const char16_t ch = reader.nextChar();
    if (ch != u'\\')
      continue;
    const char16_t* codeStart = reader.lastPosition;
    const char16_t letter = reader.nextChar();
    if (letter != u'H' && letter != u'h')
      continue;
    const VyString number = reader.readNumberText();
    const int32_t n = number.length();
    if (n > 0 && (number.getAt(n - 1) == u'x' || number.getAt(n - 1) == u'X'))
      continue;
    const char16_t* begin = number.c_str();
    const char16_t* end = begin;
    const double value = vyStrtod(begin, &end);
    const double relative = value / referenceHeight;
    if (end == begin || !std::isfinite(relative))
      continue;
    out.appendChars(static_cast<int32_t>(codeStart - copied), copied);
    out += u"\\H";
    out += mtextCodesFixed5(relative);
    out += u"x;";
    copied = reader.position();
  }
  if (copied == reader.textBegin())
    return contents;
  out.appendChars(static_cast<int32_t>(reader.textEnd() - copied), copied);
  return out;
}

VyCodePageId vyCodePageFromFontCode(const char* text, int32_t avail) {
  if (!text)
    return 0;
  int32_t n = 0;
  while ((avail < 0 || n < avail) && text[n] != 0)
    ++n;
  int32_t i = 0;
  if (i < n && text[i] == '\\')
    ++i;
  if (i < n && (text[i] == 'f' || text[i] == 'F'))
    ++i;
  while (i < n && text[i] != ',' && text[i] != ';' && text[i] != '|')
    ++i;
  std::u16string bigFontName;
  if (i < n && text[i] == ',') {
    for (++i; i < n && text[i] != ';' && text[i] != '|'; ++i)
      if (text[i] != '\r' && text[i] != '\n')
        bigFontName += static_cast<char16_t>(static_cast<uint8_t>(text[i]));
  }
  if (i < n && text[i] == '|') {
    for (++i; i < n && text[i] != ';'; ++i) {
      if (text[i] != 'c')
        continue;
      uint32_t charset = 0;
      for (++i; i < n && mtextCodesIsDigit(text[i]); ++i)
        charset = (charset * 10u + static_cast<uint32_t>(text[i] - '0')) & 0xFFFFFFu;
      if (charset != 0) {
        const VyCodePageId codePage = vyFontCharsetToCodePage(charset);
        if (codePage != 0)
          return codePage;
      }
      break;
    }
  }
  if (bigFontName.empty())
    return 0;
  return vyCodePageForBigFont(mtextCodesWide(bigFontName));
}

VyString vyMTextToUnicode(const VyString& contents, VyCodePageId codePage,
                          const VyString& bigFontFileName, bool hasTypeface) {
  const char* bytes = contents.ansiChars();
  const int32_t n = contents.ansiLength();
  if (n <= 0)
    return contents;
  const int32_t firstFontCode = mtextCodesNextFontCode(bytes, n, 0, codePage);
  if (firstFontCode >= n) {
    const std::string narrow(bytes, static_cast<size_t>(n));
    if (narrow.find("\\U+") != std::string::npos || narrow.find("\\M+") != std::string::npos)
      return contents;
    if (bigFontFileName.isEmpty() || hasTypeface)
      return contents;
    const VyCodePageId bigFontCodePage = vyCodePageForBigFont(bigFontFileName);
    if (bigFontCodePage == 0 || bigFontCodePage == codePage)
      return contents;
    std::u16string wide;
    vyMultiByteToWide(bigFontCodePage, bytes, n, wide);
    // The round trip goes through the configured ANSI code page, the same on every machine.
    std::string again;
    vyWideToMultiByte(vyAnsiCodePage(), wide.data(), static_cast<int32_t>(wide.size()), again);
    if (again == narrow)
      return mtextCodesWide(wide);
    return contents;
  }

  std::u16string out;
  mtextCodesAppendWide(out, bytes, firstFontCode, codePage);
  int32_t pos = firstFontCode;
  while (pos < n) {
    // A chunk: the font code and what follows up to its group's "}" or the next font code.
    const VyCodePageId found = vyCodePageFromFontCode(bytes + pos, n - pos);
    const VyCodePageId chunkCodePage = found != 0 ? found : codePage;
    const int32_t nextFontCode = mtextCodesNextFontCode(bytes, n, pos + 2, chunkCodePage);
    int32_t end = pos + 2;
    while (end < nextFontCode && bytes[end] != '}')
      end += (bytes[end] == '\\' && end + 1 < nextFontCode)
                 ? 2
                 : mtextCodesCharSize(bytes, n, end, chunkCodePage);
    if (end < nextFontCode)
      ++end; // the "}" belongs to the chunk
    if (end > nextFontCode)
      end = nextFontCode;
    mtextCodesAppendWide(out, bytes + pos, end - pos, chunkCodePage);
    // Text after the group and before the next font code is in the drawing's code page.
    if (end < nextFontCode)
      mtextCodesAppendWide(out, bytes + end, nextFontCode - end, codePage);
    pos = nextFontCode;
  }
  return mtextCodesWide(out);
}

VyAnsiString vyMTextToCodePage(const VyString& contents, VyCodePageId codePage,
                               const VyString& bigFontFileName) {
  if (contents.isEmpty())
    return VyAnsiString();
  const VyCodePageId a = codePage;
  TextProps initial;
  initial.style.setBigFontFileName(bigFontFileName);
  initial.style.setVertical(false);
  VyMTextFragmentList fragments;
  VyMTextBraceStack braces;
  braces.push_back(initial);
  VyMTextParagraphFormatArray formats;
  VyMTextIterator parser(nullptr, contents, a, nullptr, nullptr);
  parser.setRaw(true);
  parser.conversionMode = true;
  parser.recognizeFields = false;
  parser.splitEastAsian = true;
  parser.parse(fragments, braces, formats, false);

  std::string out;
  for (const TextProps& fragment : fragments) {
    const bool hasBigFont = !fragment.style.bigFontFileName().isEmpty();
    const char16_t* rawBegin = fragment.rawStart;
    const char16_t* rawEnd = rawBegin ? rawBegin + fragment.rawLength : nullptr;
    if (fragment.textStart && fragment.textLength > 0) {
      const char16_t* textBegin = fragment.textStart;
      const char16_t* textEnd = textBegin + fragment.textLength;
      const bool inRaw = rawBegin && textBegin >= rawBegin && textEnd <= rawEnd;
      const VyCodePageId codesPage = hasBigFont ? a : kVyCodePageUndefined;
      if (inRaw)
        mtextCodesAppendNarrow(out, rawBegin, static_cast<int32_t>(textBegin - rawBegin),
                               codesPage);
      VyCodePageId textPage = a;
      if (hasBigFont) {
        if (fragment.codePage != 0 && fragment.codePage != a) {
          textPage = fragment.codePage;
        } else {
          const VyCodePageId bigFontPage = vyCodePageForBigFont(fragment.style.bigFontFileName());
          textPage = bigFontPage != 0 ? bigFontPage : a;
        }
      } else if (fragment.codePage != 0 && fragment.codePage != a) {
        textPage = fragment.codePage;
      }
      // Characters written as "\U+XXXX" in the contents are real characters here.
      std::u16string decoded;
      if (vyDecodeUnicodeEscapes(textBegin, fragment.textLength, decoded))
        mtextCodesAppendNarrow(out, decoded.data(), static_cast<int32_t>(decoded.size()), textPage);
      else
        mtextCodesAppendNarrow(out, textBegin, fragment.textLength, textPage);
      if (inRaw)
        mtextCodesAppendNarrow(out, textEnd, static_cast<int32_t>(rawEnd - textEnd), codesPage);
    } else if (rawBegin && fragment.rawLength > 0) {
      mtextCodesAppendNarrow(out, rawBegin, fragment.rawLength, a);
    }
  }
  return VyAnsiString(out.data(), static_cast<int32_t>(out.size()), a);
}

namespace {

// The text style the conversions use: the record of the id, or the first text style of the
// drawing when the id names none.
VySmartPtr<VyDbTextStyleTableRecord> mtextCodesOpenStyle(const VyDbObjectId& styleId,
                                                         VyDbDatabase* database) {
  if (!styleId.isNull()) {
    VySmartPtr<VyDbObject> object;
    const VyResult result = styleId.openObjectCore(object, kVyDbForRead);
    if (result != eOk && result != eNotThatKindOfClass)
      throw VyError(result);
    if (VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(object.get()))
      return VySmartPtr<VyDbTextStyleTableRecord>(record);
  }
  if (!database)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> tableObject = database->textStyleTableId().safeOpenObject(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
  if (!table)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator();
  if (it->done())
    return VySmartPtr<VyDbTextStyleTableRecord>();
  VySmartPtr<VyDbSymbolTableRecord> first = it->openRecord(kVyDbForRead);
  return VySmartPtr<VyDbTextStyleTableRecord>(VyDbTextStyleTableRecord::cast(first.get()));
}

} // namespace

VyString vyMTextToUnicode(const VyDbObjectId& styleId, const VyString& contents,
                          VyDbDatabase* database) {
  if (!database)
    throw VyError(eNoDatabase);
  const VyCodePageId codePage = database->getDWGCODEPAGE();
  if (contents.isEmpty())
    return contents;
  VyString bigFontFileName;
  bool hasTypeface = false;
  if (VySmartPtr<VyDbTextStyleTableRecord> style = mtextCodesOpenStyle(styleId, database)) {
    bigFontFileName = style->bigFontFileName();
    VyString typeface;
    bool bold = false;
    bool italic = false;
    int32_t charset = 0;
    int32_t pitch = 0;
    style->font(typeface, bold, italic, charset, pitch);
    hasTypeface = !typeface.isEmpty();
  }
  return vyMTextToUnicode(contents, codePage, bigFontFileName, hasTypeface);
}

VyAnsiString vyMTextToCodePage(const VyString& contents, VyDbDatabase* database,
                               const VyDbObjectId& styleId) {
  if (contents.isEmpty())
    return VyAnsiString();
  if (!database)
    throw VyError(eNoDatabase);
  VyString bigFontFileName;
  if (VySmartPtr<VyDbTextStyleTableRecord> style = mtextCodesOpenStyle(styleId, database))
    bigFontFileName = style->bigFontFileName();
  return vyMTextToCodePage(contents, database->getDWGCODEPAGE(), bigFontFileName);
}
