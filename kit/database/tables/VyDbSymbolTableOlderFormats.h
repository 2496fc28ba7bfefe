#pragma once
// Record names for files of release 14 and before: at most 31 characters, upper case, letters,
// digits and "$", "-", "_", "|". The long name of a shortened record travels in round-trip data
// ("EXTNAMES": the saved name and the long name).
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTable;
class VyDbSymbolTableRecord;
class VyResBuf;

// The stub mark of an external reference's block record: a record depending on it has a name of
// 32 characters or more.
constexpr uint32_t kVyDbLongXrefNameMark = 0x10;

// Walks the table's live records; for every dependent record with a name of 32 characters or
// more whose external-reference block is not marked yet, marks the block's stub and appends its
// id to the list.
void vyDbCollectLongXrefNames(const VyDbSymbolTable* table, VyArray<VyDbObjectId>& blockIds);

// Makes the name unique within the record's owner table by a suffix counter ("0" .. "Z", then
// "00" ...), appended while the result stays within 25 characters, otherwise replacing the last
// characters. The search ends at the first free name; it never takes more steps than the table
// has records (each candidate differs), and a counter beyond seven digits throws 145 "Out of
// range".
void vyDbMakeUniqueRecordName(const VyDbSymbolTableRecord* record, VyString& name,
                              int32_t codePage);

// The cleaned name of a release-14 save: a leading "*" stays; a character that the code page
// cannot hold, or that is neither a letter, a digit nor one of "$", "-", "_", "|", becomes "_";
// then the name is upper-cased with the runtime's Unicode case mapping.
VyString vyDbCleanOlderRecordName(const VyString& name, int32_t codePage);

// Round-trip data: puts 102 "EXTNAMES", 1 savedName, 2 longName in front of the chain and answers
// the new head.
VySmartPtr<VyResBuf> vyDbPrependExtNames(VyResBuf* chain, const VyString& savedName,
                                         const VyString& longName);
// Takes the first "EXTNAMES" triple out of the chain. found: a well-formed triple was taken (its
// names in savedName and longName). A malformed triple cuts the chain before its 102 item. The
// answer is the remaining chain (null when nothing is left).
VySmartPtr<VyResBuf> vyDbTakeExtNames(VyResBuf* chain, VyString& savedName, VyString& longName,
                                      bool& found);
