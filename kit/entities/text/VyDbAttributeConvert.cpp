// The conversions between the single-line text of an attribute ("%%U"/"%%O" toggles) and the
// contents of its multiline text (format codes), and the width code kept in step with the width
// factor.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "kit/entities/text/VyDbAttribute.h"
#include "kit/runtime/VyString.h"

namespace {

std::u16string attrConvWide(const VyString& s) {
  return std::u16string(s.c_str(), size_t(s.length()));
}

VyString attrConvNarrowBack(const std::u16string& s) {
  return VyString(s.c_str(), int32_t(s.size()));
}

bool attrConvIsArgumentCode(char16_t c) {
  switch (c) {
  case u'A':
  case u'a':
  case u'C':
  case u'c':
  case u'F':
  case u'f':
  case u'H':
  case u'h':
  case u'Q':
  case u'q':
  case u'T':
  case u't':
  case u'W':
  case u'w':
  // The paragraph code carries its settings up to the ";" as well.
  case u'p':
    return true;
  default:
    return false;
  }
}

bool attrConvIsStackSeparator(char16_t c) {
  return c == u'^' || c == u'#' || c == u'/' || c == u'~';
}

// The toggles of a single-line text as the multiline groups and codes ask for them, and as the
// line written so far shows them. Toggles are written only in front of visible characters, so
// that a line never carries a toggle pair with nothing between.
struct AttrConvToggleState {
  bool underline = false;
  bool overline = false;
};

class AttrConvToSingleLine {
public:
  AttrConvToSingleLine(const std::u16string& in, bool keepParagraphs, bool fieldMode)
      : m_in(in), m_keepParagraphs(keepParagraphs), m_fieldMode(fieldMode) {}

  std::u16string run() {
    const size_t n = m_in.size();
    size_t i = 0;
    // Every branch moves i forward, so the scan ends with the text.
    while (i < n) {
      const char16_t c = m_in[i];
      if (c == u'{') {
        m_stack.push_back(m_want);
        ++i;
        continue;
      }
      if (c == u'}') {
        closeGroup(i + 1 == n);
        ++i;
        continue;
      }
      if (c == u'%') {
        const bool fieldStart = i + 1 < n && m_in[i + 1] == u'<';
        const bool afterFieldEnd = i > 0 && m_in[i - 1] == u'>';
        visible(fieldStart || afterFieldEnd ? u"%" : u"%%%");
        ++i;
        continue;
      }
      if (c != u'\\' || i + 1 == n) {
        visible(std::u16string(1, c));
        ++i;
        continue;
      }
      i = backslash(i);
    }
    return m_out;
  }

private:
  // Writes the toggles the wanted state needs, then the characters.
  void visible(const std::u16string& chars) {
    sync();
    m_out += chars;
  }
  void sync() {
    if (m_want.underline != m_shown.underline) {
      m_out += u"%%U";
      m_shown.underline = m_want.underline;
    }
    if (m_want.overline != m_shown.overline) {
      m_out += u"%%O";
      m_shown.overline = m_want.overline;
    }
  }
  void closeGroup(bool last) {
    if (!m_stack.empty()) {
      m_want = m_stack.back();
      m_stack.pop_back();
    } else {
      m_want = AttrConvToggleState();
    }
    // Field codes are split at group ends: the toggles are closed right there.
    if (m_fieldMode)
      sync();
    if (m_inStack) {
      m_inStack = false;
      if (!last)
        paragraph();
    }
  }
  void paragraph() {
    m_out += u"\\P";
    // A new line of single-line text starts without toggles; they come back with its first
    // visible character.
    m_shown = AttrConvToggleState();
  }
  // Handles the backslash at i (a character follows); answers the next position.
  size_t backslash(size_t i) {
    const size_t n = m_in.size();
    const char16_t d = m_in[i + 1];
    switch (d) {
    case u'L':
      m_want.underline = true;
      return i + 2;
    case u'l':
      m_want.underline = false;
      return i + 2;
    case u'O':
      m_want.overline = true;
      return i + 2;
    case u'o':
      m_want.overline = false;
      return i + 2;
    case u'K':
    case u'k':
      // Strike-through has no single-line form.
      return i + 2;
    case u'\\':
    case u'{':
    case u'}':
      visible(std::u16string(1, d));
      return i + 2;
    case u'P':
      if (m_fieldMode)
        break;
      if (m_keepParagraphs)
        paragraph();
      return i + 2;
    case u'S':
      if (i + 2 < n)
        return stacked(i + 2);
      break;
    default:
      if (attrConvIsArgumentCode(d))
        return skipArgument(i + 2);
      break;
    }
    // Any other sequence: the backslash is kept and the next character is read on its own.
    visible(u"\\");
    return i + 1;
  }
  // The stacked text after "\S": numerator and denominator on lines of their own.
  size_t stacked(size_t i) {
    const size_t n = m_in.size();
    paragraph();
    m_inStack = true;
    for (; i < n; ++i) {
      const char16_t c = m_in[i];
      if (c == u'}')
        return i; // the group end finishes the stack
      if (c == u';') {
        if (i + 1 < n && m_in[i + 1] == u'}')
          return i + 1;
        // A stack without group ends at its ";".
        m_inStack = false;
        if (i + 1 < n)
          paragraph();
        return i + 1;
      }
      if (attrConvIsStackSeparator(c))
        paragraph();
      else
        visible(std::u16string(1, c));
    }
    return i;
  }
  // Drops a code's argument up to and including its ";"; a "}" met first ends the skip.
  size_t skipArgument(size_t i) {
    const size_t n = m_in.size();
    for (; i < n; ++i) {
      if (m_in[i] == u';')
        return i + 1;
      if (m_in[i] == u'}')
        return i;
    }
    return i;
  }

  const std::u16string& m_in;
  const bool m_keepParagraphs;
  const bool m_fieldMode;
  std::u16string m_out;
  AttrConvToggleState m_want;
  AttrConvToggleState m_shown;
  bool m_inStack = false;
  // The states to go back to at each group end; the vector grows with the text only.
  std::vector<AttrConvToggleState> m_stack;
};

} // namespace

VyString vyDbAttributeTextToMTextContents(const VyString& text) {
  const std::u16string in = attrConvWide(text);
  std::u16string out;
  out.reserve(in.size() + 8);
  bool underline = false;
  bool overline = false;
  bool groupOpen = false;
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    if (in[i] == u'%' && i + 2 < n && in[i + 1] == u'%' &&
        (in[i + 2] == u'U' || in[i + 2] == u'O')) {
      const bool isUnderline = in[i + 2] == u'U';
      bool& toggle = isUnderline ? underline : overline;
      toggle = !toggle;
      if (!underline && !overline) {
        // Closing the group ends both toggles at once.
        out += u'}';
        groupOpen = false;
      } else {
        if (!groupOpen) {
          out += u'{';
          groupOpen = true;
        }
        out += isUnderline ? (toggle ? u"\\L" : u"\\l") : (toggle ? u"\\O" : u"\\o");
      }
      i += 3;
      continue;
    }
    out += in[i];
    ++i;
  }
  if (groupOpen)
    out += u'}';
  return attrConvNarrowBack(out);
}

VyString vyDbAttributeMTextContentsToText(const VyString& contents, bool keepParagraphs,
                                          bool fieldMode) {
  const std::u16string in = attrConvWide(contents);
  AttrConvToSingleLine conv(in, keepParagraphs, fieldMode);
  return attrConvNarrowBack(conv.run());
}

VyString vyDbAttributeSyncWidthCode(const VyString& contents, double widthFactor, bool& changed) {
  std::u16string s = attrConvWide(contents);
  changed = false;
  if (s.size() >= 2 && s[0] == u'\\' && s[1] == u'W') {
    const size_t end = s.find(u';', 2);
    if (end != std::u16string::npos) {
      s.erase(0, end + 1);
      changed = true;
    }
  }
  if (std::isfinite(widthFactor) && std::fabs(widthFactor - 1.0) > 1e-10) {
    char digits[64];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof(digits), widthFactor, std::chars_format::fixed, 5);
    if (r.ec == std::errc()) {
      std::u16string code = u"\\W";
      for (const char* p = digits; p != r.ptr; ++p)
        code += char16_t(static_cast<unsigned char>(*p));
      code += u';';
      s.insert(0, code);
      changed = true;
    }
  }
  if (!changed)
    return contents;
  return attrConvNarrowBack(s);
}

int32_t vyDbAttributeAttachmentFor(int32_t horizontalMode, int32_t verticalMode) {
  if (horizontalMode < 0 || horizontalMode > 2)
    return 1;
  switch (verticalMode) {
  case 1:
    return 7 + horizontalMode;
  case 2:
    return 4 + horizontalMode;
  case 3:
    return 1 + horizontalMode;
  default:
    return 1;
  }
}

VyString vyDbAttributeFlattenMTextContents(const VyString& contents) {
  const std::u16string in = attrConvWide(contents);
  std::u16string out;
  out.reserve(in.size());
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    const char16_t c = in[i];
    if (c == u'\\' && i + 1 < n) {
      const char16_t d = in[i + 1];
      if (d == u'P' || d == u'L' || d == u'O' || d == u'l' || d == u'o') {
        i += 2;
        continue;
      }
      if (d == u'\\' || d == u'{' || d == u'}') {
        out += d;
        i += 2;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    if (c == u'{' || c == u'}') {
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  return attrConvNarrowBack(out);
}
