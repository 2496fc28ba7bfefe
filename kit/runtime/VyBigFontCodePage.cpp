#include "kit/runtime/VyBigFontCodePage.h"

#include <mutex>
#include <vector>

#include "kit/runtime/VyFontCodePage.h"
#include "kit/runtime/VyString.h"

namespace {

struct BigFontCodePageEntry {
  VyString fileName;
  int32_t kind;
};

struct BigFontCodePageBuiltIn {
  const char16_t* fileName;
  int32_t kind;
};

constexpr BigFontCodePageBuiltIn kBigFontCodePageBuiltIns[] = {
    {u"whtmtxt.shx", kVyBigFontKorean},
    {u"whtgtxt.shx", kVyBigFontKorean},
    {u"whgtxt.shx", kVyBigFontKorean},
    {u"whgdtxt.shx", kVyBigFontKorean},
    {u"gbcbig.shx", kVyBigFontSimplifiedChinese},
    {u"extfont2.shx", kVyBigFontJapanese},
    {u"extfont.shx", kVyBigFontJapanese},
    {u"chineset.shx", kVyBigFontTraditionalChinese},
    {u"bigfont.shx", kVyBigFontJapanese},
    {u"@extfont2.shx", kVyBigFontJapanese},
};

// Names registered at run time; looked up before the built-in ones so that a registration can
// change a built-in kind.
struct BigFontCodePageRegistry {
  std::mutex lock;
  std::vector<BigFontCodePageEntry> added;
};

BigFontCodePageRegistry& bigFontCodePageRegistry() {
  static BigFontCodePageRegistry registry;
  return registry;
}

// The name as it is compared: the file-name part, with ".shx" when it has no extension.
VyString bigFontCodePageKey(const VyString& fileName) {
  VyString name = vyFileNamePart(fileName);
  if (!name.isEmpty() && name.find(u'.') < 0)
    name += u".shx";
  return name;
}

} // namespace

VyCodePageId vyCodePageOfBigFontKind(int32_t kind) {
  switch (kind) {
  case kVyBigFontJapanese:
    return 38;
  case kVyBigFontTraditionalChinese:
    return 41;
  case kVyBigFontKorean:
    return 40;
  case kVyBigFontKoreanJohab:
    return 42;
  case kVyBigFontSimplifiedChinese:
    return 39;
  default:
    return 0;
  }
}

VyCodePageId vyCodePageForBigFont(const VyString& bigFontFileName) {
  const VyString key = bigFontCodePageKey(bigFontFileName);
  if (key.isEmpty())
    return 0;
  {
    BigFontCodePageRegistry& registry = bigFontCodePageRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const BigFontCodePageEntry& entry : registry.added)
      if (key.iCompare(entry.fileName) == 0)
        return vyCodePageOfBigFontKind(entry.kind);
  }
  for (const BigFontCodePageBuiltIn& entry : kBigFontCodePageBuiltIns)
    if (key.iCompare(entry.fileName) == 0)
      return vyCodePageOfBigFontKind(entry.kind);
  return 0;
}

bool vyRegisterBigFont(const VyString& bigFontFileName, int32_t kind) {
  const VyString key = bigFontCodePageKey(bigFontFileName);
  if (key.isEmpty() || vyCodePageOfBigFontKind(kind) == 0)
    return false;
  BigFontCodePageRegistry& registry = bigFontCodePageRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (BigFontCodePageEntry& entry : registry.added)
    if (key.iCompare(entry.fileName) == 0) {
      entry.kind = kind;
      return true;
    }
  registry.added.push_back({key, kind});
  return true;
}

bool vyUnregisterBigFont(const VyString& bigFontFileName) {
  const VyString key = bigFontCodePageKey(bigFontFileName);
  BigFontCodePageRegistry& registry = bigFontCodePageRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (size_t i = 0; i < registry.added.size(); ++i)
    if (key.iCompare(registry.added[i].fileName) == 0) {
      registry.added.erase(registry.added.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}
