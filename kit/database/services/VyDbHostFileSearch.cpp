// The base file search of the host services and its font decisions.
#include "kit/database/services/VyDbHostFileSearch.h"

#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/PlFiles.h"
#include "platform/PlFolderSearch.h"
#include "platform/PlFont.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

VyString vyDbHostPathFromDrawing(const VyString& name) {
  VyString path = name;
  path.replace(u'\\', u'/');
  if (path.length() >= 2 && path.getAt(1) == u':' &&
      ((path.getAt(0) >= u'A' && path.getAt(0) <= u'Z') ||
       (path.getAt(0) >= u'a' && path.getAt(0) <= u'z')))
    path = path.mid(2);
  return path;
}

bool vyNormalizePath(VyString& path) {
  VyString p = path;
  while (p.find(u"/./") >= 0)
    p.replace(u"/./", u"/");
  // Each pass removes one "/..", so the loop is bounded by the length of the path.
  for (int32_t pos = p.find(u"/../"); pos >= 0; pos = p.find(u"/../")) {
    int32_t prev = pos - 1;
    while (prev >= 0 && p.getAt(prev) != u'/')
      --prev;
    if (prev < 0)
      return false;
    p = p.left(prev) + p.mid(pos + 3);
  }
  path = p;
  return true;
}

namespace {

VyString hostFsUpperTail(const VyString& name, int32_t n) {
  VyString tail = name.length() >= n ? name.mid(name.length() - n) : name;
  tail.makeUpper();
  return tail;
}

bool hostFsHasThreeLetterExtension(const VyString& name) {
  return name.length() >= 4 && name.getAt(name.length() - 4) == u'.';
}

// The path of an existing regular file for the candidate: the candidate itself, or the file of
// its folder whose name matches without regard to case.
bool hostFsProbe(const VyString& candidate, VyString& found) {
  if (candidate.isEmpty())
    return false;
  const std::string path = candidate.toUtf8();
  if (plIsReadableRegularFile(path.c_str())) {
    found = candidate;
    return true;
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return false; // a bare name is never looked up in the working folder
  const std::string folder = path.substr(0, slash + 1);
  std::string name;
  if (!plFindFileNoCase(folder.c_str(), path.substr(slash + 1).c_str(), name))
    return false;
  found = VyString::fromUtf8((folder + name).c_str());
  return true;
}

VyString hostFsFolderOf(const VyString& path) {
  const int32_t slash = path.reverseFind(u'/');
  return slash >= 0 ? path.left(slash + 1) : VyString();
}

VyString hostFsWithSlash(const VyString& folder) {
  if (folder.isEmpty() || folder.getAt(folder.length() - 1) == u'/')
    return folder;
  return folder + VyString(u"/");
}

} // namespace

VyString VyDbHostAppServices::findFile(const VyString& fileName, VyDbDatabase*, int32_t hint) {
  // The database keeps no file name yet, so its folder cannot take part here.
  return findFileBeside(fileName, VyString(), hint);
}

VyString VyDbHostAppServices::findFileBeside(const VyString& fileName, const VyString& drawingPath,
                                             int32_t hint) {
  VyString given = vyDbHostPathFromDrawing(fileName);
  if (given.isEmpty())
    return VyString();
  if (!hostFsHasThreeLetterExtension(given)) {
    if (hint == kTrueTypeFontFile)
      given += u".ttf";
    else if (hint == kCompiledShapeFile)
      given += u".shx";
  }
  VyString found;
  // A full path is taken as it is; a relative one only ever resolves against search folders.
  if (given.getAt(0) == u'/' && hostFsProbe(given, found))
    return found;

  VyString bare = given.mid(given.reverseFind(u'/') + 1);
  if (bare.isEmpty())
    return VyString();
  const VyString drawingFolder = hostFsFolderOf(vyDbHostPathFromDrawing(drawingPath));

  const bool besideDrawing = hint == kEmbeddedImageFile || hint == kXRefDrawing ||
                             hint == kPhotometricWebFile || hint == kUnderlayFile ||
                             hint == kDataFile;
  if (besideDrawing && !drawingFolder.isEmpty()) {
    if (given.getAt(0) != u'/') {
      VyString joined = drawingFolder + given;
      if (vyNormalizePath(joined)) {
        if (hostFsProbe(joined, found))
          return found;
        if (hint == kXRefDrawing && hostFsProbe(joined + VyString(u".dwg"), found))
          return found;
      }
    }
    if (hostFsProbe(drawingFolder + bare, found))
      return found;
    if (hint == kXRefDrawing && hostFsProbe(drawingFolder + bare + VyString(u".dwg"), found))
      return found;
    return VyString();
  }

  if (hint == kFontFile || hint == kCompiledShapeFile || hint == kTrueTypeFontFile ||
      hint == kPatternFile) {
    const VyString tail = hostFsUpperTail(bare, 4);
    if (tail != u".SHX" && tail != u".PAT" && tail != u".LIN") {
      if (tail == u".TTF" || tail == u".TTC" || tail == u".OTF")
        hint = kTrueTypeFontFile;
      else
        bare += u".shx";
    }
    VyArray<VyString> folders;
    fontSearchFolders(folders);
    for (uint32_t i = 0; i < folders.length(); ++i) {
      if (hostFsProbe(hostFsWithSlash(vyDbHostPathFromDrawing(folders[i])) + bare, found))
        return found;
    }
    if (hint != kTrueTypeFontFile && !drawingFolder.isEmpty() &&
        hostFsProbe(drawingFolder + bare, found))
      return found;
  }
  if (hint == kFontFile || hint == kTrueTypeFontFile) {
    // The system's fonts folders: every file fontconfig knows, by name in any letter case.
    const VyString tail = hostFsUpperTail(bare, 4);
    const VyString candidate =
        tail == u".TTF" || tail == u".TTC" || tail == u".OTF" ? bare : bare + VyString(u".ttf");
    std::string installed;
    if (plFindInstalledFontFile(candidate.toUtf8().c_str(), installed) &&
        plIsReadableRegularFile(installed.c_str()))
      return VyString::fromUtf8(installed.c_str());
  }
  const std::string moduleFolder = plExecutableFolder();
  if (!moduleFolder.empty() && hostFsProbe(VyString::fromUtf8(moduleFolder.c_str()) + bare, found))
    return found;
  return VyString();
}

VyString VyDbHostAppServices::substituteFontName(const VyString& fontName, int32_t fontKind) const {
  if (fontKind == 3 || fontKind == 4)
    return VyString();
  if (fontName.iCompare(u"gdt") == 0 || fontName.iCompare(u"gdt.shx") == 0)
    return fontKind == 1 ? VyString() : alternateFontName();
  return alternateFontName();
}

bool VyDbHostAppServices::fontSearchFolders(VyArray<VyString>& folders) {
  VyString acad;
  if (getEnvironmentVariable(u"ACAD", acad) == eOk) {
    // Empty entries (";;") name no folder: they must not turn into a search of "/".
    int32_t start = 0;
    while (start <= acad.length()) {
      int32_t end = acad.find(u';', start);
      if (end < 0)
        end = acad.length();
      VyString entry = acad.mid(start, end - start);
      entry.trimLeft();
      entry.trimRight();
      if (!entry.isEmpty())
        folders.append(entry);
      start = end + 1;
    }
  }
  return !folders.isEmpty();
}

VyResult VyDbHostAppServices::getEnvironmentVariable(const VyString& name, VyString& value) {
  VyRxSystemServices* services = vyrxSystemServices();
  if (!services)
    return eNullPtr;
  return services->getEnvVar(name, value);
}

VyResult VyDbHostAppServices::setEnvironmentVariable(const VyString& name, const VyString& value) {
  VyRxSystemServices* services = vyrxSystemServices();
  if (!services)
    return eNullPtr;
  return services->setEnvVar(name, value);
}

VyString VyDbHostAppServices::tempFolder() const {
  VyRxSystemServices* services = vyrxSystemServices();
  return services ? services->tempPath() : VyString();
}

VyString VyDbHostAppServices::userName(int32_t kind) const {
  VyRxSystemServices* services = vyrxSystemServices();
  return services ? services->userName(kind) : VyString();
}

// ---- Font map and faces for characters ----------------------------------------------------------

namespace {

struct HostFsFontMap {
  std::mutex mutex;
  bool loaded = false;
  // Upper-cased font name -> replacement.
  std::map<std::u16string, VyString> entries;
};

HostFsFontMap& hostFsFontMap() {
  static HostFsFontMap map;
  return map;
}

std::u16string hostFsFontKey(const VyString& name) {
  VyString upper = name;
  upper.trimLeft();
  upper.trimRight();
  upper.makeUpper();
  return std::u16string(upper.c_str(), static_cast<size_t>(upper.length()));
}

// A map file is a few kilobytes; anything far larger is not one.
constexpr std::streamsize kHostFsFontMapLimit = 1 << 20;

bool hostFsLoadFontMap(const VyString& fileName, std::map<std::u16string, VyString>& entries) {
  const std::string path = vyDbHostPathFromDrawing(fileName).toUtf8();
  if (!plIsReadableRegularFile(path.c_str()))
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::string data(static_cast<size_t>(kHostFsFontMapLimit), '\0');
  in.read(data.data(), kHostFsFontMapLimit);
  data.resize(static_cast<size_t>(in.gcount()));
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos)
      end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos || semicolon == 0)
      continue;
    VyString replacement = VyString::fromUtf8(line.substr(semicolon + 1).c_str());
    replacement.trimLeft();
    replacement.trimRight();
    const std::u16string key = hostFsFontKey(VyString::fromUtf8(line.substr(0, semicolon).c_str()));
    if (!key.empty())
      entries[key] = replacement; // a later line for the same name wins
  }
  return true;
}

} // namespace

VyString vyDbMappedFontName(VyDbHostAppServices* host, const VyString& fontName, int32_t fontKind) {
  if (fontKind == 3 || !host)
    return VyString();
  HostFsFontMap& map = hostFsFontMap();
  std::lock_guard<std::mutex> guard(map.mutex);
  if (!map.loaded) {
    const VyString fileName = host->fontMapFileName();
    if (!fileName.isEmpty()) {
      std::map<std::u16string, VyString> entries;
      if (hostFsLoadFontMap(fileName, entries)) {
        map.entries.swap(entries);
        map.loaded = true;
      }
    }
  }
  if (!map.loaded)
    return VyString();
  auto it = map.entries.find(hostFsFontKey(fontName));
  return it == map.entries.end() ? VyString() : it->second;
}

void vyDbResetFontMap() {
  HostFsFontMap& map = hostFsFontMap();
  std::lock_guard<std::mutex> guard(map.mutex);
  map.loaded = false;
  map.entries.clear();
}

VyString vyDbFontForCharacter(VyDbCharacterFontKind fontKind, char32_t ch) {
  if (fontKind != kVyDbCharacterFontTrueType && fontKind != kVyDbCharacterFontShx)
    return VyString();
  // The face "Arial" selects is looked up once and cached by the platform layer.
  const std::string family = plFontFamilyForCharacter("Arial", ch);
  if (!family.empty())
    return VyString::fromUtf8(family.c_str());
  return VyString(ch >= 0xAC00 && ch <= 0xD7AF ? u"Gulim" : u"SimSun");
}
