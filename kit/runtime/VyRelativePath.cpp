#include "kit/runtime/VyRelativePath.h"

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyString.h"

namespace {

// Drawing paths may use either separator; we work with '/'.
void relPathToSlashes(VyString& path) { path.replace(u'\\', u'/'); }

int32_t relPathNextSlash(const VyString& s, int32_t from) {
  return from <= s.length() ? s.find(u'/', from) : -1;
}

bool relPathSameFolderName(const VyString& a, int32_t aStart, int32_t aEnd, const VyString& b,
                           int32_t bStart, int32_t bEnd) {
  return a.mid(aStart, aEnd - aStart).iCompare(b.mid(bStart, bEnd - bStart)) == 0;
}

bool relPathHasDriveLetter(const VyString& s) {
  if (s.length() < 2 || s.getAt(1) != u':')
    return false;
  char16_t c = s.getAt(0);
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Splits a host folder path into its names, resolving "." and ".."; false when ".." climbs above
// the start.
bool relPathHostNames(const VyString& path, VyStringArray& names) {
  int32_t n = path.length();
  int32_t start = 0;
  while (start <= n) {
    int32_t end = path.find(u'/', start);
    if (end < 0)
      end = n;
    VyString name = path.mid(start, end - start);
    if (name == u"..") {
      if (names.isEmpty())
        return false;
      names.removeLast();
    } else if (!name.isEmpty() && name != u".") {
      names.append(name);
    }
    start = end + 1;
  }
  return true;
}

} // namespace

bool vyCollapseDotSegments(VyString& path) {
  relPathToSlashes(path);
  // Repeated, so that "/./././" leaves no "./" behind.
  while (path.find(u"/./") >= 0)
    path.replace(u"/./", u"/");
  int32_t start = 0;
  for (;;) {
    int32_t dots = path.find(u"/../", start);
    if (dots < 0)
      return true;
    int32_t prev = -1;
    for (int32_t i = dots - 1; i >= 0; --i)
      if (path.getAt(i) == u'/') {
        prev = i;
        break;
      }
    if (prev < 0)
      return false;
    // "/name/.." goes, the separator after it stays.
    path.deleteChars(prev, dots + 3 - prev);
    start = prev;
  }
}

bool vyRelativeFolderPath(const VyString& fromFolder, const VyString& toFolder, VyString& result) {
  if (fromFolder.isEmpty() || toFolder.isEmpty())
    return false;
  VyString from = fromFolder;
  VyString to = toFolder;
  relPathToSlashes(from);
  relPathToSlashes(to);
  int32_t i = 0, j = 0;
  int32_t matched = 0;
  for (;;) {
    int32_t fe = relPathNextSlash(from, i);
    int32_t te = relPathNextSlash(to, j);
    if (fe < 0 || te < 0 || !relPathSameFolderName(from, i, fe, to, j, te))
      break;
    i = fe + 1;
    j = te + 1;
    ++matched;
  }
  if (matched == 0)
    return false;
  VyString r;
  for (int32_t k = i; k < from.length(); ++k)
    if (from.getAt(k) == u'/')
      r += u"../";
  if (r.isEmpty())
    r = u"./";
  if (j < to.length()) {
    VyString rest = to.mid(j);
    if (rest.getAt(0) == u'/')
      rest = rest.mid(1);
    r += rest;
  }
  if (r.getAt(r.length() - 1) != u'/')
    r += u'/';
  result = r;
  return true;
}

bool vyResolveConfinedPath(const VyString& baseFolder, const VyString& relativePath,
                           const VyString& rootFolder, VyString& result) {
  VyString rel = relativePath;
  if (rel.isEmpty() || baseFolder.isEmpty() || rootFolder.isEmpty())
    return false;
  for (int32_t k = 0; k < rel.length(); ++k)
    if (rel.getAt(k) == 0)
      return false;
  relPathToSlashes(rel);
  // Absolute, UNC ("//server") and drive paths name places on the drawing's machine.
  if (rel.getAt(0) == u'/' || relPathHasDriveLetter(rel))
    return false;
  bool absolute = baseFolder.getAt(0) == u'/';
  if ((rootFolder.getAt(0) == u'/') != absolute)
    return false;

  VyStringArray rootNames, names;
  if (!relPathHostNames(rootFolder, rootNames) || !relPathHostNames(baseFolder, names))
    return false;
  // The base must lie inside the root; host names compare exactly.
  if (names.length() < rootNames.length())
    return false;
  for (uint32_t k = 0; k < rootNames.length(); ++k)
    if (!(names[k] == rootNames[k]))
      return false;

  int32_t n = rel.length();
  int32_t start = 0;
  while (start < n) {
    int32_t end = rel.find(u'/', start);
    if (end < 0)
      end = n;
    VyString name = rel.mid(start, end - start);
    if (name == u"..") {
      if (names.length() <= rootNames.length())
        return false; // would leave the root
      names.removeLast();
    } else if (!name.isEmpty() && name != u".") {
      names.append(name);
    }
    start = end + 1;
  }

  VyString r;
  if (absolute)
    r = u"/";
  for (uint32_t k = 0; k < names.length(); ++k) {
    if (k)
      r += u'/';
    r += names[k];
  }
  if (rel.getAt(n - 1) == u'/' && !names.isEmpty())
    r += u'/';
  if (r.isEmpty())
    r = u"./";
  result = r;
  return true;
}
