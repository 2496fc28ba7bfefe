#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdint>
#include <string>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

std::string errorTestUtf8(const VyString& s) { return s.toUtf8(); }

// What a caught error turns into at a kit catch site.
template <class Fn> VyResult errorTestCatchSite(Fn fn) {
  try {
    fn();
  } catch (const VyError& e) {
    return e.resultCode();
  } catch (...) {
    return eExtendedError;
  }
  return eOk;
}

TEST(ErrorTest, CodeZeroIsNoError) {
  VyError e(eOk);
  EXPECT_EQ(e.resultCode(), eOk);
  EXPECT_EQ(errorTestUtf8(e.describe()), "No error");
}

TEST(ErrorTest, FreeTextHasExtendedErrorCodeWhateverItSays) {
  VyError e(VyString(u"Invalid index"));
  EXPECT_EQ(e.code(), eExtendedError);
  EXPECT_EQ(errorTestUtf8(e.description()), "Invalid index");
  EXPECT_EQ(e.context()->previous(), nullptr);
}

// A message that explains a code keeps that code and names it after the message.
TEST(ErrorTest, CodeWithMessageKeepsCodeAndDescribesBoth) {
  VyError e(eFileNotFound, "abc");
  EXPECT_EQ(e.resultCode(), eFileNotFound);
  EXPECT_EQ(errorTestUtf8(e.describe()), "abc\n Previous error: File not found");
  ASSERT_NE(e.context()->previous(), nullptr);
  EXPECT_EQ(e.context()->previous()->code(), eFileNotFound);
  EXPECT_EQ(errorTestCatchSite([] { throw VyError(eInvalidKey, "missing"); }), eInvalidKey);
}

TEST(ErrorTest, CodeWithNullMessageIsEmptyMessage) {
  VyError e(eInvalidInput, static_cast<const char*>(nullptr));
  EXPECT_EQ(e.resultCode(), eInvalidInput);
  EXPECT_EQ(errorTestUtf8(e.describe()), "\n Previous error: Invalid input");
}

TEST(ErrorTest, CodeWithFormattedMessage) {
  VyString name(u"Layer\u00e9");
  VyError e(eInvalidInput, "bad %s in %ls at %d (%g)", "value", name, 12, 0.5);
  EXPECT_EQ(e.resultCode(), eInvalidInput);
  EXPECT_EQ(errorTestUtf8(e.describe()),
            "bad value in Layer\u00e9 at 12 (0.5)\n Previous error: Invalid input");
}

// A message with a percent sign and no arguments is taken as it stands.
TEST(ErrorTest, CodeWithMessageIsNotAFormat) {
  VyError e(eInvalidInput, "100%s %d");
  EXPECT_EQ(errorTestUtf8(e.context()->description()), "100%s %d");
}

TEST(ErrorTest, NarrowMessageIsReadInAnsiCodePage) {
  VyError e(eInvalidInput, "caf\xE9");
  EXPECT_EQ(e.context()->description(), VyString(u"caf\u00e9"));
}

TEST(ErrorTest, ThreeChainedTextsDescribeNewestFirst) {
  VyError oldest(VyString(u"oldest"));
  VyError middle(VyString(u"middle"), oldest);
  VyError newest(VyString(u"newest"), middle);
  EXPECT_EQ(newest.resultCode(), eExtendedError);
  EXPECT_EQ(errorTestUtf8(newest.describe()),
            "newest\n Previous error: middle\n Previous error: oldest");
  // The earlier errors are unchanged.
  EXPECT_EQ(errorTestUtf8(middle.describe()), "middle\n Previous error: oldest");
}

TEST(ErrorTest, TextWrappingCodedErrorDescribesCodeLast) {
  VyError inner(eOutOfMemory);
  VyError outer(VyString(u"while loading"), inner);
  EXPECT_EQ(outer.resultCode(), eExtendedError);
  EXPECT_EQ(errorTestUtf8(outer.describe()), "while loading\n Previous error: Out of memory");
}

TEST(ErrorTest, FileNotFoundText) {
  VyError_FileNotFound e(VyString(u"C:\\a.dwg"));
  EXPECT_EQ(e.resultCode(), eFileNotFound);
  EXPECT_EQ(errorTestUtf8(e.describe()), "File not found: \"C:\\a.dwg\". ");
}

TEST(ErrorTest, FileExceptionWithExtraText) {
  VyError_FileException e(eFileAccessErr, VyString(u"x.dwg"), VyString(u"Permission denied"));
  EXPECT_EQ(e.resultCode(), eFileAccessErr);
  EXPECT_EQ(errorTestUtf8(e.describe()), "File access error: \"x.dwg\". Permission denied");
}

TEST(ErrorTest, FileKindsAreCaughtByTheirBases) {
  struct Case {
    void (*raise)();
    VyResult code;
  };
  const Case cases[] = {
      {[] { throw VyError_CantOpenFile(VyString(u"a")); }, eCantOpenFile},
      {[] { throw VyError_FileNotFound(VyString(u"a")); }, eFileNotFound},
      {[] { throw VyError_FileException(eFileSharingViolation, VyString(u"a")); },
       eFileSharingViolation},
  };
  for (const Case& c : cases) {
    bool caught = false;
    try {
      c.raise();
    } catch (const VyError_FileException& e) {
      caught = true;
      EXPECT_EQ(e.resultCode(), c.code);
    }
    EXPECT_TRUE(caught) << c.code;
    EXPECT_EQ(errorTestCatchSite(c.raise), c.code);
  }
  EXPECT_EQ(errorTestUtf8(VyError_CantOpenFile(VyString(u"b.dxf")).describe()),
            "Can't open file: \"b.dxf\". ");
}

TEST(ErrorTest, IndexAndKeyKinds) {
  EXPECT_EQ(errorTestCatchSite([] { throw VyError_InvalidIndex(); }), eInvalidIndex);
  EXPECT_EQ(errorTestUtf8(VyError_InvalidKey().describe()), "Invalid key");
  EXPECT_EQ(VyError_InvalidKey().resultCode(), eInvalidKey);
}

// A plain error with code 28 is not an index-error kind.
TEST(ErrorTest, ThrowErrorIsPlainError) {
  bool caughtAsKind = false;
  VyResult code = eOk;
  try {
    try {
      vyThrowError(eInvalidIndex);
    } catch (const VyError_InvalidIndex&) {
      caughtAsKind = true;
    }
  } catch (const VyError& e) {
    code = e.resultCode();
  }
  EXPECT_FALSE(caughtAsKind);
  EXPECT_EQ(code, eInvalidIndex);
}

TEST(ErrorTest, CastErrorWithoutRecordsNamesUninitializedClass) {
  VyError_NotThatKindOfClass e(nullptr, nullptr);
  EXPECT_EQ(e.resultCode(), eNotThatKindOfClass);
  EXPECT_EQ(errorTestUtf8(e.describe()),
            "Object of class uninitialized class can't be cast to uninitialized class.");
}

TEST(ErrorTest, CastErrorNamesObjectClassAndWantedClass) {
  VyStaticRxObject<VyRxObject> obj;
  ASSERT_NE(VyRxObject::desc(), nullptr);
  try {
    vyrxThrowNotThatKindOfClass(&obj, nullptr);
    FAIL() << "no throw";
  } catch (const VyError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.resultCode(), eNotThatKindOfClass);
    EXPECT_EQ(errorTestUtf8(e.describe()),
              "Object of class VyRxObject can't be cast to uninitialized class.");
  }
  VyError_NotThatKindOfClass reverse(nullptr, VyRxObject::desc());
  EXPECT_EQ(errorTestUtf8(reverse.describe()),
            "Object of class uninitialized class can't be cast to VyRxObject.");
}

// A context of another subsystem, counting its own destruction.
class ErrorTestCountedContext : public VyErrorContext {
public:
  ErrorTestCountedContext(std::atomic<int>* destroyed, const VyErrorContextPtr& previous)
      : VyErrorContext(previous), m_destroyed(destroyed) {}
  ~ErrorTestCountedContext() override { ++*m_destroyed; }
  VyString description() const override { return VyString(u"custom"); }
  VyResult code() const override { return eInvalidDrawing; }

private:
  std::atomic<int>* m_destroyed;
};

VyErrorContextPtr errorTestMakeCounted(std::atomic<int>* destroyed,
                                       const VyErrorContextPtr& previous = nullptr) {
  return VyRxObjectImpl<ErrorTestCountedContext, VyErrorContext>::createObject(destroyed, previous);
}

TEST(ErrorTest, CustomContextAnswersCodeAndDescription) {
  std::atomic<int> destroyed{0};
  {
    VyError e(errorTestMakeCounted(&destroyed));
    EXPECT_EQ(errorTestCatchSite([&] { throw e; }), eInvalidDrawing);
    VyError wrapped(VyString(u"outer"), e);
    EXPECT_EQ(errorTestUtf8(wrapped.describe()), "outer\n Previous error: custom");
  }
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(ErrorTest, CopiesShareOneContextAndLastReleaseFreesChain) {
  std::atomic<int> destroyed{0};
  {
    VyError original(errorTestMakeCounted(&destroyed, errorTestMakeCounted(&destroyed)));
    EXPECT_EQ(original.context()->referenceCount(), 1u);
    {
      VyError copy(original);
      EXPECT_EQ(copy.context().get(), original.context().get());
      EXPECT_EQ(original.context()->referenceCount(), 2u);
      VyError assigned(eOk);
      assigned = copy;
      EXPECT_EQ(original.context()->referenceCount(), 3u);
    }
    EXPECT_EQ(original.context()->referenceCount(), 1u);
    EXPECT_EQ(destroyed.load(), 0);
  }
  EXPECT_EQ(destroyed.load(), 2);
}

// ---------------------------------------------------------------------------------------------
// Message formatting

struct ErrorTestFormatCase {
  const char* name;
  VyString (*run)();
  const char16_t* expected;
};

const ErrorTestFormatCase kErrorTestFormatCases[] = {
    {"int",
     [] {
       return vyFormatErrorText("%d|%i", {-5, 7});
     },
     u"-5|7"},
    {"width",
     [] {
       return vyFormatErrorText("[%5d][%-5d]", {42, 42});
     },
     u"[   42][42   ]"},
    {"zero pad after sign", [] { return vyFormatErrorText("%05d", {-42}); }, u"-0042"},
    {"plus and space",
     [] {
       return vyFormatErrorText("%+d % d", {3, 3});
     },
     u"+3  3"},
    {"precision int",
     [] {
       return vyFormatErrorText("%.3d|%.0d", {7, 0});
     },
     u"007|"},
    {"hex upper padded", [] { return vyFormatErrorText("%08X", {0xABCu}); }, u"00000ABC"},
    {"hex of negative int", [] { return vyFormatErrorText("%08X", {-1}); }, u"FFFFFFFF"},
    {"alt hex",
     [] {
       return vyFormatErrorText("%#x|%#x", {255, 0});
     },
     u"0xff|0"},
    {"octal", [] { return vyFormatErrorText("%o", {8}); }, u"10"},
    {"unsigned of -1", [] { return vyFormatErrorText("%u", {-1}); }, u"4294967295"},
    {"64-bit",
     [] {
       return vyFormatErrorText("%lld %I64d", {INT64_MIN, INT64_MAX});
     },
     u"-9223372036854775808 9223372036854775807"},
    {"64-bit unsigned", [] { return vyFormatErrorText("%llu", {UINT64_MAX}); },
     u"18446744073709551615"},
    {"double g",
     [] {
       return vyFormatErrorText("%g %g %g", {0.1, 1e20, 100.0});
     },
     u"0.1 1e+20 100"},
    {"double f",
     [] {
       return vyFormatErrorText("%f|%.2f|%lf", {1.5, 2.346, -0.25});
     },
     u"1.500000|2.35|-0.250000"},
    {"double e",
     [] {
       return vyFormatErrorText("%e|%.1E", {12345.678, 0.5});
     },
     u"1.234568e+04|5.0E-01"},
    {"double width",
     [] {
       return vyFormatErrorText("[%8.3f][%-8.1f]", {3.14159, 2.0});
     },
     u"[   3.142][2.0     ]"},
    {"int for double conversion", [] { return vyFormatErrorText("%.1f", {3}); }, u"3.0"},
    {"strings",
     [] {
       return vyFormatErrorText("%s-%ls-%hs-%S", {"a", u"b", "c", u"d"});
     },
     u"a-b-c-d"},
    {"string objects",
     [] {
       VyString w(u"wide");
       VyAnsiString n("narrow");
       return vyFormatErrorText("%ls %s", {w, n});
     },
     u"wide narrow"},
    {"string precision and width",
     [] {
       return vyFormatErrorText("[%.3s][%6s][%-4ls]", {"abcdef", "ab", u"x"});
     },
     u"[abc][    ab][x   ]"},
    {"null strings",
     [] {
       return vyFormatErrorText(
           "%s %ls", {static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr)});
     },
     u"(null) (null)"},
    {"chars",
     [] {
       return vyFormatErrorText("%c%c%lc", {'O', 'k', u'\u00e9'});
     },
     u"Ok\u00e9"},
    {"percent", [] { return vyFormatErrorText("100%% %d%%", {5}); }, u"100% 5%"},
    {"star width",
     [] {
       return vyFormatErrorText("[%*d][%-*d]", {4, 1, 3, 2});
     },
     u"[   1][2  ]"},
    {"missing arguments print nothing", [] { return vyFormatErrorText("a%db%sc", {}); }, u"abc"},
    {"surplus arguments ignored",
     [] {
       return vyFormatErrorText("x", {1, 2});
     },
     u"x"},
    {"string for int conversion is text", [] { return vyFormatErrorText("%d", {"x"}); }, u"x"},
    {"int for string conversion is decimal", [] { return vyFormatErrorText("%s", {7}); }, u"7"},
    {"unknown conversion kept", [] { return vyFormatErrorText("%y%", {1}); }, u"%y%"},
    {"wide format", [] { return vyFormatErrorText(u"Unknown message (code: %d)", {881}); },
     u"Unknown message (code: 881)"},
    {"null format", [] { return vyFormatErrorText(static_cast<const char*>(nullptr), {1}); }, u""},
};

class ErrorTestFormat : public ::testing::TestWithParam<ErrorTestFormatCase> {};

TEST_P(ErrorTestFormat, Formats) {
  const ErrorTestFormatCase& c = GetParam();
  EXPECT_EQ(errorTestUtf8(c.run()), errorTestUtf8(VyString(c.expected))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ErrorTest, ErrorTestFormat, ::testing::ValuesIn(kErrorTestFormatCases));

// A hostile width neither overflows nor asks for unbounded memory.
TEST(ErrorTest, HugeWidthIsClamped) {
  VyString s = vyFormatErrorText("%999999999d|%.999999999f|%2147483647s", {1, 1.0, "x"});
  EXPECT_GT(s.length(), 4000);
  EXPECT_LT(s.length(), 20000);
  EXPECT_EQ(s.getAt(s.length() - 1), u'x');
}

// %n never writes anywhere.
TEST(ErrorTest, NConversionWritesNothing) {
  int target = 17;
  VyString s = vyFormatErrorText("ab%nc", {&target});
  EXPECT_EQ(errorTestUtf8(s), "abc");
  EXPECT_EQ(target, 17);
}

TEST(ErrorTest, NumbersIgnoreCommaDecimalLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8@comma"};
  std::string previous = std::setlocale(LC_ALL, nullptr);
  bool set = false;
  for (const char* name : commaLocales)
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
      set = true;
      break;
    }
  if (!set) {
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  VyString s = vyFormatErrorText("%g %.2f", {0.5, 1.25});
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(errorTestUtf8(s), "0.5 1.25");
}

} // namespace
