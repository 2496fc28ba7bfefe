#pragma once
// What the robustness tests of the DXF and DWG readers share: a fixed damage generator and the
// record of how one load of a damaged file ended.
#include <cstdint>
#include <string>

// A tiny xorshift generator: the same damage on every run and every machine.
struct RobustTestRandom {
  uint64_t state;
  explicit RobustTestRandom(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Uniform enough below n for picking positions (n > 0).
  uint64_t below(uint64_t n) { return next() % n; }
};

// How one load ended.
struct RobustTestOutcome {
  bool loaded = false;
  int32_t code = -1;    // the kit error's code when not loaded
  std::string message;  // the kit error's text, or what went wrong otherwise
  bool foreign = false; // an exception that is not a kit error
  double seconds = 0;   // how long the load took, where the test times it
};
