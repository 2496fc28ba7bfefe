#pragma once
// A font for the font-layer tests: its kind, the codes it holds, its file name and escape ranges
// are set by the test.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "kit/fonts/VyFontBase.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class FontsTestFont : public VyFontBase {
public:
  bool isShxFont() const override { return true; }
  VyResult loadFont(VyStreamBuf&) override { return eNotImplementedYet; }
  double ascent() const override { return 1.0; }
  double descent() const override { return 0.0; }
  int32_t listCharacters(VyArray<uint16_t>& out) const override {
    for (uint16_t c : codes)
      out.append(c);
    return static_cast<int32_t>(codes.size());
  }
  bool containsCharacter(uint16_t code) const override { return codes.count(code) != 0; }
  VyString fileName() const override { return name; }
  bool inEscapeRange(uint16_t value) const override {
    return std::any_of(ranges.begin(), ranges.end(),
                       [value](const auto& r) { return r.first <= value && value <= r.second; });
  }

  std::set<uint16_t> codes;
  VyString name;
  std::vector<std::pair<uint16_t, uint16_t>> ranges;
};

inline VySmartPtr<FontsTestFont> fontsTestNewFont(uint32_t flags,
                                                  std::initializer_list<uint16_t> codes = {},
                                                  const char16_t* name = u"") {
  VySmartPtr<FontsTestFont> font = VyRxObjectImpl<FontsTestFont>::createObject();
  font->setTypeFlags(flags);
  font->codes.insert(codes.begin(), codes.end());
  font->name = VyString(name);
  return font;
}
