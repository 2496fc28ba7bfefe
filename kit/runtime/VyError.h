#pragma once
// The kit's exception. A VyError holds one counted pointer to an immutable error context; copies
// share the context. The context may wrap the context of an earlier error, and describe() walks
// that chain newest first. The context classes themselves are in VyErrorContext.h.
#include <cstdint>
#include <initializer_list>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyString;
class VyAnsiString;
class VyRxClass;
class VyErrorContext;

using VyErrorContextPtr = VySmartPtr<VyErrorContext>;

// One argument of a formatted error message. The format's conversion decides the layout of a
// number; a string argument is always printed as text, whatever its conversion says, so a
// mismatched format can never read memory it should not.
struct VyErrorFormatArg {
  enum Kind : uint8_t {
    kSigned,
    kUnsigned,
    kDouble,
    kNarrow,
    kWide,
    kString,
    kAnsiString,
    kPointer
  };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char* narrow;
    const char16_t* wide;
    const VyString* str;
    const VyAnsiString* ansi;
    const void* ptr;
  };
  VyErrorFormatArg(char v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(signed char v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(short v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(int v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(long v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(long long v) : kind(kSigned), i(v) {}
  VyErrorFormatArg(unsigned char v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(unsigned short v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(unsigned v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(unsigned long v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(unsigned long long v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(bool v) : kind(kSigned), i(v ? 1 : 0) {}
  VyErrorFormatArg(char16_t v) : kind(kUnsigned), u(v) {}
  VyErrorFormatArg(float v) : kind(kDouble), d(v) {}
  VyErrorFormatArg(double v) : kind(kDouble), d(v) {}
  VyErrorFormatArg(const char* v) : kind(kNarrow), narrow(v) {}
  VyErrorFormatArg(const char16_t* v) : kind(kWide), wide(v) {}
  VyErrorFormatArg(const VyString& v) : kind(kString), str(&v) {}
  VyErrorFormatArg(const VyAnsiString& v) : kind(kAnsiString), ansi(&v) {}
  VyErrorFormatArg(const void* v) : kind(kPointer), ptr(v) {}
  VyErrorFormatArg(std::nullptr_t) : kind(kPointer), ptr(nullptr) {}
};

// printf-style formatting with typed arguments (see the formatted VyError constructor). Narrow
// text, in the format or in arguments, is read in the current ANSI code page.
VyString vyFormatErrorText(const char16_t* format, std::initializer_list<VyErrorFormatArg> args);
VyString vyFormatErrorText(const char* format, std::initializer_list<VyErrorFormatArg> args);

class VyError {
public:
  // A plain error with a result code.
  explicit VyError(VyResult code);
  // An error with a free text; its code is 313 "Extended error".
  explicit VyError(const VyString& freeText);
  // A free text that wraps an earlier error.
  VyError(const VyString& freeText, const VyError& previous);
  // A message of the caller's own that explains a result code. The error keeps the code (so
  // callers that map errors to codes still see it) and describes itself as the message followed
  // by the code's text.
  VyError(VyResult code, const char* message);
  // As above, with the message formatted printf-style first (narrow format: %s/%hs and %ls/%S
  // all accept narrow, wide or VyString arguments; %d %i %u %x %X %o %c %e %f %g %p %%). The
  // arguments are typed, and the output grows as needed: formatting can neither overflow nor read
  // a missing argument (a conversion without an argument prints nothing).
  template <class A, class... R>
  VyError(VyResult code, const char* format, const A& first, const R&... rest)
      : VyError(code, format, {VyErrorFormatArg(first), VyErrorFormatArg(rest)...}) {}
  VyError(VyResult code, const char* format, std::initializer_list<VyErrorFormatArg> args);
  // Takes a reference to an existing context.
  explicit VyError(const VyErrorContextPtr& context);

  VyError(const VyError& other);
  VyError(VyError&& other) noexcept;
  VyError& operator=(const VyError& other);
  VyError& operator=(VyError&& other) noexcept;
  ~VyError();

  VyResult resultCode() const;
  VyResult code() const { return resultCode(); }
  // The text of the whole chain: this context's description, then for each earlier context
  // "\n Previous error: " and its description.
  VyString describe() const;
  VyString description() const;
  const VyErrorContextPtr& context() const { return m_pContext; }

protected:
  VyError() = default;
  VyErrorContextPtr m_pContext;
};

// File errors: "<message of code>: \"<file name>\". <extra text>".
class VyError_FileException : public VyError {
public:
  VyError_FileException(VyResult code, const VyString& fileName);
  VyError_FileException(VyResult code, const VyString& fileName, const VyString& extraText);
};

// Code 48 "Can't open file".
class VyError_CantOpenFile : public VyError_FileException {
public:
  explicit VyError_CantOpenFile(const VyString& fileName);
};

// Code 57 "File not found".
class VyError_FileNotFound : public VyError_FileException {
public:
  explicit VyError_FileNotFound(const VyString& fileName);
};

// Code 28 "Invalid index".
class VyError_InvalidIndex : public VyError {
public:
  VyError_InvalidIndex();
};

// Code 38 "Invalid key".
class VyError_InvalidKey : public VyError {
public:
  VyError_InvalidKey();
};

// Code 63 "Not that kind of class"; the names of both records are read here (a null record reads
// "uninitialized class"), so the error outlives the records.
class VyError_NotThatKindOfClass : public VyError {
public:
  VyError_NotThatKindOfClass(const VyRxClass* objClass, const VyRxClass* wantedClass);
};

// Builds a plain VyError from the code and throws it.
[[noreturn]] void vyThrowError(VyResult code);
