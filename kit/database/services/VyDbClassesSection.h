#pragma once
// The classes section of DWG data (release 13 on): the drawing's custom classes under numbers from
// 500 up; objects of those classes carry the number as their DWG type.
#include <cstdint>

class VyDbDatabase;
class VyDbDwgFiler;

// The class numbers a drawing may use. The upper bound keeps a damaged number from growing the
// class list without end; real drawings stay far below it.
constexpr int32_t kVyDbFirstClassNumber = 500;
constexpr int32_t kVyDbLastClassNumber = 500 + 8191;

// Writes the class list of the database: one record per non-empty entry, from release 2004
// preceded by the highest number and a flag bit.
void vyDbWriteClassesSection(VyDbDatabase* database, VyDbDwgFiler* filer);

// Reads class records until the filer's position (tell()) reaches endPosition or, from release
// 2004, until the record with the announced highest number. Each class resolves to the registered
// class of the same name (a missing one may start the module of its application, from the
// program's own modules only, when the host's DEMANDLOAD has bit 1 set) or becomes a proxy class
// record; it enters the database's class list under its number and the class dictionary under its
// name. A number outside 500..kVyDbLastClassNumber, or a highest number beyond it: 169 ".dwg file
// needs recovery"; past the end of the data: 83. Answers the number of records read.
int32_t vyDbReadClassesSection(VyDbDatabase* database, VyDbDwgFiler* filer, int64_t endPosition);
