#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyString.h"
#include "kit/database/styles/VyTfColorWriters.h"

namespace {

// Records what is written as one readable line per item.
class TfRecordingWriter : public VyTfFieldWriter {
public:
  std::vector<std::string> items;
  void writeUInt8(uint8_t value) override { items.push_back("u8 " + std::to_string(value)); }
  void writeInt16(int16_t value) override { items.push_back("i16 " + std::to_string(value)); }
  void writeUInt32(uint32_t value) override { items.push_back("u32 " + std::to_string(value)); }
  void writeString(const VyString& value) override { items.push_back("str " + value.toUtf8()); }
  void beginField(const char16_t* name) override {
    items.push_back("field " + VyString(name).toUtf8());
  }
  void endField() override { items.push_back("end"); }
};

using TfItems = std::vector<std::string>;

struct TfColorCase {
  const char* what;
  uint32_t word;
  const char16_t* colorName;
  const char16_t* bookName;
  TfItems expected;
};

class TfColorWriter : public ::testing::TestWithParam<TfColorCase> {};

TEST_P(TfColorWriter, WritesWordThenNamesOrEmptyField) {
  const TfColorCase& c = GetParam();
  VyCmColor color;
  color.setColor(c.word);
  color.setNames(VyString(c.colorName), VyString(c.bookName));
  TfRecordingWriter writer;
  vyTfWriteColor(writer, color);
  EXPECT_EQ(writer.items, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TfColorWriter,
    ::testing::Values(
        TfColorCase{
            "true colour with names",
            0xC20A141Eu,
            u"RED 10",
            u"Book",
            {"u32 3255440414", "field VyCmColor.ColorName", "str RED 10", "str Book", "end"}},
        TfColorCase{"true colour with a name and no book",
                    0xC20A141Eu,
                    u"Mine",
                    u"",
                    {"u32 3255440414", "field VyCmColor.ColorName", "str Mine", "str ", "end"}},
        TfColorCase{"true colour without names",
                    0xC20A141Eu,
                    u"",
                    u"",
                    {"u32 3255440414", "field VyDbEmptyData", "end"}},
        TfColorCase{"index colour keeps its names out",
                    0xC3000005u,
                    u"Named",
                    u"Book",
                    {"u32 3271557125", "field VyDbEmptyData", "end"}},
        TfColorCase{
            "by layer", 0xC0000000u, u"", u"", {"u32 3221225472", "field VyDbEmptyData", "end"}}));

struct TfEntityColorCase {
  const char* what;
  uint32_t word;
  TfItems expected;
};

class TfEntityColorWriter : public ::testing::TestWithParam<TfEntityColorCase> {};

TEST_P(TfEntityColorWriter, WritesMethodThenValueOrIndex) {
  const TfEntityColorCase& c = GetParam();
  TfRecordingWriter writer;
  vyTfWriteEntityColor(writer, VyCmEntityColor::fromRawWord(c.word));
  EXPECT_EQ(writer.items, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TfEntityColorWriter,
    ::testing::Values(
        TfEntityColorCase{"by layer",
                          0xC0000000u,
                          {"u8 192", "field VyCmEntityColor.Value", "u32 3221225472", "end"}},
        TfEntityColorCase{"by block",
                          0xC1000000u,
                          {"u8 193", "field VyCmEntityColor.Value", "u32 3238002688", "end"}},
        TfEntityColorCase{"true colour",
                          0xC2102030u,
                          {"u8 194", "field VyCmEntityColor.Value", "u32 3255836720", "end"}},
        TfEntityColorCase{
            "index colour", 0xC3000005u, {"u8 195", "field VyCmEntityColor.Index", "i16 5", "end"}},
        TfEntityColorCase{"pen reads as index 7",
                          0xC4000003u,
                          {"u8 196", "field VyCmEntityColor.Index", "i16 7", "end"}},
        TfEntityColorCase{
            "none", 0xC8000000u, {"u8 200", "field VyCmEntityColor.Index", "i16 257", "end"}}));

} // namespace
