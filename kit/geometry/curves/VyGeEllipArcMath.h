#pragma once
// The dimension-free arithmetic of the elliptic arcs (2D and 3D): angle bookkeeping, sample
// counts, the principal frame of two conjugate semi-diameters and the closest-point search in
// that frame. Internal to the elliptic arc implementations.

namespace VyGeEllipArcMath {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;
// Largest angular step of the even sampling, and the most chords one call produces.
constexpr double kMaxSampleStep = 0.19634954084936207; // pi/16
constexpr int kMaxSampleCount = 1500;

// p plus the fewest whole turns that make it not below floor (p itself when it is not).
// A value that is not finite comes back unchanged.
double raiseAbove(double p, double floor);
// p minus the fewest whole turns that make it not above ceiling.
double lowerBelow(double p, double ceiling);

// The sweep of an arc set from start to end: end - start, with an end below the start raised by
// whole turns until it is not below it (equal angles give 0, not a full turn). 0 when either
// angle is not finite.
double sweepFromAngles(double start, double end);

// The representative of p modulo 2*pi nearest the interval [start, start + sweep]: p moved into
// the interval when some representative lies in it, else onto the side whose end is nearer.
double adjustParam(double p, double start, double sweep);

// Chords for evenly sampling [from, to] of an ellipse with the larger radius r so that a chord
// deviates by about approxEps: between 1 and kMaxSampleCount.
int sampleCount(double r, double approxEps, double from, double to);

// The principal semi-axes of the ellipse P*cos(t) + Q*sin(t) given pp = P·P, qq = Q·Q, pq = P·Q:
// the major one is the point at t0, the minor one at t0 + pi/2. exactSwap is set when the axes
// are already perpendicular and Q is the longer (t0 = pi/2 exactly, the major axis is Q and the
// minor -P), exactKeep when they are perpendicular with P not shorter (t0 = 0).
struct PrincipalFrame {
  double t0 = 0.0;
  bool exactKeep = false;
  bool exactSwap = false;
};
PrincipalFrame principalFrame(double pp, double qq, double pq);

// The closest-point search in the principal frame of an ellipse: radii A >= B >= 0 along the
// frame's x and y axes, the point (X, Y) in the frame, the parameter shift t0 between the frame's
// eccentric angle and the arc's (arc parameter = frame angle + t0), the arc's interval
// [start, start + sweep] and the relative tolerance eps (equalPoint). Returns the arc parameter
// of the nearest point among the end points and the feet of the normals through (X, Y) that lie
// on the arc. Bounded: at most two root searches of 44 steps each.
double closestParamInFrame(double A, double B, double t0, double start, double sweep, double X,
                           double Y, double eps);

} // namespace VyGeEllipArcMath
