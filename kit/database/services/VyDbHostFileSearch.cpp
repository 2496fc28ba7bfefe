// The base file search of the host services and its font decisions.
#include "VyDbHostFileSearch.h"

#include <string>

#include "PlFiles.h"
#include "PlFolderSearch.h"
#include "VyDbHostAppServices.h"
#include "VyRxInit.h"
#include "VyRxSystemServices.h"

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
  const std::string moduleFolder = plExecutableFolder();
  if (!moduleFolder.empty() &&
      hostFsProbe(VyString::fromUtf8(moduleFolder.c_str()) + bare, found))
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
