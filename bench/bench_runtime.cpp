// Benchmarks of the runtime core: number text in both directions beside std::from_chars and
// std::to_chars on the same inputs, and the basic string operations.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr size_t kBenchCount = 1024;

// Doubles as drawings hold them: coordinates, short decimals, small integers, and arbitrary bit
// patterns for the long tail.
const std::vector<double>& benchValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> coordinate(-1e5, 1e5);
    std::vector<double> v;
    while (v.size() < kBenchCount) {
      switch (v.size() % 4) {
      case 0:
        v.push_back(coordinate(rng));
        break;
      case 1:
        v.push_back(std::round(coordinate(rng) * 1e4) / 1e4);
        break;
      case 2:
        v.push_back(double(int64_t(rng() % 2001) - 1000) / 8);
        break;
      default: {
        double d = std::bit_cast<double>(rng());
        if (std::isfinite(d))
          v.push_back(d);
        break;
      }
      }
    }
    return v;
  }();
  return values;
}

// The same numbers as text, in the forms a DXF file or a settings text uses.
const std::vector<std::string>& benchTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    char buffer[64];
    int i = 0;
    for (double d : benchValues()) {
      std::to_chars_result r = (i++ % 2) ? std::to_chars(buffer, buffer + sizeof buffer, d)
                                         : std::to_chars(buffer, buffer + sizeof buffer, d,
                                                         std::chars_format::general, 16);
      t.emplace_back(buffer, r.ptr);
    }
    return t;
  }();
  return texts;
}

const std::vector<std::u16string>& benchWideTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> t;
    for (const std::string& s : benchTexts())
      t.emplace_back(s.begin(), s.end());
    return t;
  }();
  return texts;
}

// ---------------------------------------------------------------------------------------------
// Text to double

void BM_ParseVyStrtod(benchmark::State& state) {
  const auto& texts = benchTexts();
  for (auto _ : state) {
    for (const std::string& s : texts)
      benchmark::DoNotOptimize(vyStrtod(s.c_str()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ParseVyStrtod);

void BM_ParseVyStrtodWide(benchmark::State& state) {
  const auto& texts = benchWideTexts();
  for (auto _ : state) {
    for (const std::u16string& s : texts)
      benchmark::DoNotOptimize(vyStrtod(s.c_str()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ParseVyStrtodWide);

void BM_ParseStdFromChars(benchmark::State& state) {
  const auto& texts = benchTexts();
  for (auto _ : state) {
    for (const std::string& s : texts) {
      double d = 0;
      std::from_chars(s.data(), s.data() + s.size(), d);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ParseStdFromChars);

// ---------------------------------------------------------------------------------------------
// Double to text

void BM_FormatVyDtoaShortest(benchmark::State& state) {
  const auto& values = benchValues();
  VyDtoaBuffer buffer;
  int32_t decpt = 0;
  int32_t sign = 0;
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyDtoa(buffer, d, 0, 0, &decpt, &sign));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyDtoaShortest);

void BM_FormatStdToCharsShortest(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatStdToCharsShortest);

// The DXF writer's form ('G', 16 places, trailing zeros kept) and the modeler text writer's
// ('g', 17), against the standard library's general form of the same precision.
void BM_FormatVyG16Alt(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyFormatDoubleNarrow(buffer, d, 'G', 16, 1));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyG16Alt);

void BM_FormatVyG17(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyFormatDoubleNarrow(buffer, d, 'g', 17, 0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyG17);

void BM_FormatStdToCharsGeneral17(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 17));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatStdToCharsGeneral17);

// The units formatter's form: fixed with a display precision. Huge values would make the fixed
// form hundreds of digits long, so both sides get the same coordinate-sized values.
const std::vector<double>& benchCoordinates() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    for (double d : benchValues())
      v.push_back(std::fabs(d) < 1e9 ? d : std::fmod(d, 1e6));
    return v;
  }();
  return values;
}

void BM_FormatVyFixed6(benchmark::State& state) {
  const auto& values = benchCoordinates();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyFormatDoubleNarrow(buffer, d, 'f', 6, 0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyFixed6);

void BM_FormatStdToCharsFixed6(benchmark::State& state) {
  const auto& values = benchCoordinates();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatStdToCharsFixed6);

void BM_FormatVyExponent10(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyFormatDoubleNarrow(buffer, d, 'e', 10, 0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyExponent10);

void BM_FormatStdToCharsScientific10(benchmark::State& state) {
  const auto& values = benchValues();
  char buffer[64];
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, 10));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatStdToCharsScientific10);

void BM_FormatVyStringG17(benchmark::State& state) {
  const auto& values = benchValues();
  VyString text;
  for (auto _ : state) {
    for (double d : values)
      benchmark::DoNotOptimize(vyFormatDouble(text, d, 'g', 17, 0).c_str());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_FormatVyStringG17);

// ---------------------------------------------------------------------------------------------
// Strings

const char16_t kBenchWideName[] = u"A-Anno-Dims-Xref-Layer";
const char kBenchNarrowName[] = "A-Anno-Dims-Xref-Layer";

void BM_StringFromWideLiteral(benchmark::State& state) {
  for (auto _ : state) {
    VyString s(kBenchWideName);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_StringFromWideLiteral);

void BM_StdU16StringFromWideLiteral(benchmark::State& state) {
  for (auto _ : state) {
    std::u16string s(kBenchWideName);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_StdU16StringFromWideLiteral);

// Narrow text is kept as is until its wide form is first read.
void BM_StringFromNarrowText(benchmark::State& state) {
  for (auto _ : state) {
    VyString s(kBenchNarrowName, kVyCodePageAnsi1252);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_StringFromNarrowText);

void BM_StringFromNarrowTextReadWide(benchmark::State& state) {
  for (auto _ : state) {
    VyString s(kBenchNarrowName, kVyCodePageAnsi1252);
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(BM_StringFromNarrowTextReadWide);

void BM_StringCopy(benchmark::State& state) {
  VyString source(kBenchWideName);
  for (auto _ : state) {
    VyString copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StringCopy);

void BM_StdU16StringCopy(benchmark::State& state) {
  std::u16string source(kBenchWideName);
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdU16StringCopy);

// Equal texts in separate blocks, so the comparison walks every unit.
void BM_StringCompareEqual(benchmark::State& state) {
  VyString a(kBenchWideName);
  VyString b(kBenchWideName);
  for (auto _ : state)
    benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_StringCompareEqual);

void BM_StringCompareCaseInsensitive(benchmark::State& state) {
  VyString a(kBenchWideName);
  VyString b(u"a-anno-dims-xref-layer");
  for (auto _ : state)
    benchmark::DoNotOptimize(a.iCompare(b));
}
BENCHMARK(BM_StringCompareCaseInsensitive);

void BM_StdU16StringCompareEqual(benchmark::State& state) {
  std::u16string a(kBenchWideName);
  std::u16string b(kBenchWideName);
  for (auto _ : state)
    benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_StdU16StringCompareEqual);

} // namespace
