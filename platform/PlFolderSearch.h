#pragma once
// Looking a file name up in a folder, for names that come from drawings (any letter case).
// Paths are UTF-8 with '/' separators. Only regular files are ever answered: a FIFO, a device
// or a folder would hang or mislead a reader.
#include <string>

// True when the path names an existing regular file the process may read.
bool plIsReadableRegularFile(const char* path);

// The name of a readable regular file in the folder that equals the name without regard to the
// case of ASCII letters (an exact match wins). At most a bounded number of entries is examined.
bool plFindFileNoCase(const char* folder, const char* name, std::string& found);
