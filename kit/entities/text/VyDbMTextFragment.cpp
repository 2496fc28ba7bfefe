#include "kit/entities/text/VyDbMTextFragment.h"

#include <cmath>

#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyError.h"
#include "kit/entities/text/VyMTextCodes.h"

namespace {

constexpr double kMTextFragmentTol = 1e-10;
constexpr double kMTextFragmentPi = 3.14159265358979323846;

bool mtextFragmentNear(double a, double b) { return std::fabs(a - b) <= kMTextFragmentTol; }

VyString mtextFragmentFixed5(double value) {
  VyString text;
  vyFormatDouble(text, value, 'f', 5, 0);
  return text;
}

// Characters written as text: the code characters are escaped so that they read back as text.
void mtextFragmentAppendEscaped(VyString& out, const char16_t* chars, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    char16_t ch = chars[i];
    if (ch == u'\\' || ch == u'{' || ch == u'}')
      out += u'\\';
    out += ch;
  }
}

void mtextFragmentAppendInt(VyString& out, int64_t value) {
  VyString number;
  number.format(u"%lld", static_cast<long long>(value));
  out += number;
}

} // namespace

TextProps::TextProps() { color.setRGB(0, 0, 0); }

VyString TextProps::chars() const {
  if (!textStart || textLength <= 0)
    return VyString();
  return VyString(textStart, textLength);
}

VyString TextProps::rawChars() const {
  if (!rawStart || rawLength <= 0)
    return VyString();
  return VyString(rawStart, rawLength);
}

bool TextProps::isSameFormat(const TextProps& other, bool compareStyleFlags) const {
  if (isStackTop || isStackBottom || other.isStackTop || other.isStackBottom)
    return false;
  if (color != other.color || alignment != other.alignment)
    return false;
  if (compareStyleFlags) {
    if (style.isUnderlined() != other.style.isUnderlined() ||
        style.isOverlined() != other.style.isOverlined() ||
        style.isStrikethrough() != other.style.isStrikethrough())
      return false;
  } else if (hasUnderlineSegment != other.hasUnderlineSegment ||
             hasOverlineSegment != other.hasOverlineSegment ||
             hasStrikeSegment != other.hasStrikeSegment) {
    return false;
  }
  if (!mtextFragmentNear(style.obliquingAngle(), other.style.obliquingAngle()) ||
      !mtextFragmentNear(style.tracking(), other.style.tracking()) ||
      !mtextFragmentNear(style.xScale(), other.style.xScale()) ||
      !mtextFragmentNear(style.textSize(), other.style.textSize()))
    return false;
  if (style.font() != other.style.font() || style.bigFont() != other.style.bigFont())
    return false;
  return style.typeface().compare(other.style.typeface()) == 0 &&
         style.fileName().compare(other.style.fileName()) == 0;
}

VyString TextProps::fontCode() const {
  VyString name = style.typeface();
  if (name.isEmpty())
    name = style.fileName();
  if (name.isEmpty())
    return VyString();
  VyString code;
  if (style.isShxFont()) {
    code = u"\\F";
    code += name;
    code += u';';
    return code;
  }
  VyString typeface;
  bool bold = false;
  bool italic = false;
  int charset = 0;
  int pitchAndFamily = 0;
  style.ttfDescriptor(typeface, bold, italic, charset, pitchAndFamily);
  code.format(u"\\f%ls|b%d|i%d|c%d|p%d;", name.c_str(), bold ? 1 : 0, italic ? 1 : 0, charset,
              pitchAndFamily);
  return code;
}

VyString TextProps::formatChangeCodes(const TextProps& previous) const {
  VyString codes;
  if (alignment != previous.alignment) {
    codes += u"\\A";
    mtextFragmentAppendInt(codes, alignment);
    codes += u';';
  }
  if (style.font() != previous.style.font() || style.bigFont() != previous.style.bigFont())
    codes += fontCode();
  const double size = style.textSize();
  const double previousSize = previous.style.textSize();
  if (!mtextFragmentNear(size, previousSize)) {
    // A ratio needs a previous size to divide by; without one the size is written as it is.
    if (previousSize > kMTextFragmentTol) {
      codes += u"\\H";
      codes += mtextFragmentFixed5(size / previousSize);
      codes += u"x;";
    } else {
      codes += u"\\H";
      codes += mtextFragmentFixed5(size);
      codes += u';';
    }
  }
  if (!mtextFragmentNear(style.obliquingAngle(), previous.style.obliquingAngle())) {
    codes += u"\\Q";
    codes += mtextFragmentFixed5(style.obliquingAngle() / kMTextFragmentPi * 180.0);
    codes += u';';
  }
  if (!mtextFragmentNear(style.xScale(), previous.style.xScale())) {
    codes += u"\\W";
    codes += mtextFragmentFixed5(style.xScale() / previous.style.xScale());
    codes += u"x;";
  }
  if (!mtextFragmentNear(style.tracking(), previous.style.tracking())) {
    codes += u"\\T";
    codes += mtextFragmentFixed5(style.tracking());
    codes += u';';
  }
  const bool underline = style.isUnderlined() || hasUnderlineSegment;
  if (underline != previous.style.isUnderlined())
    codes += underline ? u"\\L" : u"\\l";
  const bool overline = style.isOverlined() || hasOverlineSegment;
  if (overline != previous.style.isOverlined())
    codes += overline ? u"\\O" : u"\\o";
  const bool strike = style.isStrikethrough() || hasStrikeSegment;
  if (strike != previous.style.isStrikethrough())
    codes += strike ? u"\\K" : u"\\k";
  if (color != previous.color) {
    if (color.isByACI()) {
      codes += u"\\C";
      mtextFragmentAppendInt(codes, color.colorIndex());
      codes += u';';
    } else if (color.isByColor()) {
      codes += u"\\c";
      mtextFragmentAppendInt(codes, int64_t(color.red()) + 256 * int64_t(color.green()) +
                                        65536 * int64_t(color.blue()));
      codes += u';';
    }
  }
  return codes;
}

VyString TextProps::toCodes(const TextProps*& openGroup, const TextProps& previous) const {
  VyString out;
  if (openGroup) {
    // Decorations count as the codes write them: style flag or segment.
    const bool sameDecorations =
        (style.isUnderlined() || hasUnderlineSegment) ==
            (openGroup->style.isUnderlined() || openGroup->hasUnderlineSegment) &&
        (style.isOverlined() || hasOverlineSegment) ==
            (openGroup->style.isOverlined() || openGroup->hasOverlineSegment) &&
        (style.isStrikethrough() || hasStrikeSegment) ==
            (openGroup->style.isStrikethrough() || openGroup->hasStrikeSegment);
    if (sameDecorations && isSameFormat(*openGroup, false)) {
      if (textStart)
        mtextFragmentAppendEscaped(out, textStart, textLength);
      return out;
    }
    out += u'}';
    openGroup = nullptr;
  }
  VyString codes = formatChangeCodes(previous);
  if (!codes.isEmpty()) {
    out += u'{';
    out += codes;
    openGroup = this;
  }
  if (textStart)
    mtextFragmentAppendEscaped(out, textStart, textLength);
  return out;
}

VyMTextParagraphFormat& VyMTextParagraphFormatArray::last() {
  if (m_formats.isEmpty())
    throw VyError(eInvalidIndex);
  return m_formats.at(m_formats.length() - 1);
}

const VyMTextParagraphFormat& VyMTextParagraphFormatArray::at(int32_t index) const {
  if (index < 0)
    throw VyError(eInvalidIndex);
  return m_formats.at(static_cast<uint32_t>(index));
}

VyMTextParagraphFormat& VyMTextParagraphFormatArray::at(int32_t index) {
  if (index < 0)
    throw VyError(eInvalidIndex);
  return m_formats.at(static_cast<uint32_t>(index));
}

namespace {

// "%f" of the value, trimmed of trailing zeros and point, with "," appended.
void mtextFragmentAppendTrimmed(VyString& out, double value) {
  VyString text;
  vyFormatDouble(text, value, 'f', 6, 0);
  if (text.find(u'.') < 0)
    text += u',';
  out += vyTrimNumberText(text);
}

} // namespace

VyString VyMTextParagraphFormat::toCodes(bool absoluteForm) const {
  // The relative form counts in text sizes; a format made without a size counts in drawing units.
  double unit = defaultTabInterval / 4.0;
  if (!(unit > kMTextFragmentTol) || !std::isfinite(unit))
    unit = 1.0;
  const double scale = absoluteForm ? 1.0 : unit;
  VyString code = absoluteForm ? u"\\p" : u"\\px";
  if (hasIndents || !mtextFragmentNear(firstIndent, 0.0)) {
    code += u'i';
    mtextFragmentAppendTrimmed(code, firstIndent / scale);
  }
  if (hasIndents || !mtextFragmentNear(leftIndent, 0.0)) {
    code += u'l';
    mtextFragmentAppendTrimmed(code, leftIndent / scale);
  }
  if (!absoluteForm) {
    if (!mtextFragmentNear(rightIndent, 0.0)) {
      code += u'r';
      mtextFragmentAppendTrimmed(code, rightIndent / unit);
    }
    if (hasSpaceBefore) {
      code += u'b';
      mtextFragmentAppendTrimmed(code, spaceBefore / unit);
    }
    if (hasSpaceAfter) {
      code += u'a';
      mtextFragmentAppendTrimmed(code, spaceAfter / unit);
    }
    if (hasLineSpacing) {
      static const char16_t kSpacingLetters[] = u"*eam";
      code += u's';
      code +=
          (lineSpacingKind >= 0 && lineSpacingKind <= 3) ? kSpacingLetters[lineSpacingKind] : u'*';
      mtextFragmentAppendTrimmed(code, lineSpacingFactor);
    }
    if (hasAlignment) {
      static const char16_t kAlignLetters[] = u"*lcrjd";
      code += u'q';
      code += (alignmentKind >= 0 && alignmentKind <= 5) ? kAlignLetters[alignmentKind] : u'*';
      code += u',';
    }
  }
  if (!tabStops.isEmpty()) {
    code += u't';
    for (uint32_t i = 0; i < tabStops.length(); ++i)
      mtextFragmentAppendTrimmed(code, tabStops.at(i).position / scale);
  }
  if (code.length() < 4)
    return VyString();
  code.setAt(code.length() - 1, u';');
  return code;
}

VyString vyMTextDegreeSign() { return VyString(1, char16_t(0x00B0)); }
VyString vyMTextPlusMinusSign() { return VyString(1, char16_t(0x00B1)); }
