// Fill and hatch pattern descriptors: defaults, tolerant equality, copying and the byte form,
// including byte forms that lie about their counts.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <cstring>
#include <new>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiFill.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

class FillTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyGiFill::desc()) {
      VyGiFill::rxInit();
      m_ownFill = true;
    }
    if (!VyGiHatchPattern::desc()) {
      VyGiHatchPattern::rxInit();
      m_ownHatch = true;
    }
  }
  void TearDown() override {
    if (m_ownHatch)
      VyGiHatchPattern::rxUninit();
    if (m_ownFill)
      VyGiFill::rxUninit();
  }

  // A pattern of two line families, the second dashed.
  static VyGiHatchPatternPtr sample() {
    VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
    VyHatchPatternLineArray lines;
    VyHatchPatternLine a;
    a.angle = 0.785398;
    a.offsetY = 0.125;
    lines.append(a);
    VyHatchPatternLine b;
    b.angle = -1.5;
    b.baseX = 1.0;
    b.baseY = -2.0;
    b.offsetX = 0.5;
    b.offsetY = 0.25;
    b.dashes = {0.5, -0.25, 0.0};
    lines.append(b);
    h->setPatternLines(lines);
    h->setPatternScale(2.5);
    h->setFlags(VyGiHatchPattern::kScaleFromContext);
    h->setDeviation(0.01);
    return h;
  }

  static std::vector<uint8_t> bytesOf(const VyGiFill* fill) {
    VyUInt8Array bytes;
    fill->saveBytes(bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  bool m_ownFill = false;
  bool m_ownHatch = false;
};

TEST_F(FillTest, CreatedByClassWithDefaults) {
  VySmartPtr<VyRxObject> made = VyGiHatchPattern::desc()->create();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->referenceCount(), 1u);
  VyGiHatchPatternPtr h = VyGiHatchPatternPtr::query(made.get());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->deviation(), 0.0);
  EXPECT_EQ(h->patternScale(), 1.0);
  EXPECT_EQ(h->flags(), 0u);
  EXPECT_TRUE(h->patternLines().isEmpty());
  EXPECT_EQ(VyGiHatchPattern::desc()->myParent(), VyGiFill::desc());
  EXPECT_EQ(VyGiHatchPattern::desc()->name(), VyString(u"VyGiHatchPattern"));

  VyGiFillPtr f = VyGiFill::createObject();
  EXPECT_EQ(f->deviation(), 0.0);
  EXPECT_EQ(f->runtimeClass(), VyGiFill::desc());
  // A hatch pattern is a fill; a fill is not a hatch pattern.
  EXPECT_TRUE(VyGiFillPtr::query(h.get()));
  EXPECT_FALSE(VyGiHatchPatternPtr::query(f.get()));
  EXPECT_EQ(vyTestErrorCode([] { VyGiFill::rxInit(); }), eExtendedError);
}

TEST_F(FillTest, FillEqualityUsesATolerance) {
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {
      {0.5, 0.5, true},    {0.5, 0.5 + 1e-11, true}, {0.5, 0.5 + 1e-9, false},
      {0.0, -5e-11, true}, {1e6, 1e6 + 1.0, false},
  };
  for (const Case& c : cases) {
    VyGiFillPtr a = VyGiFill::createObject();
    VyGiFillPtr b = VyGiFill::createObject();
    a->setDeviation(c.a);
    b->setDeviation(c.b);
    EXPECT_EQ(*a == *b, c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(*a != *b, !c.equal);
  }
  // Same deviation, different classes.
  VyGiFillPtr f = VyGiFill::createObject();
  VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
  EXPECT_FALSE(*f == *h);
  EXPECT_FALSE(*h == *f);
}

TEST_F(FillTest, HatchEqualitySeesEveryField) {
  using Change = void (*)(VyGiHatchPattern&);
  struct Case {
    const char* what;
    Change change;
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](VyGiHatchPattern&) {}, true},
      {"deviation", [](VyGiHatchPattern& h) { h.setDeviation(0.02); }, false},
      {"deviation within", [](VyGiHatchPattern& h) { h.setDeviation(0.01 + 5e-11); }, true},
      {"flags", [](VyGiHatchPattern& h) { h.setFlags(0); }, false},
      {"scale", [](VyGiHatchPattern& h) { h.setPatternScale(2.5 + 1e-9); }, false},
      {"scale within", [](VyGiHatchPattern& h) { h.setPatternScale(2.5 - 1e-11); }, true},
      {"line count", [](VyGiHatchPattern& h) { h.patternLines().removeLast(); }, false},
      {"angle", [](VyGiHatchPattern& h) { h.patternLines()[0].angle += 1e-8; }, false},
      {"base x", [](VyGiHatchPattern& h) { h.patternLines()[1].baseX = 1.1; }, false},
      {"base y", [](VyGiHatchPattern& h) { h.patternLines()[1].baseY = 0; }, false},
      {"offset x", [](VyGiHatchPattern& h) { h.patternLines()[1].offsetX = -0.5; }, false},
      {"offset y", [](VyGiHatchPattern& h) { h.patternLines()[0].offsetY = 0.126; }, false},
      {"dash count", [](VyGiHatchPattern& h) { h.patternLines()[1].dashes.removeLast(); }, false},
      {"dash", [](VyGiHatchPattern& h) { h.patternLines()[1].dashes[1] = -0.3; }, false},
      {"dash within", [](VyGiHatchPattern& h) { h.patternLines()[1].dashes[2] = 1e-12; }, true},
  };
  VyGiHatchPatternPtr reference = sample();
  for (const Case& c : cases) {
    VyGiHatchPatternPtr other = sample();
    c.change(*other);
    EXPECT_EQ(*reference == *other, c.equal) << c.what;
    EXPECT_EQ(*other == *reference, c.equal) << c.what;
  }
}

TEST_F(FillTest, ByteFormOfNewDescriptors) {
  VyGiFillPtr f = VyGiFill::createObject();
  f->setDeviation(0.25);
  const std::vector<uint8_t> fillForm = {0, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
  EXPECT_EQ(bytesOf(f.get()), fillForm);

  VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
  const std::vector<uint8_t> hatchForm = {1, 0, 0, 0, 0,                    // version, flags
                                          0, 0, 0, 0, 0, 0, 0xF0, 0x3F,     // scale 1.0
                                          0, 0, 0, 0,                       // no lines
                                          0, 0, 0, 0, 0, 0, 0,    0,    0}; // fill part
  EXPECT_EQ(bytesOf(h.get()), hatchForm);
  EXPECT_EQ(hatchForm.size(), 26u);
}

TEST_F(FillTest, SaveAppendsAndLoadRoundTrips) {
  VyGiHatchPatternPtr h = sample();
  VyUInt8Array bytes;
  bytes.append(uint8_t(0xEE));
  h->saveBytes(bytes);
  // 17 + 2 line heads of 44 + 3 dashes + 9.
  ASSERT_EQ(bytes.length(), 1u + 17 + 88 + 24 + 9);
  EXPECT_EQ(bytes[0], 0xEE);

  VyGiHatchPatternPtr loaded = VyGiHatchPattern::createObject();
  EXPECT_EQ(loaded->loadBytes(bytes.getPtr() + 1, bytes.length() - 1), bytes.length() - 1);
  EXPECT_TRUE(*loaded == *h);
  EXPECT_EQ(loaded->patternLines()[1].dashes.length(), 3u);
  EXPECT_EQ(loaded->patternLines()[1].baseY, -2.0);
  EXPECT_EQ(loaded->flags(), uint32_t(VyGiHatchPattern::kScaleFromContext));

  // Bytes after the form are not read.
  VyGiFillPtr f = VyGiFill::createObject();
  f->setDeviation(-3.5);
  VyUInt8Array two;
  f->saveBytes(two);
  f->saveBytes(two);
  VyGiFillPtr g = VyGiFill::createObject();
  EXPECT_EQ(g->loadBytes(two.getPtr(), two.length()), 9u);
  EXPECT_EQ(g->deviation(), -3.5);
}

TEST_F(FillTest, WrongVersionBytesAreRefused) {
  VyGiFillPtr f = VyGiFill::createObject();
  const uint8_t hatchFirst[9] = {1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(vyTestErrorCode([&] { f->loadBytes(hatchFirst, sizeof(hatchFirst)); }), eInvalidInput);
  EXPECT_EQ(f->deviation(), 0.0);

  VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
  const uint8_t fillFirst[9] = {0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(vyTestErrorCode([&] { h->loadBytes(fillFirst, sizeof(fillFirst)); }), eInvalidInput);

  // A bad fill part after a good hatch part: what came before it is kept.
  std::vector<uint8_t> form = bytesOf(sample().get());
  form[form.size() - 9] = 7;
  EXPECT_EQ(vyTestErrorCode([&] { h->loadBytes(form.data(), form.size()); }), eInvalidInput);
  EXPECT_EQ(h->patternScale(), 2.5);
  EXPECT_EQ(h->patternLines().length(), 2u);
  EXPECT_EQ(h->deviation(), 0.0);
}

TEST_F(FillTest, TruncatedFormsAreRefusedAtEveryLength) {
  const std::vector<uint8_t> hatchForm = bytesOf(sample().get());
  for (size_t n = 0; n < hatchForm.size(); ++n) {
    // A heap copy of exactly n bytes, so that a read past them is caught.
    std::vector<uint8_t> part(hatchForm.begin(), hatchForm.begin() + n);
    VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
    EXPECT_EQ(vyTestErrorCode([&] { h->loadBytes(part.data(), part.size()); }), eInvalidInput)
        << n << " bytes";
  }
  VyGiFillPtr f = VyGiFill::createObject();
  EXPECT_EQ(vyTestErrorCode([&] { f->loadBytes(nullptr, 0); }), eInvalidInput);
  const uint8_t eight[8] = {};
  EXPECT_EQ(vyTestErrorCode([&] { f->loadBytes(eight, 8); }), eInvalidInput);
}

TEST_F(FillTest, InflatedCountsAreRefusedBeforeAllocating) {
  const std::vector<uint8_t> good = bytesOf(sample().get());
  struct Case {
    const char* what;
    size_t at; // offset of a 32-bit count
    uint32_t value;
    uint32_t linesAfter; // lines that were read in full are kept
  };
  const Case cases[] = {
      {"all lines", 13, 0xFFFFFFFFu, 0},
      {"one line too many", 13, 3, 0},
      {"lines of no bytes", 13, 0x40000000u, 0},
      {"dashes", 17 + 44 + 40, 0xFFFFFFFFu, 0},
      {"dashes of the first line", 17 + 40, 0x20000000u, 0},
      {"one dash too many", 17 + 44 + 40, 6, 0},
      {"a dash eats the fill part", 17 + 44 + 40, 4, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i)
      bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
    EXPECT_EQ(vyTestErrorCode([&] { h->loadBytes(bad.data(), bad.size()); }), eInvalidInput)
        << c.what;
    // The pattern lines are replaced only by a complete set.
    EXPECT_EQ(h->patternLines().length(), c.linesAfter) << c.what;
  }
}

TEST_F(FillTest, AllocationFailureWhileLoading) {
  const std::vector<uint8_t> form = bytesOf(sample().get());
  VyGiHatchPatternPtr h = VyGiHatchPattern::createObject();
  vyTestFailNextAllocations(1);
  int32_t code = -1;
  try {
    h->loadBytes(form.data(), form.size());
  } catch (const VyError& e) {
    code = e.code();
  } catch (const std::bad_alloc&) {
    code = eOutOfMemory;
  }
  vyTestFailNextAllocations(0);
  EXPECT_EQ(code, eOutOfMemory);
  EXPECT_TRUE(h->patternLines().isEmpty());
  h->loadBytes(form.data(), form.size());
  EXPECT_TRUE(*h == *sample());
}

TEST_F(FillTest, CopyFrom) {
  VyGiHatchPatternPtr source = sample();
  VyGiHatchPatternPtr copy = VyGiHatchPattern::createObject();
  copy->copyFrom(source.get());
  EXPECT_TRUE(*copy == *source);
  // The lines are shared until one side writes.
  EXPECT_EQ(copy->patternLines().getPtr(), source->patternLines().getPtr());
  copy->patternLines()[1].dashes[0] = 9.0;
  EXPECT_EQ(source->patternLines()[1].dashes[0], 0.5);
  EXPECT_FALSE(*copy == *source);

  // A fill takes the deviation of any fill.
  VyGiFillPtr fill = VyGiFill::createObject();
  fill->copyFrom(source.get());
  EXPECT_EQ(fill->deviation(), 0.01);
  // A hatch pattern needs a hatch pattern; nothing is copied otherwise.
  VyGiHatchPatternPtr target = VyGiHatchPattern::createObject();
  EXPECT_EQ(vyTestErrorCode([&] { target->copyFrom(fill.get()); }), eNotApplicable);
  EXPECT_EQ(target->deviation(), 0.0);
  EXPECT_EQ(vyTestErrorCode([&] { target->copyFrom(nullptr); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { fill->copyFrom(nullptr); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { fill->copyFrom(VyGiFill::desc()); }), eNotApplicable);

  // clone goes through the record and copyFrom.
  VyGiHatchPatternPtr cloned(source->clone());
  EXPECT_TRUE(*cloned == *source);
}

} // namespace
