#pragma once
// The by-name getters and setters of the header variables, the dimension variables and the
// variables of the database's own state, and the registration steps that enter them into the
// system-variable registry (see VySysVarRegistry.h). Also the value conversions that those
// setters share.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"

class VyCmColor;
class VyCmTransparency;
class VyDbDatabase;
class VyResBuf;
class VyString;

// Registration steps used by the registry's three registration calls.
void vyDbSysVarRegisterDimVars();
void vyDbSysVarRegisterHeaderVars();
void vyDbSysVarRegisterDatabaseVars();
void vyDbSysVarRegisterViewportVars();

// The DIMADEC setter by name: -1 to 8 (else VyError_InvalidSysvarValue "dimadec", -1, 8); -1
// stores the current DIMDEC.
void vyDbSysVarSetDimadec(VyDbDatabase* database, const VyResBuf* value);

// A colour from a buffer: code 5011 the whole colour; a 16-bit integer kind a colour index (below
// 0 or above 257: 0, by block); anything else 68 "Invalid ResBuf".
VyCmColor vyDbSysVarColorFromResBuf(const VyResBuf* value);
// A transparency from a 5005 text: "BYLAYER", "BYBLOCK", "." or a whole percentage 0 to 90
// (blanks around and letter case ignored). Another code: 68; empty: 5 "Invalid input"; a
// character that is no digit or a number above 90: 145 "Out of range".
VyCmTransparency vyDbSysVarTransparencyFromResBuf(const VyResBuf* value);
