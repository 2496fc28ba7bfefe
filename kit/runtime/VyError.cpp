#include "kit/runtime/VyError.h"

#include <charconv>
#include <cstring>
#include <string>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

// Widths and precisions beyond this are clamped: a format can ask for a lot of padding, but an
// error message never needs more than this.
constexpr int kVyErrFmtMaxWidth = 4096;

// The current ANSI code page, by its id.
constexpr VyCodePageId kVyErrFmtAnsiCodePage = static_cast<VyCodePageId>(46);

void vyErrFmtAppendNarrow(std::u16string& out, const char* text, size_t n) {
  if (n == 0)
    return;
  bool ascii = true;
  for (size_t i = 0; i < n && ascii; ++i)
    ascii = static_cast<unsigned char>(text[i]) < 0x80;
  if (ascii) {
    for (size_t i = 0; i < n; ++i)
      out.push_back(static_cast<char16_t>(text[i]));
    return;
  }
  VyString decoded(text, static_cast<int>(n), kVyErrFmtAnsiCodePage);
  out.append(decoded.wideChars(), static_cast<size_t>(decoded.length()));
}

void vyErrFmtAppendLiteral(std::u16string& out, const char* text, size_t n) {
  vyErrFmtAppendNarrow(out, text, n);
}
void vyErrFmtAppendLiteral(std::u16string& out, const char16_t* text, size_t n) {
  out.append(text, n);
}

size_t vyErrFmtWideLength(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n])
    ++n;
  return n;
}

// Appends a string argument, at most `limit` units (for a narrow argument: bytes before decoding).
void vyErrFmtAppendStringArg(std::u16string& out, const VyErrorFormatArg& arg, size_t limit) {
  switch (arg.kind) {
  case VyErrorFormatArg::kNarrow:
    if (!arg.narrow)
      out.append(u"(null)");
    else
      vyErrFmtAppendNarrow(out, arg.narrow, strnlen(arg.narrow, limit));
    return;
  case VyErrorFormatArg::kWide:
    if (!arg.wide)
      out.append(u"(null)");
    else
      out.append(arg.wide, vyErrFmtWideLength(arg.wide, limit));
    return;
  case VyErrorFormatArg::kString: {
    const char16_t* text = arg.str->wideChars();
    size_t n = static_cast<size_t>(arg.str->length());
    out.append(text, n < limit ? n : limit);
    return;
  }
  case VyErrorFormatArg::kAnsiString: {
    VyString wide(*arg.ansi);
    size_t n = static_cast<size_t>(wide.length());
    out.append(wide.wideChars(), n < limit ? n : limit);
    return;
  }
  default:
    return;
  }
}

bool vyErrFmtIsText(const VyErrorFormatArg& arg) {
  return arg.kind == VyErrorFormatArg::kNarrow || arg.kind == VyErrorFormatArg::kWide ||
         arg.kind == VyErrorFormatArg::kString || arg.kind == VyErrorFormatArg::kAnsiString;
}

struct VyErrFmtSpec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  bool wide = false; // l, w or C/S: the character or string argument is wide
  bool bits64 = false;
  char conv = 0;
};

void vyErrFmtAppendAscii(std::u16string& out, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    out.push_back(static_cast<char16_t>(text[i]));
}

// Pads a finished piece to the field width. Zero padding goes after a sign or radix prefix.
void vyErrFmtPad(std::u16string& out, const std::u16string& piece, const VyErrFmtSpec& spec,
                 bool zeroPadAllowed, size_t prefixLength) {
  size_t width = static_cast<size_t>(spec.width);
  if (piece.size() >= width) {
    out += piece;
    return;
  }
  size_t pad = width - piece.size();
  if (spec.left) {
    out += piece;
    out.append(pad, u' ');
  } else if (spec.zero && zeroPadAllowed) {
    out.append(piece, 0, prefixLength);
    out.append(pad, u'0');
    out.append(piece, prefixLength, std::u16string::npos);
  } else {
    out.append(pad, u' ');
    out += piece;
  }
}

void vyErrFmtInteger(std::u16string& out, const VyErrorFormatArg& arg, const VyErrFmtSpec& spec) {
  char conv = spec.conv;
  bool isSigned = conv == 'd' || conv == 'i';
  bool negative = false;
  uint64_t magnitude = 0;
  if (arg.kind == VyErrorFormatArg::kSigned) {
    if (isSigned) {
      negative = arg.i < 0;
      magnitude = negative ? 0 - static_cast<uint64_t>(arg.i) : static_cast<uint64_t>(arg.i);
    } else {
      magnitude = static_cast<uint64_t>(arg.i);
      // A negative 32-bit value shown unsigned keeps its 32-bit pattern (as in "%08X" of a code).
      if (!spec.bits64 && arg.i < 0 && arg.i >= INT32_MIN)
        magnitude &= 0xFFFFFFFFu;
    }
  } else if (arg.kind == VyErrorFormatArg::kPointer) {
    magnitude = reinterpret_cast<uintptr_t>(arg.ptr);
  } else {
    magnitude = arg.u;
  }
  int base = 10;
  if (conv == 'x' || conv == 'X' || conv == 'p')
    base = 16;
  else if (conv == 'o')
    base = 8;

  char digits[72];
  auto res = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
  size_t nDigits = static_cast<size_t>(res.ptr - digits);
  if (conv == 'X' || conv == 'p')
    for (size_t i = 0; i < nDigits; ++i)
      if (digits[i] >= 'a' && digits[i] <= 'f')
        digits[i] = static_cast<char>(digits[i] - 'a' + 'A');

  std::u16string piece;
  if (negative)
    piece.push_back(u'-');
  else if (isSigned && spec.plus)
    piece.push_back(u'+');
  else if (isSigned && spec.space)
    piece.push_back(u' ');
  if (spec.alt && magnitude != 0 && (conv == 'x' || conv == 'X'))
    piece.append(conv == 'x' ? u"0x" : u"0X");
  size_t prefixLength = piece.size();

  size_t minDigits = conv == 'p' ? 2 * sizeof(void*) : 1;
  if (spec.precision >= 0)
    minDigits = static_cast<size_t>(spec.precision);
  if (spec.alt && conv == 'o' && digits[0] != '0' && minDigits <= nDigits)
    minDigits = nDigits + 1;
  if (magnitude == 0 && spec.precision == 0)
    nDigits = 0; // "%.0d" of zero prints no digit
  if (minDigits > nDigits)
    piece.append(minDigits - nDigits, u'0');
  vyErrFmtAppendAscii(piece, digits, nDigits);
  vyErrFmtPad(out, piece, spec, spec.precision < 0, prefixLength);
}

void vyErrFmtDouble(std::u16string& out, double value, const VyErrFmtSpec& spec) {
  char conv = spec.conv;
  bool upper = conv == 'E' || conv == 'F' || conv == 'G' || conv == 'A';
  char lower = static_cast<char>(upper ? conv - 'A' + 'a' : conv);
  std::chars_format fmt = std::chars_format::general;
  if (lower == 'e')
    fmt = std::chars_format::scientific;
  else if (lower == 'f')
    fmt = std::chars_format::fixed;
  else if (lower == 'a')
    fmt = std::chars_format::hex;
  int precision = spec.precision < 0 ? 6 : spec.precision;
  if (lower == 'g' && precision == 0)
    precision = 1;

  // Fixed notation of a large value with a large precision needs a few hundred digits at most.
  char buffer[kVyErrFmtMaxWidth + 400];
  std::to_chars_result res;
  if (lower == 'a' && spec.precision < 0)
    res = std::to_chars(buffer, buffer + sizeof(buffer), value, fmt);
  else
    res = std::to_chars(buffer, buffer + sizeof(buffer), value, fmt, precision);
  size_t n = res.ec == std::errc() ? static_cast<size_t>(res.ptr - buffer) : 0;

  bool finite = value - value == 0;
  std::u16string piece;
  size_t start = 0;
  if (n > 0 && buffer[0] == '-') {
    piece.push_back(u'-');
    start = 1;
  } else if (spec.plus) {
    piece.push_back(u'+');
  } else if (spec.space) {
    piece.push_back(u' ');
  }
  if (lower == 'a' && finite)
    piece.append(upper ? u"0X" : u"0x");
  size_t prefixLength = piece.size();
  for (size_t i = start; i < n; ++i) {
    char c = buffer[i];
    if (upper && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    piece.push_back(static_cast<char16_t>(c));
  }
  vyErrFmtPad(out, piece, spec, finite, prefixLength);
}

template <class Ch>
VyString vyErrFmtRun(const Ch* format, std::initializer_list<VyErrorFormatArg> args) {
  std::u16string out;
  if (!format)
    return VyString();
  const VyErrorFormatArg* nextArg = args.begin();
  const VyErrorFormatArg* endArg = args.end();
  auto takeInt = [&](int& value) {
    if (nextArg == endArg)
      return false;
    const VyErrorFormatArg& a = *nextArg++;
    if (a.kind == VyErrorFormatArg::kSigned)
      value = a.i < -kVyErrFmtMaxWidth
                  ? -kVyErrFmtMaxWidth
                  : (a.i > kVyErrFmtMaxWidth ? kVyErrFmtMaxWidth : static_cast<int>(a.i));
    else if (a.kind == VyErrorFormatArg::kUnsigned)
      value = a.u > kVyErrFmtMaxWidth ? kVyErrFmtMaxWidth : static_cast<int>(a.u);
    else
      value = 0;
    return true;
  };

  const Ch* p = format;
  while (*p) {
    const Ch* run = p;
    while (*p && *p != '%')
      ++p;
    vyErrFmtAppendLiteral(out, run, static_cast<size_t>(p - run));
    if (!*p)
      break;
    const Ch* specStart = p++;
    if (*p == '%') {
      out.push_back(u'%');
      ++p;
      continue;
    }

    VyErrFmtSpec spec;
    for (;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '+')
        spec.plus = true;
      else if (*p == ' ')
        spec.space = true;
      else if (*p == '#')
        spec.alt = true;
      else if (*p == '0')
        spec.zero = true;
      else
        break;
    }
    if (*p == '*') {
      ++p;
      int w = 0;
      takeInt(w);
      if (w < 0) {
        spec.left = true;
        w = -w;
      }
      spec.width = w;
    } else {
      while (*p >= '0' && *p <= '9') {
        spec.width = spec.width * 10 + (*p - '0');
        if (spec.width > kVyErrFmtMaxWidth)
          spec.width = kVyErrFmtMaxWidth;
        ++p;
      }
    }
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      if (*p == '*') {
        ++p;
        int prec = 0;
        takeInt(prec);
        spec.precision = prec < 0 ? -1 : prec;
      } else {
        while (*p >= '0' && *p <= '9') {
          spec.precision = spec.precision * 10 + (*p - '0');
          if (spec.precision > kVyErrFmtMaxWidth)
            spec.precision = kVyErrFmtMaxWidth;
          ++p;
        }
      }
    }
    // Length modifiers: only "wide" and "64-bit" matter, the arguments carry their own types.
    for (bool more = true; more;) {
      switch (*p) {
      case 'l':
      case 'w':
        if (p[1] == 'l') {
          spec.bits64 = true;
          ++p;
        } else {
          spec.wide = true;
        }
        ++p;
        break;
      case 'I':
        if (p[1] == '6' && p[2] == '4') {
          spec.bits64 = true;
          p += 3;
        } else if (p[1] == '3' && p[2] == '2') {
          p += 3;
        } else {
          spec.bits64 = true;
          ++p;
        }
        break;
      case 'q':
      case 'j':
      case 'z':
      case 't':
        spec.bits64 = true;
        ++p;
        break;
      case 'h':
      case 'L':
        ++p;
        break;
      default:
        more = false;
      }
    }
    Ch conv = *p;
    if (!conv) {
      // An unfinished conversion at the end is printed as it stands.
      vyErrFmtAppendLiteral(out, specStart, static_cast<size_t>(p - specStart));
      break;
    }
    ++p;
    if (conv == 'C' || conv == 'S')
      spec.wide = true;
    spec.conv = static_cast<char>(conv);
    switch (conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'p':
    case 'c':
    case 'C':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    case 's':
    case 'S':
      break;
    case 'n':
      // Never writes through an argument.
      if (nextArg != endArg)
        ++nextArg;
      continue;
    default:
      vyErrFmtAppendLiteral(out, specStart, static_cast<size_t>(p - specStart));
      continue;
    }
    if (nextArg == endArg)
      continue; // a conversion without its argument prints nothing
    const VyErrorFormatArg& arg = *nextArg++;

    if (conv == 's' || conv == 'S' || vyErrFmtIsText(arg)) {
      std::u16string piece;
      if (vyErrFmtIsText(arg)) {
        size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<size_t>(spec.precision);
        vyErrFmtAppendStringArg(piece, arg, limit);
      } else {
        VyErrFmtSpec numeric;
        numeric.conv = arg.kind == VyErrorFormatArg::kDouble    ? 'g'
                       : arg.kind == VyErrorFormatArg::kSigned  ? 'd'
                       : arg.kind == VyErrorFormatArg::kPointer ? 'p'
                                                                : 'u';
        if (arg.kind == VyErrorFormatArg::kDouble)
          vyErrFmtDouble(piece, arg.d, numeric);
        else
          vyErrFmtInteger(piece, arg, numeric);
      }
      vyErrFmtPad(out, piece, spec, false, 0);
      continue;
    }
    if (conv == 'c' || conv == 'C') {
      std::u16string piece;
      uint64_t v = arg.kind == VyErrorFormatArg::kSigned ? static_cast<uint64_t>(arg.i) : arg.u;
      if (arg.kind == VyErrorFormatArg::kDouble || arg.kind == VyErrorFormatArg::kPointer)
        v = 0;
      if (spec.wide || sizeof(Ch) == 2) {
        piece.push_back(static_cast<char16_t>(v & 0xFFFF));
      } else {
        char byte = static_cast<char>(v & 0xFF);
        vyErrFmtAppendNarrow(piece, &byte, 1);
      }
      vyErrFmtPad(out, piece, spec, false, 0);
      continue;
    }
    bool floating = conv == 'e' || conv == 'E' || conv == 'f' || conv == 'F' || conv == 'g' ||
                    conv == 'G' || conv == 'a' || conv == 'A';
    if (floating) {
      double value = arg.kind == VyErrorFormatArg::kDouble     ? arg.d
                     : arg.kind == VyErrorFormatArg::kSigned   ? static_cast<double>(arg.i)
                     : arg.kind == VyErrorFormatArg::kUnsigned ? static_cast<double>(arg.u)
                                                               : 0.0;
      vyErrFmtDouble(out, value, spec);
      continue;
    }
    if (arg.kind == VyErrorFormatArg::kDouble) {
      // An integer conversion of a double: shown as a double rather than as its bits.
      VyErrFmtSpec asDouble = spec;
      asDouble.conv = 'g';
      asDouble.precision = -1;
      vyErrFmtDouble(out, arg.d, asDouble);
      continue;
    }
    vyErrFmtInteger(out, arg, spec);
  }
  return VyString(out.data(), static_cast<int>(out.size()));
}

VyString vyErrClassName(const VyRxClass* cls) {
  if (!cls)
    return VyString(u"uninitialized class");
  return cls->name();
}

} // namespace

VyString vyFormatErrorText(const char16_t* format, std::initializer_list<VyErrorFormatArg> args) {
  return vyErrFmtRun(format, args);
}

VyString vyFormatErrorText(const char* format, std::initializer_list<VyErrorFormatArg> args) {
  return vyErrFmtRun(format, args);
}

// ---------------------------------------------------------------------------------------------
// Contexts

VyString VyDefaultErrorContext::description() const { return vyResultMessage(m_code); }

VyString VyFileExceptionContext::description() const {
  VyString text = VyDefaultErrorContext::description();
  text += u": \"";
  text += m_fileName;
  text += u"\". ";
  text += m_extraText;
  return text;
}

VyString VyError_NotThatKindOfClassContext::description() const {
  return vyFormatErrorText(vyResultText(eObjectOfClassCantBeCastTo),
                           {m_objectClassName, m_wantedClassName});
}

// ---------------------------------------------------------------------------------------------
// VyError

VyError::VyError(VyResult code)
    : m_pContext(VyRxObjectImpl<VyDefaultErrorContext, VyErrorContext>::createObject(code)) {}

VyError::VyError(const VyString& freeText)
    : m_pContext(VyRxObjectImpl<VyUserErrorContext, VyErrorContext>::createObject(freeText)) {}

VyError::VyError(const VyString& freeText, const VyError& previous)
    : m_pContext(VyRxObjectImpl<VyUserErrorContext, VyErrorContext>::createObject(
          freeText, previous.m_pContext)) {}

VyError::VyError(VyResult code, const char* message) {
  VyString text;
  if (message) {
    std::u16string wide;
    vyErrFmtAppendNarrow(wide, message, strlen(message));
    text = VyString(wide.data(), static_cast<int>(wide.size()));
  }
  VyErrorContextPtr codeContext =
      VyRxObjectImpl<VyDefaultErrorContext, VyErrorContext>::createObject(code);
  m_pContext =
      VyRxObjectImpl<VyUserErrorContext, VyErrorContext>::createObject(text, codeContext, code);
}

VyError::VyError(VyResult code, const char* format, std::initializer_list<VyErrorFormatArg> args) {
  VyString text = vyFormatErrorText(format, args);
  VyErrorContextPtr codeContext =
      VyRxObjectImpl<VyDefaultErrorContext, VyErrorContext>::createObject(code);
  m_pContext =
      VyRxObjectImpl<VyUserErrorContext, VyErrorContext>::createObject(text, codeContext, code);
}

VyError::VyError(const VyErrorContextPtr& context) : m_pContext(context) {}

VyError::VyError(const VyError& other) = default;
VyError::VyError(VyError&& other) noexcept = default;
VyError& VyError::operator=(const VyError& other) = default;
VyError& VyError::operator=(VyError&& other) noexcept = default;
VyError::~VyError() = default;

VyResult VyError::resultCode() const { return m_pContext ? m_pContext->code() : eExtendedError; }

VyString VyError::describe() const {
  if (!m_pContext)
    return VyString();
  VyString text = m_pContext->description();
  for (const VyErrorContext* ctx = m_pContext->previous(); ctx; ctx = ctx->previous()) {
    text += u"\n Previous error: ";
    text += ctx->description();
  }
  return text;
}

VyString VyError::description() const { return describe(); }

// ---------------------------------------------------------------------------------------------
// Error kinds

VyError_FileException::VyError_FileException(VyResult code, const VyString& fileName)
    : VyError_FileException(code, fileName, VyString()) {}

VyError_FileException::VyError_FileException(VyResult code, const VyString& fileName,
                                             const VyString& extraText) {
  m_pContext = VyRxObjectImpl<VyFileExceptionContext, VyErrorContext>::createObject(code, fileName,
                                                                                    extraText);
}

VyError_CantOpenFile::VyError_CantOpenFile(const VyString& fileName)
    : VyError_FileException(eCantOpenFile, fileName) {}

VyError_FileNotFound::VyError_FileNotFound(const VyString& fileName)
    : VyError_FileException(eFileNotFound, fileName) {}

VyError_InvalidIndex::VyError_InvalidIndex() : VyError(eInvalidIndex) {}

VyError_InvalidKey::VyError_InvalidKey() : VyError(eInvalidKey) {}

VyError_NotThatKindOfClass::VyError_NotThatKindOfClass(const VyRxClass* objClass,
                                                       const VyRxClass* wantedClass) {
  m_pContext = VyRxObjectImpl<VyError_NotThatKindOfClassContext, VyErrorContext>::createObject(
      vyErrClassName(objClass), vyErrClassName(wantedClass));
}

void vyThrowError(VyResult code) { throw VyError(code); }

void vyrxThrowNotThatKindOfClass(const VyRxObject* obj, const VyRxClass* wanted) {
  throw VyError_NotThatKindOfClass(obj ? obj->runtimeClass() : nullptr, wanted);
}
