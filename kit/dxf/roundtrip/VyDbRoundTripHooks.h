#pragma once
// The conversion hook that the database reader and writer call around every read and write: it
// drives the conversion meter, converts the database's objects to the form of a drawing version,
// makes sure the class list holds what that version keeps as classes and stamps the data version.
// Also the read-side sequences that the loaders run after a drawing has been loaded.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbConversionMeter;

// Converts the database to the form of the drawing version (after a read: 33 and the file type
// read from; before a write: the version and file type to be written) and stamps the data
// version with the version's maintenance version. Errors pass through; the conversion meter is
// stopped on every way out.
void vyDbConvertDatabase(VyDbDatabase* database, int32_t version, int32_t fileType, bool afterLoad);

// The after-load conversion: the header round-trip restores for older data, the fixed header
// values of older releases, the current text size, and the after-load conversion of the named
// objects, the symbol tables and (multi-threaded reads) the entities of every block.
void vyDbConvertAfterLoad(VyDbDatabase* database, int32_t dataVersion, int32_t fileType);

// The maintenance version that belongs to a drawing version number (0 for versions without one).
int32_t vyDbMaintenanceVersionOf(int32_t version);

// A new conversion meter: 100 ticks, a first share of 66, not bound to a database.
VySmartPtr<VyDbConversionMeter> vyDbCreateConversionMeter();

// ---- What the loaders run after a drawing has been loaded ----
// Drawings older than 2007 (below version 27, or 27 before maintenance version 15) keep no
// MSLTSCALE of their own: it is set to false; a dictionary variable may restore it afterwards.
void vyDbApplyOlderMsltscale(VyDbDatabase* database, int32_t version, int32_t maintenance);

// Each sequence below first stamps the file's version as the data version (the form the objects
// have after the load), so that the after-load conversion knows what to convert from.

// After a DXF load, with undo recording suppressed: the MSLTSCALE rule, the variable-dictionary
// restore for versions above 23 and the conversion hook (33, DXF, after load); then the wipeout
// frame rule.
void vyDbAfterDxfLoad(VyDbDatabase* database, int32_t version, int32_t maintenance);

// After a release-12 load (plain or recovering), with undo recording suppressed: the conversion
// hook (33, DWG, after load), whose after-load conversion runs both header round-trip restores;
// then the wipeout frame rule.
void vyDbAfterR12Load(VyDbDatabase* database, int32_t version);

// After a DWG load of release 13 or later. A plain read first restores the header round trip:
// the MSLTSCALE rule, the release-14 xrecords (version 21 or less), the variable dictionary
// (the round-trip variables for 23 or less, the dictionary variables above) and, below 27, the
// 2007 dimension variables; a recovering read does its own restores. Then a multi-threaded read
// runs the conversion hook (33, DWG, after load) with undo recording suppressed, a single-threaded
// one only stamps the data version (33, 55); last the wipeout frame rule.
void vyDbAfterDwgLoad(VyDbDatabase* database, int32_t version, int32_t maintenance, bool recovering,
                      bool multiThreaded);
// The two halves of that sequence, as the read entry runs them around the load of the objects:
// the header round trip of a plain read (run while the loader is still attached), and the
// conversion hook of a multi-threaded read followed by the data version (33, 55).
void vyDbRestoreDwgHeaderRoundTrip(VyDbDatabase* database, int32_t version, int32_t maintenance);
void vyDbFinishDwgLoad(VyDbDatabase* database, int32_t version, int32_t maintenance,
                       bool multiThreaded);

// Drawings of version 29 or less keep the wipeout frame in the wipeout-variables object: without
// that object WIPEOUTFRAME becomes 1. While that object's class is not built, a drawing that has
// one keeps the WIPEOUTFRAME of its header.
void vyDbApplyWipeoutFrame(VyDbDatabase* database, int32_t version);
