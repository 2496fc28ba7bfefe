// Installed fonts through fontconfig.
#include "platform/PlFont.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_plFontMutex;

void plFontShutdown();

FcConfig* plFontConfig() {
  // FcInit loads the configuration once; later calls only check it. The library is closed at
  // exit, after the faces cached here let go of their character sets.
  static bool s_closeAtExit = false;
  if (!FcInit())
    return nullptr;
  if (!s_closeAtExit) {
    s_closeAtExit = true;
    std::atexit(plFontShutdown);
  }
  return FcConfigGetCurrent();
}

std::string plFontLower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Installed files by their file name: exact and lower-cased (filled once, under the lock).
struct PlFontFileIndex {
  bool filled = false;
  std::unordered_map<std::string, std::string> exact;
  std::unordered_map<std::string, std::string> lower;
};

PlFontFileIndex& plFontFiles() {
  static PlFontFileIndex index;
  if (index.filled)
    return index;
  index.filled = true;
  FcConfig* config = plFontConfig();
  if (!config)
    return index;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
        continue;
      const std::string path(reinterpret_cast<const char*>(file));
      const size_t slash = path.rfind('/');
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      index.exact.emplace(name, path);
      index.lower.emplace(plFontLower(name), path);
    }
    FcFontSetDestroy(set);
  }
  if (objects)
    FcObjectSetDestroy(objects);
  if (pattern)
    FcPatternDestroy(pattern);
  return index;
}

// The character set of the face a family selects, and that face's own family name.
struct PlFontFace {
  FcCharSet* charset = nullptr; // owned
  std::string family;
};

// Never destroyed by the run-time: plFontShutdown empties it at exit.
std::map<std::string, PlFontFace>& plFontFaces() {
  static auto* faces = new std::map<std::string, PlFontFace>();
  return *faces;
}

void plFontShutdown() {
  std::lock_guard<std::mutex> guard(g_plFontMutex);
  for (auto& face : plFontFaces()) {
    if (face.second.charset)
      FcCharSetDestroy(face.second.charset);
  }
  plFontFaces().clear();
  FcFini();
}

const PlFontFace& plFontFaceFor(const std::string& family) {
  auto& faces = plFontFaces();
  auto it = faces.find(family);
  if (it != faces.end())
    return it->second;
  PlFontFace face;
  FcConfig* config = plFontConfig();
  FcPattern* pattern =
      config ? FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())) : nullptr;
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
        face.charset = FcCharSetCopy(charset);
      FcChar8* name = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        face.family = reinterpret_cast<const char*>(name);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  return faces.emplace(family, face).first->second;
}

bool plFontFaceHas(const PlFontFace& face, char32_t ch) {
  return face.charset && FcCharSetHasChar(face.charset, static_cast<FcChar32>(ch));
}

} // namespace

std::vector<std::string> plFontDirectories() {
  std::vector<std::string> folders;
  std::lock_guard<std::mutex> guard(g_plFontMutex);
  FcConfig* config = plFontConfig();
  if (!config)
    return folders;
  FcStrList* list = FcConfigGetFontDirs(config);
  if (!list)
    return folders;
  // The list is finite: fontconfig's configured and scanned folders.
  while (FcChar8* dir = FcStrListNext(list))
    folders.emplace_back(reinterpret_cast<const char*>(dir));
  FcStrListDone(list);
  return folders;
}

bool plFindInstalledFontFile(const char* fileName, std::string& path) {
  if (!fileName || !*fileName)
    return false;
  std::lock_guard<std::mutex> guard(g_plFontMutex);
  const PlFontFileIndex& index = plFontFiles();
  auto exact = index.exact.find(fileName);
  if (exact != index.exact.end()) {
    path = exact->second;
    return true;
  }
  auto lower = index.lower.find(plFontLower(fileName));
  if (lower == index.lower.end())
    return false;
  path = lower->second;
  return true;
}

bool plFontFamilyHasCharacter(const char* family, char32_t ch) {
  if (!family)
    return false;
  std::lock_guard<std::mutex> guard(g_plFontMutex);
  return plFontFaceHas(plFontFaceFor(family), ch);
}

std::string plFontFamilyForCharacter(const char* preferredFamily, char32_t ch) {
  std::lock_guard<std::mutex> guard(g_plFontMutex);
  if (preferredFamily && *preferredFamily) {
    const PlFontFace& preferred = plFontFaceFor(preferredFamily);
    if (plFontFaceHas(preferred, ch))
      return preferred.family;
  }
  FcConfig* config = plFontConfig();
  if (!config)
    return std::string();
  std::string family;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (pattern && wanted && FcCharSetAddChar(wanted, static_cast<FcChar32>(ch))) {
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (sorted) {
      // The sorted set is finite; the first face that really has the glyph wins.
      for (int i = 0; i < sorted->nfont && family.empty(); ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !charset || !FcCharSetHasChar(charset, static_cast<FcChar32>(ch)))
          continue;
        FcChar8* name = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
          family = reinterpret_cast<const char*>(name);
      }
      FcFontSetDestroy(sorted);
    }
  }
  if (wanted)
    FcCharSetDestroy(wanted);
  if (pattern)
    FcPatternDestroy(pattern);
  return family;
}
