#pragma once
// The class records of the layouts library: "AcDbPlotSettings", "AcDbLayout" (fixed type 82),
// "VyDbLayoutManagerReactor" and "VyDbLayoutManager" with this library's implementation, and the
// plot settings validator's "VyDbPlotSettingsValidator" and "VyDbPlotSettingsValidatorPE". The
// database core creates layouts through the fixed type and reaches the layout operations through
// the layout manager's record, so both work once these are registered. The layout extensions of
// the database core (reading a layout, setting plot settings) are attached to the two classes.

// Registers the records in order. A second registration while they are up throws 313 "Extended
// error"; a failure takes back what the call registered and rethrows.
void vyDbLayoutsRegisterClasses();
// Removes them in reverse order; 255 "Not initialized yet" when they are not up.
void vyDbLayoutsUnregisterClasses();
bool vyDbLayoutsClassesRegistered();
