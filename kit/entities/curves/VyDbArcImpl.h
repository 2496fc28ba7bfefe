#pragma once
// The data of an arc: the circle's data and the start and end angles, in radians from the OCS x
// axis counter-clockwise about the normal. The setters and the readers keep both in [0, 2π].
#include "kit/entities/curves/VyDbCircleImpl.h"

class VyDbArcImpl : public VyDbCircleImpl {
public:
  VY_DB_OBJECT_BLOCK_OPERATORS()
  // An angle brought into [0, 2π]: negative angles get fmod + 2π, angles of 2π or more fmod.
  // Non-finite angles throw 5.
  static double normalizeAngle(double angle);

  // The end angle brought into [start, start + 2π).
  double endParam() const;
  // The swept angle drawn: end minus start, plus 2π when negative.
  double sweep() const;

  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
};
