#pragma once
// Helpers shared by the layer record sources (not a public interface): lookups of the database
// entries that a layer resolves to, and the reports of values repaired while reading.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyCmColor;
class VyDbDatabase;
class VyDbFiler;
class VyDbObject;

// The live record of the name in a root table of the database (VyDbDatabase::RootObject); null
// without database, table or record.
VyDbObjectId vyDbLayerTableLookup(VyDbDatabase* db, int32_t whichTable, const VyString& name);
// The entry of the key in the named-objects dictionary; null when absent.
VyDbObjectId vyDbLayerNamedDictionaryId(VyDbDatabase* db, const char16_t* key);
// The "ACAD_PLOTSTYLENAME" dictionary; null when it or the named-objects dictionary is missing.
VyDbObjectId vyDbLayerPlotStyleDictionaryId(VyDbDatabase* db);
VyDbObjectId vyDbLayerContinuousLinetypeId(VyDbDatabase* db);
// The "Global" entry of the "ACAD_MATERIAL" dictionary; null when absent.
VyDbObjectId vyDbLayerGlobalMaterialId(VyDbDatabase* db);
VyDbObjectId vyDbLayerZeroId(VyDbDatabase* db);
// The current layer ("CLAYER"). The database does not keep the header value yet: null.
VyDbObjectId vyDbLayerCurrentLayerId(VyDbDatabase* db);
// Makes sure the registered-application table holds the name (nothing when the database has no
// such table or the record class is not registered).
void vyDbLayerRegisterApp(VyDbDatabase* db, const VyString& name);
// The colours a layer takes: index colours 1..255, true colours, the foreground and none.
bool vyDbLayerColorAccepted(const VyCmColor& color);

// One repaired value read from a file: an audit error (found and fixed) for the object when an
// audit listens (the filer's controller's, else the database's), else a host warning made of the
// object's description, ": " and the value text.
void vyDbLayerReportRepair(const VyDbFiler* filer, const VyDbObject* object, const VyString& value,
                           const VyString& validation, const VyString& fix);
