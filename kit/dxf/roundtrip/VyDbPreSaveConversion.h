#pragma once
// The pre-save conversion: makes a database fit the drawing version and file type about to be
// written (named dictionaries the target cannot hold, round-trip data, the objects' own
// conversions, the recompose record, data storage and the wipeout frame).
#include <cstdint>

class VyDbDatabase;

// Runs the conversion for version (16 .. 33) and file type (0 DWG, 1 DXF, 2 binary DXF).
// Catches nothing: an error ends it and the changes made so far stay; the undo suppression it
// raises is lowered on every way out.
void vyDbConvertBeforeSave(VyDbDatabase* database, int32_t version, int32_t fileType);

// ---- Steps the conversion calls that are not built yet ----
// Each throws 3 "Not implemented yet".
// Writes the round-trip variables of a save at version 24 or below into the variable dictionary.
void vyDbWriteRoundTripVars(VyDbDatabase* database);
// Brings the viewport-entity-header table in line with the paper-space layout's viewports.
void vyDbUpdateVXTable(VyDbDatabase* database);
