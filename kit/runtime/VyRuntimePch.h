#pragma once
// Precompiled header of the runtime library: standard headers that most of its files use.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
