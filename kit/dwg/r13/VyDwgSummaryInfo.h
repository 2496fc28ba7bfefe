#pragma once
// The summary information of a drawing (title, author, custom properties, ...) and the list of
// files it depends on, as the files of release 2004 and later carry them. The texts go through the
// file controller's 16-bit text form, which the later controllers replace with their own.
#include <cstdint>
#include <utility>
#include <vector>

#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDwgFileController;

struct VyDwgSummaryInfo {
  VyString title;
  VyString subject;
  VyString author;
  VyString keywords;
  VyString comments;
  VyString lastSavedBy;
  VyString revisionNumber;
  VyString hyperlinkBase;
  // Name and value, in file order.
  std::vector<std::pair<VyString, VyString>> customProperties;
};

// A date as the records keep it: Julian day and milliseconds of the day.
struct VyDwgJulianDate {
  int32_t day = 0;
  int32_t milliseconds = 0;
};

// Reads the record at the controller's stream position. The editing time and the two dates are
// read and dropped; the two reserved values at the end are not read. A property count larger
// than the bytes left could hold throws 169 ".dwg file needs recovery" before anything is sized.
void vyDwgReadSummaryInfo(VyDwgFileController* controller, VyDwgSummaryInfo& info);

// Writes the record at the controller's stream position.
void vyDwgWriteSummaryInfo(VyDwgFileController* controller, const VyDwgSummaryInfo& info,
                           const VyDwgJulianDate& created, const VyDwgJulianDate& updated);

// Writes the file-dependency record of the database at the controller's stream position: the
// entries of its file-dependency manager (after refreshing them) when it lists a feature and an
// entry; otherwise, below version 32, one "Acad:Text" entry for "txt.shx", and from version 32 on
// two zero counts.
void vyDwgWriteFileDependencies(VyDwgFileController* controller, VyDbDatabase* database,
                                int32_t version);
