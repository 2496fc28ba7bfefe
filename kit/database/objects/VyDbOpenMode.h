#pragma once
// How a database object is opened.
#include <cstdint>

enum VyDbOpenMode : int32_t {
  kVyDbNotOpen = -1,
  kVyDbForRead = 0,
  kVyDbForWrite = 1,
  kVyDbForNotify = 2
};
