#include "kit/database/styles/VyDbLineWeight.h"

#include "kit/runtime/VyError.h"

namespace {

// Code -> lineweight, as files store it.
constexpr int16_t kLineWeightFromCodeTable[32] = {0,   5,   9,  13, 15, 18, 20,  25,  30,  35,  40,
                                                  50,  53,  60, 70, 80, 90, 100, 106, 120, 140, 158,
                                                  200, 211, 0,  0,  0,  0,  -1,  -1,  -2,  -3};

// Lineweight -> code: the same list except that code 28 holds 0, so -1 is written as 29.
constexpr int16_t kLineWeightToCodeTable[32] = {0,   5,   9,  13, 15, 18, 20,  25,  30,  35,  40,
                                                50,  53,  60, 70, 80, 90, 100, 106, 120, 140, 158,
                                                200, 211, 0,  0,  0,  0,  0,   -1,  -2,  -3};

// The listed positive lineweights in ascending order are codes 0..23.
constexpr int kLineWeightListedCount = 24;

} // namespace

int16_t vyDbLineweightFromCode(int32_t code) {
  if (code < 0 || code > 31)
    return -1;
  return kLineWeightFromCodeTable[code];
}

int16_t vyDbCodeFromLineweight(int32_t lineweight) {
  for (int16_t code = 0; code < 32; ++code) {
    if (kLineWeightToCodeTable[code] == lineweight)
      return code;
  }
  return -1;
}

bool vyDbIsValidLineweight(int32_t lineweight) { return vyDbCodeFromLineweight(lineweight) >= 0; }

uint8_t vyDbCodeFromLineweightChecked(int32_t lineweight) {
  const int16_t code = vyDbCodeFromLineweight(lineweight);
  if (code < 0)
    throw VyError(eInvalidInput, "Lineweight %d is not a valid lineweight", lineweight);
  return static_cast<uint8_t>(code);
}

int16_t vyDbNearestLineweight(int32_t lineweight) {
  if (lineweight < 0) {
    if (lineweight >= -3)
      return static_cast<int16_t>(lineweight);
    throw VyError(eInvalidInput, "Lineweight %d is not a valid lineweight", lineweight);
  }
  const int16_t largest = kLineWeightFromCodeTable[kLineWeightListedCount - 1];
  if (lineweight >= largest)
    return largest;
  // The list is ascending: the first entry at or above the value and the one before it bracket it.
  int i = 0;
  while (kLineWeightFromCodeTable[i] < lineweight)
    ++i;
  const int16_t above = kLineWeightFromCodeTable[i];
  if (above == lineweight || i == 0)
    return above;
  const int16_t below = kLineWeightFromCodeTable[i - 1];
  return (lineweight - below <= above - lineweight) ? below : above;
}

uint8_t vyDbCodeFromNearestLineweight(int32_t lineweight) {
  return static_cast<uint8_t>(vyDbCodeFromLineweight(vyDbNearestLineweight(lineweight)));
}
