#pragma once
// TILEMODE as a change of the current layout sets it: the value is stored and its will-change
// notifications go out when the layout is chosen; the changed notifications wait until the new
// layout closes, so that listeners see the layout already current.

class VyDbDatabase;

// Sends the will-change notifications of TILEMODE (by name, then the variable's own) and stores
// the value without check or undo record. A null database does nothing.
void vyDbBeginTileModeSwitch(VyDbDatabase* database, bool tileMode);
// Sends the changed notifications of TILEMODE (by name, then the variable's own). A null
// database does nothing.
void vyDbFinishTileModeSwitch(VyDbDatabase* database);
