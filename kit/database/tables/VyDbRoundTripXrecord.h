#pragma once
// Helpers for the data that saves to older file versions park in the owner's extension
// dictionary (the "ACAD_XREC_ROUNDTRIP" xrecord and similar entries) and that the after-load
// step takes back: item lists built and read as plain arrays of result buffers.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbObject;
class VyDbObjectId;
class VyDbXrecord;

// The key of the round-trip xrecord.
extern const char16_t* const kVyDbRoundTripKey;

using VyDbRoundTripItems = VyArray<VySmartPtr<VyResBuf>>;

// New items.
VySmartPtr<VyResBuf> vyDbRtText(int32_t code, const VyString& text);
VySmartPtr<VyResBuf> vyDbRtInt(int32_t code, int64_t value);
VySmartPtr<VyResBuf> vyDbRtReal(int32_t code, double value);
VySmartPtr<VyResBuf> vyDbRtId(int32_t code, const VyDbObjectId& id);
// Any integer kind (bool, 8, 16, 32 or 64 bits) as a number; 68 "Invalid ResBuf" otherwise.
int64_t vyDbRtIntOf(const VyResBuf* item);

// A chain as an array (a chain longer than the bound ends there: the xrecord keeps at most that
// many items anyway), and back (null for no items).
VyDbRoundTripItems vyDbRtItemsOf(const VyResBuf* chain);
VySmartPtr<VyResBuf> vyDbRtChainOf(const VyDbRoundTripItems& items);
// The index of the first 102 item whose text is the key (exact comparison) from the position on;
// -1 when there is none.
int32_t vyDbRtFindKey(const VyDbRoundTripItems& items, const VyString& key, uint32_t from = 0);

// The xrecord under the key of the object's extension dictionary, opened for write: made when
// create is set (with the dictionary), else null when absent or not an xrecord.
VySmartPtr<VyDbXrecord> vyDbRtOpenXrecord(VyDbObject* object, const VyString& key, bool create);
// The items of that xrecord (empty when it is absent or its data does not decode).
VyDbRoundTripItems vyDbRtReadXrecord(VyDbObject* object, const VyString& key);
// Replaces the xrecord's data by the items (made when absent).
void vyDbRtWriteXrecord(VyDbObject* object, const VyString& key, const VyDbRoundTripItems& items);
// Removes the entry from the object's extension dictionary, erases the removed object, and drops
// the dictionary when it is left empty. Nothing without a dictionary or entry.
void vyDbRtRemoveEntry(VyDbObject* object, const VyString& key);
// After an after-load step took its items: writes what is left back into the xrecord, or, when
// nothing is, releases it and removes its entry (dropping an emptied dictionary).
void vyDbRtPutBackOrRemove(VyDbObject* object, VySmartPtr<VyDbXrecord>& xrecord,
                           const VyDbRoundTripItems& items, VyDbDatabase* database);
// Drops the object's extension dictionary when it has no entries.
void vyDbRtDropEmptyDictionary(VyDbObject* object);
