#pragma once
// Reading a point or vector that a record's DXF fields may split over three groups.
class VyDbDxfFiler;
class VyGePoint3d;
class VyGeVector3d;

// Reads the first group of a point or vector (10, 11, 210, ...) into value. A bag filer carries
// the whole value in that one group; any other filer carries only x there, and y and z come in
// the groups 10 and 20 codes further on, which the caller reads into the same value. The
// coordinates a group does not carry keep what value held.
void vyDbDxfReadFirstCoordinate(VyDbDxfFiler* filer, VyGePoint3d& value);
void vyDbDxfReadFirstCoordinate(VyDbDxfFiler* filer, VyGeVector3d& value);
