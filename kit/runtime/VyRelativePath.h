#pragma once
// Folder paths with "." and ".." folders, and the path of one folder relative to another. Paths
// may come from drawings made on Windows: '\' and '/' both separate folders, and the results use
// '/'. Folder names compare without case, as file names do elsewhere in the kit.
class VyString;

// Replaces every "/./" by "/" and removes each "name/../" pair, in place. False when a ".."
// would climb above the first folder; the path then keeps the changes made so far (and the
// climbing ".."). A last name without a separator stays as it is.
bool vyCollapseDotSegments(VyString& path);

// The path that leads from fromFolder to toFolder, both given with a trailing separator: one
// "../" for each folder of fromFolder below the common part (or "./" when there is none), then
// the rest of toFolder, ending with a separator. False, result untouched, when either path is
// empty or the first folders differ (two drives).
bool vyRelativeFolderPath(const VyString& fromFolder, const VyString& toFolder, VyString& result);

// Resolves a relative path that a drawing holds (an external reference, an image) against
// baseFolder and keeps it inside rootFolder: "." and ".." are resolved, '\' separates, and the
// result is baseFolder's text followed by the resolved rest, with '/' throughout. False, result
// untouched, for an empty or absolute path, a drive letter or a UNC name (the drawing's machine
// cannot be reached from here), and for any path that leads out of rootFolder. baseFolder must lie
// inside rootFolder; both are host paths and compare exactly.
bool vyResolveConfinedPath(const VyString& baseFolder, const VyString& relativePath,
                           const VyString& rootFolder, VyString& result);
