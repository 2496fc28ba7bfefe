#pragma once
// The object's extension dictionary operations: making one, dropping an empty one, and the entry
// of a key made on demand.
#include "kit/runtime/VySmartPtr.h"

class VyDbObject;
class VyRxClass;
class VyString;

// Creates the extension dictionary when the object has none (or brings back an erased one).
// The object must be open (61 "Not opened for read"); creating needs write (62); an object
// outside a database throws 122 "No Database".
void vyDbCreateExtensionDictionary(VyDbObject* object);

// Erases the extension dictionary when it has no entries (true); a dictionary with entries stays
// (false). An object without a live extension dictionary answers true.
bool vyDbReleaseExtensionDictionary(VyDbObject* object);

// The entry under the key of the object's extension dictionary, opened for write; the dictionary
// is created first when missing. An absent entry is made with the class's pseudo-constructor and
// stored under the key. The object must be open (61); an extension dictionary, or a made object,
// of another class: 63 "Not that kind of class"; a class that makes nothing: 5 "Invalid input".
VySmartPtr<VyDbObject> vyDbGetOrCreateXDictionaryEntry(VyDbObject* object, const VyString& key,
                                                       const VyRxClass* cls);
