#pragma once
// Lineweights and the 5-bit codes that files store them as. A lineweight is in hundredths of a
// millimetre (0 to 211, from a fixed list of 24 values) or one of -1 (by layer), -2 (by block)
// and -3 (the default lineweight).
#include <cstdint>

// The lineweight of a stored code: codes 0..23 the listed lineweights, 24..27 give 0, 28 and 29
// give -1, 30 gives -2, 31 gives -3. Any other code (a damaged byte) gives -1.
int16_t vyDbLineweightFromCode(int32_t code);

// The first code whose lineweight is the value (0 -> 0, -1 -> 29, -2 -> 30, -3 -> 31); -1 when
// no code holds it. Callers that store the code must not store that -1 as a byte: they use
// vyDbCodeFromLineweightChecked or vyDbCodeFromNearestLineweight instead.
int16_t vyDbCodeFromLineweight(int32_t lineweight);

// True for the 24 listed lineweights and -1, -2, -3.
bool vyDbIsValidLineweight(int32_t lineweight);

// As vyDbCodeFromLineweight, but a lineweight that no code holds throws VyError 5 "Invalid
// input" naming the value.
uint8_t vyDbCodeFromLineweightChecked(int32_t lineweight);

// The valid lineweight closest to the value: valid values stay as they are, other values from 0
// up take the nearest listed lineweight (halfway between two, the thinner one; above 211, 211).
// Negative values other than -1, -2, -3 have no nearest lineweight and throw VyError 5.
int16_t vyDbNearestLineweight(int32_t lineweight);

// The code of vyDbNearestLineweight(lineweight); always 0..31. Throws as vyDbNearestLineweight.
uint8_t vyDbCodeFromNearestLineweight(int32_t lineweight);
