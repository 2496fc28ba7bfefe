#pragma once
// Helpers shared by the symbol table sources (not a public interface).
#include <cstdint>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbObject;
class VyDbAuditInfo;
class VyDbFiler;
class VyDbSymbolTable;
class VyDbSymbolTableRecord;

// The host of the database (the process default without one).
VyDbHostAppServices* vyDbSymtabHost(const VyDbDatabase* database);

// The host's text of a message number with its arguments filled in; the given default text (a
// format of the same arguments) when the host's table has none.
template <class... Args>
VyString vyDbSymtabMessage(const VyDbDatabase* database, int32_t number, const char16_t* fallback,
                           Args... args) {
  VyDbHostAppServices* host = vyDbSymtabHost(database);
  VyString text = host ? host->formatMessage(number, args...) : VyString();
  if (text.isEmpty() || text.find(u"Unknown message") == 0)
    text.format(fallback, args...);
  return text;
}

// "VISRETAIN" of the database. The database does not hold the header value yet; its default (on)
// applies.
bool vyDbSymtabVisRetain(const VyDbDatabase* database);
// The drawing's code page ("DWGCODEPAGE"); the process ANSI code page until the database holds it.
int32_t vyDbSymtabCodePage(const VyDbDatabase* database);

// The name of the record behind the id (erased records included); false when it does not open
// as a record.
bool vyDbSymtabRecordName(const VyDbObjectId& id, VyString& name);
// Whether the item counts as erased: null ids, erased and unreadable objects. An object that is
// not loaded yet is loaded first.
bool vyDbSymtabItemErased(const VyDbObjectId& id);

// A name read from a file that is not valid is kept as the file has it (the audit repairs it);
// the host is warned.
void vyDbSymtabNoteFileName(const VyDbDatabase* database, const VyString& name);

// One repaired read: through the controller's audit information (found and fixed), else as a
// host warning made of the object's description, ": " and the text (with " - " and the outcome
// when asked).
void vyDbSymtabReportReadRepair(VyDbFiler* filer, const VyDbObject* object, const VyString& message,
                                const VyString& outcome, bool outcomeInWarning = true);

// Reports one audit problem on the object: counts it found (and fixed when the audit fixes).
void vyDbSymtabAuditReport(VyDbAuditInfo* audit, const VyDbObject* object, const VyString& value,
                           const VyString& validation, const VyString& defaultValue);
