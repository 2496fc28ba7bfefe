#pragma once
// Periodic parameters.

// The representative of value, modulo period, in [middle - period/2, middle + period/2).
// A period that is not a positive finite number, or a value or middle that is not finite, gives
// the value back unchanged.
double vyGeParamNearMiddle(double value, double middle, double period);
// The representative of value, modulo (upper - lower), in [lower, upper).
double vyGeParamIntoRange(double value, double lower, double upper);
