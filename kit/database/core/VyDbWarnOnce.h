#pragma once
// Warnings whose cause recurs for many objects of a drawing but that the host hears once for it.

class VyDbDatabase;
class VyString;

// Sends text as a warning to the database's host services (the default host's when it has none)
// the first time this text is warned of for the database; the same text again does nothing. True
// when it was sent. A null database sends nothing.
bool vyDbWarnOnce(VyDbDatabase* database, const VyString& text);
